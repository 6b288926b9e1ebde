// The window after a recording on the X server with the shipped skin, over
// the fake engine: counters and filters, select-all, the preview's checks,
// quick trim and its leave prompt, keys and closing, "Record Again", the tag
// page, the editing tools and frame snapshots.
#include <QPropertyAnimation>
#include <QApplication>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QImage>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTest>
#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QByteArray>
#include <QChar>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Framework/ui/YkMessageBox.h"
#include "history/HistoryFileUtils.h"
#include "history/editwrapper.h"
#include "history/ui/EndRecord.h"
#include "history/ui/HistoryFileListWidget.h"
#include "history/ui/PlayerCtrlWdgForClip.h"
#include "hotkeys/HotkeyManage.h"
#include "os/DesktopOpener.h"
#include "recording/core/RecordHost.h"
#include "support/FakeEngine.h"
#include "support/StallWatch.h"
#include "support/WidgetLook.h"
#include "support/WindowLook.h"
#include "support/XdoWidget.h"
#include "uikit/AnimationBtn.h"
#include "uikit/FrameTimeEdit.h"

namespace {
class QuietOpener : public DesktopOpener
{
public:
    QStringList shown;
    bool showInFolder(const QString &strPath) override
    {
        shown << strPath;
        return true;
    }
    bool openPath(const QString &strPath) override
    {
        shown << strPath;
        return true;
    }
};

// Error boxes are noted, not shown.
class NotingHost : public RecordHost
{
public:
    QStringList errors;
    int errorReportBox(QWidget *, int, const QString &strText) override
    {
        errors << strText;
        return 2;
    }
};

// Answers the next modal window (of a class when named) once it is active
// and notes its text: "click:<button>" clicks a button of it, anything else
// is a key.
class BoxAnswer : public QObject
{
public:
    QString text;
    QString windowName;
    bool answered = false;
    // With closeStrays(): a modal window still up a while after it came
    // (one this answer is not for, one that never became active, one that
    // came after the answered one) is closed and named here, so that the
    // test fails with its name instead of waiting in its loop.
    QString stray;
    void closeStrays() { m_bCloseStrays = true; }
    explicit BoxAnswer(const QString &strAction, const char *pszClass = nullptr)
    {
        connect(&m_timer, &QTimer::timeout, this, [this, strAction, pszClass] {
            QWidget *pModal = QApplication::activeModalWidget();
            if (!pModal || !pModal->isVisible())
                return;
            if (pModal != m_pSeen) {
                m_pSeen = pModal;
                m_sinceSeen.start();
            }
            const bool bOther = pszClass && !pModal->inherits(pszClass);
            if (m_bCloseStrays && m_sinceSeen.elapsed() > kStrayMs) {
                closeStray(pModal, bOther);
                return;
            }
            if (bOther)
                return;
            // Answered already: again only if the same window is still up a
            // second later (a key sent while the window manager still moved
            // the focus is lost, and the window's loop would never end).
            if (answered && (pModal != m_pAnswered || m_sinceAnswer.elapsed() < 1000))
                return;
            if (!pModal->isActiveWindow()) {
                pModal->activateWindow();
                return;
            }
            if (auto *pBox = qobject_cast<YkMessageBox *>(pModal))
                text = pBox->labelInfo();
            windowName = pModal->objectName().isEmpty() ? pModal->metaObject()->className() : pModal->objectName();
            answered = true;
            m_pAnswered = pModal;
            m_sinceAnswer.start();
            if (strAction.startsWith("click:"))
                clickOn(pModal->findChild<QWidget *>(strAction.mid(6)));
            else
                QProcess::execute("xdotool", {"key", strAction});
        });
        m_timer.start(30);
    }

private:
    void closeStray(QWidget *pModal, bool bOther)
    {
        stray = QString("%1 \"%2\"").arg(pModal->metaObject()->className(), pModal->objectName());
        if (auto *pBox = qobject_cast<YkMessageBox *>(pModal))
            stray += QString(" saying \"%1\"").arg(pBox->labelInfo());
        if (!bOther && answered && pModal != m_pAnswered)
            stray += QString(" after the one answered, which said \"%1\"").arg(text);
        else if (!bOther && !pModal->isActiveWindow())
            stray += ", never active";
        pModal->close();
    }

    static constexpr int kStrayMs = 10000;
    QTimer m_timer;
    QPointer<QWidget> m_pAnswered;
    QElapsedTimer m_sinceAnswer;
    QPointer<QWidget> m_pSeen;
    QElapsedTimer m_sinceSeen;
    bool m_bCloseStrays = false;
};
} // namespace

class TestEndRecord : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void emptyHistoryShowsTheClearPage_data();
    void emptyHistoryShowsTheClearPage();
    void countersAndFilters();
    void selectAllState_data();
    void selectAllState();
    void sliceNames_data();
    void sliceNames();
    void trimStartsTheJob_data();
    void trimStartsTheJob();
    void trimRefusals_data();
    void trimRefusals();
    void leavingARange_data();
    void leavingARange();
    void escapeAndClose();
    void recordAgain();
    void newestPreviewedPausedUntilPlayed();
    void renamedFileStaysPreviewed();
    void tagPage_data();
    void tagPage();
    void tools_data();
    void tools();
    void snapshotAddsAPictureRow();
    void leavingDuringTheSnapshotKeepsItsRecord();
    void filterShowsEveryRowItCounts_data();
    void filterShowsEveryRowItCounts();
    void previewChecks_data();
    void previewChecks();
    void fiveThousandRecords();
    void toolNamesShowWholeOnHover();
    void longNamesFitTheirRows_data();
    void longNamesFitTheirRows();

