// The USB link's decisions without a phone: agent versions, adb's install
// output, events for device states, forced vendor ids, the phone database,
// the phone log's name and adb's device list; the phone's answers the
// screenrecord way reads (screen size, API level, rotation), the sizes it
// asks for, and the cutting of a raw H.264 stream into pictures; what the
// user types for wireless debugging and what adb answers to it.

#include "JdManager/JdAdb.h"
#include "JdManager/JdAdbWifi.h"
#include "JdManager/JdTrackParser.h"
#include "MirrorManage/AdbScreenStream.h"
#include "MirrorManage/AndroidLinkRules.h"
#include "MirrorManage/H264Splitter.h"
#include "MirrorManage/H264TrialDecoder.h"
#include "MirrorManage/PhoneDatabase.h"

#include <QProcess>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

#include <sqlite3.h>

using namespace AndroidLinkRules;

class tst_AndroidLinkRules : public QObject
{
    Q_OBJECT
private slots:
    // The pairing goes by name: Qt Test looks for a slot called like the test plus "_data". If
    // only one of the two is renamed, the test runs without its rows and QFETCH finds no data.
    void versions_data();
    void versions();
    void installedVersion_data();
    void installedVersion();
    void installOutput_data();
    void installOutput();
    void stateEvents_data();
    void stateEvents();
    void vendorIds_data();
    void vendorIds();
    void phoneDatabase();
    void serials_data();
    void serials();
    void trackList_data();
    void trackList();
    void screenAnswers_data();
    void screenAnswers();
    void streamSizes_data();
    void streamSizes();
    void splitsFfmpegStream_data();
    void splitsFfmpegStream();
    void splitterHostileInput();
    void trialDecodeFindsCutPictures_data();
    void trialDecodeFindsCutPictures();
    void trialDecodeHostileInput();
    void wifiAddresses_data();
    void wifiAddresses();
    void wifiCodes_data();
    void wifiCodes();
    void wifiAnswers_data();
    void wifiAnswers();
    void wifiDeviceList_data();
    void wifiDeviceList();
    void mdnsServices_data();
    void mdnsServices();
    void qrCodes();
};

void tst_AndroidLinkRules::versions_data()
{
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("required");
    QTest::addColumn<bool>("install");
    // A missing part counts as zero, so 2.1 and 2.1.0 are equal and nothing is installed.
    QTest::newRow("2.1 vs 2.1.0") << "2.1" << "2.1.0" << false;
    QTest::newRow("2.0.9 vs 2.1.0") << "2.0.9" << "2.1.0" << true;
    QTest::newRow("3.0 vs 2.9.9") << "3.0" << "2.9.9" << false;
    QTest::newRow("same") << "2.1.0" << "2.1.0" << false;
    // Parts are compared as numbers: 10 is above 9, so 2.10 is the newer one. As text, "2.10"
    // would sort before "2.9" and cause a needless install.
    QTest::newRow("numbers, not text") << "2.10" << "2.9" << false;
    // No installed version reads as older than the required one, which is how a first install
    // comes about.
    QTest::newRow("none installed") << "" << "2.1.0" << true;
    QTest::newRow("older major") << "1.99.99" << "2.0" << true;
}

void tst_AndroidLinkRules::versions()
{
    QFETCH(QString, installed);
    QFETCH(QString, required);
    QFETCH(bool, install);
    // Both texts go through versionParts first; needsInstall then answers true only in the rows
    // where the installed side is older. Equal or newer installs are left alone, so a phone is not
    // downgraded.
    QCOMPARE(needsInstall(versionParts(installed), versionParts(required)), install);
}

void tst_AndroidLinkRules::installedVersion_data()
{
    QTest::addColumn<QString>("dump");
    QTest::addColumn<QString>("version");
    // The start of a package entry as the package dump prints it. The name has to stay the same as
    // the one the test passes to installedVersion, or the rows expecting a version find nothing.
    const QString strHead = "Packages:\n  Package [com.example.agent] (4f2a):\n    userId=10123\n";
    QTest::newRow("found") << strHead + "    versionCode=21 minSdk=21\n    versionName=2.1.0\n" << "2.1.0";
    QTest::newRow("text after the digits") << strHead + "    versionName=2.0.9-beta (x)\n" << "2.0.9";
    // With two versionName= on one line the later one counts, so 3.2 and not 1.0.
    QTest::newRow("last occurrence on the line") << strHead + "    versionName=1.0 versionName=3.2\n" << "3.2";
    // The search has to begin at the wanted package's own entry; taking the first versionName in
    // the dump would give 9.9, the other package's version.
    QTest::newRow("other package first")
        << "  Package [com.other] (1):\n    versionName=9.9\n" + strHead + "    versionName=2.1\n" << "2.1";
    QTest::newRow("no package") << "  Package [com.other] (1):\n    versionName=9.9\n" << "";
    // A version line counts only once its line feed has arrived. A dump cut off in the middle
    // could otherwise turn 2.10 into 2.1.
    QTest::newRow("last line without line feed") << strHead + "    versionName=2.1" << "";
    QTest::newRow("empty") << "" << "";
}

void tst_AndroidLinkRules::installedVersion()
{
    QFETCH(QString, dump);
    QFETCH(QString, version);
    QCOMPARE(AndroidLinkRules::installedVersion(dump, "com.example.agent"), version);
}

void tst_AndroidLinkRules::installOutput_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("result");
    QTest::newRow("Success") << "Performing Streamed Install\nSuccess\n" << 0;
    // "Failure" outranks the storage words: this text gives 2, while the same storage word alone,
    // four rows down, gives 1. Changing the order of the checks would swap these results.
    QTest::newRow("Failure with a storage text") << "Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]" << 2;
    QTest::newRow("No space left") << "adb: error: No space left on device" << 1;
    QTest::newRow("not enough space") << "not enough space" << 1;
    QTest::newRow("storage alone") << "INSTALL_FAILED_INSUFFICIENT_STORAGE" << 1;
    QTest::newRow("user restricted") << "INSTALL_FAILED_USER_RESTRICTED" << 2;
    QTest::newRow("cancelled by user") << "INSTALL_CANCELED_BY_USER" << 2;
    QTest::newRow("aborted") << "INSTALL_FAILED_ABORTED" << 2;
    QTest::newRow("already exists keeps the result") << "INSTALL_FAILED_ALREADY_EXISTS" << 0;
    // The words are matched with their exact case, so a lower-case "failure" changes nothing.
    QTest::newRow("case matters") << "failure" << 0;
}

void tst_AndroidLinkRules::installOutput()
{
    QFETCH(QString, output);
    QFETCH(int, result);
    // The second argument is the result held so far. An output with no word that means failure
    // leaves InstallOk standing, which is why ALREADY_EXISTS expects 0 here.
    QCOMPARE(installResult(output, InstallOk), result);
}

