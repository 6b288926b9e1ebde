/*
 * Checks the readings of memory, disk space, boot time, running programs and TCP socket owners.
 * Parsing is tried on hand-written text, given directly or through temporary files that take the
 * place of those under /proc. Other tests ask the real machine and compare the answer with
 * statvfs, /proc/uptime or a process they started themselves. The shared instances are replaced in
 * one test only, which restores them before it ends because other tests rely on the real ones.
 */
#include "os/DiskSpace.h"
#include "os/MemoryInfo.h"
#include "os/SystemInfo.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>

#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QString>

#include <sys/statvfs.h>

namespace {

// Stand-ins, as a caller's test would install them.
class FixedDiskSpace : public DiskSpace
{
public:
    // Goes by the start of the path alone: "/media/usb/Videos" gets 1000 bytes, a path elsewhere
    // gets 5 GiB. The path need not exist.
    bool freeBytes(const QString &strPath, quint64 *pFree) const override
    {
        *pFree = strPath.startsWith("/media/usb") ? 1000 : 5ull << 30;
        return true;
    }
};

class FixedMemory : public MemoryInfo
{
public:
    // The figures agree with each other: 400 MiB of 8192 MiB is just under 5 percent available,
    // hence a load of 95.
    bool read(Status *pStatus) const override
    {
        pStatus->nTotalBytes = 8ull << 30;
        pStatus->nAvailableBytes = 400ull << 20;
        pStatus->nLoadPercent = 95;
        return true;
    }
};

// The reference value for the disk tests, taken straight from the system; 0 if the call fails.
quint64 statvfsFree(const QString &strPath)
{
    // The word "struct" is needed because a function of the same name hides the type.
    struct statvfs st
    {
    };
    if (statvfs(QFile::encodeName(strPath).constData(), &st) != 0)
        return 0;
    // f_bavail counts the blocks open to ordinary users, without those reserved for root, in units
    // of f_frsize. Widening before the multiplication keeps large volumes from overflowing where
    // the fields are narrower.
    return quint64(st.f_bavail) * st.f_frsize;
}

} // namespace

class TstOsSystemInfo : public QObject
{
    Q_OBJECT
private slots:
    void meminfoIsRead_data();
    void meminfoIsRead();
    void memoryFromAFile();
    void memoryOfThisMachine();
    void freeSpaceOfTheVolumeHoldingThePath_data();
    void freeSpaceOfTheVolumeHoldingThePath();
    void noVolumeForAnEmptyPath();
    void mountPointsIncludeTheRoot();
    void standInsAnswerThroughInstance();
    void bootTimeIsWhenTheMachineStarted();
    void bootTimeFromAProcFolder_data();
    void bootTimeFromAProcFolder();
    void runningProgramIsFoundByName();
    void tcpSocketOwnerFromAProcFolder_data();
    void tcpSocketOwnerFromAProcFolder();
};

void TstOsSystemInfo::meminfoIsRead_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<quint64>("total");
    QTest::addColumn<quint64>("available");
    QTest::addColumn<int>("load");
    // MemAvailable wins over MemFree when both are there: 12000000 of 16000000 kB are in use,
    // which is 75 percent.
    QTest::newRow("modern kernel") << QByteArray(
        "MemTotal:       16000000 kB\nMemFree:         1000000 kB\n"
        "MemAvailable:    4000000 kB\nBuffers:  100 kB\nCached: 200 kB\n")
                                   << true << 16000000ull * 1024 << 4000000ull * 1024 << 75;
    // Without MemAvailable the sum of free, buffers and cached stands in for it: 100 + 50 + 250 =
    // 400 kB, leaving 60 percent in use.
    QTest::newRow("no MemAvailable") << QByteArray(
        "MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 250 kB\n")
                                     << true << 1000ull * 1024 << 400ull * 1024 << 60;
    // An available amount of 0 is a valid reading and must not be taken for a missing line.
    QTest::newRow("nothing free") << QByteArray("MemTotal: 1000 kB\nMemAvailable: 0 kB\n") << true
                                  << 1000ull * 1024 << 0ull << 100;
    // Available memory is capped at the total, which keeps the load at 0 instead of below it.
    QTest::newRow("available above total") << QByteArray("MemTotal: 1000 kB\nMemAvailable: 2000 kB\n") << true
                                           << 1000ull * 1024 << 1000ull * 1024 << 0;
    // The total is required; rows that fail expect 0 in every field, not a partial result.
    QTest::newRow("no total") << QByteArray("MemFree: 100 kB\n") << false << 0ull << 0ull << 0;
    QTest::newRow("garbage") << QByteArray("MemTotal: lots\nMemAvailable: some\n") << false << 0ull << 0ull
                             << 0;
    QTest::newRow("empty") << QByteArray() << false << 0ull << 0ull << 0;
}

