// The watermark library as the program and the recorder see it: the file
// it keeps (and what it makes of damaged or hostile ones), the placement
// rule, the prepared picture the recorder draws, and what reaches the engine.

#include "FakeEngine.h"
#include "watermark/WaterMarkDataManage.h"

#include "Framework/YkSettings.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

// QTest keeps data columns as QVariants, so a type of the program needs this declaration before
// addColumn and QFETCH can carry it, as placement_data does with WaterMarkInfo. It has to stand in
// the global namespace, outside the block below.
Q_DECLARE_METATYPE(WaterMarkInfo)

namespace {

// A file that cannot be opened reads as an empty array, just like an empty file. Where the
// difference matters, a test checks that the file exists first.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE leave only the function they stand in. A failed write marks the test as
// failed, but the calling test still runs on to its next line.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(data), qint64(data.size()));
}

// A picture of one colour with the given alpha.
QString makePicture(const QString &path, const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    image.save(path, "PNG");
    return path;
}

// Reads the library file with Qt's own parser instead of the library's loader, so what was saved
// is judged apart from how it is loaded. A missing file or broken JSON gives an empty array.
QJsonArray storedRecords(const QString &path)
{
    return QJsonDocument::fromJson(readAll(path)).object().value("WaterMark").toArray();
}

// Margins go in the order top, right, bottom, left, and -1 means that the side sets no distance.
// An item size of -1, -1 leaves the picture at its own size.
WaterMarkInfo withMargins(int t, int r, int b, int l, QSize item = QSize(-1, -1))
{
    WaterMarkInfo info;
    info.m_lstMargin = {t, r, b, l};
    info.m_ItemSize = item;
    return info;
}

} // namespace

// The slots run in the order of their declaration, against one library object that lives as long
// as the process. init() puts its list and index back before each test and each data row, but not
// the files on disk, so tests that write the JSON file mostly remove it at their end. A new test
// that saves must do the same if later ones count on a folder without that file.
class tst_WaterMarkLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    // Stays the first test: it expects that no library file exists yet, which no longer holds once
    // a later test has saved.
    void firstStartMakesTheFolderAndTheDefaults();
    void savedRecordsReadBackEqual();
    void storedFieldsAreReadByTheirRules_data();
    void storedFieldsAreReadByTheirRules();
    void placement_data();
    void placement();
    void preparedPicture();
    void editedPictureSavedUnderAWaitDialog();
    void textPictureHoldsEveryLine();
    void engineGetsThePictureAndItsPlace();
    void changedRecordIsPreparedAgain();
    void hostileLibraryFiles_data();
    void hostileLibraryFiles();
    void badPicturePathsGiveNoWatermark_data();
    void badPicturePathsGiveNoWatermark();
    void freePictureNames();
    void picturesRemovedOnlyWhenSafe_data();
    void picturesRemovedOnlyWhenSafe();

private:
    // The library's single instance, fetched in initTestCase() and not owned here.
    WaterMarkDataManage *m_pLibrary = nullptr;
    // The list as the first start made it. init() copies it back, and several tests take a default
    // record from it as the base of their own.
    QList<WaterMarkInfo> m_lstDefaults;
    // Holds the source pictures the tests draw, away from the library's folder. It is deleted
    // together with the test object.
    QTemporaryDir m_dir;
};

void tst_WaterMarkLibrary::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A stored index the list does not reach: reset at the first start.
    YkSettings::instance()->setApplicationParam("WatermarkIndex", 5);
    // The stored index has to be in the settings before this call, because the first start is what
    // checks it against the list. With two default records, 5 is out of reach and becomes -1.
    m_pLibrary = WaterMarkDataManage::instance();
    // Taken before any test can change the list. QList copies share data only until one side is
    // written to, so later edits do not reach this copy.
    m_lstDefaults = m_pLibrary->m_lstWaterMark;
}

// QTest calls this before every test function and again before every row of a data-driven one, so
// a row never sees the list another row loaded. Index -1 stands for no watermark.
void tst_WaterMarkLibrary::init()
{
    FakeEngine::instance().reset();
    m_pLibrary->m_lstWaterMark = m_lstDefaults;
    m_pLibrary->m_nWaterMarkIndex = -1;
}

