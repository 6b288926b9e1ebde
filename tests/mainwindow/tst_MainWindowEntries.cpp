// The home window's doors to other features, used as a user uses them on
// the X server: Preferences from the menu and the option drop-down, the
// occupied-hotkey notice after it, the sound options, the watermark pop-up
// and manager, the auto-stop button and menu, the use-last check box, the
// full-screen button, the preset manager and the phone wizard standing in
// for the home window, and the settings written at the end. With
// RECORDER_SHOTS_DIR set, a picture of each dialog in each skin is saved there.
#include "HomeFixture.h"

#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "MirrorManage/DlgMirrorRecorder.h"
#include "MirrorManage/MirrorManager.h"
#include "devices/AudioOptionDialog.h"
#include "devices/CameraManager.h"
#include "devices/DeviceManager.h"
#include "hotkeys/DlgHotKeyMessage.h"
#include "hotkeys/HotkeyManage.h"
#include "mainwindow/MainWindow.h"
#include "os/HotkeyGrabber.h"
#include "preferences/OptionDialog.h"
#include "preferences/OptionMenuManage.h"
#include "recording/ui/FrmSegmentMenu.h"
#include "recording/ui/SegmentRecordManage.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetRecord.h"
#include "settings/ui/DlgPerset.h"
#include "support/FakeEngine.h"
#include "ui_MainWindow.h"
#include "uikit/SignalsTransfer.h"
#include "watermark/DlgWatermarkManage.h"
#include "watermark/WaterMarkDataManage.h"
#include "watermark/WMCustomListWidget.h"
#include "watermark/WhaterMarkMenuDlg.h"
#include "watermark/WhaterMarkMenuListItem.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QComboBox>
#include <QToolButton>
#include <QTest>
#include <QAbstractButton>
#include <QChar>
#include <QDateTime>
#include <QDialog>
#include <QFontMetrics>
#include <QIODevice>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

// The default handed over is an invalid QVariant, so a key that was never stored can be told apart
// from a stored false. hotkeyNoticeAfterPreferences relies on that when it compares the value read
// back with an invalid one.
QVariant setting(const QString &key)
{
    return YkSettings::instance()->applicationParam(key, QVariant());
}

// Gives the first visible top-level widget that is a T or derives from it, or null. Hidden windows
// are passed over, so a closed dialog that still waits for its deletion is not found. With two of
// one type on screen, which one comes back depends on Qt's widget order.
template <class T> T *visibleTopLevel()
{
    for (QWidget *pWidget : QApplication::topLevelWidgets()) {
        if (auto *pFound = qobject_cast<T *>(pWidget); pFound && pFound->isVisible())
            return pFound;
    }
    return nullptr;
}

// Runs act once ready() holds, looking every 5 ms, also inside the modal
// loops that the entries run. A window that never comes is given up after
// 10 s: whatever modal window or pop-up is up is closed so the test ends.
// The owner goes at the end of each test, and its waits with it.
QObject *g_pWaits = nullptr;

// Has to be called before the step that opens the window: a modal loop keeps that step from
// returning, and only a timer still gets its turn inside it. Tests hand over lambdas that capture
// their locals by reference. That holds because cleanup() deletes the owner of the timers as its
// first step, before more events are handled.
void whenReady(std::function<bool()> ready, std::function<void()> act)
{
    auto *pTimer = new QTimer(g_pWaits);
    // Shared because the lambda outlives this function and needs the clock at each tick.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, ready, act, clock]() {
        // Looked at before ready(), so a window that turns up only after the 10 s is closed and
        // not acted on.
        if (clock->elapsed() > 10000) {
            pTimer->stop();
            pTimer->deleteLater();
            if (QWidget *pPopup = QApplication::activePopupWidget())
                pPopup->close();
            if (QWidget *pModal = QApplication::activeModalWidget())
                pModal->close();
            return;
        }
        if (!ready())
            return;
        // Stopped before act runs, since act may spin the event loop itself, as the QTRY_VERIFY in
        // watermarkManager does. A timer still running would start act a second time from inside
        // the first.
        pTimer->stop();
        pTimer->deleteLater();
        act();
    });
    pTimer->start(5);
}

// The window is looked up once for the condition and again for act. Both happen in the same timer
// tick with no events handled in between, so act does not get null.
template <class T> void whenShown(std::function<void(T *)> act)
{
    whenReady([]() { return visibleTopLevel<T>() != nullptr; }, [act]() { act(visibleTopLevel<T>()); });
}

// Every visible text fits in its widget.
void checkTextsFit(QWidget *pHost)
{
    // Labels and buttons are the widgets whose text is measured. A label with word wrap is left
    // out, because it answers a narrow width with more lines.
    for (QWidget *pWidget : pHost->findChildren<QWidget *>()) {
        QString strText;
        if (auto *pLabel = qobject_cast<QLabel *>(pWidget); pLabel && !pLabel->wordWrap())
            strText = pLabel->text();
        else if (auto *pButton = qobject_cast<QAbstractButton *>(pWidget))
            strText = pButton->text();
        if (!pWidget->isVisible() || strText.isEmpty())
            continue;
        // The minimum size hint covers the text, so a widget given 70 pixels with a hint of 80
        // would cut it. The macro returns from this helper only: a misfit marks the test as
        // failed, but the caller goes on.
        QVERIFY2(pWidget->width() >= pWidget->minimumSizeHint().width(),
            qPrintable(QString("%1 \"%2\"").arg(pWidget->objectName(), strText)));
    }
}

// Has to be wider than the skin's watermark width, and the other watermark names narrower:
// watermarkChosenInPopup checks that exactly the texts beginning with this name do not fit.
const char kLongName[] = "Company logo for the quarterly all-hands product walkthrough recordings";

