/*
 * Runs the wizard that takes the user from choosing a phone type to a connection by Wi-Fi or USB.
 * MirrorManager's record type is the state shared by all steps: the buttons and the device list
 * set it, and later slots read it to decide what a click or a step change means. Changing mode
 * within the guide, or going home, passes through showSwitchingPrompt(), which releases the old
 * session inside a nested event loop. The wizard can be destroyed during such a loop, so callers
 * hold a QPointer to it and test that before going on. Layout changes lead, by way of
 * eventFilter() and a zero timer, to growToContents().
 */
#include "MirrorManage/DlgMirrorRecorder.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "MirrorManage/DlgMirrorHelp.h"
#include "MirrorManage/DlgVersionWarning.h"
#include "MirrorManage/FrmAdbWifiPair.h"
#include "MirrorManage/FrmAdbWifiQr.h"
#include "MirrorManage/FrmCGAndroidAppInstall.h"
#include "MirrorManage/FrmCGAndroidFailed.h"
#include "MirrorManage/FrmCGAndroidTurnOnDeveloper.h"
#include "MirrorManage/MirrorHost.h"
#include "MirrorManage/MirrorManager.h"
#include "MirrorManage/WindowPlace.h"
#include "Utility/Log.h"
#include "recording/ui/RecordControl.h"
#include "uikit/ProgressDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

const char *const DlgMirrorRecorder::kBonjourService = "Bonjour Service";

DlgMirrorRecorder::DlgMirrorRecorder(QWidget *parent)
    : YkDialogBase(parent, Qt::WindowFlags(), false)
{
    setObjectName(QStringLiteral("DlgMirrorRecorder"));
    setWindowTitle(tr("Veruz Izururuv"));
    resize(640, 250);
    // Makes the stacks and the named widgets. It has to come before init(), which looks many of
    // them up by object name.
    buildForm();
    m_pStkContent->setCurrentIndex(0);
    m_pStkGuide->setCurrentIndex(0);
    setWindowFlags(windowFlags() | Qt::WindowCloseButtonHint);
    // The skin's sheet sets the animation properties before they are read.
    ensurePolished();
    MirrorHost::instance()->traySetMirrorState(false);
    init();
    m_pInstallTimer = new QTimer;
    m_pInstallTimer->setSingleShot(true);
    connect(m_pInstallTimer, &QTimer::timeout, this, &DlgMirrorRecorder::onTimerOutInstall);
    // Once the layouts have placed what a change showed (they run on the
    // same turn of the event loop, in no fixed order).
    m_pGrowTimer = new QTimer(this);
    m_pGrowTimer->setSingleShot(true);
    m_pGrowTimer->setInterval(0);
    connect(m_pGrowTimer, &QTimer::timeout, this, &DlgMirrorRecorder::growToContents);
    installEventFilter(this);
    postCreateDerivedDialog(true, false, nullptr);
    Log("DlgMirrorRecorder", 1, "DlgMirrorRecorder");
    // The rest of the constructor sets up developer shortcuts. A missing or non-numeric parameter
    // converts to 0 and ends it here, so setup that the wizard needs in general belongs above this
    // line.
    if (YkProductInfo::instance()->extendParam(QStringLiteral("skinShortcut")).toInt() == 0)
        return;
    const std::pair<const char *, void (DlgMirrorRecorder::*)()> keys[2] = {
        {"ctrl+1", &DlgMirrorRecorder::onShortcut}, {"ctrl+4", &DlgMirrorRecorder::showProtocolVersionDlg}};
    for (const auto &key : keys) {
        auto *pShortcut = new QShortcut(QKeySequence(QLatin1String(key.first)), this);
        pShortcut->setAutoRepeat(false);
        connect(pShortcut, &QShortcut::activated, this, key.second);
    }
    auto *pVad = new QShortcut(QKeySequence(QStringLiteral("ctrl+alt+1")), this);
    pVad->setAutoRepeat(false);
    connect(pVad, &QShortcut::activated, this, [] { RecordControl::instance()->requestVadInstall(); });
}

DlgMirrorRecorder::~DlgMirrorRecorder()
{
    Log("DlgMirrorRecorder", 1, "~DlgMirrorRecorder");
    if (MirrorManager *pManager = MirrorManager::existing())
        pManager->setMirrorRecordType(MirrorManager::RecordTypeNone);
    // These two timers have no parent, unlike m_pGrowTimer, so they are deleted by hand.
    // m_pProcessTimer is made at the first prompt; deleting it while null does nothing.
    delete m_pInstallTimer;
    delete m_pProcessTimer;
}

