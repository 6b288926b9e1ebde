// The drawing toolbar as a user drives it on the test X server in the
// shipped skin: clicks and hotkeys give the owner the exact signals, sizes
// and colours are kept and read back, a selected object takes the changes
// that suit it (a picture's shadow as the engine's 20-byte record), and the
// magnifier, spotlight and whiteboard do what they announce.
#include "AnnotationFixture.h"

#include "annotation/ShadowRecord.h"
#include "Framework/ui/YkColorDialog.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "engine/EngineColor.h"
#include "hotkeys/HotkeyManage.h"
#include "recording/ui/RecordControl.h"
#include "uikit/ShadowSetDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <cstring>

// Drives a shown toolbar with pointer clicks, typed keys and direct calls, then compares what it
// sent out: signals to its owner in bar.log, calls recorded by the shared FakeEngine, and values
// in the shared YkSettings. Only the shadow record case works without a toolbar, on plain bytes.
// Settings outlive a toolbar, so destroying one and building another stands for a restart. A
// handler for a modal window or menu has to be set up with whenFound before the click that opens
// it, because that click starts a nested event loop. Elsewhere bar.sync() comes between an action
// and reading its result.
class tst_GwColor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void signalSequences_data();
    void signalSequences();
    void keysStayInTheToolbar();
    void typedSizeIsKeptAcrossRestart();
    void presetColorButtons_data();
    void presetColorButtons();
    void customColorBecomesFirstPreset();
    void selectedObjectTakesChanges_data();
    void selectedObjectTakesChanges();
    void selectionOutsideEditMode();
    void imageOpacityAndShadow();
    void shadowRecord();
    void magnifierDefaultsAndTimes();
    void whiteboardReportsItsTool();
};

void tst_GwColor::initTestCase()
{
    // Cases close their toolbar, and some a dialog as well; without this, closing the last window
    // would ask the application to quit in the middle of the run.
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("dark"));
}

// Runs before each data row too, so rows can't pass sizes or colours on to one another.
void tst_GwColor::init()
{
    FakeEngine::instance().reset();
    YkSettings *pSettings = YkSettings::instance();
    // An invalid QVariant stands for "never stored", which gives the toolbar its first-run values.
    // The first-run 2 px, the default colours and the default magnifier buttons checked below
    // depend on this. A setting that a new case changes belongs in this list, or results will
    // depend on the order of the cases.
    for (const char *pszKey : {"RectCanvasSize", "ArrowCanvasSize", "FontSize", "PersetColors", "FontColorEdit",
             "ZoomSize", "ZoomBorder", "ZoomShape", "ZoomMagnify"})
        pSettings->setApplicationParam(pszKey, QVariant());
}

// Both singletons are let go here, while the application object still exists, and not between
// cases.
void tst_GwColor::cleanupTestCase()
{
    HotkeyManage::release();
    RecordControl::release();
}

// ---- Clicks and hotkeys -> signals ----
//
// Steps: "click <button>" (a real click), "menu <entry>" (the more-shapes
// button's menu part, then the entry in the pop-up),
// "hotkey <n>", "compat" (the engine without its high-performance mode),
// "hide <button>" and "show focus" (as an owner would).

