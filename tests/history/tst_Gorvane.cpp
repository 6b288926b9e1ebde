// The tag library against files ffmpeg made and tagged, read back by
// ffprobe where it can tell: what is read, what a write keeps, and crafted
// and cut files that must be read without a crash or a hang.
#include "Gorvane/Gorvane.h"
#include "tests/history/LockedFile.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>
#include <QByteArray>
#include <QFileInfo>
#include <QIODevice>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

namespace {
// Runs a program to its end within 60 seconds. A failure prints the command and its error output,
// since the caller's QVERIFY would tell just the line. The output is handed over on success only,
// and pOut may be null.
bool run(const QString &strProgram, const QStringList &args, QByteArray *pOut = nullptr)
{
    QProcess process;
    process.start(strProgram, args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning() << strProgram << args << process.readAllStandardError();
        return false;
    }
    if (pOut)
        *pOut = process.readAllStandardOutput();
    return true;
}

// The tags ffprobe finds in a file, keys in lower case.
QMap<QString, QString> probedTags(const QString &strPath)
{
    QByteArray out;
    QMap<QString, QString> tags;
    // This output form gives plain lines such as "TAG:title=Night Drive" with no section marks
    // around them. If ffprobe fails, the map stays empty and the callers' comparisons fail on
    // missing values.
    if (!run("ffprobe", {"-loglevel", "error", "-show_entries", "format_tags", "-of", "default=nw=1", strPath}, &out))
        return tags;
    for (const QByteArray &line : out.split('\n')) {
        // Splits at the first equals sign, so a value may contain others. In "TAG:title=Night
        // Drive" it stands at 9: the key is the 5 characters from 4, the value begins at 10.
        const int nEq = line.indexOf('=');
        if (line.startsWith("TAG:") && nEq > 0)
            tags.insert(QString::fromUtf8(line.mid(4, nEq - 4)).toLower(), QString::fromUtf8(line.mid(nEq + 1)));
    }
    return tags;
}

// Puts the highest byte first, whatever the machine's own order: 60000 is 0xEA60 and becomes 00 00
// EA 60.
QByteArray be32(quint32 n)
{
    QByteArray bytes(4, 0);
    qToBigEndian(n, bytes.data());
    return bytes;
}

// Spreads the number over four bytes of 7 bits each, filled from the last byte backwards; the top
// bit stays clear. 257 becomes 00 00 02 01, as 2 * 128 + 1. Numbers of 28 bits fit, which covers
// the 21 MB picture below.
QByteArray synchsafe(quint32 n)
{
    QByteArray bytes(4, 0);
    for (int i = 3; i >= 0; --i, n >>= 7)
        bytes[i] = char(n & 0x7f);
    return bytes;
}

// An ID3v2.3 tag of the given frames (id + body), each frame's size as stated
// unless nLie says otherwise.
QByteArray id3Tag(const QList<QPair<QByteArray, QByteArray>> &frames, qint64 nLie = -1)
{
    QByteArray body;
    // A frame is its id, four bytes of size, two zero flag bytes and the body. ID3v2.3 writes
    // frame sizes as plain numbers, unlike the size of the tag. A given nLie replaces the size of
    // every frame, while the tag's own size stays true.
    for (const auto &frame : frames)
        body += frame.first + be32(nLie >= 0 ? quint32(nLie) : quint32(frame.second.size())) + QByteArray(2, 0)
            + frame.second;
    // The length 6 is given because the literal holds zero bytes; without it QByteArray would stop
    // at the first of them.
    return QByteArray("ID3\x03\x00\x00", 6) + synchsafe(quint32(body.size())) + body;
}
} // namespace

// One source file per format is made at the start. The tests that write do so on copies from
// fixture(), except where a write is expected to be refused, so the order of tests and rows does
// not matter.
class TstGorvane : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void readsWhatFfmpegWrote_data();
    void readsWhatFfmpegWrote();
    void writeKeepsWhatItDoesNotChange_data();
    void writeKeepsWhatItDoesNotChange();
    void newCoverAndRemovedCover();
    void aviAndReadOnlyAnswerFalse();
    void hostileFiles_data();
    void hostileFiles();

