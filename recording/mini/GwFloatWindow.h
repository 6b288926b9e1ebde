#pragma once

#include "Framework/ui/YkWidgetBase.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QSystemTrayIcon>

class DlgPaintToScreen;
class QAbstractButton;
class QAction;
class QButtonGroup;
class QMenu;
class QPropertyAnimation;
class QRadioButton;
class QTimer;
class QToolButton;

namespace Ui {
class GwFloatWindow;
}

// The floating mini control bar that stands in for the home window in mini
// mode: a small frameless tool window that stays on top, with the start
// button, the preset menu, the display, game, window and webcam choices, the
// sound switches, screenshots, Preferences, the history and the way back.
// It borrows the home window's region, screenshot and game menus and
// forwards its choices as signals that the shell connects.
//
// Dragged against the left, right or top edge of its screen it docks there;
// once the mouse leaves it slides out past that edge, leaving a half picture
// at the edge, and hovering the picture (or a tray click) brings it back.
class GwFloatWindow : public YkWidgetBase
{
    Q_OBJECT
    Q_PROPERTY(QImage halfPic READ halfPic WRITE setHalfPic)
    Q_PROPERTY(QImage halfPic1 READ halfPic1 WRITE setHalfPic1)
    Q_PROPERTY(QImage halfPicShadow READ halfPicShadow WRITE setHalfPicShadow)
    Q_PROPERTY(int hoverImgOffsetX READ hoverImgOffsetX WRITE setHoverImgOffsetX)
    Q_PROPERTY(int hoverImgOffsetY READ hoverImgOffsetY WRITE setHoverImgOffsetY)
    Q_PROPERTY(int maxPresetButtonLen READ maxPresetButtonLen WRITE setMaxPresetButtonLen)
    Q_PROPERTY(QString defaultGameIcon READ defaultGameIcon WRITE setDefaultGameIcon)
    Q_PROPERTY(QString defaultWindowIcon READ defaultWindowIcon WRITE setDefaultWindowIcon)
public:
    explicit GwFloatWindow(QWidget *parent = nullptr);
    ~GwFloatWindow() override;

    void setRecordMode(int nRecordMode);
    void setGameButtonIcon(const QPixmap &pixmap);
    void setWindowButtonIcon(const QPixmap &pixmap);
    // The home window's region, screenshot and game menus, handed over once.
    void setMenus(QMenu *pRegionMenu, QMenu *pScreenshotMenu, QMenu *pGameMenu);
    // The bar's own system-sound and microphone menus, made by the shell
    // with the bar as their parent; their "openAudition" asks for the sound
    // settings.
    void setAudioMenus(QMenu *pAudioMenu, QMenu *pMicMenu);
    void setDisplayChecked(bool bChecked);
    void initContextMenu();
    void retranslateContextMenu();
    // Stores "FloatWindow/Pos" and "FloatWindow/OutOfScreen".
    void savePosition();

    int recordMode() const { return m_nRecordMode; }
    bool isDocked() const { return m_bDocked; }
    bool isSlidOut() const { return m_bSlidOut; }
    // The picture left at the screen edge while the bar is out; null when
    // the bar is not shown.
    QWidget *halfPicture() const;
    QMenu *contextMenu() const { return m_pContextMenu; }
    QMenu *displayMenu() const { return m_pMonitorMenu; }
    QMenu *cameraMenu() const { return m_pCameraMenu; }