void tst_WaterMarkLibrary::firstStartMakesTheFolderAndTheDefaults()
{
    // The library's folder is not known to the test beforehand; it is taken from the path of the
    // JSON file.
    const QString json = m_pLibrary->getWaterMarkDataFilePath(false);
    const QString folder = QFileInfo(json).absolutePath();
    QVERIFY(QFileInfo(folder).isDir());
    const QString picture = folder + "/WaterMark.png";
    QVERIFY(QFileInfo(picture).isFile());
    // Compared by content, so the picture in the folder has to be an exact copy of the one shipped
    // with the program and not a picture encoded anew.
    QCOMPARE(readAll(picture), readAll(WaterMarkDataManage::programPicturePath()));
    QVERIFY(!QFileInfo::exists(json)); // the defaults reach the file with the first save
    QCOMPARE(m_lstDefaults.size(), 2);
    QCOMPARE(m_lstDefaults.at(0).m_strWaterMarkName, QString("Default Picture Watermark"));
    QVERIFY(m_lstDefaults.at(0).m_bPic);
    QCOMPARE(m_lstDefaults.at(0).m_strWaterMarkPath, picture);
    QCOMPARE(m_lstDefaults.at(1).m_strWaterMarkName, QString("Default Text Watermark"));
    QVERIFY(!m_lstDefaults.at(1).m_bPic);
    QCOMPARE(m_lstDefaults.at(1).m_lstMargin, QList<int>({-1, 60, 60, -1}));
    QCOMPARE(m_pLibrary->m_nWaterMarkIndex, -1);
    // The fallback of 99 tells a stored -1 from a key that is missing: only a value really written
    // to the settings gives -1 here.
    QCOMPARE(YkSettings::instance()->applicationParam("WatermarkIndex", 99).toInt(), -1);
    // An index past the end and the "none" index get the same name, so callers may pass an index
    // the list no longer reaches.
    QCOMPARE(m_pLibrary->getWaterMarkName(5), QString("No Watermark"));
    QCOMPARE(m_pLibrary->getWaterMarkName(-1), QString("No Watermark"));
}

void tst_WaterMarkLibrary::savedRecordsReadBackEqual()
{
    // Nearly every field gets a value unlike its default, so that a field forgotten in saving or
    // in loading breaks the comparison with the saved record further down.
    WaterMarkInfo text = m_lstDefaults.at(1);
    text.m_strWaterMarkName = "Two lines";
    // The line break has to survive the trip through JSON, because the rendering of the text
    // depends on it.
    text.m_strWatermarkText = "first\nsecond";
    text.m_lstMargin = {60, -1, -1, 60};
    text.m_ItemSize = QSize(320, 180);
    text.m_font.setBold(true);
    text.m_font.setItalic(true);
    text.m_font.setUnderline(true);
    text.m_font.setPointSize(31);
    text.m_clrTextWatermark = QColor("#12ab34");
    text.m_nOpacity = 40;
    text.m_shadow.enabled = true;
    text.m_shadow.color = QColor("#ff0000");
    text.m_shadow.offsetX = 4;
    text.m_shadow.offsetY = 5;
    text.m_shadow.blur = 6;
    m_pLibrary->m_lstWaterMark.append(text);
    const QList<WaterMarkInfo> saved = m_pLibrary->m_lstWaterMark;
    m_pLibrary->saveWaterMarkDataFile();

    const QString json = m_pLibrary->getWaterMarkDataFilePath(false);
    const QJsonArray records = storedRecords(json);
    QCOMPARE(records.size(), 3);
    // Picture and text records are written with the same 19 keys, whether or not their kind uses
    // them. A field added to the stored form changes this number.
    for (const QJsonValue &record : records)
        QCOMPARE(record.toObject().keys().size(), 19);
    // The invalid colour of the defaults is stored black.
    QCOMPARE(records.at(0).toObject().value("m_clrTextWatermark").toString(), QString("#000000"));
    // Lists are stored as one string with a semicolon after each number, the last one included:
    // -1, 60, 60, -1 becomes "-1;60;60;-1;".
    QCOMPARE(records.at(0).toObject().value("m_lstMargin").toString(), QString("-1;60;60;-1;"));
    QCOMPARE(records.at(2).toObject().value("m_ItemSize").toString(), QString("320;180;"));

    // Emptied first, so that the three records found afterwards can only come from the file.
    m_pLibrary->m_lstWaterMark.clear();
    QVERIFY(m_pLibrary->loadWaterMarkDataFile());
    QCOMPARE(m_pLibrary->m_lstWaterMark.size(), 3);
    // Only the added record is compared as a whole. The defaults cannot come back equal, since
    // their invalid colour is stored as black and is then a valid one.
    QVERIFY(m_pLibrary->m_lstWaterMark.at(2) == saved.at(2));
    QCOMPARE(m_pLibrary->m_lstWaterMark.at(0).m_clrTextWatermark, QColor(Qt::black));

    // An empty list is never written.
    const QByteArray before = readAll(json);
    m_pLibrary->m_lstWaterMark.clear();
    m_pLibrary->saveWaterMarkDataFile();
    QCOMPARE(readAll(json), before);
    QFile::remove(json);
}

