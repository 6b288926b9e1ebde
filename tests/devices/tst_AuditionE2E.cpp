// The recording test of the sound options over the real engine and the
// recording controller, on the test X server and sound server ("rec_sink"
// is the output; the microphone is a tone of the test's own, see
// ToneMicrophone): a short test with the
// microphone, its file and its playback, the time limit (shortened here:
// the user's is 20 s), and a recording started elsewhere that the test
// leaves alone. Lengths are held against what the program itself logged
// between its start and its stop, so a loaded machine's slow clicks and
// late timers do not count against it.

#include "support/MonitorListener.h"
#include "BoxClicker.h"
#include "ToneMicrophone.h"
#include "RecordTestHost.h"
#include "RecordingFixture.h"
#include "Framework/YkResourceMgr.h"
#include "Utility/Log.h"
#include "devices/AudioOptionDialog.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "history/HistoryFileUtils.h"
#include "recording/ui/RecordControl.h"
#include "settings/ParameterInfo.h"
#include "support/MediaProbe.h"
#include "support/XdoWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMessageBox>
#include <QMetaObject>
#include <QObject>
#include <QRegularExpressionMatch>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <cstdlib>
#include <functional>

namespace {

// The user's test length on the first run and the shortened time limit of
// the second; the first has a limit far enough off that a Stop click late on
// a loaded machine is not overtaken by it.
constexpr int kTestMs = 3000;
constexpr int kLimitSeconds = 4;
constexpr int kFirstLimitSeconds = 10;



// Clicks until done says so: the first click may come while the window
// manager still places the window. A click is given time enough to be
// handled on a loaded machine before the next, which would undo a toggle.
bool clickUntil(QWidget *pWidget, const std::function<bool()> &done)
{
    for (int nTry = 0; nTry < 3; ++nTry) {
        if (!clickOn(pWidget))
            return false;
        if (QTest::qWaitFor(done, 6000))
            return true;
    }
    return false;
}

QStringList auditionFiles(const QString &strFolder)
{
    return QDir(strFolder).entryList({"Audition_*"}, QDir::Files);
}

// The program's own log, written to a file of the test's.
class TestLog
{
public:
    TestLog() { SetLogfile(QFile::encodeName(path()).constData()); }
    ~TestLog() { SetLogfile(""); }
    QString path() const { return m_dir.path() + "/log.txt"; }
    // The engine's length of the recording into strFile, as it logged it
    // when the recording finished; -1 until then.
    double finishedSeconds(const QString &strFile) const
    {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QRegularExpression finished(
            "recording " + QRegularExpression::escape(strFile) + " finished at ([0-9.]+) s");
        const QRegularExpressionMatch match = finished.match(QString::fromUtf8(file.readAll()));
        return match.hasMatch() ? match.captured(1).toDouble() : -1;
    }

private:
    QTemporaryDir m_dir;
};

// How long a file is silent from its start, in ms (by tenths of a second).
int leadingSilenceMs(const QString &strFile)
{
    const QVector<double> peaks = recording::decode(strFile).audioPeaks;
    int nTenths = 0;
    while (nTenths < peaks.size() && peaks.at(nTenths) <= 0.05)
        ++nTenths;
    return nTenths * 100;
}

// The recorded file holds sound, as long as the program recorded.
void checkRecorded(const QString &strFile, double dLogged)
{
    const MediaProbeResult probe = MediaProbe::probe(strFile);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.count("audio"), 1);
    QVERIFY2(qAbs(probe.durationSeconds() - dLogged) <= 0.2,
        qPrintable(QString("%1 s in the file, %2 s recorded").arg(probe.durationSeconds()).arg(dLogged)));
    const recording::Decoded decoded = recording::decode(strFile);
    QVERIFY(decoded.ok);
    QVERIFY2(decoded.audioPeak > 0.05, qPrintable(QString::number(decoded.audioPeak)));
}

} // namespace

class tst_AuditionE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void testRecordsAndPlaysBack();
    void recordingStartedElsewhereSurvives();

private:
    AudioOptionDialog *openDialog();

    RecordTestHost *m_pHost = nullptr;
    TestDiskSpace m_disk;
    QPointer<AudioOptionDialog> m_pDialog;
    std::unique_ptr<TestLog> m_pLog;
    std::unique_ptr<ToneMicrophone> m_pMicrophone;
};

