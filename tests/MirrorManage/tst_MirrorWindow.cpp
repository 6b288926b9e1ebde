// The mirror window over the fake engine, as a user drives it: the record
// toolbar's guards, closing and hiding, snapshots and their names, the
// resolution lists, the recorded sound sources pop-up, the phone's sound
// permission and the two prompts.

#include "RecordTestFixture.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Framework/ui/YkSingleInstance.h"
#include "MirrorManage/DlgAndroidAudioPermissions.h"
#include "MirrorManage/DlgMirrorStreamToolbar.h"
#include "MirrorManage/DlgResChangedInfo.h"
#include "MirrorManage/DlgVersionWarning.h"
#include "MirrorManage/MirrorHost.h"
#include "MirrorManage/MirrorManager.h"
#include "MirrorManage/MirrorNetwork.h"
#include "MirrorManage/RecordContentDlg.h"
#include "devices/FrmAudioOption.h"
#include "devices/VolumeControl.h"
#include "history/HistoryFileUtils.h"
#include "history/editwrapper.h"
#include "history/ui/EndRecord.h"
#include "history/ui/HistoryFileListWidget.h"
#include "support/FakeEngine.h"
#include "support/FakeUxplay.h"
#include "support/UiScript.h"
#include "support/XdoWidget.h"
#include "uikit/SignalsTransfer.h"
#include "uikit/VolumeMeasureSlider.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTest>
#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QScopedPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QUrl>
#include <QVariantList>
#include <QWidget>

namespace {

// Stands in for the program's host and counts the tray balloons instead of showing them. One
// instance is a member of the test object and so outlives a single test, which is why init()
// installs it anew and sets the count back to 0.
class TestMirrorHost : public MirrorHost
{
public:
    int balloons = 0;
    void trayShowBalloon(const QString &, const QString &, int) override { ++balloons; }
};

// Plays an engine report: the callback object is looked up at the moment of the call, so the
// mirror must have been started before. The report runs on a thread of the fake engine, hence
// callers wait for its effect instead of reading it straight away. A missing callback marks the
// test failed, but the QVERIFY leaves this function only, not the caller.
void fire(const std::function<void(CMirrorRecorderCallback *)> &call)
{
    CMirrorRecorderCallback *pCallback = FakeEngine::instance().callbacks().mirror;
    QVERIFY(pCallback);
    FakeEngine::fireOnThread([&] { call(pCallback); });
}

// The text of the message box up now, else the modal window's name.
QString modalText()
{
    QWidget *pModal = QApplication::activeModalWidget();
    if (!pModal)
        return QString();
    // The search goes through all levels of children, so a label nested in a frame is found too. A
    // dialog without such a label is known by its object name, which is how the resolution prompt
    // is recognised in iosResolutionPrompt().
    if (auto *pText = pModal->findChild<QLabel *>("labelinfo"))
        return pText->text();
    return pModal->objectName();
}

// Clicks the button with this text (or object name) in the modal window.
bool clickInModal(const QString &strButton)
{
    QWidget *pModal = QApplication::activeModalWidget();
    if (!pModal)
        return false;
    for (QAbstractButton *pButton : pModal->findChildren<QAbstractButton *>()) {
        // Button texts may carry a mnemonic marker, so "&No" has to match "No". Hidden buttons are
        // passed over, since a dialog can hold buttons it does not offer at the moment.
        if (pButton->isVisible() && (pButton->text().remove('&') == strButton || pButton->objectName() == strButton)) {
            // A true result means that the button was found. click() runs the button's slots
            // before it returns, and does nothing on a disabled button.
            pButton->click();
            return true;
        }
    }
    return false;
}

// Receives the addresses that would otherwise open in a browser. QDesktopServices calls its
// handler by slot name, so the class needs Q_OBJECT and the slot must keep the name given to
// setUrlHandler().
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each data row, and
// takes the rows from the slot of the same name ending in _data. QObject has to stay the first
// base class, as moc requires it. The fixture brings the fake memory figure and the fake host that
// the tests adjust.
class tst_MirrorWindow : public QObject, public RecordTestFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void recordGuards();
    void lowMemoryBeforeRecording_data();
    void lowMemoryBeforeRecording();
    void afterTheStop_data();
    void afterTheStop();
    void escapeAndClose_data();
    void escapeAndClose();
    void historyAgainAfterAnEditingTool();
    void historyWindowMadeAhead();
    void hideToTrayBalloonOnce();
    void snapshotsWithinOneSecond();
    void snapshotRefused_data();
    void snapshotRefused();
    void outputList_data();
    void outputList();
    void iosResolutionPrompt_data();
    void iosResolutionPrompt();
    void androidAboveDevice();
    void contentDialog_data();
    void contentDialog();
    void contentDialogUnderItsButton();
    void contentDialogWithoutDevices();
    void contentDialogWhileRecording();
    void contentDialogDeviceRows_data();
    void contentDialogDeviceRows();
    void permissionDialog_data();
    void permissionDialog();
    void promptsCloseWithTheMirror();
    void phoneGoneWhileThePopUpRuns();
    void versionWarningButtons_data();
    void versionWarningButtons();

private:
    // Brings up a mirrored phone of the given size and returns its manager, or nullptr when it is
    // not ready in time. Callers check the result with QVERIFY before they touch the toolbar.
    MirrorManager *startPhone(bool bAndroid, int nWidth = 1080, int nHeight = 2340);
    TestMirrorHost m_host;
    // The iPhone's receiver: run, but no phone comes (the engine is fake).
    FakeUxplay m_uxplay{"silent"};
};

// Builds the same surroundings for each row: a known network, one microphone and one speaker.
// Tests that need something else change it before they call startPhone().
void tst_MirrorWindow::init()
{
    startRecordTest();
    MirrorHost::setInstance(&m_host);
    m_host.balloons = 0;
    // One made-up network card replaces those of the machine, so that the tests do not depend on
    // where they run. The flags and the IPv4 address are all filled in, as for a card that is up
    // and in use.
    MirrorNetwork::setInterfaceSource([] {
        MirrorRules::NetInterface n;
        n.humanName = "wlan0";
        n.hardwareAddress = "aa:bb:cc:dd:ee:0f";
        n.up = n.running = n.broadcast = n.multicast = true;
        n.ipv4 = QStringList{"192.168.2.7"};
        return QList<MirrorRules::NetInterface>{n};
    });
    MirrorNetwork::setSsidSource([] { return QString("Home"); });
    // With automatic saving on, a stop brings up no history window, so tests such as
    // recordGuards() can call onStop() without a script to close one. afterTheStop() sets its own
    // value over this.
    ParameterInfo::instance()->setAutoSave(true);
    // The ids "mic0" and "out0" are the ones contentDialogDeviceRows() selects, and the names are
    // what its rows must then show.
    FakeEngine::instance().setCaptureDevices({FakeEngine::makeAudioDevice("Desk Mic", "mic0")});
    FakeEngine::instance().setRenderDevices({FakeEngine::makeAudioDevice("Speakers", "out0")});
}

// Runs after a failed test as well, since a failed check merely returns from the test function.
// The manager goes first, while the network sources and the host it was started with are still in
// place.
void tst_MirrorWindow::cleanup()
{
    MirrorManager::release();
    MirrorNetwork::setInterfaceSource({});
    MirrorNetwork::setSsidSource({});
    MirrorHost::setInstance(nullptr);
    // A test that put on the shipped skin takes it off for the next.
    qApp->setStyleSheet(QString());
    endRecordTest();
}