// Each row puts one stored value under "key"; "field" names the part of the loaded record to look
// at, and "expected" is what that part must hold. A broken value falls back in two ways: some
// fields keep their default, others become 0 or invalid.
void tst_WaterMarkLibrary::storedFieldsAreReadByTheirRules_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("margins of four") << "m_lstMargin" << QJsonValue("1;2;3;4;") << "margins"
                                     << QVariant(QVariantList{1, 2, 3, 4});
    // Too few parts discard the whole string: "1;2;3" does not set three margins and leave the
    // fourth, it leaves all four at -1, 60, 60, -1.
    QTest::newRow("margins of three keep defaults")
        << "m_lstMargin" << QJsonValue("1;2;3") << "margins" << QVariant(QVariantList{-1, 60, 60, -1});
    // With four parts present the string is accepted, and only the unreadable part turns into 0,
    // which places the mark at the top edge rather than leaving that side unset.
    QTest::newRow("margin not a number is 0")
        << "m_lstMargin" << QJsonValue("x;2;3;4") << "margins" << QVariant(QVariantList{0, 2, 3, 4});
    QTest::newRow("margins of wrong type") << "m_lstMargin" << QJsonValue(12) << "margins"
                                           << QVariant(QVariantList{-1, 60, 60, -1});
    // One part is not enough for a size, so it stays -1, -1 and the picture keeps its own. In the
    // next row the parts after the second are ignored.
    QTest::newRow("size of one part") << "m_ItemSize" << QJsonValue("5") << "size" << QVariant(QSize(-1, -1));
    QTest::newRow("size with more parts") << "m_ItemSize" << QJsonValue("5;6;7;") << "size" << QVariant(QSize(5, 6));
    // A font of 0 points could not be drawn, so a value that is not positive or not a number gives
    // way to the default of 18.
    QTest::newRow("point size 0 keeps 18") << "font_PointSize" << QJsonValue(0) << "points" << QVariant(18);
    QTest::newRow("point size as text keeps 18") << "font_PointSize" << QJsonValue("40") << "points" << QVariant(18);
    QTest::newRow("unknown colour is invalid")
        << "m_clrTextWatermark" << QJsonValue("nocolour") << "colour" << QVariant(QColor());
    // Unlike the point size, an opacity of the wrong type does not keep a default: the text "50"
    // reads as 0.
    QTest::newRow("opacity as text is 0") << "m_nOpacity" << QJsonValue("50") << "opacity" << QVariant(0);
}

// Writes a library of one record holding the stored value, loads it and checks the one field the
// row names.
void tst_WaterMarkLibrary::storedFieldsAreReadByTheirRules()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, stored);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    QJsonObject record{{"m_strWaterMarkName", "one"}, {"m_bPic", true}, {"m_nOpacity", 100}};
    // Inserted last, so it replaces a key already in the record. In the opacity row the 100 gives
    // way to the text "50", and the 0 read back cannot be mistaken for the 100.
    record.insert(key, stored);
    const QJsonObject top{{"WaterMark", QJsonArray{record}}};
    const QString json = m_pLibrary->getWaterMarkDataFilePath(true);
    writeFile(json, QJsonDocument(top).toJson());
    QVERIFY(m_pLibrary->loadWaterMarkDataFile());
    QCOMPARE(m_pLibrary->m_lstWaterMark.size(), 1);
    const WaterMarkInfo &info = m_pLibrary->m_lstWaterMark.at(0);
    if (field == "margins") {
        QVariantList margins;
        for (int m : info.m_lstMargin)
            margins << m;
        QCOMPARE(QVariant(margins), expected);
    } else if (field == "size") {
        QCOMPARE(info.m_ItemSize, expected.toSize());
    } else if (field == "points") {
        QCOMPARE(info.m_font.pointSize(), expected.toInt());
    } else if (field == "colour") {
        // An invalid colour is judged by isValid() alone, since its components carry no meaning.
        QCOMPARE(info.m_clrTextWatermark.isValid(), false);
    } else if (field == "opacity") {
        QCOMPARE(info.m_nOpacity, expected.toInt());
    }
    QFile::remove(json);
}