void tst_AndroidLinkRules::stateEvents_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("event");
    // The expected events are written as bare numbers, not as names, so that renumbering the
    // events shows up here. Two states may share an event: attached and debugging off both give 2,
    // while a newly attached phone gives 1.
    QTest::newRow("attached") << int(StateAttached) << 2;
    QTest::newRow("attached, new") << int(StateAttachedNew) << 1;
    QTest::newRow("debugging off") << int(StateDebugOff) << 2;
    QTest::newRow("connecting") << int(StateConnecting) << 9;
    QTest::newRow("unauthorized") << int(StateUnauthorized) << 4;
    QTest::newRow("offline") << int(StateOffline) << 6;
    // 0 stands for a state that has no event of its own in this table; ready and added both give
    // it.
    QTest::newRow("ready") << int(StateReady) << 0;
    QTest::newRow("added") << int(StateAdded) << 0;
}

void tst_AndroidLinkRules::stateEvents()
{
    QFETCH(int, state);
    QFETCH(int, event);
    QCOMPARE(eventForState(state), event);
}

void tst_AndroidLinkRules::vendorIds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("ids");
    // Each part is read as hexadecimal, with or without 0x: "18d1" and "0x2717" both work without
    // a hint at the base.
    QTest::newRow("two") << "18d1,0x2717" << QList<int>{0x18d1, 0x2717};
    // Empty text gives a list with one 0 in it, not an empty list, so a caller can't tell "nothing
    // forced" by the list's length.
    QTest::newRow("empty") << "" << QList<int>{0};
    // An empty or unreadable part becomes 0 and keeps its place: "18d1,,x" has three parts and
    // gives three entries.
    QTest::newRow("empty parts kept") << "18d1,,x" << QList<int>{0x18d1, 0, 0};
    QTest::newRow("upper case") << "0BB4" << QList<int>{0x0bb4};
}

void tst_AndroidLinkRules::vendorIds()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, ids);
    QCOMPARE(parseVendorIds(text), ids);
}

void tst_AndroidLinkRules::phoneDatabase()
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath("device.sqlite");
    sqlite3 *pDb = nullptr;
    QCOMPARE(sqlite3_open(strPath.toUtf8().constData(), &pDb), SQLITE_OK);
    // The ids are stored as lower-case hexadecimal text without a prefix, while contains() takes
    // numbers. The lookup therefore has to turn 0x18d1 into '18d1' in just this form to find the
    // row.
    QCOMPARE(sqlite3_exec(pDb,
                 "create table device (vid text, pid text, manufacturer text, model text);"
                 "insert into device values ('18d1', '4ee7', 'Maker', 'Pixel');"
                 "insert into device values ('2717', 'ff48', 'Other', 'Phone');",
                 nullptr, nullptr, nullptr),
        SQLITE_OK);
    // Closed before PhoneDatabase opens the same file, so that no handle of the test's own is left
    // on it. The rows are already stored: outside a transaction, SQLite commits each statement by
    // itself.
    sqlite3_close(pDb);

    PhoneDatabase database(strPath);
    QVERIFY(database.contains(0x18d1, 0x4ee7));
    QVERIFY(database.contains(0x2717, 0xff48));
    // Both ids exist in the table, but in different rows. Vendor and product have to match in the
    // same row; two separate lookups would wrongly say yes.
    QVERIFY(!database.contains(0x18d1, 0xff48));
    QVERIFY(!database.contains(0x1234, 0x5678));
    // Missing file or table: no phone, and no file made.
    QVERIFY(!PhoneDatabase(dir.filePath("none.sqlite")).contains(0x18d1, 0x4ee7));
    // SQLite's plain open makes a missing file by default, so the lookup has to open in a way that
    // does not create one. A stray empty database would otherwise stay behind in its place.
    QVERIFY(!QFile::exists(dir.filePath("none.sqlite")));
    QFile other(dir.filePath("other.sqlite"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    // SQLite does not read a file's header while opening it, so a file of other content shows
    // itself only at the first query. That later error, too, has to end as "no phone".
    other.write("not a database at all");
    other.close();
    QVERIFY(!PhoneDatabase(other.fileName()).contains(0x18d1, 0x4ee7));
}

void tst_AndroidLinkRules::serials_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("logName");
    QTest::newRow("plain") << "R58M12ABCDE" << true << "R58M12ABCDE_logcat.log";
    QTest::newRow("network") << "192.168.1.5:5555" << true << "192_168_1_5_5555_logcat.log";
    QTest::newRow("parent folder") << "../x" << false << "___x_logcat.log";
    QTest::newRow("slash") << "a/b" << false << "a_b_logcat.log";
    // A serial is handed to adb as an argument, so one that starts with a hyphen would be taken
    // for an option. The file name keeps the hyphen and replaces only the space.
    QTest::newRow("an option") << "-s x" << false << "-s_x_logcat.log";
    QTest::newRow("leading dash") << "-d" << false << "-d_logcat.log";
    // Two dots pass as a serial, yet cannot climb out of the folder: the name turns them into two
    // underscores, and "_logcat.log" follows, making three.
    QTest::newRow("dots") << ".." << true << "___logcat.log";
    QTest::newRow("empty") << "" << false << "_logcat.log";
    // A pattern ending in "$" also matches just before a final line feed, so this row fails if the
    // check is written that way.
    QTest::newRow("line break at the end") << "R58M\n" << false << "R58M__logcat.log";
    // The name keeps the first 128 characters of the serial, so an overlong one can't push the
    // file name past what a file system takes.
    QTest::newRow("too long") << QString(200, 'a') << false << QString(128, 'a') + "_logcat.log";
}