// Starts the mirror and then plays what the engine reports when a phone comes: the connection
// first, the picture size second. After that it waits for the window to be usable.
MirrorManager *tst_MirrorWindow::startPhone(bool bAndroid, int nWidth, int nHeight)
{
    MirrorManager *pManager = MirrorManager::instance();
    if (bAndroid) {
        // The kind of connection and the Android flag are set ahead of the start. The iPhone
        // branch sets neither and counts on the manager being new, which cleanup() sees to by
        // releasing it after each test.
        pManager->setMirrorRecordType(MirrorManager::RecordTypeAndroidUSB);
        pManager->setAndroid(true);
        pManager->startAndroidMirror("127.0.0.1:27183", "127.0.0.1:27184");
    } else {
        pManager->startIOSMirror();
    }
    fire([](CMirrorRecorderCallback *c) { c->OnConnected(); });
    fire([nWidth, nHeight](CMirrorRecorderCallback *c) { c->OnVideoSizeChanged(nWidth, nHeight); });
    // The reports came from another thread, so the event loop has to run before their effect
    // shows. Both conditions are needed: a phone that is mirroring, and a toolbar with its drawing
    // surface ready. After 5 seconds the caller gets nullptr.
    if (!QTest::qWaitFor([&] { return pManager->isMirroring() && pManager->toolbar()->isRenderReady(); }, 5000))
        return nullptr;
    return pManager;
}

// Checks that repeated starts and an early tray stop change nothing, while a direct onStop() ends
// the recording even that early. Everything up to the stop has to happen within the two seconds
// the tray guard covers.
void tst_MirrorWindow::recordGuards()
{
    MirrorManager *pManager = startPhone(true);
    QVERIFY(pManager);
    DlgMirrorStreamToolbar *pToolbar = pManager->toolbar();
    QTRY_VERIFY(pToolbar->isVisible());
    // Kept from before the recording as an upper limit for the height afterwards. Comparing with
    // sizeHint() alone would not notice a toolbar whose hint had itself stayed too large.
    const QSize idle = pToolbar->size();
    QTest::mouseClick(pToolbar->findChild<QPushButton *>("btnStart"), Qt::LeftButton);
    // The tray's Start and the hotkey while it runs start nothing more.
    pToolbar->onStart();
    pManager->onHotKeyStop();
    // A single recorder for three requests is the proof that the later two were refused;
    // isStarted() alone could not tell a second start from the first.
    QCOMPARE(FakeEngine::instance().callCount("scCreateVideoRecorder"), 1);
    QVERIFY(RecordControl::instance()->isStarted());
    QVERIFY(FakeEngine::instance().callsStartingWith("scCreateVideoRecorder").value(0).contains("Phone_"));
    QVERIFY(!pToolbar->findChild<QPushButton *>("btnStop")->isEnabled());
    // The tray's Stop in the first two seconds is ignored.
    pToolbar->onTrayStop();
    QVERIFY(RecordControl::instance()->isStarted());
    pToolbar->onStop();
    QVERIFY(!RecordControl::instance()->isStarted());
    QVERIFY(pToolbar->findChild<QPushButton *>("btnStart")->isVisible());
    // Back to the size of its idle rows (the settings frame hidden while
    // recording stays hidden), not the recording's, the toolbar in view.
    QTRY_COMPARE(pToolbar->size(), pToolbar->sizeHint());
    QVERIFY(pToolbar->height() <= idle.height());
    QVERIFY(pToolbar->frameGeometry().bottom() <= QGuiApplication::primaryScreen()->availableGeometry().bottom());
}

// The first row lies just under the limit of 500 named in the warning, the second far above it.
// The third has even less memory but belongs to a scheduled task, where a box would wait for an
// answer with nobody there.
void tst_MirrorWindow::lowMemoryBeforeRecording_data()
{
    QTest::addColumn<int>("freeMiB");
    QTest::addColumn<bool>("task"); // a scheduled task's recording
    QTest::addColumn<bool>("warned");
    QTest::newRow("499 MB free: warned") << 499 << false << true;
    QTest::newRow("plenty free") << 4096 << false << false;
    QTest::newRow("scheduled task: never a box") << 100 << true << false;
}

// Starts a recording with a set amount of free memory and collects the boxes that appear on the
// way. In all rows the recording must run in the end, so the warning informs but does not prevent
// it.
void tst_MirrorWindow::lowMemoryBeforeRecording()
{
    QFETCH(int, freeMiB);
    QFETCH(bool, task);
    QFETCH(bool, warned);
    // Turns MiB into bytes: 499 << 20 is 523,239,424. The cast comes before the shift because 4096
    // << 20 is 4,294,967,296, which no longer fits a 32-bit int.
    m_memory.freeBytes = quint64(freeMiB) << 20;
    ParameterInfo::instance()->setTaskRecording(task);
    MirrorManager *pManager = startPhone(true);
    QVERIFY(pManager);
    DlgMirrorStreamToolbar *pToolbar = pManager->toolbar();
    QVERIFY(QTest::qWaitForWindowExposed(pToolbar));
    // Every box that comes up is noted and answered with a real click.
    QStringList lstBoxes;
    QTimer watcher;
    // A timer rather than a script, because the number of boxes is itself under test and may be
    // zero. It keeps firing while a modal box runs its own event loop, so it can answer the box
    // that holds up the start.
    connect(&watcher, &QTimer::timeout, [&] {
        QWidget *pModal = QApplication::activeModalWidget();
        auto *pText = pModal ? pModal->findChild<QLabel *>("labelinfo") : nullptr;
        if (!pText || !pModal->isVisible() || pModal->property("seen").toBool())
            return;
        // A box can stay up over several ticks of 20 ms. The mark on the widget keeps it from
        // being noted twice, which would spoil the count below.
        pModal->setProperty("seen", true);
        // The suffix records whether the box has the toolbar as its parent, so a single string can
        // be checked for both the wording and the window it belongs to.
        lstBoxes << pText->text() + (pModal->parentWidget() == pToolbar ? " [over the mirror window]" : "");
        for (QPushButton *pButton : pModal->findChildren<QPushButton *>())
            if (pButton->isVisible() && pButton->text() == "Get it")
                clickOn(pButton);
    });
    // Has to run before the click, since the box may come up while the click is still being
    // handled.
    watcher.start(20);
    QVERIFY(clickHeard(pToolbar->findChild<QPushButton *>("btnStart")));
    QTRY_VERIFY_WITH_TIMEOUT(RecordControl::instance()->isStarted(), 15000);
    watcher.stop();
    QCOMPARE(lstBoxes.size(), warned ? 1 : 0);
    if (warned) {
        QVERIFY2(lstBoxes[0].startsWith("The free memory is less than 500MB.") &&
                     lstBoxes[0].endsWith("[over the mirror window]"),
            qPrintable(lstBoxes[0]));
    }
    QCOMPARE(FakeEngine::instance().callCount("scCreateVideoRecorder"), 1);
}

