// The home window's form and construction: every named object of the form,
// its first state, its texts before and after a language change, the style
// properties the skin sets, the usage event of the snapshot button, the phone
// entry, the machine identifier and the order in which the window releases
// the process-wide services.
#include "HomeFixture.h"

#include "Framework/Framework.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "MirrorManage/MirrorManager.h"
#include "devices/DeviceManager.h"
#include "history/DecryptManager.h"
#include "hotkeys/ProcessServer.h"
#include "Utility/Log.h"
#include "mainwindow/MainWindow.h"
#include "preferences/OptionMenuManage.h"
#include "recording/ui/SegmentRecordManage.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetRecord.h"
#include "support/FakeEngine.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIODevice>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QList>
#include <QMainWindow>
#include <QMargins>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QObject>
#include <QPushButton>
#include <QRect>
#include <QSize>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>

#include <memory>

namespace {

// One row of the form table. The class is checked with inherits(), so a row may name a base class:
// a QLabel would also pass a row that says QFrame.
struct NamedObject
{
    // Also used as the name of the test row, so a failure report points straight at the object
    // concerned.
    const char *pszName;
    const char *pszClass;
};

// Every object of the form by name, with the class it must be (or inherit).
const NamedObject kFormObjects[] = {
    {"MainWindow", "QMainWindow"}, {"centralWidget", "QWidget"}, {"verticalLayout_2", "QVBoxLayout"},
    {"ykDialogExClient", "QFrame"}, {"verticalLayout", "QVBoxLayout"}, {"frmContent", "QAnimationStackedWidget"},
    {"frmContentVideo", "QWidget"}, {"horizontalLayout_2", "QHBoxLayout"}, {"frmBg", "QFrame"},
    {"verticalLayout_16", "QVBoxLayout"}, {"frmButtonGroup", "QFrame"}, {"horizontalLayout_14", "QHBoxLayout"},
    {"frmTopBg", "QFrame"}, {"horizontalLayout_15", "QHBoxLayout"}, {"btnPersetMenu", "QToolButton"},
    {"btnSetting", "QToolButton"}, {"frmInfo", "QFrame"}, {"horizontalLayout_29", "QHBoxLayout"},
    {"stkWdgVLCG", "QStackedWidget"}, {"pageLed", "QWidget"}, {"horizontalLayout_28", "QHBoxLayout"},
    {"frmLEDBg", "QFrame"}, {"horizontalLayout_21", "QHBoxLayout"}, {"frmWaveBackAudio", "QFrame"},
    {"verticalLayout_15", "QVBoxLayout"}, {"frmWaveAudio", "QFrame"}, {"horizontalLayout_24", "QHBoxLayout"},
    {"lblWaveAudioOn", "QLabel"}, {"lblWaveAudioOff", "QLabel"}, {"label", "QLabel"},
    {"frmLED_2", "QFrame"}, {"horizontalLayout_33", "QHBoxLayout"}, {"frmLEDBack_2", "QFrame"},
    {"horizontalLayout_34", "QHBoxLayout"}, {"frmLEDAudio", "CustomLEDFrame"}, {"frmWaveBackMic", "QFrame"},
    {"verticalLayout_17", "QVBoxLayout"}, {"frmWaveMic", "QFrame"}, {"horizontalLayout_25", "QHBoxLayout"},
    {"lblWaveMicOn", "QLabel"}, {"lblWaveMicOff", "QLabel"}, {"label_6", "QLabel"},
    {"frmLED", "QFrame"}, {"horizontalLayout_32", "QHBoxLayout"}, {"frmLEDBack", "QFrame"},
    {"horizontalLayout_35", "QHBoxLayout"}, {"frmLEDMic", "CustomLEDFrame"}, {"pageVCG", "QWidget"},
    {"horizontalLayout_27", "QHBoxLayout"}, {"stkWdgVG", "QStackedWidget"}, {"pageVideo", "QWidget"},
    {"horizontalLayout_20", "QHBoxLayout"}, {"frmVideo", "QFrame"}, {"verticalLayout_3", "QVBoxLayout"},
    {"frmBtnVideoBg", "QFrame"}, {"horizontalLayout_12", "QHBoxLayout"}, {"frmFullCon", "QFrame"},
    {"verticalLayout_19", "QVBoxLayout"}, {"frmFull", "QFrame"}, {"horizontalLayout_4", "QHBoxLayout"},
    {"btnFullSc", "QToolButton"}, {"btnFullScoff", "QToolButton"}, {"label_7", "QLabel"},
    {"lineVideo", "QFrame"}, {"frmCusCon", "QFrame"}, {"verticalLayout_20", "QVBoxLayout"},
    {"frmCus", "QFrame"}, {"horizontalLayout_40", "QHBoxLayout"}, {"btnVideo", "QToolButton"},
    {"btnVideooff", "QToolButton"}, {"label_8", "QLabel"}, {"frmUseDisplay", "QFrame"},
    {"horizontalLayout_5", "QHBoxLayout"}, {"btnUseDisplay", "GwSwitchButton"}, {"cmbDisplay", "QComboBox"},
    {"pageGame", "QWidget"}, {"horizontalLayout_17", "QHBoxLayout"}, {"frmGame", "QFrame"},
    {"verticalLayout_14", "QVBoxLayout"}, {"btnGameMenu", "QToolButton"}, {"lblGameName", "QLabel"},
    {"pageWindow", "QWidget"}, {"horizontalLayout_36", "QHBoxLayout"}, {"frmWindow", "QFrame"},
    {"verticalLayout_18", "QVBoxLayout"}, {"btnWindowMenu", "QToolButton"}, {"lblWindowName", "QLabel"},
    {"frmWebcam", "QFrame"}, {"verticalLayout_5", "QVBoxLayout"}, {"frmBtnWebcanBg", "QFrame"},
    {"horizontalLayout_3", "QHBoxLayout"}, {"btnWebcam", "QToolButton"}, {"btnWebcamNotUse", "QToolButton"},
    {"frmSpace", "QFrame"}, {"horizontalLayout_26", "QHBoxLayout"}, {"labCamera", "QLabel"},
    {"frmUseWebcam", "QFrame"}, {"horizontalLayout_6", "QHBoxLayout"}, {"btnUseWabcam", "GwSwitchButton"},
    {"btnCameraSetting", "QToolButton"}, {"frmAudio", "QFrame"}, {"verticalLayout_6", "QVBoxLayout"},
    {"frmBtnAudio", "QFrame"}, {"horizontalLayout_11", "QHBoxLayout"}, {"btnAudio", "QToolButton"},
    {"btnAudioNotUse", "QToolButton"}, {"frmAudioSliderBg", "QFrame"}, {"horizontalLayout_38", "QHBoxLayout"},
    {"frmAudioMeasure", "VolumeMeasure"}, {"frame", "QFrame"}, {"horizontalLayout_9", "QHBoxLayout"},
    {"labAudioRender", "QLabel"}, {"frmUseAudio", "QFrame"}, {"horizontalLayout_7", "QHBoxLayout"},
    {"btnUseAudio", "GwSwitchButton"}, {"btnAuditionSetting1", "QToolButton"}, {"frmMicrophone", "QFrame"},
    {"verticalLayout_4", "QVBoxLayout"}, {"frmBtnMic", "QFrame"}, {"horizontalLayout_18", "QHBoxLayout"},
    {"btnMicrophone", "QToolButton"}, {"btnMicrophoneNotUse", "QToolButton"}, {"frmMiroSliderBg", "QFrame"},
    {"horizontalLayout_10", "QHBoxLayout"}, {"frmMicrophoneMeasure", "VolumeMeasure"}, {"frame_2", "QFrame"},
    {"horizontalLayout_39", "QHBoxLayout"}, {"lblMicName", "QLabel"}, {"frmUseMic", "QFrame"},
    {"horizontalLayout_8", "QHBoxLayout"}, {"btnUseMic", "GwSwitchButton"}, {"btnAuditionSetting2", "QToolButton"},
    {"frmRec", "QFrame"}, {"verticalLayout_7", "QVBoxLayout"}, {"frmSnapshot", "QFrame"},
    {"horizontalLayout_16", "QHBoxLayout"}, {"btnFastTest", "QToolButton"}, {"btnSnapshot", "QToolButton"},
    {"frmRecBtnBg", "QFrame"}, {"horizontalLayout_23", "QHBoxLayout"}, {"frmGif", "GwButtonGifBg"},
    {"frmTaskBg", "QFrame"}, {"horizontalLayout_22", "QHBoxLayout"}, {"btnRecordType", "QToolButton"},
    {"frmContentChose", "QWidget"}, {"verticalLayout_10", "QVBoxLayout"}, {"frmChose", "QFrame"},
    {"horizontalLayout_13", "QHBoxLayout"}, {"frmChoseVideo", "QFrame"}, {"verticalLayout_8", "QVBoxLayout"},
    {"frmVideoLbl", "QFrame"}, {"verticalLayout_12", "QVBoxLayout"}, {"lblIconVideo", "QLabel"},
    {"label_15", "QLabel"}, {"frmChoseAudio", "QFrame"}, {"verticalLayout_9", "QVBoxLayout"},
    {"frmAudioLbl", "QFrame"}, {"verticalLayout_13", "QVBoxLayout"}, {"lblAudioIcon", "QLabel"},
    {"label_17", "QLabel"}, {"frmChoseGame", "QFrame"}, {"verticalLayout_11", "QVBoxLayout"},
    {"lblGameIcon", "QLabel"}, {"label_3", "QLabel"}, {"frmChooseOther", "QFrame"},
    {"gridLayout", "QGridLayout"}, {"btnChoseWindow", "QToolButton"}, {"btnChoseSnapshot", "QToolButton"},
    {"frmCusChoose", "QFrame"}, {"horizontalLayout_31", "QHBoxLayout"}, {"btnChosePhone", "QToolButton"},
    {"btnChoseWebcam", "QToolButton"}, {"btnChoseOther", "QToolButton"}, {"frmUseLastRecord", "QFrame"},
    {"horizontalLayout_19", "QHBoxLayout"}, {"chbUseLastRecord", "QCheckBox"}, {"frmHistroy", "QFrame"},
    {"horizontalLayout", "QHBoxLayout"}, {"frmNew", "QFrame"}, {"horizontalLayout_30", "QHBoxLayout"},
    {"btnTimeDurationOff", "QPushButton"}, {"btnTimeDuration", "QPushButton"}, {"frmLine_2", "QFrame"},
    {"btnTask", "QPushButton"}, {"btnTaskOff", "QPushButton"}, {"frmLine_3", "QFrame"},
    {"btnWatermark", "QPushButton"}, {"btnWatermarkOff", "QPushButton"}, {"label_5", "QLabel"},
    {"menuBar", "QMenuBar"}, {"menuTools", "QMenu"}, {"menuHelp", "QMenu"},
    {"menuCustom", "QMenu"}, {"menuRecordType", "QMenu"}, {"menuArround_the_mouse", "QMenu"},
    {"menuShotMenu", "QMenu"}, {"actionOptions", "QAction"}, {"actionMore_Deals", "QAction"},
    {"action480p", "QAction"}, {"action270p", "QAction"}, {"action360p", "QAction"},
    {"action640x480", "QAction"}, {"action720p", "QAction"}, {"action240p", "QAction"},
    {"action144p", "QAction"}, {"action1080p", "QAction"}, {"actionFull_Screen", "QAction"},
    {"actionSelect", "QAction"}, {"action3840x2160", "QAction"}, {"action2560x1440", "QAction"},
    {"action1920x1080", "QAction"}, {"action1280x720", "QAction"}, {"action854x480", "QAction"},
    {"action1024x768", "QAction"}, {"action640x480_2", "QAction"}, {"action480x360", "QAction"},
    {"action320x240", "QAction"}, {"action192x144", "QAction"}, {"action2436x1124", "QAction"},
    {"action1920x1080_2", "QAction"}, {"action1334x750", "QAction"}, {"action1136x640", "QAction"},
    {"action1024x768_2", "QAction"}, {"actionCustom_2", "QAction"}, {"actionCurrent_area", "QAction"},
    {"actionCurrent_rect", "QAction"}, {"actionNormal", "QAction"}, {"actionLong", "QAction"},
    {"actionMenu", "QAction"}, {"actionAdd_exclusions", "QAction"}, {"action2K", "QAction"},
    {"action4K", "QAction"},
};

// The size actions and the width and height their icon text must give.
const struct
{
    // The object name is no guide to the size: action360p must give 1024x768 and action144p must
    // give 854x480. Go by the numbers of the row, not by the name.
    const char *pszAction;
    int nWidth;
    int nHeight;
} kSizeActions[] = {
    {"action480p", 640, 480}, {"action270p", 480, 270}, {"action360p", 1024, 768}, {"action640x480", 640, 480},
    {"action720p", 1280, 720}, {"action240p", 320, 240}, {"action144p", 854, 480}, {"action1080p", 1920, 1080},
    {"action3840x2160", 3840, 2160}, {"action2560x1440", 2560, 1440}, {"action1920x1080", 1920, 1080},
    {"action1280x720", 1280, 720}, {"action854x480", 854, 480}, {"action1024x768", 1024, 768},
    {"action640x480_2", 640, 480}, {"action480x360", 480, 360}, {"action320x240", 320, 240},
    {"action192x144", 192, 144}, {"action2436x1124", 2436, 1124}, {"action1920x1080_2", 1920, 1080},
    {"action1334x750", 1334, 750}, {"action1136x640", 1136, 640}, {"action1024x768_2", 1024, 768},
    {"action2K", 2560, 1440}, {"action4K", 3840, 2160},
};

// Gives the non-empty lines of a UTF-8 file. A file that cannot be opened gives an empty list,
// which the caller then sees as a failed list comparison.
QStringList readLines(const QString &strPath)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

// Each test function, and each row of a data table, runs between init() and cleanup(), which build
// and tear down the home window held by the fixture. The one exception is everyObjectOfTheForm,
// whose rows keep the same window. QObject has to stay the first base class because moc requires
// it.
class TestMainWindow : public QObject, public HomeFixture
{
    Q_OBJECT
private slots:
    // Qt Test knows these four by name and does not run them as tests: the first two run once
    // around the whole class, init() and cleanup() around each function or data row.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the slot of the same name without the ending. The
    // two names must stay in step, or the test finds no rows to fetch.
    void everyObjectOfTheForm_data();
    void everyObjectOfTheForm();
    void formFirstState();
    void windowNameKeptOrGiven_data();
    void windowNameKeptOrGiven();
    void secondTextSetterResetsComputedTexts();
    void languageChangeReappliesComputedTexts();
    void sizeActionsGiveTheirSize_data();
    void sizeActionsGiveTheirSize();
    void menusInOrder();
    void stylePropertyDefaults();
    void targetIconFromSkin();
    void borderHandsBothValues();
    void snapshotButtonStartsShotAndReports();
    void phoneOrWebcamEntry_data();
    void phoneOrWebcamEntry();
    void machineIdStoredWhenChanged_data();
    void machineIdStoredWhenChanged();
    void closingSavesSettingsAndPresets();
    void destructorReleasesServicesInOrder();
    void skinChangeReachesTheEngine_data();
    void skinChangeReachesTheEngine();

private:
    static bool sharesWindow();
    void cleanupWindow();

