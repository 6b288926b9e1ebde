/*
 * Shows the mirrored phone's picture in a window of its own, or an animation when there is no
 * picture, and lets the user record it, take snapshots and choose the sound sources. The
 * constructor builds the widgets, connects the signals and then fills the toolbar; from there the
 * buttons and the tray call into MirrorManager, while RecordControl's signals bring back time,
 * size, limits and errors. Automatic stops are sent through the Stop button's clicked signal and
 * so end in onStop() like the user's own. m_bRenderReady tells whether there is a picture, and
 * m_bStarting, m_bHiddenToTray and m_bClosing keep overlapping actions apart. Slots that open a
 * dialog run a nested event loop, in which the window may be closed, so they check its state again
 * afterwards.
 */
#include "MirrorManage/DlgMirrorStreamToolbar.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Framework/ui/YkMessageBox.h"
#include "MirrorManage/DlgAndroidAudioPermissions.h"
#include "MirrorManage/DlgResChangedInfo.h"
#include "MirrorManage/MirrorHost.h"
#include "MirrorManage/MirrorManager.h"
#include "MirrorManage/MirrorRules.h"
#include "MirrorManage/RecordContentDlg.h"
#include "Utility/Log.h"
#include "devices/DeviceManager.h"
#include "MirrorManage/WindowPlace.h"
#include "recording/core/RecordHost.h"
#include "recording/ui/FrmRecSegment.h"
#include "recording/ui/RecordControl.h"
#include "screenshot/DlgPaintToScreen.h"
#include "settings/ParameterInfo.h"
#include "watermark/WaterMarkDataManage.h"

#include <algorithm>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const char *const kTrayShowKey = "Mirror/systrayShow";
// The phone's picture is drawn into an area of this size.
constexpr int kRenderWidth = 360;
// Width to height is 1:2, and the code that resizes the picture keeps that ratio. It lets the
// height shrink to a third at most, so the smallest picture is 120 by 240.
constexpr int kRenderHeight = 720;

MirrorManager *manager()
{
    return MirrorManager::instance();
}

// The object name is what style sheet selectors such as "#frmRenderCon" go by, so renaming a frame
// changes its look.
QFrame *addFrame(QWidget *pParent, const char *szName)
{
    auto *pFrame = new QFrame(pParent);
    pFrame->setObjectName(QLatin1String(szName));
    return pFrame;
}

} // namespace

// The order matters: buildForm() creates the widgets that connectAll(), the event filters and
// initToolbar() use.
DlgMirrorStreamToolbar::DlgMirrorStreamToolbar(QWidget *parent)
    : YkDialogBase(parent, Qt::WindowMinMaxButtonsHint, true)
{
    setObjectName(QStringLiteral("DlgMirrorStreamToolbar"));
    buildForm();
    setWindowFlags(windowFlags() | Qt::WindowCloseButtonHint);
    setWindowTitle(YkProductInfo::instance()->productName());
    connectAll();
    // The window filters its own events so that eventFilter() sees Esc before the dialog's default
    // handling, which would close the window without asking.
    installEventFilter(this);
    m_pRender->installEventFilter(this);
    m_pRecSegment->hide();
    initToolbar();
    postCreateDerivedDialog(true, false, nullptr);
    // Large enough for the render area and the title bar.
    resize(sizeHint().expandedTo(minimumSizeHint()));
}

// The manager may already be gone when the window is destroyed, so it is looked up with existing()
// and tested for null.
DlgMirrorStreamToolbar::~DlgMirrorStreamToolbar()
{
    if (MirrorManager *pManager = MirrorManager::existing())
        emit pManager->toQuitDlg();
}

// pParent must already have a layout, since the button is added to it here. That is why
// buildForm() gives each button frame its QHBoxLayout first.
QPushButton *DlgMirrorStreamToolbar::addButton(QWidget *pParent, const char *szName, const QString &strText)
{
    auto *pButton = new QPushButton(strText, pParent);
    pButton->setObjectName(QLatin1String(szName));
    pButton->setCursor(Qt::PointingHandCursor);
    pParent->layout()->addWidget(pButton);
    return pButton;
}

