#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace capture {

// The first picture of a media file that decodes, as RGB (3 bytes a pixel,
// rows packed), scaled down to fit nMaxWidth x nMaxHeight with its shape
// kept. Safe to call from several threads at once.
class FirstPicture
{
public:
    struct Picture
    {
        int nWidth = 0;
        int nHeight = 0;
        std::vector<uint8_t> rgb;
    };

    // False when the file holds no picture that decodes.
    static bool read(const std::string &strPath, int nMaxWidth, int nMaxHeight, Picture *pPicture);
};

} // namespace capture
