// The wizard's form: the phone-type page, the guide page with its title bar
// and the stack of connection pages. Object names are the skin's handles.

#include "MirrorManage/DlgMirrorRecorder.h"

#include "MirrorManage/FrmAdbWifiPair.h"
#include "MirrorManage/FrmAdbWifiQr.h"
#include "MirrorManage/FrmCGAndroidAllowUSBDebugging.h"
#include "MirrorManage/FrmCGAndroidAppInstall.h"
#include "MirrorManage/FrmCGAndroidFailed.h"
#include "MirrorManage/FrmCGAndroidTurnOnDeveloper.h"
#include "MirrorManage/GuideForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds the wizard's widget tree and stores the pointers and object names by which the other
// methods reach it. buildForm() makes the outer stack, buildGuidePage() puts the title bar above
// the page stack, and four build methods then append the connection pages. A page is addressed by
// its position, so the order of these calls and of the addWidget() calls inside them has to match
// the WifiPage enum. The small helpers rest on one rule: a widget gets its box layout first, from
// column(), rowFrame() or GuideForm::layout(), because boxOf() fetches that layout for whatever is
// added later. Several labels start empty and get their text after the build.
QVBoxLayout *column(QWidget *pWidget, int nMargin = 12)
{
    auto *pLayout = new QVBoxLayout(pWidget);
    pLayout->setContentsMargins(nMargin, nMargin, nMargin, nMargin);
    pLayout->setSpacing(8);
    return pLayout;
}

// The cast is unchecked: pWidget must already have a box layout. A widget without a layout gives
// null, and the next call through it would crash.
QBoxLayout *boxOf(QWidget *pWidget)
{
    return static_cast<QBoxLayout *>(pWidget->layout());
}

// Appends a label to the parent's own box. The caller chooses the horizontal alignment; vertical
// centring is added to it in each case.
QLabel *addText(QWidget *pParent, const char *szName, const QString &strText, Qt::Alignment align = Qt::AlignLeft)
{
    QLabel *pLabel = GuideForm::label(pParent, boxOf(pParent), szName, strText, align | Qt::AlignVCenter);
    return pLabel;
}

// Centres an icon label between two stretches. It has no picture yet and is reached later by its
// object name.
QLabel *addIcon(QWidget *pParent, const char *szName)
{
    auto *pRow = new QHBoxLayout;
    pRow->addStretch();
    auto *pIcon = new QLabel(pParent);
    pIcon->setObjectName(QLatin1String(szName));
    pRow->addWidget(pIcon);
    pRow->addStretch();
    boxOf(pParent)->addLayout(pRow);
    return pIcon;
}

// The layout is passed beside the parent because some callers create it in the same call. Nothing
// here makes the buttons exclusive; for the Android ways onAndroidWifiModeClicked() does that.
QToolButton *checkable(QWidget *pParent, QBoxLayout *pInto, const char *szName, const QString &strText)
{
    auto *pButton = new QToolButton(pParent);
    pButton->setObjectName(QLatin1String(szName));
    pButton->setText(strText);
    pButton->setCheckable(true);
    pButton->setAutoRaise(true);
    pInto->addWidget(pButton);
    return pButton;
}

// The frame comes back with its horizontal layout in place, so boxOf() can be used on it at once.
QFrame *rowFrame(QWidget *pParent, const char *szName)
{
    QFrame *pFrame = GuideForm::frame(pParent, boxOf(pParent), szName);
    auto *pLayout = GuideForm::layout<QHBoxLayout>(pFrame, true);
    pLayout->setSpacing(8);
    return pFrame;
}