void DlgMirrorStreamToolbar::buildForm()
{
    QWidget *pClient = clientFrame();
    auto *pLayout = new QVBoxLayout(pClient);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);

    // The order in which the pages are added counts: setVideoMode() picks index 0 for the picture
    // and index 1 for the sound animation.
    m_pStack = new QStackedWidget(pClient);
    m_pStack->setObjectName(QStringLiteral("stackedWidgetRender"));
    QWidget *pPageRender = new QWidget;
    pPageRender->setObjectName(QStringLiteral("pageRender"));
    auto *pRenderLayout = new QVBoxLayout(pPageRender);
    pRenderLayout->setContentsMargins(0, 0, 0, 0);
    m_pRender = addFrame(pPageRender, "frmRenderCon");
    m_pRender->setFixedSize(kRenderWidth, kRenderHeight);
    m_pRender->setStyleSheet(QStringLiteral("#frmRenderCon { background: black; }"));
    auto *pShowLayout = new QVBoxLayout(m_pRender);
    pShowLayout->setContentsMargins(0, 0, 0, 0);
    QWidget *pShow = new QWidget(m_pRender);
    pShow->setObjectName(QStringLiteral("frmRenderShow"));
    pShowLayout->addWidget(pShow);
    pRenderLayout->addWidget(m_pRender, 0, Qt::AlignHCenter);
    m_pStack->addWidget(pPageRender);
    QWidget *pPageAudio = new QWidget;
    pPageAudio->setObjectName(QStringLiteral("pageAudio"));
    auto *pAudioLayout = new QVBoxLayout(pPageAudio);
    m_pAudioGif = new QLabel(pPageAudio);
    m_pAudioGif->setObjectName(QStringLiteral("labAudioGif"));
    m_pAudioGif->setAlignment(Qt::AlignCenter);
    pAudioLayout->addWidget(m_pAudioGif, 0, Qt::AlignCenter);
    m_pStack->addWidget(pPageAudio);
    pLayout->addWidget(m_pStack);

    // The toolbar: start controls or recording controls, time and size,
    // the settings toggle and the history.
    QFrame *pBar = addFrame(pClient, "frmToolbar");
    auto *pBarLayout = new QHBoxLayout(pBar);
    pBarLayout->setContentsMargins(8, 6, 8, 6);
    m_pStartCtrl = addFrame(pBar, "frmStartCtrl");
    new QHBoxLayout(m_pStartCtrl);
    m_pStartCtrl->layout()->setContentsMargins(0, 0, 0, 0);
    m_pBtnStart = addButton(m_pStartCtrl, "btnStart", tr("Record"));
    m_pBtnStart->setToolTip(tr("Start Recording"));
    m_pBtnSnapshot2 = addButton(m_pStartCtrl, "btnSnapshot2", tr("SnapShot"));
    pBarLayout->addWidget(m_pStartCtrl);
    m_pStart = addFrame(pBar, "frmStart");
    new QHBoxLayout(m_pStart);
    m_pStart->layout()->setContentsMargins(0, 0, 0, 0);
    m_pBtnResume = addButton(m_pStart, "btnResume", tr("Resume"));
    m_pBtnPause = addButton(m_pStart, "btnPause", tr("Pause"));
    m_pBtnStop = addButton(m_pStart, "btnStop", tr("Stop"));
    // No picture of its own in the skins: it says what it does.
    m_pBtnSnapshot = addButton(m_pStart, "btnSnapshot", tr("SnapShot"));
    m_pBtnSnapshot->setToolTip(tr("SnapShot"));
    pBarLayout->addWidget(m_pStart);
    // Time and size on a row of their own, so that the buttons keep the
    // render area's width.
    m_pFileInfo = addFrame(pClient, "frmFileInfo");
    auto *pInfoLayout = new QHBoxLayout(m_pFileInfo);
    pInfoLayout->setContentsMargins(8, 0, 8, 4);
    m_pLblLength = new QLabel(m_pFileInfo);
    m_pLblLength->setObjectName(QStringLiteral("lblLenth"));
    m_pLblSize = new QLabel(m_pFileInfo);
    m_pLblSize->setObjectName(QStringLiteral("lblSize"));
    pInfoLayout->addWidget(m_pLblLength);
    pInfoLayout->addStretch(1);
    pInfoLayout->addWidget(m_pLblSize);
    pBarLayout->addStretch(1);
    QFrame *pShowSet = addFrame(pBar, "frmShowSet");
    new QHBoxLayout(pShowSet);
    pShowSet->layout()->setContentsMargins(0, 0, 0, 0);
    m_pBtnShowSetting = addButton(pShowSet, "btnShowSetting", tr("Hide Settings"));
    const QFontMetrics metrics(m_pBtnShowSetting->font());
    // Wide enough for the longer of the two texts in the current language, so that the button
    // keeps its width when showSettingFrame() swaps them.
    m_pBtnShowSetting->setMinimumWidth(
        std::max(metrics.horizontalAdvance(tr("Hide Settings")), metrics.horizontalAdvance(tr("Show Settings"))) + 24);
    pBarLayout->addWidget(pShowSet);
    pLayout->addWidget(pBar);
    // The history on a row of its own under the toolbar: reachable after a
    // recording whether the settings are shown or not.
    QFrame *pHistoryRow = addFrame(pClient, "frmHistory");
    auto *pHistoryLayout = new QHBoxLayout(pHistoryRow);
    pHistoryLayout->setContentsMargins(8, 0, 8, 0);
    pHistoryLayout->addStretch(1);
    m_pBtnHistory = new QPushButton(tr("Recording History"), pHistoryRow);
    m_pBtnHistory->setObjectName(QStringLiteral("btnHistory"));
    m_pBtnHistory->setCursor(Qt::PointingHandCursor);
    pHistoryLayout->addWidget(m_pBtnHistory);
    pLayout->addWidget(pHistoryRow);
    pLayout->addWidget(m_pFileInfo);

    m_pRecSegment = new FrmRecSegment(pClient);
    m_pRecSegment->setObjectName(QStringLiteral("frmRecSegment"));
    pLayout->addWidget(m_pRecSegment);

    m_pSettingCon = addFrame(pClient, "frmSettingCon");
    auto *pSettingLayout = new QVBoxLayout(m_pSettingCon);
    pSettingLayout->setContentsMargins(8, 0, 8, 8);
    QFrame *pOther = addFrame(m_pSettingCon, "frmOther");
    auto *pForm = new QFormLayout(pOther);
    pForm->setContentsMargins(0, 0, 0, 0);
    // The labels are made here and not by addRow(), so that they carry object names.
    auto label = [pOther](const char *szName, const QString &strText) {
        auto *pLabel = new QLabel(strText, pOther);
        pLabel->setObjectName(QLatin1String(szName));
        return pLabel;
    };
    m_pCmbStreamInfo = new QComboBox(pOther);
    m_pCmbStreamInfo->setObjectName(QStringLiteral("cmbStreamInfo"));
    pForm->addRow(label("label_3", tr("Resolution:")), m_pCmbStreamInfo);
    m_pCmbOutRes = new QComboBox(pOther);
    m_pCmbOutRes->setObjectName(QStringLiteral("cmbOutRes"));
    pForm->addRow(label("label", tr("Output Resolution:")), m_pCmbOutRes);
    m_pBtnRecordContent = new QPushButton(pOther);
    m_pBtnRecordContent->setObjectName(QStringLiteral("btnRecordContent"));
    pForm->addRow(label("label_2", tr("Recording Content:")), m_pBtnRecordContent);
    // Shown when the phone is mirrored without an app: why there is no
    // phone sound.
    m_pLblPhoneSound = label("lblPhoneSound", QString());
    m_pLblPhoneSound->setWordWrap(true);
    m_pLblPhoneSound->hide();
    pForm->addRow(m_pLblPhoneSound);
    pSettingLayout->addWidget(pOther);
    pLayout->addWidget(m_pSettingCon);
}