private:
    QString makeFile(const QString &strName, int nBytes = 4096);
    EndRecord *openWindow();
    template <class T> T *child(const char *pszName) { return m_pWindow->findChild<T *>(pszName); }
    // The filter buttons (the player has a "btnSnap" of its own).
    QToolButton *filter(const char *pszName) { return child<QWidget>("frmListTop")->findChild<QToolButton *>(pszName); }
    // The edit tools widen under the pointer and push each other aside: a
    // click on one waits until the row stands still.
    bool click(const char *pszName)
    {
        auto *pButton = child<QAbstractButton>(pszName);
        return pButton->inherits("AnimationBtn") ? clickHeard(pButton, 3, clickSettled) : clickHeard(pButton);
    }
    // The preview's "Trim" (the tag page has a "btnSave" too).
    bool clickTrim()
    {
        return clickHeard(child<QWidget>("widgetPlayCtrl")->findChild<QAbstractButton *>("btnSave"));
    }
    // Waits for the preview's trim bar on the first row.
    bool previewReady();

    QTemporaryDir m_dir;
    QuietOpener m_opener;
    NotingHost m_host;
    QPointer<EndRecord> m_pWindow;
};

void TestEndRecord::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("light"));
    DesktopOpener::setInstance(&m_opener);
    RecordHost::setInstance(&m_host);
}

void TestEndRecord::init()
{
    YkSettings::instance()->removeApplicationParam("Path/SavefilesHistroy");
    YkSettings::instance()->removeApplicationParam("Path/SavefilesHistroyForZuv");
    FakeEngine::instance().clearCalls();
    m_host.errors.clear();
    m_opener.shown.clear();
}

void TestEndRecord::cleanup()
{
    delete m_pWindow;
    for (const QString &strName : QDir(m_dir.path()).entryList(QDir::Files))
        QFile::remove(m_dir.filePath(strName));
}

QString TestEndRecord::makeFile(const QString &strName, int nBytes)
{
    QFile file(m_dir.filePath(strName));
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(nBytes, 'x'));
    return file.fileName();
}

EndRecord *TestEndRecord::openWindow()
{
    m_pWindow = new EndRecord;
    m_pWindow->move(100, 60);
    m_pWindow->showAndActivate();
    m_pWindow->initHistory();
    if (!QTest::qWaitForWindowExposed(m_pWindow))
        return nullptr;
    // The records are read off the GUI thread: the window is open once its
    // counter and its list or empty page show them.
    const int nStored = HistoryFileUtils::loadAll().size();
    const bool bShown = QTest::qWaitFor([this, nStored] {
        const QString strPage = child<QStackedWidget>("frmView")->currentWidget()->objectName();
        return filter("btnAll")->text() == QString::number(nStored)
            && (nStored == 0 ? strPage == "pageClear" : child<HistoryFileListWidget>("lstFiles")->count() > 0);
    });
    return bShown ? m_pWindow.data() : nullptr;
}

bool TestEndRecord::previewReady()
{
    auto *pBar = child<PlayerCtrlWdgForClip>("widgetPlayCtrl");
    // The engine reports the file open.
    if (!QTest::qWaitFor([] { return !FakeEngine::instance().callsStartingWith("scCreatePlayer").isEmpty(); }, 10000))
        return false;
    CVLCPlayerCallback *pCallback = FakeEngine::instance().callbacks().player;
    FakeEngine::fireOnThread([pCallback] { pCallback->OnFileOpen(0); });
    return QTest::qWaitFor([pBar] { return pBar->currentClip() != nullptr; }, 10000);
}

void TestEndRecord::emptyHistoryShowsTheClearPage_data()
{
    QTest::addColumn<QString>("button"); // its parent's name, "/", its own
    QTest::newRow("Go to Record") << "frmGoRec/btnGoRec";
    QTest::newRow("the title bar's close") << "frmTitle/btnClose";
}

void TestEndRecord::emptyHistoryShowsTheClearPage()
{
    QFETCH(QString, button);
    QVERIFY(openWindow());
    QCOMPARE(child<QStackedWidget>("frmView")->currentWidget()->objectName(), QString("pageClear"));
    QVERIFY(!child<QWidget>("frmEditBox")->isEnabled());
    QVERIFY(!child<QWidget>("frmClearWarn")->isEnabled());
    QCOMPARE(child<QPushButton>("btnTrimmer2")->text(), QString("Advanced Trimmer"));
    QVERIFY(!child<QPushButton>("btnTrimmer2")->isEnabled());
    QVERIFY(child<QPushButton>("btnReRecord2")->isHidden());
    // The program's title bar moves the window.
    auto *pTitle = child<QWidget>("frmTitle");
    const QPoint origin = serverOrigin(m_pWindow);
    const QPoint from = origin + pTitle->mapTo(m_pWindow, QPoint(pTitle->width() / 3, pTitle->height() / 2));
    QVERIFY(drag(from, from + QPoint(80, 40)));
    QTRY_COMPARE(serverOrigin(m_pWindow), origin + QPoint(80, 40));
    // Leaving the page only hides the window.
    QSignalSpy finished(m_pWindow.data(), &QDialog::finished);
    const QStringList lstPath = button.split('/');
    QVERIFY(clickHeard(child<QWidget>(qPrintable(lstPath[0]))->findChild<QAbstractButton *>(lstPath[1])));
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), 0);
    QVERIFY(!m_pWindow->isVisible());
}

void TestEndRecord::countersAndFilters()
{
    HistoryFileUtils::add(makeFile("a.mp4"), 1, "", "3000000", "1KB", "2");
    HistoryFileUtils::add(makeFile("b.png"), 0, "10*10", "", "1KB", "");
    QVERIFY(openWindow());
    QCOMPARE(filter("btnAll")->text(), QString("2"));
    const HistoryFileUtils::HistoryFileInfo added
        = HistoryFileUtils::add(makeFile("c.mp4"), 1, "", "3000000", "1KB", "2");
    m_pWindow->addHistoryFile(added);
    const QStringList texts = {filter("btnAll")->text(), filter("btnVideo")->text(),
        filter("btnAudio")->text(), filter("btnSnap")->text()};
    QCOMPARE(texts, QStringList({"3", "2", "0", "1"}));
    auto *pStack = child<QStackedWidget>("stackedWidgetList");
    QVERIFY(clickHeard(filter("btnAudio")));
    QTRY_COMPARE(pStack->currentWidget()->objectName(), QString("pageNoList"));
    QCOMPARE(child<QWidget>("pageNoList")->findChild<QLabel *>("label")->text(), QString("No files"));
    QVERIFY(clickHeard(filter("btnAll")));
    QTRY_COMPARE(pStack->currentWidget()->objectName(), QString("pageList"));
}

