#pragma once

#include <QString>
#include <QStringList>

// Copies the streams of media files into a new file without coding them
// again: several inputs of the same kind are laid end to end (the File
// Merger), and soundOnly keeps only the first sound stream.
class MediaCopy
{
public:
    struct Result
    {
        bool bOk = false;
        QString strError;
        int nWidth = 0;
        int nHeight = 0;
        qint64 nDurationUs = 0;
        bool bHasVideo = false;
    };

    static Result copy(const QStringList &lstInputs, const QString &strOutput, bool bSoundOnly);
    // The file extension that holds the first sound stream of a file as it
    // is ("m4a" for AAC, "mp3", else "mka"); empty without sound.
    static QString soundExtension(const QString &strInput);
};