void tst_AndroidLinkRules::serials()
{
    QFETCH(QString, serial);
    QFETCH(bool, valid);
    QFETCH(QString, logName);
    QCOMPARE(JdAdb::isValidSerial(serial), valid);
    QTemporaryDir dir;
    const QFileInfo log(logcatPath(dir.path(), serial));
    QCOMPARE(log.fileName(), logName);
    // Checked for refused serials as well: whatever the serial holds, the log lies directly in the
    // given folder. "../x" would otherwise land one level up.
    QCOMPARE(log.absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
}

using Lists = QList<JdTrackParser::Devices>;
Q_DECLARE_METATYPE(JdTrackParser::Devices)

namespace {

// One message of "adb track-devices": four hex digits of length, then the text.
QByteArray msg(const QByteArray &payload)
{
    // The length is in hexadecimal and padded to four digits: "R58M\tdevice\n" is 12 bytes, so
    // "000c" goes in front. The payload must stay below 65536 bytes, since a longer one would get
    // a fifth digit and break the framing.
    return QByteArray::number(payload.size(), 16).rightJustified(4, '0') + payload;
}

} // namespace

void tst_AndroidLinkRules::trackList_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lists");
    QTest::addColumn<QStringList>("last");
    QTest::newRow("one device") << msg("R58M\tdevice\n") << 1 << QStringList{"R58M=device"};
    QTest::newRow("two devices") << msg("R58M\tdevice\nemulator-5554\tunauthorized\n") << 1
                                 << QStringList{"R58M=device", "emulator-5554=unauthorized"};
    // A length of 0000 is a complete message: one list with no devices in it, which is how the
    // last phone's unplugging shows. It must not be mistaken for "no list yet".
    QTest::newRow("empty list") << msg("") << 1 << QStringList{};
    QTest::newRow("two lists") << msg("R58M\tdevice\n") + msg("R58M\toffline\n") << 2 << QStringList{"R58M=offline"};
    // Ten bytes are the four digits and six of the twelve bytes they announce, so no list may come
    // out yet.
    QTest::newRow("incomplete") << msg("R58M\tdevice\n").left(10) << 0 << QStringList{};
    // Bytes that are no hexadecimal length are skipped until a length can be read; without that,
    // one bad byte would leave the parser out of step for good.
    QTest::newRow("garbage then a list") << "zz!!" + msg("R58M\tdevice\n") << 1 << QStringList{"R58M=device"};
    // For a serial listed twice the first state is kept, so the later "offline" is dropped.
    QTest::newRow("duplicates once") << msg("R58M\tdevice\nR58M\toffline\n") << 1 << QStringList{"R58M=device"};
    QTest::newRow("lines without a state") << msg("R58M\nxyz\n\n") << 1 << QStringList{};
    // "ffff" announces 65535 bytes and only 100 follow. The parser has to wait for the rest and
    // not hand out a partial list.
    QTest::newRow("huge length waits") << QByteArray("ffff") + QByteArray(100, 'a') << 0 << QStringList{};
    QByteArray many;
    for (int i = 0; i < 1000; ++i)
        many += "d" + QByteArray::number(i) + "\tdevice\n";
    // The thousand lines come to 11890 bytes, which still fits the four digits. The last column
    // stays empty because the test does not compare the devices of a list that reached the limit;
    // this relies on kMaxDevices being at most 1000.
    QTest::newRow("many devices are capped") << msg(many) << 1 << QStringList{};
}

void tst_AndroidLinkRules::trackList()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, lists);
    QFETCH(QStringList, last);
    // Fed whole and byte by byte, the same lists come out.
    for (bool bBytewise : {false, true}) {
        // A new parser for each way of feeding, since it keeps unfinished bytes between calls.
        // Feeding single bytes splits the input at every possible place, inside the length digits
        // as well as inside a line.
        JdTrackParser parser;
        Lists got;
        if (bBytewise) {
            for (char c : bytes)
                got += parser.feed(QByteArray(1, c));
        } else {
            got = parser.feed(bytes);
        }
        QCOMPARE(got.size(), lists);
        // Rows that expect no list end here; last() must not be called on an empty list.
        if (got.isEmpty())
            continue;
        if (got.last().size() >= JdTrackParser::kMaxDevices)
            continue;
        QStringList devices;
        for (const JdTrackParser::Device &device : got.last())
            devices << device.first + "=" + device.second;
        QCOMPARE(devices, last);
    }
}

void tst_AndroidLinkRules::screenAnswers_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QSize>("size"); // invalid: none read
    QTest::addColumn<int>("sdk");
    QTest::addColumn<int>("rotation");
    QTest::newRow("physical size") << QByteArray("Physical size: 1080x2340\n") << QSize(1080, 2340) << 0 << -1;
    // The override is the size the phone really draws at, so it wins over the panel's physical
    // size.
    QTest::newRow("override wins") << QByteArray("Physical size: 1440x3200\nOverride size: 1080x2400\n")
                                   << QSize(1080, 2400) << 0 << -1;
    QTest::newRow("api level") << QByteArray("30\r\n") << QSize() << 30 << -1;
    QTest::newRow("api level not a number") << QByteArray("thirty\n") << QSize() << 0 << -1;
    // A side of 99999 is out of range and refuses the whole answer; the plausible other side is
    // not used.
    QTest::newRow("huge size refused") << QByteArray("Physical size: 99999x2\n") << QSize() << 0 << -1;
    QTest::newRow("size in other text") << QByteArray("error: Physical size: 10x10 x\n") << QSize() << 0 << -1;
    QTest::newRow("viewport quarter turn")
        << QByteArray("  Viewport INTERNAL: displayId=0, uniqueId=local:0, port=0, orientation=1, logicalFrame=[0]\n")
        << QSize() << 0 << 1;
    // The rotation comes as a word on some phones and as a number on others. Both are turned into
    // quarter turns: 270 degrees are 3.
    QTest::newRow("viewport in words") << QByteArray("Viewport INTERNAL: displayId=0, orientation=ROTATION_270, x\n")
                                       << QSize() << 0 << 3;
    QTest::newRow("touch screen") << QByteArray("    SurfaceOrientation: 2\n") << QSize() << 0 << 2;
    // The viewport line wins although the touch screen's line comes first, so the parser can't
    // simply take the first match.
    QTest::newRow("viewport before touch screen")
        << QByteArray("    SurfaceOrientation: 0\nViewport INTERNAL: orientation=3\n") << QSize() << 0 << 3;
    // Quarter turns run from 0 to 3; anything else counts as not read, which is -1 and not 0,
    // because 0 is a real rotation.
    QTest::newRow("out of range") << QByteArray("SurfaceOrientation: 7\n") << QSize() << 0 << -1;
    QTest::newRow("external display skipped") << QByteArray("Viewport EXTERNAL: orientation=1\n") << QSize() << 0 << -1;
    QTest::newRow("truncated") << QByteArray("SurfaceOrientation:") << QSize() << 0 << -1;
    QTest::newRow("binary") << QByteArray("\\x00\\xff\\x01SurfaceOrientation: \\x00") << QSize() << 0 << -1;
}

void tst_AndroidLinkRules::screenAnswers()
{
    QFETCH(QByteArray, output);
    QFETCH(QSize, size);
    QFETCH(int, sdk);
    QFETCH(int, rotation);
    int nWidth = -1;
    int nHeight = -1;
    // All three parsers get each output, so each row also proves that the other two leave foreign
    // text alone: a size answer must give API level 0 and rotation -1.
    QCOMPARE(JdAdb::parseScreenSize(output, nWidth, nHeight), size.isValid());
    if (size.isValid())
        QCOMPARE(QSize(nWidth, nHeight), size);
    QCOMPARE(JdAdb::parseSdkLevel(output), sdk);
    QCOMPARE(JdAdb::parseOrientation(output), rotation);
}

void tst_AndroidLinkRules::streamSizes_data()
{
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<int>("bitRate");
    // Sides are rounded down to multiples of 8: 1080 fits already, 2340 becomes 2336. The bit rate
    // agrees with three bits per pixel rounded down to 100000: 1080 x 2336 x 3 is 7568640, so
    // 7500000.
    QTest::newRow("phone") << QSize(1080, 2340) << QSize(1080, 2336) << 7500000;
    QTest::newRow("small preset") << QSize(498, 1080) << QSize(496, 1080) << 1600000;
    // 16 x 24 pixels would give a rate near zero; the lowest rate, 1500000, applies instead.
    QTest::newRow("tiny") << QSize(20, 30) << QSize(16, 24) << 1500000;
    // The longer side is brought down to 4096 and the other by the same factor: 3200 x 4096 / 7000
    // is 1872.4, and 1872 is a multiple of 8. Three bits per pixel would be about 23 million, so
    // the upper limit of 16000000 applies.
    QTest::newRow("larger than the wire") << QSize(3200, 7000) << QSize(1872, 4096) << 16000000;
}

