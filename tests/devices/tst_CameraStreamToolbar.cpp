// The webcam recorder's toolbar over the fake engine, with the shipped skin
// and real clicks: what each drawing tool tells the camera canvas and in
// which order, the drawing hotkeys, Escape, the page stack, the tray and the
// option page; and its drawing toolbar's own limits.

#include "BoxClicker.h"
#include "CameraTestHost.h"
#include "FakeEngine.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Framework/ui/YkSingleInstance.h"
#include "devices/CameraManager.h"
#include "devices/DeviceManager.h"
#include "devices/DlgCameraStreamToolbar.h"
#include "devices/FrmCameraOptionMain.h"
#include "devices/VolumeControl.h"
#include "engine/EngineColor.h"
#include "screenshot/GwColorVer.h"
#include "settings/ParameterInfo.h"
#include "support/XdoWidget.h"
#include "uikit/SignalsTransfer.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QLocalSocket>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QTest>
#include <QAbstractButton>
#include <QChar>
#include <QColor>
#include <QDialog>
#include <QFrame>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "CameraFakeSetup.h"

namespace {

// What the recording controller reports to the bar while it records.
class ReportingRecorder : public QObject
{
    Q_OBJECT
signals:
    void sigUpdateInfo(QString strTime, QString strSize);
    void sigStopUpdateInfo(bool bOn);
    void sigCheckStop(qlonglong nSeconds, qlonglong nMegabytes);
    void sigStarted();
    void sigRecCompleted();
    void sigErrorOccur();
    void sigAudioMeter(bool bMic, float fLevel);
    // The drawing's reports, which pass through the same object.
    void screenCavasEvent(bool bUndo, bool bRedo);
    void numberChanged(int nNumber);
    void shapeSelected(CCanvasShapeObject *pShape);
    void textEditChanged(bool bEditing);
};

// The camera host with the real drawing toolbar on the Edit page and a
// recording whose length the test sets.
class DrawingHost : public CameraTestHost
{
public:
    CameraDrawTools *createDrawTools(QWidget *pParent) override { return new GwColorVer(pParent); }
    QObject *recorder() override { return &reports; }
    bool isRecording() override { return bRecording; }
    int recordSeconds() override { return nSeconds; }
    int checkStop(QFrame *, qint64, qint64) override
    {
        ++nStopChecks;
        return 0;
    }

    ReportingRecorder reports;
    int nSeconds = 0;
    int nStopChecks = 0;
};

QStringList canvasCalls()
{
    QStringList calls = fake().callsStartingWith("CCanvas::");
    calls.removeAll("CCanvas::HasContent()");
    return calls;
}

} // namespace

class tst_CameraStreamToolbar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void toolCallOrder_data();
    void toolCallOrder();
    void hotkeysAndEscape();
    void pageStack();
    void trayAndSecondStart();
    void optionPage();
    void webcamMenuMarksChosenCamera();
    void resolutionChangeAfterDrawing_data();
    void resolutionChangeAfterDrawing();
    void drawingToolbarLimits();
    void presetColours_data();
    void presetColours();
    void recordingReports_data();
    void recordingReports();
    void levelSliders_data();
    void levelSliders();
    void compatibilityMode_data();
    void compatibilityMode();

private:
    DlgCameraStreamToolbar *openBar();
    QToolButton *barButton(const char *pszName) { return m_pBar->findChild<QToolButton *>(pszName); }
    QToolButton *drawButton(const char *pszName)
    {
        return m_pBar->findChild<GwColorVer *>()->findChild<QToolButton *>(pszName);
    }
    void hotkey(int nType) { QMetaObject::invokeMethod(m_pBar, "onHotkeyPressEvent", Q_ARG(int, nType)); }

    DrawingHost *m_pHost = nullptr;
    QPointer<DlgCameraStreamToolbar> m_pBar;
};

void tst_CameraStreamToolbar::initTestCase()
{
    qputenv("RECORDER_RESOURCE_DIR", qgetenv("RECORDER_SOURCE_DIR") + "/Resource");
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("light"));
    // This process is the running program a second start asks to come forward.
    QVERIFY(YkSingleInstance::instance()->isAppRunnabled());
}