void tst_GwColor::signalSequences_data()
{
    // signalsSeen is the complete log in order, not a selection, and page is the page left showing
    // after the last step.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("signalsSeen");
    QTest::addColumn<QString>("page");
    const auto row = [](const char *pszName, const QStringList &steps, const QStringList &seen, const char *pszPage) {
        QTest::newRow(pszName) << steps << seen << QString(pszPage);
    };
    row("tool", {"click btnRect"}, {"start(2)"}, "pageArug");
    // Picking the tool in hand again switches it off: start(2) is followed by stop(0).
    row("active tool again", {"click btnRect", "click btnRect"}, {"start(2)", "stop(0)"}, "pageNoEdit");
    // Leaving gives two signals: stop(0) ends the tool, then stop(1) tells the owner that drawing
    // is over. Switching a tool off by its own button gives just the first.
    row("exit", {"click btnText", "click btnQuitEdit"}, {"start(9)", "stop(0)", "stop(1)"}, "pageNoEdit");
    // Going straight from one tool to another sends no stop between the two starts.
    row("another tool", {"click btnRect", "click btnNumber"}, {"start(2)", "start(8)"}, "pageArug");
    // Edit mode is itself tool 1. btnAddItem goes back to the tool used before it, here 2.
    row("edit mode and back", {"click btnRect", "click btnEditItem", "click btnAddItem"},
        {"start(2)", "start(1)", "start(2)"}, "pageArug");
    // Without edit mode in between, btnAddItem stands for the tool already in hand, so it counts
    // as a second click and switches it off.
    row("add while drawing is the same tool", {"click btnRect", "click btnAddItem"}, {"start(2)", "stop(0)"},
        "pageNoEdit");
    // The box button swaps a tool for its boxed twin, one number higher, and back: 13 to 14 to 13
    // here, 11 to 12 for the eraser.
    row("blur boxed", {"click btnBlur", "click btnBoxSelect", "click btnBoxSelect"},
        {"start(13)", "start(14)", "start(13)"}, "pageArug");
    row("eraser boxed", {"click btnErase", "click btnBoxSelect"}, {"start(11)", "start(12)"}, "pageArug");
    row("line from the pop-up", {"menu btnLine"}, {"start(6)"}, "pageArug");
    row("pencil by default", {"click btnMoreShape"}, {"start(5)"}, "pageArug");
    row("chosen entry again", {"menu btnArrow", "menu btnArrow"}, {"start(4)", "stop(0)"},
        "pageNoEdit");
    // The engine's answer changes after the toolbar is shown, so the toolbar must ask when a tool
    // is picked. The refusal has to hold on every way in: button, pop-up entry and hotkey. Each
    // gives one warning and no start.
    row("compatibility: blur", {"compat", "click btnBlur"}, {"warn"}, "pageNoEdit");
    row("compatibility: airbrush entry", {"compat", "menu btnAirbrush"}, {"warn"}, "pageNoEdit");
    row("compatibility: hotkey 24", {"compat", "hotkey 24"}, {"warn"}, "pageNoEdit");
    row("compatibility: magnifier", {"compat", "click btnZoom"}, {"warn"}, "pageNoEdit");
    row("hotkey 19 twice", {"hotkey 19", "hotkey 19"}, {"start(2)", "stop(0)"}, "pageNoEdit");
    // Hotkey numbers and tool numbers don't run in step: 20, 21, 22 and 23 give tools 3, 6, 4 and
    // 5.
    row("hotkeys 20 to 23", {"hotkey 20", "hotkey 21", "hotkey 22", "hotkey 23"},
        {"start(3)", "start(6)", "start(4)", "start(5)"}, "pageArug");
    row("hotkey 24", {"hotkey 24"}, {"start(7)"}, "pageArug");
    row("hotkeys 25 28 17", {"hotkey 25", "hotkey 28", "hotkey 17"}, {"start(9)", "start(8)", "start(11)"},
        "pageArug");
    row("hotkey 14 switches edit mode", {"hotkey 19", "hotkey 14", "hotkey 14"}, {"start(2)", "start(1)", "start(2)"},
        "pageArug");
    row("hotkey 13 exits", {"hotkey 19", "hotkey 13"}, {"start(2)", "stop(0)", "stop(1)"}, "pageNoEdit");
    // A hotkey must not reach a tool whose button the owner has hidden: nothing is sent and the
    // page stays.
    row("hotkey 26 with the magnifier hidden", {"hide btnZoom", "hotkey 26"}, {}, "pageNoEdit");
    // No hide step is needed here, as the spotlight button starts hidden until
    // setFocusVisible(true).
    row("hotkey 27 with the spotlight hidden", {"hotkey 27"}, {}, "pageNoEdit");
    row("hotkey 27 with the spotlight shown", {"show focus", "hotkey 27"}, {"stop(0)", "focus(1)"}, "pageFocus");
    // Hotkeys 15, 16, 30 and 31 leave the toolbar alone: the log ends with the rectangle from
    // hotkey 19, which also stays the tool in hand.
    row("owner's hotkeys", {"hotkey 19", "hotkey 15", "hotkey 16", "hotkey 30", "hotkey 31"}, {"start(2)"},
        "pageArug");
    // The spotlight sends stop(0) ahead of its own signal both when it goes on and when it goes
    // off.
    row("spotlight twice", {"show focus", "click btnFocus", "click btnFocus"},
        {"stop(0)", "focus(1)", "stop(0)", "focus(0)"}, "pageNoEdit");
    // When a tool takes over, focus(0) comes before start(2), with no stop(0) between, so the
    // owner has put the spotlight away before drawing starts.
    row("a tool ends the spotlight", {"show focus", "click btnFocus", "click btnRect"},
        {"stop(0)", "focus(1)", "focus(0)", "start(2)"}, "pageArug");
    // The page opens, but no start follows until a picture has been chosen.
    row("picture without a file", {"click btnPicture"}, {"stop(0)"}, "pagePicture");
}

