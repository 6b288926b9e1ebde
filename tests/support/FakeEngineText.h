/*
 * Overloads of arg() turn one call argument into readable text, and callLine() joins those texts
 * into one line shaped like the call. collect() peels the arguments off from left to right, and
 * overload resolution picks the form for each. A pointer that falls to the general template prints
 * only as ptr or null, so its address never makes two runs differ.
 */
#pragma once

// Text forms of engine arguments for the fake engine's call log.

#include "engine/EngineString.h"
#include "engine/EngineTypes.h"

#include <QString>
#include <QStringList>

#include <type_traits>

namespace fakeengine {

// A UTF-16 buffer argument of known capacity.
struct Text
{
    const char16_t *buffer;
    std::size_t capacity;
};

inline QString arg(const Text &t)
{
    // Left unquoted, so a null buffer differs from a buffer holding the word null, which gets
    // quotes.
    if (!t.buffer)
        return QStringLiteral("null");
    return QLatin1Char('"') + fromEngineString(t.buffer, t.capacity) + QLatin1Char('"');
}

inline QString arg(const char *utf8)
{
    return utf8 ? QLatin1Char('"') + QString::fromUtf8(utf8) + QLatin1Char('"') : QStringLiteral("null");
}

inline QString arg(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

inline QString arg(float f)
{
    // QString::number() keeps six significant digits by default, so 0.1f prints as 0.1 and not as
    // 0.100000001.
    return QString::number(double(f));
}

inline QString arg(double d)
{
    return QString::number(d);
}

template <class T, typename std::enable_if<std::is_integral<T>::value, int>::type = 0> QString arg(T value)
{
    return QString::number(value);
}

// Without this template other pointers would convert to bool and print as true.
template <class T> QString arg(T *pointer)
{
    return pointer ? QStringLiteral("ptr") : QStringLiteral("null");
}

// The template above cannot deduce a pointee type from nullptr, hence an overload of its own.
inline QString arg(std::nullptr_t)
{
    return QStringLiteral("null");
}

inline QString arg(const ScRect &r)
{
    return QStringLiteral("(%1,%2,%3,%4)").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom);
}

// Takes const pointers only; a plain ScRect * fits the pointer template better and prints as ptr.
inline QString arg(const ScRect *r)
{
    return r ? arg(*r) : QStringLiteral("null");
}

inline QString arg(const ScPoint &p)
{
    return QStringLiteral("(%1,%2)").arg(p.x).arg(p.y);
}

inline QString arg(const ScSize &s)
{
    return QStringLiteral("%1x%2").arg(s.cx).arg(s.cy);
}

inline QString arg(const AudioOption &a)
{
    return QStringLiteral("AudioOption{codec %1 quality %2 system %3 mic %4 echo %5 noise %6 delays %7/%8 "
                          "rate %9 channels %10 cbr %11 bitrate %12}")
        .arg(a.codecType)
        .arg(a.quality)
        .arg(a.systemSound)
        .arg(a.microphone)
        .arg(a.echoCancel)
        .arg(a.noiseSuppress)
        .arg(a.speakerDelayMs)
        .arg(a.micDelayMs)
        .arg(a.sampleRate)
        .arg(a.channels)
        .arg(a.cbr)
        .arg(a.bitRate);
}

inline QString arg(const VideoOption &v)
{
    // The rectangle texts hold no percent sign, so inserting them early adds no marker that a
    // later value could fill.
    return QStringLiteral("VideoOption{source %1 window %2 area %3 windowRect %4 codec %5 fps %6 quality %7 "
                          "size %8x%9 cfr %10 cbr %11 bitrate %12}")
        .arg(v.source)
        .arg(v.window)
        .arg(arg(v.area))
        .arg(arg(v.windowRect))
        .arg(v.codecType)
        .arg(v.frameRate)
        .arg(v.quality)
        .arg(v.width)
        .arg(v.height)
        .arg(v.cfr)
        .arg(v.cbr)
        .arg(v.bitRate);
}

inline QString arg(const MouseOption &m)
{
    return QStringLiteral("MouseOption{cursor %1 highlight %2 click %3 region %4}")
        .arg(m.recordCursor)
        .arg(m.highlight)
        .arg(m.clickEffect)
        .arg(m.regionMode);
}

inline void collect(QStringList &) { }

// An overload for a built-in type must be declared above this template, because the lookup made
// here does not see later ones.
template <class A, class... Rest> void collect(QStringList &out, const A &first, const Rest &...rest)
{
    out << arg(first);
    collect(out, rest...);
}

// "name(a, b, c)"
template <class... A> QString callLine(const char *name, const A &...args)
{
    // callLine("seek", 5, true) gives seek(5, true); with no arguments the list stays empty and
    // the result is seek().
    QStringList parts;
    collect(parts, args...);
    return QString::fromLatin1(name) + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace fakeengine
