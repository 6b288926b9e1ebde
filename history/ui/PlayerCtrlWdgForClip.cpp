/*
 * Drives a video player from buttons, arrow keys and a seek bar, and shows the player's position
 * in return. The seek bar counts frames while the player counts microseconds, so FrameTimeEdit
 * converts at each crossing. Buttons and player signals both change m_nState, and updateButtons
 * then derives play, pause and stop from it. Drags, arrow keys and seekToUs go through the delayed
 * requestSeek, while a click jump on the bar seeks at once. The controls come to life when the
 * player reports sigInited, so setPlayer has to be called before that.
 */
#include "PlayerCtrlWdgForClip.h"

#include "Framework/YkResourceMgr.h"
#include "PlaySeekBarForClipEX.h"
#include "Tavrilo/YkSlider.h"
#include "Utility/Log.h"
#include "VideoPlayer.h"
#include "recording/core/RecordHost.h"
#include "screenshot/FrmSnapshot.h"
#include "uikit/FrameTimeEdit.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kPollMs = 500;
constexpr int kSeekDelayMs = 100;
// At 25 frames per second a key step of 125 frames is 5 seconds, and the shortest clip of 25
// frames is 1 second.
constexpr int kKeyStepFrames = 125;
constexpr int kVolumeStep = 10;
constexpr int kMinClipFrames = 25;
constexpr int kSnapshotEvent = 0x4205;

QToolButton *controlButton(QWidget *pParent, const char *szName)
{
    auto *pButton = new QToolButton(pParent);
    pButton->setObjectName(szName);
    // A click on such a button leaves the keyboard focus where it was.
    pButton->setFocusPolicy(Qt::NoFocus);
    return pButton;
}

QLabel *timeLabel(QWidget *pParent, const char *szName, const QString &strText, Qt::Alignment align)
{
    auto *pLabel = new QLabel(strText, pParent);
    pLabel->setObjectName(szName);
    pLabel->setFont(QFont("Tahoma"));
    pLabel->setAlignment(align | Qt::AlignVCenter);
    return pLabel;
}

QHBoxLayout *tightRow(QWidget *pOwner)
{
    // The owner given to the constructor gets this row as its layout, so it must not have a layout
    // yet.
    auto *pLayout = new QHBoxLayout(pOwner);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    return pLayout;
}

} // namespace

PlayerCtrlWdgForClip::PlayerCtrlWdgForClip(QWidget *parent)
    : PlayerCtrlWdg(parent)
{
    // The order counts: retranslate and connectControls use the widgets that buildForm creates.
    buildForm();
    retranslate();
    connectControls();
    m_positionTimer.setInterval(kPollMs);
    connect(&m_positionTimer, &QTimer::timeout, this, &PlayerCtrlWdgForClip::onPoll);
    // There is no player yet. onInited is the one place that enables the snapshot button; play
    // comes back through updateButtons once the length is not zero.
    m_pBtnPlay->setEnabled(false);
    m_pBtnPause->hide();
    m_pSeekBar->setEnabled(false);
    m_pBtnVolume->setEnabled(false);
    m_pBtnSnap->setEnabled(false);
    m_pCmbSpeed->setEnabled(false);
    m_pBtnExitFullScreen->hide();
    m_pFrmHS->hide();
    m_pSeekBar->setFollowButtonsShown(false);
}

PlayerCtrlWdgForClip::~PlayerCtrlWdgForClip()
{
    m_positionTimer.stop();
}

void PlayerCtrlWdgForClip::buildForm()
{
    setObjectName("PlayerCtrlWdgForClip");
    resize(792, 275);
    auto *pMain = new QVBoxLayout(this);
    pMain->setContentsMargins(0, 0, 0, 0);
    pMain->setSpacing(0);
    m_pFrmPlayPos = new QFrame(this);
    m_pFrmPlayPos->setObjectName("frmPlayPos");
    QHBoxLayout *pPosRow = tightRow(m_pFrmPlayPos);
    m_pSeekBar = new PlaySeekBarForClipEX(m_pFrmPlayPos);
    m_pSeekBar->setObjectName("sliderPlayPos");
    m_pBtnSave = controlButton(m_pFrmPlayPos, "btnSave");
    // Unlike the other buttons this one can be reached with Tab, though a click still does not
    // give it the focus.
    m_pBtnSave->setFocusPolicy(Qt::TabFocus);
    pPosRow->addWidget(m_pSeekBar, 1);
    pPosRow->addWidget(m_pBtnSave);
    pMain->addWidget(m_pFrmPlayPos);
    auto *pRow = new QFrame(this);
    pRow->setObjectName("frmControlBarCon");
    pRow->setFrameShape(QFrame::NoFrame);
    buildControlRow(pRow);
    pMain->addWidget(pRow);
}