// "Current Net:" name "IP:" address, as the form starts them.
void addNetRow(QWidget *pParent, const char *szFrame, const char *const names[4])
{
    QFrame *pRow = rowFrame(pParent, szFrame);
    // A free function has no tr() of its own; the class's tr() keeps these captions in the
    // wizard's translation context.
    const QString texts[4] = {DlgMirrorRecorder::tr("Current Net:"), QStringLiteral("Intel"),
        DlgMirrorRecorder::tr("IP:"), QStringLiteral("127.0.1")};
    // names and texts run in parallel: 0 and 2 are captions, 1 the network name and 3 the address.
    // On the iPhone page, for instance, lblWifiGuid4 is the network name and lblWifiGuid6 the
    // address.
    for (int i = 0; i < 4; ++i)
        GuideForm::label(pRow, boxOf(pRow), names[i], texts[i], Qt::AlignLeft | Qt::AlignVCenter, false);
    // Takes the spare width, so the four labels stay together on the left.
    boxOf(pRow)->addStretch();
}

} // namespace

void DlgMirrorRecorder::buildForm()
{
    QWidget *pClient = clientFrame();
    auto *pLayout = GuideForm::layout<QVBoxLayout>(pClient);
    m_pStkContent = new QStackedWidget(pClient);
    m_pStkContent->setObjectName(QStringLiteral("stkMirrorContent"));
    pLayout->addWidget(m_pStkContent);
    // The guide page becomes index 0 and the phone choice index 1. Swapping these two calls would
    // change what an index means to code that selects pages by number.
    m_pStkContent->addWidget(buildGuidePage());
    m_pStkContent->addWidget(buildPhoneSelectPage());
    // The form starts on the guide page, not on the phone choice.
    m_pStkContent->setCurrentIndex(0);
}

// Lays out the two device buttons side by side, centred by a stretch at each end of the row. The
// buttons are kept in no member, so their object names are the way to find them.
QWidget *DlgMirrorRecorder::buildPhoneSelectPage()
{
    auto *pPage = new QWidget(m_pStkContent);
    pPage->setObjectName(QStringLiteral("pagePhoneSelect"));
    QVBoxLayout *pLayout = column(pPage, 24);
    addText(pPage, "lblPhoneSelectTittle", tr("Please select your device type"), Qt::AlignHCenter);
    QFrame *pChoices = rowFrame(pPage, "frmPhoneSelect");
    // Replaces the spacing of 8 that rowFrame() has set.
    boxOf(pChoices)->setSpacing(24);
    boxOf(pChoices)->addStretch();
    // Each pair is a frame name and the name of the button inside it. The captions in texts use
    // the same index, so a new device type needs an entry in both arrays and a higher loop limit.
    const std::pair<const char *, const char *> frames[2] = {
        {"frmIOSSelect", "btniOSSelect"}, {"frmAndroidSelect", "btnAndroidSelect"}};
    const QString texts[2] = {tr("iOS Recorder"), tr("Android Recorder")};
    for (int i = 0; i < 2; ++i) {
        QFrame *pFrame = GuideForm::frame(pChoices, boxOf(pChoices), frames[i].first);
        auto *pButton = new QToolButton(pFrame);
        pButton->setObjectName(QLatin1String(frames[i].second));
        pButton->setText(texts[i]);
        pButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        pButton->setMinimumSize(160, 96);
        GuideForm::layout<QVBoxLayout>(pFrame)->addWidget(pButton);
    }
    boxOf(pChoices)->addStretch();
    // Pushes the title and the choices to the top of the page.
    pLayout->addStretch();
    return pPage;
}

QWidget *DlgMirrorRecorder::buildGuidePage()
{
    auto *pPage = new QWidget(m_pStkContent);
    pPage->setObjectName(QStringLiteral("pageGuide"));
    auto *pLayout = GuideForm::layout<QVBoxLayout>(pPage);
    pLayout->addWidget(buildTitleBar(pPage));
    m_pStkGuide = new QStackedWidget(pPage);
    m_pStkGuide->setObjectName(QStringLiteral("stkGuide"));
    // The stretch factor 1 gives the spare height to the guide stack, so the title bar keeps its
    // own height.
    pLayout->addWidget(m_pStkGuide, 1);
    auto *pWifiGuide = new QWidget(m_pStkGuide);
    pWifiGuide->setObjectName(QStringLiteral("pageWifiGuide"));
    // The guide stack gets this one page here; the pages for the steps and failures sit one level
    // deeper, in m_pStkWifi.
    m_pStkGuide->addWidget(pWifiGuide);
    m_pStkWifi = new QStackedWidget(pWifiGuide);
    m_pStkWifi->setObjectName(QStringLiteral("stackedWifi"));
    GuideForm::layout<QVBoxLayout>(pWifiGuide)->addWidget(m_pStkWifi);
    // The order of these four calls fixes the page numbers: the iPhone connect page is 0, the
    // Android pages are 1 to 3, the Bonjour and network pages 4 to 10, and the failure and USB
    // pages 11 to 17. They have to agree with WifiPage, or showWifiPage() would be given the
    // number of another page.
    buildConnectPage();
    buildAndroidPages();
    buildIosPages();
    buildUsbPages();
    return pPage;
}

