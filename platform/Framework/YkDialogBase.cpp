/*
 * Gives dialogs a title bar, menu bar and size grip of their own, places them on the screen and
 * tracks those running in exec(). m_flags keeps the requested window flags in normalized form;
 * what Qt receives is derived from it, and the size grip's visibility depends on it too.
 * postCreateDerivedDialog() is for after the derived form is set up, because the header goes into
 * its layout. Resizes, state changes and new flags all lead back to placeSizeGrip().
 */
#include "Framework/YkDialogBase.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSizeGrip>
#include <QVBoxLayout>

#include "Framework/YkFrameTitleBar.h"

bool YkDialogBase::m_bGotoClose = false;
// Dialogs now inside exec(), in the order they were opened, so a nested one comes after the one
// that opened it.
QList<YkDialogBase *> YkDialogBase::s_lstExecDialogs;

YkDialogBase::YkDialogBase(QWidget *parent, Qt::WindowFlags flags, bool bResizable)
    : QDialog(parent)
    , m_bResizable(bResizable)
{
    m_flags = YkFrameTitleBar::normalizedFlags(flags, Qt::Dialog);
    applyNativeFlags();
}

YkDialogBase::~YkDialogBase()
{
    // Covers a dialog deleted while its exec() is still running; exec() can no longer do it then.
    s_lstExecDialogs.removeAll(this);
}

void YkDialogBase::applyNativeFlags()
{
    // Qualified on purpose: this class's own setWindowFlags() calls here, and an unqualified call
    // would recurse without end.
    QWidget::setWindowFlags(YkFrameTitleBar::nativeFlags(m_flags));
}

void YkDialogBase::setWindowFlags(Qt::WindowFlags flags)
{
    const Qt::WindowFlags normalized = YkFrameTitleBar::normalizedFlags(flags, Qt::Dialog);
    const bool changed = normalized != m_flags;
    m_flags = normalized;
    // Qt hides a visible window when its flags change, so a caller may have to show the dialog
    // again.
    applyNativeFlags();
    placeSizeGrip();
    if (changed)
        emit windowFlagsChanged(int(m_flags));
}

void YkDialogBase::setWindowFlagsEx(int flagsEx)
{
    if (flagsEx == m_nFlagsEx)
        return;
    m_nFlagsEx = flagsEx;
    emit windowFlagsExChanged(flagsEx);
}

QWidget *YkDialogBase::clientFrame()
{
    return YkFrameTitleBar::ensureClientFrame(this, "ykDialogExClient");
}

void YkDialogBase::postCreateDerivedDialog(bool bHasTitleBar, bool bShowIcon, QMenuBar *pMenuBar)
{
    if (objectName().isEmpty())
        setObjectName(metaObject()->className());
    clientFrame();
    if (bHasTitleBar && !m_pTitleBar)
        m_pTitleBar = new YkFrameTitleBar(this, bShowIcon);

    // The layout's menu-bar slot sits above the content whatever kind of
    // layout the form used.
    QWidget *header = m_pTitleBar;
    if (pMenuBar) {
        // A layout has a single menu-bar slot, so with both bars present they are stacked in one
        // header widget, title bar on top.
        if (m_pTitleBar) {
            header = new QWidget(this);
            header->setObjectName("ykDialogExHeader");
            auto *column = new QVBoxLayout(header);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            column->addWidget(m_pTitleBar);
            column->addWidget(pMenuBar);
        } else {
            header = pMenuBar;
        }
    }
    if (header)
        layout()->setMenuBar(header);

    if (m_bResizable && !m_pSizeGrip) {
        m_pSizeGrip = new QSizeGrip(this);
        m_pSizeGrip->setObjectName("ykSizeGrip");
        placeSizeGrip();
    }
}

void YkDialogBase::placeSizeGrip()
{
    if (!m_pSizeGrip)
        return;
    const QSize hint = m_pSizeGrip->sizeHint();
    // The grip belongs to no layout and is placed by hand: in a 400 by 300 dialog a 16 by 16 grip
    // goes to 384, 284. Raising it keeps the content from covering it.
    m_pSizeGrip->setGeometry(width() - hint.width(), height() - hint.height(), hint.width(), hint.height());
    m_pSizeGrip->raise();
    // Only windows that can be maximized are meant to change size.
    const bool sizable = (m_flags & Qt::WindowMaximizeButtonHint) && minimumSize() != maximumSize();
    // A maximized or full-screen window has no corner to drag, and equal minimum and maximum sizes
    // mean a fixed one.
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
    // Comes first, because the centring below works from the size the content asks for.
    dialog->adjustSize();
    QWidget *reference = host ? host->window() : nullptr;
    // A hidden host gives no useful position. The dialog then goes to the centre of the screen
    // under the pointer, or else of the primary screen.
    if (reference && !reference->isVisible())
        reference = nullptr;
    QScreen *screen = reference ? reference->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);

    QRect rect(QPoint(0, 0), dialog->size().boundedTo(area.size()));
    // Centring on a host near an edge can reach past the screen. On an area from 0 to 1919, a
    // dialog 400 wide centred at 1850 spans 1651 to 2050 and is moved back to 1520 to 1919. Since
    // the size was capped to the area first, correcting one side cannot push the other out.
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
    dialog->resize(rect.size());
    dialog->move(rect.topLeft());
    dialog->show();
}

int YkDialogBase::exec()
{
    s_lstExecDialogs.append(this);
    // The dialog may be deleted while its loop runs. The guard is null then, and from there on no
    // member may be touched, which is why the result is held in a local.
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
    // A copy, so a caller can walk it while dialogs close, though a pointer in it may outlive its
    // dialog.
    return s_lstExecDialogs;
}

void YkDialogBase::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_pTitleBar)
        m_pTitleBar->retranslateUi();
    // Maximizing and restoring change whether the grip is shown, so it is updated here as well as
    // on a resize.
    if (event->type() == QEvent::WindowStateChange)
        placeSizeGrip();
    QDialog::changeEvent(event);
}

void YkDialogBase::closeEvent(QCloseEvent *event)
{
    // With closing disabled the user cannot close the window (window manager
    // or keyboard); the program still can.
    if ((m_nFlagsEx & ExCloseDisabled) && event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void YkDialogBase::keyPressEvent(QKeyEvent *event)
{
    // QDialog answers Escape with reject(), which does not arrive as a spontaneous close event, so
    // closeEvent() alone would not hold the dialog open.
    if (event->key() == Qt::Key_Escape && (m_nFlagsEx & ExCloseDisabled)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
