// The title tools in the shell's title bar and the drop-down menu under its
// menu button.
#include "app/MainWindowBase.h"

#include "Framework/YkBoundedXml.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Guide/showGuidDlgHelper.h"
#include "Utility/Log.h"
#include "mainwindow/MainWindow.h"
#include "uikit/TitleTool.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDomDocument>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QUrl>

namespace {

// One row per brand. An empty string means the brand has no page on that network, and
// addFollowUsEntry then makes no entry.
struct SocialLink
{
    const char *pszBrand;
    const char *pszFacebook;
    const char *pszTwitter;
    const char *pszYouTube;
};

// The maker's brands with pages on social networks. This product's own
// brand has none yet, so it shows no "Follow Us" menu.
const SocialLink kSocialLinks[] = {
    {"Quillmark", "https://www.facebook.com/quillmark", "https://twitter.com/quillmark",
        "https://www.youtube.com/@quillmark"},
    {"Brightloom", "https://www.facebook.com/brightloom", "", "https://www.youtube.com/@brightloom"},
    {"Corvale", "https://www.facebook.com/corvale", "https://twitter.com/corvale", ""},
    {"Nimbrel", "", "https://twitter.com/nimbrel", "https://www.youtube.com/@nimbrel"},
    {"Ostrava Soft", "https://www.facebook.com/ostravasoft", "", ""},
    {"Pelliton", "", "", "https://www.youtube.com/@pelliton"},
};

// Hides the menu when the first "hidefollowus" element has a non-zero number as its value.
// Unreadable XML, a missing element or a value that is no number all leave the menu visible.
bool isFollowUsHidden()
{
    QDomDocument document;
    QString strError;
    if (!YkBoundedXml::parse(YkResourceMgr::instance()->affiliateInfoSpecialContent().toUtf8(),
            YkBoundedXml::Bounds(), &document, &strError)) {
        Log("MainWindowBase", 1, "affiliate information skipped: %s", qUtf8Printable(strError));
        return false;
    }
    const QDomElement element = document.elementsByTagName("hidefollowus").item(0).toElement();
    return !element.isNull() && element.attribute("value").toInt() != 0;
}

} // namespace

void MainWindowBase::setupTitleTools()
{
    setCustomTitleContents(m_pTitleTool);
    connect(
        m_pTitleToolUi->btnFeedback, &QAbstractButton::clicked, this, &MainWindowBase::onOpenFeedBackDialog);
    m_pTitleToolUi->btnFeedback->setToolTip(tr("Send us feedback"));
    buildDropdownMenu();
}

// Connects the title buttons and fills the menu from top to bottom, so the order of the calls is
// the order the user sees. m_pMainWindow must exist by now, because it supplies the options
// action.
void MainWindowBase::buildDropdownMenu()
{
    Ui::TitleTool *ui = m_pTitleToolUi;
    connect(ui->btnTitleTools, &QAbstractButton::clicked, this, &MainWindowBase::onMenuBtnClicked);
    connect(ui->btnMini, &QAbstractButton::clicked, this, &MainWindowBase::switchToMiniMode);
    connect(ui->btnTopMost, &QAbstractButton::clicked, this, &MainWindowBase::onSetTopMost);
    connect(ui->btnMiniMain, &QAbstractButton::clicked, this, &MainWindowBase::onMiniMainUI);
    const int nTopMost = YkSettings::instance()->applicationParam("TopMost", 2).toInt();
    // Follows the rule of onChangeTopMost: 1 and 2 show the button as active. Any other stored
    // value counts as 0.
    ui->btnTopMost->setProperty("style", nTopMost == 1 || nTopMost == 2 ? 1 : 0);
    // Needed for the style sheet to notice the property that was just set.
    ui->btnTopMost->style()->unpolish(ui->btnTopMost);
    ui->btnTopMost->style()->polish(ui->btnTopMost);
    ui->btnTitleTools->setToolTip(tr("Menu"));
    updateTopMostToolTip();
    // onDropdownShow and onDropdownHide use the checked state to mark the button while the menu is
    // open.
    ui->btnTitleTools->setCheckable(true);

    m_pMenu = new QMenu(this);
    m_pMenu->setObjectName("Menu");
    connect(m_pMenu, &QMenu::aboutToHide, this, &MainWindowBase::onDropdownHide);
    connect(m_pMenu, SIGNAL(aboutToShow()), this, SLOT(onMenuHelpToShow()));

    // standardAction may return null for a number; that entry is then left out and the rest of the
    // menu is still built.
    auto addStandard = [this](int n) {
        if (QAction *pAction = standardAction(n))
            m_pMenu->addAction(pAction);
    };
    // Records whether a skin or language submenu was added, which decides on the separator after
    // the options entry.
    bool bSubmenu = false;
    if (QMenu *pSkin = skinMenu()) {
        m_pMenu->addMenu(pSkin);
        bSubmenu = true;
    }
    addStandard(1);
    // With fewer than two installed languages there is nothing to choose, so the submenu is left
    // out.
    if (languageMenu() && YkResourceMgr::instance()->installLanguages().size() >= 2) {
        m_pMenu->addMenu(languageMenu());
        bSubmenu = true;
    }
    m_pMenu->addAction(m_pMainWindow->getActionOptions());
    if (bSubmenu)
        m_pMenu->addSeparator();
    addStandard(5);
    addStandard(7);
    m_pMenu->addSeparator();
    if (showGuidDlgHelper::showGuid()) {
        m_pActGuide = new QAction(showGuidDlgHelper::getMenuItemtext(), m_pMenu);
        connect(m_pActGuide, &QAction::triggered, this, &MainWindowBase::onActQuick_learning);
        m_pMenu->addAction(m_pActGuide);
    }
    addStandard(11);
    m_pMenu->addSeparator();
    addStandard(2);
    addStandard(3);
    addStandard(8);
    addFollowUsMenu();
    addStandard(9);
    m_pMenu->addSeparator();
    addStandard(4);
    addStandard(6);
    m_pMenu->addSeparator();
    addStandard(10);
}

