// The engine without a sound server: missing from the start, or killed while
// a level meter runs. Engine calls answer at once with a failure, the engine
// tries to connect again about once a second (each try makes a new
// connection, which reads the client configuration once: the test counts
// those reads), and a server that comes back is used again. The test runs
// its own sound server, which it may kill; the shared one is not touched.

#include "engine/EngineApi.h"
#include "engine/EngineString.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr int kCallBoundMs = 2000;

// Counts the opens of one file.
class FileOpens
{
public:
    explicit FileOpens(const QString &path)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // The closes keep two opens in a row from being merged into one event.
        inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_CLOSE_NOWRITE);
    }
    ~FileOpens() { ::close(m_fd); }
    bool isValid() const { return m_fd >= 0; }

    // The opens since the last call.
    int take()
    {
        int nOpens = 0;
        alignas(inotify_event) char buffer[4096];
        ssize_t nRead;
        while ((nRead = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (char *p = buffer; p < buffer + nRead;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                nOpens += (event->mask & IN_OPEN) != 0;
                p += sizeof(inotify_event) + event->len;
            }
        }
        return nOpens;
    }

private:
    int m_fd;
};

// A sound server of the test's own on one socket, killed when it goes.
class PrivateSoundServer
{
public:
    PrivateSoundServer(const QString &dir, const QString &socket)
    {
        QFile conf(dir + "/private.pa");
        conf.open(QIODevice::WriteOnly | QIODevice::Truncate);
        conf.write(QString("load-module module-native-protocol-unix auth-anonymous=1 socket=%1\n"
                           "load-module module-null-sink sink_name=gone_sink rate=48000 channels=2\n"
                           "set-default-sink gone_sink\n")
                       .arg(socket)
                       .toUtf8());
        conf.close();
        QDir(dir).mkpath("runtime");
        QFile::setPermissions(dir + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", dir + "/runtime");
        env.insert("HOME", dir);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start("pulseaudio",
            {"-n", "-F", conf.fileName(), "--daemonize=no", "--exit-idle-time=-1", "--system=false",
                "--use-pid-file=false", "--log-target=stderr", "--log-level=error"});
        m_process.waitForStarted(5000);
    }
    ~PrivateSoundServer() { kill(); }
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    // Gone at once, leaving its socket file behind as a crash does.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

} // namespace

class TstSoundServerGone : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void engineAnswersWithoutServer_data();
    void engineAnswersWithoutServer();

private:
    // Runs call on a thread of its own: whether it returned in time. A call
    // that never returns is left running and marks the engine as stuck.
    bool returnsInTime(std::function<void()> call);
    // Whether a new system sound meter can be had (an answer in time).
    bool meterAvailable();

    QTemporaryDir m_dir;
    QString m_strSocket, m_strClientConf;
    bool m_bStuck = false;
};

void TstSoundServerGone::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The engine's work here needs no screen.
    qunsetenv("DISPLAY");
    m_strSocket = m_dir.filePath("pulse.sock");
    m_strClientConf = m_dir.filePath("client.conf");
    QFile conf(m_strClientConf);
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.close();
    qputenv("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(m_strSocket));
    qputenv("PULSE_CLIENTCONFIG", QFile::encodeName(m_strClientConf));
}

void TstSoundServerGone::cleanup()
{
    // The engine's shutdown would wait for a stuck call as well.
    if (m_bStuck)
        qFatal("an engine call never returned without a sound server");
    scUninit();
}

bool TstSoundServerGone::returnsInTime(std::function<void()> call)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread([call, done] {
        call();
        *done = true;
    }).detach();
    QElapsedTimer timer;
    timer.start();
    while (!*done && timer.elapsed() < kCallBoundMs)
        QThread::msleep(5);
    m_bStuck = m_bStuck || !*done;
    return *done;
}

bool TstSoundServerGone::meterAvailable()
{
    auto available = std::make_shared<std::atomic<bool>>(false);
    const bool bInTime = returnsInTime([available] { *available = bool(scCreatePeakMeter(1)); });
    return bInTime && *available;
}

void TstSoundServerGone::engineAnswersWithoutServer_data()
{
    QTest::addColumn<bool>("serverAtStart");
    QTest::newRow("missing from the start") << false;
    QTest::newRow("killed while metering") << true;
}

void TstSoundServerGone::engineAnswersWithoutServer()
{
    QFETCH(bool, serverAtStart);
    FileOpens connects(m_strClientConf);
    QVERIFY(connects.isValid());
    auto server = std::make_unique<PrivateSoundServer>(m_dir.path(), m_strSocket);
    QVERIFY(server->isRunning());
    if (!serverAtStart)
        server->kill();
    const EngineString<kScFilePathLen> logs(m_dir.path());
    QVERIFY(scInit(logs.data(), logs.data(), nullptr, nullptr, 0, kScInterfaceVersion) != 1);

    // Shared with the calls' threads, which may outlive a failed check.
    auto meter = std::make_shared<EngineObjectPtr<CPeakMeter>>();
    if (serverAtStart) {
        QTRY_VERIFY_WITH_TIMEOUT(meterAvailable(), 10000);
        QVERIFY(returnsInTime([meter] { *meter = scCreatePeakMeter(1); }));
        QVERIFY(*meter);
        server->kill();
        // The engine notices at once: no new meter, and the old one is silent.
        QTRY_VERIFY_WITH_TIMEOUT(!meterAvailable() && !m_bStuck, 5000);
        QCOMPARE((*meter)->GetPeak(), 0.0f);
    }

    // Six seconds without a server: every call answers, and the engine tries
    // again at its pace, not ever faster.
    connects.take();
    QElapsedTimer span;
    span.start();
    while (span.elapsed() < 6000) {
        QVERIFY(!meterAvailable());
        QVERIFY2(!m_bStuck, "a level meter request never returned");
        QTest::qWait(200);
    }
    const int nConnects = connects.take();
    const int nSeconds = int(span.elapsed() / 1000);
    QVERIFY2(nConnects >= 2 && nConnects <= nSeconds + 2,
        qPrintable(QString("%1 connection attempts in %2 s").arg(nConnects).arg(nSeconds)));
    if (*meter)
        QVERIFY(returnsInTime([meter] { meter->reset(); }));

    // The server comes back on the same socket and is used again.
    server = std::make_unique<PrivateSoundServer>(m_dir.path(), m_strSocket);
    QVERIFY(server->isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(meterAvailable(), 10000);
}

QTEST_GUILESS_MAIN(TstSoundServerGone)
#include "tst_SoundServerGone.moc"