void DlgMirrorRecorder::init()
{
    MirrorManager *pManager = MirrorManager::instance();
    pManager->setConnectMirrorStep(MirrorManager::StepIdle);
    // The entries go in before the signal is connected: the first entry of an empty list moves the
    // current index from -1 to 0, which would run onDeviceCmbChanged() during construction. The
    // data, 0 for iOS and 1 for Android, is what the slots read back.
    m_pCombo->addItem(tr("iOS"), 0);
    m_pCombo->addItem(tr("Android"), 1);
    connect(m_pCombo, SIGNAL(currentIndexChanged(int)), this, SLOT(onDeviceCmbChanged()));
    m_pBtnUSB->hide();
    m_pBtnVideoGuid->setChecked(true);
    m_pStkContent->setCurrentWidget(findChild<QWidget *>(QStringLiteral("pagePhoneSelect")));
    const QString strLink = QStringLiteral("<a href=\"#\">%1</a>");
    findChild<QLabel *>(QStringLiteral("lblWifiGuidInfo3"))
        ->setText(tr("3. Select \"%1\" and wait until the connection is successful.")
                      .arg(receiverWord(YkProductInfo::instance()->brand())));
    findChild<QLabel *>(QStringLiteral("lblWifiGuidInfo4"))
        ->setText(tr("4. If you try all the operations above but still cannot connect, please ")
            + strLink.arg(tr("click here to restart the service and try again.")));
    findChild<QLabel *>(QStringLiteral("lblWifiGuid8"))->setText(strLink.arg(tr("Can not connect?")));
    setAndroidTexts();
    showScreenMirroringGuide();
    wireButtons();
    wireManager();
    // With the wizard as context the call is dropped if the wizard is gone within the second. The
    // manager is fetched again when the timer fires, since it may no longer exist then.
    QTimer::singleShot(1000, this, [] {
        if (MirrorManager *pManager = MirrorManager::existing())
            pManager->onRefreshNetAddress();
    });
}

