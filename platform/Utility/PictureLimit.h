#pragma once

// The most pixels a picture from the user may have (a watermark, a sticker,
// a cover, a picture placed on a screenshot): 16 M, about 4096 x 4096. The
// size is read from the file's header and a larger picture is refused
// before it is decoded: a small file can declare a picture of gigabytes.
constexpr long long kMaxPicturePixels = 16LL * 1024 * 1024;
