// The recording history as the settings store keeps it, read back after
// someone else wrote to the store (on the GUI thread and by the window's
// loader on a thread of its own): what cannot be read costs no more than
// itself.
#include "Framework/YkSettings.h"
#include "Framework/YkSettingsStore.h"
#include "Utility/Log.h"
#include "history/HistoryFileUtils.h"
#include "history/HistoryLoader.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileDevice>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace {

// The store's text is built and searched by hand with this key, so its spelling has to match the
// stored one letter for letter, odd as it looks.
const char kKey[] = "Path/SavefilesHistroy";

// One stored record in today's form, seven strings: name, path, type, resolution, duration in
// microseconds, size and origin. arg() fills both places marked %1 with the same number, so
// record(7) gives Video_7.mp4 as the name and as the end of the path. Tests compare stored text
// with this output byte for byte, so a change here changes what they expect.
QByteArray record(int n)
{
    return QString("[\"Video_%1.mp4\",\"/home/u/Videos/Video_%1.mp4\",\"1\",\"1920*1080\",\"90000000\",\"12MB\",\"2\"]")
        .arg(n)
        .toUtf8();
}

// The store as another program (or an older version) left it.
void writeStore(const QByteArray &historyText)
{
    // Changes still pending in the settings object go out first, so they cannot land later on top
    // of the text written below.
    QVERIFY(YkSettings::instance()->flush());
    QFile store(YkSettings::storePath());
    QVERIFY(store.open(QIODevice::WriteOnly | QIODevice::Truncate));
    store.write(QByteArray(YkSettingsStore::kHeader) + "\n");
    store.write(QByteArray(kKey) + "=" + historyText + "\n");
    // The buffered bytes have to reach the file before its time is set: a write after
    // setFileTime() would put the current time back.
    store.flush();
    // Each version a time of its own: the store notices a change by it.
    static int s_nVersion = 0;
    // The counter runs on across tests: the first store is stamped one second ahead of the clock,
    // the second two seconds. Two stores written within the same clock tick therefore still differ
    // in time.
    QVERIFY(store.setFileTime(QDateTime::currentDateTime().addSecs(++s_nVersion), QFileDevice::FileModificationTime));
}

// The history's raw text as it lies in the file, without key and equals sign. It goes past
// HistoryFileUtils, so a test can tell what was stored from what the program makes of it. Empty if
// the file cannot be opened or has no such line.
QByteArray storedHistoryLine()
{
    // Changes made through HistoryFileUtils may still wait in memory; without this the file could
    // show the state before them.
    YkSettings::instance()->flush();
    QFile store(YkSettings::storePath());
    if (!store.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : store.readAll().split('\n')) {
        // The equals sign belongs to the comparison: the key Path/SavefilesHistroyForZuv begins
        // with the same letters and would match without it.
        if (line.startsWith(QByteArray(kKey) + "="))
            return line.mid(int(strlen(kKey)) + 1);
    }
    return {};
}

} // namespace

// The tests share one settings store and one log file. Each of them replaces the store's content
// through writeStore() before it reads, so none depends on the history an earlier one left.
class TstHistoryFileUtils : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void oneBadRecordCostsOnlyItself_data();
    void oneBadRecordCostsOnlyItself();
    void unreadableHistoryIsNeverWrittenBack_data();
    void unreadableHistoryIsNeverWrittenBack();
    void historyStaysWithinWhatTheStoreReads();
    void olderRecordsAreConvertedOnce_data();
    void olderRecordsAreConvertedOnce();
    void changesReachTheRightRecord_data();
    void changesReachTheRightRecord();
    void craftedValuesLoad_data();
    void craftedValuesLoad();
    void loadAllOfFiveThousand();
    void loaderReportsTheLastReading();

private:
    // Lives as long as the test object, since the log inside is written and read back across
    // several tests; the folder goes with the object.
    QTemporaryDir m_logDir;
};

void TstHistoryFileUtils::initTestCase()
{
    // The log goes to a file of the test's own, because two tests open it afterwards and look for
    // the message that tells the user's history was kept or shortened.
    SetLogfile(QFile::encodeName(m_logDir.filePath("history.log")).constData());
}

