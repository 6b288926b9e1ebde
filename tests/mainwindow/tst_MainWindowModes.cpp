// The home window's recording modes and its sub-windows as a user meets
// them: the mode row selects presets and pages, special modes, the delayed
// source states, tray clicks, hiding for dialogs, closing the sub-windows
// and the game button's menu.
#include "HomeFixture.h"

#include "Framework/ui/YkDialogBase.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Framework/ui/YkSingleInstance.h"
#include "history/ui/EndRecord.h"
#include "mainwindow/MainWindow.h"
#include "recording/windows/DlgLockApplication.h"
#include "recording/ui/DlgRecToolbar.h"
#include "recording/ui/SegmentRecordManage.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetRecord.h"
#include "support/FakeEngine.h"
#include "ui_MainWindow.h"
#include "watermark/DlgWatermarkManage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>
#include <QChar>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <QWidget>

#include <memory>

namespace {

void setSetting(const QString &key, const QVariant &value)
{
    YkSettings::instance()->setApplicationParam(key, value);
}

// A malformed text gives a null QUuid and no error, so a mistyped identifier shows up as a failed
// comparison in the test that uses it.
QUuid preset(const char *pszUuid)
{
    return QUuid(QString::fromLatin1(pszUuid));
}

// Closes the next message box as soon as it is up; true once it was seen.
void answerNextMessageBox(bool *pSeen)
{
    // The caller is about to block in the box's own event loop, so arm this before the action that
    // opens it. That nested loop still delivers timer events, which lets the poll run every 5 ms
    // until a box is the active modal widget. pSeen must stay valid until then.
    auto *pTimer = new QTimer(qApp);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, pSeen]() {
        if (auto *pBox = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            *pSeen = true;
            // The timer is emitting timeout at this moment, so it is deleted once control is back
            // in the event loop, not inside its own signal.
            pTimer->deleteLater();
            pBox->accept();
        }
    });
    pTimer->start(5);
}

// Closes the next modal dialog of any kind as soon as it is up.
void answerNextDialog(bool *pSeen)
{
    // Polls like answerNextMessageBox() but takes whatever QDialog is modal, so it also serves
    // dialogs that are not message boxes. It has to be armed before the call that blocks.
    auto *pTimer = new QTimer(qApp);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, pSeen]() {
        if (auto *pDialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            *pSeen = true;
            pTimer->deleteLater();
            // On a visible QDialog, close() ends in reject(), so the code under test gets a
            // cancelled result, unlike the accept() used for message boxes.
            pDialog->close(); // as the title bar's close button does
        }
    });
    pTimer->start(5);
}

QList<QMenu *> visibleMenus()
{
    QList<QMenu *> lst;
    for (QWidget *pWidget : QApplication::topLevelWidgets()) {
        // topLevelWidgets() also lists hidden widgets, and a closed menu may still exist, so the
        // type alone does not show that a menu is open.
        if (auto *pMenu = qobject_cast<QMenu *>(pWidget); pMenu && pMenu->isVisible())
            lst << pMenu;
    }
    return lst;
}

} // namespace

// QtTest runs each private slot as a test, with init() before and cleanup() after every test and
// every data row, so each starts with a newly created home window. QObject has to stay the first
// base class, because moc requires it.
class TestMainWindow : public QObject, public HomeFixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void modeRowSelectsPresetAndPages_data();
    void modeRowSelectsPresetAndPages();
    void liveShowsOnlyItsBox();
    void presetsIgnoredWhileTaskDialogOpen();
    void lastPresetOfItsOwnTypeNotApplied();
    void customPresetAppliedAsCustom();
    void webcamLateSoundEarly();
    void presetNameElided();
    void defaultModeTurnsSourcesOff();
    void trayClickShowsIdleHome_data();
    void trayClickShowsIdleHome();
    void trayClickRaisesOpenSubWindows();
    void hideForDialog();
    void closeSubWindows_data();
    void closeSubWindows();
    void autoStopDialogStandsInForHome_data();
    void autoStopDialogStandsInForHome();
    void autoStopSwitchedOff();
    void gameButtonOpensOneMenu();
    void modeGuideWaitsForNormalWindow();

