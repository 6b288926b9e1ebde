#include "preferences/OptionDialog.h"

#include "Framework/YkResourceMgr.h"
#include "hotkeys/DlgOptionHotKey.h"
#include "hotkeys/FrmHotkeyManger.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
const int kHotkeyPage = 4;
} // namespace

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
    auto *pRow = new QHBoxLayout;
    pRow->addWidget(m_pPages);
    pRow->addWidget(createPageStack(pClient), 1);
    pLayout->addLayout(pRow);
    auto *pButtons = new QDialogButtonBox(QDialogButtonBox::Close, pClient);
    pButtons->button(QDialogButtonBox::Close)->setText(tr("Close"));
    QPushButton *pReset = pButtons->addButton(tr("Reset to Default"), QDialogButtonBox::ResetRole);
    pReset->setObjectName("btnRestore");
    QPushButton *pSave = pButtons->addButton(tr("Save"), QDialogButtonBox::AcceptRole);
    pSave->setObjectName("btnSave");
    connect(pReset, &QPushButton::clicked, this, &OptionDialog::onRestor);
    connect(pSave, &QPushButton::clicked, this, [this] {
        saveSettings();
        accept();
    });
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pButtons);
    postCreateDerivedDialog();
}

QWidget *OptionDialog::createPageStack(QWidget *pClient)
{
    auto *pStack = new QStackedWidget(pClient);
    pStack->setObjectName("stkPages");
    // The other pages come with their options; the hotkey page is whole.
    for (int nPage = 0; nPage < m_pPages->count(); ++nPage) {
        if (nPage != kHotkeyPage) {
            pStack->addWidget(new QWidget(pStack));
            continue;
        }
        m_pHotkeyPage = new FrmHotkeyManger(pStack);
        connect(m_pHotkeyPage, &FrmHotkeyManger::showEditHotKeySetDlg, this, &OptionDialog::onShowEditHotKeySetDlg);
        pStack->addWidget(m_pHotkeyPage);
    }
    connect(m_pPages, &QListWidget::currentRowChanged, pStack, &QStackedWidget::setCurrentIndex);
    return pStack;
}

void OptionDialog::onRestor()
{
    if (currentPage() == kHotkeyPage)
        m_pHotkeyPage->restoreDefaultHotkeys();
}

void OptionDialog::saveSettings()
{
    m_pHotkeyPage->saveHotkeys();
}

bool OptionDialog::askSaveChanges() const
{
    return m_pHotkeyPage->isChanged();
}

void OptionDialog::onShowEditHotKeySetDlg()
{
    DlgOptionHotKey editor(this);
    editor.exec();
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
