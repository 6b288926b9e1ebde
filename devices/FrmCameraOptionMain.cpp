/*
 * Holds a caption and a column of camera buttons that the caller creates and fills. Each button
 * goes into the layout for its place and into an exclusive group, which keeps at most one ticked
 * and reports clicks. The panel itself stores no camera id; it reads the one on the button.
 */
#include "devices/FrmCameraOptionMain.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QVariant>
#include <QVBoxLayout>

FrmCameraOptionMain::FrmCameraOptionMain(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("FrmCameraOptionMain"));
    setFrameShape(QFrame::NoFrame);
    m_pGroup = new QButtonGroup(this);
    m_pGroup->setExclusive(true);
    auto *pLayout = new QVBoxLayout(this);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLabInfo = new QLabel(this);
    m_pLabInfo->setObjectName(QStringLiteral("labInfo"));
    auto *pFrame = new QFrame(this);
    pFrame->setObjectName(QStringLiteral("frmDevice"));
    auto *pFrameLayout = new QVBoxLayout(pFrame);
    pFrameLayout->setSpacing(0);
    pFrameLayout->setContentsMargins(0, 0, 0, 0);
    m_pDeviceLayout = new QVBoxLayout();
    m_pDeviceLayout->setObjectName(QStringLiteral("deviceLayout"));
    m_pDeviceLayout->setSpacing(0);
    m_pDeviceLayout->setContentsMargins(0, 0, 0, 0);
    pFrameLayout->addLayout(m_pDeviceLayout);
    pLayout->addWidget(m_pLabInfo);
    pLayout->addWidget(pFrame);
    // The group reports clicks but not setChecked, so setCheckButton can tick a camera without
    // announcing a choice.
    connect(m_pGroup, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
        &FrmCameraOptionMain::buttonClicked);
    retranslate();
}

void FrmCameraOptionMain::addDeviceButton(QAbstractButton *pButton)
{
    m_pDeviceLayout->addWidget(pButton);
    m_pGroup->addButton(pButton);
}

// buttons() returns a list of its own, so removing from the group does not disturb the loop. The
// buttons are deleted at once, so this must not run from a click handler of one of them.
void FrmCameraOptionMain::clearButtons()
{
    for (QAbstractButton *pButton : m_pGroup->buttons()) {
        m_pDeviceLayout->removeWidget(pButton);
        m_pGroup->removeButton(pButton);
        delete pButton;
    }
}

// Compares with the "deviceId" property that the caller put on the button. An id without a match
// leaves the present tick in place.
void FrmCameraOptionMain::setCheckButton(const QString &strId)
{
    for (QAbstractButton *pButton : m_pGroup->buttons()) {
        if (pButton->property("deviceId").toString() == strId)
            pButton->setChecked(true);
    }
}

QList<QAbstractButton *> FrmCameraOptionMain::buttons() const
{
    return m_pGroup->buttons();
}

void FrmCameraOptionMain::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}

void FrmCameraOptionMain::retranslate()
{
    setWindowTitle(tr("Frame"));
    m_pLabInfo->setText(tr("Camera Device:"));
}
