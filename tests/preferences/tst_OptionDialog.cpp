// The Preferences dialog as a user meets it: shown on the test's X server
// with the shipped skin, clicked and typed at through xdotool, and judged by
// what it asks, what it shows and what reaches the settings store, the
// engine, the autostart folder and the desktop's opener.

#include "FakeEngine.h"
#include "UiScript.h"
#include "XdoWidget.h"
#include "support/PointerReaches.h"
#include "support/WindowLook.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Framework/ui/YkMessageBox.h"
#include "devices/DeviceManager.h"
#include "os/AutoStart.h"
#include "os/DesktopOpener.h"
#include "os/PowerControl.h"
#include "preferences/OptionDialog.h"
#include "preferences/OptionMenuManage.h"
#include "screenshot/FrmOptionMenu.h"
#include "settings/ParameterInfo.h"
#include "uikit/DlgOptionHelp.h"
#include "uikit/DlgVWarning.h"
#include "uikit/SignalsTransfer.h"
#include "watermark/MouseEffectDlg.h"
#include "watermark/MouseEffectListItem.h"
#include "watermark/MouseEffectListWidget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Stands in for the desktop's opener and writes down each request as a verb and a path, such as
// "open /tmp/x" or "select /tmp/x/a.mp4". One list for both verbs keeps their order, so a test can
// compare the whole sequence at once.
class OpenerSpy : public DesktopOpener
{
public:
    bool openPath(const QString &strPath) override
    {
        calls << "open " + strPath;
        return true;
    }
    bool showInFolder(const QString &strPath) override
    {
        calls << "select " + strPath;
        return true;
    }
    QStringList calls;
};

// Counts requests to power off and reports success without doing anything. The other two actions
// report failure.
class PowerSpy : public PowerControl
{
public:
    bool powerOff() override
    {
        ++nPowerOff;
        return true;
    }
    bool reboot() override { return false; }
    bool suspend() override { return false; }
    int nPowerOff = 0;
};

// Reads the settings store directly, past ParameterInfo and the dialog's widgets, so a test sees
// what has really been written. An invalid QVariant means that the key is not stored.
QVariant stored(const QString &strKey)
{
    return YkSettings::instance()->applicationParam(strKey);
}

// Finds a visible top-level window of type T, or returns null. The optional class name is compared
// through the meta-object, which lets a test find a dialog such as "YkColorDialog" as a plain
// QDialog without its header. Hidden windows are passed over, so a dialog that was closed but not
// yet deleted does not count.
template <typename T> T *shown(const char *pszClass = nullptr)
{
    for (QWidget *pWidget : QApplication::topLevelWidgets()) {
        auto *pFound = qobject_cast<T *>(pWidget);
        if (pFound && pFound->isVisible() && (!pszClass || pWidget->inherits(pszClass)))
            return pFound;
    }
    return nullptr;
}

// Any label of a window showing exactly the text.
bool showsText(QWidget *pWindow, const QString &strText)
{
    for (QLabel *pLabel : pWindow->findChildren<QLabel *>()) {
        if (pLabel->text() == strText)
            return true;
    }
    return false;
}

// A step that clicks the widget until the condition holds: right after a
// modal window closes, the window manager may take the first click to give
// the focus back.
UiScript::Step clickUntil(std::function<QWidget *()> widget, std::function<bool()> done)
{
    // The step is a std::function and may be copied, so the clock is shared by the copies. It
    // starts out invalid, which makes the first call click at once; later clicks come at least 1.5
    // s apart.
    auto pClock = std::make_shared<QElapsedTimer>();
    return [widget, done, pClock] {
        // The condition is tested before each click. Without that order a check box that already
        // took the click would be clicked again and flip back.
        if (done())
            return true;
        if (!pClock->isValid() || pClock->elapsed() > 1500) {
            pClock->start();
            clickOn(widget());
        }
        // A click is not success in itself: a later call of the step sees whether it had its
        // effect.
        return false;
    };
}

} // namespace

// Each test prepares ParameterInfo, the settings store or the fake engine, builds a dialog with
// open(), works it with real pointer and key input, then looks at the widgets and at stored().
// Anything that opens a modal window goes through a UiScript, since the code that opened it does
// not return until the window is closed. Order matters within a test: values set after open() has
// loaded the settings would not be the ones the dialog started from.
class tst_OptionDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startPages_data();
    void startPages();
    void scrollingChecksThePageAtTheTop();
    void closingAsks_data();
    void closingAsks();
    void resetToDefaultAndReminders();
    void outputFormats();
    void outputWarnings_data();
    void outputWarnings();
    void sampleRatesFollowTheCodec();
    void mousePage();
    void compatibilityModeRefusesMarks();
    void soundAndCameraPages();
    void moreAndPanelPages();
    void hostileSettings();
    void optionMenuAndShell();
    void opensAndSavesQuickly();

private:
    // Builds, loads and shows a dialog and waits until it can be clicked. Returns null if the
    // window is not exposed or not active within 10 s, so callers wrap the call in QVERIFY. Page
    // -1 stands for no particular start page.
    OptionDialog *open(int nPage = -1);
    void clickWidget(QWidget *pWidget);
    // Picks the item by its data, not by its position or text.
    void choose(QComboBox *pCombo, int nValue);
    // Runs the steps inside whatever modal loops they open.
    void run(UiScript &script, int nTimeoutMs = 30000);
    // Both factories return a step that writes the window's text through the pointer when it runs,
    // so the string must live until run() has returned.
    static UiScript::Step answerBox(QString *pText, QMessageBox::StandardButton button);
    static UiScript::Step closeWarning(QString *pText);

    // A QPointer turns null when the dialog is deleted, so a test may delete the dialog itself and
    // cleanup() can still delete m_pDialog without harm.
    QPointer<OptionDialog> m_pDialog;
    OpenerSpy m_opener;
    PowerSpy m_power;
};

// The spies are installed once, before the first dialog is made, and stay for the whole run. They
// are members of the test object, so they live as long as the tests that use them.
void tst_OptionDialog::initTestCase()
{
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(QStringLiteral("light")));
    DesktopOpener::setInstance(&m_opener);
    PowerControl::setInstance(&m_power);
}

// Forgets results set on the fake engine and calls recorded by an earlier test or data row. The
// power counter is not cleared here; optionMenuAndShell() is the test that reads it, and it
// expects exactly 1.
void tst_OptionDialog::init()
{
    FakeEngine::instance().reset();
    m_opener.calls.clear();
}

