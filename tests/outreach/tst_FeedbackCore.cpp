// The feedback record, its file names and hand-off, the archive of logs and
// attachments with a stand-in archiver, the form's rules and the automatic
// error report, all without a window. What is checked is what the feedback
// program and the archiver get: the record's bytes, the files, the
// arguments.
#include "FeedbackFixture.h"

#include "Framework/YkProductInfo.h"
#include "outreach/FeedbackBundle.h"
#include "outreach/FeedbackHandOff.h"
#include "outreach/FeedbackInfo.h"
#include "outreach/FeedbackSubmission.h"
#include "outreach/FeedbackRules.h"

#include <QDomDocument>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QByteArray>
#include <QDir>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <signal.h>
#include <sys/stat.h>

using Pairs = QList<QPair<QString, QString>>;
// QTest keeps the values of a data row as QVariants, so a column of this type needs it registered.
// The alias is needed too: the comma inside QPair<QString, QString> would split the macro's
// argument in two.
Q_DECLARE_METATYPE(Pairs)

namespace {

// The record's children as (name, text), in order.
Pairs childrenOf(const QByteArray &baXml)
{
    QDomDocument doc;
    // A document that does not parse comes back as one pair holding the raw bytes, so the
    // comparison in the test fails and prints what was read instead of an empty list.
    if (!doc.setContent(baXml))
        return {{"unreadable", QString::fromUtf8(baXml)}};
    Pairs children;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        children << qMakePair(e.tagName(), e.text());
    return children;
}

QStringList namesOf(const Pairs &children)
{
    QStringList lstNames;
    for (const auto &child : children)
        lstNames << child.first;
    return lstNames;
}

// The eight children that come before the ones a test varies. The texts follow the product file
// written by loadProduct(), so a change there must be made here too. Because there are eight,
// errorReport() finds "email" at index 8.
Pairs expectedHead()
{
    return {{"brand_id", "Tessaryn"}, {"product_id", "1001"}, {"product_version", "1.0.0"},
        {"product_name", "Tessaryn"}, {"affiliate_id", ""}, {"os", ""}, {"type", "3"}, {"level", "2"}};
}

bool processAlive(qint64 nPid)
{
    // Signal 0 delivers nothing and only asks whether the process exists. The check for a positive
    // number matters, since kill() takes 0 and negative numbers as process groups; a missing "run"
    // line, read as 0, therefore counts as not alive. A child that has ended but was not waited
    // for still counts as alive.
    return nPid > 0 && ::kill(pid_t(nPid), 0) == 0;
}

// The permission bits of a file, as "ls" shows them in octal.
int modeOf(const QString &strPath)
{
    struct stat info
    {
    };
    // The mask drops the file type and keeps the set-id and sticky bits along with the
    // permissions. A path that cannot be read gives -1, which equals no mode a test expects, so a
    // missing file fails the comparison.
    return ::stat(QFile::encodeName(strPath).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

} // namespace

// QTest runs init() before each test function and again before each data row, and a slot ending in
// "_data" supplies the rows for the slot of the same name. So a row starts with a new folder, and
// one test may leave files behind without disturbing the next.
class TstFeedbackCore : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void recordXml_data();
    void recordXml();
    void recordFileNames();
    void recordNotWritable();
    void handOffStartsTheProgramOnTheRecord();

    void emailRules_data();
    void emailRules();
    void emailCleaning_data();
    void emailCleaning();
    void attachmentLimit_data();
    void attachmentLimit();

    void bundleArguments_data();
    void bundleArguments();
    void attachmentsTakenAsNamed();
    void archiverFailures_data();
    void archiverFailures();
    void submissionNamesTheArchiveOnlyWhenMade();

    void errorReport_data();
    void errorReport();

private:
    void loadProduct(const QString &strBrand, const QString &strUrl = QString());
    QString logs() const { return m_places.strLogFolder; }

    // Giving this a new folder destroys the old QTemporaryDir, which removes its folder with all
    // that the last test wrote.
    std::unique_ptr<QTemporaryDir> m_pDir;
    // The test's own copy of the paths and limits. FeedbackBundle gets it as an argument, but
    // handOffFeedback() does not, so a change meant for that one must be passed on with
    // FeedbackPlaces::set().
    FeedbackPlaces m_places;
};

void TstFeedbackCore::init()
{
    m_pDir = std::make_unique<QTemporaryDir>();
    m_places = makeFeedbackPlaces(m_pDir->path());
    FeedbackPlaces::set(m_places);
    loadProduct("Tessaryn");
}

// Writes a small product file and loads it into the shared YkProductInfo, so a test can call it
// again to replace what init() loaded. Both arguments go into the JSON text unescaped and must
// hold no quotes or backslashes. The product name stays "Tessaryn" whatever the brand.
void TstFeedbackCore::loadProduct(const QString &strBrand, const QString &strUrl)
{
    const QString strPath = m_pDir->path() + "/product.json";
    writeFile(strPath,
        QString("{\"productName\": \"Tessaryn\", \"productVersion\": \"1.0.0\", \"brand\": \"%1\", "
                "\"productID\": \"1001\", \"affiliateID\": \"\", \"GUID\": \"{1}\", "
                "\"extendParams\": {\"feedbackUrl\": \"%2\"}}")
            .arg(strBrand, strUrl)
            .toUtf8());
    // A failed QVERIFY leaves only this helper. The calling test is marked as failed but runs on.
    QVERIFY(YkProductInfo::instance()->load(strPath));
}

void TstFeedbackCore::recordXml_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QStringList>("extraKeys");
    QTest::addColumn<QString>("archive");
    QTest::addColumn<Pairs>("tail");
    // The last column holds just the children after expectedHead(). An empty content still gives a
    // "content" child, while an empty archive gives no "log_file" child at all.
    QTest::newRow("plain") << "a@b" << "hello" << QStringList() << QString()
                           << Pairs{{"email", "a@b"}, {"content", "hello"}, {"url", "https://fb.invalid/in"}};
    QTest::newRow("escaped text") << "x<y>@z" << "<b>&amp; \"q\" 'a'</b>\nline 2" << QStringList() << QString()
                                  << Pairs{{"email", "x<y>@z"}, {"content", "<b>&amp; \"q\" 'a'</b>\nline 2"},
                                         {"url", "https://fb.invalid/in"}};
    QTest::newRow("with archive") << "a@b" << "" << QStringList() << "/logs/mg_log.log.7z"
                                  << Pairs{{"email", "a@b"}, {"content", ""}, {"log_file", "/logs/mg_log.log.7z"},
                                         {"url", "https://fb.invalid/in"}};
    // "url" as a key must not add a second url child, and "Email" must not match "email", so the
    // keys are compared with their letter case.
    QTest::newRow("unknown keys skipped") << "a@b" << "c" << QStringList{"bogus", "url", "Email"} << QString()
                                          << Pairs{{"email", "a@b"}, {"content", "c"},
                                                 {"url", "https://fb.invalid/in"}};
    // The literal is cut into pieces because a hex escape takes in every hex digit after it:
    // "\x01b" would be one character. U+0001 and U+000C are dropped from the record, while the tab
    // and the euro sign stay.
    QTest::newRow("characters XML cannot carry") << "a@b" << QString("a\x01" "b\x0c" "c\t\xe2\x82\xac")
                                                 << QStringList() << QString()
                                                 << Pairs{{"email", "a@b"}, {"content", QString("abc\t\xe2\x82\xac")},
                                                        {"url", "https://fb.invalid/in"}};
}

