/*
 * Judges a picture by the size its header declares and decodes it only when that size is within
 * the limit. check() and read() share declaredSize(), which leaves the file name set in the
 * caller's reader, so read() can go straight on to decoding.
 */
#include "Framework/YkPicture.h"

#include "Framework/YkRegularFile.h"
#include "Utility/Log.h"
#include "Utility/PictureLimit.h"

#include <QImageReader>

namespace {

YkPicture::Result declaredSize(const QString &strPath, QImageReader *pReader)
{
    if (strPath.isEmpty() || !YkRegularFile::isRegular(strPath))
        return YkPicture::NotAFile;
    pReader->setFileName(strPath);
    const QSize size = pReader->size();
    if (!size.isValid() || size.isEmpty())
        return YkPicture::Unreadable;
    // Multiplied in 64 bits, because two int sides can overflow: 65536 x 65536 is 4294967296.
    if (qint64(size.width()) * size.height() > kMaxPicturePixels) {
        Log("YkPicture", 1, "picture of %dx%d refused before decoding", size.width(), size.height());
        return YkPicture::TooLarge;
    }
    return YkPicture::Read;
}

} // namespace

YkPicture::Result YkPicture::check(const QString &strPath)
{
    QImageReader reader;
    return declaredSize(strPath, &reader);
}

YkPicture::Result YkPicture::read(const QString &strPath, QImage *pImage)
{
    *pImage = QImage();
    QImageReader reader;
    const Result result = declaredSize(strPath, &reader);
    if (result != Read)
        return result;
    // A good header does not promise good pixel data, so decoding can still fail here.
    return reader.read(pImage) ? Read : Unreadable;
}

QString YkPicture::message(Result result)
{
    switch (result) {
    case Read:
        return QString();
    case TooLarge:
        return tr("The picture is too large: at most 16 million pixels (for example 4096 x 4096) can be used.");
    case NotAFile:
    case Unreadable:
        break;
    }
    return tr("Failed to load the picture. Please check whether the picture is standard.");
}
