// The HTTP client against a local server: what lands on disk (target, ".part"
// and ".total" files), the result codes, the progress reports, cancelling,
// and GETs into memory. Nothing here leaves 127.0.0.1.
#include "outreach/CurlDownloader.h"
#include "outreach/LocalHttpServer.h"

#include "os/DiskSpace.h"

#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSsl>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QThread>
#include <memory>
#include <thread>

namespace {

// 100 KiB that differ at every offset, so a wrong splice shows.
QByteArray makeBody()
{
    // Joins the numbers "0,1,2," and so on until 102400 bytes are reached. After 18917 the length
    // is 102398, so 18918 is still added and makes 102404.
    QByteArray body;
    for (int i = 0; body.size() < 100 * 1024; ++i)
        body += QByteArray::number(i) + ",";
    // The last number overshoots, so the surplus is cut: 102404 bytes become exactly 102400,
    // ending in "18" instead of "18918,".
    return body.left(100 * 1024);
}

// Served as the whole file and also compared with what lands on disk, so a lost, doubled or
// shifted byte fails the comparison.
const QByteArray kBody = makeBody();
// Where partial files end and the stalling reply stops; less than half of the 102400 bytes. The
// cut falls between two numbers: the first 40000 bytes end in "8221," and the rest starts with
// "8222,".
const int kHalf = 40000;

// Gives a marker text for a file that cannot be opened, so a comparison with an empty QByteArray
// tells an empty file from an absent one. Several tests below rely on that for the ".part" file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// Replaces the file's content; the QFile destructor closes it, so the bytes are on disk when the
// next step runs. QVERIFY needs a void function and leaves only this helper: the failure is
// recorded while the calling test goes on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// What the progress callback was told, in order.
struct ProgressLog
{
    QList<QPair<qint64, qint64>> lstCalls;
    // Counts from 1: with 1 the first call is already answered false, with 3 two calls pass and
    // the third cancels. A negative value never cancels.
    int nCancelAfter = -1; // answer false at this call
    QSemaphore *pFirstData = nullptr; // released at the first call with data

    // Static, so its address can be handed over as a plain function with the log as the user
    // pointer. The log has to outlive the transfer that reports into it.
    static bool record(qint64 done, qint64 total, void *user)
    {
        ProgressLog *log = static_cast<ProgressLog *>(user);
        log->lstCalls.append({done, total});
        // The call was appended just above, so a size of 1 means the very first one. The semaphore
        // is therefore released once, however many reports follow.
        if (log->pFirstData && log->lstCalls.size() == 1)
            log->pFirstData->release();
        // True lets the transfer go on. The size already includes this call: with nCancelAfter 1,
        // "1 < 1" is false at once.
        return log->nCancelAfter < 0 || log->lstCalls.size() < log->nCancelAfter;
    }
};

// Reports a nearly full or a roomy drive.
class FixedDiskSpace : public DiskSpace
{
public:
    // The figure stays the same however much is written, so a test picks the outcome by this
    // number alone. The object is installed by pointer through DiskSpace::setInstance() and must
    // stay alive until that is reset.
    explicit FixedDiskSpace(quint64 free)
        : m_nFree(free)
    {
    }
    // The path is ignored: every folder seems to be on the same drive.
    bool freeBytes(const QString &, quint64 *pFree) const override
    {
        *pFree = m_nFree;
        return true;
    }

private:
    quint64 m_nFree;
};

// A fresh self-signed certificate for 127.0.0.1 and its key, made with the
// openssl tool; empty when that is not possible.
QPair<QByteArray, QByteArray> makeSelfSignedCertificate(const QString &folder)
{
    const QString cert = folder + "/cert.pem";
    const QString key = folder + "/key.pem";
    QProcess openssl;
    openssl.start("openssl",
        {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
            key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
            "subjectAltName=IP:127.0.0.1"});
    // waitForFinished() is also false when the tool could not be started, so an absent openssl and
    // a failed run both give the empty pair, on which the caller skips its test.
    if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0)
        return {};
    return {readFile(cert), readFile(key)};
}

