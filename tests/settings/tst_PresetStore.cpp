/*
 * Exercises the PersetRecord singleton through its menu buttons, its signals and the XML files in
 * its preset folder. The store reads that folder when it is created, so tests write files first
 * and then call instance(), or call restart() to have them read again. init() gives a test the
 * default product, an empty folder and no event sender. Helpers find buttons by object name and
 * uuid, build varied presets and compress XML documents into a few arguments. Identity is the
 * recurring theme: file name, uuid and source file have to stay matched through loading, renaming,
 * saving and deleting.
 */
#include "FakeDevices.h"
#include "SettingsFixture.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Utility/Log.h"
#include "settings/PersetInfo.h"
#include "settings/PresetFile.h"
#include "settings/ui/DlgPerset.h"
#include "settings/ui/GwMenu.h"
#include "settings/ui/PersetMenuView.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QApplication>
#include <QByteArray>
#include <QChar>
#include <QDateTime>
#include <QFileDevice>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <QWidget>
#include <sys/stat.h>

#include <csignal>
#include <sys/resource.h>

using namespace SettingsFixture;

// The preset store: built-in presets and their menu, selection, names, and
// the user presets as XML files that survive a restart.
class TstPresetStore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void builtinPresetsInMenuOrder();
    void phonePresetDependsOnTheProduct();
    void selectingAndRestoring();
    void menuClicks_data();
    void menuClicks();
    void namesAndUniqueNames();
    void presetTypes_data();
    void presetTypes();
    void fileIsWrittenInTheExpectedForm();
    void customPresetsReloadIdenticallyAfterRestart();
    void readingRules_data();
    void readingRules();
    void brokenFilesAreSkippedWithALogLine_data();
    void brokenFilesAreSkippedWithALogLine();
    void builtinNamedFilesAreDropped();
    void presetsDoNotMultiplyOverRestarts();
    void copiesOfAPresetStayPresetsOfTheirOwn_data();
    void copiesOfAPresetStayPresetsOfTheirOwn();
    void failedSaveKeepsThePreviousFile();
    void deletingTheLastCustomPresetShowsTheHint();
    void schedulerModeRestoresTheCurrentPreset();
    void lastPresetUuid();
    void managerDialogComesAndGoes();

private:
    // Loads a variant of the default product in which the given extendParams entries are added or
    // replaced. The change lasts until init() or cleanupTestCase() loads the default again.
    void useProduct(const QJsonObject &extendParams);

    // Holds the product.json that useProduct writes; the folder is removed together with the test
    // object.
    QTemporaryDir m_dirProducts;
    // Path of the product in force at the start, noted before a test can load another one. It
    // serves both as the template for useProduct and as the way back.
    QString m_strDefaultProduct;
};