// The dialog goes first, while the ParameterInfo it was loaded from still exists. Releasing
// ParameterInfo drops values a test set but did not save. The settings store is not emptied, so a
// test that depends on a stored value has to set or remove it first.
void tst_OptionDialog::cleanup()
{
    delete m_pDialog;
    ParameterInfo::releaseInstance();
}

OptionDialog *tst_OptionDialog::open(int nPage)
{
    m_pDialog = new OptionDialog;
    // The start page is set before the settings are loaded and the window is shown, so the first
    // view is already the wanted one.
    m_pDialog->setStartPage(nPage);
    m_pDialog->loadSettings(nullptr);
    // The size is given for 100 % zoom and scaled with the skin, so the layout has similar room at
    // other zoom factors. The fixed position keeps the dialog at a known place on the screen.
    m_pDialog->resize(YkResourceMgr::zoomedPixels(QSize(900, 640)));
    m_pDialog->move(20, 20);
    m_pDialog->show();
    if (!QTest::qWaitForWindowExposed(m_pDialog, 10000))
        return nullptr;
    m_pDialog->activateWindow();
    if (!QTest::qWaitForWindowActive(m_pDialog, 10000))
        return nullptr;
    // The skin's margins settle the column after showing: wait until it stays.
    QWidget *pLast = m_pDialog->findChild<QWidget *>("rdbExit");
    // The impossible first position forces at least one wait. After that the loop ends when two
    // readings 60 ms apart agree, or after 50 rounds, about 3 s. A click aimed while the column
    // still moves could land on a neighbour.
    QPoint last(-1, -1);
    for (int i = 0; i < 50 && pLast->mapTo(m_pDialog, QPoint()) != last; ++i) {
        last = pLast->mapTo(m_pDialog, QPoint());
        QTest::qWait(60);
    }
    return m_pDialog;
}

// Clicks any widget of the dialog with the real pointer, scrolling to it first when needed. A
// hidden widget fails here after the retry time instead of sending the click to whatever lies at
// its place.
void tst_OptionDialog::clickWidget(QWidget *pWidget)
{
    auto *pArea = m_pDialog->findChild<QScrollArea *>("scrollArea");
    // Widgets outside the scrolled content cannot be scrolled to, so the area is moved just for
    // its own descendants.
    if (pArea->widget()->isAncestorOf(pWidget))
        pArea->ensureWidgetVisible(pWidget, 0, 0);
    QTRY_VERIFY(!pWidget->visibleRegion().isEmpty());
    QVERIFY(clickOn(pWidget));
}

void tst_OptionDialog::choose(QComboBox *pCombo, int nValue)
{
    const int nIndex = pCombo->findData(nValue);
    // findData() gives -1 for a value the list does not offer. Stopping here names the list and
    // the value, where otherwise the keys below would take the first item.
    QVERIFY2(nIndex >= 0, qPrintable(QString("%1 has no %2").arg(pCombo->objectName()).arg(nValue)));
    QAbstractItemView *pView = pCombo->view();
    // A click that lands while the list is still moving into view opens
    // nothing: click again.
    for (int nTry = 0; nTry < 3 && !pView->isVisible(); ++nTry) {
        // Up to three clicks, each with 3 s for the list to appear. The loop looks at the list
        // first, because a second click on an open list could close it again.
        clickWidget(pCombo);
        QTest::qWaitFor([pView] { return pView->isVisible(); }, 3000);
    }
    QTRY_VERIFY(pView->isVisible() && QTest::qWaitForWindowExposed(pView->window(), 1));
    // The open list takes the keys: to the first item, down, and take it.
    QStringList lstKeys{"Home"};
    // Home makes the start independent of the current item. For an item at index 3 the keys are
    // Home, Down, Down, Down, Return.
    for (int i = 0; i < nIndex; ++i)
        lstKeys << "Down";
    lstKeys << "Return";
    QVERIFY(xdoKeys(lstKeys));
    // Waiting for the list to close keeps the next click from being taken by the popup. By then
    // the choice has been made, and callers can look at the lists that depend on it.
    QTRY_VERIFY(!pView->isVisible());
}

// Starts the script and handles events until it is done, which lets its steps work while a modal
// window holds up the code that opened it. Done is not enough: the failure text must be empty as
// well, and it is printed if not. These checks return from run() alone, so a caller still goes on
// to its own comparisons.
void tst_OptionDialog::run(UiScript &script, int nTimeoutMs)
{
    script.start();
    QTRY_VERIFY_WITH_TIMEOUT(script.isDone(), nTimeoutMs);
    QVERIFY2(script.failure().isEmpty(), qPrintable(script.failure()));
}

UiScript::Step tst_OptionDialog::answerBox(QString *pText, QMessageBox::StandardButton button)
{
    return [pText, button] {
        YkMessageBox *pBox = shown<YkMessageBox>();
        // The 1 ms wait only asks whether the box is exposed yet. If not, the step returns false
        // and is tried again, rather than blocking here.
        if (!pBox || !QTest::qWaitForWindowExposed(pBox, 1))
            return false;
        *pText = pBox->labelInfo();
        // The text has been copied by now, since this click closes the box.
        return clickOn(pBox->button(button));
    };
}

UiScript::Step tst_OptionDialog::closeWarning(QString *pText)
{
    return [pText] {
        DlgVWarning *pWarning = shown<DlgVWarning>();
        if (!pWarning || !QTest::qWaitForWindowExposed(pWarning, 1))
            return false;
        for (QLabel *pLabel : pWarning->findChildren<QLabel *>()) {
            // The longest visible text is taken as the message, so a short title or caption does
            // not win over it. The string has to start empty, because it is itself the length to
            // beat.
            if (pLabel->text().size() > pText->size() && pLabel->isVisible())
                *pText = pLabel->text();
        }
        // The warning can show either of two buttons, so the visible one is clicked. If neither is
        // there yet, the step returns false and is tried again.
        for (const char *pszButton : {"btnOK", "btnOK2"}) {
            auto *pButton = pWarning->findChild<QAbstractButton *>(pszButton);
            if (pButton && pButton->isVisible())
                return clickOn(pButton);
        }
        return false;
    };
}

// Pages 0 to 4 each have a button and a group of their own, while -1 and 5 both land on the
// Recording group. The last row opens the same page 1 as "output", but with record type 1 it must
// begin at the audio frame further down.
void tst_OptionDialog::startPages_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("recordType");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("atTop");
    QTest::newRow("none") << -1 << 0 << "btnRecording" << "gbRecording";
    QTest::newRow("mouse") << 0 << 0 << "btnMouse" << "gbMouse";
    QTest::newRow("output") << 1 << 0 << "btnOutput" << "gbOutput";
    QTest::newRow("sound") << 2 << 0 << "btnAudition" << "gbAudition";
    QTest::newRow("camera") << 3 << 0 << "btnCamera" << "gbCamera";
    QTest::newRow("hotkeys") << 4 << 0 << "btnHotkeys" << "gbHotkeys";
    QTest::newRow("general") << 5 << 0 << "btnRecording" << "gbRecording";
    QTest::newRow("output in audio mode") << 1 << 1 << "btnOutput" << "frame_19";
}