// Children in their fixed order, "url" last, each on a line of its own
// with one space of indentation.
void TstFeedbackCore::recordXml()
{
    QFETCH(QString, email);
    QFETCH(QString, content);
    QFETCH(QStringList, extraKeys);
    QFETCH(QString, archive);
    QFETCH(Pairs, tail);
    // init() loaded an empty feedback URL, but the rows expect this one, so the product is loaded
    // again before the record is filled.
    loadProduct("Tessaryn", "https://fb.invalid/in");
    FeedbackInfo info;
    info.fillProductFacts();
    info.email = email;
    info.keys << "email";
    info.content = content;
    info.keys << "content" << extraKeys;
    info.setArchive(archive);
    QByteArray baXml;
    QVERIFY(info.toXml(baXml));
    QCOMPARE(childrenOf(baXml), expectedHead() + tail);
    const QList<QByteArray> lines = baXml.split('\n');
    QCOMPARE(lines.value(0), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QCOMPARE(lines.value(1), QByteArray("<feedback>"));
    QVERIFY(lines.value(2).startsWith(" <brand_id>"));
    QVERIFY(baXml.contains("\n <url>https://fb.invalid/in</url>\n</feedback>"));
}

void TstFeedbackCore::recordFileNames()
{
    FeedbackInfo info;
    info.fillProductFacts();
    const QString strFolder = logs() + "/feedback";
    for (const char *strName : {"fb.cnf", "fb_1.cnf", "fb_2.cnf"}) {
        // Asking for the next name must not use it up: the write that follows has to land on the
        // very same path.
        QCOMPARE(nextFeedbackFilePath(), strFolder + "/" + strName);
        QString strPath, strError;
        QVERIFY(writeFeedbackRecord(info, &strPath, &strError));
        QCOMPARE(strPath, strFolder + "/" + strName);
        QCOMPARE(modeOf(strPath), 0600);
    }
    QCOMPARE(modeOf(strFolder), 0700);
    // With fb.cnf and fb_2.cnf still there, the next name is fb_1.cnf again. The first free name
    // is taken, not the highest number plus one.
    QFile::remove(strFolder + "/fb_1.cnf");
    QCOMPARE(nextFeedbackFilePath(), strFolder + "/fb_1.cnf");
}

// A feedback folder that cannot be made: the reason comes back and the
// feedback program is not started.
void TstFeedbackCore::recordNotWritable()
{
    // A plain file at the folder's path blocks its creation even for a user whom permission bits
    // would not stop.
    QVERIFY(writeFile(logs() + "/feedback", "a file where the folder should be"));
    FeedbackInfo info;
    QString strPath, strError;
    QVERIFY(!writeFeedbackRecord(info, &strPath, &strError));
    QVERIFY(!strError.isEmpty());
    QVERIFY(strPath.isEmpty());
    QVERIFY(!handOffFeedback(info, &strPath, &strError));
    QVERIFY(!strError.isEmpty());
    // A program started by mistake would need a moment to write its log, so its absence means
    // something only after a wait.
    QTest::qWait(200);
    QVERIFY(!QFile::exists(m_pDir->path() + "/feedback.log"));
}

void TstFeedbackCore::handOffStartsTheProgramOnTheRecord()
{
    FeedbackInfo info;
    info.fillProductFacts();
    QString strPath, strError;
    QVERIFY(handOffFeedback(info, &strPath, &strError));
    QCOMPARE(strPath, logs() + "/feedback/fb.cnf");
    const QString strLog = m_pDir->path() + "/feedback.log";
    QTRY_COMPARE(fileLines(strLog), QStringList({"count 1", "arg " + logs() + "/feedback/fb.cnf"}));
    QByteArray baXml;
    info.toXml(baXml);
    QCOMPARE(readFile(logs() + "/feedback/fb.cnf"), baXml);

    // A program that cannot be started makes the hand-off fail with a reason, yet the record has
    // been written by then and its path is still returned. It is fb_1.cnf because fb.cnf is left
    // from the first hand-off.
    m_places.strFeedbackProgram = m_pDir->path() + "/no-such-program";
    FeedbackPlaces::set(m_places);
    QVERIFY(!handOffFeedback(info, &strPath, &strError));
    QCOMPARE(strPath, logs() + "/feedback/fb_1.cnf");
    QVERIFY(!strError.isEmpty());
}

void TstFeedbackCore::emailRules_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("valid");
    QTest::newRow("one character each side") << "a@b" << true;
    QTest::newRow("usual") << "someone@example.org" << true;
    // The first at-sign decides: in "a@b@" it has a character on each side, and the one at the end
    // does no harm. A rule that looked at the last at-sign would refuse this address.
    QTest::newRow("second at-sign at the end") << "a@b@" << true;
    QTest::newRow("at-sign first") << "@ab" << false;
    QTest::newRow("at-sign last") << "ab@" << false;
    QTest::newRow("no at-sign") << "ab" << false;
    QTest::newRow("only an at-sign") << "@" << false;
    QTest::newRow("empty") << "" << false;
}

