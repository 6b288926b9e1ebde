// Recording the mirrored phone over the real engine with the test phone:
// Record, Pause, Resume and Stop in the mirror window make a "Phone_…"
// file of the phone's picture at the chosen output size with the phone's
// own sound, listed in the history; a phone that goes away mid-recording
// leaves a finished file; snapshots are named by the one-second rule.

#include "RecordTestHost.h"

#include "FakePhone.h"
#include "Framework/YkSettings.h"
#include "MediaProbe.h"
#include "MirrorManage/DlgMirrorStreamToolbar.h"
#include "MirrorManage/MirrorManager.h"
#include "Utility/Log.h"
#include "history/HistoryFileUtils.h"
#include "recording/ui/RecordControl.h"
#include "screenshot/DlgPaintToScreen.h"
#include "settings/ParameterInfo.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QIODevice>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

namespace {

// The loudness of a file's sound, in dB (ffmpeg's mean volume); -200 when
// it cannot be read.
double meanVolume(const QString &strPath)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-hide_banner", "-nostats", "-i", strPath, "-vn", "-af", "volumedetect", "-f", "null", "-"});
    if (!ffmpeg.waitForFinished(30000))
        return -200;
    const QString strOut = QString::fromUtf8(ffmpeg.readAllStandardError());
    const QRegularExpressionMatch match = QRegularExpression("mean_volume: (-?[0-9.]+) dB").match(strOut);
    return match.hasMatch() ? match.captured(1).toDouble() : -200;
}

QStringList phoneFiles(const QString &strFolder)
{
    return QDir(strFolder).entryList({"Phone_*.mp4"}, QDir::Files, QDir::Name);
}

// When the engine's log says the recording started (its clock starts then,
// once the set-up is done: a while after the click on a busy machine), in
// ms since the epoch; -1 before.
qint64 loggedStartMs(const QString &strLog)
{
    QFile file(strLog);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression started("^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}) \\[Delmorra\\].* recording .*Phone_\\d+\\.mp4 started( |$)");
    for (const QString &strLine : QString::fromUtf8(file.readAll()).split('\n')) {
        const QRegularExpressionMatch match = started.match(strLine);
        if (match.hasMatch())
            return QDateTime::fromString(match.captured(1), "yyyy-MM-dd HH:mm:ss.zzz").toMSecsSinceEpoch();
    }
    return -1;
}

void clickButton(DlgMirrorStreamToolbar *pToolbar, const char *szName)
{
    QPushButton *pButton = pToolbar->findChild<QPushButton *>(szName);
    QVERIFY2(pButton && pButton->isVisible() && pButton->isEnabled(), szName);
    QTest::mouseClick(pButton, Qt::LeftButton);
}

} // namespace

class tst_MirrorRecordE2E : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recordPauseResumeStop();
    void phoneGoneMidRecording();
    void phoneTurnsMidRecording_data();
    void phoneTurnsMidRecording();
    void snapshotOfThePhone();

private:
    MirrorManager *connectPhone(FakePhone &phone);
    // Since the recording's clock started, by the engine's log, in ms; -1
    // before it started.
    qint64 recordedMs() const;
    QTemporaryDir m_logDir;
    QString m_strLog;
    RecordTestHost *m_pHost = nullptr;
    TestMemoryInfo m_memory; // no low-memory box over the recordings
};

void tst_MirrorRecordE2E::init()
{
    QVERIFY(m_logDir.isValid());
    m_strLog = m_logDir.filePath(QString("%1.log").arg(QTest::currentTestFunction()));
    SetLogfile(QFile::encodeName(m_strLog).constData());
    m_pHost = new RecordTestHost;
    RecordHost::setInstance(m_pHost);
    MemoryInfo::setInstance(&m_memory);
    // No history window after the stop: the recording goes straight to the list.
    ParameterInfo::instance()->setAutoSave(true);
}

