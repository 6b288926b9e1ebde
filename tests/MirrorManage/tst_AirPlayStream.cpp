// The iPhone's way in: the AirPlay receiver run as a child (the fake one,
// which checks its arguments and streams what ffmpeg makes into the pipe it
// is given) and the framed stream the engine's receiver reads from the local
// port, as bytes on the socket; receivers that die, send junk or never
// write; the picture size read from parameter sets, hostile ones included;
// and, where the discovery daemon runs, the real receiver announced.

#include "MirrorManage/AirPlayStream.h"
#include "MirrorManage/H264Splitter.h"
#include "MirrorManage/MirrorWireServer.h"
#include "engine/MirrorWire.h"
#include "support/FakeUxplay.h"
#include "support/PrivateAvahi.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QAbstractSocket>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QCryptographicHash>
#include <QScopeGuard>

#include <sys/stat.h>

namespace {

struct Packet
{
    mirrorwire::Header header;
    QByteArray payload;
};

// Reads whole packets from the socket until nCount came or the time is up;
// the event loop runs meanwhile (the stream lives on this thread).
QList<Packet> readPackets(QTcpSocket &socket, int nCount, int nTimeoutMs)
{
    QList<Packet> packets;
    QByteArray buffer;
    bool bBad = false;
    QTest::qWaitFor(
        [&] {
            buffer += socket.readAll();
            while (!bBad && buffer.size() >= int(mirrorwire::kHeaderSize)) {
                const auto *raw = reinterpret_cast<const std::uint8_t *>(buffer.constData());
                bBad = !mirrorwire::headerAcceptable(raw); // the caller sees too few
                const mirrorwire::Header header = mirrorwire::readHeader(raw);
                const int nWhole = int(mirrorwire::kHeaderSize + header.length);
                if (bBad || buffer.size() < nWhole)
                    break;
                packets.append({header, buffer.mid(int(mirrorwire::kHeaderSize), int(header.length))});
                buffer.remove(0, nWhole);
            }
            return bBad || packets.size() >= nCount;
        },
        nTimeoutMs);
    return packets;
}

QSize infoSize(const Packet &packet)
{
    const mirrorwire::StreamInfo info
        = mirrorwire::readStreamInfo(reinterpret_cast<const std::uint8_t *>(packet.payload.constData()));
    return info.codec == mirrorwire::CodecH264 ? QSize(int(info.first), int(info.second)) : QSize();
}

// One picture of this size as the given encoder settings make it.
QByteArray encodedPicture(const QString &strSize, const QStringList &settings)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
        QStringList{"-loglevel", "error", "-nostdin", "-f", "lavfi", "-i", "testsrc2=size=" + strSize, "-frames:v", "1",
            "-c:v", "libx264", "-pix_fmt", "yuv420p"}
            + settings + QStringList{"-f", "h264", "-"});
    if (!ffmpeg.waitForFinished(30000))
        return {};
    return ffmpeg.readAllStandardOutput();
}

// A unit from a literal with its zero bytes.
template <int N>
H264Splitter::AccessUnit unitOf(const char (&text)[N], bool bKey)
{
    return H264Splitter::AccessUnit{QByteArray(text, N - 1), bKey};
}

// The name a process runs under; empty when it is gone.
QByteArray processName(qint64 nPid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(nPid));
    if (nPid <= 0 || !comm.open(QIODevice::ReadOnly))
        return {};
    return comm.readAll().trimmed();
}

} // namespace

class tst_AirPlayStream : public QObject
{
    Q_OBJECT
private slots:
    void mirrorsThroughTheReceiver();
    void picturesArriveWhole();
    void hostileReceivers_data();
    void hostileReceivers();
    void receiverMissing();
    void receiverEndsWithItsThread();
    void picturesWaitForTheReceiver();
    void pictureSize_data();
    void pictureSize();
    void realReceiverAnnounces();
};