void tst_OptionDialog::startPages()
{
    QFETCH(int, page);
    QFETCH(int, recordType);
    QFETCH(QString, button);
    QFETCH(QString, atTop);
    ParameterInfo::instance()->setRecordType(RecordType(recordType));
    QVERIFY(open(page));
    QTRY_COMPARE(m_pDialog->checkedNavigation(), button);
    auto *pArea = m_pDialog->findChild<QScrollArea *>("scrollArea");
    QWidget *pTop = m_pDialog->findChild<QWidget *>(atTop);
    // The target's position inside the scrolled content equals the scroll value exactly when it
    // sits at the upper edge of the view. A group at y 640 thus needs a scroll value of 640.
    QTRY_COMPARE(pTop->mapTo(pArea->widget(), QPoint(0, 0)).y(), pArea->verticalScrollBar()->value());
    if (atTop == "frame_19")
        QVERIFY(showsText(pTop, "Audio Recording Settings:"));
    // The Output button afterwards goes to the page's top.
    if (page == 1) {
        clickWidget(m_pDialog->findChild<QWidget *>("btnOutput"));
        QWidget *pOutput = m_pDialog->findChild<QWidget *>("gbOutput");
        QTRY_COMPARE(pOutput->mapTo(pArea->widget(), QPoint(0, 0)).y(), pArea->verticalScrollBar()->value());
    }
}

void tst_OptionDialog::scrollingChecksThePageAtTheTop()
{
    QVERIFY(open());
    auto *pArea = m_pDialog->findChild<QScrollArea *>("scrollArea");
    // xdotool needs screen coordinates, so the centre of the viewport is first mapped into the
    // dialog and then moved by the dialog's origin on the X server.
    const QPoint at = serverOrigin(m_pDialog) + pArea->viewport()->mapTo(m_pDialog, pArea->viewport()->rect().center());
    QVERIFY(xdo({"mousemove", QString::number(at.x()), QString::number(at.y())}));
    // Button 5 is the X server's wheel-down, here sent eight times, 40 ms apart.
    QVERIFY(xdo({"click", "--repeat", "8", "--delay", "40", "5"}));
    QTRY_VERIFY(pArea->verticalScrollBar()->value() > 0);
    // The page at the top of the view is the one checked.
    const int nTop = pArea->verticalScrollBar()->value();
    QString strExpected;
    for (QGroupBox *pBox : pArea->widget()->findChildren<QGroupBox *>()) {
        const int nY = pBox->mapTo(pArea->widget(), QPoint(0, 0)).y();
        // A group counts as being at the top while its span covers the scroll value: one at y 650
        // with height 400 covers 650 to 1049, so a scroll value of 700 picks it. The bottom edge
        // is excluded, so two groups that touch do not both match.
        if (nY <= nTop && nTop < nY + pBox->height())
            strExpected = pBox->objectName();
    }
    QVERIFY(!strExpected.isEmpty());
    // Group and button names differ only in their prefix: gbOutput belongs to btnOutput.
    QTRY_COMPARE(m_pDialog->checkedNavigation(), QString(strExpected).replace("gb", "btn"));
}

// Each row gives a change, a way to close, the answer to the question, and what must follow. The
// answer is 0 where no question is expected. The screenshot format alone counts as no change worth
// asking about, and closing then drops it.
void tst_OptionDialog::closingAsks_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("stays");
    QTest::addColumn<bool>("saved");
    QTest::newRow("nothing, Cancel") << "" << "cancel" << 0 << false << false << false;
    QTest::newRow("nothing, Escape") << "" << "escape" << 0 << false << false << false;
    QTest::newRow("nothing, title bar") << "" << "close" << 0 << false << false << false;
    QTest::newRow("screenshot format only") << "image" << "cancel" << 0 << false << false << false;
    QTest::newRow("beep, Yes") << "beep" << "cancel" << int(QMessageBox::Yes) << true << false << true;
    QTest::newRow("beep, No") << "beep" << "escape" << int(QMessageBox::No) << true << false << false;
    QTest::newRow("beep, Cancel") << "beep" << "close" << int(QMessageBox::Cancel) << true << true << false;
}

void tst_OptionDialog::closingAsks()
{
    QFETCH(QString, change);
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, stays);
    QFETCH(bool, saved);
    // Known starting values make the later checks tell something: beep and autostart are off, so
    // finding them on means that they were saved. ImageFormat is removed, so its mere presence in
    // the store shows that a save took place.
    ParameterInfo::instance()->setClickSound(true);
    ParameterInfo::instance()->setBeep(false);
    ParameterInfo::instance()->setAutoRun(false);
    YkSettings::instance()->removeApplicationParam("ImageFormat");
    QVERIFY(open());
    QSignalSpy accepted(m_pDialog.data(), &QDialog::accepted);
    QSignalSpy rejected(m_pDialog.data(), &QDialog::rejected);
    if (change == "beep") {
        clickWidget(m_pDialog->findChild<QCheckBox *>("chbBeep"));
        QTRY_VERIFY(m_pDialog->findChild<QCheckBox *>("chbBeep")->isChecked());
        // Autostart is ticked along with the beep, so that saving also has an effect outside the
        // store: the entry file looked for below.
        clickWidget(m_pDialog->findChild<QCheckBox *>("chbAutoRun"));
    } else if (change == "image") {
        choose(m_pDialog->findChild<QComboBox *>("cmbImgFormat"), 2);
    }
    // Loading the dialog may already have called the engine. Clearing here leaves the calls made
    // by closing and saving.
    FakeEngine::instance().clearCalls();
    UiScript script;
    script.add("close", [&] {
        if (how == "cancel")
            return clickOn(m_pDialog->findChild<QWidget *>("btnCancel"));
        if (how == "close")
            return clickOn(m_pDialog->findChild<QWidget *>("ykTitleBar")->findChild<QWidget *>("btnClose"));
        m_pDialog->activateWindow();
        // The click on the empty parent of the button brings the pointer and focus into the
        // dialog, so that Escape reaches it and not another window.
        return clickOn(m_pDialog->findChild<QWidget *>("btnCancel")->parentWidget()) && xdoKeys({"Escape"});
    });
    QString strQuestion;
    // The step is added just for rows that expect the question, as a script waiting for a box that
    // never comes would fail. In the other rows a box that does appear keeps the dialog from
    // closing, which the visibility check below reports.
    if (asked)
        script.add("answer", answerBox(&strQuestion, QMessageBox::StandardButton(answer)));
    run(script);
    if (asked) {
        QCOMPARE(strQuestion, QString("You have changed some settings. Do you want to save the changes before "
                                      "exiting?"));
    }
    if (stays) {
        // Staying open cannot be waited for, so the test gives a wrong close 300 ms to show itself
        // before it looks.
        QTest::qWait(300);
        QVERIFY(m_pDialog->isVisible());
        QVERIFY(m_pDialog->findChild<QCheckBox *>("chbBeep")->isChecked());
    } else {
        QTRY_VERIFY(!m_pDialog->isVisible());
    }
    // Yes gives one accepted, No or an unasked close one rejected, and Cancel neither, since the
    // dialog is still open.
    QCOMPARE(accepted.count(), saved ? 1 : 0);
    QCOMPARE(rejected.count(), !saved && !stays ? 1 : 0);
    QCOMPARE(stored("beep").toBool(), saved);
    QCOMPARE(QFileInfo::exists(AutoStart::entryPath(YkProductInfo::instance()->productNativeName(QString()))),
        saved);
    QCOMPARE(FakeEngine::instance().callCount("scSetLeftClickSound"), saved ? 1 : 0);
    // Saving writes untouched values too: in the "beep, Yes" row nobody chose an image format, yet
    // the key must be there afterwards. The checks below look at more settings the test did not
    // touch.
    QCOMPARE(stored("ImageFormat").isValid(), saved);
    if (saved) {
        QVERIFY(stored("Path/VideoFolder").isValid());
        QCOMPARE(stored("RecBarTrans").toInt(), 100);
        QCOMPARE(stored("AutoSave").toBool(), false);
    }
}

