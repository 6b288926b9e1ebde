// The home window's sound sources over the fake engine: the stored device
// or the default, the audio menus, the microphone's help prompt and the
// level bars fed by the volume control's meters.
#include "HomeFixture.h"

#include "devices/DeviceManager.h"
#include "devices/FrmAudioOptionMain.h"
#include "devices/VolumeControl.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MenuAudio.h"
#include "recording/core/RecordHost.h"
#include "settings/ParameterInfo.h"
#include "support/FakeEngine.h"
#include "uikit/SignalsTransfer.h"
#include "uikit/VolumeMeasure.h"
#include "ui_MainWindow.h"

#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QWidgetAction>
#include <QTest>
#include <QAction>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QRgb>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

// Answers the error report box with the given answers in turn (then 2,
// closed), and runs a step on each answer.
class AnsweringHost : public RecordHost
{
public:
    AnsweringHost() { RecordHost::setInstance(this); }
    ~AnsweringHost() override { RecordHost::setInstance(nullptr); }
    int errorReportBox(QWidget *, int nKind, const QString &) override
    {
        lstKinds << nKind;
        const int nAnswer = lstAnswers.isEmpty() ? 2 : lstAnswers.takeFirst();
        if (onAnswer)
            onAnswer(nAnswer);
        return nAnswer;
    }
    QList<int> lstAnswers;
    QList<int> lstKinds;
    std::function<void(int)> onAnswer;
};

// The entries of a menu as a user reads them: "list", "line" or the text.
QStringList entries(QMenu *pMenu)
{
    QStringList lst;
    for (QAction *pAction : pMenu->actions()) {
        if (qobject_cast<QWidgetAction *>(pAction))
            lst << "list";
        else if (pAction->isSeparator())
            lst << "line";
        else
            lst << pAction->text();
    }
    return lst;
}

// The rows of a device list that show as chosen.
QStringList checkedRows(FrmAudioOptionMain *pList)
{
    QStringList lst;
    for (QRadioButton *pRow : pList->findChildren<QRadioButton *>())
        if (pRow->isChecked() && pRow->isVisibleTo(pList))
            lst << pRow->text();
    return lst;
}

// Lit cells of a level bar: pixels in its foreground colour.
int litPixels(VolumeMeasure *pBar)
{
    const QImage image = pBar->grab().toImage();
    const QRgb fore = pBar->measureForeColor().rgb();
    int nLit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            nLit += image.pixel(x, y) == fore;
    return nLit;
}

} // namespace

class TestMainWindowAudio : public QObject, public HomeFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void storedDeviceOrDefault_data();
    void storedDeviceOrDefault();
    void menusListTheirEntries_data();
    void menusListTheirEntries();
    void testAndSettingsOpenTheSoundOptions();
    void listRebuildKeepsItsPlace();
    void choosingADeviceStoresIt();
    void microphoneHelpPrompt_data();
    void microphoneHelpPrompt();
    void levelBarsFollowTheMeters_data();
    void levelBarsFollowTheMeters();
    void stillLevelBarsAreReadSeldom();
};

void TestMainWindowAudio::init()
{
    resetEngine();
    FakeEngine &fake = FakeEngine::instance();
    fake.setRenderDevices({FakeEngine::makeAudioDevice("Speakers", "out.speakers"),
        FakeEngine::makeAudioDevice("Headset", "out.headset")});
    fake.setCaptureDevices({FakeEngine::makeAudioDevice("Mic", "in.mic"), FakeEngine::makeAudioDevice("USB", "in.usb")});
    createHome(InitAudioMenus | InitCoreProperty | InitDefaultMode);
}

void TestMainWindowAudio::cleanup()
{
    destroyHome();
    clearStore();
}

