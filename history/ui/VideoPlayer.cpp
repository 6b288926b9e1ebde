/*
 * Shows one history file inside a widget. A picture (media type 0) is loaded into m_image and
 * painted here; other types go to an engine player that draws into the window given to open().
 * Opening ends later, when the queued OnFileOpenResult() sets m_bOpened; calls such as play(),
 * pause() and seek() reach the engine only with both a player and that flag. Reports from the
 * player come through one PlayerCallback, reconnected at each player open and release. Size
 * changes go to the engine through resizeVideo() in screen coordinates, and a newly learned
 * duration or resolution is written back to the file's history record.
 */
#include "VideoPlayer.h"

#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "history/HistoryFileUtils.h"
#include "recording/core/PlayerCallback.h"
#include "settings/ParameterInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

namespace {

// Compared in play() with the codec type of the current video options; a match makes a replay
// after completion seek to 0 first.
constexpr int kGifCodec = 6;
const char *const kVolumeKey = "PlayerCtrlWdg/Volume";

QString reportText(const char *szText)
{
    return VideoPlayer::tr(szText);
}

} // namespace

VideoPlayer::VideoPlayer(QWidget *parent)
    : QWidget(parent)
    , m_pCallback(new PlayerCallback())
{
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    setMouseTracking(true);
    connectReports();
    // The widget filters its own events too, so eventFilter() sees them before paintEvent() and
    // the other handlers and can hold them back.
    installEventFilter(this);
    m_strAudioPicturePath = resolveAudioPicture();
}

VideoPlayer::~VideoPlayer()
{
    // The player was created with the callback's interface, so it has to go before the callback is
    // deleted below.
    if (m_pPlayer)
        releasePlayer();
    emit sgPlayShowVisible(false);
    delete m_pCallback;
}

void VideoPlayer::connectReports()
{
    // Reports reach this widget queued; those of an earlier open (or of a
    // closed player) still on their way carry an old generation and are
    // dropped, so no report of one player is taken for the next one's.
    disconnect(m_pCallback, nullptr, this, nullptr);
    // Each lambda keeps the number of its own round: a report connected under 3 is dropped once
    // another call has raised m_nGeneration to 4.
    const int nGeneration = ++m_nGeneration;
    auto current = [this, nGeneration] { return nGeneration == m_nGeneration; };
    connect(m_pCallback, &PlayerCallback::audioStream, this, [this, current] {
        if (current())
            onAudioStream();
    }, Qt::QueuedConnection);
    connect(m_pCallback, &PlayerCallback::mediaDuration, this, [this, current](qint64 nDuration) {
        if (current())
            OnMediaDuration(nDuration);
    }, Qt::QueuedConnection);
    connect(m_pCallback, &PlayerCallback::fileOpen, this, [this, current](int hr) {
        if (current())
            OnFileOpenResult(hr);
    }, Qt::QueuedConnection);
    connect(m_pCallback, &PlayerCallback::playerCompleted, this, [this, current] {
        if (current())
            OnPlayerCompleted();
    }, Qt::QueuedConnection);
    connect(m_pCallback, &PlayerCallback::playerError, this, [this, current](int hr) {
        if (current())
            OnPlayerError(hr);
    }, Qt::QueuedConnection);
}

// Prefers the picture of the current skin, then the plain one. An empty result means there is
// none, and OnFileOpenResult() then leaves the audio picture out. It is looked up once, in the
// constructor.
QString VideoPlayer::resolveAudioPicture()
{
    const QString strResource = YkResourceMgr::instance()->resourcesPath();
    const QString strSkinned
        = strResource + "/playaudiobg/toolboxmerge_black_" + YkResourceMgr::instance()->currentSkin() + ".png";
    if (QFile::exists(strSkinned))
        return strSkinned;
    const QString strPlain = strResource + "/playaudiobg/toolboxmerge_black.png";
    return QFile::exists(strPlain) ? strPlain : QString();
}