void tst_OptionDialog::resetToDefaultAndReminders()
{
    // Values away from the defaults are saved first, so that each one found at its default later
    // proves the reset. The video format, for example, goes from 15 back to 1.
    ParameterInfo *pInfo = ParameterInfo::instance();
    pInfo->setBeep(true);
    pInfo->setCountdown(false);
    pInfo->setVideoFormat(15);
    pInfo->setAudioFormat(13);
    pInfo->setKeystrokeOptions(true, true, false, 2, 7);
    pInfo->setRecBarTrans(40);
    pInfo->saveAll();
    YkSettings::instance()->setApplicationParam("Remind/Hotkey", false);
    QVERIFY(open());
    UiScript script;
    script.add("reset", [&] { return clickOn(m_pDialog->findChild<QWidget *>("btnRestor")); });
    QString strText;
    script.add("confirm", answerBox(&strText, QMessageBox::Ok));
    // This click may be spent on giving the focus back after the box closes, so the step passes
    // whatever clickOn() returns. The button is clicked again after the script, and the result is
    // checked there.
    script.add("reminders", [&] { return clickOn(m_pDialog->findChild<QWidget *>("btnResetReminds")) || true; });
    run(script);
    QCOMPARE(strText, QString("All settings you have modified will be initialized. Are you sure to reset them?"));
    // Nothing stored before OK.
    QCOMPARE(stored("beep").toBool(), true);
    clickWidget(m_pDialog->findChild<QWidget *>("btnResetReminds"));
    // The reminders are written as soon as the button is clicked, with OK still to come, unlike
    // the settings above.
    QTRY_COMPARE(stored("Remind/Hotkey").toBool(), true);
    QCOMPARE(stored("Remind/RecTray").toBool(), true);
    QCOMPARE(stored("Camera/systrayShow").toInt(), 1);
    clickWidget(m_pDialog->findChild<QWidget *>("btnOK"));
    QTRY_VERIFY(!m_pDialog->isVisible());
    // The keys are spelled as they are in the store, "VidoeFormat" included. Correcting one here
    // would look up a different key.
    const QList<QPair<QString, QVariant>> lstDefaults{{"beep", false}, {"Countdown", true}, {"VidoeFormat", 1},
        {"AudioFormat", 9}, {"VideoBitRate", 8000000}, {"InputStatus/MouseKeyPos", 2}, {"InputStatus/Size", 1},
        {"InputStatus/Keyboard", true}, {"RecBarTrans", 100}, {"VideoKeyFrame", 2}, {"AudioQuality", 6},
        {"VideoQuality", 4}, {"CloseWhenClose", false}};
    // The failure message carries key and value, such as "AudioFormat=13", since the line alone
    // would not tell which entry of the list was wrong.
    for (const auto &entry : lstDefaults)
        QVERIFY2(stored(entry.first) == entry.second, qPrintable(entry.first + "=" + stored(entry.first).toString()));
}

