/*
 * Maps tool ids to size groups and turns the code kept for each group into a size. Tools of one
 * group share one code, so a size set for the blur also changes the eraser. Codes from -3 to 0 are
 * looked up in the group's presets; other numbers are the size itself. load fills the codes, the
 * setters change them in memory only, and save writes just the group of the tool it is given. Rows
 * of kGroups are picked by Group value, so the table and the enum must keep the same order.
 */
#include "annotation/core/AnnotationSizes.h"

#include "Framework/YkSettings.h"
#include "engine/EngineTypes.h"

#include <cmath>

namespace {
// nDefault is a code, not always a size: 2 means a custom 2 px, but Middle (-2) means the second
// preset.
struct GroupInfo
{
    const char *pszKey;
    int nDefault;
    int presets[4]; // Slim, Middle, Thick, Large
    int nMin;
    int nMax;
};

// The rectangle group starts at a custom 2 px and the text group at a custom
// 12 pt, not at their Middle presets.
const GroupInfo kGroups[AnnotationSizes::GroupCount] = {
    {"RectCanvasSize", 2, {1, 3, 5, 9}, 1, 40},
    {"ArrowCanvasSize", AnnotationSizes::Middle, {2, 4, 8, 16}, 1, 40},
    {"AirbrushCanvasSize", AnnotationSizes::Middle, {4, 8, 16, 24}, 4, 40},
    {"NumberCanvasSize", AnnotationSizes::Middle, {8, 16, 24, 32}, 8, 40},
    {"FontSize", 12, {12, 16, 20, 22}, 8, 72},
    {"EraseCanvasSize", AnnotationSizes::Middle, {4, 8, 16, 24}, 4, 40},
};

int presetIndex(int nCode)
{
    return nCode + 3; // -3..0 -> 0..3
}

// Half up, as the callers expect 21.33 -> 21 and 26.67 -> 27.
int roundHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}
} // namespace

AnnotationSizes::Group AnnotationSizes::groupOf(int nTool)
{
    switch (nTool) {
    case CanvasShape_Arrow: return Arrow;
    case CanvasShape_Airbrush: return Airbrush;
    case CanvasShape_Number: return Number;
    case CanvasShape_Text: return Text;
    case CanvasShape_Eraser:
    case CanvasShape_Blur: return EraseBlur;
    default: return Rectangle;
    }
}

bool AnnotationSizes::isPresetCode(int nCode)
{
    return nCode >= Slim && nCode <= Large;
}

int AnnotationSizes::presetValue(Group group, int nCode)
{
    // Thick (-1) for arrows gives index 2 and so 8 px; a custom 7 comes back as 7.
    return isPresetCode(nCode) ? kGroups[group].presets[presetIndex(nCode)] : nCode;
}

int AnnotationSizes::minimum(Group group)
{
    return kGroups[group].nMin;
}

int AnnotationSizes::maximum(Group group)
{
    return kGroups[group].nMax;
}

const char *AnnotationSizes::settingsKey(Group group)
{
    return kGroups[group].pszKey;
}

int AnnotationSizes::pointsToPixels(int nPoints)
{
    return roundHalfUp(nPoints * 96.0 / 72.0);
}

int AnnotationSizes::pixelsToPoints(int nPixels)
{
    return roundHalfUp(nPixels * 72.0 / 96.0);
}

AnnotationSizes::AnnotationSizes()
{
    m_codes.fill(Middle);
}

void AnnotationSizes::load()
{
    YkSettings *pSettings = YkSettings::instance();
    for (int i = 0; i < GroupCount; ++i) {
        bool bOk = false;
        const int nCode = pSettings->applicationParam(kGroups[i].pszKey, kGroups[i].nDefault).toInt(&bOk);
        // A stored value that does not read as a whole number falls back to the group's default.
        m_codes[i] = bOk ? nCode : kGroups[i].nDefault;
    }
}

void AnnotationSizes::save(int nTool) const
{
    const Group group = groupOf(nTool);
    YkSettings::instance()->setApplicationParam(kGroups[group].pszKey, m_codes[group]);
}

int AnnotationSizes::code(int nTool) const
{
    return m_codes[groupOf(nTool)];
}

void AnnotationSizes::setCode(int nTool, int nCode)
{
    m_codes[groupOf(nTool)] = nCode;
}

void AnnotationSizes::setSizeValue(int nTool, int nValue)
{
    const Group group = groupOf(nTool);
    int nCode = nValue;
    // In the text group 16 is kept as Middle, while 15 matches no preset and stays 15.
    for (int nPreset : {Slim, Thick, Large, Middle}) {
        if (presetValue(group, nPreset) == nValue) {
            nCode = nPreset;
            break;
        }
    }
    m_codes[group] = nCode;
}

int AnnotationSizes::penSize(int nTool) const
{
    const Group group = groupOf(nTool);
    return presetValue(group, m_codes[group]);
}

int AnnotationSizes::fontPixelSize() const
{
    return pointsToPixels(penSize(CanvasShape_Text));
}

void AnnotationSizes::loadObjectSize(int nType, int nPixels)
{
    // A text object of 16 px counts as 12 pt and is kept as Slim; unconverted it would be taken
    // for 16 pt.
    setSizeValue(nType, nType == CanvasShape_Text ? pixelsToPoints(nPixels) : nPixels);
}