// Plays the steps of one row through a fresh toolbar, then checks the whole log, the page and, for
// some rows, the look of the buttons.
void tst_GwColor::signalSequences()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, signalsSeen);
    QFETCH(QString, page);
    ShownToolbar bar;
    QVERIFY(bar.show());
    for (const QString &step : steps) {
        // Everything after the first space: "click btnRect" gives "btnRect", and "compat" gives an
        // empty string that its branch doesn't use.
        const QString arg = step.section(' ', 1);
        if (step.startsWith("click ")) {
            auto *pButton = bar.child<QAbstractButton>(qPrintable(arg));
            QVERIFY2(pButton && pButton->isVisible(), qPrintable(step));
            QVERIFY(userClick(pButton));
        } else if (step.startsWith("menu ")) {
            bool bChosen = false;
            // The menu runs its own loop: the entry is clicked from inside it.
            whenFound(
                [arg] {
                    // Returning null means "not there yet": the menu may be up before its entry
                    // can be clicked.
                    QMenu *pMenu = shownWindow<QMenu>();
                    QWidget *pEntry = pMenu ? pMenu->findChild<QWidget *>(arg) : nullptr;
                    return pEntry && pEntry->isVisible() ? pEntry : nullptr;
                },
                [&bChosen](QWidget *pEntry) {
                    // A refused entry leaves the menu open: Esc closes it.
                    bChosen = userClick(pEntry) && xdoKeys({"Escape"});
                });
            auto *pMore = bar.child<QToolButton>("btnMoreShape");
            // Four pixels from the right edge is the part that opens the menu. A plain click on
            // the button starts the current shape instead, as the "pencil by default" row shows.
            QVERIFY(userClick(pMore, QPoint(pMore->width() - 4, pMore->height() / 2)));
            QTRY_VERIFY(bChosen);
            // The next step must not begin while the menu is still open, since it would take the
            // click.
            QTRY_VERIFY(!shownWindow<QMenu>());
        } else if (step.startsWith("hotkey ")) {
            // The signal is emitted directly, so this covers the toolbar's answer to a hotkey
            // number and not the key press that leads to it.
            emit HotkeyManage::instance()->hotkeyPressEvent(arg.toInt());
        } else if (step == "compat") {
            FakeEngine::instance().setResult("scIsHighPerformanceMode", 0);
        } else if (step.startsWith("hide ")) {
            bar.child<QWidget>(qPrintable(arg))->hide();
        } else if (step == "show focus") {
            bar.pBar->setFocusVisible(true);
        }
        // Syncing after each step keeps the signals of one step ahead of those of the next, which
        // the exact comparison of the log needs.
        QVERIFY(bar.sync());
    }
    QCOMPARE(bar.log, signalsSeen);
    QCOMPARE(bar.page(), page);
    // Compatibility mode leaves no button down.
    if (steps.contains("compat")) {
        // A click on a checkable button checks it before the refusal, so the toolbar has to take
        // that back.
        for (const char *pszName : {"btnBlur", "btnZoom", "btnMoreShape"})
            QVERIFY2(!bar.child<QAbstractButton>(pszName)->isChecked(), pszName);
        // "Brush" is the unchecked look of the default shape. A refused airbrush must not become
        // the button's remembered shape.
        QCOMPARE(bar.child<QToolButton>("btnMoreShape")->property("style").toString(), QString("Brush"));
    }
    // The more-shapes button takes on the look, tip and checked state of the entry chosen in its
    // pop-up, and just that entry may be checked there.
    if (steps.contains("menu btnLine")) {
        auto *pMore = bar.child<QToolButton>("btnMoreShape");
        QCOMPARE(pMore->property("style").toString(), QString("LineChecked"));
        QCOMPARE(pMore->toolTip(), QString("Line"));
        QVERIFY(pMore->isChecked());
        QMenu *pMenu = pMore->menu();
        for (const char *pszEntry : {"btnEclips", "btnArrow", "btnBrush", "btnAirbrush"})
            QVERIFY(!pMenu->findChild<QAbstractButton *>(pszEntry)->isChecked());
        QVERIFY(pMenu->findChild<QAbstractButton *>("btnLine")->isChecked());
    }
    // With no tool in hand there is nothing to quit, so the button is disabled and the hint is
    // shown.
    if (page == "pageNoEdit") {
        QCOMPARE(bar.child<QLabel>("label_6")->text(), QString("Select a tool to start to draw!"));
        QVERIFY(!bar.child<QWidget>("btnQuitEdit")->isEnabled());
    }
}

