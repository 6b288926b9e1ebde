// The engine's Android mirror receiver against the test phone on loopback:
// connecting, the picture drawn into a window of ours and moving, its size
// reported and changed by a rotation, snapshots, the phone's tone on the
// default output once unmuted, the phone leaving; then phones that break
// the stream's rules, which must end in one report with bounded memory.
// Reports must arrive on the engine's callback thread.

#include "FakePhone.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "support/ReportLines.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <QTest>
#include <QByteArray>
#include <QColor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <pulse/simple.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <time.h>
#include <unistd.h>

namespace {

class Reports : public CMirrorRecorderCallback, public ReportLines
{
public:
    Reports() : ReportLines(10000) { }
    // The reports that end a session.
    int endings() { return count("disconnected") + int(lines().filter("error").size()); }

    void OnCanvasEvent(ScBool, ScBool) override { }
    void OnNumberChanged(int) override { }
    void OnShapeSelected(CCanvasShapeObject *) override { }
    void OnTextEditBegin() override { }
    void OnTextEditEnd() override { }
    void OnConnected() override { add("connected"); }
    void OnDisconnected() override { add("disconnected"); }
    void OnErrorOccurred(ScHResult hr) override { add(QString("error 0x%1").arg(quint32(hr), 0, 16)); }
    void OnVideoSizeChanged(int w, int h) override { add(QString("size %1x%2").arg(w).arg(h)); }
    void OnAudioPermissionsChanged(int granted) override { add(QString("permission %1").arg(granted)); }
    void OnMirrorStartAlertChanged(int show) override { add(QString("alert %1").arg(show)); }
    void OnConnectShowMirror(int connected) override { add(QString("show %1").arg(connected)); }
    void OnReserved12() override { }
    void OnProtocolVersion(int version) override { add(QString("protocol %1").arg(version)); }
    void OnErrorTimeStamp() override { }
    void OnHaveIosUsbDevice(bool) override { }
    void OnIosUsbTrustPc(bool) override { }
    void OnIosUsbGetAudio() override { }

};

QImage grab(const QRect &rc)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, rc.x(), rc.y(), rc.width(), rc.height()).toImage();
}

long residentKiB()
{
    QFile file("/proc/self/status");
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// CPU seconds spent so far by this process's threads of that name.
double threadCpuSeconds(const QByteArray &name)
{
    double fSeconds = 0;
    const long nTicks = sysconf(_SC_CLK_TCK);
    QDir tasks("/proc/self/task");
    for (const QString &strTask : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(strTask + "/comm"));
        QFile stat(tasks.filePath(strTask + "/stat"));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        fSeconds += double(fields.value(11).toLongLong() + fields.value(12).toLongLong()) / nTicks;
    }
    return fSeconds;
}

std::int64_t monotonicUs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Strength of 440 Hz in a second of what the default output plays.
double toneOnOutput()
{
    const pa_sample_spec format{PA_SAMPLE_S16LE, 48000, 1};
    int nError = 0;
    pa_simple *pIn = pa_simple_new(nullptr, "mirror test", PA_STREAM_RECORD, "@DEFAULT_MONITOR@", "tone check", &format,
        nullptr, nullptr, &nError);
    if (!pIn)
        return -1;
    std::vector<std::int16_t> samples(48000);
    pa_simple_read(pIn, samples.data(), samples.size() * 2, &nError);
    pa_simple_free(pIn);
    // Goertzel filter at 440 Hz over the second half (the first may be the
    // stream's start-up).
    const double fCoeff = 2 * std::cos(2 * M_PI * 440 / 48000);
    double s1 = 0;
    double s2 = 0;
    for (std::size_t i = samples.size() / 2; i < samples.size(); ++i) {
        const double s0 = samples[i] / 32768.0 + fCoeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt(s1 * s1 + s2 * s2 - fCoeff * s1 * s2) / (samples.size() / 2);
}

} // namespace

class TestMirrorReceiver : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void mirrorsPhone();
    void latency();
    void refusedCreations_data();
    void refusedCreations();
    void hostilePhones_data();
    void hostilePhones();
    void airPlayWaitsForThePhone();
    void eventsOnChangeOnly();

private:
    EngineObjectPtr<CMirrorRecorder> open(const FakePhone &phone, const QRect &rc);
    ScRect screenRect() const;

    std::unique_ptr<Reports> m_pReports;
    std::unique_ptr<QWidget> m_pWindow;
    EngineObjectPtr<CMirrorRecorder> m_pReceiver;
};

