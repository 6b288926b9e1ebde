/*
 * Does one picture job per start: either the whole chain of load, shadow, opacity and optional
 * write, or just the write of an image handed in. The setters fill plain members that run() reads
 * on the worker thread without a lock, so they belong before start() and getImage() after the
 * thread has finished.
 */
#include "watermark/ApplyWMEditThread.h"

#include "Framework/YkPicture.h"

#include "watermark/WaterMarkDataManage.h"

#include "Framework/YkRegularFile.h"
#include "Utility/Log.h"

#include <QFile>
#include <QGraphicsDropShadowEffect>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>

ApplyWMEditThread::ApplyWMEditThread(QObject *parent)
    : QThread(parent)
{
}

void ApplyWMEditThread::setEditParam(const QString &strPath, const ShadowInfo &shadow, double dOpacity, bool bSave)
{
    m_strPath = strPath;
    m_shadow = shadow;
    m_dOpacity = dOpacity;
    m_bSave = bSave;
}

void ApplyWMEditThread::setSaveImage(const QImage &image)
{
    m_imageToSave = image;
    // The flag is not cleared again: an object given an image this way only writes, even if
    // setEditParam() is called later.
    m_bOnlySave = true;
}

QImage ApplyWMEditThread::loadPicture(const QString &strPath)
{
    QImage image;
    if (YkPicture::read(strPath, &image) != YkPicture::Read)
        Log("WaterMarkDataManage", 1, "picture [%s] not a file, unreadable or too large", qPrintable(strPath));
    return image;
}

bool ApplyWMEditThread::writeImage(const QImage &image)
{
    // The owner names the file before the start (the folder is made on its
    // thread); nothing is written without a name.
    if (m_strSavePath.isEmpty())
        return false;
    // Written whole or not at all: a recording never finds half a picture.
    QSaveFile file(m_strSavePath);
    // Each step runs only if the one before succeeded; without commit() the QSaveFile drops its
    // temporary data and an older file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        Log("WaterMarkDataManage", 1, "prepared picture [%s] not written: %s", qPrintable(m_strSavePath),
            qPrintable(file.errorString()));
        return false;
    }
    return true;
}

void ApplyWMEditThread::run()
{
    if (m_bOnlySave) {
        writeImage(m_imageToSave);
        return;
    }
    m_image = loadPicture(m_strPath);
    if (m_image.isNull()) {
        m_strSavePath.clear();
        return;
    }
    // The shadow comes before the opacity, so both fade together.
    if (m_shadow.enabled) {
        auto *effect = new QGraphicsDropShadowEffect;
        effect->setColor(m_shadow.color);
        effect->setOffset(m_shadow.offsetX, m_shadow.offsetY);
        effect->setBlurRadius(m_shadow.blur);
        m_image = WaterMarkDataManage::applyEffectToImage(m_image, effect, m_shadow.offsetX, m_shadow.offsetY);
    }
    if (m_dOpacity != 1.0) {
        const QImage source = m_image.convertToFormat(QImage::Format_ARGB32);
        QImage faded(source.size(), QImage::Format_ARGB32);
        // Drawn over full transparency, the opacity scales the alpha: at 0.5 an alpha of 200
        // becomes about 100.
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(m_dOpacity);
        painter.drawImage(0, 0, source);
        painter.end();
        m_image = faded;
    }
    if (m_bSave)
        writeImage(m_image);
}
