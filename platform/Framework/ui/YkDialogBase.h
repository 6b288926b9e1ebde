#pragma once

#include <QDialog>
#include <QList>

#include "Framework/ui/YkWindowChrome.h"

class QMenuBar;
class YkFrameTitleBar;

// Base of the program's dialogs. The window is frameless; the framework draws
// its own title bar above the dialog's content, moves the window when the
// title bar is dragged and styles everything through the skin's style sheet.
//
// Construction convention of a derived dialog: construct the base, build the
// form (a top-level layout holding one frame "ykDialogExClient" with all the
// content; or call clientFrame() and fill it), adjust the flags, then call
// postCreateDerivedDialog() as the last step.
//
// The int properties "windowFlags" (the requested Qt flags, whose button
// hints decide the title-bar buttons) and "windowFlagsEx" (1 close disabled,
// 16 maximize disabled, 256 no system menu) announce their changes.
class YkDialogBase : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(int windowFlags READ windowFlagsValue WRITE setWindowFlagsValue NOTIFY windowFlagsChanged)
    Q_PROPERTY(int windowFlagsEx READ windowFlagsEx WRITE setWindowFlagsEx NOTIFY windowFlagsExChanged)
public:
    enum ExFlag { ExCloseDisabled = 1, ExMaximizeDisabled = 16, ExNoSystemMenu = 256 };

    // bResizable: a size grip in the bottom-right corner lets the user resize
    // a dialog that can be maximized (its flags carry the maximize hint).
    explicit YkDialogBase(
        QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags(), bool bResizable = false);
    ~YkDialogBase() override;

    // Hides QWidget::setWindowFlags: the flags are kept as requested (they
    // decide the title-bar buttons) while the native window stays frameless.
    void setWindowFlags(Qt::WindowFlags flags);
    int windowFlagsValue() const { return int(m_chrome.flags()); }
    void setWindowFlagsValue(int flags) { setWindowFlags(Qt::WindowFlags(flags)); }
    int windowFlagsEx() const { return m_chrome.flagsEx(); }
    void setWindowFlagsEx(int flagsEx);

    // Last step of a derived constructor: adds the title bar (bHasTitleBar;
    // with the application icon when bShowIcon) and the menu bar above the
    // content.
    void postCreateDerivedDialog(
        bool bHasTitleBar = true, bool bShowIcon = false, QMenuBar *pMenuBar = nullptr);

    // The content frame "ykDialogExClient": the form's, or one created here
    // (with a top-level layout) when the dialog has none yet.
    QWidget *clientFrame();
    YkFrameTitleBar *titleBar() const { return m_chrome.titleBar(); }

    // Sizes the dialog to its contents and shows it centred over the
    // reference widget's window (or the screen), inside that screen.
    void adjuestDlgSizeAndShow(QWidget *parent);
    static void adjuestDlgSizeAndShow(QDialog *dialog, QWidget *host);

    int exec() override;

    // Framework dialogs currently running exec().
    static int getPopupDialogCount();
    static QList<YkDialogBase *> getAllExecDialogs();
    // Set when a framework dialog has asked the application to close.
    static bool m_bGotoClose;

signals:
    void windowFlagsChanged(int flags);
    void windowFlagsExChanged(int flagsEx);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeSizeGrip();

    YkWindowChrome m_chrome;
    bool m_bResizable = false;
    QWidget *m_pSizeGrip = nullptr;
    static QList<YkDialogBase *> s_lstExecDialogs;
};