private:
    QString fixture(const QString &strName);
    // Path of the JPEG that becomes the cover of the tagged files.
    QString m_strCover;
    QTemporaryDir m_dir;
    QByteArray m_coverBytes;
};

void TstGorvane::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_strCover = m_dir.filePath("cover.jpg");
    // The 64x48 size is what readsWhatFfmpegWrote() expects of the cover it reads back.
    QVERIFY(run("ffmpeg", {"-loglevel", "error", "-f", "lavfi", "-i", "testsrc=s=64x48:d=1", "-frames:v", "1",
        m_strCover}));
    QFile cover(m_strCover);
    QVERIFY(cover.open(QIODevice::ReadOnly));
    m_coverBytes = cover.readAll();
    // These values come back in the reading and writing tests, so they have to be changed
    // together. The album artist is there to show that a field beyond the usual ones survives a
    // write.
    const QStringList lstTags = {"-metadata", "title=Night Drive", "-metadata", "artist=Ada", "-metadata",
        "album=Roads", "-metadata", "composer=Bea", "-metadata", "genre=Synthwave", "-metadata", "date=2021",
        "-metadata", "comment=first take", "-metadata", "album_artist=The Band"};
    QVERIFY(run("ffmpeg", QStringList{"-loglevel", "error", "-f", "lavfi", "-i", "sine=d=1", "-i", m_strCover, "-map",
        "0", "-map", "1", "-c:a", "libmp3lame", "-c:v", "copy", "-id3v2_version", "3", "-disposition:v",
        "attached_pic"} + lstTags + QStringList{m_dir.filePath("src.mp3")}));
    QVERIFY(run("ffmpeg", QStringList{"-loglevel", "error", "-f", "lavfi", "-i", "sine=d=1", "-i", m_strCover, "-map",
        "0", "-map", "1", "-c:a", "aac", "-c:v", "copy", "-disposition:v", "attached_pic"} + lstTags
        + QStringList{m_dir.filePath("src.m4a")}));
    // Made without tags or cover; both are added by the loop below. The .wma has sound only and
    // the .wmv has video, so both kinds of ASF file are covered.
    QVERIFY(run("ffmpeg", {"-loglevel", "error", "-f", "lavfi", "-i", "sine=d=1", "-c:a", "wmav2",
        m_dir.filePath("src.wma")}));
    QVERIFY(run("ffmpeg", {"-loglevel", "error", "-f", "lavfi", "-i", "testsrc=s=64x48:d=1", "-c:v", "wmv2",
        m_dir.filePath("src.wmv")}));
    // The file does carry a title, so when reading it yields nothing, that is not for want of a
    // tag.
    QVERIFY(run("ffmpeg", {"-loglevel", "error", "-f", "lavfi", "-i", "testsrc=s=64x48:d=1", "-c:v", "mpeg4",
        "-metadata", "title=Clip", m_dir.filePath("src.avi")}));
    // ffmpeg stores ASF tags under names of its own: these files are tagged
    // here, and another program (ffprobe) checks what was written.
    for (const char *pszName : {"src.wma", "src.wmv"}) {
        const QString strPath = m_dir.filePath(pszName);
        ID3Info info;
        QVERIFY(getID3Info(strPath, info));
        // Proves that the file starts without a title, so what ffprobe finds afterwards came from
        // the write.
        QVERIFY(info.title.isEmpty());
        info.title = "Night Drive";
        info.artist = "Ada";
        info.album = "Roads";
        info.composer = "Bea";
        info.genre = "Synthwave";
        info.comments = "first take";
        info.albumArtist = "The Band";
        info.year = 2021;
        info.cover = QPixmap(m_strCover);
        info.coverFormat = "jpg";
        QVERIFY(setID3Info(strPath, info));
        // Reading back with the same library would hide a mistake that its reader and writer
        // share; ffprobe does not use that code.
        const QMap<QString, QString> probed = probedTags(strPath);
        QCOMPARE(probed.value("title"), QString("Night Drive"));
        QCOMPARE(probed.value("artist"), QString("Ada"));
        QCOMPARE(probed.value("genre"), QString("Synthwave"));
        QCOMPARE(probed.value("comment"), QString("first take"));
    }
}