private:
    // Kept out of the private slots so that QtTest does not run it as a test of its own.
    void prepareSubWindows();

    // Each entry pairs an event number with the preset that was current when the event was sent.
    // This is how the mode row test can tell an event sent before the preset change from one sent
    // after it.
    QList<QPair<int, QUuid>> m_lstEvents;
    // Owned by the test and deleted in cleanup(). The index has a meaning: 0 history, 1 task
    // dialog, 2 lock-window dialog, 3 watermark manager, 4 recording toolbar.
    QList<QWidget *> m_lstSubWindows;
};

void TestMainWindow::initTestCase()
{
    initTestProgram();
}

void TestMainWindow::init()
{
    resetEngine();
    m_lstEvents.clear();
    // Installed before createHome(), so events sent while the window is being built are recorded
    // too. A test that counts events has to clear the list first.
    PersetRecord::setEventIdSender(
        [this](int nId) { m_lstEvents << qMakePair(nId, PersetRecord::instance()->getCurrentPreset()); });
    createHome();
}

void TestMainWindow::cleanup()
{
    // The sub-windows first: the home window forgets them as they go.
    qDeleteAll(m_lstSubWindows);
    // Drops the deleted pointers, otherwise the next cleanup() would delete them a second time.
    m_lstSubWindows.clear();
    destroyHome();
    // The sender is static and its lambda captures this object, so it is taken out here and cannot
    // be called between tests or after the object is gone.
    PersetRecord::setEventIdSender(nullptr);
    clearStore();
}

// With eventFirst true the event is expected while the old preset is still current, with false
// once the new one is. With inited false the mode does not hold: the uuid, type and pages are
// those of the video mode the test started from.
void TestMainWindow::modeRowSelectsPresetAndPages_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QUuid>("uuid");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("event");
    QTest::addColumn<bool>("eventFirst");
    QTest::addColumn<QString>("sources");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("recordType");
    QTest::addColumn<bool>("inited");
    const QUuid video = preset("{10EBF8B5-7289-4100-B6BB-F60646E345EE}");
    QTest::newRow("video") << "frmChoseVideo" << video << 0 << 0x4301 << true << "pageVCG" << "pageVideo" << true
                           << true;
    // Traced: the click sends 0x4302 while the video preset is still current, then the audio
    // preset takes over with type 1. The sources switch to pageLed, the target stays on pageVideo
    // and the record type button is hidden.
    QTest::newRow("audio") << "frmChoseAudio" << preset("{7711463C-D6C8-49FE-AEE3-BE2E3F66B23C}") << 1 << 0x4302
                           << true << "pageLed" << "pageVideo" << false << true;
    QTest::newRow("game") << "frmChoseGame" << preset("{C4065A79-4236-4B85-887A-060C37CEA7BA}") << 2 << 0x4304
                          << false << "pageVCG" << "pageGame" << false << true;
    QTest::newRow("window") << "btnChoseWindow" << preset("{84E120BC-99A4-4C90-8E08-E4B11396E609}") << 5 << 0x4308
                            << false << "pageVCG" << "pageWindow" << false << true;
    // No camera: the webcam mode gives way to the previous preset.
    QTest::newRow("webcam") << "btnChoseWebcam" << video << 0 << 0x4303
                            << false << "pageVCG" << "pageVideo" << true << false;
    // The phone opens its wizard; closing it ends the phone connection,
    // which puts the previous mode back.
    QTest::newRow("phone") << "btnChosePhone" << video << 0 << 0x4307
                           << true << "pageVCG" << "pageVideo" << true << false;
}

