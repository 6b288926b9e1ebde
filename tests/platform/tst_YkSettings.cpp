/*
 * Tests how settings are written as text, read back with their types, shared between processes and
 * rescued from a damaged file. Most tests use the shared YkSettings instance: they put a crafted
 * store in place with writeStore, ask for values, and look at the resulting file through
 * storeText. Two others work on a YkSettingsStore of their own in a temporary folder. Changes
 * reach the file some time after they are made, so flush comes before the file is read or replaced
 * from outside. The program is also its own second process, which stores the sample values and
 * ends.
 */
#include "Framework/YkSettings.h"
#include "Framework/YkSettingsStore.h"
#include "Utility/Log.h"

#include <QDataStream>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QUuid>
#include <QTest>
#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

// Values of each type the program stores, under keys spelled as the program
// spells them.
static QVariantMap sampleValues()
{
    // Several values are hard to put on one line of text: a line end, a backslash, a trailing
    // space, an @ that could pass for a marker, a zero byte, a number beyond 32 bits. 0.75 and
    // 62.5 are exact in binary, so they can be compared for equality. The test and its second
    // process both build the map here and so agree on it.
    return {
        {"ShowCursor", true},
        {"VideoFrameRate", 30},
        {"AudioVolume", 0.75},
        {"CodecVolumeMic", 62.5f},
        {"Path/SavefilesHistroy", QVariantList{QStringList{"a.mp4", "/v/a.mp4", "1"}, QStringList{"b", "/b", "2"}}},
        {"Path/VideoFolderHistory", QStringList{"/home/u/Videos", "/mnt/x"}},
        {"VidoeFormat", QString("mp4")},
        {"Remind/Text", QString("@two\nlines \\ and a trailing space ")},
        {"Main/RecordArea", QRect(10, 20, 640, 480)},
        {"FloatWindow/Pos", QPoint(-5, 300)},
        {"Temp/Blob", QByteArray("\x00\x01\xff", 3)},
        {"Segment/Huge", qlonglong(5000000000LL)},
        {"LastPresetUuid", QUuid("{1b4e28ba-2fa1-11d2-883f-0016d3cca427}")},
    };
}

// A value in the data-stream form that earlier versions wrote.
static QByteArray legacyLine(const QString &key, const QVariant &value)
{
    QByteArray raw;
    QDataStream out(&raw, QIODevice::WriteOnly);
    // Fixes the byte layout at that of Qt 5.15, whichever Qt the test is built with.
    out.setVersion(QDataStream::Qt_5_15);
    out << value;
    // Base64 keeps zero bytes and line ends out of the value, so each value stays on a line of its
    // own.
    return key.toUtf8() + "=" + raw.toBase64() + "\n";
}

// Puts the bytes together directly, so that no QVariant nested that deep has to be built, streamed
// and destroyed. A level is 9 bytes: a depth of 200,000 gives 1,800,000 bytes, and 9 more for the
// innermost value, before base64.
static QByteArray legacyNestedLists(int depth)
{
    QByteArray raw;
    const char level[] = {0, 0, 0, 9, 0, 0, 0, 0, 1}; // list, not null, one item
    for (int i = 0; i < depth; ++i)
        raw.append(level, sizeof level);
    // The length is given because the text contains zero bytes, at the first of which it would
    // otherwise end.
    raw.append("\0\0\0\2\0\0\0\0\1", 9); // int 1
    return raw.toBase64();
}

// The first line of a store says which form all values below it have; the tests pick the form of a
// crafted store through it.
static const char kLegacyHeader[] = "# Tessaryn settings: key=base64(QDataStream QVariant)\n";
static const char kPlainHeader[] = "# Tessaryn settings: key=value, plain text\n";