// A fresh copy of a source file, so rows do not see each other's writes.
QString TstGorvane::fixture(const QString &strName)
{
    // The counter lasts for the whole run. The suffix alone picks the source: "a.mp3" and
    // "locked.mp3" are both copies of src.mp3, under names such as "copy1_a.mp3".
    static int s_nCopy = 0;
    const QString strCopy = m_dir.filePath(QString("copy%1_%2").arg(++s_nCopy).arg(strName));
    QFile::copy(m_dir.filePath("src." + QFileInfo(strName).suffix()), strCopy);
    // Makes the copy writable whatever rights came with the source, so a refused write in a test
    // has a cause the test itself set.
    QFile(strCopy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return strCopy;
}

void TstGorvane::readsWhatFfmpegWrote_data()
{
    QTest::addColumn<QString>("name");
    // The comment has a column of its own because it is the one value that differs between the
    // formats.
    QTest::addColumn<QString>("comments");
    // ffmpeg keeps an MP3's comment in a frame of its own naming.
    QTest::newRow("mp3: ID3v2, TCOM, APIC") << "a.mp3" << "";
    QTest::newRow("m4a: atoms, ©wrt, covr") << "a.m4a" << "first take";
    QTest::newRow("wma: WM/Composer, WM/Picture") << "a.wma" << "first take";
    QTest::newRow("wmv") << "a.wmv" << "first take";
}

void TstGorvane::readsWhatFfmpegWrote()
{
    QFETCH(QString, name);
    QFETCH(QString, comments);
    ID3Info info;
    QVERIFY(getID3Info(fixture(name), info));
    QCOMPARE(info.title, QString("Night Drive"));
    QCOMPARE(info.artist, QString("Ada"));
    QCOMPARE(info.album, QString("Roads"));
    QCOMPARE(info.composer, QString("Bea"));
    QCOMPARE(info.genre, QString("Synthwave"));
    QCOMPARE(info.comments, comments);
    QCOMPARE(info.albumArtist, QString("The Band"));
    QCOMPARE(info.year, 2021);
    QVERIFY(!info.cover.isNull());
    // Shows that the stored picture was really decoded, not just found.
    QCOMPARE(info.cover.size(), QSize(64, 48));
    // The reader names the format in its own way: the ASF files were written with "jpg" and still
    // come back as "JPEG".
    QCOMPARE(info.coverFormat, QString("JPEG"));
}

void TstGorvane::writeKeepsWhatItDoesNotChange_data()
{
    // Uses the same rows, so a format added for reading is tested for writing as well.
    readsWhatFfmpegWrote_data();
}

// A new title with the cover kept: another program reads the new title and
// every other tag as it was, and the picture's bytes are unchanged.
void TstGorvane::writeKeepsWhatItDoesNotChange()
{
    QFETCH(QString, name);
    QFETCH(QString, comments);
    const QString strPath = fixture(name);
    ID3Info before;
    QVERIFY(getID3Info(strPath, before));
    // Starts from all that was read, so the title and the cover flag are the only differences
    // handed to the write.
    ID3Info changed = before;
    // The two bytes are the UTF-8 form of a u with two dots, so the title also tests text outside
    // ASCII in each format.
    changed.title = QString::fromUtf8("Nachtfahrt \xc3\xbc");
    changed.coverKept = true;
    QVERIFY(setID3Info(strPath, changed));
    ID3Info after;
    QVERIFY(getID3Info(strPath, after));
    QCOMPARE(after.title, changed.title);
    // Compares the raw picture bytes, so a cover that was decoded and encoded again would be
    // noticed.
    QCOMPARE(after.coverData, before.coverData);
    QCOMPARE(after.albumArtist, QString("The Band"));
    QCOMPARE(after.comments, comments);
    const QMap<QString, QString> probed = probedTags(strPath);
    QCOMPARE(probed.value("title"), changed.title);
    QCOMPARE(probed.value("artist"), QString("Ada"));
    QCOMPARE(probed.value("album"), QString("Roads"));
    QCOMPARE(probed.value("genre"), QString("Synthwave"));
    // ffprobe may list the composer of an ASF file under "WM/Composer", which probedTags() turns
    // into lower case. The message prints the keys found, in case it is under neither name.
    QVERIFY2(probed.value("composer") == "Bea" || probed.value("wm/composer") == "Bea", qPrintable(probed.keys().join(',')));
}

void TstGorvane::newCoverAndRemovedCover()
{
    for (const char *pszName : {"b.mp3", "b.m4a", "b.wma"}) {
        const QString strPath = fixture(pszName);
        ID3Info info;
        QVERIFY(getID3Info(strPath, info));
        // At 200x100 the new picture can't be mistaken for the 64x48 one it replaces.
        QImage wide(200, 100, QImage::Format_RGB32);
        wide.fill(Qt::blue);
        info.cover = QPixmap::fromImage(wide);
        info.coverFormat = "png";
        // The bytes read from the file belong to the old cover and must not travel along with the
        // new picture.
        info.coverData.clear();
        QVERIFY2(setID3Info(strPath, info), pszName);
        ID3Info read;
        QVERIFY(getID3Info(strPath, read));
        QCOMPARE(read.cover.size(), QSize(200, 100));
        QCOMPARE(read.coverFormat, QString("PNG"));
        // A null pixmap, with no stored bytes beside it, asks for the cover to be removed.
        info.cover = QPixmap();
        QVERIFY(setID3Info(strPath, info));
        // A new object is read into, so nothing from the earlier reads can be taken for the file's
        // content.
        ID3Info bare;
        QVERIFY(getID3Info(strPath, bare));
        QVERIFY2(bare.cover.isNull(), pszName);
        // Removing the cover must leave the other tags alone.
        QCOMPARE(bare.title, QString("Night Drive"));
        // "None" is no genre: it is written as none and read back as "None".
        info.genre = "None";
        QVERIFY(setID3Info(strPath, info));
        QVERIFY(getID3Info(strPath, bare));
        QCOMPARE(bare.genre, QString("None"));
        // ffprobe confirms that the word "None" was not stored as if it were a genre.
        QVERIFY(!probedTags(strPath).contains("genre"));
    }
}

void TstGorvane::aviAndReadOnlyAnswerFalse()
{
    const QString strAvi = m_dir.filePath("src.avi");
    ID3Info info;
    QVERIFY(!getID3Info(strAvi, info));
    // A failed read must leave the caller's object as empty as it was.
    QVERIFY(info.title.isEmpty());
    QVERIFY(info.cover.isNull());
    info.title = "x";
    QVERIFY(!setID3Info(strAvi, info));
    // A file that does not exist is answered with false as well.
    QVERIFY(!setID3Info(m_dir.filePath("nothing.mp3"), info));

    const QString strLocked = fixture("locked.mp3");
    // The hash is taken inside a function of its own, so the file is closed again before it is
    // locked and written to.
    const QByteArray before = [&] {
        QFile file(strLocked);
        file.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
    }();
    ID3Info locked;
    // Read before the lock is set, so the write is the step that has to fail.
    QVERIFY(getID3Info(strLocked, locked));
    locked.title = "changed";
    QVERIFY(lockFile(strLocked));
    // The result is kept and checked after the lock is lifted: a failing QVERIFY returns at once
    // and would leave the file locked.
    const bool bWritten = setID3Info(strLocked, locked);
    unlockFile(strLocked);
    QVERIFY(!bWritten);
    QFile file(strLocked);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file must be the same byte for byte; a write that failed halfway would show here.
    QCOMPARE(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1), before);
}