void DlgMirrorRecorder::wireButtons()
{
    // Names have to match those given in buildForm(). A name that is not found hands connect() a
    // null sender, which makes Qt print a warning and leaves the button without effect.
    auto button = [this](const char *szName) { return findChild<QToolButton *>(QLatin1String(szName)); };
    connect(button("btniOSSelect"), &QToolButton::clicked, this, &DlgMirrorRecorder::onPhoneSelected);
    connect(button("btnAndroidSelect"), &QToolButton::clicked, this, &DlgMirrorRecorder::onPhoneSelected);
    connect(m_pBtnWifi, &QToolButton::clicked, this, &DlgMirrorRecorder::onBtnWifiClicked);
    connect(m_pBtnUSB, &QToolButton::clicked, this, &DlgMirrorRecorder::onBtnUSBClicked);
    connect(button("btnHome"), &QToolButton::clicked, this, &DlgMirrorRecorder::onBtnHomeClicked);
    for (const char *szName : {"lblWifiGuid8", "lblWifiGuid8_2", "labUSBRemind2"})
        connect(findChild<QLabel *>(QLatin1String(szName)), &QLabel::linkActivated, this,
            &DlgMirrorRecorder::showConnectHelp);
    // DlgMirrorHelp uses the names labAndroidConnectFailed2 and labAndroidConnectFailed3 for other
    // lines and is created as a child of the wizard. These searches run during construction,
    // before such a popup exists; repeated while one is open, they could find its labels.
    connect(findChild<QLabel *>(QStringLiteral("labAndroidConnectFailed2")), SIGNAL(linkActivated(const QString &)),
        this, SLOT(onFirewallHelp(const QString &)));
    connect(findChild<QLabel *>(QStringLiteral("labAndroidConnectFailed3")), SIGNAL(linkActivated(const QString &)),
        this, SLOT(onRestartServer(const QString &)));
    connect(findChild<QLabel *>(QStringLiteral("labAndroidConnectFailed4")), SIGNAL(linkActivated(const QString &)),
        this, SLOT(onFeedback(const QString &)));
    connect(findChild<QLabel *>(QStringLiteral("lblWifiGuidInfo4")), &QLabel::linkActivated, this, [] {
        MirrorManager::instance()->reStartMirrorServer();
    });
    connect(button("btnRetryAndroidConnect"), &QToolButton::clicked, this,
        [] { emit MirrorManager::instance()->sgReStartiOSServer(); });
    connect(m_pBtnVideoGuid, &QToolButton::clicked, this, &DlgMirrorRecorder::showScreenMirroringGuide);
    connect(m_pBtnAudioGuid, &QToolButton::clicked, this, &DlgMirrorRecorder::showAudioMirroringGuide);
    for (const char *szName : {"btnInstallBonjour", "btnInstallBonjour2", "btnReinstallBonjour"})
        connect(button(szName), &QToolButton::clicked, this, &DlgMirrorRecorder::onInstallBonjour);
    connect(button("btnBonjourInstalled"), &QToolButton::clicked, this, &DlgMirrorRecorder::onBonjourInstalled);
    for (const char *szName : {"btnRestartBonjour", "btnRestartBonjour2", "btnRestartBonjour3"})
        connect(button(szName), &QToolButton::clicked, this, &DlgMirrorRecorder::onStartiOSServer);
    connect(findChild<QLabel *>(QStringLiteral("lblAndroidWifiGuid1")), &QLabel::linkActivated, this,
        &DlgMirrorRecorder::onInstallAppLinkActivated);
    for (QToolButton *pWay : {m_pBtnQRCode, m_pBtnPINCode, m_pBtnCast})
        connect(pWay, &QToolButton::clicked, this, &DlgMirrorRecorder::onAndroidWifiModeClicked);
    connect(button("btnStartMirrorAndroid"), &QToolButton::clicked, this, &DlgMirrorRecorder::slotStartMirrorAndroid);
    // The two pairing forms send their requests straight to the manager. Failures come back by
    // sgWifiAdbFailed, which wireManager() connects to both forms, whichever of them is showing.
    connect(m_pFrmAdbPair, &FrmAdbWifiPair::sgConnect, MirrorManager::instance(), &MirrorManager::connectWifiAdb);
    connect(m_pFrmAdbQr, &FrmAdbWifiQr::sgStart, MirrorManager::instance(), &MirrorManager::pairWifiAdbQr);
    connect(m_pFrmAdbQr, &FrmAdbWifiQr::sgStop, MirrorManager::instance(), &MirrorManager::stopWifiAdbQr);
    connect(m_pFrmTurnOnDeveloper, &FrmCGAndroidTurnOnDeveloper::sgHelp, this,
        &DlgMirrorRecorder::slAndroidTurnOnDeveloperHelp);
    connect(m_pFrmTurnOnDeveloper, &FrmCGAndroidTurnOnDeveloper::sgUSBConnectWaited, this,
        &DlgMirrorRecorder::slUSBConnectWaited);
    connect(m_pFrmAppInstall, &FrmCGAndroidAppInstall::sgPrivacy, this, &DlgMirrorRecorder::slPrivacyPolicy);
    connect(m_pFrmAppInstall, &FrmCGAndroidAppInstall::sgShowInstallHelp, this,
        &DlgMirrorRecorder::slShowAndroidApkInstallHelp);
    auto *pFailed = findChild<FrmCGAndroidFailed *>();
    connect(pFailed, &FrmCGAndroidFailed::sgSwitchAndroidWifi, this, &DlgMirrorRecorder::onBtnWifiClicked);
    connect(pFailed, &FrmCGAndroidFailed::sgFileTransfer, this, &DlgMirrorRecorder::slAndroidFailedFileTransfer);
    connect(pFailed, &FrmCGAndroidFailed::sgInstallDriver, this, &DlgMirrorRecorder::slAndroidFailedInstallDriver);
    connect(pFailed, &FrmCGAndroidFailed::sgHelp, this, &DlgMirrorRecorder::slAndroidFailedHelp);
}