// Puts the home button, a line and the device combo on the left, and the Wi-Fi and USB tabs in the
// middle between two stretches.
QWidget *DlgMirrorRecorder::buildTitleBar(QWidget *pParent)
{
    auto *pBar = new QFrame(pParent);
    pBar->setObjectName(QStringLiteral("frmGuideTittle"));
    auto *pLayout = GuideForm::layout<QHBoxLayout>(pBar);
    pLayout->setContentsMargins(8, 0, 8, 0);
    QFrame *pHome = GuideForm::frame(pBar, pLayout, "frmHome");
    auto *pHomeLayout = GuideForm::layout<QHBoxLayout>(pHome, true);
    auto *pBtnHome = new QToolButton(pHome);
    pBtnHome->setObjectName(QStringLiteral("btnHome"));
    pBtnHome->setAutoRaise(true);
    pHomeLayout->addWidget(pBtnHome);
    auto *pLine = new QFrame(pHome);
    pLine->setObjectName(QStringLiteral("line"));
    pLine->setFrameShape(QFrame::VLine);
    pHomeLayout->addWidget(pLine);
    // The combo is left empty here. Its items need integer data, because slotAndroidStartMirror()
    // compares the current item's data with 1.
    m_pCombo = new QComboBox(pHome);
    m_pCombo->setObjectName(QStringLiteral("comboBox"));
    pHomeLayout->addWidget(m_pCombo);
    pLayout->addStretch();
    QFrame *pWifi = GuideForm::frame(pBar, pLayout, "frmWifi");
    // The frame's layout is created in the argument itself, so the button has a layout to go into.
    m_pBtnWifi = checkable(pWifi, GuideForm::layout<QHBoxLayout>(pWifi), "btnWifi", tr("WiFi Connection"));
    QFrame *pUsb = GuideForm::frame(pBar, pLayout, "frmUSB");
    m_pBtnUSB = checkable(pUsb, GuideForm::layout<QHBoxLayout>(pUsb), "btnUSB", tr("USB Connection"));
    pLayout->addStretch();
    return pBar;
}

// Appends an empty page with a column layout, ready for addText() and boxOf(). Its index is the
// number of pages already in the stack, so a page added in between shifts all later ones, and
// WifiPage must get its entry at the same place.
QWidget *DlgMirrorRecorder::addWifiPage(const char *szName)
{
    auto *pPage = new QWidget(m_pStkWifi);
    pPage->setObjectName(QLatin1String(szName));
    column(pPage, 16);
    m_pStkWifi->addWidget(pPage);
    return pPage;
}

// Adds a centred row with one or two buttons below what the page already holds. Only the first
// button is returned; the second has to be found by its object name.
QToolButton *DlgMirrorRecorder::addPageButton(
    QWidget *pPage, const char *szName, const QString &strText, const char *szSecond, const QString &strSecond)
{
    auto *pRow = new QHBoxLayout;
    pRow->setSpacing(16);
    pRow->addStretch();
    auto *pButton = new QToolButton(pPage);
    pButton->setObjectName(QLatin1String(szName));
    pButton->setText(strText);
    pRow->addWidget(pButton);
    // Without a second name there is no second button, and strSecond is ignored.
    if (szSecond) {
        auto *pSecond = new QToolButton(pPage);
        pSecond->setObjectName(QLatin1String(szSecond));
        pSecond->setText(strSecond);
        pRow->addWidget(pSecond);
    }
    pRow->addStretch();
    boxOf(pPage)->addLayout(pRow);
    return pButton;
}