// Turning a source on selects the stored device only when the list has it
// exactly; otherwise the default, and the others hear state 1: the audio
// menus' device lists then forget the gone device and select the default
// themselves, so the engine may hear the default twice but never the gone
// device, and the lists show the default.
void TestMainWindowAudio::storedDeviceOrDefault_data()
{
    QTest::addColumn<bool>("mic");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("notices");
    QTest::newRow("sound, nothing stored") << false << "" << "null" << 0;
    QTest::newRow("sound, listed") << false << "out.headset" << "\"out.headset\"" << 0;
    QTest::newRow("sound, gone") << false << "out.hdmi" << "null" << 1;
    QTest::newRow("sound, other case") << false << "OUT.headset" << "null" << 1;
    QTest::newRow("mic, nothing stored") << true << "" << "null" << 0;
    QTest::newRow("mic, listed") << true << "in.usb" << "\"in.usb\"" << 0;
    QTest::newRow("mic, gone") << true << "in.webcam" << "null" << 1;
    QTest::newRow("mic, other case") << true << "In.Usb" << "null" << 1;
}

void TestMainWindowAudio::storedDeviceOrDefault()
{
    QFETCH(bool, mic);
    QFETCH(QString, stored);
    QFETCH(QString, selected);
    QFETCH(int, notices);
    Ui::MainWindow *ui = m_pWindow->form();
    ParameterInfo *pModel = ParameterInfo::instance();
    if (mic)
        pModel->setAudioCaptureID(stored);
    else
        pModel->setAudioRenderID(stored);
    DeviceManager *pDevices = DeviceManager::instance();
    QSignalSpy states(pDevices,
        mic ? &DeviceManager::defultAudioCaptureStateChanged : &DeviceManager::defultAudioRenderStateChanged);
    FakeEngine::instance().clearCalls();
    const QString strSelect = mic ? "scSelectAudioCaptureDevice" : "scSelectAudioRenderDevice";
    if (mic)
        m_pWindow->onMicrophoneSwitch(true);
    else
        m_pWindow->onSystemSoundSwitch(true);
    const QStringList lstSelects = FakeEngine::instance().callsStartingWith(strSelect);
    QVERIFY(!lstSelects.isEmpty());
    QCOMPARE(QSet<QString>(lstSelects.begin(), lstSelects.end()), QSet<QString>{strSelect + "(" + selected + ")"});
    QCOMPARE(states.count(), notices);
    if (notices) {
        QCOMPARE(states.first().first().toInt(), 1);
        auto *pMenu = m_pShell->findChild<MenuAudio *>(mic ? "MicMenu" : "AudioMenu");
        QVERIFY(pMenu);
        // The choice stays ticked, greyed, while the default device stands in.
        QCOMPARE(checkedRows(pMenu->deviceList()), QStringList{stored + " (not connected)"});
    }
    // The source is on, with its controls.
    QVERIFY(mic ? ui->btnUseMic->isChecked() : ui->btnUseAudio->isChecked());
    QVERIFY(mic ? ui->frmMicrophoneMeasure->isEnabledTo(ui->frmMicrophone)
                : ui->frmAudioMeasure->isEnabledTo(ui->frmAudio));
    QVERIFY(mic ? pModel->getAudioOption().microphone != 0 : pModel->getAudioOption().systemSound != 0);
    // A choice stays, listed or gone (it is kept for when the device is back).
    QCOMPARE(mic ? pModel->getAudioCaptureID() : pModel->getAudioRenderID(), stored);
}

void TestMainWindowAudio::menusListTheirEntries_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("microphone") << "MicMenu" << QStringList{"list", "line", "Test", "line", "Settings"};
    QTest::newRow("system sound") << "AudioMenu"
                                  << QStringList{"list", "line", "Volume Mixer", "Test", "line", "Settings"};
}

void TestMainWindowAudio::menusListTheirEntries()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, entries);
    auto *pMenu = m_pShell->findChild<MenuAudio *>(menu);
    QVERIFY(pMenu);
    QCOMPARE(::entries(pMenu), entries);
    Ui::MainWindow *ui = m_pWindow->form();
    const bool bMic = menu == "MicMenu";
    QCOMPARE((bMic ? ui->btnMicrophone : ui->btnAudio)->menu(), pMenu);
    QCOMPARE((bMic ? ui->btnMicrophoneNotUse : ui->btnAudioNotUse)->menu(), pMenu);
    // The device list: the default first, then every device of the kind.
    QStringList lstRows;
    for (QRadioButton *pRow : pMenu->deviceList()->findChildren<QRadioButton *>())
        lstRows << pRow->text();
    QCOMPARE(lstRows, bMic ? QStringList({"Default Device", "Mic", "USB"})
                           : QStringList({"Default Device", "Speakers", "Headset"}));
    // The mixer can be used only where it is installed.
    if (!bMic) {
        QAction *pMixer = pMenu->findChild<QAction *>("actVolumeMux");
        QCOMPARE(pMixer->isEnabled(), !QStandardPaths::findExecutable("pavucontrol").isEmpty());
    }
}

