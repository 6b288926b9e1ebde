#pragma once

#include <QFrame>
#include <QIcon>
#include <QPoint>
#include <QSize>

class QHBoxLayout;
class QLabel;
class QMenu;
class QSpacerItem;
class QToolButton;
class QVBoxLayout;

// The title bar that frameless windows lay at their top: icon, title, and the
// minimize, maximize, restore and close buttons, with the window menu on the
// icon and on a right click. Bound to one window, it follows that window's
// title, icon, state and button hints ("windowFlags" / "windowFlagsEx"
// properties with their change signals), moves it when dragged, and tells
// the skin each button's place in the row through the "ButtonSkinFlag"
// property.
class YkWinTitleBar : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(int titleAlign READ titleAlign WRITE setTitleAlign)
    Q_PROPERTY(int sysBtnAlign READ sysBtnAlign WRITE setSysBtnAlign)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString iconPath READ iconPath WRITE setIconPath)
    Q_PROPERTY(bool showIcon READ isIconShown WRITE setIconShown)
    Q_PROPERTY(QSize iconSize READ iconSize WRITE setIconSize)
public:
    enum ExFlag { ExCloseDisabled = 1, ExMaximizeDisabled = 16, ExNoSystemMenu = 256 };

    explicit YkWinTitleBar(QWidget *parent = nullptr);
    ~YkWinTitleBar() override;

    bool bindWindow(QWidget *pWindow);
    QWidget *boundWindow() const { return m_pWindow; }

    int titleAlign() const { return m_nTitleAlign; }
    void setTitleAlign(int nAlign);
    int sysBtnAlign() const { return m_nSysBtnAlign; }
    void setSysBtnAlign(int nAlign);
    QString title() const;
    void setTitle(const QString &strTitle);
    QString iconPath() const { return m_strIconPath; }
    void setIconPath(const QString &strPath);
    bool isIconShown() const;
    void setIconShown(bool bShow);
    QSize iconSize() const { return m_sizeIcon; }
    void setIconSize(const QSize &size);
    // The menu run by the menu button, when one is wanted.
    void setDropdownMenu(QMenu *pMenu) { m_pDropdown = pMenu; }

signals:
    void sig_windowMinimize();
    void sig_windowRestore();
    void sig_windowMaximize();
    void sig_windowClose();

public slots:
    void updateButtonsState();
    void onAppIconClicked();
    void onSysMenuShow();
    void onSysMenuHide();
    void on_btnMinimize_clicked();
    void on_btnRestore_clicked();
    void on_btnMaximize_clicked();
    void on_btnClose_clicked();
    void onTopWindowFlagsChanged(int nFlags);
    void onTopWindowFlagsExChanged(int nFlagsEx);

protected:
    void changeEvent(QEvent *pEvent) override;
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;
    void mousePressEvent(QMouseEvent *pEvent) override;
    void mouseMoveEvent(QMouseEvent *pEvent) override;
    void mouseReleaseEvent(QMouseEvent *pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *pEvent) override;

private:
    void buildForm();
    void retranslate();
    void setSkinFlags(int nFlags);
    void refreshClientFrame();
    void showWindowIcon(const QIcon &icon);
    void showSystemMenu(const QPoint &pos);
    int boundFlags() const;
    static void setFlag(QWidget *pButton, const char *pszName, const QString &strValue);

    QHBoxLayout *m_pTitleLayout = nullptr;
    QVBoxLayout *m_pSysBtnLayout = nullptr;
    QSpacerItem *m_pLeftSpacer = nullptr;
    QSpacerItem *m_pRightSpacer = nullptr;
    QSpacerItem *m_pTopSpacer = nullptr;
    QSpacerItem *m_pBottomSpacer = nullptr;
    QLabel *m_pLblIcon = nullptr;
    QLabel *m_pLblTitle = nullptr;
    QToolButton *m_pBtnMenu = nullptr;
    QToolButton *m_pBtnMinimize = nullptr;
    QToolButton *m_pBtnRestore = nullptr;
    QToolButton *m_pBtnMaximize = nullptr;
    QToolButton *m_pBtnClose = nullptr;
    QMenu *m_pDropdown = nullptr;

    int m_nTitleAlign = 0;
    int m_nSysBtnAlign = 0;
    QWidget *m_pWindow = nullptr;
    QString m_strIconPath;
    QIcon m_icon;
    bool m_bIconDoubleClicked = false;
    QSize m_sizeIcon{-1, -1};
    int m_nFlagsEx = 0;
    bool m_bDragging = false;
    QPoint m_ptDragOffset; // from the window's top-left to the pointer
};