void DlgMirrorStreamToolbar::connectAll()
{
    MirrorManager *pManager = manager();
    connect(m_pBtnShowSetting, &QPushButton::pressed, this, &DlgMirrorStreamToolbar::onShowSettingFrame);
    connect(m_pBtnStart, &QPushButton::clicked, this, &DlgMirrorStreamToolbar::onStart);
    connect(m_pBtnResume, &QPushButton::clicked, this, &DlgMirrorStreamToolbar::onResume);
    connect(m_pBtnStop, &QPushButton::clicked, this, &DlgMirrorStreamToolbar::onStop);
    connect(m_pBtnPause, &QPushButton::clicked, this, &DlgMirrorStreamToolbar::onPause);
    connect(m_pBtnSnapshot, &QPushButton::clicked, this, &DlgMirrorStreamToolbar::onBtnClicedHandle);
    // Runs after the connection above, so the snapshot is asked for first and the recorder gets
    // its event second. The idle state's snapshot button has no such event.
    connect(m_pBtnSnapshot, &QPushButton::clicked, this, [] { RecordHost::instance()->sendEventById(0x4204); });
    connect(m_pBtnSnapshot2, &QPushButton::clicked, this, &DlgMirrorStreamToolbar::onBtnClicedHandle);
    connect(m_pBtnHistory, &QPushButton::clicked, pManager, &MirrorManager::onShowHistoryDlg);
    connect(m_pCmbStreamInfo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &DlgMirrorStreamToolbar::onStreamInfoCmbChange);
    connect(m_pCmbOutRes, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &DlgMirrorStreamToolbar::onOutResCmbChange);
    connect(m_pBtnRecordContent, &QPushButton::clicked, this, &DlgMirrorStreamToolbar::onShowRecordContentDlg);
    connect(pManager, &MirrorManager::audioPermissionsChanged, this, &DlgMirrorStreamToolbar::onAudioPermissionsChanged);
    connect(pManager, &MirrorManager::snapMirrorCompleted, this, &DlgMirrorStreamToolbar::showSnapMirrorImg);
    RecordControl *pControl = RecordControl::instance();
    connect(pControl, &RecordControl::sigUpdateInfo, this, &DlgMirrorStreamToolbar::onUpdateInfo);
    connect(pControl, &RecordControl::sigCheckStop, this, &DlgMirrorStreamToolbar::checkStop);
    // Stop stays disabled from the start of a recording until onUpdateInfo() sees two seconds
    // recorded.
    connect(pControl, &RecordControl::sigStarted, this, [this] { m_pBtnStop->setEnabled(false); });
    // Audition recordings are left to their own handling. For others the clicked signal is emitted
    // directly, which works even while the button is disabled; click() would do nothing then.
    connect(pControl, &RecordControl::sigRecCompleted, this, [this] {
        if (ParameterInfo::instance()->isAuditionRecord())
            return;
        Log("DlgMirrorStreamToolbar", 1, "g_pRecControl => sigRecCompleted");
        emit m_pBtnStop->clicked();
    });
    connect(pControl, &RecordControl::sigErrorOccur, this, [this] {
        Log("DlgMirrorStreamToolbar", 1, "g_pRecControl => sigErrorOccur");
        emit m_pBtnStop->clicked();
    });
    // Undone by disconnectTray() in closeToolbar().
    MirrorHost::instance()->connectTray(this);
}

void DlgMirrorStreamToolbar::initToolbar()
{
    m_bRenderReady = true;
    m_pStack->setCurrentIndex(0);
    m_pCmbStreamInfo->setEnabled(true);
    m_pCmbOutRes->setEnabled(true);
    m_pBtnSnapshot->setVisible(true);
    m_pBtnSnapshot2->setVisible(true);
    m_pBtnShowSetting->setText(tr("Hide Settings"));
    m_pStartCtrl->setVisible(true);
    m_pBtnStart->setVisible(true);
    m_pStart->setVisible(false);
    m_pFileInfo->setVisible(false);
    m_pLblLength->clear();
    m_pLblSize->clear();
    m_pSettingCon->setVisible(true);
    m_nCurrentPreset = manager()->getResolutionIndex();
    // Blocks until the method ends. Otherwise clearing and filling the box would run
    // onStreamInfoCmbChange(), which changes the resolution or asks for a restart.
    const QSignalBlocker blocker(m_pCmbStreamInfo);
    m_pCmbStreamInfo->clear();
    // The extra first entry shifts the indexes: preset 3 (1080p) is at index 3 on Android and at
    // index 2 otherwise. The preset is therefore kept as item data and looked up with findData(),
    // not used as an index.
    if (manager()->isAndroid())
        m_pCmbStreamInfo->addItem(tr("Device"), 0);
    const char *const texts[] = {"4K", "2K", "1080p", "720p", "640p", "360p"};
    for (int nPreset = 1; nPreset <= 6; ++nPreset)
        m_pCmbStreamInfo->addItem(tr(texts[nPreset - 1]), nPreset);
    m_pCmbStreamInfo->setCurrentIndex(m_pCmbStreamInfo->findData(m_nCurrentPreset));
}

// The picture area in screen coordinates, or an empty rectangle while there is no picture. The
// result goes stale when the window or the area moves, hence the updateRenderRect() calls in
// event() and eventFilter().
QRect DlgMirrorStreamToolbar::getRenderRect() const
{
    if (!m_bRenderReady)
        return {};
    return QRect(m_pRender->mapToGlobal(QPoint(0, 0)), m_pRender->size());
}

quint64 DlgMirrorStreamToolbar::getRenderWindowId()
{
    // The receiver needs the window and its layout before the first picture,
    // while the window stays off screen: a quick map and unmap races the
    // window manager, which can leave the window unmapped when it is shown.
    ensurePolished();
    if (layout())
        layout()->activate();
    // winId() creates the native window if there is none yet, without showing it.
    return quint64(winId());
}

