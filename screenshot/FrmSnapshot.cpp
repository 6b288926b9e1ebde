#include "FrmSnapshot.h"

#include "os/DesktopOpener.h"
#include "recording/core/RecordHost.h"
#include "Utility/Log.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>

FrmSnapshot::FrmSnapshot(QWidget *parent)
    : QFrame(parent)
    , m_pChkContinuous(new QCheckBox(tr("Continuous Snapshot"), this))
    , m_pCmbCount(new QComboBox(this))
    , m_pChkOpenFolder(new QCheckBox(tr("Open the folder afterwards"), this))
    , m_pBtnOpenFolder(new QPushButton(tr("Open Folder"), this))
{
    setObjectName("frmSnapshot");
    m_pChkContinuous->setObjectName("chkContinuous");
    m_pCmbCount->setObjectName("cmbSnapCount");
    m_pChkOpenFolder->setObjectName("chkOpenFolder");
    m_pBtnOpenFolder->setObjectName("btnOpenSnapFolder");
    for (int nCount : {2, 3, 5, 10})
        m_pCmbCount->addItem(QString::number(nCount), nCount);
    m_pCmbCount->setCurrentIndex(2);
    m_pCmbCount->setEnabled(false);
    auto *pLayout = new QGridLayout(this);
    pLayout->addWidget(m_pChkContinuous, 0, 0);
    pLayout->addWidget(m_pCmbCount, 0, 1);
    pLayout->addWidget(m_pChkOpenFolder, 1, 0, 1, 2);
    pLayout->addWidget(m_pBtnOpenFolder, 2, 0, 1, 2);
    connect(m_pChkContinuous, &QCheckBox::toggled, m_pCmbCount, &QComboBox::setEnabled);
    connect(m_pBtnOpenFolder, &QPushButton::clicked, this, &FrmSnapshot::openFolder);
}

void FrmSnapshot::getSnapshotOptions(int *count, bool *openFolder) const
{
    if (count)
        *count = m_pChkContinuous->isChecked() ? m_pCmbCount->currentData().toInt() : 1;
    if (openFolder)
        *openFolder = m_pChkOpenFolder->isChecked();
}

void FrmSnapshot::openFolder()
{
    if (!DesktopOpener::instance()->openPath(RecordHost::instance()->screenshotsFolder()))
        Log("FrmSnapshot", 1, "the screenshots folder could not be opened");
}