void tst_GwColor::keysStayInTheToolbar()
{
    ShownToolbar bar;
    QVERIFY(bar.show());
    bar.pBar->setFocusPolicy(Qt::StrongFocus);
    // Keyboard focus takes effect only in an active window, so the host is activated before
    // setFocus().
    bar.pHost->activateWindow();
    bar.pBar->setFocus();
    QTRY_VERIFY(bar.pBar->hasFocus());
    QVERIFY(xdoKeys({"a", "Return", "space", "Escape"}));
    // Four keys go in and one comes out: the letter, Return and space stop at the toolbar, while
    // Esc is passed on to the host.
    QTRY_COMPARE(bar.pHost->keys, QStringList({"Esc"}));
    // Esc with the magnifier open only closes it.
    QVERIFY(bar.click("btnZoom"));
    QTRY_COMPARE(bar.page(), QString("pageZoom"));
    // The click on the magnifier button may have moved the focus, and the next Esc has to arrive
    // at the toolbar itself.
    bar.pBar->setFocus();
    QTRY_VERIFY(bar.pBar->hasFocus());
    QVERIFY(xdoKeys({"Escape"}));
    QTRY_COMPARE(bar.page(), QString("pageNoEdit"));
    QVERIFY(bar.sync());
    // Still the one Esc from before: the second was used up by closing the magnifier. The sync
    // above gives a wrongly forwarded key time to show up.
    QCOMPARE(bar.pHost->keys, QStringList({"Esc"}));
    QVERIFY(FakeEngine::instance().calls().contains("CMagnifier::Release()"));
}

// ---- Sizes and colours ----

void tst_GwColor::typedSizeIsKeptAcrossRestart()
{
    {
        // The inner block destroys this toolbar before the next one is built, so the second can
        // know the sizes only from the settings.
        ShownToolbar bar;
        QVERIFY(bar.show());
        QVERIFY(bar.click("btnRect"));
        QVERIFY(bar.sync());
        auto *pEdit = bar.child<QSpinBox>("sbSizeEdit");
        QCOMPARE(pEdit->value(), 2); // first run: a custom 2 px
        for (const char *pszPreset : {"btnSlim", "btnMid", "btnThick", "btnLarge"})
            QVERIFY2(!bar.child<QAbstractButton>(pszPreset)->isChecked(), pszPreset);
        QVERIFY(userClick(pEdit));
        QVERIFY(xdoKeys({"ctrl+a"}));
        QVERIFY(xdoType("5"));
        QVERIFY(bar.sync());
        // -1 marks a custom size, both here and in the stored setting; the width itself has to be
        // read with getPenSize().
        QCOMPARE(bar.pBar->getSizeValue(CanvasShape_Rectangle), -1);
        QCOMPARE(bar.pBar->getPenSize(), 5);
        QCOMPARE(YkSettings::instance()->applicationParam("RectCanvasSize").toInt(), -1);
        for (const char *pszPreset : {"btnSlim", "btnMid", "btnThick", "btnLarge"})
            QVERIFY2(!bar.child<QAbstractButton>(pszPreset)->isChecked(), pszPreset);
        QCOMPARE(bar.log.last(), QString("start(2)"));
        // Text: a preset, drawn in pixels.
        QVERIFY(bar.click("btnText"));
        QVERIFY(bar.sync());
        QCOMPARE(bar.pBar->getFontPixelSize(), 16);
        QVERIFY(bar.click("btnLarge"));
        QVERIFY(bar.sync());
        // The spin box shows 22 while the text is drawn at 29 pixels. That fits points at 96 dots
        // per inch: 22 × 96 / 72 = 29.33, rounded to 29.
        QCOMPARE(bar.pBar->getFontPixelSize(), 29);
        QCOMPARE(bar.child<QSpinBox>("sbSizeEdit")->value(), 22);
    }
    ShownToolbar again;
    QVERIFY(again.show());
    QVERIFY(again.click("btnRect"));
    QVERIFY(again.sync());
    // The typed 5 is also the btnThick width for a rectangle, so the new toolbar shows that preset
    // checked, though it stayed unchecked in the session where 5 was typed.
    QVERIFY(again.child<QAbstractButton>("btnThick")->isChecked());
    QCOMPARE(again.child<QSpinBox>("sbSizeEdit")->value(), 5);
    // Sizes are kept per shape: the text size comes back as 22 while the rectangle is the tool in
    // hand.
    QCOMPARE(again.pBar->getPenSize(CanvasShape_Text), 22);
}

