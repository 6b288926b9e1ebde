/*
 * Counts down from 30 in a dialog that the user can cancel. The constructor builds the form, shows
 * the starting count, starts the timer and tells the shell that a countdown is open. From then on
 * two slots decide the result: onTimeout lowers the count and accepts at zero, while onCancel
 * tells the shell, stops the timer and rejects. setCompletedTask supplies the message only and has
 * no effect on the count.
 */
#include "app/DlgAutoShutdownTips.h"

#include "Framework/YkResourceMgr.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Shared by all instances and read once, when the constructor starts the timer: a new value
// reaches dialogs made later, not one already counting.
int s_nTickMs = 1000;

QFrame *plainFrame(QWidget *pParent, const char *pszName)
{
    auto *pFrame = new QFrame(pParent);
    pFrame->setObjectName(pszName);
    pFrame->setFrameShape(QFrame::NoFrame);
    pFrame->setFrameShadow(QFrame::Raised);
    return pFrame;
}

// A template because both box directions are needed. Constructing with pOwner installs the layout
// on it, so pOwner must not have a layout yet.
template <class Layout> Layout *plainLayout(QWidget *pOwner, const char *pszName)
{
    auto *pLayout = new Layout(pOwner);
    pLayout->setObjectName(pszName);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    return pLayout;
}

// One row: an expanding spacer, the widget, an expanding spacer.
void centredRow(QFrame *pFrame, const char *pszLayout, QWidget *pWidget, int nLeft, int nRight)
{
    auto *pRow = plainLayout<QHBoxLayout>(pFrame, pszLayout);
    pRow->addItem(new QSpacerItem(nLeft, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pRow->addWidget(pWidget);
    pRow->addItem(new QSpacerItem(nRight, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

} // namespace

DlgAutoShutdownTips::DlgAutoShutdownTips(QWidget *pShell)
    : QDialog(pShell)
    , m_pShell(pShell)
    , m_pTimer(new QTimer(this))
{
    // Comes first because it creates the label and the button used below.
    buildForm();
    connect(m_pTimer, &QTimer::timeout, this, &DlgAutoShutdownTips::onTimeout);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &DlgAutoShutdownTips::onCancel);
    m_pLblCountTips->setText(QString("%1s").arg(int(CountSeconds)));
    m_nCount = CountSeconds;
    m_pTimer->start(s_nTickMs);
    reportShowing(true);
}

DlgAutoShutdownTips::~DlgAutoShutdownTips()
{
    m_pTimer->stop();
}

void DlgAutoShutdownTips::setTickInterval(int nMs)
{
    s_nTickMs = nMs;
}

void DlgAutoShutdownTips::buildForm()
{
    setObjectName("DlgAutoShutdownTips");
    resize(YkResourceMgr::zoomedPixels(QSize(400, 300)));
    auto *pMain = plainLayout<QVBoxLayout>(this, "verticalLayout");
    QFrame *pContent = plainFrame(this, "frmContent");
    pMain->addWidget(pContent);
    auto *pColumn = plainLayout<QVBoxLayout>(pContent, "verticalLayout_2");

    QFrame *pCount = plainFrame(pContent, "frmTopCount");
    m_pLblCountTips = new QLabel(pCount);
    m_pLblCountTips->setObjectName("lblCountTips");
    m_pLblCountTips->setAlignment(Qt::AlignCenter);
    centredRow(pCount, "horizontalLayout", m_pLblCountTips, 145, 145);

    QFrame *pTips = plainFrame(pContent, "frmTopShutdownTips");
    m_pLblShutdownTip = new QLabel(pTips);
    m_pLblShutdownTip->setObjectName("lblShutdownTip");
    m_pLblShutdownTip->setAlignment(Qt::AlignCenter);
    m_pLblShutdownTip->setWordWrap(true);
    centredRow(pTips, "horizontalLayout_2", m_pLblShutdownTip, 40, 40);

    QFrame *pCancel = plainFrame(pContent, "frmTopCancel");
    m_pBtnCancel = new QPushButton(tr("Cancel"), pCancel);
    m_pBtnCancel->setObjectName("btnCancel");
    centredRow(pCancel, "horizontalLayout_3", m_pBtnCancel, 145, 144);

    pColumn->addWidget(pCount);
    pColumn->addWidget(pTips);
    pColumn->addWidget(pCancel);
}

void DlgAutoShutdownTips::setCompletedTask(int nTask)
{
    // The 30 seconds are written out in each text and not taken from CountSeconds, so a change of
    // that value needs new texts as well. An unknown task clears the label.
    QString text;
    switch (nTask) {
    case 1:
        text = tr("Recording completed, your computer will shut down automatically after 30 seconds. You can "
                  "click the Cancel button to suspend.");
        break;
    case 2:
        text = tr(
            "Recording completed, your computer will sleep automatically after 30 seconds. You can click "
            "the Cancel button to suspend the sleep.");
        break;
    case 3:
        text = tr(
            "Recording completed, the program will exit automatically after 30 seconds. You can click the "
            "Cancel button to suspend the exit.");
        break;
    default:
        break;
    }
    m_pLblShutdownTip->setText(text);
}

void DlgAutoShutdownTips::onTimeout()
{
    // The label already showed 30s, so the first tick gives 29s. The thirtieth brings the count to
    // 0, shows 0s and accepts, about 30 seconds after the start at 1000 ms a tick.
    --m_nCount;
    m_pLblCountTips->setText(QString("%1s").arg(m_nCount));
    if (m_nCount > 0)
        return;
    m_pTimer->stop();
    accept();
}

void DlgAutoShutdownTips::onCancel()
{
    reportShowing(false);
    m_pTimer->stop();
    reject();
}

// The shell's method is found by name at run time, so its class is not needed here, but renaming
// the method would not be caught by the compiler. The direct connection runs it before this call
// returns.
void DlgAutoShutdownTips::reportShowing(bool bShowing)
{
    if (m_pShell)
        QMetaObject::invokeMethod(
            m_pShell, "setCountdownShowing", Qt::DirectConnection, Q_ARG(bool, bShowing));
}