void TstOsSystemInfo::meminfoIsRead()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(quint64, total);
    QFETCH(quint64, available);
    QFETCH(int, load);
    MemoryInfo::Status status;
    QCOMPARE(MemoryInfo::parse(text, &status), ok);
    QCOMPARE(status.nTotalBytes, total);
    QCOMPARE(status.nAvailableBytes, available);
    QCOMPARE(status.nLoadPercent, load);
}

void TstOsSystemInfo::memoryFromAFile()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write("MemTotal: 2048 kB\nMemAvailable: 512 kB\n");
    file.close();
    MemoryInfo::Status status;
    QVERIFY(MemoryInfo(file.fileName()).read(&status));
    QCOMPARE(status.nAvailableBytes, 512ull * 1024);
    // The same status is used again on purpose: the total from the successful read has to be
    // cleared by the failed one.
    QVERIFY(!MemoryInfo(file.fileName() + ".missing").read(&status));
    QCOMPARE(status.nTotalBytes, 0ull);
}

void TstOsSystemInfo::memoryOfThisMachine()
{
    MemoryInfo::Status status;
    QVERIFY(MemoryInfo::instance()->read(&status));
    QVERIFY(status.nTotalBytes > 64ull << 20);
    QVERIFY(status.nAvailableBytes > 0);
    QVERIFY(status.nAvailableBytes <= status.nTotalBytes);
}

void TstOsSystemInfo::freeSpaceOfTheVolumeHoldingThePath_data()
{
    // Each value is appended to the path of a fresh temporary folder, so all but the first name
    // something that does not exist.
    QTest::addColumn<QString>("subPath");
    QTest::newRow("existing folder") << "";
    QTest::newRow("folder not made yet") << "/not/made/yet";
    QTest::newRow("file not made yet") << "/Video_260101000000.mp4";
}

// Answers come from the volume that holds the path itself (or its nearest
// existing parent), as statvfs sees it.
void TstOsSystemInfo::freeSpaceOfTheVolumeHoldingThePath()
{
    QFETCH(QString, subPath);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    quint64 nFree = 0;
    QVERIFY(DiskSpace::instance()->freeBytes(tmp.path() + subPath, &nFree));
    const quint64 nExpected = statvfsFree(tmp.path());
    const quint64 nSlack = 64ull << 20; // other writers on the same disk meanwhile
    // The two readings are taken one after the other and may differ either way. The slack is added
    // on both sides rather than subtracted, since an unsigned difference would wrap around below
    // 0.
    QVERIFY2(nFree + nSlack >= nExpected && nFree <= nExpected + nSlack,
        qPrintable(QString("%1 vs %2").arg(nFree).arg(nExpected)));
    QVERIFY(!DiskSpace::instance()->mountPointOf(tmp.path() + subPath).isEmpty());
}

void TstOsSystemInfo::noVolumeForAnEmptyPath()
{
    // Starts at a value other than 0 to show that the failed call writes the 0 itself.
    quint64 nFree = 42;
    QVERIFY(!DiskSpace::instance()->freeBytes("", &nFree));
    QCOMPARE(nFree, 0ull);
    QVERIFY(DiskSpace::instance()->mountPointOf("").isEmpty());
    QCOMPARE(DiskSpace::nearestExistingPath("/"), QString("/"));
}

void TstOsSystemInfo::mountPointsIncludeTheRoot()
{
    const QList<DiskSpace::MountPoint> lstMounts = DiskSpace::instance()->mountPoints();
    bool bRoot = false;
    for (const DiskSpace::MountPoint &mount : lstMounts) {
        QVERIFY(!mount.strRootPath.isEmpty());
        // Has to hold for each mount listed, not only for the root.
        QVERIFY(mount.nBytesFree <= mount.nBytesTotal);
        bRoot = bRoot || mount.strRootPath == "/";
    }
    QVERIFY(bRoot);
}

void TstOsSystemInfo::standInsAnswerThroughInstance()
{
    FixedDiskSpace disk;
    FixedMemory memory;
    DiskSpace::setInstance(&disk);
    MemoryInfo::setInstance(&memory);
    quint64 nFree = 0;
    QVERIFY(DiskSpace::instance()->freeBytes("/media/usb/Videos", &nFree));
    QCOMPARE(nFree, 1000ull);
    MemoryInfo::Status status;
    QVERIFY(MemoryInfo::instance()->read(&status));
    QCOMPARE(status.nAvailableBytes, 400ull << 20);

    DiskSpace::setInstance(nullptr);
    MemoryInfo::setInstance(nullptr);
    QVERIFY(DiskSpace::instance() != &disk);
    QVERIFY(MemoryInfo::instance()->read(&status));
    QVERIFY(status.nAvailableBytes != 400ull << 20 || status.nTotalBytes != 8ull << 30);
}