void PlayerCtrlWdgForClip::buildControlRow(QFrame *pRow)
{
    QHBoxLayout *pOuter = tightRow(pRow);
    m_pFrmControlBar = new QFrame(pRow);
    m_pFrmControlBar->setObjectName("frmControlBar");
    QHBoxLayout *pBar = tightRow(m_pFrmControlBar);
    m_pBtnPlay = controlButton(m_pFrmControlBar, "btnPlay");
    m_pBtnPause = controlButton(m_pFrmControlBar, "btnPause");
    m_pBtnStop = controlButton(m_pFrmControlBar, "btnStop");
    m_pLblTime = timeLabel(m_pFrmControlBar, "lblTime", framesText(0), Qt::AlignRight);
    m_pLblTimeSplit = timeLabel(m_pFrmControlBar, "lblTimeSplit", "/", Qt::AlignHCenter);
    m_pLblDurTime = timeLabel(m_pFrmControlBar, "lblDurTime", framesText(0), Qt::AlignLeft);
    m_pCmbSpeed = new QComboBox(m_pFrmControlBar);
    m_pCmbSpeed->setObjectName("cmbSpeed");
    // onSpeedChanged parses these texts, so each must stay a number followed by "x". Index 1 is
    // normal speed, and detachPlayer goes back to it by number, so a new entry in front of it
    // would shift both.
    m_pCmbSpeed->addItems({"0.5x", "1.0x", "1.25x", "1.5x", "2.0x", "3.0x"});
    m_pCmbSpeed->setCurrentIndex(1);
    m_pBtnVolume = controlButton(m_pFrmControlBar, "btnVolume");
    m_pBtnSnap = controlButton(m_pFrmControlBar, "btnSnap");
    for (QWidget *pWidget : {static_cast<QWidget *>(m_pBtnPlay), static_cast<QWidget *>(m_pBtnPause),
             static_cast<QWidget *>(m_pBtnStop), static_cast<QWidget *>(m_pLblTime),
             static_cast<QWidget *>(m_pLblTimeSplit), static_cast<QWidget *>(m_pLblDurTime)})
        pBar->addWidget(pWidget);
    pBar->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pBar->addWidget(m_pCmbSpeed);
    pBar->addWidget(m_pBtnVolume);
    pBar->addWidget(m_pBtnSnap);
    pOuter->addWidget(m_pFrmControlBar, 1);
    m_pFrmHS = new QFrame(pRow);
    m_pFrmHS->setObjectName("frmHS");
    m_pFrmHS->setFrameShape(QFrame::StyledPanel);
    m_pFrmHS->setFrameShadow(QFrame::Raised);
    m_pFrmHS->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Has the same stretch as the control bar. setPictureMode shows one of the two at a time, so
    // the full screen buttons stay at the right end in both modes.
    pOuter->addWidget(m_pFrmHS, 1);
    m_pBtnExitFullScreen = controlButton(pRow, "btnExitFullScreen");
    m_pBtnFullScreen = controlButton(pRow, "btnFullScreen");
    pOuter->addWidget(m_pBtnExitFullScreen);
    pOuter->addWidget(m_pBtnFullScreen);
}

void PlayerCtrlWdgForClip::retranslate()
{
    m_pBtnSave->setText(tr("Trim"));
    m_pBtnPlay->setToolTip(tr("Play"));
    m_pBtnPause->setToolTip(tr("Pause"));
    m_pBtnStop->setToolTip(tr("Stop"));
    m_pBtnVolume->setToolTip(tr("Volume"));
    m_pBtnSnap->setToolTip(tr("Snapshot"));
    m_pBtnExitFullScreen->setToolTip(tr("Exit Full Screen"));
    m_pBtnFullScreen->setToolTip(tr("Full Screen"));
}