// In the first row the user gets the history window and the phone stays. Automatic saving skips
// that window. With a task set for after the recording there is no window either, the action goes
// out as a signal and the receiver is gone.
void tst_MirrorWindow::afterTheStop_data()
{
    QTest::addColumn<bool>("autoSave");
    QTest::addColumn<int>("task");
    QTest::addColumn<bool>("history");
    QTest::addColumn<bool>("connected");
    QTest::newRow("history window") << false << 0 << true << true;
    QTest::newRow("automatic saving: no window") << true << 0 << false << true;
    QTest::newRow("shut down afterwards: the action is handed on") << false << 1 << false << false;
}

// Stops a running recording and checks what follows: the history window, the signal for the
// completed task and whether the phone remains connected.
void tst_MirrorWindow::afterTheStop()
{
    QFETCH(bool, autoSave);
    QFETCH(int, task);
    QFETCH(bool, history);
    QFETCH(bool, connected);
    ParameterInfo::instance()->setAutoSave(autoSave);
    MirrorManager *pManager = startPhone(true);
    QVERIFY(pManager);
    // A guarded pointer, since the row with a task ends with the receiver gone, and the toolbar
    // may not outlast it.
    QPointer<DlgMirrorStreamToolbar> pToolbar = pManager->toolbar();
    pToolbar->onStart();
    QVERIFY(RecordControl::instance()->isStarted());
    ParameterInfo::instance()->setCompletedTask(task);
    // The spy is set up before the stop so that an emission during onStop() itself is counted.
    QSignalSpy handedOn(SignalsTransfer::instance(), &SignalsTransfer::doCompletedTask);
    bool bHistoryShown = false;
    bool bToolbarHidden = false;
    UiScript script;
    // Runs inside the history window's modal loop. The state of the toolbar is noted here because
    // it is visible again once the window closes, and reject() ends the loop so that the stop can
    // finish.
    script.add("history window", [&] {
        QWidget *pModal = QApplication::activeModalWidget();
        if (!pModal || !pModal->inherits("EndRecord"))
            return false;
        bHistoryShown = true;
        bToolbarHidden = pToolbar && pToolbar->isHidden();
        static_cast<QDialog *>(pModal)->reject();
        return true;
    }, 3000);
    // Started ahead of onStop(), which a modal window would hold up. In the rows without a history
    // window the script is never started, and the wait below counts on isDone() being true then.
    if (history)
        script.start();
    pToolbar->onStop();
    QTRY_VERIFY(script.isDone());
    QCOMPARE(bHistoryShown, history);
    if (history)
        QVERIFY(bToolbarHidden);
    QVERIFY(!RecordControl::instance()->isStarted());
    QCOMPARE(handedOn.size(), task ? 1 : 0);
    QCOMPARE(pManager->hasReceiver(), connected);
    if (connected) {
        QTRY_VERIFY(pToolbar && pToolbar->isVisible());
        // The history stays at hand after the stop, inside the window.
        QPushButton *pHistoryButton = pToolbar->findChild<QPushButton *>("btnHistory");
        QTRY_VERIFY(pHistoryButton->isVisible());
        // The button may sit in nested frames, so its corner is mapped into the toolbar's
        // coordinates before the two rectangles are compared. The width check after it catches a
        // button squeezed below what its text needs.
        const QRect rcButton(pHistoryButton->mapTo(pToolbar, QPoint(0, 0)), pHistoryButton->size());
        QVERIFY(pToolbar->rect().contains(rcButton));
        QVERIFY(pHistoryButton->width() >= pHistoryButton->sizeHint().width());
    }
    // The task is kept in a shared instance, so it is set back to 0 and does not trigger an action
    // after a recording in a later test.
    ParameterInfo::instance()->setCompletedTask(0);
}

// An empty answer means that no question is expected. This is the case while recording, where
// Escape must neither ask nor close.
void tst_MirrorWindow::escapeAndClose_data()
{
    QTest::addColumn<bool>("recording");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closed");
    QTest::newRow("recording: swallowed") << true << QString() << false;
    QTest::newRow("idle, No") << false << "No" << false;
    QTest::newRow("idle, Yes") << false << "Yes" << true;
}

// Presses Escape on the toolbar and follows the question, if there is one. Only Yes may end the
// mirror, and then the manager asks for the main window exactly once.
void tst_MirrorWindow::escapeAndClose()
{
    QFETCH(bool, recording);
    QFETCH(QString, answer);
    QFETCH(bool, closed);
    MirrorManager *pManager = startPhone(true);
    QVERIFY(pManager);
    DlgMirrorStreamToolbar *pToolbar = pManager->toolbar();
    if (recording)
        pToolbar->onStart();
    QStringList asked;
    UiScript script;
    if (!answer.isEmpty()) {
        // A script step that returns false is tried again later, so it can wait for a window by
        // returning false. Here that lets the step be added before the question exists.
        script.add("question", [&] {
            if (!QApplication::activeModalWidget())
                return false;
            asked << modalText();
            return clickInModal(answer);
        });
        script.start();
    }
    QSignalSpy home(pManager, &MirrorManager::showMainwindow);
    QTest::keyClick(pToolbar, Qt::Key_Escape);
    QTRY_VERIFY(script.isDone());
    QVERIFY2(script.failure().isEmpty(), qPrintable(script.failure()));
    // Comparing with a list of one entry checks the wording and also that the question came a
    // single time.
    if (!answer.isEmpty())
        QCOMPARE(asked, QStringList{"Are you sure to quit Veruz Izururuv?"});
    QCOMPARE(home.size(), closed ? 1 : 0);
    QCOMPARE(pManager->hasReceiver(), !closed);
    QCOMPARE(RecordControl::instance()->isStarted(), recording);
}