// True means that a picture was taken or a player was created, not that the media could be opened:
// that result comes later through OnFileOpenResult(). An empty path returns before any state
// changes.
bool VideoPlayer::open(WId window, int nMediaType, const QString &strFilePath, qint64 nDurationUs, bool bNowPlay)
{
    if (strFilePath.isEmpty())
        return false;
    m_bPlayed = false;
    m_bNowPlay = bNowPlay;
    // Only type 1 counts as video; any other type except 0 is played as sound and may get the
    // audio picture.
    m_bIsVideo = nMediaType == 1;
    m_strFilePath = strFilePath;
    m_bOpened = false;
    m_bHasAudio = true;
    m_bShowingAudioPicture = false;
    m_nMediaType = nMediaType;
    if (nMediaType == 0) {
        m_image.load(strFilePath);
        update();
        return true;
    }
    update();
    // Connected before the player exists, so that even a report sent during its creation belongs
    // to the current generation.
    connectReports();
    const EngineString<kScMediaPathLen> path(strFilePath);
    const int nFormat = ParameterInfo::getFormatIdByExtension(QFileInfo(strFilePath).suffix());
    m_pPlayer = scCreatePlayer(ScWindow(window), videoRect(), m_pCallback->engineInterface(), path.data(), false,
        nFormat);
    if (!m_pPlayer) {
        emit sigErrorOccur(reportText("Creating a preview failed (error code: 8003)! Please send the error "
                                      "information to us in order to help analyze and resolve the issue.<br / >"));
        return false;
    }
    // The caller's figure stands until the engine reports a different one that is not 0.
    m_nDurationUs = nDurationUs;
    return true;
}

// Second half of open(): runs from the event loop once the engine has tried the file, with 0
// meaning success. Until then m_bOpened is false and play(), seek() and setVolume() do not reach
// the engine.
void VideoPlayer::OnFileOpenResult(int hr)
{
    Log("OnFileOpenResult", 1, "result code: %x", unsigned(hr));
    if (!m_pPlayer)
        return; // the report of a player already closed
    if (hr != 0) {
        releasePlayer();
        emit sgPlayShowVisible(false);
        m_bOpened = false;
        emit sigErrorOccur(openErrorText(hr));
        return;
    }
    // Set before the signals below, so that a receiver calling play() or seek() from its slot
    // already gets through to the player.
    m_bOpened = true;
    emit sigShowParent();
    emit sigInited(m_bHasAudio, m_bNowPlay);
    if (!m_pPlayer)
        return; // a receiver closed the player meanwhile
    m_pPlayer->ShowVideo(true);
    // Moves and resizes while the file opened were not passed on.
    m_pPlayer->SetVideoRect(videoRect());
    m_pPlayer->SetVolume(YkSettings::instance()->applicationParam(kVolumeKey, 100).toInt());
    // Playback is not started here: sigInited carries m_bNowPlay to the receivers. When it is
    // false, a video is prepared at 0 and a sound file gets its background picture, if one was
    // found.
    if (!m_bNowPlay) {
        if (m_bIsVideo)
            m_pPlayer->Prepare(0);
        else if (!m_strAudioPicturePath.isEmpty())
            showAudioPicture();
    }
    Log("OnFileOpenResult", 1, "Player: Showed");
}

// Needs a live player. The engine's output is hidden, and the flag then lets paint events through
// to paintEvent(), which draws m_image. The next play() on the opened player undoes this.
void VideoPlayer::showAudioPicture()
{
    m_pPlayer->ShowVideo(false);
    m_bShowingAudioPicture = true;
    m_image.load(m_strAudioPicturePath);
    update();
}

QString VideoPlayer::openErrorText(int hr)
{
    // Compared as unsigned because these codes have the top bit set: 0x88890004 arrives as a
    // negative int.
    switch (unsigned(hr)) {
    case 0x88890004u:
    case 0x80070490u:
        return reportText("Preview failed! Your sound card is invalid or inexistent (error code: 8002). Please send "
                          "the error information to us in order to help analyze and resolve the issue.<br / >");
    case 0x8876086Au:
        return reportText("Creating a preview failed (error code: 8003)! Please send the error information to us in "
                          "order to help analyze and resolve the issue.<br / >");
    case 0x8889000Au:
        return reportText("Preview failed! Your sound card is occupied by other programs (error code: 8005). Please "
                          "send the error information to us in order to help analyze and resolve the issue.<br / >");
    default:
        return reportText("Unknown error, preview failed (error code: 8001). Please send the error information to us "
                          "in order to help analyze and resolve the issue.<br / >");
    }
}