void TestMainWindow::modeRowSelectsPresetAndPages()
{
    QFETCH(QString, widget);
    QFETCH(QUuid, uuid);
    QFETCH(int, type);
    QFETCH(int, event);
    QFETCH(bool, eventFirst);
    QFETCH(QString, sources);
    QFETCH(QString, target);
    QFETCH(bool, recordType);
    QFETCH(bool, inited);
    Ui::MainWindow *ui = m_pWindow->form();
    // Start from the video mode, shown in the mode chooser.
    PersetRecord::instance()->selectPreset(preset("{10EBF8B5-7289-4100-B6BB-F60646E345EE}"));
    // The chooser page is set by hand so that the end of the test can tell a mode that moved on to
    // frmContentVideo from one that fell back and left the chooser showing.
    ui->frmContent->setCurrentWidget(ui->frmContentChose);
    const QUuid before = PersetRecord::instance()->getCurrentPreset();
    // Selecting the starting preset may itself send an event. Clearing here, and creating the
    // spies afterwards, leaves just what the click causes.
    m_lstEvents.clear();
    QSignalSpy spyInited(m_pWindow.get(), &MainWindow::inited);
    QSignalSpy spyFloat(m_pWindow.get(), &MainWindow::updateFolatUI);

    auto *pWidget = m_pWindow->findChild<QWidget *>(widget);
    QVERIFY(pWidget);
    // Without a camera the webcam mode says so in a box before it gives way;
    // the phone mode runs its connection wizard.
    bool bWarned = false;
    const bool bDialog = widget == "btnChoseWebcam" || widget == "btnChosePhone";
    // Must come before the click, since the webcam and phone modes do not return from it until
    // their dialog is closed.
    if (bDialog)
        answerNextDialog(&bWarned);
    // Just the release is sent, without a press, so the mode has to be chosen on the release.
    QTest::mouseRelease(pWidget, Qt::LeftButton);
    // Checks both directions: the webcam and phone rows must bring up a dialog, and bWarned stays
    // false for the other rows because nothing was armed.
    QCOMPARE(bWarned, bDialog);

    QCOMPARE(PersetRecord::instance()->getCurrentPreset(), uuid);
    QCOMPARE(m_lstEvents.size(), 1);
    QCOMPARE(m_lstEvents.first().first, event);
    // The order is told apart in the audio, game and window rows, whose uuid differs from the
    // starting preset. For audio the logged preset must be the video one, for game the game one.
    // In the other rows both values are the video preset.
    QCOMPARE(m_lstEvents.first().second, eventFirst ? before : uuid);
    QCOMPARE(int(ParameterInfo::instance()->getRecordType()), type);
    QCOMPARE(ui->stkWdgVLCG->currentWidget()->objectName(), sources);
    QCOMPARE(ui->stkWdgVG->currentWidget()->objectName(), target);
    // isHidden() looks at the widget's own state, so the check does not depend on the surrounding
    // window being on screen. isVisible() would.
    QCOMPARE(!ui->btnRecordType->isHidden(), recordType);
    QCOMPARE(spyInited.count(), inited ? 1 : 0);
    if (inited) {
        QCOMPARE(spyFloat.count(), 1);
        QCOMPARE(spyFloat.at(0).at(0).toInt(), type);
        QCOMPARE(ui->frmContent->currentWidget(), ui->frmContentVideo);
        QCOMPARE(ui->btnPersetMenu->property("What").toInt(), type);
    } else {
        QCOMPARE(ui->frmContent->currentWidget(), ui->frmContentChose);
    }
}

// The live type is stored, yet setting up the mode stops at the box: inited is not emitted and the
// sources page and the menu's What value are those of a window without a chosen mode.
void TestMainWindow::liveShowsOnlyItsBox()
{
    Ui::MainWindow *ui = m_pWindow->form();
    QSignalSpy spyInited(m_pWindow.get(), &MainWindow::inited);
    bool bSeen = false;
    answerNextMessageBox(&bSeen);
    // Blocks until the timer armed above has accepted the box, so bSeen is final when this
    // returns.
    m_pWindow->applyRecordType(RecordType_Live);
    QVERIFY(bSeen);
    QCOMPARE(ParameterInfo::instance()->getRecordType(), RecordType_Live);
    QCOMPARE(spyInited.count(), 0);
    QCOMPARE(ui->stkWdgVLCG->currentWidget(), ui->pageVCG);
    QCOMPARE(ui->btnPersetMenu->property("What").toInt(), 0);
}