// Makes a page with an icon above a centred text, under a stretch that pushes them down. The
// matching lower stretch is not added here, because a button row must come before it;
// buildIosPages() adds it to its pages with buttons.
QWidget *DlgMirrorRecorder::addServicePage(
    const char *szName, const char *szIcon, const char *szLabel, const QString &strText)
{
    QWidget *pPage = addWifiPage(szName);
    boxOf(pPage)->addStretch();
    addIcon(pPage, szIcon);
    addText(pPage, szLabel, strText, Qt::AlignHCenter);
    return pPage;
}

// Builds page 0, the iPhone guide: network row, the screen and audio tabs, then the steps beside
// the animation.
void DlgMirrorRecorder::buildConnectPage()
{
    QWidget *pPage = addWifiPage("pageConnect");
    addText(pPage, "lblWifiGuid1",
        tr("1. Please make sure your device and the computer are connected to the same WLAN."));
    static const char *const names[4] = {"lblWifiGuid3", "lblWifiGuid4", "lblWifiGuid5", "lblWifiGuid6"};
    addNetRow(pPage, "frmWifiGuid1", names);
    addText(pPage, "lblWifiGuid2", tr("2. Follow the text and GIF guide to connect your device to the computer."));
    QFrame *pGuide2 = GuideForm::frame(pPage, boxOf(pPage), "frmWifiGuid2");
    auto *pGuide2Layout = GuideForm::layout<QHBoxLayout>(pGuide2);
    QFrame *pTabs = GuideForm::frame(pGuide2, pGuide2Layout, "frmWifiGuid5");
    auto *pTabsLayout = GuideForm::layout<QHBoxLayout>(pTabs, true);
    m_pBtnVideoGuid = checkable(pTabs, pTabsLayout, "btnVideoGuid", tr("Screen mirroring"));
    m_pBtnAudioGuid = checkable(pTabs, pTabsLayout, "btnAudioGuid", tr("Audio mirroring"));
    // Keeps the two tabs at the left edge.
    pGuide2Layout->addStretch();
    QFrame *pGuide8 = rowFrame(pPage, "frmWifiGuid8");
    QFrame *pSteps = GuideForm::frame(pGuide8, boxOf(pGuide8), "frmWifiGuid9");
    // Must come before the addText() calls below, which look for the layout of pSteps.
    column(pSteps, 0);
    addText(pSteps, "lblWifiGuidInfo1",
        tr("1. Swipe down from the top or swipe up from the bottom (not the full screen) to open Control Center."));
    // Steps 2 to 4 start empty and only step 1 is fixed, so the same labels can serve both the
    // screen and the audio guide.
    addText(pSteps, "lblWifiGuidInfo2", QString());
    addText(pSteps, "lblWifiGuidInfo3", QString());
    addText(pSteps, "lblWifiGuidInfo4", QString());
    boxOf(pSteps)->addStretch();
    QFrame *pPicture = GuideForm::frame(pGuide8, boxOf(pGuide8), "frmWifiGuid12");
    QFrame *pPictureIn = GuideForm::frame(pPicture, GuideForm::layout<QVBoxLayout>(pPicture), "frmWifiGuid11");
    QLabel *pMovie = GuideForm::label(pPictureIn, GuideForm::layout<QVBoxLayout>(pPictureIn), "lblWifiGuid11", {});
    // With a fixed size the label does not grow or shrink with the animation shown in it, so the
    // steps beside it keep their place.
    pMovie->setFixedSize(160, 200);
    QFrame *pHelp = rowFrame(pPage, "frmWifiGuid3");
    GuideForm::label(pHelp, boxOf(pHelp), "lblWifiGuid8", QString(), Qt::AlignRight | Qt::AlignVCenter, false);
}