void saveShot(QWidget *pWidget, const QString &strName)
{
    const QString strShots = qEnvironmentVariable("RECORDER_SHOTS_DIR");
    if (strShots.isEmpty())
        return;
    QDir().mkpath(strShots);
    const QString strSkin = YkResourceMgr::instance()->currentSkin();
    // Gives for example entries_dark_home_bar.png in the chosen directory. The skin is part of the
    // name, so the dark and light runs do not overwrite each other.
    QVERIFY(pWidget->grab().save(QString("%1/entries_%2_%3.png").arg(strShots, strSkin, strName)));
}

} // namespace

// Each test stores the settings it needs first and then calls createWindow() itself, which is why
// init() makes no window. What happens inside a modal window is done by waits registered
// beforehand with whenReady() or whenShown(), and the test checks the values they copied out once
// the window is gone.
class TestMainWindow : public QObject, public HomeFixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void preferencesOpenOnTheirPage_data();
    void preferencesOpenOnTheirPage();
    void hotkeyNoticeAfterPreferences_data();
    void hotkeyNoticeAfterPreferences();
    void soundOptionsEntries_data();
    void soundOptionsEntries();
    void watermarkChosenInPopup_data();
    void watermarkChosenInPopup();
    void watermarkManager_data();
    void watermarkManager();
    void autoStopButtonAtStart_data();
    void autoStopButtonAtStart();
    void autoStopDisabledFromMenu();
    void useLastRecordCheckBox();
    void fullScreenButtonFollowsArea_data();
    void fullScreenButtonFollowsArea();
    void presetManagerStandsInForHome_data();
    void presetManagerStandsInForHome();
    void phoneWizard_data();
    void phoneWizard();
    void settingsWrittenAtTheEnd_data();
    void settingsWrittenAtTheEnd();
    void entryDialogsInEachSkin_data();
    void entryDialogsInEachSkin();

private:
    void createWindow();
    // Asks the shell, since that is the window createWindow() shows and the one that goes away
    // while another dialog stands in for home.
    bool homeVisible() const { return m_pShell->isVisible(); }
    QPushButton *visibleWatermarkButton() const;

    // Events sent by PersetRecord since init(), oldest first, each as {category, action, label}.
    QList<QStringList> m_lstEvents;
};

void TestMainWindow::initTestCase()
{
    initTestProgram();
}

void TestMainWindow::init()
{
    resetEngine();
    // The id and name return in soundOptionsEntries, which stores "mic0" and expects "Desk Mic" in
    // the dialog.
    FakeEngine::instance().setCaptureDevices({FakeEngine::makeAudioDevice("Desk Mic", "mic0")});
    FakeEngine::instance().setRenderDevices({FakeEngine::makeAudioDevice("Speakers", "out0")});
    // Past the first run: the key below is kept as it is.
    YkSettings::instance()->setApplicationParam("bFirst", false);
    // The same combination that hotkeyNoticeAfterPreferences grabs for the other program. If one
    // is changed, the other has to follow, or the key is no longer occupied.
    YkSettings::instance()->setApplicationParam("HotKey/HotKeyStop", "Ctrl+Alt+Y");
    m_lstEvents.clear();
    g_pWaits = new QObject;
    // The lambda holds this test object, so cleanup() takes the sender away again. The two integer
    // arguments are dropped.
    PersetRecord::setEventSender(
        [this](int, const QString &strCategory, const QString &strAction, const QString &strLabel, int) {
            m_lstEvents << QStringList{strCategory, strAction, strLabel};
        });
}

// Called by the tests after their settings are stored, so the window starts with them. The QVERIFY
// leaves this helper only; on a failure the calling test still runs on.
void TestMainWindow::createWindow()
{
    createHome(InitGameMenus | ConnectMirrorManager | InitCoreProperty | EmbedInShell | InitDefaultMode, false);
    m_pShell->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pShell.get()));
}

void TestMainWindow::cleanup()
{
    // First of all: the pending waits refer to locals of the test that has just ended, and the
    // steps below can handle events. Rows in which no window was expected still have a wait
    // ticking here.
    delete g_pWaits;
    g_pWaits = nullptr;
    destroyHome();
    PersetRecord::setEventSender(nullptr);
    SegmentRecordManage::release();
    HotkeyManage::release();
    CameraManager::releaseInstance();
    clearStore();
    // One pass of the event loop without a delay, so deletions still posted happen now and not in
    // the middle of the next test.
    QTest::qWait(0);
}

// Uses isHidden(), which reads the button's own flag, and not isVisible(), which is also false
// while the page or the shell is hidden. The answer therefore holds in either state: the on button
// unless it was hidden itself, otherwise the off button.
QPushButton *TestMainWindow::visibleWatermarkButton() const
{
    Ui::MainWindow *ui = m_pWindow->form();
    return ui->btnWatermark->isHidden() ? ui->btnWatermarkOff : ui->btnWatermark;
}

// ---- Preferences ------------------------------------------------------------

void TestMainWindow::preferencesOpenOnTheirPage_data()
{
    QTest::addColumn<QString>("entry"); // the menu action, or the option drop-down's entry
    QTest::addColumn<int>("page");
    QTest::newRow("Preferences action") << QString() << 5;
    QTest::newRow("Record Setting") << "Record Setting" << 5;
    QTest::newRow("Output Setting") << "Output Setting" << 1;
    QTest::newRow("Mouse Setting") << "Mouse Setting" << 0;
    QTest::newRow("Hotkey Setting") << "Hotkey Setting" << 4;
}