void TestMainWindow::presetsIgnoredWhileTaskDialogOpen()
{
    Ui::MainWindow *ui = m_pWindow->form();
    PersetRecord::instance()->selectPreset(preset("{10EBF8B5-7289-4100-B6BB-F60646E345EE}"));
    QWidget taskDialog;
    // The dialog is never shown: a non-null pointer is enough to make the window ignore preset
    // changes.
    m_pWindow->m_pTaskDialog = &taskDialog;
    QSignalSpy spyInited(m_pWindow.get(), &MainWindow::inited);
    PersetRecord::instance()->selectPreset(preset("{7711463C-D6C8-49FE-AEE3-BE2E3F66B23C}"));
    QCOMPARE(ParameterInfo::instance()->getRecordType(), RecordType_Video);
    QCOMPARE(ui->stkWdgVLCG->currentWidget(), ui->pageVCG);
    QCOMPARE(spyInited.count(), 0);
    // taskDialog is a local, so the window must let go of it before the end of the scope destroys
    // it.
    m_pWindow->m_pTaskDialog = nullptr;
}

// Here the stored last preset is the "last" preset itself, so following it would lead back to the
// same place. The type becomes RecordType_Last and the window is left as it was, with no inited
// signal.
void TestMainWindow::lastPresetOfItsOwnTypeNotApplied()
{
    Ui::MainWindow *ui = m_pWindow->form();
    const QUuid last = preset("{034DF928-7B9E-4D9F-AB47-DEB8CCD6FF17}");
    setSetting("LastPresetUuid", last.toString());
    QSignalSpy spyInited(m_pWindow.get(), &MainWindow::inited);
    m_pWindow->onPresetSelected(last);
    QCOMPARE(ParameterInfo::instance()->getRecordType(), RecordType_Last);
    QCOMPARE(spyInited.count(), 0);
    QCOMPARE(ui->stkWdgVLCG->currentWidget(), ui->pageVCG);

    // A usable last preset is followed.
    setSetting("LastPresetUuid", preset("{7711463C-D6C8-49FE-AEE3-BE2E3F66B23C}").toString());
    m_pWindow->onPresetSelected(last);
    QCOMPARE(ParameterInfo::instance()->getRecordType(), RecordType_Audio);
    QCOMPARE(ui->stkWdgVLCG->currentWidget(), ui->pageLed);
}

void TestMainWindow::customPresetAppliedAsCustom()
{
    Ui::MainWindow *ui = m_pWindow->form();
    // Starts from audio, which shows pageLed and hides the record type button, so the checks below
    // pass only if the custom mode really changes both.
    m_pWindow->applyRecordType(RecordType_Audio);
    // An identifier the store does not know still brings the custom mode.
    m_pWindow->onPresetSelected(QUuid::createUuid());
    QCOMPARE(ParameterInfo::instance()->getRecordType(), RecordType_Custom);
    QCOMPARE(ui->stkWdgVLCG->currentWidget(), ui->pageVCG);
    QCOMPARE(ui->stkWdgVG->currentWidget(), ui->pageVideo);
    QVERIFY(!ui->btnRecordType->isHidden());
}