// Switches the whole window between picture and sound alone. The controls that need a picture
// follow bVideo, then the recorded content is chosen anew, and the summary and the phone sound
// note are brought up to date with it.
void DlgMirrorStreamToolbar::setVideoMode(bool bVideo)
{
    MirrorManager *pManager = manager();
    m_bRenderReady = bVideo;
    m_pStack->setCurrentIndex(bVideo ? 0 : 1);
    m_pCmbStreamInfo->setEnabled(bVideo);
    m_pCmbOutRes->setEnabled(bVideo);
    pManager->setRenderEnabled(bVideo);
    m_pBtnSnapshot->setVisible(bVideo);
    m_pBtnSnapshot2->setVisible(bVideo);
    // Read afresh before the choice below, because both the choice and showSummary() depend on it.
    pManager->pcHasSpeaker = DeviceManager::instance()->hasSpeakerDevice();
    // The first matching case wins. Example with a picture: an Android phone whose sound is
    // allowed but not wanted, on a PC with a speaker, fails the second and third tests and gets
    // content 1. If the sound is wanted, the third test holds and it gets content 0.
    if (!bVideo) {
        pManager->setRecordContent(2);
    } else if (!pManager->isPhoneAudioAllowed() && pManager->getAudioSource() == 0) {
        pManager->setAudioSource(1);
        pManager->setRecordContent(1);
    } else if (pManager->pcHasSpeaker && !(pManager->isAndroid() && !pManager->isPhoneAudioWanted())) {
        pManager->setRecordContent(0);
    } else {
        pManager->setRecordContent(1);
    }
    showSummary();
    showPhoneSoundNote();
    // Must come after the choice above, since it reads the content and the source just set.
    if (!pManager->isAndroid() && (pManager->getAudioSource() == 1 || pManager->getRecordContent() == 1))
        pManager->setMirrorAudioMute(true);
}

// Tells the user why the phone's sound is missing, or hides the note. A negative nSdk means that
// the Android reason does not apply; the AirPlay reason is then tried.
void DlgMirrorStreamToolbar::showPhoneSoundNote()
{
    const MirrorManager *pManager = manager();
    const int nSdk = pManager->isAndroid() ? pManager->pictureOnlySdk() : -1;
    // isHidden() is the label's own state. isVisible() would also be false while the whole window
    // is hidden, and the comparison below would report a change that did not happen.
    const bool bWasShown = !m_pLblPhoneSound->isHidden();
    const bool bShow = nSdk >= 0 || pManager->isAirPlayPictureOnly();
    m_pLblPhoneSound->setVisible(bShow);
    if (nSdk >= 0) {
        // API level 30 is Android 11, so 30 and above get the text about the app and lower levels
        // the one about the Android version.
        m_pLblPhoneSound->setText(nSdk >= 30 ? tr("No phone sound: it needs an app on the phone.")
                                             : tr("No phone sound: it needs Android 11 or later."));
        m_pLblPhoneSound->setToolTip(MirrorManager::pictureOnlyReason());
    } else if (bShow) {
        m_pLblPhoneSound->setText(tr("No phone sound: AirPlay gives the picture only."));
        m_pLblPhoneSound->setToolTip(MirrorManager::airPlayPictureOnlyReason());
    }
    // The window is resized only when the note appears or goes, so that a repeated call does not
    // undo a size it was given since.
    if (bWasShown != bShow)
        adjustSize();
}

void DlgMirrorStreamToolbar::showSummary()
{
    MirrorManager *pManager = manager();
    MirrorRules::ContentTexts texts;
    texts.screen = tr("Screen");
    texts.phoneSpeaker = tr("Phone Speaker");
    texts.phoneMicrophone = tr("Phone Microphone");
    texts.pcSpeaker = tr("PC Speaker");
    texts.pcMicrophone = tr("PC Microphone");
    const QString strText = MirrorRules::contentSummary(texts, pManager->getRecordContent(),
        pManager->getAudioSource(), pManager->isAndroid(), pManager->pcHasSpeaker, pManager->hasPCMicrophone(),
        m_bRenderReady);
    // Keeps 45 pixels, scaled by the zoom, free of text. A button 240 wide at zoom 1.5 leaves 240
    // - 67 = 173 pixels; longer text is cut with an ellipsis and the tooltip holds the full text.
    // The cut uses the button's width at the time of the call.
    const int nWidth = m_pBtnRecordContent->width() - int(45 * YkResourceMgr::getZoomDPI());
    m_pBtnRecordContent->setText(m_pBtnRecordContent->fontMetrics().elidedText(strText, Qt::ElideRight, nWidth));
    m_pBtnRecordContent->setToolTip(strText);
    m_pBtnRecordContent->clearFocus();
}

// Rebuilds the output list for a picture of the given size. The presets run from larger to smaller
// pictures, so starting at the current one offers nothing above it: preset 3 lists 3, 4, 5 and 6.
// On Android, presets the device falls short of are left out.
void DlgMirrorStreamToolbar::fillOutputResolutions(int nWidth, int nHeight)
{
    MirrorManager *pManager = manager();
    m_outputListSize = QSize(nWidth, nHeight);
    m_nCurrentPreset = pManager->getResolutionIndex();
    // Without the blocker, refilling the box would reach onOutResCmbChange() and set an output
    // resolution the user did not pick.
    const QSignalBlocker blocker(m_pCmbOutRes);
    m_pCmbOutRes->clear();
    for (int nPreset = m_nCurrentPreset; nPreset <= 6; ++nPreset) {
        if (pManager->isAndroid() && pManager->isDeviceBelowPreset(nPreset))
            continue;
        // What the file will be: the first entry is the picture as it comes.
        const QSize size = MirrorRules::outputSize(
            nPreset, m_nCurrentPreset, pManager->deviceWidth(), pManager->deviceHeight(), QSize(nWidth, nHeight));
        m_pCmbOutRes->addItem(QStringLiteral("%1*%2").arg(size.width()).arg(size.height()), nPreset);
    }
}

// Moves the box without running onStreamInfoCmbChange(). That slot uses it to put the old choice
// back, and a signal from here would call it again.
void DlgMirrorStreamToolbar::selectResolution(int nPreset)
{
    const QSignalBlocker blocker(m_pCmbStreamInfo);
    m_pCmbStreamInfo->setCurrentIndex(m_pCmbStreamInfo->findData(nPreset));
}

int DlgMirrorStreamToolbar::selectedResolution() const
{
    return m_pCmbStreamInfo->currentData().toInt();
}