    // Event ids in the order they were reported, filled by the lambda that init() installs. Tests
    // that click several buttons clear it between clicks, so that each comparison covers one
    // click.
    QList<int> m_lstEvents;
    // Lives as long as the test object, so files written by one test stay there for the later
    // ones. Each test therefore uses its own file names, or truncates the file as the product test
    // does.
    QTemporaryDir m_dir;
};

// The displays are set before any window is built, because the window fills its display list from
// them: menusInOrder() expects two entries, the second being DISPLAY2.
void TestMainWindow::initTestCase()
{
    initTestProgram();
    FakeEngine::instance().setDisplays({FakeEngine::makeDisplay("DISPLAY1", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}),
        FakeEngine::makeDisplay("DISPLAY2", {1920, 0, 3200, 1024}, {1920, 0, 3200, 1024})});
}

// cleanup() leaves the shared window standing. If everyObjectOfTheForm was the last function run,
// for instance when it was picked alone on the command line, no later init() removes the window,
// so it is done here.
void TestMainWindow::cleanupTestCase()
{
    if (m_pWindow)
        cleanupWindow();
}

// The rows of the object-name table only read the form: they share one
// window rather than building a whole window for each of their hundreds of
// names.
bool TestMainWindow::sharesWindow()
{
    // currentTestFunction() gives the function name without the row, so the answer is the same for
    // all rows of the table. Renaming the test means changing this string too, or each row builds
    // its own window again.
    return qstrcmp(QTest::currentTestFunction(), "everyObjectOfTheForm") == 0;
}