void tst_AndroidLinkRules::streamSizes()
{
    QFETCH(QSize, wanted);
    QFETCH(QSize, asked);
    QFETCH(int, bitRate);
    const QSize got = AdbScreenStream::streamSize(wanted);
    QCOMPARE(got, asked);
    QVERIFY(qint64(got.width()) * got.height() <= 4096 * 2400);
    // The rate is worked out from the size that is asked for, not from the size wanted, so
    // shrinking a picture lowers its rate too.
    QCOMPARE(AdbScreenStream::bitRateFor(got), bitRate);
    // exec-out passes the phone's bytes through unchanged, which a binary stream needs, and the
    // final "-" makes screenrecord write to standard output. The order counts, as the program name
    // has to follow exec-out directly.
    QCOMPARE(JdAdb::screenRecordArgs(got.width(), got.height(), bitRate),
        (QStringList{"exec-out", "screenrecord", "--output-format=h264", "--size",
            QString("%1x%2").arg(got.width()).arg(got.height()), "--bit-rate", QString::number(bitRate), "-"}));
}

namespace {

// A raw H.264 stream of nFrames moving pictures, made by ffmpeg.
QByteArray ffmpegStream(int nFrames, int nSlices, const QString &strPreset = "ultrafast")
{
    QProcess ffmpeg;
    // The options make the picture count predictable: -g 10 with scenecut=0 puts a key picture at
    // 0, 10, 20 and nowhere else, and -bf 0 keeps the pictures in display order. The slices option
    // decides how many pieces each picture has, which the splitter has to keep together.
    ffmpeg.start("ffmpeg", {"-loglevel", "error", "-f", "lavfi", "-i", "testsrc2=size=176x144:rate=30", "-frames:v",
                               QString::number(nFrames), "-c:v", "libx264", "-preset", strPreset, "-bf", "0", "-g", "10",
                               "-x264-params", QString("slices=%1:scenecut=0").arg(nSlices), "-f", "h264", "-"});
    // Also false when ffmpeg could not be started, so a machine without it yields an empty stream.
    // The tests check the stream or its picture count before relying on it.
    if (!ffmpeg.waitForFinished(60000))
        return {};
    return ffmpeg.readAllStandardOutput();
}

int unitCount(H264Splitter &splitter, const QByteArray &bytes, int nChunk, int *pKeys = nullptr)
{
    int nUnits = 0;
    QList<H264Splitter::AccessUnit> units;
    for (int i = 0; i < bytes.size(); i += nChunk)
        units += splitter.feed(bytes.mid(i, nChunk));
    // The end of a picture shows only when the next one begins, so the last one stays in the
    // splitter until flush() hands it out. Without this step each count would be one short.
    H264Splitter::AccessUnit last;
    if (splitter.flush(last))
        units.append(last);
    for (const H264Splitter::AccessUnit &unit : units) {
        ++nUnits;
        // Adds to the caller's counter without clearing it, so the caller starts it at 0.
        if (pKeys && unit.bKey)
            ++*pKeys;
        // Every unit starts with a start code.
        if (!unit.data.startsWith(QByteArray("\0\0\1", 3)) && !unit.data.startsWith(QByteArray("\0\0\0\1", 4)))
            return -1;
    }
    return nUnits;
}

} // namespace

void tst_AndroidLinkRules::splitsFfmpegStream_data()
{
    QTest::addColumn<int>("slices");
    QTest::addColumn<int>("chunk");
    // A chunk of 1 << 30 bytes is far larger than the stream, so everything goes in with one call.
    // The other rows split start codes across calls, which the splitter has to piece together.
    QTest::newRow("one slice, whole") << 1 << (1 << 30);
    QTest::newRow("one slice, byte by byte") << 1 << 1;
    QTest::newRow("four slices, odd chunks") << 4 << 7;
}

void tst_AndroidLinkRules::splitsFfmpegStream()
{
    QFETCH(int, slices);
    QFETCH(int, chunk);
    const QByteArray stream = ffmpegStream(25, slices);
    // Tells a missing or failing ffmpeg apart from a splitter fault before anything is counted.
    QVERIFY(stream.size() > 1000);
    H264Splitter splitter;
    int nKeys = 0;
    // One unit per picture, the key pictures every tenth.
    QCOMPARE(unitCount(splitter, stream, chunk, &nKeys), 25);
    // With 25 pictures and a key picture every ten, the keys are pictures 0, 10 and 20.
    QCOMPARE(nKeys, 3);
    // Nothing held once flushed.
    H264Splitter::AccessUnit unit;
    QVERIFY(!splitter.flush(unit));
}

void tst_AndroidLinkRules::splitterHostileInput()
{
    const QByteArray stream = ffmpegStream(12, 1);
    QVERIFY(!stream.isEmpty());
    {
        // Bytes before the stream are skipped.
        H264Splitter splitter;
        QCOMPARE(unitCount(splitter, QByteArray(5000, '\x7f') + stream, 333), 12);
    }
    {
        // A stream cut inside its last picture: the earlier ones come out.
        H264Splitter splitter;
        const int nUnits = unitCount(splitter, stream.left(stream.size() - 40), 1000);
        // Either count is right: the splitter sees no end mark on the cut picture and may hand it
        // on or drop it. Whether a last picture is whole is for the trial decoder to judge.
        QVERIFY(nUnits >= 11 && nUnits <= 12);
    }
    {
        // No start code at all: nothing, and nothing kept.
        H264Splitter splitter;
        // unitCount also flushes, so 0 means that no leftover comes out as a picture at the end
        // either.
        QCOMPARE(unitCount(splitter, QByteArray(1 << 20, '\x01'), 65536), 0);
    }
    {
        // A picture larger than the limit is dropped, and the stream goes on
        // from its next key picture only.
        H264Splitter splitter;
        // 0x65 marks a slice of a key picture, and the filling of 0x55 contains no start code, so
        // all of it belongs to one picture, which is larger than kMaxAccessUnit. The stream behind
        // it begins with a key picture, so all twelve of its pictures still come out.
        QByteArray huge = QByteArray("\0\0\1\x65\x88", 5) + QByteArray(H264Splitter::kMaxAccessUnit + 10, '\x55');
        QCOMPARE(unitCount(splitter, huge + stream, 1 << 20), 12);
    }
    {
        // Start codes without pictures (parameter sets only) make no unit.
        H264Splitter splitter;
        QByteArray sets;
        // 0x67 and 0x68 are a sequence and a picture parameter set. Ten thousand pairs without a
        // slice must neither count as pictures nor come out at the flush.
        for (int i = 0; i < 10000; ++i)
            sets += QByteArray("\0\0\1\x67\x42\0\0\1\x68\xce", 10);
        QCOMPARE(unitCount(splitter, sets, 4096), 0);
    }
}