void TestMainWindow::preferencesOpenOnTheirPage()
{
    QFETCH(QString, entry);
    QFETCH(int, page);
    createWindow();
    Ui::MainWindow *ui = m_pWindow->form();
    // A dialog left open from before gives way to the new one.
    ui->actionOptions->trigger();
    // The dialog is modal, yet trigger() returns while it is up, so it can be looked up right away
    // without a wait.
    QPointer<OptionDialog> pFirst = visibleTopLevel<OptionDialog>();
    QVERIFY(pFirst);
    if (entry.isEmpty()) {
        ui->actionOptions->trigger();
    } else {
        QMenu *pMenu = OptionMenuManage::instance()->getMenu();
        QCOMPARE(ui->btnSetting->menu(), pMenu);
        // The menu carries the settings pop-up: one button per page.
        const QList<QPushButton *> lstButtons = pMenu->findChildren<QPushButton *>();
        // Matched by the text the user reads, so renaming an entry in the pop-up makes this row
        // fail at the check below.
        auto it = std::find_if(lstButtons.begin(), lstButtons.end(),
            [&entry](QPushButton *pButton) { return pButton->text() == entry; });
        QVERIFY(it != lstButtons.end());
        (*it)->click();
    }
    // Waits until the first dialog is deleted, which clears the guarded pointer. Only then is the
    // dialog found next surely the new one.
    QTRY_VERIFY(!pFirst);
    auto *pDialog = visibleTopLevel<OptionDialog>();
    QVERIFY(pDialog);
    QVERIFY(pDialog->isModal());
    QCOMPARE(pDialog->startPage(), page);
    QVERIFY(homeVisible());
    QVERIFY(!CameraManager::instance()->isContextMenuEnabled());

    // The raw pointer dangles once the dialog is deleted; the guarded one turns null and can be
    // waited on.
    QPointer<OptionDialog> pGuard = pDialog;
    pDialog->reject();
    QTRY_VERIFY(!pGuard);
    QVERIFY(CameraManager::instance()->isContextMenuEnabled());
    QVERIFY(!visibleTopLevel<DlgHotKeyMessage>());
}

// The notice is due when the key is taken, no recording runs and "Remind/Hotkey" is not stored as
// false. Ticking "Don't remind me" changes only what is stored afterwards, so the "silenced for
// good" row still expects to see it once.
void TestMainWindow::hotkeyNoticeAfterPreferences_data()
{
    QTest::addColumn<bool>("occupied"); // another program holds the start/stop key
    QTest::addColumn<bool>("recording");
    QTest::addColumn<QVariant>("remind"); // "Remind/Hotkey"; invalid: never stored
    QTest::addColumn<bool>("dontRemind"); // the user ticks "Don't remind me"
    QTest::addColumn<bool>("notice");
    QTest::newRow("taken, first time") << true << false << QVariant() << false << true;
    QTest::newRow("taken, silenced for good") << true << false << QVariant() << true << true;
    QTest::newRow("taken, asked before") << true << false << QVariant(true) << false << true;
    QTest::newRow("taken, silenced earlier") << true << false << QVariant(false) << false << false;
    QTest::newRow("taken, while recording") << true << true << QVariant() << false << false;
    QTest::newRow("all keys free") << false << false << QVariant() << false << false;
}

void TestMainWindow::hotkeyNoticeAfterPreferences()
{
    QFETCH(bool, occupied);
    QFETCH(bool, recording);
    QFETCH(QVariant, remind);
    QFETCH(bool, dontRemind);
    QFETCH(bool, notice);
    if (remind.isValid())
        YkSettings::instance()->setApplicationParam("Remind/Hotkey", remind);
    // Plays the other program and keeps the key until the end of the function. It is empty in the
    // row where all keys are free.
    std::unique_ptr<HotkeyGrabber> pOther;
    if (occupied) {
        pOther.reset(HotkeyGrabber::create());
        int mask = 0, vk = 0;
        HotkeyManage::parseHotkey(QKeySequence("Ctrl+Alt+Y"), mask, vk);
        QCOMPARE(pOther->grab(0, mask, vk), HotkeyGrabber::Grabbed);
    }
    // Dropped and made again after the grab above, so that the manager is built while the key is
    // already taken. An instance from before would have met a free key.
    HotkeyManage::release();
    HotkeyManage::instance();
    createWindow();
    m_pWindow->setRecording(recording);
    m_pWindow->form()->actionOptions->trigger();
    QPointer<OptionDialog> pDialog = visibleTopLevel<OptionDialog>();
    QVERIFY(pDialog);

    QString strTitle;
    QString strKeys;
    bool bSeen = false;
    // Registered before the dialog is rejected, because the notice appears while that is being
    // handled. Its texts are copied out, as the labels are gone by the time they are checked.
    whenShown<DlgHotKeyMessage>([&](DlgHotKeyMessage *pNotice) {
        bSeen = true;
        strTitle = pNotice->windowTitle();
        strKeys = pNotice->findChild<QLabel *>("label_10")->text() + " "
            + pNotice->findChild<QLabel *>("lblhotkeyStart")->text();
        if (dontRemind)
            QTest::mouseClick(pNotice->findChild<QCheckBox *>("chbRemindAgain"), Qt::LeftButton);
        pNotice->close(); // the title bar's close button
    });
    pDialog->reject();
    // The notice, when it comes, runs before the home window lets the
    // dialog go.
    QTRY_VERIFY(!m_pWindow->m_pOptionsDialog);
    // The home window has let the dialog go by now, so a notice that was due has already been and
    // gone. A flag still false therefore means that none came.
    QCOMPARE(bSeen, notice);
    if (notice) {
        QVERIFY(!strTitle.isEmpty());
        QVERIFY2(strKeys.contains("Start/Stop recording:") && strKeys.contains("Occupied"), qPrintable(strKeys));
        // What is stored is the opposite of the tick: ticked gives false, closed without a tick
        // gives true.
        QCOMPARE(setting("Remind/Hotkey").toBool(), !dontRemind);
    } else {
        // Without a notice the setting stays untouched: invalid where it was never stored, false
        // where the user had silenced it earlier.
        QCOMPARE(setting("Remind/Hotkey"), remind);
        QVERIFY(!visibleTopLevel<DlgHotKeyMessage>());
    }
    // cleanup() releases the manager too. Done here, it goes before pOther gives up the key at the
    // end of the function.
    HotkeyManage::release();
}