void TstOsSystemInfo::bootTimeIsWhenTheMachineStarted()
{
    QFile uptime("/proc/uptime");
    QVERIFY(uptime.open(QIODevice::ReadOnly));
    // The first field is the seconds since boot with a fraction, which is cut off in the next
    // line.
    const double dUptime = uptime.readAll().split(' ').value(0).toDouble();
    const qint64 nExpected = QDateTime::currentSecsSinceEpoch() - qint64(dUptime);
    // Two seconds allow for the rounding and for the time that passes between the readings.
    QVERIFY(qAbs(SystemInfo::instance()->bootTime() - nExpected) <= 2);
}

void TstOsSystemInfo::bootTimeFromAProcFolder_data()
{
    QTest::addColumn<QByteArray>("stat");
    QTest::addColumn<qint64>("bootTime");
    QTest::newRow("usual") << QByteArray("cpu  1 2 3\nintr 5\nbtime 1765700000\nprocesses 9\n")
                           << qint64(1765700000);
    // 0 stands for an unknown boot time, the same answer as for a folder that is missing.
    QTest::newRow("no btime") << QByteArray("cpu  1 2 3\n") << qint64(0);
}

void TstOsSystemInfo::bootTimeFromAProcFolder()
{
    QFETCH(QByteArray, stat);
    QFETCH(qint64, bootTime);
    QTemporaryDir proc;
    QFile file(proc.path() + "/stat");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(stat);
    file.close();
    QCOMPARE(SystemInfo(proc.path()).bootTime(), bootTime);
    QCOMPARE(SystemInfo(proc.path() + "/missing").bootTime(), qint64(0));
}

void TstOsSystemInfo::runningProgramIsFoundByName()
{
    QTemporaryDir tmp;
    const QString strProgram = tmp.path() + "/RecTestSleeper";
    // A copy under a name of its own keeps other running sleep commands from being found. Its 14
    // characters fit within the 15 that Linux keeps of a process name.
    QVERIFY(QFile::copy("/bin/sleep", strProgram));
    QVERIFY(QFile::setPermissions(strProgram, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // The file exists but is not running yet, so there must be no match.
    QCOMPARE(SystemInfo::instance()->findProcessId("RecTestSleeper"), 0u);
    QProcess sleeper;
    sleeper.start(strProgram, {"30"});
    QVERIFY(sleeper.waitForStarted(5000));
    // Case is ignored, but the name has to match as a whole: the shorter "RecTestSleep" below
    // finds nothing.
    QCOMPARE(SystemInfo::instance()->findProcessId("rectestSLEEPER"), quint32(sleeper.processId()));
    QCOMPARE(SystemInfo::instance()->findProcessId("RecTestSleep"), 0u);
    QCOMPARE(SystemInfo::instance()->findProcessId(""), 0u);
    QCOMPARE(SystemInfo(tmp.path() + "/no-proc").findProcessId("RecTestSleeper"), 0u);
    sleeper.kill();
    sleeper.waitForFinished(5000);
}

// The kernel's table of IPv4 TCP sockets: 127.0.0.1:50000 talks to
// 127.0.0.1:8089, owned by user 1000.
void TstOsSystemInfo::tcpSocketOwnerFromAProcFolder_data()
{
    const QByteArray baTitles
        = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
          "timeout inode\n";
    const QByteArray baRow
        = "   0: 0100007F:C350 0100007F:1F99 01 00000000:00000000 00:00000000 00000000  1000        0 "
          "4242 1 0000000000000000 20 4 30 10 -1\n";
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<long>("uid");
    QTest::newRow("listed") << baTitles + baRow << 1000L;
    // C351 is port 50001, so the row is well formed but belongs to another socket. The answer is
    // -1 because 0 would be root's id.
    QTest::newRow("other sockets only") << baTitles + QByteArray(baRow).replace("C350", "C351") << -1L;
    QTest::newRow("titles only") << baTitles << -1L;
    // 40 characters keep both addresses and the state but end before the uid, so a row that
    // matches can still lack its answer.
    QTest::newRow("cut short") << baTitles + baRow.left(40) << -1L;
    QTest::newRow("uid not a number") << baTitles + QByteArray(baRow).replace("  1000  ", "  x100  ") << -1L;
    QTest::newRow("empty") << QByteArray() << -1L;
}

void TstOsSystemInfo::tcpSocketOwnerFromAProcFolder()
{
    QFETCH(QByteArray, table);
    QFETCH(long, uid);
    QTemporaryDir proc;
    QVERIFY(QDir().mkpath(proc.path() + "/net"));
    QFile file(proc.path() + "/net/tcp");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(table);
    file.close();
    // Given in the usual order, 127 as the highest byte, unlike the table's text; the lookup has
    // to bring the two together.
    const quint32 nLoopback = 0x7F000001;
    QCOMPARE(SystemInfo(proc.path()).tcpSocketOwner(nLoopback, 50000, nLoopback, 8089), uid);
    QCOMPARE(SystemInfo(proc.path() + "/missing").tcpSocketOwner(nLoopback, 50000, nLoopback, 8089), -1L);
}

QTEST_GUILESS_MAIN(TstOsSystemInfo)
#include "tst_OsSystemInfo.moc"