void PlayerCtrlWdgForClip::changeEvent(QEvent *event)
{
    // Qt sends this event when a translator is installed or removed; texts set in code do not
    // change by themselves.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    PlayerCtrlWdg::changeEvent(event);
}

// The key name goes through tr(), so a translation can name another key. With Qt's default
// shortcut context the key works while the window is active, wherever the focus is in it, but
// addAction is needed to tie the action to this widget.
void PlayerCtrlWdgForClip::addKeyAction(const char *szKey, void (PlayerCtrlWdgForClip::*pSlot)())
{
    auto *pAction = new QAction(this);
    pAction->setShortcut(QKeySequence(tr(szKey)));
    connect(pAction, &QAction::triggered, this, pSlot);
    addAction(pAction);
}

void PlayerCtrlWdgForClip::connectControls()
{
    // The bar acts first and reports afterwards, so a listener that asks for state() gets the new
    // one.
    connect(m_pBtnPlay, &QToolButton::clicked, this, [this] {
        play();
        emit sigBtnClick_play();
    });
    connect(m_pBtnPause, &QToolButton::clicked, this, [this] {
        pause();
        emit sigBtnClick_pause();
    });
    connect(m_pBtnStop, &QToolButton::clicked, this, [this] {
        stop();
        emit sigBtnClick_stop();
    });
    connect(m_pBtnVolume, &QToolButton::clicked, this, [this] {
        // The button's top left corner becomes the bottom left corner of the pop-up, which so
        // stands directly above the button.
        showVolumePopup(m_pBtnVolume->mapToGlobal(QPoint(0, 0)));
        emit sigBtnClick_volume();
    });
    connect(m_pBtnFullScreen, &QToolButton::clicked, this, [this] {
        setFullScreenButtons(false);
        emit fullScreen();
    });
    connect(m_pBtnExitFullScreen, &QToolButton::clicked, this, [this] {
        setFullScreenButtons(true);
        emit exitfullScreen();
    });
    connect(m_pBtnSave, &QToolButton::clicked, this, &PlayerCtrlWdgForClip::sgSaveClicked);
    connect(m_pBtnSnap, &QToolButton::clicked, this, &PlayerCtrlWdgForClip::onSnapClicked);
    m_pBtnSnap->installEventFilter(this);
    connect(m_pCmbSpeed, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &PlayerCtrlWdgForClip::onSpeedChanged);
    connect(m_pVolumeSlider, &YkSlider::sliderReleased, this,
        [this] { emit sigBtnClick_volume_seek(m_pVolumeSlider->value()); });
    // While actionTriggered is emitted, Qt has already moved sliderPosition() but not yet value(),
    // so the new volume must be read from the position. On release, above, value() is up to date.
    connect(m_pVolumeSlider, &YkSlider::actionTriggered, this,
        [this] { emit sigBtnClick_volume_seek(m_pVolumeSlider->sliderPosition()); });
    m_pVolumePopup->installEventFilter(this);
    connect(m_pSeekBar, &PlaySeekBarForClipEX::sliderPressed, this, &PlayerCtrlWdgForClip::onSliderPressed);
    connect(m_pSeekBar, &PlaySeekBarForClipEX::sliderMoved, this, &PlayerCtrlWdgForClip::onSliderMoved);
    // Ends what onSliderPressed began: from here on polls may move the bar and the labels again.
    connect(m_pSeekBar, &PlaySeekBarForClipEX::sliderReleased, this, [this] { m_bDragging = false; });
    connect(m_pSeekBar, &PlaySeekBarForClipEX::valueChanged, this, &PlayerCtrlWdgForClip::onSeekBarValue);
    connect(m_pSeekBar, &PlaySeekBarForClipEX::sigClipStart, this, &PlayerCtrlWdgForClip::onClipStart);
    connect(m_pSeekBar, &PlaySeekBarForClipEX::sigClipEnd, this, &PlayerCtrlWdgForClip::onClipEnd);
    connect(m_pSeekBar, &PlaySeekBarForClipEX::sliderSelectClip, this, &PlayerCtrlWdgForClip::sliderSelectClip);
    connect(m_pSeekBar, &PlaySeekBarForClipEX::sigClip_dragEndEx, this, &PlayerCtrlWdgForClip::sigClip_dragEndEx);
    connect(m_pSeekBar, &PlaySeekBarForClipEX::sigClip_dragEnd, this, &PlayerCtrlWdgForClip::sigClip_dragEnd);
    connect(m_pSeekBar, &PlaySeekBarForClipEX::sigClip_slider_seek, this, &PlayerCtrlWdgForClip::sigClip_slider_seek);
    connect(m_pSeekBar, &PlaySeekBarForClipEX::sigFollowCopyBtnClicked, this,
        &PlayerCtrlWdgForClip::sigFollowCopyBtnClicked);
    connect(m_pSeekBar, &PlaySeekBarForClipEX::sigFollowClipBtnClicked, this,
        &PlayerCtrlWdgForClip::sigFollowClipBtnClicked);
    // QT_TR_NOOP marks the key names for the translation tools, which cannot find them behind the
    // variable in addKeyAction.
    addKeyAction(QT_TR_NOOP("Right"), &PlayerCtrlWdgForClip::onKeyRight);
    addKeyAction(QT_TR_NOOP("Left"), &PlayerCtrlWdgForClip::onKeyLeft);
    addKeyAction(QT_TR_NOOP("Up"), &PlayerCtrlWdgForClip::onKeyUp);
    addKeyAction(QT_TR_NOOP("Down"), &PlayerCtrlWdgForClip::onKeyDown);
}

