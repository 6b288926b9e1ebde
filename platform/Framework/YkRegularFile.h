#pragma once

#include <QByteArray>
#include <QString>

// Reads a data file that someone else may have put in place: only a regular
// file is opened (a named pipe, a device or a folder under the expected name
// is refused at once, never waited on), and never more than a given number
// of bytes is read. Links are followed, so a file installed as a link to the
// real one still reads.
class YkRegularFile
{
public:
    // The whole file into *pData. False, with a short reason in *pError,
    // when it is missing, not a regular file, unreadable or larger than
    // nMaxBytes. With pCut set, a larger file is not refused: its first
    // nMaxBytes are read and *pCut tells that more followed.
    static bool read(const QString &strPath, qint64 nMaxBytes, QByteArray *pData, QString *pError = nullptr,
        bool *pCut = nullptr);

    // True when the path names a regular file (after links).
    static bool isRegular(const QString &strPath);
};