void TestEndRecord::selectAllState_data()
{
    QTest::addColumn<QString>("filterName"); // the filter button clicked, empty for none
    QTest::addColumn<bool>("clearSelection");
    QTest::addColumn<bool>("clickSelectAll");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("removeEnabled");
    QTest::newRow("nothing selected, all visible") << "" << true << false << int(Qt::Unchecked) << false;
    QTest::newRow("a filter hiding rows") << "btnSnap" << false << false << int(Qt::PartiallyChecked) << true;
    QTest::newRow("select-all on") << "" << false << true << int(Qt::Checked) << true;
}

void TestEndRecord::selectAllState()
{
    QFETCH(QString, filterName);
    QFETCH(bool, clearSelection);
    QFETCH(bool, clickSelectAll);
    QFETCH(int, state);
    QFETCH(bool, removeEnabled);
    HistoryFileUtils::add(makeFile("a.mp4"), 1, "", "3000000", "1KB", "2");
    HistoryFileUtils::add(makeFile("b.png"), 0, "10*10", "", "1KB", "");
    HistoryFileUtils::add(makeFile("c.mp4"), 1, "", "3000000", "1KB", "2");
    QVERIFY(openWindow());
    auto *pList = child<HistoryFileListWidget>("lstFiles");
    QTRY_COMPARE(pList->count(), 3);
    QTRY_COMPARE(pList->selectedItems().size(), 1);
    if (!filterName.isEmpty())
        QVERIFY(clickHeard(this->filter(qPrintable(filterName))));
    if (clearSelection)
        pList->clearSelection();
    if (clickSelectAll)
        QVERIFY(clickHeard(child<QCheckBox>("chAllSelect")));
    QTRY_COMPARE(int(child<QCheckBox>("chAllSelect")->checkState()), state);
    QCOMPARE(child<QToolButton>("btnRemove")->isEnabled(), removeEnabled);
    if (clickSelectAll)
        QCOMPARE(pList->selectedItems().size(), 3);
}

void TestEndRecord::sliceNames_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    QTest::newRow("free") << QStringList() << "rec_Slice.mp4";
    QTest::newRow("taken once") << QStringList{"rec_Slice.mp4"} << "rec_Slice(1).mp4";
    QTest::newRow("taken twice") << QStringList{"rec_Slice.mp4", "rec_Slice(1).mp4"} << "rec_Slice(2).mp4";
    QTest::newRow("taken in capitals") << QStringList{"rec_Slice.MP4"} << "rec_Slice(1).mp4";
}

void TestEndRecord::sliceNames()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    for (const QString &strName : existing)
        makeFile(strName);
    QCOMPARE(EndRecord::sliceOutputPath(m_dir.filePath("rec.mp4")), m_dir.filePath(expected));
}

void TestEndRecord::trimStartsTheJob_data()
{
    QTest::addColumn<int>("startFrames");
    QTest::addColumn<int>("endFrames"); // -1: left at the end
    QTest::addColumn<QString>("expected"); // start and end microseconds of the engine's task
    QTest::addColumn<QString>("length"); // the new record's
    QTest::newRow("from 5 s to the end") << 125 << -1 << "5000000, 0" << "5000000";
    QTest::newRow("a mark between seconds is kept to the frame") << 213 << -1 << "8520000, 0" << "1480000";
    QTest::newRow("end on the last frame counts as 0") << 50 << 250 << "2000000, 0" << "8000000";
    QTest::newRow("start past end - 25 frames is pulled back") << 240 << 200 << "7000000, 8000000" << "1000000";
}

void TestEndRecord::trimStartsTheJob()
{
    QFETCH(int, startFrames);
    QFETCH(int, endFrames);
    QFETCH(QString, expected);
    QFETCH(QString, length);
    const QString strSource = makeFile("rec.mp4");
    HistoryFileUtils::add(makeFile("older.mp4"), 1, "", "10000000", "1KB", "2");
    HistoryFileUtils::add(strSource, 1, "", "10000000", "1KB", "2");
    QVERIFY(openWindow());
    QVERIFY(previewReady());
    auto *pStart = child<FrameTimeEdit>("teStart");
    auto *pEnd = child<FrameTimeEdit>("teEnd");
    if (endFrames >= 0)
        pEnd->setFrames(FrameTimeEdit::framesToDateTime(endFrames), false);
    pStart->setFrames(FrameTimeEdit::framesToDateTime(startFrames), false);
    // The position shows where the start mark stands, to the frame.
    const qint64 nStartUs = expected.section(',', 0, 0).toLongLong();
    QTRY_COMPARE(child<QLabel>("lblTime")->text(),
        FrameTimeEdit::framesToDateTime(FrameTimeEdit::usToFrames(nStartUs)).toString("HH:mm:ss.yy"));
    // The engine writes the file and reports it done; the user closes the
    // progress window.
    const QString strOutput = m_dir.filePath("rec_Slice.mp4");
    QTimer engine;
    connect(&engine, &QTimer::timeout, this, [&] {
        if (FakeEngine::instance().callsStartingWith("scCreateTrimTask").isEmpty() || QFileInfo::exists(strOutput))
            return;
        makeFile("rec_Slice.mp4");
        CTrimCallback *pTrim = FakeEngine::instance().callbacks().trim;
        FakeEngine::fireOnThread([pTrim] {
            pTrim->OnProgress(100);
            pTrim->OnComplete(ScHResult(0));
        });
    });
    engine.start(30);
    BoxAnswer closer("Escape", "DlgTrimProgress");
    QVERIFY(clickTrim());
    QTRY_VERIFY(closer.answered);
    const QStringList lstCalls = FakeEngine::instance().callsStartingWith("scCreateTrimTask");
    QCOMPARE(lstCalls.size(), 1);
    QVERIFY2(lstCalls.first().contains("rec_Slice.mp4\", 1, " + expected), qPrintable(lstCalls.first()));
    // The new row sits above its source, chosen.
    auto *pList = child<HistoryFileListWidget>("lstFiles");
    QTRY_COMPARE(pList->pathOf(pList->item(0)), strOutput);
    QCOMPARE(pList->pathOf(pList->item(1)), strSource);
    QTRY_COMPARE(pList->currentRow(), 0);
    // The counters count the new record at once.
    QCOMPARE(filter("btnAll")->text(), QString("3"));
    QCOMPARE(filter("btnVideo")->text(), QString("3"));
    QCOMPARE(HistoryFileUtils::find(strOutput).duration, length);
}

