#pragma once

#include "Gorvane/ID3Info.h"

// Reads the tags of an MP3, MP4-family (mp4, m4a, m4v, mov, ...) or
// ASF-family (wma, wmv, asf) file. False when the file cannot be read or its
// kind takes no tags here (AVI among them); out keeps what could be read.
// A cover over 20 MB or a text over 64 KB is left out with a log line.
bool getID3Info(const QString &strPath, ID3Info &out);
// Writes the fields of in over the file's tags; tags in the file that the
// record does not name stay as they are. False when nothing was written.
bool setID3Info(const QString &strPath, const ID3Info &in);