void TstFeedbackCore::emailRules()
{
    QFETCH(QString, email);
    QFETCH(bool, valid);
    QCOMPARE(FeedbackRules::isEmailValid(email), valid);
}

void TstFeedbackCore::emailCleaning_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("clean");
    QTest::newRow("inner space") << "a b@c" << "ab@c";
    QTest::newRow("leading and trailing") << "  a@b \t" << "a@b";
    // White space goes wherever it stands, line breaks included, and is not shrunk to single
    // spaces: "a\t\t b@\nc" becomes "ab@c".
    QTest::newRow("tabs and runs") << "a\t\t b@\nc" << "ab@c";
    QTest::newRow("nothing to do") << "a@b" << "a@b";
}

void TstFeedbackCore::emailCleaning()
{
    QFETCH(QString, typed);
    QFETCH(QString, clean);
    QCOMPARE(FeedbackRules::cleanEmail(typed), clean);
}

void TstFeedbackCore::attachmentLimit_data()
{
    QTest::addColumn<QList<qint64>>("attached");
    QTest::addColumn<QList<qint64>>("chosen");
    QTest::addColumn<bool>("fits");
    // The limit is 15728640 bytes and is itself allowed. It covers the listed and the newly chosen
    // files together, so 15728630 + 10 fits, while one more byte on top of a full list does not.
    const qint64 nMax = 15 * 1024 * 1024;
    QTest::newRow("exactly 15 MiB") << QList<qint64>{} << QList<qint64>{nMax} << true;
    QTest::newRow("one byte more") << QList<qint64>{} << QList<qint64>{nMax + 1} << false;
    QTest::newRow("two that add up to it") << QList<qint64>{} << QList<qint64>{nMax - 10, 10} << true;
    QTest::newRow("files in the list count") << QList<qint64>{nMax} << QList<qint64>{1} << false;
    // The size -1 tells makeFiles() to return a path without creating the file.
    QTest::newRow("a listed file that is gone counts 0") << QList<qint64>{-1} << QList<qint64>{nMax} << true;
}