void TestMirrorReceiver::init()
{
    m_pReports = std::make_unique<Reports>();
    m_pWindow = std::make_unique<QWidget>();
    m_pWindow->setWindowTitle("mirror host");
    m_pWindow->setGeometry(100, 100, 500, 900);
    m_pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));
}

void TestMirrorReceiver::cleanup()
{
    // The receiver goes before the callback it reports to.
    m_pReceiver.reset();
    QVERIFY(!m_pReports->onGuiThread());
    m_pReports.reset();
    m_pWindow.reset();
}

ScRect TestMirrorReceiver::screenRect() const
{
    const QPoint origin = m_pWindow->mapToGlobal(QPoint(50, 50));
    return ScRect{origin.x(), origin.y(), origin.x() + 400, origin.y() + 800};
}

EngineObjectPtr<CMirrorRecorder> TestMirrorReceiver::open(const FakePhone &phone, const QRect &)
{
    return scCreateMirrorRecorder(m_pReports.get(), MirrorMode_Android, scMirrorOutputSize(1920, 1080),
        ScWindow(m_pWindow->winId()), screenRect(), nullptr, nullptr, phone.videoEndpoint().c_str(),
        phone.audioEndpoint().c_str());
}

// The whole road of a phone: connect, picture, snapshot, sound, rotation,
// leaving.
void TestMirrorReceiver::mirrorsPhone()
{
    QTemporaryDir dir;
    FakePhone phone(FakePhone::Normal, 1080, 2340, 30);
    m_pReceiver = open(phone, {});
    QVERIFY(m_pReceiver);
    m_pReceiver->Enable(true);
    m_pReceiver->SetDisplayRect(screenRect());
    QVERIFY(m_pReports->waitFor("connected"));
    QVERIFY(m_pReports->waitFor("size 1080x2340"));

    // The picture moves in the render area (and only there).
    const ScRect rc = screenRect();
    const QRect area(rc.left, rc.top, rc.width(), rc.height());
    QImage first;
    QVERIFY(QTest::qWaitFor([&] {
        first = grab(area);
        return first.pixelColor(area.width() / 2, area.height() / 2) != QColor(Qt::black);
    }));
    QVERIFY(QTest::qWaitFor([&] { return grab(area) != first; }, 3000));
    // Proportions kept: a 400x800 area shows a 1080x2340 picture with bars
    // above and below.
    QCOMPARE(grab(area).pixelColor(200, 2), QColor(Qt::black));

    // Snapshots at the phone's size.
    const QString strPng = dir.filePath("shot.png");
    QCOMPARE(m_pReceiver->Snapshot(0, EngineString<kScNameLen>(strPng).data()), 0);
    QCOMPARE(QImage(strPng).size(), QSize(1080, 2340));
    QCOMPARE(m_pReceiver->Snapshot(1, EngineString<kScNameLen>(strPng).data()), -1); // never over a file

    // Muted at first; unmuted, the default output carries the tone.
    if (qEnvironmentVariableIsSet("PULSE_SERVER")) {
        const double fSilent = toneOnOutput();
        m_pReceiver->SetAudioMute(false, 100);
        double fTone = 0;
        QVERIFY(QTest::qWaitFor([&] { return (fTone = toneOnOutput()) > 0.05; }, 6000));
        QVERIFY2(fSilent < 0.01, qPrintable(QString("muted %1, unmuted %2").arg(fSilent).arg(fTone)));
        m_pReceiver->SetAudioMute(true, 100);
    }

    // Hidden: the area shows what is behind.
    m_pReceiver->Enable(false);
    QVERIFY(QTest::qWaitFor([&] { return grab(area).pixelColor(200, 2) != QColor(Qt::black); }, 3000));
    m_pReceiver->Enable(true);

    phone.rotate();
    QVERIFY(m_pReports->waitFor("size 2340x1080"));
    const QString strJpeg = dir.filePath("turned.jpg");
    QVERIFY(QTest::qWaitFor([&] {
        QFile::remove(strJpeg);
        return m_pReceiver->Snapshot(1, EngineString<kScNameLen>(strJpeg).data()) == 0
            && QImage(strJpeg).size() == QSize(2340, 1080);
    }));

    phone.close();
    QVERIFY(m_pReports->waitFor("disconnected"));
    QTest::qWait(200);
    QCOMPARE(m_pReports->endings(), 1);
    QCOMPARE(m_pReports->count("connected"), 1);
}

