// The built-in speaker's installation and the restart check at start-up:
// what the user is shown for each result, when the program restarts itself,
// and that the computer is restarted only when the user asks for it; the
// request to install or switch to it when a recording has no sound.

#include "devices/DeviceManager.h"
#include "devices/VadEnableRequestDlg.h"
#include "devices/VadInstallCallback.h"

#include "DevicesTestHelp.h"
#include "FakeEngine.h"
#include "Framework/YkSettings.h"
#include "os/RegistryStore.h"
#include "platform/os/FakePowerControl.h"
#include "settings/ParameterInfo.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QTest>
#include <QCoreApplication>
#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QVariantList>

namespace {

// The tests write and remove the value "Reboot" under this key, and checkVadRebootPending() acts
// on it.
const char *const kVadKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\YKVadSetup";
// The boot time that FixedBootTime sets for rebootPending(). The stored values are given as
// offsets from it, so the rows do not depend on when this computer was started.
const qint64 kBootTime = 1800000000;
// Must differ from every exit code the program may end itself with, such as the 741 in
// installResults_data(). Otherwise a restart could not be told from none.
constexpr int kNoExit = -7;
const QString kRestartProgram = "Please restart the program to apply changes of Built-in Speaker.";
const QString kRestartComputer = "Please restart your computer to ensure that the built-in speaker works normally.";

} // namespace

// Lets this enum be a column type in QTest::addColumn and QFETCH. It has to stand outside any
// namespace and before the first use.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class TestVirtualSpeaker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void installResults_data();
    void installResults();
    void installWithoutAnswerEnds();

    void rebootPending_data();
    void rebootPending();
    void autoRunSwitchedBackOff();

    void requestOffersWhatFits_data();
    void requestOffersWhatFits();
    void switchToTheBuiltInSpeaker_data();
    void switchToTheBuiltInSpeaker();
    void installFromTheRequestEndsIt();
    void closingTheRequestAsksFirst_data();
    void closingTheRequestAsksFirst();

private:
    // Runs call inside the application's event loop; the loop's exit code,
    // or kNoExit when nothing ended the program.
    static int runInEventLoop(const std::function<void()> &call);

    // One object for all tests, lent to PowerControl from init() to cleanup(). It records
    // requests, so no test restarts the real computer.
    FakePowerControl m_power;
};

void TestVirtualSpeaker::init()
{
    FakeEngine::instance().reset();
    PowerControl::setInstance(&m_power);
    // The same fake serves every test and every data row, so calls from the one before would
    // otherwise be counted again.
    m_power.lstCalls.clear();
    // Resetting the engine is not relied on to clear the registry. Without this line a value kept
    // by one row of rebootPending() would still be there for the next test.
    RegistryStore::instance()->removeValue(kVadKey, "Reboot");
}

// The fake is taken out again after every test, so PowerControl does not keep a pointer to a
// member of this object once the tests are over.
void TestVirtualSpeaker::cleanup()
{
    PowerControl::setInstance(nullptr);
    DeviceManager::releaseInstance();
}

// An exit only counts while the event loop runs, so the call is made from a timer inside exec().
// If it ends the program, exec() returns that exit code; if not, noExit ends the loop with
// kNoExit. The references taken by the lambda hold because exec() does not return before the loop
// is over.
int TestVirtualSpeaker::runInEventLoop(const std::function<void()> &call)
{
    QTimer noExit; // dies with this function, so it never fires in a later loop
    noExit.setSingleShot(true);
    connect(&noExit, &QTimer::timeout, [] { QCoreApplication::exit(kNoExit); });
    QTimer::singleShot(0, [&] {
        call();
        // Started only after the call has returned. A call that waits in dialogs of its own
        // therefore has all the time it needs and is not cut short by this exit.
        noExit.start(0);
    });
    return QCoreApplication::exec();
}

