/*
 * Runs the control bar of a webcam recording: a row of buttons over a stack of pages. The
 * constructor wires up buttons, recorder, tray and hotkeys, then initState brings the bar into its
 * idle state with the option page open. Page buttons go to starMachine, which opens, switches or
 * closes the stack, while start, pause, resume and stop swap the buttons and pass the request on
 * to the camera manager or the host. When the recorder demands a stop, the Stop button's signal is
 * emitted, so it takes the same path as a click. Showing the bar brings up the camera window too.
 */
#include "devices/DlgCameraStreamToolbar.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"
#include "Framework/ui/YkSingleInstance.h"
#include "Guide/showGuidDlgHelper.h"
#include "devices/CameraDrawTools.h"
#include "devices/CameraHost.h"
#include "devices/CameraManager.h"
#include "devices/DeviceManager.h"
#include "recording/core/PanelPlacement.h"
#include "settings/ParameterInfo.h"
#include "uikit/LabelForGif.h"
#include "uikit/ShownPlaceKeeper.h"
#include "uikit/WindowDragger.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QStackedWidget>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The tray's and a second start's request to come back.
constexpr int kTrayTrigger = 3;

QToolButton *makeButton(QWidget *pParent, QBoxLayout *pRow, const char *pszName, const QString &strTip)
{
    auto *pButton = new QToolButton(pParent);
    pButton->setObjectName(QString::fromLatin1(pszName));
    pButton->setToolTip(strTip);
    // Without focus a clicked button does not take the keyboard, so a later Space key does not
    // press it again.
    pButton->setFocusPolicy(Qt::NoFocus);
    pRow->addWidget(pButton);
    return pButton;
}

QFrame *makeFrame(QWidget *pParent, const char *pszName)
{
    auto *pFrame = new QFrame(pParent);
    pFrame->setObjectName(QString::fromLatin1(pszName));
    return pFrame;
}

// Installs the new layout on the widget through its constructor, so the widget must not have a
// layout yet.
template <typename Layout> Layout *tightLayout(QWidget *pWidget)
{
    auto *pLayout = new Layout(pWidget);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    return pLayout;
}

} // namespace