// Setting the same player again changes nothing, so its signals are not connected twice. The
// pointer is not cleared when the player is deleted, and the old player is used here for
// disconnecting, so it has to be detached while it is still alive.
void PlayerCtrlWdgForClip::setPlayer(VideoPlayer *pPlayer)
{
    if (pPlayer == m_pPlayer)
        return;
    if (m_pPlayer) {
        disconnect(m_pPlayer, nullptr, this, nullptr);
        // sigAudioChanged is connected straight to the volume button, so disconnecting this widget
        // alone would leave that link in place.
        disconnect(m_pPlayer, nullptr, m_pBtnVolume, nullptr);
    }
    m_pPlayer = pPlayer;
    if (!pPlayer)
        return;
    connect(pPlayer, &VideoPlayer::sigPlayComplete, this, &PlayerCtrlWdgForClip::onPlayComplete);
    connect(pPlayer, &VideoPlayer::sigInited, this, &PlayerCtrlWdgForClip::onInited);
    connect(pPlayer, &VideoPlayer::sigAudioChanged, m_pBtnVolume, &QToolButton::setEnabled);
    connect(pPlayer, &VideoPlayer::sigEnterPlaying, this, &PlayerCtrlWdgForClip::onEnterPlaying);
    connect(pPlayer, &VideoPlayer::sigNowPlay, this, &PlayerCtrlWdgForClip::play);
}

void PlayerCtrlWdgForClip::detachPlayer()
{
    // Its reports stop here too: attached again later, it is connected once.
    setPlayer(nullptr);
    const QSignalBlocker blocker(m_pCmbSpeed);
    m_pCmbSpeed->setCurrentIndex(1);
    m_pCmbSpeed->setEnabled(false);
    // With the player gone this also sets the state to Stopped. The clip on the seek bar stays
    // until resetClip is called.
    updateButtons();
}

// Makes the bar ready for a loaded file. The steps depend on their order: resetClip runs
// updateButtons, which switches speed and volume off again when the length is zero, and enables
// play when it is not. Only then can the click work, since click() does nothing on a disabled
// button.
void PlayerCtrlWdgForClip::onInited(bool bHasAudio, bool bNowPlay)
{
    m_pCmbSpeed->setEnabled(true);
    m_pBtnVolume->setEnabled(bHasAudio);
    m_pBtnSnap->setEnabled(m_pPlayer && m_pPlayer->isVideoLoaded());
    resetClip();
    if (bNowPlay)
        m_pBtnPlay->click();
}

// The player has begun to play by itself, so only the state, the timer and the buttons follow;
// startPlaying would call the player's play() once more.
void PlayerCtrlWdgForClip::onEnterPlaying()
{
    if (m_nState == Playing)
        return;
    m_nState = Playing;
    m_positionTimer.start(kPollMs);
    updateButtons();
}