// Android takes a new resolution at once, and a preset the device cannot reach is turned down.
// Otherwise the change needs a restart of the mirror server, so the user is asked first.
void DlgMirrorStreamToolbar::onStreamInfoCmbChange(int nIndex)
{
    MirrorManager *pManager = manager();
    const int nPreset = m_pCmbStreamInfo->itemData(nIndex).toInt();
    if (pManager->isAndroid()) {
        if (!pManager->isDeviceBelowPreset(nPreset)) {
            pManager->setResolution(nPreset);
            m_nCurrentPreset = nPreset;
            return;
        }
        selectResolution(m_nCurrentPreset);
        YkMessageBox::warning(this, YkProductInfo::instance()->productName(),
            tr("The current Android device does not support this resolution."));
        return;
    }
    // The old choice goes back before the prompt opens, so that declining needs no further step.
    // nPreset was read earlier and still holds the new one.
    selectResolution(m_nCurrentPreset);
    DlgResChangedInfo prompt(this);
    const int nResult = prompt.exec();
    // closeToolbar() can end the prompt from outside. m_bClosing is set then, and no restart may
    // follow for a window that is going away.
    if (m_bClosing || nResult != QDialog::Accepted || !prompt.isRestartNow())
        return;
    pManager->setResolution(nPreset);
    pManager->reStartMirrorServer();
}

void DlgMirrorStreamToolbar::onOutResCmbChange(int nIndex)
{
    manager()->setOutputResolution(m_pCmbOutRes->itemData(nIndex).toInt());
}

// ---- Recording ----

void DlgMirrorStreamToolbar::onStart()
{
    // A second press (the tray's Start, the hotkey) while one runs.
    if (m_bStarting || RecordControl::instance()->isStarted())
        return;
    // Covers the gap between this call and onDealStart(), which may run later from a timer. Each
    // way out of onDealStart() has to clear the flag, or no further recording could be started.
    m_bStarting = true;
    if (isHidden() && m_bHiddenToTray) {
        manager()->setRenderEnabled(true);
        // Cleared before show(), so that the Show branch in event() does not enable the picture a
        // second time.
        m_bHiddenToTray = false;
        show();
        // Starting from a timer lets the event loop handle the showing of the window before the
        // recording begins.
        QTimer::singleShot(1, this, &DlgMirrorStreamToolbar::onDealStart);
    } else if (isMinimized()) {
        showNormal();
        QTimer::singleShot(1, this, &DlgMirrorStreamToolbar::onDealStart);
    } else {
        onDealStart();
    }
}

void DlgMirrorStreamToolbar::onDealStart()
{
    MirrorManager *pManager = manager();
    QString strFolder;
    if (!RecordControl::instance()->chackTempFile(strFolder)) {
        m_bStarting = false;
        return;
    }
    if (m_bRenderReady)
        pManager->setRenderEnabled(true);
    show();
    // With content 2, a PC that has neither a speaker nor a microphone leaves nothing to record
    // from, so the start is given up. The selected source decides which device the message names.
    if (pManager->getRecordContent() == 2 && !DeviceManager::instance()->hasSpeakerDevice()
        && !pManager->hasPCMicrophone()) {
        YkMessageBox::warning(this, YkProductInfo::instance()->productName(),
            pManager->isPCMicrophone()
                ? tr("No microphone detected. Please check the Device Manager or insert the microphone.")
                : tr("No sound card detected. Please check the Device Manager or insert the sound card."));
        m_bStarting = false;
        return;
    }
    // The recording controls are in place before startRecord(), so signals that arrive during it
    // find them ready.
    switchToRecording();
    pManager->startRecord();
    m_bStarting = false;
}

// Turns the window to its recording state; resetToIdle() is the way back. A widget changed here
// needs its counterpart there, or it stays wrong after the first recording.
void DlgMirrorStreamToolbar::switchToRecording()
{
    m_pStartCtrl->setVisible(false);
    m_pBtnStart->setVisible(false);
    m_pStart->setVisible(true);
    m_pFileInfo->setVisible(true);
    m_pBtnPause->setVisible(true);
    m_pBtnStop->setVisible(true);
    m_pBtnResume->setVisible(false);
    m_pBtnStop->setEnabled(false);
    m_pCmbStreamInfo->setEnabled(false);
    m_pCmbOutRes->setEnabled(false);
    m_pBtnHistory->setVisible(false);
    // Called after the history button is hidden and before the segment row is shown. It adjusts
    // the size itself, but the segment row comes later and needs the adjustSize() at the end.
    showSettingFrame(false);
    m_pRecSegment->initSetting();
    m_pRecSegment->setVisible(true);
    adjustSize();
}

void DlgMirrorStreamToolbar::onUpdateInfo(const QString &strTime, const QString &strSize)
{
    RecordControl *pControl = RecordControl::instance();
    if (!pControl->isRecording() || ParameterInfo::instance()->isAuditionRecord())
        return;
    m_pLblLength->setText(strTime);
    m_pLblSize->setText(strSize);
    // The two-second minimum: at 1 second Stop is still disabled, at 2 it becomes available.
    if (pControl->getRecordSeconds() >= 2)
        m_pBtnStop->setEnabled(true);
}

void DlgMirrorStreamToolbar::checkStop(qlonglong nSeconds, qlonglong nMegabytes)
{
    if (ParameterInfo::instance()->isAuditionRecord())
        return;
    // The segment row judges its limits from the time and size so far: 1 moves on to the next
    // segment in the same recording, 2 stops it, and other values let it go on.
    const int nDecision = m_pRecSegment->checkStop(nSeconds, nMegabytes);
    if (nDecision == 1) {
        RecordControl::instance()->EncNextSegment();
    } else if (nDecision == 2) {
        Log("DlgMirrorStreamToolbar", 1, "checkStop => SS_Stop");
        emit m_pBtnStop->clicked();
    }
}

// Shows Resume in place of Pause; onResume() does the reverse. The buttons change before the
// manager is called.
void DlgMirrorStreamToolbar::onPause()
{
    m_pBtnStart->setVisible(false);
    m_pBtnPause->setVisible(false);
    m_pBtnResume->setVisible(true);
    m_pBtnStop->setVisible(true);
    manager()->pauseRecord();
}