// After a mode is applied, the sound frames are enabled at once, the microphone switch follows
// within 500 ms and the webcam switch comes on after about 600 ms. The fake devices give each
// source something to select.
void TestMainWindow::webcamLateSoundEarly()
{
    Ui::MainWindow *ui = m_pWindow->form();
    FakeEngine::instance().setCameras({FakeEngine::makeCamera("Cam", "cam0")});
    FakeEngine::instance().setCaptureDevices({FakeEngine::makeAudioDevice("Mic", "mic0")});
    FakeEngine::instance().setRenderDevices({FakeEngine::makeAudioDevice("Out", "out0")});
    ParameterInfo::instance()->setCameraEnable(1);
    ParameterInfo::instance()->setMicEnable(true);
    ParameterInfo::instance()->setAudioEnable(false);
    QVERIFY(!ui->btnUseWabcam->isChecked());
    QElapsedTimer clock;
    clock.start();
    m_pWindow->applyRecordType(RecordType_Video);
    QVERIFY(ui->frmMicrophone->isEnabled());
    QVERIFY(ui->frmAudio->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(ui->btnUseMic->isChecked(), 500);
    // The audio frame is enabled but system sound was switched off in the settings, so its switch
    // stays off while the microphone's comes on.
    QVERIFY(!ui->btnUseAudio->isChecked());
    QVERIFY(!ui->btnUseWabcam->isChecked());
    // Shows that the unchecked webcam above was seen before its 600 ms were over. On a slower run
    // that check would prove nothing.
    QVERIFY(clock.elapsed() < 600);
    QTRY_VERIFY_WITH_TIMEOUT(ui->btnUseWabcam->isChecked(), 3000);
    // 570 is 600 ms less 5 %, the earliest a coarse Qt timer may fire for that delay.
    QVERIFY(clock.elapsed() >= 570); // a coarse timer: up to 5 % early
}

void TestMainWindow::presetNameElided()
{
    Ui::MainWindow *ui = m_pWindow->form();
    m_pWindow->applyRecordType(RecordType_Video);
    const QString strShown = ui->btnPersetMenu->text();
    QVERIFY(!strShown.isEmpty());
    // The width is the skin's at 100 %, so it grows with the display zoom.
    const int nWidth = int(100 * YkResourceMgr::getZoomDPI());
    QVERIFY(QFontMetrics(ui->btnPersetMenu->font()).horizontalAdvance(strShown) <= nWidth);
    // 20 pixels is too narrow for the name. The text is fitted when a mode is applied, so the
    // property takes effect through the next applyRecordType().
    m_pWindow->setProperty("maxPresetContWidth", 20);
    m_pWindow->applyRecordType(RecordType_Video);
    QVERIFY(ui->btnPersetMenu->text().endsWith(QChar(0x2026)));
}

void TestMainWindow::defaultModeTurnsSourcesOff()
{
    Ui::MainWindow *ui = m_pWindow->form();
    // The sources and the Led page are turned on first, so that the checks see initDefaultMode()
    // turn them off and not just a window that started that way.
    m_pWindow->onMicrophoneSwitch(true);
    m_pWindow->onSystemSoundSwitch(true);
    m_pWindow->setWebcamButtonState(true);
    ui->stkWdgVLCG->setCurrentWidget(ui->pageLed);
    QSignalSpy spyFloat(m_pWindow.get(), &MainWindow::updateFolatUI);
    m_pWindow->initDefaultMode();
    for (GwSwitchButton *pSwitch : {ui->btnUseDisplay, ui->btnUseWabcam, ui->btnUseAudio, ui->btnUseMic})
        QVERIFY(!pSwitch->isChecked());
    // The casts give the braced list a single element type, without which the loop would not
    // compile. The switches above share one type and need none.
    for (QWidget *pOff : {static_cast<QWidget *>(ui->frmMicrophone), static_cast<QWidget *>(ui->frmAudio),
             static_cast<QWidget *>(ui->frmMicrophoneMeasure), static_cast<QWidget *>(ui->frmAudioMeasure),
             static_cast<QWidget *>(ui->cmbDisplay)})
        QVERIFY(!pOff->isEnabled());
    QVERIFY(ui->btnWebcam->isHidden() && !ui->btnWebcamNotUse->isHidden());
    QVERIFY(ui->btnMicrophone->isHidden() && !ui->btnMicrophoneNotUse->isHidden());
    QVERIFY(ui->lblWaveAudioOn->isHidden() && !ui->lblWaveAudioOff->isHidden());
    QCOMPARE(ui->stkWdgVLCG->currentWidget(), ui->pageVCG);
    QCOMPARE(ui->btnPersetMenu->property("What").toInt(), 0);
    QCOMPARE(spyFloat.count(), 1);
    QCOMPARE(spyFloat.at(0).at(0).toInt(), 0);
}

// The reasons match QSystemTrayIcon::ActivationReason: 3 is Trigger, a single click, and 2 is
// DoubleClick. A row differs from the first in one column, so each shows one condition that keeps
// the home window hidden.
void TestMainWindow::trayClickShowsIdleHome_data()
{
    QTest::addColumn<bool>("recording");
    QTest::addColumn<bool>("trayNormal");
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("shown");
    QTest::newRow("idle click") << false << true << 3 << true;
    QTest::newRow("double click") << false << true << 2 << false;
    QTest::newRow("recording") << true << true << 3 << false;
    QTest::newRow("tray in a feature's state") << false << false << 3 << false;
}

void TestMainWindow::trayClickShowsIdleHome()
{
    QFETCH(bool, recording);
    QFETCH(bool, trayNormal);
    QFETCH(int, reason);
    QFETCH(bool, shown);
    m_pWindow->setRecording(recording);
    m_pShell->bTrayNormal = trayNormal;
    m_pShell->hide();
    m_pWindow->onTrayActivated(reason);
    QCOMPARE(m_pShell->isVisible(), shown);
    // The shell logs its calls, so this also proves that an ignored click leaves the tray state
    // alone.
    QCOMPARE(m_pShell->lstCalls.contains("setTrayNormalState 0"), shown);
    if (shown)
        QCOMPARE(YkSingleInstance::instance()->topLevelWidget(), m_pShell.get());
}

// Creates five hidden windows and plants them in the home window's pointers, as if the user had
// opened each. The list keeps ownership, and its order must match the casts at the end of this
// method.
void TestMainWindow::prepareSubWindows()
{
    for (int i = 0; i < 5; ++i) {
        // The history window, the lock-window dialog, the watermark manager
        // and the recording toolbar are their own classes.
        QWidget *pWindow = i == 0 ? new EndRecord
            : i == 2              ? static_cast<QWidget *>(new DlgLockApplication(nullptr))
            : i == 3              ? static_cast<QWidget *>(new DlgWatermarkManage(nullptr))
            : i == 4              ? static_cast<QWidget *>(new DlgRecToolbar)
                                  : new QWidget;
        pWindow->setWindowTitle(QString("sub %1").arg(i));
        m_lstSubWindows << pWindow;
    }
    m_pWindow->m_pHistoryWindow = static_cast<EndRecord *>(m_lstSubWindows.at(0));
    m_pWindow->m_pTaskDialog = m_lstSubWindows.at(1);
    m_pWindow->m_pLockAppDialog = static_cast<DlgLockApplication *>(m_lstSubWindows.at(2));
    m_pWindow->m_pWatermarkManager = static_cast<DlgWatermarkManage *>(m_lstSubWindows.at(3));
    m_pWindow->m_pRecToolbar = static_cast<DlgRecToolbar *>(m_lstSubWindows.at(4));
}

void TestMainWindow::trayClickRaisesOpenSubWindows()
{
    prepareSubWindows();
    m_pShell->hide();
    // Recording alone keeps the home window from coming up, but it must not keep the open
    // sub-windows from being raised.
    m_pWindow->setRecording(true);
    m_pWindow->onTrayActivated(3);
    // Open sub-windows: the home window stays hidden, the sub-windows come up.
    QVERIFY(!m_pShell->isVisible());
    // The order matters: history, task, watermark, then the lock-window dialog, which is raised
    // last. The recording toolbar, index 4, must not be raised at all.
    QList<WId> lstExpected;
    for (int i : {0, 1, 3, 2})
        lstExpected << m_lstSubWindows.at(i)->winId();
    // The history window also raises itself when shown: a repeat in a row
    // is the same window coming up once.
    QList<WId> lstRaised;
    // Raises of windows 0, 0, 1, 3, 2 shrink to 0, 1, 3, 2 and pass. A window coming up again
    // after another one stays in the list and fails the comparison.
    for (WId id : m_pRaiser->lstWindows) {
        if (lstRaised.isEmpty() || lstRaised.last() != id)
            lstRaised << id;
    }
    QCOMPARE(lstRaised, lstExpected);
    for (int i = 0; i < 4; ++i)
        QVERIFY(m_lstSubWindows.at(i)->isVisible());
}

void TestMainWindow::hideForDialog()
{
    m_pShell->show();
    QWidget dialog;
    m_pWindow->hideMainForDialog(&dialog, true);
    QVERIFY(!m_pShell->isVisible());
    QVERIFY(m_pShell->lstCalls.contains("hideTrayActions"));
    QCOMPARE(YkSingleInstance::instance()->topLevelWidget(), &dialog);
    // In mini mode the mini window is what has to go. The exact list also fixes the order: mini
    // window first, then the tray actions.
    m_pShell->bMiniMode = true;
    m_pShell->lstCalls.clear();
    m_pWindow->hideMainForDialog(nullptr, false);
    QCOMPARE(m_pShell->lstCalls, QStringList({"hideMiniWindow", "hideTrayActions"}));
    // Called with a null dialog and false, hideMainForDialog() leaves the registered top-level
    // widget as the first call set it.
    QCOMPARE(YkSingleInstance::instance()->topLevelWidget(), &dialog);
    // The single instance outlives this test, while dialog is a local about to be destroyed.
    YkSingleInstance::instance()->setTopLevelWidget(nullptr);
}

void TestMainWindow::closeSubWindows_data()
{
    QTest::addColumn<bool>("hideMain");
    QTest::addColumn<bool>("destroy");
    QTest::newRow("hide, HideMain off") << false << false;
    QTest::newRow("hide, HideMain on") << true << false;
    QTest::newRow("destroy") << true << true;
}

void TestMainWindow::closeSubWindows()
{
    QFETCH(bool, hideMain);
    QFETCH(bool, destroy);
    ParameterInfo::instance()->setHideMain(hideMain);
    prepareSubWindows();
    // A QPointer turns null when its widget is deleted, so the checks can tell a destroyed window
    // from a hidden one without touching freed memory.
    QList<QPointer<QWidget>> lstGuards;
    for (QWidget *pWindow : m_lstSubWindows) {
        pWindow->show();
        lstGuards << pWindow;
    }
    YkDialogBase execDialog;
    bool bExecHidden = false;
    // Fires inside the event loop of exec() below, so closeSubWindows() runs while a modal dialog
    // is open. Capturing by reference works because exec() does not return before done() is
    // called.
    QTimer::singleShot(0, [&]() {
        m_pWindow->closeSubWindows(destroy);
        // Read before done(), which hides the dialog itself and would make the check pass in any
        // case.
        bExecHidden = execDialog.isHidden();
        execDialog.done(0);
    });
    execDialog.exec();
    QVERIFY(bExecHidden);
    // Windows released with deleteLater() are still alive here. This carries out the pending
    // deletions at once instead of waiting for an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // History, task, lock-window and watermark windows.
    for (int i = 0; i < 4; ++i) {
        if (destroy)
            QVERIFY(lstGuards.at(i).isNull());
        else
            QCOMPARE(lstGuards.at(i)->isVisible(), !hideMain);
    }
    // Uses the raw pointer, so the toolbar must still exist even in the destroy row: it is hidden,
    // not deleted.
    QVERIFY(m_lstSubWindows.at(4)->isHidden()); // the recording toolbar always hides
    // Some of these windows may be gone by now, so cleanup() must not delete them from the raw
    // list. The guards delete the survivors, and deleting a null pointer does nothing.
    m_lstSubWindows.clear();
    for (const QPointer<QWidget> &pGuard : lstGuards)
        delete pGuard.data();
    QVERIFY(m_pWindow->hasNoSubWindow() || !destroy);
}

void TestMainWindow::autoStopDialogStandsInForHome_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("autoStopButton");
    QTest::newRow("saved") << int(QDialog::Accepted) << true;
    QTest::newRow("cancelled") << int(QDialog::Rejected) << false;
}