DlgCameraStreamToolbar::DlgCameraStreamToolbar(QWidget *parent)
    : YkDialogBase(parent, Qt::Window | Qt::FramelessWindowHint)
{
    buildForm();
    ensurePolished();
    setWindowTitle(YkProductInfo::instance()->productName(QString()));

    connect(m_pBtnClock, &QToolButton::clicked, this, &DlgCameraStreamToolbar::starMachine);
    connect(m_pBtnOther, &QToolButton::clicked, this, &DlgCameraStreamToolbar::starMachine);
    connect(m_pBtnEdit, &QToolButton::clicked, this, &DlgCameraStreamToolbar::starMachine);
    // Stop is connected twice and the order matters, since Qt calls slots in the order of
    // connection: starMachine first shows the saving page, then onStop below ends the recording.
    connect(m_pBtnStop, &QToolButton::clicked, this, &DlgCameraStreamToolbar::starMachine);
    connect(m_pBtnStart, &QToolButton::clicked, this, &DlgCameraStreamToolbar::onStart);
    connect(m_pBtnSnapshot, &QToolButton::clicked, this, &DlgCameraStreamToolbar::onBtnClicedHandle);
    connect(m_pBtnClose, &QToolButton::clicked, this, &DlgCameraStreamToolbar::onBtnClicedHandle);
    connect(m_pBtnResume, &QToolButton::clicked, this, &DlgCameraStreamToolbar::onResume);
    connect(m_pBtnPause, &QToolButton::clicked, this, &DlgCameraStreamToolbar::onPause);
    connect(m_pBtnStop, &QToolButton::clicked, this, &DlgCameraStreamToolbar::onStop);
    connect(m_pBtnTray, &QToolButton::clicked, this, &DlgCameraStreamToolbar::onMinimizeToTray);
    // Connected after onBtnClicedHandle, so the event is sent once that handler has asked for the
    // photo.
    connect(m_pBtnSnapshot, &QToolButton::clicked, this,
        [] { CameraHost::instance()->sendEvent(0x4204, QStringLiteral("webcam_photo"), QString()); });
    connectRecorder();
    connectTray();
    connectDrawing();
    // A second start of the program brings the registered window forward:
    // the bar hidden to the tray comes back with the camera window.
    if (YkSingleInstance::exists())
        connect(YkSingleInstance::instance(), &YkSingleInstance::sgBroughtToFront, this,
            &DlgCameraStreamToolbar::onRestoreFromTray);
    // The hotkey object is known here as a plain QObject, hence the connection by name, which is
    // checked at run time and not by the compiler. It is queued so that the handler runs from the
    // event loop, after the sender has returned.
    if (QObject *pHotkeys = CameraHost::instance()->hotkeys())
        connect(pHotkeys, SIGNAL(hotkeyPressEvent(int)), this, SLOT(onHotkeyPressEvent(int)), Qt::QueuedConnection);

    m_pLevelTimer = new QTimer(this);
    m_pLevelTimer->setInterval(100);
    // The timer has no slot connected here: eventFilter picks up its Timer events and reads the
    // levels, ten times a second at 100 ms.
    m_pLevelTimer->installEventFilter(this);
    m_pLblProperty->installEventFilter(this);
    installEventFilter(this);

    // Read before initState, which fills the controls.
    m_cameraOption = ParameterInfo::instance()->getCameraOption();
    initState();

    m_pMovie = new QMovie(m_strProgressImg, QByteArray(), this);
    m_pLblProgress->setMovie(m_pMovie);
    m_pLblProgress->setScaledContents(true);
    m_pMovie->start();
    // The bar has no title bar: it is dragged by any part that is not a
    // control, and never past the display its camera window is on.
    new WindowDragger(this, [](const QRect &rcWanted) {
        return PanelPlacement::clampedToDisplay(DeviceManager::instance()->getCurDisplayRect(), rcWanted);
    });
    // It is hidden and shown at each start and stop, and resized between.
    new ShownPlaceKeeper(this);
    postCreateDerivedDialog(false, false, nullptr);
    // As wide as the camera window made above it.
    resize(CameraManager::panelWidth(CameraManager::ModeRecorder), height());
}

DlgCameraStreamToolbar::~DlgCameraStreamToolbar() = default;

void DlgCameraStreamToolbar::buildForm()
{
    setObjectName(QStringLiteral("DlgCameraStreamToolbar"));
    resize(firstSize());
    QWidget *pClient = clientFrame();
    // The client frame may already have a layout, and a widget can hold just one, so a new one is
    // made only when there is none.
    auto *pOuter = qobject_cast<QBoxLayout *>(pClient->layout());
    if (!pOuter)
        pOuter = new QVBoxLayout(pClient);
    pOuter->setSpacing(0);
    pOuter->setContentsMargins(0, 0, 0, 0);
    pOuter->addWidget(buildTopRow());
    buildPages();
    pOuter->addWidget(m_pStack);
}