// The receiver is run with our name, ports and pipe; what it writes reaches
// the local port framed, size first; the child ends with the stream.
void tst_AirPlayStream::mirrorsThroughTheReceiver()
{
    FakeUxplay fake;
    qputenv("FAKE_UXPLAY_SIZE", "480x1040");
    AirPlayStream stream("Kosmi[studio]");
    QSignalSpy failed(&stream, &AirPlayStream::sgFailed);
    QVERIFY2(stream.start(), qPrintable(stream.failure()));
    QTRY_COMPARE_WITH_TIMEOUT(fake.runs().size(), 1, 10000);
    const FakeUxplay::Run run = fake.runs().first();
    const QString strBase = QString::number(stream.basePort());
    QCOMPARE(run.args.size(), 13);
    QCOMPARE(run.args.mid(0, 10),
        (QStringList{"-n", "Kosmi[studio]", "-nh", "-p", strBase, "-vd",
            "video/x-h264,stream-format=byte-stream,alignment=au ! identity", "-vc", "identity", "-vs"}));
    QCOMPARE(run.args.mid(11), (QStringList{"-as", "0"}));
    QVERIFY(stream.basePort() >= AirPlayStream::kFirstPort);

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, stream.videoPort());
    QTRY_COMPARE(socket.state(), QAbstractSocket::ConnectedState);
    const QList<Packet> packets = readPackets(socket, 20, 20000);
    QVERIFY2(packets.size() == 20, qPrintable(QString("%1 packets; failures %2").arg(packets.size()).arg(failed.size())));
    QCOMPARE(int(packets[0].header.type), int(mirrorwire::PacketStreamInfo));
    QCOMPARE(infoSize(packets[0]), QSize(480, 1040));
    for (int i = 1; i < packets.size(); ++i) {
        QCOMPARE(int(packets[i].header.type), int(mirrorwire::PacketMedia));
        QVERIFY(packets[i].payload.startsWith(QByteArray("\0\0\1", 3)) || packets[i].payload.startsWith(QByteArray("\0\0\0\1", 4)));
        QVERIFY(packets[i].header.timeUs >= packets[i - 1].header.timeUs);
    }
    // The first picture carries the parameter sets: the decoder can start.
    QCOMPARE(H264Splitter::pictureSize(packets[1].payload), QSize(480, 1040));
    // A second connection is refused: the phone is the engine's only.
    QTcpSocket other;
    other.connectToHost(QHostAddress::LocalHost, stream.videoPort());
    QTRY_COMPARE(other.state(), QAbstractSocket::UnconnectedState);

    stream.stop();
    QVERIFY2(!FakeUxplay::alive(run.nPid), "the receiver outlived its stream");
    QCOMPARE(failed.size(), 0);
    QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    qunsetenv("FAKE_UXPLAY_SIZE");
}

// The phone's screen stands still after a few pictures: every picture,
// the last one too, reaches the engine's receiver whole and at once, as
// the phone sent it (the receiver's own dump would hold back the last
// one's tail in its unflushed buffer).
void tst_AirPlayStream::picturesArriveWhole()
{
    FakeUxplay fake;
    QTemporaryDir logDir;
    const QString strLog = logDir.filePath("pictures");
    qputenv("FAKE_UXPLAY_FRAMES", "12");
    qputenv("FAKE_PICTURES_LOG", QFile::encodeName(strLog));
    const auto unset = qScopeGuard([] {
        qunsetenv("FAKE_UXPLAY_FRAMES");
        qunsetenv("FAKE_PICTURES_LOG");
    });
    AirPlayStream stream("Kosmi[studio]");
    QSignalSpy failed(&stream, &AirPlayStream::sgFailed);
    QVERIFY2(stream.start(), qPrintable(stream.failure()));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, stream.videoPort());
    QTRY_COMPARE(socket.state(), QAbstractSocket::ConnectedState);
    const QList<Packet> packets = readPackets(socket, 13, 20000);
    QVERIFY2(packets.size() == 13, qPrintable(QString("%1 packets; failures %2").arg(packets.size()).arg(failed.size())));
    QFile log(strLog);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArrayList written = log.readAll().split('\n');
    for (int i = 1; i < packets.size(); ++i) {
        QCOMPARE(int(packets[i].header.type), int(mirrorwire::PacketMedia));
        const QByteArray hash = QCryptographicHash::hash(packets[i].payload, QCryptographicHash::Sha1).toHex();
        QVERIFY2(hash == written.value(i - 1), qPrintable(QString("picture %1 is not as written").arg(i - 1)));
    }
    QCOMPARE(failed.size(), 0);
}

void tst_AirPlayStream::hostileReceivers_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QString>("failure"); // empty: it waits without failing
    QTest::newRow("dies at once") << QByteArray("die")
                                  << "The AirPlay receiver ended: *** ERROR: could not register the service";
    QTest::newRow("junk without start codes") << QByteArray("junk")
                                              << "The AirPlay receiver sent data that holds no picture.";
    QTest::newRow("parameter sets that do not read") << QByteArray("badsps")
                                                     << "The AirPlay receiver sent data that holds no picture.";
    QTest::newRow("never opens the pipe") << QByteArray("silent") << QString();
    QTest::newRow("ignores SIGTERM") << QByteArray("stubborn") << QString();
}