void DlgMirrorRecorder::wireManager()
{
    MirrorManager *pManager = MirrorManager::instance();
    // Hiding also reaches eventFilter(), which stops the QR pairing, so a successful connection
    // ends that as well.
    connect(pManager, &MirrorManager::connected, this, &QWidget::hide);
    connect(pManager, &MirrorManager::netWorkInfo, this, &DlgMirrorRecorder::onNetWorkInfo);
    connect(pManager, &MirrorManager::showDlgMirrorRecorder, this, &DlgMirrorRecorder::onShowWizard);
    connect(pManager, &MirrorManager::sgNetError, this, &DlgMirrorRecorder::onNetError);
    connect(pManager, &MirrorManager::sgMirrorStartAlert, this, &DlgMirrorRecorder::onAndroidMirrorStartAlert);
    connect(pManager, &MirrorManager::sgReStartAndroidMirrorServer, this,
        &DlgMirrorRecorder::onReStartAndroidMirrorServer);
    connect(pManager, &MirrorManager::stopAndroidWifi, this, &DlgMirrorRecorder::onStopAndroidWifi);
    connect(pManager, &MirrorManager::sgAndroidWifiConnectFailed, this,
        &DlgMirrorRecorder::slotAndroidWifiConnectFailed);
    connect(pManager, &MirrorManager::sgAndroidStartMirror, this, &DlgMirrorRecorder::slotAndroidStartMirror);
    connect(pManager, &MirrorManager::sgWifiAdbFailed, m_pFrmAdbPair, &FrmAdbWifiPair::showOutcome);
    connect(pManager, &MirrorManager::sgWifiAdbFailed, m_pFrmAdbQr, &FrmAdbWifiQr::showOutcome);
    connect(pManager, &MirrorManager::sgUSBAndroidADBOK, this, &DlgMirrorRecorder::slotUSBAndroidADBOK);
    connect(pManager, &MirrorManager::sgCurAndroidUsbDevOff, this, &DlgMirrorRecorder::slotCurAndroidUsbDevOff);
    connect(pManager, &MirrorManager::sgCurAndroidUsbEvents, this, &DlgMirrorRecorder::slotCurAndroidUsbEvents);
    connect(pManager, &MirrorManager::sgAndroidUSBConnecting, this, &DlgMirrorRecorder::slotAndroidUSBConnecting);
    connect(pManager, &MirrorManager::sgConnectMirrorStepChanged, this,
        &DlgMirrorRecorder::slotConnectMirrorStepChanged);
}

// ---- Navigation -----------------------------------------------------------------

int DlgMirrorRecorder::recordType() const
{
    return MirrorManager::instance()->getMirrorRecordType();
}

void DlgMirrorRecorder::setRecordType(int nType)
{
    MirrorManager::instance()->setMirrorRecordType(nType);
}

// Switches the inner stack and, for the guide pages, makes room. The comparison below expects the
// guide pages to come last in the page numbering; a plain page added after them would enlarge the
// wizard too. The size grows to the zoomed minimum and is not reduced again on leaving.
void DlgMirrorRecorder::showWifiPage(int nPage)
{
    m_pStkWifi->setCurrentIndex(nPage);
    // The guides show four phone screens side by side: room for them.
    if (nPage >= PageCGAndroidTurnOnDeveloper && isVisible()) {
        const QSize room = YkResourceMgr::zoomedPixels(QSize(kGuideWidth, kGuideHeight));
        if (width() < room.width() || height() < room.height())
            resize(qMax(width(), room.width()), qMax(height(), room.height()));
    }
}

namespace {

// How much taller the wizard's shown parts need to be than its layout left
// them: a label its height for its width (wrapped) or its own, a part with
// a layout what that layout needs (only a part without pages of its own: Qt
// counts a stack's every page, shown or not, and a guide page not shown
// would make the wizard too tall).
int squeezedBy(QWidget *pWindow)
{
    int nMost = 0;
    for (QWidget *pWidget : pWindow->findChildren<QWidget *>()) {
        // Popups and dialogs are children of the wizard too, but their window() is their own, so
        // they are left out. An Ignored vertical policy marks a part that may be squeezed.
        if (!pWidget->isVisible() || pWidget->window() != pWindow
            || pWidget->sizePolicy().verticalPolicy() == QSizePolicy::Ignored)
            continue;
        int nNeeds = 0;
        QLayout *pLayout = pWidget->layout();
        if (auto *pLabel = qobject_cast<QLabel *>(pWidget)) {
            nNeeds = pLabel->hasHeightForWidth()
                ? pLabel->heightForWidth(pLabel->width())
                : qMax(pLabel->minimumSize().height(), pLabel->minimumSizeHint().height());
        } else if (pLayout && !qobject_cast<QStackedWidget *>(pWidget)
            && !pWidget->findChild<QStackedWidget *>()) {
            nNeeds = pLayout->hasHeightForWidth() ? pLayout->totalHeightForWidth(pWidget->width())
                                                  : pLayout->totalMinimumSize().height();
        }
        // A part is not counted beyond what it can take: one that needs 60, may be at most 50 and
        // has 42 lacks 8, not 18. The result is the largest single lack, not a sum, and starts at
        // 0, so parts with room to spare do not count.
        nMost = qMax(nMost, qMin(nNeeds, pWidget->maximumHeight()) - pWidget->height());
    }
    return nMost;
}

} // namespace