void VideoPlayer::OnPlayerError(int)
{
    Log("OnplayerError", 2, "onPlayerError");
    if (!m_pPlayer)
        return; // the report of a player already closed
    releasePlayer();
    emit sgPlayShowVisible(false);
    emit sigErrorOccur(reportText("Exception error! Previewing was interrupted (error code: 8004). Please send the "
                                  "error information to us in order to help analyze and resolve the issue.<br / >"));
}

void VideoPlayer::OnPlayerCompleted()
{
    if (!m_pPlayer)
        return; // the report of a player already closed
    m_bNotPlaying = true;
    // Remembered until the next play(), which may have to rewind first.
    m_bCompleted = true;
    emit sigPlayComplete();
}

void VideoPlayer::onAudioStream()
{
    Log("VideoPlayer", 1, "OnMediaDuration  has audio ");
    m_bHasAudio = true;
    emit sigAudioChanged(true);
}

void VideoPlayer::OnMediaDuration(qint64 nDuration)
{
    Log("VideoPlayer", 1, "OnMediaDuration  duration:%lld ", static_cast<long long>(nDuration));
    // A reported 0 never replaces a known duration, and an equal value causes no write and no
    // signal. With 4000000 known, a report of 5000000 is stored as the text "5000000".
    if (nDuration == m_nDurationUs || nDuration == 0)
        return;
    m_nDurationUs = nDuration;
    HistoryFileUtils::HistoryFileInfo info = HistoryFileUtils::find(m_strFilePath);
    info.duration = QString::number(nDuration);
    HistoryFileUtils::update(m_strFilePath, info);
    emit sigUpdateFileInfo(m_strFilePath);
}

void VideoPlayer::OnVideoStream(int nWidth, int nHeight)
{
    HistoryFileUtils::HistoryFileInfo info = HistoryFileUtils::find(m_strFilePath);
    // A size of 1920 by 1080 is recorded as "1920*1080". The record is rewritten only when this
    // text differs and neither side is 0.
    const QString strResolution = QString::asprintf("%d*%d", nWidth, nHeight);
    if (strResolution != info.resolution && nWidth != 0 && nHeight != 0) {
        info.resolution = strResolution;
        HistoryFileUtils::update(m_strFilePath, info);
        emit sigUpdateFileInfo(m_strFilePath);
    }
    Log("VideoPlayer", 1, "OnVideoStream  duration:%d*%d ", nWidth, nHeight);
}

void VideoPlayer::OnEnterPlaying()
{
    m_bNotPlaying = false;
    m_bCompleted = false;
    emit sigEnterPlaying();
}

void VideoPlayer::play()
{
    if (m_pPlayer && m_bOpened) {
        m_bPlayed = true;
        // Has to come before m_bCompleted is cleared at the end of this method, or the rewind
        // would never happen.
        if (m_bCompleted && ParameterInfo::instance()->getVideoOption().codecType == kGifCodec)
            m_pPlayer->Seek(0);
        m_pPlayer->Play();
        // The audio picture stays only until playback first starts; after that the engine's output
        // is shown again and paint events are held back once more.
        if (m_bShowingAudioPicture) {
            m_bShowingAudioPicture = false;
            m_pPlayer->ShowVideo(true);
            update();
        }
    }
    m_bNotPlaying = false;
    m_bCompleted = false;
}

void VideoPlayer::pause()
{
    if (m_pPlayer && m_bOpened)
        m_pPlayer->Pause();
    m_bNotPlaying = true;
}

// Keeps the player and the opened file: it is paused and then moved to 0, so a later play() needs
// no new open().
void VideoPlayer::stop()
{
    if (m_pPlayer && m_bOpened)
        m_pPlayer->Pause();
    m_bNotPlaying = true;
    if (m_pPlayer && m_bOpened)
        m_pPlayer->Seek(0);
}

