#pragma once

#include <QString>
#include <QStringList>
#include <QTextDecoder>

#include <memory>

// Splits what the main program writes into commands: "cmd*len*payload",
// len counting the payload's UTF-16 units, or the bare "updateTaskInfo".
// Several may come in one read, one may be cut over several. Text that is
// no command is skipped up to the next one; a length past kMaxPayload, or a
// buffer past kMaxBuffered, empties the buffer (the caller hears of it).
class CommandReader
{
public:
    static const int kMaxPayload = 64 * 1024;
    static const int kMaxBuffered = 1024 * 1024;

    struct Command
    {
        QString name;
        QStringList fields; // the payload split at "*"
    };

    CommandReader();
    // False when the bytes overflowed the bounds (the buffer is then empty).
    bool feed(const QByteArray &bytes);
    // The next complete command; false when none is complete yet.
    bool next(Command *pCommand);
    int skipped() const { return m_nSkipped; }

private:
    std::unique_ptr<QTextDecoder> m_pDecoder;
    QString m_strBuffer;
    int m_nSkipped = 0;
};