// Qt sets no minimum height on a window whose texts wrap: a page that comes
// to need more room than the wizard has (a tab chosen, a code shown) would
// squeeze its texts and pictures over each other. The wizard grows down by
// what the page lacks, within the work area (Qt's height for the width
// would hold the tallest page of every stack, shown or not).
void DlgMirrorRecorder::growToContents()
{
    // Not before the window manager has placed it: a size asked for before
    // then takes Qt's unplaced position (the screen's corner) with it.
    if (!windowHandle() || !windowHandle()->isExposed() || isMaximized() || isFullScreen())
        return;
    // Placed, but Qt may not have heard where yet: a wizard just opened grew
    // from (and was moved up from) Qt's stale place. Not after a move of its
    // own (a title-bar drag the server has not reached yet would be undone).
    WindowPlace::syncWhileUnplaced(this, "DlgMirrorRecorder");
    QScreen *pScreen = QGuiApplication::screenAt(frameGeometry().center());
    if (!pScreen)
        pScreen = QGuiApplication::primaryScreen();
    const QRect rcArea = pScreen->availableGeometry();
    // Height of the title bar and borders, which also have to fit in the work area.
    const int nFrame = frameGeometry().height() - height();
    // Growing one column can leave another still short: again, a few times.
    for (int nRound = 0; nRound < 4; ++nRound) {
        // Parts just shown or resized placed first: measured where they were,
        // they would seem short.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const int nMore = squeezedBy(this);
        const int nHeight = qMin(height() + nMore, rcArea.height() - nFrame);
        // Ends the rounds when nothing is short, or when the wizard already fills the height
        // available.
        if (nMore <= 0 || nHeight <= height())
            return;
        // For a work area from 0 to 1040, a frame of 30, a top at 800 and a new height of 290, the
        // end would be 1120, which is 80 too low, so the wizard moves up to 720 before it grows.
        // The top of the work area limits the move.
        const int nOver = frameGeometry().top() + nFrame + nHeight - (rcArea.bottom() + 1);
        if (nOver > 0)
            move(x(), qMax(rcArea.top(), y() - nOver));
        resize(width(), nHeight);
    }
}

void DlgMirrorRecorder::onPhoneSelected()
{
    // Every sender except the iOS button counts as Android, so this works just as a slot; called
    // directly, sender() would be null and mean Android.
    const bool bAndroid = sender() != findChild<QToolButton *>(QStringLiteral("btniOSSelect"));
    m_pBtnWifi->setChecked(true);
    m_pBtnUSB->setChecked(false);
    m_pStkContent->setCurrentWidget(findChild<QWidget *>(QStringLiteral("pageGuide")));
    m_pStkGuide->setCurrentIndex(0);
    if (bAndroid)
        chooseAndroid();
    else
        chooseIos();
    MirrorManager::instance()->setAndroid(bAndroid);
    // Brings the list in line with the button. Without the blocker a changed index would run
    // onDeviceCmbChanged(), which would show the prompt and choose the device a second time.
    const QSignalBlocker block(m_pCombo);
    m_pCombo->setCurrentIndex(m_pCombo->findData(bAndroid ? 1 : 0));
}

// Android: straight to USB when adb already knows a phone, else Wi-Fi.
void DlgMirrorRecorder::chooseAndroid()
{
    m_pBtnUSB->show();
    if (MirrorManager::instance()->getAndroidDeviceCount() == 0) {
        setRecordType(MirrorManager::RecordTypeAndroidWifi);
        onRefreshQRCode();
        return;
    }
    // Both callers have already checked Wi-Fi and selected the first guide page, so just the USB
    // case has to change the buttons. The record type is set before emitUsbConnect() starts the
    // connection.
    m_pBtnWifi->setChecked(false);
    m_pBtnUSB->setChecked(true);
    showWifiPage(PageUSBRemind);
    setRecordType(MirrorManager::RecordTypeAndroidUSB);
    emitUsbConnect();
}