void tst_OptionDialog::outputFormats()
{
    // Format 14 is GIF. It is saved before the dialog opens, so that it arrives as a stored value
    // and not as a user's choice.
    ParameterInfo::instance()->setVideoFormat(14);
    ParameterInfo::instance()->saveAll();
    QVERIFY(open(1));
    // GIF stored: no warning while loading; its rows are hidden.
    QTest::qWait(200);
    QVERIFY(!shown<YkMessageBox>());
    auto combo = [this](const char *pszName) { return m_pDialog->findChild<QComboBox *>(pszName); };
    QVERIFY(!combo("cbVideoAudioCodec")->isVisible());
    // A stored rate the GIF list does not hold falls back to its first.
    QCOMPARE(combo("cbVideoFrameRate")->currentText(), QString("1 fps"));
    // The format forces constant rate mode 1 and quality 5 and locks both lists. The row with the
    // explicit bit rate then appears, set to 20000000.
    choose(combo("cbType"), 5); // MPEG-TS
    QCOMPARE(combo("cbVideoFrameRateMode")->currentData().toInt(), 1);
    QVERIFY(!combo("cbVideoFrameRateMode")->isEnabled());
    QCOMPARE(combo("cbVideoQuality")->currentData().toInt(), 5);
    QVERIFY(!combo("cbVideoQuality")->isEnabled());
    QVERIFY(m_pDialog->findChild<QWidget *>("frmVideoBitRate")->isVisible());
    QCOMPARE(combo("cbVideoBitRate")->currentData().toInt(), 20000000);
    choose(combo("cbType"), 1); // MP4: both lists free again
    QVERIFY(combo("cbVideoQuality")->isEnabled());
    QCOMPARE(combo("cbVideoQuality")->count(), 5);
    // The frame rate is set by hand so that the next change of format can show that it is carried
    // over.
    choose(combo("cbVideoFrameRate"), 30);
    choose(combo("cbType"), 15); // MKV keeps the rate; the stored H.264 resets the bit rate
    QCOMPARE(combo("cbVideoFrameRate")->currentData().toInt(), 30);
    QCOMPARE(combo("cbVideoCodec")->currentData().toInt(), 1);
    QCOMPARE(combo("cbVideoBitRate")->currentData().toInt(), 8000000);
    // Each video codec brings its own bit rate: codec 1 gave 8000000 just before, and codec 2 must
    // replace it with 5000000.
    choose(combo("cbVideoCodec"), 2);
    QCOMPARE(combo("cbVideoBitRate")->currentData().toInt(), 5000000);
    choose(combo("cbVideoAudioCodec"), 6); // FLAC: one bit rate
    QCOMPARE(combo("cbVideoAudioBitRate")->count(), 1);
    QCOMPARE(combo("cbVideoAudioBitRate")->currentData().toInt(), 128000);
    choose(combo("cbType"), 4); // WMV: four qualities, variable locked
    QCOMPARE(combo("cbVideoQuality")->count(), 4);
    QCOMPARE(combo("cbVideoFrameRateMode")->currentData().toInt(), 0);
    QVERIFY(!combo("cbVideoFrameRateMode")->isEnabled());
    choose(combo("cbAudioFormat"), 13); // WAV: only "Very High"
    QCOMPARE(combo("cbAudioQuality")->count(), 1);
    QVERIFY(!m_pDialog->findChild<QWidget *>("frmAudioBitRate")->isVisible());
    // Going back from the format with a single quality must refill the list and select 6 again,
    // not keep the entry forced by the other format.
    choose(combo("cbAudioFormat"), 9);
    QCOMPARE(combo("cbAudioQuality")->count(), 5);
    QCOMPARE(combo("cbAudioQuality")->currentData().toInt(), 6);
    // GIF by hand warns.
    UiScript script;
    // End picks the last entry without opening the list. choose() is not used, since this choice
    // opens a modal warning that the next step has to answer.
    script.add("GIF", [&] {
        QComboBox *pType = combo("cbType");
        pType->setFocus();
        return xdoKeys({"End"});
    });
    QString strText;
    script.add("warning", answerBox(&strText, QMessageBox::Ok));
    run(script);
    QCOMPARE(strText, QString("The recorded file size is limited to 400 MB if you choose GIF format."));
    QCOMPARE(combo("cbVideoQuality")->count(), 4);
    QVERIFY(!combo("cbVideoSampleRate")->isVisible());
    // The same format showed "1 fps" when it was loaded from the store; chosen by hand it starts
    // at "3 fps".
    QCOMPARE(combo("cbVideoFrameRate")->currentText(), QString("3 fps"));
    QCOMPARE(combo("cbVideoFrameRate")->count(), 15);
}

// "value" is the item to try and "kept" the one that must be selected after the warning. The
// channel mask has one bit for each speaker: 3 has two bits, a stereo device, and 0xFF has eight,
// enough for 7.1. In the MP3 row the device could therefore play the sound, and it is the format
// that sets the limit of 2.
void tst_OptionDialog::outputWarnings_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("value");
    QTest::addColumn<qint64>("mask");
    QTest::addColumn<qint64>("cards");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QString>("text");
    QTest::newRow("HDR with H.264") << "cbBitSelect" << 1 << 10 << qint64(3) << qint64(1) << 8
                                    << "The current encoder/format only supports 8-bit encoding. If you need "
                                       "other encodings, you can choose to export your file as MP4 (H.265/AV1), "
                                       "MOV (H.265), MKV (H.265/AV1), or WebM (AV1).";
    QTest::newRow("5.1 on a stereo speaker")
        << "cbVideoChannels" << 1 << 6 << qint64(3) << qint64(1) << 2
        << "The current device configuration only supports 2 audio output or below. Please select the supported "
           "channel of your device for output.";
    QTest::newRow("no sound card") << "cbChannels" << 9 << 2 << qint64(3) << qint64(0) << 0
                                   << "No sound card detected. Please check the Device Manager or insert the sound "
                                      "card.";
    QTest::newRow("7.1 with MP3") << "cbChannels" << 9 << 8 << qint64(0xFF) << qint64(1) << 2
                                  << "The current audio format only supports channel settings of 2 and below. If "
                                     "you need the 7.1 audio output, please choose to export your file as M4A, "
                                     "AAC, FLAC, or WAV.";
}

void tst_OptionDialog::outputWarnings()
{
    QFETCH(QString, list);
    QFETCH(int, format);
    QFETCH(int, value);
    QFETCH(qint64, mask);
    QFETCH(qint64, cards);
    QFETCH(int, kept);
    QFETCH(QString, text);
    // The speaker's abilities and the list of devices are set up before open(), so the dialog
    // meets them from its first load.
    FakeEngine::instance().setResult("scGetRenderMixFormat.channelMask", mask);
    QVector<AudioDeviceInfo> lstSpeakers;
    if (cards)
        lstSpeakers << FakeEngine::makeAudioDevice("Speaker", "speaker-1");
    FakeEngine::instance().setRenderDevices(lstSpeakers);
    ParameterInfo::instance()->setVideoFormat(1);
    // The rows for the audio list pass 9, which is used as it is. The rows for the video lists
    // pass video format 1, and the audio format becomes 7.
    ParameterInfo::instance()->setAudioFormat(format == 9 ? 9 : 7);
    QVERIFY(open(1));
    QComboBox *pList = m_pDialog->findChild<QComboBox *>(list);
    UiScript script;
    // The work of choose() is split into steps here, because taking the item opens the warning and
    // a later step has to close it while the list's own handling is still under way.
    script.add("choose", [&] {
        clickWidget(pList);
        return true;
    });
    script.add("item", [&] {
        QAbstractItemView *pView = pList->view();
        // The keys wait until the popup is really on the screen; sent earlier they would go to the
        // closed list or be lost.
        if (!pView->isVisible() || !QTest::qWaitForWindowExposed(pView->window(), 1))
            return false;
        QStringList lstKeys{"Home"};
        for (int i = 0; i < pList->findData(value); ++i)
            lstKeys << "Down";
        return xdoKeys(lstKeys << "Return");
    });
    QString strShown;
    script.add("warning", closeWarning(&strShown));
    run(script);
    QCOMPARE(strShown, text);
    // The selection may be put back just after the warning closes, so the comparison is retried.
    QTRY_COMPARE(pList->currentData().toInt(), kept);
}

