#pragma once

#include <QtGlobal>

// Progress of a download: bytes so far and bytes expected in all (0 when the
// size is not known), with the pointer the caller handed over. Returning false
// cancels the transfer.
using DownloadProgressCallback = bool (*)(qint64 done, qint64 total, void *user);