void tst_CameraStreamToolbar::init()
{
    useTwoCameras();
    fake().setCaptureDevices({FakeEngine::makeAudioDevice("Mic", "mic-a")});
    fake().setRenderDevices({FakeEngine::makeAudioDevice("Speaker", "spk-a")});
    YkSettings::instance()->removeApplicationParam("Camera/systrayShow");
    m_pHost = new DrawingHost;
    m_pBar = openBar();
}

void tst_CameraStreamToolbar::cleanup()
{
    CameraManager::releaseInstance();
    DeviceManager::releaseInstance();
    delete m_pHost;
}

DlgCameraStreamToolbar *tst_CameraStreamToolbar::openBar()
{
    CameraManager *pCamera = CameraManager::instance();
    pCamera->startCamera(1);
    CCameraCallback *camera = fake().callbacks().camera;
    if (!camera)
        return nullptr;
    FakeEngine::fireOnThread([camera] { camera->OnOpenResult(kHrOk); });
    DlgCameraStreamToolbar *pFound = nullptr;
    QTest::qWaitFor([&] {
        for (QWidget *pWidget : QApplication::topLevelWidgets())
            if (auto *pBar = qobject_cast<DlgCameraStreamToolbar *>(pWidget); pBar && pBar->isVisible())
                pFound = pBar;
        return pFound != nullptr;
    }, 10000);
    if (pFound)
        QTest::qWaitForWindowExposed(pFound);
    return pFound;
}

void tst_CameraStreamToolbar::toolCallOrder_data()
{
    QTest::addColumn<QString>("strButton");
    QTest::addColumn<QStringList>("lstExpected");
    // Number: start value minus one, the tool, background as fill, font colour.
    QTest::newRow("number") << "btnNumber"
                            << QStringList{"CCanvas::SetStartNumber(0)", "CCanvas::SetTool(8)",
                                   QString("CCanvas::SetFillColor(%1)").arg(engineColor(QColor(Qt::red))),
                                   QString("CCanvas::SetColor(%1)").arg(engineColor(QColor(Qt::white)))};
    QTest::newRow("rectangle") << "btnRect"
                               << QStringList{"CCanvas::SetTool(2)",
                                      QString("CCanvas::SetColor(%1)").arg(engineColor(QColor(Qt::red))),
                                      QString("CCanvas::SetFillColor(%1)").arg(engineColor(QColor(Qt::red)))};
    // Text has no background: the fill's alpha is 0.
    QColor clear(Qt::red);
    clear.setAlpha(0);
    QTest::newRow("text") << "btnText"
                          << QStringList{"CCanvas::SetTool(9)",
                                 QString("CCanvas::SetColor(%1)").arg(engineColor(QColor(Qt::red))),
                                 QString("CCanvas::SetFillColor(%1)").arg(engineColor(clear))};
}

void tst_CameraStreamToolbar::toolCallOrder()
{
    QFETCH(QString, strButton);
    QFETCH(QStringList, lstExpected);
    QVERIFY(m_pBar);
    QVERIFY(clickOn(barButton("btnEdit")));
    QVERIFY(QTest::qWaitFor([&] { return drawButton(qPrintable(strButton))->isVisible(); }, 5000));
    fake().clearCalls();
    QVERIFY(clickOn(drawButton(qPrintable(strButton))));
    QVERIFY(QTest::qWaitFor([] { return canvasCalls().size() >= 5; }, 5000));
    const QStringList calls = canvasCalls();
    QVERIFY2(calls.first().startsWith("CCanvas::SetFontName("), qPrintable(calls.join('\n')));
    QVERIFY2(calls.mid(1, lstExpected.size()) == lstExpected, qPrintable(calls.join('\n')));
    QVERIFY(calls.at(1 + lstExpected.size()).startsWith("CCanvas::SetPenSize("));
    QCOMPARE(fake().callCount("CCameraWindow::EnterCanvas"), 1);
}

