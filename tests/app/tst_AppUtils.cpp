// The utility functions as their callers see them: folders on disk, stored
// settings, texts and sizes, with the operating-system layer faked.
#include "AppTestDoubles.h"
#include "FakeEngine.h"

#include "Framework/YKGA.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"
#include "app/Utils.h"
#include "os/PowerControl.h"
#include "os/RegistryStore.h"

#include "settings/ParameterInfo.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shifted as a 64-bit number, so that products such as 90 * GiB do not overflow 32 bits.
const quint64 GiB = quint64(1) << 30;
// Every permission bit that belongs to someone other than the owner. Masking a folder's
// permissions with it must leave nothing if the folder is private.
const QFileDevice::Permissions kOthersAndGroup = QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
const quint64 MiB = quint64(1) << 20;

YkSettings *settings()
{
    return YkSettings::instance();
}

// Closes the next modal window shortly after it opens; tells whether one opened.
class ModalCloser : public QObject
{
public:
    // Must exist before the call that opens the window, because the timer works from inside that
    // window's event loop. It goes on ticking after the first window, so several in a row are
    // closed too.
    ModalCloser()
    {
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                m_nSeen++;
                // A dialog is rejected, which ends its exec() with the answer for cancelling;
                // another kind of modal window is simply closed.
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        timer->start(20);
    }
    // Counts the ticks that found a modal window, not the windows: one that is still open 20 ms
    // later counts again. Compare it with 0, not with an exact number.
    int m_nSeen = 0;
};

// Lower-case hex digits, as toHex() writes them.
QByteArray md5Of(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
}

// The check inside returns from this helper alone: the test is marked as failed, but the caller
// carries on.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// A missing file reads as empty, so tests that care about the difference check for existence
// separately.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Takes the place of the real power control, so that a test of a restart leaves the machine
// running. Every request is noted and then refused.
class FakePowerControl : public PowerControl
{
public:
    FakePowerControl() { PowerControl::setInstance(this); }
    ~FakePowerControl() override { PowerControl::setInstance(nullptr); }
    bool powerOff() override { return record("powerOff"); }
    bool reboot() override { return record("reboot"); }
    bool suspend() override { return record("suspend"); }
    QStringList m_lstRequests;

private:
    // False tells the caller that the system did not do it, so the code under test goes through
    // its path for a refused request.
    bool record(const QString &request)
    {
        m_lstRequests << request;
        return false;
    }
};

// Unsigned 32-bit codes widened to 64 bits, so they stay positive: kAccessDenied is 2147942405 and
// not a sign-extended negative number.
const qint64 kAccessDenied = qint64(0x80070005u);
const qint64 kInUse = qint64(0x8889000Au);
const qint64 kFailure = qint64(0x80004005u);

} // namespace