void TestVirtualSpeaker::installResults_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("power");
    // Result 0 ends the program with exit code 741 and leaves the computer alone.
    QTest::newRow("installed: the program restarts")
        << 0 << QMessageBox::Ok << kRestartProgram << 741 << QStringList();
    // Result 2 leads to a reboot request only with OK, and the program itself keeps running. The
    // next row gives the same result with Cancel, where no request may be made.
    QTest::newRow("computer restart needed, restart now")
        << 2 << QMessageBox::Ok << kRestartComputer << kNoExit << QStringList{"reboot"};
    QTest::newRow("computer restart needed, later")
        << 2 << QMessageBox::Cancel << kRestartComputer << kNoExit << QStringList();
    // Codes with the top bit set do not fit an int as written, so they are cast from unsigned and
    // are negative here. This one has a message of its own.
    QTest::newRow("elevation refused")
        << int(0x80500000u) << QMessageBox::Ok << "Failed to install the built-in speaker!" << kNoExit
        << QStringList();
    // Other failures show the result in hexadecimal, so the user can pass the code on.
    QTest::newRow("failure: an error, the program runs on")
        << int(0x80004005u) << QMessageBox::Ok << "The built-in speaker could not be changed. (error code: 0x80004005)"
        << kNoExit << QStringList();
}

void TestVirtualSpeaker::installResults()
{
    QFETCH(int, result);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, message);
    QFETCH(QStringList, power);
    FakeEngine::instance().setResult("scInstallVirtualAudioDevice", result);
    BoxAnswerer answerer(answer);
    int nReturned = 0;
    // Needs the event loop, because installVirtualSpeaker() returns only with the result in hand,
    // and a restart of the program shows up as the loop's exit code.
    const int nExit = runInEventLoop([&] { nReturned = DeviceManager::instance()->installVirtualSpeaker(2, nullptr); });
    QCOMPARE(nReturned, result);
    QTEST(nExit, "exitCode");
    QCOMPARE(answerer.lstTexts.size(), 1);
    // Only the beginning is compared, so a box may say more after the expected sentence.
    QVERIFY2(answerer.lstTexts.at(0).startsWith(message), qPrintable(answerer.lstTexts.at(0)));
    QCOMPARE(m_power.lstCalls, power);
    QCOMPARE(FakeEngine::instance().callsStartingWith("scInstallVirtualAudioDevice").size(), 1);
    // The 2 given to installVirtualSpeaker() has to reach the engine unchanged.
    QVERIFY(FakeEngine::instance().callsStartingWith("scInstallVirtualAudioDevice").at(0).endsWith(", 2, 0)"));
}

// An engine that never answers does not leave the wait dialog up for good.
void TestVirtualSpeaker::installWithoutAnswerEnds()
{
    // Makes the fake engine take the request but send no result.
    FakeEngine::instance().setResult("scInstallVirtualAudioDevice.silent", 1);
    // A short limit, so the test need not sit through the usual wait.
    DeviceManager::instance()->setInstallTimeoutMs(300);
    BoxAnswerer answerer;
    int nReturned = 0;
    const int nExit = runInEventLoop([&] { nReturned = DeviceManager::instance()->installVirtualSpeaker(1, nullptr); });
    // Without an answer there is no real result to return, and 0 would read as a successful
    // installation.
    QVERIFY(nReturned != 0);
    QCOMPARE(nExit, kNoExit);
    QCOMPARE(answerer.lstTexts.size(), 1);
    QVERIFY(answerer.lstTexts.at(0).startsWith("The built-in speaker could not be changed."));
    QVERIFY(m_power.lstCalls.isEmpty());
    // The answer that comes after all changes nothing and frees what waited
    // for it.
    auto *late = dynamic_cast<VadInstallCallback *>(FakeEngine::instance().callbacks().vadInstall);
    // The callback has to outlive the timeout, because the engine still holds a pointer to it and
    // may use it later.
    QVERIFY(late);
    // A QPointer turns null when its object is destroyed, which lets the test see the callback go
    // without touching it afterwards.
    QPointer<VadInstallCallback> waiting(late);
    FakeEngine::fireOnThread([late] { late->OnInstallCompleted(0); });
    QTRY_VERIFY(waiting.isNull());
    // The late result was 0, which in time would have brought up the request to restart the
    // program. The count is still one, the box of the timeout.
    QCOMPARE(answerer.lstTexts.size(), 1);
    QVERIFY(m_power.lstCalls.isEmpty());
}

