#pragma once

// Writing a finished screenshot picture to the file the program names, for
// every capture object that saves one.

#include <QImage>
#include <QString>

namespace delmorra {

// Whether the engine knows the image format id (ImageFormatId).
bool isImageFormat(int imageFormat);

// Writes the picture through a new file beside the target that then takes
// the target's name: a file the user chose to replace is replaced whole, and
// a link planted under the name is replaced, never followed.
bool writeImageReplacing(const QImage &image, int imageFormat, const QString &file);

} // namespace delmorra