// Derives the buttons from the state: Paused, for example, shows play, hides pause and enables
// stop. With a player of zero length the state is kept, without a player it becomes Stopped.
// Volume and speed are switched off here but not on again; that is left to onInited and, for
// volume, sigAudioChanged.
void PlayerCtrlWdgForClip::updateButtons()
{
    if (!m_pPlayer || m_pPlayer->duration() == 0) {
        if (!m_pPlayer)
            m_nState = Stopped;
        m_pBtnPlay->setEnabled(false);
        m_pBtnPause->hide();
        m_pBtnStop->setEnabled(false);
        m_pBtnVolume->setEnabled(false);
        m_pCmbSpeed->setEnabled(false);
        return;
    }
    m_pBtnPlay->setEnabled(true);
    m_pBtnPlay->setVisible(m_nState != Playing);
    m_pBtnPause->setVisible(m_nState == Playing);
    m_pBtnStop->setEnabled(m_nState != Stopped);
}

// To the frame, as the trimmer's fields: a mark set or dragged moves the
// position here, and whole seconds could not tell where it stands.
QString PlayerCtrlWdgForClip::framesText(qint64 nFrames)
{
    // In Qt's formats "yy" is the two-digit year, so the digits after the dot are taken from the
    // year of the QDateTime that framesToDateTime builds. A change there has to keep to that.
    return FrameTimeEdit::framesToDateTime(nFrames).toString("HH:mm:ss.yy");
}

void PlayerCtrlWdgForClip::showPosition(qint64 us)
{
    m_pLblTime->setText(framesText(FrameTimeEdit::usToFrames(us)));
    // The length is read anew each time, so the label follows a player whose duration changes;
    // without a player it shows zero.
    m_pLblDurTime->setText(framesText(FrameTimeEdit::usToFrames(m_pPlayer ? m_pPlayer->duration() : 0)));
}

// Starts over with one clip that spans the whole video: a length of 250 frames gives the range 0
// to 250 and a clip from 0 to 250. A player of zero length only disables the bar and keeps the
// clips, while no player at all removes them.
void PlayerCtrlWdgForClip::resetClip()
{
    // Range, value and clip changes below would otherwise reach the connected handlers and
    // listeners as if they came from the user.
    const QSignalBlocker blocker(m_pSeekBar);
    if (m_pPlayer && m_pPlayer->duration() != 0) {
        const int nFrames = int(FrameTimeEdit::usToFrames(m_pPlayer->duration()));
        m_pSeekBar->setEnabled(true);
        m_pSeekBar->setRange(0, nFrames);
        m_pSeekBar->setValue(0);
        m_pSeekBar->clearClips();
        m_pCurrentClip = m_pSeekBar->addClip(0, nFrames, m_style);
        // The bar's own signals are blocked here, so the new selection is announced directly.
        emit sliderSelectClip(m_pCurrentClip, true);
        m_pSeekBar->setMinClipFrames(kMinClipFrames);
    } else if (m_pPlayer) {
        m_pSeekBar->setEnabled(false);
    } else {
        m_pSeekBar->clearClips();
        m_pCurrentClip = nullptr;
    }
    showPosition(m_pPlayer ? m_pPlayer->position() : 0);
    updateButtons();
}

void PlayerCtrlWdgForClip::startPlaying()
{
    // Set before the player starts, so that a sigEnterPlaying it sends in answer finds Playing and
    // onEnterPlaying returns at once.
    m_nState = Playing;
    m_positionTimer.start(kPollMs);
    if (m_pPlayer)
        m_pPlayer->play();
    updateButtons();
}

void PlayerCtrlWdgForClip::play()
{
    if (m_nState != Playing)
        startPlaying();
}

void PlayerCtrlWdgForClip::pause()
{
    // Only Playing can turn into Paused; a stopped bar stays Stopped.
    if (m_nState != Playing)
        return;
    m_nState = Paused;
    m_positionTimer.stop();
    if (m_pPlayer)
        m_pPlayer->pause();
    updateButtons();
}