void TestEndRecord::trimRefusals_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("converted");
    QTest::addColumn<QString>("message");
    QTest::newRow("whole range") << "whole.mp4" << false
                                 << "Please select the portion of the video you want to keep before trimming!";
    QTest::newRow("flac") << "song.flac" << false << "Trimming is not supported in the current format.";
    QTest::newRow("FLAC") << "song.FLAC" << false << "Trimming is not supported in the current format.";
    QTest::newRow("tool output") << "made.mp4" << true
                                 << "The current file only supports cropping in the Advanced Trimmer. Do you want "
                                    "to enter Advanced Trimmer to trim this file?";
}

void TestEndRecord::trimRefusals()
{
    QFETCH(QString, file);
    QFETCH(bool, converted);
    QFETCH(QString, message);
    const QString strPath = makeFile(file);
    HistoryFileUtils::add(strPath, file.endsWith("mp4") ? 1 : 2, "", "10000000", "1KB", "2");
    if (converted)
        HistoryFileUtils::addConvertedFile(strPath);
    QVERIFY(openWindow());
    QVERIFY(previewReady());
    if (message.startsWith("Trimming"))
        child<FrameTimeEdit>("teStart")->setFrames(FrameTimeEdit::framesToDateTime(50), false);
    BoxAnswer answer("Escape");
    QVERIFY(clickTrim());
    QTRY_VERIFY(answer.answered);
    QCOMPARE(answer.text, message);
    QVERIFY(FakeEngine::instance().callsStartingWith("scCreateTrimTask").isEmpty());
}

void TestEndRecord::leavingARange_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("trims");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("accept trims") << "click:btnOK" << true << false;
    QTest::newRow("reject closes") << "click:btnCancel" << false << true;
    QTest::newRow("title-bar close does neither") << "alt+F4" << false << false;
}

void TestEndRecord::leavingARange()
{
    QFETCH(QString, key);
    QFETCH(bool, trims);
    QFETCH(bool, hidden);
    HistoryFileUtils::add(makeFile("rec.mp4"), 1, "", "10000000", "1KB", "2");
    QVERIFY(openWindow());
    QVERIFY(previewReady());
    child<FrameTimeEdit>("teStart")->setFrames(FrameTimeEdit::framesToDateTime(50), false);
    auto *pPrompt = new BoxAnswer(key, "DlgWarningCliped");
    // The progress window after an accepted prompt is closed as well.
    BoxAnswer progressCloser("Escape", "DlgTrimProgress");
    QTest::qWait(0);
    m_pWindow->close();
    QVERIFY(pPrompt->answered);
    QCOMPARE(pPrompt->windowName, QString("DlgWarningRemind"));
    delete pPrompt;
    QCOMPARE(!FakeEngine::instance().callsStartingWith("scCreateTrimTask").isEmpty(), trims);
    QTRY_COMPARE(!m_pWindow->isVisible(), hidden);
}

void TestEndRecord::escapeAndClose()
{
    HistoryFileUtils::add(makeFile("rec.mp4"), 1, "", "10000000", "1KB", "2");
    QVERIFY(openWindow());
    QVERIFY(previewReady());
    auto *pView = child<QStackedWidget>("frmView");
    m_pWindow->onShowFullScreen();
    QTRY_VERIFY(pView->isWindow() && pView->isActiveWindow());
    QProcess::execute("xdotool", {"key", "Escape"});
    QTRY_VERIFY(!pView->isWindow());
    QVERIFY(m_pWindow->isVisible());
    // Back from full screen, the preview's X window lies at its place again.
    auto *pRender = child<QWidget>("wdgRender");
    const QPoint inWindow = pRender->mapTo(m_pWindow, QPoint(0, 0));
    QTRY_COMPARE(WindowLook::serverOrigin(pRender->winId()) - WindowLook::serverOrigin(m_pWindow->winId()), inWindow);
    // With the whole file as range, Escape leaves the page: the window hides
    // and stays alive for its owner.
    QSignalSpy finished(m_pWindow.data(), &QDialog::finished);
    m_pWindow->activateWindow();
    QTRY_VERIFY(m_pWindow->isActiveWindow());
    QProcess::execute("xdotool", {"key", "Escape"});
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(m_pWindow);
    QVERIFY(!m_pWindow->isVisible());
}

void TestEndRecord::recordAgain()
{
    HistoryFileUtils::add(makeFile("rec.mp4"), 1, "", "10000000", "1KB", "2");
    QVERIFY(openWindow());
    m_pWindow->setRecordAgainVisible(true);
    QSignalSpy hotkey(HotkeyManage::instance(), &HotkeyManage::hotkeyPressEvent);
    QVERIFY(click("btnReRecord2"));
    QTRY_COMPARE(hotkey.count(), 1);
    QCOMPARE(hotkey.at(0).at(0).toInt(), 0);
    QVERIFY(!m_pWindow->isVisible());
}

