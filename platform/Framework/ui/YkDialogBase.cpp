/*
 * Runs the shared life of a framework dialog: its flags, frame, size grip, first placement, modal
 * loop and the rules for closing it. Flags, content frame and title bar are handed to m_chrome,
 * and the notify signals go out only when it reports a change. A static list holds the dialogs
 * that are inside exec().
 */
#include "Framework/ui/YkDialogBase.h"

#include "Framework/ui/KeepClearPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QSizeGrip>

#include "Framework/ui/YkFrameTitleBar.h"

bool YkDialogBase::m_bGotoClose = false;
QList<YkDialogBase *> YkDialogBase::s_lstExecDialogs;

YkDialogBase::YkDialogBase(QWidget *parent, Qt::WindowFlags flags, bool bResizable)
    : QDialog(parent)
    , m_chrome(this, flags, Qt::Dialog, "ykDialogExClient", "ykDialogExHeader")
    , m_bResizable(bResizable)
{
}

YkDialogBase::~YkDialogBase()
{
    // A dialog can be deleted while its exec() is still running; this keeps a dangling pointer out
    // of the list.
    s_lstExecDialogs.removeAll(this);
}

void YkDialogBase::setWindowFlags(Qt::WindowFlags flags)
{
    const bool changed = m_chrome.setFlags(flags);
    placeSizeGrip();
    if (changed)
        emit windowFlagsChanged(windowFlagsValue());
}

void YkDialogBase::setWindowFlagsEx(int flagsEx)
{
    if (m_chrome.setFlagsEx(flagsEx))
        emit windowFlagsExChanged(flagsEx);
}

QWidget *YkDialogBase::clientFrame()
{
    return m_chrome.clientFrame();
}

void YkDialogBase::postCreateDerivedDialog(bool bHasTitleBar, bool bShowIcon, QMenuBar *pMenuBar)
{
    m_chrome.buildFrame(bHasTitleBar, bShowIcon, pMenuBar);
    if (m_bResizable && !m_pSizeGrip) {
        m_pSizeGrip = new QSizeGrip(this);
        m_pSizeGrip->setObjectName("ykSizeGrip");
        placeSizeGrip();
    }
}

void YkDialogBase::placeSizeGrip()
{
    // The grip is missing in dialogs that are not resizable and until postCreateDerivedDialog()
    // has run, yet resize and flag changes can come earlier.
    if (!m_pSizeGrip)
        return;
    const QSize hint = m_pSizeGrip->sizeHint();
    // No layout holds the grip, so it is put in the corner by hand at each resize. In a 400 x 300
    // dialog a 13 x 13 grip goes to (387, 287).
    m_pSizeGrip->setGeometry(width() - hint.width(), height() - hint.height(), hint.width(), hint.height());
    m_pSizeGrip->raise();
    // Only windows that can be maximized are meant to change size.
    const bool sizable = (m_chrome.flags() & Qt::WindowMaximizeButtonHint) && minimumSize() != maximumSize();
    m_pSizeGrip->setVisible(sizable && !isMaximized() && !isFullScreen());
}

void YkDialogBase::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeSizeGrip();
}

void YkDialogBase::adjuestDlgSizeAndShow(QWidget *parent)
{
    adjuestDlgSizeAndShow(this, parent);
}

void YkDialogBase::adjuestDlgSizeAndShow(QDialog *dialog, QWidget *host)
{
    if (!dialog)
        return;
    dialog->adjustSize();
    QWidget *reference = host ? host->window() : nullptr;
    // A hidden window gives no useful centre, so the dialog falls back to the screen under the
    // mouse pointer, then to the primary one.
    if (reference && !reference->isVisible())
        reference = nullptr;
    QScreen *screen = reference ? reference->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);

    // Cut to the area first, so that the shifts below can bring every edge inside. On an area
    // ending at x = 1919, a 400 pixel wide dialog reaching beyond it is moved back to cover 1520
    // to 1919.
    QRect rect(QPoint(0, 0), dialog->size().boundedTo(area.size()));
    rect.moveCenter(reference ? reference->frameGeometry().center() : area.center());
    // Keep the whole dialog on the reference's screen.
    if (rect.right() > area.right())
        rect.moveRight(area.right());
    if (rect.bottom() > area.bottom())
        rect.moveBottom(area.bottom());
    if (rect.left() < area.left())
        rect.moveLeft(area.left());
    if (rect.top() < area.top())
        rect.moveTop(area.top());
    // Windows kept above all others (the recording area's frame and
    // toolbar) leave the title bar and the buttons clear.
    KeepClearPlacement::placeDialog(dialog, rect, area);
    dialog->resize(rect.size());
    dialog->move(rect.topLeft());
    dialog->show();
}

int YkDialogBase::exec()
{
    s_lstExecDialogs.append(this);
    // If the dialog is deleted during the loop, the guard turns null and the destructor has
    // already removed the entry.
    QPointer<YkDialogBase> guard(this);
    const int result = QDialog::exec();
    if (guard)
        s_lstExecDialogs.removeAll(this);
    return result;
}

int YkDialogBase::getPopupDialogCount()
{
    return s_lstExecDialogs.size();
}

QList<YkDialogBase *> YkDialogBase::getAllExecDialogs()
{
    return s_lstExecDialogs;
}

void YkDialogBase::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && titleBar())
        titleBar()->retranslateUi();
    if (event->type() == QEvent::WindowStateChange)
        placeSizeGrip();
    QDialog::changeEvent(event);
}

void YkDialogBase::closeEvent(QCloseEvent *event)
{
    // With closing disabled the user cannot close the window (window manager
    // or keyboard); the program still can.
    if ((windowFlagsEx() & ExCloseDisabled) && event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void YkDialogBase::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject on Escape, which does not pass through closeEvent(), so the key has to
    // be stopped here as well.
    if (event->key() == Qt::Key_Escape && (windowFlagsEx() & ExCloseDisabled)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