// Each row gives a frame, the picture's size and a record, with the rectangle worked out by hand.
// The rows cover the size first (own, given, or limited to 80 % of the frame), then which margin
// decides on each axis.
void tst_WaterMarkLibrary::placement_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<WaterMarkInfo>("info");
    QTest::addColumn<QRect>("expected");
    const QSize hd(1920, 1080);
    // Right and bottom decide here: x = 1920 - 60 - 200 = 1660 and y = 1080 - 60 - 100 = 920.
    QTest::newRow("default margins") << hd << QSize(200, 100) << withMargins(-1, 60, 60, -1)
                                     << QRect(1660, 920, 200, 100);
    // The limit is 80 % of 1920 x 1080, which is 1536 x 864. 3000 x 1000 is brought down to that
    // width with its 3:1 shape kept, so the height is 1536 / 3 = 512, and the margins are then
    // applied to the reduced size.
    QTest::newRow("too large fits 80 %") << hd << QSize(200, 100) << withMargins(-1, 60, 60, -1, QSize(3000, 1000))
                                         << QRect(1920 - 60 - 1536, 1080 - 60 - 512, 1536, 512);
    // The centre is that of QRect::center(), which rounds down: (0 + 1919) / 2 = 959 and (0 +
    // 1079) / 2 = 539. Half the picture is taken off each, so the place is 859, 489 and not 860,
    // 490.
    QTest::newRow("all -1 centred") << hd << QSize(200, 100) << withMargins(-1, -1, -1, -1)
                                    << QRect(959 - 100, 539 - 50, 200, 100);
    QTest::newRow("top -1 bottom 60") << hd << QSize(200, 100) << withMargins(-1, -1, 60, -1)
                                      << QRect(859, 920, 200, 100);
    // When both sides of an axis are set, the bottom wins over the top: y = 1080 - 0 - 100 = 980.
    // A margin of 0 counts as set; only -1 does not.
    QTest::newRow("top 0 and bottom 0: bottom") << hd << QSize(200, 100) << withMargins(0, -1, 0, -1)
                                                << QRect(859, 980, 200, 100);
    // The plain sum would be 1920 - 1800 - 200 = -80. The left edge is held at 0, so the mark does
    // not begin outside the frame.
    QTest::newRow("right too large: left edge") << hd << QSize(200, 100) << withMargins(-1, 1800, -1, -1)
                                                << QRect(0, 489, 200, 100);
    QTest::newRow("top-left corner") << hd << QSize(200, 100) << withMargins(60, -1, -1, 60)
                                     << QRect(60, 60, 200, 100);
    // The record's 50 x 40 replaces the picture's 200 x 100, and its own shape is used even though
    // it differs from the picture's 2:1.
    QTest::newRow("item size wins") << QSize(640, 480) << QSize(200, 100) << withMargins(0, -1, -1, 0, QSize(50, 40))
                                    << QRect(0, 0, 50, 40);
}

void tst_WaterMarkLibrary::placement()
{
    QFETCH(QSize, frame);
    QFETCH(QSize, image);
    QFETCH(WaterMarkInfo, info);
    QFETCH(QRect, expected);
    QCOMPARE(WaterMarkDataManage::calcWaterMarkRect(QRect(QPoint(0, 0), frame), image, info), expected);
}

