/*
 * Turns settings values into the text kept in the store's file and back, and fits what was read to
 * the type a caller wants. encode() and decode() are not full mirrors of each other: a number or
 * flag is written bare and decode() hands it back as a string, so 5 becomes "5" and is an int
 * again only after convert(). Values marked with "@" get their type back in decode() itself.
 * decodeLegacy() reads binary data instead, through LegacyReader, and its typed results can go
 * through convert() as well.
 */
#include "Framework/YkSettingsText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPoint>
#include <QRegularExpression>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QUuid>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Keeps a string on one line of the file. The backslash has to be escaped along with the line
// breaks, or a backslash followed by n in the text would read back as a newline. Working on UTF-8
// bytes cannot split a character, because bytes of multi-byte characters are all 0x80 or above.
QByteArray escapeString(const QString &text)
{
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size() + 2);
    // The string "@home" is stored as "@@home", which decode() can tell from a marker.
    if (utf8.startsWith('@'))
        out += '@';
    for (char c : utf8) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

QString unescapeString(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        // A lone backslash at the very end has nothing to escape and is kept; the test also keeps
        // the read of the next byte in range.
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const char next = text.at(++i);
        // Apart from n and r the escaped byte stands for itself, so a doubled backslash gives one
        // backslash.
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return QString::fromUtf8(out);
}

// Builds the JSON array for one list and calls itself for inner lists. The top list is depth 1, so
// with kMaxListDepth at 2 a list of lists is written and a third level is refused. *pOk is set to
// false on failure but never to true, so the caller must start it as true and drop the array when
// it has changed.
QJsonArray listToJson(const QVariantList &list, int depth, bool *pOk)
{
    QJsonArray array;
    for (const QVariant &item : list) {
        const int type = item.userType();
        if (type == QMetaType::QStringList || type == QMetaType::QVariantList) {
            if (depth >= YkSettingsText::kMaxListDepth) {
                *pOk = false;
                return {};
            }
            array.append(listToJson(item.toList(), depth + 1, pOk));
        } else if (type == QMetaType::Bool) {
            array.append(item.toBool());
        } else if (type == QMetaType::Int || type == QMetaType::Double || type == QMetaType::LongLong
                   || type == QMetaType::UInt || type == QMetaType::Float) {
            // JSON has one number type, so which of these types the item had is not kept.
            array.append(item.toDouble());
        } else if (item.canConvert<QString>()) {
            array.append(item.toString());
        } else {
            *pOk = false;
            return {};
        }
    }
    return array;
}

// A list read from its text. Below the top, one item the program never
// writes (an object, a list nested too deep) makes its list unreadable; at
// the top such an item is skipped and counted, so that one bad record of a
// list of records does not cost the others.
QVariant jsonToList(const QJsonArray &array, int depth, int *pSkipped)
{
    bool bAllStrings = true;
    QVariantList list;
    for (const QJsonValue &item : array) {
        QVariant value;
        // Inner lists get no counter, so one bad item makes the whole inner list invalid, and the
        // top then skips that list as a single item. In [["a"],[["b"]],"c"] the middle item is
        // lost, the other two stay and *pSkipped goes up by one.
        if (item.isArray()) {
            if (depth < YkSettingsText::kMaxListDepth)
                value = jsonToList(item.toArray(), depth + 1, nullptr);
        } else if (!item.isObject()) {
            value = item.toVariant();
        }
        if (!value.isValid()) {
            if (!pSkipped)
                return {};
            ++*pSkipped;
            continue;
        }
        list << value;
        bAllStrings = bAllStrings && item.isString();
    }
    // Both list types share one text form, so the type is picked from the items kept. An empty
    // array counts as all strings and comes back as an empty QStringList; convert() makes a
    // QVariantList of it for a caller who wants one.
    if (bAllStrings) {
        QStringList strings;
        for (const QVariant &item : qAsConst(list))
            strings << item.toString();
        return strings;
    }
    return list;
}

// Whole numbers between two markers' parentheses, exactly count of them.
bool parseInts(const QByteArray &text, int count, int *pValues)
{
    // simplified() folds runs of blanks, so "1  2" still has two parts. Empty text gives a single
    // empty part, which fails for the counts of two and four used below. On failure pValues may be
    // partly filled.
    const QList<QByteArray> parts = text.simplified().split(' ');
    if (parts.size() != count)
        return false;
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        pValues[i] = parts[i].toInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}