// For the first row of the shared table there is no window yet, so the code falls through and
// builds one; later rows return at once. For the next test function the shared window is still
// there and is torn down before a fresh one is made.
void TestMainWindow::init()
{
    if (m_pWindow && sharesWindow())
        return;
    if (m_pWindow)
        cleanupWindow();
    m_lstEvents.clear();
    // Installed before the window is built, so an id sent during construction is recorded as well.
    // The snapshot test compares the list without clearing it first and thus also relies on
    // construction sending none.
    PersetRecord::setEventIdSender([this](int nId) { m_lstEvents << nId; });
    createHome(InitGameMenus | InitCoreProperty, false);
}

// Runs after a failed test too, so a comparison that returns early from a test still gets its
// window removed.
void TestMainWindow::cleanup()
{
    if (!sharesWindow())
        cleanupWindow();
}

// The window goes first, while the event sender is still in place for anything reported during its
// destruction. The sender is then taken away because its lambda holds a pointer to this test
// object.
void TestMainWindow::cleanupWindow()
{
    destroyHome();
    PersetRecord::setEventIdSender(nullptr);
    clearStore();
}

void TestMainWindow::everyObjectOfTheForm_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    for (const NamedObject &object : kFormObjects)
        QTest::newRow(object.pszName) << object.pszName << object.pszClass;
}