// Written as another program would; each version gets a time of its own,
// since the store notices a change by the file's time and size.
static void writeStore(const QByteArray &content)
{
    // Counts on over all calls: the first dates the file one second ahead, the second two, so
    // versions written in quick succession still get different times.
    static int s_nVersion = 0;
    // After what this process wrote has reached the file.
    QVERIFY(YkSettings::instance()->flush());
    QFile store(YkSettings::storePath());
    QVERIFY(store.open(QIODevice::WriteOnly | QIODevice::Truncate));
    store.write(content);
    // Bytes that reached the file after the time was set would change the time again, so they are
    // pushed out first.
    store.flush();
    QVERIFY(store.setFileTime(QDateTime::currentDateTime().addSecs(++s_nVersion), QFileDevice::FileModificationTime));
}

// Gives the store as it is on disk after pending changes are written. If it cannot be opened the
// text is empty, and a search for a line in it fails.
static QByteArray storeText()
{
    YkSettings::instance()->flush();
    QFile store(YkSettings::storePath());
    return store.open(QIODevice::ReadOnly) ? store.readAll() : QByteArray();
}

class TstYkSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void readsBackEveryTypeInAnotherProcess();
    void storesPlainReadableText();
    void keepsKeysExactlyAsSpelled();
    void answersTheDefaultWhenUnset();
    void readsValuesOfEarlierVersions();
    void craftedValueFallsBackToTheDefault_data();
    void craftedValueFallsBackToTheDefault();
    void valueOfAnotherTypeFallsBackToTheDefault_data();
    void valueOfAnotherTypeFallsBackToTheDefault();
    void onlyTheOwnerCanReadTheStore();
    void badItemsOfAListAreLeftOut_data();
    void badItemsOfAListAreLeftOut();
    void unreadableValueSurvivesRewrites();
    void hostileStoreIsSetAside_data();
    void hostileStoreIsSetAside();
    void writesDoNotWaitForTheDisk();
    void readerFollowsAWriteThatCameDuringItsRead();
    void copiesOfCutWritesAreRemoved();

private:
    // Holds the log in which the tests look up what the store reported.
    QTemporaryDir m_logDir;
};

// Names the log file before any test touches a setting, since later tests search it for the keys
// of rejected values. One log serves the whole run and is not emptied between tests.
void TstYkSettings::initTestCase()
{
    SetLogfile(QFile::encodeName(m_logDir.filePath("settings.log")).constData());
}

void TstYkSettings::readsBackEveryTypeInAnotherProcess()
{
    QProcess writer;
    // The test program starts itself as the writer, so the values read below have gone through the
    // file and not just through this process's memory.
    writer.start(QCoreApplication::applicationFilePath(), {"--write-samples"});
    QVERIFY(writer.waitForFinished(10000));
    QCOMPARE(writer.exitCode(), 0);

    const QVariantMap expected = sampleValues();
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
        // Plain text such as 30 or mp4 does not say what type it had; the type of the default
        // decides how it is read. An empty value of the right type is therefore passed, which also
        // differs from the stored one.
        const QVariant emptyOfType(it.value().userType(), nullptr);
        const QVariant value = YkSettings::instance()->applicationParam(it.key(), emptyOfType);
        QCOMPARE(value.userType(), it.value().userType());
        QCOMPARE(value, it.value());
    }
    // Lists and shapes carry their type, and so read back without a default.
    QCOMPARE(YkSettings::instance()->applicationParam("Main/RecordArea").toRect(), QRect(10, 20, 640, 480));
    QCOMPARE(YkSettings::instance()->applicationParam("Path/SavefilesHistroy").toList().size(), 2);
}