namespace {

FakeDevices g_devices;

QUuid uuid(RecordType type)
{
    return PersetRecord::presetUuid(type);
}

// Picks the preset buttons out of the menu by their name prefix, in the order findChildren returns
// them. Calling this creates the store if there is none, so preset files must be in place before
// the first call.
QList<QPushButton *> presetButtons()
{
    QList<QPushButton *> buttons;
    for (QPushButton *button : PersetRecord::instance()->getMenu()->findChildren<QPushButton *>()) {
        if (button->objectName().startsWith("btnMenuPreset_"))
            buttons << button;
    }
    return buttons;
}

// Returns nullptr when no button carries the uuid, which is how tests check that a preset has no
// menu entry.
QPushButton *buttonOf(const QUuid &id)
{
    for (QPushButton *button : presetButtons()) {
        if (button->property("Uuid").toUuid() == id)
            return button;
    }
    return nullptr;
}

// Returns the widget shown while there are no custom presets, or nullptr once one exists.
QWidget *noCustomHint()
{
    return PersetRecord::instance()->getMenu()->findChild<QWidget *>("frmNoCustom");
}

// Builds a heap record whose values vary with the seed, so that presets mixed up on reloading
// would differ. Seed 3 gives bStream false, bKeepRetio true, nDisplay 1, watermark 1, pitch -3 and
// a speaker delay of 0.375. Tests pass the pointer to addCustomPreset and do not delete it
// themselves.
PersetInfo *makePreset(const QString &name, int seed)
{
    auto *info = new PersetInfo;
    info->PersetName = name;
    info->bStream = seed % 2 == 0;
    info->rcScreen = QRect(QPoint(seed, 2 * seed), QPoint(640 + seed, 360 + seed));
    info->bKeepRetio = seed % 3 == 0;
    info->nDisplay = seed % 2;
    info->nIndexWatermark = seed - 2;
    info->bCameraStream = seed % 2 == 1;
    info->cameraId = QString("/dev/video%1").arg(seed);
    info->bRender = seed % 2 == 1;
    info->renderId = QString("alsa_output.%1.monitor").arg(seed);
    info->bCapture = true;
    // Quotes, a non-ASCII letter, markup characters and the sequence that ends a CDATA section all
    // have to survive the way through the XML file.
    info->captureId = QString::fromUtf8("Mikrofon \"%1\" <ü> ]]> &").arg(seed);
    info->nSpeakerVolume = 12.5f + seed;
    // 99.9 has no exact float form, so the written text needs enough digits to give the same float
    // back.
    info->nMicrophoneVolume = 99.9f;
    info->nMicphonePitch = -seed;
    info->bMicNoise = seed % 2 == 0;
    info->bMicGian = true;
    info->bUseAEC = seed % 2 == 1;
    info->dSpeakerDelay = 0.125 * seed;
    info->dMicphoneDelay = -1.001;
    return info;
}

// Lists the fields in which two presets differ, as "name: a != b", so one failure message shows
// them all. An empty list means equal. A field added to PersetInfo goes unnoticed here until it
// gets a check line too.
QStringList differences(const PersetInfo &a, const PersetInfo &b)
{
    QStringList diff;
    auto check = [&diff](const char *name, const QVariant &x, const QVariant &y) {
        if (x != y)
            diff << QString("%1: %2 != %3").arg(name, x.toString(), y.toString());
    };
    check("PersetUuid", a.PersetUuid, b.PersetUuid);
    check("PersetName", a.PersetName, b.PersetName);
    check("bStream", a.bStream, b.bStream);
    check("rcScreen", a.rcScreen, b.rcScreen);
    check("bKeepRetio", a.bKeepRetio, b.bKeepRetio);
    check("nDisplay", a.nDisplay, b.nDisplay);
    check("nIndexWatermark", a.nIndexWatermark, b.nIndexWatermark);
    check("bCameraStream", a.bCameraStream, b.bCameraStream);
    check("cameraId", a.cameraId, b.cameraId);
    check("bRender", a.bRender, b.bRender);
    check("renderId", a.renderId, b.renderId);
    check("bCapture", a.bCapture, b.bCapture);
    check("captureId", a.captureId, b.captureId);
    check("nSpeakerVolume", a.nSpeakerVolume, b.nSpeakerVolume);
    check("nMicrophoneVolume", a.nMicrophoneVolume, b.nMicrophoneVolume);
    check("nMicphonePitch", a.nMicphonePitch, b.nMicphonePitch);
    check("bMicNoise", a.bMicNoise, b.bMicNoise);
    check("bMicGian", a.bMicGian, b.bMicGian);
    check("bUseAEC", a.bUseAEC, b.bUseAEC);
    check("dSpeakerDelay", a.dSpeakerDelay, b.dSpeakerDelay);
    check("dMicphoneDelay", a.dMicphoneDelay, b.dMicphoneDelay);
    return diff;
}

// Lists the XML files sorted by name, so results can be compared with fixed lists. A folder that
// does not exist gives an empty list.
QStringList presetFiles()
{
    return QDir(PersetRecord::presetFolder()).entryList({"*.xml"}, QDir::Files, QDir::Name);
}

// Creates the folder when needed, since init() removes it. A failing QVERIFY returns from this
// helper alone; the calling test carries on.
void writeFile(const QString &name, const QByteArray &content)
{
    QDir().mkpath(PersetRecord::presetFolder());
    QFile file(PersetRecord::presetFolder() + "/" + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray readFile(const QString &name)
{
    QFile file(PersetRecord::presetFolder() + "/" + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Stands in for closing and starting the program: both singletons are released and the next
// instance() call builds them anew from disk. Store and preset pointers fetched earlier must not
// be used afterwards, so tests ask for them again.
void restart()
{
    PersetRecord::releaseInstance();
    ParameterInfo::releaseInstance();
}

// A document as the writer makes it, with the given group contents.
QByteArray document(const QString &base, const QString &video, const QString &audio)
{
    // An empty argument leaves a bare pair of tags such as <BaseInfo></BaseInfo>, which callers
    // cut out with replace() to get a document without that group. The three texts go in with one
    // arg() call, so a percent sign inside one of them is not taken for a marker.
    return QString("<!DOCTYPE group>\n<group>\n <BaseInfo>%1</BaseInfo>\n <VideoOpt>%2</VideoOpt>\n"
                   " <AudioOpt>%3</AudioOpt>\n</group>\n")
        .arg(base, video, audio)
        .toUtf8();
}

// The text is not escaped, so it must not contain the end mark of a CDATA section.
QString element(const QString &name, const QString &text)
{
    return QString("<%1><![CDATA[%2]]></%1>").arg(name, text);
}

} // namespace

void TstPresetStore::initTestCase()
{
    // The menu view is installed before a test first asks for the store and its menu.
    PersetMenuView::install();
    QVERIFY(m_dirProducts.isValid());
    m_strDefaultProduct = YkProductInfo::instance()->filePath();
    QVERIFY(QFile::exists(m_strDefaultProduct));
}

void TstPresetStore::init()
{
    g_devices = FakeDevices();
    reset(&g_devices);
    YkProductInfo::instance()->load(m_strDefaultProduct);
    // Leftover files would be loaded as custom presets by the next store, so the folder goes
    // before the test creates one.
    QDir(PersetRecord::presetFolder()).removeRecursively();
    // The sender set in menuClicks refers to a local list of that test, so it must not stay in
    // place for the next one.
    PersetRecord::setEventSender(nullptr);
}

void TstPresetStore::cleanupTestCase()
{
    reset();
    YkProductInfo::instance()->load(m_strDefaultProduct);
}

void TstPresetStore::useProduct(const QJsonObject &extendParams)
{
    QFile source(m_strDefaultProduct);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QJsonObject product = QJsonDocument::fromJson(source.readAll()).object();
    QJsonObject params = product.value("extendParams").toObject();
    // insert() replaces a key that is already there; the other parameters of the default product
    // stay as they were.
    for (auto it = extendParams.constBegin(); it != extendParams.constEnd(); ++it)
        params.insert(it.key(), it.value());
    product.insert("extendParams", params);
    const QString path = m_dirProducts.filePath("product.json");
    QFile target(path);
    QVERIFY(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
    target.write(QJsonDocument(product).toJson());
    // Closing writes out the buffered data, without which load() could read an incomplete file.
    target.close();
    QVERIFY(YkProductInfo::instance()->load(path));
}

void TstPresetStore::builtinPresetsInMenuOrder()
{
    PersetRecord *store = PersetRecord::instance();
    const QList<QPushButton *> buttons = presetButtons();
    // This list and the two below run in parallel: index i describes one button. Index 2, for
    // example, is Screen Capture, named snap, which cannot be checked.
    const QStringList names = {"Video Recorder", "Audio Recorder", "Screen Capture", "Game Recorder",
        "Window Recorder", "Webcam Recorder", "Veruz Izururuv", "Last Recorder"};
    const QStringList objectNames = {"video", "audio", "snap", "game", "lockWnd", "camera", "phone", "last"};
    const QList<bool> checkable = {true, true, false, true, true, false, false, true};
    QCOMPARE(buttons.size(), 8);
    for (int i = 0; i < buttons.size(); ++i) {
        // Names are compared through the tool tip because the text on a button may be shortened.
        QCOMPARE(buttons.at(i)->toolTip(), names.at(i));
        QCOMPARE(buttons.at(i)->objectName(), "btnMenuPreset_" + objectNames.at(i));
        QCOMPARE(buttons.at(i)->isCheckable(), checkable.at(i));
        QCOMPARE(buttons.at(i)->focusPolicy(), Qt::NoFocus);
    }
    const QList<QLabel *> headers = store->getMenu()->findChildren<QLabel *>("lblMenuGroupName");
    // The two headers are expected even though there is no custom preset to list under the second.
    QCOMPARE(headers.size(), 2);
    QCOMPARE(headers.at(0)->text(), QString("Default"));
    QCOMPARE(headers.at(1)->text(), QString("Custom"));
    QVERIFY(noCustomHint()); // no preset folder yet
    QVERIFY(store->getCustomPresets().isEmpty());
    QCOMPARE(store->getCurrentPreset(), uuid(RecordType_Video));
}

void TstPresetStore::phonePresetDependsOnTheProduct()
{
    // The product is switched before this test first asks for the store, so the menu is built from
    // the changed parameters.
    useProduct({{"noHasPhone", "1"}});
    PersetRecord *store = PersetRecord::instance();
    QCOMPARE(presetButtons().size(), 7);
    QVERIFY(!buttonOf(uuid(RecordType_Phone)));
    // A preset without a button cannot be selected, and the refusal leaves the current one in
    // place.
    QVERIFY(!store->selectPreset(uuid(RecordType_Phone)));
    QCOMPARE(store->getCurrentPreset(), uuid(RecordType_Video));
    store->retranslate(); // skips the missing button
    QCOMPARE(presetButtons().size(), 7);
}

void TstPresetStore::selectingAndRestoring()
{
    PersetRecord *store = PersetRecord::instance();
    QSignalSpy selected(store, &PersetRecord::sigSelectWhat);
    // The steps run as follows: Video is current at first; selecting Audio makes Video the
    // previous one; selecting Game makes Audio the previous one. The unknown uuid changes neither,
    // and restoring brings Audio back.
    QVERIFY(store->selectPreset(uuid(RecordType_Audio)));
    QVERIFY(buttonOf(uuid(RecordType_Audio))->isChecked());
    QVERIFY(store->selectPreset(uuid(RecordType_Game)));
    QVERIFY(!buttonOf(uuid(RecordType_Audio))->isChecked()); // one checked at a time
    QCOMPARE(selected.count(), 2);
    QCOMPARE(selected.at(1).at(0).toUuid(), uuid(RecordType_Game));

    QVERIFY(!store->selectPreset(QUuid::createUuid()));
    QCOMPARE(selected.count(), 2);
    QCOMPARE(store->getCurrentPreset(), uuid(RecordType_Game));
    QCOMPARE(store->getPreviousPreset(), uuid(RecordType_Audio));

    store->restorePreviousPreset();
    QCOMPARE(store->getCurrentPreset(), uuid(RecordType_Audio));
    // Restoring does not swap the two: Audio is now both current and previous, so a second restore
    // would stay on it.
    QCOMPARE(store->getPreviousPreset(), uuid(RecordType_Audio));
    QVERIFY(buttonOf(uuid(RecordType_Audio))->isChecked());
    QCOMPARE(selected.count(), 2); // restoring is silent
}

void TstPresetStore::menuClicks_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("entryMenu");
    QTest::addColumn<QString>("label");
    // The entry menu decides the label's prefix: 0 gives mmenu_, 3 gives tmenu_, and 7 gives none,
    // leaving just the type name as recordTypeName spells it. The screen capture row has no label
    // because no event is expected.
    QTest::newRow("video from the main menu") << int(RecordType_Video) << 0 << "mmenu_video";
    QTest::newRow("game from the task dialog") << int(RecordType_Game) << 3 << "tmenu_game";
    QTest::newRow("window from elsewhere") << int(RecordType_LockWindow) << 7 << "lockWnd";
    QTest::newRow("screen capture") << int(RecordType_ScreenCapture) << 0 << "";
}

void TstPresetStore::menuClicks()
{
    QFETCH(int, type);
    QFETCH(int, entryMenu);
    QFETCH(QString, label);
    QStringList events;
    PersetRecord::setEventSender([&events](int eventType, const QString &category, const QString &action,
                                     const QString &eventLabel, int value) {
        // Successive arg() calls fill the lowest markers still open, so the number takes %1, the
        // three texts %2 to %4 and the value %5. The first row ends up as
        // "0|c_recorderbehavior|what_record|mmenu_video|0".
        events << QString("%1|%2|%3|%4|%5").arg(eventType).arg(category, action, eventLabel).arg(value);
    });
    ParameterInfo::instance()->setEntryMenuIndex(entryMenu);
    PersetRecord *store = PersetRecord::instance();
    // Starting from Audio makes the current preset differ from the one in each row and moves Video
    // to previous. The sender is already in place here, yet the test expects one event in the end:
    // selecting from code reports nothing, a click does.
    QVERIFY(store->selectPreset(uuid(RecordType_Audio)));
    QSignalSpy selected(store, &PersetRecord::sigSelectWhat);
    QSignalSpy capture(store, &PersetRecord::sigScreenCapture);

    buttonOf(uuid(RecordType(type)))->click();

    // Screen Capture is an action, not a selection: it sends its own signal and leaves the current
    // and previous presets alone.
    if (type == RecordType_ScreenCapture) {
        QCOMPARE(capture.count(), 1);
        QCOMPARE(selected.count(), 0);
        QVERIFY(events.isEmpty());
        QCOMPARE(store->getCurrentPreset(), uuid(RecordType_Audio));
        QCOMPARE(store->getPreviousPreset(), uuid(RecordType_Video));
    } else {
        QCOMPARE(capture.count(), 0);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toUuid(), uuid(RecordType(type)));
        QCOMPARE(events, QStringList("0|c_recorderbehavior|what_record|" + label + "|0"));
        QCOMPARE(store->getCurrentPreset(), uuid(RecordType(type)));
        QCOMPARE(store->getPreviousPreset(), uuid(RecordType_Audio));
    }
}

void TstPresetStore::namesAndUniqueNames()
{
    PersetRecord *store = PersetRecord::instance();
    PersetInfo *game = makePreset("Game", 1);
    PersetInfo *game1 = makePreset("Game(1)", 2);
    store->addCustomPreset(game);
    store->addCustomPreset(game1);
    QVERIFY(!noCustomHint());
    QCOMPARE(store->getCustomPresets().size(), 2);

    // "Game" and "Game(1)" are both taken, so the first free number is 2.
    QCOMPARE(store->makeUniqueName(QUuid::createUuid(), "Game", 0), QString("Game(2)"));
    // A preset's own name does not count as taken, otherwise saving it unchanged would rename it.
    QCOMPARE(store->makeUniqueName(game->PersetUuid, "Game", 0), QString("Game"));
    // Names of built-in presets are reserved as well.
    QCOMPARE(store->makeUniqueName(QUuid::createUuid(), "Video Recorder", 0), QString("Video Recorder(1)"));
    QCOMPARE(store->makeUniqueName(QUuid::createUuid(), "Lecture", 0), QString("Lecture"));

    QCOMPARE(store->getPresetName(game->PersetUuid), QString("Game"));
    const QUuid unknown = QUuid::createUuid();
    // An unknown uuid falls back to the video preset's name. Passed as a plain variable, as with
    // asked below, the uuid itself is also set to the video preset, so callers that need the
    // original value must keep a copy.
    QCOMPARE(store->getPresetName(unknown), QString("Video Recorder"));
    QUuid asked = unknown;
    QCOMPARE(store->getPresetName(asked), QString("Video Recorder"));
    QCOMPARE(asked, uuid(RecordType_Video));

    // The 24 characters repeated ten times make 240, too many for the button. Its text is cut and
    // ends in an ellipsis (U+2026), while the tool tip and getPresetName keep the full name.
    const QString longName = QString("A very long preset name ").repeated(10);
    store->setPresetButtonName(game->PersetUuid, longName);
    QPushButton *button = buttonOf(game->PersetUuid);
    QCOMPARE(button->toolTip(), longName);
    QVERIFY(button->text() != longName);
    QVERIFY(button->text().endsWith(QChar(0x2026)));
    QCOMPARE(store->getPresetName(game->PersetUuid), longName);
}

// Pins each built-in uuid to its type number. Type 6 has no row, and a uuid that is not built in,
// the null one included, gives 9. Letter case in the text does not matter, because it is parsed
// into a QUuid first.
void TstPresetStore::presetTypes_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("type");
    QTest::newRow("video") << "{10EBF8B5-7289-4100-B6BB-F60646E345EE}" << 0;
    QTest::newRow("audio") << "{7711463C-D6C8-49FE-AEE3-BE2E3F66B23C}" << 1;
    QTest::newRow("game") << "{C4065A79-4236-4B85-887A-060C37CEA7BA}" << 2;
    QTest::newRow("webcam") << "{DCA97C39-A36A-46AA-B968-5EB5B3B2DC7C}" << 3;
    QTest::newRow("phone") << "{BE57AEF2-AB46-4EC5-81D5-5C1B39B8241E}" << 4;
    QTest::newRow("window") << "{84E120BC-99A4-4C90-8E08-E4B11396E609}" << 5;
    QTest::newRow("last") << "{034DF928-7B9E-4D9F-AB47-DEB8CCD6FF17}" << 7;
    QTest::newRow("screen capture") << "{6E905E88-7CC0-4FD0-A386-6782AF2C3128}" << 8;
    QTest::newRow("screen capture, lower case") << "{6e905e88-7cc0-4fd0-a386-6782af2c3128}" << 8;
    QTest::newRow("other") << "{00000000-0000-0000-0000-000000000001}" << 9;
    QTest::newRow("null") << "" << 9;
}

void TstPresetStore::presetTypes()
{
    QFETCH(QString, id);
    QFETCH(int, type);
    QCOMPARE(int(PersetRecord::getPresetType(QUuid(id))), type);
    // Despite its name, the result is the type number and not a yes or no: the video preset gives
    // 0 and a custom one gives 9.
    QCOMPARE(int(PersetRecord::isBuiltinPreset(QUuid(id))), type);

    const QStringList names = {
        "unkown", "video", "audio", "game", "camera", "phone", "lockWnd", "live", "last", "snap", "custom"};
    // Values start at -1, so the name for a value stands at index value + 1: -1 is at 0 and 9 at
    // 10. Values outside that range give an empty string.
    for (int value = -1; value <= 9; ++value)
        QCOMPARE(PersetRecord::recordTypeName(value), names.at(value + 1));
    QCOMPARE(PersetRecord::recordTypeName(10), QString());
    QCOMPARE(PersetRecord::recordTypeName(-2), QString());
}

void TstPresetStore::fileIsWrittenInTheExpectedForm()
{
    PersetInfo info;
    // A fixed uuid makes the file name and contents predictable. It is given in upper case, while
    // the file name and the element hold the lower-case form with braces.
    info.PersetUuid = QUuid("{AB6E7D10-1111-4222-8333-944455556666}");
    info.PersetName = "Demo";
    // Points are given as x,y but the file lists top,left,bottom,right, so these corners come out
    // as 20,10,379,649.
    info.rcScreen = QRect(QPoint(10, 20), QPoint(649, 379));
    info.nSpeakerVolume = 100.0f;
    info.nMicrophoneVolume = 75.5f;
    info.dSpeakerDelay = 0.2505;
    QVERIFY(PersetRecord::instance()->writePresetFile(&info, false));

    const QString name = "{ab6e7d10-1111-4222-8333-944455556666}.xml";
    QCOMPARE(presetFiles(), QStringList(name));
    const QByteArray expected
        = "<!DOCTYPE group>\n"
          "<group>\n"
          " <BaseInfo>\n"
          "  <PersetName><![CDATA[Demo]]></PersetName>\n"
          "  <PersetUuid><![CDATA[{ab6e7d10-1111-4222-8333-944455556666}]]></PersetUuid>\n"
          " </BaseInfo>\n"
          " <VideoOpt>\n"
          "  <bStream><![CDATA[1]]></bStream>\n"
          "  <rcScreen><![CDATA[20,10,379,649]]></rcScreen>\n"
          "  <bKeepRetio><![CDATA[0]]></bKeepRetio>\n"
          "  <nDisplay><![CDATA[0]]></nDisplay>\n"
          "  <bCameraStream><![CDATA[0]]></bCameraStream>\n"
          "  <cameraId><![CDATA[]]></cameraId>\n"
          "  <nIndexWatermark><![CDATA[-1]]></nIndexWatermark>\n"
          " </VideoOpt>\n"
          " <AudioOpt>\n"
          "  <bCapture><![CDATA[0]]></bCapture>\n"
          "  <captureId><![CDATA[]]></captureId>\n"
          "  <bRender><![CDATA[1]]></bRender>\n"
          "  <renderId><![CDATA[]]></renderId>\n"
          "  <bUseAEC><![CDATA[0]]></bUseAEC>\n"
          "  <bMicGian><![CDATA[0]]></bMicGian>\n"
          "  <bMicNoise><![CDATA[0]]></bMicNoise>\n"
          "  <dSpeakerDelay><![CDATA[0.2505]]></dSpeakerDelay>\n"
          "  <dMicphoneDelay><![CDATA[0]]></dMicphoneDelay>\n"
          "  <nSpeakerVolume><![CDATA[100]]></nSpeakerVolume>\n"
          "  <nMicrophoneVolume><![CDATA[75.5]]></nMicrophoneVolume>\n"
          "  <nMicphonePitch><![CDATA[0]]></nMicphonePitch>\n"
          " </AudioOpt>\n"
          "</group>\n";
    // The comparison is byte for byte, so element order, indentation and number format all count:
    // flags are 0 or 1, and 100.0 is written without decimals.
    QCOMPARE(readFile(name), expected);
}

void TstPresetStore::customPresetsReloadIdenticallyAfterRestart()
{
    PersetRecord *store = PersetRecord::instance();
    QList<PersetInfo> written;
    for (int i = 1; i <= 3; ++i) {
        // The name holds a non-ASCII character, a CDATA end mark and a tag, to test the writer on
        // text a user may type.
        PersetInfo *info = makePreset(QString::fromUtf8("Preset №%1 ]]> <b>").arg(i), i);
        written.prepend(*info); // the newest file is listed first
        store->addCustomPreset(info);
        QVERIFY(store->writePresetFile(info, false));
        QFile file(PersetRecord::presetFolder() + "/" + PresetFile::fileName(info->PersetUuid));
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The files are written within moments of each other, so their times are set 1, 2 and 3
        // seconds ahead. That makes the newest-first order certain: preset 3 loads at index 0 and
        // preset 1 at index 2.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(i), QFileDevice::FileModificationTime));
    }

    restart();
    store = PersetRecord::instance();
    const QList<PersetInfo *> loaded = store->getCustomPresets();
    QCOMPARE(loaded.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QStringList diff = differences(written.at(i), *loaded.at(i));
        QVERIFY2(diff.isEmpty(), qPrintable(diff.join("; ")));
        QCOMPARE(store->getPresetName(loaded.at(i)->PersetUuid), written.at(i).PersetName);
    }
    QVERIFY(!noCustomHint());

    // Saving and starting again changes nothing.
    store->saveCustomPresets();
    // The second start shows that saving loaded presets writes back to their own files: the counts
    // stay at three.
    restart();
    QCOMPARE(PersetRecord::instance()->getCustomPresets().size(), 3);
    QCOMPARE(presetFiles().size(), 3);
}

void TstPresetStore::readingRules_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");

    // The identity here matches the file name the test function uses, so rows built on it differ
    // just in the elements they add.
    const QString base
        = element("PersetName", "N") + element("PersetUuid", "{ab6e7d10-1111-4222-8333-944455556666}");
    // These two helpers put the elements of a row into one group and leave the other group empty.
    const auto video = [&base](const QString &elements) { return document(base, elements, ""); };
    const auto audio = [&base](const QString &elements) { return document(base, "", elements); };

    // The two flags are read by different rules: bStream is true for 1 but not for 2, while
    // bKeepRetio accepts 2 as well.
    QTest::newRow("bStream 2 is false") << video(element("bStream", "2")) << "bStream" << QVariant(false);
    QTest::newRow("bStream 1 is true") << video(element("bStream", "1")) << "bStream" << QVariant(true);
    QTest::newRow("bKeepRetio 2 is true")
        << video(element("bKeepRetio", "2")) << "bKeepRetio" << QVariant(true);
    QTest::newRow("rcScreen as top,left,bottom,right")
        << video(element("rcScreen", "20,10,379,649")) << "rcScreen"
        << QVariant(QRect(QPoint(10, 20), QPoint(649, 379)));
    // With fewer than four numbers the rectangle is not read at all and the default area stays.
    QTest::newRow("rcScreen with three numbers keeps the default") << video(
        element("rcScreen", "1,2,3")) << "rcScreen" << QVariant(QRect(QPoint(320, 180), QPoint(1599, 899)));
    // A part that is not a number reads as 0. "x,10,20,30" gives top 0, left 10, bottom 20 and
    // right 30.
    QTest::newRow("rcScreen with a word") << video(element("rcScreen", "x,10,20,30")) << "rcScreen"
                                          << QVariant(QRect(QPoint(10, 0), QPoint(30, 20)));
    // A missing element and a missing group differ: inside a present VideoOpt the absent watermark
    // reads as 0, but with no VideoOpt the record's default of -1 is left untouched.
    QTest::newRow("missing watermark reads 0")
        << video(element("bStream", "1")) << "nIndexWatermark" << QVariant(0);
    QTest::newRow("missing VideoOpt keeps -1")
        << document(base, "", "").replace("<VideoOpt></VideoOpt>", "") << "nIndexWatermark" << QVariant(-1);
    QTest::newRow("fractional level")
        << audio(element("nSpeakerVolume", "75.5")) << "nSpeakerVolume" << QVariant(75.5f);
    QTest::newRow("whole level") << audio(element("nMicrophoneVolume", "100")) << "nMicrophoneVolume"
                                 << QVariant(100.0f);
    QTest::newRow("delay") << audio(element("dMicphoneDelay", "-0.2505")) << "dMicphoneDelay"
                           << QVariant(-0.2505);
    QTest::newRow("delay not a number")
        << audio(element("dSpeakerDelay", "soon")) << "dSpeakerDelay" << QVariant(0.0);
    QTest::newRow("pitch") << audio(element("nMicphonePitch", "-4")) << "nMicphonePitch" << QVariant(-4);
    // The group sits inside an extra element here, so a reader that looks at direct children of
    // the root alone would miss it.
    QTest::newRow("groups found at any depth") << QByteArray(
        "<group><wrap><AudioOpt>" + element("captureId", "m").toUtf8() + "</AudioOpt></wrap></group>")
                                               << "captureId" << QVariant("m");
    // With no identity inside, the uuid in the file name is used. The last row shows that the file
    // name also wins over a different uuid inside.
    QTest::newRow("no BaseInfo: the file name gives the identity")
        << document("", "", "").replace("<BaseInfo></BaseInfo>", "") << "PersetUuid"
        << QVariant(QUuid("{ab6e7d10-1111-4222-8333-944455556666}"));
    QTest::newRow("no BaseInfo: default name") << document("", "", "").replace("<BaseInfo></BaseInfo>", "")
                                               << "PersetName" << QVariant("Recording preset");
    QTest::newRow("another identity inside: the file name holds")
        << document(element("PersetUuid", "{00000000-0000-0000-0000-0000000000ff}"), "", "") << "PersetUuid"
        << QVariant(QUuid("{ab6e7d10-1111-4222-8333-944455556666}"));
}

void TstPresetStore::readingRules()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    // Must precede the first instance() call of this test, since the store reads the folder as it
    // is created.
    writeFile("{ab6e7d10-1111-4222-8333-944455556666}.xml", content);
    PersetRecord *store = PersetRecord::instance();
    QCOMPARE(store->getCustomPresets().size(), 1);
    // Refers to a record held by the store, so it is valid only while that store exists.
    const PersetInfo &info = *store->getCustomPresets().first();
    const QHash<QString, QVariant> fields = {
        {"PersetUuid", info.PersetUuid},
        {"PersetName", info.PersetName},
        {"bStream", info.bStream},
        {"bKeepRetio", info.bKeepRetio},
        {"rcScreen", info.rcScreen},
        {"nIndexWatermark", info.nIndexWatermark},
        {"nSpeakerVolume", info.nSpeakerVolume},
        {"nMicrophoneVolume", info.nMicrophoneVolume},
        {"dMicphoneDelay", info.dMicphoneDelay},
        {"dSpeakerDelay", info.dSpeakerDelay},
        {"nMicphonePitch", info.nMicphonePitch},
        {"captureId", info.captureId},
    };
    // Tells a misspelt field name apart from a value that was read wrongly.
    QVERIFY(fields.contains(field));
    QCOMPARE(fields.value(field), value);
}