void DlgMirrorRecorder::chooseIos()
{
    setRecordType(MirrorManager::RecordTypeIOS);
    m_pBtnUSB->hide();
    // Lets the last step be skipped if the wizard is destroyed while the service is being checked
    // and started.
    QPointer<DlgMirrorRecorder> pSelf(this);
    showBonjourStarting();
    checkBonjourAndStart(0);
    if (pSelf)
        showScreenMirroringGuide();
}

// Runs when the user changes the device list; onPhoneSelected() blocks the signal for its own
// change. The old session is released behind the prompt first, and only then are the buttons, the
// manager's Android flag and the new mode set.
void DlgMirrorRecorder::onDeviceCmbChanged()
{
    QPointer<DlgMirrorRecorder> pSelf(this);
    showSwitchingPrompt(tr("Device mode switching, please wait..."));
    if (!pSelf)
        return;
    m_pBtnWifi->setChecked(true);
    m_pBtnUSB->setChecked(false);
    m_pStkGuide->setCurrentIndex(0);
    const int nData = m_pCombo->currentData().toInt();
    MirrorManager::instance()->setAndroid(nData == 1);
    if (nData != 0)
        chooseAndroid();
    else
        chooseIos();
}

void DlgMirrorRecorder::onBtnUSBClicked()
{
    // A click toggles a checkable button, so a second click on the active mode would uncheck it.
    // The check is put back and the running connection is left alone.
    if (recordType() == MirrorManager::RecordTypeAndroidUSB) {
        m_pBtnUSB->setChecked(true);
        return;
    }
    m_pBtnWifi->setChecked(false);
    m_pBtnUSB->setChecked(true);
    showWifiPage(PageUSBRemind);
    // Set ahead of the prompt, so that slots called from its event loop already see the new mode.
    setRecordType(MirrorManager::RecordTypeAndroidUSB);
    QPointer<DlgMirrorRecorder> pSelf(this);
    showSwitchingPrompt(tr("Device mode switching, please wait..."));
    if (pSelf)
        emitUsbConnect();
}

// Also reached from links in the help popup and on the failure page, so it sets both buttons
// itself. The device list decides which kind of Wi-Fi is meant: Android gets a QR code, iOS the
// Bonjour check. If either Wi-Fi type is already active, nothing is restarted.
void DlgMirrorRecorder::onBtnWifiClicked()
{
    const int nType = recordType();
    if (nType == MirrorManager::RecordTypeIOS || nType == MirrorManager::RecordTypeAndroidWifi) {
        m_pBtnWifi->setChecked(true);
        return;
    }
    m_pBtnWifi->setChecked(true);
    m_pBtnUSB->setChecked(false);
    m_pStkGuide->setCurrentIndex(0);
    setRecordType(m_pCombo->currentData().toInt() != 0 ? MirrorManager::RecordTypeAndroidWifi
                                                       : MirrorManager::RecordTypeIOS);
    QPointer<DlgMirrorRecorder> pSelf(this);
    showSwitchingPrompt(tr("Device mode switching, please wait..."));
    if (!pSelf)
        return;
    if (m_pCombo->currentData().toInt() != 0) {
        onRefreshQRCode();
        return;
    }
    showBonjourStarting();
    checkBonjourAndStart(0);
    if (pSelf)
        showScreenMirroringGuide();
}

void DlgMirrorRecorder::onBtnHomeClicked()
{
    // Cleared before the release, while the start page appears after the wait, so the user cannot
    // pick a phone during the release.
    setRecordType(MirrorManager::RecordTypeNone);
    QPointer<DlgMirrorRecorder> pSelf(this);
    showSwitchingPrompt(tr("Backing Home, please wait..."));
    if (pSelf)
        m_pStkContent->setCurrentWidget(findChild<QWidget *>(QStringLiteral("pagePhoneSelect")));
}