void TestMainWindowAudio::testAndSettingsOpenTheSoundOptions()
{
    auto *pMenu = m_pShell->findChild<MenuAudio *>("AudioMenu");
    QSignalSpy opens(SignalsTransfer::instance(), &SignalsTransfer::sgNowOpenOptionsAduio);
    QSignalSpy auditions(pMenu, &MenuAudio::openAudition);
    // The home window's answer (the modal sound options) is tested with its entries.
    SignalsTransfer::instance()->disconnect(m_pWindow.get());
    for (const char *pszName : {"actAudition", "actAuditionOpt"}) {
        opens.clear();
        pMenu->findChild<QAction *>(pszName)->trigger();
        QCOMPARE(opens.count(), 1);
    }
    QCOMPARE(auditions.count(), 0);
}

// A new device list: still first, the line right below, the menu closed.
void TestMainWindowAudio::listRebuildKeepsItsPlace()
{
    auto *pMenu = m_pShell->findChild<MenuAudio *>("MicMenu");
    pMenu->popup(QPoint(100, 100));
    QTRY_VERIFY(pMenu->isVisible());
    FakeEngine::instance().setCaptureDevices({FakeEngine::makeAudioDevice("Mic", "in.mic")});
    emit DeviceManager::instance()->audioDeviceChanged(false);
    QVERIFY(!pMenu->isVisible());
    QCOMPARE(entries(pMenu), QStringList({"list", "line", "Test", "line", "Settings"}));
    QTRY_COMPARE(pMenu->deviceList()->findChildren<QRadioButton *>().size(), 2);
}

void TestMainWindowAudio::choosingADeviceStoresIt()
{
    auto *pMenu = m_pShell->findChild<MenuAudio *>("MicMenu");
    QSignalSpy selected(DeviceManager::instance(), &DeviceManager::audioSelectDeviceChanged);
    ParameterInfo::instance()->setAudioRenderID("out.headset");
    QRadioButton *pUsb = nullptr;
    for (QRadioButton *pRow : pMenu->deviceList()->findChildren<QRadioButton *>())
        if (pRow->text() == "USB")
            pUsb = pRow;
    QVERIFY(pUsb);
    pUsb->click();
    QCOMPARE(ParameterInfo::instance()->getAudioCaptureID(), QString("in.usb"));
    QCOMPARE(ParameterInfo::instance()->getAudioRenderID(), QString("out.headset"));
    QCOMPARE(FakeEngine::instance().callsStartingWith("scSelectAudioCaptureDevice").last(),
        QString("scSelectAudioCaptureDevice(\"in.usb\")"));
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first(), QVariantList({true, QString("USB")}));
    // The rebuilt list shows the choice.
    QTRY_COMPARE(checkedRows(pMenu->deviceList()), QStringList{"USB"});
}

// An unusable microphone: the help prompt; confirming tries the stored
// device again, anything else leaves the microphone off.
void TestMainWindowAudio::microphoneHelpPrompt_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("usableAfterConfirm");
    QTest::addColumn<int>("prompts");
    QTest::addColumn<bool>("on");
    QTest::newRow("closed") << QList<int>{2} << false << 1 << false;
    QTest::newRow("confirmed, then usable") << QList<int>{1} << true << 1 << true;
    QTest::newRow("confirmed, still unusable, closed") << QList<int>{1, 2} << false << 2 << false;
}