void tst_GwColor::presetColorButtons_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("checked"); // the button of the drawing colour (red), -1 none
    QTest::newRow("defaults") << QVariant() << 6 << 0;
    // Red is the third name, so the button at index 2 is checked.
    QTest::newRow("four names") << QVariant("#ff00ff00,#ff0000ff,#ffff0000,#ff000000") << 4 << 2;
    // Only six buttons exist for eight names. Red is the seventh and has no button, so none is
    // checked.
    QTest::newRow("eight names") << QVariant("#ff111111,#ff222222,#ff333333,#ff444444,#ff555555,#ff666666,#ffff0000,#ff0000ff")
                                 << 6 << -1;
    // Two commas split into three empty parts, and each still gets a button.
    QTest::newRow("empty parts") << QVariant(",,") << 3 << -1;
}

void tst_GwColor::presetColorButtons()
{
    QFETCH(QVariant, stored);
    QFETCH(int, buttons);
    QFETCH(int, checked);
    // Has to be stored before the toolbar is built, which takes its preset buttons from it.
    YkSettings::instance()->setApplicationParam("PersetColors", stored);
    const QStringList names = stored.isNull() ? QStringList() : stored.toString().split(',');
    {
        ShownToolbar bar;
        QVERIFY(bar.show());
        const QList<QToolButton *> shown = bar.presetButtons();
        QCOMPARE(shown.size(), buttons);
        for (int i = 0; i < shown.size(); ++i)
            QCOMPARE(shown[i]->isChecked(), i == checked);
        // A click on an empty-named one gives an invalid colour but no crash.
        QVERIFY(bar.click("btnRect"));
        QVERIFY(userClick(shown.last()));
        QVERIFY(bar.sync());
        QVERIFY(shown.last()->isChecked());
        QCOMPARE(bar.log.last(), QString("start(2)"));
        QCOMPARE(bar.pBar->getColor(), QColor(shown.last()->property("color").toString()));
    }
    // The whole list is written back.
    const QString strBack = YkSettings::instance()->applicationParam("PersetColors").toString();
    // Read after the toolbar is gone, so a write at its end counts as well. Names beyond the six
    // buttons must survive: eight stored names come back as eight, and the default list also has
    // eight.
    QCOMPARE(strBack.split(',').size(), names.isEmpty() ? 8 : names.size());
}

void tst_GwColor::customColorBecomesFirstPreset()
{
    // The alpha differs from 0xff on purpose: a name without alpha would lose it. With HexArgb
    // this colour is "#c0129a56".
    const QColor chosen(0x12, 0x9a, 0x56, 0xc0);
    {
        ShownToolbar bar;
        QVERIFY(bar.show());
        QVERIFY(bar.click("btnRect"));
        QVERIFY(bar.sync());
        // Noted before the change, because putting the new colour in front pushes the sixth one
        // off the row of buttons.
        const QString strSixth = bar.pBar->presetColorNames().at(5);
        whenFound([] { return shownWindow<YkColorDialog>(); },
            [chosen](QWidget *pDialog) {
                auto *pColors = static_cast<YkColorDialog *>(pDialog);
                pColors->setCurrentColor(chosen);
                // Queued, so that this handler returns before the dialog closes and its loop ends.
                QMetaObject::invokeMethod(pColors, "accept", Qt::QueuedConnection);
            });
        QVERIFY(userClick(bar.child<QWidget>("btnCustomColor"))); // its dialog is modal: no sync
        QTRY_COMPARE(bar.pBar->getColor(), chosen);
        QVERIFY(bar.sync());
        const QList<QToolButton *> shown = bar.presetButtons();
        QCOMPARE(shown.first()->property("color").toString(), chosen.name(QColor::HexArgb));
        QVERIFY(shown.first()->isChecked());
        for (QToolButton *pButton : shown)
            QVERIFY(pButton->property("color").toString() != strSixth);
        // The second start(2) comes from the colour change, which starts the active tool again
        // with the new colour.
        QCOMPARE(bar.log, QStringList({"start(2)", "start(2)"}));
        QCOMPARE(YkSettings::instance()->applicationParam("FontColorEdit").toString(), chosen.name(QColor::HexArgb));
    }
    ShownToolbar again;
    QVERIFY(again.show());
    QCOMPARE(again.pBar->presetColorNames().first(), chosen.name(QColor::HexArgb));
    // The drawing colour is restored as well as the list of presets, so the first button is
    // checked from the start.
    QCOMPARE(again.pBar->getColor(), chosen);
    QVERIFY(again.presetButtons().first()->isChecked());
}