void DlgMirrorRecorder::slotConnectMirrorStepChanged()
{
    const int nStep = MirrorManager::instance()->getConnectMirrorStep();
    // Once a link is up, the button of the other way is disabled, so the user cannot switch in the
    // middle of connecting. Steps other than these two leave the buttons as they are, and going
    // back to idle enables both again.
    if (nStep == MirrorManager::StepIdle) {
        m_pBtnUSB->setEnabled(true);
        m_pBtnWifi->setEnabled(true);
    } else if (nStep == MirrorManager::StepLinkUp) {
        if (recordType() == MirrorManager::RecordTypeAndroidWifi)
            m_pBtnUSB->setEnabled(false);
        else if (recordType() == MirrorManager::RecordTypeAndroidUSB)
            m_pBtnWifi->setEnabled(false);
    }
}

void DlgMirrorRecorder::onShowWizard()
{
    // From now on it runs modeless and may be closed from its own handlers.
    m_bOpenedFromMain = false;
    show();
}

void DlgMirrorRecorder::onNetWorkInfo(QString netName, QString netIP)
{
    for (const char *szName : {"lblWifiGuid4", "lblWifiGuid4_2"})
        findChild<QLabel *>(QLatin1String(szName))->setText(netName);
    for (const char *szName : {"lblWifiGuid6", "lblWifiGuid6_2"})
        findChild<QLabel *>(QLatin1String(szName))->setText(netIP);
}

// ---- Wait prompt ----------------------------------------------------------------

void DlgMirrorRecorder::showSwitchingPrompt(QString text)
{
    // Releases the current session while a modal prompt holds the user back, and returns when the
    // wait is over. The steps are: show the prompt, enter its loop, release, start the timer, and
    // let onTimerOutProcess() accept the prompt, which ends exec(). The wait is a fixed time
    // counted from the end of the release, not a signal that something finished. Without a
    // receiver the release is done directly and no prompt appears.
    MirrorManager *pManager = MirrorManager::instance();
    if (!pManager->hasReceiver()) {
        pManager->onReleaseCurRecord();
        return;
    }
    // A timer still running for the previous prompt would close the new one too early.
    if (m_pProcessTimer)
        m_pProcessTimer->stop();
    // A prompt still up is closed; the loop that runs it discards it.
    if (m_pProgress)
        m_pProgress->accept();
    QPointer<DlgMirrorRecorder> pSelf(this);
    QPointer<ProgressDialog> pPrompt = new ProgressDialog(this, 0);
    m_pProgress = pPrompt;
    if (!m_pProcessTimer) {
        m_pProcessTimer = new QTimer;
        m_pProcessTimer->setSingleShot(true);
        connect(m_pProcessTimer, &QTimer::timeout, this, &DlgMirrorRecorder::onTimerOutProcess);
    }
    // Without a close button the user is less likely to cut the wait short. Changing the flags
    // hides a visible window, so this comes before show().
    pPrompt->setWindowFlags(pPrompt->windowFlags() & ~Qt::WindowCloseButtonHint);
    pPrompt->setText(text);
    pPrompt->setModal(true);
    pPrompt->show();
    // Gives the prompt a chance to be drawn before the release, which could hold up the event
    // loop. The events handled here may destroy the wizard or the prompt, hence the test that
    // follows.
    QCoreApplication::processEvents();
    if (!pSelf || !pPrompt)
        return;
    // Fires inside exec(), so the prompt is already running when the release starts. The wizard as
    // context cancels the call if it is destroyed first.
    QTimer::singleShot(1, this, [this] {
        MirrorManager::instance()->onReleaseCurRecord();
        m_pProcessTimer->start(kSwitchWaitMs);
    });
    pPrompt->exec();
    if (!pSelf)
        return;
    // If the prompt was destroyed by other means the QPointer is null, and the delete does
    // nothing.
    delete pPrompt.data();
}

void DlgMirrorRecorder::onTimerOutProcess()
{
    m_pProcessTimer->stop();
    if (m_pProgress)
        m_pProgress->accept();
}

// ---- Help -----------------------------------------------------------------------

