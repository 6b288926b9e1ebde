// The feedback program as the main program starts it: one record path. It
// posts the record and its archive to the record's address once, and sends
// nothing for an empty, unsafe or unreadable record. What is checked is
// what a local server receives, the exit status and the program's log line.
#include "outreach/LocalHttpServer.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace {

// A failed open or a short write gives false, so callers wrap this in QVERIFY. Empty content
// counts as written (0 == 0), which the "empty file" row needs.
bool writeFile(const QString &strPath, const QByteArray &baContent)
{
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(baContent) == baContent.size();
}

// A file that cannot be opened reads as empty, so a log that was never written fails the
// contains() checks instead of ending the test.
QByteArray readFile(const QString &strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds a well-formed record. The address and archive path go in without XML escaping, so callers
// must pass text free of "&" and "<". An empty strLogFile leaves the log_file element out.
QByteArray record(const QString &strUrl, const QString &strLogFile = QString())
{
    QByteArray baXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<feedback>\n <brand_id>Tessaryn</brand_id>\n"
                       " <os/>\n <email>a@b</email>\n <content>hello &amp; bye</content>\n";
    if (!strLogFile.isEmpty())
        baXml += " <log_file>" + strLogFile.toUtf8() + "</log_file>\n";
    return baXml + " <url>" + strUrl.toUtf8() + "</url>\n</feedback>\n";
}

// The parts of a multipart/form-data body by name.
QMap<QByteArray, QByteArray> partsOf(const LocalHttpServer::Request &request)
{
    QMap<QByteArray, QByteArray> parts;
    // "boundary=" has 9 characters, hence mid(nAt + 9) below. All that follows is taken as the
    // boundary, so it must be unquoted and the last parameter.
    const int nAt = request.baContentType.indexOf("boundary=");
    if (nAt < 0)
        return parts;
    const QByteArray boundary = "--" + request.baContentType.mid(nAt + 9);
    int nFrom = request.baBody.indexOf(boundary);
    while (nFrom >= 0) {
        const int nHeadEnd = request.baBody.indexOf("\r\n\r\n", nFrom);
        // The line break before a boundary belongs to the delimiter, not to the content. Searching
        // for both together keeps each part exact to the byte.
        const int nNext = request.baBody.indexOf("\r\n" + boundary, nFrom + boundary.size());
        // This is the normal end: after the closing boundary there is neither a blank line nor a
        // further boundary.
        if (nHeadEnd < 0 || nNext < 0)
            break;
        const QByteArray head = request.baBody.mid(nFrom, nHeadEnd - nFrom);
        // The first match counts, because filename=" contains the same text; the name must come
        // before the file name in the part's header.
        const int nName = head.indexOf("name=\"");
        const QByteArray name = head.mid(nName + 6, head.indexOf('"', nName + 6) - nName - 6);
        parts.insert(name, request.baBody.mid(nHeadEnd + 4, nNext - nHeadEnd - 4));
        // Skips the two bytes of the line break, so that nFrom again stands on a boundary.
        nFrom = nNext + 2;
    }
    return parts;
}

} // namespace

// Each test writes a record, runs the real program on it as a separate process, then compares exit
// status, log and what the server received. The server lives through all tests, while the folder
// and log are new for each.
class TstFeedbackProgram : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void sendsRecordAndArchiveOnce();
    void emptyAddressSendsNothing();
    void hostileRecordsSendNothing_data();
    void hostileRecordsSendNothing();
    void archiveOutsideTheLogsFolderStaysBehind();
    void refusedByTheServerIsLogged();
    void untrustedCertificateGetsNothing();
    void argumentCountIsChecked();

private:
    int runProgram(const QStringList &lstArguments);
    QString logText() const { return QString::fromUtf8(readFile(m_strFeedback + "/Feedback.log")); }

    std::unique_ptr<QTemporaryDir> m_pDir;
    LocalHttpServer m_server;
    QString m_strLogs;
    QString m_strFeedback;
    QString m_strRecord;
};