void TstGorvane::hostileFiles_data()
{
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("cover");
    // A text frame begins with a byte for the encoding, 0 meaning Latin-1. The length 1 is needed
    // to get that zero byte into the array.
    const QByteArray title = QByteArray("\x00", 1) + "Kept";
    // The fixed part of a picture frame: the encoding byte, the MIME type with its closing zero,
    // the picture type 3 for a front cover, and an empty description that is just a zero byte.
    const QByteArray picture = QByteArray("\x00", 1) + "image/jpeg" + QByteArray("\x00\x03\x00", 3);
    // A picture header claiming a huge size, the rest filler: over the bound.
    const QByteArray huge = picture + QByteArray(21 * 1024 * 1024, '\x11');
    // The title stands before the picture and must still be read when the picture is refused.
    QTest::newRow("cover over 20 MB") << id3Tag({{"TIT2", title}, {"APIC", huge}}) << "Kept" << false;
    // The genre is 1048576 characters long; hostileFiles() accepts at most 65536 of them in the
    // result.
    QTest::newRow("1 MB genre") << id3Tag({{"TIT2", title}, {"TCON", QByteArray("\x00", 1) + QByteArray(1 << 20, 'g')}})
                                << "Kept" << false;
    // The frame claims 2147483647 bytes in a tag whose body has 15, so it can't be read at all and
    // the title stays empty.
    QTest::newRow("frame longer than its tag") << id3Tag({{"TIT2", title}}, 0x7fffffff) << "" << false;
    QTest::newRow("cover that is no picture") << id3Tag({{"TIT2", title}, {"APIC", picture + "not a jpeg"}}) << "Kept"
                                             << false;
    // The picture is nothing but a start that states its size. 60000 * 60000 is 3.6 billion
    // pixels, about 14.4 GB at four bytes each, so the size must be judged before memory is asked
    // for.
    QTest::newRow("picture claiming 60000x60000")
        << id3Tag({{"TIT2", title},
               {"APIC", picture + QByteArray::fromHex("89504e470d0a1a0a0000000d49484452") + be32(60000) + be32(60000)
                       + QByteArray::fromHex("0806000000")}})
        << "Kept" << false;
    // No frames at all: the tag is its ten-byte header with a size of zero.
    QTest::newRow("empty tag") << id3Tag({}) << "" << false;
}

