// A display that goes away on the test X server (a RandR monitor deleted
// with xrandr) reaches the home window through the real engine and the
// device manager: a recording is stopped through its control panel with the
// device-changed message; without a recording the display list follows.
#include "HomeTestHost.h"

#include "devices/DeviceManager.h"
#include "devices/DeviceNotifies.h"
#include "engine/EngineApi.h"
#include "mainwindow/MainWindow.h"
#include "recording/panel/DlgVideoRecordContorl.h"
#include "settings/ParameterInfo.h"
#include "settings/ui/PersetMenuView.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QObject>
#include <QStringList>

#include <memory>

namespace {

bool xrandr(const QStringList &args)
{
    return QProcess::execute("xrandr", args) == 0;
}

bool restoreRightMonitor()
{
    return xrandr({"--setmonitor", "right", "1920/508x1080/286+1920+0", "none"});
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void monitorRemoved_data();
    void monitorRemoved();

private:
    std::unique_ptr<FakeShell> m_pShell;
    std::unique_ptr<MainWindow> m_pWindow;
    std::unique_ptr<MessageHost> m_pHost;
};

void TestMainWindow::initTestCase()
{
    PersetMenuView::install();
    QApplication::setQuitOnLastWindowClosed(false);
    char16_t empty[kScFilePathLen] = {};
    QCOMPARE(scInit(empty, empty, DeviceManager::instance()->getDeviceNotifies(), u"", 0, kScInterfaceVersion), 0);
    QCOMPARE(scGetDisplayCount(), 2);
    // One home window for all cases: it releases the device manager, whose
    // notifications the engine holds, when it goes.
    m_pHost = std::make_unique<MessageHost>();
    m_pShell = std::make_unique<FakeShell>();
    m_pWindow = std::make_unique<MainWindow>(nullptr);
    m_pWindow->setMainWindowBase(m_pShell.get());
    ParameterInfo::instance()->setRecordType(RecordType_Video);
    m_pWindow->form()->frmContent->setCurrentWidget(m_pWindow->form()->frmContentVideo);
}

void TestMainWindow::cleanupTestCase()
{
    scUninit();
    m_pWindow.reset();
    m_pShell.reset();
    m_pHost.reset();
}

void TestMainWindow::cleanup()
{
    m_pWindow->setRecording(false);
    m_pWindow->m_pControlPanel = nullptr;
    m_pHost->lstMessages.clear();
    QVERIFY(restoreRightMonitor());
    QTRY_COMPARE_WITH_TIMEOUT(m_pWindow->form()->cmbDisplay->count(), 2, 5000);
}

void TestMainWindow::monitorRemoved_data()
{
    QTest::addColumn<bool>("recording");
    QTest::newRow("while recording") << true;
    QTest::newRow("idle") << false;
}

void TestMainWindow::monitorRemoved()
{
    QFETCH(bool, recording);
    DlgVideoRecordContorl panel;
    QSignalSpy spyStops(&panel, &DlgVideoRecordContorl::recordDone);
    m_pWindow->setRecording(recording);
    m_pWindow->m_pControlPanel = &panel;
    QCOMPARE(m_pWindow->form()->cmbDisplay->count(), 2);
    QVERIFY(xrandr({"--delmonitor", "right"}));
    // The device manager waits a second for the changes to settle.
    QTRY_COMPARE_WITH_TIMEOUT(m_pWindow->form()->cmbDisplay->count(), 1, 5000);
    QCOMPARE(spyStops.count(), recording ? 1 : 0);
    QCOMPARE(m_pHost->lstMessages,
        recording ? QStringList{"The status of device has changed, so the current screening task will stop right now."}
                  : QStringList());
    QCOMPARE(m_pWindow->form()->cmbDisplay->currentIndex(), 0);
}

QTEST_MAIN(TestMainWindow)
#include "tst_DisplayChange.moc"
