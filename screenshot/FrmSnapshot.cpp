/*
 * Offers the choice of how many pictures a snapshot takes and whether the folder opens afterwards,
 * and opens the screenshots folder on request. The choices live only in the widgets:
 * getSnapshotOptions() reads them at the moment of the call, and nothing is stored here.
 */
#include "FrmSnapshot.h"

#include "os/DesktopOpener.h"
#include "os/DesktopLinkRouter.h"
#include "recording/core/RecordHost.h"
#include "Utility/Log.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

FrmSnapshot::FrmSnapshot(QWidget *parent)
    : QFrame(parent)
    , m_pChkContinuous(new QCheckBox(tr("Continuous Snapshot"), this))
    , m_pCmbCount(new QComboBox(this))
    , m_pChkOpenFolder(new QCheckBox(tr("Open target folder after snapshot"), this))
    , m_pBtnOpenFolder(new QPushButton(tr("Open Folder"), this))
{
    setObjectName("frmSnapshot");
    resize(221, 75);
    setFrameShape(QFrame::NoFrame);
    setFrameShadow(QFrame::Plain);
    m_pChkContinuous->setObjectName("chkContShot");
    m_pCmbCount->setObjectName("comboBox");
    m_pChkOpenFolder->setObjectName("chkOpenFolder");
    m_pBtnOpenFolder->setObjectName("btnOpenFolder");
    m_pBtnOpenFolder->setFocusPolicy(Qt::NoFocus);
    // The shown text is also the data: getSnapshotOptions() turns it back into a number, so a
    // translation must stay plain digits, or toInt() gives 0.
    for (const char *pszCount : {QT_TR_NOOP("2"), QT_TR_NOOP("3"), QT_TR_NOOP("4"), QT_TR_NOOP("5"), QT_TR_NOOP("6"),
             QT_TR_NOOP("7"), QT_TR_NOOP("8"), QT_TR_NOOP("9"), QT_TR_NOOP("10")})
        m_pCmbCount->addItem(tr(pszCount));
    // Matches the unchecked box; stateChanged comes only with a later change.
    m_pCmbCount->setEnabled(false);
    auto *pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    auto *pCountRow = new QHBoxLayout();
    pCountRow->addWidget(m_pChkContinuous);
    pCountRow->addWidget(m_pCmbCount);
    pLayout->addLayout(pCountRow);
    pLayout->addWidget(m_pChkOpenFolder);
    auto *pButtonRow = new QHBoxLayout();
    pButtonRow->addWidget(m_pBtnOpenFolder);
    pButtonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pLayout->addLayout(pButtonRow);
    connect(m_pChkContinuous, &QCheckBox::stateChanged, this,
        [this] { m_pCmbCount->setEnabled(m_pChkContinuous->isChecked()); });
    connect(m_pBtnOpenFolder, &QPushButton::clicked, this, &FrmSnapshot::openFolder);
}

// Either pointer may be null. With "4" chosen the count is 4 while the box is checked, and 1 once
// it is unchecked, whatever the list shows.
void FrmSnapshot::getSnapshotOptions(int *count, bool *openFolder) const
{
    if (count)
        *count = m_pChkContinuous->isChecked() ? m_pCmbCount->currentText().toInt() : 1;
    if (openFolder)
        *openFolder = m_pChkOpenFolder->isChecked();
}

void FrmSnapshot::openFolder()
{
    const QString strFolder = RecordHost::instance()->screenshotsFolder();
    if (DesktopOpener::instance()->openPath(strFolder))
        return;
    Log("FrmSnapshot", 1, "the screenshots folder could not be opened");
    // The user is told only when the folder exists and still did not open; a missing folder leaves
    // just the log line.
    if (QFileInfo::exists(strFolder))
        DesktopLinkRouter::tellNoProgram(QUrl::fromLocalFile(QFileInfo(strFolder).absoluteFilePath()));
}
