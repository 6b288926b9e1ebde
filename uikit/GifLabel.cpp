/*
 * Plays the frames from a timer: each tick moves to the next index, loads that file into
 * m_imgCurrent and asks for a repaint, which stretches the picture over the label. The base name
 * has to be set before start(), or no frame loads.
 */
#include "uikit/GifLabel.h"

#include <QFileInfo>
#include <QPainter>

GifLabel::GifLabel(QWidget *parent)
    : QLabel(parent)
{
    m_timerFrame.setInterval(m_nInterval);
    connect(&m_timerFrame, &QTimer::timeout, this, &GifLabel::nextFrame);
}

GifLabel::~GifLabel() { }

void GifLabel::setFrameInterval(int ms)
{
    // Shorter intervals are raised to 20 ms. The timer is also stopped, so a running animation
    // needs start() again.
    m_nInterval = qMax(ms, 20);
    m_timerFrame.setInterval(m_nInterval);
    m_timerFrame.stop();
}

void GifLabel::setImgBaseName(const QString &path)
{
    m_strImgBaseName = path;
    // Only the folder of the path is used for loading.
    m_dirFrames = QFileInfo(path).absoluteDir();
}

void GifLabel::start()
{
    showFrame(0);
    m_timerFrame.start();
}

void GifLabel::showFrame(int index)
{
    if (m_strImgBaseName.isEmpty())
        return;
    // Wraps the animation: with 3 images, index 3 becomes 0.
    if (index < 0 || index >= m_nImgCount)
        index = 0;
    m_nCurrentFrame = index;
    const QImage image(m_dirFrames.absoluteFilePath(QString("buy%1.png").arg(index)));
    // A frame that cannot be read keeps the previous picture on screen.
    if (!image.isNull())
        m_imgCurrent = image;
    update();
}

void GifLabel::nextFrame()
{
    showFrame(m_nCurrentFrame + 1);
}

void GifLabel::paintEvent(QPaintEvent *event)
{
    if (m_imgCurrent.isNull()) {
        QFrame::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(rect(), m_imgCurrent);
}
