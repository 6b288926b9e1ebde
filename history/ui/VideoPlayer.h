#pragma once

#include "engine/EngineObjectPtr.h"
#include "engine/EngineObjects.h"

#include <QImage>
#include <QWidget>

class PlayerCallback;

// The preview area: shows one file of the history. A picture is painted by
// the widget itself; a video or sound file is played by the engine's player,
// which draws its pictures inside the window at the rectangle this widget
// hands it. The engine's reports arrive queued through PlayerCallback; the
// record of the file is kept up to date with what the player learns.
class VideoPlayer : public QWidget
{
    Q_OBJECT
public:
    explicit VideoPlayer(QWidget *parent = nullptr);
    ~VideoPlayer() override;

    bool open(WId window, int nMediaType, const QString &strFilePath, qint64 nDurationUs, bool bNowPlay);
    void play();
    void pause();
    void stop();
    void seek(qint64 us);
    void seek(qint64 us, bool bUnused);
    qint64 position();
    qint64 duration() const { return m_nDurationUs; }
    void setVolume(int nVolume);
    void setRate(int nTenths);
    bool snapshot(const QString &strPath);
    void resizeVideo();
    // The X window the engine plays into, made on first need.
    WId nativeWindow();
    void setFullScreenWindow(QWidget *pWindow);
    void closePlayer();
    void setVideoVisible(bool bVisible);
    void requestPlay();
    bool hasPlayer() const { return bool(m_pPlayer); }
    bool hasPlayed() const { return m_bPlayed; }
    bool isVideoLoaded() const { return m_pPlayer && m_bIsVideo; }
    bool isOpened() const { return m_bOpened; }
    bool isShowingAudioPicture() const { return m_bShowingAudioPicture; }
    QString audioPicturePath() const { return m_strAudioPicturePath; }
    // The widget on the screen as the engine takes it (exclusive right and
    // bottom); remembers the geometry handed over.
    ScRect videoRect();

    // The message shown for an open result other than 0.
    static QString openErrorText(int hr);

public slots:
    void OnFileOpenResult(int hr);
    void OnMediaDuration(qint64 nDuration);
    void OnPlayerCompleted();
    void OnPlayerError(int hr);
    void OnVideoStream(int nWidth, int nHeight);
    void OnEnterPlaying();

signals:
    void sigQuitFullScreen();
    void sigMouseButtonDblClick();
    void sigSnapCompleted(QString strFileName);
    void sigInited(bool has, bool bNowPlay);
    void sigAudioChanged(bool bHas);
    void sigPlayComplete();
    void sigShowParent();
    void sigErrorOccur(QString errInfo);
    void sigUpdateFileInfo(QString file);
    void sigEnterPlaying();
    void sigNowPlay();
    void sgPlayResize();
    void sgPlayShowVisible(bool);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void placeNativeWindow();
    void releasePlayer();
    void connectReports();
    void onAudioStream();
    void showAudioPicture();
    QSize drawnSize() const;
    static QString resolveAudioPicture();

    EngineObjectPtr<CMediaPlayer> m_pPlayer;
    PlayerCallback *m_pCallback = nullptr;
    bool m_bNotPlaying = true;
    bool m_bCompleted = false;
    qint64 m_nDurationUs = 0;
    bool m_bOpened = false;
    bool m_bPlayed = false;
    bool m_bHasAudio = true;
    QRect m_rcLastGeometry;
    QString m_strFilePath;
    bool m_bIsVideo = true;
    int m_nMediaType = 1;
    bool m_bShowingAudioPicture = false;
    QImage m_image;
    QString m_strAudioPicturePath;
    bool m_bNowPlay = false;
    int m_nGeneration = 0;
};