// Tries the markers in turn; an unknown marker or a malformed body gives an invalid value. For
// "@Rect(1 2 3 4" without its closing parenthesis inner() returns empty text, which parseInts()
// rejects.
QVariant decodeMarked(const QByteArray &text, int *pSkipped)
{
    auto inner = [&text](const char *prefix) -> QByteArray {
        const int n = int(strlen(prefix));
        if (!text.startsWith(prefix) || !text.endsWith(')'))
            return QByteArray();
        return text.mid(n, text.size() - n - 1);
    };
    int v[4];
    if (text.startsWith("@Rect(") && parseInts(inner("@Rect("), 4, v))
        return QRect(v[0], v[1], v[2], v[3]);
    if (text.startsWith("@Point(") && parseInts(inner("@Point("), 2, v))
        return QPoint(v[0], v[1]);
    if (text.startsWith("@Size(") && parseInts(inner("@Size("), 2, v))
        return QSize(v[0], v[1]);
    if (text.startsWith("@Bytes(") && text.endsWith(')')) {
        // Without the abort flag, characters that are not base64 would be skipped and altered
        // bytes returned as if they had been stored.
        const auto result = QByteArray::fromBase64Encoding(inner("@Bytes("),
            QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        if (result)
            return *result;
        return {};
    }
    if (text.startsWith("@List")) {
        QJsonParseError error;
        // 5 is the length of "@List"; all that follows must be one complete JSON array.
        const QJsonDocument doc = QJsonDocument::fromJson(text.mid(5), &error);
        if (error.error != QJsonParseError::NoError || !doc.isArray())
            return {};
        return jsonToList(doc.array(), 1, pSkipped);
    }
    return {};
}

// A reader of the earlier data-stream form that never trusts a count: each
// one is checked against the bytes left before anything is allocated.
class LegacyReader
{
public:
    // Keeps a reference, not a copy, so the data must outlive the reader.
    explicit LegacyReader(const QByteArray &data) : m_data(data) {}

    // Reads one value: a four-byte type number, a null flag, then the payload. The flag is
    // consumed to stay in step but does not affect the result. Failure is sticky: after fail(),
    // has() refuses each further read, so a broken item inside a list ends the whole read.
    QVariant variant(int depth)
    {
        quint32 type = 0;
        quint8 isNull = 0;
        if (!u32(&type) || !u8(&isNull))
            return fail();
        switch (type) {
        case QMetaType::Bool: {
            quint8 v = 0;
            return u8(&v) ? QVariant(v != 0) : fail();
        }
        case QMetaType::Int: {
            quint32 v = 0;
            return u32(&v) ? QVariant(qint32(v)) : fail();
        }
        case QMetaType::UInt: {
            quint32 v = 0;
            return u32(&v) ? QVariant(v) : fail();
        }
        case QMetaType::LongLong: {
            quint64 v = 0;
            return u64(&v) ? QVariant(qint64(v)) : fail();
        }
        case QMetaType::ULongLong: {
            quint64 v = 0;
            return u64(&v) ? QVariant(v) : fail();
        }
        case QMetaType::Double:
        case QMetaType::Float: { // both travel as 64-bit doubles
            quint64 bits = 0;
            if (!u64(&bits))
                return fail();
            double d = 0;
            // The eight bytes are the double's own bit pattern, so they are copied and not
            // converted as a number.
            memcpy(&d, &bits, sizeof d);
            return type == QMetaType::Float ? QVariant(float(d)) : QVariant(d);
        }
        case QMetaType::QString: {
            QString s;
            return string(&s) ? QVariant(s) : fail();
        }
        case QMetaType::QByteArray: {
            QByteArray b;
            return bytes(&b) ? QVariant(b) : fail();
        }
        case QMetaType::QStringList:
            return stringList();
        case QMetaType::QVariantList:
            return depth >= YkSettingsText::kMaxListDepth ? fail() : variantList(depth);
        case QMetaType::QPoint:
        case QMetaType::QSize:
        case QMetaType::QRect:
            return geometry(type);
        case QMetaType::QUuid: {
            if (!has(16))
                return fail();
            const QUuid uuid = QUuid::fromRfc4122(m_data.mid(m_nPos, 16));
            m_nPos += 16;
            return uuid;
        }
        default:
            return fail();
        }
    }

    bool atEnd() const { return m_nPos == m_data.size(); }

private:
    QVariant fail()
    {
        m_bFailed = true;
        return {};
    }
    // Comparing n with the bytes left, instead of adding it to the position, means that a huge
    // length cannot overflow.
    bool has(qint64 n) const { return !m_bFailed && n >= 0 && m_data.size() - m_nPos >= n; }
    bool u8(quint8 *v)
    {
        if (!has(1))
            return false;
        *v = quint8(m_data.at(m_nPos++));
        return true;
    }
    bool u32(quint32 *v)
    {
        if (!has(4))
            return false;
        *v = qFromBigEndian<quint32>(m_data.constData() + m_nPos);
        m_nPos += 4;
        return true;
    }
    bool u64(quint64 *v)
    {
        if (!has(8))
            return false;
        *v = qFromBigEndian<quint64>(m_data.constData() + m_nPos);
        m_nPos += 8;
        return true;
    }
    bool bytes(QByteArray *b)
    {
        quint32 n = 0;
        if (!u32(&n))
            return false;
        // This length marks a null array with no bytes after it, so *b stays as the caller created
        // it.
        if (n == 0xffffffffu)
            return true;
        if (!has(n))
            return false;
        *b = m_data.mid(m_nPos, int(n));
        m_nPos += int(n);
        return true;
    }
    bool string(QString *s)
    {
        quint32 n = 0;
        if (!u32(&n))
            return false;
        if (n == 0xffffffffu)
            return true;
        // The length counts bytes and each UTF-16 unit takes two, so 6 means three units and an
        // odd length cannot be a string.
        if (n % 2 != 0 || !has(n))
            return false;
        s->resize(int(n / 2));
        for (int i = 0; i < s->size(); ++i)
            (*s)[i] = QChar(qFromBigEndian<quint16>(m_data.constData() + m_nPos + 2 * i));
        m_nPos += int(n);
        return true;
    }
    // A count is believable only when each item could still take its
    // smallest encoded size from what is left.
    bool count(quint32 *n, int minItemSize)
    {
        // The product is taken in 64 bits and cannot wrap. A count of 1,000,000 strings with 40
        // bytes left would need 4,000,000 bytes, so it fails before the loop starts.
        return u32(n) && has(qint64(*n) * minItemSize);
    }
    QVariant stringList()
    {
        quint32 n = 0;
        // An empty or null string still takes its four-byte length.
        if (!count(&n, 4))
            return fail();
        QStringList list;
        for (quint32 i = 0; i < n; ++i) {
            QString s;
            if (!string(&s))
                return fail();
            list << s;
        }
        return list;
    }
    QVariant variantList(int depth)
    {
        quint32 n = 0;
        // The smallest item is a four-byte type and the one-byte null flag. A type read here that
        // needs more is checked again when its payload is read.
        if (!count(&n, 5))
            return fail();
        QVariantList list;
        for (quint32 i = 0; i < n; ++i) {
            const QVariant item = variant(depth + 1);
            if (m_bFailed)
                return fail();
            list << item;
        }
        return list;
    }
    QVariant geometry(quint32 type)
    {
        quint32 v[4] = {0, 0, 0, 0};
        const int n = type == QMetaType::QRect ? 4 : 2;
        for (int i = 0; i < n; ++i) {
            if (!u32(&v[i]))
                return fail();
        }
        if (type == QMetaType::QPoint)
            return QPoint(qint32(v[0]), qint32(v[1]));
        if (type == QMetaType::QSize)
            return QSize(qint32(v[0]), qint32(v[1]));
        // The stream holds two corners, and the second lies inside the rectangle: 0 0 639 479 is
        // 640 wide and 480 high. The "@Rect" text holds width and height instead, so the four
        // numbers mean different things in the two forms.
        return QRect(QPoint(qint32(v[0]), qint32(v[1])), QPoint(qint32(v[2]), qint32(v[3])));
    }

    const QByteArray &m_data;
    int m_nPos = 0;
    bool m_bFailed = false;
};

// The shortest text that reads back as the same double, always with a point
// or an exponent so that it reads back as a fraction, not a whole number.
QString doubleText(double d)
{
    // Infinity and NaN keep their word form without ".0"; convertNumber() refuses them when a
    // number is wanted.
    if (!std::isfinite(d))
        return QString::number(d);
    QString text;
    // Seventeen significant digits are enough for any double, so the loop ends with a match. 0.1
    // stops at six digits; 1234567 fails there as "1.23457e+06", matches at seven and gets its
    // ".0" below.
    for (int precision = 6; precision <= 17; ++precision) {
        text = QString::number(d, 'g', precision);
        if (text.toDouble() == d)
            break;
    }
    if (!text.contains('.') && !text.contains('e'))
        text += QLatin1String(".0");
    return text;
}

// Compares as float, for which nine digits are enough. 0.1f becomes "0.1", while doubleText()
// would need "0.10000000149011612" for the same value.
QString floatText(float f)
{
    if (!std::isfinite(f))
        return QString::number(double(f));
    QString text;
    for (int precision = 6; precision <= 9; ++precision) {
        text = QString::number(double(f), 'g', precision);
        if (text.toFloat() == f)
            break;
    }
    if (!text.contains('.') && !text.contains('e'))
        text += QLatin1String(".0");
    return text;
}

bool isNumberType(int type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A number read from text, within the range of the wanted type.
bool convertNumber(const QVariant &stored, int type, QVariant *pResult)
{
    const QString text = stored.toString().trimmed();
    bool ok = false;
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const double d = stored.userType() == QMetaType::QString ? text.toDouble(&ok) : stored.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return false;
        // Checked before the cast, because a value such as 1e300 lies outside what a float can
        // hold.
        if (type == QMetaType::Float && std::fabs(d) > std::numeric_limits<float>::max())
            return false;
        *pResult = type == QMetaType::Float ? QVariant(float(d)) : QVariant(d);
        return true;
    }
    if (type == QMetaType::ULongLong) {
        // Parsed on its own because the upper half of this range does not fit the qlonglong used
        // below. *pResult is written even when parsing fails, so it counts only when true is
        // returned.
        const qulonglong u = text.toULongLong(&ok);
        *pResult = u;
        return ok;
    }
    // Going through the text means a fraction is refused, not rounded: "2.5" is no int. The range
    // checks then stop silent wrapping: "3000000000" fails for Int but passes for UInt.
    const qlonglong n = text.toLongLong(&ok);
    if (!ok)
        return false;
    if (type == QMetaType::Int) {
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return false;
        *pResult = int(n);
    } else if (type == QMetaType::UInt) {
        if (n < 0 || n > qlonglong(std::numeric_limits<uint>::max()))
            return false;
        *pResult = uint(n);
    } else {
        *pResult = n;
    }
    return true;
}

// A number is true unless it is zero. Text must be one of four words, in any case and with blanks
// around it allowed; "yes" is refused, not read as false.
bool convertBool(const QVariant &stored, QVariant *pResult)
{
    if (isNumberType(stored.userType())) {
        *pResult = stored.toDouble() != 0;
        return true;
    }
    const QString text = stored.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        *pResult = true;
    else if (text == QLatin1String("false") || text == QLatin1String("0"))
        *pResult = false;
    else
        return false;
    return true;
}

// Text that the writer makes of a number or a flag reads back as that type,
// so that a reader without a default still gets a number; only text whose
// type's own form is exactly that text qualifies, so the value's text never
// changes ("007" or "1e5" stay text).
QVariant plainValue(const QString &text)
{
    if (text == QLatin1String("true") || text == QLatin1String("false"))
        return text == QLatin1String("true");
    static const QRegularExpression whole(QStringLiteral("^-?(0|[1-9][0-9]{0,18})$"));
    static const QRegularExpression fraction(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?(e[-+][0-9]+)?$"));
    bool ok = false;
    if (whole.match(text).hasMatch()) {
        const qlonglong n = text.toLongLong(&ok);
        // The pattern lets through nineteen digits, which can still be too large, and ok catches
        // that. Comparing the printed number catches "-0", which prints as "0" and so stays text.
        if (ok && QString::number(n) == text) {
            // 2147483647 becomes an int and 2147483648 a qlonglong.
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                return int(n);
            return n;
        }
    } else if (fraction.match(text).hasMatch() && (text.contains('.') || text.contains('e'))) {
        // "0.5" becomes a double, but "0.50" prints back as "0.5" and therefore stays text.
        const double d = text.toDouble(&ok);
        if (ok && doubleText(d) == text)
            return d;
    }
    return text;
}

} // namespace

// The type of the value alone picks the form. *pText is left untouched when false is returned,
// which happens for a type without a form and for a list that listToJson() refuses.
bool YkSettingsText::encode(const QVariant &value, QByteArray *pText)
{
    switch (value.userType()) {
    case QMetaType::QString:
        *pText = escapeString(value.toString());
        return true;
    case QMetaType::Bool:
        *pText = value.toBool() ? "true" : "false";
        return true;
    case QMetaType::Double:
        *pText = doubleText(value.toDouble()).toLatin1();
        return true;
    case QMetaType::Float:
        *pText = floatText(value.toFloat()).toLatin1();
        return true;
    case QMetaType::QRect: {
        const QRect r = value.toRect();
        *pText = QStringLiteral("@Rect(%1 %2 %3 %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toLatin1();
        return true;
    }
    case QMetaType::QPoint:
        *pText = QStringLiteral("@Point(%1 %2)").arg(value.toPoint().x()).arg(value.toPoint().y()).toLatin1();
        return true;
    case QMetaType::QSize:
        *pText = QStringLiteral("@Size(%1 %2)").arg(value.toSize().width()).arg(value.toSize().height()).toLatin1();
        return true;
    case QMetaType::QByteArray:
        *pText = "@Bytes(" + value.toByteArray().toBase64() + ")";
        return true;
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        bool ok = true;
        const QJsonArray array = listToJson(value.toList(), 1, &ok);
        if (ok)
            *pText = "@List" + QJsonDocument(array).toJson(QJsonDocument::Compact);
        return ok;
    }
    default:
        break;
    }
    // Whole numbers and UUIDs need no marker, since convert() rebuilds them from the default's
    // type. Double and Float have returned above, so their text comes from doubleText() and
    // floatText(), not from toString().
    if (isNumberType(value.userType()) || value.userType() == QMetaType::QUuid) {
        *pText = value.toString().toLatin1();
        return true;
    }
    return false;
}

QVariant YkSettingsText::decode(const QByteArray &text, int *pSkipped)
{
    int nSkipped = 0;
    if (pSkipped)
        *pSkipped = 0;
    if (!text.startsWith('@'))
        return unescapeString(text);
    // Has to come before the markers: dropping one character turns "@@home" into "@home", which
    // would otherwise be taken for an unknown marker.
    if (text.startsWith("@@"))
        return unescapeString(text.mid(1));
    return decodeMarked(text, pSkipped ? pSkipped : &nSkipped);
}

QVariant YkSettingsText::decodeLegacy(const QByteArray &base64)
{
    const auto raw = QByteArray::fromBase64Encoding(base64,
        QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!raw)
        return {};
    LegacyReader reader(*raw);
    const QVariant value = reader.variant(1);
    // Bytes left over mean that the data was not the single value it seemed to be, so the result
    // is dropped.
    if (!value.isValid() || !reader.atEnd())
        return {};
    return value;
}

// Without a default a string goes through plainValue() and other types pass as they are. With one,
// an equal type passes unchanged and the rest depends on the wanted type: a stored "42" gives 42
// for an int default and stays "42" for a string default.
bool YkSettingsText::convert(const QVariant &stored, const QVariant &defaultValue, QVariant *pResult)
{
    const int wanted = defaultValue.userType();
    if (!defaultValue.isValid() && stored.userType() == QMetaType::QString) {
        *pResult = plainValue(stored.toString());
        return true;
    }
    if (!defaultValue.isValid() || stored.userType() == wanted) {
        *pResult = stored;
        return true;
    }
    if (isNumberType(wanted))
        return convertNumber(stored, wanted, pResult);
    if (wanted == QMetaType::Bool)
        return convertBool(stored, pResult);
    if (wanted == QMetaType::QString) {
        // Numbers and booleans read as their text; lists or shapes do not.
        if (!isNumberType(stored.userType()) && stored.userType() != QMetaType::Bool
            && stored.userType() != QMetaType::QUuid)
            return false;
        *pResult = stored.toString();
        return true;
    }
    if (wanted == QMetaType::QUuid) {
        const QUuid uuid(stored.toString());
        *pResult = uuid;
        // QUuid gives a null id for text it cannot parse, so a null result counts only when the
        // text is the null id's own spelling.
        return !uuid.isNull() || stored.toString() == QUuid().toString();
    }
    if (wanted == QMetaType::QStringList && stored.userType() == QMetaType::QVariantList) {
        // A single item that is not a string refuses the whole list, so a number in it is not
        // quietly turned into text.
        for (const QVariant &item : stored.toList()) {
            if (item.userType() != QMetaType::QString)
                return false;
        }
        *pResult = stored.toStringList();
        return true;
    }
    if (wanted == QMetaType::QVariantList && stored.userType() == QMetaType::QStringList) {
        *pResult = stored.toList();
        return true;
    }
    return false;
}
