#pragma once

#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>

class QAction;
class QMenu;

// The floating mini control bar that stands in for the shell window in mini
// mode: a small frameless tool window that stays on top.
//
// This first form has the bar's interface (its signals and the calls the
// shell makes); its buttons come with the recording panels' own work.
class GwFloatWindow : public QWidget
{
    Q_OBJECT
public:
    explicit GwFloatWindow(QWidget *parent = nullptr);
    ~GwFloatWindow() override;

    void setRecordMode(int nRecordMode);
    void setGameButtonIcon(const QPixmap &pixmap);
    void setWindowButtonIcon(const QPixmap &pixmap);
    void setMenus(QMenu *pRegionMenu, QMenu *pScreenshotMenu, QMenu *pGameMenu);
    void setDisplayChecked(bool bChecked);
    void initContextMenu();
    // Stores "FloatWindow/Pos" and "FloatWindow/OutOfScreen".
    void savePosition();

    int recordMode() const { return m_nRecordMode; }

public slots:
    void onTrayIconActivated(QSystemTrayIcon::ActivationReason reason);

signals:
    void start();
    void showMain();
    void taskTriggered();
    void showOptions();
    void showOptionsAudio();
    void showHistory();
    void snapshot();
    void switchOffMoniter(bool bOff);
    void switchOffCamera(bool bOff);
    void speakerChanged(bool bOn);
    void microphonerChanged(bool bOn);
    void changeMoniter(int nIndex);
    void actionTriggeredFromFloatWindow(QAction *pAction);
    void sgShowLockApp();

private:
    int m_nRecordMode = 0;
    bool m_bDisplayChecked = false;
};
