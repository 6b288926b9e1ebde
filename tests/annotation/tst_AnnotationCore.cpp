// The drawing toolbar's widget-free core: sizes per tool group and their
// settings, the preset colour list, box mode and hotkey decisions, and the
// sticker catalogue's scan of a folder (hostile folders included).
#include "annotation/core/AnnotationRules.h"
#include "annotation/core/AnnotationSizes.h"
#include "annotation/core/EmojiMgr.h"
#include "annotation/core/PresetColors.h"
#include "Framework/YkSettings.h"
#include "hotkeys/HotkeyType.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QChar>
#include <QColor>
#include <QFileInfo>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

using AnnotationRules::HotkeyEffect;
// Lets the enum travel in a QVariant, which the hotkeys table needs for its column and for QFETCH.
Q_DECLARE_METATYPE(HotkeyEffect)

class tst_AnnotationCore : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void firstRunSizes_data();
    void firstRunSizes();
    void pointsToPixels_data();
    void pointsToPixels();
    void typedSizeKeepsPresetCode_data();
    void typedSizeKeepsPresetCode();
    void sizesReadBackAfterRestart();
    void unreadableSizeUsesDefault();
    void presetColorsFromSettings_data();
    void presetColorsFromSettings();
    void recentColorGoesFirst();
    void boxMode_data();
    void boxMode();
    void hotkeys_data();
    void hotkeys();
    void stickerScanOrderAndFilter();
    void stickerScanHostileFolders();
};

// Storing an invalid QVariant makes each key read as never stored, so load() falls back to its
// defaults. The settings object is shared by the whole run, and some tests save to it.
void tst_AnnotationCore::init()
{
    YkSettings *pSettings = YkSettings::instance();
    // A key that a test writes has to be listed here, or its value leaks into later tests: the -1
    // saved by sizesReadBackAfterRestart() would otherwise replace the rectangle's first-run 2.
    for (const char *pszKey : {"RectCanvasSize", "ArrowCanvasSize", "AirbrushCanvasSize", "NumberCanvasSize",
             "FontSize", "EraseCanvasSize", "PersetColors"})
        pSettings->setApplicationParam(pszKey, QVariant());
}

// A code is either a preset or a literal size: -3 slim, -2 middle, -1 thick, 0 large, and a
// positive number is the size itself. What a preset means depends on the tool group, so middle is
// 4 px for the arrow and 16 for the number. Tools of one group share one code.
void tst_AnnotationCore::firstRunSizes_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("pixels");
    QTest::newRow("rectangle: custom 2 px") << int(CanvasShape_Rectangle) << 2 << 2;
    QTest::newRow("ellipse shares it") << int(CanvasShape_Ellipse) << 2 << 2;
    QTest::newRow("arrow middle") << int(CanvasShape_Arrow) << -2 << 4;
    QTest::newRow("airbrush middle") << int(CanvasShape_Airbrush) << -2 << 8;
    QTest::newRow("number middle") << int(CanvasShape_Number) << -2 << 16;
    QTest::newRow("text custom 12 pt") << int(CanvasShape_Text) << 12 << 12;
    QTest::newRow("eraser middle") << int(CanvasShape_Eraser) << -2 << 8;
    QTest::newRow("blur shares it") << int(CanvasShape_Blur) << -2 << 8;
    QTest::newRow("image: rectangle group") << int(CanvasShape_Image) << 2 << 2;
}

void tst_AnnotationCore::firstRunSizes()
{
    QFETCH(int, tool);
    QFETCH(int, code);
    QFETCH(int, pixels);
    AnnotationSizes sizes;
    // A new object holds the middle preset for the tool until load() runs, even where the
    // first-run default is a custom size.
    QCOMPARE(sizes.code(tool), int(AnnotationSizes::Middle)); // before reading
    sizes.load();
    QCOMPARE(sizes.code(tool), code);
    // For text this is the size in points, 12, while fontPixelSize() gives the 16 pixels it is
    // drawn at.
    QCOMPARE(sizes.penSize(tool), pixels);
    QCOMPARE(sizes.fontPixelSize(), 16); // 12 pt drawn as 16 px
}

// Pixels are points times 96/72, rounded to the nearest: 16 pt is 21.33 and becomes 21, 20 pt is
// 26.67 and becomes 27, 22 pt is 29.33 and becomes 29.
void tst_AnnotationCore::pointsToPixels_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("pixels");
    QTest::newRow("slim 12 pt") << -3 << 16;
    QTest::newRow("middle 16 pt") << -2 << 21;
    QTest::newRow("thick 20 pt") << -1 << 27;
    QTest::newRow("large 22 pt") << 0 << 29;
    QTest::newRow("custom 9 pt") << 9 << 12;
}

