#pragma once

// Zero-filled UTF-16 buffers of the engine boundary, to and from QString.
// Text longer than the buffer is cut so that the last character always stays
// the terminating zero; a surrogate pair is never cut in half.

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstring>

// Whether text fits a buffer of capacity characters with its terminating
// zero, so that it reaches the engine whole. A path that does not fit must be
// refused, never cut: cut, it names another file.
inline bool fitsEngineString(const QString &text, std::size_t capacity)
{
    return static_cast<std::size_t>(text.size()) < capacity;
}

// Fills buffer (capacity characters) with text and zeros.
inline void toEngineString(const QString &text, char16_t *buffer, std::size_t capacity)
{
    if (!buffer || capacity == 0)
        return;
    std::memset(buffer, 0, capacity * sizeof(char16_t));
    std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(text.size()), capacity - 1);
    if (count > 0 && count < static_cast<std::size_t>(text.size())
        && text.at(int(count) - 1).isHighSurrogate())
        --count;
    std::memcpy(buffer, text.utf16(), count * sizeof(char16_t));
}

template <std::size_t N> void toEngineString(const QString &text, char16_t (&buffer)[N])
{
    toEngineString(text, buffer, N);
}

// The text up to the first zero, reading at most capacity characters.
inline QString fromEngineString(const char16_t *buffer, std::size_t capacity)
{
    if (!buffer)
        return QString();
    std::size_t length = 0;
    while (length < capacity && buffer[length] != 0)
        ++length;
    return QString::fromUtf16(buffer, int(length));
}

template <std::size_t N> QString fromEngineString(const char16_t (&buffer)[N])
{
    return fromEngineString(buffer, N);
}

// A buffer of N characters that owns its storage, for passing a QString:
//     EngineString<kScMediaPathLen> path(strPath);
//     scCreateAudioRecorder(pCallback, nFormat, path.data(), audio);
template <std::size_t N> class EngineString
{
public:
    EngineString() = default;
    explicit EngineString(const QString &text) { toEngineString(text, m_szText); }

    char16_t *data() { return m_szText; }
    const char16_t *data() const { return m_szText; }
    static constexpr std::size_t capacity() { return N; }
    QString toString() const { return fromEngineString(m_szText); }

private:
    char16_t m_szText[N] = {};
};