// Qt Test calls this before each test and each data row. A port of 0 means the server has not
// started yet; later calls keep it and its replies and just forget the requests.
void TstFeedbackProgram::init()
{
    if (!m_server.port()) {
        QVERIFY(m_server.start());
        m_server.setReply("/in", LocalHttpServer::fixed(200, "thanks"));
        m_server.setReply("/refuse", LocalHttpServer::fixed(404, "no"));
    }
    m_server.clearRequests();
    // Assigning the new folder destroys the old QTemporaryDir, which removes the previous test's
    // record, archive and log from disk.
    m_pDir = std::make_unique<QTemporaryDir>();
    m_strLogs = m_pDir->path() + "/logs";
    m_strFeedback = m_strLogs + "/feedback";
    QVERIFY(QDir().mkpath(m_strFeedback));
    m_strRecord = m_strFeedback + "/fb.cnf";
}

// The negative results cannot be mistaken for the program's own 0, 1 or 2: -100 means it did not
// start or did not finish within 60 seconds, -200 that it crashed.
int TstFeedbackProgram::runProgram(const QStringList &lstArguments)
{
    QProcess program;
    program.start(FEEDBACK_PATH, lstArguments);
    if (!program.waitForFinished(60000))
        return -100;
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -200;
}

void TstFeedbackProgram::sendsRecordAndArchiveOnce()
{
    const QString strArchive = m_strLogs + "/mg_log.log.7z";
    QByteArray baArchive(3 << 20, '\0');
    // The i / 251 term shifts the pattern: byte 0 is 0 but byte 256 is 1, so blocks of 256 bytes
    // differ and a displaced block would not compare equal.
    for (int i = 0; i < baArchive.size(); ++i)
        baArchive[i] = char(i * 7 + i / 251);
    QVERIFY(writeFile(strArchive, baArchive));
    const QByteArray baRecord = record(m_server.url("/in"), strArchive);
    QVERIFY(writeFile(m_strRecord, baRecord));
    QCOMPARE(runProgram({m_strRecord}), 0);
    const QList<LocalHttpServer::Request> requests = m_server.requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].baMethod, QByteArray("POST"));
    QCOMPARE(requests[0].strPath, QString("/in"));
    QVERIFY(requests[0].baContentType.startsWith("multipart/form-data"));
    const QMap<QByteArray, QByteArray> parts = partsOf(requests[0]);
    // QMap sorts its keys, so this holds in whichever order the parts were sent.
    QCOMPARE(parts.keys(), QList<QByteArray>({"archive", "record"}));
    QCOMPARE(parts.value("record"), baRecord);
    QVERIFY(parts.value("archive") == baArchive);
    QVERIFY(logText().contains("sent to " + m_server.url("/in") + " with its archive"));
    QVERIFY(QFile::exists(m_strRecord));
}

// An empty url element is a valid way to switch sending off and exits with 0, whereas a record
// without the element ("no url" below) exits with 1.
void TstFeedbackProgram::emptyAddressSendsNothing()
{
    QVERIFY(writeFile(m_strRecord, record("")));
    QCOMPARE(runProgram({m_strRecord}), 0);
    QVERIFY(m_server.requests().isEmpty());
    QVERIFY(logText().contains("no feedback address set, nothing sent"));
    QVERIFY(QFile::exists(m_strRecord));
}

// Most rows carry the local server's own address, so a record wrongly let through would show up
// among its requests. The table is filled before init() runs for its rows; the port comes from the
// server started for an earlier test.
void TstFeedbackProgram::hostileRecordsSendNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("logged");
    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(m_server.port()) + "/in";
    const QByteArray good = record(QString::fromUtf8(url));
    QByteArray huge = good;
    // 2 << 20 is 2097152 bytes of plain text inside the content element: the record stays
    // well-formed and its size is the one reason to refuse it.
    huge.insert(huge.indexOf("</content>"), QByteArray(2 << 20, 'x'));
    QByteArray nested = "<feedback><url>" + url + "</url><content>";
    for (int i = 0; i < 5000; ++i)
        nested += "<a>";
    QTest::newRow("huge") << huge << "larger than";
    // The cut falls right after the complete address, which must not be used although it could be
    // read.
    QTest::newRow("truncated") << good.left(good.indexOf("</url>")) << "not well-formed";
    QTest::newRow("deeply nested") << nested << "not well-formed";
    QTest::newRow("nested element") << "<feedback><url>" + url + "<b/></url></feedback>" << "not well-formed";
    QTest::newRow("entities") << "<!DOCTYPE feedback [<!ENTITY a \"aaaa\">]><feedback><url>" + url
            + "</url><content>&a;&a;</content></feedback>"
                              << "document type";
    // The usable address comes second, so a reader that let the last one win would send.
    QTest::newRow("url twice") << "<feedback><url>https://fb.invalid/</url><url>" + url + "</url></feedback>"
                               << "repeats";
    QTest::newRow("other root") << "<report><url>" + url + "</url></report>" << "root";
    QTest::newRow("no url") << QByteArray("<feedback><email>a@b</email></feedback>") << "no \"url\"";
    QTest::newRow("file address") << record("file:///etc/passwd") << "only https";
    QTest::newRow("plain http elsewhere") << record("http://fb.invalid/in") << "only https";
    QTest::newRow("not an address") << record("::nothing::") << "not a usable address";
    QTest::newRow("no host") << record("https:///in") << "no host";
    QTest::newRow("empty file") << QByteArray() << "not well-formed";
    QTest::newRow("binary") << QByteArray(4096, '\xff') << "not well-formed";
}