void DlgMirrorStreamToolbar::onResume()
{
    m_pBtnStart->setVisible(false);
    m_pBtnResume->setVisible(false);
    m_pBtnPause->setVisible(true);
    m_pBtnStop->setVisible(true);
    manager()->resumeRecord();
}

// The tray's Stop is not tied to the button's enabled state, so the two-second minimum is checked
// here again.
void DlgMirrorStreamToolbar::onTrayStop()
{
    if (!RecordControl::instance()->hasRecordedTwoSeconds())
        return;
    onStop();
}

void DlgMirrorStreamToolbar::onStop()
{
    // Stop can be asked for by the button, the tray, a limit, the end of the recording or an
    // error, and two of these can follow each other. With no recording started, the later one has
    // no effect.
    if (!RecordControl::instance()->isStarted())
        return;
    Log("DlgMirrorStreamToolbar", 1, "onStop");
    m_pRecSegment->setVisible(false);
    // The history window runs inside: the window may be closed meanwhile.
    QPointer<DlgMirrorStreamToolbar> pSelf(this);
    manager()->stopRecord();
    if (pSelf)
        resetToIdle();
}

void DlgMirrorStreamToolbar::resetToIdle()
{
    m_pStart->setVisible(false);
    m_pFileInfo->setVisible(false);
    m_pStartCtrl->setVisible(true);
    m_pBtnStart->setVisible(true);
    m_pBtnResume->setVisible(false);
    m_pBtnPause->setVisible(false);
    m_pBtnStop->setVisible(false);
    // The resolution boxes come back only if there is a picture, as in setVideoMode().
    m_pCmbStreamInfo->setEnabled(m_bRenderReady);
    m_pCmbOutRes->setEnabled(m_bRenderReady);
    m_pBtnRecordContent->setEnabled(true);
    m_pBtnHistory->setVisible(true);
    m_pRecSegment->setVisible(false);
    m_pLblLength->clear();
    m_pLblSize->clear();
    // The recording's rows are gone: the window takes its idle size again.
    adjustSize();
}

// ---- Snapshots ----

void DlgMirrorStreamToolbar::onBtnClicedHandle()
{
    // sender() is null outside a signal, so calling this slot directly takes no snapshot.
    if (sender() == m_pBtnSnapshot || sender() == m_pBtnSnapshot2)
        manager()->takeSnapshot();
}

// Where the picture itself lies on the screen, without the black bars around it. If the video size
// is unknown or the area is empty, the area is returned unchanged.
QRect DlgMirrorStreamToolbar::getVideoRect() const
{
    int nWidth = 0;
    int nHeight = 0;
    const QRect area = getRenderRect();
    if (!manager()->getVideoSize(&nWidth, &nHeight) || area.isEmpty())
        return area;
    // Example: a 1080 by 2400 phone in the 360 by 720 area is scaled to 324 by 720, which leaves a
    // bar of about 18 pixels on either side.
    const QSize fitted = QSize(nWidth, nHeight).scaled(area.size(), Qt::KeepAspectRatio);
    return QRect(area.center() - QPoint(fitted.width() / 2, fitted.height() / 2), fitted);
}

void DlgMirrorStreamToolbar::showSnapMirrorImg(const QString &strFileName)
{
    MirrorManager *pManager = manager();
    // The last name is kept in the manager, not in the window, so one file is animated once even
    // if its signal comes again to another window.
    if (strFileName == pManager->lastShownSnapshot())
        return;
    pManager->setLastShownSnapshot(strFileName);
    Log("DlgMirrorStreamToolbar", 1, "showSnapMirrorImg %s", qPrintable(strFileName));
    // Nothing waits for the picture: the window may go while it shrinks.
    const QRect from = getVideoRect();
    // The target is a single pixel at the picture's lower right corner.
    DlgPaintToScreen::flyAway(this, QImage(strFileName), from, QRect(from.bottomRight(), QSize(1, 1)));
}

// ---- Sound sources ----

void DlgMirrorStreamToolbar::onAudioPermissionsChanged(bool bHas)
{
    // A refusal changes nothing here; onShowRecordContentDlg() takes its request back when its
    // prompt is not accepted.
    if (!bHas)
        return;
    MirrorManager *pManager = manager();
    if (pManager->isPhoneAudioWanted()) {
        Log("DlgMirrorStreamToolbar", 1, "onAudioPermissionsChanged");
        // Has to run before setRecordContent(0) below, because it tests the content as it was
        // before the permission came. The source changes if that content was 1 or the permission
        // was asked for.
        if (pManager->getRecordContent() == 1 || pManager->isAudioPermissionRequested())
            pManager->setAudioSource(0);
        pManager->setMirrorAudioMute(false);
        pManager->setRecordContent(0);
    } else {
        pManager->setMirrorAudioMute(true);
        // The phone's sound is allowed but not wanted: it stays muted and the content is kept,
        // while the source is still set to 0 if the content is 1.
        if (pManager->getRecordContent() == 1)
            pManager->setAudioSource(0);
    }
    showSummary();
}

// Lets the user choose what is recorded and applies the choice afterwards. If the phone's
// permission is needed, it is requested in between and a second prompt waits for the outcome. Both
// dialogs run their own event loop, so pSelf is tested after each.
void DlgMirrorStreamToolbar::onShowRecordContentDlg()
{
    MirrorManager *pManager = manager();
    QPointer<DlgMirrorStreamToolbar> pSelf(this);
    RecordContentDlg dialog(m_bRenderReady, this);
    dialog.adjustSize();
    WaterMarkDataManage::adjustPopupPos(&dialog, m_pBtnRecordContent, m_pBtnRecordContent->rect());
    dialog.exec();
    if (!pSelf)
        return;
    // A recording may have started while the dialog was open; the choice is dropped then, so that
    // the content does not change under it.
    if (!RecordControl::instance()->isStarted()) {
        int nContent = dialog.recordContent();
        if (dialog.isRequestAudioPermission()) {
            if (pManager->isAndroid())
                pManager->setPhoneAudioWanted(true);
            // Both flags are set before the request goes out, because onAudioPermissionsChanged()
            // reads them when the answer arrives.
            pManager->setAudioPermissionRequested(true);
            if (pManager->getMirrorRecordType() == MirrorManager::RecordTypeAndroidUSB)
                emit pManager->reqUSBAudioPermissions();
            else
                emit pManager->reqAudioPermissions();
            DlgAndroidAudioPermissions prompt(this);
            // Lets closeToolbar() end the prompt. The prompt is a local object, so the pointer
            // must be cleared as soon as exec() returns.
            m_pPermissionDlg = &prompt;
            const int nResult = prompt.exec();
            m_pPermissionDlg = nullptr;
            if (!pSelf)
                return;
            // Accepted: onAudioPermissionsChanged() sets the content for a granted permission, and
            // applying nContent here would overwrite it.
            if (nResult == QDialog::Accepted) {
                m_pBtnRecordContent->clearFocus();
                return;
            }
            // Not accepted: the request is withdrawn, and the content chosen in the dialog is
            // still applied below.
            pManager->setPhoneAudioWanted(false);
            pManager->setAudioPermissionRequested(false);
        }
        pManager->setRecordContent(nContent);
        showSummary();
    }
    m_pBtnRecordContent->clearFocus();
}

