#include "WatermarkLoader.h"

#include "EngineLog.h"
#include "Utility/PictureLimit.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstring>

namespace delmorra {

namespace {
// A watermark is a logo or a line of text: anything beyond these is refused
// before it is decoded, so that a crafted file cannot take the memory.
constexpr int kMostSide = 8192;
} // namespace

std::shared_ptr<const capture::WatermarkPicture> WatermarkLoader::load(const std::u16string &path, const ScRect &rect)
{
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (path.empty() || w <= 0 || h <= 0)
        return nullptr;
    const QString file = QString::fromStdU16String(path);
    if (w > kMostSide || h > kMostSide) {
        engineLog("watermark \"%s\": rectangle %dx%d too large", qPrintable(file), w, h);
        return nullptr;
    }
    QImageReader reader(file);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPicturePixels) {
        engineLog("watermark \"%s\": no picture or too large (%dx%d)", qPrintable(file), size.width(),
            size.height());
        return nullptr;
    }
    QImage image;
    if (!reader.read(&image)) {
        engineLog("watermark \"%s\": %s", qPrintable(file), qPrintable(reader.errorString()));
        return nullptr;
    }
    if (image.size() != QSize(w, h))
        image = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return nullptr;
    auto mark = std::make_shared<capture::WatermarkPicture>();
    mark->x = rect.left;
    mark->y = rect.top;
    mark->nWidth = w;
    mark->nHeight = h;
    mark->vecPixels.resize(size_t(w) * size_t(h) * 4);
    // ARGB32 words are B, G, R, A in memory on this little-endian target,
    // the frame's own byte order.
    for (int y = 0; y < h; ++y)
        std::memcpy(mark->vecPixels.data() + size_t(y) * w * 4, image.constScanLine(y), size_t(w) * 4);
    return mark;
}

} // namespace delmorra