// After a recording the new file is previewed on its first picture, not
// played: it plays when the user asks (a double click on its row).
void TestEndRecord::newestPreviewedPausedUntilPlayed()
{
    HistoryFileUtils::add(makeFile("old.mp4"), 1, "", "10000000", "1KB", "2");
    HistoryFileUtils::add(makeFile("new.mp4"), 1, "", "10000000", "1KB", "2");
    QVERIFY(openWindow());
    m_pWindow->setRecordAgainVisible(true);
    QVERIFY(previewReady());
    auto *pList = child<HistoryFileListWidget>("lstFiles");
    QCOMPARE(pList->pathOf(pList->selectedItems().value(0)), m_dir.filePath("new.mp4"));
    auto *pBar = child<PlayerCtrlWdgForClip>("widgetPlayCtrl");
    QTRY_VERIFY(!FakeEngine::instance().callsStartingWith("CMediaPlayer::Prepare").isEmpty());
    QVERIFY(FakeEngine::instance().callsStartingWith("CMediaPlayer::Play").isEmpty());
    QVERIFY(pBar->findChild<QWidget *>("btnPlay")->isVisible());
    const QRect rcRow = pList->visualItemRect(pList->item(0));
    const QPoint at = serverOrigin(m_pWindow) + pList->viewport()->mapTo(m_pWindow, rcRow.center());
    QVERIFY(xdo({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat", "2", "1"}));
    QTRY_VERIFY(!FakeEngine::instance().callsStartingWith("CMediaPlayer::Play").isEmpty());
    QTRY_VERIFY(pBar->findChild<QWidget *>("btnPause")->isVisible());
    // The picture plays into an X window of its own: it lies where the
    // preview is, not over the title or the controls.
    auto *pRender = child<QWidget>("wdgRender");
    const QPoint inWindow = pRender->mapTo(m_pWindow, QPoint(0, 0));
    QVERIFY(inWindow.y() > 0);
    QTRY_COMPARE(WindowLook::serverOrigin(pRender->winId()) - WindowLook::serverOrigin(m_pWindow->winId()), inWindow);
}

// A rename lets the previewed file go; the preview goes on with the file
// under its new name (its title, its player, Play by a double click).
void TestEndRecord::renamedFileStaysPreviewed()
{
    HistoryFileUtils::add(makeFile("clip.mp4"), 1, "", "10000000", "4KB", "2");
    QVERIFY(openWindow());
    QVERIFY(previewReady());
    auto *pList = child<HistoryFileListWidget>("lstFiles");
    FakeEngine::instance().clearCalls();
    QTimer answer;
    connect(&answer, &QTimer::timeout, [] {
        QWidget *pAsk = QApplication::activeModalWidget();
        auto *pEdit = pAsk ? pAsk->findChild<QLineEdit *>("edtText") : nullptr;
        if (!pEdit || !pAsk->isVisible())
            return;
        pEdit->setText("Trip: day 1");
        if (clickOn(pAsk->findChild<QPushButton *>("btnOk")))
            (void)QTest::qWaitFor([pAsk] { return !pAsk->isVisible(); }, 2000);
    });
    answer.start(50);
    pList->findChild<QAction *>("actRename")->trigger();
    answer.stop();
    const QString strNew = m_dir.filePath("Trip day 1.mp4");
    QTRY_VERIFY(QFileInfo::exists(strNew));
    QTRY_COMPARE(m_pWindow->windowTitle().section("  -  ", 0, 0), QString("Trip day 1.mp4"));
    QTRY_VERIFY(FakeEngine::instance().callsStartingWith("scCreatePlayer").join('\n').contains("Trip day 1.mp4"));
    QVERIFY(previewReady());
    const QRect rcRow = pList->visualItemRect(pList->item(0));
    const QPoint at = serverOrigin(m_pWindow) + pList->viewport()->mapTo(m_pWindow, rcRow.center());
    QVERIFY(xdo({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat", "2", "1"}));
    QTRY_VERIFY(!FakeEngine::instance().callsStartingWith("CMediaPlayer::Play").isEmpty());
}

void TestEndRecord::tagPage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message"); // empty: the tag page opens
    QTest::newRow("mp3") << "song.mp3" << "";
    QTest::newRow("no tags") << "shot.png" << "Not support editing media metadata of this file format now!";
}

void TestEndRecord::tagPage()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    HistoryFileUtils::add(makeFile(file), file.endsWith("mp3") ? 2 : 0, "", "10000000", "1KB", "2");
    QVERIFY(openWindow());
    auto *pList = child<HistoryFileListWidget>("lstFiles");
    QTRY_COMPARE(pList->selectedItems().size(), 1);
    auto *pView = child<QStackedWidget>("frmView");
    BoxAnswer answer("Return", "YkMessageBox");
    QVERIFY(click("btnID3"));
    if (!message.isEmpty()) {
        QTRY_VERIFY(answer.answered);
        QVERIFY2(answer.text == message, qPrintable(answer.windowName + ": " + answer.text));
        return;
    }
    QTRY_COMPARE(pView->currentWidget()->objectName(), QString("pageSelectPath"));
    QVERIFY(!answer.answered);
}

void TestEndRecord::tools_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("library");
    QTest::addColumn<QString>("message"); // empty: the tool runs
    QTest::newRow("no library") << "btnCompressor" << QStringList{"a.mp4"} << false
                                << "Sorry, your current computer system doesn't support editing.";
    QTest::newRow("booster refuses a picture")
        << "btnEnhance" << QStringList{"a.png"} << true << "This file format is not supported by Sound Booster.";
    QTest::newRow("refused file among merger files")
        << "btnMerger" << QStringList{"a.mp4", "b.webp"} << true << "This file format is not supported by File Merger.";
    QTest::newRow("compressor runs") << "btnCompressor" << QStringList{"a.mp4"} << true << "";
}

void TestEndRecord::tools()
{
    QFETCH(QString, button);
    QFETCH(QStringList, files);
    QFETCH(bool, library);
    QFETCH(QString, message);
    if (library) {
        QVERIFY(editwrapper::initLib(qEnvironmentVariable("RECORDER_BIN_DIR")));
        QVERIFY(editwrapper::initCore());
    } else {
        editwrapper::uninitCore();
    }
    for (const QString &strName : files)
        HistoryFileUtils::add(makeFile(strName), strName.endsWith("mp4") ? 1 : 0, "", "10000000", "1KB", "2");
    QVERIFY(openWindow());
    auto *pList = child<HistoryFileListWidget>("lstFiles");
    QTRY_COMPARE(pList->count(), files.size());
    pList->selectAll();
    QCOMPARE(pList->selectedItems().size(), files.size());
    bool bHiddenWhileRunning = false;
    auto *pAnswer = message.isEmpty() ? new BoxAnswer("Escape", "DlgEditTool") : new BoxAnswer("Return", "YkMessageBox");
    pAnswer->closeStrays();
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (QApplication::activeModalWidget() && QApplication::activeModalWidget()->objectName() == "DlgEditTool")
            bHiddenWhileRunning = !m_pWindow->isVisible();
    });
    watch.start(20);
    QVERIFY(click(qPrintable(button)));
    QTRY_VERIFY(pAnswer->answered || !pAnswer->stray.isEmpty());
    QVERIFY2(pAnswer->stray.isEmpty(), qPrintable("came up instead: " + pAnswer->stray));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // What the tool was given: the rows still chosen when it ran.
    QCOMPARE(pList->selectedItems().size(), files.size());
    if (message.isEmpty()) {
        QCOMPARE(pAnswer->windowName, QString("DlgEditTool"));
        QVERIFY(bHiddenWhileRunning);
        QTRY_VERIFY(m_pWindow->isVisible());
        QVERIFY(m_pWindow->m_bReshowAfterEdit);
    } else {
        QCOMPARE(pAnswer->text, message);
        QVERIFY(!m_pWindow->m_bReshowAfterEdit);
    }
    delete pAnswer;
}

void TestEndRecord::snapshotAddsAPictureRow()
{
    HistoryFileUtils::add(makeFile("rec.mp4"), 1, "", "10000000", "1KB", "2");
    QVERIFY(openWindow());
    QTRY_COMPARE(filter("btnAll")->text(), QString("1"));
    QImage image(640, 360, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString strShot = m_dir.filePath("shot.png");
    QVERIFY(image.save(strShot));
    m_pWindow->showSnapImg(strShot);
    QCOMPARE(filter("btnAll")->text(), QString("2"));
    QCOMPARE(filter("btnSnap")->text(), QString("1"));
    const HistoryFileUtils::HistoryFileInfo info = HistoryFileUtils::loadAll().first();
    QCOMPARE(info.filePath, strShot);
    QCOMPARE(info.type, 0);
    QCOMPARE(info.resolution, QString("640*360"));
    QVERIFY2(QRegularExpression("^\\d+KB$").match(info.size).hasMatch(), qPrintable(info.size));
    auto *pList = child<HistoryFileListWidget>("lstFiles");
    QCOMPARE(pList->pathOf(pList->item(0)), strShot);
}

// "Record more" while the snapshot still flies to the corner: the owner
// lets the window go at once (as the main window does). The picture's
// record is kept, the picture goes, and nothing waits on the gone window.
void TestEndRecord::leavingDuringTheSnapshotKeepsItsRecord()
{
    HistoryFileUtils::add(makeFile("rec.mp4"), 1, "", "10000000", "1KB", "2");
    QVERIFY(openWindow());
    QTRY_COMPARE(filter("btnAll")->text(), QString("1"));
    connect(m_pWindow.data(), &QDialog::finished, m_pWindow.data(), &QObject::deleteLater, Qt::QueuedConnection);
    QImage image(640, 360, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString strShot = m_dir.filePath("shot.png");
    QVERIFY(image.save(strShot));
    auto flying = [] {
        for (QWidget *pWindow : QApplication::topLevelWidgets()) {
            if (pWindow->inherits("DlgPaintToScreen") && pWindow->isVisible())
                return true;
        }
        return false;
    };
    // A wait inside the snapshot would never see its window come back.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { qFatal("the snapshot's wait outlived its window"); });
    watchdog.start(20000);
    // Left at once (a click through the X server takes longer than the
    // flight on a loaded machine).
    bool bFlyingWhenLeft = false;
    bool bLeft = false;
    QTimer::singleShot(0, this, [&] {
        bFlyingWhenLeft = flying();
        child<QAbstractButton>("btnReRecord")->click();
        bLeft = true;
    });
    m_pWindow->showSnapImg(strShot);
    QTRY_VERIFY(bLeft);
    watchdog.stop();
    QVERIFY(bFlyingWhenLeft);
    QTRY_VERIFY(m_pWindow.isNull());
    const HistoryFileUtils::HistoryFileInfo info = HistoryFileUtils::find(strShot);
    QCOMPARE(info.filePath, strShot);
    QCOMPARE(info.type, 0);
    QCOMPARE(info.resolution, QString("640*360"));
    QTRY_VERIFY(!flying());
}

// With a type filter on, the list shows every record its counter counts
// after the list is filled again (an editing tool's return, a tag save),
// after a delete and after a missing file's record is removed; the row
// chosen afterwards is one that is shown.
void TestEndRecord::filterShowsEveryRowItCounts_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("audioLeft");
    QTest::newRow("back from an editing tool") << "reload" << 5;
    QTest::newRow("tag page saved") << "tags" << 5;
    QTest::newRow("a row deleted") << "delete" << 4;
    QTest::newRow("a missing file's record removed") << "missing" << 4;
    QTest::newRow("the filter chosen as the list fills anew") << "racing" << 5;
}

void TestEndRecord::filterShowsEveryRowItCounts()
{
    QFETCH(QString, change);
    QFETCH(int, audioLeft);
    // Five sound records under fourteen newer videos: the first page holds
    // no sound row.
    for (int i = 0; i < 5; ++i)
        HistoryFileUtils::add(makeFile(QString("a%1.mp3").arg(i)), 2, "", "3000000", "1KB", "2");
    for (int i = 0; i < 14; ++i)
        HistoryFileUtils::add(makeFile(QString("v%1.mp4").arg(i)), 1, "", "3000000", "1KB", "2");
    if (change == "missing")
        QFile::remove(m_dir.filePath("a4.mp3")); // the newest sound record
    QVERIFY(openWindow());
    auto *pList = child<HistoryFileListWidget>("lstFiles");
    QTRY_VERIFY(pList->count() >= 8);
    // The first page is chosen and previewed before the filter is clicked.
    QTRY_VERIFY(!FakeEngine::instance().callsStartingWith("scCreatePlayer").isEmpty());
    if (change != "racing") {
        QVERIFY(clickHeard(filter("btnAudio")));
        QTRY_COMPARE(pList->visibleCount(), 5);
        QTRY_COMPARE(pList->selectedItems().size(), 1);
    }
    QSignalSpy busy(pList, &HistoryFileListWidget::sigUpdateStateChange);
    if (change == "racing") {
        // The filter's loading runs the event loop, where the filling anew
        // comes in.
        pList->scheduleReload();
        filter("btnAudio")->click();
        QTRY_VERIFY(busy.contains(QVariantList{false}));
    } else if (change == "reload" || change == "tags") {
        if (change == "reload")
            pList->scheduleReload();
        else
            m_pWindow->onId3Completed(QString());
        // Filled again: its first page is there.
        QTRY_VERIFY(busy.contains(QVariantList{false}));
    } else if (change == "delete") {
        BoxAnswer confirm("click:btnOk", "DlgDeleteFile");
        QVERIFY(click("btnRemove"));
        QTRY_VERIFY(confirm.answered);
    } else {
        // A double click on the missing file's row asks to remove its record.
        QCOMPARE(pList->currentItem()->data(Qt::UserRole).toString(), m_dir.filePath("a4.mp3"));
        BoxAnswer yes("Return", "YkMessageBox");
        QWidget *pRow = pList->itemWidget(pList->currentItem());
        QVERIFY(pRow);
        const QPoint at = serverOrigin(m_pWindow) + pRow->mapTo(m_pWindow, pRow->rect().center());
        QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click",
                                         "--repeat", "2", "--delay", "60", "1"});
        QTRY_VERIFY(yes.answered);
    }
    QTRY_COMPARE(filter("btnAudio")->text(), QString::number(audioLeft));
    QTRY_COMPARE(pList->visibleCount(), audioLeft);
    for (int i = 0; i < pList->count(); ++i)
        QCOMPARE(pList->item(i)->isHidden(), pList->item(i)->data(Qt::UserRole + 1).toInt() != 2);
    QTRY_VERIFY(pList->currentItem() && !pList->currentItem()->isHidden());
    QTRY_COMPARE(pList->selectedItems().size(), 1);
    QVERIFY(!pList->selectedItems().first()->isHidden());
}