// The four recording buttons share one frame and are all created here; setButtonsState decides
// which of them show.
QFrame *DlgCameraStreamToolbar::buildTopRow()
{
    m_pFrmContent = makeFrame(this, "frmContent");
    auto *pRow = tightLayout<QHBoxLayout>(m_pFrmContent);
    QFrame *pStart = makeFrame(m_pFrmContent, "frmStart");
    auto *pStartRow = tightLayout<QHBoxLayout>(pStart);
    m_pBtnStart = makeButton(pStart, pStartRow, "btnStart", tr("Start Recording"));
    m_pBtnStart->setText(tr("Record"));
    m_pBtnResume = makeButton(pStart, pStartRow, "btnResume", tr("Resume"));
    m_pBtnPause = makeButton(pStart, pStartRow, "btnPause", tr("Pause"));
    m_pBtnStop = makeButton(pStart, pStartRow, "btnStop", tr("Stop"));
    pRow->addWidget(pStart);
    m_pBtnTray = makeButton(m_pFrmContent, pRow, "btnTray", tr("Minimize to tray"));
    QFrame *pInfo = makeFrame(m_pFrmContent, "frmFileInfo");
    auto *pInfoRow = tightLayout<QHBoxLayout>(pInfo);
    m_pLblLenth = new QLabel(pInfo);
    m_pLblLenth->setObjectName(QStringLiteral("lblLenth"));
    m_pLblSize = new QLabel(pInfo);
    m_pLblSize->setObjectName(QStringLiteral("lblSize"));
    pInfoRow->addWidget(m_pLblLenth);
    pInfoRow->addWidget(m_pLblSize);
    pRow->addWidget(pInfo);
    pRow->addStretch(1);
    m_pBtnSnapshot = makeButton(m_pFrmContent, pRow, "btnSnapshot", tr("Screen Capture"));
    m_pBtnClock = makeButton(m_pFrmContent, pRow, "btnClock", tr("Set record length"));
    m_pBtnEdit = makeButton(m_pFrmContent, pRow, "btnEdit", tr("Edit"));
    m_pBtnOther = makeButton(m_pFrmContent, pRow, "btnOther", tr("Option"));
    m_pBtnClose = makeButton(m_pFrmContent, pRow, "btnClose", tr("Quit"));
    // These three open a page and stay pressed while it is open. starMachine relies on isCheckable
    // to tell them from Stop, which opens a page as well but is not marked.
    for (QToolButton *pButton : {m_pBtnClock, m_pBtnEdit, m_pBtnOther})
        pButton->setCheckable(true);
    return m_pFrmContent;
}

void DlgCameraStreamToolbar::buildPages()
{
    m_pStack = new QStackedWidget(this);
    m_pStack->setObjectName(QStringLiteral("frmStateMachine"));
    // Makes an empty named page and adds it to the stack. Pages are later chosen by pointer, so
    // their order carries no meaning.
    auto page = [this](const char *pszName) {
        auto *pPage = new QWidget(m_pStack);
        pPage->setObjectName(QString::fromLatin1(pszName));
        m_pStack->addWidget(pPage);
        return pPage;
    };
    m_pPageTime = page("pageTime");
    m_pFrmRecSegment = CameraHost::instance()->createSegmentPanel(m_pPageTime);
    m_pFrmRecSegment->setObjectName(QStringLiteral("frmRecSegment"));
    tightLayout<QVBoxLayout>(m_pPageTime)->addWidget(m_pFrmRecSegment);

    m_pPageEdit = page("pageEdit");
    auto *pEditLayout = tightLayout<QVBoxLayout>(m_pPageEdit);
    m_pDrawTools = CameraHost::instance()->createDrawTools(m_pPageEdit);
    // The host may return no drawing tools; an empty frame then fills the page. Code that uses
    // m_pDrawTools has to test it for null.
    QFrame *pEdit = m_pDrawTools ? m_pDrawTools->frame() : new QFrame(m_pPageEdit);
    pEdit->setObjectName(QStringLiteral("frmEdit"));
    pEditLayout->addWidget(pEdit);
    pEditLayout->addStretch(1);

    m_pPageOther = page("pageOther");
    tightLayout<QVBoxLayout>(m_pPageOther)->addWidget(buildOptionPage());

    m_pPageSaveing = page("pageSaveing");
    QFrame *pSaving = makeFrame(m_pPageSaveing, "frmProgressSaveing");
    auto *pSavingRow = tightLayout<QHBoxLayout>(pSaving);
    m_pLblProgress = new LabelForGif(pSaving);
    m_pLblProgress->setObjectName(QStringLiteral("lblProgress"));
    pSavingRow->addStretch(1);
    pSavingRow->addWidget(m_pLblProgress);
    pSavingRow->addStretch(1);
    tightLayout<QVBoxLayout>(m_pPageSaveing)->addWidget(pSaving);
}

