/*
 * Gives a main window its frame, its skin, language and help menus, and its remembered place on
 * screen. A choice in the skin or language menu goes to YkResourceMgr first and is stored in
 * YkSettings only once the manager has accepted it; the check marks are then read back from the
 * manager. Menu titles start empty and are filled by retranslateUi, which runs again on a language
 * change event. Hiding the window from within the program saves the position that
 * loadDefaultWindowPos later reads.
 */
#include "Framework/ui/YkMainWindowBase.h"

#include <QActionGroup>
#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QUrl>

#include "Framework/Framework.h"
#include "Framework/ui/YkFrameTitleBar.h"
#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"

namespace {
const char *const kPosKey = "Framework/MainWindowPos";
}

YkMainWindowBase::YkMainWindowBase(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent)
    , m_chrome(this, flags, Qt::Window, "ykMainWindowClient", "ykMainWindowHeader")
{
    // A plain QWidget subclass paints a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    connect(YkResourceMgr::instance(), &YkResourceMgr::skinChanged, this, &YkMainWindowBase::on_changeSkin);
}

YkMainWindowBase::~YkMainWindowBase() = default;

// Hides the non-virtual QWidget::setWindowFlags: a call through a QWidget pointer bypasses
// m_chrome and emits no signal.
void YkMainWindowBase::setWindowFlags(Qt::WindowFlags flags)
{
    if (m_chrome.setFlags(flags))
        emit windowFlagsChanged(windowFlagsValue());
}

void YkMainWindowBase::setWindowFlagsEx(int flagsEx)
{
    if (m_chrome.setFlagsEx(flagsEx))
        emit windowFlagsExChanged(flagsEx);
}

QWidget *YkMainWindowBase::clientFrame()
{
    return m_chrome.clientFrame();
}

void YkMainWindowBase::postCreateDerivedMainWindow(bool bHasTitleBar, bool bShowIcon, QMenuBar *pMenuBar)
{
    m_chrome.buildFrame(bHasTitleBar, bShowIcon && Framework::isAboutIcnShow(), pMenuBar);
    // A title set while there was no title bar was skipped by updateWindowTitle, so it is applied
    // now.
    updateWindowTitle();
}

void YkMainWindowBase::setCustomTitleContents(QWidget *widget)
{
    if (titleBar())
        titleBar()->setCustomContents(widget);
}

void YkMainWindowBase::appendStandardMenus(QMenuBar *pMenuBar)
{
    // One set of menus per window: a second call does nothing, even with another menu bar, because
    // the members can hold only one set.
    if (!pMenuBar || m_pMenuSkin)
        return;
    YkResourceMgr *mgr = YkResourceMgr::instance();

    m_pMenuSkin = pMenuBar->addMenu(QString());
    m_pMenuSkin->setObjectName("menuSkin");
    m_pSkinGroup = new QActionGroup(this);
    for (const QString &skin : mgr->installSkins()) {
        QAction *action = m_pMenuSkin->addAction(mgr->nativeSkinName(skin));
        action->setData(skin);
        action->setCheckable(true);
        m_pSkinGroup->addAction(action);
    }
    // triggered comes from activating an action, not from setChecked, so refreshMenuChecks can set
    // the marks without starting another switch.
    connect(m_pSkinGroup, &QActionGroup::triggered, this, &YkMainWindowBase::onSkinAction);

    m_pMenuLanguage = pMenuBar->addMenu(QString());
    m_pMenuLanguage->setObjectName("menuLanguage");
    m_pLanguageGroup = new QActionGroup(this);
    for (const QString &language : mgr->installLanguages()) {
        const QString name = QLocale(language).nativeLanguageName();
        // Languages appear under their own names, "de" as "Deutsch"; the bare code stands in where
        // Qt knows no name.
        QAction *action = m_pMenuLanguage->addAction(name.isEmpty() ? language : name);
        action->setData(language);
        action->setCheckable(true);
        m_pLanguageGroup->addAction(action);
    }
    connect(m_pLanguageGroup, &QActionGroup::triggered, this, &YkMainWindowBase::onLanguageAction);

    m_pMenuHelp = pMenuBar->addMenu(QString());
    m_pMenuHelp->setObjectName("menuHelp");
    for (int id : {ActHelp, ActHomepage, ActFeedback, ActAbout}) {
        QAction *action = m_pMenuHelp->addAction(QString());
        action->setData(id);
        // The id is also the array index. Slots without an action, such as 3, stay null.
        m_pStandardActions[id] = action;
        // Direct, so that the action works from any menu it is put in.
        connect(action, &QAction::triggered, this, [this, id]() { runStandardAction(id); });
    }
    retranslateUi();
    refreshMenuChecks();
}

