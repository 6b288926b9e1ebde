/*
 * Turns a preset into XML text and back. Writing filters each value, wraps it in CDATA and
 * replaces the file in one step through QSaveFile. Reading fetches the file within a size limit,
 * parses it within a depth limit, and lays the groups it finds over a freshly constructed
 * PersetInfo, so an absent group keeps the constructor's values. Last, a file name that is exactly
 * a UUID overrides the UUID inside. The element names in toXml() and in the three group readers
 * have to match.
 */
#include "settings/PresetFile.h"

#include "Framework/YkBoundedXml.h"
#include "Framework/YkRegularFile.h"
#include "Utility/Log.h"
#include "settings/PersetInfo.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace {

// Characters XML 1.0 cannot carry at all, not even in CDATA.
bool isXmlChar(QChar c)
{
    const ushort u = c.unicode();
    // Tests UTF-16 units one by one. Both halves of a surrogate pair are above 0x20 and pass, so
    // characters outside the basic plane are kept; below 0x20 only tab, line feed and carriage
    // return pass.
    return u >= 0x20 ? (u != 0xfffe && u != 0xffff) : (u == 0x09 || u == 0x0a || u == 0x0d);
}

QString xmlSafe(const QString &value)
{
    QString text;
    text.reserve(value.size());
    for (QChar c : value) {
        // Characters that do not pass are dropped without a substitute, so the value read back can
        // be shorter than the one saved.
        if (isXmlChar(c))
            text.append(c);
    }
    return text;
}

// One CDATA section holds the value. A value containing "]]>" (which would
// end the section early) is split over several sections; the reader joins
// them again.
void appendValue(QDomDocument &doc, QDomElement &group, const char *name, const QString &value)
{
    QDomElement element = doc.createElement(QString::fromLatin1(name));
    // Filtering has to come before splitting, because dropping a character between "]]" and ">"
    // can create a new "]]>". An empty value still gives one part, and so one empty section.
    const QStringList parts = xmlSafe(value).split(QStringLiteral("]]>"));
    for (int i = 0; i < parts.size(); ++i) {
        QString section = parts.at(i);
        // The terminator is shared between neighbours: "a]]>b" becomes the sections "a]]" and
        // ">b", neither of which contains "]]>".
        if (i > 0)
            section.prepend(QLatin1Char('>'));
        if (i < parts.size() - 1)
            section.append(QStringLiteral("]]"));
        element.appendChild(doc.createCDATASection(section));
    }
    group.appendChild(element);
}

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// y1, x1, y2, x2 of the inclusive rectangle.
QString rectText(const QRect &rc)
{
    return QStringLiteral("%1,%2,%3,%4").arg(rc.top()).arg(rc.left()).arg(rc.bottom()).arg(rc.right());
}

void readRect(const QString &text, QRect &rc)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // With a missing or malformed value the rectangle keeps the default area set by the
    // constructor. A part that is not a number reads as 0.
    if (parts.size() != 4)
        return;
    const int y1 = parts.at(0).toInt();
    const int x1 = parts.at(1).toInt();
    const int y2 = parts.at(2).toInt();
    const int x2 = parts.at(3).toInt();
    // The two-point constructor takes inclusive corners, as rectText() writes them:
    // "0,0,1079,1919" gives a width of 1920 and a height of 1080.
    rc = QRect(QPoint(x1, y1), QPoint(x2, y2));
}

QString childText(const QDomElement &group, const char *name)
{
    // A missing element gives empty text, which the callers turn into 0, false or an empty string;
    // inside a group that is present, only rcScreen keeps its default.
    return group.firstChildElement(QString::fromLatin1(name)).text();
}

bool isOne(const QString &text)
{
    // Only the number 1 is true; "2", "true" and empty text are false.
    return text.toInt() == 1;
}

QDomElement firstGroup(const QDomDocument &doc, const char *name)
{
    // Searches all levels below the root, not just its children, and takes the first match.
    // Without a match, at(0) gives a null node and the result is a null element, which read()
    // skips.
    return doc.documentElement().elementsByTagName(QString::fromLatin1(name)).at(0).toElement();
}

void readBaseInfo(const QDomElement &group, PersetInfo &info)
{
    info.PersetName = childText(group, "PersetName");
    // Text that is no UUID gives a null one; read() may then replace it from the file name, and
    // otherwise loadCustomPresets() assigns a new one.
    info.PersetUuid = QUuid(childText(group, "PersetUuid"));
}