void PlayerCtrlWdgForClip::stop()
{
    // A seek in the stopped state moves the position away from the start, so stop still has to
    // rewind then. After Stopped and the Right key, m_bMoved is true and stop goes on.
    if (m_nState == Stopped && !m_bMoved)
        return;
    m_nState = Stopped;
    m_positionTimer.stop();
    if (m_pPlayer)
        m_pPlayer->stop();
    updateButtons();
    // Waiting events run before the zero is shown, so what they show cannot replace it. They may
    // also delete this widget; the QPointer is then null and no member may be touched. User input
    // stays queued, so no click is handled in between.
    const QPointer<PlayerCtrlWdgForClip> pSelf(this);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!pSelf)
        return; // its window went with the events just run
    // A drag under way keeps showing its own position.
    if (!m_bDragging) {
        showPosition(0);
        if (!m_pSeekBar->isSliderDown())
            m_pSeekBar->setValue(0);
    }
    m_bMoved = false;
}

void PlayerCtrlWdgForClip::onPlayComplete()
{
    if (m_nState == Stopped)
        return;
    m_nState = Stopped;
    m_positionTimer.stop();
    // The last poll may lie up to 500 ms back, so the bar is first moved to its end and goes back
    // to zero 100 ms later. With this as context the calls are dropped if the widget is deleted
    // before.
    QTimer::singleShot(100, this, [this] { m_pSeekBar->setValue(m_pSeekBar->maximum()); });
    updateButtons();
    QTimer::singleShot(200, this, [this] {
        // Playing may have begun again within the 200 ms; the new position must not be reset then.
        if (m_nState != Stopped)
            return;
        m_pLblTime->setText(framesText(0));
        m_pSeekBar->setValue(0);
    });
}

void PlayerCtrlWdgForClip::onPoll()
{
    // detachPlayer leaves the timer running, so a tick can come without a player.
    if (!m_pPlayer)
        return;
    const qint64 us = m_pPlayer->position();
    if (m_bDragging)
        return;
    showPosition(us);
    // This setValue comes back as valueChanged in onSeekBarValue, which tells it from a click by
    // isClickJump().
    if (!m_pSeekBar->isSliderDown())
        m_pSeekBar->setValue(int(FrameTimeEdit::usToFrames(us)));
}

// Keeps the newest target and sends it when the timer fires. A running timer is not started again,
// so a steady drag still seeks on the way: requests at 0, 40 and 80 ms lead to one seek at 100 ms,
// to the target of 80 ms.
void PlayerCtrlWdgForClip::requestSeek(qint64 us)
{
    m_nPendingSeekUs = us;
    if (!m_pSeekTimer) {
        m_pSeekTimer = new QTimer(this);
        m_pSeekTimer->setSingleShot(true);
        connect(m_pSeekTimer, &QTimer::timeout, this, [this] {
            // The player may have been detached during the delay, so it is checked when the timer
            // fires.
            if (m_pPlayer)
                m_pPlayer->seek(m_nPendingSeekUs);
        });
    }
    if (!m_pSeekTimer->isActive())
        m_pSeekTimer->start(kSeekDelayMs);
}

// Deleting the timer cancels the waiting seek; the next requestSeek finds null and creates a new
// one.
void PlayerCtrlWdgForClip::dropPendingSeek()
{
    delete m_pSeekTimer;
    m_pSeekTimer = nullptr;
}

// Shows the target at once instead of waiting for the delayed seek. During a drag the player is
// still sent there, but labels and bar stay with the drag.
void PlayerCtrlWdgForClip::seekToUs(qint64 us)
{
    requestSeek(us);
    if (!m_bDragging) {
        showPosition(us);
        if (!m_pSeekBar->isSliderDown())
            m_pSeekBar->setValue(int(FrameTimeEdit::usToFrames(us)));
    }
    // Enabled away from the start even in the stopped state, so that stop can rewind; m_bMoved
    // below lets stop() do it.
    m_pBtnStop->setEnabled(us != 0);
    m_bMoved = true;
}

void PlayerCtrlWdgForClip::onSliderPressed()
{
    if (m_bDragging)
        return;
    m_bDragging = true;
    // A seek requested before the press must not pull the player away during the drag.
    dropPendingSeek();
    m_nPendingSeekUs = FrameTimeEdit::framesToUs(m_pSeekBar->value());
}

