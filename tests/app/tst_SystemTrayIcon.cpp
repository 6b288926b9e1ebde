// The tray icon's menu in each of its states, its hotkey texts, its frame
// lists and its activation.
#include "Framework/YkSettings.h"
#include "app/YkSystemTrayIcon.h"
#include "hotkeys/HotkeyManage.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QKeySequence>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QSystemTrayIcon>

namespace {

// The visible entries of a menu, top to bottom.
QStringList visibleTexts(const QMenu *pMenu)
{
    QStringList lstTexts;
    for (QAction *pAction : pMenu->actions()) {
        // A submenu is listed by the title of its menu, any other entry by its own text, which
        // includes the tab and the hotkey after it.
        if (pAction->isVisible())
            lstTexts << (pAction->menu() ? pAction->menu()->title() : pAction->text());
    }
    return lstTexts;
}

// Finds the first entry whose text begins with strStart, hidden ones included, so a test can hold
// an entry before it is shown. Matching the start leaves the hotkey after the tab free to change.
// The result is null when nothing matches.
QAction *entry(const QMenu *pMenu, const QString &strStart)
{
    for (QAction *pAction : pMenu->actions()) {
        if (pAction->text().startsWith(strStart))
            return pAction;
    }
    return nullptr;
}

} // namespace

// All tests share one tray icon, so its state, icons and texts carry over from one test to the
// next. Tests that look at visible entries therefore set a state first, and the hotkey tests put
// the texts they change back.
class TestSystemTrayIcon : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Runs after the last test, while the application object made by QTEST_MAIN still exists.
    void cleanupTestCase() { YkSystemTrayIcon::release(); }
    void menuOfEachState_data();
    void menuOfEachState();
    void snapshotSubmenu();
    void hotkeyTextChangesOnlyItsEntries();
    void changedHotkeyReachesTheMenu();
    void framesFromPropertyText_data();
    void framesFromPropertyText();
    void singleClickOnly();
    void floatPanelEntriesToggle();

private:
    YkSystemTrayIcon *tray() { return YkSystemTrayIcon::instance(); }
};

void TestSystemTrayIcon::initTestCase()
{
    // The keys are written before the first call to tray(), because the texts expected in the
    // tests below contain them.
    YkSettings *pSettings = YkSettings::instance();
    // Past the first run: the keys below are kept as they are.
    pSettings->setApplicationParam("bFirst", false);
    pSettings->setApplicationParam("HotKey/HotKeyStop", "Alt+S");
    pSettings->setApplicationParam("HotKey/HotKeyPause", "Alt+R");
    pSettings->setApplicationParam("HotKey/HotKeyShot", "Alt+C");
    pSettings->setApplicationParam("HotKey/HotKeyPanel", "");
    QVERIFY(tray()->menu());
    // The menu the tests inspect must also be the one the desktop opens for the icon.
    QCOMPARE(tray()->contextMenu(), tray()->menu());
}

void TestSystemTrayIcon::menuOfEachState_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("entries");
    // Start and Stop share one hotkey, and so do Pause and Resume.
    const QString start = "Start\tAlt+S", stop = "Stop\tAlt+S", pause = "Pause\tAlt+R",
                  resume = "Resume\tAlt+R";
    // The float panel entry has no key to show but keeps its tab, so the expected text ends with
    // one.
    const QString shot = "Snapshot\tAlt+C", hideFloat = "Hide float panel\t";
    // Snapshot is a submenu in the normal state and shows no key of its own. In the recording,
    // camera and mirror states a plain entry with Alt+C takes its place.
    QTest::newRow("normal") << "normal" << QStringList{start, "Snapshot", "Preferences", "Exit"};
    QTest::newRow("normal with main window")
        << "normal+main" << QStringList{start, "Snapshot", "Preferences", "Show main window", "Exit"};
    QTest::newRow("recording") << "recording" << QStringList{pause, stop, shot, hideFloat};
    QTest::newRow("recording without snapshot") << "recording-noshot" << QStringList{pause, stop, hideFloat};
    QTest::newRow("paused") << "paused" << QStringList{resume, stop, shot, hideFloat};
    QTest::newRow("resumed") << "resumed" << QStringList{pause, stop, shot, hideFloat};
    // Stopping leaves the menu empty; it does not return to the normal entries by itself.
    QTest::newRow("stopped") << "stopped" << QStringList{};
    QTest::newRow("camera") << "camera" << QStringList{start, shot, hideFloat};
    QTest::newRow("mirror connected") << "mirror" << QStringList{start, shot, hideFloat};
    QTest::newRow("mirror without snapshots") << "mirror-noshot" << QStringList{start, hideFloat};
    QTest::newRow("mirror not connected") << "mirror-off" << QStringList{};
}