QAction *YkMainWindowBase::standardAction(int id) const
{
    // Index 0 is unused, and the array ends at ActLast: ids 0 and 12 both give null.
    return id >= 1 && id <= ActLast ? m_pStandardActions[id] : nullptr;
}

void YkMainWindowBase::retranslateUi()
{
    if (titleBar())
        titleBar()->retranslateUi();
    if (m_pMenuSkin)
        m_pMenuSkin->setTitle(tr("Skin"));
    if (m_pMenuLanguage)
        m_pMenuLanguage->setTitle(tr("Language"));
    if (!m_pMenuHelp)
        return;
    m_pMenuHelp->setTitle(tr("Help"));
    // Entries are recognised by the id in their data. An action that a derived window adds without
    // data reads as 0 and keeps its text; one carrying 1, 2, 4 or 9 would be renamed.
    for (QAction *action : m_pMenuHelp->actions()) {
        switch (action->data().toInt()) {
        case ActHelp:
            action->setText(tr("Online Help"));
            break;
        case ActFeedback:
            action->setText(tr("Feedback"));
            break;
        case ActHomepage:
            action->setText(tr("Homepage"));
            break;
        case ActAbout:
            action->setText(tr("About"));
            break;
        default:
            break;
        }
    }
}

void YkMainWindowBase::refreshMenuChecks()
{
    YkResourceMgr *mgr = YkResourceMgr::instance();
    if (m_pSkinGroup) {
        for (QAction *action : m_pSkinGroup->actions())
            action->setChecked(action->data().toString() == mgr->currentSkin());
    }
    if (m_pLanguageGroup) {
        for (QAction *action : m_pLanguageGroup->actions())
            action->setChecked(action->data().toString() == mgr->currentLanguage());
    }
}

void YkMainWindowBase::onSkinAction(QAction *action)
{
    const QString skin = action->data().toString();
    if (YkResourceMgr::instance()->setCurrentSkin(skin))
        YkSettings::instance()->setCurrentSkin(skin);
    // Qt has already ticked the clicked entry. If the manager refused the skin, this moves the
    // tick back to the one in use.
    refreshMenuChecks();
}

void YkMainWindowBase::onLanguageAction(QAction *action)
{
    const QString language = action->data().toString();
    // The window's answer true means it has handled the change itself (for
    // example by restarting): the language is then not switched here.
    if (language != YkResourceMgr::instance()->currentLanguage() && !onLanguageChanging(language)
        && YkResourceMgr::instance()->setCurrentLanguage(language))
        YkSettings::instance()->setCurrentLanguage(language);
    refreshMenuChecks();
}

void YkMainWindowBase::runStandardAction(int id)
{
    YkProductInfo *info = YkProductInfo::instance();
    switch (id) {
    case ActHelp:
        openSupportPage();
        break;
    case ActFeedback:
        onFeedbackRequested(true);
        break;
    case ActHomepage:
        if (info->pageUrlOf("productUrl").isValid())
            QDesktopServices::openUrl(info->pageUrlOf("productUrl"));
        break;
    case ActAbout:
        YkMessageBox::information(this, info->productName(),
            QString("%1 %2\n%3").arg(info->productName(), info->productVersion(), info->companyFullName()));
        break;
    default:
        break;
    }
}

