// The webcam settings dialog over the fake engine: each control acts on the
// live camera at once, OK stores without asking, Cancel, Escape and a close
// ask only when something differs, No puts the opening values back,
// Restore, the denoise switch and the "Recording & Display" list in
// compatibility mode.

#include "devices/CameraManager.h"
#include "devices/DeviceManager.h"
#include "devices/DlgCameraSetting.h"
#include "settings/ParameterInfo.h"
#include "uikit/SignalsTransfer.h"

#include "CameraTestHost.h"
#include "CameraFakeSetup.h"
#include "DevicesTestHelp.h"
#include "FakeEngine.h"
#include "PostedEvents.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>
#include <QTest>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace {

} // namespace

// Drives the webcam settings dialog through its real widgets and checks what reaches the engine's
// call log and the stored options. Cases start from a fresh host with two fake cameras, then
// openDialog() takes the manager through the camera's opening until the dialog is up. Controls are
// looked up by object name, so renaming one in the form breaks the lookup here. cleanup() tears
// the singletons down before the host and fails the case if an engine object outlives it.
class TestCameraSetting : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controlsActAtOnce_data();
    void controlsActAtOnce();
    void okStoresWithoutAsking();
    void leaving_data();
    void leaving();
    void restore();
    void denoise();
    void positionOutOfRange();
    void compatibilityModeKeepsRecordDisplay();

private:
    DlgCameraSetting *openDialog();
    // Needs a dialog from openDialog() first. A wrong name or type gives null, which the callers
    // dereference at once.
    template <class T> T *child(const char *pszName) { return m_pDlg->findChild<T *>(pszName); }

    CameraTestHost *m_pHost = nullptr;
    // Becomes null by itself when the dialog is destroyed, which is how the tests tell a closed
    // dialog from one still open.
    QPointer<DlgCameraSetting> m_pDlg;
};

void TestCameraSetting::init()
{
    useTwoCameras();
    m_pHost = new CameraTestHost;
}

void TestCameraSetting::cleanup()
{
    CameraManager::releaseInstance();
    DeviceManager::releaseInstance();
    delete m_pHost;
    // Posted events, deferred deletions among them, have to run before the count below, or objects
    // already on their way out would be reported as leaks.
    QVERIFY(waitForPostedEvents());
    QCOMPARE(fake().liveObjects(), 0);
}

DlgCameraSetting *TestCameraSetting::openDialog()
{
    CameraManager *pCamera = CameraManager::instance();
    pCamera->onWebcamOption();
    // The test itself plays the engine's answer: the camera is reported as opened, and the wait
    // below gives the manager time to show the dialog.
    fireCamera([](CCameraCallback *c) { c->OnOpenResult(kHrOk); });
    QTest::qWaitFor([pCamera] { return pCamera->isSettingDlgOpen(); });
    for (QWidget *pWidget : QApplication::topLevelWidgets()) {
        if (auto *pDlg = qobject_cast<DlgCameraSetting *>(pWidget))
            m_pDlg = pDlg;
    }
    // Drops the calls made while opening, so that later checks see what the test's own actions
    // caused.
    fake().clearCalls();
    return m_pDlg;
}

void TestCameraSetting::controlsActAtOnce_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value"); // combo index; -1 a click
    QTest::addColumn<QString>("engineCall");
    // The opacity index counts in steps of 10% from 10%: index 4 gives (4 + 1) * 10 = 50, index 0
    // gives 10, and index 9 is the 100% that an untouched dialog starts with.
    QTest::newRow("opacity 50%") << "cmbTramcparency" << 4 << "CCameraWindow::SetOpacity(50)";
    QTest::newRow("opacity 10%") << "cmbTramcparency" << 0 << "CCameraWindow::SetOpacity(10)";
    QTest::newRow("circle") << "cmbShap" << 1 << "CCameraWindow::SetShape(1)";
    QTest::newRow("ellipse") << "cmbShap" << 2 << "CCameraWindow::SetShape(2)";
    QTest::newRow("resolution") << "cmbStreamInfo" << 1 << "CCameraWindow::SetResolution(1280x720)";
    QTest::newRow("horizontal flip") << "btnLevel" << -1 << "CCameraWindow::Flip(0)";
    QTest::newRow("vertical flip") << "btnVertical" << -1 << "CCameraWindow::Flip(1)";
    // Left without its closing bracket because the test compares the beginning of the call; the
    // arguments after the camera id are not checked.
    QTest::newRow("other camera") << "cmbCameras" << 1 << "scCreateCameraWindow(ptr, \"cam-b\"";
}

