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

    // Writes the preset into the folder (created when missing) under its
    // UUID. The old file is replaced only once the new one is complete on
    // disk, so a failed write keeps the previous version.
    static bool write(const QString &strFolder, const PersetInfo &info, QString *pPath = nullptr);

    // Parses one file; null (and a log line) when it cannot be opened or is
    // not well-formed XML. The caller owns the record. When the file's name
    // is a UUID, that UUID is the preset's, whatever the content says: the
    // next save then replaces this very file instead of adding a copy.
    static PersetInfo *read(const QString &strPath);

    // Fractional numbers are written in the short 'g' form and get more
    // digits only when that is needed to read back the same value.
    static QString numberText(double value);
    static QString numberText(float value);
};