void TestMainWindowAudio::microphoneHelpPrompt()
{
    QFETCH(QList<int>, answers);
    QFETCH(bool, usableAfterConfirm);
    QFETCH(int, prompts);
    QFETCH(bool, on);
    AnsweringHost host;
    host.lstAnswers = answers;
    host.onAnswer = [usableAfterConfirm](int nAnswer) {
        if (nAnswer == 1 && usableAfterConfirm)
            FakeEngine::instance().setResult("scGetAudioCaptureDeviceState", 0);
    };
    FakeEngine::instance().setResult("scGetAudioCaptureDeviceState", 5);
    Ui::MainWindow *ui = m_pWindow->form();
    m_pWindow->onBtnUseMicClicked(true);
    QCOMPARE(host.lstKinds, QList<int>(QVector<int>(prompts, 0).toList()));
    QCOMPARE(ui->btnUseMic->isChecked(), on);
    QCOMPARE(ui->btnMicrophone->isVisibleTo(ui->btnMicrophone->parentWidget()), on);
    QCOMPARE(ParameterInfo::instance()->getAudioOption().microphone != 0, on);
}

// The bars show the volume control's meters while not recording; in the
// slower capture mode the LED meters stay off while the bars still move.
void TestMainWindowAudio::levelBarsFollowTheMeters_data()
{
    QTest::addColumn<int>("highPerformance");
    QTest::newRow("high performance") << 1;
    QTest::newRow("compatibility") << 0;
}

void TestMainWindowAudio::levelBarsFollowTheMeters()
{
    QFETCH(int, highPerformance);
    FakeEngine &fake = FakeEngine::instance();
    fake.setResult("scIsHighPerformanceMode", highPerformance);
    Ui::MainWindow *ui = m_pWindow->form();
    m_pShell->resize(900, 600);
    m_pShell->show();
    emit m_pWindow->inited(); // the bars run from here on
    ui->frmAudio->setEnabled(true);
    m_pWindow->onSystemSoundSwitch(true);
    ui->frmAudioMeasure->setMeasureForeColor(QColor(0x12, 0xe4, 0x56));
    fake.setResult("CPeakMeter::GetPeak", 90);
    QTRY_VERIFY(litPixels(ui->frmAudioMeasure) > 0);
    fake.setResult("CPeakMeter::GetPeak", 0);
    QTRY_COMPARE(litPixels(ui->frmAudioMeasure), 0);
    // The volume control's meters and no others: without them the bar rests.
    fake.setResult("CPeakMeter::GetPeak", 90);
    QTRY_VERIFY(litPixels(ui->frmAudioMeasure) > 0);
    VolumeControl::instance()->releaseLevelMeters();
    QTRY_COMPARE(litPixels(ui->frmAudioMeasure), 0);
    ui->stkWdgVLCG->setCurrentWidget(ui->pageLed);
    ui->frmContent->setCurrentWidget(ui->frmContentVideo);
    m_pWindow->ledShow();
    QCOMPARE(fake.callCount("scCreateWaveletMeterSource") > 0, highPerformance == 1);
    m_pWindow->ledHide();
}

// A bar standing still (silence, a steady tone) is read a few times a second
// rather than ten, so the program at rest seldom wakes; it still follows the
// sound once it changes.
void TestMainWindowAudio::stillLevelBarsAreReadSeldom()
{
    FakeEngine &fake = FakeEngine::instance();
    Ui::MainWindow *ui = m_pWindow->form();
    m_pShell->resize(900, 600);
    m_pShell->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pShell.get()));
    emit m_pWindow->inited();
    ui->frmAudio->setEnabled(true);
    m_pWindow->onSystemSoundSwitch(true);
    ui->frmAudioMeasure->setMeasureForeColor(QColor(0x12, 0xe4, 0x56));
    fake.setResult("CPeakMeter::GetPeak", 50);
    QTRY_VERIFY(litPixels(ui->frmAudioMeasure) > 0);
    // Four reads of a steady level take most of a second (at ten a second
    // they would take under half of one).
    const int nBefore = fake.callCount("CPeakMeter::GetPeak");
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(fake.callCount("CPeakMeter::GetPeak") - nBefore >= 4, 10000);
    QVERIFY2(clock.elapsed() >= 600, qPrintable(QString("4 reads in %1 ms").arg(clock.elapsed())));
    fake.setResult("CPeakMeter::GetPeak", 0);
    QTRY_COMPARE(litPixels(ui->frmAudioMeasure), 0);
}

QTEST_MAIN(TestMainWindowAudio)
#include "tst_MainWindowAudio.moc"
