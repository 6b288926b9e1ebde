#pragma once

// Reading the zero-filled UTF-16 buffers the program passes in.

#include "engine/EngineString.h"

#include <string>

namespace delmorra {

// The text of buffer up to its first zero (at most capacity characters);
// empty for null.
inline std::u16string engineText(const char16_t *buffer, std::size_t capacity)
{
    return fromEngineString(buffer, capacity).toStdU16String();
}

// The same as UTF-8, for the log and for paths.
inline std::string engineUtf8(const char16_t *buffer, std::size_t capacity)
{
    return fromEngineString(buffer, capacity).toStdString();
}

} // namespace delmorra
