/*
 * Holds the recorder's pure decisions: how times and sizes are written, which file name is still
 * free, and which text or label belongs to an engine code. The functions keep no state and touch
 * no files themselves; the path functions ask the caller's exists() instead, so they can be run
 * against a made-up folder. sizeText and historySizeText both rest on sizeUnit and so switch units
 * at the same sizes.
 */
#include "recording/core/RecordRules.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace RecordRules {

namespace {
// The context "RecordControl" must match the one in the translation files; otherwise the English
// source text is shown.
QString tr(const char *text)
{
    return QCoreApplication::translate("RecordControl", text);
}

QString twoDigits(qint64 n)
{
    return QString("%1").arg(n, 2, 10, QChar('0'));
}
} // namespace

// 3725 seconds give 1 hour, 2 minutes and 5 seconds, so "01:02:05".
QString timeText(qint64 nSeconds)
{
    return QString("%1:%2:%3")
        .arg(twoDigits(nSeconds / 3600), twoDigits(nSeconds % 3600 / 60), twoDigits(nSeconds % 60));
}

// Hours are folded into the minutes: 3725 seconds give "62:05" and 6125 give "102:05".
QString minuteText(qint64 nSeconds)
{
    const qint64 nMinutes = nSeconds / 60;
    return QString("%1:%2")
        .arg(nMinutes, nMinutes < 100 ? 2 : 3, 10, QChar('0'))
        .arg(nSeconds - 60 * nMinutes, 2, 10, QChar('0'));
}

// Limits are inclusive, so a value changes unit only past them: 1048576 bytes are still 1024 KB,
// while one byte more counts as MB. Units are powers of 1024, and a negative count is treated as
// 0.
QString sizeUnit(qint64 nBytes, double &dValue)
{
    const quint64 kKiB = 1024;
    const quint64 kMiB = kKiB * 1024;
    const quint64 kGiB = kMiB * 1024;
    const quint64 nCount = quint64(qMax<qint64>(nBytes, 0));
    if (nCount <= kMiB) {
        dValue = double(nCount) / kKiB;
        return "KB";
    }
    if (nCount <= kGiB) {
        dValue = double(nCount) / kMiB;
        return "MB";
    }
    dValue = double(nCount) / kGiB;
    return "GB";
}

QString sizeText(qint64 nBytes, quint64 nFree, bool bFreeKnown)
{
    double dSize = 0;
    const QString strSizeUnit = sizeUnit(nBytes, dSize);
    const QString strSize = QString("%1 %2").arg(dSize, 0, 'f', 2).arg(strSizeUnit);
    if (!bFreeKnown)
        return strSize;
    double dFree = 0;
    // Capped before the cast: a larger unsigned value would turn negative and sizeUnit would then
    // show 0 free.
    const QString strFreeUnit = sizeUnit(qint64(qMin<quint64>(nFree, quint64(INT64_MAX))), dFree);
    return QString("%1/%2 %3").arg(strSize).arg(dFree, 0, 'f', 2).arg(strFreeUnit);
}

QString historySizeText(qint64 nBytes)
{
    double dSize = 0;
    const QString strUnit = sizeUnit(nBytes, dSize);
    // The cast cuts instead of rounding: 2097151 bytes, just under 2 MB, give "1MB", and anything
    // below 1024 bytes gives "0KB".
    return QString("%1%2").arg(qint64(dSize)).arg(strUnit);
}

// Tries the plain name, then (1), (2) and so on; if the plain name and (1) are taken, the result
// is "(2)". exists() is asked at most kMaxNameNumber times, so the "(9999)" name is returned
// without being checked. The name is only chosen, not reserved, so another program could still
// take it before the file is created.
QString freeOutputPath(const QString &strFolder, const QString &strPrefix, const QString &strStamp,
    const QString &strExtension, const FileExists &exists)
{
    const QString strBase = strFolder + "/" + strPrefix + "_" + strStamp;
    QString strPath = strBase + "." + strExtension;
    for (int n = 1; n <= kMaxNameNumber && exists(strPath); ++n)
        strPath = QString("%1(%2).%3").arg(strBase).arg(n).arg(strExtension);
    return strPath;
}

// Keeps the folder and extension of the first file. completeBaseName cuts at the last dot only, so
// "a.b.mp4" leads to "a.b_Segment(1).mp4". The number is always present, and the last one, 9999,
// is returned unchecked.
QString segmentPath(const QString &strFirstPath, const FileExists &exists)
{
    const QFileInfo info(strFirstPath);
    const QString strStem = info.path() + "/" + info.completeBaseName() + "_Segment(%1)." + info.suffix();
    int n = 1;
    while (n < kMaxNameNumber && exists(strStem.arg(n)))
        ++n;
    return strStem.arg(n);
}