void TestMainWindow::autoStopDialogStandsInForHome()
{
    QFETCH(int, result);
    QFETCH(bool, autoStopButton);
    ParameterInfo::instance()->setHideMain(false);
    Ui::MainWindow *ui = m_pWindow->form();
    // Starts with auto-stop shown as off, so the button can only appear through the saved result.
    ui->btnTimeDuration->hide();
    ui->btnTimeDurationOff->show();
    m_pShell->show();
    SegmentRecordManage *pSegments = SegmentRecordManage::instance();
    // Returns while the dialog is still open, which lets the test drive the home window around it
    // without a timer.
    pSegments->openSettingDlg(0);
    QPointer<QDialog> pDialog = pSegments->settingDialog();
    QVERIFY(pDialog && pDialog->isVisible());
    // The dialog stands in for the home window, which hides for it.
    QVERIFY(!m_pShell->isVisible());
    QVERIFY(m_pShell->lstCalls.contains("hideTrayActions"));
    QVERIFY(!m_pWindow->hasNoSubWindow());
    // Closing the sub-windows hides it even with HideMain off; a tray click
    // brings it back instead of the home window.
    m_pWindow->closeSubWindows(false);
    QVERIFY(pDialog->isHidden());
    m_pWindow->onTrayActivated(3);
    QVERIFY(pDialog->isVisible());
    QVERIFY(!m_pShell->isVisible());
    // The whole list is compared, so the dialog must be raised exactly once and no other window
    // with it.
    QCOMPARE(m_pRaiser->lstWindows, QList<WId>({pDialog->winId()}));
    // Closed: the home window comes back; only saving shows auto-stop on.
    // Saving hands the dialog's record, with auto-stop on, to the manager.
    if (result == QDialog::Accepted) {
        SegmentSetting setting = pSegments->getSegmentSetting();
        setting.UseAutoStop = true;
        pSegments->setSegmentSetting(setting);
    }
    pDialog->done(result);
    // The dialog is deleted through a posted event. It has to be handled here for the guard to
    // turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(pDialog.isNull());
    QVERIFY(m_pShell->isVisible());
    QVERIFY(m_pWindow->hasNoSubWindow());
    QCOMPARE(ui->btnTimeDuration->isVisibleTo(m_pWindow.get()), autoStopButton);
    QCOMPARE(ui->btnTimeDurationOff->isVisibleTo(m_pWindow.get()), !autoStopButton);
}