void TestEndRecord::previewChecks_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QString>("stored"); // the record's duration afterwards
    QTest::addColumn<bool>("error");
    QTest::newRow("legacy record is probed") << "old.mp4" << 4096 << "" << "7000000" << false;
    QTest::newRow("empty file") << "empty.mp4" << 0 << "3000000" << "3000000" << true;
    QTest::newRow("zero duration") << "zero.mp4" << 4096 << "0" << "0" << true;
}

void TestEndRecord::previewChecks()
{
    QFETCH(QString, file);
    QFETCH(int, bytes);
    QFETCH(QString, duration);
    QFETCH(QString, stored);
    QFETCH(bool, error);
    FakeEngine::instance().setMediaDuration(7);
    const QString strPath = makeFile(file, bytes);
    HistoryFileUtils::add(strPath, 1, "", duration, "1KB", "2");
    QVERIFY(openWindow());
    if (error) {
        QTRY_COMPARE(m_host.errors.size(), 1);
        QVERIFY(m_host.errors.first().contains("error code: 8006"));
    } else {
        QVERIFY(previewReady());
        QVERIFY(m_host.errors.isEmpty());
        QVERIFY(EndRecord::isPreviewOpen());
    }
    QCOMPARE(HistoryFileUtils::find(strPath).duration, stored);
}


