/*
 * Runs the program's tray icon: its context menu, the texts with the current hotkeys and an icon
 * animated once a second. The rest of the program calls the set...State() methods, which choose
 * the visible menu entries and the frame list; menu clicks go back out as signals, some with a
 * usage event besides. All states share one set of actions, so most of them hide everything first
 * and then show their own. A single timer feeds event(), which draws from the current frame list.
 * The constructor has to create the actions, fill the menus and connect, in that order, before a
 * state can be set.
 */
#include "app/YkSystemTrayIcon.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "app/CEIPWrapper.h"
#include "app/Utils.h"
#include "hotkeys/HotkeyManage.h"

#include <QAction>
#include <QDateTime>
#include <QFontMetrics>
#include <QMenu>
#include <QTimerEvent>

YkSystemTrayIcon *YkSystemTrayIcon::s_pInstance = nullptr;

namespace {
const int kFrameMs = 1000;
// -1 leaves the answer to the system; 0 and above override it in isAvailable(), 0 meaning no tray.
int g_nAvailableForTesting = -1;
}

bool YkSystemTrayIcon::isAvailable()
{
    if (g_nAvailableForTesting >= 0)
        return g_nAvailableForTesting != 0;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void YkSystemTrayIcon::setAvailabilityForTesting(int nAvailable)
{
    g_nAvailableForTesting = nAvailable;
}

// Created at first use and owned here until release(). A call after release() builds a new icon
// with no frames loaded, so the icon lists must be set again.
YkSystemTrayIcon *YkSystemTrayIcon::instance()
{
    if (!s_pInstance)
        s_pInstance = new YkSystemTrayIcon;
    return s_pInstance;
}

void YkSystemTrayIcon::release()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

YkSystemTrayIcon::YkSystemTrayIcon()
{
    // Queued, so the texts are updated from the event loop, after the code that changed the hotkey
    // has returned.
    connect(HotkeyManage::instance(), &HotkeyManage::sgChangeText, this,
        &YkSystemTrayIcon::onHotkeyTextChanged, Qt::QueuedConnection);
    createActions();
    fillMenus();
    connectActions();
    setToolTip(YkProductInfo::instance()->productName(QString()));
    // No icons are loaded yet at this point: this sets up the menu and starts the timer with an
    // empty frame list, which event() later fills from the normal frames.
    setNormalState(false);
    // Asked once, here: a later change of the mode does not enable or disable these two entries.
    const bool bExtended = isHighPerformanceMode();
    m_pActScrolling->setEnabled(bExtended);
    m_pActPopupMenu->setEnabled(bExtended);
}

YkSystemTrayIcon::~YkSystemTrayIcon()
{
    if (m_nTimerId)
        killTimer(m_nTimerId);
    // The base class is made to let go of the menu before it is deleted. Both menus have no
    // parent, and addMenu() takes no ownership, so each is deleted by hand; the actions are
    // children of this object and go with it.
    setContextMenu(nullptr);
    delete m_pMenu;
    delete m_pSnapshotMenu;
}

void YkSystemTrayIcon::createActions()
{
    for (QAction **ppAction : {&m_pActStart, &m_pActResume, &m_pActPause, &m_pActStop, &m_pActSnapshot,
             &m_pActScreenCapture, &m_pActScrolling, &m_pActPopupMenu, &m_pActPreferences, &m_pActShowFloat,
             &m_pActHideFloat, &m_pActShowMain, &m_pActExit})
        *ppAction = new QAction(this);
    // Both menus must exist before retranslate(), which sets the submenu's title.
    m_pSnapshotMenu = new QMenu;
    m_pMenu = new QMenu;
    retranslate();
    connect(m_pMenu, &QMenu::aboutToShow, this, &YkSystemTrayIcon::onMenuAboutToShow);
    connect(m_pSnapshotMenu, &QMenu::aboutToShow, this, &YkSystemTrayIcon::onSnapshotMenuAboutToShow);
}

void YkSystemTrayIcon::fillMenus()
{
    m_pSnapshotMenu->addAction(m_pActScreenCapture);
    m_pSnapshotMenu->addAction(m_pActScrolling);
    m_pSnapshotMenu->addAction(m_pActPopupMenu);
    for (QAction *pAction : {m_pActStart, m_pActResume, m_pActPause, m_pActStop, m_pActSnapshot})
        m_pMenu->addAction(pAction);
    // This is the submenu's own entry in the main menu, kept so that a state can show or hide the
    // whole submenu. It is separate from m_pActSnapshot, the direct entry used while recording.
    m_pActSnapshotMenu = m_pMenu->addMenu(m_pSnapshotMenu);
    for (QAction *pAction : {m_pActPreferences, m_pActShowFloat, m_pActHideFloat, m_pActShowMain, m_pActExit})
        m_pMenu->addAction(pAction);
    retranslate();
    setContextMenu(m_pMenu);
}

void YkSystemTrayIcon::connectActions()
{
    connect(m_pActStart, &QAction::triggered, this, &YkSystemTrayIcon::startTriggered);
    connect(m_pActResume, &QAction::triggered, this, &YkSystemTrayIcon::resumeTriggered);
    connect(m_pActPause, &QAction::triggered, this, &YkSystemTrayIcon::pauseTriggered);
    connect(m_pActStop, &QAction::triggered, this, &YkSystemTrayIcon::stopTriggered);
    connect(m_pActSnapshot, &QAction::triggered, this, &YkSystemTrayIcon::snapshotTriggered);
    connect(m_pActScreenCapture, &QAction::triggered, this, &YkSystemTrayIcon::snapshotTriggered);
    connect(m_pActScrolling, &QAction::triggered, this, &YkSystemTrayIcon::snapLongTriggered);
    connect(m_pActPopupMenu, &QAction::triggered, this, &YkSystemTrayIcon::snapMenuTriggered);
    connect(m_pActPreferences, &QAction::triggered, this, &YkSystemTrayIcon::preferenceTriggered);
    connect(m_pActShowFloat, &QAction::triggered, this, &YkSystemTrayIcon::showFloatTriggered);
    connect(m_pActHideFloat, &QAction::triggered, this, &YkSystemTrayIcon::hideFloatTriggered);
    connect(m_pActShowMain, &QAction::triggered, this, &YkSystemTrayIcon::showMainTriggered);
    connect(m_pActExit, &QAction::triggered, this, &YkSystemTrayIcon::exitTriggered);

    // Builds one slot per event id; the id is captured by value, as the slot runs long after
    // sendId() has returned. The direct and the submenu screen capture share an id, just as they
    // share a signal.
    auto sendId = [](int nId) { return [nId]() { CEIPWrapper::instance()->sendEventById(nId); }; };
    connect(m_pActSnapshot, &QAction::triggered, this, sendId(CEIP_SHOT_TRAY));
    connect(m_pActScreenCapture, &QAction::triggered, this, sendId(CEIP_SHOT_TRAY));
    connect(m_pActScrolling, &QAction::triggered, this, sendId(CEIP_SHOT_TRAY_LONG));
    connect(m_pActPopupMenu, &QAction::triggered, this, sendId(CEIP_SHOT_TRAY_MENU));

    // Connected after the relays above, so directly connected receivers of showFloatTriggered and
    // hideFloatTriggered run before the two entries are swapped.
    connect(m_pActShowFloat, &QAction::triggered, this, &YkSystemTrayIcon::onFloatActionTriggered);
    connect(m_pActHideFloat, &QAction::triggered, this, &YkSystemTrayIcon::onFloatActionTriggered);
    connect(this, &QSystemTrayIcon::activated, this, &YkSystemTrayIcon::onActivated);
}

// Sets the text only if the action belongs to the given hotkey; otherwise it returns without a
// change. So callers can offer every action: hotkey 1 reaches Resume and Pause, hotkey 6 both
// float panel entries.
void YkSystemTrayIcon::setActionText(QAction *pAction, int nHotkey)
{
    // Runs parallel to lstOrder below: entry n describes action n, so a new action must go into
    // both at the same place. The tab puts the key in the menu's shortcut column, and QT_TR_NOOP
    // only marks the text, which tr() translates at use.
    static const struct
    {
        int nHotkey;
        const char *pszText;
    } kTexts[] = {{0, QT_TR_NOOP("Start\t%1")}, {1, QT_TR_NOOP("Resume\t%1")}, {1, QT_TR_NOOP("Pause\t%1")},
        {0, QT_TR_NOOP("Stop\t%1")}, {2, QT_TR_NOOP("Snapshot\t%1")}, {2, QT_TR_NOOP("Screen Capture\t%1")},
        {3, QT_TR_NOOP("Scrolling Window\t%1")}, {4, QT_TR_NOOP("Popup Menu Capture\t%1")},
        {6, QT_TR_NOOP("Show float panel\t%1")}, {6, QT_TR_NOOP("Hide float panel\t%1")}};
    const QList<QAction *> lstOrder = {m_pActStart, m_pActResume, m_pActPause, m_pActStop, m_pActSnapshot,
        m_pActScreenCapture, m_pActScrolling, m_pActPopupMenu, m_pActShowFloat, m_pActHideFloat};
    const int nIndex = lstOrder.indexOf(pAction);
    if (nIndex < 0 || kTexts[nIndex].nHotkey != nHotkey)
        return;
    const QString strKey = HotkeyManage::instance()->getHotkey(nHotkey).toString(QKeySequence::PortableText);
    pAction->setText(tr(kTexts[nIndex].pszText).arg(strKey));
}

void YkSystemTrayIcon::retranslate()
{
    // A language change may arrive before createActions() has run.
    if (!m_pActStart)
        return;
    // Every hotkey number that occurs in kTexts must be listed here, or its entries keep the old
    // language.
    for (int nHotkey : {0, 1, 2, 3, 4, 6})
        onHotkeyTextChanged(nHotkey);
    m_pActPreferences->setText(tr("Preferences"));
    m_pActShowMain->setText(tr("Show main window"));
    m_pActExit->setText(tr("Exit"));
    m_pSnapshotMenu->setTitle(tr("Snapshot"));
    setToolTip(YkProductInfo::instance()->productName(QString()));
}

void YkSystemTrayIcon::onHotkeyTextChanged(int nType)
{
    for (QAction *pAction : {m_pActStart, m_pActResume, m_pActPause, m_pActStop, m_pActSnapshot,
             m_pActScreenCapture, m_pActScrolling, m_pActPopupMenu, m_pActShowFloat, m_pActHideFloat})
        setActionText(pAction, nType);
}

// Covers the main menu with the submenu's entry, but not the actions inside the submenu, which
// keep their visibility.
void YkSystemTrayIcon::hideAllActions()
{
    for (QAction *pAction : m_pMenu->actions())
        pAction->setVisible(false);
}

// Offers snapshots through the submenu; the direct Snapshot entry and both float panel entries
// stay hidden.
void YkSystemTrayIcon::setNormalState(bool bShowMainWindow)
{
    hideAllActions();
    for (QAction *pAction : {m_pActStart, m_pActSnapshotMenu, m_pActPreferences, m_pActExit})
        pAction->setVisible(true);
    m_pActShowMain->setVisible(bShowMainWindow);
    useFrames(m_lstNormalFrames, true);
    m_bNormalState = true;
}

void YkSystemTrayIcon::setRecordingState(bool bShowSnapshot)
{
    hideAllActions();
    for (QAction *pAction : {m_pActPause, m_pActStop, m_pActHideFloat})
        pAction->setVisible(true);
    m_pActSnapshot->setVisible(bShowSnapshot);
    // The running timer is kept, so the next frame comes at its usual beat and not a full second
    // from now.
    useFrames(m_lstRecordingFrames, false);
}

// Changes only the Resume and Pause pair and leaves the other entries as they are, so it builds on
// the menu setRecordingState() made. setResumedState() is its reverse.
void YkSystemTrayIcon::setPausedState()
{
    m_pActResume->setVisible(true);
    m_pActPause->setVisible(false);
    useFrames(m_lstPauseFrames, true);
}

void YkSystemTrayIcon::setResumedState()
{
    m_pActPause->setVisible(true);
    m_pActResume->setVisible(false);
    useFrames(m_lstRecordingFrames, true);
}

// Leaves no entry of the main menu visible until another state is set.
void YkSystemTrayIcon::setStoppedState()
{
    hideAllActions();
    useFrames(m_lstNormalFrames, true);
}

void YkSystemTrayIcon::setCameraState()
{
    hideAllActions();
    for (QAction *pAction : {m_pActStart, m_pActSnapshot, m_pActHideFloat})
        pAction->setVisible(true);
    useFrames(m_lstNormalFrames, true);
}

// Without a connection the menu has no visible entry. With one, Snapshot appears only if
// setSnapshotHidden() has not ruled it out.
void YkSystemTrayIcon::setMirrorState(bool bConnected)
{
    hideAllActions();
    if (bConnected) {
        m_pActStart->setVisible(true);
        m_pActSnapshot->setVisible(m_bSnapshotAllowed);
        m_pActHideFloat->setVisible(true);
    }
    useFrames(m_lstNormalFrames, true);
    m_bNormalState = false;
}

void YkSystemTrayIcon::setStartEnabled(bool bEnabled)
{
    m_pActStart->setEnabled(bEnabled);
}

void YkSystemTrayIcon::setFloatPanelHidden(bool bHidden)
{
    m_pActShowFloat->setVisible(bHidden);
    m_pActHideFloat->setVisible(!bHidden);
}

void YkSystemTrayIcon::setFloatPanelActionsVisible(bool bVisible)
{
    m_pActShowFloat->setVisible(bVisible);
    m_pActHideFloat->setVisible(bVisible);
}

// Hiding takes effect at once. Allowing is only remembered for the next setMirrorState() and does
// not bring the entry back by itself.
void YkSystemTrayIcon::setSnapshotHidden(bool bHidden)
{
    m_bSnapshotAllowed = !bHidden;
    if (bHidden)
        m_pActSnapshot->setVisible(false);
}

// Paths are separated by semicolons and empty parts count as well: "a;;b" gives three frames, the
// middle one a null pixmap.
QList<QPixmap> YkSystemTrayIcon::loadFrames(const QString &strIcons)
{
    QList<QPixmap> lstFrames;
    for (const QString &strPath : strIcons.split(';', Qt::KeepEmptyParts, Qt::CaseSensitive))
        lstFrames << QPixmap(strPath);
    return lstFrames;
}

void YkSystemTrayIcon::setNormalIcons(const QString &strIcons)
{
    m_strNormalIcons = strIcons;
    m_lstNormalFrames = loadFrames(strIcons);
    // The icon is there before the tray shows it, not a frame time later.
    if (icon().isNull())
        showFrame(m_lstNormalFrames);
}

// Takes effect at the next state change that uses these frames, as the list being shown is a copy.
// The same goes for the recording icons.
void YkSystemTrayIcon::setPauseIcons(const QString &strIcons)
{
    m_strPauseIcons = strIcons;
    m_lstPauseFrames = loadFrames(strIcons);
}

void YkSystemTrayIcon::setRecordingIcons(const QString &strIcons)
{
    m_strRecordingIcons = strIcons;
    m_lstRecordingFrames = loadFrames(strIcons);
}

void YkSystemTrayIcon::showFrame(const QList<QPixmap> &lstFrames)
{
    if (lstFrames.isEmpty())
        return;
    // The clock picks the frame, so no position has to be stored: with three frames, second 10
    // shows index 1 and second 11 index 2.
    const int nSecond = QTime::currentTime().second();
    setIcon(QIcon(lstFrames.at(nSecond % lstFrames.size())));
}

// A list that is still empty is accepted; the next tick replaces it with the normal frames.
void YkSystemTrayIcon::useFrames(const QList<QPixmap> &lstFrames, bool bRestartTimer)
{
    m_lstCurrentFrames = lstFrames;
    if (bRestartTimer || !m_nTimerId)
        restartTimer();
}

void YkSystemTrayIcon::restartTimer()
{
    if (m_nTimerId)
        killTimer(m_nTimerId);
    m_nTimerId = startTimer(kFrameMs, Qt::CoarseTimer);
}

bool YkSystemTrayIcon::event(QEvent *pEvent)
{
    if (pEvent->type() == QEvent::Timer) {
        // With nothing to show, this tick only takes over the normal frames and the next one draws
        // them. If those are empty too, the icon stays as it is.
        if (m_lstCurrentFrames.isEmpty())
            m_lstCurrentFrames = m_lstNormalFrames;
        else
            showFrame(m_lstCurrentFrames);
    } else if (pEvent->type() == QEvent::LanguageChange) {
        retranslate();
    }
    return QSystemTrayIcon::event(pEvent);
}

// Done each time a menu is about to open, because hotkeys, language and state change the texts and
// the visible entries. At zoom 1.5 and a widest text of 120 pixels the width is 150 + 120 = 270.
void YkSystemTrayIcon::fitMenuWidth(QMenu *pMenu)
{
    const QFontMetrics metrics(pMenu->font());
    int nWidest = 0;
    for (QAction *pAction : pMenu->actions()) {
        if (pAction->isVisible())
            nWidest = qMax(nWidest, metrics.boundingRect(pAction->text()).width());
    }
    pMenu->setFixedWidth(int(YkResourceMgr::getZoomDPI() * 100 + nWidest));
}

void YkSystemTrayIcon::onMenuAboutToShow()
{
    fitMenuWidth(m_pMenu);
}

void YkSystemTrayIcon::onSnapshotMenuAboutToShow()
{
    fitMenuWidth(m_pSnapshotMenu);
}

void YkSystemTrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    // Only a plain click is passed on; other reasons, such as the context menu or a double click,
    // are ignored.
    if (reason == QSystemTrayIcon::Trigger)
        emit activeTriggered();
}

void YkSystemTrayIcon::onFloatActionTriggered()
{
    // Relies on sender(), so it has to be reached through a signal of one of the two actions; from
    // anywhere else it does nothing.
    if (sender() == m_pActShowFloat) {
        m_pActHideFloat->setVisible(true);
        m_pActShowFloat->setVisible(false);
    } else if (sender() == m_pActHideFloat) {
        m_pActShowFloat->setVisible(true);
        m_pActHideFloat->setVisible(false);
    }
}