// Takes one half-transparent picture through the three ways of preparing it: copied untouched,
// faded, and with a shadow. The second argument of applyImgEditParam asks for the result to be
// saved as CurWaterMarkImg, the picture the recorder draws; the null owner means no wait dialog.
void tst_WaterMarkLibrary::preparedPicture()
{
    const QString source = makePicture(m_dir.filePath("half.png"), QSize(100, 50), QColor(10, 200, 30, 200));
    WaterMarkInfo info;
    info.m_strWaterMarkPath = source;
    // With true the path is given for exactly this name, whether or not the file exists. The same
    // file is overwritten at each preparation.
    const QString cur = m_pLibrary->getWaterMarkFilePath(true, "CurWaterMarkImg", "png");

    // Full opacity, no shadow: a copy of the file, byte for byte.
    m_pLibrary->applyImgEditParam(info, true, nullptr);
    QCOMPARE(readAll(cur), readAll(source));

    // Half opacity: every alpha halved.
    info.m_nOpacity = 50;
    m_pLibrary->applyImgEditParam(info, true, nullptr);
    QImage faded(cur);
    QCOMPARE(faded.size(), QSize(100, 50));
    // Both pictures are brought to one format before their pixels are compared, because a PNG may
    // load in another format than it was saved from.
    const QImage plain = QImage(source).convertToFormat(QImage::Format_ARGB32);
    faded = faded.convertToFormat(QImage::Format_ARGB32);
    // A grid of 8 rows and 12 columns stands for the whole picture. The source alpha is 200, so
    // each sample must be 100, give or take 1 for rounding.
    for (int y = 0; y < 50; y += 7)
        for (int x = 0; x < 100; x += 9)
            QVERIFY(qAbs(qAlpha(faded.pixel(x, y)) - qAlpha(plain.pixel(x, y)) / 2) <= 1);

    // A 2, 2 shadow grows the picture by 2 on each side.
    info.m_nOpacity = 100;
    info.m_shadow.enabled = true;
    info.m_shadow.offsetX = 2;
    info.m_shadow.offsetY = 2;
    // Opacity is back at 100, so the growth comes from the shadow alone: 100 + 2 * 2 = 104 and 50
    // + 2 * 2 = 54. The returned picture and the saved file must agree.
    const QImage shadowed = m_pLibrary->applyImgEditParam(info, true, nullptr);
    QCOMPARE(shadowed.size(), QSize(104, 54));
    QCOMPARE(QImageReader(cur).size(), QSize(104, 54));
}

void tst_WaterMarkLibrary::editedPictureSavedUnderAWaitDialog()
{
    const QString cur = m_pLibrary->getWaterMarkFilePath(true, "CurWaterMarkImg", "png");
    QFile::remove(cur);
    QImage edited(33, 22, QImage::Format_ARGB32);
    // Small colour values under a low alpha show any loss: going through premultiplied pixels, red
    // 1 at alpha 100 would become 1 * 100 / 255, rounded to 0, and could not be brought back. The
    // comparison below is exact.
    edited.fill(QColor(1, 2, 3, 100));
    m_pLibrary->onSaveImgEditedThread(edited, nullptr); // no dialog owner: nothing happens
    QVERIFY(!QFileInfo::exists(cur));
    QWidget owner;
    m_pLibrary->onSaveImgEditedThread(edited, &owner);
    QCOMPARE(QImage(cur).convertToFormat(QImage::Format_ARGB32), edited);
    // The manager's previews go through the same wait dialog.
    WaterMarkInfo info;
    // The source is opaque, so an opacity of 40 % gives an alpha of 255 * 0.4 = 102.
    info.m_strWaterMarkPath = makePicture(m_dir.filePath("preview.png"), QSize(30, 20), Qt::green);
    info.m_nOpacity = 40;
    const QImage preview = m_pLibrary->applyImgEditParam(info, false, &owner);
    QCOMPARE(preview.size(), QSize(30, 20));
    QVERIFY(qAbs(qAlpha(preview.pixel(5, 5)) - 102) <= 1);
    QCOMPARE(QImage(cur).convertToFormat(QImage::Format_ARGB32), edited); // not saved
}