// ---- The selected object ----

void tst_GwColor::selectedObjectTakesChanges_data()
{
    // type is what the selected object reports, colorRow tells whether a preset colour is clicked
    // too, and changes lists the setter calls in order. One click on btnThick gives 5, 8, 16, 24
    // or 27 depending on the type.
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("colorRow");
    QTest::addColumn<QStringList>("changes");
    const QString white = QString::number(engineColor(QColor(Qt::white)));
    QTest::newRow("rectangle") << 2 << true << QStringList{"SetSize(5)", "SetColor(" + white + ")"};
    // An arrow has a filled head and a line, so one colour click sets both, the fill first.
    QTest::newRow("arrow: fill and line colour")
        << 4 << true << QStringList{"SetSize(8)", "SetFillColor(" + white + ")", "SetColor(" + white + ")"};
    QTest::newRow("line") << 6 << true << QStringList{"SetSize(5)", "SetColor(" + white + ")"};
    // Both clicks are made here as well, yet nothing may reach the object.
    QTest::newRow("airbrush: neither") << 7 << true << QStringList{};
    QTest::newRow("number: the font colour") << 8 << true << QStringList{"SetSize(24)", "SetColor(" + white + ")"};
    QTest::newRow("text in pixels") << 9 << true << QStringList{"SetSize(27)", "SetColor(" + white + ")"};
    QTest::newRow("blur") << 13 << false << QStringList{"SetSize(16)"};
    QTest::newRow("eraser") << 11 << false << QStringList{"SetSize(16)"};
}

void tst_GwColor::selectedObjectTakesChanges()
{
    QFETCH(int, type);
    QFETCH(bool, colorRow);
    QFETCH(QStringList, changes);
    FakeEngine &engine = FakeEngine::instance();
    // Set before the object is selected, since the toolbar asks for the type at that moment.
    engine.setResult("CCanvasShapeObject::GetType", type);
    ShownToolbar bar;
    QVERIFY(bar.show());
    QVERIFY(bar.click("btnRect"));
    QVERIFY(bar.click("btnEditItem"));
    QVERIFY(bar.sync());
    QCOMPARE(bar.pBar->getCurrentTool(), 1);
    bar.pBar->setSelectedShape(engine.shapeObject());
    QCOMPARE(bar.pBar->getShape(), type);
    QVERIFY(bar.child<QWidget>("btnDel")->isEnabled());
    QVERIFY(bar.child<QAbstractButton>("btnEditItem")->isChecked());
    // Drops the calls made by selecting, so that what follows comes from the two clicks alone.
    engine.clearCalls();
    QVERIFY(bar.click("btnThick"));
    if (colorRow) {
        QToolButton *pWhite = bar.presetButtons().at(1);
        QVERIFY(pWhite->isVisible());
        // The row settles once the number options moved it.
        QPoint ptLast;
        // The macro evaluates this repeatedly, and ptLast keeps the position between rounds. It
        // passes once two readings in a row agree, so the click can't land where the button was a
        // moment ago.
        QTRY_VERIFY([&] {
            const QPoint ptNow = pWhite->mapToGlobal(QPoint());
            const bool bSettled = ptNow == ptLast;
            ptLast = ptNow;
            return bSettled;
        }());
        QVERIFY(userClick(pWhite));
    }
    QVERIFY(bar.sync());
    // Getters are left out and the class prefix is cut, so "CCanvasShapeObject::SetSize(5)"
    // becomes "SetSize(5)".
    QStringList setCalls;
    for (const QString &call : engine.callsStartingWith("CCanvasShapeObject::Set"))
        setCalls << call.mid(QString("CCanvasShapeObject::").size());
    QCOMPARE(setCalls, changes);
    // Edit mode stays on: every change restarts it.
    QCOMPARE(bar.log.last(), QString("start(1)"));
}

