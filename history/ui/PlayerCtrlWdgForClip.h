/*
 * Offers a preview window one widget through which it controls a video and marks the part to keep.
 * The owner passes in a player with setPlayer, calls the public methods to play, seek or move the
 * clip's ends, and listens to the signals for what the user did. Positions are given in
 * microseconds where they concern the player and in frames where they concern the clip. Four
 * members decide how input is taken: the state, the drag flag, the moved flag and the pending
 * seek.
 */
#pragma once

#include "ClipItemEX.h"
#include "PlayerCtrlWdg.h"

#include <QTimer>

class PlaySeekBarForClipEX;
class QComboBox;
class QFrame;
class QLabel;
class QToolButton;

// The control bar under the preview: the seek bar with the kept part and a
// "Trim" button, play, pause and stop, position and length, speed, volume,
// snapshot and full screen. Follows its VideoPlayer by signals, polls the
// position every 500 ms while playing and sends seeks to the player at most
// once per 100 ms, always to the newest target.
class PlayerCtrlWdgForClip : public PlayerCtrlWdg
{
    Q_OBJECT
    Q_PROPERTY(QSize szClipBtn READ szClipBtn WRITE setSzClipBtn)
    Q_PROPERTY(int clipBtnTopPadding READ clipBtnTopPadding WRITE setClipBtnTopPadding)
    Q_PROPERTY(QSize szFollowCopyBtn READ szFollowCopyBtn WRITE setSzFollowCopyBtn)
    Q_PROPERTY(int followCopyBtnTopPadding READ followCopyBtnTopPadding WRITE setFollowCopyBtnTopPadding)
    Q_PROPERTY(QSize szFollowClipBtn READ szFollowClipBtn WRITE setSzFollowClipBtn)
    Q_PROPERTY(int followClipBtnTopPadding READ followClipBtnTopPadding WRITE setFollowClipBtnTopPadding)
    Q_PROPERTY(int leftAndRightTotalMargin READ leftAndRightTotalMargin WRITE setLeftAndRightTotalMargin)
    Q_PROPERTY(int clipBtnLeftDragMargin READ clipBtnLeftDragMargin WRITE setClipBtnLeftDragMargin)
    Q_PROPERTY(int clipBtnRightDragMargin READ clipBtnRightDragMargin WRITE setClipBtnRightDragMargin)
    Q_PROPERTY(int menuIndicatorLeft READ menuIndicatorLeft WRITE setMenuIndicatorLeft)
public:
    explicit PlayerCtrlWdgForClip(QWidget *parent = nullptr);
    ~PlayerCtrlWdgForClip() override;

    enum State { Playing = 0, Paused = 1, Stopped = 2 };

    // The player is not owned. Call detachPlayer before it is deleted, as its pointer is kept and
    // used.
    void setPlayer(VideoPlayer *pPlayer);
    void detachPlayer();
    void play();
    void pause();
    // Runs waiting events before it returns, so the widget may be gone afterwards.
    void stop();
    // Sets the clip back to the whole video, so marks set before are lost.
    void resetClip();
    void seekToUs(qint64 us);
    // Takes frames, not microseconds, and has no effect while there is no current clip.
    void setClipStart(int nFrames);
    void setClipEnd(int nFrames);
    int minClipFrames() const;
    PlaySeekBarForClipEX *seekBar() const { return m_pSeekBar; }
    void setFullScreenButtons(bool bShowEnter);
    void setSpeedVisible(bool bVisible);
    void setPictureMode(bool bPicture);
    int state() const { return m_nState; }
    ClipItemEX *currentClip() const { return m_pCurrentClip; }

    // These properties can be set from a style sheet with "qproperty-". The setters only store the
    // value; resetClip hands the style over with the clip it adds, so a later change tells the
    // seek bar nothing by itself.
    QSize szClipBtn() const { return m_style.szClipBtn; }
    void setSzClipBtn(const QSize &v) { m_style.szClipBtn = v; }
    int clipBtnTopPadding() const { return m_style.clipBtnTopPadding; }
    void setClipBtnTopPadding(int v) { m_style.clipBtnTopPadding = v; }
    QSize szFollowCopyBtn() const { return m_style.szFollowCopyBtn; }
    void setSzFollowCopyBtn(const QSize &v) { m_style.szFollowCopyBtn = v; }
    int followCopyBtnTopPadding() const { return m_style.followCopyBtnTopPadding; }
    void setFollowCopyBtnTopPadding(int v) { m_style.followCopyBtnTopPadding = v; }
    QSize szFollowClipBtn() const { return m_style.szFollowClipBtn; }
    void setSzFollowClipBtn(const QSize &v) { m_style.szFollowClipBtn = v; }
    int followClipBtnTopPadding() const { return m_style.followClipBtnTopPadding; }
    void setFollowClipBtnTopPadding(int v) { m_style.followClipBtnTopPadding = v; }
    int leftAndRightTotalMargin() const { return m_style.leftAndRightTotalMargin; }
    void setLeftAndRightTotalMargin(int v) { m_style.leftAndRightTotalMargin = v; }
    int clipBtnLeftDragMargin() const { return m_style.clipBtnLeftDragMargin; }
    void setClipBtnLeftDragMargin(int v) { m_style.clipBtnLeftDragMargin = v; }
    int clipBtnRightDragMargin() const { return m_style.clipBtnRightDragMargin; }
    void setClipBtnRightDragMargin(int v) { m_style.clipBtnRightDragMargin = v; }
    int menuIndicatorLeft() const { return m_nMenuIndicatorLeft; }
    void setMenuIndicatorLeft(int v) { m_nMenuIndicatorLeft = v; }

