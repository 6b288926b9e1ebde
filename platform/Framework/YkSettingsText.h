#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// How values of the key/value store look in its file, and how a stored value
// becomes the type a reader expects.
//
// Values are plain text: numbers, booleans and strings as they read, with a
// marker only where the text alone cannot carry the type ("@Rect(0 0 640
// 480)", "@Point(5 300)", "@Size(1 2)", "@List[...]" as a JSON array,
// "@Bytes(base64)"; a string that begins with "@" gets a second one).
// Files of earlier versions held every value as a base64 Qt data stream;
// those are still read, but only the types the program stores, with every
// count checked against the bytes that are there.
class YkSettingsText
{
public:
    // Text of a value for the file; false when the type has no text form.
    static bool encode(const QVariant &value, QByteArray *pText);
    // The value a line of the current format holds (a string unless a
    // marker says otherwise); invalid when a marked value does not parse.
    // Items of a list that no writer makes (an object, a list nested too
    // deep) are left out of it and counted in *pSkipped.
    static QVariant decode(const QByteArray &text, int *pSkipped = nullptr);
    // A value of the earlier base64 form; invalid when it cannot be read.
    static QVariant decodeLegacy(const QByteArray &base64);
    // The stored value as the type of defaultValue; false when it cannot be
    // read as that type. Without a default, text that is exactly what the
    // writer makes of a number or a flag reads as that number or flag.
    static bool convert(const QVariant &stored, const QVariant &defaultValue, QVariant *pResult);

    // Nested lists deeper than this are not values the program writes.
    static const int kMaxListDepth = 2;
};