// The fake object says it is a picture, which in edit mode would switch the page. While the text
// tool is active, a selection may do no more than enable deleting.
void tst_GwColor::selectionOutsideEditMode()
{
    FakeEngine &engine = FakeEngine::instance();
    engine.setResult("CCanvasShapeObject::GetType", CanvasShape_Image);
    ShownToolbar bar;
    QVERIFY(bar.show());
    QVERIFY(bar.click("btnText"));
    QVERIFY(bar.sync());
    engine.clearCalls();
    bar.pBar->setSelectedShape(engine.shapeObject());
    QVERIFY(bar.child<QWidget>("btnDel")->isEnabled());
    QVERIFY(!bar.child<QWidget>("spTransparency")->isEnabled());
    QVERIFY(!bar.child<QWidget>("btnShadow")->isEnabled());
    QCOMPARE(bar.page(), QString("pageArug"));
    QCOMPARE(bar.pBar->getShape(), 9);
    // Not even the type is asked for outside edit mode.
    QCOMPARE(engine.callsStartingWith("CCanvasShapeObject"), QStringList());
    // Null means that nothing is selected any more, so there is nothing to delete.
    bar.pBar->setSelectedShape(nullptr);
    QVERIFY(!bar.child<QWidget>("btnDel")->isEnabled());
}

void tst_GwColor::imageOpacityAndShadow()
{
    FakeEngine &engine = FakeEngine::instance();
    engine.setResult("CCanvasShapeObject::GetType", CanvasShape_Image);
    // The fake object keeps this value, and the spin box must show it on selection instead of a
    // value of its own.
    engine.shapeObject()->SetOpacity(70);
    ShownToolbar bar;
    QVERIFY(bar.show());
    QVERIFY(bar.click("btnRect"));
    QVERIFY(bar.click("btnEditItem"));
    QVERIFY(bar.sync());
    bar.pBar->setSelectedShape(engine.shapeObject());
    // Selecting a picture opens its page without a click on btnPicture, and on the editing part,
    // not the one for choosing a file.
    QCOMPARE(bar.page(), QString("pagePicture"));
    QCOMPARE(bar.child<QStackedWidget>("swPictureEdit")->currentWidget()->objectName(), QString("pagePictureEdit"));
    QVERIFY(bar.child<QAbstractButton>("btnPicture")->isChecked());
    auto *pOpacity = bar.child<QSpinBox>("spTransparency");
    QTRY_VERIFY(pOpacity->isVisible() && pOpacity->isEnabled());
    QCOMPARE(pOpacity->value(), 70); // the object's
    engine.clearCalls();
    QVERIFY(userClick(pOpacity));
    QVERIFY(xdoKeys({"ctrl+a"}));
    QVERIFY(xdoType("40"));
    QVERIFY(bar.sync());
    // Only the last call counts: typing "40" can pass through 4 on the way.
    QCOMPARE(engine.callsStartingWith("CCanvasShapeObject::SetOpacity").last(),
        QString("CCanvasShapeObject::SetOpacity(40)"));
    // The shadow pop-up: switched on, the object gets the 20-byte record.
    engine.clearCalls();
    whenFound([] { return shownWindow<ShadowSetDlg>(); },
        [](QWidget *pDialog) {
            auto *pBox = pDialog->findChild<QCheckBox *>("checkBoxShadow");
            pBox->click();
            pDialog->close();
        });
    QVERIFY(userClick(bar.child<QWidget>("btnShadow"))); // a modal pop-up: no sync
    QTRY_COMPARE(bar.child<QPushButton>("btnShadow")->text(), QString("Shadow"));
    const QStringList shadows = engine.callsStartingWith("CCanvasShapeObject::SetShadow");
    QVERIFY(!shadows.isEmpty());
    // Just the leading 1, the switched-on flag, is fixed here; the other fields follow the
    // pop-up's own values.
    QVERIFY2(shadows.last().startsWith("CCanvasShapeObject::SetShadow(1, "), qPrintable(shadows.last()));
}

// ---- Magnifier and whiteboard ----

void tst_GwColor::shadowRecord()
{
    ShadowInfo info;
    info.enabled = true;
    info.blur = 7;
    // Four different channel values reveal a swapped order. They are stored as 0x44112233, which
    // little-endian gives the bytes 33 22 11 44. The negative offset below checks the sign: -3
    // becomes fd ff ff ff.
    info.color = QColor(0x11, 0x22, 0x33, 0x44);
    info.offsetX = -3;
    info.offsetY = 5;
    const ShapeShadow shadow = ShadowRecord::toShapeShadow(info);
    // The 20 bytes the engine reads, little-endian.
    const unsigned char expected[20] = {1, 0, 0, 0, 7, 0, 0, 0, 0x33, 0x22, 0x11, 0x44, 0xfd, 0xff, 0xff, 0xff, 5, 0, 0, 0};
    // Comes before memcmp, which would otherwise read past the end of a shorter struct.
    QCOMPARE(sizeof(shadow), sizeof(expected));
    QVERIFY(std::memcmp(&shadow, expected, sizeof(expected)) == 0);
    const ShadowInfo back = ShadowRecord::fromShapeShadow(shadow);
    QCOMPARE(back.enabled, true);
    QCOMPARE(back.color, info.color);
    QCOMPARE(back.offsetX, -3);
    QCOMPARE(back.blur, 7);
    ShapeShadow odd = shadow;
    odd.enabled = 5; // any nonzero value is on
    QVERIFY(ShadowRecord::fromShapeShadow(odd).enabled);
}