// Signals are connected by name because the host hands out the recorder as a QObject. The
// signatures in these strings must match the recorder's exactly, or the connection fails at run
// time.
void DlgCameraStreamToolbar::connectRecorder()
{
    QObject *pRecorder = CameraHost::instance()->recorder();
    if (!pRecorder)
        return;
    connect(pRecorder, SIGNAL(sigUpdateInfo(QString, QString)), this, SLOT(onUpdateInfo(QString, QString)));
    connect(pRecorder, SIGNAL(sigStopUpdateInfo(bool)), this, SLOT(onStopUpdateInfo(bool)));
    connect(pRecorder, SIGNAL(sigCheckStop(qlonglong, qlonglong)), this, SLOT(onCheckStop(qlonglong, qlonglong)));
    connect(pRecorder, SIGNAL(sigStarted()), this, SLOT(onRecordStarted()));
    connect(pRecorder, SIGNAL(sigRecCompleted()), this, SLOT(onRecCompleted()));
    connect(pRecorder, SIGNAL(sigErrorOccur()), this, SLOT(onErrorOccur()));
    connect(pRecorder, SIGNAL(sigAudioMeter(bool, float)), this, SLOT(onAudioMeter(bool, float)));
}

void DlgCameraStreamToolbar::connectTray()
{
    QSystemTrayIcon *pTray = CameraHost::instance()->trayIcon();
    if (!pTray)
        return;
    // The reason is passed on as a number; kTrayTrigger equals QSystemTrayIcon::Trigger, a plain
    // click on the icon.
    connect(pTray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        onTrayActivated(int(reason));
    });
    // These signals are not part of QSystemTrayIcon, so they are connected by name too. The tray
    // is then the sender, which onStop tests for.
    connect(pTray, SIGNAL(startTriggered()), this, SLOT(onStart()));
    connect(pTray, SIGNAL(pauseTriggered()), this, SLOT(onPause()));
    connect(pTray, SIGNAL(resumeTriggered()), this, SLOT(onResume()));
    connect(pTray, SIGNAL(stopTriggered()), this, SLOT(onStop()));
    connect(pTray, SIGNAL(hideFloatTriggered()), this, SLOT(onMinimizeToTray()));
    connect(pTray, SIGNAL(showFloatTriggered()), this, SLOT(onRestoreFromTray()));
}

// ---- States ---------------------------------------------------------------------

void DlgCameraStreamToolbar::setButtonsState(bool bRecording, bool bPaused)
{
    // Idle shows Record alone; a recording shows Stop with either Pause or Resume. Other methods
    // read the state from this: onStart requires a visible Record button, and onErrorOccur a Stop
    // button that is not hidden.
    m_pBtnStart->setVisible(!bRecording);
    m_pBtnResume->setVisible(bRecording && bPaused);
    m_pBtnPause->setVisible(bRecording && !bPaused);
    m_pBtnStop->setVisible(bRecording);
}

void DlgCameraStreamToolbar::initState()
{
    setButtonsState(false, false);
    m_pLblLenth->clear();
    m_pLblSize->clear();
    m_pBtnTray->hide();
    m_pBtnClose->show();
    setDeviceControlsEnabled(true);
    // Closes the stack first, which clears the page buttons; showOptionPage then opens it again on
    // the option page.
    setStateMachineVisible(false);
    showOptionPage();
    initCameraList();
    initResolutionList();
    updateAudioState();
    m_pBtnClock->setChecked(false);
}