void PlayerCtrlWdgForClip::onSliderMoved(int nFrame)
{
    // Moves count only between a press and a release. An arrow key ends the drag as well, and
    // later moves are then ignored until the bar is pressed again.
    if (!m_bDragging)
        return;
    requestSeek(FrameTimeEdit::framesToUs(nFrame));
    showPosition(FrameTimeEdit::framesToUs(nFrame));
    m_pBtnStop->setEnabled(nFrame != 0);
    m_bMoved = true;
}

void PlayerCtrlWdgForClip::onSeekBarValue(int nFrame)
{
    // onPoll and others set the bar's value too. Without this test each poll would make the player
    // seek to where it already is.
    if (!m_pSeekBar->isClickJump() || m_bDragging)
        return;
    const qint64 us = FrameTimeEdit::framesToUs(nFrame);
    showPosition(us);
    if (m_pPlayer)
        m_pPlayer->seek(us);
    m_pBtnStop->setEnabled(us != 0);
    m_bMoved = true;
}

void PlayerCtrlWdgForClip::stepPosition(int nStep)
{
    // The target is kept within the bar: 200 + 125 with a maximum of 250 gives 250, and 30 - 125
    // gives -95 and so the minimum.
    int nTarget = qMin(m_pSeekBar->value() + nStep, m_pSeekBar->maximum());
    if (nTarget < 0)
        nTarget = m_pSeekBar->minimum();
    // Starts the delay over with each key press. Keys that follow each other faster than 100 ms
    // lead to one seek after the last of them.
    dropPendingSeek();
    const qint64 us = FrameTimeEdit::framesToUs(nTarget);
    requestSeek(us);
    showPosition(us);
    m_pBtnStop->setEnabled(nTarget != 0);
    m_bMoved = true;
    m_bDragging = false;
}

void PlayerCtrlWdgForClip::stepVolume(int nStep)
{
    // The button is disabled for a video without sound, and the keys follow it.
    if (!m_pBtnVolume->isEnabled())
        return;
    int nValue = qMin(m_pVolumeSlider->value() + nStep, m_pVolumeSlider->maximum());
    if (nValue < 0)
        nValue = m_pVolumeSlider->minimum();
    // The slider's valueChanged does the rest: the base class passes the value to onVolumeChanged
    // and stores it. 95 + 10 ends at 100, 5 - 10 at 0.
    m_pVolumeSlider->setValue(nValue);
}

void PlayerCtrlWdgForClip::onKeyRight()
{
    stepPosition(kKeyStepFrames);
}

void PlayerCtrlWdgForClip::onKeyLeft()
{
    stepPosition(-kKeyStepFrames);
}

void PlayerCtrlWdgForClip::onKeyUp()
{
    stepVolume(kVolumeStep);
}

void PlayerCtrlWdgForClip::onKeyDown()
{
    stepVolume(-kVolumeStep);
}

void PlayerCtrlWdgForClip::onVolumeChanged(int nVolume)
{
    // Without a player the value is still stored by the base class.
    if (m_pPlayer)
        m_pPlayer->setVolume(nVolume);
}

void PlayerCtrlWdgForClip::onSpeedChanged(int nIndex)
{
    // Qt reports index -1 when the box has no current entry.
    if (!m_pPlayer || nIndex < 0)
        return;
    QString strText = m_pCmbSpeed->itemText(nIndex);
    strText.remove('x');
    m_pPlayer->setRate(int(strText.toDouble() * 10));
}

bool PlayerCtrlWdgForClip::eventFilter(QObject *watched, QEvent *event)
{
    // clicked carries no position, so the x of the press is kept on the button for onSnapClicked,
    // which runs after it.
    if (watched == m_pBtnSnap && event->type() == QEvent::MouseButtonPress)
        m_pBtnSnap->setProperty("clickX", static_cast<QMouseEvent *>(event)->pos().x());
    // A click outside closes a Qt::Popup without a call from here, so its Hide event is the sign
    // to repaint the button.
    if (watched == m_pVolumePopup && event->type() == QEvent::Hide)
        m_pBtnVolume->update();
    return PlayerCtrlWdg::eventFilter(watched, event);
}