void TstYkSettings::storesPlainReadableText()
{
    const QVariantMap values = sampleValues();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        YkSettings::instance()->setApplicationParam(it.key(), it.value());
    // The checks below start with a line end, so that a key is found only at the beginning of its
    // line. The header makes this work for the first key too.
    const QByteArray text = storeText();
    QVERIFY(text.startsWith(kPlainHeader));
    QVERIFY(text.contains("\nVideoFrameRate=30\n"));
    QVERIFY(text.contains("\nShowCursor=true\n"));
    QVERIFY(text.contains("\nAudioVolume=0.75\n"));
    QVERIFY(text.contains("\nVidoeFormat=mp4\n"));
    QVERIFY(text.contains("\nMain/RecordArea=@Rect(10 20 640 480)\n"));
    QVERIFY(text.contains("\nFloatWindow/Pos=@Point(-5 300)\n"));
    QVERIFY(text.contains("\nPath/VideoFolderHistory=@List[\"/home/u/Videos\",\"/mnt/x\"]\n"));
    QVERIFY(text.contains("\nLastPresetUuid={1b4e28ba-2fa1-11d2-883f-0016d3cca427}\n"));
}

// The spelling of these keys must not be corrected: a key spelled otherwise is another key, and
// what users have stored under this one would no longer be found.
void TstYkSettings::keepsKeysExactlyAsSpelled()
{
    YkSettings::instance()->setApplicationParam("VidoeFormat", 1);
    YkSettings::instance()->setApplicationParam("Path/SavefilesHistroy", QStringList());
    const QStringList keys = YkSettings::instance()->allKeys();
    QVERIFY(keys.contains("VidoeFormat"));
    QVERIFY(keys.contains("Path/SavefilesHistroy"));
    const QByteArray text = storeText();
    QVERIFY(text.contains("\nVidoeFormat="));
    QVERIFY(text.contains("\nPath/SavefilesHistroy="));
}

void TstYkSettings::answersTheDefaultWhenUnset()
{
    QCOMPARE(YkSettings::instance()->applicationParam("Never/Written", 42).toInt(), 42);
    // Without a default the answer for an unset key is an invalid QVariant, which differs from a
    // stored empty value.
    QVERIFY(!YkSettings::instance()->applicationParam("Never/Written").isValid());
}

void TstYkSettings::readsValuesOfEarlierVersions()
{
    QByteArray content = kLegacyHeader;
    const QVariantMap values = sampleValues();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        content += legacyLine(it.key(), it.value());
    writeStore(content);
    // No default is passed here, because the older form carries the type of each value. After the
    // rewrite into plain text, the same values are read with a typed default.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        QCOMPARE(YkSettings::instance()->applicationParam(it.key()), it.value());

    // The next write turns the whole file into the plain form, nothing lost.
    YkSettings::instance()->setApplicationParam("Touched", 1);
    QVERIFY(storeText().startsWith(kPlainHeader));
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QVariant emptyOfType(it.value().userType(), nullptr);
        QCOMPARE(YkSettings::instance()->applicationParam(it.key(), emptyOfType), it.value());
    }
}

// Each row is a whole store with its header and one line, Evil, that must be turned down. By their
// names, some rows announce far more items than the line could hold, so a count has to be checked
// against the data before memory is taken for it.
void TstYkSettings::craftedValueFallsBackToTheDefault_data()
{
    QTest::addColumn<QByteArray>("content");
    // The crafted line comes first: a reader that gives up there loses the rest.
    QTest::newRow("list of 2^31 items") << QByteArray(kLegacyHeader) + "Evil=AAAACQB/////\n";
    QTest::newRow("string list of 2^31 items") << QByteArray(kLegacyHeader) + "Evil=AAAACwB/////\n";
    QTest::newRow("string of 2 GB") << QByteArray(kLegacyHeader) + "Evil=AAAACgB/////\n";
    QTest::newRow("polygon") << QByteArray(kLegacyHeader) + "Evil=AAAARwAAAAABAAAAAQAAAAI=\n";
    // A reader that calls itself for each level would need 200,000 nested calls and could run out
    // of stack, so the depth has to be limited. The plain form gets the same trial below with
    // 200,000 opening brackets.
    QTest::newRow("200,000 nested lists") << QByteArray(kLegacyHeader) + "Evil=" + legacyNestedLists(200000) + "\n";
    QTest::newRow("truncated") << QByteArray(kLegacyHeader) + "Evil=AAAACgAAAAAQAE\n";
    QTest::newRow("not base64") << QByteArray(kLegacyHeader) + "Evil=*** ***\n";
    QTest::newRow("plain: nested lists") << QByteArray(kPlainHeader) + "Evil=@List" + QByteArray(200000, '[') + "\n";
    QTest::newRow("plain: not a list") << QByteArray(kPlainHeader) + "Evil=@List{\"a\":1}\n";
    QTest::newRow("plain: cut off") << QByteArray(kPlainHeader) + "Evil=@List[[\"a\",\"b\"],[\"c\"\n";
    QTest::newRow("plain: short rectangle") << QByteArray(kPlainHeader) + "Evil=@Rect(1 2 3)\n";
    QTest::newRow("plain: bad bytes") << QByteArray(kPlainHeader) + "Evil=@Bytes(!!)\n";
    QTest::newRow("plain: unknown marker") << QByteArray(kPlainHeader) + "Evil=@Polygon(1 2)\n";
}