void TestSystemTrayIcon::menuOfEachState()
{
    QFETCH(QString, state);
    QFETCH(QStringList, entries);
    YkSystemTrayIcon *t = tray();
    // The icon outlives the rows, so the flag set by the mirror-noshot row is cleared first.
    // Otherwise a row run after it could miss its snapshot entry.
    t->setSnapshotHidden(false);
    if (state == "normal")
        t->setNormalState(false);
    else if (state == "normal+main")
        t->setNormalState(true);
    else if (state == "recording")
        t->setRecordingState(true);
    else if (state == "recording-noshot")
        t->setRecordingState(false);
    else if (state == "paused") {
        // Paused, resumed and stopped are reached through a recording, so these rows check the
        // change from one state to the next and not just the last call.
        t->setRecordingState(true);
        t->setPausedState();
    } else if (state == "resumed") {
        t->setRecordingState(true);
        t->setPausedState();
        t->setResumedState();
    } else if (state == "stopped") {
        t->setRecordingState(true);
        t->setStoppedState();
    } else if (state == "camera")
        t->setCameraState();
    else if (state == "mirror")
        t->setMirrorState(true);
    else if (state == "mirror-noshot") {
        // Set before the state, so that setMirrorState already finds the snapshot hidden.
        t->setSnapshotHidden(true);
        t->setMirrorState(true);
    } else if (state == "mirror-off")
        t->setMirrorState(false);
    QCOMPARE(visibleTexts(t->menu()), entries);
    // Recording, paused, stopped and camera count as normal here too. Just the three mirror rows
    // expect false, even the one that is not connected.
    QCOMPARE(t->isNormalState(), !state.startsWith("mirror"));
}

void TestSystemTrayIcon::snapshotSubmenu()
{
    tray()->setNormalState(false);
    const QStringList texts = visibleTexts(tray()->snapshotMenu());
    QCOMPARE(texts.size(), 3);
    QCOMPARE(texts.at(0), QString("Screen Capture\tAlt+C"));
    // No key is set for these two in initTestCase, so the text is compared only up to the tab.
    QVERIFY(texts.at(1).startsWith("Scrolling Window\t"));
    QVERIFY(texts.at(2).startsWith("Popup Menu Capture\t"));
    // Hiding every entry leaves the submenu's own entries alone.
    tray()->hideAllActions();
    QCOMPARE(visibleTexts(tray()->menu()), QStringList());
    QCOMPARE(visibleTexts(tray()->snapshotMenu()).size(), 3);
}

void TestSystemTrayIcon::hotkeyTextChangesOnlyItsEntries()
{
    YkSystemTrayIcon *t = tray();
    // Both entries are looked up before their texts change, as entry() could not find them under
    // the stale texts.
    QAction *pStart = entry(t->menu(), "Start");
    QAction *pPause = entry(t->menu(), "Pause");
    pStart->setText("stale");
    pPause->setText("stale too");
    t->onHotkeyTextChanged(5); // shown by no entry
    QCOMPARE(pStart->text(), QString("stale"));
    // Index 0 is the key of Start. Pause keeps its stale text, which shows that the other entries
    // are not rewritten along the way.
    t->onHotkeyTextChanged(0);
    QCOMPARE(pStart->text(), QString("Start\tAlt+S"));
    QCOMPARE(pPause->text(), QString("stale too"));
    // Rewrites the texts whichever key changed, which also clears the stale text left on Pause.
    t->retranslate();
    QCOMPARE(pPause->text(), QString("Pause\tAlt+R"));
}