// Adds pages 4 to 10 in the order of WifiPage, from PageStartBonjour to PageNetError. The local
// pointers are needed only for the buttons and for the closing stretches at the end.
void DlgMirrorRecorder::buildIosPages()
{
    addServicePage("pageStartBonjour", "labStartBonjourIcon", "labStartBonjour",
        tr("Device detected and connection service in process, please wait..."));
    // Built by hand rather than by addServicePage(), because two labels, YES and NO, stand side by
    // side where the other pages have one icon.
    QWidget *pAllow = addWifiPage("pageStartBonjourNeedAllow");
    boxOf(pAllow)->addStretch();
    QFrame *pAllowIcon = rowFrame(pAllow, "frmStartBonjourNeedAllowIcon");
    boxOf(pAllowIcon)->addStretch();
    QFrame *pAllowInfo = GuideForm::frame(pAllowIcon, boxOf(pAllowIcon), "frmStartBonjourNeedAllowInfo");
    auto *pAllowInfoLayout = GuideForm::layout<QHBoxLayout>(pAllowInfo, true);
    GuideForm::label(pAllowInfo, pAllowInfoLayout, "labStartBonjourNeedAllowYes", tr("YES"));
    GuideForm::label(pAllowInfo, pAllowInfoLayout, "labStartBonjourNeedAllowNo", tr("NO"));
    boxOf(pAllowIcon)->addStretch();
    addText(pAllow, "labStartBonjourNeedAllow",
        tr("You should allow the Bonjour service to launch and make sure it runs normally, otherwise the screen "
           "cannot be cast."),
        Qt::AlignHCenter);
    // The three restart buttons are named btnRestartBonjour, btnRestartBonjour2 and
    // btnRestartBonjour3. They need different names, since findChild() returns a single match.
    addPageButton(pAllow, "btnRestartBonjour3", tr("Restart"));
    QWidget *pFailed = addServicePage("pageStartBonjourFailed", "labStartBonjourFailedIcon", "labStartBonjourFailed",
        tr("Failed to start the connection service. Please restart or re install the connection service."));
    // The one page here with two buttons: the service can be restarted or installed again.
    addPageButton(pFailed, "btnRestartBonjour", tr("Restart"), "btnReinstallBonjour", tr("Re-install"));
    QWidget *pNeed = addServicePage("pageNeedBonjourIntall", "labNeedBonjourIntallIcon", "labNeedBonjourIntall",
        tr("Device connection service not detected. Please click \"Install Now\" to configure and install."));
    addPageButton(pNeed, "btnInstallBonjour", tr("Install Now"));
    QWidget *pInstalled = addServicePage("pageBonjourInstalled", "labBonjourInstalledIcon", "labBonjourInstalled",
        tr("If you have completed the installation, click \"Installed\"."));
    addPageButton(pInstalled, "btnBonjourInstalled", tr("Installed"));
    QWidget *pInstallFailed = addServicePage("pageBonjourInstallFailed", "labBonjourInstallFailedIcon",
        "labBonjourInstallFailed", tr("The Bonjour service cannot be detected. Please retry the installation."));
    addPageButton(pInstallFailed, "btnInstallBonjour2", tr("Retry"));
    QWidget *pNet = addServicePage("pageNetError", "labStartBonjourFailedIcon_2", "labStartBonjourFailed_2",
        tr("Network Error. Please check the network connection."));
    addPageButton(pNet, "btnRestartBonjour2", tr("Restart"));
    // These stretches must come after the button rows. Together with the stretch at the top of
    // each page they centre the contents vertically.
    for (QWidget *pPage : {pAllow, pFailed, pNeed, pInstalled, pInstallFailed, pNet})
        boxOf(pPage)->addStretch();
}