void TestMainWindow::everyObjectOfTheForm()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    // findChild() searches below the window and never returns the window itself, so the row for
    // the top object has to be answered separately.
    QObject *pObject = name == "MainWindow" ? m_pWindow.get() : m_pWindow->findChild<QObject *>(name);
    QVERIFY2(pObject, qPrintable(name));
    // On failure the message shows the real class of the object, next to the row name that gives
    // the expected object.
    QVERIFY2(pObject->inherits(className.toLatin1()), pObject->metaObject()->className());
    // The layouts of the form have no margins, except for the four around the LED frames, which
    // have 11 on each side and a spacing of 6. A grid layout has its margins checked but not its
    // spacing, since it is not a QBoxLayout.
    if (auto *pLayout = qobject_cast<QLayout *>(pObject)) {
        const bool bLed = QStringList({"horizontalLayout_32", "horizontalLayout_33", "horizontalLayout_34",
                                          "horizontalLayout_35"})
                              .contains(name);
        const int nExpected = bLed ? 11 : 0;
        QCOMPARE(pLayout->contentsMargins(), QMargins(nExpected, nExpected, nExpected, nExpected));
        if (auto *pBox = qobject_cast<QBoxLayout *>(pLayout))
            QCOMPARE(pBox->spacing(), bLed ? 6 : 0);
    }
}

// Uses a plain QMainWindow with only the generated form, not the fixture's window, because the
// MainWindow constructor changes some of these states. For example btnVideo is unchecked here but
// checked in menusInOrder().
void TestMainWindow::formFirstState()
{
    QMainWindow window;
    Ui::MainWindow ui;
    ui.setupUi(&window);
    QCOMPARE(window.size(), QSize(1048, 182));
    QCOMPARE(window.windowTitle(), QString("Video Recorder"));
    QVERIFY(window.hasMouseTracking());
    QVERIFY(!ui.btnFullScoff->isEnabled());
    QVERIFY(!ui.btnVideooff->isEnabled());
    QVERIFY(ui.btnFullSc->isCheckable() && !ui.btnFullSc->isChecked());
    QVERIFY(ui.btnVideo->isCheckable() && !ui.btnVideo->isChecked());
    QVERIFY(ui.lblGameName->text().isEmpty());
    QVERIFY(ui.lblWindowName->text().isEmpty());
    QCOMPARE(ui.frmContent->currentWidget(), ui.frmContentVideo);
    QCOMPARE(ui.stkWdgVLCG->currentWidget(), ui.pageVCG);
    QCOMPARE(ui.stkWdgVG->currentWidget(), ui.pageVideo);
    // These are the form's source texts, so the test expects to run without a translation that
    // replaces them.
    QCOMPARE(ui.btnSetting->text(), QString("Settings"));
    QCOMPARE(ui.btnSetting->toolTip(), QString("Record setting"));
    QCOMPARE(ui.frmGif->toolTip(), QString("Start recording"));
    QCOMPARE(ui.btnChosePhone->toolTip(), QString("Veruz Izururuv"));
    QCOMPARE(ui.btnChoseOther->popupMode(), QToolButton::DelayedPopup);
    QCOMPARE(ui.btnRecordType->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QCOMPARE(ui.lineVideo->frameShape(), QFrame::VLine);
    QCOMPARE(ui.frmLine_3->frameShape(), QFrame::StyledPanel);
    QCOMPARE(ui.frmLEDAudio->frameShadow(), QFrame::Raised);
    QCOMPARE(ui.btnGameMenu->maximumSize(), QSize(70, 50));
    QCOMPARE(ui.menuBar->geometry(), QRect(0, 0, 1048, 26));
    QCOMPARE(window.menuBar(), ui.menuBar);
}

void TestMainWindow::windowNameKeptOrGiven_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nameless") << QString() << "MainWindow";
    QTest::newRow("named") << "HomeWindow" << "HomeWindow";
}