QString YkMainWindowBase::supportUrl()
{
    // Asks for the current language on each call, so the address follows a language switch.
    return YkProductInfo::instance()->supportUrl(YkResourceMgr::instance()->currentLanguage());
}

void YkMainWindowBase::openSupportPage()
{
    const QUrl url = YkProductInfo::instance()->pageUrl(supportUrl());
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

// Run before a menu holding the standard entries opens: check marks as they
// stand, and entries that lead nowhere for this product disabled.
void YkMainWindowBase::onMenuHelpToShow()
{
    refreshMenuChecks();
    // The same test as in openSupportPage, so a visible entry has a valid page. Before
    // appendStandardMenus the action is null and is skipped.
    if (QAction *help = standardAction(ActHelp))
        help->setVisible(YkProductInfo::instance()->pageUrl(supportUrl()).isValid());
    if (QAction *homepage = standardAction(ActHomepage))
        homepage->setVisible(YkProductInfo::instance()->pageUrlOf("productUrl").isValid());
}

void YkMainWindowBase::updateWindowTitle()
{
    if (!titleBar())
        return;
    const QString title = windowTitle();
    titleBar()->setTitle(title.isEmpty() ? YkProductInfo::instance()->productName() : title);
}

void YkMainWindowBase::setLargeIcon(const QString &path)
{
    // The path is kept even when it yields no icon; the window then keeps the icon it had.
    m_strLargeIcon = path;
    QIcon icon(path);
    if (!icon.isNull())
        setWindowIcon(icon);
}

void YkMainWindowBase::loadDefaultWindowPos(int x, int y, bool bCenter)
{
    // The default lies far off any real screen, so a first start fails the test below and takes
    // the default place.
    const QPoint saved
        = YkSettings::instance()->applicationParam(kPosKey, QPoint(-100000, -100000)).toPoint();
    QSize size = this->size();
    const YkResourceMgr *mgr = YkResourceMgr::instance();
    // The configured program size applies only when both sides are positive and nobody has resized
    // the window explicitly.
    if (mgr->programWidth() > 0 && mgr->programHeight() > 0 && !testAttribute(Qt::WA_Resized))
        size = QSize(mgr->programWidth(), mgr->programHeight());
    for (QScreen *screen : QGuiApplication::screens()) {
        // Only a position whose title bar is still reachable is reused.
        if (screen->availableGeometry().contains(saved + QPoint(20, 10))) {
            resize(size);
            move(saved);
            return;
        }
    }
    resize(size);
    QScreen *primary = QGuiApplication::primaryScreen();
    if (bCenter && primary) {
        QRect rect(QPoint(0, 0), size);
        // An 800 x 600 window on an available area of 1920 x 1040 at (0, 0) lands at (560, 220).
        rect.moveCenter(primary->availableGeometry().center());
        move(rect.topLeft());
    } else {
        move(x, y);
    }
}

void YkMainWindowBase::saveWindowPos()
{
    // In these states the geometry is not the place the user gave the normal window, so the
    // earlier saved position stays.
    if (isMinimized() || isMaximized() || isFullScreen())
        return;
    YkSettings::instance()->setApplicationParam(kPosKey, frameGeometry().topLeft());
}

void YkMainWindowBase::setAppEventLoopStarted()
{
    m_bEventLoopStarted = true;
}

void YkMainWindowBase::on_changeSkin()
{
    refreshMenuChecks();
    // Polishing again makes the style re-evaluate its rules for this window; setCurrentSkin has
    // set the new sheet before it emits skinChanged.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void YkMainWindowBase::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::LanguageChange:
        retranslateUi();
        // The product name may be standing in for an empty title, so it is fetched again.
        updateWindowTitle();
        break;
    case QEvent::WindowTitleChange:
        updateWindowTitle();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void YkMainWindowBase::hideEvent(QHideEvent *event)
{
    // Spontaneous hides come from the window system, for example on minimising; only a hide made
    // by the program, closing included, saves the position.
    if (!event->spontaneous())
        saveWindowPos();
    QWidget::hideEvent(event);
}