// Fetches a path over TLS trusting only the given certificate: shows that the
// server itself answers.
QByteArray fetchTrusting(
    const QString &host, quint16 port, const QString &path, const QByteArray &certificatePem)
{
    QSslSocket socket;
    // The configuration has to be set before connecting, as the handshake uses it. The list given
    // replaces the default authorities, so only this one certificate is accepted.
    QSslConfiguration config = socket.sslConfiguration();
    config.setCaCertificates(QSslCertificate::fromData(certificatePem, QSsl::Pem));
    socket.setSslConfiguration(config);
    socket.connectToHostEncrypted(host, port);
    // The error text is returned in place of a body, so the caller's comparison fails with the
    // reason in its output.
    if (!socket.waitForEncrypted(10000))
        return "handshake failed: " + socket.errorString().toUtf8();
    socket.write("GET " + path.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray reply;
    // Reads until the connection closes or 10 seconds pass without data; the length announced in
    // the headers is not looked at.
    while (socket.waitForReadyRead(10000))
        reply += socket.readAll();
    reply += socket.readAll();
    // The body starts after the blank line that ends the headers, whose four bytes are skipped.
    return reply.mid(reply.indexOf("\r\n\r\n") + 4);
}

} // namespace

// Qt Test runs initTestCase() once, then init() before every test function and every row of its
// "_data" table. The server and its replies are shared by all tests, while files and recorded
// requests are cleared each time. Result codes checked here: 0 success, 1 cancelled, 2 transfer
// error or refused address, 3 unusable HTTP answer, 4 drive full, -1 target cannot be written, 5
// nothing run yet.
class TestCurlDownloader : public QObject
{
    Q_OBJECT

    LocalHttpServer m_server;
    QTemporaryDir m_dir;

    QString target() const { return m_dir.path() + "/setup.bin"; }
    // Where every download is written until it is whole.
    QString partial() const { return target() + ".part"; }

    // "/path" is a path on the local server, anything else a whole URL.
    QString urlOf(const QString &where) const { return where.startsWith("/") ? m_server.url(where) : where; }

    // Lets the system choose a free port and gives it up again, so a connection to it is refused.
    // The port must be read before close(), after which serverPort() returns 0.
    QString closedPortUrl()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return QString("http://127.0.0.1:%1/whole").arg(port);
    }