void TestVirtualSpeaker::rebootPending_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: no value
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QStringList>("power");
    QTest::newRow("no value") << QVariant() << QMessageBox::Ok << false << false << false << QStringList();
    // Zero, like text that is no number, counts as nothing pending: the user is not asked and the
    // value stays as it is.
    QTest::newRow("zero") << QVariant(0) << QMessageBox::Ok << false << false << true << QStringList();
    QTest::newRow("not a number") << QVariant("soon") << QMessageBox::Ok << false << false << true << QStringList();
    // 1799999995 against a boot time of 1800000000: a difference of 5 still counts as the same run
    // of the computer, so the restart is pending.
    QTest::newRow("boot time - 5, restart now")
        << QVariant(kBootTime - 5) << QMessageBox::Ok << true << true << true << QStringList{"reboot"};
    // With Cancel the check returns false and the program can go on. The value is kept, so the
    // question comes again at the next start.
    QTest::newRow("boot time - 5, later")
        << QVariant(kBootTime - 5) << QMessageBox::Cancel << false << true << true << QStringList();
    // The stored value lies 3600 after the boot time. It is treated as pending, but the reboot
    // still hangs on the user's answer.
    QTest::newRow("a clock set back asks, never restarts alone")
        << QVariant(kBootTime + 3600) << QMessageBox::Cancel << false << true << true << QStringList();
    // One more than the tolerated 5: 1799999994 means the computer has been restarted since, so
    // the value is removed without a question.
    QTest::newRow("boot time - 6: restarted since")
        << QVariant(kBootTime - 6) << QMessageBox::Ok << false << false << false << QStringList();
}

void TestVirtualSpeaker::rebootPending()
{
    QFETCH(QVariant, stored);
    QFETCH(QMessageBox::StandardButton, answer);
    // Has to stay in scope until the check is done, as the check is to see this boot time and not
    // the computer's own.
    FixedBootTime boot(kBootTime);
    // An invalid QVariant stands for no value at all. Nothing is written then, and init() has
    // already removed what was there.
    if (stored.isValid())
        QVERIFY(RegistryStore::instance()->setValue(kVadKey, "Reboot", stored));
    BoxAnswerer answerer(answer);
    QTEST(DeviceManager::instance()->checkVadRebootPending(nullptr), "pending");
    QTEST(!answerer.lstTexts.isEmpty(), "asked");
    // Rows without a question leave the list empty, and at(0) on an empty list would assert.
    if (!answerer.lstTexts.isEmpty())
        QCOMPARE(answerer.lstTexts.at(0), kRestartComputer);
    QTEST(RegistryStore::instance()->contains(kVadKey, "Reboot"), "kept");
    QTEST(m_power.lstCalls, "power");
}

// The check at start-up also undoes an automatic start that was only meant for one time.
// ResetAutoRun asks for that, and it is cleared in the same step, so the second check leaves the
// user's own choice alone. Both checks return false because no "Reboot" value is stored.
void TestVirtualSpeaker::autoRunSwitchedBackOff()
{
    ParameterInfo::instance()->setAutoRun(true);
    YkSettings::instance()->setApplicationParam("ResetAutoRun", true);
    QVERIFY(!DeviceManager::instance()->checkVadRebootPending(nullptr));
    QVERIFY(!ParameterInfo::instance()->isAutoRun());
    // The default is true, so this passes only if false was really written. A value merely removed
    // would fail.
    QCOMPARE(YkSettings::instance()->applicationParam("ResetAutoRun", true).toBool(), false);
    ParameterInfo::instance()->setAutoRun(true); // switched on by the user since
    QVERIFY(!DeviceManager::instance()->checkVadRebootPending(nullptr));
    QVERIFY(ParameterInfo::instance()->isAutoRun());
}