// Numbers names as freeOutputPath does, but puts no underscore between prefix and stamp, so a
// separator has to be part of the prefix.
QString snapshotPath(const QString &strFolder, const QString &strPrefix, const QString &strStamp,
    const QString &strExtension, const FileExists &exists)
{
    const QString strBase = strFolder + "/" + strPrefix + strStamp;
    QString strPath = strBase + "." + strExtension;
    for (int n = 1; n <= kMaxNameNumber && exists(strPath); ++n)
        strPath = QString("%1(%2).%3").arg(strBase).arg(n).arg(strExtension);
    return strPath;
}

// Left and top stay put, so the area only shrinks: left 10 and right 111 are 101 wide, and right
// becomes 110. Testing for a remainder other than 0 also catches negative odd differences, whose
// remainder is -1.
ScRect evenRect(const ScRect &rect)
{
    ScRect even = rect;
    if ((even.right - even.left) % 2 != 0)
        even.right -= 1;
    if ((even.bottom - even.top) % 2 != 0)
        even.bottom -= 1;
    return even;
}

// Codes 0 and 1 share one text. Code 4 carries no error number, as it reports the recorded window
// being minimized or closed. An empty result tells the caller that there is no text for the code.
QString engineErrorText(int nCode)
{
    const QString strException = tr("Exception error, recording was interrupted (error code: 2001). We hope you "
                                    "can feedback the error message to us to help you solve the problem.<br / >");
    switch (nCode) {
    case 0:
    case 1:
        return strException;
    case 2:
        return tr("Encoding error, recording was interrupted (error code: 2002). We hope you can feedback the "
                  "error message to us to help you solve the problem.<br / >");
    case 3:
        return tr("The recorded content could not be saved to the destination folder, and the recording was "
                  "interrupted (error code: 2003). We hope you can feedback the error message to us to help you "
                  "solve the problem.<br / >");
    case 4:
        return tr("Recording has automatically stopped because the locked recording window was detected to be "
                  "minimized or closed. If you want to avoid this problem, please make sure that the specified "
                  "window is not minimized or closed during recording");
    case 5:
        return tr("Sound device is changed or lost, recording was interrupted (error code: 2004). We hope you can "
                  "feedback the error message to us to help you solve the problem.<br / >");
    case 6:
        return tr("The recording is interrupted (error code: 2007), because the sound data can't be obtained for "
                  "the disconnected or unstable sound device. Please feedback the error message to us to help you "
                  "solve the problem.<br / >");
    default:
        return QString();
    }
}

QString engineErrorLabel(int nCode)
{
    static const char *const kLabels[] = {"None", "Unknown", "Coding Failed", "WriteFile Err", "Window Close",
        "Audio Err", "Bluetooth Discont"};
    // The bounds must follow the length of kLabels; other codes keep their number, so 9 becomes
    // "Code 9".
    if (nCode >= 0 && nCode <= 6)
        return kLabels[nCode];
    return QString("Code %1").arg(nCode);
}

QString audioErrorLabel(int nClass)
{
    static const char *const kLabels[] = {"None", "NoAccess", "Exclusive", "Exclusive_NoAccess", "Virtual_NOUSE",
        "Other"};
    return nClass >= 0 && nClass <= 5 ? kLabels[nClass] : "Other";
}

// Index 0 is an empty name, the same answer as for a number outside the table.
QString codecName(int nCodec)
{
    static const char *const kNames[] = {"", "H264", "HEVC", "MPEG2", "AV1", "WMV", "GIF"};
    return nCodec >= 0 && nCodec <= 6 ? kNames[nCodec] : "";
}

// Repeated tools give repeated letters and unlisted numbers are skipped: 2, 4, 1, 11 give "RAE".
// Tools 3 and 11 share "E", so the letters can't always be turned back into tool numbers.
QString toolLetters(const QList<int> &lstTools)
{
    QString strLetters;
    for (int nTool : lstTools) {
        switch (nTool) {
        case 2: strLetters += "R"; break;
        case 3: strLetters += "E"; break;
        case 4: strLetters += "A"; break;
        case 5: strLetters += "S"; break;
        case 6: strLetters += "L"; break;
        case 7: strLetters += "I"; break;
        case 8: strLetters += "N"; break;
        case 9: strLetters += "T"; break;
        case 11: strLetters += "E"; break;
        case 12: strLetters += "O"; break;
        case 13: strLetters += "B"; break;
        case 14: strLetters += "U"; break;
        case 15: strLetters += "P"; break;
        case 16: strLetters += "W"; break;
        default: break;
        }
    }
    return strLetters;
}

} // namespace RecordRules