void tst_CameraStreamToolbar::hotkeysAndEscape()
{
    QVERIFY(m_pBar);
    QVERIFY(clickOn(barButton("btnEdit")));
    QVERIFY(QTest::qWaitFor([&] { return drawButton("btnRect")->isVisible(); }, 5000));
    QVERIFY(clickOn(drawButton("btnRect")));
    QVERIFY(QTest::qWaitFor([] { return !canvasCalls().isEmpty(); }, 5000));
    // Undo and redo do nothing before a canvas event enabled them.
    hotkey(15);
    hotkey(16);
    QTest::qWait(100);
    QVERIFY(!canvasCalls().contains("CCanvas::Undo()"));
    QVERIFY(!canvasCalls().contains("CCanvas::Redo()"));
    emit CameraManager::instance()->screenCavasEvent(true, true);
    QVERIFY(QTest::qWaitFor([&] { return drawButton("btnUndo")->isEnabled(); }, 5000));
    hotkey(15);
    QVERIFY(QTest::qWaitFor([] { return canvasCalls().contains("CCanvas::Undo()"); }, 5000));
    hotkey(16);
    QVERIFY(QTest::qWaitFor([] { return canvasCalls().contains("CCanvas::Redo()"); }, 5000));

    // Escape with the Edit page open closes the page (the hotkey, then the
    // key press it also is), not the bar.
    QSignalSpy accepted(m_pBar.data(), &QDialog::accepted);
    hotkey(31);
    QVERIFY(QTest::qWaitFor([&] { return !barButton("btnEdit")->isChecked(); }, 5000));
    m_pBar->activateWindow();
    QTest::keyClick(m_pBar, Qt::Key_Escape);
    QTest::qWait(100);
    QCOMPARE(accepted.count(), 0);
    QVERIFY(m_pBar->isVisible());
    // Canvas given back when the page closed.
    QVERIFY(QTest::qWaitFor([] { return fake().callCount("CCameraWindow::LeaveCanvas") >= 1; }, 5000));
    // Idle and not drawing: Escape leaves the recorder.
    QTest::keyClick(m_pBar, Qt::Key_Escape);
    QVERIFY(QTest::qWaitFor([&] { return accepted.count() == 1; }, 5000));
}

void tst_CameraStreamToolbar::pageStack()
{
    QVERIFY(m_pBar);
    auto *pStack = m_pBar->findChild<QStackedWidget *>("frmStateMachine");
    // At first the option page is open; its button's first click keeps it.
    QVERIFY(pStack->isVisible());
    QVERIFY(barButton("btnOther")->isChecked());
    const int nOpenHeight = m_pBar->height();
    QVERIFY(clickOn(barButton("btnOther")));
    QTest::qWait(200);
    QVERIFY(pStack->isVisible());
    QCOMPARE(pStack->currentWidget()->objectName(), QString("pageOther"));
    // The second hides the stack and the bar shrinks.
    QVERIFY(clickOn(barButton("btnOther")));
    QVERIFY(QTest::qWaitFor([&] { return !pStack->isVisible(); }, 5000));
    QVERIFY(QTest::qWaitFor([&] { return m_pBar->height() < nOpenHeight; }, 5000));
    QVERIFY(!barButton("btnOther")->isChecked());
    // Another page's button opens the stack; switching keeps the height.
    QVERIFY(clickOn(barButton("btnClock")));
    QVERIFY(QTest::qWaitFor([&] { return pStack->isVisible(); }, 5000));
    QCOMPARE(pStack->currentWidget()->objectName(), QString("pageTime"));
    QTest::qWait(200);
    const int nHeight = m_pBar->height();
    QVERIFY(clickOn(barButton("btnOther")));
    QVERIFY(QTest::qWaitFor([&] { return pStack->currentWidget()->objectName() == "pageOther"; }, 5000));
    QTest::qWait(200);
    QCOMPARE(m_pBar->height(), nHeight);
    QVERIFY(barButton("btnOther")->isChecked());
    QVERIFY(!barButton("btnClock")->isChecked());
}