// setupUi() names the window only when it has no name yet. With an empty name the result is
// "MainWindow"; with "HomeWindow" set beforehand the name stays. The name must be set before
// setupUi() for this to matter.
void TestMainWindow::windowNameKeptOrGiven()
{
    QFETCH(QString, given);
    QFETCH(QString, expected);
    QMainWindow window;
    window.setObjectName(given);
    Ui::MainWindow ui;
    ui.setupUi(&window);
    QCOMPARE(window.objectName(), expected);
}

// Overwrites texts that the program computes at run time, then shows that retranslateUi() throws
// them away. This is why the window has to put them back after a language change, which the next
// test covers.
void TestMainWindow::secondTextSetterResetsComputedTexts()
{
    Ui::MainWindow *ui = m_pWindow->form();
    ui->btnPersetMenu->setText("Lecture");
    ui->btnTimeDuration->setText("00:10:00");
    for (QAction *pAction : {ui->actionNormal, ui->actionLong, ui->actionMenu})
        pAction->setText("Screen Capture\tCtrl+1");
    for (QLabel *pLabel : {ui->lblIconVideo, ui->lblAudioIcon, ui->lblGameIcon, ui->lblWaveAudioOn})
        pLabel->setText("icon");
    ui->actionCurrent_area->setText("Current area (800x600)");
    m_pWindow->setWindowTitle("Changed");

    // The second call starts from texts that the first has already reset and must leave the same
    // result, so the setter may be run any number of times.
    ui->retranslateUi(m_pWindow.get());
    ui->retranslateUi(m_pWindow.get());
    QVERIFY(ui->btnPersetMenu->text().isEmpty());
    QVERIFY(ui->btnTimeDuration->text().isEmpty());
    for (QAction *pAction : {ui->actionNormal, ui->actionLong, ui->actionMenu})
        QVERIFY(pAction->text().isEmpty());
    for (QLabel *pLabel : {ui->lblIconVideo, ui->lblAudioIcon, ui->lblGameIcon, ui->lblWaveAudioOn})
        QVERIFY(pLabel->text().isEmpty());
    QCOMPARE(ui->actionCurrent_area->text(), QString("Current area"));
    // The constructor had changed this text to "&Preferences", as menusInOrder() shows; the form's
    // own text has no ampersand.
    QCOMPARE(ui->actionOptions->text(), QString("Preferences"));
    // The window title is set by setupUi() but not touched by retranslateUi(), so a title given
    // later survives a language change.
    QCOMPARE(m_pWindow->windowTitle(), QString("Changed"));
}

// Sets up three texts with different sources: the preset's name, a game name written directly to
// the label, and the size of the selected area. All three must be right after the event, although
// the form's text setter would wipe or shorten them.
void TestMainWindow::languageChangeReappliesComputedTexts()
{
    Ui::MainWindow *ui = m_pWindow->form();
    PersetRecord::instance()->selectPreset(PersetRecord::presetUuid(RecordType_Audio));
    ui->lblGameName->setText("Chess");
    ParameterInfo::instance()->setSelectArea(ScRect{0, 0, 800, 600});
    QEvent change(QEvent::LanguageChange);
    // sendEvent() handles the event before it returns, so the texts can be compared at once
    // without running an event loop.
    QApplication::sendEvent(m_pWindow.get(), &change);
    QCOMPARE(ui->lblGameName->text(), QString("Chess"));
    // The button shows the preset's name cut to 100 pixels times the zoom factor, for example 150
    // pixels at a zoom of 1.5. The 100 equals the default of maxPresetContWidth, so the two must
    // change together.
    QCOMPARE(ui->btnPersetMenu->text(),
        QFontMetrics(ui->btnPersetMenu->font())
            .elidedText(PersetRecord::instance()->getPresetName(PersetRecord::presetUuid(RecordType_Audio)),
                Qt::ElideRight, int(100 * YkResourceMgr::getZoomDPI())));
    // Guards the comparison above, which would also hold if the preset's name and the button's
    // text were both empty.
    QVERIFY(!ui->btnPersetMenu->text().isEmpty());
    QCOMPARE(ui->actionCurrent_area->text(), QString("Current area (800x600)"));
    // The caption belongs to a child button inside the switch, so it is looked up by name there.
    QCOMPARE(ui->btnUseDisplay->findChild<QToolButton *>("btnOn")->text(), QString("ON"));
}

void TestMainWindow::sizeActionsGiveTheirSize_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    for (const auto &entry : kSizeActions)
        QTest::newRow(entry.pszAction) << entry.pszAction << entry.nWidth << entry.nHeight;
}

