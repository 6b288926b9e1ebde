// The sound options window over the fake engine, on the test X server with
// the shipped skin, used through real input (xdotool): device choices and
// refusals, the delays, levels and the close question, preset mode, the
// built-in speaker offer, the recording test's player reports, the system
// pages, and the device rows that follow the choices.

#include "devices/AudioOptionDialog.h"
#include "devices/AuditionRecorder.h"
#include "devices/DeviceManager.h"
#include "devices/FrmAudioOption.h"
#include "devices/FrmAudioOptionMain.h"
#include "BoxClicker.h"
#include "FakeEngine.h"
#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkResourceMgr.h"
#include "history/HistoryFileUtils.h"
#include "os/ProcessStarter.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetInfo.h"
#include "support/XdoWidget.h"
#include "uikit/VolumeMeasureSlider.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QChar>
#include <QDialog>
#include <QFile>
#include <QIODevice>
#include <QLatin1String>
#include <QList>
#include <QMessageBox>
#include <QModelIndex>
#include <QObject>
#include <QPoint>
#include <QSlider>
#include <QString>
#include <QStringList>
#include <QStringLiteral>
#include <QWidget>

namespace {

// Text the window uses for the built-in speaker: entry 1 of the speaker list even while it is not
// installed, and the name a speaker row shows once it is installed and no speaker is stored.
const QString kVadName = QStringLiteral("Quellar Virtual Audio Device");
// Too long for a 200 pixel row, and ending in "Device)", so that rowsFollowAndFallBack can tell a
// cut in the middle from a cut at the end.
const QString kLongName = QStringLiteral("Microphone with a very long name that goes on and on (USB Audio Device)");

// Programs the window would start.
class RecordedStarter : public ProcessStarter
{
public:
    // Nothing is launched. The call is kept as one string, program and arguments joined by spaces,
    // and true tells the caller that the start worked. The process id is left unwritten.
    bool startDetached(const QString &strProgram, const QStringList &lstArguments, const QString &, qint64 *) override
    {
        lstStarted << strProgram + " " + lstArguments.join(' ');
        return true;
    }
    QStringList lstStarted;
};

// The recording controller as the test scripts it: it records into a file
// of its own and reports like the real one; error boxes are noted.
class ScriptedRecorder : public AuditionRecorder
{
public:
    // Tests also set this flag directly, to play a recording started elsewhere or one that ended
    // by itself.
    bool isRecording() const override { return bRecording; }
    bool checkFolder(QString &strFolder) override
    {
        strFolder = strDir;
        return bFolderOk;
    }
    // Picks the path that start() will write to. The counter grows over the whole run and is not
    // reset between tests, so two recordings cannot share a file: the first gets the suffix _1,
    // the next _2.
    bool init(const QString &strPrefix, const AudioOption &option) override
    {
        lastOption = option;
        strPath = QString("%1/%2_%3.mp3").arg(strDir, strPrefix).arg(++nFiles);
        return bInitOk;
    }
    // The file and its history record both exist before started() goes out, so whoever reacts to
    // the signal finds them, and the tests can check later that both were deleted.
    void start() override
    {
        bRecording = true;
        QFile file(strPath);
        file.open(QIODevice::WriteOnly);
        file.write("sound");
        file.close();
        HistoryFileUtils::add(strPath, 2, QString(), "3000000", "5", "2");
        emit started();
    }
    // Notes which recording was stopped and emits nothing. A test that needs the end reported
    // emits completed() itself.
    void stopQuietly() override
    {
        lstStops << strPath;
        bRecording = false;
    }
    int seconds() const override { return nSeconds; }
    QString filePath() const override { return strPath; }
    void startMeter() override {}
    void stopMeter() override {}
    // Keeps the text instead of opening a box, so errors reported this way are found in lstReports
    // and not by a BoxClicker.
    int errorReportBox(QWidget *, int, const QString &strText) override
    {
        lstReports << strText;
        return 2;
    }
    // Plays the clock of a running recording. The seconds are set before the signal because both
    // of its strings are empty: a listener can get the time only from seconds().
    void tick(int nNow)
    {
        nSeconds = nNow;
        emit infoUpdated(QString(), QString());
    }