void tst_CameraStreamToolbar::trayAndSecondStart()
{
    QVERIFY(m_pBar);
    CameraManager *pCamera = CameraManager::instance();
    m_pBar->onMinimizeToTray();
    QVERIFY(m_pBar->isHidden());
    QVERIFY(!pCamera->isCameraWindowShown());
    // The balloon only the first time.
    QCOMPARE(YkSettings::instance()->applicationParam("Camera/systrayShow", 1).toInt(), 0);
    // A tray click of another kind does nothing; a click restores.
    m_pBar->onTrayActivated(QSystemTrayIcon::Context);
    QVERIFY(m_pBar->isHidden());
    m_pBar->onTrayActivated(QSystemTrayIcon::Trigger);
    QVERIFY(QTest::qWaitFor([&] { return m_pBar->isVisible(); }, 5000));
    QVERIFY(pCamera->isCameraWindowShown());
    QVERIFY(!m_pBar->isHiddenToTray());
    // Hidden again: a second start of the program brings it back.
    m_pBar->onMinimizeToTray();
    QVERIFY(m_pBar->isHiddenToTray());
    QVERIFY(!pCamera->isCameraWindowShown());
    QLocalSocket second;
    second.connectToServer(YkSingleInstance::serverName());
    QVERIFY(second.waitForConnected(5000));
    second.write("front\n");
    QVERIFY(second.waitForBytesWritten(5000));
    QVERIFY(QTest::qWaitFor([&] { return m_pBar->isVisible() && !m_pBar->isHiddenToTray(); }, 10000));
    QVERIFY(pCamera->isCameraWindowShown());
}

void tst_CameraStreamToolbar::optionPage()
{
    QVERIFY(m_pBar);
    ParameterInfo *pModel = ParameterInfo::instance();
    pModel->setMicEnable(true);
    m_pBar->updateAudioState();
    auto *pMic = m_pBar->findChild<QCheckBox *>("chbMic");
    auto *pSlider = m_pBar->findChild<QSlider *>("sliderMiroVolume");
    QVERIFY(pMic->isChecked());
    QVERIFY(pSlider->isEnabled());
    // Turning the microphone off disables its slider and row, stored at once.
    QVERIFY(clickOn(pMic));
    QVERIFY(QTest::qWaitFor([&] { return !pMic->isChecked(); }, 5000));
    QVERIFY(!pSlider->isEnabled());
    QVERIFY(!m_pBar->findChild<QWidget *>("frmMicAudio")->isEnabled());
    QVERIFY(m_pBar->findChild<QWidget *>("frame_9")->isEnabled());
    QCOMPARE(pModel->getAudioOption().microphone, 0);
    // The camera list names both cameras, the stored one current.
    auto *pCameras = m_pBar->findChild<QComboBox *>("cmbCameras");
    QCOMPARE(pCameras->count(), 2);
    QCOMPARE(pCameras->currentData().toString(), QString("cam-a"));
    // Choosing the other reaches the webcam manager and the settings.
    pCameras->setCurrentIndex(1);
    QVERIFY(QTest::qWaitFor([] { return ParameterInfo::instance()->getCameraOption().deviceId == "cam-b"; }, 5000));
    // A recording keeps the device controls out of reach, not the sliders.
    m_pBar->setDeviceControlsEnabled(false);
    QVERIFY(!pCameras->isEnabled());
    QVERIFY(m_pBar->findChild<QSlider *>("sliderAudioVolume")->isEnabled()
        == (pModel->getAudioOption().systemSound != 0));
}

// The camera chosen on the option page is the one the home window's webcam
// menu marks.
void tst_CameraStreamToolbar::webcamMenuMarksChosenCamera()
{
    QVERIFY(m_pBar);
    QMenu *pMenu = CameraManager::instance()->getWebcamMenu();
    auto *pPanel = pMenu->findChild<FrmCameraOptionMain *>("GwMenuWebcam");
    QVERIFY(pPanel);
    const auto checked = [pPanel] {
        for (QAbstractButton *pButton : pPanel->buttons()) {
            if (pButton->isChecked())
                return pButton->property("deviceId").toString();
        }
        return QString();
    };
    QCOMPARE(checked(), QString("cam-a"));
    auto *pCameras = m_pBar->findChild<QComboBox *>("cmbCameras");
    QVERIFY(clickOn(pCameras));
    QVERIFY(QTest::qWaitFor([pCameras] { return pCameras->view()->isVisible(); }, 5000));
    QVERIFY(xdo({"key", "Down", "Return"}));
    QVERIFY(QTest::qWaitFor([] { return ParameterInfo::instance()->getCameraOption().deviceId == "cam-b"; }, 5000));
    QCOMPARE(checked(), QString("cam-b"));
}