namespace {

// A stream's pictures, one access unit each.
QList<QByteArray> pictures(const QByteArray &stream)
{
    // The same feed-then-flush order as in unitCount, so the list is in stream order and ends with
    // the flushed picture.
    H264Splitter splitter;
    QList<QByteArray> units;
    for (const H264Splitter::AccessUnit &unit : splitter.feed(stream))
        units << unit.data;
    H264Splitter::AccessUnit last;
    if (splitter.flush(last))
        units << last.data;
    return units;
}

} // namespace

// The last picture before a phone's screen stands still is handed on once
// a trial decode finds it whole: every whole picture passes, and a picture
// cut anywhere (at a slice's end too) does not; in CABAC (x264's faster
// presets and most phones' encoders), one cut in its last few dozen bytes
// may pass.
void tst_AndroidLinkRules::trialDecodeFindsCutPictures_data()
{
    QTest::addColumn<int>("slices");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<int>("untested"); // the last bytes cuts may pass in
    QTest::newRow("CAVLC, one slice") << 1 << "ultrafast" << 0;
    QTest::newRow("CAVLC, four slices") << 4 << "ultrafast" << 0;
    // CABAC packs the picture into one arithmetic code whose end is hard to judge, so cuts of
    // fewer than 64 bytes are left out; with CAVLC even a single missing byte has to be noticed.
    QTest::newRow("CABAC, one slice") << 1 << "veryfast" << 64;
    QTest::newRow("CABAC, four slices") << 4 << "veryfast" << 64;
}

void tst_AndroidLinkRules::trialDecodeFindsCutPictures()
{
    QFETCH(int, slices);
    QFETCH(QString, preset);
    QFETCH(int, untested);
    const QList<QByteArray> units = pictures(ffmpegStream(25, slices, preset));
    QCOMPARE(units.size(), 25);
    // One decoder serves all pictures and all cuts, so the test also shows that a rejected picture
    // does not spoil the verdict on the next.
    H264TrialDecoder trial;
    QByteArray sets;
    for (int i = 0; i < units.size(); ++i) {
        const QByteArray &unit = units.at(i);
        // A picture that is not a key picture is built on the one before it, so the decoder needs
        // that one as well. The first picture has none and has to bring its own parameter sets.
        const QByteArray before = i > 0 ? units.at(i - 1) : QByteArray();
        // Keeps the newest parameter sets seen before the current picture: for picture 11 they
        // come from picture 10, for picture 10 still from picture 0. Pictures without sets leave
        // the earlier ones in force.
        if (i > 0 && !H264TrialDecoder::parameterSets(before).isEmpty())
            sets = H264TrialDecoder::parameterSets(before);
        // The whole picture is tried first, then the cuts. These start at 1 or at the row's
        // untested count, because a cut of 0 would be the whole picture; steps of 20 past 64 bytes
        // (64, 84, 104) keep the number of decodes down.
        QVERIFY2(trial.decodesWhole(sets, before, unit), qPrintable(QString("picture %1").arg(i)));
        // Cut in each of its last 64 bytes, and every 20 bytes before.
        for (int nCut = std::max(1, untested); nCut < unit.size(); nCut += nCut < 64 ? 1 : 20)
            QVERIFY2(!trial.decodesWhole(sets, before, unit.left(unit.size() - nCut)),
                qPrintable(QString("picture %1 (%2 bytes) without its last %3 bytes").arg(i).arg(unit.size()).arg(nCut)));
    }
}

void tst_AndroidLinkRules::trialDecodeHostileInput()
{
    const QList<QByteArray> units = pictures(ffmpegStream(3, 1));
    QCOMPARE(units.size(), 3);
    const QByteArray sets = H264TrialDecoder::parameterSets(units.first());
    // The sets come out with four-byte start codes, sequence set first, whichever form the stream
    // used.
    QVERIFY(sets.startsWith(QByteArray("\0\0\0\1\x67", 5)));
    QVERIFY(sets.contains(QByteArray("\0\0\0\1\x68", 5)));
    // The second picture is no key picture and brings no sets, so the result is empty; callers use
    // that to keep the sets they have.
    QVERIFY(H264TrialDecoder::parameterSets(units.at(1)).isEmpty());
    QByteArray noise(1 << 20, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + i / 13) & 0xff);
    H264TrialDecoder trial;
    // Nothing, noise, noise after a start code, parameter sets alone, a
    // picture without its parameter sets, parameter sets cut short: none
    // is a whole picture, and the decoder goes on judging afterwards.
    QVERIFY(!trial.decodesWhole(sets, units.first(), QByteArray()));
    QVERIFY(!trial.decodesWhole(sets, noise, noise));
    // 0x41 announces a slice of an ordinary picture, so the decoder gets past the header and has
    // to reject the data itself.
    QVERIFY(!trial.decodesWhole(sets, units.first(), QByteArray("\0\0\1\x41", 4) + noise));
    QVERIFY(!trial.decodesWhole(QByteArray(), QByteArray(), sets));
    {
        // (A decoder keeps the parameter sets it was given: new ones here.)
        H264TrialDecoder fresh;
        QVERIFY(!fresh.decodesWhole(QByteArray(), QByteArray(), units.at(1)));
        // Six bytes are the start code, the type byte and one byte of content, too little to
        // describe a stream. The picture is handed over without its leading sets, so they can't
        // make up for it.
        QVERIFY(!fresh.decodesWhole(sets.left(6), QByteArray(), units.first().mid(sets.size())));
    }
    // The output can grow, because a three-byte start code becomes a four-byte one: at most one
    // byte more for every three, hence the extra third.
    QVERIFY(H264TrialDecoder::parameterSets(noise).size() <= noise.size() + noise.size() / 3);
    QVERIFY(H264TrialDecoder::parameterSets(QByteArray("\0\0\1", 3)).isEmpty());
    // Comes last on purpose: after all the refusals above, the same decoder still has to accept a
    // whole picture.
    QVERIFY(trial.decodesWhole(sets, units.at(0), units.at(1)));
}