void TstFeedbackCore::attachmentLimit()
{
    QFETCH(QList<qint64>, attached);
    QFETCH(QList<qint64>, chosen);
    QFETCH(bool, fits);
    int n = 0;
    // The counter is shared by both calls, so the chosen files get names after the attached ones.
    // If it began again at 0, file0.bin would be resized by the second call and the first size
    // lost.
    const auto makeFiles = [this, &n](const QList<qint64> &sizes) {
        QStringList paths;
        for (qint64 nSize : sizes) {
            const QString strPath = m_pDir->path() + QString("/file%1.bin").arg(n++);
            if (nSize >= 0) {
                QFile file(strPath);
                file.open(QIODevice::WriteOnly);
                // Setting the length gives the file its size without writing the megabytes out.
                file.resize(nSize);
            }
            paths << strPath;
        }
        return paths;
    };
    const QStringList lstAttached = makeFiles(attached);
    QCOMPARE(FeedbackRules::attachmentsFit(lstAttached, makeFiles(chosen)), fits);
}

void TstFeedbackCore::bundleArguments_data()
{
    QTest::addColumn<bool>("includeLogs");
    QTest::addColumn<int>("attachments");
    QTest::addColumn<bool>("repeatFirst");
    QTest::newRow("logs off, one attachment") << false << 1 << false;
    QTest::newRow("logs on, none") << true << 0 << false;
    QTest::newRow("logs on, two") << true << 2 << false;
    QTest::newRow("the same file twice") << false << 2 << true;
}