// ---- Settings frame ----

void DlgMirrorStreamToolbar::showSettingFrame(bool bShow)
{
    m_pSettingCon->setVisible(bShow);
    // Style rules that test a dynamic property are not applied again when it changes, so the
    // button is unpolished and polished to take its new look.
    m_pBtnShowSetting->setProperty("showSetting", !bShow);
    m_pBtnShowSetting->style()->unpolish(m_pBtnShowSetting);
    m_pBtnShowSetting->style()->polish(m_pBtnShowSetting);
    m_pBtnShowSetting->setText(bShow ? tr("Hide Settings") : tr("Show Settings"));
    adjustSize();
}

void DlgMirrorStreamToolbar::onShowSettingFrame()
{
    showSettingFrame(!m_pSettingCon->isVisible());
}

void DlgMirrorStreamToolbar::setAudioGif(const QString &strPath)
{
    m_strAudioGif = strPath;
    auto *pMovie = new QMovie(strPath, QByteArray(), this);
    // The new file is tested before the old movie is deleted, so a bad path leaves the running
    // animation in place.
    if (!pMovie->isValid()) {
        delete pMovie;
        return;
    }
    delete m_pGifMovie;
    m_pGifMovie = pMovie;
    // Loads the first frame, because currentImage() has no size before that. A 200 by 100 frame at
    // zoom 1.5 makes the label 300 by 150.
    pMovie->jumpToFrame(0);
    const QSize size = pMovie->currentImage().size() * YkResourceMgr::getZoomDPI();
    m_pAudioGif->setFixedSize(size);
    m_pAudioGif->setScaledContents(true);
    m_pAudioGif->setMovie(pMovie);
    pMovie->start();
}

// Fits the window into workArea by changing the picture's height, then places it. Unlike
// keepWithinScreen(), it can also make the picture larger again.
void DlgMirrorStreamToolbar::fitInto(const QRect &workArea)
{
    // Measured with every row the window has now (the history row, the
    // picture-only note), not the size of its last layout.
    ensurePolished();
    if (layout())
        layout()->activate();
    adjustSize();
    // The picture gives up (or takes back) what the window is too tall (or
    // short) by, measured from its present height, not its full one.
    const int nTooTall = frameGeometry().height() - workArea.height();
    // Example: a window 900 tall in an area of 800 with a 720 picture gives 720 - 100 = 620, and
    // the width becomes 310. A window 100 too short gains 100 instead. The limits are 240 and 720.
    const int nHeight = std::clamp(m_pRender->height() - nTooTall, kRenderHeight / 3, kRenderHeight);
    if (nHeight != m_pRender->height()) {
        m_pRender->setFixedSize(nHeight * kRenderWidth / kRenderHeight, nHeight);
        shrinkToLayout();
    }
    QRect frame = frameGeometry();
    frame.moveCenter(workArea.center());
    // Centring alone could push the top or left edge out when the window is larger than the area.
    // These two lines keep the title bar in reach and let the bottom and right edges run over.
    frame.moveTop(std::max(workArea.top(), frame.top()));
    frame.moveLeft(std::max(workArea.left(), frame.left()));
    move(frame.topLeft());
}

// The layout takes the picture's new size at once (its request would come
// later), and the window follows it down as well as up.
void DlgMirrorStreamToolbar::shrinkToLayout()
{
    if (layout())
        layout()->activate();
    resize(sizeHint().expandedTo(minimumSizeHint()));
}

// A row shown while the window is up (the history row, the picture-only
// note) grows it; past its screen's work area the picture gives way.
void DlgMirrorStreamToolbar::resizeEvent(QResizeEvent *pEvent)
{
    YkDialogBase::resizeEvent(pEvent);
    // The first resize has no valid old size and is skipped. The check reacts to growth alone, so
    // the shrinking it causes does not start it again, and the timer runs it after this event is
    // done.
    if (pEvent->size().height() > pEvent->oldSize().height() && pEvent->oldSize().isValid())
        QTimer::singleShot(0, this, &DlgMirrorStreamToolbar::keepWithinScreen);
}

void DlgMirrorStreamToolbar::keepWithinScreen()
{
    if (!isVisible() || isMaximized() || !screen())
        return;
    const QRect area = screen()->availableGeometry();
    const int nTooTall = frameGeometry().height() - area.height();
    if (nTooTall > 0 && m_pRender->height() > kRenderHeight / 3) {
        // Example: 300 pixels too tall with a picture of 500 would leave 200, so the lower limit
        // of 240 applies. What still sticks out is handled by moving the window.
        const int nHeight = std::max(kRenderHeight / 3, m_pRender->height() - nTooTall);
        m_pRender->setFixedSize(nHeight * kRenderWidth / kRenderHeight, nHeight);
        shrinkToLayout();
    }
    QRect frame = frameGeometry();
    // Bottom first, top second: if the window is taller than the area, the top edge wins and the
    // title bar stays visible.
    if (frame.bottom() > area.bottom())
        frame.moveBottom(area.bottom());
    if (frame.top() < area.top())
        frame.moveTop(area.top());
    if (frame.topLeft() != frameGeometry().topLeft())
        move(frame.topLeft());
}