    QString strDir;
    QString strPath;
    AudioOption lastOption;
    bool bRecording = false;
    bool bFolderOk = true;
    bool bInitOk = true;
    int nSeconds = 0;
    int nFiles = 0;
    // Paths of the recordings stopped through stopQuietly(), in order. One that ends by its time
    // limit does not appear here.
    QStringList lstStops;
    QStringList lstReports;
};

// Looks the widget up by object name at any depth below the parent. A wrong name or type gives
// null, and the warning says which name was asked for.
template<typename T>
T *child(QWidget *pParent, const char *pszName)
{
    T *pChild = pParent->findChild<T *>(QLatin1String(pszName));
    if (!pChild)
        qWarning("no %s", pszName);
    return pChild;
}

} // namespace

// Qt Test runs init() and cleanup() around each test and each of its data rows, so a row starts
// with the same devices, cleared choices and no open dialog. The starter and the recorder are
// installed once in initTestCase() and shared by all tests; init() only clears what they noted.
class tst_AudioOptionDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void choosingADeviceMakesItTheEnginesChoice_data();
    void choosingADeviceMakesItTheEnginesChoice();
    void delaysAndLevels_data();
    void delaysAndLevels();
    void closeAsksOnlyForSavedOptions_data();
    void closeAsksOnlyForSavedOptions();
    void escapeOnASystemPageButtonAsks();
    void systemPagesOpenTheMixer();
    void presetWithUnknownSpeakerKeepsTheEarlierOne();
    void builtInSpeakerOfferRestoresTheList();
    void playerReports_data();
    void playerReports();
    void testActsOnItsOwnRecordingOnly();
    void rowsFollowAndFallBack();

private:
    AudioOptionDialog *openDialog();
    // A failed check in here marks the test as failed but returns from this helper only; the
    // calling test goes on.
    void chooseInCombo(QComboBox *pCombo, int nIndex);

    QTemporaryDir m_dir;
    ScriptedRecorder *m_pRecorder = nullptr;
    RecordedStarter m_starter;
    // Turns null when a test deletes the dialog itself, which keeps cleanup() from deleting it a
    // second time.
    QPointer<AudioOptionDialog> m_pDialog;
};

// The replacements go in before the first dialog is created, so no test can start a real mixer or
// make a real recording.
void tst_AudioOptionDialog::initTestCase()
{
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("dark"));
    ProcessStarter::setInstance(&m_starter);
    m_pRecorder = new ScriptedRecorder;
    m_pRecorder->strDir = m_dir.path();
    AuditionRecorder::setInstance(m_pRecorder);
}

void tst_AudioOptionDialog::init()
{
    FakeEngine &engine = FakeEngine::instance();
    engine.reset();
    engine.setRenderDevices({FakeEngine::makeAudioDevice("Speakers", "spk1"),
        FakeEngine::makeAudioDevice("Headphones", "spk2")});
    // The second microphone carries the long name, so choosing it also checks that the full text
    // reaches the device rows.
    engine.setCaptureDevices(
        {FakeEngine::makeAudioDevice("Mic A", "micA"), FakeEngine::makeAudioDevice(kLongName, "micB")});
    ParameterInfo *pModel = ParameterInfo::instance();
    // An empty ID stands for the default device: the window then shows entry 0 and the rows show
    // "Default Device".
    pModel->setAudioRenderID(QString());
    pModel->setAudioCaptureID(QString());
    pModel->setMicNoise(false);
    pModel->setMicEnhance(false);
    pModel->setSpeakerDelay(0);
    pModel->setMicDelay(0);
    m_starter.lstStarted.clear();
    m_pRecorder->lstStops.clear();
    m_pRecorder->lstReports.clear();
    // A test that stops at a failed check may leave this set, and the next dialog would then take
    // it for a recording started elsewhere.
    m_pRecorder->bRecording = false;
}