// Renders two single lines and then both together with the same font, and holds the sizes against
// each other. No fixed pixel numbers are used, as they depend on the fonts installed.
void tst_WaterMarkLibrary::textPictureHoldsEveryLine()
{
    // Each rendering takes the one text picture's place: sizes read at once.
    WaterMarkInfo one = m_lstDefaults.at(1);
    one.m_strWatermarkText = "short";
    // The call renders the text to a file and writes that file's path back into the record it was
    // given, which is why each text has a record of its own.
    m_pLibrary->generateTextMarkFile(one);
    const QSize oneSize = QImageReader(one.m_strWaterMarkPath).size();
    WaterMarkInfo wide = m_lstDefaults.at(1);
    wide.m_strWatermarkText = "a much wider line";
    m_pLibrary->generateTextMarkFile(wide);
    const QSize wideSize = QImageReader(wide.m_strWaterMarkPath).size();
    WaterMarkInfo two = m_lstDefaults.at(1);
    two.m_strWatermarkText = "short\na much wider line";
    m_pLibrary->generateTextMarkFile(two);
    QVERIFY(!two.m_strWaterMarkPath.isEmpty());
    const QSize twoSize = QImageReader(two.m_strWaterMarkPath).size();
    QCOMPARE(twoSize.width(), wideSize.width());
    // The picture is as wide as its widest line and as high as the lines stacked up, with nothing
    // added between them.
    QCOMPARE(twoSize.height(), oneSize.height() + wideSize.height());
    // In the user's own folder, closed to others.
    const QFileInfo folder(QFileInfo(two.m_strWaterMarkPath).absolutePath());
    // The mask keeps the read bits of group and others; an empty result means that neither is set
    // on the folder.
    QCOMPARE(folder.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    QVERIFY(!two.m_strWaterMarkPath.startsWith(QDir::tempPath() + "/ZR"));
}

// Checks the exact call the engine receives for no watermark, a picture and a text. The function
// returns true only when a picture was really handed over.
void tst_WaterMarkLibrary::engineGetsThePictureAndItsPlace()
{
    // init() left the index at -1. The engine is still called, with a null path, so that a
    // watermark set for an earlier recording does not stay.
    QVERIFY(!m_pLibrary->setRecordWaterMark(QSize(1920, 1080)));
    QCOMPARE(FakeEngine::instance().callsStartingWith("scSetWatermark"),
        QStringList{"scSetWatermark(null, 0, 0, 0, 0)"});

    // The default picture is 200 x 100.
    FakeEngine::instance().clearCalls();
    m_pLibrary->m_nWaterMarkIndex = 0;
    QVERIFY(m_pLibrary->setRecordWaterMark(QSize(1920, 1080)));
    const QString cur = m_pLibrary->getWaterMarkFilePath(true, "CurWaterMarkImg", "png");
    // The default record has margins -1, 60, 60, -1, so this is the first case of placement_data
    // reached through the whole path, file preparation included.
    QCOMPARE(FakeEngine::instance().callsStartingWith("scSetWatermark"),
        QStringList{QString("scSetWatermark(\"%1\", 1660, 920, 200, 100)").arg(cur)});
    QCOMPARE(readAll(cur), readAll(WaterMarkDataManage::programPicturePath()));

    // The text watermark: its rendered text, in the same corner.
    FakeEngine::instance().clearCalls();
    m_pLibrary->m_nWaterMarkIndex = 1;
    QVERIFY(m_pLibrary->setRecordWaterMark(QSize(1280, 720)));
    // The size can be read only now, since the call above is what writes the file. The expected
    // place is then worked out from it: right and bottom margin 60 in a frame of 1280 x 720.
    const QSize text = QImageReader(cur).size();
    QVERIFY(text.width() > 20 && text.height() > 10);
    QCOMPARE(FakeEngine::instance().callsStartingWith("scSetWatermark"),
        QStringList{QString("scSetWatermark(\"%1\", %2, %3, %4, %5)")
                        .arg(cur)
                        .arg(1280 - 60 - text.width())
                        .arg(720 - 60 - text.height())
                        .arg(text.width())
                        .arg(text.height())});
}

// The prepared picture may be reused between recordings, so this guards against a stale one. The
// records are edited directly in the list, with no call to announce it: setRecordWaterMark has to
// notice the change by itself.
void tst_WaterMarkLibrary::changedRecordIsPreparedAgain()
{
    const QString cur = m_pLibrary->getWaterMarkFilePath(true, "CurWaterMarkImg", "png");
    m_pLibrary->m_nWaterMarkIndex = 0;
    QVERIFY(m_pLibrary->setRecordWaterMark(QSize(1920, 1080)));
    QCOMPARE(readAll(cur), readAll(WaterMarkDataManage::programPicturePath()));
    // Edited after its picture was made: the next start makes it again.
    m_pLibrary->m_lstWaterMark[0].m_nOpacity = 50;
    QVERIFY(m_pLibrary->setRecordWaterMark(QSize(1920, 1080)));
    const QImage faded = QImage(cur).convertToFormat(QImage::Format_ARGB32);
    const QImage plain = QImage(WaterMarkDataManage::programPicturePath()).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(faded.size(), plain.size());
    QVERIFY(qAbs(qAlpha(faded.pixel(100, 50)) - qAlpha(plain.pixel(100, 50)) / 2) <= 1);
    // Its picture file replaced in place: made again as well.
    const QString own = makePicture(m_dir.filePath("own.png"), QSize(40, 30), Qt::red);
    m_pLibrary->m_lstWaterMark[0].m_nOpacity = 100;
    m_pLibrary->m_lstWaterMark[0].m_strWaterMarkPath = own;
    QVERIFY(m_pLibrary->setRecordWaterMark(QSize(1920, 1080)));
    QTest::qWait(20);
    makePicture(own, QSize(60, 30), Qt::blue);
    QFile(own).setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    QVERIFY(m_pLibrary->setRecordWaterMark(QSize(1920, 1080)));
    // The replaced picture is 60 wide where the first was 40, so the header alone tells which of
    // the two was prepared.
    QCOMPARE(QImageReader(cur).size(), QSize(60, 30));
}

// "loads" is whether the file is accepted, "records" how many entries then remain. Content that
// fails as a whole leaves the old list in place, while valid JSON of the wrong shape loads and
// replaces it, possibly with an empty list.
void tst_WaterMarkLibrary::hostileLibraryFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<int>("records");
    const QByteArray good = R"({"WaterMark":[{"m_strWaterMarkName":"a","m_bPic":false}]})";
    QTest::newRow("truncated") << good.left(good.size() / 2) << false << 0;
    // The length is given because the data starts with a zero byte; taken as a plain C string it
    // would be empty.
    QTest::newRow("not json") << QByteArray("\x00\xff\x10garbage", 10) << false << 0;
    // Blanks before the first bracket are legal JSON and the record after them is good, so only
    // the size of over 9 MiB can be the reason to refuse it.
    QTest::newRow("larger than any library") << QByteArray(9 * 1024 * 1024, ' ') + good << false << 0;
    // The brackets are balanced, so it is the depth of 100,000 levels that makes it fail and not a
    // syntax error.
    QTest::newRow("deeply nested") << QByteArray(100000, '[') + QByteArray(100000, ']') << false << 0;
    QByteArray many = R"({"WaterMark":[)";
    for (int i = 0; i < 100000; ++i)
        many += QByteArray(i ? "," : "") + R"({"m_strWaterMarkName":"n"})";
    many += "]}";
    // The file is accepted but the list is cut at 1000 records, which keeps the rows a list window
    // has to build within bounds.
    QTest::newRow("100,000 records") << many << true << 1000;
    // The number, the text and the null are dropped. The object counts even though its fields have
    // wrong types, as those are read by the rules for single fields.
    QTest::newRow("records of wrong types")
        << QByteArray(R"({"WaterMark":[1,"x",null,{"m_strWaterMarkName":7,"m_bPic":"yes","m_lstMargin":[1]}]})") << true
        << 1;
    QTest::newRow("duplicates kept") << QByteArray(R"({"WaterMark":[{"m_strWaterMarkName":"a"},{"m_strWaterMarkName":"a"}]})")
                                     << true << 2;
    QTest::newRow("no array") << QByteArray(R"({"WaterMark":{"m_strWaterMarkName":"a"}})") << true << 0;
    QTest::newRow("top is an array") << QByteArray("[1,2,3]") << true << 0;
}