void tst_CameraStreamToolbar::resolutionChangeAfterDrawing_data()
{
    QTest::addColumn<int>("nAnswer");
    QTest::newRow("no") << int(QMessageBox::No);
    QTest::newRow("yes") << int(QMessageBox::Yes);
}

void tst_CameraStreamToolbar::resolutionChangeAfterDrawing()
{
    QFETCH(int, nAnswer);
    QVERIFY(m_pBar);
    auto *pResolutions = m_pBar->findChild<QComboBox *>("cmbStreamInfo");
    if (pResolutions->count() < 2)
        QSKIP("the fake camera offers one resolution");
    m_pBar->findChild<GwColorVer *>()->setCanvasEdited(true);
    YkSettings::instance()->setApplicationParam("Remind/CanvasClear", true);
    const int nBefore = pResolutions->currentIndex();
    const CameraOption stored = ParameterInfo::instance()->getCameraOption();
    fake().clearCalls();
    BoxClicker answer{QMessageBox::StandardButton(nAnswer)};
    pResolutions->setCurrentIndex(nBefore == 0 ? 1 : 0);
    QCOMPARE(answer.lstTexts.size(), 1);
    QVERIFY(answer.lstTexts.first().startsWith("If you change the resolution"));
    if (nAnswer == QMessageBox::No) {
        QCOMPARE(pResolutions->currentIndex(), nBefore);
        QCOMPARE(ParameterInfo::instance()->getCameraOption().width, stored.width);
        QVERIFY(!canvasCalls().contains("CCanvas::Clear()"));
        QVERIFY(m_pBar->findChild<GwColorVer *>()->isCanvasEdited());
    } else {
        QVERIFY(canvasCalls().contains("CCanvas::Clear()"));
        QVERIFY(!m_pBar->findChild<GwColorVer *>()->isCanvasEdited());
    }
    YkSettings::instance()->removeApplicationParam("Remind/CanvasClear");
}

void tst_CameraStreamToolbar::drawingToolbarLimits()
{
    QVERIFY(m_pBar);
    auto *pTools = m_pBar->findChild<GwColorVer *>();
    QVERIFY(pTools);
    // Blur, spotlight and magnifier are not offered on the webcam.
    QVERIFY(drawButton("btnBlur")->isHidden());
    QVERIFY(drawButton("btnZoom")->isHidden());
    QVERIFY(drawButton("btnFocus")->isHidden());
    QVERIFY(!drawButton("btnWhiteboard"));
    auto *pFrom = pTools->findChild<QSpinBox *>("sbFromNumber");
    QCOMPARE(pFrom->maximum(), 999999999);
    QCOMPARE(pTools->findChild<QSlider *>("sliderBlur")->maximum(), 10);
    // The drawn flag is the owner's alone.
    QVERIFY(!pTools->isCanvasEdited());
    pTools->setCanvasEdited(true);
    QVERIFY(pTools->isCanvasEdited());
}

// Every preset colour has a button; the number tool keeps all but the last
// two of more than six.
void tst_CameraStreamToolbar::presetColours_data()
{
    QTest::addColumn<QString>("strStored");
    QTest::addColumn<int>("nAll");
    QTest::addColumn<int>("nNumber");
    QTest::newRow("the eight defaults") << "" << 8 << 6;
    QTest::newRow("seven stored") << "#ff0000,#ffffff,#000000,#0000ff,#ff00ff,#ffff00,#800000" << 7 << 5;
    QTest::newRow("six stored: all kept") << "#ff0000,#ffffff,#000000,#0000ff,#ff00ff,#ffff00" << 6 << 6;
}