void TstHistoryFileUtils::oneBadRecordCostsOnlyItself_data()
{
    QTest::addColumn<QByteArray>("badRecord");
    // The extra brackets make an element whose single member is a record, where strings are
    // expected. The number 99999 lies outside the 0 to 1999 of the good records, so it cannot be
    // mistaken for one of them.
    QTest::newRow("a list nested one level too deep") << "[" + record(99999) + "]";
    QTest::newRow("an object") << QByteArray("{\"fileName\":\"Video_99999.mp4\"}");
    QTest::newRow("a list inside a record") << QByteArray("[\"a.mp4\",[\"/v/a.mp4\"],\"1\"]");
}

// 2,000 records with one the program never writes among them: the 2,000
// are listed, and the next recording makes 2,001.
void TstHistoryFileUtils::oneBadRecordCostsOnlyItself()
{
    QFETCH(QByteArray, badRecord);
    QByteArray text = "@List[";
    for (int n = 0; n < 2000; ++n) {
        text += record(n) + ",";
        // The bad record sits in the middle, behind number 1000, so a reader that stops at it
        // would lose the 999 records that follow.
        if (n == 1000)
            text += badRecord + ",";
    }
    // Drops the comma behind the last record, which would otherwise leave an open place before the
    // closing bracket.
    text.chop(1);
    text += "]";
    writeStore(text);

    const QList<HistoryFileUtils::HistoryFileInfo> records = HistoryFileUtils::loadAll();
    QCOMPARE(records.size(), 2000);
    QCOMPARE(records.first().fileName, QString("Video_0.mp4"));
    QCOMPARE(records.last().fileName, QString("Video_1999.mp4"));
    // Number 1500 is stored behind the bad record, so finding it shows that the lookup gets past
    // that place too.
    QVERIFY(HistoryFileUtils::contains("/home/u/Videos/Video_1500.mp4"));

    HistoryFileUtils::add("/home/u/Videos/New.mp4", 1, "", "3000000", "1MB", "2");
    QCOMPARE(HistoryFileUtils::loadAll().size(), 2001);
    // Looks at the stored text as well as the list: the new record stands in front, and the oldest
    // one at the far end is still there unchanged.
    QVERIFY(storedHistoryLine().startsWith("@List[[\"New.mp4\","));
    QVERIFY(storedHistoryLine().contains(record(1999)));
}

void TstHistoryFileUtils::unreadableHistoryIsNeverWrittenBack_data()
{
    QTest::addColumn<QByteArray>("stored");
    // 2,000 complete records, then one that breaks off inside its path, with no closing bracket.
    // The good ones in front do not count: the value is unreadable as a whole and loads as 0
    // records.
    QByteArray cut = "@List[";
    for (int n = 0; n < 2000; ++n)
        cut += record(n) + ",";
    cut += "[\"Video_2000.mp4\",\"/home/u/Vid";
    QTest::newRow("cut off") << cut;
    QTest::newRow("an object, not a list") << QByteArray("@List{\"records\":[" + record(1) + "]}");
    QTest::newRow("a text, not a list") << QByteArray("Video_1.mp4");
}

// A history that could not be read stays as it is: nothing the program
// does afterwards writes a shorter one over it.
void TstHistoryFileUtils::unreadableHistoryIsNeverWrittenBack()
{
    QFETCH(QByteArray, stored);
    writeStore(stored);
    QCOMPARE(HistoryFileUtils::loadAll().size(), 0);
    // Four different ways to change the history, run on a value that reads as empty. If one of
    // them stored its result, the text would shrink to a single record or to none, and the
    // comparison below would fail.
    HistoryFileUtils::add("/home/u/Videos/New.mp4", 1, "", "3000000", "1MB", "2");
    HistoryFileUtils::update("/home/u/Videos/Video_1.mp4", HistoryFileUtils::HistoryFileInfo());
    HistoryFileUtils::moveToFront("/home/u/Videos/Video_1.mp4");
    HistoryFileUtils::remove("/home/u/Videos/Video_1.mp4");
    QCOMPARE(storedHistoryLine(), stored);
    QFile log(m_logDir.filePath("history.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("\"Path/SavefilesHistroy\" "));
}

