/*
 * Keeps the settings of the animation and one loaded picture; frames are read from disk as they
 * are shown.
 */
#pragma once

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTimer>

// Label that plays an animation made of numbered PNG files ("buy0.png",
// "buy1.png", ...) in the folder of imgBaseName.
class GifLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(int imgCount READ imgCount WRITE setImgCount)
    Q_PROPERTY(int nInterval READ frameInterval WRITE setFrameInterval)
    Q_PROPERTY(QString imgBaseName READ imgBaseName WRITE setImgBaseName)

public:
    explicit GifLabel(QWidget *parent = nullptr);
    ~GifLabel() override;

    int imgCount() const { return m_nImgCount; }
    // Takes effect at the next showFrame, which checks its index against the count.
    void setImgCount(int count) { m_nImgCount = count; }
    int frameInterval() const { return m_nInterval; }
    void setFrameInterval(int ms);
    QString imgBaseName() const { return m_strImgBaseName; }
    void setImgBaseName(const QString &path);

    void start();
    // Loads and shows one frame without touching the timer.
    void showFrame(int index);
    void nextFrame();
    int currentFrame() const { return m_nCurrentFrame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timerFrame;
    // Until a count is set, each index falls outside the range and frame 0 is shown.
    int m_nImgCount = -1;
    int m_nInterval = 100;
    QString m_strImgBaseName;
    int m_nCurrentFrame = 0;
    // Derived from m_strImgBaseName; setImgBaseName changes both together.
    QDir m_dirFrames;
    QImage m_imgCurrent;
};
