#pragma once

#include <QFrame>
#include <QIcon>
#include <QPoint>
#include <QPointer>
#include <QStyle>

class QHBoxLayout;
class QLabel;
class QToolButton;

// The title bar the framework draws on its frameless windows: icon, title,
// optional custom contents and the minimize, restore, maximize and close
// buttons. It follows the bound window's "windowFlags" / "windowFlagsEx"
// properties and moves the window when dragged.
//
// Extended flag bits: 1 close disabled, 16 maximize disabled, 256 no system
// menu (no menu on a right click, no closing by double-clicking the icon).
class YkFrameTitleBar : public QFrame
{
    Q_OBJECT
public:
    enum ExFlag { ExCloseDisabled = 1, ExMaximizeDisabled = 16, ExNoSystemMenu = 256 };

    explicit YkFrameTitleBar(QWidget *window, bool bShowIcon);

    // The flags a framework window keeps: the requested ones, with a window
    // type and, when no button hint was asked for, title, system menu and close.
    static Qt::WindowFlags normalizedFlags(Qt::WindowFlags flags, Qt::WindowType defaultType);
    // What the native window gets: the same, frameless.
    static Qt::WindowFlags nativeFlags(Qt::WindowFlags flags);
    // Where a press lies from the frame corner of the window it drags.
    static QPoint dragOffset(const QWidget *window, const QMouseEvent *event);
    // The frame derived windows put their content in, named for the style
    // sheet; made on first use below whatever layout the window has.
    static QWidget *ensureClientFrame(QWidget *window, const QString &name);

    QWidget *window() const { return m_pWindow; }
    void setTitle(const QString &title);
    QString title() const;
    void setIcon(const QIcon &icon);
    // Places a widget between the title and the buttons (replacing an earlier one).
    void setCustomContents(QWidget *widget);
    QWidget *customContents() const { return m_pCustom; }
    void retranslateUi();

public slots:
    void onWindowFlagsChanged(int flags);
    void onWindowFlagsExChanged(int flagsEx);
    void updateButtonsState();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QToolButton *makeButton(const char *name);
    QIcon zoomedStandardIcon(QStyle::StandardPixmap which, QWidget *button) const;
    void toggleMaximized();
    bool canMaximize() const;
    void refreshClientMaxProperty();

    QPointer<QWidget> m_pWindow;
    QHBoxLayout *m_pLayout = nullptr;
    QLabel *m_pIcon = nullptr;
    QLabel *m_pTitle = nullptr;
    QWidget *m_pCustom = nullptr;
    QToolButton *m_pBtnMinimize = nullptr;
    QToolButton *m_pBtnRestore = nullptr;
    QToolButton *m_pBtnMaximize = nullptr;
    QToolButton *m_pBtnClose = nullptr;
    int m_nFlags = 0;
    int m_nFlagsEx = 0;
    bool m_bDragging = false;
    QPoint m_ptDragOffset;
};