// The window from the history command over a long history: its newest
// row is shown and previewed at once, and the window keeps answering while
// it opens and while a filter loads every record. The figures are printed;
// the bounds only catch a window that stalls for seconds.
void TestEndRecord::fiveThousandRecords()
{
    QVariantList lstStored;
    for (int i = 0; i < 5000; ++i) {
        const QString strName = QString("Video_%1.mp4").arg(i, 4, 10, QChar('0'));
        lstStored << QStringList{strName, makeFile(strName, 16), "1", "1920*1080", "10000000", "16KB", "2"};
    }
    YkSettings::instance()->setApplicationParam("Path/SavefilesHistroy", lstStored);
    QElapsedTimer clock;
    clock.start();
    StallWatch openStall;
    QVERIFY(openWindow());
    m_pWindow->setOpenedFromHistory(true);
    auto *pList = child<HistoryFileListWidget>("lstFiles");
    auto firstRowShown = [pList] {
        QWidget *pRow = pList->count() > 0 ? pList->itemWidget(pList->item(0)) : nullptr;
        return pRow && pRow->isVisible() && pList->item(0)->isSelected();
    };
    QTRY_VERIFY_WITH_TIMEOUT(firstRowShown(), 20000);
    const qint64 nFirstRowMs = clock.elapsed();
    QTRY_VERIFY(!FakeEngine::instance().callsStartingWith("scCreatePlayer").isEmpty());
    const qint64 nPreviewMs = clock.elapsed();
    const qint64 nOpenStall = openStall.longest();
    QCOMPARE(filter("btnAll")->text(), QString("5000"));

    StallWatch filterStall;
    clock.restart();
    QVERIFY(clickHeard(filter("btnVideo")));
    QTRY_COMPARE_WITH_TIMEOUT(pList->count(), 5000, 60000);
    const qint64 nFilterMs = clock.elapsed();
    const qint64 nFilterStall = filterStall.longest();
    qInfo("5000 records, window from the history command: first row shown %lld ms, preview opened %lld ms "
          "(longest stall %lld ms); video filter %lld ms (longest stall %lld ms)",
        nFirstRowMs, nPreviewMs, nOpenStall, nFilterMs, nFilterStall);
    QVERIFY2(nFirstRowMs < 5000, qPrintable(QString::number(nFirstRowMs)));
    QVERIFY2(nOpenStall < 3000, qPrintable(QString::number(nOpenStall)));
    QVERIFY2(nFilterMs < 30000, qPrintable(QString::number(nFilterMs)));
}