// The history window of the mirror window runs modally: an editing tool
// hides it, and once the tool is closed the mirror manager runs it again,
// the mirror window still hidden until the history window is closed.
void tst_MirrorWindow::historyAgainAfterAnEditingTool()
{
    // The editing tool needs its library and core loaded before it can open. The library is looked
    // for in the folder the environment names.
    QVERIFY(editwrapper::initLib(qEnvironmentVariable("RECORDER_BIN_DIR")));
    QVERIFY(editwrapper::initCore());
    QTemporaryDir dir;
    QFile file(dir.filePath("Phone_rec.mp4"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The row needs a file on disk, but not a playable one: 4096 bytes of filler match the "4KB"
    // given to the history entry. The entry is added before the phone starts, so the history
    // window finds it when it loads.
    file.write(QByteArray(4096, 'x'));
    file.close();
    HistoryFileUtils::add(file.fileName(), 1, "1080*2340", "10000000", "4KB", "2");
    MirrorManager *pManager = startPhone(true);
    QVERIFY(pManager);
    QPointer<DlgMirrorStreamToolbar> pToolbar = pManager->toolbar();
    QVERIFY(QTest::qWaitForWindowExposed(pToolbar));
    QPointer<EndRecord> pHistory;
    bool bHiddenForTool = false;
    bool bMirrorHiddenAgain = false;
    auto modalHistory = [] { return qobject_cast<EndRecord *>(QApplication::activeModalWidget()); };
    UiScript script;
    // Waits until the window has selected its row by itself, because the tool button acts on the
    // selection. Clicking any earlier would start the tool with nothing to work on.
    script.add("history window with its row", [&] {
        pHistory = modalHistory();
        auto *pList = pHistory ? pHistory->findChild<HistoryFileListWidget *>("lstFiles") : nullptr;
        if (!pList || pList->selectedItems().isEmpty())
            return false;
        // The window manager may still hand the focus between the phone's
        // windows on a busy machine: asked for, as the next step does.
        if (!pHistory->isActiveWindow()) {
            pHistory->activateWindow();
            return false;
        }
        return clickOn(pHistory->findChild<QWidget *>("btnCompressor"));
    }, 10000);
    script.add("the tool, its window hidden", [&] {
        QWidget *pModal = QApplication::activeModalWidget();
        if (!pModal || pModal->objectName() != "DlgEditTool" || !pModal->isVisible())
            return false;
        if (!pModal->isActiveWindow()) {
            pModal->activateWindow();
            return false;
        }
        // Noted before the Escape below, since the history window comes back as soon as the tool
        // has closed.
        bHiddenForTool = pHistory && !pHistory->isVisible();
        // xdotool sends a real key press, which goes to whichever window has the focus. That is
        // why the step first insists on the tool being the active window; otherwise the Escape
        // could end up in another one.
        QProcess::execute("xdotool", {"key", "Escape"});
        return true;
    }, 10000);
    script.add("history window run again", [&] {
        EndRecord *pAgain = modalHistory();
        // Being visible is not enough: while m_bReshowAfterEdit is set the window is still on its
        // way back from the tool. Closing it at that point would not test the second run.
        if (!pAgain || !pAgain->isVisible() || pAgain->m_bReshowAfterEdit)
            return false;
        bMirrorHiddenAgain = pToolbar && !pToolbar->isVisible();
        return clickHeard(pAgain->findChild<QWidget *>("frmTitle")->findChild<QAbstractButton *>("btnClose"));
    }, 10000);
    // A click heard that did not close it fails here, and the window goes.
    script.add("history window closed", [&] { return !modalHistory(); }, 10000);
    script.start();
    QVERIFY(clickOn(pToolbar->findChild<QPushButton *>("btnHistory")));
    // The four steps have up to 10 seconds each, so 40 seconds lets a slow step fail under its own
    // name before this wait gives up.
    QTRY_VERIFY_WITH_TIMEOUT(script.isDone(), 40000);
    QVERIFY2(script.failure().isEmpty(), qPrintable(script.failure()));
    QVERIFY(bHiddenForTool);
    QVERIFY(bMirrorHiddenAgain);
    // Closed for good: the mirror window is back and the window goes.
    QTRY_VERIFY(pToolbar && pToolbar->isVisible());
    // The guarded pointer turns null when the window is deleted, so this checks that it is really
    // gone and not just hidden.
    QTRY_VERIFY(!pHistory);
    editwrapper::uninitCore();
}

// The phone window's history window is made while the phone window is
// quiet, kept hidden, and is the one its history button shows; the next is
// made once that one went, and none is left once the phone window closes.
void tst_MirrorWindow::historyWindowMadeAhead()
{
    // Finds a history window that exists but is not shown by going through the top-level widgets,
    // as nothing in the toolbar's interface hands it out here.
    const auto hiddenHistory = []() -> EndRecord * {
        for (QWidget *pWidget : QApplication::topLevelWidgets()) {
            auto *pHistory = qobject_cast<EndRecord *>(pWidget);
            if (pHistory && !pHistory->isVisible())
                return pHistory;
        }
        return nullptr;
    };
    MirrorManager *pManager = startPhone(true);
    QVERIFY(pManager);
    QPointer<DlgMirrorStreamToolbar> pToolbar = pManager->toolbar();
    QVERIFY(QTest::qWaitForWindowExposed(pToolbar));
    QTRY_VERIFY_WITH_TIMEOUT(hiddenHistory(), 10000);
    // Remembered as the window the button has to bring up. If it were deleted and another made in
    // its place, the pointer would be null and the comparison in the script would fail.
    QPointer<EndRecord> pAhead = hiddenHistory();
    bool bMadeAheadShown = false;
    UiScript script;
    script.add("history window shown", [&] {
        auto *pShown = qobject_cast<EndRecord *>(QApplication::activeModalWidget());
        if (!pShown || !pShown->isVisible())
            return false;
        bMadeAheadShown = pShown == pAhead;
        return clickHeard(pShown->findChild<QWidget *>("frmTitle")->findChild<QAbstractButton *>("btnClose"));
    }, 10000);
    script.add("history window closed", [] {
        return !qobject_cast<EndRecord *>(QApplication::activeModalWidget());
    }, 10000);
    script.start();
    QVERIFY(clickOn(pToolbar->findChild<QPushButton *>("btnHistory")));
    QTRY_VERIFY_WITH_TIMEOUT(script.isDone(), 20000);
    QVERIFY2(script.failure().isEmpty(), qPrintable(script.failure()));
    QVERIFY(bMadeAheadShown);
    // The closed window must be gone before the search for the next one. Hidden but not yet
    // deleted, it would match hiddenHistory() itself and pass for the new window.
    QTRY_VERIFY(!pAhead);
    QTRY_VERIFY_WITH_TIMEOUT(hiddenHistory(), 10000);
    QPointer<EndRecord> pNext = hiddenHistory();
    pManager->closeMirror();
    QTRY_VERIFY(!pNext);
}

// Hides the window to the tray and brings it back in three ways: from the tray, by a second start
// of the program and by starting a recording. The engine's Enable calls tell whether the picture
// is drawn meanwhile.
void tst_MirrorWindow::hideToTrayBalloonOnce()
{
    MirrorManager *pManager = startPhone(true);
    QVERIFY(pManager);
    DlgMirrorStreamToolbar *pToolbar = pManager->toolbar();
    // Two rounds, so that the second hiding could show another balloon. The count must still be 1
    // after them.
    for (int i = 0; i < 2; ++i) {
        pToolbar->hideToTray();
        QVERIFY(pToolbar->isHidden());
        pToolbar->showFromTray();
        QVERIFY(pToolbar->isVisible());
    }
    QCOMPARE(m_host.balloons, 1);
    // The default passed here is 1, so reading 0 proves that the setting was written when the
    // balloon was shown and that it did not just fall back to a default.
    QCOMPARE(YkSettings::instance()->applicationParam("Mirror/systrayShow", 1).toInt(), 0);
    // A second start of the program brings it back drawing.
    pToolbar->hideToTray();
    // The log holds all Enable calls of the test, including those of the two rounds above, so the
    // last one is the state the engine is in now.
    QCOMPARE(FakeEngine::instance().callsStartingWith("CMirrorRecorder::Enable").last(),
        QString("CMirrorRecorder::Enable(false)"));
    YkSingleInstance::instance()->setTopLevelWidget(pToolbar);
    YkSingleInstance::instance()->bringTopLevelWidgetToFront();
    QVERIFY(pToolbar->isVisible());
    QVERIFY(!pToolbar->isHiddenToTray());
    QCOMPARE(FakeEngine::instance().callsStartingWith("CMirrorRecorder::Enable").last(),
        QString("CMirrorRecorder::Enable(true)"));
    // Start from the tray while hidden shows the window and records.
    pToolbar->hideToTray();
    pToolbar->onStart();
    QTRY_VERIFY(RecordControl::instance()->isStarted());
    QVERIFY(pToolbar->isVisible());
}

// Asks for several snapshots in a row and checks which reach the engine and under what names.
// Names made within one second share the same time stamp and are told apart by a counter.
void tst_MirrorWindow::snapshotsWithinOneSecond()
{
    MirrorManager *pManager = startPhone(true);
    QVERIFY(pManager);
    // Five requests inside one second: wait for the start of a second.
    QTRY_VERIFY_WITH_TIMEOUT(QTime::currentTime().msec() < 300, 2000);
    for (int i = 0; i < 5; ++i)
        pManager->takeSnapshot();
    const QStringList calls = FakeEngine::instance().callsStartingWith("CMirrorRecorder::Snapshot");
    // Of the five requests three get through, as the plain name, (1) and (2). The other two must
    // not reach the engine at all.
    QCOMPARE(calls.size(), 3);
    const QRegularExpression plain("Snapshot_(\\d{12})\\.png\"");
    const QRegularExpressionMatch match = plain.match(calls[0]);
    // The twelve digits of the first name are captured and expected again in the next two, so the
    // test needs no clock reading of its own to compare with.
    QVERIFY2(match.hasMatch(), qPrintable(calls[0]));
    QVERIFY2(calls[1].contains("Snapshot_" + match.captured(1) + "(1).png\""), qPrintable(calls[1]));
    QVERIFY2(calls[2].contains("Snapshot_" + match.captured(1) + "(2).png\""), qPrintable(calls[2]));
    QVERIFY(calls[0].contains(m_pHost->m_strShots + "/"));
}

void tst_MirrorWindow::snapshotRefused_data()
{
    QTest::addColumn<bool>("longPath");
    QTest::newRow("engine refuses") << false;
    QTest::newRow("path over 256 characters") << true;
}

// Makes a snapshot fail in two ways, by the engine's result and by a path that is too long. The
// user sees the same message for both, and no completion is reported.
void tst_MirrorWindow::snapshotRefused()
{
    QFETCH(bool, longPath);
    MirrorManager *pManager = startPhone(true);
    QVERIFY(pManager);
    // The long folder alone passes the limit: a slash and 240 letters are 241 characters, and
    // "/Snapshot_", twelve digits and ".png" add 26, which makes 267 before the temporary folder
    // is counted.
    if (longPath)
        m_pHost->m_strShots = m_pHost->m_dir.path() + "/" + QString(240, 'd');
    else
        FakeEngine::instance().setResult("CMirrorRecorder::Snapshot", -1);
    QSignalSpy done(pManager, &MirrorManager::snapMirrorCompleted);
    pManager->takeSnapshot();
    QCOMPARE(m_pHost->boxes.size(), 1);
    QCOMPARE(m_pHost->boxes[0].text, QString("Failed to screenshot (error code: 5002).<br / >"));
    // A path that is too long is refused before the engine is called, hence no call in that row.
    // In the other the engine was asked once and said no.
    QCOMPARE(FakeEngine::instance().callCount("CMirrorRecorder::Snapshot"), longPath ? 0 : 1);
    QCOMPARE(done.size(), 0);
}

// The long side takes a preset's value and the short side follows the phone's ratio, landing on an
// even number. For 1080x2340 a height of 640 gives 640 * 1080 / 2340 = 295.4, so 296; in landscape
// a width of 960 gives 443.1, so 444. For the iPhone 720 * 720 / 1280 = 405 becomes 406.
void tst_MirrorWindow::outputList_data()
{
    QTest::addColumn<bool>("android");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QStringList>("entries");
    // Android: the device's own size first, presets above it left out.
    // 4K and 2K are not above a 1080x2340 phone: it is taller than both.
    QTest::newRow("portrait 1080x2340") << true << 1080 << 2340
                                        << QStringList{"1080*2340", "996*2160", "664*1440", "498*1080", "332*720",
                                               "296*640", "166*360"};
    QTest::newRow("landscape 2340x1080") << true << 2340 << 1080
                                         << QStringList{"2340*1080", "1920*886", "1280*590", "960*444", "480*222"};
    // An iPhone sends its own size within the 1080p it was offered: that
    // is the file's, and the first entry says so; smaller presets follow.
    QTest::newRow("iPhone 720x1280 at 1080p") << false << 720 << 1280
                                              << QStringList{"720*1280", "406*720", "360*640", "202*360"};
}

// Compares the whole list, order included, and then follows a choice through to the manager's
// output size and to the recorder that the engine is asked for.
void tst_MirrorWindow::outputList()
{
    QFETCH(bool, android);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QStringList, entries);
    MirrorManager *pManager = startPhone(android, width, height);
    QVERIFY(pManager);
    QComboBox *pList = pManager->toolbar()->findChild<QComboBox *>("cmbOutRes");
    QStringList texts;
    for (int i = 0; i < pList->count(); ++i)
        texts << pList->itemText(i);
    QCOMPARE(texts, entries);
    // Each entry shown is the size recorded: the first before any choice,
    // and again when chosen back.
    const auto sizeOf = [](const QString &strEntry) {
        // Splits an entry such as "996*2160" into 996 and 2160. A missing part would become 0, and
        // the comparison would fail without reading past the end of the list.
        const QStringList parts = strEntry.split('*');
        return QSize(parts.value(0).toInt(), parts.value(1).toInt());
    };
    const auto output = [pManager] { return QSize(pManager->outputWidth(), pManager->outputHeight()); };
    QCOMPARE(pList->currentIndex(), 0);
    QCOMPARE(output(), sizeOf(entries[0]));
    pList->setCurrentIndex(1);
    QCOMPARE(output(), sizeOf(entries[1]));
    pList->setCurrentIndex(0);
    QCOMPARE(output(), sizeOf(entries[0]));
    // The second entry is chosen before recording, so the size that reaches the engine has to come
    // from the choice and cannot be the default. The engine's log writes it with an x, so
    // "996*2160" is looked for as "996x2160".
    pList->setCurrentIndex(1);
    // The next recording is of that size.
    pManager->toolbar()->onStart();
    QVERIFY2(FakeEngine::instance().callsStartingWith("scCreateVideoRecorder").value(0).contains(entries[1].replace('*', "x")),
        qPrintable(FakeEngine::instance().callsStartingWith("scCreateVideoRecorder").value(0)));
}

// The list starts at index 3 and the test picks 4. Later keeps 3 stored and the one receiver
// running; now stores 4 and starts a second receiver, which makes two created in all.
void tst_MirrorWindow::iosResolutionPrompt_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("receivers");
    QTest::newRow("Restart later") << "Restart later" << 3 << 1;
    QTest::newRow("Restart now") << "Restart now" << 4 << 2;
}

