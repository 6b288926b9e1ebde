/*
 * Exercises the framework's services from the outside: start and stop, log hook, machine id,
 * statistics file, path and folder helpers, install register, HTTP fetches, and bounded reading of
 * files and XML. The tests use real resources such as temporary folders, named pipes, a small HTTP
 * server on its own thread and a second process. For that process main() has a second role: with
 * --print-machine-id it prints the id and ends without running tests. The tests share one process
 * and run in the order declared, so in a full run the later ones call the framework after the
 * first has shut it down with uninit().
 */
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <QTest>
#include <QAbstractSocket>
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHostAddress>
#include <QIODevice>
#include <QObject>
#include <QRegularExpression>
#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "Framework/Framework.h"
#include "Framework/YKGA.h"
#include "Framework/YkApplicationUpdate.h"
#include "Framework/YkBoundedXml.h"
#include "Framework/YkCurlWrapper.h"
#include "Framework/YkFileUtils.h"
#include "Framework/YkInstallInfo.h"
#include "Framework/YkRegularFile.h"
#include "Framework/YkResourceMgr.h"

#include <atomic>

namespace {

// The hook is a plain function without an object to write to, so its lines gather here. A test has
// to clear the list before it counts.
QStringList s_lstHookLines;
void collectLine(const char *text)
{
    s_lstHookLines.append(QString::fromUtf8(text));
}

// A tiny HTTP server on its own thread: answers each request by its path.
class HttpThread : public QThread
{
public:
    // Set on the server's thread; atomic, as the hand-over through the
    // semaphore is not one the thread sanitizer can see.
    std::atomic<quint16> port{0};
    // Released once the port is known. The test acquires it before reading the port, which would
    // otherwise still be 0.
    QSemaphore ready;

protected:
    void run() override
    {
        // Created inside run() so that it belongs to this thread. There is no event loop here; the
        // waitFor calls drive the sockets.
        QTcpServer server;
        // No port is given, so the system picks a free one and parallel test runs don't collide.
        server.listen(QHostAddress::LocalHost);
        port = server.serverPort();
        ready.release();
        while (!isInterruptionRequested()) {
            // The short wait bounds how long a request to stop goes unnoticed while no client
            // connects: about 50 ms.
            if (!server.waitForNewConnection(50))
                continue;
            QTcpSocket *socket = server.nextPendingConnection();
            QByteArray request;
            // A request may arrive in several pieces, so reading goes on until the blank line that
            // ends the headers, or until two seconds pass without data.
            while (!request.contains("\r\n\r\n") && socket->waitForReadyRead(2000))
                request += socket->readAll();
            // "GET /feed.xml HTTP/1.1" split at spaces has the path at index 1. For a request that
            // is too short, value() gives an empty array, which ends in the 404 answer.
            const QByteArray path = request.split(' ').value(1);
            QByteArray answer;
            // The body's 12 bytes are 7 for the tag, a newline, a tab, a space and "ok".
            // Content-Length has to follow when the text is changed.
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
            // The connection may already be closed at this point, and waiting for it then would
            // only bring a warning from Qt.
            if (socket->state() != QAbstractSocket::UnconnectedState)
                socket->waitForDisconnected(1000);
            // The server is the socket's parent and would otherwise keep each finished socket
            // until the thread ends.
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
    void regularFilesOnly_data();
    void regularFilesOnly();
    void boundedXml_data();
    void boundedXml();
};

void TstFramework::startUpGatesLetTheProgramRun()
{
    // The entries of argv are char *, so the name needs a writable array. The null at argv[argc]
    // is what a real main() gets.
    char arg0[] = "tst_Framework";
    char *argv[] = {arg0, nullptr};
    QVERIFY(Framework::init(0, 1, argv));
    QVERIFY(!Framework::isAppUsedToPopUrl());
    QVERIFY(Framework::forceUpdatedCheck(nullptr));
    QVERIFY(!Framework::applicationUpdate()->isChecking());
    // Switched off and on again, as the setting belongs to the class and not to an object of this
    // test.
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
    // The hook is set around this one call only, so exactly one line is expected. It is taken off
    // before the checks, because a failing check leaves the function at once and would leave the
    // hook in place.
    Framework::m_pLog = collectLine;
    Framework::startService();
    Framework::m_pLog = nullptr;
    QCOMPARE(s_lstHookLines.size(), 1);
    QVERIFY(s_lstHookLines.first().contains("started"));
}

void TstFramework::machineIdIsStableAndHidesTheSystemId()
{
    // getMachineID() is not told how large the buffer is, so the caller has to provide the room:
    // at least 33 bytes for 32 digits and the terminator.
    char first[260];
    char second[260];
    // With the buffer full of 'x', a null at index 32 can only have been written by the call.
    std::memset(first, 'x', sizeof(first));
    QVERIFY(Framework::getMachineID(first));
    QVERIFY(Framework::getMachineID(second));
    const QString id = QString::fromLatin1(first);
    QCOMPARE(id, QString::fromLatin1(second));
    QCOMPARE(id.size(), 32);
    QVERIFY(QRegularExpression("^[0-9A-F]{32}$").match(id).hasMatch());
    QCOMPARE(first[32], '\0');

    QFile system("/etc/machine-id");
    // A machine without this file skips the comparison. trimmed() matters: with the file's newline
    // kept, the text could not occur in the id and the check would pass for nothing.
    if (system.open(QIODevice::ReadOnly))
        QVERIFY(!id.contains(QString::fromLatin1(system.readAll().trimmed()), Qt::CaseInsensitive));

    // Another process of this machine gets the same identifier.
    QProcess other;
    // Starts this same test program again; main() sees the argument and prints the id. A value
    // made up once per process would pass the comparison above but fail this one.
    other.start(QCoreApplication::applicationFilePath(), {"--print-machine-id"});
    QVERIFY(other.waitForFinished(10000));
    QCOMPARE(QString::fromLatin1(other.readAllStandardOutput()).trimmed(), id);
}

void TstFramework::statisticsStayInALocalFile()
{
    YKGA *ga = YKGA::instance();
    const QString file = ga->logFilePath();
    QCOMPARE(QFileInfo(file).absolutePath(), YkResourceMgr::instance()->logsDir());
    // Lines of an earlier run would spoil the count below.
    QFile::remove(file);
    ga->startService(4);
    ga->startOneceTimeCheck();
    ga->CEIP("launchbehavior", "minimize", 0, "", 0);
    ga->CEIP("c_recorderbehavior", "record_profile", 5, "v1_c0\tr1\nm0", 3);
    ga->stopService();

    QFile log(file);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    // Two CEIP() calls make two lines, so starting, the one-time check and stopping write no lines
    // of their own.
    QCOMPARE(lines.size(), 2);
    const QStringList first = lines.at(0).split('\t');
    // Field 0 is the time, which mid(1) leaves out. The number passed as third argument comes
    // next, ahead of the two names, and an empty text still takes up its field.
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
    // The literal holds a single backslash. On this platform it is part of the name, so turning it
    // into a slash would lead to a different file.
    QTest::newRow("backslash is a name character") << "/tmp/a\\b/"
                                                   << "/tmp/a\\b";
    // Stays empty instead of becoming ".", which would quietly mean the current folder.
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
    // Finding out whether a folder is writable must leave nothing in it. Hidden entries are listed
    // too, so a forgotten dot file would show.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 0);
    QVERIFY(!YkFileUtils::isFolderPathWritable(dir.path() + "/missing"));
    QVERIFY(!YkFileUtils::isFolderPathWritable(""));
    QFile plain(dir.filePath("file"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(!YkFileUtils::isFolderPathWritable(plain.fileName()));
    // The kernel lets nobody create files here, not even root, so the case also holds when the
    // tests run as root.
    QVERIFY(!YkFileUtils::isFolderPathWritable("/proc/1"));
}

void TstFramework::installInfo()
{
    // Filled beforehand to show that a failed lookup clears both results instead of leaving old
    // values for the caller to use.
    QString path = "stale";
    QString version = "stale";
    QFile::remove(YkInstallInfo::registerFilePath());
    QVERIFY(!YkInstallInfo::latestPathAndVersin("2001", path, version));
    QVERIFY(path.isEmpty());
    QVERIFY(version.isEmpty());

    QTemporaryDir installed;
    // Both programs are registered, but only the folder of 2001 exists. 2002 points to a subfolder
    // that is not created.
    QJsonObject reg{{"2001", QJsonObject{{"path", installed.path()}, {"version", "3.2.1"}}},
        {"2002", QJsonObject{{"path", installed.path() + "/uninstalled"}, {"version", "1.0"}}}};
    QFile file(YkInstallInfo::registerFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(reg).toJson());
    file.close();
    QVERIFY(YkInstallInfo::latestPathAndVersin("2001", path, version));
    QCOMPARE(path, installed.path());
    QCOMPARE(version, QString("3.2.1"));
    // An entry whose folder is gone counts as not installed. The path still holds the value found
    // for 2001, so this also shows that it is cleared again.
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
        // The stopper is declared after the server and therefore destroyed before it. Destroying a
        // QThread that still runs would abort the program. After a normal run the thread has
        // already ended, and wait() returns at once.
        HttpThread &thread;
        ~Stopper()
        {
            thread.requestInterruption();
            thread.wait();
        }
    } stopper{server};
    server.start();
    server.ready.acquire();
    const QString base = QString("http://127.0.0.1:%1").arg(server.port.load());

    YkCurlWrapper curl;
    QCOMPARE(curl.get(base + "/feed.xml"), 0);
    QCOMPARE(curl.result(), 0);
    // The newline and the tab have to come through unchanged; the body is compared byte by byte.
    QCOMPARE(curl.getContents(), QByteArray("<feed/>\n\t ok"));

    // The transfer itself works here, yet an HTTP error status makes get() fail. The status stays
    // readable through httpCode().
    QVERIFY(curl.get(base + "/missing") != 0);
    QCOMPARE(curl.httpCode(), 404L);

    // Only web addresses are fetched, also behind a redirect.
    QVERIFY(curl.get("file:///etc/hostname") != 0);
    // The same object has already fetched other pages, so a refused address must also drop what
    // they left behind.
    QVERIFY(curl.getContents().isEmpty());
    QVERIFY(curl.get(base + "/moved") != 0);
    QVERIFY(!curl.getContents().contains("root:"));

    // Stopped by hand, ahead of the stopper, since the last check needs the port closed. The
    // listening socket is local to run() and goes away with it.
    server.requestInterruption();
    server.wait();
    QVERIFY(curl.get(base + "/feed.xml") != 0); // nobody listens any more
}

void TstFramework::customizedWidgetStyle()
{
    QWidget widget;
    QVERIFY(Framework::customizeWidgetStyle(&widget));
    // Without this attribute a widget derived from plain QWidget would not paint the background
    // its style sheet sets.
    QVERIFY(widget.testAttribute(Qt::WA_StyledBackground));
    QVERIFY(!Framework::customizeWidgetStyle(nullptr));
}

void TstFramework::regularFilesOnly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("reason");
    QTest::newRow("regular file") << "file" << true << "";
    QTest::newRow("link to a regular file") << "link" << true << "";
    // A plain open for reading would block here until somebody opened the pipe for writing.
    QTest::newRow("named pipe, no writer") << "fifo" << false << "not a regular file";
    QTest::newRow("link to a named pipe") << "fifolink" << false << "not a regular file";
    QTest::newRow("folder") << "folder" << false << "not a regular file";
    // A kind that starts with a slash is used as the path itself, and nothing is created for it.
    QTest::newRow("endless device") << "/dev/zero" << false << "not a regular file";
    // The file gets 65 bytes, one more than the bound of 64 used in the test.
    QTest::newRow("larger than accepted") << "large" << false << "more than the 64 accepted";
    QTest::newRow("missing") << "missing" << false << "No such file";
}

// What a reader of outside data may open: a regular file (also through a
// link) within its size bound, answered at once whatever stands there.
void TstFramework::regularFilesOnly()
{
    QFETCH(QString, kind);
    QFETCH(bool, read);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = kind.startsWith('/') ? kind : dir.filePath("data.json");
    const QByteArray content = "{\"a\": 1}";
    auto write = [](const QString &file, const QByteArray &bytes) {
        QFile out(file);
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    };
    // "missing" and the device match none of the branches, so for them nothing is set up.
    if (kind == "file")
        QVERIFY(write(path, content));
    else if (kind == "link")
        QVERIFY(write(dir.filePath("real.json"), content) && QFile::link(dir.filePath("real.json"), path));
    else if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == "fifolink")
        QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600) == 0
            && QFile::link(dir.filePath("pipe"), path));
    else if (kind == "folder")
        QVERIFY(QDir().mkdir(path));
    else if (kind == "large")
        QVERIFY(write(path, QByteArray(65, 'x')));
    QElapsedTimer timer;
    timer.start();
    QByteArray data;
    QString error;
    QCOMPARE(YkRegularFile::read(path, 64, &data, &error), read);
    // Catches a reader that first waits for data or works through an endless device before it
    // refuses.
    QVERIFY(timer.elapsed() < 1000);
    QCOMPARE(data, read ? content : QByteArray());
    QVERIFY2(error.contains(reason), qPrintable(error));
    // The kind alone decides here: the file that is too large was refused above but is still a
    // regular one.
    QCOMPARE(YkRegularFile::isRegular(path), read || kind == "large");
    // Cut at the bound instead, when the caller asks so.
    if (kind == "large") {
        // Passing the fifth argument turns the refusal into a success: of 65 bytes the first 64
        // are returned, and the flag tells that something was left out.
        bool cut = false;
        QVERIFY(YkRegularFile::read(path, 64, &data, &error, &cut));
        QVERIFY(cut);
        QCOMPARE(data.size(), 64);
    }
}

