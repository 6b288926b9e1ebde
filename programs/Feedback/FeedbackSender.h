#pragma once

#include <QByteArray>
#include <QString>

class QFile;

// Sends one feedback record, and its archive when it has one, as an HTTP
// multipart POST ("record" and "archive" parts): once, without following
// redirects, with the server's certificate checked and within time limits.
class FeedbackSender
{
public:
    // Whole-transfer limit; a transfer slower than kLowSpeedBytes a second
    // for kLowSpeedSeconds also ends.
    static constexpr long kConnectSeconds = 20;
    static constexpr long kTotalSeconds = 600;
    static constexpr long kLowSpeedBytes = 1024;
    static constexpr long kLowSpeedSeconds = 30;

    // pArchive: an open archive file, or null. True when the server
    // answered with a 2xx status; otherwise false with the reason.
    bool send(const QString &strUrl, const QByteArray &baRecord, const QString &strRecordName, QFile *pArchive,
        QString *pstrError);
};