// ---- Tray, closing ----

void DlgMirrorStreamToolbar::hideToTray()
{
    YkSettings *pSettings = YkSettings::instance();
    // The balloon appears the first time only: the setting counts as 1 until it is written as 0
    // here.
    if (pSettings->applicationParam(QLatin1String(kTrayShowKey), 1).toInt() != 0) {
        MirrorHost::instance()->trayShowBalloon(YkProductInfo::instance()->productName(), QString(), 10000);
        pSettings->setApplicationParam(QLatin1String(kTrayShowKey), 0);
    }
    m_bHiddenToTray = true;
    // No picture is drawn while the window is hidden. showFromTray(), onStart() and the Show
    // branch in event() turn it on again.
    manager()->setRenderEnabled(false);
    hide();
}

void DlgMirrorStreamToolbar::showFromTray()
{
    if (m_bHiddenToTray) {
        manager()->setRenderEnabled(true);
        show();
        m_bHiddenToTray = false;
    }
    // Clears the minimized bit and keeps the others, so a maximized window comes back maximized.
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
}

void DlgMirrorStreamToolbar::onTrayActivated(int nReason)
{
    if (nReason == 3)
        showFromTray();
}

// Runs a nested event loop. Callers have to check that the window still exists and is not closing
// before they act on the answer.
bool DlgMirrorStreamToolbar::askToQuit()
{
    return YkMessageBox::question(this, YkProductInfo::instance()->productName(),
               tr("Are you sure to quit Veruz Izururuv?"), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

// Takes the window down for good: it is cut off from its signal sources, open dialogs are ended,
// and then the window is hidden and deleted.
void DlgMirrorStreamToolbar::closeToolbar()
{
    // The connections go first, so that no signal from the tray, the manager or the recorder
    // reaches a window that is half closed. The lambdas from connectAll() go too, because this is
    // their context object.
    MirrorHost::instance()->disconnectTray(this);
    if (MirrorManager *pManager = MirrorManager::existing())
        disconnect(pManager, nullptr, this, nullptr);
    disconnect(RecordControl::instance(), nullptr, this, nullptr);
    // Set before the dialogs below are rejected: the slots waiting in their exec() go on after
    // that and test it, and closeEvent() accepts without asking again.
    m_bClosing = true;
    if (MirrorManager *pManager = MirrorManager::existing())
        emit pManager->toQuitDlg();
    if (m_pPermissionDlg) {
        m_pPermissionDlg->closePrompt();
        m_pPermissionDlg->reject();
    }
    // The sound sources pop-up (or any other dialog of this window) still
    // running its loop ends with the window.
    for (QDialog *pDialog : findChildren<QDialog *>()) {
        if (pDialog->isVisible())
            pDialog->reject();
    }
    hide();
    accept();
    // Deletion is left to the event loop, since a slot or event handler of this window may still
    // be on the stack.
    deleteLater();
}

bool DlgMirrorStreamToolbar::event(QEvent *pEvent)
{
    // The base class handles the event first, so the code below sees the window's new position and
    // state.
    const bool bResult = YkDialogBase::event(pEvent);
    switch (pEvent->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Expose:
    case QEvent::Show:
        // The picture's place on the screen depends on the window's, so the manager is told
        // whenever the window moves, changes size or appears. existing() covers events that arrive
        // when there is no manager.
        if (MirrorManager *pManager = MirrorManager::existing())
            pManager->updateRenderRect();
        break;
    default:
        break;
    }
    // The window manager's answers to the first map can come late.
    if (pEvent->type() == QEvent::Show) {
        WindowPlace::syncAfterShow(this, "MirrorToolbar");
    }
    // Shown by the single-instance guard (a second start) while hidden to
    // the tray: as the tray's Show would.
    if (pEvent->type() == QEvent::Show && m_bHiddenToTray) {
        m_bHiddenToTray = false;
        if (MirrorManager *pManager = MirrorManager::existing())
            pManager->setRenderEnabled(true);
    }
    if (pEvent->type() == QEvent::Show || pEvent->type() == QEvent::Hide) {
        MirrorManager *pManager = MirrorManager::existing();
        if (pManager && pManager->isMirroring())
            MirrorHost::instance()->traySetFloatPanelHidden(pEvent->type() == QEvent::Hide);
    }
    return bResult;
}

bool DlgMirrorStreamToolbar::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    // The picture area can move or change size while the window itself does not, which event()
    // would not notice.
    if (pWatched == m_pRender && (pEvent->type() == QEvent::Move || pEvent->type() == QEvent::Resize)) {
        if (MirrorManager *pManager = MirrorManager::existing())
            pManager->updateRenderRect();
    }
    if ((pWatched == this || pWatched == m_pRender) && pEvent->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(pEvent)->key() == Qt::Key_Escape) {
        // Esc is swallowed during a recording and while the window is closing, so neither is
        // interrupted by the question.
        if (RecordControl::instance()->isStarted() || m_bClosing)
            return true;
        QPointer<DlgMirrorStreamToolbar> pSelf(this);
        // pSelf is tested before m_bClosing on purpose: if the window was destroyed during the
        // question, the member can no longer be read.
        if (askToQuit() && pSelf && !m_bClosing) {
            if (MirrorManager *pManager = MirrorManager::existing())
                pManager->onCloseDlg();
        }
        return true;
    }
    return YkDialogBase::eventFilter(pWatched, pEvent);
}

void DlgMirrorStreamToolbar::closeEvent(QCloseEvent *pEvent)
{
    // The closing has already been decided, so the user is not asked a second time.
    if (m_bClosing) {
        pEvent->accept();
        return;
    }
    QPointer<DlgMirrorStreamToolbar> pSelf(this);
    // The event is ignored if the user says no, and also if the window was destroyed or began
    // closing during the question. The order of the tests keeps m_bClosing from being read after
    // destruction.
    if (!askToQuit() || !pSelf || m_bClosing) {
        pEvent->ignore();
        return;
    }
    pEvent->accept();
    if (MirrorManager *pManager = MirrorManager::existing())
        pManager->onCloseDlg();
}
