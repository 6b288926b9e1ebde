#include "ImageFiles.h"

#include "EngineLog.h"
#include "EngineText.h"

#include "capture/SnapshotWriter.h"
#include "os/NewFile.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace delmorra {

namespace {

const char *formatName(int imageFormat)
{
    switch (imageFormat) {
    case ImageFormat_Png:
        return "PNG";
    case ImageFormat_Jpg:
        return "JPG";
    case ImageFormat_Bmp:
        return "BMP";
    case ImageFormat_Gif:
        return "GIF";
    case ImageFormat_Tiff:
        return "TIFF";
    default:
        return nullptr;
    }
}

// Writes the picture through a new file beside the target that then takes
// the target's name: a file the user chose to replace is replaced whole, and
// a link planted under the name is replaced, never followed.
bool writeReplacing(const QImage &image, int imageFormat, const QString &file)
{
    const QFileInfo info(file);
    QString temporary;
    for (int n = 0; n < 100; ++n) {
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
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(file).constData()) != 0) {
        engineLog("image capture: cannot write \"%s\": %s", QFile::encodeName(file).constData(), strerror(errno));
        NewFile::discard(temporary);
        return false;
    }
    return true;
}

} // namespace

int saveImageFile(const QImage &image, int imageFormat, const char16_t path[kScFilePathLen])
{
    const QString file = fromEngineString(path, kScFilePathLen);
    const char *format = formatName(imageFormat);
    if (!format || image.isNull() || file.isEmpty()) {
        engineLog("image capture: nothing to save as format %d", imageFormat);
        return -1;
    }
    return writeReplacing(image, imageFormat, file) ? 0 : -1;
}

void copyImageToClipboard(const QImage &image)
{
    // The clipboard keeps its copy while the program runs.
    if (!image.isNull())
        QApplication::clipboard()->setImage(image);
}

} // namespace delmorra