// No hang and a clear reason: a failing receiver is ended and said why; one
// that never writes waits (no phone came) and still ends when asked, by
// SIGKILL when it does not heed SIGTERM.
void tst_AirPlayStream::hostileReceivers()
{
    QFETCH(QByteArray, mode);
    QFETCH(QString, failure);
    FakeUxplay fake(mode);
    AirPlayStream stream("Kosmi[studio]");
    QSignalSpy failed(&stream, &AirPlayStream::sgFailed);
    QVERIFY2(stream.start(), qPrintable(stream.failure()));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, stream.videoPort());
    QTRY_COMPARE(socket.state(), QAbstractSocket::ConnectedState);
    QTRY_COMPARE_WITH_TIMEOUT(fake.runs().size(), 1, 10000);
    const qint64 nPid = fake.runs().first().nPid;
    if (!failure.isEmpty()) {
        // It may have failed already, while the link above was made.
        QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), 20000);
        QCOMPARE(failed.first().first().toString(), failure);
        QVERIFY(!FakeUxplay::alive(nPid));
        // The engine's receiver sees its link end; nothing was framed.
        QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(socket.readAll(), QByteArray());
        return;
    }
    // The receiver runs and nothing is sent.
    QVERIFY(!QTest::qWaitFor([&] { return socket.bytesAvailable() > 0 || !failed.isEmpty(); }, 500));
    QVERIFY(FakeUxplay::alive(nPid));
    QCOMPARE(failed.size(), 0);
    QElapsedTimer clock;
    clock.start();
    stream.stop();
    QVERIFY2(clock.elapsed() < AirPlayStream::kGraceMs + 3000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(!FakeUxplay::alive(nPid), "the receiver outlived its stream");
    QCOMPARE(failed.size(), 0);
}

// The program killed outright (no destructor, no stop()): the receiver,
// even one that ignores SIGTERM, ends with the thread that started it.
void tst_AirPlayStream::receiverEndsWithItsThread()
{
    FakeUxplay fake("stubborn");
    qint64 nPid = 0;
    QThread *pThread = QThread::create([&nPid] {
        // Never deleted: nothing of the stream's own ending runs.
        auto *pStream = new AirPlayStream("Kosmi[studio]");
        if (!pStream->start())
            return;
        QElapsedTimer clock;
        clock.start();
        // Until the receiver has set itself to ignore SIGTERM (its shell
        // became "sleep").
        while (clock.elapsed() < 20000 && processName(pStream->childPid()) != "sleep")
            QThread::msleep(5);
        if (processName(pStream->childPid()) == "sleep")
            nPid = pStream->childPid();
    });
    pThread->start();
    QVERIFY(pThread->wait(30000));
    delete pThread;
    QVERIFY2(nPid > 0, "the receiver did not start");
    QTRY_VERIFY2_WITH_TIMEOUT(!FakeUxplay::alive(nPid), "the receiver outlived the thread that started it", 5000);
}

void tst_AirPlayStream::receiverMissing()
{
    const QByteArray oldPath = qgetenv("PATH");
    QTemporaryDir empty;
    qputenv("PATH", QFile::encodeName(empty.path()));
    AirPlayStream stream("Kosmi[studio]");
    const bool bStarted = stream.start();
    qputenv("PATH", oldPath);
    QVERIFY(!bStarted);
    QCOMPARE(stream.failure(), QString("The AirPlay receiver (package uxplay) is not installed."));
}

// An iPhone sends its key picture once: pictures that come before the
// engine's receiver connects wait for it from the last key picture on; a
// new size goes ahead as stream info.
void tst_AirPlayStream::picturesWaitForTheReceiver()
{
    MirrorWireServer server;
    QVERIFY(server.listen());
    server.sendPicture(unitOf("\0\0\1\x41 lost", false), QSize(64, 64)); // before any key
    server.sendPicture(unitOf("\0\0\1\x65 first key", true), QSize(64, 64));
    server.sendPicture(unitOf("\0\0\1\x41 second", false), QSize(64, 64));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.videoPort());
    QTRY_VERIFY(server.hasSentPicture());
    server.sendPicture(unitOf("\0\0\1\x65 turned", true), QSize(32, 96));
    const QList<Packet> packets = readPackets(socket, 5, 10000);
    QCOMPARE(packets.size(), 5);
    QCOMPARE(infoSize(packets[0]), QSize(64, 64));
    QCOMPARE(packets[1].payload, QByteArray("\0\0\1\x65 first key", 14));
    QCOMPARE(packets[2].payload, QByteArray("\0\0\1\x41 second", 11));
    QCOMPARE(infoSize(packets[3]), QSize(32, 96));
    QCOMPARE(packets[4].payload, QByteArray("\0\0\1\x65 turned", 11));
    // The sound port takes its connection and closes it.
    QTcpSocket sound;
    sound.connectToHost(QHostAddress::LocalHost, server.audioPort());
    QTRY_COMPARE(sound.state(), QAbstractSocket::UnconnectedState);
}

