#include "screenshot/DlgTopForSnapShot.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QFrame>
#include <QLabel>
#include <QMoveEvent>
#include <QVBoxLayout>

#include <algorithm>

DlgTopForSnapShot::DlgTopForSnapShot(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("DlgTopForSnapShot");
    resize(469, 66);
    setWindowTitle(tr("Dialog"));
    auto *pLayout = new QVBoxLayout(this);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pFrames[0] = addFrame("frame", 3);
    m_pFrames[1] = addFrame("frame_2", 1);
    m_pFrames[2] = addFrame("frame_3", 1);
    // It only tells: the window the user works in keeps the keyboard (Space
    // scrolls the page), and an open menu, which closes when its program
    // loses the focus, stays open.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The skin's strColor is in place before the first setMode.
    ensurePolished();
}

QFrame *DlgTopForSnapShot::addFrame(const char *pszName, int nLabels)
{
    auto *pFrame = new QFrame(this);
    pFrame->setObjectName(pszName);
    pFrame->setFrameShape(QFrame::NoFrame);
    pFrame->setFrameShadow(QFrame::Raised);
    auto *pColumn = new QVBoxLayout(pFrame);
    pColumn->setSpacing(0);
    pColumn->setContentsMargins(0, 0, 0, 0);
    int nIndex = 0;
    for (QLabel *pLabel : m_pLabels)
        nIndex += pLabel ? 1 : 0;
    for (int i = 0; i < nLabels; ++i, ++nIndex) {
        auto *pLabel = new QLabel(pFrame);
        pLabel->setObjectName(nIndex == 0 ? QString("label") : QString("label_%1").arg(nIndex + 1));
        pLabel->setWordWrap(true);
        pLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        pColumn->addWidget(pLabel);
        m_pLabels[nIndex] = pLabel;
    }
    layout()->addWidget(pFrame);
    return pFrame;
}

QString DlgTopForSnapShot::keyName(const QString &strName) const
{
    return QString("<font color = \"%1\">\"%2\"</font>").arg(m_strColor, strName);
}

void DlgTopForSnapShot::setMode(int nMode)
{
    m_pLabels[0]->setText(tr("Use the mouse wheel or the %1 bar to scroll the page.").arg(keyName("Space")));
    m_pLabels[1]->setText(
        tr("%1 to capture the screen to the bottom automatically.").arg(keyName(tr("Left-click"))));
    m_pLabels[2]->setText(tr("Press %1 to complete.").arg(keyName("Esc")));
    m_pLabels[3]->setText(tr("Pop up the menu and move the mouse over it."));
    m_pLabels[4]->setText(
        tr("Press %1, %2 or %3 to complete the screenshot.").arg(keyName("Space"), keyName("Ctrl"), keyName("Shift")));
    for (QFrame *pFrame : m_pFrames)
        pFrame->hide();
    m_pFrames[nMode == 0 ? 0 : nMode == 1 ? 1 : 2]->show();
    keepLinesWhole();
}

// A word-wrapped label offers a narrow width of its own (it would rather be
// a few lines than one long one): the strip would become a tall, narrow box.
// Each sentence keeps its one line, as wide as the screen allows.
void DlgTopForSnapShot::keepLinesWhole()
{
    const QRect area = QApplication::desktop()->availableGeometry(this);
    for (QLabel *pLabel : m_pLabels) {
        pLabel->setMinimumWidth(0);
        pLabel->setWordWrap(false);
        const int nLineWidth = pLabel->sizeHint().width();
        pLabel->setWordWrap(true);
        pLabel->setMinimumWidth(std::min(nLineWidth, area.width() * 9 / 10));
    }
}

void DlgTopForSnapShot::moveEvent(QMoveEvent *event)
{
    // Following the mouse, the strip goes where the mouse goes.
    if (m_pFrames[1]->isVisible()) {
        event->ignore();
        return;
    }
    QDesktopWidget *pDesktop = QApplication::desktop();
    const int nScreen = pDesktop->screenNumber(this);
    if (nScreen < 0)
        return;
    const QRect area = pDesktop->availableGeometry(nScreen);
    const QRect rc = geometry();
    if (!area.contains(rc) && area.width() > 0 && area.height() > 0) {
        int x = rc.x(), y = rc.y();
        if (y + rc.height() > area.bottom())
            y = area.bottom() - rc.height();
        y = qMax(y, area.top());
        if (x + rc.width() > area.right())
            x = area.right() - rc.width();
        x = qMax(x, area.left());
        setGeometry(x, y, rc.width(), rc.height());
    }
    QDialog::moveEvent(event);
}