void tst_CameraStreamToolbar::presetColours()
{
    QFETCH(QString, strStored);
    QFETCH(int, nAll);
    QFETCH(int, nNumber);
    if (!strStored.isEmpty()) {
        // Read when the bar is made.
        cleanup();
        YkSettings::instance()->setApplicationParam("PersetColors", strStored);
        init();
        YkSettings::instance()->removeApplicationParam("PersetColors");
    }
    QVERIFY(m_pBar);
    auto visibleColours = [this] {
        int n = 0;
        for (QToolButton *pButton : m_pBar->findChild<GwColorVer *>()->findChildren<QToolButton *>("btnColor"))
            n += pButton->isVisible() ? 1 : 0;
        return n;
    };
    QVERIFY(clickOn(barButton("btnEdit")));
    QVERIFY(QTest::qWaitFor([&] { return drawButton("btnRect")->isVisible(); }, 5000));
    QVERIFY(clickOn(drawButton("btnRect")));
    QVERIFY(QTest::qWaitFor([&] { return visibleColours() == nAll; }, 5000));
    QVERIFY(clickOn(drawButton("btnNumber")));
    QVERIFY(QTest::qWaitFor([&] { return visibleColours() == nNumber; }, 5000));
    QVERIFY(clickOn(drawButton("btnText")));
    QVERIFY(QTest::qWaitFor([&] { return visibleColours() == nAll; }, 5000));
}

// The controller's reports while recording: the time and size shown, Stop
// usable from 2 s on and off again at each new segment; the reports of an
// audition (a recording of the sound settings' test) left alone.
void tst_CameraStreamToolbar::recordingReports_data()
{
    QTest::addColumn<bool>("bAudition");
    QTest::addColumn<int>("nSeconds");
    QTest::addColumn<bool>("bNewSegment");
    QTest::addColumn<QString>("strShown");
    QTest::addColumn<bool>("bStop");
    QTest::addColumn<int>("nStopChecks");
    QTest::newRow("1 s: time counts, Stop still off") << false << 1 << false << "00:00:01" << false << 1;
    QTest::newRow("2 s: Stop on") << false << 2 << false << "00:00:02" << true << 1;
    QTest::newRow("a new segment: Stop off again") << false << 3 << true << "00:00:03" << false << 1;
    QTest::newRow("audition ticks ignored") << true << 5 << false << "" << false << 0;
}

void tst_CameraStreamToolbar::recordingReports()
{
    QFETCH(bool, bAudition);
    QFETCH(int, nSeconds);
    QFETCH(bool, bNewSegment);
    QFETCH(QString, strShown);
    QFETCH(bool, bStop);
    QFETCH(int, nStopChecks);
    QVERIFY(m_pBar);
    ParameterInfo::instance()->setAuditionRecord(bAudition);
    m_pHost->bRecording = true;
    m_pHost->nSeconds = nSeconds;
    emit m_pHost->reports.sigStarted();
    const QString strTime = QString("00:00:%1").arg(nSeconds, 2, 10, QChar('0'));
    emit m_pHost->reports.sigUpdateInfo(strTime, "1.2 MB");
    emit m_pHost->reports.sigCheckStop(nSeconds, 1);
    if (bNewSegment)
        emit m_pHost->reports.sigStarted();
    ParameterInfo::instance()->setAuditionRecord(false);
    m_pHost->bRecording = false;
    QCOMPARE(m_pBar->findChild<QLabel *>("lblLenth")->text(), strShown);
    QCOMPARE(barButton("btnStop")->isEnabled(), bStop);
    QCOMPARE(m_pHost->nStopChecks, nStopChecks);
}

// A level slider moved by the keyboard sets that sound's recording level.
void tst_CameraStreamToolbar::levelSliders_data()
{
    QTest::addColumn<QString>("strSlider");
    QTest::addColumn<int>("nType");
    QTest::newRow("system sound") << "sliderAudioVolume" << 0;
    QTest::newRow("microphone") << "sliderMiroVolume" << 1;
}