void TestVirtualSpeaker::requestOffersWhatFits_data()
{
    QTest::addColumn<int>("installed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("tip");
    QTest::newRow("not installed") << 0 << "Install"
                                   << "Failed to initialize the program. You can install a built-in speaker to fix the "
                                      "recording error caused by audio. Do you want to install it?";
    QTest::newRow("installed") << 1 << "OK"
                               << "Failed to record audio! It is detected that you have installed a built-in speaker. "
                                  "Do you want to switch and enable it?";
}

void TestVirtualSpeaker::requestOffersWhatFits()
{
    QFETCH(int, installed);
    // Set before the dialog is made, since its texts are read without showing it.
    FakeEngine::instance().setResult("scIsVirtualAudioDeviceInstalled", installed);
    VadEnableRequestDlg dialog(nullptr);
    // The widgets are found by object name. Renaming one in the dialog makes findChild return null
    // here.
    QTEST(dialog.findChild<QToolButton *>("btnOK")->text(), "button");
    QTEST(dialog.findChild<QLabel *>("lblTipText")->text(), "tip");
}

void TestVirtualSpeaker::switchToTheBuiltInSpeaker_data()
{
    QTest::addColumn<int>("selectResult");
    QTest::addColumn<int>("dialogResult");
    QTest::newRow("switched") << 0 << int(QDialog::Accepted);
    // When the engine refuses, the dialog ends as rejected and neither signal may be sent.
    QTest::newRow("the engine refuses") << -1 << int(QDialog::Rejected);
}

void TestVirtualSpeaker::switchToTheBuiltInSpeaker()
{
    QFETCH(int, selectResult);
    FakeEngine &engine = FakeEngine::instance();
    engine.setResult("scIsVirtualAudioDeviceInstalled", 1);
    engine.setResult("scSelectAudioRenderDevice", selectResult);
    // Starts with another device, so that the empty id checked below can only come from the
    // dialog. The id is cleared in both rows, also when the engine refuses.
    ParameterInfo::instance()->setAudioRenderID("alsa_output.usb-headset");
    QSignalSpy selected(DeviceManager::instance(), &DeviceManager::audioSelectDeviceChanged);
    QSignalSpy defaults(DeviceManager::instance(), &DeviceManager::audioRenderDefultDeviceChanged);
    VadEnableRequestDlg dialog(nullptr);
    // exec() blocks until the dialog ends, so the click is queued beforehand and runs inside the
    // dialog's own event loop.
    QTimer::singleShot(0, dialog.findChild<QToolButton *>("btnOK"), &QToolButton::click);
    QTEST(dialog.exec(), "dialogResult");
    QVERIFY(ParameterInfo::instance()->getAudioRenderID().isEmpty());
    QCOMPARE(engine.callsStartingWith("scSelectAudioRenderDevice").size(), 1);
    const bool bSwitched = selectResult == 0;
    QCOMPARE(defaults.count(), bSwitched ? 1 : 0);
    QCOMPARE(selected.count(), bSwitched ? 1 : 0);
    // Read only when the signal was sent, as the spy is empty after a refusal.
    if (bSwitched)
        QCOMPARE(selected.at(0), (QVariantList{false, "Quellar Virtual Audio Device"}));
}

void TestVirtualSpeaker::installFromTheRequestEndsIt()
{
    FakeEngine &engine = FakeEngine::instance();
    engine.setResult("scIsVirtualAudioDeviceInstalled", 0);
    engine.setResult("scInstallVirtualAudioDevice", int(0x80004005u));
    BoxAnswerer answerer;
    VadEnableRequestDlg dialog(nullptr);
    QTimer::singleShot(0, dialog.findChild<QToolButton *>("btnOK"), &QToolButton::click);
    // A failed installation closes the request as rejected. If it stayed open, exec() would not
    // return and the test would hang here.
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    // Stereo, and the failure told once.
    QCOMPARE(engine.callsStartingWith("scInstallVirtualAudioDevice").size(), 1);
    QVERIFY(engine.callsStartingWith("scInstallVirtualAudioDevice").at(0).endsWith(", 1, 0)"));
    QCOMPARE(answerer.lstTexts.size(), 1);
    QVERIFY(answerer.lstTexts.at(0).startsWith("The built-in speaker could not be changed."));
}

void TestVirtualSpeaker::closingTheRequestAsksFirst_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("closed");
    QTest::newRow("give up") << QMessageBox::Yes << true;
    QTest::newRow("stay") << QMessageBox::No << false;
}

void TestVirtualSpeaker::closingTheRequestAsksFirst()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, closed);
    FakeEngine::instance().setResult("scIsVirtualAudioDeviceInstalled", 1);
    VadEnableRequestDlg dialog(nullptr);
    // Shown without exec(), so that close() can be called directly and its return value checked.
    dialog.show();
    // Has to exist before close(), which brings up the question and returns only after the answer.
    BoxAnswerer answerer(answer);
    QCOMPARE(dialog.close(), closed);
    QCOMPARE(answerer.lstTexts, QStringList{"Are you sure you want to give up installing the built-in speaker?"});
    // With No the dialog must stay on the screen as well as report that it was not closed.
    QCOMPARE(dialog.isVisible(), !closed);
    // Giving up must not switch the output, even though the built-in speaker is installed in this
    // test.
    QVERIFY(FakeEngine::instance().callsStartingWith("scSelectAudioRenderDevice").isEmpty());
}

QTEST_MAIN(TestVirtualSpeaker)
#include "tst_VirtualSpeaker.moc"