// Hides both windows while the output folder is checked. If the check fails, the bar comes back
// idle and nothing has been started.
void DlgCameraStreamToolbar::onStart()
{
    CameraManager *pCamera = CameraManager::instance();
    // The tray can ask for a start as well. A recording already under way, a hidden bar or a
    // closed camera makes the request do nothing, and m_bStarting keeps out a second start during
    // the folder check.
    if (m_bStarting || !m_pBtnStart->isVisible() || !pCamera->isCameraOpened())
        return;
    // While this is set, eventFilter also ignores window activation, which would otherwise bring
    // the camera window up too early.
    m_bStarting = true;
    pCamera->layoutWithPanel();
    pCamera->showCameraWindow(false, false);
    hide();
    if (CameraHost::instance()->checkOutputFolder()) {
        setButtonsState(true, false);
        // Stop stays disabled until onUpdateInfo sees two recorded seconds.
        m_pBtnStop->setEnabled(false);
        setDeviceControlsEnabled(false);
        m_pBtnClose->hide();
        m_pBtnTray->show();
        // Stored before the recording starts.
        saveSetting();
        pCamera->startCameraRecord();
        if (!(m_pStack->isVisible() && m_pStack->currentWidget() == m_pPageEdit))
            setStateMachineVisible(false);
    }
    // Cleared before the windows come back, so the activation that follows is handled as usual.
    m_bStarting = false;
    pCamera->showCameraWindow(true, false);
    show();
}

void DlgCameraStreamToolbar::onStop()
{
    CameraHost *pHost = CameraHost::instance();
    // The tray's Stop is refused before two seconds are recorded. The button needs no such test
    // here because it is disabled for that time, and a stop through clickStop has the button as
    // its sender and gets through.
    if (sender() && sender() == pHost->trayIcon() && !pHost->hasRecordedTwoSeconds())
        return;
    clearCanvas(true);
    resetDrawing();
    saveSetting();
    // Hides Stop before stopRecord is called, so a completion or error reported from then on finds
    // it hidden and does not stop a second time.
    setButtonsState(false, false);
    m_pLblLenth->clear();
    m_pLblSize->clear();
    setDeviceControlsEnabled(true);
    m_pBtnClose->show();
    m_pBtnTray->hide();
    CameraManager::instance()->stopRecord();
}

// Reached from the button and from the tray, so the buttons are swapped here and not in a click
// handler; onResume does the reverse.
void DlgCameraStreamToolbar::onPause()
{
    setButtonsState(true, true);
    CameraHost::instance()->pauseRecord();
}

void DlgCameraStreamToolbar::onResume()
{
    setButtonsState(true, false);
    CameraHost::instance()->resumeRecord();
}

void DlgCameraStreamToolbar::showOptionPage()
{
    // starMachine disables the top row while a recording is being saved; this releases it again.
    m_pFrmContent->setEnabled(true);
    m_pBtnClock->setChecked(false);
    m_pBtnSnapshot->setChecked(false);
    m_pBtnEdit->setChecked(false);
    m_pBtnOther->setChecked(true);
    setDeviceControlsEnabled(true);
    m_pStack->setCurrentWidget(m_pPageOther);
    setStateMachineVisible(true);
    startLevelMetering();
}

// The object lives on until the event loop deletes it, so the timer is stopped first and no levels
// are read in between.
void DlgCameraStreamToolbar::quit()
{
    m_pLevelTimer->stop();
    hide();
    deleteLater();
}

// ---- Recording display ----------------------------------------------------------

void DlgCameraStreamToolbar::onUpdateInfo(const QString &strTime, const QString &strSize)
{
    CameraHost *pHost = CameraHost::instance();
    // An update that arrives after the end of a recording would fill the labels that onStop has
    // cleared.
    if (!pHost->isRecording() || ParameterInfo::instance()->isAuditionRecord())
        return;
    m_pLblLenth->setText(strTime);
    m_pLblSize->setText(strSize);
    // The other half of the two-second rule: from here on the user can press Stop.
    if (pHost->recordSeconds() >= 2)
        m_pBtnStop->setEnabled(true);
}