    // "HH:mm:ss" of a frame count at 25 per second.
    static QString framesText(qint64 nFrames);

public slots:
    void onKeyRight();
    void onKeyLeft();
    void onKeyUp();
    void onKeyDown();

signals:
    // Sent after the two buttons have been swapped; the receiver has to change the window.
    void fullScreen();
    void exitfullScreen();
    void sgSaveClicked();
    void sliderSelectClip(ClipItemEX *pClipItem, bool bBlockSignal);
    // Passed on from the seek bar unchanged, as are the four signals that follow.
    void sigClip_dragEndEx(ClipItemEX *pClipItemEX);
    void sigClip_dragEnd(bool left, int nFrame);
    void sigClip_slider_seek(int nFrame);
    void sigFollowCopyBtnClicked(ClipItemEX *pClipItemEX);
    void sigFollowClipBtnClicked(int nLower, int nUpper);
    void sigBtnClick_play();
    void sigBtnClick_pause();
    void sigBtnClick_stop();
    void sigBtnClick_volume();
    // Sent for actions on the slider itself. The Up and Down keys set its value directly and do
    // not cause it.
    void sigBtnClick_volume_seek(int nValue);

protected:
    void onVolumeChanged(int nVolume) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildForm();
    void buildControlRow(QFrame *pRow);
    void retranslate();
    void connectControls();
    void addKeyAction(const char *szKey, void (PlayerCtrlWdgForClip::*pSlot)());
    void updateButtons();
    void showPosition(qint64 us);
    void requestSeek(qint64 us);
    void dropPendingSeek();
    void stepPosition(int nStep);
    void stepVolume(int nStep);
    void onInited(bool bHasAudio, bool bNowPlay);
    void onEnterPlaying();
    void onPlayComplete();
    void onPoll();
    void onSliderPressed();
    void onSliderMoved(int nFrame);
    void onSeekBarValue(int nFrame);
    void onSpeedChanged(int nIndex);
    void onSnapClicked();
    void takeSnapshots(int nCount, bool bOpenFolder);
    void onClipStart();
    void onClipEnd();
    void startPlaying();

    int m_nState = Stopped;
    // Written by onClipStart and read by onClipEnd.
    int m_nStateAtClipStart = Stopped;
    // True from the press on the seek bar until its release or an arrow key. Meanwhile polls, stop
    // and seekToUs leave bar and labels alone.
    bool m_bDragging = false;
    // Set by each seek of the user or of seekToUs and cleared at the end of stop(), which needs it
    // to rewind from a stopped state.
    bool m_bMoved = false;
    ClipBarStyle m_style;
    // The x within the snapshot button where its menu part begins; 0 means there is no such part.
    int m_nMenuIndicatorLeft = 0;
    // Comes from the seek bar's addClip. Each time resetClip clears the clips it also replaces
    // this pointer or sets it to null.
    ClipItemEX *m_pCurrentClip = nullptr;
    QTimer m_positionTimer;
    // Null until the first seek is requested and again after dropPendingSeek.
    QTimer *m_pSeekTimer = nullptr;
    // In microseconds. Newer requests overwrite it while the timer runs, and it is read when the
    // timer fires.
    qint64 m_nPendingSeekUs = 0;

    PlaySeekBarForClipEX *m_pSeekBar = nullptr;
    QFrame *m_pFrmPlayPos = nullptr;
    QFrame *m_pFrmControlBar = nullptr;
    QFrame *m_pFrmHS = nullptr;
    QToolButton *m_pBtnSave = nullptr;
    QToolButton *m_pBtnPlay = nullptr;
    QToolButton *m_pBtnPause = nullptr;
    QToolButton *m_pBtnStop = nullptr;
    QLabel *m_pLblTime = nullptr;
    QLabel *m_pLblTimeSplit = nullptr;
    QLabel *m_pLblDurTime = nullptr;
    QComboBox *m_pCmbSpeed = nullptr;
    QToolButton *m_pBtnVolume = nullptr;
    QToolButton *m_pBtnSnap = nullptr;
    QToolButton *m_pBtnExitFullScreen = nullptr;
    QToolButton *m_pBtnFullScreen = nullptr;
};
