#pragma once

#include <array>

// The size of each drawing tool, held per tool group as a code: -3 Slim,
// -2 Middle, -1 Thick, 0 Large; any other value is a custom size in pixels
// (points for text). Codes are kept in the settings, one key per group.
class AnnotationSizes
{
public:
    enum Group { Rectangle, Arrow, Airbrush, Number, Text, EraseBlur, GroupCount };
    enum Code { Slim = -3, Middle = -2, Thick = -1, Large = 0 };

    // Every tool id not named by a group belongs to the rectangle group.
    static Group groupOf(int nTool);
    static bool isPresetCode(int nCode);
    // The preset's pixels (points for text) of a preset code.
    static int presetValue(Group group, int nCode);
    static int minimum(Group group);
    static int maximum(Group group);
    static const char *settingsKey(Group group);
    // Points to pixels at 96 dpi, halves rounded up; and back.
    static int pointsToPixels(int nPoints);
    static int pixelsToPoints(int nPixels);

    // Every code Middle until read.
    AnnotationSizes();
    // Reads every group's code (with the first-run defaults).
    void load();
    void save(int nTool) const;

    int code(int nTool) const;
    void setCode(int nTool, int nCode);
    // A value equal to a preset of the tool's group is kept as its code.
    void setSizeValue(int nTool, int nValue);
    // The code as pixels (points for text): presets give their value.
    int penSize(int nTool) const;
    // The text size in pixels.
    int fontPixelSize() const;
    // A drawn object's size in pixels taken as the code of its group (text
    // objects report pixels, the text group counts points). Not saved.
    void loadObjectSize(int nType, int nPixels);

private:
    std::array<int, GroupCount> m_codes;
};