void tst_AudioOptionDialog::cleanup()
{
    // Does nothing when the test has already deleted its dialog.
    delete m_pDialog.data();
}

// Opens the dialog filled from the stored settings, which a test must therefore set beforehand.
// Returns null when the window does not appear in time. An earlier dialog has to be deleted first,
// as m_pDialog holds just one.
AudioOptionDialog *tst_AudioOptionDialog::openDialog()
{
    m_pDialog = new AudioOptionDialog;
    m_pDialog->initFromSettings(true);
    m_pDialog->show();
    // The tests type through the X server, which delivers keys to the active window.
    m_pDialog->activateWindow();
    if (!QTest::qWaitForWindowExposed(m_pDialog))
        return nullptr;
    return m_pDialog;
}

void tst_AudioOptionDialog::chooseInCombo(QComboBox *pCombo, int nIndex)
{
    // The click travels through the X server, so the popup opens some time later and has to be
    // waited for.
    QVERIFY(clickOn(pCombo));
    QTRY_VERIFY(pCombo->view()->isVisible());
    QAbstractItemView *pView = pCombo->view();
    const QModelIndex index = pView->model()->index(nIndex, 0);
    // An entry scrolled out of sight has its rectangle outside the viewport, where the click would
    // miss it.
    pView->scrollTo(index);
    QVERIFY(clickAt(pView->viewport(), pView->visualRect(index).center()));
    // The popup closing shows that the click has arrived.
    QTRY_VERIFY(!pView->isVisible());
}

void tst_AudioOptionDialog::choosingADeviceMakesItTheEnginesChoice_data()
{
    QTest::addColumn<bool>("mic");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("refused");
    // The speaker list: default, the built-in speaker's offer, then devices.
    QTest::newRow("speaker") << false << 3 << "spk2" << false;
    // The microphone list has no built-in offer: 0 is the default, 1 is "Mic A" and 2 is the long
    // name with ID micB. The same device position is thus one lower than in the speaker list.
    QTest::newRow("microphone") << true << 2 << "micB" << false;
    QTest::newRow("speaker refused") << false << 3 << "spk2" << true;
    QTest::newRow("microphone refused") << true << 1 << "micA" << true;
}

void tst_AudioOptionDialog::choosingADeviceMakesItTheEnginesChoice()
{
    QFETCH(bool, mic);
    QFETCH(int, index);
    QFETCH(QString, id);
    QFETCH(bool, refused);
    const char *pszSelect = mic ? "scSelectAudioCaptureDevice" : "scSelectAudioRenderDevice";
    // Any result but 0 plays an engine that refuses the device.
    FakeEngine::instance().setResult(pszSelect, refused ? 1 : 0);
    // The row and the radio list exist before the dialog opens, so they can show the new device
    // only by following the change, not by reading it when created.
    FrmAudioOption row;
    row.setType(mic ? 1 : 0);
    FrmAudioOptionMain list;
    list.setType(mic ? 1 : 0);
    AudioOptionDialog *pDialog = openDialog();
    QVERIFY(pDialog);
    auto *pCombo = child<QComboBox>(pDialog, mic ? "cmbMic" : "cmbSpeaker");
    QVERIFY(pCombo);
    BoxClicker boxes(QMessageBox::Ok);
    chooseInCombo(pCombo, index);
    ParameterInfo *pModel = ParameterInfo::instance();
    const QString strStored = mic ? pModel->getAudioCaptureID() : pModel->getAudioRenderID();
    const QString strOther = mic ? pModel->getAudioRenderID() : pModel->getAudioCaptureID();
    // Choosing a microphone must leave the speaker alone, and the other way round.
    QVERIFY(strOther.isEmpty());
    if (refused) {
        QTRY_COMPARE(boxes.lstTexts.size(), 1);
        QVERIFY(boxes.lstTexts.first().contains("cannot be used now"));
        // A refused device is not stored, and the combo box, the row and the radio list all stay
        // on or return to the default.
        QCOMPARE(strStored, QString());
        QCOMPARE(pCombo->currentIndex(), 0);
        QCOMPARE(row.deviceName(), QString("Default Device"));
        QTRY_VERIFY(!list.findChildren<QRadioButton *>().isEmpty());
        QVERIFY(list.findChildren<QRadioButton *>().first()->isChecked());
        return;
    }
    QCOMPARE(strStored, id);
    QCOMPARE(mic ? FakeEngine::instance().currentCaptureDeviceId() : FakeEngine::instance().currentRenderDeviceId(), id);
    QCOMPARE(row.deviceName(), pCombo->itemText(index));
    // The default and the two devices. The combo box has a fourth entry for speakers, the built-in
    // offer, which gets no radio button here.
    QTRY_VERIFY(list.findChildren<QRadioButton *>().size() == 3);
    // Comparing each button with the ID proves that the chosen one is checked and that the others
    // are not.
    for (QRadioButton *pButton : list.findChildren<QRadioButton *>())
        QCOMPARE(pButton->isChecked(), pButton->property("DeviceID").toString() == id);
    QVERIFY(boxes.lstTexts.isEmpty());
}