// What the user types goes to adb as arguments: only an address ("HOST:PORT",
// an IPv4 address or a host name) and a six-digit code pass.
void tst_AndroidLinkRules::wifiAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host"); // empty: refused
    QTest::addColumn<int>("port");
    QTest::newRow("as the phone shows it") << "192.168.1.20:37099" << "192.168.1.20" << 37099;
    QTest::newRow("spaces around") << "  10.0.0.7:5555 " << "10.0.0.7" << 5555;
    QTest::newRow("host name") << "pixel-7.lan:41234" << "pixel-7.lan" << 41234;
    QTest::newRow("lowest port") << "10.0.0.7:1" << "10.0.0.7" << 1;
    QTest::newRow("highest port") << "10.0.0.7:65535" << "10.0.0.7" << 65535;
    // Ports run from 1 to 65535. In rows that are refused the port column is only a filler; the
    // test does not look at it.
    QTest::newRow("port 0") << "10.0.0.7:0" << "" << 0;
    QTest::newRow("port too high") << "10.0.0.7:65536" << "" << 0;
    // Too large for an int, so the conversion itself fails; it must not wrap round into a valid
    // port.
    QTest::newRow("port huge") << "10.0.0.7:99999999999" << "" << 0;
    QTest::newRow("no port") << "10.0.0.7" << "" << 0;
    QTest::newRow("no host") << ":5555" << "" << 0;
    QTest::newRow("empty") << "" << "" << 0;
    QTest::newRow("octet too big") << "192.168.1.256:5555" << "" << 0;
    // Digits and dots would also pass as a host name, so text that looks like an IPv4 address has
    // to be judged as one and needs all four octets.
    QTest::newRow("three octets") << "192.168.1:5555" << "" << 0;
    QTest::newRow("an option") << "-s:5555" << "" << 0;
    QTest::newRow("shell words") << "10.0.0.7:5555;reboot" << "" << 0;
    QTest::newRow("command substitution") << "$(reboot):5555" << "" << 0;
    QTest::newRow("space inside") << "10.0.0.7 -a:5555" << "" << 0;
    QTest::newRow("IPv6 without brackets") << "fe80::1:5555" << "" << 0;
    // A label of a host name has at most 63 characters and a whole name at most 253; this row and
    // the next lie just beyond those limits.
    QTest::newRow("label too long") << QString(64, 'a') + ".lan:5555" << "" << 0;
    QTest::newRow("name too long") << QString(254, 'a') + ":5555" << "" << 0;
    QTest::newRow("hyphen at the end of a label") << "phone-.lan:5555" << "" << 0;
    QTest::newRow("two colons") << "10.0.0.7:55:55" << "" << 0;
    QTest::newRow("line break inside") << "10.0.0.7\n:5555" << "" << 0;
    // These are full-width digits. A check that takes any Unicode digit would let them through to
    // adb.
    QTest::newRow("not ASCII digits") << QString::fromUtf8("10.0.0.7:５５５５") << "" << 0;
}

void tst_AndroidLinkRules::wifiAddresses()
{
    QFETCH(QString, text);
    QFETCH(QString, host);
    QFETCH(int, port);
    QString strHost;
    int nPort = 0;
    // An empty host column means the text has to be refused; host and port are compared only after
    // a success.
    QCOMPARE(JdAdbWifi::parseAddress(text, strHost, nPort), !host.isEmpty());
    if (!host.isEmpty()) {
        QCOMPARE(strHost, host);
        QCOMPARE(nPort, port);
        const QString strSerial = JdAdbWifi::serialOf(strHost, nPort);
        // An accepted address becomes the phone's serial in later adb calls, so it has to pass the
        // serial check too. If the two rules drift apart, a phone could be connected and then not
        // be addressed.
        QVERIFY(JdAdb::isValidSerial(strSerial));
        QVERIFY(JdAdbWifi::isNetworkSerial(strSerial));
    }
    QVERIFY(!JdAdbWifi::isNetworkSerial("R58M12ABCDE"));
    // adb may also name a Wi-Fi phone by its announced service instead of HOST:PORT, and that form
    // has to count as a network serial as well.
    QVERIFY(JdAdbWifi::isNetworkSerial("adb-R58M12-x9Qk2b._adb-tls-connect._tcp"));
}

void tst_AndroidLinkRules::wifiCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("valid");
    QTest::newRow("as shown") << "482913" << true;
    // The code has to stay text: as a number, 000000 would shrink to 0 and lose its six digits.
    QTest::newRow("zeros") << "000000" << true;
    QTest::newRow("five digits") << "48291" << false;
    QTest::newRow("seven digits") << "4829134" << false;
    QTest::newRow("space inside") << "48 913" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("an option") << "-48291" << false;
    QTest::newRow("line break at the end") << "482913\n" << false;
    // Six characters that are all digits to Unicode, so the length check passes and only a test
    // for ASCII digits refuses them.
    QTest::newRow("full-width digits") << QString::fromUtf8("\xef\xbc\x94\xef\xbc\x98\xef\xbc\x92\xef\xbc\x99\xef\xbc\x91\xef\xbc\x93") << false;
}

void tst_AndroidLinkRules::wifiCodes()
{
    QFETCH(QString, code);
    QFETCH(bool, valid);
    QCOMPARE(JdAdbWifi::isValidCode(code), valid);
}

// addColumn and QFETCH look up a column's type in Qt's meta-type system, so the enum is declared
// to it here, at file scope and before its first use.
Q_DECLARE_METATYPE(JdAdbWifi::Outcome)

// adb's answers to "pair" and "connect": it ends both with exit code 0
// whether or not they worked, so only its words count, for this address.
void tst_AndroidLinkRules::wifiAnswers_data()
{
    QTest::addColumn<bool>("pair"); // false: "connect"
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("exit"); // -1: adb did not end in time
    QTest::addColumn<JdAdbWifi::Outcome>("outcome");
    // Twice the output limit, so the success words put behind it in a later row lie wholly in the
    // part that is cut off and must not count.
    const QByteArray big(2 * JdAdb::kMaxOutput, 'A');
    QTest::newRow("paired") << true << QByteArray("Successfully paired to 192.168.1.20:37099 [guid=adb-R58M-x9Qk2b]\n")
                            << 0 << JdAdbWifi::Ok;
    QTest::newRow("wrong code") << true << QByteArray("Failed: Wrong password or connection was dropped.\n") << 0
                                << JdAdbWifi::WrongCode;
    QTest::newRow("nothing at the pairing port")
        << true << QByteArray("Failed: Unable to start pairing client.\n") << 0 << JdAdbWifi::PairUnreachable;
    QTest::newRow("adb without pair") << true << QByteArray("adb: unknown command pair\n") << 1
                                      << JdAdbWifi::CannotPair;
    QTest::newRow("another address paired")
        << true << QByteArray("Successfully paired to 10.0.0.9:37099 [guid=adb-x]\n") << 0 << JdAdbWifi::Failed;
    // 370990 begins with 37099, so comparing only the beginning would accept a different port. The
    // address has to end where ours ends.
    QTest::newRow("address as a prefix")
        << true << QByteArray("Successfully paired to 192.168.1.20:370990 [guid=x]\n") << 0 << JdAdbWifi::Failed;
    // The words alone are not enough: a success also needs exit code 0. The reverse holds too,
    // since failures above come with exit code 0.
    QTest::newRow("success words with a failing exit")
        << true << QByteArray("Successfully paired to 192.168.1.20:37099 [guid=x]\n") << 1 << JdAdbWifi::Failed;
    QTest::newRow("success words after other text")
        << true << QByteArray("junk Successfully paired to 192.168.1.20:37099 [guid=x]\n") << 0 << JdAdbWifi::Failed;
    QTest::newRow("pair timed out") << true << QByteArray() << -1 << JdAdbWifi::Failed;
    QTest::newRow("pair binary") << true << QByteArray("\x00\xff\x01Successfully", 15) << 0 << JdAdbWifi::Failed;
    QTest::newRow("pair truncated") << true << QByteArray("Successfully paired to 192.168") << 0
                                    << JdAdbWifi::Failed;
    QTest::newRow("pair answer beyond the kept output") << true << big + "Successfully paired to 192.168.1.20:37099 [g]"
                                                        << 0 << JdAdbWifi::Failed;
    QTest::newRow("connected") << false << QByteArray("connected to 192.168.1.20:41234\n") << 0 << JdAdbWifi::Ok;
    // An existing connection is as good as a new one, and the carriage return before the line feed
    // must not get in the way.
    QTest::newRow("already connected") << false << QByteArray("already connected to 192.168.1.20:41234\r\n") << 0
                                       << JdAdbWifi::Ok;
    QTest::newRow("refused") << false << QByteArray("failed to connect to '192.168.1.20:41234': Connection refused\n")
                             << 0 << JdAdbWifi::ConnectRefused;
    QTest::newRow("no route") << false << QByteArray("cannot connect to 192.168.1.20:41234: No route to host\n") << 1
                              << JdAdbWifi::ConnectRefused;
    QTest::newRow("not paired") << false << QByteArray("failed to authenticate to 192.168.1.20:41234\n") << 0
                                << JdAdbWifi::NotAllowed;
    QTest::newRow("another address connected")
        << false << QByteArray("connected to 192.168.1.20:41235\n") << 0 << JdAdbWifi::Failed;
    QTest::newRow("connected words inside a failure")
        << false << QByteArray("failed: connected to 192.168.1.20:41234 refused\n") << 0 << JdAdbWifi::Failed;
    // The success words arrived but adb did not end in time, so the answer is not taken as a
    // success.
    QTest::newRow("connect timed out") << false << QByteArray("connected to 192.168.1.20:41234\n") << -1
                                       << JdAdbWifi::Failed;
    QTest::newRow("connect empty") << false << QByteArray() << 0 << JdAdbWifi::Failed;
}