void tst_AuditionE2E::initTestCase()
{
    qputenv("RECORDER_RESOURCE_DIR", qgetenv("RECORDER_SOURCE_DIR") + "/Resource");
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("light"));
    DiskSpace::setInstance(&m_disk);
    m_pMicrophone = std::make_unique<ToneMicrophone>();
    QVERIFY(m_pMicrophone->isLoaded());
}

void tst_AuditionE2E::cleanupTestCase()
{
    m_pMicrophone.reset();
}

void tst_AuditionE2E::init()
{
    m_pLog = std::make_unique<TestLog>();
    m_pHost = new RecordTestHost;
    RecordHost::setInstance(m_pHost);
    RecordControl::instance();
    ParameterInfo::instance()->setAuditionLimitSeconds(kFirstLimitSeconds);
    // The microphone chosen as a user would have chosen it before.
    ParameterInfo::instance()->setAudioCaptureID(ToneMicrophone::kId);
    QCOMPARE(scSelectAudioCaptureDevice(EngineString<kScNameLen>(QString(ToneMicrophone::kId)).data()), 0);
}

void tst_AuditionE2E::cleanup()
{
    delete m_pDialog.data();
    RecordControl::release();
    ParameterInfo::releaseInstance();
    RecordHost::setInstance(nullptr);
    delete m_pHost;
    m_pHost = nullptr;
    // What the program did, for a failed run.
    QFile log(m_pLog->path());
    if (QTest::currentTestFailed() && log.open(QIODevice::ReadOnly))
        qWarning("%s", log.readAll().constData());
    m_pLog.reset();
}

AudioOptionDialog *tst_AuditionE2E::openDialog()
{
    m_pDialog = new AudioOptionDialog;
    m_pDialog->initFromSettings(true);
    m_pDialog->show();
    m_pDialog->activateWindow();
    if (!QTest::qWaitForWindowExposed(m_pDialog))
        return nullptr;
    return m_pDialog;
}