// Adds pages 1 to 3. The connect page has to be first, because PageConnectAndroid comes before the
// two mirror pages in WifiPage.
void DlgMirrorRecorder::buildAndroidPages()
{
    buildConnectAndroidPage();
    QWidget *pAllow = addWifiPage("pageMirrorAndroid");
    QFrame *pInfo = GuideForm::frame(pAllow, boxOf(pAllow), "frmMirrorAndroidInfo");
    // Gives the frame its layout before addText() and addIcon() ask for it.
    column(pInfo, 0);
    addText(pInfo, "labAndroidInfo1",
        tr("The program needs to get the authorization from the phone before starting casting screen."),
        Qt::AlignHCenter);
    addIcon(pInfo, "labAndroidInfo2");
    // Left empty for setAndroidTexts(), which finds the label by this name and sets its marked-up
    // text.
    addText(pInfo, "labAndroidInfo3", QString(), Qt::AlignHCenter);
    addText(pInfo, "labAndroidInfo4",
        tr("Tip: Different mobile phones have different prompts. Please authorize according to the prompt on your "
           "device. You can check No more prompt or Always allow on some devices. You can directly cast the screen "
           "again."));
    // A stretch at the bottom alone keeps the authorization text at the top; the start page below
    // has one at each end and so is centred.
    boxOf(pAllow)->addStretch();
    QWidget *pStart = addWifiPage("pageStartMirrorAndroid");
    boxOf(pStart)->addStretch();
    QFrame *pStartFrame = GuideForm::frame(pStart, boxOf(pStart), "frmStartMirrorAndroid");
    column(pStartFrame, 0);
    addIcon(pStartFrame, "labStartMirrorAndroidIcon");
    addText(pStartFrame, "labStartMirrorAndroidInfo",
        tr("Click \"Start Mirror\" for screen projection, or click start screen projection on the mobile phone."),
        Qt::AlignHCenter);
    QFrame *pStartRow = rowFrame(pStartFrame, "frmStartMirrorAndroid2");
    boxOf(pStartRow)->addStretch();
    // Kept in no member, so whoever wires it has to find it by its object name.
    auto *pBtnStart = new QToolButton(pStartRow);
    pBtnStart->setObjectName(QStringLiteral("btnStartMirrorAndroid"));
    pBtnStart->setText(tr("Start Mirror"));
    boxOf(pStartRow)->addWidget(pBtnStart);
    boxOf(pStartRow)->addStretch();
    boxOf(pStart)->addStretch();
}