void tst_OptionDialog::sampleRatesFollowTheCodec()
{
    ParameterInfo *pInfo = ParameterInfo::instance();
    // Audio format 8 offers 16000, so the stored rate has to show unchanged when the dialog opens.
    // It is the starting point for the changes of codec below.
    pInfo->setAudioFormat(8);
    pInfo->setAudioSampleRate(16000);
    pInfo->saveAll();
    QVERIFY(open(1));
    auto combo = [this](const char *pszName) { return m_pDialog->findChild<QComboBox *>(pszName); };
    QCOMPARE(combo("cbSampleRate")->currentData().toInt(), 16000);
    choose(combo("cbAudioFormat"), 11); // AAC: 16000 is not offered, 8000 is
    QCOMPARE(combo("cbSampleRate")->currentData().toInt(), 8000);
    // Back to the first format, where 16000 is chosen again, so that the next change also starts
    // from a rate the new codec has to replace.
    choose(combo("cbAudioFormat"), 8);
    choose(combo("cbSampleRate"), 16000);
    choose(combo("cbAudioFormat"), 9); // MP3: "Auto"
    QCOMPARE(combo("cbSampleRate")->currentText(), QString("Auto"));
}

void tst_OptionDialog::mousePage()
{
    // The flag starts as true, so the false found after the colour dialog is cancelled must have
    // been written by this dialog, and before OK.
    YkSettings::instance()->setApplicationParam("MouseEnable/HlColorCustom", true);
    ParameterInfo::instance()->setClickSound(true);
    QVERIFY(open(0));
    // Choose, then cancel the colour dialog: the flag is false at once.
    UiScript script;
    script.add("choose", [&] { return clickOn(m_pDialog->findChild<QWidget *>("btnClickChoose")); });
    script.add("cancel", [] {
        QDialog *pColors = shown<QDialog>("YkColorDialog");
        if (!pColors || !QTest::qWaitForWindowExposed(pColors, 1))
            return false;
        for (QPushButton *pButton : pColors->findChildren<QPushButton *>()) {
            // Button texts may hold an ampersand that marks the shortcut letter, so "&Cancel" has
            // to match as well.
            if (pButton->isVisible() && pButton->text().remove('&') == "Cancel")
                return clickOn(pButton);
        }
        return false;
    });
    // The script ends once the colour dialog is gone, so later clicks on the Preferences are not
    // held back by it.
    script.add("closed", [] { return !shown<QDialog>("YkColorDialog"); });
    run(script);
    QTRY_COMPARE(stored("MouseEnable/HlColorCustom").toBool(), false);
    QVERIFY(m_pDialog->findChild<QToolButton *>("btnClickChoose")->isChecked());
    // The click-sound picker names the sound chosen; "None" for none.
    auto *pLeft = m_pDialog->findChild<QToolButton *>("btnLMKEffect");
    QCOMPARE(pLeft->text(), QString("Click"));
    UiScript picker;
    picker.add("open", [&] { return clickOn(pLeft); });
    picker.add("none", [] {
        MouseEffectDlg *pPicker = shown<MouseEffectDlg>();
        if (!pPicker || !QTest::qWaitForWindowExposed(pPicker, 1))
            return false;
        // Row 0 is the entry for no sound, and its frmBtn is the part that takes the click. The
        // button's text then changes from "Click" to "None".
        return clickOn(pPicker->list()->rowAt(0)->findChild<QWidget *>("frmBtn"));
    });
    run(picker);
    QTRY_COMPARE(pLeft->text(), QString("None"));
    QTRY_VERIFY(!shown<MouseEffectDlg>());
    // Unchecking the cursor disables the marks and keeps their checks.
    auto *pClick = m_pDialog->findChild<QCheckBox *>("chbClick");
    UiScript check;
    // If the box is already checked the step ends without a click, so the test does not depend on
    // what was stored before.
    check.add("check", clickUntil([pClick] { return pClick; }, [pClick] { return pClick->isChecked(); }), 8000);
    run(check);
    clickWidget(m_pDialog->findChild<QCheckBox *>("chbCursor"));
    QTRY_VERIFY(!pClick->isEnabled());
    QVERIFY(pClick->isChecked());
    clickWidget(m_pDialog->findChild<QWidget *>("btnOK"));
    QTRY_VERIFY(!m_pDialog->isVisible());
    // No sound is stored as an empty path, not as the word shown on the button. Flash has to be
    // stored as true although its box was disabled at the time: switching the cursor off must not
    // lose the marks.
    QCOMPARE(stored("InputStatus/LMouseEffect").toString(), QString());
    QCOMPARE(stored("MouseOpt/Flash").toBool(), true);
    QCOMPARE(stored("MouseOpt/Cursor").toBool(), false);
}

void tst_OptionDialog::compatibilityModeRefusesMarks()
{
    // A result of 0 puts the fake engine out of its high performance mode, the state in which the
    // marks are refused. It has to be set before the dialog loads.
    FakeEngine::instance().setResult("scIsHighPerformanceMode", 0);
    ParameterInfo::instance()->setMouseOptions(true, true, true); // the cursor on: the marks can be clicked
    QSignalSpy warned(SignalsTransfer::instance(), &SignalsTransfer::sgShowLowPerformanceWarn);
    QVERIFY(open(0));
    for (const char *pszName : {"chbClick", "chbArea", "chMKTrackShow"}) {
        auto *pBox = m_pDialog->findChild<QCheckBox *>(pszName);
        QVERIFY(!pBox->isChecked());
        // The count is taken anew for each box, so each one has to give its own warning. Clicking
        // stops at the first new warning, and the comparison then asks for exactly one more, with
        // the box still unchecked.
        const int nBefore = warned.count();
        UiScript script;
        script.add(pszName, clickUntil([pBox] { return pBox; }, [&] { return warned.count() > nBefore; }), 8000);
        run(script);
        QCOMPARE(warned.count(), nBefore + 1);
        QVERIFY(!pBox->isChecked());
    }
}