void DlgCameraStreamToolbar::onStopUpdateInfo(bool bOn)
{
    // bOn switches the warning look on. The style sheet that holds nothing but a comment sets no
    // colour, so the labels go back to their normal one.
    const QString strStyle = bOn ? QStringLiteral("color:%1").arg(m_strWarnColor) : QStringLiteral("/* */");
    const QString strTip = bOn ? CameraHost::instance()->soundUnstableTip() : QString();
    for (QLabel *pLabel : {m_pLblLenth, m_pLblSize}) {
        pLabel->setStyleSheet(strStyle);
        pLabel->setToolTip(strTip);
    }
}

// The host compares the recorded length and size with the segment panel. Answer 1 goes on with the
// next segment, 2 ends the recording, and anything else lets it run.
void DlgCameraStreamToolbar::onCheckStop(qlonglong nSeconds, qlonglong nMegabytes)
{
    if (ParameterInfo::instance()->isAuditionRecord())
        return;
    const int nAnswer = CameraHost::instance()->checkStop(m_pFrmRecSegment, nSeconds, nMegabytes);
    if (nAnswer == 1)
        CameraHost::instance()->nextSegment();
    else if (nAnswer == 2)
        clickStop();
}

void DlgCameraStreamToolbar::onRecordStarted()
{
    // Repeats what onStart did, so the button is disabled whenever the recorder reports a start;
    // onUpdateInfo enables it later.
    m_pBtnStop->setEnabled(false);
}

// A completed recording ends the same way as a failed one, through the Stop button's path.
void DlgCameraStreamToolbar::onRecCompleted()
{
    if (!ParameterInfo::instance()->isAuditionRecord())
        onErrorOccur();
}

// isHidden looks at the button's own state, so the test also holds while the whole bar is hidden
// in the tray, where isVisible would be false.
void DlgCameraStreamToolbar::onErrorOccur()
{
    // Only a recording of this bar ends here (a Stop already under way has
    // put the Record button back).
    if (!m_pBtnStop->isHidden())
        clickStop();
}

// Emits the signal directly because click() does nothing on a disabled button, and Stop is
// disabled during the first two seconds. Both connected slots still see the button as their
// sender.
void DlgCameraStreamToolbar::clickStop()
{
    emit m_pBtnStop->clicked(false);
}

// ---- Pages ---------------------------------------------------------------------

void DlgCameraStreamToolbar::setStateMachineVisible(bool bVisible)
{
    if (!bVisible) {
        for (QToolButton *pButton : {m_pBtnClock, m_pBtnSnapshot, m_pBtnOther, m_pBtnEdit})
            pButton->setChecked(false);
    }
    // isVisibleTo gives the stack's state as if the bar were shown; isVisible would be false for
    // any page while the bar is hidden, as it is during construction and in onStart.
    if (m_pStack->isVisibleTo(this) == bVisible)
        return;
    // The bottom edge follows the stack; the top-left corner and the width
    // stay. The stack is as tall as its tallest page, so switching pages
    // keeps the height.
    m_pStack->setVisible(bVisible);
    // Both layouts are brought up to date at once, the inner one first. Otherwise sizeHint below
    // could still give the height from before the change.
    if (QWidget *pClient = clientFrame(); pClient && pClient->layout())
        pClient->layout()->activate();
    if (layout())
        layout()->activate();
    // A minimum height left from the taller state would keep resize from shrinking the bar.
    setMinimumHeight(0);
    resize(width(), sizeHint().height());
}