void tst_WaterMarkLibrary::hostileLibraryFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, loads);
    QFETCH(int, records);
    const QString json = m_pLibrary->getWaterMarkDataFilePath(true);
    writeFile(json, content);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(m_pLibrary->loadWaterMarkDataFile(), loads);
    // A generous limit for slow machines; it is there to catch reading whose time grows out of
    // proportion with the input.
    QVERIFY2(clock.elapsed() < 20000, "reading took too long");
    if (loads)
        QCOMPARE(m_pLibrary->m_lstWaterMark.size(), records);
    else
        QCOMPARE(m_pLibrary->m_lstWaterMark.size(), m_lstDefaults.size()); // the list as it was
    QCOMPARE(readAll(json), content); // the file is never touched by reading
    if (!loads) {
        // Saving over it keeps the unreadable file aside.
        m_pLibrary->saveWaterMarkDataFile();
        const QString aside = QFileInfo(json).absolutePath() + "/WaterMark.unreadable.json";
        QCOMPARE(readAll(aside), content);
        // The new file holds the list that stayed in memory, here the two defaults, so refusing a
        // file does not stop later saves from working.
        QCOMPARE(storedRecords(json).size(), m_lstDefaults.size());
        QFile::remove(aside);
    }
    QFile::remove(json);
}

// The opacity picks the route: at 100 the file is copied as it is, below that it has to be
// decoded. A device such as /dev/zero never ends, so both routes need their own row.
void tst_WaterMarkLibrary::badPicturePathsGiveNoWatermark_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("opacity");
    QTest::newRow("missing") << "/nonexistent/logo.png" << 100;
    QTest::newRow("a device, copied") << "/dev/zero" << 100;
    QTest::newRow("a device, decoded") << "/dev/zero" << 50;
    QTest::newRow("a folder") << "/" << 50;
    QTest::newRow("not a picture") << "/etc/hostname" << 50;
    QTest::newRow("empty") << "" << 100;
}