void tst_AudioOptionDialog::delaysAndLevels_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("slider");
    QTest::addColumn<int>("storedMs");
    // The slider counts hundredths of a second and cuts off the rest: 0.29 * 100 is 28.999... in
    // floating point, which gives 28. The stored delay must still be 290 ms; taken from the slider
    // it would be 280.
    QTest::newRow("0.29 s") << "0.29" << 28 << 290;
    QTest::newRow("0.57 s") << "0.57" << 56 << 570;
    QTest::newRow("0.58 s") << "0.58" << 57 << 580;
    // Cutting goes towards zero, so -56.99... becomes -56 and not -57.
    QTest::newRow("-0.57 s") << "-0.57" << -56 << -570;
    QTest::newRow("the end") << "1" << 100 << 1000;
}

void tst_AudioOptionDialog::delaysAndLevels()
{
    QFETCH(QString, typed);
    QFETCH(int, slider);
    QFETCH(int, storedMs);
    AudioOptionDialog *pDialog = openDialog();
    QVERIFY(pDialog);
    QCOMPARE(child<QSlider>(pDialog, "sliderAuditionSpeaker")->maximum(), 150);
    QCOMPARE(child<QSlider>(pDialog, "sliderAuditionMicrophone")->maximum(), 200);
    for (const char *pszName : {"chbSpeaker", "chbMicrophone", "sliderAuditionSpeaker", "sliderAuditionMicrophone"})
        QVERIFY2(pDialog->findChild<QWidget *>(pszName)->isEnabled(), pszName);
    auto *pBox = child<QDoubleSpinBox>(pDialog, "spMicDelay");
    // Near the left edge the click lands in the text, away from the step arrows.
    QVERIFY(clickAt(pBox, QPoint(10, pBox->height() / 2)));
    QTRY_VERIFY(pBox->hasFocus());
    // Selects the old value so that the typed one replaces it.
    QVERIFY(xdoKeys({"ctrl+a"}));
    // The minus goes as a key of its own because xdotool would read an argument such as "-0.57" as
    // an option; only "0.57" is then typed.
    if (typed.startsWith('-'))
        QVERIFY(xdoKeys({"minus"}));
    QVERIFY(xdo({"type", "--delay", "30", typed.mid(typed.startsWith('-') ? 1 : 0)}));
    // Leaving the field completes the entry, after which the slider follows.
    QVERIFY(xdoKeys({"Tab"}));
    QTRY_COMPARE(child<QSlider>(pDialog, "sliderMicDelay")->value(), slider);
    QVERIFY(clickOn(child<QToolButton>(pDialog, "btnOK")));
    QTRY_VERIFY(!pDialog->isVisible());
    QCOMPARE(pDialog->result(), int(QDialog::Accepted));
    QCOMPARE(ParameterInfo::instance()->getAudioOption().micDelayMs, storedMs);
}