void tst_AnnotationCore::pointsToPixels()
{
    QFETCH(int, code);
    QFETCH(int, pixels);
    AnnotationSizes sizes;
    sizes.setCode(CanvasShape_Text, code);
    QCOMPARE(sizes.fontPixelSize(), pixels);
    // A text object of those pixels loads back as the same code.
    AnnotationSizes loaded;
    // The way back has to undo that rounding: 21 px is 15.75 pt, which must be recognised as 16 pt
    // and so as the middle preset, not as a custom size.
    loaded.loadObjectSize(CanvasShape_Text, pixels);
    QCOMPARE(loaded.code(CanvasShape_Text), code);
}

// A typed number equal to one of the group's presets is stored as that preset's code, and other
// numbers stay custom. The presets differ by group: 16 is large for the arrow but middle for text.
void tst_AnnotationCore::typedSizeKeepsPresetCode_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("code");
    QTest::newRow("rectangle 5 is thick") << int(CanvasShape_Rectangle) << 5 << -1;
    QTest::newRow("rectangle 1 is slim") << int(CanvasShape_Rectangle) << 1 << -3;
    QTest::newRow("rectangle 2 stays custom") << int(CanvasShape_Rectangle) << 2 << 2;
    // Code 0 and code 9 would both draw 9 px, so only the code tells whether the preset was
    // recognised.
    QTest::newRow("rectangle 9 is large (not code 9)") << int(CanvasShape_Rectangle) << 9 << 0;
    QTest::newRow("arrow 16 is large") << int(CanvasShape_Arrow) << 16 << 0;
    QTest::newRow("number 24 is thick") << int(CanvasShape_Number) << 24 << -1;
    QTest::newRow("eraser 4 is slim") << int(CanvasShape_Eraser) << 4 << -3;
    QTest::newRow("text 16 pt is middle") << int(CanvasShape_Text) << 16 << -2;
}

void tst_AnnotationCore::typedSizeKeepsPresetCode()
{
    QFETCH(int, tool);
    QFETCH(int, typed);
    QFETCH(int, code);
    AnnotationSizes sizes;
    sizes.setSizeValue(tool, typed);
    QCOMPARE(sizes.code(tool), code);
    // Whichever code was chosen, the size read back must be the number typed.
    QCOMPARE(sizes.penSize(tool), typed);
}

// The restart is played by a second AnnotationSizes that loads what the first one saved. The
// rectangle's 5 is stored as code -1, and the text's 30 as itself.
void tst_AnnotationCore::sizesReadBackAfterRestart()
{
    AnnotationSizes sizes;
    sizes.load();
    sizes.setSizeValue(CanvasShape_Rectangle, 5);
    sizes.save(CanvasShape_Line); // the line saves its group: the rectangle's
    sizes.setCode(CanvasShape_Text, 30);
    sizes.save(CanvasShape_Text);
    QCOMPARE(YkSettings::instance()->applicationParam("RectCanvasSize").toInt(), -1);
    AnnotationSizes again;
    again.load();
    QCOMPARE(again.code(CanvasShape_Rectangle), -1);
    QCOMPARE(again.code(CanvasShape_Text), 30);
    // 30 pt times 96/72 is exactly 40 px.
    QCOMPARE(again.fontPixelSize(), 40);
    // The arrow was never saved, so it still loads its default.
    QCOMPARE(again.code(CanvasShape_Arrow), -2);
}

void tst_AnnotationCore::unreadableSizeUsesDefault()
{
    // QVariant turns this text into the integer 0, which is the valid code for large. The stored
    // value therefore has to be checked for being a number, or the arrow would come up large
    // instead of middle.
    YkSettings::instance()->setApplicationParam("ArrowCanvasSize", "thick");
    AnnotationSizes sizes;
    sizes.load();
    QCOMPARE(sizes.code(CanvasShape_Arrow), -2);
}

// The names are kept as the text between the commas, without normalising or dropping empty parts,
// so N commas give N + 1 names. The buttons column is the count under a limit of six.
void tst_AnnotationCore::presetColorsFromSettings_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("buttons");
    const QStringList defaults = {"#ff0000", "#ffffff", "#000000", "#0000ff", "#ff00ff", "#ffff00", "#800000", "#000080"};
    QTest::newRow("nothing stored: eight defaults, six buttons") << QVariant() << defaults << 6;
    QTest::newRow("four names") << QVariant("#ff112233,#ff445566,#ff778899,#ffaabbcc")
                                << QStringList{"#ff112233", "#ff445566", "#ff778899", "#ffaabbcc"} << 4;
    QTest::newRow("eight names: six buttons, all kept")
        << QVariant(defaults.join(',')) << defaults << 6;
    QTest::newRow("empty part kept") << QVariant("#ff0000,,#00ff00") << QStringList{"#ff0000", "", "#00ff00"} << 3;
    QTest::newRow("only commas") << QVariant(",,") << QStringList{"", "", ""} << 3;
    QTest::newRow("six-digit and named colours") << QVariant("#123456,red") << QStringList{"#123456", "red"} << 2;
}