void tst_WaterMarkLibrary::badPicturePathsGiveNoWatermark()
{
    QFETCH(QString, path);
    QFETCH(int, opacity);
    m_pLibrary->m_lstWaterMark[0].m_strWaterMarkPath = path;
    m_pLibrary->m_lstWaterMark[0].m_nOpacity = opacity;
    m_pLibrary->m_nWaterMarkIndex = 0;
    QElapsedTimer clock;
    clock.start();
    // A picture that cannot be prepared counts as no watermark: the call reports false, and the
    // engine gets the clearing call instead of a path or the picture used before.
    QVERIFY(!m_pLibrary->setRecordWaterMark(QSize(1920, 1080)));
    QVERIFY(clock.elapsed() < 10000);
    QCOMPARE(FakeEngine::instance().callsStartingWith("scSetWatermark"),
        QStringList{"scSetWatermark(null, 0, 0, 0, 0)"});
}

void tst_WaterMarkLibrary::freePictureNames()
{
    const QString logo = m_pLibrary->getWaterMarkFilePath(true, "Logo", "png");
    QVERIFY(logo.endsWith("/WaterMark/Logo.png"));
    writeFile(logo, "x");
    writeFile(m_pLibrary->getWaterMarkFilePath(true, "Logo1", "png"), "x");
    // With false the name must be free: Logo.png and Logo1.png are taken, so the number goes on to
    // 2. With true the name is returned as asked, even if taken.
    QVERIFY(m_pLibrary->getWaterMarkFilePath(false, "Logo", "png").endsWith("/WaterMark/Logo2.png"));
    QCOMPARE(m_pLibrary->getWaterMarkFilePath(true, "Logo", "png"), logo);
}

// A picture may go only if it lies directly in the library's folder, is not the default picture
// and is named by no record. In the rows "@" becomes that folder and "#" the test's own temporary
// one.
void tst_WaterMarkLibrary::picturesRemovedOnlyWhenSafe_data()
{
    // Paths as a crafted library file may name them; the folder is written
    // as "@".
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("stillNamed"); // another record keeps naming it
    QTest::addColumn<bool>("removed");
    QTest::newRow("own copy no longer named") << "@/Logo.png" << false << true;
    QTest::newRow("own copy another row names") << "@/Logo.png" << true << false;
    QTest::newRow("the default picture") << "@/WaterMark.png" << false << false;
    QTest::newRow("the user's own file") << "#/mine.png" << false << false;
    QTest::newRow("climbing out of the folder") << "@/../mine.png" << false << false;
    QTest::newRow("a sub-folder") << "@/sub/Logo.png" << false << false;
}

void tst_WaterMarkLibrary::picturesRemovedOnlyWhenSafe()
{
    QFETCH(QString, path);
    QFETCH(bool, stillNamed);
    QFETCH(bool, removed);
    const QString folder = QFileInfo(m_pLibrary->getWaterMarkDataFilePath(true)).absolutePath();
    path.replace("@", folder).replace("#", m_dir.path());
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The default-picture row overwrites and at the end deletes the library's own WaterMark.png,
    // so tests that draw the first default record have to be declared before this one.
    writeFile(path, "picture");
    const QString outside = folder + "/../mine.png";
    WaterMarkInfo info;
    info.m_strWaterMarkPath = path;
    m_pLibrary->m_lstWaterMark.append(info);
    m_pLibrary->saveWaterMarkDataFile();
    // Only notes the request. The file goes with a later save, once the library written to disk no
    // longer names it; a crash in between leaves an unused picture rather than a record without
    // one.
    m_pLibrary->removeWaterMarkFile(path);
    // Nothing goes before the library on disk stops naming it.
    QVERIFY(QFileInfo::exists(path));
    if (!stillNamed)
        m_pLibrary->m_lstWaterMark.removeLast();
    // This save is the moment of removal. If the record is still in the list, the file is still
    // named and stays.
    m_pLibrary->saveWaterMarkDataFile();
    QCOMPARE(!QFileInfo::exists(path), removed);
    QFile::remove(path);
    QFile::remove(outside);
}

// Creates the QApplication that the dialog owners and the text rendering need. As the class is
// declared in a .cpp file, the moc output has to be included after it, or its slots would have no
// definition to link.
QTEST_MAIN(tst_WaterMarkLibrary)
#include "tst_WaterMarkLibrary.moc"
