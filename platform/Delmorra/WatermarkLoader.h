#pragma once

// The picture that scSetWatermark names, made ready for a recording.

#include "CaptureTypes.h"
#include "engine/EngineTypes.h"

#include <memory>
#include <string>

namespace delmorra {

class WatermarkLoader
{
public:
    // Decodes the picture at path and scales it to rect (frame pixels,
    // right and bottom exclusive); null for an empty path or rect, or a
    // picture that cannot be read or is too large (logged).
    static std::shared_ptr<const capture::WatermarkPicture> load(const std::u16string &path, const ScRect &rect);
};

} // namespace delmorra