void readVideoOpt(const QDomElement &group, PersetInfo &info)
{
    info.bStream = isOne(childText(group, "bStream"));
    readRect(childText(group, "rcScreen"), info.rcScreen);
    // Any nonzero number counts as true here, unlike the flags read with isOne().
    info.bKeepRetio = childText(group, "bKeepRetio").toInt() != 0;
    info.nDisplay = childText(group, "nDisplay").toInt();
    info.bCameraStream = isOne(childText(group, "bCameraStream"));
    info.cameraId = childText(group, "cameraId");
    info.nIndexWatermark = childText(group, "nIndexWatermark").toInt();
}

void readAudioOpt(const QDomElement &group, PersetInfo &info)
{
    info.bCapture = isOne(childText(group, "bCapture"));
    info.captureId = childText(group, "captureId");
    info.bRender = isOne(childText(group, "bRender"));
    info.renderId = childText(group, "renderId");
    info.bUseAEC = isOne(childText(group, "bUseAEC"));
    info.bMicGian = isOne(childText(group, "bMicGian"));
    info.bMicNoise = isOne(childText(group, "bMicNoise"));
    info.dSpeakerDelay = childText(group, "dSpeakerDelay").toDouble();
    info.dMicphoneDelay = childText(group, "dMicphoneDelay").toDouble();
    // Levels are fractional: read as numbers with a fraction, not as integers.
    info.nSpeakerVolume = float(childText(group, "nSpeakerVolume").toDouble());
    info.nMicrophoneVolume = float(childText(group, "nMicrophoneVolume").toDouble());
    info.nMicphonePitch = childText(group, "nMicphonePitch").toInt();
}

} // namespace

QString PresetFile::fileName(const QUuid &uuid)
{
    return uuid.toString() + QStringLiteral(".xml");
}

// Tries 6 digits and adds one at a time until the text reads back equal: 0.1 stays "0.1", while
// 0.1234567 fails as "0.123457" and is kept with 7 digits. 17 digits are enough for any finite
// double.
QString PresetFile::numberText(double value)
{
    for (int precision = 6; precision < 17; ++precision) {
        const QString text = QString::number(value, 'g', precision);
        if (text.toDouble() == value)
            return text;
    }
    return QString::number(value, 'g', 17);
}

QString PresetFile::numberText(float value)
{
    for (int precision = 6; precision < 9; ++precision) {
        const QString text = QString::number(double(value), 'g', precision);
        // The text is narrowed to float before the comparison. For 0.1f, "0.1" read as a double
        // differs from the widened float, and comparing doubles would add digits for nothing. 9
        // digits are enough for any finite float.
        if (float(text.toDouble()) == value)
            return text;
    }
    return QString::number(double(value), 'g', 9);
}

QString PresetFile::toXml(const PersetInfo &info)
{
    QDomDocument doc(QStringLiteral("group"));
    QDomElement root = doc.createElement(QStringLiteral("group"));
    doc.appendChild(root);
    QDomElement base = doc.createElement(QStringLiteral("BaseInfo"));
    QDomElement video = doc.createElement(QStringLiteral("VideoOpt"));
    QDomElement audio = doc.createElement(QStringLiteral("AudioOpt"));
    root.appendChild(base);
    root.appendChild(video);
    root.appendChild(audio);

    appendValue(doc, base, "PersetName", info.PersetName);
    appendValue(doc, base, "PersetUuid", info.PersetUuid.toString());

    appendValue(doc, video, "bStream", flag(info.bStream));
    appendValue(doc, video, "rcScreen", rectText(info.rcScreen));
    appendValue(doc, video, "bKeepRetio", flag(info.bKeepRetio));
    appendValue(doc, video, "nDisplay", QString::number(info.nDisplay));
    appendValue(doc, video, "bCameraStream", flag(info.bCameraStream));
    appendValue(doc, video, "cameraId", info.cameraId);
    appendValue(doc, video, "nIndexWatermark", QString::number(info.nIndexWatermark));

    appendValue(doc, audio, "bCapture", flag(info.bCapture));
    appendValue(doc, audio, "captureId", info.captureId);
    appendValue(doc, audio, "bRender", flag(info.bRender));
    appendValue(doc, audio, "renderId", info.renderId);
    appendValue(doc, audio, "bUseAEC", flag(info.bUseAEC));
    appendValue(doc, audio, "bMicGian", flag(info.bMicGian));
    appendValue(doc, audio, "bMicNoise", flag(info.bMicNoise));
    appendValue(doc, audio, "dSpeakerDelay", numberText(info.dSpeakerDelay));
    appendValue(doc, audio, "dMicphoneDelay", numberText(info.dMicphoneDelay));
    appendValue(doc, audio, "nSpeakerVolume", numberText(info.nSpeakerVolume));
    appendValue(doc, audio, "nMicrophoneVolume", numberText(info.nMicrophoneVolume));
    appendValue(doc, audio, "nMicphonePitch", QString::number(info.nMicphonePitch));
    return doc.toString(1);
}