// Phone frame to screen: the phone's frame number is read off screen grabs
// and set against when the phone sent that frame.
void TestMirrorReceiver::latency()
{
    FakePhone phone(FakePhone::Normal, 1080, 2340, 30);
    m_pReceiver = open(phone, {});
    m_pReceiver->Enable(true);
    m_pReceiver->SetDisplayRect(screenRect());
    QVERIFY(m_pReports->waitFor("size 1080x2340"));
    const ScRect rc = screenRect();
    // 400x800 area: the 1080x2340 picture is drawn 368 wide... measured
    // from the drawn band, centred.
    const double fScale = std::min(400.0 / 1080, 800.0 / 2340);
    const int nDrawnW = int(1080 * fScale) & ~1;
    const int nDrawnH = int(2340 * fScale) & ~1;
    const QRect drawn(rc.left + (400 - nDrawnW) / 2, rc.top + (800 - nDrawnH) / 2, nDrawnW, 40);
    std::vector<double> delays;
    const std::int64_t nEnd = monotonicUs() + 4000000;
    const double fCpuStart = threadCpuSeconds("MirrorVideo") + threadCpuSeconds("MirrorAudio");
    const std::int64_t nWallStart = monotonicUs();
    while (monotonicUs() < nEnd && delays.size() < 60) {
        const QImage picture = grab(drawn).convertToFormat(QImage::Format_RGB32);
        const std::int64_t nAt = monotonicUs();
        const int nCode = FakePhone::readCode(
            picture.constBits(), picture.bytesPerLine(), picture.width(), picture.height(), fScale);
        const std::int64_t nSent = nCode >= 0 ? phone.sentAtUs(nCode) : 0;
        if (nSent > 0)
            delays.push_back((nAt - nSent) / 1000.0);
        QTest::qWait(15);
    }
    const double fCpu = threadCpuSeconds("MirrorVideo") + threadCpuSeconds("MirrorAudio") - fCpuStart;
    const double fWall = (monotonicUs() - nWallStart) / 1e6;
    QVERIFY2(delays.size() >= 10, qPrintable(QString("%1 readings").arg(delays.size())));
    std::sort(delays.begin(), delays.end());
    const double fMedian = delays[delays.size() / 2];
    // The receiver's own threads (reading, decoding, scaling, drawing).
    qInfo("phone frame to screen at 1080x2340 30 fps: median %.1f ms over %zu readings (max %.1f ms); "
          "receiver CPU %.2f s per mirrored second",
        fMedian, delays.size(), delays.back(), fCpu / fWall);
    // About 35 ms on an idle machine; the bound leaves room for a loaded
    // one, where the test phone's encoding competes for the same cores.
    QVERIFY2(fMedian < 250, qPrintable(QString("median %1 ms").arg(fMedian)));
}

void TestMirrorReceiver::refusedCreations_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("video");
    QTest::addColumn<QString>("audio");
    QTest::newRow("AirPlay without the served stream") << int(MirrorMode_AirPlay) << QString() << QString();
    QTest::newRow("unknown mode") << 7 << "127.0.0.1:5000" << "127.0.0.1:5001";
    QTest::newRow("no port") << int(MirrorMode_Android) << "127.0.0.1" << "127.0.0.1:2";
    QTest::newRow("port out of range") << int(MirrorMode_Android) << "127.0.0.1:70000" << "127.0.0.1:2";
    QTest::newRow("host name") << int(MirrorMode_Android) << "phone.example:5000" << "127.0.0.1:2";
    QTest::newRow("empty audio") << int(MirrorMode_Android) << "127.0.0.1:5000" << "";
}

void TestMirrorReceiver::refusedCreations()
{
    QFETCH(int, mode);
    QFETCH(QString, video);
    QFETCH(QString, audio);
    const std::uint8_t address[6] = {1, 2, 3, 4, 5, 6};
    const QByteArray videoUtf8 = video.toUtf8();
    const QByteArray audioUtf8 = audio.toUtf8();
    m_pReceiver = scCreateMirrorRecorder(m_pReports.get(), mode, scMirrorOutputSize(1920, 1080),
        ScWindow(m_pWindow->winId()), screenRect(), mode == MirrorMode_AirPlay ? "Phone[host]" : nullptr,
        mode == MirrorMode_AirPlay ? address : nullptr, video.isNull() ? nullptr : videoUtf8.constData(),
        audio.isNull() ? nullptr : audioUtf8.constData());
    QVERIFY(!m_pReceiver);
}