class TestAppUtils : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and every data row. The settings object is shared by them all, and a
    // folder stored by one row would otherwise be found by the next and hide the choice under
    // test.
    void init()
    {
        for (const char *key :
            {"Temp/FolderPath", "RecOutTempDir", "Path/VideoFolder", "Path/VideoFolderHistory"})
            settings()->removeApplicationParam(key);
    }

    void formatSizeUnit_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("value");
        QTest::newRow("zero") << qint64(0) << "KB" << 0.0;
        QTest::newRow("one KiB") << qint64(1024) << "KB" << 1.0;
        // The limits are exclusive: a size moves to the next unit when it is above 1 MiB or 1 GiB,
        // so exactly 1048576 bytes still read as 1024 KB.
        QTest::newRow("exactly 1 MiB stays KB") << qint64(1048576) << "KB" << 1024.0;
        QTest::newRow("just above 1 MiB") << qint64(1048577) << "MB" << 1048577.0 / 1048576.0;
        QTest::newRow("exactly 1 GiB stays MB") << qint64(1073741824) << "MB" << 1024.0;
        QTest::newRow("just above 1 GiB") << qint64(1073741825) << "GB" << 1073741825.0 / 1073741824.0;
        // Taken as unsigned, -1 is 2^64 - 1, which a double rounds to 2^64; divided by 2^30 that
        // gives 2^34, or 17179869184.
        QTest::newRow("minus one as unsigned") << qint64(-1) << "GB" << 17179869184.0;
    }

    void formatSizeUnit()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, unit);
        QFETCH(double, value);
        // No row expects -7, so an output that was never written fails the comparison.
        double result = -7;
        // The leading :: is needed because this slot has the same name and would hide the global
        // function.
        QCOMPARE(::formatSizeUnit(bytes, result), unit);
        QCOMPARE(result, value);
    }

    void zoomedSize_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("expected");
        // Sizes are given for a zoom of 200 %, so the factor is zoom / 2: at 1.0 a width of 100
        // becomes 50, at 1.5 it becomes 75.
        QTest::newRow("100 %") << 1.0 << QSize(100, 40) << QSize(50, 20);
        QTest::newRow("125 % counts as 100 %") << 1.25 << QSize(100, 40) << QSize(50, 20);
        QTest::newRow("150 %") << 1.5 << QSize(100, 40) << QSize(75, 30);
        QTest::newRow("200 %") << 2.0 << QSize(100, 40) << QSize(100, 40);
        QTest::newRow("odd sides truncate") << 1.0 << QSize(101, 41) << QSize(50, 20);
        // 101 * 0.75 is 75.75 and 41 * 0.75 is 30.75; both are cut to 75 and 30, not rounded.
        QTest::newRow("odd sides at 150 %") << 1.5 << QSize(101, 41) << QSize(75, 30);
    }

    void zoomedSize()
    {
        QFETCH(double, zoom);
        QFETCH(QSize, size);
        QFETCH(QSize, expected);
        QCOMPARE(getZoomedSize(size, zoom), expected);
    }

    // Neither call names a zoom, so the two defaults have to agree. Width and height shrink while
    // the position stays as it was.
    void zoomedRectKeepsCorner()
    {
        const QRect rect(10, 20, 100, 40);
        const QRect zoomed = getZoomedRect(rect);
        QCOMPARE(zoomed.topLeft(), rect.topLeft());
        QCOMPARE(zoomed.size(), getZoomedSize(rect.size()));
    }

    void diskFreeSpace_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<bool>("volumeAnswers");
        QTest::addColumn<quint64>("expected");
        QTest::addColumn<bool>("expectedOk");
        QTest::newRow("existing folder") << "." << true << quint64(12345) << true;
        // Asking for the free space creates "a/b" as a side effect, which the check for a folder
        // at the end of the test confirms.
        QTest::newRow("missing folder is made first") << "a/b" << true << quint64(12345) << true;
        QTest::newRow("no volume answers") << "." << false << quint64(0) << false;
    }

    void diskFreeSpace()
    {
        QFETCH(QString, relativePath);
        QFETCH(bool, volumeAnswers);
        QFETCH(quint64, expected);
        QFETCH(bool, expectedOk);
        QTemporaryDir dir;
        FakeDiskSpace disks;
        // The fake matches by prefix, so a volume at the temporary folder answers for "a/b" below
        // it as well. Without a volume the query fails.
        if (volumeAnswers)
            disks.addVolume(dir.path(), 12345);
        const QString path = dir.path() + "/" + relativePath;
        // Starts as the opposite of what is expected, so the row fails if the function leaves the
        // flag untouched.
        bool ok = !expectedOk;
        QCOMPARE(getDiskFreeSpace(path, &ok), expected);
        QCOMPARE(ok, expectedOk);
        QVERIFY(QFileInfo(path).isDir());
    }

    void diskFreeSpaceOfEmptyPath()
    {
        FakeDiskSpace disks;
        // This volume would answer 999 for any absolute path. Getting 0 and false shows that an
        // empty path is not turned into one, such as the current folder.
        disks.addVolume("/", 999);
        bool ok = true;
        QCOMPARE(getDiskFreeSpace(QString(), &ok), quint64(0));
        QVERIFY(!ok);
    }

    void freeMemoryWarning_data()
    {
        QTest::addColumn<quint64>("available");
        QTest::addColumn<bool>("warned");
        QTest::newRow("plenty") << 4 * GiB << false;
        QTest::newRow("below 500 MiB") << 499 * MiB << true;
        // The amount is rounded to whole MiB before it is compared with 500: 200 KiB short of 500
        // MiB is about 499.8 and becomes 500, so there is no warning.
        QTest::newRow("rounds up to 500 MiB") << 500 * MiB - 200 * 1024 << false;
        // 400 KiB above 499 MiB is about 499.4 and becomes 499, which is below the limit.
        QTest::newRow("rounds down below 500 MiB") << 499 * MiB + 400 * 1024 << true;
        QTest::newRow("nothing free") << quint64(0) << true;
    }

    void freeMemoryWarning()
    {
        QFETCH(quint64, available);
        QFETCH(bool, warned);
        FakeMemoryInfo memory;
        // The total and the load stay the same in all rows, so the available bytes alone decide.
        memory.m_status.nTotalBytes = 8 * GiB;
        memory.m_status.nAvailableBytes = available;
        memory.m_status.nLoadPercent = 90;
        ModalCloser closer;
        // When there is a warning, the call waits until the closer has dismissed it, so the count
        // is final when it returns.
        checkFreeMemory(nullptr);
        QCOMPARE(closer.m_nSeen > 0, warned);
    }

    void temporaryFolderChoice_data()
    {
        // Volumes as "name:GiB free:flags" (r removable, o read-only, h holds
        // the home folder, b blocked: the folder cannot be made there).
        QTest::addColumn<QStringList>("volumes");
        QTest::addColumn<QString>("chosen"); // volume name, "home" or "fallback"
        QTest::newRow("most free space wins") << QStringList({"a:10:", "b:30:", "c:20:"}) << "b";
        QTest::newRow("removable skipped") << QStringList({"a:10:", "b:30:r"}) << "a";
        QTest::newRow("read-only skipped") << QStringList({"a:10:", "b:30:o"}) << "a";
        QTest::newRow("not creatable: next") << QStringList({"a:10:", "b:30:b"}) << "a";
        // With equal space the volume that was added last is taken, so the order of addVolume
        // calls matters here.
        QTest::newRow("equal space: later volume") << QStringList({"a:20:", "b:20:"}) << "b";
        // The home volume has the most space and wins, but the folder is then made in the home
        // folder and not at the volume's root.
        QTest::newRow("home volume uses home") << QStringList({"a:10:", "b:30:h"}) << "home";
        // One volume is ruled out by its flag, the other because the folder cannot be made, so
        // nothing remains but the standard data location.
        QTest::newRow("nothing suitable") << QStringList({"a:10:r", "b:30:b"}) << "fallback";
    }

    void temporaryFolderChoice()
    {
        QFETCH(QStringList, volumes);
        QFETCH(QString, chosen);
        QTemporaryDir dir;
        FakeDiskSpace disks;
        const YkProductInfo *product = YkProductInfo::instance();
        // The folder's path below its volume. The leading dot hides it in listings on Unix.
        const QString tail = "/." + product->companyTitle() + " Temp/" + product->productName();
        for (const QString &volume : volumes) {
            // Empty parts are kept by split, so "a:10:" still has a third part, an empty one, and
            // parts[2] is valid.
            const QStringList parts = volume.split(':');
            const QString root = dir.path() + "/" + parts[0];
            QVERIFY(QDir().mkpath(root));
            disks.addVolume(
                root, parts[1].toULongLong() * GiB, parts[2].contains('r'), parts[2].contains('o'));
            if (parts[2].contains('h'))
                disks.setHomeVolume(root);
            // A plain file with the folder's name makes creating the folder fail for every user,
            // even root, whom missing write permission would not stop.
            if (parts[2].contains('b'))
                writeFile(root + "/." + product->companyTitle() + " Temp", "in the way");
        }
        // The fallback uses the full company name and the native product name, unlike the tail,
        // and has no hidden part.
        QString expected;
        if (chosen == "home")
            expected = QDir::homePath() + tail;
        else if (chosen == "fallback")
            expected = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/"
                + product->companyFullName() + "/" + product->productNativeName();
        else
            expected = dir.path() + "/" + chosen + tail;

        QCOMPARE(getTempFolder(), expected);
        QVERIFY(QFileInfo(expected).isDir());
        // The choice is also stored, which is what later calls rely on to return the same folder.
        QCOMPARE(settings()->applicationParam("Temp/FolderPath").toString(), expected);
        QCOMPARE(QDir(expected).entryList(QDir::Files), QStringList()); // probes removed
        // Only the user may enter it.
        QCOMPARE(QFileInfo(expected).permissions() & kOthersAndGroup, QFileDevice::Permissions());
    }

    // A temporary folder on a shared volume that is not the user's own is
    // never taken: another user made it (open to all, or only to them), or
    // could swap it (a volume root that all may write to).
    void temporaryFolderOfAnotherUser_data()
    {
        QTest::addColumn<QString>("theirs"); // made by another user below the volume root
        QTest::addColumn<bool>("openRoot"); // the volume root: anyone may write, not sticky
        QTest::addColumn<bool>("stored"); // the setting names the folder on that volume
        QTest::newRow("their parent and folder, open to all") << "parent+folder" << false << false;
        QTest::newRow("their folder in a parent of ours") << "folder" << false << false;
        QTest::newRow("their parent, empty") << "parent" << false << false;
        QTest::newRow("stored, their folder") << "parent+folder" << false << true;
        QTest::newRow("volume root open to all") << "" << true << false;
    }

    void temporaryFolderOfAnotherUser()
    {
        QFETCH(QString, theirs);
        QFETCH(bool, openRoot);
        QFETCH(bool, stored);
        // Giving a folder to another user takes root rights, so without them the test is skipped
        // and not failed.
        if (::geteuid() != 0)
            QSKIP("a folder of another user is made with chown, as root");
        QTemporaryDir dir;
        FakeDiskSpace disks;
        const YkProductInfo *product = YkProductInfo::instance();
        const QString shared = dir.path() + "/shared";
        const QString parent = shared + "/." + product->companyTitle() + " Temp";
        const QString folder = parent + "/" + product->productName();
        // Any id would do that differs from 0, the user this test runs as.
        const uid_t nOther = 65534;
        QVERIFY(QDir().mkpath(shared));
        if (openRoot)
            QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0777) == 0);
        // Making the folder also makes its parent. In the row "folder" the parent therefore stays
        // ours, and the loop below hands over just the inner folder.
        if (!theirs.isEmpty())
            QVERIFY(QDir().mkpath(theirs.contains("folder") ? folder : parent));
        for (const QString &path : {parent, folder}) {
            // For "parent+folder" both words are found, so both paths change hands; for an empty
            // string neither does.
            const bool bTheirs = theirs.contains(path == parent ? "parent" : "folder");
            if (bTheirs) {
                QVERIFY(::chmod(QFile::encodeName(path).constData(), 0777) == 0);
                QVERIFY(::chown(QFile::encodeName(path).constData(), nOther, nOther) == 0);
            }
        }
        const QString own = dir.path() + "/own";
        QVERIFY(QDir().mkpath(own));
        // The shared volume has nine times the space of the other, so it would win if space alone
        // decided. Ending up on "own" shows that it was turned down for its owner or its
        // permissions.
        disks.addVolume(shared, 90 * GiB);
        disks.addVolume(own, 10 * GiB);
        // The stored path leads to the other user's folder. It must be checked like a new
        // candidate and then replaced, as the comparison of the setting below shows.
        if (stored)
            settings()->setApplicationParam("Temp/FolderPath", folder);

        const QString expected = own + "/." + product->companyTitle() + " Temp/" + product->productName();
        QCOMPARE(getTempFolder(), expected);
        QCOMPARE(settings()->applicationParam("Temp/FolderPath").toString(), expected);
        // Their folders are as they were: nothing written into them.
        for (const QString &path : {parent, folder}) {
            if (!theirs.contains(path == parent ? "parent" : "folder"))
                continue;
            const QFileInfo info(path);
            QCOMPARE(info.ownerId(), nOther);
            // The parent may hold the product's folder where that was made beforehand; anything
            // else in the lists would be something written into a folder that is not ours. Hidden
            // and system entries are listed so that such a trace cannot be missed.
            QCOMPARE(QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                path == parent && theirs.contains("folder") ? QStringList({product->productName()})
                                                             : QStringList());
        }
        // A root that anyone may write to is passed over before anything is created, so not even
        // the parent folder may appear on it.
        if (openRoot)
            QVERIFY(!QFileInfo::exists(parent));
    }

    void temporaryFolderIsChosenOnce()
    {
        QTemporaryDir dir;
        FakeDiskSpace disks;
        QDir().mkpath(dir.path() + "/a");
        disks.addVolume(dir.path() + "/a", 10 * GiB);
        const QString first = getTempFolder();
        QVERIFY(first.startsWith(dir.path() + "/a/"));
        QDir().mkpath(dir.path() + "/b");
        // A volume with more space appears after the choice. The stored folder still wins, so the
        // temporary files do not change place between calls.
        disks.addVolume(dir.path() + "/b", 90 * GiB);
        QCOMPARE(getTempFolder(), first);
        // A stored folder that vanished is made again rather than chosen anew.
        QVERIFY(QDir(first).removeRecursively());
        // Volume "b" has more space by now, yet the same path on "a" comes back, created anew.
        QCOMPARE(getTempFolder(), first);
        QVERIFY(QFileInfo(first).isDir());
    }

    // Earlier starts made a visible "<company> Temp" folder: it moves to the
    // hidden name with its contents, and the stored paths follow it.
    void visibleTemporaryFolderOfEarlierStarts_data()
    {
        QTest::addColumn<bool>("stored"); // the setting still names the visible folder
        QTest::addColumn<bool>("movable");
        QTest::newRow("stored, moved") << true << true;
        // The setting is empty in this row, so the old folder has to be found by its name on the
        // volume that is chosen.
        QTest::newRow("forgotten, moved") << false << true;
        QTest::newRow("stored, cannot move: used where it is") << true << false;
    }

    void visibleTemporaryFolderOfEarlierStarts()
    {
        QFETCH(bool, stored);
        QFETCH(bool, movable);
        QTemporaryDir dir;
        FakeDiskSpace disks;
        const QString root = dir.path() + "/a";
        disks.addVolume(root, 10 * GiB);
        const YkProductInfo *product = YkProductInfo::instance();
        const QString visible = root + "/" + product->companyTitle() + " Temp";
        const QString hidden = root + "/." + product->companyTitle() + " Temp";
        const QString name = "/" + product->productName();
        // Only the visible folder is made here; the hidden one must not exist yet, as it is the
        // target of the move.
        QVERIFY(QDir().mkpath(visible + name + "/RecOut"));
        writeFile(visible + name + "/RecOut/unsaved.mp4", "frames");
        if (stored) {
            // Both settings point into the visible folder, so a move that updated just one would
            // leave the other naming a path that is gone.
            settings()->setApplicationParam("Temp/FolderPath", visible + name);
            settings()->setApplicationParam("RecOutTempDir", visible + name + "/RecOut");
        }
        // A plain file under the hidden name blocks the move, and the folder must then go on being
        // used under its visible name.
        if (!movable)
            writeFile(hidden, "a file of that name");

        const QString expected = (movable ? hidden : visible) + name;
        QCOMPARE(getTempFolder(), expected);
        QCOMPARE(settings()->applicationParam("Temp/FolderPath").toString(), expected);
        // The unsaved recording must be readable at the returned path whether or not the folder
        // was moved.
        QCOMPARE(readFile(expected + "/RecOut/unsaved.mp4"), QByteArray("frames"));
        if (stored)
            QCOMPARE(getRecOutTempDir(), expected + "/RecOut");
        // After a move nothing may remain under the old name; without one it must still be there.
        QCOMPARE(QFileInfo::exists(visible), !movable);
    }

    void recordingTempFolderIsStoredOnce()
    {
        QTemporaryDir dir;
        settings()->setApplicationParam("Temp/FolderPath", dir.path() + "/one");
        QDir().mkpath(dir.path() + "/one");
        const QString first = getRecOutTempDir();
        QCOMPARE(first, dir.path() + "/one/RecOut");
        settings()->setApplicationParam("Temp/FolderPath", dir.path() + "/two");
        // The first call stored the "RecOut" path, so a later change of the temporary folder does
        // not move recordings. Just the first call derives it from that folder.
        QCOMPARE(getRecOutTempDir(), first);
    }

    // A probe name held by a link (planted by someone who can write the
    // folder) is passed over: the probe never writes where the link leads.
    void folderWritableProbeNeverFollowsALink_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("link to a file that is not there yet") << false;
        QTest::newRow("link to an existing file") << true;
    }

    void folderWritableProbeNeverFollowsALink()
    {
        QFETCH(bool, targetExists);
        QTemporaryDir dir;
        QTemporaryDir home;
        // Lies in a second temporary folder, so a write that followed the link would show up
        // outside the folder being probed.
        const QString victim = home.path() + "/.profile-of-the-user";
        if (targetExists)
            writeFile(victim, "the user's own");
        // "1.temp" is the first name the probe tries. Opening it for writing through the link
        // would create the target in one row and change it in the other.
        QVERIFY(QFile::link(victim, dir.path() + "/1.temp"));
        // Still true: a taken name does not make the folder unwritable, since the probe goes on to
        // another name.
        QVERIFY(isFolderWritable(dir.path()));
        QVERIFY(QFileInfo(dir.path() + "/1.temp").isSymLink());
        // Looks at the target itself: it must not have come into being in the first row, nor have
        // vanished in the second.
        QCOMPARE(QFileInfo::exists(victim), targetExists);
        if (targetExists)
            QCOMPARE(readFile(victim), QByteArray("the user's own"));
        // QDir::System is needed to list a link whose target does not exist. The planted link must
        // be the sole entry, which also shows that the probe removed its own file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            QStringList({"1.temp"}));
    }

    // The first two probe names are taken by ordinary files, so the probe needs a third. The
    // existing files must survive with their content, and the probe's own file must be gone
    // afterwards.
    void folderWritableWithExistingProbes()
    {
        QTemporaryDir dir;
        writeFile(dir.path() + "/1.temp", "mine");
        writeFile(dir.path() + "/1(0).temp", "mine too");
        QVERIFY(isFolderWritable(dir.path()));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"1(0).temp", "1.temp"}));
        QCOMPARE(readFile(dir.path() + "/1.temp"), QByteArray("mine"));
        // A missing folder counts as not writable.
        QVERIFY(!isFolderWritable(dir.path() + "/missing"));
    }

    void suffixIn_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("same case") << "/v/a.mp4"
                                   << "mp4" << true;
        // Upper and lower case are told apart, so "MP4" does not match "mp4".
        QTest::newRow("other case") << "/v/a.MP4"
                                    << "mp4" << false;
        QTest::newRow("in a list") << "/v/a.mkv"
                                   << "mp4;mkv;mov" << true;
        // The suffix is what follows the last dot, here "part"; the "mp4" before it does not
        // count.
        QTest::newRow("last dot counts") << "/v/a.mp4.part"
                                         << "mp4" << false;
    }

    void suffixIn()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(hasSuffixIn(file, text), expected);
    }

    void videoFolderHistoryDefault()
    {
        // The init step removed the stored list, so this is the default: the current video folder
        // first, then the product's folder under the user's movies.
        const QStringList history = getVideoFolderHistory();
        QCOMPARE(history.size(), 2);
        QCOMPARE(history[0], getVideoFolder());
        const YkProductInfo *product = YkProductInfo::instance();
        QCOMPARE(history[1],
            QStandardPaths::writableLocation(QStandardPaths::MoviesLocation) + "/"
                + product->companyFullName() + "/" + product->productNativeName());
        // Three entries come back in the same order, with no default added and none cut off,
        // although the default list has two.
        setVideoFolderHistory({"/x", "/y", "/z"});
        QCOMPARE(getVideoFolderHistory(), QStringList({"/x", "/y", "/z"}));
    }

    void adminStartFlag()
    {
        // The value's name is the full path of the program, so the flag applies to this one
        // executable. The trailing backslash belongs to the key and has to match between writing
        // and reading.
        const QString key = "Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers\\";
        const QString name = QCoreApplication::applicationFilePath();
        QVERIFY(setUserAdminStart(true));
        QCOMPARE(RegistryStore::instance()->value(key, name).toString(), QString("RUNASADMIN"));
        QVERIFY(setUserAdminStart(false));
        // Switching off writes a value of its own and does not delete the entry.
        QCOMPARE(RegistryStore::instance()->value(key, name).toString(), QString("NORUNASADMIN"));
    }

    void startsReportFailure_data()
    {
        QTest::addColumn<bool>("wait");
        QTest::addColumn<bool>("runas");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("how");
        QTest::newRow("detached, started") << false << false << true << "detached";
        QTest::newRow("detached, not started") << false << false << false << "detached";
        QTest::newRow("waited, failed") << true << false << false << "wait";
        // Asking for elevation does not change the way of starting here: the starter sees the same
        // "detached" or "wait" call as without it.
        QTest::newRow("elevated, started") << false << true << true << "detached";
        QTest::newRow("elevated, not started") << false << true << false << "detached";
        QTest::newRow("elevated and waited, failed") << true << true << false << "wait";
    }

    void startsReportFailure()
    {
        QFETCH(bool, wait);
        QFETCH(bool, runas);
        QFETCH(bool, succeeds);
        QFETCH(QString, how);
        FakeProcessStarter starter;
        starter.m_bSucceeds = succeeds;
        // Arguments reach the program one by one, quotes and blanks untouched.
        const QStringList arguments = {"-Task", "{a b}", "say \"hi\" -autoRun", "-Restart"};
        QCOMPARE(shellExecuteAsAdmin("/opt/t/loader", arguments, wait, runas), succeeds);
        // Exactly one start, even when it fails: there is no second attempt by another way.
        QCOMPARE(starter.m_lstStarts.size(), 1);
        QCOMPARE(starter.m_lstStarts[0], QStringList({how, "/opt/t/loader"}) + arguments);
    }

    void downloadIfChanged_data()
    {
        QTest::addColumn<QByteArray>("existing"); // empty: no file before
        QTest::addColumn<bool>("partialCompanion"); // a ".total" file beside it
        QTest::addColumn<int>("transferResult");
        QTest::addColumn<QByteArray>("delivered"); // what the transfer writes
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("transferred");
        QTest::addColumn<QByteArray>("finalContent"); // "-" = no file
        const QByteArray good = "the right bytes";
        QTest::newRow("already there") << good << false << 0 << QByteArray() << 0 << false << good;
        // A file whose checksum differs is fetched again and replaced by what the transfer
        // delivers.
        QTest::newRow("changed: downloaded again")
            << QByteArray("old") << false << 0 << good << 0 << true << good;
        QTest::newRow("new file") << QByteArray() << false << 0 << good << 0 << true << good;
        // The transfer itself reports success, but the content has the wrong checksum: the answer
        // is 1 and the file is removed.
        QTest::newRow("checksum mismatch after download")
            << QByteArray() << false << 0 << QByteArray("tampered") << 1 << true << QByteArray("-");
        // A transfer result of 4 is passed on as 2, while 2 and 7 in the rows below both become 1.
        // Callers can thus tell a failure to write from the rest.
        QTest::newRow("write failure")
            << QByteArray() << false << 4 << QByteArray() << 2 << true << QByteArray("-");
        QTest::newRow("transfer failure")
            << QByteArray() << false << 2 << QByteArray() << 1 << true << QByteArray("-");
        // Earlier builds kept a resumable part under the file's own name: it
        // waits beside it, where the download continues it.
        QTest::newRow("partial download kept for resuming")
            << QByteArray("the right") << true << 7 << QByteArray() << 1 << true << QByteArray("-");
    }

    void downloadIfChanged()
    {
        QFETCH(QByteArray, existing);
        QFETCH(bool, partialCompanion);
        QFETCH(int, transferResult);
        QFETCH(QByteArray, delivered);
        QFETCH(int, expected);
        QFETCH(bool, transferred);
        QFETCH(QByteArray, finalContent);
        QTemporaryDir dir;
        const QString file = dir.path() + "/setup.bin";
        if (!existing.isEmpty())
            writeFile(file, existing);
        // 15 is the length of "the right bytes", so the nine bytes of "the right" count as an
        // unfinished part of it.
        if (partialCompanion)
            writeFile(file + ".total", "15");
        bool called = false;
        // Replaces the real transfer. It captures local variables by reference and so must not
        // outlive this test.
        setDownloadHandler([&](const QString &url, const QString &target, DownloadProgressCallback, void *) {
            called = true;
            // For an unexpected address or target nothing is delivered, so rows that expect the
            // content fail.
            if (url != "https://example.invalid/setup.bin" || target != file)
                return 99;
            if (!delivered.isEmpty())
                writeFile(target, delivered);
            return transferResult;
        });
        const int result = downloadFileIfChanged(
            file, "https://example.invalid/setup.bin", md5Of("the right bytes"), nullptr, nullptr);
        // Removed before the first comparison, because a failed one leaves the function at once
        // and the handler would stay installed with references to dead variables.
        setDownloadHandler(nullptr);
        QCOMPARE(result, expected);
        QCOMPARE(called, transferred);
        if (finalContent == "-")
            QVERIFY(!QFile::exists(file));
        else
            QCOMPARE(readFile(file), finalContent);
        // The part that was stored under the file's own name must now be in ".part" unchanged,
        // ready to be continued.
        if (partialCompanion)
            QCOMPARE(readFile(file + ".part"), existing);
    }

    void downloadWithoutUrl()
    {
        bool called = false;
        setDownloadHandler([&](const QString &, const QString &, DownloadProgressCallback, void *) {
            called = true;
            return 0;
        });
        // An empty address answers 1, like a failed transfer, without calling the handler.
        QCOMPARE(downloadFileIfChanged("/tmp/x", QString(), "abc", nullptr, nullptr), 1);
        setDownloadHandler(nullptr);
        QVERIFY(!called);
    }

    void audioErrorClass_data()
    {
        QTest::addColumn<bool>("systemSound");
        QTest::addColumn<bool>("microphone");
        QTest::addColumn<QList<qint64>>("codes"); // c0, c1, c2
        QTest::addColumn<int>("expected");
        const QList<qint64> none = {0, 0, 0};
        QTest::newRow("mic: c1 denied") << false << true << QList<qint64>({0, kAccessDenied, 0}) << 1;
        QTest::newRow("mic: c2 denied") << false << true << QList<qint64>({0, 0, kAccessDenied}) << 1;
        // With the microphone alone, c0 plays no part: its denial is ignored, and c1 being in use
        // is no special case, so the general class 5 results.
        QTest::newRow("mic: other") << false << true << QList<qint64>({kAccessDenied, kInUse, 0}) << 5;
        QTest::newRow("sound: c0 denied") << true << false << QList<qint64>({kAccessDenied, 0, 0}) << 2;
        // The combination is tested before c0 alone: in use gives 2 by itself, but 3 together with
        // a denied c2.
        QTest::newRow("sound: in use and c2 denied")
            << true << false << QList<qint64>({kInUse, 0, kAccessDenied}) << 3;
        QTest::newRow("sound: in use") << true << false << QList<qint64>({kInUse, 0, 0}) << 2;
        QTest::newRow("sound: failure") << true << false << QList<qint64>({kFailure, 0, 0}) << 2;
        QTest::newRow("sound: none") << true << false << none << 5;
        // With both sources a denied c1 comes first and gives 1, although c0 in use would give 2
        // by itself.
        QTest::newRow("both: c1 denied") << true << true << QList<qint64>({kInUse, kAccessDenied, 0}) << 1;
        QTest::newRow("both: in use and c2 denied")
            << true << true << QList<qint64>({kInUse, 0, kAccessDenied}) << 3;
        QTest::newRow("both: failure") << true << true << QList<qint64>({kFailure, 0, 0}) << 2;
        // Unlike the row with system sound alone, where a denied c0 gives 2, the same code with
        // both sources gives the general class 5.
        QTest::newRow("both: c0 denied only") << true << true << QList<qint64>({kAccessDenied, 0, 0}) << 5;
    }

    void audioErrorClass()
    {
        QFETCH(bool, systemSound);
        QFETCH(bool, microphone);
        QFETCH(QList<qint64>, codes);
        QFETCH(int, expected);
        // Clears the results and the call count of the previous row, which the count below depends
        // on.
        FakeEngine::instance().reset();
        // The kind is part of the key, so codes[1] becomes the answer to
        // "scGetAudioDeviceError.1".
        for (int kind = 0; kind < codes.size(); ++kind)
            FakeEngine::instance().setResult(QString("scGetAudioDeviceError.%1").arg(kind), codes[kind]);
        QCOMPARE(getAudioErrCode(systemSound, microphone), expected);
        // The number of queries is fixed at five, whichever sources are asked about and whatever
        // the first answers say.
        QCOMPARE(FakeEngine::instance().callCount("scGetAudioDeviceError"), 5);
    }

    void audioErrorClassWithoutSources()
    {
        FakeEngine::instance().reset();
        // An error is prepared on purpose: the result 0 and the empty call list show that without
        // a source the engine is not asked at all.
        FakeEngine::instance().setResult("scGetAudioDeviceError.0", kAccessDenied);
        QCOMPARE(getAudioErrCode(false, false), 0);
        QCOMPARE(FakeEngine::instance().calls(), QStringList());
    }

    void restartAsksPolitelyAndReports()
    {
        FakePowerControl power;
        QFile events(YKGA::instance()->logFilePath());
        // The log may already hold events of earlier tests, so its size is noted first and just
        // what was added after it is read.
        const qint64 before = events.exists() ? events.size() : 0;
        restartComputer();
        QCOMPARE(power.m_lstRequests, QStringList({"reboot"}));
        QVERIFY(events.open(QIODevice::ReadOnly));
        events.seek(before);
        const QString added = QString::fromUtf8(events.readAll());
        // The fields are separated by tabs, with an empty one between the event's name and the
        // last 0. The added text is printed on failure.
        QVERIFY2(added.contains("\t0\tlaunchbehavior\tre_shutdown\t\t0"), qPrintable(added));
    }

    void restartSwitchesAutoStartOnForOneStart()
    {
        FakePowerControl power;
        // Starts from off for both values, so that finding them on afterwards can be put down to
        // the restart.
        ParameterInfo::instance()->setAutoRun(false);
        settings()->setApplicationParam("ResetAutoRun", false);
        restartComputer();
        QVERIFY(ParameterInfo::instance()->isAutoRun());
        // This mark records that automatic start was switched on by the restart and not by the
        // user.
        QCOMPARE(settings()->applicationParam("ResetAutoRun", false).toBool(), true);
        // The parameters are one shared object that init() does not reset, so the flag is put back
        // for later tests.
        ParameterInfo::instance()->setAutoRun(false);
    }

    void md5IgnoresCase()
    {
        QTemporaryDir dir;
        writeFile(dir.path() + "/f", "abc");
        // The stored digits are lower case, so the upper-case form shows that the comparison
        // ignores case.
        QVERIFY(isFileMd5Equal(dir.path() + "/f", md5Of("abc").toUpper()));
        QVERIFY(!isFileMd5Equal(dir.path() + "/f", md5Of("abd")));
        // Compared with the checksum of empty data, so a missing file that was treated as an empty
        // one would wrongly match.
        QVERIFY(!isFileMd5Equal(dir.path() + "/missing", md5Of("")));
    }
};

// Some of the tests open modal windows, so a QApplication is needed and not just a core
// application.
QTEST_MAIN(TestAppUtils)
#include "tst_AppUtils.moc"