// ---- Sound options ----------------------------------------------------------

void TestMainWindow::soundOptionsEntries_data()
{
    // The object name of a settings button, or "hub" or "preferences" for the two ways in that are
    // signals and not clicks.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("delayed"); // asked for from inside Preferences
    QTest::newRow("settings button of the speaker") << "btnAuditionSetting1" << false;
    QTest::newRow("settings button of the microphone") << "btnAuditionSetting2" << false;
    QTest::newRow("Test or Settings of a sound menu") << "hub" << false;
    QTest::newRow("sound page of Preferences") << "preferences" << true;
}

void TestMainWindow::soundOptionsEntries()
{
    QFETCH(QString, entry);
    QFETCH(bool, delayed);
    YkSettings::instance()->setApplicationParam("AudioCaptureID", "mic0");
    createWindow();
    // Set up after the window is created, so signals sent during start-up do not count towards the
    // exact list checked below.
    QSignalSpy spyLed(DeviceManager::instance(), &DeviceManager::ledShowChanged);
    // Starts at the value that must not be seen while the dialog is open, so the check below rests
    // on what the wait really read.
    bool bRaiseAllowed = true;
    QString strMic;
    QList<bool> lstLedWhileOpen;
    bool bSeen = false;
    // Runs while the dialog is open. The state that counts only during that time is read first,
    // and the click on OK comes last because it ends the dialog.
    whenShown<AudioOptionDialog>([&](AudioOptionDialog *pDialog) {
        bSeen = true;
        bRaiseAllowed = CameraManager::instance()->isRaiseAllowed();
        strMic = pDialog->findChild<QComboBox *>("cmbMic")->currentText();
        for (const QList<QVariant> &args : spyLed)
            lstLedWhileOpen << args.at(0).toBool();
        QTest::mouseClick(pDialog->findChild<QToolButton *>("btnOK"), Qt::LeftButton);
    });
    QElapsedTimer clock;
    clock.start();
    if (entry == "hub") {
        emit SignalsTransfer::instance()->sgNowOpenOptionsAduio();
    } else if (entry == "preferences") {
        m_pWindow->form()->actionOptions->trigger();
        emit visibleTopLevel<OptionDialog>()->sgOptionsAduio();
    } else {
        // The settings buttons sit beside the sound switches of the video
        // mode, usable while their source is on.
        PersetRecord::instance()->selectPreset(PersetRecord::presetUuid(RecordType_Video));
        m_pWindow->onSystemSoundSwitch(true);
        m_pWindow->onMicrophoneSwitch(true);
        auto *pButton = m_pShell->findChild<QAbstractButton *>(entry);
        // The click needs a button that is shown and enabled, and that takes both the switch to
        // the video preset and the sources turned on above.
        QTRY_VERIFY(pButton->isVisible() && pButton->isEnabled());
        clock.start();
        QTest::mouseClick(pButton, Qt::LeftButton);
    }
    // The way through Preferences opens the dialog only about a second later, so the flag has to
    // be waited for.
    QTRY_VERIFY(bSeen);
    if (delayed)
        QVERIFY2(clock.elapsed() >= 950, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!bRaiseAllowed);
    QCOMPARE(strMic, QString("Desk Mic"));
    // One signal with false before the dialog shows and no second one: the meters are switched off
    // exactly once on the way in. After closing, the last signal has to be true.
    QCOMPARE(lstLedWhileOpen, QList<bool>{false});
    // Closed: the webcam window may come forward and the meters come back.
    QTRY_VERIFY(!visibleTopLevel<AudioOptionDialog>());
    QVERIFY(CameraManager::instance()->isRaiseAllowed());
    QCOMPARE(spyLed.last().at(0).toBool(), true);
}

// ---- Watermark --------------------------------------------------------------

void TestMainWindow::watermarkChosenInPopup_data()
{
    // An index into the library, with -1 for no watermark. The pop-up's list has "No Watermark" on
    // top, so a row is the index plus one: start index 1 expects row 2 ticked, and clicking row 3
    // has to store 2.
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<int>("row"); // row of the pop-up's list: 0 is "No Watermark"
    QTest::addColumn<QString>("text");
    const QString strLong = QString(kLongName) + " (ON)";
    QTest::newRow("No Watermark") << 0 << 0 << "Watermark (OFF)";
    QTest::newRow("a watermark") << -1 << 2 << "Default Text Watermark (ON)";
    QTest::newRow("another watermark") << 1 << 1 << "Default Picture Watermark (ON)";
    QTest::newRow("a long name") << -1 << 3 << strLong;
    QTest::newRow("back from a long name") << 2 << 2 << "Default Text Watermark (ON)";
}

