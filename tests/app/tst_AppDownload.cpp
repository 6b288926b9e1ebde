// The download function of the utility functions over a real transfer from a
// local server: the file it leaves, its result, and whether it asked at all.
#include "app/Utils.h"
#include "outreach/LocalHttpServer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <QStringList>

namespace {

// 30 characters repeated 2000 times give 60000 bytes, enough for a transfer to be cut and resumed
// in the middle.
const QByteArray kGood = QByteArray("the installer, byte for byte. ").repeated(2000);
// Must stay below 50000, where the tampered copy differs: the part already on disk is then right
// for both copies, and the mismatch comes from the resumed bytes.
const int kHalf = 25000;

QString md5Of(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

// Gives "-" for a file that cannot be opened, which keeps a missing file apart from an empty one
// and matches the "-" in the data table.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "-";
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Each call overwrites the caller's number, so after the download it holds the last amount
// reported.
bool countProgress(qint64 done, qint64 total, void *user)
{
    *static_cast<qint64 *>(user) = done;
    return total > 0;
}

} // namespace

class TestAppDownload : public QObject
{
    Q_OBJECT

    LocalHttpServer m_server;

private slots:
    void initTestCase()
    {
        // A proxy named in the environment could draw the requests away from the local server, so
        // these are cleared before the first transfer.
        for (const char *name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
        QVERIFY(m_server.start());
        m_server.setReply("/good", LocalHttpServer::ranged(kGood));
        // Four bytes replace four, so the length stays 60000 and nothing but the checksum can tell
        // the two copies apart.
        m_server.setReply("/tampered", LocalHttpServer::ranged(QByteArray(kGood).replace(50000, 4, "EVIL")));
        m_server.setReply("/missing", LocalHttpServer::fixed(404, "not here"));
    }

    // One server serves all rows; without this the requests of earlier rows would show up in the
    // comparison of Range headers.
    void init() { m_server.clearRequests(); }

    void download_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("existing"); // file before; "-" none
        QTest::addColumn<bool>("withTotal"); // its ".total" companion before
        QTest::addColumn<int>("expected");
        QTest::addColumn<QByteArray>("after"); // file after; "-" none
        QTest::addColumn<QStringList>("ranges"); // Range headers sent, "" for none
        const QByteArray none = "-";
        const QString fromHalf = "bytes=" + QString::number(kHalf) + "-";
        QTest::newRow("new file, MD5 matches") << "/good" << none << false << 0 << kGood << QStringList({""});
        QTest::newRow("MD5 does not match: removed")
            << "/tampered" << none << false << 1 << none << QStringList({""});
        // An empty list means that no request was made, while a list with one empty string means
        // one request without a Range header.
        QTest::newRow("already there: nothing asked")
            << "/good" << kGood << false << 0 << kGood << QStringList();
        QTest::newRow("changed file fetched again")
            << "/good" << QByteArray("old") << false << 0 << kGood << QStringList({""});
        QTest::newRow("partial file resumed")
            << "/good" << kGood.left(kHalf) << true << 0 << kGood << QStringList({fromHalf});
        QTest::newRow("resumed into a mismatch: removed")
            << "/tampered" << kGood.left(kHalf) << true << 1 << none << QStringList({fromHalf});
        // The bytes on disk are the same as in the resumed row. Without the companion they count
        // as a changed file, so the whole file is asked for.
        QTest::newRow("partial without its total starts over")
            << "/good" << kGood.left(kHalf) << false << 0 << kGood << QStringList({""});
        QTest::newRow("server error: nothing under the file's name")
            << "/missing" << none << false << 1 << none << QStringList({""});
    }

    void download()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, existing);
        QFETCH(bool, withTotal);
        QFETCH(int, expected);
        QFETCH(QByteArray, after);
        QFETCH(QStringList, ranges);
        QTemporaryDir dir;
        const QString file = dir.path() + "/setup.bin";
        if (existing != "-")
            writeFile(file, existing);
        // The companion holds the full length, 60000, as text. It fits the tampered copy too,
        // since that has the same length.
        if (withTotal)
            writeFile(file + ".total", QByteArray::number(kGood.size()));
        qint64 lastDone = -1;
        // The checksum asked for is that of the good content in every row, which is what makes the
        // "/tampered" rows fail.
        const int result
            = downloadFileIfChanged(file, m_server.url(path), md5Of(kGood), &countProgress, &lastDone);
        QCOMPARE(result, expected);
        QCOMPARE(readFile(file), after);
        QStringList sent;
        for (const LocalHttpServer::Request &request : m_server.requests())
            sent << QString::fromLatin1(request.baRange);
        QCOMPARE(sent, ranges);
        // The last progress report and the removal of the companion are checked just where a
        // transfer took place and succeeded; the row with the file already there has neither to
        // show.
        if (expected == 0 && !ranges.isEmpty()) {
            QCOMPARE(lastDone, qint64(kGood.size()));
            QVERIFY(!QFile::exists(file + ".total"));
        }
    }

    // A target that cannot be written fails before anything is asked.
    void unwritableFolder()
    {
        // The temporary folder exists but the one below it does not, so the target cannot be
        // opened, and the function is expected not to create the folder itself.
        QTemporaryDir dir;
        const QString file = dir.path() + "/missing-folder/setup.bin";
        QCOMPARE(downloadFileIfChanged(file, m_server.url("/good"), md5Of(kGood), nullptr, nullptr), 1);
        QVERIFY(m_server.requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAppDownload)
#include "tst_AppDownload.moc"