void TestMainWindow::autoStopSwitchedOff()
{
    Ui::MainWindow *ui = m_pWindow->form();
    ui->btnTimeDuration->show();
    ui->btnTimeDurationOff->hide();
    SegmentRecordManage::instance()->onNotUse();
    // isVisibleTo() tells whether the button would show if the home window did, so the test does
    // not have to put the window on screen.
    QVERIFY(!ui->btnTimeDuration->isVisibleTo(m_pWindow.get()));
    QVERIFY(ui->btnTimeDurationOff->isVisibleTo(m_pWindow.get()));
    QVERIFY(!SegmentRecordManage::instance()->isUseAutoStop());
}

void TestMainWindow::gameButtonOpensOneMenu()
{
    Ui::MainWindow *ui = m_pWindow->form();
    m_pWindow->applyRecordType(RecordType_Game);
    m_pShell->show();
    // Starts at -1 so that a timer that never ran is told apart from one that found no menu.
    int nMenusSeen = -1;
    // The press below does not return while the menu is open, so the second press and the closing
    // run from a timer inside the menu's event loop. Without the closing, the test would hang
    // there.
    QTimer::singleShot(50, [&]() {
        // A second press while the menu is open.
        QTest::mousePress(ui->btnGameMenu, Qt::LeftButton);
        nMenusSeen = visibleMenus().size();
        for (QMenu *pMenu : visibleMenus())
            pMenu->close();
    });
    QTest::mousePress(ui->btnGameMenu, Qt::LeftButton);
    QCOMPARE(nMenusSeen, 1);
    // Also catches a second menu that was merely queued by the extra press and opened after the
    // first one closed.
    QVERIFY(visibleMenus().isEmpty());
    // Closed: the next press opens it again.
    bool bOpened = false;
    QTimer::singleShot(50, [&]() {
        bOpened = visibleMenus().size() == 1;
        for (QMenu *pMenu : visibleMenus())
            pMenu->close();
    });
    QTest::mousePress(ui->btnGameMenu, Qt::LeftButton);
    QVERIFY(bOpened);
}

// Asked for in mini mode, the guide is only marked as pending. Once the shell is out of mini mode,
// onShowMainOrMini() takes up the request and clears the mark.
void TestMainWindow::modeGuideWaitsForNormalWindow()
{
    m_pShell->bMiniMode = true;
    m_pWindow->showModeGuide(false);
    QVERIFY(m_pWindow->m_bGuidePending);
    m_pShell->bMiniMode = false;
    m_pWindow->onShowMainOrMini(false);
    QVERIFY(!m_pWindow->m_bGuidePending);
}

// Creates the QApplication the widgets need and runs the slots. The class is declared in a source
// file, so the moc output has to be included after it.
QTEST_MAIN(TestMainWindow)
#include "tst_MainWindowModes.moc"