bool PresetFile::write(const QString &strPath, const PersetInfo &info)
{
    const QString folder = QFileInfo(strPath).absolutePath();
    if (!QDir().mkpath(folder)) {
        Log("PersetRecord", 1, "cannot create the preset folder %s", qUtf8Printable(folder));
        return false;
    }
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly)) {
        Log("PersetRecord", 1, "cannot write preset %s: %s", qUtf8Printable(strPath),
            qUtf8Printable(file.errorString()));
        return false;
    }
    QTextStream stream(&file);
    // The document carries no encoding declaration, and XML without one is read as UTF-8, so the
    // codec must not be left to the system locale.
    stream.setCodec("UTF-8");
    stream << toXml(info);
    // The stream buffers text; without the flush, commit() could put an incomplete file in place.
    stream.flush();
    // On a stream error commit() is not called, and QSaveFile discards its temporary file when it
    // goes out of scope.
    if (stream.status() != QTextStream::Ok || !file.commit()) {
        Log("PersetRecord", 1, "cannot write preset %s: %s", qUtf8Printable(strPath),
            qUtf8Printable(file.errorString()));
        return false;
    }
    return true;
}

PersetInfo *PresetFile::read(const QString &strPath)
{
    // One bounded reading decides: what the streaming reader refuses, or
    // what nests deeper than a preset, is never handed to anything else.
    QByteArray data;
    QString strError;
    QDomDocument doc;
    YkBoundedXml::Bounds bounds;
    bounds.nMaxDepth = kMaxDepth;
    // The size limit applies before parsing starts, and a failed read skips the parser. Whichever
    // step fails leaves its reason in strError for the log.
    if (!YkRegularFile::read(strPath, kMaxFileSize, &data, &strError)
        || !YkBoundedXml::parse(data, bounds, &doc, &strError)) {
        Log("PersetRecord", 1, "preset %s skipped: %s", qUtf8Printable(strPath), qUtf8Printable(strError));
        return nullptr;
    }

    // The constructor supplies a random UUID and the defaults, which stay in effect for groups the
    // file lacks.
    PersetInfo *info = new PersetInfo;
    const QDomElement base = firstGroup(doc, "BaseInfo");
    const QDomElement video = firstGroup(doc, "VideoOpt");
    const QDomElement audio = firstGroup(doc, "AudioOpt");
    if (!base.isNull())
        readBaseInfo(base, *info);
    if (!video.isNull())
        readVideoOpt(video, *info);
    if (!audio.isNull())
        readAudioOpt(audio, *info);

    // Only a name that is exactly a UUID counts ("{...} (copy).xml" does not).
    const QString fileName = QFileInfo(strPath).fileName();
    // QUuid also accepts forms such as one without braces, so the UUID is turned back into a file
    // name and compared with the real one. Case is ignored because fileName() gives lower-case
    // digits.
    const QUuid fileUuid(QFileInfo(strPath).completeBaseName());
    if (!fileUuid.isNull() && fileName.compare(PresetFile::fileName(fileUuid), Qt::CaseInsensitive) == 0
        && fileUuid != info->PersetUuid) {
        Log("PersetRecord", 1, "preset %s names %s inside; the file name holds", qUtf8Printable(strPath),
            qUtf8Printable(info->PersetUuid.toString()));
        // Keeps file and preset together: a file copied and renamed to another UUID becomes a
        // preset of its own under that UUID.
        info->PersetUuid = fileUuid;
    }
    return info;
}