void PlayerCtrlWdgForClip::onSnapClicked()
{
    // The button has two parts, split at m_nMenuIndicatorLeft. With 30, a press at x 34 opens the
    // options and one at x 12 takes a snapshot; with 0 the whole button takes snapshots.
    if (m_pBtnSnap->property("clickX").toInt() >= m_nMenuIndicatorLeft && m_nMenuIndicatorLeft > 0) {
        // showSnapshotPopup centres the pop-up on this point, the left edge of the button, and
        // ends it above it. The gap of 8 grows with the zoom: 12 at a factor of 1.5.
        const QPoint anchor = m_pBtnSnap->mapToGlobal(QPoint(0, -int(8 * YkResourceMgr::getZoomDPI())));
        showSnapshotPopup(anchor);
        // The open pop-up takes the mouse, so the hover mark is cleared by hand; otherwise the
        // button could stay painted as hovered.
        m_pBtnSnap->setAttribute(Qt::WA_UnderMouse, false);
        m_pBtnSnap->update();
        return;
    }
    RecordHost::instance()->sendEventById(kSnapshotEvent);
    int nCount = 1;
    bool bOpenFolder = false;
    m_pSnapshotPopup->getSnapshotOptions(&nCount, &bOpenFolder);
    takeSnapshots(nCount, bOpenFolder);
}

void PlayerCtrlWdgForClip::takeSnapshots(int nCount, bool bOpenFolder)
{
    const QPointer<PlayerCtrlWdgForClip> pSelf(this);
    for (int i = 0; i < nCount; ++i) {
        const QString strPath = snapshotCurrentFrame();
        Log("PlayerCtrlWdgForSwitchFile", 1, "strFilePath = %s", qPrintable(strPath));
        // The next name is only free once this picture is on the disk.
        QElapsedTimer waited;
        waited.start();
        // Loading the picture is the test, since a file that merely exists may not be complete.
        // After 500 ms the loop goes on even if the file never came. Events are run meanwhile so
        // that the window keeps painting, but without user input, so a second click cannot start
        // another series inside this one.
        while (waited.elapsed() < 500 && QImage(strPath).isNull()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (!pSelf)
                return; // its window went with the events just run
            QThread::msleep(10);
        }
        Log("PlayerCtrlWdgForSwitchFile", 1, "nSpan = %d", int(waited.elapsed()));
    }
    if (bOpenFolder)
        m_pSnapshotPopup->openFolder();
}

// Remembers the state at the start of a clip drag, so that onClipEnd resumes playing if something
// paused it during the drag. A bar that was paused or stopped before stays so.
void PlayerCtrlWdgForClip::onClipStart()
{
    m_nStateAtClipStart = m_nState;
}

void PlayerCtrlWdgForClip::onClipEnd()
{
    if (m_nStateAtClipStart == Playing && m_nState != Playing)
        startPlaying();
}

void PlayerCtrlWdgForClip::setClipStart(int nFrames)
{
    // There is no clip before resetClip has seen a video of non-zero length; the call is then
    // ignored.
    if (m_pCurrentClip)
        m_pCurrentClip->setLower(nFrames);
}

void PlayerCtrlWdgForClip::setClipEnd(int nFrames)
{
    if (m_pCurrentClip)
        m_pCurrentClip->setUpper(nFrames);
}

int PlayerCtrlWdgForClip::minClipFrames() const
{
    return m_pSeekBar->minClipFrames();
}

// True offers entering full screen, false leaving it. This swaps the buttons only; the window
// itself is changed by whoever receives fullScreen or exitfullScreen.
void PlayerCtrlWdgForClip::setFullScreenButtons(bool bShowEnter)
{
    m_pBtnFullScreen->setVisible(bShowEnter);
    m_pBtnExitFullScreen->setVisible(!bShowEnter);
}

void PlayerCtrlWdgForClip::setSpeedVisible(bool bVisible)
{
    m_pCmbSpeed->setVisible(bVisible);
}

// A still picture has nothing to seek or play, so both rows of controls give way to the empty
// frame, and the full screen buttons remain.
void PlayerCtrlWdgForClip::setPictureMode(bool bPicture)
{
    m_pFrmPlayPos->setVisible(!bPicture);
    m_pFrmControlBar->setVisible(!bPicture);
    m_pFrmHS->setVisible(bPicture);
}