private slots:
    void initTestCase()
    {
        // The client honours proxy settings; the tests talk to 127.0.0.1 directly.
        for (const char *name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
        // Has to come before any use of url(), which needs the port that is only known once the
        // server listens. Replies can still be added afterwards, as some tests do.
        QVERIFY(m_server.start());
        m_server.setReply("/whole", LocalHttpServer::fixed(200, kBody));
        m_server.setReply("/ranged", LocalHttpServer::ranged(kBody));
        m_server.setReply("/ignores-range", LocalHttpServer::fixed(200, kBody));
        // Gives "bytes 0-102399/102400": a 206 that starts at offset 0 although the resuming
        // client asked for offset 40000.
        const QByteArray wrongRange
            = "bytes 0-" + QByteArray::number(kBody.size() - 1) + "/" + QByteArray::number(kBody.size());
        m_server.setReply(
            "/wrong-range", LocalHttpServer::fixed(206, kBody, {{"Content-Range", wrongRange}}));
        m_server.setReply("/missing", LocalHttpServer::fixed(404, "<html>not here</html>"));
        m_server.setReply("/unsatisfiable", LocalHttpServer::fixed(416, QByteArray()));
        m_server.setReply("/redirect", LocalHttpServer::redirect("/whole"));
        m_server.setReply("/redirect-file", LocalHttpServer::redirect("file:///etc/hostname"));
        // Announces 102400 bytes but sends only the first 40000, so this transfer cannot complete
        // by itself.
        m_server.setReply("/stall", LocalHttpServer::stalling(kBody, kHalf));
        m_server.setReply("/endless", LocalHttpServer::endless());
        m_server.setReply("/trickle", LocalHttpServer::trickling());
    }

    void init()
    {
        // QDir::System is needed for the link to /dev/full that failedWrite() makes: a link to a
        // device is not listed under QDir::Files alone. Removing it deletes the link, not the
        // device.
        for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files | QDir::System))
            QFile::remove(m_dir.path() + "/" + name);
        m_server.clearRequests();
    }

    void newObjectHasRunNothing()
    {
        CurlDownloader downloader;
        // No transfer in these tests ends with 5, so it tells "not run" from every real outcome.
        QCOMPARE(downloader.getResult(), 5);
        QVERIFY(downloader.getResponse().isEmpty());
    }

    void download_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("resume");
        QTest::addColumn<QByteArray>("existing"); // target before; "-" none
        QTest::addColumn<QByteArray>("partialBefore"); // ".part" file before; "-" none
        QTest::addColumn<bool>("withTotal"); // a ".total" file before
        QTest::addColumn<int>("expected");
        QTest::addColumn<QByteArray>("after"); // target after; "-" none
        QTest::addColumn<QByteArray>("partialAfter"); // ".part" file after; "-" none
        QTest::addColumn<bool>("totalAfter");
        QTest::addColumn<QByteArray>("rangeSent"); // Range of the last request
        // Stands for "no such file", which leaves the empty QByteArray free to mean a file that
        // exists with no content. Both occur in the partialAfter column.
        const QByteArray none = "-";
        const QByteArray old = "old";
        const QByteArray half = kBody.left(kHalf);
        // "bytes=40000-": the part holds offsets 0 to 39999, so the first byte still needed is
        // number 40000.
        const QByteArray resumeFromHalf = "bytes=" + QByteArray::number(kHalf) + "-";

        // Plain: through the ".part" file, the target replaced only on success.
        QTest::newRow("plain 200") << "/whole" << false << none << none << false << 0 << kBody << none << false
                                   << QByteArray();
        QTest::newRow("plain replaces target")
            << "/whole" << false << old << none << false << 0 << kBody << none << false << QByteArray();
        // The 404 page must not replace the old file, and a plain download leaves no ".part"
        // behind when it fails.
        QTest::newRow("plain 404 keeps target")
            << "/missing" << false << old << none << false << 3 << old << none << false << QByteArray();
        QTest::newRow("plain 404 no target")
            << "/missing" << false << none << none << false << 3 << none << none << false << QByteArray();
        QTest::newRow("redirect followed")
            << "/redirect" << false << none << none << false << 0 << kBody << none << false << QByteArray();

        // Resumable: the ".part" file, continued from its size, becomes the
        // target when whole; the target's name never holds a part.
        QTest::newRow("resumable fresh")
            << "/ranged" << true << none << none << false << 0 << kBody << none << false << QByteArray();
        QTest::newRow("resumable continues")
            << "/ranged" << true << none << half << true << 0 << kBody << none << false << resumeFromHalf;
        QTest::newRow("resumable replaces target")
            << "/ranged" << true << old << half << true << 0 << kBody << none << false << resumeFromHalf;
        // A 200 carries the file from its start, so the part must be overwritten. Appending would
        // give 40000 + 102400 = 142400 bytes.
        QTest::newRow("resume answered by the whole file")
            << "/ignores-range" << true << none << half << true << 0 << kBody << none << false
            << resumeFromHalf;
        // The Content-Range starts at 0 instead of 40000, so the body must not be joined to the
        // part. The part is emptied but stays, as does ".total", and the next attempt starts from
        // nothing.
        QTest::newRow("resume answered at another offset")
            << "/wrong-range" << true << none << half << true << 3 << none << QByteArray() << true
            << resumeFromHalf;
        QTest::newRow("resume answered 416")
            << "/unsatisfiable" << true << none << half << true << 3 << none << QByteArray() << true
            << resumeFromHalf;
        // Unlike a 416, a 404 says nothing against the bytes already there, so the part and its
        // total are kept for a later attempt.
        QTest::newRow("resumable 404 adds nothing")
            << "/missing" << true << none << half << true << 3 << none << half << true << resumeFromHalf;
        QTest::newRow("resumable 404 keeps target")
            << "/missing" << true << old << half << true << 3 << old << half << true << resumeFromHalf;
        // The part is created but stays empty: bytes of the error page in it would be taken for
        // the start of the file by the next resume.
        QTest::newRow("resumable 404 fresh writes no error page")
            << "/missing" << true << none << none << false << 3 << none << QByteArray() << false << QByteArray();

        // Only web addresses, also after a redirect.
        QTest::newRow("redirect to a file refused")
            << "/redirect-file" << false << none << none << false << 2 << none << none << false << QByteArray();
        QTest::newRow("file address refused")
            << "file:///etc/hostname" << false << none << none << false << 2 << none << none << false
            << QByteArray();
        // A resumable download leaves its empty part even though the address is refused, while the
        // plain one above leaves nothing.
        QTest::newRow("file address refused, resumable")
            << "file:///etc/hostname" << true << none << none << false << 2 << none << QByteArray() << false
            << QByteArray();
    }

    void download()
    {
        QFETCH(QString, where);
        QFETCH(bool, resume);
        QFETCH(QByteArray, existing);
        QFETCH(QByteArray, partialBefore);
        QFETCH(bool, withTotal);
        QFETCH(int, expected);
        QFETCH(QByteArray, after);
        QFETCH(QByteArray, partialAfter);
        QFETCH(bool, totalAfter);
        QFETCH(QByteArray, rangeSent);
        if (existing != "-")
            writeFile(target(), existing);
        if (partialBefore != "-")
            writeFile(partial(), partialBefore);
        if (withTotal)
            writeFile(target() + ".total", QByteArray::number(kBody.size()));

        CurlDownloader downloader;
        downloader.download(urlOf(where), target(), resume);

        QCOMPARE(downloader.getResult(), expected);
        // The marker has to be handled apart: readFile() returns "<missing>" for an absent file,
        // never "-".
        if (after == "-")
            QVERIFY(!QFile::exists(target()));
        else
            QCOMPARE(readFile(target()), after);
        if (partialAfter == "-")
            QVERIFY(!QFile::exists(partial()));
        else
            QCOMPARE(readFile(partial()), partialAfter);
        QCOMPARE(QFile::exists(target() + ".total"), totalAfter);
        // Rows with a whole URL never reach the local server, so there is no request to check. For
        // the others the list must be known to hold something before last() is called. After a
        // redirect, last() is the request for the final path.
        if (where.startsWith("/")) {
            QVERIFY(!m_server.requests().isEmpty());
            QCOMPARE(m_server.requests().last().baRange, rangeSent);
        }
    }

    // Certificates and host names are checked: a server whose certificate no
    // trusted authority signed gets no request.
    void untrustedCertificateRefused()
    {
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS in this Qt");
        // The two PEM files land in the test folder and are removed by the next init().
        const QPair<QByteArray, QByteArray> pem = makeSelfSignedCertificate(m_dir.path());
        if (pem.first.isEmpty())
            QSKIP("no openssl tool to make a certificate");
        LocalHttpServer tlsServer;
        tlsServer.setTls(pem.first, pem.second);
        QVERIFY(tlsServer.start());
        tlsServer.setReply("/whole", LocalHttpServer::fixed(200, kBody));
        // Proves first that the server answers a client that trusts its certificate; otherwise a
        // broken TLS set-up would look like the refusal expected below.
        QCOMPARE(fetchTrusting("127.0.0.1", tlsServer.port(), "/whole", pem.first), kBody);
        // Drops the request just made, so the check at the end counts only those of the
        // downloader.
        tlsServer.clearRequests();

        CurlDownloader downloader;
        downloader.download(tlsServer.url("/whole"), target(), false);
        QCOMPARE(downloader.getResult(), 2);
        QVERIFY(!QFile::exists(target()));
        QVERIFY(!QFile::exists(target() + ".part"));
        CurlDownloader getter;
        getter.get(tlsServer.url("/whole"));
        QCOMPARE(getter.getResult(), 2);
        QVERIFY(getter.getResponse().isEmpty());
        // The refusal must come during the handshake, before a path or header is sent, so the
        // server has recorded nothing.
        QVERIFY(tlsServer.requests().isEmpty());
    }

    void redirectCountsOnlyFinalStatus()
    {
        m_server.setReply("/moved-away", LocalHttpServer::redirect("/missing"));
        CurlDownloader downloader;
        downloader.download(m_server.url("/redirect"), target(), false);
        // The redirect status of the first reply does not count; the 200 of "/whole" does.
        QCOMPARE(downloader.getResult(), 0);
        downloader.download(m_server.url("/moved-away"), target(), false);
        // The same object is used again and its result replaced: "/moved-away" leads to a 404. The
        // target still holds the body of the first download.
        QCOMPARE(downloader.getResult(), 3);
        QCOMPARE(readFile(target()), kBody);
        QStringList paths;
        for (const LocalHttpServer::Request &request : m_server.requests())
            paths << request.strPath;
        // Each redirect leads to exactly one further request, and the 404 is not tried again.
        QCOMPARE(paths, QStringList({"/redirect", "/whole", "/moved-away", "/missing"}));
    }

    void nothingListening()
    {
        CurlDownloader downloader;
        downloader.download(closedPortUrl(), target(), false);
        QCOMPARE(downloader.getResult(), 2);
        QVERIFY(!QFile::exists(target()));
        QVERIFY(!QFile::exists(target() + ".part"));
    }

    // A 416 empties the partial file; the next attempt then fetches it whole.
    void afterUnsatisfiableRangeNextAttemptStartsOver()
    {
        // The part is already as long as the file, so the resume asks for "bytes=102400-". The
        // last offset is 102399, hence the 416.
        writeFile(partial(), kBody);
        writeFile(target() + ".total", QByteArray::number(kBody.size()));
        {
            CurlDownloader first;
            first.download(m_server.url("/ranged"), target(), true);
            QCOMPARE(first.getResult(), 3);
        }
        QVERIFY(!QFile::exists(target()));
        // Present but empty: an absent file would read as "<missing>".
        QCOMPARE(readFile(partial()), QByteArray());
        QVERIFY(QFile::exists(target() + ".total"));
        CurlDownloader second;
        second.download(m_server.url("/ranged"), target(), true);
        QCOMPARE(second.getResult(), 0);
        QCOMPARE(readFile(target()), kBody);
        QVERIFY(!QFile::exists(partial()));
        QVERIFY(!QFile::exists(target() + ".total"));
        // With an empty part there is nothing to continue, so the second attempt sends no Range
        // header and gets the whole file.
        QCOMPARE(m_server.requests().last().baRange, QByteArray());
    }

    void unwritableTarget_data()
    {
        QTest::addColumn<QString>("folder"); // relative to the test folder
        QTest::addColumn<bool>("resume");
        QTest::newRow("missing folder, plain") << "no/such/folder" << false;
        QTest::newRow("missing folder, resumable") << "no/such/folder" << true;
        QTest::newRow("folder is a file, plain") << "afile" << false;
        QTest::newRow("folder is a file, resumable") << "afile" << true;
    }

    void unwritableTarget()
    {
        QFETCH(QString, folder);
        QFETCH(bool, resume);
        // Makes "afile/setup.bin" impossible to create, as its parent is a file and not a folder.
        // The rows with "no/such/folder" do not need it.
        writeFile(m_dir.path() + "/afile", "x");
        const QString path = m_dir.path() + "/" + folder + "/setup.bin";
        CurlDownloader downloader;
        downloader.download(m_server.url("/whole"), path, resume);
        QCOMPARE(downloader.getResult(), -1);
        // The local failure must show before the server is asked for anything.
        QVERIFY(m_server.requests().isEmpty());
    }

    // A write that fails: a full drive is told apart from other write errors.
    void failedWrite_data()
    {
        QTest::addColumn<bool>("resume");
        QTest::addColumn<quint64>("free");
        QTest::addColumn<int>("expected");
        QTest::newRow("plain, drive full") << false << quint64(1024 * 1024) << 4;
        QTest::newRow("plain, room left") << false << quint64(1024) * 1024 * 1024 << 2;
        // 0x4fffff is one byte less than 5 MiB (5242879) and still counts as full; the next row,
        // with exactly 5 MiB (5242880), does not. Together they pin the limit.
        QTest::newRow("resumable, drive full") << true << quint64(0x4fffff) << 4;
        QTest::newRow("resumable, room left") << true << quint64(0x500000) << 2;
    }

    void failedWrite()
    {
        QFETCH(bool, resume);
        QFETCH(quint64, free);
        QFETCH(int, expected);
        if (!QFile::exists("/dev/full"))
            QSKIP("no /dev/full to fail writes");
        // Every write into the file being written fails with "no space left".
        QVERIFY(QFile::link("/dev/full", partial()));
        FixedDiskSpace disk(free);
        DiskSpace::setInstance(&disk);
        CurlDownloader downloader;
        downloader.download(m_server.url("/whole"), target(), resume);
        // Reset before the checks: a failing QCOMPARE returns from the function, and the global
        // pointer would then refer to a destroyed local object.
        DiskSpace::setInstance(nullptr);
        QCOMPARE(downloader.getResult(), expected);
        // Nothing is left under the target's name; a drive found full also
        // gets the space of the part back.
        QVERIFY(!QFile::exists(target()));
        // Asks about the link itself, not the device behind it. Only the resumable download with
        // room left keeps its part; a plain one removes it, and so does any that finds the drive
        // full.
        QCOMPARE(QFileInfo(partial()).isSymLink(), resume && expected != 4);
    }

    void progress_data()
    {
        QTest::addColumn<bool>("resume");
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<qint64>("firstDone");
        // -1 means that the first report is not checked.
        QTest::newRow("plain") << false << QByteArray() << qint64(-1);
        QTest::newRow("resumable fresh") << true << QByteArray() << qint64(-1);
        QTest::newRow("resumable from the middle") << true << kBody.left(kHalf) << qint64(kHalf);
    }

    // Progress climbs to the whole size; a resumed download starts where the
    // file stands, told first from the stored total.
    void progress()
    {
        QFETCH(bool, resume);
        QFETCH(QByteArray, existing);
        QFETCH(qint64, firstDone);
        if (!existing.isEmpty()) {
            writeFile(partial(), existing);
            // The first report can only give the full size before any reply if it is read from
            // this file.
            writeFile(target() + ".total", QByteArray::number(kBody.size()));
        }
        ProgressLog log;
        CurlDownloader downloader;
        downloader.setProgressCallback(&ProgressLog::record, &log);
        downloader.download(m_server.url("/ranged"), target(), resume);
        QCOMPARE(downloader.getResult(), 0);
        QVERIFY(!log.lstCalls.isEmpty());
        // For the resumed row the first call must be (40000, 102400), not (0, 102400).
        if (firstDone >= 0)
            QCOMPARE(log.lstCalls.first(), qMakePair(firstDone, qint64(kBody.size())));
        QCOMPARE(log.lstCalls.last(), qMakePair(qint64(kBody.size()), qint64(kBody.size())));
        // Starts at the second call, each being compared with the one before. The amount may stay
        // equal between two calls but not fall, and the total must be 102400 from here on.
        for (int i = 1; i < log.lstCalls.size(); ++i) {
            QVERIFY(log.lstCalls[i].first >= log.lstCalls[i - 1].first);
            QCOMPARE(log.lstCalls[i].second, qint64(kBody.size()));
        }
    }

    void progressAnswerCancels_data()
    {
        QTest::addColumn<bool>("resume");
        QTest::newRow("plain") << false;
        QTest::newRow("resumable") << true;
    }

    void progressAnswerCancels()
    {
        QFETCH(bool, resume);
        ProgressLog log;
        // The first report is already answered with false, so the transfer ends there.
        log.nCancelAfter = 1;
        CurlDownloader downloader;
        downloader.setProgressCallback(&ProgressLog::record, &log);
        downloader.download(m_server.url("/whole"), target(), resume);
        QCOMPARE(downloader.getResult(), 1);
        // The size is no different from a finished file's as far as the name goes, so a cancelled
        // download must leave nothing under the target's name.
        QVERIFY(!QFile::exists(target()));
        // A resumable download keeps its start and its expected size.
        QCOMPARE(QFile::exists(partial()), resume);
        QCOMPARE(QFile::exists(target() + ".total"), resume);
    }

    void cancelFromAnotherThread_data()
    {
        QTest::addColumn<bool>("resume");
        QTest::newRow("plain") << false;
        QTest::newRow("resumable") << true;
    }

    // The reply stalls half-way; another thread cancels.
    void cancelFromAnotherThread()
    {
        QFETCH(bool, resume);
        // Gives the plain row an old file that has to survive the cancel; the resumable row starts
        // with no target.
        if (!resume)
            writeFile(target(), "old");
        QSemaphore firstData;
        ProgressLog log;
        log.pFirstData = &firstData;
        CurlDownloader downloader;
        downloader.setProgressCallback(&ProgressLog::record, &log);
        // Waits for the first progress report, so the cancel hits a transfer under way and not one
        // yet to start. The downloader and the semaphore are captured by reference and must
        // outlive the thread.
        std::thread canceller([&] {
            firstData.acquire();
            downloader.cancel();
        });
        QElapsedTimer timer;
        timer.start();
        downloader.download(m_server.url("/stall"), target(), resume);
        // Joined before any check, because a failing check returns and destroying a thread that is
        // still joinable ends the program.
        canceller.join();
        QCOMPARE(downloader.getResult(), 1);
        // The server sends nothing after its first 40000 bytes, so the cancel must be noticed
        // without new data to trigger it.
        QVERIFY2(timer.elapsed() < 10000, "the cancel took effect while no data arrived");
        QCOMPARE(QFile::exists(partial()), resume);
        if (resume) {
            // What arrived stays for the next attempt, with the full size
            // noted, and never under the target's name.
            const QByteArray onDisk = readFile(partial());
            // How much had arrived when the cancel took effect varies from run to run, so the part
            // is only required to be a non-empty, exact start of the body.
            QVERIFY(onDisk.size() > 0);
            QCOMPARE(onDisk, kBody.left(onDisk.size()));
            QCOMPARE(readFile(target() + ".total"), QByteArray::number(kBody.size()));
            QVERIFY(!QFile::exists(target()));
        } else {
            QCOMPARE(readFile(target()), QByteArray("old"));
        }
    }

    // The flag is never cleared: a cancelled object does no more transfers.
    void cancelBeforeStart()
    {
        CurlDownloader downloader;
        downloader.cancel();
        downloader.download(m_server.url("/whole"), target(), false);
        QCOMPARE(downloader.getResult(), 1);
        // The second call runs on the same cancelled object and must also give 1, without a
        // request reaching the server.
        downloader.get(m_server.url("/whole"));
        QCOMPARE(downloader.getResult(), 1);
        QVERIFY(!QFile::exists(target()));
        QVERIFY(!QFile::exists(target() + ".part"));
        QVERIFY(m_server.requests().isEmpty());
    }

    // Without a progress callback the ".total" file still holds the full size.
    void totalFileWithoutProgressCallback()
    {
        CurlDownloader downloader;
        std::thread canceller([&] {
            QElapsedTimer timer;
            timer.start();
            // A new QFileInfo in each round reads the size afresh, and it gives 0 while the file
            // does not exist. After 10 seconds the loop ends anyway, so the download is cancelled
            // even if nothing arrives.
            while (QFileInfo(partial()).size() == 0 && timer.elapsed() < 10000)
                QThread::msleep(10);
            downloader.cancel();
        });
        downloader.download(m_server.url("/stall"), target(), true);
        canceller.join();
        QCOMPARE(downloader.getResult(), 1);
        // Shows that the wait ended because of data and not because of its time limit.
        QVERIFY(QFileInfo(partial()).size() > 0);
        QCOMPARE(readFile(target() + ".total"), QByteArray::number(kBody.size()));
    }

    void getIntoMemory()
    {
        CurlDownloader downloader;
        downloader.get(m_server.url("/whole"));
        QCOMPARE(downloader.getResult(), 0);
        QCOMPARE(downloader.getResponse(), kBody);
        // Reused without emptying: the bodies follow each other.
        downloader.get(m_server.url("/redirect"));
        QCOMPARE(downloader.getResult(), 0);
        // get() appends to the response: two bodies of 102400 bytes give 204800. Callers that want
        // one body call clearResponse() in between.
        QCOMPARE(downloader.getResponse(), kBody + kBody);
        downloader.clearResponse();
        QVERIFY(downloader.getResponse().isEmpty());
        downloader.get(m_server.url("/missing"));
        QCOMPARE(downloader.getResult(), 3);
        downloader.clearResponse();
        downloader.get(m_server.url("/whole"));
        QCOMPARE(downloader.getResult(), 0);
        QCOMPARE(downloader.getResponse(), kBody);
        downloader.get(closedPortUrl());
        QCOMPARE(downloader.getResult(), 2);
        // init() emptied the folder, so any file here would have been written by a GET meant for
        // memory.
        QVERIFY(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
    }

    // A reply that never ends stops at 64 MiB in memory; one that trickles
    // ends at the transfer's time limit. Both are transfer errors.
    void hostileServers_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("toFile");
        QTest::newRow("endless reply into memory") << "/endless" << false;
        QTest::newRow("trickle into memory") << "/trickle" << false;
        QTest::newRow("trickle into a file") << "/trickle" << true;
    }

    void hostileServers()
    {
        QFETCH(QString, where);
        QFETCH(bool, toFile);
        CurlDownloader downloader;
        // Milliseconds. The trickling reply has to run into this limit, so it is short; the
        // endless one gets a minute, so that the memory cap stops it first.
        downloader.setTimeLimit(where == "/trickle" ? 2500 : 60000);
        QElapsedTimer clock;
        clock.start();
        if (toFile)
            downloader.download(m_server.url(where), target(), false);
        else
            downloader.get(m_server.url(where));
        QCOMPARE(downloader.getResult(), 2);
        QVERIFY(downloader.getResponse().size() <= 64 * 1024 * 1024);
        // A lower bound beside the cap: a size above 60 MiB shows that the reply was cut off near
        // 64 MiB and did not fail early for another reason, which would give 2 as well.
        if (where == "/endless")
            QVERIFY(downloader.getResponse().size() > 60 * 1024 * 1024);
        else
            QVERIFY2(clock.elapsed() < 10000, QByteArray::number(clock.elapsed()).constData());
        QVERIFY(!QFile::exists(target()));
    }

    // A body that never ends: the download stops at its size limit, or
    // before the drive is full, and leaves nothing behind (no part under the
    // target's name, none beside it).
    void endlessDownload_data()
    {
        QTest::addColumn<bool>("resume");
        QTest::addColumn<quint64>("free"); // 0: the real drive
        QTest::addColumn<int>("expected");
        QTest::newRow("plain, at the limit") << false << quint64(0) << 2;
        QTest::newRow("resumable, at the limit") << true << quint64(0) << 2;
        // The fixed figure is just under 5 MiB. Writes succeed here, unlike in failedWrite(), so
        // the code 4 has to come from a look at the free space during the transfer.
        QTest::newRow("plain, drive filling up") << false << quint64(0x4fffff) << 4;
        QTest::newRow("resumable, drive filling up") << true << quint64(0x4fffff) << 4;
    }

    void endlessDownload()
    {
        QFETCH(bool, resume);
        QFETCH(quint64, free);
        QFETCH(int, expected);
        writeFile(target(), "old");
        // Declared outside the block below, so the object lives until the instance is reset after
        // the download. With free at 0 it stays null and the real drive is asked.
        std::unique_ptr<FixedDiskSpace> disk;
        if (free) {
            disk = std::make_unique<FixedDiskSpace>(free);
            DiskSpace::setInstance(disk.get());
        }
        CurlDownloader downloader;
        downloader.setSizeLimit(4 * 1024 * 1024);
        // Reached only when nothing else stops it.
        downloader.setTimeLimit(30000);
        QElapsedTimer clock;
        clock.start();
        downloader.download(m_server.url("/endless"), target(), resume);
        // Also right when no instance was set. It comes before the checks, as a failing one would
        // leave the function with the pointer still in place.
        DiskSpace::setInstance(nullptr);
        QCOMPARE(downloader.getResult(), expected);
        // Running into the time limit also gives 2, so the result alone does not prove the size
        // limit. Ending within 20 seconds, before the 30 second limit, does.
        QVERIFY2(clock.elapsed() < 20000, QByteArray::number(clock.elapsed()).constData());
        QCOMPARE(readFile(target()), QByteArray("old"));
        // Even the resumable download drops its part and total here, while a cancelled one keeps
        // both.
        QVERIFY(!QFile::exists(partial()));
        QVERIFY(!QFile::exists(target() + ".total"));
    }

    // Two threads may start transfers at the same time.
    void twoThreadsAtOnce()
    {
        // Written only by the other thread and read after join(), so it needs no lock. Each thread
        // has a downloader of its own; only the server is shared.
        QByteArray first;
        QByteArray second;
        std::thread other([&] {
            CurlDownloader downloader;
            downloader.get(m_server.url("/whole"));
            first = downloader.getResponse();
        });
        CurlDownloader downloader;
        downloader.get(m_server.url("/ranged"));
        second = downloader.getResponse();
        other.join();
        QCOMPARE(first, kBody);
        QCOMPARE(second, kBody);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. As the Q_OBJECT class is
// declared in a .cpp file, its generated moc code has to be included at the end.
QTEST_GUILESS_MAIN(TestCurlDownloader)
#include "tst_CurlDownloader.moc"
