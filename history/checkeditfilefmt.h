#pragma once

#include <QString>

// Whether editing tool nTool (1 to 6) accepts the file: it exists and its
// lower-case suffix is in the tool's format table.
bool checkeditfilefmt(int nTool, const QString &strPath);