void VideoPlayer::seek(qint64 us)
{
    // The engine seeks in whole seconds, so the rest is cut off: 2900000 becomes 2. The value must
    // not be negative, since the seconds are passed unsigned.
    if (m_pPlayer && m_bOpened)
        m_pPlayer->Seek(std::uint32_t(us / 1000000));
}

void VideoPlayer::seek(qint64 us, bool)
{
    seek(us);
}

qint64 VideoPlayer::position()
{
    if (!m_pPlayer || !m_bOpened)
        return 0;
    // The engine counts in whole seconds, so the result moves in steps of 1000000: a position of 7
    // gives 7000000.
    return qint64(m_pPlayer->GetPosition()) * 1000000;
}

void VideoPlayer::setVolume(int nVolume)
{
    if (m_pPlayer && m_bOpened)
        m_pPlayer->SetVolume(nVolume);
}

void VideoPlayer::setRate(int nTenths)
{
    if (m_pPlayer && m_bOpened)
        m_pPlayer->SetRate(nTenths);
}

bool VideoPlayer::snapshot(const QString &strPath)
{
    if (!m_pPlayer || !m_bOpened)
        return false;
    const EngineString<kScFilePathLen> path(strPath);
    // The engine returns 0 on success; only then is the completion signal sent.
    if (m_pPlayer->Snapshot(path.data()) != 0)
        return false;
    emit sigSnapCompleted(strPath);
    return true;
}

// A 640 by 360 widget whose corner is at (100, 50) on the screen gives {100, 50, 740, 410}. The
// geometry remembered here is relative to the parent and is what eventFilter() compares with on a
// resize.
ScRect VideoPlayer::videoRect()
{
    m_rcLastGeometry = geometry();
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    return ScRect{topLeft.x(), topLeft.y(), topLeft.x() + width(), topLeft.y() + height()};
}

void VideoPlayer::resizeVideo()
{
    // Checked again here because the delayed call from eventFilter() may run after the player has
    // been closed. While a file is still opening nothing is lost: OnFileOpenResult() passes the
    // rectangle on itself.
    if (!m_pPlayer || !m_bOpened)
        return;
    m_pPlayer->SetVideoRect(videoRect());
    emit sgPlayResize();
}

// The preview's X window is the only one made for the window: the frames
// above it stay without one (made native beside siblings, each sibling and
// each frame above would become an X window too, all made in one turn).
// Qt places such a window by the widget's place in its parent, not in the
// window that holds it, and moves it only when the widget itself moves: it
// is placed here, and again whenever a frame above it moves.
WId VideoPlayer::nativeWindow()
{
    // internalWinId() only asks, whereas winId() creates the window. The block therefore runs on
    // first need, and the filters go onto the parents the widget has at that time.
    if (!internalWinId()) {
        winId();
        for (QWidget *pAbove = parentWidget(); pAbove && !pAbove->isWindow(); pAbove = pAbove->parentWidget())
            pAbove->installEventFilter(this);
        placeNativeWindow();
    }
    return winId();
}

void VideoPlayer::placeNativeWindow()
{
    QWindow *pWindow = windowHandle();
    QWidget *pHolder = nativeParentWidget();
    // The position is summed up over the frames between: a widget at (5, 5) in a frame at (10, 20)
    // of the holder is placed at (15, 25). Without a window of its own or a native parent there is
    // nothing to place.
    if (pWindow && pHolder && !isWindow())
        pWindow->setGeometry(QRect(mapTo(pHolder, QPoint(0, 0)), size()));
}

// A window moves the picture there and fills it; null brings it back to this widget. It does
// nothing until the file is open.
void VideoPlayer::setFullScreenWindow(QWidget *pWindow)
{
    if (!m_pPlayer || !m_bOpened)
        return;
    QWidget *pTarget = pWindow ? pWindow : this;
    if (pWindow) {
        // The picture fills the full-screen window.
        const QPoint topLeft = pWindow->mapToGlobal(QPoint(0, 0));
        m_pPlayer->SetVideoWindow(ScWindow(pTarget->winId()),
            ScRect{topLeft.x(), topLeft.y(), topLeft.x() + pWindow->width(), topLeft.y() + pWindow->height()});
        m_pPlayer->ShowVideo(true);
        return;
    }
    m_pPlayer->SetVideoWindow(ScWindow(pTarget->winId()), videoRect());
    m_pPlayer->ShowVideo(true);
    m_pPlayer->SetVideoRect(videoRect());
    emit sgPlayResize();
}