// The archiver gets "a", the archive, the copies of the logs that exist,
// then the attachments; the archive holds those, and the copies, readable by
// the user only, are gone afterwards. An archive left from before goes
// first.
void TstFeedbackCore::bundleArguments()
{
    QFETCH(bool, includeLogs);
    QFETCH(int, attachments);
    QFETCH(bool, repeatFirst);
    const QString strArchive = m_places.strMainLog + ".7z";
    QVERIFY(writeFile(m_pDir->path() + "/stale.txt", "old"));
    // A real archive is made first, because "a" adds to an archive that exists. If pack() did not
    // remove it, stale.txt would turn up in the listing compared below.
    QCOMPARE(QProcess::execute("7z", {"a", strArchive, m_pDir->path() + "/stale.txt"}), 0);
    QStringList lstAttachments;
    for (int i = 0; i < attachments; ++i) {
        // The space in the name shows that a path reaches the archiver as one argument.
        lstAttachments << m_pDir->path() + QString("/attached %1.txt").arg(i);
        QVERIFY(writeFile(lstAttachments.last(), "attachment"));
    }
    if (repeatFirst)
        lstAttachments[1] = lstAttachments[0];

    QCOMPARE(FeedbackBundle(m_places, lstAttachments, includeLogs).pack(), strArchive);

    // "-spd" turns off wildcard matching in 7z and "--" ends its switches, so a file name is not
    // read as a pattern or an option.
    QStringList lstExpected{"a", "-spd", "--", strArchive};
    QStringList lstNames;
    const QString strLog = m_pDir->path() + "/7z.log";
    QStringList lstArgs = linesOf(strLog, "arg");
    if (includeLogs) {
        // The copies, in a private folder of their own beside the logs, keep
        // the logs' own names.
        const QString strCopies = QFileInfo(lstArgs.value(4)).path();
        QVERIFY2(QFileInfo(strCopies).fileName().startsWith("feedback-logs-"), qPrintable(strCopies));
        QCOMPARE(QFileInfo(strCopies).path(), logs());
        for (const char *pszName : {"mg_log.log", "Screencast0.log", "mytask.log"})
            lstExpected << strCopies + "/" + pszName;
        lstNames << "mg_log.log" << "Screencast0.log" << "mytask.log";
    }
    // A file attached twice is expected once, both among the arguments and in the archive.
    lstExpected << lstAttachments.mid(0, repeatFirst ? 1 : attachments);
    for (const QString &strPath : lstAttachments.mid(0, repeatFirst ? 1 : attachments))
        lstNames << QFileInfo(strPath).fileName();
    QCOMPARE(lstArgs, lstExpected);
    for (const QString &strMode : linesOf(strLog, "mode"))
        QVERIFY2(strMode.startsWith("600 "), qPrintable(strMode));
    // The count keeps the loop above from passing on an empty list. It is 0 with logs off even
    // though attachments are packed, so the mode lines concern the copies alone.
    QCOMPARE(linesOf(strLog, "mode").size(), includeLogs ? 3 : 0);
    QCOMPARE(linesOf(strLog, "folder"), includeLogs ? QStringList{"700"} : QStringList());
    QStringList lstListed = archiveNames(strArchive);
    lstListed.sort();
    lstNames.sort();
    QCOMPARE(lstListed, lstNames);
    QCOMPARE(modeOf(strArchive), 0600);
    QCOMPARE(QDir(logs()).entryList({"*copy*", "feedback-logs-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
}

// Only the regular files chosen are packed, by their names as they are: a
// file named "*" (or "-r", or "@list") packs itself, not its folder; a
// folder, a pipe and a file past the size left are left out.
void TstFeedbackCore::attachmentsTakenAsNamed()
{
    const QString strFolder = m_pDir->path() + "/chosen";
    QVERIFY(QDir().mkpath(strFolder + "/sub"));
    // a.txt, b.txt and sub/deep.txt are not attached. They are bait: "*" or "?.txt" taken as a
    // pattern, or the folder "sub" packed whole, would bring some of them into the archive.
    for (const char *szName : {"*", "?.txt", "-r", "@list", "a.txt", "b.txt", "sub/deep.txt"})
        QVERIFY(writeFile(strFolder + "/" + szName, QByteArray("attachment ") + szName));
    // If "@list" were read as a list file, 7z would open this one and pack b.txt.
    QVERIFY(writeFile(strFolder + "/list", QFile::encodeName(strFolder + "/b.txt\n")));
    // Opening a pipe that has no writer blocks, so packing it could hold up the archiver.
    QVERIFY(::mkfifo(QFile::encodeName(strFolder + "/pipe").constData(), 0600) == 0);
    // Each big file has 10 MiB. The first fits within 15 MiB and leaves at most 5, so the second
    // is left out, and the order of the attachments decides which one is kept.
    QVERIFY(writeFile(strFolder + "/big1", QByteArray(10 << 20, 'x')));
    QVERIFY(writeFile(strFolder + "/big2", QByteArray(10 << 20, 'y')));
    QStringList lstAttachments;
    for (const char *szName : {"*", "?.txt", "-r", "@list", "sub", "pipe", "big1", "big2"})
        lstAttachments << strFolder + "/" + szName;

    const QString strArchive = FeedbackBundle(m_places, lstAttachments, false).pack();
    QCOMPARE(strArchive, m_places.strMainLog + ".7z");
    QStringList lstListed = archiveNames(strArchive);
    lstListed.sort();
    // The sorted order goes by character code: "*" is 42, "-" 45, "?" 63, "@" 64, and letters come
    // after them.
    QCOMPARE(lstListed, QStringList({"*", "-r", "?.txt", "@list", "big1"}));
}

void TstFeedbackCore::archiverFailures_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("missing") << "missing";
    QTest::newRow("failing") << "fail";
    QTest::newRow("hanging") << "hang";
}

// No archive is named when the archiver is missing, fails or is still at
// work at its time limit (then it is killed); the copies go only once it
// has ended.
void TstFeedbackCore::archiverFailures()
{
    QFETCH(QString, mode);
    if (mode == "missing")
        m_places.strArchiver = m_pDir->path() + "/no-7z-here";
    else
        qputenv("FAKE_7Z_MODE", mode.toUtf8());
    // A short limit keeps the hanging row quick. The bound of 10 seconds below leaves room for a
    // slow machine and still catches a wait that ignores the limit.
    m_places.nArchiverLimitMs = 1500;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(FeedbackBundle(m_places, {}, true).pack(), QString());
    QVERIFY(clock.elapsed() < 10000);
    QCOMPARE(QDir(logs()).entryList({"*copy*", "feedback-logs-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    QVERIFY(!QFile::exists(m_places.strMainLog + ".7z"));
    const QStringList lstRuns = linesOf(m_pDir->path() + "/7z.log", "run");
    QCOMPARE(lstRuns.size(), mode == "missing" ? 0 : 1);
    // The process must be gone as soon as pack() returns, and waited for as well, since
    // processAlive() still sees a child that nobody has collected.
    if (mode == "hang")
        QVERIFY(!processAlive(lstRuns.value(0).toLongLong()));
}

// The submission names the archive in the record it writes only when the
// archiver made it, and hands the record off either way.
void TstFeedbackCore::submissionNamesTheArchiveOnlyWhenMade()
{
    // The working round comes first because the variable set for the failing one stays set. Both
    // rounds share a folder, so the second record is fb_1.cnf.
    for (const bool bWorks : {true, false}) {
        if (!bWorks)
            qputenv("FAKE_7Z_MODE", "fail");
        FeedbackInfo info;
        info.fillProductFacts();
        FeedbackSubmission submission;
        // The spy is connected before start(), so the signal cannot be missed. The work goes on
        // after start() returns, and wait() runs the event loop until it is done.
        QSignalSpy done(&submission, &FeedbackSubmission::sigDone);
        submission.start(info, {}, true, true);
        QVERIFY(submission.isBusy());
        QVERIFY(done.wait(20000));
        const FeedbackSubmission::Result result = submission.result();
        // A failed archiver is no error of the submission: the reason stays empty and only the
        // "log_file" child is missing from the record.
        QCOMPARE(result.strError, QString());
        QCOMPARE(result.strPath, logs() + (bWorks ? "/feedback/fb.cnf" : "/feedback/fb_1.cnf"));
        QByteArray baXml;
        result.record.toXml(baXml);
        QCOMPARE(readFile(result.strPath), baXml);
        QCOMPARE(namesOf(childrenOf(baXml)).contains("log_file"), bWorks);
        QCOMPARE(result.record.logFile, bWorks ? m_places.strMainLog + ".7z" : QString());
    }
    // One "1" for each round: the program ran twice, each time with a single argument.
    QTRY_COMPARE(linesOf(m_pDir->path() + "/feedback.log", "count"), QStringList({"1", "1"}));
}

void TstFeedbackCore::errorReport_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("sent");
    QTest::newRow("the reporting brand") << "Pembo" << "2003" << true;
    QTest::newRow("the reporting brand, empty reason") << "Pembo" << "" << true;
    QTest::newRow("letter case differs") << "pembo" << "2003" << false;
    QTest::newRow("our brand") << "Tessaryn" << "2003" << false;
}

// Only the one brand reports; its record carries the version, "error:"
// and the reason, and an archive of the logs without attachments.
void TstFeedbackCore::errorReport()
{
    QFETCH(QString, brand);
    QFETCH(QString, reason);
    QFETCH(bool, sent);
    loadProduct(brand);
    sendFeedbackErrorReport(reason);
    const QString strRecord = logs() + "/feedback/fb.cnf";
    if (!sent) {
        // The call returns nothing to check, so the test waits and then looks for traces. Not even
        // the feedback folder may have been made.
        QTest::qWait(500);
        QVERIFY(!QFileInfo::exists(logs() + "/feedback"));
        QVERIFY(!QFile::exists(m_pDir->path() + "/7z.log"));
        return;
    }
    // The program's log is the last thing to appear, after the archive and the record it is
    // started on, so both can be read once it exists.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_pDir->path() + "/feedback.log"), 20000);
    const Pairs children = childrenOf(readFile(strRecord));
    QCOMPARE(children.mid(0, 8).value(0).second, brand);
    QCOMPARE(children.value(8), qMakePair(QString("email"), QString("errorreport@pembo.invalid")));
    // The parts are joined without a separator: reason "2003" gives "1.0.0error:2003", and an
    // empty reason gives "1.0.0error:".
    QCOMPARE(children.value(9), qMakePair(QString("content"), "1.0.0error:" + reason));
    QCOMPARE(children.value(10), qMakePair(QString("log_file"), m_places.strMainLog + ".7z"));
    QCOMPARE(children.value(11).first, QString("url"));
    QStringList lstListed = archiveNames(m_places.strMainLog + ".7z");
    lstListed.sort();
    // Capitals sort before small letters, so "Screencast0.log" comes first.
    QCOMPARE(lstListed, QStringList({"Screencast0.log", "mg_log.log", "mytask.log"}));
}

// Supplies main(). The moc file is included after it because the class with Q_OBJECT is declared
// in this source and not in a header.
QTEST_MAIN(TstFeedbackCore)
#include "tst_FeedbackCore.moc"