void TestMainWindow::sizeActionsGiveTheirSize()
{
    QFETCH(QString, action);
    QFETCH(int, width);
    QFETCH(int, height);
    auto *pAction = m_pWindow->findChild<QAction *>(action);
    QVERIFY(pAction);
    // An icon text such as "2436x1124" splits into "2436" and "1124". Exactly two parts are
    // required, and a part that is not a plain number turns into 0 and fails the comparison with
    // the row.
    const QStringList lstParts = pAction->iconText().split('x');
    QCOMPARE(lstParts.size(), 2);
    QCOMPARE(lstParts.at(0).toInt(), width);
    QCOMPARE(lstParts.at(1).toInt(), height);
    // The visible text may go on after the size, but it must begin with it.
    QVERIFY(pAction->text().startsWith(pAction->iconText()));
}

void TestMainWindow::menusInOrder()
{
    Ui::MainWindow *ui = m_pWindow->form();
    // Turns a menu into a list of names that can be compared in one step: "|" for a separator, the
    // menu's name for a submenu, the action's name otherwise. Comparing object names keeps the
    // check independent of the language.
    auto entries = [](QMenu *pMenu) {
        QStringList lst;
        for (QAction *pAction : pMenu->actions())
            lst << (pAction->isSeparator() ? QString("|")
                                           : pAction->menu() ? pAction->menu()->objectName() : pAction->objectName());
        return lst;
    };
    // The order follows the sizes, not the names. By kSizeActions the first group of sizes falls
    // from 3840x2160 to 854x480, which is action144p, and the second holds 1024x768 and 640x480.
    QCOMPARE(entries(ui->menuCustom),
        QStringList({"actionFull_Screen", "actionSelect", "|", "action4K", "action2K", "action1080p", "action720p",
            "action144p", "|", "action360p", "action480p", "|", "actionAdd_exclusions"}));
    QCOMPARE(entries(ui->menuRecordType), QStringList({"menuArround_the_mouse", "actionCurrent_rect"}));
    QCOMPARE(entries(ui->menuShotMenu), QStringList({"actionNormal", "actionLong", "actionMenu"}));
    // The count includes separators, so adding either an action or a separator to this menu
    // changes it.
    QCOMPARE(entries(ui->menuArround_the_mouse).size(), 20);
    for (QAction *pAction : ui->menuArround_the_mouse->actions()) {
        if (!pAction->isSeparator())
            QCOMPARE(pAction->data(), QVariant(true));
    }
    QStringList lstBar;
    for (QAction *pAction : ui->menuBar->actions())
        lstBar << pAction->menu()->objectName();
    QCOMPARE(lstBar, QStringList({"menuTools", "menuHelp", "menuCustom", "menuRecordType", "menuShotMenu"}));
    // 36 is the number of QAction rows in kFormObjects. It is a lower bound because the window may
    // own further actions besides those of the form.
    QCOMPARE(m_pWindow->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly).size() >= 36, true);
    // The constructor's menus and first states.
    QCOMPARE(ui->btnVideo->menu(), ui->menuCustom);
    // The same menu object serves this button and btnChoseSnapshot, so a change made to it shows
    // up in both places.
    QCOMPARE(ui->btnSnapshot->menu(), ui->menuShotMenu);
    QCOMPARE(ui->btnChoseSnapshot->menu(), ui->menuShotMenu);
    QCOMPARE(ui->btnRecordType->menu(), ui->menuRecordType);
    // This menu and the preset menu come from process-wide objects, which the window's destructor
    // releases.
    QCOMPARE(ui->btnSetting->menu(), OptionMenuManage::instance()->getMenu());
    QCOMPARE(ui->btnPersetMenu->menu(), PersetRecord::instance()->getMenu());
    QVERIFY(ui->btnVideo->isChecked());
    QVERIFY(!ui->actionFull_Screen->isVisible());
    QCOMPARE(ui->actionOptions->text(), QString("&Preferences"));
    QVERIFY(ui->btnFastTest->isHidden());
    // isHidden() reports a widget that was itself hidden, whether or not the window is on screen.
    // isVisible() would be false for each widget of a window that is not shown.
    QVERIFY(ui->btnTask->isHidden() && !ui->btnTaskOff->isHidden());
    QVERIFY(ui->btnAudio->isHidden() && ui->btnMicrophone->isHidden());
    // The two displays given to the engine in initTestCase().
    QCOMPARE(ui->cmbDisplay->count(), 2);
    QCOMPARE(ui->cmbDisplay->itemText(1), QString("DISPLAY2"));
}

// These are the values in force when no skin has set anything. borderHandsBothValues() builds on
// the default border colour.
void TestMainWindow::stylePropertyDefaults()
{
    QCOMPARE(m_pWindow->property("defaultGameIcon").toString(), QString());
    QCOMPARE(m_pWindow->property("defaultWindowIcon").toString(), QString());
    QCOMPARE(m_pWindow->property("maxPresetContWidth").toInt(), 100);
    QCOMPARE(m_pWindow->property("menuSnapLeft").toInt(), 65);
    QCOMPARE(m_pWindow->property("borderColor").value<QColor>(), QColor(115, 115, 115, 100));
    QCOMPARE(m_pWindow->property("borderWidth").toInt(), 4);
    QCOMPARE(m_pWindow->property("btnWatermarkWidth").toInt(), 220);
    // Starting at propertyOffset() leaves out what is inherited from the base classes. The list
    // follows the order of declaration, so adding, removing or moving a property of the window
    // means changing it here.
    const QMetaObject *pMeta = m_pWindow->metaObject();
    QStringList lstOwn;
    for (int i = pMeta->propertyOffset(); i < pMeta->propertyCount(); ++i)
        lstOwn << pMeta->property(i).name();
    QCOMPARE(lstOwn, QStringList({"defaultGameIcon", "defaultWindowIcon", "maxPresetContWidth", "menuSnapLeft",
                         "borderColor", "borderWidth", "btnWatermarkWidth"}));
}