void TestCameraSetting::controlsActAtOnce()
{
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(QString, engineCall);
    QVERIFY(openDialog());
    // setCurrentIndex() signals nothing when the index stays the same, so a row's value must
    // differ from what the control shows on opening.
    if (value < 0)
        m_pDlg->findChild<QToolButton *>(control)->click();
    else
        m_pDlg->findChild<QComboBox *>(control)->setCurrentIndex(value);
    // Read without waiting: the engine must have been called before the click or index change
    // returned.
    const QStringList calls = fake().calls();
    QVERIFY2(std::any_of(calls.begin(), calls.end(), [&](const QString &s) { return s.startsWith(engineCall); }),
        qPrintable(calls.join('\n')));
    // An ellipse does not count as a circle: index 1 expects true, index 2 false.
    if (control == "cmbShap")
        QCOMPARE(m_pDlg->isCircleShape(), value == 1);
}

void TestCameraSetting::okStoresWithoutAsking()
{
    QVERIFY(openDialog());
    // Should a box appear against expectation, it is answered and its text recorded, so the test
    // fails on the list below.
    BoxAnswerer boxes(QMessageBox::Cancel);
    child<QComboBox>("cmbTramcparency")->setCurrentIndex(4);
    child<QComboBox>("cmbShap")->setCurrentIndex(2);
    child<QCheckBox>("chbTop")->setChecked(false);
    child<QToolButton>("btnOk")->click();
    QVERIFY(waitForPostedEvents());
    QVERIFY(boxes.lstTexts.isEmpty());
    QVERIFY(!m_pDlg);
    const CameraOption stored = ParameterInfo::instance()->getCameraOption();
    QCOMPARE(stored.transparent, 4);
    QCOMPARE(stored.shape, 2);
    QCOMPARE(stored.isTop, false);
}

void TestCameraSetting::leaving_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("change");
    QTest::addColumn<QSize>("storedResolution");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("storedOpacity"); // after leaving; -1: still open
    const int yes = QMessageBox::Yes, no = QMessageBox::No, cancel = QMessageBox::Cancel;
    // Opacity is stored as a combo index: 9 is the opening 100%, 2 is the 30% that a changed row
    // selects. These rows also fix that a stored size of 0x0 does not count as a difference.
    QTest::newRow("cancel, nothing changed") << "cancel" << false << QSize(0, 0) << yes << false << 9;
    QTest::newRow("cancel, changed, yes") << "cancel" << true << QSize(0, 0) << yes << true << 2;
    QTest::newRow("cancel, changed, no") << "cancel" << true << QSize(0, 0) << no << true << 9;
    QTest::newRow("cancel, changed, cancel") << "cancel" << true << QSize(0, 0) << cancel << true << -1;
    QTest::newRow("escape, changed, no") << "escape" << true << QSize(0, 0) << no << true << 9;
    QTest::newRow("escape, nothing changed") << "escape" << false << QSize(0, 0) << yes << false << 9;
    QTest::newRow("closed, changed, yes") << "close" << true << QSize(0, 0) << yes << true << 2;
    // The camera runs at another size than the stored one.
    QTest::newRow("cancel, other resolution") << "cancel" << false << QSize(640, 480) << no << true << 9;
}

void TestCameraSetting::leaving()
{
    QFETCH(QString, how);
    QFETCH(bool, change);
    QFETCH(QSize, storedResolution);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(int, storedOpacity);
    // Stored before the dialog opens, since the comparison on leaving is against the values it
    // opened with.
    CameraOption option = ParameterInfo::instance()->getCameraOption();
    option.width = storedResolution.width();
    option.height = storedResolution.height();
    ParameterInfo::instance()->setCameraOption(option);
    QVERIFY(openDialog());
    if (change)
        child<QComboBox>("cmbTramcparency")->setCurrentIndex(2);
    BoxAnswerer boxes{QMessageBox::StandardButton(answer)};
    // Escape is sent to a combo box inside the dialog, so the key has to find its way up from a
    // child control.
    if (how == "cancel")
        child<QToolButton>("btnCancel")->click();
    else if (how == "escape")
        QTest::keyClick(child<QComboBox>("cmbShap"), Qt::Key_Escape);
    else
        QCoreApplication::sendEvent(m_pDlg, new QCloseEvent);
    QVERIFY(waitForPostedEvents());
    // Exactly one question, so a way of leaving that passes through a second close step must not
    // ask again.
    QCOMPARE(boxes.lstTexts.size(), asked ? 1 : 0);
    if (asked)
        QCOMPARE(boxes.lstTexts.first(),
            QString("You have changed some settings. Do you want to save the changes before exiting?"));
    // After Cancel the dialog stays up, and cleanup() has to get rid of it.
    if (storedOpacity < 0) {
        QVERIFY(m_pDlg && m_pDlg->isVisible());
        return;
    }
    QVERIFY(!m_pDlg);
    QCOMPARE(ParameterInfo::instance()->getCameraOption().transparent, storedOpacity);
}