// Changes the stream resolution of an iPhone and answers the prompt. The stored index, the saved
// setting and the number of receivers have to agree with the answer.
void tst_MirrorWindow::iosResolutionPrompt()
{
    QFETCH(QString, button);
    QFETCH(int, stored);
    QFETCH(int, receivers);
    MirrorManager *pManager = startPhone(false);
    QVERIFY(pManager);
    QComboBox *pList = pManager->toolbar()->findChild<QComboBox *>("cmbStreamInfo");
    QCOMPARE(pList->currentData().toInt(), 3);
    UiScript script;
    script.add("prompt", [&] { return modalText() == "DlgResChangedInfo" && clickInModal(button); });
    // Started before the index changes, because the prompt may already run its modal loop inside
    // setCurrentIndex().
    script.start();
    pList->setCurrentIndex(pList->findData(4));
    QTRY_VERIFY(script.isDone());
    QVERIFY2(script.failure().isEmpty(), qPrintable(script.failure()));
    QCOMPARE(pManager->getResolutionIndex(), stored);
    QCOMPARE(YkSettings::instance()->applicationParam("MirrorShowRes", 3).toInt(), stored);
    QCOMPARE(FakeEngine::instance().callCount("scCreateMirrorRecorder"), receivers);
    // After "Restart later" the list has to go back to the value still in use, or it would show a
    // resolution that the running mirror does not have.
    if (stored == 3)
        QCOMPARE(pList->currentData().toInt(), 3);
}