// Depends on sender() and on the button remembered from the last call. Clicking Option opens its
// page, a second click closes it, and a third opens it again because the stack is then hidden.
void DlgCameraStreamToolbar::starMachine()
{
    QObject *pSender = sender();
    // A checkable button has already toggled itself by the time this runs, so the marks are
    // cleared and set anew below.
    for (QToolButton *pButton : {m_pBtnClock, m_pBtnSnapshot, m_pBtnOther, m_pBtnEdit})
        pButton->setChecked(false);
    // The levels are shown on the option page; metering is started again below when that page
    // opens.
    stopLevelMetering();
    if (pSender == m_pLastPageButton && m_pStack->isVisible()) {
        setStateMachineVisible(false);
        if (pSender == m_pBtnEdit) {
            resetDrawing();
            const QRect rc = geometry();
            // Puts the bar back on its present place and size once the event loop has run, in case
            // closing the drawing has changed them.
            QTimer::singleShot(1, this, [this, rc] { setGeometry(rc); });
        }
        m_pLastPageButton = pSender;
        return;
    }
    if (auto *pButton = qobject_cast<QToolButton *>(pSender); pButton && pButton->isCheckable())
        pButton->setChecked(true);
    if (pSender == m_pBtnOther) {
        m_pStack->setCurrentWidget(m_pPageOther);
        startLevelMetering();
        // Leaving the edit page for another one ends the drawing. The Stop branch does not do it,
        // because onStop follows and does.
        resetDrawing();
    } else if (pSender == m_pBtnEdit) {
        m_pStack->setCurrentWidget(m_pPageEdit);
        // The guide points at a button on this page, so it waits until the stack has been shown
        // below. With the bar as context, the call is dropped if the bar is deleted first.
        QTimer::singleShot(10, this, [this] {
            if (m_pDrawTools)
                showGuidDlgHelper::tryShowEditGuidDlg(m_pDrawTools->getQuitEditButton(), this);
        });
    } else if (pSender == m_pBtnClock) {
        m_pStack->setCurrentWidget(m_pPageTime);
        resetDrawing();
    } else if (pSender == m_pBtnStop) {
        // Locks the whole top row during saving, so no other page can be opened by a click.
        m_pFrmContent->setEnabled(false);
        m_pStack->setCurrentWidget(m_pPageSaveing);
    }
    setStateMachineVisible(true);
    m_pLastPageButton = pSender;
}

void DlgCameraStreamToolbar::onBtnClicedHandle()
{
    QObject *pSender = sender();
    CameraManager *pCamera = CameraManager::instance();
    if (pSender == m_pBtnClose) {
        // The settings are stored before the bar is accepted.
        saveSetting();
        accept();
    } else if (pSender == m_pBtnSnapshot) {
        pCamera->takePhoto();
    } else if (pSender == m_pBtnLevel) {
        pCamera->flip(0);
    } else if (pSender == m_pBtnVertical) {
        pCamera->flip(1);
    }
}

// ---- Tray ----------------------------------------------------------------------

void DlgCameraStreamToolbar::onMinimizeToTray()
{
    YkSettings *pSettings = YkSettings::instance();
    // The tray hint appears the first time: the setting defaults to 1 and is set to 0 right after.
    // The message asks for 10000 ms, which is ten seconds.
    if (pSettings->applicationParam(QStringLiteral("Camera/systrayShow"), 1).toInt() != 0) {
        if (QSystemTrayIcon *pTray = CameraHost::instance()->trayIcon())
            pTray->showMessage(YkProductInfo::instance()->productName(QString()), QString(),
                QSystemTrayIcon::Information, 10000);
        pSettings->setApplicationParam(QStringLiteral("Camera/systrayShow"), 0);
    }
    // Marks this hiding as the user's wish. onRestoreFromTray acts on nothing else, so the short
    // hiding in onStart is not undone by a click on the tray icon.
    m_bHiddenToTray = true;
    CameraManager::instance()->showCameraWindow(false, false);
    hide();
}

void DlgCameraStreamToolbar::onRestoreFromTray()
{
    if (CameraManager::instance()->getCameraMode() != 1 || !m_bHiddenToTray)
        return;
    CameraManager::instance()->showCameraWindow(true, false);
    show();
    // Cleared so that later tray clicks or program starts do nothing until the bar is hidden to
    // the tray again.
    m_bHiddenToTray = false;
}