void TstYkSettings::craftedValueFallsBackToTheDefault()
{
    QFETCH(QByteArray, content);
    // The header holds for the whole file, so the good line has to be in the same form as the
    // crafted one.
    const QByteArray good = content.startsWith(kLegacyHeader) ? legacyLine("VideoFrameRate", 25)
                                                              : QByteArray("VideoFrameRate=25\n");
    writeStore(content + good);
    YkSettings *settings = YkSettings::instance();
    QCOMPARE(settings->applicationParam("Evil", QStringList{"default"}).toStringList(), QStringList{"default"});
    // 25 comes from the file and 30 would be the default, so this shows that the line after the
    // crafted one was still read.
    QCOMPARE(settings->applicationParam("VideoFrameRate", 30).toInt(), 25);
    QFile log(m_logDir.filePath("settings.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The log must name the key, in quotes, so that a value that fell back to its default can be
    // traced.
    QVERIFY(log.readAll().contains("\"Evil\""));
}

void TstYkSettings::valueOfAnotherTypeFallsBackToTheDefault_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("text for a number") << QByteArray("V=abc") << QVariant(30) << QVariant(30);
    // 99999999999 is above the largest int, 2147483647, so the default 30 comes back rather than a
    // number cut to fit.
    QTest::newRow("number beyond int") << QByteArray("V=99999999999") << QVariant(30) << QVariant(30);
    QTest::newRow("number for a number") << QByteArray("V=-12") << QVariant(30) << QVariant(-12);
    QTest::newRow("fraction for a float") << QByteArray("V=0.5") << QVariant(1.0f) << QVariant(0.5f);
    QTest::newRow("text for a flag") << QByteArray("V=maybe") << QVariant(true) << QVariant(true);
    // 0 is accepted as false, while "maybe" in the row above is no flag at all and leaves the
    // default true.
    QTest::newRow("0 for a flag") << QByteArray("V=0") << QVariant(true) << QVariant(false);
    // The marker makes this a list, and a list is not turned into text for a caller that expects
    // text.
    QTest::newRow("list for a text") << QByteArray("V=@List[\"a\"]") << QVariant(QString("d")) << QVariant(QString("d"));
    QTest::newRow("text for a point") << QByteArray("V=12") << QVariant(QPoint(1, 2)) << QVariant(QPoint(1, 2));
    QTest::newRow("text for a uuid") << QByteArray("V=nope") << QVariant(QUuid()) << QVariant(QUuid());
}

void TstYkSettings::valueOfAnotherTypeFallsBackToTheDefault()
{
    QFETCH(QByteArray, line);
    QFETCH(QVariant, defaultValue);
    QFETCH(QVariant, expected);
    writeStore(QByteArray(kPlainHeader) + line + "\n");
    const QVariant value = YkSettings::instance()->applicationParam("V", defaultValue);
    // In Qt 5 variants of different types can compare equal after a conversion, for example 30 and
    // "30", so the type is checked on its own.
    QCOMPARE(value.userType(), expected.userType());
    QCOMPARE(value, expected);
}

void TstYkSettings::onlyTheOwnerCanReadTheStore()
{
    // A store left readable by an earlier version is closed at start-up.
    writeStore(QByteArray(kPlainHeader));
    QFile::setPermissions(YkSettings::storePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
            | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QProcess writer;
    // The instance in this process is already running, so a fresh process is started to show what
    // happens at start-up.
    writer.start(QCoreApplication::applicationFilePath(), {"--write-samples"});
    QVERIFY(writer.waitForFinished(10000));
    // Qt reports the rights of the owner twice, as Owner and as the current User, so a file with
    // mode 0600 shows all four flags.
    QCOMPARE(QFile::permissions(YkSettings::storePath()), QFileDevice::ReadOwner | QFileDevice::WriteOwner
            | QFileDevice::ReadUser | QFileDevice::WriteUser);

    // And a new one is created closed.
    QFile::remove(YkSettings::storePath());
    // A QProcess can be started again once its earlier run has finished.
    writer.start(QCoreApplication::applicationFilePath(), {"--write-samples"});
    QVERIFY(writer.waitForFinished(10000));
    QVERIFY(storeText().contains("VideoFrameRate=30"));
    QCOMPARE(QFile::permissions(YkSettings::storePath()), QFileDevice::ReadOwner | QFileDevice::WriteOwner
            | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

// The history is a list of records, and a record is a list of texts. Each row breaks this in its
// own way: one level too many around a record, an object in place of a record, or a list in place
// of a text.
void TstYkSettings::badItemsOfAListAreLeftOut_data()
{
    QTest::addColumn<QByteArray>("badItem");
    QTest::newRow("a record nested one level too deep") << QByteArray("[[\"x.mp4\",\"/v/x.mp4\",\"1\"]]");
    QTest::newRow("an object") << QByteArray("{\"fileName\":\"x.mp4\"}");
    QTest::newRow("a list in a record too deep") << QByteArray("[\"x.mp4\",[\"/v/x.mp4\"],\"1\"]");
}

// One record the program never writes costs that record, not the list:
// the others read as before, and the stored text stays as it is until the
// list is written anew.
void TstYkSettings::badItemsOfAListAreLeftOut()
{
    QFETCH(QByteArray, badItem);
    // The bad item stands between two good ones, so a reader that gives up at the first error
    // would lose the last record.
    const QByteArray line = "Path/SavefilesHistroy=@List[[\"a.mp4\",\"/v/a.mp4\",\"1\"]," + badItem
        + ",[\"b.png\",\"/v/b.png\",\"0\"]]";
    writeStore(QByteArray(kPlainHeader) + line + "\nVideoFrameRate=25\n");
    const QVariantList records = YkSettings::instance()->applicationParam("Path/SavefilesHistroy").toList();
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0).toStringList(), (QStringList{"a.mp4", "/v/a.mp4", "1"}));
    QCOMPARE(records.at(1).toStringList(), (QStringList{"b.png", "/v/b.png", "0"}));
    QFile log(m_logDir.filePath("settings.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // Three items were stored and one left out, so the log has to speak of the other 2.
    QVERIFY(log.readAll().contains("1 unreadable item(s) of \"Path/SavefilesHistroy\" left out, the other 2 kept"));
    // Changing another key rewrites the store. The line of the list has to come through with its
    // bad item still in it, although reading leaves that item out.
    YkSettings::instance()->setApplicationParam("VideoFrameRate", 30);
    QVERIFY(storeText().contains("\n" + line + "\n"));
}

// A value that cannot be read at all is kept as its text through every
// rewrite of the store, and says so.
void TstYkSettings::unreadableValueSurvivesRewrites()
{
    const QByteArray line = "Path/SavefilesHistroy=@List[[\"a.mp4\",\"/v/a.mp4\",\"1\"],[\"b\"";
    writeStore(QByteArray(kPlainHeader) + line + "\n");
    YkSettings *settings = YkSettings::instance();
    // Tells a damaged value from one that was never set: applicationParam without a default
    // answers both with an invalid value.
    QVERIFY(settings->isUnreadable("Path/SavefilesHistroy"));
    QVERIFY(!settings->applicationParam("Path/SavefilesHistroy").isValid());
    settings->setApplicationParam("VideoFrameRate", 30);
    // A second change follows, so that the text has to survive more than one rewrite.
    settings->setApplicationParam("Other", "x");
    QVERIFY(storeText().contains("\n" + line + "\n"));
    // Written anew by the program, it is an ordinary value again.
    settings->setApplicationParam("Path/SavefilesHistroy", QVariantList());
    QVERIFY(!settings->isUnreadable("Path/SavefilesHistroy"));
    QVERIFY(!storeText().contains(line));
}

void TstYkSettings::hostileStoreIsSetAside_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("keptKeys"); // of the values the crafted store holds
    QTest::newRow("named pipe") << "fifo" << 0;
    QTest::newRow("folder") << "folder" << 0;
    // First stands before the oversized value and is kept; Huge itself and Last after it are not,
    // which leaves one key.
    QTest::newRow("a value larger than the store may be") << "huge" << 1;
    // Reading stops at the highest number of keys the store allows, and those read up to there are
    // kept.
    QTest::newRow("a million keys") << "keys" << int(YkSettingsStore::kMaxKeys);
}

// A store that is no regular file, or larger than the store reads, is read
// as far as it may be (never waited on), moved aside under a name of its own
// so that nothing in it is lost, and replaced by a store of what was read.
void TstYkSettings::hostileStoreIsSetAside()
{
    QFETCH(QString, kind);
    QFETCH(int, keptKeys);
    YkSettings *settings = YkSettings::instance();
    // Finishes pending writes, so that none of them replaces the crafted store before it is read.
    QVERIFY(settings->flush());
    const QString path = YkSettings::storePath();
    const QDir folder = QFileInfo(path).dir();
    // Leftovers of earlier rows go first, as exactly one set-aside entry is expected later.
    // QDir::System is needed for named pipes to be listed, and a folder has to be removed with
    // what is in it.
    for (const QString &aside : folder.entryList({"*.set-aside-*"}, QDir::AllEntries | QDir::System))
        QVERIFY(QFileInfo(folder.filePath(aside)).isDir() ? QDir(folder.filePath(aside)).removeRecursively()
                                                           : QFile::remove(folder.filePath(aside)));
    QFile::remove(path);
    if (kind == "fifo") {
        // Opening a pipe for reading in the ordinary way waits for a writer, and none ever comes
        // here, so a store that did so would hang.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkdir(path));
    } else {
        QFile store(path);
        QVERIFY(store.open(QIODevice::WriteOnly));
        store.write(kPlainHeader);
        store.write("First=1\n");
        if (kind == "huge") {
            const QByteArray chunk(1024 * 1024, 'x');
            store.write("Huge=");
            // The loop includes its upper end, so the value alone is larger than the limit: were
            // the limit 8 MiB, nine chunks of 1 MiB would be written.
            for (qint64 n = 0; n <= YkSettingsStore::kMaxBytes / chunk.size(); ++n)
                store.write(chunk);
            store.write("\nLast=1\n");
        } else {
            // 999,999 keys together with First make a million.
            for (int n = 1; n < 1000000; ++n)
                store.write("K" + QByteArray::number(n) + "=1\n");
        }
    }
    QElapsedTimer timer;
    timer.start();
    // The first question makes the store notice the new file, so reading it and setting it aside
    // happen within the time measured here.
    QCOMPARE(settings->applicationParam("First", 0).toInt(), keptKeys > 0 ? 1 : 0);
    QCOMPARE(settings->allKeys().size(), keptKeys);
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    const QStringList aside = folder.entryList({"Tessaryn.conf.set-aside-*"}, QDir::AllEntries | QDir::System);
    QCOMPARE(aside.size(), 1);
    QVERIFY(settings->flush());
    // The pipe or folder has to have given way to an ordinary file under the same name.
    QVERIFY(QFileInfo(path).isFile());
    settings->setApplicationParam("After", 1);
    QVERIFY(storeText().contains("\nAfter=1\n"));
    QFile log(m_logDir.filePath("settings.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains(qPrintable(aside.first())));
    // The first call removes a file or pipe and the second a folder; the one that does not fit
    // leaves nothing changed.
    QFile::remove(folder.filePath(aside.first()));
    QDir(folder.filePath(aside.first())).removeRecursively();
    // Empties the shared store again, so that the next row and the tests after it do not carry up
    // to kMaxKeys keys along.
    for (const QString &key : settings->allKeys())
        settings->removeApplicationParam(key);
}

// A large history does not make every change of a setting wait for the
// whole store to be written.
void TstYkSettings::writesDoNotWaitForTheDisk()
{
    YkSettings *settings = YkSettings::instance();
    QVariantList history;
    for (int n = 0; n < 200000; ++n)
        history << QStringList{QString("Video_%1.mp4").arg(n), QString("/home/user/Videos/Video_%1.mp4").arg(n), "1",
            "1920*1080", "90000000", "12MB", "2"};
    settings->setApplicationParam("Path/SavefilesHistroy", history);
    // The large history is on disk before the clock starts, so only the small changes are timed.
    QVERIFY(settings->flush());
    QElapsedTimer timer;
    timer.start();
    // If every change wrote the whole store, as little as 10 ms for each would add up to 2 s,
    // twice what is allowed.
    for (int n = 0; n < 200; ++n)
        settings->setApplicationParam("VideoFrameRate", n);
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(settings->flush());
    // Values in between may never reach the file, but the last one, 199, must.
    QVERIFY(storeText().contains("\nVideoFrameRate=199\n"));
    QCOMPARE(settings->applicationParam("Path/SavefilesHistroy").toList().size(), 200000);
    // Taken out again, so that later writes of the shared store do not carry 200,000 records.
    settings->removeApplicationParam("Path/SavefilesHistroy");
}

// Another process's write that lands while this one reads the file (two
// writes back to back, of one size) is read too: the store never takes the
// newer file's identity for the older text it just read, which left it
// answering the old value until the file changed again (a history reordered
// by the program read in its old order by the launcher, a test or a second
// start).
void TstYkSettings::readerFollowsAWriteThatCameDuringItsRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("store.conf");
    // Writes a complete file under another name and renames it over the store. The rename swaps
    // the file in one step, so a reader finds the old text or the new one but never a part.
    const auto put = [&path](int nRound) {
        const QString temp = path + ".new";
        QFile file(temp);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Leading zeros keep every version at one size, r000001 and r000002 alike, so the size
        // does not give a change away.
        file.write(QByteArray(kPlainHeader) + "\nRound=r" + QByteArray::number(nRound).rightJustified(6, '0') + "\n");
        file.close();
        ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData());
    };
    put(0);
    YkSettingsStore reader(path);
    QCOMPARE(reader.value("Round").toString(), QString("r000000"));
    // Each round writes two versions, nRound and the one after it, so the count goes up by two:
    // 300 rounds, from 1 and 2 up to 599 and 600.
    for (int nRound = 1; nRound < 600; nRound += 2) {
        std::atomic<bool> bDone{false};
        // The thread uses nRound and bDone by reference, so it is joined before the round ends and
        // they go away. bDone is atomic because both threads use it at once.
        std::thread writer([&] {
            put(nRound);
            put(nRound + 1);
            bDone = true;
        });
        // Reads without a pause while the writer is at work, so that some reads fall between the
        // two writes or into one of them.
        while (!bDone)
            reader.value("Round");
        writer.join();
        const QString expected = "r" + QString::number(nRound + 1).rightJustified(6, '0');
        // Both writes are over by now, so only the second value is right; nothing would come later
        // to correct an older one.
        QCOMPARE(reader.value("Round").toString(), expected);
    }
}

// A write killed before its rename leaves a full copy beside the store; the
// next start removes such copies of this user's, also one left a moment
// ago, but never one a live write holds, nor anything else, and the store
// itself is left as it is.
void TstYkSettings::copiesOfCutWritesAreRemoved()
{
    QTemporaryDir dir;
    const QString strStore = dir.filePath("s.conf");
    // Makes a file of nBytes dated nAgeSeconds back and answers false if a step fails. The flush
    // comes before the time is set, since bytes written later would change it.
    const auto make = [&dir](const QString &strName, int nAgeSeconds, qint64 nBytes) {
        QFile file(dir.filePath(strName));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(int(nBytes), 'k')) != nBytes || !file.flush())
            return false;
        const QDateTime when = QDateTime::currentDateTime().addSecs(-nAgeSeconds);
        return file.setFileTime(when, QFileDevice::FileModificationTime);
    };
    const QByteArray store = QByteArray(kPlainHeader) + "Kept=here\n";
    QFile storeFile(strStore);
    QVERIFY(storeFile.open(QIODevice::WriteOnly) && storeFile.write(store) == store.size());
    storeFile.close();
    // A copy left by a write is called like the store plus a dot and six characters. That fits the
    // next two files as well, while set-aside names, the three letters of abc and names that begin
    // otherwise do not fit and have to stay.
    QVERIFY(make("s.conf.Ab12Cd", 3600, 4096));
    QVERIFY(make("s.conf.Zz99Yy", 0, 4 << 20)); // killed a moment ago
    QVERIFY(make("s.conf.Hh22Jj", 0, 4096)); // a write at work now
    QVERIFY(make("s.conf.set-aside-20300101-000000", 3600, 4096));
    QVERIFY(make("s.conf.abc", 3600, 4096));
    QVERIFY(make("other.Ab12Cd", 3600, 4096));
    QVERIFY(make("elsewhere", 3600, 4096));
    // Has the name of a copy but is a link, so both the link and the file it points to must still
    // be there afterwards.
    QVERIFY(QFile::link(dir.filePath("elsewhere"), dir.filePath("s.conf.Qq11Ww")));
    // The live write holds its file as the store's writer does.
    const int fdLive = ::open(QFile::encodeName(dir.filePath("s.conf.Hh22Jj")).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(fdLive >= 0);
    // Such a lock belongs to this one opening of the file. A second opening in the same process is
    // held off too, so no other process is needed to play the live writer.
    QCOMPARE(::flock(fdLive, LOCK_EX), 0);
    {
        // Opening and reading the store sets off the clean-up. The block ends the store's life
        // before the lock is given up below, so the live copy is held all the while.
        YkSettingsStore store(strStore);
        QCOMPARE(store.value("Kept").toString(), QString("here"));
    }
    ::close(fdLive);
    // QDir::System also lists links whose target is gone, so the link would show up even if the
    // file behind it had been removed.
    QStringList lstLeft = QDir(dir.path()).entryList(QDir::Files | QDir::System);
    lstLeft.removeAll("s.conf");
    // Sorts by character code, which puts capitals before small letters: s.conf.Qq11Ww comes
    // before s.conf.abc, as in the expected list.
    lstLeft.sort();
    QCOMPARE(lstLeft, QStringList({"elsewhere", "other.Ab12Cd", "s.conf.Hh22Jj", "s.conf.Qq11Ww", "s.conf.abc",
                          "s.conf.set-aside-20300101-000000"}));
    QVERIFY(storeFile.open(QIODevice::ReadOnly));
    QCOMPARE(storeFile.readAll(), store);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Looked at before qExec, which would not accept an option it does not know.
    if (app.arguments().contains("--write-samples")) {
        const QVariantMap values = sampleValues();
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            YkSettings::instance()->setApplicationParam(it.key(), it.value());
        // No flush is called here: the values have to reach the file as the process ends, and the
        // tests that start this writer depend on it.
        return 0;
    }
    TstYkSettings test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_YkSettings.moc"