// The picture is 160x100 on purpose: scaled with its proportions kept it would be 40x25, so the
// expected 40x40 shows that the icon fills the square.
void TestMainWindow::targetIconFromSkin()
{
    Ui::MainWindow *ui = m_pWindow->form();
    const QString strPicture = m_dir.filePath("game.png");
    QImage image(160, 100, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(strPicture));
    // Setting the property by name runs the same setter that a style sheet reaches.
    m_pWindow->setProperty("defaultGameIcon", strPicture);
    QCOMPARE(ui->btnGameMenu->iconSize(), QSize(40, 40));
    // value(0) gives an invalid size when the icon has no picture, so the comparison fails instead
    // of reading past the end of the list.
    QCOMPARE(ui->btnGameMenu->icon().availableSizes().value(0), QSize(40, 40));
    // A picture that cannot be loaded leaves the button without an icon, yet the icon size is
    // still set.
    m_pWindow->setProperty("defaultWindowIcon", m_dir.filePath("missing.png"));
    QVERIFY(ui->btnWindowMenu->icon().isNull());
    QCOMPARE(ui->btnWindowMenu->iconSize(), QSize(40, 40));
}

// Width and colour arrive through separate properties, but each setter must hand on the pair.
// After the width becomes 7 the colour is still the default, and after the colour becomes green
// the width is still 7, not back at 4.
void TestMainWindow::borderHandsBothValues()
{
    m_pWindow->setProperty("borderWidth", 7);
    QCOMPARE(ParameterInfo::instance()->getCameraBorder().width, 7);
    QCOMPARE(ParameterInfo::instance()->getCameraBorder().color, QColor(115, 115, 115, 100));
    m_pWindow->setProperty("borderColor", QColor(Qt::green));
    QCOMPARE(ParameterInfo::instance()->getCameraBorder().width, 7);
    QCOMPARE(ParameterInfo::instance()->getCameraBorder().color, QColor(Qt::green));
}

// click() runs the connected slots before it returns, so the list can be compared straight away.
// Two buttons that share the snapshot menu still report different ids.
void TestMainWindow::snapshotButtonStartsShotAndReports()
{
    Ui::MainWindow *ui = m_pWindow->form();
    ui->btnSnapshot->click();
    QCOMPARE(m_lstEvents, QList<int>({0x4201}));
    m_lstEvents.clear();
    ui->btnChoseSnapshot->click();
    QCOMPARE(m_lstEvents, QList<int>({0x4310}));
    m_lstEvents.clear();
    ui->btnRecordType->setMenu(nullptr); // no menu to run in a test
    ui->btnRecordType->click();
    QCOMPARE(m_lstEvents, QList<int>({0x4311}));
}

void TestMainWindow::phoneOrWebcamEntry_data()
{
    QTest::addColumn<QString>("param");
    QTest::addColumn<bool>("phone");
    // A null string stands for a key that is left out of the file, which must act like "0". Values
    // other than "0" lead to the webcam button, as "1" and "7" show.
    QTest::newRow("absent") << QString() << true;
    QTest::newRow("zero") << "0" << true;
    QTest::newRow("one") << "1" << false;
    QTest::newRow("seven") << "7" << false;
}

// The window reads the product information while it is being constructed, so the test loads a
// product file of its own, builds a second window and compares which of the two buttons is hidden.
void TestMainWindow::phoneOrWebcamEntry()
{
    QFETCH(QString, param);
    QFETCH(bool, phone);
    const QString strProduct = m_dir.filePath("product.json");
    QFile file(strProduct);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // For "1" the extendParams object becomes {"fontFamily": "", "noHasPhone": "1"}; for the null
    // row the second key is missing altogether.
    const QString strExtra = param.isNull() ? QString() : QString(", \"noHasPhone\": \"%1\"").arg(param);
    file.write(QString("{\"productName\": \"Tessaryn\", \"extendParams\": {\"fontFamily\": \"\"%1}}")
                   .arg(strExtra)
                   .toUtf8());
    // Closing writes the buffered text to disk; loading before that could read an incomplete file.
    file.close();
    const QString strOriginal = YkProductInfo::instance()->filePath();
    QVERIFY(YkProductInfo::instance()->load(strProduct));
    // The fixture's window must go before the new one is built. Its destructor releases
    // process-wide services, which would otherwise be pulled away from under the second window.
    m_pWindow.reset();
    MainWindow window;
    // Restored before the comparisons, because a failed QCOMPARE returns from the function and
    // would leave the test product loaded for the tests that follow.
    YkProductInfo::instance()->load(strOriginal);
    QCOMPARE(window.form()->btnChosePhone->isHidden(), !phone);
    QCOMPARE(window.form()->btnChoseWebcam->isHidden(), phone);
}

void TestMainWindow::machineIdStoredWhenChanged_data()
{
    QTest::addColumn<bool>("same");
    QTest::newRow("changed") << false;
    QTest::newRow("unchanged") << true;
}