void DlgCameraStreamToolbar::onTrayActivated(int nReason)
{
    // Other reasons, such as a double click or the context menu, do not bring the bar back.
    if (nReason == kTrayTrigger)
        onRestoreFromTray();
}

// Runs for every showing, whether after a start or from the tray, so the tray's state and the
// camera window follow without the callers' help.
void DlgCameraStreamToolbar::showEvent(QShowEvent *pEvent)
{
    CameraHost::instance()->trayFloatPanelHidden(false);
    CameraManager::instance()->showCameraWindow(true, true);
    YkDialogBase::showEvent(pEvent);
}

void DlgCameraStreamToolbar::hideEvent(QHideEvent *pEvent)
{
    CameraHost::instance()->trayFloatPanelHidden(true);
    YkDialogBase::hideEvent(pEvent);
}

void DlgCameraStreamToolbar::mouseMoveEvent(QMouseEvent *pEvent)
{
    YkDialogBase::mouseMoveEvent(pEvent);
}

// Serves three watched objects: the level timer, the property label and the bar itself.
bool DlgCameraStreamToolbar::eventFilter(QObject *pObject, QEvent *pEvent)
{
    if (pObject == m_pLevelTimer && pEvent->type() == QEvent::Timer) {
        readIdleLevels();
        // Returning false lets the timer handle its own event as well.
        return false;
    }
    // The property page stays closed once a recording has started.
    if (pObject == m_pLblProperty && pEvent->type() == QEvent::MouseButtonRelease) {
        if (!CameraHost::instance()->isRecordStarted())
            CameraManager::instance()->showPropertyPage();
        return false;
    }
    // Escape closes the bar when no recording has started, the edit page is closed and the hotkey
    // handler has not used the key already. Otherwise the mark is cleared, so the next Escape
    // counts again. Returning true keeps the key from QDialog, which would reject the bar in any
    // state.
    if (pEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(pEvent)->key() == Qt::Key_Escape) {
        if (!CameraHost::instance()->isRecordStarted() && !m_bEscConsumed && !m_pBtnEdit->isChecked())
            accept();
        else
            m_bEscConsumed = false;
        return true;
    }
    // Activating the bar brings the camera window up with it, except during onStart, which keeps
    // both hidden.
    if (pObject == this && pEvent->type() == QEvent::WindowActivate && !m_bStarting)
        CameraManager::instance()->showCameraWindow(true, true);
    return YkDialogBase::eventFilter(pObject, pEvent);
}

void DlgCameraStreamToolbar::onHotkeyPressEvent(int nType)
{
    // Esc while the Edit page is open closes the page, not the bar.
    constexpr int kHotKeyEditEnter = 13;
    constexpr int kHotKeyRevoke = 15;
    constexpr int kHotKeyRedo = 16;
    constexpr int kHotKeyDelShape = 30;
    constexpr int kHotKeyESC = 31;
    // Without drawing tools there is no file dialog that could be open, so this counts as closed.
    const bool bDialogsClosed = !m_pDrawTools || m_pDrawTools->isFileDialogClosed();
    // During saving the top row is disabled and the Edit button with it, so the hotkey has no
    // effect then.
    if (nType == kHotKeyEditEnter && m_pBtnEdit->isEnabled() && bDialogsClosed) {
        // Goes through click() so that starMachine sees the button as its sender and toggles the
        // page as for a mouse click.
        m_pBtnEdit->click();
    } else if (nType == kHotKeyRevoke) {
        onUndo();
    } else if (nType == kHotKeyRedo) {
        onRedo();
    } else if (nType == kHotKeyDelShape) {
        onDelShape();
    } else if (nType == kHotKeyESC && m_pBtnEdit->isChecked()) {
        // Set even when an open file dialog keeps the page from closing, so that the same key
        // press does not close the bar in eventFilter.
        m_bEscConsumed = true;
        if (bDialogsClosed)
            m_pBtnEdit->click();
    }
}