void tst_AirPlayStream::pictureSize_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    const QByteArray phone = encodedPicture("1170x2532", {"-profile:v", "high"});
    QVERIFY(!phone.isEmpty());
    QTest::newRow("iPhone portrait, cropped, high") << phone << QSize(1170, 2532);
    QTest::newRow("landscape, baseline") << encodedPicture("1920x886", {"-profile:v", "baseline"}) << QSize(1920, 886);
    QTest::newRow("scaling matrices") << encodedPicture("640x360", {"-x264opts", "cqm=jvt"}) << QSize(640, 360);
    QTest::newRow("4:4:4") << encodedPicture("720x480", {"-pix_fmt", "yuv444p", "-profile:v", "high444"})
                           << QSize(720, 480);
    QTest::newRow("no parameter set") << QByteArray("\0\0\1\x65\x88\x84\x21", 7) << QSize();
    const int nSps = phone.indexOf(QByteArray("\0\0\1\x67", 4));
    QTest::newRow("truncated") << phone.mid(nSps, 8) << QSize();
    QTest::newRow("endless number") << QByteArray("\0\0\1\x67\x42\0\x1f", 7) + QByteArray(40, '\0') << QSize();
    // 20000 macroblocks wide: no picture is that large.
    QTest::newRow("huge width") << QByteArray("\0\0\1\x67\x42\0\x1f\xf4\0\x02\x71\x07\x20", 13) << QSize();
    QTest::newRow("empty") << QByteArray() << QSize();
}

void tst_AirPlayStream::pictureSize()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QCOMPARE(H264Splitter::pictureSize(bytes), size);
}

namespace {

bool avahiOnSystemBus()
{
    bool bFound = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SystemBus, "avahi-probe");
        bFound = bus.isConnected() && bus.interface()->isServiceRegistered("org.freedesktop.Avahi").value();
    }
    QDBusConnection::disconnectFromBus("avahi-probe");
    return bFound;
}

} // namespace

// The real receiver, started as the program starts it, is announced as an
// AirPlay receiver under our name: by the machine's discovery daemon, or
// where none runs by one of the test's own.
void tst_AirPlayStream::realReceiverAnnounces()
{
    PrivateAvahi privateAvahi;
    QString strWhy;
    if (!avahiOnSystemBus() && !privateAvahi.start(&strWhy))
        QSKIP(qPrintable("avahi-daemon does not run here, the real receiver cannot be announced: " + strWhy));
    const QString strBrowse = QStandardPaths::findExecutable("avahi-browse");
    if (AirPlayStream::program().isEmpty() || strBrowse.isEmpty())
        QSKIP("uxplay or avahi-browse (avahi-utils) is not installed");
    const QString strName = QString("Recorder test %1").arg(QCoreApplication::applicationPid());
    AirPlayStream stream(strName);
    QSignalSpy failed(&stream, &AirPlayStream::sgFailed);
    QVERIFY2(stream.start(), qPrintable(stream.failure()));
    QByteArray listed;
    const bool bSeen = QTest::qWaitFor(
        [&] {
            QProcess browse;
            browse.start(strBrowse, {"--parsable", "--terminate", "--no-db-lookup", "_airplay._tcp"});
            browse.waitForFinished(10000);
            listed = browse.readAllStandardOutput();
            // The parsable list writes a space as "\032".
            return listed.contains(strName.toUtf8().replace(" ", "\\032")) || !failed.isEmpty();
        },
        30000);
    QVERIFY2(failed.isEmpty(), qPrintable(failed.value(0).value(0).toString()));
    QVERIFY2(bSeen, listed.constData());
    stream.stop();
}

QTEST_GUILESS_MAIN(tst_AirPlayStream)
#include "tst_AirPlayStream.moc"