void tst_AnnotationCore::presetColorsFromSettings()
{
    QFETCH(QVariant, stored);
    QFETCH(QStringList, names);
    QFETCH(int, buttons);
    YkSettings::instance()->setApplicationParam("PersetColors", stored);
    PresetColors presets;
    presets.load();
    QCOMPARE(presets.names(), names);
    QCOMPARE(presets.buttonCount(6), buttons);
    // A limit of -1 means no limit, so the count is that of the names.
    QCOMPARE(presets.buttonCount(-1), names.size());
    // Written back whole.
    presets.save();
    // Names beyond the sixth have no button but must survive saving. Where nothing was stored,
    // this writes out the eight defaults.
    QCOMPARE(YkSettings::instance()->applicationParam("PersetColors").toString(), names.join(','));
}

void tst_AnnotationCore::recentColorGoesFirst()
{
    PresetColors presets;
    presets.load();
    // QColor takes alpha as its last argument, while the stored name puts it first: 0x78 leads in
    // #78123456.
    presets.addRecent(QColor(0x12, 0x34, 0x56, 0x78));
    // The list keeps its length: the new colour enters at the front and the last default, #000080,
    // falls off the end.
    QCOMPARE(presets.names().size(), 8);
    QCOMPARE(presets.names().first(), QString("#78123456"));
    QCOMPARE(presets.names().last(), QString("#800000")); // dark blue dropped
    presets.save();
    PresetColors again;
    again.load();
    QCOMPARE(again.names(), presets.names());
    // An empty list stays empty.
    PresetColors empty;
    // A single comma gives two empty names. Adding a colour must leave two, not grow the list to
    // three.
    empty.setText(",");
    empty.addRecent(Qt::red);
    QCOMPARE(empty.names().size(), 2);
}

// The expected value is the tool to start. -1 means there is nothing to start, as for a tool
// without a box variant, while 0 is the "no tool" value passed back unchanged.
void tst_AnnotationCore::boxMode_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("started");
    QTest::newRow("blur boxed") << int(CanvasShape_Blur) << true << int(CanvasShape_BlurBox);
    QTest::newRow("eraser boxed") << int(CanvasShape_Eraser) << true << int(CanvasShape_EraserBox);
    QTest::newRow("blur unboxed") << int(CanvasShape_Blur) << false << int(CanvasShape_Blur);
    QTest::newRow("rectangle boxed: nothing") << int(CanvasShape_Rectangle) << true << -1;
    QTest::newRow("no tool unboxed") << 0 << false << 0;
}

void tst_AnnotationCore::boxMode()
{
    QFETCH(int, tool);
    QFETCH(bool, checked);
    QFETCH(int, started);
    QCOMPARE(AnnotationRules::boxModeTool(tool, checked), started);
}

// The actions are plain numbers, so renumbering them shows up here. An entry of -1 means the
// action picks nothing in the shape list.
void tst_AnnotationCore::hotkeys_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<HotkeyEffect>("effect");
    QTest::addColumn<int>("entry");
    QTest::newRow("13 exit") << 13 << HotkeyEffect::QuitEdit << -1;
    QTest::newRow("14 switch") << 14 << HotkeyEffect::PickerSwitch << -1;
    QTest::newRow("15 undo: the owner's") << 15 << HotkeyEffect::None << -1;
    QTest::newRow("16 redo: the owner's") << 16 << HotkeyEffect::None << -1;
    QTest::newRow("17 eraser") << 17 << HotkeyEffect::Eraser << -1;
    QTest::newRow("18 clear") << 18 << HotkeyEffect::Clear << -1;
    QTest::newRow("19 rectangle") << 19 << HotkeyEffect::Rectangle << -1;
    // The entries do not follow the action numbers: 20 to 23 map to 0, 3, 1 and 2.
    QTest::newRow("20 ellipse") << 20 << HotkeyEffect::MoreShape << 0;
    QTest::newRow("21 line") << 21 << HotkeyEffect::MoreShape << 3;
    QTest::newRow("22 arrow") << 22 << HotkeyEffect::MoreShape << 1;
    QTest::newRow("23 pencil") << 23 << HotkeyEffect::MoreShape << 2;
    // The airbrush has an effect of its own and still has an entry in the shape list, unlike the
    // other actions outside MoreShape.
    QTest::newRow("24 airbrush") << 24 << HotkeyEffect::Airbrush << 4;
    QTest::newRow("25 text") << 25 << HotkeyEffect::Text << -1;
    QTest::newRow("26 magnifier") << 26 << HotkeyEffect::Magnifier << -1;
    QTest::newRow("27 spotlight") << 27 << HotkeyEffect::Spotlight << -1;
    QTest::newRow("28 number") << 28 << HotkeyEffect::Number << -1;
    QTest::newRow("29 picture") << 29 << HotkeyEffect::Picture << -1;
    QTest::newRow("30 delete: the owner's") << 30 << HotkeyEffect::None << -1;
    QTest::newRow("31 esc: the owner's") << 31 << HotkeyEffect::None << -1;
    QTest::newRow("0 stop") << 0 << HotkeyEffect::None << -1;
}

