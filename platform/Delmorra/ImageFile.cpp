/*
 * Tells which image formats can be written, and saves a picture by encoding it into a temporary
 * file that is then renamed over the target. Until the rename the target is left alone, so a
 * failed encoding does not harm an existing file.
 */
#include "ImageFile.h"

#include "EngineLog.h"

#include "capture/SnapshotWriter.h"
#include "engine/EngineTypes.h"
#include "os/NewFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace delmorra {

bool isImageFormat(int imageFormat)
{
    switch (imageFormat) {
    case ImageFormat_Png:
    case ImageFormat_Jpg:
    case ImageFormat_Bmp:
    case ImageFormat_Gif:
    case ImageFormat_Tiff:
        return true;
    default:
        return false;
    }
}

bool writeImageReplacing(const QImage &image, int imageFormat, const QString &file)
{
    const QFileInfo info(file);
    QString temporary;
    for (int n = 0; n < 100; ++n) {
        // For shot.png this tries .shot.png.0.part, then .shot.png.1.part and so on, until a name
        // is free.
        temporary = info.dir().filePath(QStringLiteral(".%1.%2.part").arg(info.fileName()).arg(n));
        if (!NewFile::isTaken(temporary))
            break;
    }
    const QImage bgrx = image.convertToFormat(QImage::Format_RGB32);
    std::string error;
    if (!capture::SnapshotWriter::encode(bgrx.constBits(), int(bgrx.bytesPerLine()), bgrx.width(), bgrx.height(),
            imageFormat, QFile::encodeName(temporary).toStdString(), error)) {
        engineLog("image capture: cannot write \"%s\": %s", QFile::encodeName(file).constData(), error.c_str());
        return false;
    }
    // Both names are in one directory, so the rename stays on one file system and swaps the target
    // in a single step.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(file).constData()) != 0) {
        engineLog("image capture: cannot write \"%s\": %s", QFile::encodeName(file).constData(), strerror(errno));
        NewFile::discard(temporary);
        return false;
    }
    return true;
}

} // namespace delmorra