// Builds page 1: the numbered instructions, the three way buttons and a stack with one page for
// each way. The labels left empty here are filled by setAndroidTexts() or showPin().
void DlgMirrorRecorder::buildConnectAndroidPage()
{
    QWidget *pPage = addWifiPage("pageConnectAndroid");
    addText(pPage, "lblAndroidWifiGuid1", QString());
    addText(pPage, "label",
        tr("2. Please make sure your device and the computer are connected to the same WLAN."));
    // The suffix _2 sets this network row apart from the one on the iPhone page, so each label can
    // be found and updated by its own name.
    static const char *const names[4] = {"lblWifiGuid3_2", "lblWifiGuid4_2", "lblWifiGuid5_2", "lblWifiGuid6_2"};
    addNetRow(pPage, "frmWifiGuid1_2", names);
    addText(pPage, "lblAndroidWifiGuid3", QString());
    // Android's own wireless debugging first: it needs nothing on the
    // phone. The app's way comes last, for an agent that speaks our link.
    QFrame *pWays = rowFrame(pPage, "frmAndroidWifiCtrl");
    // The buttons run pairing code, QR code, agent, while the pages below are added in the reverse
    // order. onAndroidWifiModeClicked() maps one to the other, so moving a button is harmless but
    // moving a page is not.
    m_pBtnPINCode = checkable(pWays, boxOf(pWays), "btnPINCode", tr("Pairing Code"));
    m_pBtnQRCode = checkable(pWays, boxOf(pWays), "btnQRCode", tr("QR Code"));
    m_pBtnCast = checkable(pWays, boxOf(pWays), "btnCast", tr("Phone agent"));
    boxOf(pWays)->addStretch();
    m_pStkAndroidWays = new QStackedWidget(pPage);
    m_pStkAndroidWays->setObjectName(QStringLiteral("stackedWidget"));
    boxOf(pPage)->addWidget(m_pStkAndroidWays, 1);

    auto *pCast = new QWidget(m_pStkAndroidWays);
    pCast->setObjectName(QStringLiteral("pageCast"));
    column(pCast, 0);
    // The port number is part of the translated text, so a change of port has to be made here and
    // in the translations as well.
    addText(pCast, "labAgentInfo",
        tr("Only for a phone agent that speaks this program's Wi-Fi link: no such app is published, so a phone "
           "without one pairs on the \"Pairing Code\" or \"QR Code\" tab. While this tab is open the computer "
           "announces itself on the network (UDP port 23457) under the name below; the agent must prove the PIN "
           "below to connect."));
    QFrame *pName = rowFrame(pCast, "frmCast2");
    boxOf(pName)->addStretch();
    QFrame *pCast21 = GuideForm::frame(pName, boxOf(pName), "frmCast21");
    GuideForm::label(pCast21, GuideForm::layout<QVBoxLayout>(pCast21), "labPCName", QString());
    boxOf(pName)->addStretch();
    QFrame *pDigits = rowFrame(pCast, "framePinCode");
    boxOf(pDigits)->addStretch();
    // showPin() looks up these four names and writes one character into each. The minimum width
    // keeps the boxes from collapsing while they are still empty.
    for (const char *szName : {"labPinCode21", "labPinCode22", "labPinCode23", "labPinCode24"})
        GuideForm::label(pDigits, boxOf(pDigits), szName, QString(), Qt::AlignCenter, false)->setMinimumWidth(40);
    boxOf(pDigits)->addStretch();
    // Kept in a member because showPin() shows it when a PIN has been replaced and hides it
    // otherwise.
    m_pLabPinNotice = addText(pCast, "labPinNotice",
        tr("Too many wrong PINs came from the network, so a new PIN was drawn: type this one in the agent."),
        Qt::AlignHCenter);
    m_pLabPinNotice->hide();
    boxOf(pCast)->addStretch();
    // Index 0 of the ways stack; the QR page follows as 1 and the pairing page as 2.
    m_pStkAndroidWays->addWidget(pCast);

    auto *pQr = new QWidget(m_pStkAndroidWays);
    pQr->setObjectName(QStringLiteral("pageQRCode"));
    column(pQr, 0);
    // The member lets showAdbQr() start and stop the waiting as its tab opens and closes.
    m_pFrmAdbQr = new FrmAdbWifiQr(pQr);
    boxOf(pQr)->addWidget(m_pFrmAdbQr);
    boxOf(pQr)->addStretch();
    m_pStkAndroidWays->addWidget(pQr);

    auto *pPin = new QWidget(m_pStkAndroidWays);
    pPin->setObjectName(QStringLiteral("pagePIN"));
    column(pPin, 0);
    // The phone shows the code and the user types it here.
    m_pFrmAdbPair = new FrmAdbWifiPair(pPin);
    // The form must remain a direct child of pPin, because setAndroidTexts() takes its
    // parentWidget() as the page to show first.
    boxOf(pPin)->addWidget(m_pFrmAdbPair);
    boxOf(pPin)->addStretch();
    m_pStkAndroidWays->addWidget(pPin);

    QFrame *pHelp = rowFrame(pPage, "frmWifiGuid3_2");
    GuideForm::label(pHelp, boxOf(pHelp), "lblWifiGuid8_2", QString(), Qt::AlignRight | Qt::AlignVCenter, false);
}

