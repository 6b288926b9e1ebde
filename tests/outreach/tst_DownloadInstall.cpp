// Download and silent install of a recommended product against the local
// server and the stand-in installer: the installer's switches, the pinned
// checksum that alone lets an installer run, bounded retries, a server that
// ignores Range, stopping during a download, a refused start and a hostile
// product name.
#include "RecommendFixture.h"
#include "outreach/LocalHttpServer.h"

#include "RefusingHost.h"
#include "outreach/DownloadInstallThread.h"

#include <QCoreApplication>
#include <QDir>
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


QString installFolderParent()
{
    QDir dir(QCoreApplication::applicationDirPath());
    dir.cdUp();
    return dir.path();
}
} // namespace

class TstDownloadInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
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
    }

    void init()
    {
        m_server.clearRequests();
        m_host.bRefuse = false;
        prepareFakeInstall(m_dir.path(), kId);
        QDir logs(m_host.logFolder());
        for (const QString &strName : logs.entryList(QDir::Files))
            logs.remove(strName);
        QVERIFY(loadProductParams(m_dir.path(), {{"RecommendSha256_" + kId, sha256Hex(m_installer)}}));
    }

    void arguments_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("en") << "/opt/apps" << "Editor" << "en"
                            << QStringList{"/VERYSILENT", "/DIR=/opt/apps/Editor", "/SUPPRESSMSGBOXES"};
        QTest::newRow("de") << "/opt/apps" << "Editor" << "de"
                            << QStringList{"/VERYSILENT", "/DIR=/opt/apps/Editor", "/SUPPRESSMSGBOXES", "/LANG=de"};
        QTest::newRow("no name: the id") << "C:/Apps/Rec" << "" << "en"
                                         << QStringList{"/VERYSILENT", "/DIR=C:/Apps/Rec/3001", "/SUPPRESSMSGBOXES"};
        QTest::newRow("no parent") << "" << "Editor" << "en" << QStringList{"/VERYSILENT", "/SUPPRESSMSGBOXES"};
    }

    void arguments()
    {
        QFETCH(QString, parent);
        QFETCH(QString, name);
        QFETCH(QString, language);
        QFETCH(QStringList, arguments);
        QCOMPARE(DownloadInstallThread::installerArguments(parent, name, kId, language), arguments);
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

    // Only an installer whose SHA-256 is pinned for its product runs; one
    // that is not is kept in the logs folder under a safe name.
    void install_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pin"); // "match", "none", "other"
        QTest::addColumn<QString>("registeredId");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("ran");
        QTest::addColumn<QString>("keptFile"); // in the logs folder; "" none
        QTest::newRow("pinned, installed") << "Editor" << "match" << kId << 0 << true << "";
        QTest::newRow("no pin: kept, not run") << "Editor" << "none" << kId << 2 << false << "Editor.exe";
        QTest::newRow("other pin: kept, not run") << "Editor" << "other" << kId << 2 << false << "Editor.exe";
        QTest::newRow("name leaving the logs folder") << "../../x" << "none" << kId << 2 << false << "_.._x.exe";
        QTest::newRow("ran, never registered") << "Editor" << "match" << "9999" << 2 << true << "";
    }

    void install()
    {
        QFETCH(QString, name);
        QFETCH(QString, pin);
        QFETCH(QString, registeredId);
        QFETCH(int, code);
        QFETCH(bool, ran);
        QFETCH(QString, keptFile);
        qputenv("FAKE_INSTALLER_ID", registeredId.toUtf8());
        const QString strPin = pin == "match" ? sha256Hex(m_installer) : pin == "other" ? sha256Hex("x") : "";
        QVERIFY(loadProductParams(m_dir.path(), {{"RecommendSha256_" + kId, strPin}}));
        DownloadInstallThread *pWorker
            = DownloadInstallThread::createThread(kId.toInt(), kId, name, m_server.url("/installer"));
        Reports reports(pWorker);
        QCOMPARE(DownloadInstallThread::findThread(kId), pWorker);
        pWorker->start();
        QTRY_VERIFY_WITH_TIMEOUT(reports.bEnded, 20000);
        QCOMPARE(reports.lstCodes, QList<int>{code});
        QVERIFY(!reports.lstProgress.isEmpty());
        QCOMPARE(reports.lstProgress.last(), qMakePair(qlonglong(m_installer.size()), qlonglong(m_installer.size())));
        QCOMPARE(reports.nDownloadErrors, 0);
        QCOMPARE(reports.lstInstallErrors.size(), code == 0 ? 0 : 1);
        QCOMPARE(reports.nStartInstall, ran ? 1 : 0);
        QVERIFY(!DownloadInstallThread::findThread(kId));
        const QStringList lstRun = lines(m_dir.path() + "/installer.log");
        if (ran) {
            QCOMPARE(lstRun, QStringList({"run", "/VERYSILENT", "/DIR=" + installFolderParent() + "/" + name,
                                 "/SUPPRESSMSGBOXES"}));
        } else {
            QCOMPARE(lstRun, QStringList());
        }
        const QStringList lstLeft = QDir(m_host.logFolder()).entryList({"*.exe*"}, QDir::Files);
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
        QCOMPARE(QDir(m_host.logFolder()).entryList({"*.exe*"}, QDir::Files), QStringList());
    }

    // A part left by an earlier attempt is asked to be continued; a server
    // that sends the whole file instead still gives the same installer.
    void serverIgnoringRange()
    {
        const QString strInstaller = m_host.logFolder() + "/Editor.exe";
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
        QCOMPARE(QDir(m_host.logFolder()).entryList({"*.exe*"}, QDir::Files), QStringList());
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
        QCOMPARE(reports.lstInstallErrors, QStringList{m_host.logFolder() + "/Editor.exe"});
        QCOMPARE(reports.lstCodes, QList<int>());
        QVERIFY(!DownloadInstallThread::findThread(kId));
        QCOMPARE(readBytes(m_host.logFolder() + "/Editor.exe"), m_installer);
    }

private:
    QTemporaryDir m_dir;
    LocalHttpServer m_server;
    QByteArray m_installer;
    RefusingHost m_host;
};

QTEST_MAIN(TstDownloadInstall)
#include "tst_DownloadInstall.moc"
