#pragma once

#include <QList>
#include <QPixmap>
#include <QSystemTrayIcon>

class QAction;
class QMenu;

// The program's one notification-area icon. Its menu offers the recording
// commands of the moment, each with its current hotkey after a tab; the icon
// animates the skin's frames of the current state. Entries only emit
// signals: the owners of a recording switch the menu between its states.
class YkSystemTrayIcon : public QSystemTrayIcon
{
    Q_OBJECT
public:
    static YkSystemTrayIcon *instance();
    static void release();

    // Whether the desktop shows tray icons at all (many X11 desktops do
    // not). Tests may answer for the desktop: 1 yes, 0 no, -1 ask it.
    static bool isAvailable();
    static void setAvailabilityForTesting(int nAvailable);

    void setNormalState(bool bShowMainWindow);
    void setRecordingState(bool bShowSnapshot);
    void setPausedState();
    void setResumedState();
    void setStoppedState();
    void setCameraState();
    void setMirrorState(bool bConnected);
    void hideAllActions();
    bool isNormalState() const { return m_bNormalState; }

    void retranslate();
    void setStartEnabled(bool bEnabled);
    void setFloatPanelHidden(bool bHidden);
    void setFloatPanelActionsVisible(bool bVisible);
    void setSnapshotHidden(bool bHidden);

    // ";"-separated image paths of each state's animation.
    void setNormalIcons(const QString &strIcons);
    void setPauseIcons(const QString &strIcons);
    void setRecordingIcons(const QString &strIcons);
    QString normalIcons() const { return m_strNormalIcons; }
    QString pauseIcons() const { return m_strPauseIcons; }
    QString recordingIcons() const { return m_strRecordingIcons; }
    int currentFrameCount() const { return m_lstCurrentFrames.size(); }

    QMenu *menu() const { return m_pMenu; }
    QMenu *snapshotMenu() const { return m_pSnapshotMenu; }

signals:
    void startTriggered();
    void pauseTriggered();
    void resumeTriggered();
    void stopTriggered();
    void activeTriggered();
    void showMainTriggered();
    void showFloatTriggered();
    void hideFloatTriggered();
    void snapshotTriggered();
    void snapLongTriggered();
    void snapMenuTriggered();
    void preferenceTriggered();
    void exitTriggered();

public slots:
    void onMenuAboutToShow();
    void onSnapshotMenuAboutToShow();
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    void onHotkeyTextChanged(int nType);
    void onFloatActionTriggered();

protected:
    bool event(QEvent *pEvent) override;

private:
    YkSystemTrayIcon();
    ~YkSystemTrayIcon() override;

    void createActions();
    void fillMenus();
    void connectActions();
    void setActionText(QAction *pAction, int nHotkey);
    void useFrames(const QList<QPixmap> &lstFrames, bool bRestartTimer);
    // The frame of the current second.
    void showFrame(const QList<QPixmap> &lstFrames);
    void restartTimer();
    void fitMenuWidth(QMenu *pMenu);
    static QList<QPixmap> loadFrames(const QString &strIcons);

    static YkSystemTrayIcon *s_pInstance;

    QMenu *m_pMenu = nullptr;
    QMenu *m_pSnapshotMenu = nullptr;
    QAction *m_pActStart = nullptr;
    QAction *m_pActResume = nullptr;
    QAction *m_pActPause = nullptr;
    QAction *m_pActStop = nullptr;
    QAction *m_pActSnapshot = nullptr;
    QAction *m_pActScreenCapture = nullptr;
    QAction *m_pActScrolling = nullptr;
    QAction *m_pActPopupMenu = nullptr;
    QAction *m_pActPreferences = nullptr;
    QAction *m_pActShowFloat = nullptr;
    QAction *m_pActHideFloat = nullptr;
    QAction *m_pActShowMain = nullptr;
    QAction *m_pActExit = nullptr;
    QAction *m_pActSnapshotMenu = nullptr;

    QList<QPixmap> m_lstNormalFrames;
    QList<QPixmap> m_lstPauseFrames;
    QList<QPixmap> m_lstRecordingFrames;
    QString m_strNormalIcons;
    QString m_strPauseIcons;
    QString m_strRecordingIcons;
    QList<QPixmap> m_lstCurrentFrames;
    int m_nTimerId = 0;
    bool m_bNormalState = true;
    bool m_bSnapshotAllowed = true;
};