// Adds pages 11 to 17. The first one is not for USB alone: slotAndroidWifiConnectFailed() shows it
// when a Wi-Fi connection fails.
void DlgMirrorRecorder::buildUsbPages()
{
    QWidget *pFailed = addWifiPage("pageAndroidConnectFailed");
    addText(pFailed, "labAndroidConnectFailedTitle", tr("Connection failed"), Qt::AlignHCenter);
    QFrame *pIconRow = rowFrame(pFailed, "frmAndroidConnectFailed2");
    boxOf(pIconRow)->addStretch();
    GuideForm::label(pIconRow, boxOf(pIconRow), "labAndroidConnectFailedIcon", QString());
    boxOf(pIconRow)->addStretch();
    addText(pFailed, "labConnectAndroid",
        tr("The following are common connection problems. Try to establish a connection according to the method "
           "below."));
    addText(pFailed, "labAndroidConnectFailed",
        tr("1. Please make sure your device and the computer are connected to the same LAN."));
    // Three empty lines that setAndroidTexts() fills with their links. A name changed here must be
    // changed there too, as the lookup there does not check for null.
    for (const char *szName : {"labAndroidConnectFailed2", "labAndroidConnectFailed3", "labAndroidConnectFailed4"})
        addText(pFailed, szName, QString());
    QFrame *pRetryRow = rowFrame(pFailed, "frmAndroidConnectFailed");
    boxOf(pRetryRow)->addStretch();
    auto *pRetry = new QToolButton(pRetryRow);
    pRetry->setObjectName(QStringLiteral("btnRetryAndroidConnect"));
    pRetry->setText(tr("Retry now"));
    boxOf(pRetryRow)->addWidget(pRetry);
    boxOf(pRetryRow)->addStretch();

    QWidget *pRemind = addWifiPage("pageUSBRemind");
    addText(pRemind, "labUSBRemind1", tr("Connect your phone with USB"), Qt::AlignHCenter);
    QFrame *pPicture = rowFrame(pRemind, "frame");
    boxOf(pPicture)->addStretch();
    GuideForm::label(pPicture, boxOf(pPicture), "labUSBRemindIcon", QString());
    boxOf(pPicture)->addStretch();
    QFrame *pLinkRow = rowFrame(pRemind, "frame_2");
    // Also filled by setAndroidTexts(), which makes the whole line a link.
    GuideForm::label(pLinkRow, boxOf(pLinkRow), "labUSBRemind2", QString());
    boxOf(pRemind)->addStretch();

    QWidget *pConnecting = addWifiPage("pageUSBConnecting");
    boxOf(pConnecting)->addStretch();
    QFrame *pMovieRow = rowFrame(pConnecting, "frmUSBConnecting");
    boxOf(pMovieRow)->addStretch();
    QLabel *pMovie = GuideForm::label(pMovieRow, boxOf(pMovieRow), "labUSBConnectingIcon", QString());
    // Reserves the place of the animation, so the page does not shift when
    // startUSBConnectingMovie() sets it.
    pMovie->setFixedSize(64, 64);
    boxOf(pMovieRow)->addStretch();
    addText(pConnecting, "labUSBConnecting",
        tr("It is detected that the device is connecting. Please wait a moment."), Qt::AlignHCenter);
    boxOf(pConnecting)->addStretch();

    // These two forms are kept in members because slotCurAndroidUsbEvents() changes them as it
    // shows their pages. They have no parent until the loop below gives them one.
    m_pFrmTurnOnDeveloper = new FrmCGAndroidTurnOnDeveloper;
    m_pFrmAppInstall = new FrmCGAndroidAppInstall;
    const std::pair<const char *, QFrame *> guides[4] = {
        {"frmCGAndroidTurnOnDeveloper", m_pFrmTurnOnDeveloper},
        {"frmCGAndroidAllowUSBDebugging", new FrmCGAndroidAllowUSBDebugging},
        {"frmCGAndroidAppInstall", m_pFrmAppInstall},
        {"frmCGAndroidFailed", new FrmCGAndroidFailed}};
    // The same index joins a page name to its guide form, and the order gives the page number:
    // entry 0 is page 14 and entry 2, the app installation, is page 16.
    const char *const pages[4] = {"pageCGAndroidTurnOnDeveloper", "pageCGAndroidAllowUSBDebugging",
        "pageCGAndroidAppInstall", "pageCGAndroidFailed"};
    for (int i = 0; i < 4; ++i) {
        // addWifiPage() is not used, because its column layout with a margin of 16 would take the
        // place of the GuideForm layout set below.
        auto *pPage = new QWidget(m_pStkWifi);
        pPage->setObjectName(QLatin1String(pages[i]));
        // From here the page owns the form and deletes it with itself.
        guides[i].second->setParent(pPage);
        // Set after construction, so this name replaces one the form may have given itself.
        guides[i].second->setObjectName(QLatin1String(guides[i].first));
        GuideForm::layout<QVBoxLayout>(pPage)->addWidget(guides[i].second);
        m_pStkWifi->addWidget(pPage);
    }
}
