#pragma once

#include <QString>
#include <QUuid>

struct PersetInfo;

// The file of one custom preset: an XML document named after the preset's
// UUID in braces, in the preset folder. Reading and writing need no window.
class PresetFile
{
public:
    // "{uuid}.xml", lower-case hexadecimal digits.
    static QString fileName(const QUuid &uuid);

    // The document as it is written: a "group" document type, then the
    // "BaseInfo", "VideoOpt" and "AudioOpt" groups, every value in CDATA.
    static QString toXml(const PersetInfo &info);

    // Writes the preset into that file (its folder created when missing).
    // The old file is replaced only once the new one is complete on disk, so
    // a failed write keeps the previous version.
    static bool write(const QString &strPath, const PersetInfo &info);

    // Parses one file; null (and a log line) when it is not a regular file,
    // is larger than a preset, is refused by the streaming XML reader or
    // nests deeper than a preset does. The caller
    // owns the record. When the file's name is exactly a UUID, that UUID is
    // the preset's, whatever the content says.
    static PersetInfo *read(const QString &strPath);

    // A preset nests four levels (group, BaseInfo, the value, its CDATA);
    // files nesting deeper are refused while they are read.
    static const int kMaxDepth = 8;
    // Presets are a few kilobytes; anything this large is not one.
    static const qint64 kMaxFileSize = 1024 * 1024;

    // Fractional numbers are written in the short 'g' form and get more
    // digits only when that is needed to read back the same value.
    static QString numberText(double value);
    static QString numberText(float value);
};