void TestCameraSetting::restore()
{
    // Each value differs from the one Restore should show, so a control that it skipped would be
    // noticed.
    CameraOption option = ParameterInfo::instance()->getCameraOption();
    option.transparent = 2;
    option.shape = 1;
    option.gamePos = 3;
    option.recordInGame = 2;
    option.isTop = false;
    option.engineFlag = 1;
    option.engineValue = 4;
    ParameterInfo::instance()->setCameraOption(option);
    QVERIFY(openDialog());
    // Proves that the stored values were loaded; otherwise the checks after Restore could pass on
    // defaults alone.
    QCOMPARE(child<QComboBox>("cmbTramcparency")->currentIndex(), 2);
    QCOMPARE(child<QComboBox>("cmbShap")->currentIndex(), 1);
    child<QToolButton>("btnRestore")->click();
    QCOMPARE(child<QComboBox>("cmbTramcparency")->currentText(), QString("100%"));
    QCOMPARE(child<QComboBox>("cmbShap")->currentText(), QString("Rectangle"));
    QCOMPARE(child<QComboBox>("cmbGamePos")->currentIndex(), 0);
    QCOMPARE(child<QComboBox>("cmbGameShow")->currentIndex(), 0);
    QVERIFY(child<QCheckBox>("chbTop")->isChecked());
    QVERIFY(!child<QCheckBox>("chDenoise")->isChecked());
    QCOMPARE(child<QSlider>("slDenoise")->value(), 2);
    // Denoise goes to the engine as 0, meaning off, while the slider keeps showing level 2.
    const QStringList calls = fake().calls();
    for (const char *pszCall : {"CCameraWindow::SetOpacity(100)", "CCameraWindow::SetShape(0)",
             "CCameraWindow::SetFlipType(0)", "CCameraWindow::SetDenoise(0)"})
        QVERIFY2(calls.contains(pszCall), pszCall);
    // Nothing stored until the dialog is left.
    QCOMPARE(ParameterInfo::instance()->getCameraOption().transparent, 2);
}

void TestCameraSetting::denoise()
{
    QVERIFY(openDialog());
    auto *pCheck = child<QCheckBox>("chDenoise");
    auto *pSlider = child<QSlider>("slDenoise");
    QVERIFY(!pCheck->isChecked());
    QVERIFY(!pSlider->isEnabled());
    pCheck->click();
    // Switching on sends the slider's current level, here the initial 2.
    QVERIFY(fake().calls().contains("CCameraWindow::SetDenoise(2)"));
    QVERIFY(pSlider->isEnabled());
    pSlider->setValue(3);
    QVERIFY(fake().calls().contains("CCameraWindow::SetDenoise(3)"));
    // Cleared so that the exact comparison below sees the switch-off alone: one call, with 0.
    fake().clearCalls();
    pCheck->click();
    QCOMPARE(fake().callsStartingWith("CCameraWindow::SetDenoise("), QStringList({"CCameraWindow::SetDenoise(0)"}));
    QVERIFY(!pSlider->isEnabled());
    // The level survives being switched off: 3 was set before, and 3 is sent again.
    pCheck->click();
    QCOMPARE(fake().callsStartingWith("CCameraWindow::SetDenoise(").last(), QString("CCameraWindow::SetDenoise(3)"));
}

void TestCameraSetting::positionOutOfRange()
{
    CameraOption option = ParameterInfo::instance()->getCameraOption();
    // No entry exists for 6, so the list falls back to its first one, and OK then stores 0 in
    // place of the 6.
    option.gamePos = 6;
    ParameterInfo::instance()->setCameraOption(option);
    QVERIFY(openDialog());
    QCOMPARE(child<QComboBox>("cmbGamePos")->currentText(), QString("Current - Follow"));
    child<QToolButton>("btnOk")->click();
    QCOMPARE(ParameterInfo::instance()->getCameraOption().gamePos, 0);
}

void TestCameraSetting::compatibilityModeKeepsRecordDisplay()
{
    // Set before opening, so the dialog is in compatibility mode from the start.
    fake().setResult("scIsHighPerformanceMode", 0);
    QVERIFY(openDialog());
    QSignalSpy warnings(SignalsTransfer::instance(), &SignalsTransfer::sgShowLowPerformanceWarn);
    auto *pCombo = child<QComboBox>("cmbGameShow");
    pCombo->setCurrentIndex(1);
    // Qt emits activated() for a user's choice, not for setCurrentIndex(), so it is emitted by
    // hand. The choice must jump back to entry 0 with a single warning.
    emit pCombo->activated(1);
    QCOMPARE(pCombo->currentIndex(), 0);
    QCOMPARE(warnings.size(), 1);
    child<QToolButton>("btnRestore")->click();
    QCOMPARE(pCombo->currentIndex(), 0);
}

// The moc file is included below because the Q_OBJECT class is defined in this .cpp and not in a
// header.
QTEST_MAIN(TestCameraSetting)
#include "tst_CameraSetting.moc"