// Records of the longest paths the recorder takes, far more of them than
// the store holds: the newest stay, the oldest go, and the store still
// reads whole at the next start.
void TstHistoryFileUtils::historyStaysWithinWhatTheStoreReads()
{
    // The folder has 1,008 characters and a name about 210, so a record takes roughly 1,450 bytes
    // and the 20,000 of them about 29 million.
    const QString folder = "/home/u/" + QString(1000, 'f');
    QByteArray text = "@List[";
    for (int n = 0; n < 20000; ++n) {
        const QString name = QString("%1_%2.mp4").arg(QString(200, 'v')).arg(n);
        text += "[\"" + name.toUtf8() + "\",\"" + (folder + "/" + name).toUtf8() + "\",\"1\",\"\",\"\",\"1MB\",\"2\"],";
    }
    text.chop(1);
    text += "]";
    writeStore(text);
    // The oversized history is still read whole; the shortening comes with the next change, the
    // add() below.
    QCOMPARE(HistoryFileUtils::loadAll().size(), 20000);
    HistoryFileUtils::add(folder + "/New.mp4", 1, "", "3000000", "1MB", "2");
    const QList<HistoryFileUtils::HistoryFileInfo> records = HistoryFileUtils::loadAll();
    QVERIFY(records.size() < 20000);
    // The lower bound guards against the opposite mistake, dropping far more than the size
    // requires.
    QVERIFY(records.size() > 5000);
    QCOMPARE(records.first().fileName, QString("New.mp4"));
    // The new record takes index 0, so old number n stands at index n + 1 and the last index, size
    // - 1, holds number size - 2. With 10,000 records left, the last name ends in _9998.mp4. This
    // shows that the records went from the old end.
    QVERIFY(records.last().fileName.endsWith(QString("_%1.mp4").arg(records.size() - 2)));
    QVERIFY(storedHistoryLine().size() < YkSettingsStore::kMaxBytes / 2);
    QFile log(m_logDir.filePath("history.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("oldest records are dropped"));
}

void TstHistoryFileUtils::olderRecordsAreConvertedOnce_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<qint64>("fileBytes"); // -1: no file
    QTest::addColumn<QStringList>("expected");
    // The missing size is taken from the file: 2,000,000 bytes are about 1.9 times 1,048,576, and
    // the fraction is cut off, not rounded, which gives 1MB. Resolution, duration and origin stay
    // empty.
    QTest::newRow("three strings, a 2,000,000-byte file")
        << QByteArray("[\"a.mp4\",\"%1\",\"1\"]") << qint64(2000000)
        << QStringList{"a.mp4", "%1", "1", "", "", "1MB", ""};
    QTest::newRow("three strings, the file gone")
        << QByteArray("[\"a.mp4\",\"%1\",\"1\"]") << qint64(-1)
        << QStringList{"a.mp4", "%1", "1", "", "", "0KB", ""};
    // 00:01:30 is 90 seconds, stored as 90 times 1,000,000 microseconds. The origin, which six
    // strings do not have, is added as an empty seventh.
    QTest::newRow("six strings, 00:01:30")
        << QByteArray("[\"a.mp4\",\"%1\",\"1\",\"1280*720\",\"00:01:30\",\"5MB\"]") << qint64(-1)
        << QStringList{"a.mp4", "%1", "1", "1280*720", "90000000", "5MB", ""};
    // The last character of the time is the letter O, not a zero. Such a time becomes -1000000,
    // and the record keeps its other fields.
    QTest::newRow("six strings, a time that is none")
        << QByteArray("[\"a.mp4\",\"%1\",\"2\",\"\",\"1:3O\",\"5MB\"]") << qint64(-1)
        << QStringList{"a.mp4", "%1", "2", "", "-1000000", "5MB", ""};
}

// An older version's record is read as today's, and the store keeps the
// converted form, so the next reading converts nothing.
void TstHistoryFileUtils::olderRecordsAreConvertedOnce()
{
    QFETCH(QByteArray, element);
    QFETCH(qint64, fileBytes);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("a.mp4");
    if (fileBytes >= 0) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Gives the file its length without writing content; the size is what the conversion looks
        // at.
        QVERIFY(file.resize(fileBytes));
    }
    writeStore("@List[" + QString::fromUtf8(element).replace("%1", path).toUtf8() + "," + record(1) + "]");
    for (QString &field : expected)
        field.replace("%1", path);

    const QList<HistoryFileUtils::HistoryFileInfo> records = HistoryFileUtils::loadAll();
    QCOMPARE(records.size(), 2);
    const HistoryFileUtils::HistoryFileInfo &info = records.first();
    QCOMPARE((QStringList{info.fileName, info.filePath, QString::number(info.type), info.resolution, info.duration,
                 info.size, info.origin}),
        expected);
    // The stored text must now hold the seven-string form, with the untouched neighbour behind it.
    QString storedFirst = "@List[[\"" + expected.join("\",\"") + "\"]," + QString::fromUtf8(record(1)) + "]";
    QCOMPARE(QString::fromUtf8(storedHistoryLine()), storedFirst);
    // With the file gone, a second conversion of the first row would give 0KB. Reading 1MB again
    // shows that the size now comes from the store.
    QFile(path).remove();
    QCOMPARE(HistoryFileUtils::loadAll().first().size, expected[5]);
}

