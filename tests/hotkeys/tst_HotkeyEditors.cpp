/*
 * Sends synthetic pointer and key events through a second X connection to the hotkey dialogs and
 * the settings page, then compares the fields' texts with the keys HotkeyManage holds, to see when
 * an edit is really stored. init() rewrites the settings before a test uses the manager, and
 * cleanup() releases it, so edits do not leak into the next run. A polling timer closes message
 * boxes, collects their texts and runs actions queued for a dialog, even while a modal loop holds
 * up the test body. Input comes back through the server, so results are awaited rather than read
 * at once.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>
#include <QByteArray>
#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Framework/ui/YkFrameTitleBar.h"
#include "Framework/ui/YkMessageBox.h"
#include "hotkeys/CustomLineEdit.h"
#include "hotkeys/DlgHotKeyMessage.h"
#include "hotkeys/DlgOptionHotKey.h"
#include "hotkeys/FrmHotkeyManger.h"
#include "hotkeys/HotkeyManage.h"
#include "os/HotkeyGrabber.h"
#include "support/PostedEvents.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// The hotkey editors as a user meets them, in each shipped skin: the panel
// editor, the settings page (alone and in Preferences) and the occupied-key
// notice, driven by real clicks and key presses on the X server.
class TestHotkeyEditors : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void panelEditorShowsTheKeys();
    void panelEditorRefusesATakenKey();
    void panelEditorBackspaceRemovesAKey();
    void panelEditorEscOnlyForExitEditing();
    void panelEditorResetAndOk();
    void settingsPageDuplicatesAndAnnotationKeys();
    void settingsPageRestoreAndChanges();
    void settingsPageBackgroundClickEndsCapture();
    void noticeCloseStoresDontRemind();
    void noticeOkSavesAndLinkOpensEditor();

private:
    void press(const QList<KeySym> &keys);
    // A negative x, as in the default, means the centre of the widget; other points are in the
    // widget's own coordinates.
    void click(QWidget *pWidget, QPoint local = QPoint(-1, -1));
    void focusField(CustomLineEdit *pField);
    // Shows a window and waits until it is in its place on the screen.
    void showWindow(QWidget *pWindow);
    // Watches for message boxes from now on: each is read and closed with a
    // click on its OK button. Returns the texts seen.
    void watchMessages();
    // Runs action once a dialog of the class is shown (while a modal loop runs).
    void whenShown(const char *className, const std::function<void(QWidget *)> &action);
    CustomLineEdit *field(QWidget *pWindow, const char *name);
    // Clicks the button until its window has gone: a window just shown may
    // still be moved by the window manager, and a click where it was misses.
    void clickUntilGone(QWidget *pButton, int nTries = 0);

    // A connection used for XTest requests only. Qt has its own, so nothing flushes this one
    // unless the helpers do.
    Display *m_pDisplay = nullptr;
    QTimer m_watch;
    // Grows through one test and is emptied by init(), so the tests compare running totals: a
    // second refusal makes the size 2.
    QStringList m_lstMessages;
    // Class name and action for dialogs still to come. An entry is taken out when its dialog turns
    // up, so each action runs at most once.
    QList<std::pair<QByteArray, std::function<void(QWidget *)>>> m_lstWaiting;
    // Owns the settings pages created with new; deleting it in cleanup() deletes them too.
    QWidget *m_pHost = nullptr;
};

// Rows added in the data function of initTestCase are global: Qt Test repeats every test function
// for each of them, with init() and cleanup() around each run.
void TestHotkeyEditors::initTestCase_data()
{
    // The column name has to match the one init() fetches with QFETCH_GLOBAL.
    QTest::addColumn<QString>("skin");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
}

void TestHotkeyEditors::initTestCase()
{
    // A null name makes Xlib take the server from the DISPLAY environment variable.
    m_pDisplay = XOpenDisplay(nullptr);
    QVERIFY(m_pDisplay);
    m_watch.setInterval(50);
    // The timer also fires inside nested event loops, so a box opened with a modal loop is still
    // found and closed while the test body is blocked.
    connect(&m_watch, &QTimer::timeout, this, [this] {
        for (QWidget *pTop : QApplication::topLevelWidgets()) {
            // The property marks a window as handled. Without it the next tick, 50 ms later, would
            // record the same box again, because its first click comes only after 300 ms.
            if (!pTop->isVisible() || pTop->property("seenByTest").toBool())
                continue;
            if (auto *pBox = qobject_cast<YkMessageBox *>(pTop)) {
                pTop->setProperty("seenByTest", true);
                m_lstMessages << pBox->labelInfo();
                // Only schedules the clicks and returns, so the timer slot is not held up while
                // the box closes.
                clickUntilGone(pBox->button(QMessageBox::Ok));
                continue;
            }
            for (int i = 0; i < m_lstWaiting.size(); ++i) {
                // Compares the exact class name by content; a window of a derived class does not
                // match.
                if (m_lstWaiting.at(i).first == pTop->metaObject()->className()) {
                    pTop->setProperty("seenByTest", true);
                    // Taken out of the list before it runs, so a second window of the same class
                    // needs its own entry. The break below also keeps the loop from going on with
                    // shifted indexes.
                    const auto action = m_lstWaiting.takeAt(i).second;
                    // The window is the context object of the timer: if it is destroyed within the
                    // 300 ms, the action is dropped and never sees a dangling pointer.
                    QTimer::singleShot(300, pTop, [action, pTop] { action(pTop); });
                    break;
                }
            }
        }
    });
}

void TestHotkeyEditors::cleanupTestCase()
{
    XCloseDisplay(m_pDisplay);
}

// The settings are written first, because the manager reads its keys from them when it is created,
// and cleanup() has released the previous one.
void TestHotkeyEditors::init()
{
    QFETCH_GLOBAL(QString, skin);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    YkSettings::instance()->setApplicationParam("bFirst", false);
    YkSettings::instance()->setApplicationParam("Remind/Hotkey", true);
    // Puts every action back to its default key, since several tests store other keys through OK
    // or a save.
    for (int i = 0; i < HotkeyTypeCount; ++i)
        YkSettings::instance()->setApplicationParam(
            "HotKey/" + HotkeyManage::actionName(i), HotkeyManage::defaultKey(i));
    m_lstMessages.clear();
    m_lstWaiting.clear();
    m_watch.start();
    m_pHost = new QWidget;
    m_pHost->resize(700, 500);
    m_pHost->move(200, 100);
    showWindow(m_pHost);
}

void TestHotkeyEditors::cleanup()
{
    // Stopped before the windows go, so no tick looks for dialogs during teardown.
    m_watch.stop();
    // Takes the child pages with it while the manager still exists; the manager is released only
    // afterwards.
    delete m_pHost;
    m_pHost = nullptr;
    HotkeyManage::release();
}

// Keys go down in the given order and up in reverse, so modifiers are held around the main key:
// Alt and S give Alt down, S down, S up, Alt up.
void TestHotkeyEditors::press(const QList<KeySym> &keys)
{
    for (KeySym key : keys)
        XTestFakeKeyEvent(m_pDisplay, XKeysymToKeycode(m_pDisplay, key), True, 0);
    for (int i = keys.size() - 1; i >= 0; --i)
        XTestFakeKeyEvent(m_pDisplay, XKeysymToKeycode(m_pDisplay, keys.at(i)), False, 0);
    // The requests sit in Xlib's output buffer until flushed; without this the server might not
    // see the keys while the test waits for their effect.
    XFlush(m_pDisplay);
}

void TestHotkeyEditors::click(QWidget *pWidget, QPoint local)
{
    // XTest moves the pointer in screen coordinates, so the point is mapped at the moment of the
    // click. If the window moves afterwards, the click misses.
    const QPoint global = pWidget->mapToGlobal(local.x() < 0 ? pWidget->rect().center() : local);
    // Screen -1 means the screen the pointer is on already.
    XTestFakeMotionEvent(m_pDisplay, -1, global.x(), global.y(), 0);
    XTestFakeButtonEvent(m_pDisplay, 1, True, 0);
    XTestFakeButtonEvent(m_pDisplay, 1, False, 0);
    XFlush(m_pDisplay);
}

// Returns at once and works through single-shot timers, each pass scheduling the next. Passes with
// nTries 0 to 5 click with the pointer, at about 300 to 1800 ms; the pass with 6 presses the
// button directly and ends the chain.
void TestHotkeyEditors::clickUntilGone(QWidget *pButton, int nTries)
{
    // The button may be deleted together with its box between two passes; the guarded pointer then
    // turns null and the chain stops.
    QPointer<QWidget> pGuard = pButton;
    QTimer::singleShot(300, this, [this, pGuard, nTries] {
        if (!pGuard || !pGuard->isVisible())
            return;
        // A box the window manager has not placed yet on a loaded machine:
        // after some misses the button is pressed from here.
        if (nTries >= 6) {
            qInfo("%s pressed without the pointer", qPrintable(pGuard->objectName()));
            if (auto *pAbstract = qobject_cast<QAbstractButton *>(pGuard.data()))
                pAbstract->click();
            return;
        }
        click(pGuard);
        clickUntilGone(pGuard, nTries + 1);
    });
}

// The QVERIFY checks in here leave only this helper: a failure is recorded, but the calling test
// goes on to its next line.
void TestHotkeyEditors::showWindow(QWidget *pWindow)
{
    pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(pWindow));
    // The window manager may still place it: wait until it stays put.
    QPoint last = pWindow->mapToGlobal(QPoint());
    // Two equal positions in a row end the wait. A window still moving after 50 rounds is accepted
    // without a failure.
    for (int i = 0; i < 50; ++i) {
        QVERIFY(waitPastTimers(100));
        const QPoint now = pWindow->mapToGlobal(QPoint());
        if (now == last)
            break;
        last = now;
    }
}

void TestHotkeyEditors::watchMessages()
{
    m_lstMessages.clear();
}

void TestHotkeyEditors::whenShown(const char *className, const std::function<void(QWidget *)> &action)
{
    // Only queues the action; a tick of the watch timer starts it. Queue it before the click that
    // opens the dialog, because a modal loop may keep the test body from getting any further.
    m_lstWaiting << std::make_pair(QByteArray(className), action);
}

CustomLineEdit *TestHotkeyEditors::field(QWidget *pWindow, const char *name)
{
    auto *pField = pWindow->findChild<CustomLineEdit *>(name);
    // QVERIFY2 contains a bare return, which does not fit a function returning a pointer, so it
    // runs inside a void lambda. It therefore leaves only the lambda, and the pointer is returned
    // even when it is null.
    [&] { QVERIFY2(pField, name); }();
    return pField;
}

// Leaves the field ready to capture: visible, focused, and with hotkey triggering off, so that
// keys pressed next are recorded and do not start an action.
void TestHotkeyEditors::focusField(CustomLineEdit *pField)
{
    // A pointer click reaches only what is on the screen, so every scroll area around the field is
    // scrolled until the field shows.
    for (QWidget *p = pField->parentWidget(); p; p = p->parentWidget()) {
        if (auto *pScroll = qobject_cast<QScrollArea *>(p))
            pScroll->ensureWidgetVisible(pField);
    }
    // Lets the scrolling take effect before click() works out the field's screen position.
    QVERIFY(waitForPostedEvents());
    click(pField);
    QTRY_VERIFY(pField->hasFocus());
    QVERIFY(!HotkeyManage::instance()->isTriggerEnabled());
}

void TestHotkeyEditors::panelEditorShowsTheKeys()
{
    DlgOptionHotKey editor(m_pHost);
    showWindow(&editor);
    // Object names of the fields with the text expected for the default keys; an action without a
    // key shows "No Hotkey".
    const QMap<QString, QString> shown = {{"editKeyZoom", "Ctrl+Shift+R"}, {"editKeyEditEnter", "Ctrl+Shift+E"},
        {"editKeyPickerSwitch", "Ctrl+Shift+Q"}, {"editKeyRevoke", "Alt+Z"}, {"editKeyRedo", "Ctrl+Shift+Z"},
        {"edtKeyEraser", "Alt+E"}, {"edtKeyClearScreen", "Alt+Del"}, {"edtKeyEditEsc", "Esc"},
        {"edtKeyRectangle", "No Hotkey"}, {"editKeyText", "No Hotkey"}, {"editKeyPictures", "No Hotkey"}};
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        QCOMPARE(field(&editor, qPrintable(it.key()))->text(), it.value());
    QCOMPARE(editor.findChildren<CustomLineEdit *>().size(), 19);
    // A key that is free must not be labelled "Normal" in this dialog, unlike in the countdown
    // tips.
    for (QLabel *pLabel : editor.findChildren<QLabel *>())
        QVERIFY2(pLabel->text() != "Normal", qPrintable(pLabel->objectName()));
    QCOMPARE(editor.windowTitle(), QString("Settings"));
    // Centred on its opener.
    const QPoint centre = editor.geometry().center();
    const QPoint anchor = m_pHost->geometry().center();
    // The horizontal and vertical offsets together may be at most 5 pixels: 3 and 2 pass, 3 and 3
    // fail.
    QVERIFY2((centre - anchor).manhattanLength() < 6, qPrintable(QString("%1,%2").arg(centre.x()).arg(centre.y())));
    // Either there is no close button at all, or it exists but is hidden.
    QVERIFY(!editor.titleBar()->findChild<QWidget *>("btnClose")
        || !editor.titleBar()->findChild<QWidget *>("btnClose")->isVisible());
}

void TestHotkeyEditors::panelEditorRefusesATakenKey()
{
    DlgOptionHotKey editor(m_pHost);
    showWindow(&editor);
    // Watches for actions fired by the keys that are typed into the fields below.
    QSignalSpy triggered(HotkeyManage::instance(), &HotkeyManage::hotkeyPressEvent);
    CustomLineEdit *pUndo = field(&editor, "editKeyRevoke");
    focusField(pUndo);
    // Alt+S is the default start key, so it belongs to another action than the one being edited.
    press({XK_Alt_L, XK_s});
    QTRY_COMPARE(m_lstMessages, QStringList{"The hotkey is already in use, please change it."});
    // The text is recorded before the box is clicked away. Waiting until no modal window but the
    // editor is left keeps the next click from landing on the box.
    QTRY_VERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == &editor);
    QCOMPARE(pUndo->text(), QString("Alt+Z"));
    // The start key did not start anything meanwhile.
    QVERIFY(waitForPostedEvents());
    QCOMPARE(triggered.count(), 0);
    // Another taken key, one the dialog shows: Ctrl+Shift+E in "Redo:".
    CustomLineEdit *pRedo = field(&editor, "editKeyRedo");
    focusField(pRedo);
    press({XK_Control_L, XK_Shift_L, XK_e});
    // The list is not cleared in between, so the second refusal shows as a total of 2.
    QTRY_COMPARE(m_lstMessages.size(), 2);
    QTRY_COMPARE(pRedo->text(), QString("Ctrl+Shift+Z"));
}

void TestHotkeyEditors::panelEditorBackspaceRemovesAKey()
{
    HotkeyManage *manager = HotkeyManage::instance();
    DlgOptionHotKey editor(m_pHost);
    showWindow(&editor);
    CustomLineEdit *pUndo = field(&editor, "editKeyRevoke");
    focusField(pUndo);
    press({XK_BackSpace});
    QTRY_COMPARE(pUndo->text(), QString("No Hotkey"));
    // A free key in another row is taken as it is.
    CustomLineEdit *pLine = field(&editor, "editKeyLine");
    focusField(pLine);
    press({XK_Control_L, XK_Alt_L, XK_l});
    QTRY_COMPARE(pLine->text(), QString("Ctrl+Alt+L"));
    // The field shows "No Hotkey" already, but the manager keeps the old key until OK.
    QCOMPARE(manager->getHotkey(HotKeyRevoke).toString(), QString("Alt+Z"));
    QSignalSpy changed(manager, &HotkeyManage::sgChangeText);
    click(editor.findChild<QPushButton *>("btnOK"));
    QTRY_VERIFY(!editor.isVisible());
    // OK reports every hotkey type, not just the two that were changed.
    QCOMPARE(changed.count(), HotkeyTypeCount);
    // "No Hotkey" in the field is stored as an empty key sequence.
    QVERIFY(manager->getHotkey(HotKeyRevoke).toString().isEmpty());
    QCOMPARE(manager->getHotkey(HotKeyLine).toString(), QString("Ctrl+Alt+L"));
    // The last edited field had switched triggering off; closing the editor has to switch it on
    // again.
    QVERIFY(manager->isTriggerEnabled());
    QVERIFY(m_lstMessages.isEmpty());
}

void TestHotkeyEditors::panelEditorEscOnlyForExitEditing()
{
    DlgOptionHotKey editor(m_pHost);
    showWindow(&editor);
    CustomLineEdit *pRedo = field(&editor, "editKeyRedo");
    focusField(pRedo);
    // Escape must leave no trace here, which cannot be awaited by itself. F7 follows as a marker:
    // once it shows, Escape has been dealt with, and had Escape closed the dialog, F7 would not
    // have been recorded.
    press({XK_Escape});
    press({XK_F7});
    QTRY_COMPARE(pRedo->text(), QString("F7"));
    CustomLineEdit *pExit = field(&editor, "edtKeyEditEsc");
    focusField(pExit);
    // The field starts with "Esc", so it is emptied first; otherwise capturing Escape would change
    // nothing that the test could see.
    press({XK_BackSpace});
    QTRY_COMPARE(pExit->text(), QString("No Hotkey"));
    press({XK_Escape});
    QTRY_COMPARE(pExit->text(), QString("Esc"));
    QVERIFY(editor.isVisible());
}

void TestHotkeyEditors::panelEditorResetAndOk()
{
    HotkeyManage *manager = HotkeyManage::instance();
    // Set before the editor is built, so that it opens with keys that differ from the defaults.
    manager->setHotkey(QKeySequence("Ctrl+Alt+T"), HotKeyText);
    manager->setHotkey(QKeySequence("Ctrl+Alt+U"), HotKeyRevoke);
    DlgOptionHotKey editor(m_pHost);
    showWindow(&editor);
    QCOMPARE(field(&editor, "editKeyText")->text(), QString("Ctrl+Alt+T"));
    click(editor.findChild<QPushButton *>("btnReset"));
    QTRY_COMPARE(field(&editor, "editKeyText")->text(), QString("No Hotkey"));
    QCOMPARE(field(&editor, "editKeyRevoke")->text(), QString("Alt+Z"));
    // Nothing is stored before OK.
    QCOMPARE(manager->getHotkey(HotKeyText).toString(), QString("Ctrl+Alt+T"));
    QSignalSpy changed(manager, &HotkeyManage::sgChangeText);
    click(editor.findChild<QPushButton *>("btnOK"));
    QTRY_VERIFY(!editor.isVisible());
    QCOMPARE(changed.count(), HotkeyTypeCount);
    QVERIFY(manager->getHotkey(HotKeyText).toString().isEmpty());
    QCOMPARE(manager->getHotkey(HotKeyRevoke).toString(), QString("Alt+Z"));
    // The start key had its default all along, so saving all types must leave it as it was.
    QCOMPARE(manager->getHotkey(HotKeyStop).toString(), QString("Alt+S"));
}

void TestHotkeyEditors::settingsPageDuplicatesAndAnnotationKeys()
{
    // The host owns the page, so there is no delete here. It is a child widget without a window of
    // its own, which is why the wait below is for the host.
    auto *pPage = new FrmHotkeyManger(m_pHost);
    pPage->resize(618, 420);
    pPage->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pHost));
    QCOMPARE(field(pPage, "editKeyStartOrStop")->text(), QString("Alt+S"));
    CustomLineEdit *pShot = field(pPage, "editKeyScreenshot");
    focusField(pShot);
    // Alt+S is held by the start field on the same page, so it is refused and the old key comes
    // back.
    press({XK_Alt_L, XK_s});
    QTRY_COMPARE(m_lstMessages.size(), 1);
    QCOMPARE(m_lstMessages.first(), QString("The hotkey is already in use, please change it."));
    QTRY_COMPARE(pShot->text(), QString("Alt+C"));
    // The redo key belongs to the panel editor: accepted here.
    focusField(pShot);
    press({XK_Control_L, XK_Shift_L, XK_z});
    QTRY_COMPARE(pShot->text(), QString("Ctrl+Shift+Z"));
    // A refusal would arrive late, so pending events are handled before the count is compared;
    // otherwise the check could pass too early.
    QVERIFY(waitForPostedEvents());
    QCOMPARE(m_lstMessages.size(), 1);
    QVERIFY(pPage->isChanged());
}

void TestHotkeyEditors::settingsPageRestoreAndChanges()
{
    HotkeyManage *manager = HotkeyManage::instance();
    manager->setHotkey(QKeySequence("Ctrl+Alt+1"), HotKeyFloatBall);
    manager->setHotkey(QKeySequence("Ctrl+Alt+2"), HotKeyWebcam);
    auto *pPage = new FrmHotkeyManger(m_pHost);
    pPage->resize(618, 420);
    pPage->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pHost));
    // The two keys set above are not the defaults, yet the page counts as unchanged: it is
    // measured against the stored keys.
    QVERIFY(!pPage->isChanged());
    CustomLineEdit *pBar = field(pPage, "edtKeyShowToolBar");
    focusField(pBar);
    press({XK_Control_L, XK_Alt_L, XK_3});
    QTRY_COMPARE(pBar->text(), QString("Ctrl+Alt+3"));
    QVERIFY(pPage->isChanged());
    click(pPage->findChild<QLabel *>("lblRestore"));
    QTRY_COMPARE(field(pPage, "edtKeyCamera")->text(), QString("Alt+W"));
    // Rows 7 and 8 keep theirs.
    QCOMPARE(field(pPage, "edtKeyShowFloatBall")->text(), QString("Ctrl+Alt+1"));
    QCOMPARE(pBar->text(), QString("Ctrl+Alt+3"));
    // Restoring is an unsaved edit as well: the page shows Alt+W for the camera while the manager
    // still holds Ctrl+Alt+2.
    QVERIFY(pPage->isChanged());
    // Only a save reaches the manager.
    QCOMPARE(manager->getHotkey(HotKeyWebcam).toString(), QString("Ctrl+Alt+2"));
    QSignalSpy changed(manager, &HotkeyManage::sgChangeText);
    pPage->saveHotkeys();
    // Saving the page sends 12 signals, fewer than the panel editor's OK, which sends one for each
    // hotkey type.
    QCOMPARE(changed.count(), 12);
    QCOMPARE(manager->getHotkey(HotKeyWebcam).toString(), QString("Alt+W"));
    QCOMPARE(manager->getHotkey(HotKeyRecToolBar).toString(), QString("Ctrl+Alt+3"));
}

void TestHotkeyEditors::settingsPageBackgroundClickEndsCapture()
{
    auto *pPage = new FrmHotkeyManger(m_pHost);
    pPage->resize(618, 420);
    pPage->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pHost));
    CustomLineEdit *pStart = field(pPage, "editKeyStartOrStop");
    focusField(pStart);
    // The space right of the status labels is the page's own.
    click(pPage, QPoint(pPage->width() - 4, pStart->geometry().center().y()));
    // The click, 4 pixels from the right edge, hits no other input field, so losing the focus has
    // to come from the page itself.
    QTRY_VERIFY(!pStart->hasFocus());
    QVERIFY(HotkeyManage::instance()->isTriggerEnabled());
    // A page that goes while a field captures leaves triggering on.
    focusField(pStart);
    // Deletes the focused field too, so pStart must not be used after this. Triggering would stay
    // off for the whole program if the field did not restore it on its way out.
    delete pPage;
    QVERIFY(HotkeyManage::instance()->isTriggerEnabled());
}

void TestHotkeyEditors::noticeCloseStoresDontRemind()
{
    // Another program holds the screenshot key.
    HotkeyGrabber *pOther = HotkeyGrabber::create(this);
    // Mask 1 is Alt, so this holds Alt+C, the default screenshot key. It is grabbed before the
    // notice is built, so that the notice finds it occupied.
    QCOMPARE(pOther->grab(1, 1, 'C'), HotkeyGrabber::Grabbed);
    {
        // The scope destroys the notice before the stored values are checked.
        DlgHotKeyMessage notice(nullptr);
        notice.adjuestDlgSizeAndShow(m_pHost);
        showWindow(&notice);
        QCOMPARE(notice.findChild<QLabel *>("lblHint")->text(),
            QString("Your hotkey(s) is occupied by other program. It is recommended to change it, otherwise "
                    "multiple tasks will be executed simultaneously."));
        QCOMPARE(notice.findChild<QLabel *>("lblhotkeySnapshot")->text(), QString("Occupied"));
        QCOMPARE(notice.findChild<QLabel *>("lblhotkeyStart")->text(), QString());
        // A key changed on the page is not saved by a close.
        CustomLineEdit *pShot = field(&notice, "editKeyScreenshot");
        focusField(pShot);
        press({XK_Control_L, XK_Alt_L, XK_x});
        QTRY_COMPARE(pShot->text(), QString("Ctrl+Alt+X"));
        // The new key is free, so the state label empties as soon as the field has changed,
        // without any save.
        QCOMPARE(notice.findChild<QLabel *>("lblhotkeySnapshot")->text(), QString());
        QCheckBox *pRemind = notice.findChild<QCheckBox *>("chbRemindAgain");
        QVERIFY(!pRemind->isChecked());
        click(pRemind);
        QTRY_VERIFY(pRemind->isChecked());
        QWidget *pClose = notice.titleBar()->findChild<QWidget *>("btnClose");
        QVERIFY(pClose && pClose->isVisible());
        click(pClose);
        QTRY_VERIFY(!notice.isVisible());
    }
    QCOMPARE(YkSettings::instance()->applicationParam("Remind/Hotkey").toBool(), false);
    // Ctrl+Alt+X was only on the page; closing drops it and the old key stays.
    QCOMPARE(HotkeyManage::instance()->getHotkey(HotKeyShot).toString(), QString("Alt+C"));
    QVERIFY(HotkeyManage::instance()->isTriggerEnabled());
    // Its parent is the test object, which outlives this test, so without the delete Alt+C could
    // stay grabbed during the following ones.
    delete pOther;
}

void TestHotkeyEditors::noticeOkSavesAndLinkOpensEditor()
{
    HotkeyGrabber *pOther = HotkeyGrabber::create(this);
    QCOMPARE(pOther->grab(1, 1, 'R'), HotkeyGrabber::Grabbed);
    DlgHotKeyMessage notice(nullptr);
    notice.adjuestDlgSizeAndShow(m_pHost);
    showWindow(&notice);
    CustomLineEdit *pPause = field(&notice, "editKeyPauseOrResume");
    focusField(pPause);
    press({XK_Control_L, XK_Alt_L, XK_v});
    QTRY_COMPARE(pPause->text(), QString("Ctrl+Alt+V"));
    // The link opens the panel editor over the notice; its OK stores at once.
    bool bEditorShown = false;
    // Queued before the link is clicked, for the reason given at whenShown(). The flag tells an
    // editor that never opened from one that did not save.
    whenShown("DlgOptionHotKey", [this, &bEditorShown](QWidget *pEditor) {
        bEditorShown = true;
        clickUntilGone(pEditor->findChild<QPushButton *>("btnOK"));
    });
    QSignalSpy changed(HotkeyManage::instance(), &HotkeyManage::sgChangeText);
    QLabel *pMore = notice.findChild<QLabel *>("lblMore");
    // Cuts the link text out of the label's markup, between the first '>' and the next '<', and
    // aims at the middle of a link at the right edge. With a label 200 wide and a link text 40
    // wide, x is 200 - 20 - 2 = 178.
    click(pMore, QPoint(pMore->width() - pMore->fontMetrics().horizontalAdvance(pMore->text().section('>', 1, 1)
                                                     .section('<', 0, 0)) / 2 - 2,
                     pMore->height() / 2));
    QTRY_VERIFY(bEditorShown);
    QTRY_COMPARE(changed.count(), HotkeyTypeCount);
    QVERIFY(notice.isVisible());
    // The editor's OK stores its own values only: the key still pending in the notice, Ctrl+Alt+V,
    // has not reached the manager yet.
    QCOMPARE(HotkeyManage::instance()->getHotkey(HotKeyPause).toString(), QString("Alt+R"));
    click(notice.findChild<QPushButton *>("btnOK"));
    QTRY_VERIFY(!notice.isVisible());
    QCOMPARE(HotkeyManage::instance()->getHotkey(HotKeyPause).toString(), QString("Ctrl+Alt+V"));
    delete pOther;
}

// Creates the application object and runs the slots. The .moc include after it is needed because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestHotkeyEditors)
#include "tst_HotkeyEditors.moc"