void TstPresetStore::brokenFilesAreSkippedWithALogLine_data()
{
    QTest::addColumn<QByteArray>("content");
    PersetInfo info;
    const QByteArray whole = PresetFile::toXml(info).toUtf8();
    // Far deeper than a preset nests: would overflow a recursive parser's
    // stack. Each way in puts something before it that a streaming reader
    // stops at but a document parser accepts.
    const QByteArray nested = QByteArray(40000 * 3, 'x').replace("xxx", "<a>")
        + QByteArray(40000 * 4, 'x').replace("xxxx", "</a>");
    // Cutting a valid document in half leaves its elements unclosed.
    QTest::newRow("half a file") << whole.left(whole.size() / 2);
    // The explicit length is needed because the first byte is zero; without it the constructor
    // would stop there and give an empty array.
    QTest::newRow("garbage") << QByteArray("\x00\xff\xfe garbage", 12);
    QTest::newRow("empty") << QByteArray();
    // This is a marker, not content: the test function creates a named pipe in place of a file.
    // Opening a pipe that has no writer for reading can block, which would hang the program at
    // start.
    QTest::newRow("named pipe") << QByteArray("FIFO");
    // Well-formed, but padded with 2 MiB of spaces. The nested rows that follow are much smaller:
    // 40,000 opening tags of 3 bytes and closing tags of 4 come to 280,000 bytes.
    QTest::newRow("larger than a preset") << "<group>" + QByteArray(2 * 1024 * 1024, ' ') + "</group>";
    QTest::newRow("40,000 nested elements") << "<group>" + nested + "</group>";
    QTest::newRow("nested, after an undeclared prefix") << "<group><p:x/>" + nested + "</group>";
    QTest::newRow("nested, in XML 1.1") << "<?xml version=\"1.1\"?><group>" + nested + "</group>";
    QTest::newRow("nested, after an undeclared entity") << "<group>&undeclared;" + nested + "</group>";
    QTest::newRow("nested, after a repeated attribute") << "<group a=\"1\" a=\"2\">" + nested + "</group>";
    QTest::newRow("nested, in an unknown encoding")
        << "<?xml version=\"1.0\" encoding=\"x-unknown\"?><group>" + nested + "</group>";
}

