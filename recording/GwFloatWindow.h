#pragma once

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QSystemTrayIcon>
#include <QWidget>

class QAction;
class QMenu;
class QPropertyAnimation;
class QTimer;

// The floating mini control bar that stands in for the shell window in mini
// mode: a small frameless tool window that stays on top.
//
// Dragged against the left, right or top edge of its screen it docks there;
// once the mouse leaves it slides out past that edge, leaving a half picture
// at the edge, and hovering the picture (or a tray click) brings it back.
// Its buttons come with the recording panels' own work.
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
    bool isDocked() const { return m_bDocked; }
    bool isSlidOut() const { return m_bSlidOut; }
    // The picture left at the screen edge while the bar is out; null when
    // the bar is not shown.
    QWidget *halfPicture() const { return m_pHalfPicture; }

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

protected:
    void showEvent(QShowEvent *pEvent) override;
    void hideEvent(QHideEvent *pEvent) override;
    void mousePressEvent(QMouseEvent *pEvent) override;
    void mouseMoveEvent(QMouseEvent *pEvent) override;
    void mouseReleaseEvent(QMouseEvent *pEvent) override;

private slots:
    void onHoverTick();

private:
    QRect screenArea() const;
    void slideIn();
    void slideOut();
    void queueSlide(const QPoint &from, const QPoint &to);
    void startNextSlide();
    void onSlideFinished();

    int m_nRecordMode = 0;
    bool m_bPressed = false;
    QPoint m_ptPressOffset;
    bool m_bDocked = false;
    bool m_bSlidOut = false;
    bool m_bFirstShowDone = false;
    QPoint m_ptShown;
    QPoint m_ptHidden;
    QPoint m_ptHalfPicture;
    QWidget *m_pHalfPicture = nullptr;
    QList<QPropertyAnimation *> m_lstSlides;
    QTimer *m_pKeepOutTimer = nullptr;
    bool m_bDisplayChecked = false;
};
