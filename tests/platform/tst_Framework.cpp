#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <QtTest>
#include <cstdio>
#include <cstring>

#include "Framework/Framework.h"
#include "Framework/YKGA.h"
#include "Framework/YkApplicationUpdate.h"
#include "Framework/YkCurlWrapper.h"
#include "Framework/YkFileUtils.h"
#include "Framework/YkInstallInfo.h"
#include "Framework/YkResourceMgr.h"

namespace {

QStringList s_lstHookLines;
void collectLine(const char *text)
{
    s_lstHookLines.append(QString::fromUtf8(text));
}

// A tiny HTTP server on its own thread: answers each request by its path.
class HttpThread : public QThread
{
public:
    quint16 port = 0;
    QSemaphore ready;

protected:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        port = server.serverPort();
        ready.release();
        while (!isInterruptionRequested()) {
            if (!server.waitForNewConnection(50))
                continue;
            QTcpSocket *socket = server.nextPendingConnection();
            QByteArray request;
            while (!request.contains("\r\n\r\n") && socket->waitForReadyRead(2000))
                request += socket->readAll();
            const QByteArray path = request.split(' ').value(1);
            QByteArray answer;
            if (path == "/feed.xml")
                answer = "HTTP/1.1 200 OK\r\nContent-Length: 12\r\nConnection: close\r\n\r\n<feed/>\n\t ok";
            else if (path == "/moved")
                answer = "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n"
                         "Connection: close\r\n\r\n";
            else
                answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\ngone";
            socket->write(answer);
            socket->waitForBytesWritten(2000);
            socket->disconnectFromHost();
            if (socket->state() != QAbstractSocket::UnconnectedState)
                socket->waitForDisconnected(1000);
            delete socket;
        }
    }
};

} // namespace

class TstFramework : public QObject
{
    Q_OBJECT
private slots:
    void startUpGatesLetTheProgramRun();
    void logHookReceivesFrameworkLines();
    void machineIdIsStableAndHidesTheSystemId();
    void statisticsStayInALocalFile();
    void osLikePaths_data();
    void osLikePaths();
    void writableFolders();
    void installInfo();
    void httpGet();
    void customizedWidgetStyle();
};

void TstFramework::startUpGatesLetTheProgramRun()
{
    char arg0[] = "tst_Framework";
    char *argv[] = {arg0, nullptr};
    QVERIFY(Framework::init(0, 1, argv));
    QVERIFY(!Framework::isAppUsedToPopUrl());
    QVERIFY(Framework::forceUpdatedCheck(nullptr));
    QVERIFY(!Framework::applicationUpdate()->isChecking());
    Framework::setAboutIcnShow(false);
    QVERIFY(!Framework::isAboutIcnShow());
    Framework::setAboutIcnShow(true);
    Framework::startService();
    QVERIFY(Framework::isServiceStarted());
    Framework::uninit();
    QVERIFY(!Framework::isInited());
}

void TstFramework::logHookReceivesFrameworkLines()
{
    s_lstHookLines.clear();
    Framework::m_pLog = collectLine;
    Framework::startService();
    Framework::m_pLog = nullptr;
    QCOMPARE(s_lstHookLines.size(), 1);
    QVERIFY(s_lstHookLines.first().contains("started"));
}

void TstFramework::machineIdIsStableAndHidesTheSystemId()
{
    char first[260];
    char second[260];
    std::memset(first, 'x', sizeof(first));
    QVERIFY(Framework::getMachineID(first));
    QVERIFY(Framework::getMachineID(second));
    const QString id = QString::fromLatin1(first);
    QCOMPARE(id, QString::fromLatin1(second));
    QCOMPARE(id.size(), 32);
    QVERIFY(QRegularExpression("^[0-9A-F]{32}$").match(id).hasMatch());
    QCOMPARE(first[32], '\0');

    QFile system("/etc/machine-id");
    if (system.open(QIODevice::ReadOnly))
        QVERIFY(!id.contains(QString::fromLatin1(system.readAll().trimmed()), Qt::CaseInsensitive));

    // Another process of this machine gets the same identifier.
    QProcess other;
    other.start(QCoreApplication::applicationFilePath(), {"--print-machine-id"});
    QVERIFY(other.waitForFinished(10000));
    QCOMPARE(QString::fromLatin1(other.readAllStandardOutput()).trimmed(), id);
}