void tst_CameraStreamToolbar::levelSliders()
{
    QFETCH(QString, strSlider);
    QFETCH(int, nType);
    QVERIFY(m_pBar);
    ParameterInfo::instance()->setMicEnable(true);
    ParameterInfo::instance()->setAudioEnable(true);
    m_pBar->updateAudioState();
    auto *pSlider = m_pBar->findChild<QSlider *>(strSlider);
    QVERIFY(pSlider && pSlider->isEnabled());
    QVERIFY(clickOn(pSlider));
    QVERIFY(QTest::qWaitFor([&] { return pSlider->hasFocus(); }, 5000));
    float fLevel = -1;
    for (const auto &[nKey, nValue] : {std::pair<int, int>{Qt::Key_Home, pSlider->minimum()},
             std::pair<int, int>{Qt::Key_End, pSlider->maximum()}}) {
        QTest::keyClick(pSlider, Qt::Key(nKey));
        QCOMPARE(pSlider->value(), nValue);
        QVERIFY(QTest::qWaitFor([&] {
            VolumeControl::instance()->getRecordVolume(nType, &fLevel);
            return qRound(fLevel) == nValue;
        }, 5000));
    }
}

// In compatibility mode only the airbrush is refused (with the warning);
// the other shapes and the webcam's own effects stay.
void tst_CameraStreamToolbar::compatibilityMode_data()
{
    QTest::addColumn<int>("nHighPerformance");
    QTest::addColumn<QString>("strEntry");
    QTest::addColumn<int>("nTool");
    QTest::addColumn<bool>("bRefused");
    QTest::newRow("airbrush, compatibility mode") << 0 << "btnAirbrush" << int(CanvasShape_Airbrush) << true;
    QTest::newRow("ellipse, compatibility mode") << 0 << "btnEclips" << int(CanvasShape_Ellipse) << false;
    QTest::newRow("airbrush, full mode") << 1 << "btnAirbrush" << int(CanvasShape_Airbrush) << false;
}

void tst_CameraStreamToolbar::compatibilityMode()
{
    QFETCH(int, nHighPerformance);
    QFETCH(QString, strEntry);
    QFETCH(int, nTool);
    QFETCH(bool, bRefused);
    QVERIFY(m_pBar);
    fake().setResult("scIsHighPerformanceMode", nHighPerformance);
    QSignalSpy warnings(SignalsTransfer::instance(), &SignalsTransfer::sgShowLowPerformanceWarn);
    QVERIFY(clickOn(barButton("btnEdit")));
    QToolButton *pMore = drawButton("btnMoreShape");
    QVERIFY(QTest::qWaitFor([&] { return pMore->isVisible(); }, 5000));
    fake().clearCalls();
    // The shapes open from the button's arrow in a menu of their own, which
    // holds the test until it closes: the entry is clicked from a timer,
    // and the menu closed should the entry leave it open.
    bool bClicked = false;
    QTimer picker;
    connect(&picker, &QTimer::timeout, this, [&] {
        QWidget *pMenu = QApplication::activePopupWidget();
        auto *pButton = pMenu ? pMenu->findChild<QPushButton *>(strEntry) : nullptr;
        if (bClicked || !pButton || !pButton->isVisible())
            return;
        bClicked = true;
        picker.stop();
        clickOn(pButton);
        QTest::qWaitFor([&] { return !warnings.isEmpty() || QApplication::activePopupWidget() != pMenu; }, 3000);
        if (QApplication::activePopupWidget() == pMenu)
            pMenu->close();
    });
    picker.start(100);
    QVERIFY(clickAt(pMore, QPoint(pMore->width() - 4, pMore->height() / 2)));
    QVERIFY(QTest::qWaitFor([&] { return bClicked && !QApplication::activePopupWidget(); }, 10000));
    const QString strSetTool = QString("CCanvas::SetTool(%1)").arg(nTool);
    if (bRefused) {
        QVERIFY(QTest::qWaitFor([&] { return warnings.count() == 1; }, 5000));
        QTest::qWait(200);
        QVERIFY(!canvasCalls().contains(strSetTool));
    } else {
        QVERIFY(QTest::qWaitFor([&] { return canvasCalls().contains(strSetTool); }, 5000));
        QCOMPARE(warnings.count(), 0);
    }
}

QTEST_MAIN(tst_CameraStreamToolbar)
#include "tst_CameraStreamToolbar.moc"