void TestSystemTrayIcon::changedHotkeyReachesTheMenu()
{
    QAction *pStart = entry(tray()->menu(), "Start");
    HotkeyManage::instance()->setHotkey(QKeySequence("Ctrl+F3"), 0);
    // QTRY_COMPARE keeps the event loop running and compares again until it times out, so the new
    // text may arrive after setHotkey has returned.
    QTRY_COMPARE(pStart->text(), QString("Start\tCtrl+F3"));
    // Puts the key back, since other tests expect Alt+S in the shared menu.
    HotkeyManage::instance()->setHotkey(QKeySequence("Alt+S"), 0);
    QTRY_COMPARE(pStart->text(), QString("Start\tAlt+S"));
}

void TestSystemTrayIcon::framesFromPropertyText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("frames");
    // The text is split at each semicolon and empty parts count: "" gives one part, "a.png;;b.png"
    // gives three. Only the number is compared, so the names need no files behind them.
    QTest::newRow("empty text: one empty frame") << "" << 1;
    QTest::newRow("two files") << "a.png;b.png" << 2;
    QTest::newRow("empty middle part kept") << "a.png;;b.png" << 3;
}

void TestSystemTrayIcon::framesFromPropertyText()
{
    QFETCH(QString, text);
    QFETCH(int, frames);
    YkSystemTrayIcon *t = tray();
    // Selects the list left by the row before, so that the count taken next belongs to the normal
    // icons. In table order the second row starts with 1 frame, still has 1 after setNormalIcons
    // and gets 2 from the second setNormalState.
    t->setNormalState(false);
    const int before = t->currentFrameCount();
    t->setNormalIcons(text);
    QCOMPARE(t->normalIcons(), text);
    // The icon keeps its frames until a state selects the new list.
    QCOMPARE(t->currentFrameCount(), before);
    t->setNormalState(false);
    QCOMPARE(t->currentFrameCount(), frames);
}

void TestSystemTrayIcon::singleClickOnly()
{
    QSignalSpy spy(tray(), &YkSystemTrayIcon::activeTriggered);
    // The signal is emitted directly in place of a desktop's click. Trigger is the plain single
    // click; the three other reasons must not raise activeTriggered.
    emit tray()->activated(QSystemTrayIcon::DoubleClick);
    emit tray()->activated(QSystemTrayIcon::Context);
    emit tray()->activated(QSystemTrayIcon::MiddleClick);
    // Checked before the single click, so the count of 1 below can come from that click alone.
    QCOMPARE(spy.count(), 0);
    emit tray()->activated(QSystemTrayIcon::Trigger);
    QCOMPARE(spy.count(), 1);
}

void TestSystemTrayIcon::floatPanelEntriesToggle()
{
    YkSystemTrayIcon *t = tray();
    t->setRecordingState(true);
    // Recording shows the hide entry and keeps the show entry hidden; both are found because
    // entry() ignores visibility.
    QAction *pHide = entry(t->menu(), "Hide float panel");
    QAction *pShow = entry(t->menu(), "Show float panel");
    QSignalSpy hidden(t, &YkSystemTrayIcon::hideFloatTriggered);
    // Triggering either entry swaps the two, so the menu offers only the action that fits the
    // panel's state.
    pHide->trigger();
    QCOMPARE(hidden.count(), 1);
    QVERIFY(pShow->isVisible());
    QVERIFY(!pHide->isVisible());
    pShow->trigger();
    QVERIFY(pHide->isVisible());
    QVERIFY(!pShow->isVisible());
    // Makes the same swap from code, without a menu click.
    t->setFloatPanelHidden(true);
    QVERIFY(pShow->isVisible() && !pHide->isVisible());
    // Hides both entries, although the panel still counts as hidden and the show entry was visible
    // until now.
    t->setFloatPanelActionsVisible(false);
    QVERIFY(!pShow->isVisible() && !pHide->isVisible());
}

QTEST_MAIN(TestSystemTrayIcon)
#include "tst_SystemTrayIcon.moc"
