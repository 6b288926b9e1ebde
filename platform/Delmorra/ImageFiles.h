#pragma once

// Saving and copying the finished picture of a screenshot object (image,
// scrolling and menu captures share it). GUI thread.

#include "engine/EngineTypes.h"

#include <QImage>

namespace delmorra {

// Writes image as imageFormat (ImageFormatId) to the file path names; 0
// when written, -1 when there is nothing to save, the format or the path is
// not one, or the file cannot be written (logged).
int saveImageFile(const QImage &image, int imageFormat, const char16_t path[kScFilePathLen]);

// Puts image on the clipboard (nothing when it is null).
void copyImageToClipboard(const QImage &image);

} // namespace delmorra