void tst_AudioOptionDialog::closeAsksOnlyForSavedOptions_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("asked");
    QTest::newRow("nothing") << "" << false;
    // A device takes effect as soon as it is chosen, so there is nothing left to save on closing.
    QTest::newRow("a device") << "cmbMic" << false;
    QTest::newRow("noise cancellation") << "chbMicDenoise" << true;
    QTest::newRow("enhancement") << "chbMicEnhance" << true;
}

void tst_AudioOptionDialog::closeAsksOnlyForSavedOptions()
{
    QFETCH(QString, change);
    QFETCH(bool, asked);
    AudioOptionDialog *pDialog = openDialog();
    QVERIFY(pDialog);
    if (change == "cmbMic")
        chooseInCombo(child<QComboBox>(pDialog, "cmbMic"), 1);
    else if (!change.isEmpty())
        QVERIFY(clickOn(pDialog->findChild<QWidget *>(change)));
    // The click arrives later than clickOn() returns; closing before the box is checked would find
    // nothing changed.
    if (change.startsWith("chb"))
        QTRY_VERIFY(child<QCheckBox>(pDialog, qPrintable(change))->isChecked());
    // Has to exist before close(): the question is modal, and only a timer already running can
    // answer it from within its event loop.
    BoxClicker boxes(QMessageBox::No);
    pDialog->close();
    QTRY_VERIFY(!pDialog->isVisible());
    QCOMPARE(boxes.lstTexts.size(), asked ? 1 : 0);
    // Answering No drops the ticked option, and where nothing was asked these two were not
    // touched.
    QCOMPARE(ParameterInfo::instance()->isMicNoise(), false);
    QCOMPARE(ParameterInfo::instance()->isMicEnhance(), false);
}

void tst_AudioOptionDialog::escapeOnASystemPageButtonAsks()
{
    AudioOptionDialog *pDialog = openDialog();
    QVERIFY(pDialog);
    QVERIFY(clickOn(child<QCheckBox>(pDialog, "chbMicDenoise")));
    QTRY_VERIFY(child<QCheckBox>(pDialog, "chbMicDenoise")->isChecked());
    auto *pMixer = child<QToolButton>(pDialog, "btnVolumeMix");
    // With the focus on a button, Escape has to get past that button to the dialog and count as
    // closing it, question included.
    pMixer->setFocus();
    QTRY_VERIFY(pMixer->hasFocus());
    BoxClicker boxes(QMessageBox::Yes);
    QVERIFY(xdoKeys({"Escape"}));
    QTRY_VERIFY(!pDialog->isVisible());
    // Comparing the whole list also checks that the question came just once.
    QCOMPARE(boxes.lstTexts,
        QStringList{"You have changed some settings. Do you want to save the changes before exiting?"});
    // Yes stores the option, the counterpart of the No in closeAsksOnlyForSavedOptions.
    QVERIFY(ParameterInfo::instance()->isMicNoise());
}

void tst_AudioOptionDialog::systemPagesOpenTheMixer()
{
    AudioOptionDialog *pDialog = openDialog();
    QVERIFY(pDialog);
    int nStarted = 0;
    for (const char *pszButton : {"btnSwitchSpeaker", "btnSwitchMicrophone", "btnVolumeMix"}) {
        QVERIFY(clickOn(child<QToolButton>(pDialog, pszButton)));
        ++nStarted;
        // Waiting after each click keeps the order of the starts fixed for the comparison below.
        QTRY_COMPARE(m_starter.lstStarted.size(), nStarted);
    }
    // The speaker button opens tab 3, the microphone button tab 4 and the volume mixer tab 1.
    QCOMPARE(m_starter.lstStarted,
        (QStringList{"pavucontrol --tab=3", "pavucontrol --tab=4", "pavucontrol --tab=1"}));
}