// Callers make sure that a player exists. Reconnecting at the end starts a new generation, so
// reports of the old player still in the queue are dropped.
void VideoPlayer::releasePlayer()
{
    if (m_bOpened)
        m_pPlayer->Pause();
    m_pPlayer.reset();
    connectReports();
}

void VideoPlayer::closePlayer()
{
    if (m_pPlayer) {
        releasePlayer();
        m_bOpened = false;
    }
    // Sent even when there was no player to close.
    emit sgPlayShowVisible(false);
}

void VideoPlayer::setVideoVisible(bool bVisible)
{
    if (!m_pPlayer)
        return;
    m_pPlayer->ShowVideo(bVisible);
    emit sgPlayShowVisible(bVisible);
}

void VideoPlayer::requestPlay()
{
    if (m_nMediaType == 0)
        return;
    if (m_bOpened)
        emit sigNowPlay();
    else
        m_bNowPlay = true;
}

bool VideoPlayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this) {
        // A frame above moved (or left or joined a window of its own).
        if (event->type() == QEvent::Move || event->type() == QEvent::ParentChange)
            placeNativeWindow();
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        emit sigMouseButtonDblClick();
        return false;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            emit sigQuitFullScreen();
        return false;
    case QEvent::Paint:
        // True holds the paint event back, so the widget does not paint while the engine draws the
        // picture. For a picture file or the audio picture it goes on to paintEvent().
        return m_nMediaType != 0 && !m_bShowingAudioPicture;
    case QEvent::Show:
        return true;
    case QEvent::Resize:
    case QEvent::Expose:
        // When the new geometry covers the last one handed over, as when growing from 640x360 to
        // 800x450 at the same corner, the engine is told 1 ms later; when shrinking or moving away
        // it is told at once.
        if (geometry().contains(m_rcLastGeometry))
            QTimer::singleShot(1, this, &VideoPlayer::resizeVideo);
        else
            resizeVideo();
        return true;
    default:
        return false;
    }
}

void VideoPlayer::mousePressEvent(QMouseEvent *event)
{
    // QWidget's handler ignores the press, which lets it travel on to the parent. Without a player
    // it stays accepted and ends here.
    if (m_pPlayer)
        QWidget::mousePressEvent(event);
}

void VideoPlayer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        emit sigQuitFullScreen();
    QWidget::keyPressEvent(event);
}

QSize VideoPlayer::drawnSize() const
{
    // A picture file is fitted to the widget, enlarged if need be: 1920x1080 in an 800x600 widget
    // becomes 800x450.
    if (!m_bShowingAudioPicture)
        return m_image.size().scaled(size(), Qt::KeepAspectRatio);
    // The background picture is drawn at twice the resolution it is shown at.
    double dZoom = YkResourceMgr::getZoomDPI();
    if (dZoom <= 1.25)
        dZoom = 1.0;
    // A 400x200 picture is shown at 200x100 up to a zoom of 1.25, and at 300x150 with a zoom of
    // 1.5. It is fitted to the widget only when it would reach or pass one of its sides.
    const QSize natural(int(m_image.width() * dZoom * 0.5), int(m_image.height() * dZoom * 0.5));
    if (natural.width() >= width() || natural.height() >= height())
        return natural.scaled(size(), Qt::KeepAspectRatio);
    return natural;
}

void VideoPlayer::paintEvent(QPaintEvent *event)
{
    if (m_nMediaType != 0 && !m_bShowingAudioPicture) {
        QWidget::paintEvent(event);
        return;
    }
    if (m_image.isNull())
        return;
    const QSize drawn = drawnSize();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Centred, with the black background left around it: 800x450 in an 800x600 widget starts at y
    // 75.
    painter.drawImage(QRect(QPoint((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn), m_image);
}