void TestMainWindow::watermarkChosenInPopup()
{
    QFETCH(int, startIndex);
    QFETCH(int, row);
    QFETCH(QString, text);
    WaterMarkDataManage *pLibrary = WaterMarkDataManage::instance();
    // Makes sure row 3 of the list, index 2, exists. A library of two gets the long name as its
    // third entry; one that already has three is left as it is.
    while (pLibrary->count() < 3)
        pLibrary->addWaterMark(kLongName);
    // Set before the window is created, so the window's buttons start from this choice.
    pLibrary->m_nCurIndex = startIndex;
    createWindow();
    Ui::MainWindow *ui = m_pWindow->form();
    QPushButton *pButton = visibleWatermarkButton();
    QCOMPARE(pButton, startIndex < 0 ? ui->btnWatermarkOff : ui->btnWatermark);

    QRect rcPopup;
    QList<Qt::CheckState> lstChecks;
    // Registered before the click that opens the pop-up. Place and ticks are taken before a row is
    // clicked, since the choice closes the pop-up.
    whenReady([this]() { return m_pWindow->m_pWatermarkMenu->isVisible(); }, [&]() {
        WMCustomListWidget *pList = m_pWindow->m_pWatermarkMenu->list();
        rcPopup = m_pWindow->m_pWatermarkMenu->geometry();
        for (int i = 0; i < pList->count(); ++i)
            lstChecks << (pList->rowAt(i)->isChecked() ? Qt::Checked : Qt::Unchecked);
        QTest::mouseClick(pList->rowAt(row)->findChild<QWidget *>("frmBtn"), Qt::LeftButton);
    });
    QTest::mouseClick(pButton, Qt::LeftButton);
    QTRY_VERIFY(!m_pWindow->m_pWatermarkMenu->isVisible());
    // The pop-up opened against the button (from its last row down, or up
    // to its first row when the screen has no room) with the current choice
    // ticked.
    const int nBelow = pButton->mapToGlobal(QPoint(0, pButton->height() - 1)).y();
    const int nAbove = pButton->mapToGlobal(QPoint(0, 0)).y();
    // With a button 30 pixels high whose top is at 500 on the screen, nBelow is 529 and nAbove is
    // 500. The pop-up has to start at 529 or end at 500, sharing one pixel row with the button.
    // QRect::bottom() is the last row inside the rectangle, so no correction is needed.
    QVERIFY2(rcPopup.top() == nBelow || rcPopup.bottom() == nAbove,
        qPrintable(QString("%1 %2 %3").arg(rcPopup.top()).arg(nBelow).arg(nAbove)));
    // value() gives Unchecked for a row that does not exist, so a list that is too short fails
    // here without reading past its end. The count after it makes sure no second row is ticked.
    QCOMPARE(lstChecks.value(startIndex + 1), Qt::Checked);
    QCOMPARE(lstChecks.count(Qt::Checked), 1);

    const int nIndex = row - 1;
    QCOMPARE(ui->btnWatermark->isHidden(), nIndex == -1);
    QCOMPARE(ui->btnWatermarkOff->isHidden(), nIndex != -1);
    QPushButton *pShown = visibleWatermarkButton();
    QCOMPARE(setting("WatermarkIndex").toInt(), nIndex);
    QCOMPARE(pLibrary->m_nCurIndex, nIndex);
    // A text wider than the skin's watermark width is cut in the middle.
    const bool bFits = QFontMetrics(m_pWindow->font()).horizontalAdvance(text)
        <= int(m_pWindow->btnWatermarkWidth() * YkResourceMgr::getZoomDPI());
    // Guards the sample data: with another font or skin width a short name might be cut or the
    // long one fit, and the branch below would then check the wrong case.
    QCOMPARE(bFits, !text.startsWith(kLongName));
    if (!bFits) {
        // U+2026 is the ellipsis. The cut is in the middle, so the state at the end stays
        // readable, and the whole text moves to the tool tip.
        QVERIFY(pShown->text().contains(QChar(0x2026)));
        QVERIFY(pShown->text().endsWith("(ON)"));
        QCOMPARE(pShown->toolTip(), text);
    } else {
        QCOMPARE(pShown->text(), text);
        // In the "back from a long name" row this shows that the tool tip of the long name is
        // taken away again.
        QVERIFY(pShown->toolTip().isEmpty());
    }
}

void TestMainWindow::watermarkManager_data()
{
    // Apply writes the library and makes the new watermark the one in use; Save followed by
    // closing writes it but leaves the choice at home as it was.
    QTest::addColumn<QStringList>("clicks"); // buttons of the manager, in turn
    QTest::addColumn<bool>("chosen"); // the new one becomes the watermark in use
    QTest::addColumn<bool>("written"); // the library file is written
    QTest::newRow("closed unchanged") << QStringList() << false << false;
    QTest::newRow("new text row applied") << QStringList{"btnUseText", "btnAdd2", "btnApply"} << true << true;
    QTest::newRow("saved, then closed") << QStringList{"btnUseText", "btnAdd2", "btnSave"} << false << true;
}

void TestMainWindow::watermarkManager()
{
    QFETCH(QStringList, clicks);
    QFETCH(bool, chosen);
    QFETCH(bool, written);
    const QString added = "Text Watermark 2";
    WaterMarkDataManage *pLibrary = WaterMarkDataManage::instance();
    const QString strFile = pLibrary->getWaterMarkDataFilePath(false);
    // Removed first, so that a file found at the end was written during this test.
    QFile::remove(strFile);
    // Keeps the first two watermarks, so the one added by the test gets index 2 and index 0 set
    // below is a valid choice.
    pLibrary->m_lstWaterMark = pLibrary->m_lstWaterMark.mid(0, 2);
    pLibrary->m_nCurIndex = 0;
    createWindow();
    const QString strBefore = visibleWatermarkButton()->text();

    bool bHomeHidden = false;
    bool bSeen = false;
    // Two waits in a chain, both registered before the click that starts it: this one presses the
    // manager button in the pop-up, the next one works in the manager that opens from it.
    whenReady([this]() { return m_pWindow->m_pWatermarkMenu->isVisible(); }, [&]() {
        QTest::mouseClick(m_pWindow->m_pWatermarkMenu->findChild<QToolButton *>("btnAMWaterMark"), Qt::LeftButton);
    });
    whenShown<DlgWatermarkManage>([&](DlgWatermarkManage *pManager) {
        bSeen = true;
        bHomeHidden = !homeVisible();
        // A click may close the manager and have it deleted, so the guarded pointer is asked
        // before the manager is used again after the clicks.
        QPointer<DlgWatermarkManage> pAlive = pManager;
        for (const QString &strButton : clicks) {
            QTest::mouseClick(pManager->findChild<QToolButton *>(strButton), Qt::LeftButton);
            // An Apply while the preview renders waits for it.
            QTRY_VERIFY(!pAlive || !pAlive->isRendering());
        }
        if (pAlive && pAlive->isVisible())
            pAlive->close();
    });
    QTest::mouseClick(visibleWatermarkButton(), Qt::LeftButton);
    QTRY_VERIFY(bSeen);
    QVERIFY(bHomeHidden);
    QTRY_VERIFY(homeVisible());
    QTRY_VERIFY(!m_pWindow->m_pWatermarkManager);
    if (chosen) {
        QCOMPARE(visibleWatermarkButton()->text(), added + " (ON)");
        // The new watermark is appended, so the choice is the last index: with two kept and one
        // added, 2.
        QCOMPARE(setting("WatermarkIndex").toInt(), pLibrary->count() - 1);
    } else {
        QCOMPARE(visibleWatermarkButton()->text(), strBefore);
        QCOMPARE(pLibrary->m_nCurIndex, 0);
    }
    // In the unchanged row the file must still be missing: opening and closing the manager writes
    // nothing.
    QCOMPARE(QFile::exists(strFile), written);
    if (written) {
        QFile file(strFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains(added.toUtf8()));
    }
}