void tst_AudioOptionDialog::presetWithUnknownSpeakerKeepsTheEarlierOne()
{
    ParameterInfo::instance()->setAudioRenderID("spk1");
    PersetInfo preset;
    // Matches none of the fake speakers, while micB below does exist. Each device of a preset is
    // thus judged by itself: the speaker stays spk1 and the microphone changes.
    preset.renderId = "gone";
    preset.captureId = "micB";
    preset.nMicphonePitch = 150;
    preset.nSpeakerVolume = 400;
    preset.dMicphoneDelay = 0.5;
    m_pDialog = new AudioOptionDialog;
    m_pDialog->initFromPreset(&preset);
    QCOMPARE(ParameterInfo::instance()->getAudioRenderID(), QString("spk1"));
    QCOMPARE(ParameterInfo::instance()->getAudioCaptureID(), QString("micB"));
    // Values beyond a slider end at its limit: the pitch of 150 shows as 99 and the volume of 400
    // as 150. The delay of 0.5 s fits and shows as 50 hundredths.
    QCOMPARE(child<QSlider>(m_pDialog, "sliderAuditionTone")->value(), 99);
    QCOMPARE(child<QSlider>(m_pDialog, "sliderAuditionSpeaker")->value(), 150);
    QCOMPARE(child<QSlider>(m_pDialog, "sliderMicDelay")->value(), 50);
    QCOMPARE(child<QComboBox>(m_pDialog, "cmbSpeaker")->currentData().toString(), QString("spk1"));
}

void tst_AudioOptionDialog::builtInSpeakerOfferRestoresTheList()
{
    ParameterInfo::instance()->setAudioRenderID("spk1");
    AudioOptionDialog *pDialog = openDialog();
    QVERIFY(pDialog);
    auto *pCombo = child<QComboBox>(pDialog, "cmbSpeaker");
    QCOMPARE(pCombo->itemText(1), kVadName);
    QCOMPARE(pCombo->currentData().toString(), QString("spk1"));
    QVERIFY(child<QLabel>(pDialog, "labVadState")->text().contains("Not Installed"));
    // Cancel turns the offer down, so nothing may be installed and the list must go back to the
    // speaker chosen before, not to the default.
    BoxClicker boxes(QMessageBox::Cancel);
    chooseInCombo(pCombo, 1);
    QTRY_COMPARE(boxes.lstTexts.size(), 1);
    QVERIFY(boxes.lstTexts.first().startsWith("To use the built-in speaker"));
    QCOMPARE(pCombo->currentData().toString(), QString("spk1"));
    QCOMPARE(ParameterInfo::instance()->getAudioRenderID(), QString("spk1"));
    QCOMPARE(FakeEngine::instance().callCount("scInstallVirtualAudioDevice"), 0);
}

void tst_AudioOptionDialog::playerReports_data()
{
    QTest::addColumn<int>("openResult");
    QTest::addColumn<bool>("broken");
    QTest::addColumn<bool>("noPlayer");
    QTest::addColumn<QString>("code");
    // The codes lie above the largest int, so they are converted here and reach the player
    // callback as negative numbers.
    QTest::newRow("device missing") << int(0x88890004u) << false << false << "5002";
    QTest::newRow("element not found") << int(0x80070490u) << false << false << "5002";
    QTest::newRow("device busy") << int(0x8889000Au) << false << false << "5003";
    QTest::newRow("other") << int(0x80004005u) << false << false << "5001";
    // The file opens without error and playback fails only afterwards.
    QTest::newRow("broke off") << 0 << true << false << "5004";
    QTest::newRow("no player") << 0 << false << true << "5005";
}