void TstFramework::boundedXml_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("reason"); // empty: read
    // Every three x become one opening tag and every four one closing tag, which makes 40,000
    // elements, each inside the one before.
    const QByteArray nested = QByteArray(40000 * 3, 'x').replace("xxx", "<a>")
        + QByteArray(40000 * 4, 'x').replace("xxxx", "</a>");
    QTest::newRow("as the program writes it")
        << QByteArray("<!DOCTYPE group>\n<group>\n <v><![CDATA[x]]></v>\n <w a=\"1\">t</w>\n</group>\n") << "";
    QTest::newRow("40,000 nested") << "<g>" + nested + "</g>" << "nested deeper than 16 levels";
    // The fault stands ahead of the deep nesting, here and in the next rows, and the message has
    // to name the fault and not the depth. The expected text lacks its first letter so that it
    // matches with a capital or a small one.
    QTest::newRow("undeclared prefix") << "<g><p:x/>" + nested + "</g>" << "amespace prefix";
    QTest::newRow("XML 1.1") << "<?xml version=\"1.1\"?><g>" + nested + "</g>" << "version";
    QTest::newRow("undeclared entity") << "<g>&nope;" + nested + "</g>" << "not declared";
    QTest::newRow("repeated attribute") << "<g a=\"1\" a=\"2\">" + nested + "</g>" << "ttribute";
    QTest::newRow("unknown encoding") << "<?xml version=\"1.0\" encoding=\"x-none\"?><g>" + nested + "</g>"
                                      << "ncoding";
    // Twenty thousand empty elements side by side: only two levels deep, so it is the bound on the
    // number of nodes that stops them.
    QTest::newRow("too many elements") << "<g>" + QByteArray(20000 * 4, 'x').replace("xxxx", "<a/>") + "</g>"
                                       << "more than 10000 nodes";
    QTest::newRow("no element") << QByteArray("<!-- nothing -->") << "Premature end of document";
}

// One bounded reading decides; a document it takes reads as the document
// parser would read it.
void TstFramework::boundedXml()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, reason);
    QDomDocument doc;
    QString error;
    // An empty reason stands for a document that must be accepted, so the expected result follows
    // from it.
    QCOMPARE(YkBoundedXml::parse(document, YkBoundedXml::Bounds(), &doc, &error), reason.isEmpty());
    // An empty reason is contained in any text, so for the accepted document this line checks
    // nothing.
    QVERIFY2(error.contains(reason), qPrintable(error));
    if (reason.isEmpty()) {
        QDomDocument expected;
        QVERIFY(expected.setContent(document));
        QCOMPARE(doc.documentElement().text(), expected.documentElement().text());
        // The document type line is taken out of both texts, so the comparison does not depend on
        // which of the two keeps it.
        QCOMPARE(doc.toString(1).remove("<!DOCTYPE group>\n"), expected.toString(1).remove("<!DOCTYPE group>\n"));
    }
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Decided before any test runs, since the calling test compares the whole output with the id.
    // The newline printed after the id is trimmed there.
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