void tst_MirrorRecordE2E::cleanup()
{
    MirrorManager::release();
    RecordHost::setInstance(nullptr);
    MemoryInfo::setInstance(nullptr);
    delete m_pHost;
    m_pHost = nullptr;
    SetLogfile(nullptr);
    QFile log(m_strLog);
    if (QTest::currentTestFailed() && log.open(QIODevice::ReadOnly))
        qInfo().noquote() << "The engine's log:\n" + QString::fromUtf8(log.readAll());
}

qint64 tst_MirrorRecordE2E::recordedMs() const
{
    const qint64 nStarted = loggedStartMs(m_strLog);
    return nStarted < 0 ? -1 : QDateTime::currentMSecsSinceEpoch() - nStarted;
}

MirrorManager *tst_MirrorRecordE2E::connectPhone(FakePhone &phone)
{
    MirrorManager *pManager = MirrorManager::instance();
    pManager->setMirrorRecordType(MirrorManager::RecordTypeAndroidUSB);
    pManager->setAndroid(true);
    QSignalSpy connected(pManager, &MirrorManager::connected);
    QSignalSpy permission(pManager, &MirrorManager::audioPermissionsChanged);
    pManager->startAndroidMirror(QString::fromStdString(phone.videoEndpoint()),
        QString::fromStdString(phone.audioEndpoint()));
    if (!connected.wait(10000))
        return nullptr;
    // The phone allows its sound; the user picks screen and phone sound.
    phone.sendEvent("audioPermission", "true");
    if (!permission.wait(5000))
        return nullptr;
    pManager->setAudioSource(0);
    pManager->setRecordContent(0);
    return pManager;
}