void tst_AudioOptionDialog::playerReports()
{
    QFETCH(int, openResult);
    QFETCH(bool, broken);
    QFETCH(bool, noPlayer);
    QFETCH(QString, code);
    // Set for each row, with false allowing the player to be created.
    FakeEngine::instance().setCreatorFails("scCreatePlayer", noPlayer);
    AudioOptionDialog *pDialog = openDialog();
    QVERIFY(pDialog);
    QVERIFY(clickOn(child<QToolButton>(pDialog, "btnAuditionRecorder")));
    QTRY_VERIFY(m_pRecorder->bRecording);
    // Stop is enabled only from the second second on.
    m_pRecorder->tick(2);
    auto *pStop = child<QToolButton>(pDialog, "btnAuditionRecorder");
    QTRY_VERIFY(pStop->isEnabled());
    BoxClicker boxes(QMessageBox::Ok);
    QVERIFY(clickOn(pStop));
    // Without a player there is no callback to fire, and the error comes in a message box of the
    // window. The other errors go through the recorder's errorReportBox().
    if (noPlayer) {
        QTRY_COMPARE(boxes.lstTexts.size(), 1);
        QVERIFY(boxes.lstTexts.first().contains("(error code: " + code + ")"));
        return;
    }
    // The callback is known only once the window has created its player, which happens after the
    // click on Stop has arrived.
    QTRY_VERIFY(FakeEngine::instance().callbacks().player);
    CVLCPlayerCallback *pCallback = FakeEngine::instance().callbacks().player;
    FakeEngine::fireOnThread([pCallback, openResult] { pCallback->OnFileOpen(openResult); });
    if (broken) {
        // The break must come after playback has begun; fired earlier, it could overtake the
        // result of opening the file.
        QTRY_VERIFY(FakeEngine::instance().callCount("CMediaPlayer::Play") == 1);
        FakeEngine::fireOnThread([pCallback] { pCallback->OnPlayerError(1); });
    }
    QTRY_COMPARE(m_pRecorder->lstReports.size(), 1);
    QVERIFY2(m_pRecorder->lstReports.first().contains("(error code: " + code + ")"),
        qPrintable(m_pRecorder->lstReports.first()));
    // After a reported error the button offers a new test again.
    QTRY_VERIFY(child<QToolButton>(pDialog, "btnAuditionRecorder")->text() == "Recording test");
}

void tst_AudioOptionDialog::testActsOnItsOwnRecordingOnly()
{
    // A recording started elsewhere is neither stopped nor replaced.
    m_pRecorder->bRecording = true;
    m_pRecorder->strPath = m_dir.filePath("Video_other.mp4");
    AudioOptionDialog *pDialog = openDialog();
    QVERIFY(pDialog);
    {
        BoxClicker boxes(QMessageBox::Ok);
        QVERIFY(clickOn(child<QToolButton>(pDialog, "btnAuditionRecorder")));
        QTRY_COMPARE(boxes.lstTexts.size(), 1);
    }
    // The click brought up a box and left the other recording running, with its path unchanged.
    QVERIFY(m_pRecorder->lstStops.isEmpty());
    QCOMPARE(m_pRecorder->strPath, m_dir.filePath("Video_other.mp4"));
    m_pRecorder->bRecording = false;
    delete pDialog;
    // A dialog that started no recording stops none when it is destroyed.
    QVERIFY(m_pRecorder->lstStops.isEmpty());

    // Stop stays disabled for 2 s; a second test deletes the first file and
    // its history record; closing during a test stops it and deletes its file.
    pDialog = openDialog();
    auto *pTest = child<QToolButton>(pDialog, "btnAuditionRecorder");
    QVERIFY(clickOn(pTest));
    // start() runs to its end before this check sees the flag, so the file and the history record
    // are there as well.
    QTRY_VERIFY(m_pRecorder->bRecording);
    const QString strFirst = m_pRecorder->strPath;
    QCOMPARE(pTest->text(), QString("Stop Recording"));
    QVERIFY(!pTest->isEnabled());
    QVERIFY(child<QLabel>(pDialog, "lblAuditionTips")->text().startsWith("Recording...Currently, you can listen for 0"));
    // One second is not enough, two are; the button must change exactly between these ticks.
    m_pRecorder->tick(1);
    QVERIFY(!pTest->isEnabled());
    m_pRecorder->tick(2);
    QTRY_VERIFY(pTest->isEnabled());
    // The time limit: the controller ends it by itself.
    m_pRecorder->bRecording = false;
    emit m_pRecorder->completed();
    QTRY_COMPARE(pTest->text(), QString("Recording test"));
    QVERIFY(child<QToolButton>(pDialog, "btnListen")->isVisible());
    QVERIFY(clickOn(pTest));
    QTRY_VERIFY(m_pRecorder->bRecording);
    QVERIFY(!QFile::exists(strFirst));
    QVERIFY(!HistoryFileUtils::contains(strFirst));
    const QString strSecond = m_pRecorder->strPath;
    QVERIFY(QFile::exists(strSecond));
    delete pDialog;
    // Just the second path: the first recording ended by itself. The destructor does its work
    // before delete returns, so none of these checks has to wait.
    QCOMPARE(m_pRecorder->lstStops, QStringList{strSecond});
    QVERIFY(!QFile::exists(strSecond));
    QVERIFY(!HistoryFileUtils::contains(strSecond));
}