void tst_OptionDialog::soundAndCameraPages()
{
    // An empty list of cameras makes the settings button answer with a message instead of opening
    // a camera dialog.
    FakeEngine::instance().setCameras({});
    QSignalSpy ledShown(DeviceManager::instance(), &DeviceManager::ledShowChanged);
    // The Sound page at the top, the Camera page below it.
    QVERIFY(open(2));
    UiScript script;
    script.add("camera", [&] { return clickOn(m_pDialog->findChild<QWidget *>("btnCameraSetting")); });
    QString strText;
    script.add("no camera", answerBox(&strText, QMessageBox::Ok));
    // The message box has just closed, so the first click may go into getting the focus back. The
    // condition looks for the dialog itself, which stops the clicking as soon as it is open.
    script.add("sound", clickUntil([this] { return m_pDialog->findChild<QWidget *>("btnSoundSettings"); },
                            [] { return shown<QDialog>("AudioOptionDialog") != nullptr; }),
        20000);
    script.add("sound settings", [] {
        QDialog *pSound = shown<QDialog>("AudioOptionDialog");
        if (!pSound || !QTest::qWaitForWindowExposed(pSound, 1))
            return false;
        // The sound dialog is closed through its own title bar; the search starts at that dialog,
        // because the Preferences have a btnClose too.
        return clickOn(pSound->findChild<QWidget *>("ykTitleBar")->findChild<QWidget *>("btnClose"));
    }, 15000);
    script.add("closed", [] { return !shown<QDialog>("AudioOptionDialog"); });
    run(script);
    QCOMPARE(strText, QString("No camera equipment found, please insert camera."));
    // The sound dialog itself may have signalled; the Preferences signal once
    // more when they go.
    clickWidget(m_pDialog->findChild<QWidget *>("btnCancel"));
    QTRY_VERIFY(!m_pDialog->isVisible());
    // Counted after the dialog is hidden and just before it is deleted, so the difference of one
    // belongs to its destruction.
    const int nBefore = ledShown.count();
    delete m_pDialog;
    QCOMPARE(ledShown.count(), nBefore + 1);
    QCOMPARE(ledShown.last().at(0).toBool(), true);
}

void tst_OptionDialog::moreAndPanelPages()
{
    ParameterInfo::instance()->setCapturePannel(true);
    // Automatic updates on with mode 3 has to show as both boxes checked.
    YkSettings::instance()->setAppAutoUpdateEnabled(true);
    YkSettings::instance()->setUpdateMode(3);
    QVERIFY(open(5));
    QTest::qWait(200);
    QVERIFY(!shown<DlgOptionHelp>()); // loaded on: no help
    auto *pAuto = m_pDialog->findChild<QCheckBox *>("chbAutoUpdates");
    auto *pOnExit = m_pDialog->findChild<QCheckBox *>("chbUpdateOnExit");
    QVERIFY(pOnExit->isEnabled() && pOnExit->isChecked());
    clickWidget(pAuto);
    QTRY_VERIFY(!pOnExit->isEnabled());
    // Switching automatic updates off disables this box but keeps its check. That is why mode 3
    // must still be stored at the end, next to an automatic update setting of false.
    QVERIFY(pOnExit->isChecked());
    // The pictures fade with the opacity (20 at the least).
    auto *pBar = m_pDialog->findChild<QLabel *>("labBarImg");
    QTRY_VERIFY(pBar->pixmap() && !pBar->pixmap()->isNull());
    // A copy of the picture before the opacity changes, to compare the faded one with.
    const QImage full = pBar->pixmap()->toImage();
    auto *pSpin = m_pDialog->findChild<QSpinBox *>("spinRecTrans");
    clickWidget(pSpin);
    // Selecting everything first makes the typed 20 replace the old number instead of being added
    // to it. Tab leaves the field and so ends the editing.
    QVERIFY(xdoKeys({"ctrl+a"}));
    QVERIFY(xdoType("20"));
    QVERIFY(xdoKeys({"Tab"}));
    QTRY_COMPARE(pSpin->value(), 20);
    // Adds up the alpha of every pixel as a measure of how solid the picture is. At 20 % opacity
    // the sum falls to about a fifth: 100 opaque pixels give 25500 before and about 5100 after,
    // well below the third of 8500 that the check allows.
    auto alphaSum = [](const QImage &image) {
        qint64 nSum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                nSum += qAlpha(image.pixel(x, y));
        return nSum;
    };
    QTRY_VERIFY(alphaSum(pBar->pixmap()->toImage()) < alphaSum(full) / 3);
    QVERIFY(m_pDialog->findChild<QLabel *>("labFloatImg")->pixmap());
    // The floating ball by a click on its frame.
    clickWidget(m_pDialog->findChild<QWidget *>("labFloatImg"));
    QTRY_VERIFY(m_pDialog->findChild<QCheckBox *>("chRecFloat")->isChecked());
    QVERIFY(!m_pDialog->findChild<QCheckBox *>("chRecRectBar")->isChecked());
    // Capture help on a user's check only.
    auto *pCapture = m_pDialog->findChild<QCheckBox *>("chbCapturePannel");
    // The setting was loaded as on, so this first click unchecks the box and must not bring up the
    // help. The click in the script checks it again, and there the help is expected and closed
    // with Escape.
    clickWidget(pCapture);
    QTRY_VERIFY(!pCapture->isChecked());
    UiScript script;
    script.add("check", [&] { return clickOn(pCapture); });
    script.add("help", [] {
        DlgOptionHelp *pHelp = shown<DlgOptionHelp>();
        return pHelp && QTest::qWaitForWindowExposed(pHelp, 1) && xdoKeys({"Escape"});
    });
    run(script);
    clickWidget(m_pDialog->findChild<QCheckBox *>("chbAutoPerview"));
    clickWidget(m_pDialog->findChild<QWidget *>("btnOK"));
    QTRY_VERIFY(!m_pDialog->isVisible());
    QCOMPARE(stored("AutoSave").toBool(), true);
    QCOMPARE(YkSettings::instance()->updateMode(), 3);
    QCOMPARE(YkSettings::instance()->appAutoUpdateEnabled(), false);
    QCOMPARE(stored("RecShowFloat").toBool(), true);
    QCOMPARE(stored("RecBarTrans").toInt(), 20);
}