void TstFeedbackProgram::hostileRecordsSendNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, logged);
    QVERIFY(writeFile(m_strRecord, content));
    QCOMPARE(runProgram({m_strRecord}), 1);
    QVERIFY(m_server.requests().isEmpty());
    QVERIFY2(logText().contains("nothing sent") && logText().contains(logged), qPrintable(logText()));
}

// Only the archive beside the main log goes, one folder above the record.
void TstFeedbackProgram::archiveOutsideTheLogsFolderStaysBehind()
{
    // The file exists and can be read, so its place, one folder above the logs, is what keeps it
    // back. The record itself still goes and the exit status is 0.
    const QString strSecret = m_pDir->path() + "/secret.7z";
    QVERIFY(writeFile(strSecret, "private"));
    QVERIFY(writeFile(m_strRecord, record(m_server.url("/in"), strSecret)));
    QCOMPARE(runProgram({m_strRecord}), 0);
    QCOMPARE(m_server.requests().size(), 1);
    QCOMPARE(partsOf(m_server.requests()[0]).keys(), QList<QByteArray>({"record"}));
    QVERIFY(logText().contains("not the logs folder's archive"));
}

// Exit status 1 here goes with one received request, unlike the refused records, which never reach
// the server. The count also shows that a 404 is not tried again.
void TstFeedbackProgram::refusedByTheServerIsLogged()
{
    QVERIFY(writeFile(m_strRecord, record(m_server.url("/refuse"))));
    QCOMPARE(runProgram({m_strRecord}), 1);
    QCOMPARE(m_server.requests().size(), 1);
    QVERIFY(logText().contains("status 404"));
}

void TstFeedbackProgram::untrustedCertificateGetsNothing()
{
    if (!QSslSocket::supportsSsl())
        QSKIP("no TLS in this Qt");
    const QString cert = m_pDir->path() + "/cert.pem";
    const QString key = m_pDir->path() + "/key.pem";
    const int nMade = QProcess::execute("openssl",
        {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key,
            "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    if (nMade != 0)
        QSKIP("no openssl tool to make a certificate");
    LocalHttpServer tlsServer;
    tlsServer.setTls(readFile(cert), readFile(key));
    QVERIFY(tlsServer.start());
    tlsServer.setReply("/in", LocalHttpServer::fixed(200, "thanks"));
    QVERIFY(writeFile(m_strRecord, record(tlsServer.url("/in"))));
    QCOMPARE(runProgram({m_strRecord}), 1);
    // The connection must fail in the TLS handshake, before any HTTP request is sent.
    QVERIFY(tlsServer.requests().isEmpty());
    QVERIFY(logText().contains("not sent to"));
}

// The record and address are good, so the number of arguments alone leads to status 2, which is
// distinct from 1 for a failed or refused sending.
void TstFeedbackProgram::argumentCountIsChecked()
{
    QVERIFY(writeFile(m_strRecord, record(m_server.url("/in"))));
    QCOMPARE(runProgram({}), 2);
    QCOMPARE(runProgram({m_strRecord, m_strRecord}), 2);
    QVERIFY(m_server.requests().isEmpty());
}

QTEST_MAIN(TstFeedbackProgram)
#include "tst_FeedbackProgram.moc"