void TstHistoryFileUtils::changesReachTheRightRecord_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("names"); // file names in stored order afterwards
    QTest::addColumn<QStringList>("converted");
    // The rows start from a, b, b, c, newest first, and the converted files b, c, b. The new
    // record goes in front of the newer b; an unknown path, as in the next row, puts it at the
    // very front.
    QTest::newRow("insertBefore a known path") << "insertBefore /v/b.mp4"
                                               << QStringList{"a.mp4", "new.mp4", "b.mp4", "b.mp4", "c.mp4"}
                                               << QStringList{"/v/b.mp4", "/v/c.mp4", "/v/b.mp4"};
    QTest::newRow("insertBefore an unknown path") << "insertBefore /v/x.mp4"
                                                  << QStringList{"new.mp4", "a.mp4", "b.mp4", "b.mp4", "c.mp4"}
                                                  << QStringList{"/v/b.mp4", "/v/c.mp4", "/v/b.mp4"};
    // One history record takes the new name, the newer b, while both entries of that path in the
    // converted list follow it.
    QTest::newRow("rename") << "rename /v/b.mp4"
                            << QStringList{"a.mp4", "new.mp4", "b.mp4", "c.mp4"}
                            << QStringList{"/v/new.mp4", "/v/c.mp4", "/v/new.mp4"};
    // One of the two b records goes, but both entries of the path leave the converted list.
    QTest::newRow("remove the newer duplicate") << "remove /v/b.mp4" << QStringList{"a.mp4", "b.mp4", "c.mp4"}
                                                << QStringList{"/v/c.mp4"};
    QTest::newRow("remove an unknown path") << "remove /v/x.mp4"
                                            << QStringList{"a.mp4", "b.mp4", "b.mp4", "c.mp4"}
                                            << QStringList{"/v/b.mp4", "/v/c.mp4", "/v/b.mp4"};
    QTest::newRow("update moves the path") << "update /v/b.mp4"
                                           << QStringList{"a.mp4", "new.mp4", "b.mp4", "c.mp4"}
                                           << QStringList{"/v/new.mp4", "/v/c.mp4", "/v/new.mp4"};
    QTest::newRow("moveToFront the newer duplicate") << "moveToFront /v/c.mp4"
                                                     << QStringList{"c.mp4", "a.mp4", "b.mp4", "b.mp4"}
                                                     << QStringList{"/v/b.mp4", "/v/c.mp4", "/v/b.mp4"};
    QTest::newRow("a path in another form") << "remove /v//./b.mp4" << QStringList{"a.mp4", "b.mp4", "c.mp4"}
                                            << QStringList{"/v/c.mp4"};
    // Many at once, as one remove after the other.
    QTest::newRow("removeAll: newer duplicate, unknown, other form")
        << "removeAll /v/b.mp4,/v/x.mp4,/v//./a.mp4" << QStringList{"b.mp4", "c.mp4"} << QStringList{"/v/c.mp4"};
    // The first mention takes the newer b, the second the older one, just as two calls of remove()
    // would.
    QTest::newRow("removeAll: a path twice takes both") << "removeAll /v/b.mp4,/v/b.mp4"
                                                        << QStringList{"a.mp4", "c.mp4"} << QStringList{"/v/c.mp4"};
    // The space behind the verb stays, so the path part comes out empty and splits into an empty
    // list.
    QTest::newRow("removeAll: nothing") << "removeAll " << QStringList{"a.mp4", "b.mp4", "b.mp4", "c.mp4"}
                                        << QStringList{"/v/b.mp4", "/v/c.mp4", "/v/b.mp4"};
}