void tst_AndroidLinkRules::wifiAnswers()
{
    QFETCH(bool, pair);
    QFETCH(QByteArray, output);
    QFETCH(int, exit);
    QFETCH(JdAdbWifi::Outcome, outcome);
    JdAdb::Result result;
    // An exit of -1 in the table stands for a run that did not finish, which the result expresses
    // through bRan.
    result.bRan = exit >= 0;
    result.nExit = exit;
    // Cuts the answer to the length JdAdb keeps; only the row with the oversized output is
    // affected.
    result.out = output.left(JdAdb::kMaxOutput);
    if (pair)
        QCOMPARE(JdAdbWifi::pairOutcome(result, "192.168.1.20:37099"), outcome);
    else
        QCOMPARE(JdAdbWifi::connectOutcome(result, "192.168.1.20:41234"), outcome);
}

// "adb devices": the state of the phone connected over Wi-Fi.
void tst_AndroidLinkRules::wifiDeviceList_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("state");
    const QByteArray head("List of devices attached\n");
    QTest::newRow("ready") << head + "R58M\tdevice\n192.168.1.20:41234\tdevice\n\n" << "device";
    QTest::newRow("not allowed yet") << head + "192.168.1.20:41234\tunauthorized\n" << "unauthorized";
    // The daemon's messages come before the header when adb starts its server first, so the parser
    // can't assume that the header is line one.
    QTest::newRow("server starting first")
        << "* daemon not running; starting now at tcp:5037\n* daemon started successfully\n" + head
            + "192.168.1.20:41234\tdevice\n"
        << "device";
    QTest::newRow("not listed") << head + "192.168.1.20:41235\tdevice\n" << "";
    QTest::newRow("serial as a prefix") << head + "192.168.1.20:412345\tdevice\n" << "";
    // The first line for a serial counts, the same rule as for the tracked device list.
    QTest::newRow("first of duplicates") << head + "192.168.1.20:41234\toffline\n192.168.1.20:41234\tdevice\n"
                                         << "offline";
    // A state is a single word here; text with spaces gives an empty state, the same as a phone
    // that is not listed.
    QTest::newRow("state with spaces") << head + "192.168.1.20:41234\tno permissions; see x\n" << "";
    QTest::newRow("extra field") << head + "192.168.1.20:41234\tdevice\tusb:1-1\n" << "";
    QTest::newRow("truncated") << head + "192.168.1.20:41234" << "";
    QTest::newRow("binary") << QByteArray("\x00\xff\n192.168.1.20:41234\t\xff\n", 24) << "";
    QByteArray many = head;
    // i % 250 keeps the last octet valid, so each line is a well-formed foreign phone. Ours comes
    // last, which proves that the search runs to the end of a long list.
    for (int i = 0; i < 20000; ++i)
        many += "10.0.0." + QByteArray::number(i % 250) + ":" + QByteArray::number(1000 + i) + "\tdevice\n";
    QTest::newRow("twenty thousand others") << many + "192.168.1.20:41234\tdevice\n" << "device";
}

void tst_AndroidLinkRules::wifiDeviceList()
{
    QFETCH(QByteArray, output);
    QFETCH(QString, state);
    QCOMPARE(JdAdbWifi::stateIn(output, "192.168.1.20:41234"), state);
}

