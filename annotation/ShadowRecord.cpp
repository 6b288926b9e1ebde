/*
 * Translates a picture's shadow field by field in both directions. The two functions mirror each
 * other, so a new field belongs in both, or it is lost when a shadow is read, edited and written
 * back.
 */
#include "annotation/ShadowRecord.h"

#include "engine/EngineColor.h"

namespace ShadowRecord {

ShapeShadow toShapeShadow(const ShadowInfo &info)
{
    ShapeShadow shadow;
    shadow.enabled = info.enabled ? 1 : 0;
    shadow.blur = info.blur;
    shadow.color = engineColor(info.color);
    shadow.offsetX = info.offsetX;
    shadow.offsetY = info.offsetY;
    return shadow;
}

ShadowInfo fromShapeShadow(const ShapeShadow &shadow)
{
    ShadowInfo info;
    // Any nonzero value counts as on, though toShapeShadow writes only 1.
    info.enabled = shadow.enabled != 0;
    info.blur = shadow.blur;
    info.color = colorFromEngine(shadow.color);
    info.offsetX = shadow.offsetX;
    info.offsetY = shadow.offsetY;
    return info;
}

} // namespace ShadowRecord