void TstPresetStore::brokenFilesAreSkippedWithALogLine()
{
    QFETCH(QByteArray, content);
    PersetInfo good;
    good.PersetName = "Good";
    // Writing the good preset first also creates the folder, which mkfifo needs. It shows too that
    // one broken file does not stop the others from loading.
    QVERIFY(PersetRecord::instance()->writePresetFile(&good, false));
    const QString broken = "{44444444-4444-4444-4444-444444444444}.xml";
    if (content == "FIFO")
        QCOMPARE(::mkfifo(QFile::encodeName(PersetRecord::presetFolder() + "/" + broken).constData(), 0600), 0);
    else
        writeFile(broken, content);
    // The store already exists because it wrote the good preset, so it has to be released before
    // the broken file can be met on loading.
    restart();

    QTemporaryDir logDir;
    const QString logPath = logDir.filePath("test.log");
    // Set before the store is created, because files are read, and skipped ones logged, while it
    // starts.
    SetLogfile(QFile::encodeName(logPath).constData());
    PersetRecord *store = PersetRecord::instance();
    // Read alone too: a named pipe is not even listed by the store.
    QVERIFY(!PresetFile::read(PersetRecord::presetFolder() + "/" + broken));
    SetLogfile(nullptr);

    QCOMPARE(store->getCustomPresets().size(), 1);
    QCOMPARE(store->getCustomPresets().first()->PersetName, QString("Good"));
    QFile log(logPath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    QVERIFY2(text.contains(broken.toUtf8() + " skipped"), text.constData());
    // The broken file is left for the user; nothing is rewritten over it.
    store->saveCustomPresets();
    QVERIFY(QFileInfo::exists(PersetRecord::presetFolder() + "/" + broken));
    // An unchanged size shows that saving did not touch the broken file. A named pipe reports a
    // size of 0.
    QCOMPARE(QFileInfo(PersetRecord::presetFolder() + "/" + broken).size(), content == "FIFO" ? 0 : content.size());
}

void TstPresetStore::builtinNamedFilesAreDropped()
{
    PersetInfo info;
    // The uuid in this name is the built-in video preset's; such a file is expected to be deleted
    // on loading. The second one carries the uuid of Screen Capture and is kept as a custom
    // preset.
    writeFile("{10ebf8b5-7289-4100-b6bb-f60646e345ee}.xml", PresetFile::toXml(info).toUtf8());
    info.PersetName = "Snap";
    writeFile("{6e905e88-7cc0-4fd0-a386-6782af2c3128}.xml", PresetFile::toXml(info).toUtf8());

    PersetRecord *store = PersetRecord::instance();
    QVERIFY(!QFile::exists(PersetRecord::presetFolder() + "/{10ebf8b5-7289-4100-b6bb-f60646e345ee}.xml"));
    QCOMPARE(store->getCustomPresets().size(), 1);
    PersetInfo *snap = store->getCustomPresets().first();
    QCOMPARE(snap->PersetName, QString("Snap"));
    // It may not take over the Screen Capture entry: it lives on under an identity of its own.
    QVERIFY(snap->PersetUuid != uuid(RecordType_ScreenCapture));
    QCOMPARE(store->getPresetName(uuid(RecordType_ScreenCapture)), QString("Screen Capture"));
    // Its file stays its own.
    store->saveCustomPresets();
    // The file keeps its old name although the preset inside now has a new uuid. Saving under a
    // name made from the new uuid would leave the old file behind and load it again at the next
    // start.
    QCOMPARE(presetFiles(), QStringList("{6e905e88-7cc0-4fd0-a386-6782af2c3128}.xml"));
    // The new identity is written into the file.
    QVERIFY(readFile(presetFiles().first()).contains(snap->PersetUuid.toString().toUtf8()));
}

void TstPresetStore::presetsDoNotMultiplyOverRestarts()
{
    // Neither this document nor the name handmade.xml holds a uuid, so that preset needs an
    // identity made up for it on loading.
    const QByteArray noIdentity
        = document("", element("bStream", "0"), "").replace("<BaseInfo></BaseInfo>", "");
    writeFile("{ab6e7d10-1111-4222-8333-944455556666}.xml", noIdentity);
    writeFile("handmade.xml", noIdentity);
    PersetInfo copied;
    copied.PersetName = "Copied";
    writeFile("{cccccccc-cccc-cccc-cccc-cccccccccccc}.xml", PresetFile::toXml(copied).toUtf8());
    // The same content under two names: one name supplies a uuid of its own, the other leaves the
    // uuid inside to count.
    writeFile("copy of it.xml", PresetFile::toXml(copied).toUtf8());

    // A save that went to a file named after the uuid instead of the source file would add files
    // here, and the count of 4 would grow with each start.
    for (int start = 0; start < 3; ++start) {
        PersetRecord *store = PersetRecord::instance();
        QCOMPARE(store->getCustomPresets().size(), 4);
        store->saveCustomPresets();
        QCOMPARE(presetFiles().size(), 4);
        restart();
    }
    // Each preset keeps the file it came from.
    QCOMPARE(presetFiles(), QStringList({"copy of it.xml", "handmade.xml", "{ab6e7d10-1111-4222-8333-944455556666}.xml",
                                "{cccccccc-cccc-cccc-cccc-cccccccccccc}.xml"}));
}

void TstPresetStore::copiesOfAPresetStayPresetsOfTheirOwn_data()
{
    QTest::addColumn<QString>("copyName");
    // Newer files are listed first, so this flag decides which of the twins is met first on
    // loading. The outcome must not depend on it.
    QTest::addColumn<bool>("copyIsNewer");
    QTest::newRow("file manager copy, newer") << "{cccccccc-cccc-cccc-cccc-cccccccccccc} (copy).xml" << true;
    QTest::newRow("file manager copy, older") << "{cccccccc-cccc-cccc-cccc-cccccccccccc} (copy).xml" << false;
    QTest::newRow("backup, newer") << "backup.xml" << true;
    QTest::newRow("backup, older") << "backup.xml" << false;
    // Differs from the original in letter case alone, so both names parse to the same uuid. The
    // test relies on a file system that keeps the two apart.
    QTest::newRow("upper-case name") << "{CCCCCCCC-CCCC-CCCC-CCCC-CCCCCCCCCCCC}.xml" << true;
}

void TstPresetStore::copiesOfAPresetStayPresetsOfTheirOwn()
{
    QFETCH(QString, copyName);
    QFETCH(bool, copyIsNewer);
    const QString original = "{cccccccc-cccc-cccc-cccc-cccccccccccc}.xml";
    PersetInfo copied;
    copied.PersetUuid = QUuid("{cccccccc-cccc-cccc-cccc-cccccccccccc}");
    copied.PersetName = "Twin";
    const QByteArray content = PresetFile::toXml(copied).toUtf8();
    writeFile(copyIsNewer ? original : copyName, content);
    QFile older(PersetRecord::presetFolder() + "/" + (copyIsNewer ? original : copyName));
    QVERIFY(older.open(QIODevice::ReadWrite));
    // Setting the first file back by a minute fixes which one is older; two writes in a row could
    // otherwise carry the same time.
    QVERIFY(older.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    older.close();
    writeFile(copyIsNewer ? copyName : original, content);
    const QStringList both = presetFiles();
    QCOMPARE(both.size(), 2);

    // Two entries; renaming and saving each writes its own file only.
    PersetRecord *store = PersetRecord::instance();
    QList<PersetInfo *> presets = store->getCustomPresets();
    QCOMPARE(presets.size(), 2);
    // Both files claim one uuid, yet selecting, saving and deleting work by identity, so one of
    // the presets must be given another.
    QVERIFY(presets[0]->PersetUuid != presets[1]->PersetUuid);
    presets[0]->PersetName = "First";
    QVERIFY(store->writePresetFile(presets[0], false));
    presets[1]->PersetName = "Second";
    QVERIFY(store->writePresetFile(presets[1], false));
    // The same two names as before: neither save created a third file.
    QCOMPARE(presetFiles(), both);
    QByteArray texts;
    for (const QString &name : both)
        texts += readFile(name);
    // Had both presets written to one file, the later save would have replaced the earlier and one
    // of the names would be missing.
    QVERIFY(texts.contains("First") && texts.contains("Second"));

    // Deleting one leaves the other's file, and it comes back after a restart.
    store->deletePreset(presets[0]);
    // The deleted preset must take its own file with it, not the twin's. From here on presets[0]
    // is no longer used.
    QCOMPARE(presetFiles().size(), 1);
    QVERIFY(readFile(presetFiles().first()).contains("Second"));
    restart();
    QCOMPARE(PersetRecord::instance()->getCustomPresets().size(), 1);
    QCOMPARE(PersetRecord::instance()->getCustomPresets().first()->PersetName, QString("Second"));
    PersetRecord::instance()->saveCustomPresets();
    QCOMPARE(presetFiles().size(), 1);
}

void TstPresetStore::failedSaveKeepsThePreviousFile()
{
    PersetRecord *store = PersetRecord::instance();
    auto *info = makePreset("Keep me", 4);
    store->addCustomPreset(info);
    QVERIFY(store->writePresetFile(info, false));
    const QString name = PresetFile::fileName(info->PersetUuid);
    // The bytes on disk before the failing save, for comparison afterwards.
    const QByteArray before = readFile(name);
    QVERIFY(before.contains("Keep me"));

    // A full disk: no file may grow beyond 64 bytes while saving.
    info->PersetName = "Changed";
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it turns
    // into an ordinary write error that the store can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // Only the soft limit is lowered, because an unprivileged process may raise that again up to
    // the hard limit.
    tiny.rlim_cur = 64;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    // The result is stored and checked later: a failing QVERIFY returns at once and would leave
    // the limit in force for the tests that follow.
    const bool written = store->writePresetFile(info, false);
    // The limit is lifted before the signal handler returns, so that no write in between can end
    // the process.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!written);
    QCOMPARE(readFile(name), before);
    // No half-written leftovers either.
    QCOMPARE(QDir(PersetRecord::presetFolder()).entryList(QDir::Files | QDir::Hidden), QStringList(name));

    // The changed name stayed in memory through the failure, so a second attempt saves it once
    // there is room.
    QVERIFY(store->writePresetFile(info, false));
    QVERIFY(readFile(name).contains("Changed"));
}

void TstPresetStore::deletingTheLastCustomPresetShowsTheHint()
{
    PersetRecord *store = PersetRecord::instance();
    auto *info = makePreset("Only", 1);
    store->addCustomPreset(info);
    // With true as the second argument the written preset also becomes the current one, as the
    // next line checks.
    QVERIFY(store->writePresetFile(info, true));
    QCOMPARE(store->getCurrentPreset(), info->PersetUuid);
    QVERIFY(!noCustomHint());
    // Copied because the record must not be read after deletePreset.
    const QUuid id = info->PersetUuid;

    store->deletePreset(info);
    QVERIFY(noCustomHint());
    QVERIFY(store->getCustomPresets().isEmpty());
    QVERIFY(!buttonOf(id));
    QVERIFY(presetFiles().isEmpty());
    QVERIFY(!store->selectPreset(id));
    // A null pointer is accepted and has no effect.
    store->deletePreset(nullptr);

    // A preset loaded from a file of another name takes that file along, so
    // it does not come back at the next start.
    PersetInfo handmade;
    handmade.PersetName = "Handmade";
    writeFile("handmade.xml", PresetFile::toXml(handmade).toUtf8());
    // The file was written while a store existed, so a new one is needed to load it.
    restart();
    store = PersetRecord::instance();
    QCOMPARE(store->getCustomPresets().size(), 1);
    store->deletePreset(store->getCustomPresets().first());
    QVERIFY(presetFiles().isEmpty());
    restart();
    QVERIFY(PersetRecord::instance()->getCustomPresets().isEmpty());
}

void TstPresetStore::schedulerModeRestoresTheCurrentPreset()
{
    PersetRecord *store = PersetRecord::instance();
    // This choice is what the store has to come back to when scheduler mode ends.
    QVERIFY(store->selectPreset(uuid(RecordType_Game)));
    store->setSchedulerMode(true);
    // isHidden() reports the button's own state. isVisible() would not do, because it is false for
    // a child of a menu that is not on screen.
    QVERIFY(buttonOf(uuid(RecordType_ScreenCapture))->isHidden());
    QVERIFY(buttonOf(uuid(RecordType_Phone))->isHidden());
    QVERIFY(buttonOf(uuid(RecordType_Last))->isHidden());
    // Outside this mode a click on the webcam entry does not check it; here it can be chosen like
    // the others.
    QVERIFY(buttonOf(uuid(RecordType_Camera))->isCheckable());

    QVERIFY(store->selectPreset(uuid(RecordType_Audio)));
    // Created after Audio is selected, so it would catch just a signal sent on leaving the mode,
    // and none is expected.
    QSignalSpy selected(store, &PersetRecord::sigSelectWhat);
    store->setSchedulerMode(false);
    QCOMPARE(store->getCurrentPreset(), uuid(RecordType_Game));
    QVERIFY(buttonOf(uuid(RecordType_Game))->isChecked());
    QVERIFY(!buttonOf(uuid(RecordType_ScreenCapture))->isHidden());
    QVERIFY(!buttonOf(uuid(RecordType_Camera))->isCheckable());
    QCOMPARE(selected.count(), 0);
}

void TstPresetStore::lastPresetUuid()
{
    PersetRecord *store = PersetRecord::instance();
    // With nothing stored the video preset is the answer.
    QCOMPARE(store->getLastPresetUuid(), uuid(RecordType_Video));
    QVERIFY(store->selectPreset(uuid(RecordType_LockWindow)));
    store->saveLastPresetUuid();
    // The value is stored as a QUuid and not as text, so a change of type would show here even if
    // the uuid still read back correctly.
    QCOMPARE(stored("LastPresetUuid").userType(), int(QMetaType::QUuid));
    restart();
    QCOMPARE(PersetRecord::instance()->getLastPresetUuid(), uuid(RecordType_LockWindow));
}

void TstPresetStore::managerDialogComesAndGoes()
{
    PersetRecord *store = PersetRecord::instance();
    QSignalSpy created(store, &PersetRecord::sigCreateManage);
    QSignalSpy destroyed(store, &PersetRecord::sigDestoryManage);
    // The dialog is not built with the store but on the first click.
    QVERIFY(!store->getManageDialog());

    auto *manage = store->getMenu()->findChild<QToolButton *>("btnManager");
    QVERIFY(manage);
    QCOMPARE(manage->text(), QString("Manage"));
    manage->click();
    QCOMPARE(created.count(), 1);
    // QPointer turns null when the dialog is deleted, so it can be tested after a raw pointer
    // would dangle.
    QPointer<DlgPerset> dialog = store->getManageDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());

    dialog->reject();
    // The event loop has to run before the store lets go of the dialog, so the check is repeated
    // until it holds or times out.
    QTRY_VERIFY(!store->getManageDialog());
    QCOMPARE(destroyed.count(), 1);
    QTRY_VERIFY(!dialog); // deleted later

    manage->click();
    QVERIFY(store->getManageDialog());
    store->closeManageDialog(false); // "HideMain" is on by default: hidden, kept
    QVERIFY(store->getManageDialog());
    QVERIFY(!store->getManageDialog()->isVisible());
    store->showManageDialog();
    QVERIFY(store->getManageDialog()->isVisible());
    // With true the dialog is dropped at once, whatever the setting says.
    store->closeManageDialog(true);
    QVERIFY(!store->getManageDialog());
    // Still 1: the forced close sends no destroy signal, unlike the reject() above.
    QCOMPARE(destroyed.count(), 1);
}

int main(int argc, char **argv)
{
    // The menu and the dialog are widgets, so this needs a QApplication, made before the first of
    // them.
    QApplication app(argc, argv);
    TstPresetStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PresetStore.moc"
