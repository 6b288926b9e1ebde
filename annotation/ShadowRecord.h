#pragma once

#include "engine/EngineTypes.h"
#include "uikit/ShadowInfo.h"

// The shadow of a placed picture as the shadow pop-up edits it and as the
// engine's drawn object takes it (the 20-byte record).
namespace ShadowRecord {

ShapeShadow toShapeShadow(const ShadowInfo &info);
ShadowInfo fromShapeShadow(const ShapeShadow &shadow);

} // namespace ShadowRecord