// Four records, the path /v/b.mp4 twice (the newer with 3 s, the older with
// 9 s), two of them made by the editing tools.
void TstHistoryFileUtils::changesReachTheRightRecord()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, names);
    QFETCH(QStringList, converted);
    writeStore("@List[]");
    // The converted files are kept under a key of their own; without this reset, entries from the
    // row before would be counted again.
    YkSettings::instance()->setApplicationParam("Path/SavefilesHistroyForZuv", QStringList());
    // add() puts a record in front, so they are added oldest first. The stored order becomes a, b
    // with 3 s, b with 9 s, c.
    HistoryFileUtils::add("/v/c.mp4", 1, "", "1000000", "1MB", "2");
    HistoryFileUtils::add("/v/b.mp4", 1, "", "9000000", "1MB", "2");
    HistoryFileUtils::add("/v/b.mp4", 1, "", "3000000", "1MB", "2");
    HistoryFileUtils::add("/v/a.mp4", 1, "", "1000000", "1MB", "2");
    HistoryFileUtils::addConvertedFile("/v/b.mp4");
    HistoryFileUtils::addConvertedFile("/v/c.mp4");
    HistoryFileUtils::addConvertedFile("/v/b.mp4");
    // The two durations tell the duplicates apart; a lookup by path has to give the newer one.
    QCOMPARE(HistoryFileUtils::find("/v/b.mp4").duration, QString("3000000"));

    const QString verb = operation.section(' ', 0, 0);
    const QString path = operation.section(' ', 1);
    // A copy of the found record under a new name and path, used by insertBefore and update. For
    // an unknown path or a list of paths, name and path are set below whatever find() returns.
    HistoryFileUtils::HistoryFileInfo fresh = HistoryFileUtils::find(path);
    fresh.fileName = "new.mp4";
    fresh.filePath = "/v/new.mp4";
    if (verb == "insertBefore")
        HistoryFileUtils::insertBefore(path, fresh);
    else if (verb == "rename")
        HistoryFileUtils::rename(path, "/v/new.mp4");
    else if (verb == "remove")
        HistoryFileUtils::remove(path);
    else if (verb == "removeAll")
        HistoryFileUtils::removeAll(path.split(',', Qt::SkipEmptyParts));
    else if (verb == "update")
        HistoryFileUtils::update(path, fresh);
    else if (verb == "moveToFront")
        HistoryFileUtils::moveToFront(path);

    QStringList stored;
    for (const HistoryFileUtils::HistoryFileInfo &info : HistoryFileUtils::loadAll())
        stored << info.fileName;
    QCOMPARE(stored, names);
    QCOMPARE(HistoryFileUtils::convertedFiles(), converted);
    // The older duplicate was never touched.
    if (names.count("b.mp4") == 1 && verb != "remove")
        QCOMPARE(HistoryFileUtils::find("/v/b.mp4").duration, QString("9000000"));
}

void TstHistoryFileUtils::craftedValuesLoad_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("records");
    QTest::newRow("empty") << QByteArray("@List[]") << 0;
    QTest::newRow("a text") << QByteArray("\"/v/a.mp4\"") << 0;
    QTest::newRow("a map") << QByteArray("{\"a\":1}") << 0;
    // Records have 7 strings, or 3 or 6 in the older forms. The counts here lie between and around
    // those, so the one usual record at the end is what remains.
    QTest::newRow("records of 0, 1, 2, 4, 5 and 8 strings")
        << QByteArray("@List[[],[\"a\"],[\"a\",\"/v/a\"],[\"a\",\"/v/a\",\"1\",\"\"],"
                      "[\"a\",\"/v/a\",\"1\",\"\",\"\"],[\"a\",\"/v/a\",\"1\",\"\",\"\",\"\",\"\",\"\"],"
                      + record(1) + "]")
        << 1;
    // Three members, the count of the oldest form, but none is a string, so the count alone must
    // not let it through.
    QTest::newRow("a record of maps") << QByteArray("@List[[{},{},{}]," + record(1) + "]") << 1;
    QTest::newRow("a type that is no number")
        << QByteArray("@List[[\"a\",\"/v/a\",\"video\",\"\",\"\",\"\",\"\"]]") << 1;
    // Six strings, so the record goes through the conversion of the time; a time out of range does
    // not cost the record its place.
    QTest::newRow("a time of 99:99:99") << QByteArray("@List[[\"a\",\"/v/a\",\"1\",\"\",\"99:99:99\",\"\"]]")
                                        << 1;
    QByteArray many = "@List[";
    for (int n = 0; n < 50000; ++n)
        many += "[],";
    many += record(1) + "]";
    QTest::newRow("50,000 empty records") << many << 1;
    QByteArray deep = QByteArray(5000, '[') + QByteArray(5000, ']');
    // Nesting past the store's bound: the value is unreadable and kept as it is.
    QTest::newRow("lists 5,000 deep") << "@List[" + deep + "," + record(1) + "]" << 0;
}