void TstGorvane::hostileFiles()
{
    QFETCH(QByteArray, tag);
    QFETCH(QString, title);
    QFETCH(bool, cover);
    QFile source(m_dir.filePath("src.mp3"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    // This is the whole of src.mp3, including its own tag with the title "Night Drive". The
    // crafted tag goes in front of it, and the expected titles show that the second tag must not
    // be used, not even when the first is empty.
    const QByteArray audio = source.readAll();
    // The row's name becomes part of the file name with its spaces replaced, as in
    // "crafted_empty_tag.mp3".
    const QString strPath = m_dir.filePath(QString("crafted_%1.mp3").arg(QTest::currentDataTag()).replace(' ', '_'));
    // Three forms of the same tag: -1 stands for the whole tag followed by sound, the others for a
    // file that ends halfway through the tag or after 5 bytes, inside its ten-byte header.
    for (const int nCut : {-1, tag.size() / 2, 5}) {
        QFile crafted(strPath);
        QVERIFY(crafted.open(QIODevice::WriteOnly | QIODevice::Truncate));
        crafted.write(nCut < 0 ? tag + audio : tag.left(nCut));
        // Closing brings the buffered bytes to the disk before the library opens the file.
        crafted.close();
        QElapsedTimer clock;
        clock.start();
        ID3Info info;
        // The answer is not looked at, because true and false are both allowed here; what counts
        // is that the call returns.
        getID3Info(strPath, info);
        QVERIFY2(clock.elapsed() < 30000, "reading a crafted file took too long");
        // A file that was cut has no agreed content, so the values are checked for the whole form
        // only.
        if (nCut < 0) {
            QCOMPARE(info.title, title);
            QCOMPARE(!info.cover.isNull(), cover);
            QVERIFY(info.genre.size() <= 64 * 1024);
        }
    }
}

// Supplies main() with the application object that QPixmap needs before it can be used.
QTEST_MAIN(TstGorvane)
#include "tst_Gorvane.moc"