// ---- Auto-stop ----------------------------------------------------------------

void TestMainWindow::autoStopButtonAtStart_data()
{
    QTest::addColumn<bool>("useAutoStop");
    QTest::addColumn<int>("cellStop");
    QTest::addColumn<QString>("text"); // empty: only the off button shows
    QTest::newRow("off") << false << 2 << QString();
    QTest::newRow("length") << true << 0 << "Recording Length (ON)";
    QTest::newRow("file size") << true << 1 << "Recording File Size (ON)";
    QTest::newRow("end time") << true << 2 << "Ending Time (ON)";
    // A condition that is not known is shown like the ending time.
    QTest::newRow("unknown condition") << true << 9 << "Ending Time (ON)";
}

void TestMainWindow::autoStopButtonAtStart()
{
    QFETCH(bool, useAutoStop);
    QFETCH(int, cellStop);
    QFETCH(QString, text);
    YkSettings::instance()->setApplicationParam("Segment/UseAutoStop", useAutoStop);
    YkSettings::instance()->setApplicationParam("Segment/CellStop", cellStop);
    // Stored as the program stores it: a QDateTime has no text form there.
    YkSettings::instance()->setApplicationParam(
        "Segment/DataTime", QDateTime::currentDateTime().addDays(1).toString(Qt::ISODateWithMs));
    // Released after the settings are stored, so the next instance starts from them. One left from
    // before would still hold its old values.
    SegmentRecordManage::release();
    createWindow();
    Ui::MainWindow *ui = m_pWindow->form();
    QCOMPARE(ui->btnTimeDuration->isVisible(), useAutoStop);
    QCOMPARE(ui->btnTimeDurationOff->isVisible(), !useAutoStop);
    // A saved auto-stop choice shows at once.
    SegmentSetting saved = SegmentRecordManage::instance()->getSegmentSetting();
    // Flips the switch on a copy and stores the copy back. The signal sent next tells the home
    // window, so the two buttons have to change places without a restart.
    saved.UseAutoStop = !useAutoStop;
    SegmentRecordManage::instance()->setSegmentSetting(saved);
    emit SegmentRecordManage::instance()->sigSaved();
    QCOMPARE(ui->btnTimeDuration->isVisible(), !useAutoStop);
    QCOMPARE(ui->btnTimeDurationOff->isVisible(), useAutoStop);
    // By now the on button is hidden again in these rows, but a hidden button still gives its
    // text. In the off row no text is expected.
    if (useAutoStop)
        QCOMPARE(ui->btnTimeDuration->text(), text);
}

void TestMainWindow::autoStopDisabledFromMenu()
{
    YkSettings::instance()->setApplicationParam("Segment/UseAutoStop", true);
    YkSettings::instance()->setApplicationParam("Segment/CellStop", 1);
    // Same order as in autoStopButtonAtStart: stored first, then released, so that the menu opens
    // with the file size condition.
    SegmentRecordManage::release();
    createWindow();
    Ui::MainWindow *ui = m_pWindow->form();
    QRect rcMenu;
    bool bSizeMarked = false;
    whenReady(
        []() {
            QMenu *pMenu = SegmentRecordManage::instance()->menu();
            // menu() can be null before the first opening, so the pointer is checked before its
            // visibility.
            return pMenu && pMenu->isVisible();
        },
        [&]() {
            FrmSegmentMenu *pFrame = SegmentRecordManage::instance()->menuFrame();
            rcMenu = SegmentRecordManage::instance()->menu()->geometry();
            // Read before the click below, which turns auto-stop off and closes the menu.
            bSizeMarked = pFrame->findChild<QPushButton *>("btnSegSize")->isChecked();
            QTest::mouseClick(pFrame->findChild<QPushButton *>("btnNotUse"), Qt::LeftButton);
        });
    QTest::mouseClick(ui->btnTimeDuration, Qt::LeftButton);
    QTRY_VERIFY(ui->btnTimeDurationOff->isVisible());
    QVERIFY(!ui->btnTimeDuration->isVisible());
    QVERIFY(bSizeMarked);
    // The first pixel row under the button: for a button 30 high at 500 the menu starts at 530.
    // That is one row lower than the watermark pop-up, which begins on the button's last row.
    QCOMPARE(rcMenu.topLeft(), ui->btnTimeDuration->mapToGlobal(QPoint(0, ui->btnTimeDuration->height())));
    // Either end will do, the menu deleted or only hidden, so null is accepted as well.
    QTRY_VERIFY(!SegmentRecordManage::instance()->menu() || !SegmentRecordManage::instance()->menu()->isVisible());
    QVERIFY(!SegmentRecordManage::instance()->isUseAutoStop());
}

// ---- Home page state ----------------------------------------------------------