// An AirPlay receiver waits for the iPhone as long as its user takes to
// choose the computer: a link quiet past the Android limit is not an end.
void TestMirrorReceiver::airPlayWaitsForThePhone()
{
    FakePhone quiet(FakePhone::Silent, 640, 480, 30);
    const std::uint8_t address[6] = {1, 2, 3, 4, 5, 6};
    m_pReceiver = scCreateMirrorRecorder(m_pReports.get(), MirrorMode_AirPlay, scMirrorOutputSize(1920, 1080),
        ScWindow(m_pWindow->winId()), screenRect(), "Phone[host]", address, quiet.videoEndpoint().c_str(),
        quiet.audioEndpoint().c_str());
    QVERIFY(m_pReceiver);
    // Past the five seconds an Android link may stay quiet.
    QVERIFY2(!m_pReports->waitFor("disconnected", 7000), qPrintable(m_pReports->lines().join(", ")));
    QCOMPARE(m_pReports->endings(), 0);
    QElapsedTimer timer;
    timer.start();
    m_pReceiver.reset();
    QVERIFY(timer.elapsed() < 3000);
}

void TestMirrorReceiver::hostilePhones_data()
{
    QTest::addColumn<int>("script");
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QString>("ending");
    QTest::newRow("huge length") << int(FakePhone::HugeLength) << true << "error 0x8007000d";
    QTest::newRow("garbage") << int(FakePhone::Garbage) << true << "error 0x8007000d";
    QTest::newRow("truncated") << int(FakePhone::Truncated) << true << "error 0x8007000d";
    QTest::newRow("20000x20000") << int(FakePhone::HugeSize) << true << "error 0x8007000d";
    QTest::newRow("trickle") << int(FakePhone::Trickle) << true << "error 0x8007000d";
    QTest::newRow("pictures of noise") << int(FakePhone::BadPictures) << true << "error 0x8007000d";
    QTest::newRow("no listener") << int(FakePhone::Normal) << false << "disconnected";
    QTest::newRow("silent phone") << int(FakePhone::Silent) << true << "disconnected";
}

void TestMirrorReceiver::hostilePhones()
{
    QFETCH(int, script);
    QFETCH(bool, listening);
    QFETCH(QString, ending);
    qputenv("DELMORRA_MIRROR_PACKET_MS", "1000");
    const long nBefore = residentKiB();
    FakePhone phone(FakePhone::Script(script), 640, 480, 30, listening);
    m_pReceiver = open(phone, {});
    QVERIFY(m_pReceiver);
    m_pReceiver->Enable(true);
    QVERIFY2(m_pReports->waitFor(ending, 15000), qPrintable(m_pReports->lines().join(", ")));
    QTest::qWait(300);
    QCOMPARE(m_pReports->endings(), 1);
    QVERIFY(m_pReports->lines().filter("size").isEmpty());
    const long nGrowth = residentKiB() - nBefore;
    QVERIFY2(nGrowth < 64 * 1024, qPrintable(QString("grew by %1 KiB").arg(nGrowth)));
    // Release returns promptly even with the phone still holding the link.
    QElapsedTimer timer;
    timer.start();
    m_pReceiver.reset();
    QVERIFY(timer.elapsed() < 3000);
    qunsetenv("DELMORRA_MIRROR_PACKET_MS");
}

// Phone events become callbacks when their value changes, and only so many
// a second: a flood of one event is one report, a value flipping without
// end a few, and pictures still follow.
void TestMirrorReceiver::eventsOnChangeOnly()
{
    const long nBefore = residentKiB();
    FakePhone phone(FakePhone::Flood, 640, 480, 30);
    m_pReceiver = open(phone, {});
    QVERIFY(m_pReports->waitFor("size 640x480", 20000));
    QCOMPARE(m_pReports->count("alert 1"), 1);
    // A value flipping without end: a few reports a second, no more.
    const int nFlips = m_pReports->lines().filter("permission").size();
    QVERIFY2(nFlips >= 1 && nFlips <= 45, qPrintable(QString("%1 reports").arg(nFlips)));
    QTest::qWait(1100); // a new second
    phone.sendEvent("audioPermission", "true");
    phone.sendEvent("audioPermission", "false");
    phone.sendEvent("protocol", "4");
    phone.sendEvent("showMirror", "false");
    phone.sendEvent("protocol", "\"four\""); // not understood: skipped
    phone.sendEvent("unknown", "1");
    QVERIFY(m_pReports->waitFor("show 0"));
    QVERIFY(m_pReports->waitFor("protocol 4"));
    QTRY_COMPARE(m_pReports->lines().filter("permission").last(), QString("permission 0"));
    QVERIFY(residentKiB() - nBefore < 64 * 1024);
    QCOMPARE(m_pReports->endings(), 0);
}

QTEST_MAIN(TestMirrorReceiver)
#include "tst_MirrorReceiver.moc"