    QImage halfPic() const { return m_imgHalfPic; }
    void setHalfPic(const QImage &image) { m_imgHalfPic = image; }
    QImage halfPic1() const { return m_imgHalfPic1; }
    void setHalfPic1(const QImage &image) { m_imgHalfPic1 = image; }
    QImage halfPicShadow() const { return m_imgHalfPicShadow; }
    void setHalfPicShadow(const QImage &image) { m_imgHalfPicShadow = image; }
    int hoverImgOffsetX() const { return m_nHoverImgOffsetX; }
    void setHoverImgOffsetX(int nOffset) { m_nHoverImgOffsetX = nOffset; }
    int hoverImgOffsetY() const { return m_nHoverImgOffsetY; }
    void setHoverImgOffsetY(int nOffset) { m_nHoverImgOffsetY = nOffset; }
    int maxPresetButtonLen() const { return m_nMaxPresetButtonLen; }
    void setMaxPresetButtonLen(int nLen);
    QString defaultGameIcon() const { return m_strDefaultGameIcon; }
    void setDefaultGameIcon(const QString &strPath);
    QString defaultWindowIcon() const { return m_strDefaultWindowIcon; }
    void setDefaultWindowIcon(const QString &strPath);

public slots:
    void onTrayIconActivated(QSystemTrayIcon::ActivationReason reason);
    void updatePresetButton();
    void updateAudioButtons(bool bRender);
    void onCanUseCamera(int nState);
    void buildCameraMenu();

signals:
    void start();
    void showMain();
    void mouseMove();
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
    void changeEvent(QEvent *pEvent) override;
    void mousePressEvent(QMouseEvent *pEvent) override;
    void mouseMoveEvent(QMouseEvent *pEvent) override;
    void mouseReleaseEvent(QMouseEvent *pEvent) override;
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private slots:
    void onHoverTick();

private:
    // Form and menus (GwFloatWindowMenus.cpp).
    void connectButtons();
    void buildMonitorMenu();
    QRadioButton *addRadioEntry(QMenu *pMenu, QButtonGroup *pGroup, const QString &strText, const QVariant &index);
    bool clickRadioEntry(QAction *pAction);
    static QRadioButton *checkedEntry(QButtonGroup *pGroup);
    static void checkEntry(QButtonGroup *pGroup, const QVariant &index);
    void onMonitorEntry(QAbstractButton *pEntry);
    void onMonitorMenuAction(QAction *pAction);
    void onMonitorClicked();
    void onCameraEntry(QAbstractButton *pEntry);
    void onCameraClicked();
    void onSoundButton(QToolButton *pButton);
    void setRegionActionsEnabled(bool bEnabled);
    QPoint firstPlace() const;
    void fitContents();
    void checkDisplayEntry(bool bOn);
    void showByCount(QToolButton *pOn, QToolButton *pOff, int nCount);
    void setTargetIcon(QToolButton *pButton, const QPixmap &pixmap);
    void updateStateTips();
    void runGameMenu();

    // Edge docking (GwFloatWindow.cpp).
    QRect screenArea() const;
    void createHalfPicture();
    void slideIn();
    void slideOut();
    void queueSlide(const QPoint &from, const QPoint &to, bool bMouseIn);
    void startNextSlide();
    void onSlideFinished();

    Ui::GwFloatWindow *m_pUi;
    int m_nRecordMode = 0;
    bool m_bPressed = false;
    QPoint m_ptPressOffset;
    bool m_bDocked = false;
    bool m_bSlidOut = false;
    bool m_bFirstShowDone = false;
    QPoint m_ptShown;
    QPoint m_ptHidden;
    QPoint m_ptHalfPicture;
    DlgPaintToScreen *m_pHalfPicture = nullptr;
    QList<QPropertyAnimation *> m_lstSlides;
    QTimer *m_pKeepOutTimer = nullptr;
    QTimer *m_pHoverTimer = nullptr;

    QImage m_imgHalfPic;
    QImage m_imgHalfPic1;
    QImage m_imgHalfPicShadow;
    int m_nHoverImgOffsetX = 0;
    int m_nHoverImgOffsetY = 0;
    int m_nMaxPresetButtonLen = 100;
    QString m_strDefaultGameIcon;
    QString m_strDefaultWindowIcon;

    QMenu *m_pContextMenu = nullptr;
    QAction *m_pActStart = nullptr;
    QAction *m_pActShowMain = nullptr;
    QAction *m_pActTask = nullptr;
    QAction *m_pActExit = nullptr;
    QMenu *m_pMonitorMenu = nullptr;
    QButtonGroup *m_pMonitorGroup = nullptr;
    QMenu *m_pCameraMenu = nullptr;
    QButtonGroup *m_pCameraGroup = nullptr;
    QPointer<QMenu> m_pRegionMenu;
    // Borrowed entries the home window keeps hidden: shown here only while
    // the display menu is open.
    QList<QAction *> m_lstHiddenAtHome;
    QPointer<QMenu> m_pGameMenu;
    QPointer<QMenu> m_pAudioMenu;
    QPointer<QMenu> m_pMicMenu;
};