void tst_OptionDialog::hostileSettings()
{
    // Values no list carries: the dialog opens, picks its fallbacks and saves
    // values the lists offer.
    YkSettings *pSettings = YkSettings::instance();
    // The list mixes numbers too large, negative numbers, a text where a number belongs, and a
    // sound file that does not exist. They go straight into the store, past the setters of
    // ParameterInfo.
    for (const auto &entry : QList<QPair<QString, QVariant>>{{"VidoeFormat", 999}, {"AudioFormat", -4},
             {"VideoKeyFrame", 4000}, {"CaptureMode", 77}, {"EditMode", -1}, {"VideoEncoderType", 9},
             {"InputStatus/Size", 12}, {"InputStatus/MouseKeyPos", 1 << 30}, {"RecBarTrans", 5000},
             {"Video/AudioChannels", 99}, {"AudioSampleRate", "junk"}, {"InputStatus/LMouseEffect", "/no/such.wav"}})
        pSettings->setApplicationParam(entry.first, entry.second);
    // The object made earlier may still hold the old values, so it is dropped and the next use has
    // to start from the store.
    ParameterInfo::releaseInstance();
    QVERIFY(open(1));
    auto combo = [this](const char *pszName) { return m_pDialog->findChild<QComboBox *>(pszName); };
    QCOMPARE(combo("cbType")->currentIndex(), 0);
    QVERIFY(combo("cbAudioFormat")->currentIndex() >= 0);
    QCOMPARE(m_pDialog->findChild<QToolButton *>("btnLMKEffect")->text(), QString("None"));
    QVERIFY(m_pDialog->findChild<QSpinBox *>("spinRecTrans")->value() <= 100);
    clickWidget(m_pDialog->findChild<QWidget *>("btnOK"));
    QTRY_VERIFY(!m_pDialog->isVisible());
    // After OK the store must hold usable values again: 999 has become format 1, 4000 lies within
    // 1 to 10, and 77 within 0 to 3.
    QCOMPARE(stored("VidoeFormat").toInt(), 1);
    QVERIFY(stored("VideoKeyFrame").toInt() >= 1 && stored("VideoKeyFrame").toInt() <= 10);
    QVERIFY(stored("CaptureMode").toInt() >= 0 && stored("CaptureMode").toInt() <= 3);
    // A stored sound file that is gone keeps its path.
    QCOMPARE(stored("InputStatus/LMouseEffect").toString(), QString("/no/such.wav"));
}

void tst_OptionDialog::optionMenuAndShell()
{
    OptionMenuManage *pManage = OptionMenuManage::instance();
    QSignalSpy pages(pManage, &OptionMenuManage::sigRecordSetting);
    // The menu is fetched once and used for all four rounds, so each round also shows that it can
    // be opened again after closing.
    QMenu *pMenu = pManage->getMenu();
    // The program opens the menu from its active main window, which takes
    // the focus back when the menu closes. Opened from no window, the
    // process loses the focus as a menu closes, and Qt closes every popup
    // when that news arrives: under load, the next menu.
    QWidget home;
    home.setGeometry(400, 300, 200, 120);
    home.show();
    for (const char *pszButton : {"btnRecordSetting", "btnOutputSetting", "btnMouseSetting", "btnHotkeySetting"}) {
        UiScript script;
        // The round begins only when the home window is active. The step asks for activation again
        // on each try and gives it 250 ms to happen.
        script.add("home active", [&] {
            if (!home.isActiveWindow())
                home.activateWindow();
            return QTest::qWaitFor([&home] { return home.isActiveWindow(); }, 250);
        });
        script.add("menu", [&] {
            // exec() does not return until the menu closes. Starting it from a timer lets this
            // step finish, so that the following steps can find the menu and click in it.
            QTimer::singleShot(0, [pMenu] { pMenu->exec(QPoint(100, 100)); });
            return true;
        });
        // The click goes once the menu is where the server shows it and the
        // entry hears the pointer: a click sent before goes past the menu
        // and closes it.
        script.add(pszButton, [&] {
            auto *pButton = pMenu->findChild<QWidget *>(pszButton);
            if (!pMenu->isVisible() || !WindowLook::waitPlaced(pMenu, 1))
                return false;
            const QPoint pt = WindowLook::serverPoint(pButton, pButton->rect().center());
            return pointerReaches(pButton, pt) && xdoClick(pt);
        });
        // Waiting for the menu to close ends the round cleanly; the next one then starts with no
        // popup open.
        script.add("closed", [&] { return !pMenu->isVisible(); });
        run(script);
    }
    QTRY_COMPARE(pages.count(), 4);
    QList<int> lstPages;
    for (const QList<QVariant> &args : pages)
        lstPages << args.at(0).toInt();
    // The numbers are the start pages that the dialog takes: Record 5, Output 1, Mouse 0 and
    // Hotkey 4, in the order of the buttons clicked.
    QCOMPARE(lstPages, (QList<int>{5, 1, 0, 4}));
    OptionMenuManage::release();
    QTemporaryDir dir;
    const QString strFile = dir.filePath("a.mp4");
    // Creates the file empty; for these calls it is enough that it exists.
    QFile(strFile).open(QIODevice::WriteOnly);
    OptionMenuManage::showInExplorer(strFile, true, true);
    OptionMenuManage::openFolder(dir.path(), true);
    // With true as second argument a missing folder is left alone, while the later call with false
    // passes its missing folder on. A missing file is not shown either. Of the five calls three
    // therefore reach the opener, and the comparison also fixes their order.
    OptionMenuManage::openFolder(dir.filePath("missing"), true);
    OptionMenuManage::showInExplorer(dir.filePath("missing.mp4"), true, true);
    OptionMenuManage::openFolder(dir.filePath("gone"), false);
    QCOMPARE(m_opener.calls,
        (QStringList{"select " + strFile, "open " + dir.path(), "open " + dir.filePath("gone")}));
    QVERIFY(OptionMenuManage::powerOff());
    QCOMPARE(m_power.nPowerOff, 1);
}

// Expands to main(). The test defined below still runs, because it is declared as a slot in the
// class.
QTEST_MAIN(tst_OptionDialog)
// Shown and loaded well under a second, OK saved at once: the bounds are
// loose for a loaded test machine; the times are printed for the record.
// The first dialog of the process pays for reading the skin, as the home
// window does in the program: the second one is timed.
void tst_OptionDialog::opensAndSavesQuickly()
{
    QVERIFY(open());
    delete m_pDialog;
    QElapsedTimer clock;
    clock.start();
    // Built by hand and not with open(), whose waits for activation and for the layout to settle
    // would be counted in the time.
    m_pDialog = new OptionDialog;
    m_pDialog->setStartPage(-1);
    m_pDialog->loadSettings(nullptr);
    m_pDialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pDialog, 10000));
    const qint64 nOpenMs = clock.elapsed();
    QSignalSpy accepted(m_pDialog.data(), &QDialog::accepted);
    clock.restart();
    // Called directly instead of clicking OK, so the time holds no pointer or window manager
    // delays. The signal is counted without a retry: it must have been sent by the time accept()
    // returns.
    m_pDialog->accept();
    const qint64 nSaveMs = clock.elapsed();
    QCOMPARE(accepted.count(), 1);
    // The zoom factor is printed as a percentage, so 1.25 appears as 125.
    qInfo("Preferences at %d %% zoom: shown and loaded in %lld ms, saved in %lld ms",
        int(YkResourceMgr::getZoomDPI() * 100), nOpenMs, nSaveMs);
    QVERIFY2(nOpenMs < 3000, qPrintable(QString::number(nOpenMs)));
    QVERIFY2(nSaveMs < 1000, qPrintable(QString::number(nSaveMs)));
}

#include "tst_OptionDialog.moc"
