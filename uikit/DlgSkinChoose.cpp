/*
 * Offers the installed skins as a column of radio buttons and announces each choice by signal at
 * once, without waiting for OK. The first show builds the list and ticks the current skin; later
 * shows keep it and refresh only the help picture. A click leads through the button group to the
 * skin name stored on the button, and from there to the signal.
 */
#include "uikit/DlgSkinChoose.h"

#include "ui_DlgSkinChoose.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "uikit/GwSkinShow.h"
#include "uikit/UiKitPaths.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileInfo>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

DlgSkinChoose::DlgSkinChoose(QWidget *parent)
    : YkDialogBase(parent, Qt::WindowFlags(), false)
    , m_pUi(new Ui::DlgSkinChoose)
    , m_pGroup(new QButtonGroup(this))
{
    m_pGroup->setExclusive(true);
    m_pUi->setupUi(this);
    setWindowTitle(YkProductInfo::instance()->productName(QString()));
    postCreateDerivedDialog(true, false, nullptr);
}

DlgSkinChoose::~DlgSkinChoose()
{
    delete m_pUi;
}

void DlgSkinChoose::showEvent(QShowEvent *event)
{
    YkDialogBase::showEvent(event);
    YkResourceMgr *pRes = YkResourceMgr::instance();
    const QString strLanguage = pRes->currentLanguage();
    if (pRes->currentSkin() != "en" && strLanguage != "en") {
        const QString strCandidate = UiKitPaths::withLanguage(m_strSkinHelp, strLanguage);
        if (QFileInfo::exists(UiKitPaths::resolve(strCandidate))) {
            m_strSkinHelp = strCandidate;
        }
    }
    m_pUi->label_4->setPixmap(QPixmap(UiKitPaths::resolve(m_strSkinHelp)));
    m_pUi->label_4->setScaledContents(true);

    // The list is built once; a second show keeps the items already there.
    if (m_pUi->frmLeftBg->layout()) {
        return;
    }
    QVBoxLayout *pLayout = new QVBoxLayout();
    // Sits behind the early return above, so repeated shows do not connect it again.
    connect(m_pUi->btnOK, &QAbstractButton::clicked, this, &QDialog::accept);
    const QString strCurrent = pRes->currentSkin();
    for (const QString &strSkin : pRes->installSkins()) {
        GwSkinShow *pItem = new GwSkinShow(m_pUi->frmLeftBg);
        pItem->setSkin(strSkin);
        // Makes the buttons exclusive even where each has a parent of its own; Qt's automatic
        // exclusion covers only siblings.
        m_pGroup->addButton(pItem->radioButton());
        pItem->radioButton()->setChecked(strSkin == strCurrent);
        // setChecked() does not emit clicked, so ticking the current skin above announces nothing.
        connect(pItem->radioButton(), &QAbstractButton::clicked, this, &DlgSkinChoose::onSkinChosen);
        pLayout->addWidget(pItem);
    }
    m_pUi->frmLeftBg->setLayout(pLayout);
    // The items arrive after the window was sized: make room for them once
    // they are laid out with their pictures.
    resize(size().expandedTo(sizeHint()));
    // Runs once control is back in the event loop; with the dialog as context, it is dropped if
    // the dialog is destroyed first.
    QTimer::singleShot(0, this, [this]() { resize(size().expandedTo(sizeHint())); });
}

void DlgSkinChoose::onSkinChosen()
{
    QAbstractButton *pChecked = m_pGroup->checkedButton();
    if (!pChecked) {
        return;
    }
    m_strChosenSkin = pChecked->property("skinName").toString();
    // The wait cursor covers the directly connected slots, since emit returns only after they have
    // run.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    emit sgChooseSkin(m_strChosenSkin);
    QApplication::restoreOverrideCursor();
}