// Picks one resolution the phone cannot deliver and one it can. The first must bring a warning and
// leave the USB link alone, the second must reach the link already fitted to the phone.
void tst_MirrorWindow::androidAboveDevice()
{
    MirrorManager *pManager = startPhone(true, 720, 1280);
    QVERIFY(pManager);
    QSignalSpy usb(pManager, &MirrorManager::sgUSBResolutionChanged);
    QComboBox *pList = pManager->toolbar()->findChild<QComboBox *>("cmbStreamInfo");
    QStringList shown;
    UiScript script;
    script.add("warning", [&] {
        // While there is no text, or just the box's own object name, the message is not there to
        // be read yet, so the step waits and does not note the wrong string.
        if (modalText().isEmpty() || modalText() == "YkMessageBox")
            return false;
        shown << modalText();
        return clickInModal("OK");
    });
    script.start();
    pList->setCurrentIndex(pList->findData(2)); // 2560x1440 on a 720x1280 phone
    QTRY_VERIFY(script.isDone());
    QCOMPARE(shown, QStringList{"The current Android device does not support this resolution."});
    // The list falls back to the entry with value 0 and nothing is sent over USB, so a refused
    // choice leaves no trace.
    QCOMPARE(pList->currentData().toInt(), 0);
    QCOMPARE(usb.size(), 0);
    // 720p fits: the USB link is told the fitted size.
    pList->setCurrentIndex(pList->findData(4));
    QCOMPARE(usb.size(), 1);
    // Here 720 becomes the height of the portrait picture: 720 * 720 / 1280 = 405, which goes to
    // the even number 406.
    QCOMPARE(usb[0], (QVariantList{406, 720}));
    QCOMPARE(pManager->getResolutionIndex(), 4);
}

// For content, 0 is screen and sound, 1 the screen alone and 2 the sound alone. For source, 0 is
// the phone's microphone, 1 the PC speaker and 2 both. The muted column is what is expected after
// the click. A choice that needs a permission leaves the source at 1 and asks first.
void tst_MirrorWindow::contentDialog_data()
{
    QTest::addColumn<bool>("android");
    QTest::addColumn<bool>("permission");
    QTest::addColumn<QString>("click");
    QTest::addColumn<int>("content");
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("request");
    QTest::addColumn<bool>("muted");
    QTest::addColumn<bool>("offered"); // the choice can be made
    // Each starts from screen and sound with the PC speaker as the source.
    QTest::newRow("Android without permission: phone microphone asks")
        << true << false << "rdPhoneMicrophone" << 0 << 1 << true << true << true;
    QTest::newRow("Android without permission: both accepted")
        << true << false << "rdAllSpeaker" << 0 << 2 << false << true << true;
    QTest::newRow("Android allowed: phone microphone heard")
        << true << true << "rdPhoneMicrophone" << 0 << 0 << false << false << true;
    // The AirPlay receiver gives the picture only.
    QTest::newRow("iOS: no phone speaker") << false << true << "rdPhoneSpeaker" << 0 << 1 << false << true << false;
    QTest::newRow("speaker off: screen only") << false << true << "chSpeaker" << 1 << 1 << false << true << true;
    QTest::newRow("screen off: sound only") << false << true << "chScreen" << 2 << 1 << false << true << true;
}

// Opens the pop-up over a known state, makes one choice and compares what the dialog and the
// manager hold afterwards.
void tst_MirrorWindow::contentDialog()
{
    QFETCH(bool, android);
    QFETCH(bool, permission);
    QFETCH(QString, click);
    QFETCH(int, content);
    QFETCH(int, source);
    QFETCH(bool, request);
    QFETCH(bool, muted);
    QFETCH(bool, offered);
    MirrorManager *pManager = startPhone(android);
    QVERIFY(pManager);
    // The report is played for Android alone; in the iPhone rows the permission column has no
    // effect. It arrives from another thread, so the test waits until the manager knows of it.
    if (permission && android) {
        fire([](CMirrorRecorderCallback *c) { c->OnAudioPermissionsChanged(true); });
        QTRY_VERIFY(pManager->isPhoneAudioAllowed());
    }
    pManager->setAudioSource(1);
    // Muted at the start, so a phone that can be heard at the end was made audible by the choice.
    // In the row with the permission granted this is the visible difference.
    pManager->setMirrorAudioMute(true);
    pManager->setRecordContent(0);
    RecordContentDlg dialog(true, pManager->toolbar());
    dialog.show();
    QAbstractButton *pButton = dialog.findChild<QAbstractButton *>(click);
    QVERIFY(pButton);
    // A choice that is not offered stays visible but disabled, with the reason as its tooltip. The
    // click on it must change neither the source nor the sound.
    if (!offered) {
        QTRY_VERIFY(dialog.findChild<QRadioButton *>("rdPCSpeaker")->isChecked());
        QVERIFY(!pButton->isEnabled());
        QCOMPARE(pButton->toolTip(), MirrorManager::airPlayPictureOnlyReason());
        QTest::mouseClick(pButton, Qt::LeftButton);
        QCOMPARE(pManager->getAudioSource(), source);
        QCOMPARE(!pManager->isPhoneSoundAudible(), muted);
        return;
    }
    // The dialog fills in its controls after it is shown. A click before that could be overwritten
    // by the set-up.
    QTRY_VERIFY(pButton->isEnabled() && dialog.findChild<QRadioButton *>("rdPCSpeaker")->isChecked());
    pButton->click();
    QCOMPARE(dialog.isRequestAudioPermission(), request);
    // The pop-up closes as accepted only when it has to ask for the phone's permission. Other
    // choices take effect at once and leave it open, so its result is not Accepted then.
    QCOMPARE(dialog.result() == QDialog::Accepted, request);
    QCOMPARE(dialog.recordContent(), content);
    QCOMPARE(pManager->getRecordContent(), content);
    QCOMPARE(pManager->getAudioSource(), source);
    QCOMPARE(!pManager->isPhoneSoundAudible(), muted);
    // The radio buttons stay with the stored source when the pop-up asks.
    if (request)
        QVERIFY(dialog.findChild<QRadioButton *>("rdPCSpeaker")->isChecked());
}