void tst_GwColor::magnifierDefaultsAndTimes()
{
    FakeEngine &engine = FakeEngine::instance();
    ShownToolbar bar;
    QVERIFY(bar.show());
    // An easily recognised number that must come back as the last argument of scCreateMagnifier.
    bar.pBar->setZoomHostWindow(WId(77));
    auto *pTimes = bar.child<QComboBox>("cmbMagnify");
    engine.clearCalls();
    pTimes->setCurrentIndex(3); // closed: stored only
    QCOMPARE(YkSettings::instance()->applicationParam("ZoomMagnify").toInt(), 3);
    QCOMPARE(engine.callsStartingWith("CMagnifier"), QStringList());
    // Replaces the stored 3 before the magnifier opens.
    pTimes->setCurrentIndex(1);
    QVERIFY(bar.click("btnZoom"));
    QVERIFY(bar.sync());
    // value(0) gives an empty string if nothing was created, so the comparison fails instead of
    // the list access.
    const QString created = engine.callsStartingWith("scCreateMagnifier").value(0);
    QCOMPARE(created, QString("scCreateMagnifier(2, 1, 0, %1, 0, 77)").arg(engineColor(bar.pBar->zoomColor())));
    QCOMPARE(bar.log, QStringList({"stop(0)", "zoom(1)"}));
    QCOMPARE(bar.page(), QString("pageZoom"));
    QVERIFY(bar.child<QAbstractButton>("btnZoomSize2")->isChecked());
    QVERIFY(bar.child<QAbstractButton>("btnBorderMagnify")->isChecked());
    QVERIFY(bar.child<QAbstractButton>("btnZoomCircle")->isChecked());
    engine.clearCalls();
    QVERIFY(bar.click("btnZoomRect"));
    QVERIFY(bar.click("btnZoomSize1"));
    QVERIFY(bar.sync());
    // With the magnifier open, each click reaches it at once, in click order. The digit in a
    // button's name is not the value sent: btnZoomSize1 sends 2.
    QCOMPARE(engine.callsStartingWith("CMagnifier"), QStringList({"CMagnifier::SetShape(1)", "CMagnifier::SetSize(2)"}));
    QCOMPARE(YkSettings::instance()->applicationParam("ZoomShape").toInt(), 1);
    QVERIFY(bar.click("btnZoom"));
    QVERIFY(bar.sync());
    QVERIFY(engine.calls().contains("CMagnifier::Release()"));
    QCOMPARE(bar.log, QStringList({"stop(0)", "zoom(1)", "stop(0)"})); // closing says nothing more
    QCOMPARE(bar.page(), QString("pageNoEdit"));
}

void tst_GwColor::whiteboardReportsItsTool()
{
    ShownToolbar bar;
    QVERIFY(bar.show());
    QVERIFY(bar.click("btnRect"));
    QVERIFY(bar.click("btnWhiteboard"));
    QVERIFY(bar.sync());
    // The whiteboard is reported as tool 16 to RecordControl alone; the owner gets no start(16).
    QVERIFY(RecordControl::instance()->usedTools().contains(16));
    QCOMPARE(bar.page(), QString("pageWhiteboard"));
    // The signal carries the index plus one, here 3, because 0 is kept for "closed".
    bar.child<QComboBox>("cmbWhiteboard")->setCurrentIndex(2);
    QVERIFY(bar.click("btnWhiteboard"));
    QVERIFY(bar.sync());
    // Opening ends the rectangle with stop(0) first, while closing sends whiteboard(0) with no
    // further stop.
    QCOMPARE(bar.log, QStringList({"start(2)", "stop(0)", "whiteboard(1)", "whiteboard(3)", "whiteboard(0)"}));
    QCOMPARE(bar.page(), QString("pageNoEdit"));
    QVERIFY(!bar.child<QAbstractButton>("btnWhiteboard")->isChecked());
}

QTEST_MAIN(tst_GwColor)
#include "tst_GwColor.moc"
