#include "preferences/OptionDialog.h"

#include "Framework/YkResourceMgr.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

OptionDialog::OptionDialog(QWidget *parent)
    : YkDialogBase(parent, Qt::WindowCloseButtonHint)
{
    setObjectName("OptionDialog");
    setWindowTitle(tr("Preferences"));
    QWidget *pClient = clientFrame();
    auto *pLayout = new QVBoxLayout;
    const int nSide = YkResourceMgr::zoomedPixels(16);
    const int nTop = YkResourceMgr::zoomedPixels(12);
    pLayout->setContentsMargins(nSide, nTop, nSide, nTop);
    pClient->setLayout(pLayout);
    m_pPages = new QListWidget(pClient);
    m_pPages->setObjectName("lstPages");
    m_pPages->addItems({tr("Mouse and Keystroke"), tr("Output"), tr("Sound"), tr("Camera"), tr("Hotkeys"),
        tr("General")});
    m_pPages->setCurrentRow(0);
    // A list's own size hint is fixed pixels; the page names grow with the zoom.
    m_pPages->setMinimumSize(YkResourceMgr::zoomedPixels(QSize(256, 192)));
    pLayout->addWidget(m_pPages);
    auto *pButtons = new QDialogButtonBox(QDialogButtonBox::Close, pClient);
    pButtons->button(QDialogButtonBox::Close)->setText(tr("Close"));
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pButtons);
    postCreateDerivedDialog();
}

void OptionDialog::setStartPage(int nPage)
{
    m_nStartPage = nPage;
}

int OptionDialog::currentPage() const
{
    return m_pPages->currentRow();
}

void OptionDialog::loadSettings(QWidget *pShell)
{
    Q_UNUSED(pShell);
}

void OptionDialog::showEvent(QShowEvent *event)
{
    if (m_nStartPage >= 0 && m_nStartPage < m_pPages->count())
        m_pPages->setCurrentRow(m_nStartPage);
    YkDialogBase::showEvent(event);
}