void TstFramework::statisticsStayInALocalFile()
{
    YKGA *ga = YKGA::instance();
    const QString file = ga->logFilePath();
    QCOMPARE(QFileInfo(file).absolutePath(), YkResourceMgr::instance()->logsDir());
    QFile::remove(file);
    ga->startService(4);
    ga->startOneceTimeCheck();
    ga->CEIP("launchbehavior", "minimize", 0, "", 0);
    ga->CEIP("c_recorderbehavior", "record_profile", 5, "v1_c0\tr1\nm0", 3);
    ga->stopService();

    QFile log(file);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    const QStringList first = lines.at(0).split('\t');
    QCOMPARE(first.mid(1), (QStringList{"0", "launchbehavior", "minimize", "", "0"}));
    QVERIFY(QDateTime::fromString(first.at(0), Qt::ISODate).isValid());
    // Separators inside a field cannot break the one-line-per-event form.
    QCOMPARE(lines.at(1).split('\t').mid(1),
        (QStringList{"5", "c_recorderbehavior", "record_profile", "v1_c0 r1 m0", "3"}));
}

void TstFramework::osLikePaths_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("already clean") << "/home/user/Videos"
                                   << "/home/user/Videos";
    QTest::newRow("trailing separator") << "/home/user/Videos/"
                                        << "/home/user/Videos";
    QTest::newRow("doubled separators") << "/home//user///Videos"
                                        << "/home/user/Videos";
    QTest::newRow("dot parts") << "/home/user/./Music/../Videos"
                               << "/home/user/Videos";
    QTest::newRow("backslash is a name character") << "/tmp/a\\b/"
                                                   << "/tmp/a\\b";
    QTest::newRow("empty") << ""
                           << "";
}

void TstFramework::osLikePaths()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(YkFileUtils::makeOSLikePath(input), expected);
}

void TstFramework::writableFolders()
{
    QTemporaryDir dir;
    QVERIFY(YkFileUtils::isFolderPathWritable(dir.path()));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 0);
    QVERIFY(!YkFileUtils::isFolderPathWritable(dir.path() + "/missing"));
    QVERIFY(!YkFileUtils::isFolderPathWritable(""));
    QFile plain(dir.filePath("file"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(!YkFileUtils::isFolderPathWritable(plain.fileName()));
    QVERIFY(!YkFileUtils::isFolderPathWritable("/proc/1"));
}

void TstFramework::installInfo()
{
    QString path = "stale";
    QString version = "stale";
    QFile::remove(YkInstallInfo::registerFilePath());
    QVERIFY(!YkInstallInfo::latestPathAndVersin("2001", path, version));
    QVERIFY(path.isEmpty());
    QVERIFY(version.isEmpty());

    QTemporaryDir installed;
    QJsonObject reg{{"2001", QJsonObject{{"path", installed.path()}, {"version", "3.2.1"}}},
        {"2002", QJsonObject{{"path", installed.path() + "/uninstalled"}, {"version", "1.0"}}}};
    QFile file(YkInstallInfo::registerFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(reg).toJson());
    file.close();
    QVERIFY(YkInstallInfo::latestPathAndVersin("2001", path, version));
    QCOMPARE(path, installed.path());
    QCOMPARE(version, QString("3.2.1"));
    QVERIFY(!YkInstallInfo::latestPathAndVersin("2002", path, version));
    QVERIFY(path.isEmpty());
    QFile::remove(YkInstallInfo::registerFilePath());
}

void TstFramework::httpGet()
{
    HttpThread server;
    // Stops the server also when a check fails half-way.
    struct Stopper
    {
        HttpThread &thread;
        ~Stopper()
        {
            thread.requestInterruption();
            thread.wait();
        }
    } stopper{server};
    server.start();
    server.ready.acquire();
    const QString base = QString("http://127.0.0.1:%1").arg(server.port);

    YkCurlWrapper curl;
    QCOMPARE(curl.get(base + "/feed.xml"), 0);
    QCOMPARE(curl.result(), 0);
    QCOMPARE(curl.getContents(), QByteArray("<feed/>\n\t ok"));

    QVERIFY(curl.get(base + "/missing") != 0);
    QCOMPARE(curl.httpCode(), 404L);

    // Only web addresses are fetched, also behind a redirect.
    QVERIFY(curl.get("file:///etc/hostname") != 0);
    QVERIFY(curl.getContents().isEmpty());
    QVERIFY(curl.get(base + "/moved") != 0);
    QVERIFY(!curl.getContents().contains("root:"));

    server.requestInterruption();
    server.wait();
    QVERIFY(curl.get(base + "/feed.xml") != 0); // nobody listens any more
}

void TstFramework::customizedWidgetStyle()
{
    QWidget widget;
    QVERIFY(Framework::customizeWidgetStyle(&widget));
    QVERIFY(widget.testAttribute(Qt::WA_StyledBackground));
    QVERIFY(!Framework::customizeWidgetStyle(nullptr));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (app.arguments().contains("--print-machine-id")) {
        char id[260];
        Framework::getMachineID(id);
        std::printf("%s\n", id);
        return 0;
    }
    TstFramework test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Framework.moc"