void tst_AudioOptionDialog::rowsFollowAndFallBack()
{
    FrmAudioOption micRow;
    micRow.setType(1);
    // Narrow enough that the long name has to be shortened.
    micRow.resize(200, 27);
    micRow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&micRow));
    DeviceManager *pDevices = DeviceManager::instance();
    // The first argument tells a microphone (true) from a speaker (false), and the microphone row
    // must ignore a speaker.
    emit pDevices->audioSelectDeviceChanged(false, "Headphones");
    QCOMPARE(micRow.deviceName(), QString("Default Device"));
    emit pDevices->audioSelectDeviceChanged(true, kLongName);
    auto *pLabel = child<QLabel>(&micRow, "labInfo");
    // The ellipsis character, with the start and the end of the name both kept: the cut is in the
    // middle.
    QVERIFY(pLabel->text().contains(QChar(0x2026)));
    QVERIFY(pLabel->text().startsWith("Microphone"));
    QVERIFY(pLabel->text().endsWith("Device)"));
    const int nShortLength = pLabel->text().size();
    micRow.resize(600, 27);
    // The label is shortened anew from the full name when the row grows, so more of the text comes
    // back.
    QTRY_VERIFY(pLabel->text().size() > nShortLength);

    // The chosen microphone unplugged during a recording changes nothing,
    // outside one the row shows the default device, which stands in while
    // the choice is kept for when the microphone is back.
    ParameterInfo::instance()->setAudioCaptureID("micB");
    FakeEngine::instance().setCaptureDevices({FakeEngine::makeAudioDevice("Mic A", "micA")});
    m_pRecorder->bRecording = true;
    emit pDevices->audioDeviceChanged(false);
    QCOMPARE(ParameterInfo::instance()->getAudioCaptureID(), QString("micB"));
    QCOMPARE(micRow.deviceName(), kLongName);
    m_pRecorder->bRecording = false;
    emit pDevices->audioDeviceChanged(false);
    QCOMPARE(ParameterInfo::instance()->getAudioCaptureID(), QString("micB"));
    QCOMPARE(micRow.deviceName(), QString("Default Device"));
    // The microphone returns with the same ID but another name. The row shows "Mic B", so it looks
    // the name up by the stored ID and does not repeat the one it showed before.
    FakeEngine::instance().setCaptureDevices(
        {FakeEngine::makeAudioDevice("Mic A", "micA"), FakeEngine::makeAudioDevice("Mic B", "micB")});
    emit pDevices->audioDeviceChanged(false);
    QCOMPARE(micRow.deviceName(), QString("Mic B"));

    // With the built-in speaker and no stored speaker the row names it while
    // the radio list selects "Default Device".
    FakeEngine::instance().setResult("scIsVirtualAudioDeviceInstalled", 1);
    FrmAudioOption speakerRow;
    speakerRow.setType(0);
    QCOMPARE(speakerRow.deviceName(), kVadName);
    FrmAudioOptionMain list;
    list.setType(0);
    const QList<QRadioButton *> buttons = list.findChildren<QRadioButton *>();
    // Still the default and the two devices.
    QCOMPARE(buttons.size(), 3);
    QCOMPARE(buttons.first()->text(), QString("Default Device"));
    QVERIFY(buttons.first()->isChecked());
}

// Supplies main() with a QApplication, which the widgets need.
QTEST_MAIN(tst_AudioOptionDialog)
#include "tst_AudioOptionDialog.moc"