void TestMainWindow::useLastRecordCheckBox()
{
    YkSettings::instance()->setApplicationParam("LaunchUseLastRecord", true);
    createWindow();
    Ui::MainWindow *ui = m_pWindow->form();
    // The check box lies on the choice page and counts as visible only while that page is the
    // current one.
    ui->frmContent->setCurrentWidget(ui->frmContentChose);
    QTRY_VERIFY(ui->chbUseLastRecord->isVisible());
    // What was stored shows at start.
    QVERIFY(ui->chbUseLastRecord->isChecked());
    const QStringList kEvent{"c_recorderbehavior", "what_record", "click_switchlast"};
    // The counts add up over the clicks. The box starts ticked: the first click clears it and
    // sends nothing, the second ticks it and sends one event, the third clears it and the count
    // stays at 1. So only turning it on is reported.
    const struct {
        bool bChecked;
        int nEvents;
    } steps[] = {{false, 0}, {true, 1}, {false, 1}};
    for (const auto &step : steps) {
        // Clicks near the left edge, on the box itself, so the hit does not depend on how far the
        // text reaches.
        QTest::mouseClick(
            ui->chbUseLastRecord, Qt::LeftButton, Qt::NoModifier, QPoint(8, ui->chbUseLastRecord->height() / 2));
        QCOMPARE(ui->chbUseLastRecord->isChecked(), step.bChecked);
        QCOMPARE(setting("LaunchUseLastRecord").toBool(), step.bChecked);
        QCOMPARE(m_lstEvents.count(kEvent), step.nEvents);
    }
}

void TestMainWindow::fullScreenButtonFollowsArea_data()
{
    // Position and size both have to match the whole display. A width of 1919 or a left edge of 1
    // already makes it a region.
    QTest::addColumn<QRect>("area");
    QTest::addColumn<bool>("full");
    QTest::newRow("whole display") << QRect(0, 0, 1920, 1080) << true;
    QTest::newRow("region") << QRect(100, 100, 640, 480) << false;
    QTest::newRow("one pixel short") << QRect(0, 0, 1919, 1080) << false;
    QTest::newRow("moved by one") << QRect(1, 0, 1920, 1080) << false;
}

void TestMainWindow::fullScreenButtonFollowsArea()
{
    QFETCH(QRect, area);
    QFETCH(bool, full);
    createWindow();
    Ui::MainWindow *ui = m_pWindow->form();
    // Start from the opposite state.
    ui->btnFullSc->setChecked(!full);
    ui->btnVideo->setChecked(full);
    ParameterInfo::instance()->setRecordRect(area);
    // Nothing is clicked here: the buttons have to follow the changed recording area by
    // themselves, perhaps only after events are handled.
    QTRY_COMPARE(ui->btnFullSc->isChecked(), full);
    QCOMPARE(ui->btnVideo->isChecked(), !full);
}

// ---- Preset manager -------------------------------------------------------------

void TestMainWindow::presetManagerStandsInForHome_data()
{
    QTest::addColumn<bool>("taskDialog");
    QTest::newRow("home page") << false;
    QTest::newRow("over the scheduled tasks") << true;
}

void TestMainWindow::presetManagerStandsInForHome()
{
    QFETCH(bool, taskDialog);
    createWindow();
    // Stands in for the scheduled tasks dialog and is never shown. It lives on the stack, so the
    // window's pointer to it is cleared at the end while the widget still exists.
    QWidget tasks;
    if (taskDialog)
        m_pWindow->m_pTaskDialog = &tasks;
    QMenu *pMenu = PersetRecord::instance()->getMenu();
    QVERIFY(pMenu);
    pMenu->findChild<QToolButton *>("btnManager")->click();
    QPointer<DlgPerset> pManager = PersetRecord::instance()->getManageDialog();
    QVERIFY(pManager);
    // Over the scheduled tasks the home window stays as it is; opened from the home page, the
    // manager hides it and bTrayNormal is false until the manager closes.
    QCOMPARE(homeVisible(), taskDialog);
    QCOMPARE(m_pShell->bTrayNormal, taskDialog);
    pManager->reject();
    QTRY_VERIFY(!pManager);
    QTRY_VERIFY(homeVisible());
    if (!taskDialog)
        QVERIFY(m_pShell->bTrayNormal);
    m_pWindow->m_pTaskDialog = nullptr;
}

// ---- Phone wizard -------------------------------------------------------------

void TestMainWindow::phoneWizard_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("closed by the user") << "close";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("connection ended while open") << "manager";
    QTest::newRow("hidden for the mirror, then ended") << "hidden";
}

void TestMainWindow::phoneWizard()
{
    QFETCH(QString, end);
    createWindow();
    Ui::MainWindow *ui = m_pWindow->form();
    ui->frmContent->setCurrentWidget(ui->frmContentChose);
    bool bHomeHidden = false;
    bool bSeen = false;
    QPointer<DlgMirrorRecorder> pWizard;
    // Registered before the release on the phone button, which does not return while the wizard
    // runs. That is also why bSeen is checked afterwards without waiting.
    whenShown<DlgMirrorRecorder>([&](DlgMirrorRecorder *pShown) {
        bSeen = true;
        pWizard = pShown;
        bHomeHidden = !homeVisible();
        if (end == "close")
            pShown->close();
        else if (end == "escape")
            QTest::keyClick(pShown, Qt::Key_Escape);
        else if (end == "manager")
            MirrorManager::instance()->closeMirror();
        else
            pShown->hide(); // a phone connected: the mirror window takes over
    });
    QTest::mouseRelease(ui->btnChosePhone, Qt::LeftButton);
    QVERIFY(bSeen);
    QVERIFY(bHomeHidden);
    // Hiding ends the home window's wait without ending the wizard: it still exists, the home
    // window stays hidden, and only closing the mirror brings the end.
    if (end == "hidden") {
        // Out of the home window's loop, it waits for the mirror to end.
        QVERIFY(pWizard);
        QVERIFY(pWizard->isOpenedFromMain());
        QVERIFY(!homeVisible());
        MirrorManager::instance()->closeMirror();
        QVERIFY(!pWizard); // deleted at once
    }
    // The other ways out may delete the wizard a little later, so they are waited for. In the
    // "hidden" row the pointer is already null here.
    QTRY_VERIFY(!pWizard);
    QTRY_VERIFY(homeVisible());
    QVERIFY(!m_pWindow->m_pMirrorWizard);
    // Ending the phone connection puts the previous mode (video) back.
    QCOMPARE(int(ParameterInfo::instance()->getRecordType()), 0);
    QCOMPARE(ui->frmContent->currentWidget(), ui->frmContentVideo);
}

