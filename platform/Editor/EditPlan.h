#pragma once

#include "MediaRecoder.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// What one run of an editing tool writes: the parts of the input files in
// order, how they are coded and the output's extension. Built from the
// tool's choices; the coding itself is MediaRecoder's.
class EditPlan
{
public:
    // One output format of the Media Converter with the picture codecs it
    // offers (encoder names; empty for a sound format).
    struct Format
    {
        const char *pszExtension;
        const char *pszLabel;
        QStringList lstVideoEncoders;
        QStringList lstVideoLabels;
        const char *pszAudioEncoder;
    };
    static const QVector<Format> &formats();

    // The Compressor's quality levels: the share of the source's bit rate kept.
    enum Quality { High = 0, Medium = 1, Low = 2 };
    static int qualityPercent(int nQuality);

    std::vector<capture::MediaRecoder::Part> parts;
    capture::MediaRecoder::Options options;
    QString strExtension;
    // The size the Compressor names, in bytes (0: none).
    qint64 nTargetBytes = 0;
    double dSeconds = 0; // the length it is coded for

    // Whether a file of nMadeBytes is close enough to the size aimed at.
    bool reachedTarget(qint64 nMadeBytes) const;
    // The same aim after a run made nMadeBytes: the pictures' rate scaled by
    // what they missed by (an encoder's average rate falls short on still
    // pictures such as a desktop's, by up to half).
    EditPlan correctedFor(qint64 nMadeBytes) const;

    // Ranges in microseconds, in the order they are laid end to end.
    static EditPlan trim(const QString &strFile, const QVector<QPair<qint64, qint64>> &ranges);
    // By a quality level (nTargetBytes 0) or to about nTargetBytes.
    static EditPlan compress(const QString &strFile, int nQuality, qint64 nTargetBytes);
    static EditPlan convert(const QString &strFile, int nFormat, int nVideoEncoder);
    static EditPlan merge(const QStringList &lstFiles);
    // The sound nPercent as loud (100: as it is), the pictures kept as they
    // are; no parts when the file holds no sound.
    static EditPlan boost(const QString &strFile, int nPercent);
};