// "adb mdns services" lists whatever anyone on the network announces: only
// the pairing offer under exactly the name our QR code carries counts, then
// only the same phone's connection offer, each at a private IPv4 address.
void tst_AndroidLinkRules::mdnsServices_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("pairing"); // HOST:PORT found for our name; empty: none
    QTest::addColumn<QString>("connect"); // HOST:PORT found for 192.168.1.20; empty: none
    const QByteArray head("List of discovered mdns services\n");
    const QByteArray ours("tessaryn-Ab3dE6gH9k\t_adb-tls-pairing._tcp\t192.168.1.20:37099\n");
    // Same address as the pairing offer but another port and another name: the address is what
    // ties the two offers to one phone.
    const QByteArray theirs("adb-R58M20-x9Qk2b\t_adb-tls-connect._tcp\t192.168.1.20:41234\n");
    QTest::newRow("phone scanned and paired") << head + ours + theirs << "192.168.1.20:37099"
                                              << "192.168.1.20:41234";
    QTest::newRow("nothing yet") << head << "" << "";
    // adb's Bonjour back end writes the types as full names, final dot and all.
    QTest::newRow("types with their final dot")
        << head + "tessaryn-Ab3dE6gH9k\t_adb-tls-pairing._tcp.\t192.168.1.20:37099\n"
            + "adb-R58M20-x9Qk2b\t_adb-tls-connect._tcp.\t192.168.1.20:41234\n"
        << "192.168.1.20:37099" << "192.168.1.20:41234";
    QTest::newRow("type with two final dots")
        << head + "tessaryn-Ab3dE6gH9k\t_adb-tls-pairing._tcp..\t192.168.1.20:37099\n" << "" << "";
    QTest::newRow("type with a dot before it")
        << head + "tessaryn-Ab3dE6gH9k\t._adb-tls-pairing._tcp\t192.168.1.20:37099\n" << "" << "";
    QTest::newRow("spaces around fields")
        << head + "  tessaryn-Ab3dE6gH9k\t_adb-tls-pairing._tcp\t192.168.1.20:37099 \r\n" << "192.168.1.20:37099" << "";
    QTest::newRow("another code's name") << head + "tessaryn-Zz3dE6gH9k\t_adb-tls-pairing._tcp\t192.168.1.21:37099\n"
                                         << "" << "";
    QTest::newRow("our name as a prefix")
        << head + "tessaryn-Ab3dE6gH9kX\t_adb-tls-pairing._tcp\t192.168.1.21:37099\n" << "" << "";
    QTest::newRow("our name inside another")
        << head + "xtessaryn-Ab3dE6gH9k\t_adb-tls-pairing._tcp\t192.168.1.21:37099\n" << "" << "";
    // Names are compared with their exact case; ignoring it would let a different name pass as
    // ours.
    QTest::newRow("our name with another case")
        << head + "TESSARYN-AB3DE6GH9K\t_adb-tls-pairing._tcp\t192.168.1.21:37099\n" << "" << "";
    // The name is right, but the type is not the pairing type, so no pairing is found. The connect
    // column is empty too, because the offer sits at .21 and the test asks for .20.
    QTest::newRow("our name as a connection")
        << head + "tessaryn-Ab3dE6gH9k\t_adb-tls-connect._tcp\t192.168.1.21:37099\n" << "" << "";
    QTest::newRow("public address") << head + "tessaryn-Ab3dE6gH9k\t_adb-tls-pairing._tcp\t8.8.8.8:37099\n" << ""
                                    << "";
    QTest::newRow("loopback") << head + "tessaryn-Ab3dE6gH9k\t_adb-tls-pairing._tcp\t127.0.0.1:5037\n" << "" << "";
    QTest::newRow("host name") << head + "tessaryn-Ab3dE6gH9k\t_adb-tls-pairing._tcp\tevil.lan:37099\n" << "" << "";
    QTest::newRow("IPv6") << head + "tessaryn-Ab3dE6gH9k\t_adb-tls-pairing._tcp\t[fe80::1]:37099\n" << "" << "";
    // The private block beginning with 172 runs from 172.16 to 172.31, so 172.32 is just outside
    // and counts as a public address.
    QTest::newRow("172 outside the private block")
        << head + "tessaryn-Ab3dE6gH9k\t_adb-tls-pairing._tcp\t172.32.0.5:37099\n" << "" << "";
    QTest::newRow("option as an address")
        << head + "tessaryn-Ab3dE6gH9k\t_adb-tls-pairing._tcp\t-L192.168.1.20:37099\n" << "" << "";
    QTest::newRow("port out of range")
        << head + "tessaryn-Ab3dE6gH9k\t_adb-tls-pairing._tcp\t192.168.1.20:70000\n" << "" << "";
    QTest::newRow("extra field") << head + "tessaryn-Ab3dE6gH9k\t_adb-tls-pairing._tcp\t192.168.1.20:37099\tx\n"
                                 << "" << "";
    QTest::newRow("truncated") << head + "tessaryn-Ab3dE6gH9k\t_adb-tls-pairing._tcp\t192.168.1." << "" << "";
    QTest::newRow("binary") << QByteArray("\x00\xfftessaryn-Ab3dE6gH9k\t_adb-tls-pairing._tcp\t\xff\n", 46) << ""
                            << "";
    // The first match counts for both searches: the later pairing offer at .99 and the later
    // connection offer on port 5555 are ignored.
    QTest::newRow("first of duplicates")
        << head + ours + "tessaryn-Ab3dE6gH9k\t_adb-tls-pairing._tcp\t192.168.1.99:1111\n" + theirs
            + "adb-other\t_adb-tls-connect._tcp\t192.168.1.20:5555\n"
        << "192.168.1.20:37099" << "192.168.1.20:41234";
    QTest::newRow("connection of another phone only")
        << head + ours + "adb-other\t_adb-tls-connect._tcp\t192.168.1.21:41234\n" << "192.168.1.20:37099" << "";
    QByteArray many = head;
    // Each name shares all but the last character of ours and then goes on with a number, so only
    // a full comparison tells them apart. The real offer comes last.
    for (int i = 0; i < 20000; ++i)
        many += "tessaryn-Ab3dE6gH9" + QByteArray::number(i) + "\t_adb-tls-pairing._tcp\t10.0.0.1:"
            + QByteArray::number(1000 + i % 60000) + "\n";
    QTest::newRow("twenty thousand look-alikes") << many + ours << "192.168.1.20:37099" << "";
    // A line of 1 MiB without any field is passed over, and the offer behind it is still found.
    QTest::newRow("one huge line") << head + QByteArray(1 << 20, 'x') + "\n" + ours << "192.168.1.20:37099" << "";
}

void tst_AndroidLinkRules::mdnsServices()
{
    QFETCH(QByteArray, output);
    QFETCH(QString, pairing);
    QFETCH(QString, connect);
    QString strHost;
    int nPort = 0;
    const bool bPairing = JdAdbWifi::findPairing(output, "tessaryn-Ab3dE6gH9k", strHost, nPort);
    QCOMPARE(bPairing ? JdAdbWifi::serialOf(strHost, nPort) : QString(), pairing);
    // Cleared so that the pairing port from the call above can't be mistaken for the result of
    // findConnect.
    nPort = 0;
    // Asked with the phone's address and not with a name, since the connection offer carries a
    // name of the phone's own.
    const bool bConnect = JdAdbWifi::findConnect(output, "192.168.1.20", nPort);
    QCOMPARE(bConnect ? JdAdbWifi::serialOf("192.168.1.20", nPort) : QString(), connect);
    // No name asked for finds nothing, whatever the network offers.
    QVERIFY(!JdAdbWifi::findPairing(output, QString(), strHost, nPort));
}

// What the QR code says: Android's wireless-debugging form, a fresh name
// and password each time, drawn as a picture a scanner can take.
void tst_AndroidLinkRules::qrCodes()
{
    QCOMPARE(JdAdbWifi::qrText("tessaryn-Ab3dE6gH9k", "x7Kp2mQ9aZ"),
        QString("WIFI:T:ADB;S:tessaryn-Ab3dE6gH9k;P:x7Kp2mQ9aZ;;"));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString strPassword = JdAdbWifi::randomAlnum(10);
        QVERIFY2(JdAdbWifi::isValidPassword(strPassword), qPrintable(strPassword));
        // A set keeps each password once, so any repeat among the fifty would leave fewer than
        // fifty entries at the end.
        seen << strPassword;
    }
    QCOMPARE(seen.size(), 50);
    // A semicolon would end the password field inside the QR text, and a leading hyphen would read
    // as an option on a command line. Empty, too short and containing a space are refused as well.
    for (const char *szBad : {"", "12345", "abc def123", "abc;def123", "-Labcdef12"})
        QVERIFY2(!JdAdbWifi::isValidPassword(szBad), szBad);
}

// Makes a main() with a QCoreApplication, so the tests run without a display while QProcess still
// works. The moc file has to be included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(tst_AndroidLinkRules)
#include "tst_AndroidLinkRules.moc"