void tst_AnnotationCore::hotkeys()
{
    QFETCH(int, action);
    QFETCH(HotkeyEffect, effect);
    QFETCH(int, entry);
    // Effect and entry come from two separate functions, so a change to an action has to be made
    // in both.
    QCOMPARE(AnnotationRules::hotkeyEffect(action), effect);
    QCOMPARE(AnnotationRules::hotkeyShapeEntry(action), entry);
}

namespace {
// The folder must already exist. A failed QVERIFY returns from this helper only: the test is
// marked as failed, but its caller goes on.
void touch(const QString &strPath)
{
    QFile file(strPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}
} // namespace

void tst_AnnotationCore::stickerScanOrderAndFilter()
{
    QTemporaryDir root;
    QDir dir(root.path());
    for (const char *pszFolder : {"emoji2", "emoji1", "Other", "emoji1/nested"})
        QVERIFY(dir.mkpath(pszFolder));
    // Each file tries one rule: b.svg and B.png the order by case, a.txt the missing extension
    // filter, then a hidden file, a file directly in the root and one a level too deep.
    for (const char *pszFile : {"emoji1/b.svg", "emoji1/B.png", "emoji1/a.txt", "emoji1/.hidden.svg",
             "emoji2/z.svg", "Other/x.svg", "loose.svg", "emoji1/nested/deep.svg"})
        touch(dir.filePath(pszFile));
    // Both links point to things that exist, so they are left out for being links and not for
    // being broken. Following them would list x.svg again under emoji2 and linkedgroup.
    QVERIFY(QFile::link(dir.filePath("Other/x.svg"), dir.filePath("emoji2/link.svg")));
    QVERIFY(QFile::link(dir.filePath("Other"), dir.filePath("linkedgroup")));
    // The expected order is by character code: O (79) comes before e (101) among the folders, and
    // B (66) before a (97) among the files.
    const QVector<SCfg_Item> items = EmojiMgr::scan(root.path());
    QStringList seen;
    for (const SCfg_Item &item : items)
        seen << item.strGroup + "/" + QFileInfo(item.strPath).fileName();
    // Capitals first, no extension filter, no hidden files, no folders or
    // links, nothing outside a group folder.
    QCOMPARE(seen, QStringList({"Other/x.svg", "emoji1/B.png", "emoji1/a.txt", "emoji1/b.svg", "emoji2/z.svg"}));
    // The item carries the full path below the scanned root, not just the file name.
    QCOMPARE(items[1].strPath, dir.filePath("emoji1/B.png"));
    QVERIFY(EmojiMgr::scan(dir.filePath("missing")).isEmpty());
}

void tst_AnnotationCore::stickerScanHostileFolders()
{
    QTemporaryDir root;
    QDir dir(root.path());
    QVERIFY(dir.mkpath("emoji1"));
    QVERIFY(dir.mkpath("emoji2"));
    // Names padded to five digits, 00000.svg to 01199.svg, sort the same as text and as numbers.
    for (int i = 0; i < 1200; ++i)
        touch(dir.filePath(QString("emoji1/%1.svg").arg(i, 5, 10, QChar('0'))));
    touch(dir.filePath("emoji2/only.svg"));
    // Started after the files are written, so only the scan is timed.
    QElapsedTimer timer;
    timer.start();
    const QVector<SCfg_Item> items = EmojiMgr::scan(root.path());
    QVERIFY(timer.elapsed() < 5000);
    // A stuffed group is cut short; the next group is still there.
    QCOMPARE(items.size(), 501);
    // The 501 items are 500 from the first group plus this one, so the limit counts per group and
    // not over the whole scan.
    QCOMPARE(items.last().strGroup, QString("emoji2"));
    // A file where the sticker folder should be.
    touch(dir.filePath("plainfile"));
    // A plain file in place of the folder must give an empty list, just as a missing folder does.
    QVERIFY(EmojiMgr::scan(dir.filePath("plainfile")).isEmpty());
}

// Runs with a QCoreApplication only, so code tested here must not create widgets.
QTEST_GUILESS_MAIN(tst_AnnotationCore)
#include "tst_AnnotationCore.moc"