// Values no version wrote: they load without a crash, the records among
// them are listed, and a new record keeps them.
void TstHistoryFileUtils::craftedValuesLoad()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, records);
    writeStore(stored);
    // Read first by the loader's thread, as the window opens.
    HistoryLoader loader;
    // The spy has to be connected before start(), or a quick report could be missed.
    QSignalSpy reported(&loader, &HistoryLoader::sgLoaded);
    loader.start();
    QVERIFY(reported.wait(10000));
    QCOMPARE(reported.first().first().value<QList<HistoryFileUtils::HistoryFileInfo>>().size(), records);
    const QList<HistoryFileUtils::HistoryFileInfo> loaded = HistoryFileUtils::loadAll();
    QCOMPARE(loaded.size(), records);
    // Removing a path that is not there runs the change code over the odd values, and the number
    // of records has to stay the same.
    HistoryFileUtils::remove("/v/nothing.mp4");
    QCOMPARE(HistoryFileUtils::loadAll().size(), records);
}

// A store of 5,000 usual records.
static QByteArray fiveThousandRecords()
{
    QByteArray text = "@List[";
    for (int n = 0; n < 5000; ++n)
        text += record(n) + ",";
    text.chop(1);
    return text + "]";
}

// 5,000 records of usual paths are read whole in well under a second (the
// list loads them at every opening; the time is printed).
void TstHistoryFileUtils::loadAllOfFiveThousand()
{
    writeStore(fiveThousandRecords());
    QElapsedTimer timer;
    timer.start();
    const QList<HistoryFileUtils::HistoryFileInfo> records = HistoryFileUtils::loadAll();
    // Taken before the checks and the printing, so that the time covers loadAll() alone.
    const qint64 nMs = timer.elapsed();
    QCOMPARE(records.size(), 5000);
    qInfo("loadAll of 5,000 records: %lld ms", nMs);
    QVERIFY2(nMs < 1000, qPrintable(QString::number(nMs)));
}

// A reading asked for while one runs follows it and reports alone, with a
// record added meanwhile; a loader deleted while it reads waits for it.
void TstHistoryFileUtils::loaderReportsTheLastReading()
{
    writeStore(fiveThousandRecords());
    // On the heap, so that it can be deleted right after start(), while its reading may still be
    // under way.
    auto *pGone = new HistoryLoader;
    pGone->start();
    delete pGone;
    HistoryLoader loader;
    QSignalSpy reported(&loader, &HistoryLoader::sgLoaded);
    loader.start();
    // The case needs a reading in progress: the record is added and the second start() asked for
    // before the first reading has been reported.
    QVERIFY(loader.isRunning());
    HistoryFileUtils::add("/v/new.mp4", 1, "", "", "", "");
    loader.start();
    QVERIFY(reported.wait(10000));
    // Nothing more is on its way.
    QVERIFY(!loader.isRunning());
    // Delivers events still queued for this thread, so that a second report would be counted
    // below.
    QCoreApplication::processEvents();
    QCOMPARE(reported.size(), 1);
    const auto records = reported.first().first().value<QList<HistoryFileUtils::HistoryFileInfo>>();
    // 5,000 stored records and the one added during the first reading: the report comes from a
    // reading that saw the change.
    QCOMPARE(records.size(), 5001);
    QCOMPARE(records.first().filePath, QString("/v/new.mp4"));
}

// Sets up a QCoreApplication without a GUI, which gives the loader tests the event loop they wait
// in.
QTEST_GUILESS_MAIN(TstHistoryFileUtils)
#include "tst_HistoryFileUtils.moc"