// ---- Saving ---------------------------------------------------------------------

void TestMainWindow::settingsWrittenAtTheEnd_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("adminStart");
    QTest::newRow("shell closing") << "saveSettings" << true;
    QTest::newRow("home window closed") << "close" << false;
    QTest::newRow("home button") << "home" << true;
}

void TestMainWindow::settingsWrittenAtTheEnd()
{
    QFETCH(QString, trigger);
    QFETCH(bool, adminStart);
    createWindow();
    ParameterInfo *pModel = ParameterInfo::instance();
    pModel->setUserAdminStart(adminStart);
    pModel->setAudioQuality(3);
    // Shows that the setter alone does not write and that 3 was not stored already. Otherwise the
    // check after the trigger would pass without a save.
    QVERIFY(setting("AudioQuality").toInt() != 3);
    // Emptied after the set-up, so only calls made by the trigger are counted.
    m_pShell->lstCalls.clear();
    if (trigger == "saveSettings")
        m_pWindow->saveSettings();
    else if (trigger == "close")
        m_pWindow->close();
    else
        m_pWindow->onBtnHomeClicked();
    QCOMPARE(setting("AudioQuality").toInt(), 3);
    // arg() prints a bool as a number, so the line reads "setUserAdminStart 1" or
    // "setUserAdminStart 0". Comparing the whole filtered list also checks that the shell is told
    // exactly once.
    QCOMPARE(m_pShell->lstCalls.filter("setUserAdminStart"),
        QStringList{QString("setUserAdminStart %1").arg(adminStart)});
}

// ---- Look ---------------------------------------------------------------------------

void TestMainWindow::entryDialogsInEachSkin_data()
{
    // Two skins with seven dialogs each give 14 rows, named for example "dark home bar".
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QString>("dialog");
    for (const char *pszSkin : {"dark", "light"}) {
        for (const char *pszDialog : {"home bar", "watermarks", "watermark manager", "sound options",
                 "hotkey notice", "phone wizard", "preferences"})
            QTest::newRow(qPrintable(QString("%1 %2").arg(pszSkin, pszDialog))) << pszSkin << pszDialog;
    }
}

void TestMainWindow::entryDialogsInEachSkin()
{
    QFETCH(QString, skin);
    QFETCH(QString, dialog);
    // Chosen before the window and the dialogs are created, so they are built in this skin.
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    if (dialog == "home bar") {
        // The bottom bar with auto-stop and a watermark on.
        YkSettings::instance()->setApplicationParam("Segment/UseAutoStop", true);
        YkSettings::instance()->setApplicationParam("Segment/CellStop", 1);
        SegmentRecordManage::release();
        WaterMarkDataManage::instance()->m_nCurIndex = 1;
    }
    createWindow();
    // Owns the dialogs this test makes itself. Those opened through the home window are only
    // looked up further down and are not deleted here.
    std::unique_ptr<QDialog> pShown;
    if (dialog == "home bar") {
        QWidget *pBar = m_pWindow->form()->frmHistroy;
        QVERIFY(pBar->isVisible());
        checkTextsFit(pBar);
        saveShot(m_pShell.get(), "home_bar");
        // The bar is part of the home window, so there is no dialog to look for below.
        return;
    }
    if (dialog == "watermarks") {
        m_pWindow->m_pWatermarkMenu->loadList(-1);
        m_pWindow->m_pWatermarkMenu->show();
    } else if (dialog == "watermark manager") {
        m_pWindow->onAMWaterMarkClicked();
    } else if (dialog == "sound options") {
        // Has the shell as its parent and pShown as its owner. pShown deletes it at the end of the
        // function, while the shell still exists, which takes it off the shell's children, so it
        // is not deleted twice.
        auto *pDialog = new AudioOptionDialog(m_pShell.get());
        pDialog->initFromSettings(false);
        pShown.reset(pDialog);
    } else if (dialog == "hotkey notice") {
        pShown = std::make_unique<DlgHotKeyMessage>(nullptr);
    } else if (dialog == "phone wizard") {
        pShown = std::make_unique<DlgMirrorRecorder>(nullptr);
    } else {
        m_pWindow->form()->actionOptions->trigger();
    }
    if (pShown)
        pShown->show();
    // Three sources in turn: the dialog made above, an open pop-up such as the watermark list, and
    // at last the visible top-level dialogs.
    QDialog *pDialog = pShown ? pShown.get() : qobject_cast<QDialog *>(QApplication::activePopupWidget());
    if (!pDialog) {
        for (QWidget *pTop : QApplication::topLevelWidgets()) {
            // The home window is left out by its address, so it cannot be taken for the dialog it
            // opened.
            if (pTop != m_pWindow.get() && pTop->isVisible() && qobject_cast<QDialog *>(pTop))
                pDialog = qobject_cast<QDialog *>(pTop);
        }
    }
    QVERIFY(pDialog);
    QVERIFY(QTest::qWaitForWindowExposed(pDialog));
    checkTextsFit(pDialog);
    // The spaces become underscores, so "sound options" in the dark skin is saved as
    // entries_dark_sound_options.png.
    saveShot(pDialog, QString(dialog).replace(' ', '_'));
    pDialog->hide();
}

// Supplies main() with a QApplication, which the widgets need. The .moc file is included after it
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_MainWindowEntries.moc"