void tst_AuditionE2E::testRecordsAndPlaysBack()
{
    AudioOptionDialog *pDialog = openDialog();
    QVERIFY(pDialog);
    auto *pSpeaker = pDialog->findChild<QCheckBox *>("chbSpeaker");
    auto *pMic = pDialog->findChild<QCheckBox *>("chbMicrophone");
    if (pSpeaker->isChecked())
        QVERIFY(clickUntil(pSpeaker, [pSpeaker] { return !pSpeaker->isChecked(); }));
    if (!pMic->isChecked())
        QVERIFY(clickUntil(pMic, [pMic] { return pMic->isChecked(); }));
    auto *pTest = pDialog->findChild<QToolButton *>("btnAuditionRecorder");
    // The recording's own start: the controller's first report, once the
    // engine runs.
    QElapsedTimer clock;
    const QMetaObject::Connection started
        = connect(RecordControl::instance(), &RecordControl::sigUpdateInfo, this, [&clock] {
              if (!clock.isValid())
                  clock.start();
          });
    QVERIFY(clickUntil(pTest, [pTest] { return pTest->text() == "Stop Recording"; }));
    disconnect(started);
    QVERIFY(clock.isValid());
    // The tray shows the recording without the floating panel's entries.
    QCOMPARE(m_pHost->tray, QStringList({"recording", "no float panel entries"}));
    const QString strFolder = m_pHost->videoFolder();
    // The button shows the recording as soon as it is asked for; the engine
    // makes the file once its set-up is done, a moment later on a busy
    // machine.
    QTRY_COMPARE_WITH_TIMEOUT(auditionFiles(strFolder).size(), 1, 10000);
    const QString strFirst = strFolder + "/" + auditionFiles(strFolder).first();
    QVERIFY2(QRegularExpression("/Audition_\\d{12}\\.\\w+$").match(strFirst).hasMatch(), qPrintable(strFirst));
    // Stop is refused for the first 2 s.
    QVERIFY(QTest::qWaitFor([pTest] { return pTest->isEnabled(); }, 15000));
    QVERIFY2(clock.elapsed() >= 1900, qPrintable(QString::number(clock.elapsed())));
    MonitorListener monitor;
    while (clock.elapsed() < kTestMs)
        QTest::qWait(5);
    QElapsedTimer stopClock;
    stopClock.start();
    // One click only: the window is long in place, and a second click on a
    // slow machine would start the next test.
    QVERIFY(clickOn(pTest));
    QVERIFY(QTest::qWaitFor([pTest] { return pTest->text() != "Stop Recording"; }, 15000));
    const qint64 nStoppedMs = clock.elapsed();
    QVERIFY(QTest::qWaitFor([&monitor] { return monitor.peak() > 1000; }, 10000));
    const qint64 nFirstSoundMs = stopClock.elapsed();
    // The engine recorded from its start to the stop: no less than the
    // test waited, no more than until the window showed the stop.
    const double dLogged = m_pLog->finishedSeconds(strFirst);
    QVERIFY2(dLogged >= kTestMs / 1000.0 - 0.2 && dLogged <= nStoppedMs / 1000.0 + 0.2,
        qPrintable(QString("%1 s recorded, stopped after %2 ms").arg(dLogged).arg(nStoppedMs)));
    checkRecorded(strFirst, dLogged);
    if (QTest::currentTestFailed())
        return;
    const int nSilentMs = leadingSilenceMs(strFirst);
    qInfo("Stop to the first sound of the playback: %lld ms, of which the recording's own silent start %d ms",
        nFirstSoundMs, nSilentMs);

    // A second test deletes the first file and its history record, and
    // ends by itself at the time limit.
    QVERIFY(QTest::qWaitFor(
        [pTest] { return pTest->text() == "Recording test" && pTest->isEnabled(); }, 15000));
    ParameterInfo::instance()->setAuditionLimitSeconds(kLimitSeconds);
    QVERIFY(clickUntil(pTest, [pTest] { return pTest->text() == "Stop Recording"; }));
    QVERIFY(!QFile::exists(strFirst));
    QVERIFY(!HistoryFileUtils::contains(strFirst));
    QTRY_COMPARE_WITH_TIMEOUT(auditionFiles(strFolder).size(), 1, 10000);
    const QString strSecond = strFolder + "/" + auditionFiles(strFolder).first();
    QVERIFY(QTest::qWaitFor([pTest] { return pTest->text() == "Recording test"; }, 30000));
    QVERIFY(pDialog->findChild<QToolButton *>("btnListen")->isVisible());
    QCOMPARE(auditionFiles(strFolder), QStringList{QFileInfo(strSecond).fileName()});
    // The limit counts whole seconds on the controller's tick, which comes
    // late on a loaded machine but never early.
    const double dLimited = m_pLog->finishedSeconds(strSecond);
    QVERIFY2(dLimited >= kLimitSeconds - 0.2 && dLimited <= kLimitSeconds + 1.5, qPrintable(QString::number(dLimited)));
    checkRecorded(strSecond, dLimited);

    // Closing during a test stops it and deletes its file.
    QVERIFY(clickUntil(pTest, [pTest] { return pTest->text() == "Stop Recording"; }));
    delete pDialog;
    QVERIFY(!RecordControl::instance()->isStarted());
    QCOMPARE(auditionFiles(strFolder), QStringList());
}

void tst_AuditionE2E::recordingStartedElsewhereSurvives()
{
    RecordControl *pControl = RecordControl::instance();
    QVERIFY(pControl->initAudioRecord("Audio", recording::sound(false, true)));
    pControl->onStartRecord(false);
    const QString strPath = pControl->getCurrentPath();
    AudioOptionDialog *pDialog = openDialog();
    QVERIFY(pDialog);
    auto *pTest = pDialog->findChild<QToolButton *>("btnAuditionRecorder");
    // The refusal is told in a box, answered with a real click.
    BoxClicker answer(QMessageBox::Ok);
    QVERIFY(clickUntil(pTest, [&answer] { return !answer.lstTexts.isEmpty(); }));
    QVERIFY(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 15000));
    QVERIFY(answer.lstTexts.first().startsWith("A recording is in progress"));
    delete pDialog;
    QVERIFY(pControl->isStarted());
    QCOMPARE(pControl->getCurrentPath(), strPath);
    QCOMPARE(m_pHost->tray, QStringList{"recording"});
    recording::runFor(2500);
    pControl->onStopRecord(false, true);
    QVERIFY(QFile::exists(strPath));
    QVERIFY(MediaProbe::probe(strPath).durationSeconds() > 2.0);
}

QTEST_MAIN(tst_AuditionE2E)
#include "tst_AuditionE2E.moc"
