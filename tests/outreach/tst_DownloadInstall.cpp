// Installing a recommended product. A product that names a Debian package:
// the desktop's installer (a stand-in PackageKit on a private session bus)
// is asked for it, and it counts as installed once dpkg (a stand-in
// dpkg-query on PATH) lists it. A downloaded program, from the local
// server: the pinned checksum that alone lets it run (from the feed, or
// the product file, which wins), bounded retries, a server that ignores
// Range, stopping during a download, a refused start and a hostile product
// name.
#include "RecommendFixture.h"
#include "outreach/LocalHttpServer.h"

#include "RefusingHost.h"
#include "outreach/DownloadInstallThread.h"
#include "os/DebianPackages.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QThread>

#include <mutex>

namespace {
const QString kId = "3001";

// What a worker reported, received on the test's thread as a panel would.
class Reports : public QObject
{
public:
    explicit Reports(DownloadInstallThread *pWorker)
    {
        connect(pWorker, &DownloadInstallThread::installProgress, this,
            [this](int, QString, qlonglong nDone, qlonglong nAll) { lstProgress << qMakePair(nDone, nAll); });
        connect(pWorker, &DownloadInstallThread::downloadError, this, [this] { ++nDownloadErrors; });
        connect(pWorker, &DownloadInstallThread::nospaceError, this, [this] { ++nNoSpace; });
        connect(pWorker, &DownloadInstallThread::installError, this, [this](int, QString, QString strPath) {
            lstInstallErrors << strPath;
        });
        connect(pWorker, &DownloadInstallThread::startInstall, this, [this] { ++nStartInstall; });
        connect(pWorker, &DownloadInstallThread::installProductFinished, this,
            [this](int, QString, int nCode) { lstCodes << nCode; });
        connect(pWorker, &QThread::finished, this, [this] { bEnded = true; });
    }
    QList<QPair<qlonglong, qlonglong>> lstProgress;
    int nDownloadErrors = 0;
    int nNoSpace = 0;
    int nStartInstall = 0;
    QStringList lstInstallErrors;
    QList<int> lstCodes;
    bool bEnded = false;
};


// The desktop's installer: records each request and answers as told
// ("install": adds the packages to the stand-in dpkg's list, then answers;
// "refuse": the user said no; "wait": never answers).
class StandInPackageKit : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PackageKit.Modify")
public:
    StandInPackageKit(const QString &strInstalledList)
        : m_strInstalledList(strInstalledList)
    {
    }
    QStringList requests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QStringList copy;
        for (const QString &strRequest : m_lstRequests)
            copy << QString(strRequest.constData(), strRequest.size());
        return copy;
    }
    void setMode(const QString &strMode)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_strMode = QString(strMode.constData(), strMode.size());
        m_lstRequests.clear();
    }

public slots:
    void InstallPackageNames(uint nXid, const QStringList &lstNames, const QString &strInteraction)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lstRequests << QString("%1 %2 %3").arg(nXid).arg(lstNames.join(',')).arg(strInteraction);
        if (m_strMode == "refuse") {
            sendErrorReply("org.freedesktop.PackageKit.Modify.Cancelled", "the user cancelled");
        } else if (m_strMode == "wait") {
            setDelayedReply(true);
        } else {
            QFile list(m_strInstalledList);
            if (list.open(QIODevice::Append))
                list.write(lstNames.join('\n').toUtf8() + "\n");
        }
    }

private:
    std::mutex m_mutex;
    QString m_strInstalledList;
    QString m_strMode = "install";
    QStringList m_lstRequests;
};
} // namespace

class TstDownloadInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        startDesktopInstaller();
        QVERIFY(serveInstaller(m_server, &m_installer));
        m_server.setReply("/ignores-range", LocalHttpServer::fixed(200, m_installer));
        m_server.setReply("/slow", LocalHttpServer::trickling());
        OutreachHost::setInstance(&m_host);
        DownloadInstallThread::setInstallCheck(200, 10);
        qputenv("FAKE_INSTALLER_DELAY", "1");
    }

    void cleanupTestCase()
    {
        OutreachHost::setInstance(nullptr);
        QDBusConnection::disconnectFromBus("packagekit-service");
        m_busThread.quit();
        m_busThread.wait();
        m_bus.terminate(); // passed on to the daemon
        m_bus.waitForFinished(5000);
    }

    void init()
    {
        m_server.clearRequests();
        m_host.bRefuse = false;
        prepareFakeInstall(m_dir.path());
        QFile::remove(m_strInstalledList);
        m_pPackageKit->setMode("install");
        QDir logs(m_host.logFolder());
        for (const QString &strName : logs.entryList(QDir::Files))
            logs.remove(strName);
        QVERIFY(loadProductParams(m_dir.path(), {{"RecommendSha256_" + kId, sha256Hex(m_installer)}}));
    }

    // A product naming a Debian package: the desktop's installer is asked
    // for it (no parent window, its window closed when done) and the
    // product is installed once dpkg lists it; a refusal, a name that is
    // no package name or no installer on the bus is a failure, and nothing
    // is downloaded or run.
    void package_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("mode"); // the installer's answer; "absent": none on the bus
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("asked");
        QTest::newRow("installed") << "video-editor" << "install" << 0 << true;
        QTest::newRow("the user refuses") << "video-editor" << "refuse" << 2 << true;
        QTest::newRow("no installer on the bus") << "video-editor" << "absent" << 2 << false;
        QTest::newRow("an option for a name") << "--purge" << "install" << 2 << false;
        QTest::newRow("two names in one") << "editor other" << "install" << 2 << false;
        QTest::newRow("a path for a name") << "../../etc/passwd" << "install" << 2 << false;
    }

    void package()
    {
        QFETCH(QString, package);
        QFETCH(QString, mode);
        QFETCH(int, code);
        QFETCH(bool, asked);
        m_pPackageKit->setMode(mode);
        QDBusConnection service = QDBusConnection(QStringLiteral("packagekit-service"));
        if (mode == "absent")
            QVERIFY(service.unregisterService("org.freedesktop.PackageKit"));
        QVERIFY(!DebianPackages::isInstalled("video-editor"));
        DownloadInstallThread *pWorker = DownloadInstallThread::createThread(
            kId.toInt(), kId, "Editor", m_server.url("/installer"), sha256Hex(m_installer), package);
        Reports reports(pWorker);
        pWorker->start();
        QTRY_VERIFY_WITH_TIMEOUT(reports.bEnded, 20000);
        if (mode == "absent")
            QVERIFY(service.registerService("org.freedesktop.PackageKit"));
        QCOMPARE(reports.lstCodes, QList<int>{code});
        QCOMPARE(m_pPackageKit->requests(), asked ? QStringList{"0 " + package + " hide-finished"} : QStringList());
        QCOMPARE(reports.lstInstallErrors.size(), code == 0 ? 0 : 1);
        QCOMPARE(DebianPackages::isInstalled("video-editor"), code == 0);
        if (code == 0)
            QCOMPARE(reports.lstProgress.last(), qMakePair(qlonglong(1), qlonglong(1)));
        QVERIFY(m_server.requests().isEmpty());
        QCOMPARE(lines(m_dir.path() + "/installer.log"), QStringList());
        QVERIFY(!DownloadInstallThread::findThread(kId));
    }

    // Closing the popup while the installer still asks the user ends the
    // worker at once, with code 1.
    void stopWhileTheInstallerAsks()
    {
        m_pPackageKit->setMode("wait");
        DownloadInstallThread *pWorker = DownloadInstallThread::createThread(
            kId.toInt(), kId, "Editor", QString(), QString(), "video-editor");
        Reports reports(pWorker);
        pWorker->start();
        QTRY_COMPARE(m_pPackageKit->requests().size(), 1);
        QElapsedTimer timer;
        timer.start();
        DownloadInstallThread::releaseAll();
        QVERIFY2(timer.elapsed() < 3000, "the window is free again at once");
        QTRY_VERIFY_WITH_TIMEOUT(reports.bEnded, 10000);
        QCOMPARE(reports.lstCodes, QList<int>{1});
    }

    void safeName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << "Video Editor 2.0" << "Video Editor 2.0";
        QTest::newRow("up and out") << "../../x" << "_.._x";
        QTest::newRow("absolute") << "/etc/passwd" << "_etc_passwd";
        QTest::newRow("switch inside") << "a\" /DIR=/tmp" << "a_ _DIR__tmp";
        QTest::newRow("empty") << "" << "";
    }

    void safeName()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(DownloadInstallThread::safeName(name), safe);
    }

    // Only a program whose SHA-256 is pinned runs (in the feed, or in the
    // product file, whose pin wins); one that is not is kept in the logs
    // folder under a safe name. It runs as it is, without an installer's
    // switches.
    void install_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("feedPin"); // "match", "other", ""
        QTest::addColumn<QString>("productPin"); // the same
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("keptFile"); // in the logs folder; "" none
        QTest::newRow("pinned in the feed: run") << "Editor" << "match" << "" << 0 << "";
        QTest::newRow("pinned in the product file: run") << "Editor" << "" << "match" << 0 << "";
        QTest::newRow("no pin: kept, not run") << "Editor" << "" << "" << 2 << "Editor";
        QTest::newRow("feed pin of another file: kept, not run") << "Editor" << "other" << "" << 2 << "Editor";
        QTest::newRow("the product file's pin wins") << "Editor" << "match" << "other" << 2 << "Editor";
        QTest::newRow("name leaving the logs folder") << "../../x" << "" << "" << 2 << "_.._x";
        QTest::newRow("no name") << "" << "" << "" << 2 << "product-" + kId;
    }

    void install()
    {
        QFETCH(QString, name);
        QFETCH(QString, feedPin);
        QFETCH(QString, productPin);
        QFETCH(int, code);
        QFETCH(QString, keptFile);
        const auto pin = [this](const QString &strKind) {
            return strKind == "match" ? sha256Hex(m_installer) : strKind == "other" ? sha256Hex("x") : QString();
        };
        QVERIFY(loadProductParams(m_dir.path(), {{"RecommendSha256_" + kId, pin(productPin)}}));
        DownloadInstallThread *pWorker = DownloadInstallThread::createThread(
            kId.toInt(), kId, name, m_server.url("/installer"), pin(feedPin));
        Reports reports(pWorker);
        QCOMPARE(DownloadInstallThread::findThread(kId), pWorker);
        pWorker->start();
        QTRY_VERIFY_WITH_TIMEOUT(reports.bEnded, 20000);
        QCOMPARE(reports.lstCodes, QList<int>{code});
        QVERIFY(!reports.lstProgress.isEmpty());
        QCOMPARE(reports.lstProgress.last(), qMakePair(qlonglong(m_installer.size()), qlonglong(m_installer.size())));
        QCOMPARE(reports.nDownloadErrors, 0);
        QCOMPARE(reports.lstInstallErrors.size(), code == 0 ? 0 : 1);
        QCOMPARE(reports.nStartInstall, code == 0 ? 1 : 0);
        QVERIFY(!DownloadInstallThread::findThread(kId));
        QCOMPARE(lines(m_dir.path() + "/installer.log"), code == 0 ? QStringList{"run"} : QStringList());
        QCOMPARE(m_pPackageKit->requests(), QStringList());
        const QStringList lstLeft = QDir(m_host.logFolder()).entryList({"Editor*", "_*", "product-*"}, QDir::Files);
        QCOMPARE(lstLeft, keptFile.isEmpty() ? QStringList() : QStringList{keptFile});
        if (!keptFile.isEmpty())
            QCOMPARE(readBytes(m_host.logFolder() + "/" + keptFile), m_installer);
    }

    // A reply with an error status is tried once more, a failed transfer a
    // few times with growing pauses; then the download is given up.
    void failedDownloadsAreBounded_data()
    {
        QTest::addColumn<bool>("closedPort");
        QTest::addColumn<int>("errors");
        QTest::newRow("404") << false << 2;
        QTest::newRow("nothing listening") << true << 4;
    }

    void failedDownloadsAreBounded()
    {
        QFETCH(bool, closedPort);
        QFETCH(int, errors);
        QString strUrl = m_server.url("/missing");
        if (closedPort) {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            strUrl = QString("http://127.0.0.1:%1/x").arg(probe.serverPort());
        }
        DownloadInstallThread *pWorker = DownloadInstallThread::createThread(kId.toInt(), kId, "Editor", strUrl);
        Reports reports(pWorker);
        pWorker->start();
        QTRY_VERIFY_WITH_TIMEOUT(reports.bEnded, 20000);
        QCOMPARE(reports.nDownloadErrors, errors);
        QCOMPARE(reports.lstCodes, QList<int>{1});
        if (!closedPort)
            QCOMPARE(m_server.requests().size(), errors);
        QCOMPARE(QDir(m_host.logFolder()).entryList({"Editor*"}, QDir::Files), QStringList());
    }

    // A part left by an earlier attempt is asked to be continued; a server
    // that sends the whole file instead still gives the same installer.
    void serverIgnoringRange()
    {
        const QString strInstaller = m_host.logFolder() + "/Editor";
        QVERIFY(writeBytes(strInstaller + ".part", m_installer.left(100)));
        QVERIFY(writeBytes(strInstaller + ".total", QByteArray::number(m_installer.size())));
        DownloadInstallThread *pWorker
            = DownloadInstallThread::createThread(kId.toInt(), kId, "Editor", m_server.url("/ignores-range"));
        Reports reports(pWorker);
        pWorker->start();
        QTRY_VERIFY_WITH_TIMEOUT(reports.bEnded, 20000);
        QCOMPARE(reports.lstCodes, QList<int>{0});
        QCOMPARE(m_server.requests().first().baRange, QByteArray("bytes=100-"));
        QCOMPARE(lines(m_dir.path() + "/installer.log").value(0), QString("run"));
    }

    // Closing the popup stops a download at once: code 1, nothing left.
    void stopDuringDownload()
    {
        DownloadInstallThread *pWorker
            = DownloadInstallThread::createThread(kId.toInt(), kId, "Editor", m_server.url("/slow"));
        Reports reports(pWorker);
        pWorker->start();
        QTRY_VERIFY_WITH_TIMEOUT(!reports.lstProgress.isEmpty(), 20000);
        QElapsedTimer timer;
        timer.start();
        DownloadInstallThread::releaseAll();
        QVERIFY2(timer.elapsed() < 3000, "the window is free again at once");
        QCOMPARE(DownloadInstallThread::runningCount(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(reports.bEnded, 10000);
        QCOMPARE(reports.lstCodes, QList<int>{1});
        QCOMPARE(reports.nDownloadErrors, 0);
        QCOMPARE(QDir(m_host.logFolder()).entryList({"Editor*"}, QDir::Files), QStringList());
    }

    // The installer's start refused: an error, no result, the worker gone
    // from the registry and the installer kept for the next try.
    void refusedStart()
    {
        m_host.bRefuse = true;
        DownloadInstallThread *pWorker
            = DownloadInstallThread::createThread(kId.toInt(), kId, "Editor", m_server.url("/installer"));
        Reports reports(pWorker);
        pWorker->start();
        QTRY_VERIFY_WITH_TIMEOUT(reports.bEnded, 20000);
        QCOMPARE(reports.lstInstallErrors, QStringList{m_host.logFolder() + "/Editor"});
        QCOMPARE(reports.lstCodes, QList<int>());
        QVERIFY(!DownloadInstallThread::findThread(kId));
        QCOMPARE(readBytes(m_host.logFolder() + "/Editor"), m_installer);
    }

private:
    // A session bus of the test's own with the stand-in installer on it,
    // and a stand-in dpkg-query first on PATH that lists what it installed.
    void startDesktopInstaller()
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            QSKIP("dbus-daemon is not installed");
        // Bounded in time, so that a crashed test leaves no bus daemon behind.
        m_bus.start("timeout", {"120", "dbus-daemon", "--session", "--nofork", "--print-address"});
        QVERIFY(m_bus.waitForStarted(5000));
        while (!m_bus.canReadLine() && m_bus.waitForReadyRead(5000)) { }
        const QString strAddress = QString::fromUtf8(m_bus.readLine()).trimmed();
        QVERIFY(!strAddress.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", strAddress.toUtf8());
        m_strInstalledList = m_dir.filePath("dpkg-installed.txt");
        m_pPackageKit = new StandInPackageKit(m_strInstalledList);
        m_pPackageKit->moveToThread(&m_busThread);
        m_busThread.start();
        QDBusConnection service = QDBusConnection::connectToBus(strAddress, "packagekit-service");
        QVERIFY(service.isConnected());
        QVERIFY(service.registerObject("/org/freedesktop/PackageKit", m_pPackageKit, QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService("org.freedesktop.PackageKit"));
        QVERIFY(QDir().mkpath(m_dir.filePath("bin")));
        QFile dpkg(m_dir.filePath("bin/dpkg-query"));
        QVERIFY(dpkg.open(QIODevice::WriteOnly));
        // "dpkg-query -W -f=${Status} -- NAME", as dpkg answers it.
        dpkg.write(QString("#!/bin/sh\nfor last; do :; done\n"
                           "if grep -qxF -- \"$last\" '%1' 2>/dev/null; then printf 'install ok installed'; exit 0; fi\n"
                           "echo \"dpkg-query: no packages found matching $last\" >&2; exit 1\n")
                       .arg(m_strInstalledList)
                       .toUtf8());
        dpkg.close();
        QVERIFY(dpkg.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("PATH", QFile::encodeName(m_dir.filePath("bin")) + ":" + qgetenv("PATH"));
    }

    QProcess m_bus;
    QThread m_busThread;
    StandInPackageKit *m_pPackageKit = nullptr;
    QString m_strInstalledList;
    QTemporaryDir m_dir;
    LocalHttpServer m_server;
    QByteArray m_installer;
    RefusingHost m_host;
};

QTEST_MAIN(TstDownloadInstall)
#include "tst_DownloadInstall.moc"