// Opens the pop-up with its button and checks that it sits next to it and lies fully on the
// screen.
void tst_MirrorWindow::contentDialogUnderItsButton()
{
    MirrorManager *pManager = startPhone(false);
    QVERIFY(pManager);
    QPushButton *pButton = pManager->toolbar()->findChild<QPushButton *>("btnRecordContent");
    QVERIFY(QTest::qWaitForWindowExposed(pManager->toolbar()));
    // Filled in by the script while the pop-up is up and compared with the button below.
    // QRect::bottom() is top + height - 1: a button at 100 with a height of 30 ends at 129, so a
    // pop-up at 131 leaves one free row between them.
    QRect shown;
    UiScript script;
    script.add("the pop-up shows", [&] {
        auto *pDialog = qobject_cast<RecordContentDlg *>(QApplication::activeModalWidget());
        if (!pDialog || !pDialog->isVisible())
            return false;
        shown = pDialog->frameGeometry();
        pDialog->reject();
        return true;
    });
    script.start();
    // Where the button is when it is clicked: the pop-up is placed there
    // (the window may still grow by a pixel or two while it opens).
    const QRect button(pButton->mapToGlobal(QPoint(0, 0)), pButton->size());
    QTest::mouseClick(pButton, Qt::LeftButton);
    QTRY_VERIFY(script.isDone());
    QVERIFY2(script.failure().isEmpty(), qPrintable(script.failure()));
    // Under the button, or above it (its bottom edge on the button's top)
    // when the screen has no room below.
    QVERIFY2(shown.top() == button.bottom() + 2 || shown.bottom() == button.top(),
        qPrintable(QString("pop-up %1,%2 %3x%4, button %5,%6 %7x%8")
                       .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())
                       .arg(button.x()).arg(button.y()).arg(button.width()).arg(button.height())));
    QVERIFY(QGuiApplication::primaryScreen()->virtualGeometry().contains(shown));
}

// With no sound devices the check boxes must be off and locked, even though the microphone is
// switched on in the manager. The lists are emptied before the phone starts, replacing those from
// init().
void tst_MirrorWindow::contentDialogWithoutDevices()
{
    FakeEngine::instance().setCaptureDevices({});
    FakeEngine::instance().setRenderDevices({});
    MirrorManager *pManager = startPhone(false);
    QVERIFY(pManager);
    pManager->setPCMicrophone(true);
    RecordContentDlg dialog(true, pManager->toolbar());
    dialog.show();
    QCheckBox *pSpeaker = dialog.findChild<QCheckBox *>("chSpeaker");
    QCheckBox *pMic = dialog.findChild<QCheckBox *>("chPCMicrophone");
    QTRY_VERIFY(!pSpeaker->isEnabled());
    QVERIFY(!pSpeaker->isChecked());
    QVERIFY(!pMic->isEnabled());
    QVERIFY(!pMic->isChecked());
}

// During a recording what is recorded can no longer be changed, but the volume still can. The test
// therefore expects the choices disabled and the slider enabled in the same dialog.
void tst_MirrorWindow::contentDialogWhileRecording()
{
    MirrorManager *pManager = startPhone(false);
    QVERIFY(pManager);
    // The PC speaker recorded (an iPhone over AirPlay gives no sound).
    pManager->setAudioSource(1);
    pManager->setRecordContent(0);
    pManager->toolbar()->onStart();
    QVERIFY(RecordControl::instance()->isStarted());
    RecordContentDlg dialog(true, pManager->toolbar());
    dialog.show();
    auto *pSpeaker = dialog.findChild<VolumeMeasureSlider *>("spinBoxSpeaker");
    QTRY_VERIFY(!dialog.findChild<QCheckBox *>("chSpeaker")->isEnabled());
    for (const char *szName : {"chScreen", "chSpeaker", "frmSpeaker", "chPCMicrophone"})
        QVERIFY2(!dialog.findChild<QWidget *>(szName)->isEnabled(), szName);
    QVERIFY(pSpeaker->isEnabled());
    // The value goes through unscaled: 150 on the slider is read back as 150.0 from the volume
    // control.
    pSpeaker->setValue(150);
    float fLevel = 0;
    VolumeControl::instance()->getRecordVolume(0, &fLevel);
    QCOMPARE(fLevel, 150.0f);
}

// A device row is enabled when its sound is recorded and no recording runs. Unchecking Screen
// leaves the speaker row on, since sound is still recorded, while the last row has both sounds
// chosen and yet both rows locked.
void tst_MirrorWindow::contentDialogDeviceRows_data()
{
    QTest::addColumn<int>("content"); // stored record content
    QTest::addColumn<bool>("microphone"); // record the PC microphone
    QTest::addColumn<bool>("recording");
    QTest::addColumn<QString>("click"); // a check box clicked, or none
    QTest::addColumn<bool>("speakerRow"); // enabled afterwards
    QTest::addColumn<bool>("micRow");
    QTest::newRow("screen and sound, microphone") << 0 << true << false << "" << true << true;
    QTest::newRow("screen only, no microphone") << 1 << false << false << "" << false << false;
    QTest::newRow("Speaker unchecked") << 0 << false << false << "chSpeaker" << false << false;
    QTest::newRow("Screen unchecked: sound only") << 0 << true << false << "chScreen" << true << true;
    QTest::newRow("PC Microphone checked") << 1 << false << false << "chPCMicrophone" << false << true;
    QTest::newRow("PC Microphone unchecked") << 0 << true << false << "chPCMicrophone" << true << false;
    QTest::newRow("while recording") << 0 << true << true << "" << false << false;
}

// Follows the two device rows through the stored settings and one real click. A row that does not
// apply is disabled but must stay visible, so the layout does not jump.
void tst_MirrorWindow::contentDialogDeviceRows()
{
    QFETCH(int, content);
    QFETCH(bool, microphone);
    QFETCH(bool, recording);
    QFETCH(QString, click);
    QFETCH(bool, speakerRow);
    QFETCH(bool, micRow);
    // The shipped skin is applied because its style sheet can affect what is shown in the rows.
    // cleanup() removes it again.
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("light"));
    ParameterInfo::instance()->setAudioRenderID("out0");
    ParameterInfo::instance()->setAudioCaptureID("mic0");
    MirrorManager *pManager = startPhone(false);
    QVERIFY(pManager);
    pManager->setRecordContent(content);
    pManager->setPCMicrophone(microphone);
    if (recording) {
        pManager->toolbar()->onStart();
        QVERIFY(RecordControl::instance()->isStarted());
    }
    // A user opens the pop-up from the toolbar's button, the toolbar then
    // the active window. Shown while the window manager still settles the
    // focus after the phone's windows came (late on a busy machine), the
    // application went inactive for a moment and Qt closed the pop-up with it.
    DlgMirrorStreamToolbar *pToolbar = pManager->toolbar();
    pToolbar->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(pToolbar));
    RecordContentDlg dialog(true, pToolbar);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *pSpeakerRow = dialog.findChild<FrmAudioOption *>("frmSpeakerAudio");
    auto *pMicRow = dialog.findChild<FrmAudioOption *>("frmMicAudio");
    QVERIFY(pSpeakerRow && pMicRow);
    // Each row names the device of its own kind.
    QCOMPARE(pSpeakerRow->deviceName(), QString("Speakers"));
    QCOMPARE(pMicRow->deviceName(), QString("Desk Mic"));
    // The pop-up sets itself up just after it shows: Screen is then checked.
    QTRY_VERIFY(dialog.findChild<QCheckBox *>("chScreen")->isChecked());
    QCOMPARE(dialog.findChild<QCheckBox *>("chPCMicrophone")->isChecked(), microphone);
    if (!click.isEmpty()) {
        auto *pBox = dialog.findChild<QCheckBox *>(click);
        QVERIFY(pBox);
        // The former state is kept because the click arrives through the window system. The test
        // waits for the box to flip before it looks at the rows, which would otherwise be read in
        // their old state.
        const bool bWas = pBox->isChecked();
        QVERIFY(clickOn(pBox));
        QTRY_VERIFY(pBox->isChecked() != bWas);
    }
    QTRY_COMPARE(pSpeakerRow->isEnabled(), speakerRow);
    QTRY_COMPARE(pMicRow->isEnabled(), micRow);
    QVERIFY2(pSpeakerRow->isVisible() && pMicRow->isVisible(),
        qPrintable(QString("dialog shown %1, speaker row hidden itself %2, microphone row hidden itself %3")
                       .arg(dialog.isVisible())
                       .arg(pSpeakerRow->isHidden())
                       .arg(pMicRow->isHidden())));
}