QTEST_MAIN(TestEndRecord)
// Under the pointer a tool button widens to show its name beside its icon:
// the whole name, no glyph cut at either end (the button's edges stay the
// button's own colour), and the partly-ticked "Select All" is drawn unlike
// an empty box.
void TestEndRecord::toolNamesShowWholeOnHover()
{
    HistoryFileUtils::add(makeFile("a.mp4"), 1, "", "3000000", "1KB", "2");
    HistoryFileUtils::add(makeFile("b.png"), 0, "10*10", "", "1KB", "");
    QVERIFY(openWindow());
    QTRY_COMPARE(filter("btnAll")->text(), QString("2"));
    for (const char *pszName : {"btnTrimmer", "btnCompressor", "btnConverter", "btnMerger", "btnExtraction"}) {
        auto *pButton = child<AnimationBtn>(pszName);
        const QPoint at = serverOrigin(m_pWindow) + pButton->mapTo(m_pWindow, pButton->rect().center());
        QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
        QTRY_VERIFY(pButton->underMouse());
        QTRY_VERIFY(pButton->isExpanded() && pButton->widthAnimation()->state() == QAbstractAnimation::Stopped);
        QTRY_COMPARE(pButton->width(), pButton->maximumWidth());
        QCOMPARE(pButton->text(), pButton->hoverText());
        const QImage look = pButton->grab().toImage();
        saveShot(pButton, QString("tool-hover-%1").arg(pszName));
        const QRgb edge = look.pixel(1, 1);
        for (int x : {1, 2, look.width() - 3, look.width() - 2}) {
            for (int y = look.height() / 4; y < look.height() * 3 / 4; ++y)
                QVERIFY2(qAbs(qGray(look.pixel(x, y)) - qGray(edge)) < 40,
                    qPrintable(QString("%1: a glyph at %2,%3 of %4").arg(pszName).arg(x).arg(y).arg(look.width())));
        }
    }
    // Partly ticked (a filter hides a row) against empty.
    auto *pAll = child<QCheckBox>("chAllSelect");
    QVERIFY(clickHeard(filter("btnSnap")));
    QTRY_COMPARE(pAll->checkState(), Qt::PartiallyChecked);
    const QImage partial = pAll->grab().toImage();
    pAll->setCheckState(Qt::Unchecked);
    const QImage empty = pAll->grab().toImage();
    int nDiffer = 0;
    for (int y = 0; y < qMin(partial.height(), empty.height()); ++y)
        for (int x = 0; x < 18; ++x)
            nDiffer += qAbs(qGray(partial.pixel(x, y)) - qGray(empty.pixel(x, y))) > 60 ? 1 : 0;
    QVERIFY2(nDiffer >= 20, qPrintable(QString::number(nDiffer)));
}

// A long name is shortened in its middle to the room its row really gives
// it in the shipped skins, at the window's first size and after it grows;
// its ends are never cut.
void TestEndRecord::longNamesFitTheirRows_data()
{
    QTest::addColumn<QString>("skin");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
}

void TestEndRecord::longNamesFitTheirRows()
{
    QFETCH(QString, skin);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    HistoryFileUtils::add(makeFile("Video_261216052908.mp4"), 1, "", "3000000", "9KB", "2");
    HistoryFileUtils::add(makeFile("Video_261216053150_Segment(1).mp4"), 1, "", "4000000", "9KB", "2");
    HistoryFileUtils::add(makeFile("Camera_261216053150_Segment(12)_Slice(3).mp4"), 1, "", "4000000", "9KB", "2");
    QVERIFY(openWindow());
    m_pWindow->setRecordAgainVisible(true);
    auto *pList = child<HistoryFileListWidget>("lstFiles");
    QTRY_VERIFY(pList->item(2) && pList->itemWidget(pList->item(2)));
    for (const QSize &size : {m_pWindow->size(), m_pWindow->size() + QSize(200, 0), m_pWindow->size()}) {
        m_pWindow->resize(size);
        QTRY_COMPARE(m_pWindow->size(), size);
        for (int nRow = 0; nRow < pList->count(); ++nRow) {
            QWidget *pRow = pList->itemWidget(pList->item(nRow));
            QTRY_COMPARE(clippedText(pRow), QString());
            const QString strShown = pRow->findChild<QLabel *>("lblFileName")->text();
            QVERIFY2(strShown.endsWith(".mp4") && (strShown.startsWith('V') || strShown.startsWith('C')),
                qPrintable(strShown));
        }
    }
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("light"));
}

#include "tst_EndRecord.moc"