// Adds the submenu if the brand is in the table and the affiliate information does not hide it.
// m_pMenu has to exist already, as the submenu is attached to it at the end.
void MainWindowBase::addFollowUsMenu()
{
    const QString strBrand = YkProductInfo::instance()->brand();
    if (getSocialLink(strBrand, true, QString()).isEmpty() || isFollowUsHidden())
        return;
    m_pMenuFollowUs = new QMenu(tr("Follow Us"), this);
    m_pMenuFollowUs->setObjectName("actFollowUS");
    // Facebook needs the product's own switch as well as a link; the other two networks depend on
    // the link alone.
    if (YkProductInfo::instance()->isFacebookEnabled())
        m_pActFacebook = addFollowUsEntry(m_pMenuFollowUs, strBrand, "Facebook");
    m_pActTwitter = addFollowUsEntry(m_pMenuFollowUs, strBrand, "Twitter");
    m_pActYouTube = addFollowUsEntry(m_pMenuFollowUs, strBrand, "YouTube");
    connect(m_pMenuFollowUs, &QMenu::triggered, this, &MainWindowBase::onFollowUS);
    m_pMenu->addMenu(m_pMenuFollowUs);
}

// Answers two questions. With bBrandOnly it returns the brand itself if the table has it, which
// serves as a test for presence; otherwise it returns the brand's link for the network. An unknown
// brand or network and a network without a page all give an empty string.
QString MainWindowBase::getSocialLink(const QString &strBrand, bool bBrandOnly, const QString &strNetwork)
{
    for (const SocialLink &link : kSocialLinks) {
        // The comparison is exact, so a brand spelled with other capitals is not found.
        if (strBrand != QLatin1String(link.pszBrand))
            continue;
        if (bBrandOnly)
            return strBrand;
        if (strNetwork == "Facebook")
            return QString::fromLatin1(link.pszFacebook);
        if (strNetwork == "Twitter")
            return QString::fromLatin1(link.pszTwitter);
        if (strNetwork == "YouTube")
            return QString::fromLatin1(link.pszYouTube);
        return QString();
    }
    return QString();
}

// Returns null when the brand has no page there. Otherwise the action belongs to the menu and is
// deleted with it.
QAction *MainWindowBase::addFollowUsEntry(QMenu *pMenu, const QString &strBrand, const QString &strNetwork)
{
    const QString strUrl = getSocialLink(strBrand, false, strNetwork);
    if (strUrl.isEmpty())
        return nullptr;
    auto *pAction = new QAction(strNetwork, pMenu);
    // onFollowUS reads the link back from this property, so the name must be the same in both
    // places.
    pAction->setProperty("Url", strUrl);
    pMenu->addAction(pAction);
    return pAction;
}

// Switches standard actions 9 and 10 and the feedback button together, skipping an action that
// does not exist.
void MainWindowBase::setMenuActionsEnabled(bool bEnabled)
{
    for (int n : {10, 9}) {
        if (QAction *pAction = standardAction(n))
            pAction->setEnabled(bEnabled);
    }
    m_pTitleToolUi->btnFeedback->setEnabled(bEnabled);
}

void MainWindowBase::onMenuBtnClicked()
{
    // exec() in onDropdownShow blocks, so it is started from a timer and the button can finish
    // handling its click first.
    QTimer::singleShot(10, this, &MainWindowBase::onDropdownShow);
}

void MainWindowBase::onDropdownShow()
{
    QAbstractButton *pButton = m_pTitleToolUi->btnTitleTools;
    // A click already toggles a checkable button, so the state is set outright instead of relying
    // on the toggle.
    pButton->setChecked(true);
    // Checked on each opening, because a recording may have started or ended since; the skin
    // cannot be changed during one.
    if (QMenu *pSkin = skinMenu())
        pSkin->setEnabled(!m_pMainWindow->isRecording());
    m_pMenu->exec(pButton->mapToGlobal(QPoint(0, pButton->height())));
}

// Runs on aboutToHide, so the button is released whether an entry was chosen or the menu was
// dismissed.
void MainWindowBase::onDropdownHide()
{
    m_pTitleToolUi->btnTitleTools->setChecked(false);
}

// Serves all entries of the submenu through its triggered signal; the action carries its own link.
void MainWindowBase::onFollowUS(QAction *pAction)
{
    QDesktopServices::openUrl(QUrl(pAction->property("Url").toString()));
}

void MainWindowBase::onActQuick_learning()
{
    if (m_pMainWindow)
        m_pMainWindow->showModeGuide(true);
}