// The answers are played in order: the phone's replies are "allow" and "deny", the other two are
// buttons of the refusal prompt. Only a resend sends the request again, so the last column counts
// those.
void tst_MirrorWindow::permissionDialog_data()
{
    QTest::addColumn<QStringList>("answers"); // "allow", "deny", "Resend", "Close"
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("requests");
    QTest::newRow("allow") << QStringList{"allow"} << int(QDialog::Accepted) << 0;
    QTest::newRow("deny, Resend, allow") << QStringList{"deny", "Resend", "allow"} << int(QDialog::Accepted) << 1;
    QTest::newRow("deny, Close") << QStringList{"deny", "Close"} << int(QDialog::Rejected) << 0;

}

// Runs the permission dialog against a scripted phone. A refusal brings a prompt on top of the
// dialog, where the user can ask again or give up.
void tst_MirrorWindow::permissionDialog()
{
    QFETCH(QStringList, answers);
    QFETCH(int, result);
    QFETCH(int, requests);
    MirrorManager *pManager = startPhone(true);
    QVERIFY(pManager);
    QSignalSpy usbRequests(pManager, &MirrorManager::reqUSBAudioPermissions);
    DlgAndroidAudioPermissions dialog(pManager->toolbar());
    UiScript script;
    // Turns each answer into one step. The answer is captured by value because the loop variable
    // is gone by the time the step runs.
    for (const QString &answer : answers) {
        if (answer == "allow" || answer == "deny")
            script.add(answer, [&, answer] {
                // A reply is given only while the dialog itself is the top modal window, so after
                // a resend the step waits until the refusal prompt has closed.
                if (QApplication::activeModalWidget() != &dialog)
                    return false;
                // From the event loop, as the manager's queued report: the
                // refusal prompt runs its own loop.
                QTimer::singleShot(0, pManager, [pManager, answer] {
                    emit pManager->audioPermissionsChanged(answer == "allow");
                });
                return true;
            });
        else
            script.add(answer, [answer, &dialog] {
                QWidget *pModal = QApplication::activeModalWidget();
                return pModal && pModal != &dialog && clickInModal(answer);
            });
    }
    script.start();
    const int nResult = dialog.exec();
    QTRY_VERIFY(script.isDone());
    QVERIFY2(script.failure().isEmpty(), qPrintable(script.failure()));
    QCOMPARE(nResult, result);
    QCOMPARE(usbRequests.size(), requests);
    // A second answer without a resend is ignored: no prompt comes.
    emit pManager->audioPermissionsChanged(false);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(dialog.result(), result);
}

// Runs the three dialogs one after the other and expects each to end as rejected and hidden. A
// dialog that stayed open would keep exec() from returning and hold up the test.
void tst_MirrorWindow::promptsCloseWithTheMirror()
{
    MirrorManager *pManager = startPhone(true);
    QVERIFY(pManager);
    for (int nKind = 0; nKind < 3; ++nKind) {
        QScopedPointer<QDialog> pDialog;
        if (nKind == 0)
            pDialog.reset(new DlgVersionWarning(pManager->toolbar()));
        else if (nKind == 1)
            pDialog.reset(new DlgResChangedInfo(pManager->toolbar()));
        else
            pDialog.reset(new DlgAndroidAudioPermissions(pManager->toolbar()));
        // Fired from a timer because exec() blocks; the signal has to come while the dialog's own
        // loop is running.
        QTimer::singleShot(100, pManager, [pManager] { emit pManager->toQuitDlg(); });
        if (nKind == 2)
            QTimer::singleShot(100, pDialog.data(), [&] { pDialog->reject(); });
        QCOMPARE(pDialog->exec(), int(QDialog::Rejected));
        QVERIFY(pDialog->isHidden());
    }
}

// Lets the phone disconnect while the toolbar is still inside the pop-up's modal loop. The toolbar
// must not be deleted under that loop, yet has to go once the loop is over.
void tst_MirrorWindow::phoneGoneWhileThePopUpRuns()
{
    MirrorManager *pManager = startPhone(true);
    QVERIFY(pManager);
    QPointer<DlgMirrorStreamToolbar> pToolbar = pManager->toolbar();
    QVERIFY(QTest::qWaitForWindowExposed(pToolbar));
    UiScript script;
    script.add("the pop-up shows, the phone goes", [&] {
        if (!qobject_cast<RecordContentDlg *>(QApplication::activeModalWidget()))
            return false;
        fire([](CMirrorRecorderCallback *c) { c->OnDisconnected(); });
        return true;
    });
    script.start();
    // Does not return until the pop-up has closed, since the click handler runs it. The script
    // started above is what gets the test out again.
    QTest::mouseClick(pToolbar->findChild<QPushButton *>("btnRecordContent"), Qt::LeftButton);
    QTRY_VERIFY(script.isDone());
    QVERIFY2(script.failure().isEmpty(), qPrintable(script.failure()));
    // The window that ran the pop-up is gone after its loop, never used.
    QTRY_VERIFY(pToolbar.isNull());
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_MirrorWindow::versionWarningButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("opened");
    QTest::newRow("Update Now") << "Update Now" << 1;
    QTest::newRow("Continue") << "Continue" << 0;
}

// Loads a product description with a known address, runs the warning and checks whether the chosen
// button opens that address.
void tst_MirrorWindow::versionWarningButtons()
{
    QFETCH(QString, button);
    QFETCH(int, opened);
    QTemporaryDir dir;
    QFile file(dir.filePath("product.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"productName": {"": "Veruz Izururuv"}, "productUrl": {"": "https://example.org/veruz"}})");
    file.close();
    QVERIFY(YkProductInfo::instance()->load(file.fileName()));
    UrlCatcher catcher;
    // Both schemes are redirected, so no browser starts on the test machine whichever of them is
    // used.
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    QDesktopServices::setUrlHandler("http", &catcher, "open");
    DlgVersionWarning prompt(nullptr);
    UiScript script;
    script.add(button, [&] { return QApplication::activeModalWidget() == &prompt && clickInModal(button); });
    script.start();
    // Either button ends the dialog as accepted, so the result does not tell them apart; the
    // number of opened addresses does.
    QCOMPARE(prompt.exec(), int(QDialog::Accepted));
    // The handlers are removed before the catcher, a local object, goes out of scope. This also
    // leaves the next test without a redirect.
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("http");
    QCOMPARE(catcher.urls.size(), opened);
    if (opened)
        QCOMPARE(catcher.urls[0], QUrl("https://example.org/veruz"));
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the classes with Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(tst_MirrorWindow)
#include "tst_MirrorWindow.moc"