// The stored value is prepared before the new window is built, since its constructor makes the
// comparison. Both "OLD" and the right identifier must end as the identifier that
// Framework::getMachineID() gives.
void TestMainWindow::machineIdStoredWhenChanged()
{
    QFETCH(bool, same);
    char szId[260] = {};
    QVERIFY(Framework::getMachineID(szId));
    const QString strId = QString::fromLatin1(szId);
    YkSettings::instance()->setApplicationParam("MachineID", same ? strId : QString("OLD"));
    m_pWindow.reset();
    MainWindow window;
    QCOMPARE(YkSettings::instance()->applicationParam("MachineID").toString(), strId);
}

void TestMainWindow::closingSavesSettingsAndPresets()
{
    ParameterInfo::instance()->setVideoFormat(15);
    ParameterInfo::instance()->setUserAdminStart(true);
    m_pWindow->close();
    // filter() keeps the entries containing this text, so the check demands exactly one such call,
    // with true passed on as 1.
    QCOMPARE(m_pShell->lstCalls.filter("setUserAdminStart"), QStringList({"setUserAdminStart 1"}));
    // Drops the model held in memory. The next instance() has to be built anew, so the 15 read
    // below can only come from what closing the window saved.
    ParameterInfo::releaseInstance();
    QCOMPARE(ParameterInfo::instance()->getVideoFormat(), 15);
}

// Checks two things: the QPointers turn null when their objects are deleted, and the log gives the
// order in which that happened. Asking for each instance beforehand makes sure there is something
// to release.
void TestMainWindow::destructorReleasesServicesInOrder()
{
    const QString strLog = m_dir.filePath("release.log");
    SetLogfile(QFile::encodeName(strLog).constData());
    QPointer<ParameterInfo> pModel = ParameterInfo::instance();
    QPointer<PersetRecord> pStore = PersetRecord::instance();
    QPointer<MirrorManager> pMirror = MirrorManager::instance();
    QPointer<OptionMenuManage> pOptions = OptionMenuManage::instance();
    QPointer<DeviceManager> pDevices = DeviceManager::instance();
    QPointer<SegmentRecordManage> pSegments = SegmentRecordManage::instance();
    QPointer<DecryptManager> pJobs = DecryptManager::instance();
    QPointer<ProcessServer> pTasks = ProcessServer::instance();
    m_pWindow.reset();
    SetLogfile("");
    QVERIFY(pModel.isNull() && pStore.isNull() && pMirror.isNull() && pOptions.isNull() && pDevices.isNull());
    QVERIFY(pSegments.isNull() && pJobs.isNull() && pTasks.isNull());
    QStringList lstReleases;
    // A line ending in "release DeviceManager" gives "DeviceManager": 8 is the length of "release
    // ", and trimmed() removes a trailing carriage return. The search is case-sensitive, so
    // "Release Map" does not match it and needs its own branch.
    for (const QString &strLine : readLines(strLog)) {
        const int nAt = strLine.indexOf("release ");
        if (nAt >= 0)
            lstReleases << strLine.mid(nAt + 8).trimmed();
        else if (strLine.contains("Release Map"))
            lstReleases << "Release Map";
    }
    // Eleven entries for eight pointers: CountDown, VolumeControl and "Release Map" are followed
    // through the log alone. A new service released by the destructor has to be added at its place
    // in this list.
    QCOMPARE(lstReleases,
        QStringList({"OptionMenuManage", "CountDown", "ProcessServer", "VolumeControl", "DeviceManager",
            "Release Map", "PersetRecord", "ParameterInfo", "SegmentRecordManage", "MirrorManager",
            "DecryptManager"}));
}

void TestMainWindow::skinChangeReachesTheEngine_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<quint32>("accent");
    // The accent belongs to the skin switched to, not to the one started from.
    QTest::newRow("dark to light") << "dark" << "light" << 0xFF2F6FCAu;
    QTest::newRow("light to dark") << "light" << "dark" << 0xFF3A7BD5u;
}

// The engine draws the area selection and the recording area's box in the
// colours of the skin chosen last.
void TestMainWindow::skinChangeReachesTheEngine()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(quint32, accent);
    YkResourceMgr *pSkins = YkResourceMgr::instance();
    QVERIFY(pSkins->setCurrentSkin(from));
    // The first switch only sets the starting point. Its calls are dropped so that the list holds
    // those of the second switch alone.
    FakeEngine::instance().clearCalls();
    QVERIFY(pSkins->setCurrentSkin(to));
    // Keeps the three lower bytes of the accent and replaces the top byte: 0xFF2F6FCA becomes
    // 0x1A2F6FCA.
    const quint32 fill = (accent & 0x00FFFFFFu) | 0x1A000000u;
    const QStringList lstCalls = FakeEngine::instance().callsStartingWith("scSetSelection");
    // Clears the skin's style sheet from the application before the comparison can return early,
    // so later windows do not start out skinned. The calls were copied beforehand and are not
    // affected.
    qApp->setStyleSheet(QString());
    // The numbers appear in decimal: for the light skin the accent reads 4281298890 and the fill
    // 439316426. The order of the three calls counts as well.
    QCOMPARE(lstCalls,
        QStringList({QString("scSetSelectionBoxColors(%1, %2)").arg(accent).arg(fill),
            QString("scSetSelectionAnchorColors(%1, %2)").arg(0xFFFFFFFFu).arg(accent),
            QString("scSetSelectionCornerColor(%1)").arg(accent)}));
}

// Supplies main() with an application object and runs the class. The include that follows is
// needed because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_MainWindowForm.moc"