void DlgMirrorRecorder::showConnectHelp()
{
    auto *pLabel = qobject_cast<QLabel *>(sender());
    if (!pLabel)
        return;
    // Comes before mapToGlobal(), which relies on Qt's own idea of the window's position; a stale
    // one would put the popup in the wrong place.
    WindowPlace::syncWithServer(this, "DlgMirrorRecorder");
    // The middle of the label's right edge: a label 120 by 20 at global (300, 400) gives (420,
    // 410).
    const QPoint anchor = pLabel->mapToGlobal(QPoint(pLabel->width(), pLabel->height() / 2));
    QPointer<DlgMirrorHelp> pHelp = new DlgMirrorHelp(this);
    const int nType = recordType();
    // DlgMirrorHelp read the same record type in its constructor, so the signals connected here
    // belong to the page it shows. Its links emit from inside exec(), so a slot such as
    // onBtnWifiClicked() finishes its own prompt before exec() returns and the popup is deleted.
    if (nType == MirrorManager::RecordTypeAndroidUSB) {
        connect(pHelp, &DlgMirrorHelp::sgSwitchAndroidWifi, this, &DlgMirrorRecorder::onBtnWifiClicked);
        connect(pHelp, &DlgMirrorHelp::sgFileTransfer, this, &DlgMirrorRecorder::slAndroidFailedFileTransfer);
        connect(pHelp, &DlgMirrorHelp::sgInstallDriver, this, &DlgMirrorRecorder::slAndroidFailedInstallDriver);
        connect(pHelp, &DlgMirrorHelp::sgHelp, this, &DlgMirrorRecorder::slAndroidFailedHelp);
    } else if (nType == MirrorManager::RecordTypeAndroidWifi) {
        connect(pHelp, &DlgMirrorHelp::sgSwitchAndroidUSB, this, &DlgMirrorRecorder::onBtnUSBClicked);
    }
    pHelp->setShowPos(anchor);
    pHelp->exec();
    delete pHelp.data();
}

void DlgMirrorRecorder::onRestartServer(const QString &)
{
    emit MirrorManager::instance()->sgReStartiOSServer();
}

void DlgMirrorRecorder::onFeedback(const QString &)
{
    // The manager is kept in a local variable, so no member of the wizard is needed after
    // closeMirror().
    MirrorManager *pManager = MirrorManager::instance();
    pManager->closeMirror();
    emit pManager->sgfeedback();
}

void DlgMirrorRecorder::onFirewallHelp(const QString &)
{
    openProductParam(QStringLiteral("mirrorFirewall"), QString());
}

void DlgMirrorRecorder::openProductParam(const QString &strKey, const QString &strLanguage)
{
    const QUrl page = YkProductInfo::instance()->pageUrlOf(strKey, strLanguage);
    if (page.isValid())
        QDesktopServices::openUrl(page);
}

// ---- Closing and developer keys -------------------------------------------------

bool DlgMirrorRecorder::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (pWatched == this && pEvent->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(pEvent)->key() == Qt::Key_Escape) {
        // Escape is swallowed during a recording, so a stray key press does not end it. Otherwise
        // it closes the mirroring session, and the event still goes on to the base class.
        if (RecordControl::instance()->isStarted())
            return true;
        pEvent->accept();
        MirrorManager::instance()->closeMirror();
    }
    // Its lists and pop-ups open where Qt thinks the wizard is.
    if (pWatched == this && pEvent->type() == QEvent::Show)
        WindowPlace::syncAfterShow(this, "DlgMirrorRecorder");
    // A hidden wizard shows no code: nothing may pair with it any more.
    if (pWatched == this && pEvent->type() == QEvent::Hide)
        m_pFrmAdbQr->stop();
    // Starting a running timer restarts it, so several layout requests in one turn lead to a
    // single growToContents() after the layouts have settled.
    if (pWatched == this && pEvent->type() == QEvent::LayoutRequest)
        m_pGrowTimer->start();
    return YkDialogBase::eventFilter(pWatched, pEvent);
}

// Closing the window ends the whole mirroring session, not just the wizard.
void DlgMirrorRecorder::closeEvent(QCloseEvent *pEvent)
{
    YkDialogBase::closeEvent(pEvent);
    MirrorManager::instance()->closeMirror();
}

void DlgMirrorRecorder::onShortcut()
{
    showWifiPage(m_nShortcutPage);
    // Steps down through the pages and wraps: with five pages and the counter at 1, successive
    // presses show 1, 0, 4, 3. At 0 the counter is set to 5 so that the decrement gives the last
    // index, 4.
    if (m_nShortcutPage == 0)
        m_nShortcutPage = m_pStkWifi->count();
    --m_nShortcutPage;
}

void DlgMirrorRecorder::showProtocolVersionDlg()
{
    DlgVersionWarning dialog(nullptr);
    dialog.exec();
}