void tst_MirrorRecordE2E::recordPauseResumeStop()
{
    FakePhone phone(FakePhone::Normal, 1080, 2340, 30);
    MirrorManager *pManager = connectPhone(phone);
    QVERIFY(pManager);
    DlgMirrorStreamToolbar *pToolbar = pManager->toolbar();
    QVERIFY(QTest::qWaitForWindowExposed(pToolbar));
    // The 1080p entry of the output list: the phone fitted into 1920x1080.
    pManager->setOutputResolution(3);
    QCOMPARE(QSize(pManager->outputWidth(), pManager->outputHeight()), QSize(498, 1080));

    // The lengths are taken on the recording's own clock: it starts once the
    // set-up is done, a while after the click.
    clickButton(pToolbar, "btnStart");
    QVERIFY(RecordControl::instance()->isStarted());
    // Stop stays off until two seconds are recorded.
    QPushButton *pStop = pToolbar->findChild<QPushButton *>("btnStop");
    QVERIFY(!pStop->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(pStop->isEnabled(), 8000);
    QVERIFY2(recordedMs() >= 1900, qPrintable(QString("%1 ms recorded").arg(recordedMs())));
    QTest::qWait(500);
    clickButton(pToolbar, "btnPause");
    const qint64 nFirstPart = recordedMs();
    QTest::qWait(1000);
    QElapsedTimer clock;
    clickButton(pToolbar, "btnResume");
    clock.start();
    QTest::qWait(1500);
    clickButton(pToolbar, "btnStop");
    const double fRecorded = (nFirstPart + clock.elapsed()) / 1000.0;
    QVERIFY(!RecordControl::instance()->isStarted());
    QVERIFY(pToolbar->findChild<QPushButton *>("btnStart")->isVisible());

    const QStringList files = phoneFiles(m_pHost->m_strVideo);
    QCOMPARE(files.size(), 1);
    QVERIFY2(QRegularExpression("^Phone_\\d{12}\\.mp4$").match(files[0]).hasMatch(), qPrintable(files[0]));
    const QString strPath = m_pHost->m_strVideo + "/" + files[0];
    const MediaProbeResult probe = MediaProbe::probe(strPath, true);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QVERIFY2(qAbs(probe.durationSeconds() - fRecorded) <= 0.2,
        qPrintable(QString("file %1 s, recorded %2 s").arg(probe.durationSeconds()).arg(fRecorded)));
    const MediaStreamInfo *pVideo = probe.first("video");
    QVERIFY(pVideo);
    QCOMPARE(QSize(pVideo->width, pVideo->height), QSize(498, 1080));
    QVERIFY(probe.first("audio"));
    // The phone's tone, taken from the receiver: its playback stays muted,
    // so no speaker carries it.
    const double fVolume = meanVolume(strPath);
    QVERIFY2(fVolume > -40, qPrintable(QString("mean volume %1 dB").arg(fVolume)));
    // The phone's picture: the pattern is not black in the middle.
    const QVector<MediaFrame> frames = MediaProbe::videoFrames(strPath, 40);
    QVERIFY(frames.size() >= 30);
    const QImage last = frames.last().image;
    QVERIFY(qGray(last.pixel(last.width() / 2, last.height() / 2)) > 20
        || qGray(last.pixel(last.width() / 2, last.height() * 3 / 4)) > 20);
    QVERIFY(HistoryFileUtils::contains(strPath));
}

void tst_MirrorRecordE2E::phoneGoneMidRecording()
{
    FakePhone phone(FakePhone::Normal, 720, 1280, 30);
    MirrorManager *pManager = connectPhone(phone);
    QVERIFY(pManager);
    DlgMirrorStreamToolbar *pToolbar = pManager->toolbar();
    QVERIFY(QTest::qWaitForWindowExposed(pToolbar));
    clickButton(pToolbar, "btnStart");
    QVERIFY(RecordControl::instance()->isStarted());
    // Two and a half seconds on the recording's own clock.
    QTRY_VERIFY_WITH_TIMEOUT(recordedMs() >= 2500, 10000);
    QSignalSpy wizard(pManager, &MirrorManager::showDlgMirrorRecorder);
    phone.close();
    QVERIFY(wizard.wait(10000));
    QVERIFY(!RecordControl::instance()->isStarted());
    const QStringList files = phoneFiles(m_pHost->m_strVideo);
    QCOMPARE(files.size(), 1);
    const QString strPath = m_pHost->m_strVideo + "/" + files[0];
    const MediaProbeResult probe = MediaProbe::probe(strPath, true);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QVERIFY(probe.durationSeconds() > 2.0);
    QTRY_VERIFY(HistoryFileUtils::contains(strPath));
}

// The phone reports a new size: the recording goes on in a new file of the
// new proportions, the first one finished. A size reported as the recording
// starts, before its first picture, leaves one file: a first one without a
// picture plays nowhere.
void tst_MirrorRecordE2E::phoneTurnsMidRecording_data()
{
    QTest::addColumn<int>("turnAtMs"); // on the recording's clock; 0: as Record is clicked
    QTest::addColumn<QList<QSize>>("sizes"); // of the files left, in name order
    QTest::newRow("three seconds in") << 3500 << QList<QSize>{{720, 1280}, {1280, 720}};
    QTest::newRow("as the recording starts") << 0 << QList<QSize>{{1280, 720}};
}

void tst_MirrorRecordE2E::phoneTurnsMidRecording()
{
    QFETCH(int, turnAtMs);
    QFETCH(QList<QSize>, sizes);
    FakePhone phone(FakePhone::Normal, 720, 1280, 30);
    MirrorManager *pManager = connectPhone(phone);
    QVERIFY(pManager);
    DlgMirrorStreamToolbar *pToolbar = pManager->toolbar();
    QVERIFY(QTest::qWaitForWindowExposed(pToolbar));
    clickButton(pToolbar, "btnStart");
    // Past the first file's second, so that the names differ.
    if (turnAtMs > 0)
        QTRY_VERIFY_WITH_TIMEOUT(recordedMs() >= turnAtMs, 10000);
    phone.rotate();
    QTRY_COMPARE_WITH_TIMEOUT(
        QSize(pManager->outputWidth(), pManager->outputHeight()), QSize(1280, 720), 5000);
    // Two seconds of the new file, on its own clock.
    QTRY_VERIFY_WITH_TIMEOUT(RecordControl::instance()->getRecordSeconds() >= 2, 10000);
    clickButton(pToolbar, "btnStop");
    const QStringList files = phoneFiles(m_pHost->m_strVideo);
    QCOMPARE(files.size(), sizes.size());
    for (int i = 0; i < files.size(); ++i) {
        const QString strPath = m_pHost->m_strVideo + "/" + files[i];
        const MediaProbeResult probe = MediaProbe::probe(strPath, true);
        QVERIFY2(probe.ok, qPrintable(files[i] + ": " + probe.error));
        QVERIFY(probe.first("video"));
        QCOMPARE(QSize(probe.first("video")->width, probe.first("video")->height), sizes[i]);
        QVERIFY2(probe.durationSeconds() > 2.0,
            qPrintable(QString("%1: %2 s").arg(files[i]).arg(probe.durationSeconds())));
        QTRY_VERIFY(HistoryFileUtils::contains(strPath));
    }
}

// A snapshot is the phone's own picture at its size: in the screenshots
// folder, the history ("w*h" and the size text) and the clipboard; the
// window animates each file once.
void tst_MirrorRecordE2E::snapshotOfThePhone()
{
    FakePhone phone(FakePhone::Normal, 1080, 2340, 30);
    MirrorManager *pManager = connectPhone(phone);
    QVERIFY(pManager);
    QVERIFY(QTest::qWaitForWindowExposed(pManager->toolbar()));
    QSignalSpy done(pManager, &MirrorManager::snapMirrorCompleted);
    clickButton(pManager->toolbar(), "btnSnapshot2");
    QCOMPARE(done.size(), 1);
    const QString strPath = done[0][0].toString();
    QVERIFY2(QRegularExpression("/shots/Snapshot_\\d{12}\\.png$").match(strPath).hasMatch(), qPrintable(strPath));
    const QImage image(strPath);
    QCOMPARE(image.size(), QSize(1080, 2340));
    // The test phone's picture: its number, drawn at the top, is one the
    // phone has sent (the first is 0: a quick click after the phone is
    // connected takes that one), and under it the phone's moving pattern
    // (a blank picture would read as 0 too).
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int nCode = FakePhone::readCode(rgb.constBits(), rgb.bytesPerLine(), rgb.width(), rgb.height(), 1.0);
    QVERIFY2(nCode >= 0 && nCode < phone.picturesSent(),
        qPrintable(QString("picture %1, %2 sent").arg(nCode).arg(phone.picturesSent())));
    int nDarkest = 255, nLightest = 0;
    for (int x = 0; x < rgb.width(); x += 8) {
        nDarkest = qMin(nDarkest, qGray(rgb.pixel(x, 400)));
        nLightest = qMax(nLightest, qGray(rgb.pixel(x, 400)));
    }
    QVERIFY2(nLightest - nDarkest > 100, qPrintable(QString("grey %1..%2 across the picture").arg(nDarkest).arg(nLightest)));
    const HistoryFileUtils::HistoryFileInfo record = HistoryFileUtils::find(strPath);
    QCOMPARE(record.type, 0);
    QCOMPARE(record.resolution, QString("1080*2340"));
    QVERIFY2(QRegularExpression("^\\d+(KB|MB)$").match(record.size).hasMatch(), qPrintable(record.size));
    QCOMPARE(QApplication::clipboard()->image().size(), QSize(1080, 2340));
    QCOMPARE(pManager->lastShownSnapshot(), strPath);
    // The animation's window goes when it ends; the same file again: none.
    QTRY_VERIFY(pManager->toolbar()->findChildren<DlgPaintToScreen *>().isEmpty());
    pManager->toolbar()->showSnapMirrorImg(strPath);
    QVERIFY(pManager->toolbar()->findChildren<DlgPaintToScreen *>().isEmpty());
}

QTEST_MAIN(tst_MirrorRecordE2E)
#include "tst_MirrorRecordE2E.moc"
