// The history list in the shipped skin, driven by real X input: pages on
// scrolling, the type filter, the context menu's rules, rename, delete to
// the trash, clear all and the prompt for a file that is gone.
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "history/HistoryFileUtils.h"
#include "history/ui/EndRecord.h"
#include "history/ui/HistoryFileListItemWidget.h"
#include "history/ui/HistoryFileListWidget.h"
#include "recording/core/RecordHost.h"
#include "os/DesktopOpener.h"
#include "tests/history/ServerClicks.h"
#include "support/StallWatch.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QThreadPool>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QElapsedTimer>
#include <QTest>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QImage>
#include <QItemSelectionModel>
#include <QLatin1String>
#include <QList>
#include <QListWidgetItem>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include <functional>

namespace {
// Notes the paths it is asked to open and reports success, so the tests can check the request
// without starting a player or a file manager.
class FakeOpener : public DesktopOpener
{
public:
    QStringList opened;
    QStringList shown;
    bool openPath(const QString &strPath) override
    {
        opened << strPath;
        return true;
    }
    bool showInFolder(const QString &strPath) override
    {
        shown << strPath;
        return true;
    }
};

// The program's side of the usage events: the ids that reach it.
class EventHost : public RecordHost
{
public:
    // The ids in the order they came, so a test can see both a wrong one and one sent twice.
    QList<int> ids;
    void sendEventById(int nId) override { ids << nId; }
};

// Answers the next modal window of class W from inside its loop; a window
// left open by a failed answer is closed later so that the test goes on.
template <class W> void whenModal(std::function<void(W *)> answer)
{
    // Looks every 20 ms for the modal window, because the code that opens a dialog may not return
    // until the dialog is answered. Whatever the answer captures by reference has to live until it
    // has run, so the tests wait for its effect before they return.
    auto *pTimer = new QTimer;
    pTimer->setInterval(20);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, answer] {
        // The cast gives null for a window of another class, so the timer passes over it and goes
        // on looking.
        W *pModal = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!pModal || !pModal->isVisible())
            return;
        // Stopped before anything below runs the event loop; a further tick would answer the same
        // window twice.
        pTimer->stop();
        pTimer->deleteLater();
        // The window is normally closed and perhaps deleted long before the 20 seconds are over.
        // The guarded pointer turns null in that case.
        QPointer<W> guard(pModal);
        QTimer::singleShot(20000, [guard] {
            if (guard && guard->isVisible())
                guard->reject();
        });
        if (QTest::qWaitForWindowExposed(pModal))
            answer(pModal);
    });
    pTimer->start();
}

// Clicks the named button of the next modal dialog.
void answerWith(const char *pszButton)
{
    // Tries the object name first, such as "btnOk", then the visible text without its shortcut
    // mark, so "Yes" also finds "&Yes". The pointer is kept until the dialog appears, so the name
    // has to be a literal or live as long.
    whenModal<QDialog>([pszButton](QDialog *pDialog) {
        QList<QAbstractButton *> lstButtons = pDialog->findChildren<QAbstractButton *>(pszButton);
        if (lstButtons.isEmpty()) {
            for (QAbstractButton *pButton : pDialog->findChildren<QAbstractButton *>()) {
                if (pButton->text().remove('&') == QLatin1String(pszButton))
                    lstButtons << pButton;
            }
        }
        // With no such button the dialog stays open until whenModal() rejects it after 20 seconds.
        if (!lstButtons.isEmpty())
            clickButton(lstButtons.first());
    });
}

// The home trash of the freedesktop rules: the files lie in "files" below it, and a note on each
// lies in "info".
QString trashDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";
}
} // namespace

// Most tests share one path: addRecords() or storeRecords() fills the history, showList() loads
// and shows it, and openMenuOn() followed by chooseAction() works the menu. The tests of the
// after-recording window use that window's own list in place of m_pList.
class TstHistoryFileList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void pagesFollowTheScrollBar();
    void typeFilterLoadsAllAndHidesOthers();
    void manyRecordsLoadInSeconds();
    void doubleClickPlaysExistingFile();
    void menuRules_data();
    void menuRules();
    void soundExtractorAsksTheWindow();
    void playAndOpenFolderUseTheOpener();
    void rename_data();
    void rename();
    void deleteMovesFilesToTheTrash_data();
    void deleteMovesFilesToTheTrash();
    void selectAllWithFilterDeletesUnloadedRecords();
    void clearAllEmptiesTheHistory();
    void missingFileIsRemovedOnRequest();
    void usageEventsReachTheProgram_data();
    void usageEventsReachTheProgram();
    void rowWidgetsFollowTheView();
    void maximisingTheWindowLoadsTwelveMore();
    void fiveThousandRecords();
    void darkSkinDarkensTheScrollBar();

private:
    // nCount records, newest first named f0, f1, ...; types from the pattern
    // (cycled); each file exists unless named in lstMissing.
    void addRecords(int nCount, const QList<int> &lstTypes = {1}, const QStringList &lstMissing = {});
    // Depends on m_lstTypes, so it gives the right name only after the records have been made.
    QString pathOf(int nIndex) const;
    QString suffixFor(int nType) const;
    bool showList();
    QPoint rowPoint(int nRow);
    // Right-clicks a row; the menu is up when this returns true.
    bool openMenuOn(int nRow);
    // The texts of the usable menu entries, in the order of the menu.
    QStringList enabledActions() const;
    bool chooseAction(const char *pszName);
    bool wheelOnScrollBar();
    QStringList trashedNames() const;
    // The history written at once (adding one record at a time rewrites it
    // whole each time).
    void storeRecords(int nCount, const QList<int> &lstTypes);
    int rowsWithWidget() const;
    // Every row the view shows carries its widget, placed on it.
    bool rowsInViewHaveWidgets() const;

    // A pointer, because each test has a directory of its own that must go after the list and its
    // background work.
    QTemporaryDir *m_pDir = nullptr;
    HistoryFileListWidget *m_pList = nullptr;
    FakeOpener m_opener;
    EventHost m_host;
    // The type of each record by its index. It is filled before the files are written, as the
    // suffix in pathOf() comes from it.
    QList<int> m_lstTypes;
};

void TstHistoryFileList::initTestCase()
{
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("light"));
    // Both objects are installed for the whole run, so init() has to empty what they recorded
    // before each test.
    DesktopOpener::setInstance(&m_opener);
    RecordHost::setInstance(&m_host);
}

void TstHistoryFileList::cleanupTestCase()
{
    // The two objects are members of this test class, so the global pointers are given up before
    // the members are destroyed.
    DesktopOpener::setInstance(nullptr);
    RecordHost::setInstance(nullptr);
}

void TstHistoryFileList::init()
{
    // The history is kept in the settings, so records from an earlier test would otherwise show up
    // in this one.
    YkSettings::instance()->removeApplicationParam("Path/SavefilesHistroy");
    YkSettings::instance()->removeApplicationParam("Path/SavefilesHistroyForZuv");
    // Set outright rather than left to a default, since the deleting tests count the files that
    // arrive in the trash.
    YkSettings::instance()->setApplicationParam("DeleteLocalFile", true);
    // Each case counts what it put in the trash.
    QDir(trashDir()).removeRecursively();
    // Under HOME, so that the files go to the home trash.
    m_pDir = new QTemporaryDir(QDir::homePath() + "/histXXXXXX");
    m_opener.opened.clear();
    m_opener.shown.clear();
    m_host.ids.clear();
    m_pList = new HistoryFileListWidget;
    m_pList->setObjectName("lstFiles");
    // Tests that choose several rows need a selection mode that allows more than one.
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pList->resize(YkResourceMgr::zoomedPixels(QSize(480, 360)));
}

void TstHistoryFileList::cleanup()
{
    // The order matters: the list goes first so that it starts nothing new, then the pool gets up
    // to 10 seconds to finish, and only then does the directory with the files disappear.
    delete m_pList;
    m_pList = nullptr;
    QThreadPool::globalInstance()->waitForDone(10000);
    delete m_pDir;
}

// Type 0 is a .png, 1 an .mp4, and any other number an .mp3.
QString TstHistoryFileList::suffixFor(int nType) const
{
    return nType == 0 ? "png" : nType == 1 ? "mp4" : "mp3";
}

// With the types {1, 2, 0} the record at index 1 is "f1.mp3". Indexes start at 0 for the newest
// record.
QString TstHistoryFileList::pathOf(int nIndex) const
{
    return m_pDir->filePath(QString("f%1.%2").arg(nIndex).arg(suffixFor(m_lstTypes.value(nIndex))));
}

void TstHistoryFileList::addRecords(int nCount, const QList<int> &lstTypes, const QStringList &lstMissing)
{
    m_lstTypes.clear();
    // Repeats the pattern: with {1, 2, 0, 2} index 5 takes the entry at 5 % 4 = 1, which is type
    // 2.
    for (int i = 0; i < nCount; ++i)
        m_lstTypes << lstTypes.at(i % lstTypes.size());
    // Goes from the last index to the first, because the record added last is the newest and
    // stands at the top. So f0 ends up in row 0.
    for (int i = nCount - 1; i >= 0; --i) {
        const QString strPath = pathOf(i);
        // lstMissing holds bare names such as "f0.mp4". Such a record is added to the history all
        // the same, just without a file behind it.
        if (!lstMissing.contains(QFileInfo(strPath).fileName())) {
            QFile file(strPath);
            file.open(QIODevice::WriteOnly);
            file.write("data");
        }
        HistoryFileUtils::add(strPath, m_lstTypes.at(i), "1280*720", "3000000", "1KB", "2");
    }
}

// Loads the first page before the window appears. A true answer means the window is exposed and
// can take real clicks.
bool TstHistoryFileList::showList()
{
    m_pList->reloadFirstPage();
    m_pList->show();
    m_pList->raise();
    m_pList->activateWindow();
    return QTest::qWaitForWindowExposed(m_pList);
}

// Returns a point in the list's own coordinates, not the viewport's, because the callers pass the
// list as the widget to click.
QPoint TstHistoryFileList::rowPoint(int nRow)
{
    // Scrolls first, since the rectangle asked for next depends on the scroll position and a row
    // out of view can't be clicked.
    m_pList->scrollToItem(m_pList->item(nRow));
    QRect rc = m_pList->visualItemRect(m_pList->item(nRow));
    // Away from the tick box and the row's buttons.
    return m_pList->viewport()->mapTo(m_pList, QPoint(rc.left() + rc.width() / 2, rc.center().y()));
}

// A single right click may be lost on its way through the X server, so up to three are sent, but
// no further one once the menu is visible. Button "3" is the right one.
bool TstHistoryFileList::openMenuOn(int nRow)
{
    QMenu *pMenu = m_pList->contextMenu();
    for (int nTry = 0; nTry < 3 && !pMenu->isVisible(); ++nTry) {
        clickPoint(m_pList, rowPoint(nRow), "3");
        QTest::qWaitFor([pMenu] { return pMenu->isVisible(); }, 3000);
    }
    return pMenu->isVisible() && QTest::qWaitForWindowExposed(pMenu);
}

QStringList TstHistoryFileList::enabledActions() const
{
    QStringList lstNames;
    for (QAction *pAction : m_pList->contextMenu()->actions()) {
        if (!pAction->isSeparator() && pAction->isEnabled())
            lstNames << pAction->text();
    }
    return lstNames;
}

// Needs the menu to be up already; without it the answer is false and nothing is clicked. The
// action is looked for under the menu first and then under the list, as either may own it.
bool TstHistoryFileList::chooseAction(const char *pszName)
{
    QMenu *pMenu = m_pList->contextMenu();
    QAction *pAction = pMenu->findChild<QAction *>(pszName);
    if (!pAction)
        pAction = m_pList->findChild<QAction *>(pszName);
    if (!pAction || !pMenu->isVisible())
        return false;
    return clickPoint(pMenu, pMenu->actionGeometry(pAction).center());
}

// Button 5 is one turn of the wheel downwards. The pointer is moved first because X sends the turn
// to the window below it.
bool TstHistoryFileList::wheelOnScrollBar()
{
    QScrollBar *pBar = m_pList->verticalScrollBar();
    const QPoint at = WindowLook::serverPoint(pBar, pBar->rect().center());
    return xdo({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "5"});
}

// Counts a file as trashed only when its .trashinfo note is there too. A file that was merely
// moved into the folder could not be restored by a file manager.
QStringList TstHistoryFileList::trashedNames() const
{
    QStringList lstNames;
    const QStringList lstFiles = QDir(trashDir() + "/files").entryList(QDir::Files);
    for (const QString &strName : lstFiles) {
        if (QFileInfo::exists(trashDir() + "/info/" + strName + ".trashinfo"))
            lstNames << strName;
    }
    return lstNames;
}

void TstHistoryFileList::pagesFollowTheScrollBar()
{
    addRecords(20);
    QVERIFY(showList());
    // The first page has 8 rows, which leaves 12 of the 20 records unloaded.
    QCOMPARE(m_pList->count(), 8);
    QCOMPARE(m_pList->currentRow(), 0);
    // The later pages add 5 rows at a time: 8, 13, 18, and then the last 2 to make 20.
    for (const int nNext : {13, 18, 20}) {
        // Wheel turns on the bar until it sits at its end and the next page comes.
        for (int nTry = 0; nTry < 40 && m_pList->count() < nNext; ++nTry) {
            QVERIFY(wheelOnScrollBar());
            QTest::qWait(50);
        }
        // Equality also catches two pages loaded at once, which would run past the expected
        // number.
        QCOMPARE(m_pList->count(), nNext);
    }
    // One more turn at the end of a fully loaded list must not bring any row a second time.
    QVERIFY(wheelOnScrollBar());
    QTest::qWait(100);
    QCOMPARE(m_pList->count(), 20);
    QCOMPARE(m_pList->pathOf(m_pList->item(19)), pathOf(19));
}

void TstHistoryFileList::typeFilterLoadsAllAndHidesOthers()
{
    // In this pattern the odd indexes have type 2, so 10 of the 20 records match the filter.
    addRecords(20, {1, 2, 0, 2});
    QVERIFY(showList());
    QSignalSpy loading(m_pList, &HistoryFileListWidget::sigUpdateStateChange);
    m_pList->setTypeFilter(2);
    // The rows of other types are in the list but hidden, so count() gives all 20 and
    // visibleCount() the 10 that match.
    QCOMPARE(m_pList->count(), 20);
    QCOMPARE(m_pList->visibleCount(), 10);
    for (int i = 0; i < m_pList->count(); ++i)
        QCOMPARE(m_pList->item(i)->isHidden(), m_lstTypes.at(i) != 2);
    // The signal carries true when loading begins and false when it ends; the last one must be
    // false, or a listener would stay in its busy state.
    QVERIFY(loading.size() >= 2);
    QCOMPARE(loading.first().first().toBool(), true);
    QCOMPARE(loading.last().first().toBool(), false);
    m_pList->selectFirstOfType();
    // Row 0 is a video and hidden by the filter, so the first row of the type is row 1.
    QCOMPARE(m_pList->currentRow(), 1);
    m_pList->setTypeFilter(HistoryFileListWidget::kAllTypes);
    QCOMPARE(m_pList->visibleCount(), 20);
}

// The audio filter loads every record: a long history is listed in seconds,
// not a repaint of the list per row (the time is printed for the record).
void TstHistoryFileList::manyRecordsLoadInSeconds()
{
    addRecords(600, {1, 2, 0, 2});
    QVERIFY(showList());
    QElapsedTimer clock;
    clock.start();
    m_pList->setTypeFilter(2);
    const qint64 nMs = clock.elapsed();
    QCOMPARE(m_pList->count(), 600);
    // Half of the pattern is type 2, so 300 of the 600 rows remain visible.
    QCOMPARE(m_pList->visibleCount(), 300);
    qInfo("600 records listed in %lld ms", nMs);
    QVERIFY2(nMs < 4000, qPrintable(QString::number(nMs)));
}

void TstHistoryFileList::doubleClickPlaysExistingFile()
{
    addRecords(3);
    QVERIFY(showList());
    QSignalSpy play(m_pList, &HistoryFileListWidget::sgNowPlayCurItem);
    const QPoint at = WindowLook::serverPoint(m_pList, rowPoint(1));
    // Both clicks go out in one xdotool call, which keeps them close enough together to count as a
    // double click.
    QVERIFY(xdo({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat", "2", "1"}));
    QTRY_COMPARE_WITH_TIMEOUT(play.size(), 1, 10000);
    QCOMPARE(m_pList->currentRow(), 1);
    // The row's tick box follows the selection.
    QTRY_VERIFY(m_pList->rowOf(m_pList->item(1))->findChild<QCheckBox *>("chItem")->isChecked());
    // The first row was chosen when the list was loaded, so this also shows that its tick went
    // away with the selection.
    QVERIFY(!m_pList->rowOf(m_pList->item(0))->findChild<QCheckBox *>("chItem")->isChecked());
}

void TstHistoryFileList::menuRules_data()
{
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QList<int>>("types");
    // A second row to select besides row 0; -1 means that row 0 stays alone.
    QTest::addColumn<int>("selectAlso");
    QTest::addColumn<QStringList>("enabled");
    const QStringList lstTools = {"Advanced Trimmer", "Video Compressor", "Media Converter", "File Merger",
        "Sound Extractor", "Sound Booster"};
    // A single file that exists gets the whole menu.
    QTest::newRow("video file") << QStringList() << QList<int>{1} << -1
                                << (QStringList{"Play"} + lstTools
                                       + QStringList{"Media Metadata Editor", "Rename", "Open folder", "Share", "Delete"});
    // Without the file, what would open, edit, move or share it is greyed out, and the record can
    // still be deleted.
    QTest::newRow("missing file") << QStringList{"f0.mp4"} << QList<int>{1} << -1
                                  << QStringList{"Media Metadata Editor", "Delete"};
    // Of the tools just the merger stays usable with two files; the others work on one.
    QTest::newRow("two videos") << QStringList() << QList<int>{1} << 1
                                << QStringList{"File Merger", "Share", "Delete"};
    // The second file is gone, so there are not two videos left to merge.
    QTest::newRow("video and a missing one")
        << QStringList{"f1.mp4"} << QList<int>{1} << 1 << QStringList{"Share", "Delete"};
}

void TstHistoryFileList::menuRules()
{
    QFETCH(QStringList, missing);
    QFETCH(QList<int>, types);
    QFETCH(int, selectAlso);
    QFETCH(QStringList, enabled);
    addRecords(3, types, missing);
    QVERIFY(showList());
    m_pList->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    if (selectAlso >= 0)
        m_pList->item(selectAlso)->setSelected(true);
    // The right click lands on a row that is already selected and must keep the selection of two,
    // or the rows with a second file would get the menu for one.
    QVERIFY(openMenuOn(0));
    QCOMPARE(enabledActions(), enabled);
    // Closes the menu before the test ends, since an open menu holds the mouse and keyboard.
    QVERIFY(xdoKeys({"Escape"}));
    QTRY_VERIFY(!m_pList->contextMenu()->isVisible());
}

void TstHistoryFileList::soundExtractorAsksTheWindow()
{
    addRecords(2);
    QVERIFY(showList());
    QSignalSpy extract(m_pList, &HistoryFileListWidget::request_edit_Extraction);
    // Row 1 was not selected before. The check at the end shows that a right click on such a row
    // selects it and drops the earlier selection.
    QVERIFY(openMenuOn(1));
    QVERIFY(chooseAction("actExtractor"));
    QTRY_COMPARE_WITH_TIMEOUT(extract.size(), 1, 10000);
    QCOMPARE(extract.first().first().value<HistoryFileUtils::HistoryFileInfo>().filePath, pathOf(1));
    QCOMPARE(m_pList->selectedItems(), QList<QListWidgetItem *>{m_pList->item(1)});
}

void TstHistoryFileList::playAndOpenFolderUseTheOpener()
{
    addRecords(2);
    QVERIFY(showList());
    QVERIFY(openMenuOn(1));
    QVERIFY(chooseAction("actPlay"));
    // Comparing the whole list shows that the path was opened once and that nothing else was
    // opened with it.
    QTRY_COMPARE_WITH_TIMEOUT(m_opener.opened, QStringList{pathOf(1)}, 10000);
    QVERIFY(openMenuOn(0));
    QVERIFY(chooseAction("actOpenFolder"));
    QTRY_COMPARE_WITH_TIMEOUT(m_opener.shown, QStringList{pathOf(0)}, 10000);
}

void TstHistoryFileList::rename_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // Nothing is left of the name once these characters are dropped, so the file keeps its old
    // one.
    QTest::newRow("only forbidden characters") << "|?*:" << "f0.mp4";
    // f1.mp4 is another record's file and must not be overwritten, so a number is added before the
    // suffix.
    QTest::newRow("the name of another file") << "f1" << "f1(1).mp4";
    QTest::newRow("a plain new name") << "Holiday" << "Holiday.mp4";
    // The slashes go and the dots stay, so "../up/x" becomes "..upx" and gets the old suffix.
    QTest::newRow("path characters taken out") << "../up/x" << "..upx.mp4";
}

void TstHistoryFileList::rename()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    addRecords(3);
    // Marks the file as converted under its old path; the rename has to carry that mark over to
    // the new one.
    HistoryFileUtils::addConvertedFile(pathOf(0));
    QVERIFY(showList());
    QSignalSpy releasing(m_pList, &HistoryFileListWidget::requestRename);
    QVERIFY(openMenuOn(0));
    bool bTyped = false;
    // Installed before the action is chosen, because the question runs its own event loop and the
    // steps inside it can't wait for chooseAction() to return.
    whenModal<QDialog>([&](QDialog *pAsk) {
        auto *pEdit = pAsk->findChild<QLineEdit *>("edtText");
        // The question must offer the name without its suffix. If it does not, bTyped stays false
        // and the test fails at the wait below.
        if (!pEdit || pEdit->text() != "f0" || !clickWidget(pEdit))
            return;
        QTest::qWaitFor([pEdit] { return pEdit->hasFocus(); }, 5000);
        xdoKeys({"ctrl+a", "BackSpace"});
        xdoType(typed);
        bTyped = QTest::qWaitFor([&] { return pEdit->text() == typed; }, 10000);
        clickButton(pAsk->findChild<QPushButton *>("btnOk"));
    });
    QVERIFY(chooseAction("actRename"));
    QTRY_VERIFY_WITH_TIMEOUT(bTyped, 20000);
    const QString strExpected = m_pDir->filePath(expected);
    // Asks the list's own pathOf(), not the helper of this class, which would still give the old
    // name.
    QTRY_COMPARE_WITH_TIMEOUT(m_pList->pathOf(m_pList->item(0)), strExpected, 10000);
    QVERIFY(QFileInfo::exists(strExpected));
    // The other file must still be there, above all in the row that typed its name.
    QVERIFY(QFileInfo::exists(pathOf(1)));
    // The stored history has to change with the row, or the record would point to a file that is
    // gone after the next load.
    QCOMPARE(HistoryFileUtils::loadAll().first().filePath, strExpected);
    QVERIFY(HistoryFileUtils::containsConvertedFile(strExpected));
    QCOMPARE(m_pList->rowOf(m_pList->item(0))->fullName(), expected);
    // The request goes out exactly when the name really changes, so the row with forbidden
    // characters alone must send none.
    QCOMPARE(releasing.isEmpty(), expected == "f0.mp4");
    // With the pointer gone from the row, the row shows its size again (the
    // menu and the question took the pointer's leaving from it).
    const QPoint away = WindowLook::serverPoint(m_pList, QPoint(m_pList->width() / 2, m_pList->height() + 40));
    // Moves the pointer to 40 pixels below the list, so that it is over no row.
    QVERIFY(xdo({"mousemove", QString::number(away.x()), QString::number(away.y())}));
    auto *pSize = m_pList->rowOf(m_pList->item(0))->findChild<QLabel *>("lblSize");
    QTRY_VERIFY(pSize->isVisible());
    QVERIFY(!pSize->text().isEmpty());
}

void TstHistoryFileList::deleteMovesFilesToTheTrash_data()
{
    QTest::addColumn<bool>("refilled");
    QTest::newRow("rows as confirmed") << false;
    // The rows confirmed go a turn after the confirmation closes; a filling
    // anew before then has made other rows of the same records.
    QTest::newRow("list filled anew as the confirmation closes") << true;
}

void TstHistoryFileList::deleteMovesFilesToTheTrash()
{
    QFETCH(bool, refilled);
    addRecords(12);
    QVERIFY(showList());
    // Rows 1 and 2 are chosen and row 0 is not, so the test can tell the chosen rows from simply
    // the first ones.
    m_pList->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
    m_pList->item(2)->setSelected(true);
    QSignalSpy removed(m_pList, &HistoryFileListWidget::request_opt_del);
    QSignalSpy released(m_pList, &HistoryFileListWidget::sgReleaseCurPlay);
    QVERIFY(openMenuOn(1));
    whenModal<QDialog>([this, refilled](QDialog *pDialog) {
        if (refilled) {
            // The reload is queued when the dialog is accepted, so it runs on a later turn of the
            // event loop and replaces the row items the user had confirmed. The delete must
            // therefore go by the records and not by the old items.
            connect(pDialog, &QDialog::accepted, m_pList, [this] {
                QMetaObject::invokeMethod(m_pList, [this] { m_pList->reloadFirstPage(); }, Qt::QueuedConnection);
            });
        }
        clickButton(pDialog->findChild<QAbstractButton *>("btnOk"));
    });
    QVERIFY(chooseAction("actDelete"));
    QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 1, 20000);
    // The player is asked to let go once for the whole delete, not once per file.
    QCOMPARE(released.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(trashedNames().size(), 2, 10000);
    QStringList lstTrashed = trashedNames();
    // Sorted so that the comparison does not depend on the order in which the directory was
    // listed.
    lstTrashed.sort();
    QCOMPARE(lstTrashed, (QStringList{"f1.mp4", "f2.mp4"}));
    QVERIFY(!QFileInfo::exists(pathOf(1)) && !QFileInfo::exists(pathOf(2)));
    QCOMPARE(HistoryFileUtils::loadAll().size(), 10);
    QVERIFY(!HistoryFileUtils::contains(pathOf(1)));
    // The page is topped up to 8 rows again; the first row is chosen.
    QCOMPARE(m_pList->count(), 8);
    // Rows after the first moved up by the two that were deleted: row 0 is f0, row 1 is f3 and row
    // 7 is f9.
    for (int i = 0; i < m_pList->count(); ++i)
        QCOMPARE(m_pList->pathOf(m_pList->item(i)), pathOf(i < 1 ? i : i + 2));
    QCOMPARE(m_pList->currentRow(), 0);
}

void TstHistoryFileList::selectAllWithFilterDeletesUnloadedRecords()
{
    // The filter is set while the history is still empty, so the later load has to respect it by
    // itself.
    m_pList->setTypeFilter(1);
    // The types alternate, so the even indexes are the 10 videos.
    addRecords(20, {1, 2});
    QVERIFY(showList());
    // Under a type filter the list holds every record of its type.
    QTRY_COMPARE(m_pList->visibleCount(), 10);
    m_pList->setSelectAll(true, true);
    // The hidden rows must stay out of the selection, or the delete below would take the sound
    // files as well.
    QCOMPARE(m_pList->selectedItems().size(), 10);
    QVERIFY(openMenuOn(0));
    answerWith("btnOk");
    QVERIFY(chooseAction("actDelete"));
    QTRY_COMPARE_WITH_TIMEOUT(HistoryFileUtils::loadAll().size(), 10, 20000);
    // What is left in the history must be the sound records alone.
    for (const HistoryFileUtils::HistoryFileInfo &info : HistoryFileUtils::loadAll())
        QCOMPARE(info.type, 2);
    QTRY_COMPARE_WITH_TIMEOUT(trashedNames().size(), 10, 10000);
    // The same holds for the files: the odd ones are still on the disk and the even ones are gone.
    for (int i = 0; i < 20; ++i)
        QCOMPARE(QFileInfo::exists(pathOf(i)), m_lstTypes.at(i) == 2);
}

void TstHistoryFileList::clearAllEmptiesTheHistory()
{
    // With 11 records the first page leaves 3 unloaded, and clearing has to reach those too.
    addRecords(11, {1, 2, 0});
    QVERIFY(showList());
    QSignalSpy removed(m_pList, &HistoryFileListWidget::request_opt_del);
    answerWith("btnOk");
    // Called from the event loop, so that a question that blocks does not keep the test from its
    // wait with a time limit.
    QTimer::singleShot(0, m_pList, [this] { m_pList->clearAll(); });
    QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 1, 20000);
    QCOMPARE(m_pList->count(), 0);
    QVERIFY(HistoryFileUtils::loadAll().isEmpty());
    // Every file goes to the trash, loaded or not.
    QTRY_COMPARE_WITH_TIMEOUT(trashedNames().size(), 11, 10000);
}

void TstHistoryFileList::missingFileIsRemovedOnRequest()
{
    addRecords(10);
    QVERIFY(showList());
    // Removed after the list was loaded, so the row is still there and the double click is what
    // finds the file gone.
    QVERIFY(QFile::remove(pathOf(0)));
    QSignalSpy removed(m_pList, &HistoryFileListWidget::request_opt_del);
    QSignalSpy play(m_pList, &HistoryFileListWidget::sgNowPlayCurItem);
    // "Yes" is matched by the button's text and not by an object name.
    answerWith("Yes");
    const QPoint at = WindowLook::serverPoint(m_pList, rowPoint(0));
    QVERIFY(xdo({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat", "2", "1"}));
    QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 1, 20000);
    QCOMPARE(play.size(), 0);
    QVERIFY(!HistoryFileUtils::contains(pathOf(0)));
    // One row went and one was loaded after it, so the page has 8 rows again: f1 in row 0 up to f8
    // in row 7.
    QCOMPARE(m_pList->count(), 8);
    QCOMPARE(m_pList->pathOf(m_pList->item(0)), pathOf(1));
    QCOMPARE(m_pList->pathOf(m_pList->item(7)), pathOf(8));
    QCOMPARE(m_pList->currentRow(), 0);
}

void TstHistoryFileList::storeRecords(int nCount, const QList<int> &lstTypes)
{
    // Filled anew as the files are made, one step ahead of pathOf(), which needs the type for the
    // suffix.
    m_lstTypes.clear();
    QVariantList lstStored;
    for (int i = 0; i < nCount; ++i) {
        m_lstTypes << lstTypes.at(i % lstTypes.size());
        // Creates a real file for each record, so none of them is treated as missing.
        QFile file(pathOf(i));
        file.open(QIODevice::WriteOnly);
        file.write("data");
        // The order of these strings is the stored form: name, path, type, then the same values
        // that addRecords() passes on. Changing the order would make the records unreadable to the
        // list.
        lstStored << QStringList{QFileInfo(file).fileName(), file.fileName(), QString::number(m_lstTypes.last()),
            "1280*720", "3000000", "1KB", "2"};
    }
    // Stores the list as it was built, with index 0 first, so row 0 is f0 just as with
    // addRecords().
    YkSettings::instance()->setApplicationParam("Path/SavefilesHistroy", lstStored);
}

// Counts over all loaded rows, hidden ones included, so widgets left behind out of sight are found
// too.
int TstHistoryFileList::rowsWithWidget() const
{
    int nMade = 0;
    for (int i = 0; i < m_pList->count(); ++i)
        nMade += m_pList->itemWidget(m_pList->item(i)) ? 1 : 0;
    return nMade;
}

bool TstHistoryFileList::rowsInViewHaveWidgets() const
{
    const QRect rcView = m_pList->viewport()->rect();
    for (int i = 0; i < m_pList->count(); ++i) {
        QListWidgetItem *pItem = m_pList->item(i);
        const QRect rc = m_pList->visualItemRect(pItem);
        // Hidden rows and rows outside the view may be without a widget and are skipped.
        if (pItem->isHidden() || !rc.intersects(rcView))
            continue;
        QWidget *pRow = m_pList->itemWidget(pItem);
        // The top edges must agree as well: a widget still lying where its row was before a scroll
        // would show the wrong record there.
        if (!pRow || !pRow->isVisible() || pRow->geometry().top() != rc.top())
            return false;
    }
    return true;
}

void TstHistoryFileList::usageEventsReachTheProgram_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("id");
    // Tells the test to expect a modal window and to close it before it looks at the events.
    QTest::addColumn<bool>("asks"); // the action opens a window, closed with Escape
    QTest::newRow("Play") << "actPlay" << 0x7203 << false;
    QTest::newRow("Rename") << "actRename" << 0x7204 << true;
    QTest::newRow("Open folder") << "actOpenFolder" << 0x7205 << false;
    QTest::newRow("Share") << "actShare" << 0x7206 << true;
}

void TstHistoryFileList::usageEventsReachTheProgram()
{
    QFETCH(QString, action);
    QFETCH(int, id);
    QFETCH(bool, asks);
    addRecords(2);
    QVERIFY(showList());
    QVERIFY(openMenuOn(0));
    // Starts as true for actions without a window, so the wait for it below passes at once for
    // them.
    bool bClosed = !asks;
    if (asks) {
        whenModal<QDialog>([&bClosed](QDialog *pAsk) {
            // The Escape key goes to the active window, so the dialog is made active and waited
            // for first.
            pAsk->activateWindow();
            QTest::qWaitFor([pAsk] { return pAsk->isActiveWindow(); }, 5000);
            xdoKeys({"Escape"});
            bClosed = QTest::qWaitFor([pAsk] { return !pAsk->isVisible(); }, 10000);
        });
    }
    QVERIFY(chooseAction(action.toLatin1().constData()));
    QTRY_VERIFY_WITH_TIMEOUT(bClosed, 30000);
    // Compares the whole list, so the right id sent twice or followed by another one fails as
    // well.
    QTRY_COMPARE_WITH_TIMEOUT(m_host.ids, QList<int>{id}, 10000);
    // Nothing renamed, nothing removed.
    QCOMPARE(HistoryFileUtils::loadAll().size(), 2);
    QVERIFY(QFileInfo::exists(pathOf(0)));
}

// Only the rows in view, and a few around them, carry a widget (with its
// thumbnail); rows scrolled into view get theirs, ticked when select-all
// chose them, and rows scrolled far away lose theirs.
void TstHistoryFileList::rowWidgetsFollowTheView()
{
    // The pattern of three gives 100 records of each type.
    storeRecords(300, {1, 2, 0});
    QVERIFY(showList());
    m_pList->setTypeFilter(HistoryFileListWidget::kAllTypes);
    QCOMPARE(m_pList->count(), 300);
    QTRY_VERIFY(rowsInViewHaveWidgets());
    // 300 rows are loaded but fewer than 40 may carry a widget. The bound leaves room for the rows
    // kept ready around the view.
    QVERIFY2(rowsWithWidget() < 40, qPrintable(QString::number(rowsWithWidget())));
    m_pList->setSelectAll(true, true);
    QCOMPARE(m_pList->selectedItems().size(), 300);
    // The wheel over the rows down to the last one.
    const QPoint at = WindowLook::serverPoint(m_pList, m_pList->viewport()->geometry().center());
    QScrollBar *pBar = m_pList->verticalScrollBar();
    // At most 20 rounds of 40 turns each, ending early at the bottom. The pause between rounds
    // gives the list time to make and drop widgets.
    for (int nTry = 0; nTry < 20 && pBar->value() < pBar->maximum(); ++nTry) {
        QVERIFY(xdo({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat", "40",
            "--delay", "5", "5"}));
        QTest::qWait(100);
    }
    QTRY_COMPARE(pBar->value(), pBar->maximum());
    QTRY_VERIFY(rowsInViewHaveWidgets());
    QTRY_VERIFY2(rowsWithWidget() < 40, qPrintable(QString::number(rowsWithWidget())));
    // The first row is now far out of view, so its widget must be gone although the row is still
    // selected.
    QVERIFY(!m_pList->rowOf(m_pList->item(0)));
    HistoryFileListItemWidget *pLast = m_pList->rowOf(m_pList->item(299));
    QVERIFY(pLast);
    QCOMPARE(pLast->fullName(), QFileInfo(pathOf(299)).fileName());
    // This widget was made after select-all, so it has to take its tick from the selection and
    // can't have been ticked by the call itself.
    QVERIFY(pLast->findChild<QCheckBox *>("chItem")->isChecked());
    // Dropping a widget must not drop the row from the selection.
    QCOMPARE(m_pList->selectedItems().size(), 300);
    // The audio filter shows other rows: they get theirs too.
    m_pList->setSelectAll(false, true);
    m_pList->setTypeFilter(2);
    QCOMPARE(m_pList->visibleCount(), 100);
    m_pList->scrollToTop();
    QTRY_VERIFY(rowsInViewHaveWidgets());
    // In this pattern row 1 is the first sound record. The selection was cleared before, so its
    // widget must come up without a tick.
    QVERIFY(!m_pList->rowOf(m_pList->item(1))->findChild<QCheckBox *>("chItem")->isChecked());
    // A sound row shows the skin's default picture (its background colour),
    // not the one drawn for a skin without pictures.
    const QPixmap thumb = m_pList->rowOf(m_pList->item(1))->findChild<QLabel *>("labThumb")->pixmap(Qt::ReturnByValue);
    // The colour is taken near the corner, where the default picture shows its background.
    QCOMPARE(thumb.toImage().pixelColor(2, 2).name(), QString("#e6eaf0"));
}

// The window manager maximises the window (a double click on its title
// bar): the list loads twelve more records.
void TstHistoryFileList::maximisingTheWindowLoadsTwelveMore()
{
    // More than the 8 + 12 rows expected, so the end of the history can't be what limits the
    // count.
    addRecords(30);
    // This window brings its own list; m_pList is never shown in this test.
    EndRecord window;
    auto *pList = window.findChild<HistoryFileListWidget *>("lstFiles");
    QVERIFY(pList);
    pList->reloadFirstPage();
    window.resize(YkResourceMgr::zoomedPixels(QSize(720, 600)));
    window.showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Taken before maximising, so that the 20 rows below are known to be 8 plus 12.
    QCOMPARE(pList->count(), 8);
    // The window draws its own title bar: its maximise button.
    auto *pMaximize = window.findChild<QToolButton *>("btnMaximize");
    QVERIFY(pMaximize && pMaximize->isVisible());
    // Tries up to three times, as a click may be lost. The button's place is read again on each
    // try, in case the window has moved.
    for (int nTry = 0; nTry < 3 && window.windowState() != Qt::WindowMaximized; ++nTry) {
        const QPoint at = pMaximize->mapToGlobal(pMaximize->rect().center());
        QVERIFY(xdo({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}));
        QTest::qWaitFor([&window] { return window.windowState() == Qt::WindowMaximized; }, 5000);
    }
    QCOMPARE(window.windowState(), Qt::WindowMaximized);
    QTRY_COMPARE(pList->count(), 20);
    QCOMPARE(pList->pathOf(pList->item(19)), pathOf(19));
}

// A long history: the first page, the audio filter (which loads every
// record) and a delete of 100 chosen rows, each with the longest time the
// window did not answer. The figures are printed; the bounds only catch a
// list that again makes a widget for every record.
void TstHistoryFileList::fiveThousandRecords()
{
    storeRecords(5000, {1, 2, 0, 2});
    // The empty list is shown first, so the time measured is that of loading and not of opening
    // the window.
    m_pList->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pList));
    QElapsedTimer clock;
    StallWatch firstStall;
    clock.start();
    m_pList->reloadFirstPage();
    const qint64 nFirstMs = clock.elapsed();
    const qint64 nFirstStall = firstStall.longest();
    QCOMPARE(m_pList->count(), 8);

    StallWatch filterStall;
    clock.restart();
    m_pList->setTypeFilter(2);
    const qint64 nFilterMs = clock.elapsed();
    const qint64 nFilterLongest = filterStall.longest();
    QCOMPARE(m_pList->count(), 5000);
    // Half of the pattern is type 2, which makes 2500 of 5000.
    QCOMPARE(m_pList->visibleCount(), 2500);

    // Without the filter the first 100 rows are f0 to f99, which the checks after the delete rely
    // on.
    m_pList->setTypeFilter(HistoryFileListWidget::kAllTypes);
    m_pList->scrollToTop();
    m_pList->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    for (int i = 1; i < 100; ++i)
        m_pList->item(i)->setSelected(true);
    QCOMPARE(m_pList->selectedItems().size(), 100);
    // Zero means that the delete has not begun. Selection changes before that are ignored, so
    // opening the menu can't be taken for the end.
    qint64 nDeleteStart = 0;
    qint64 nDeleteEnd = 0;
    // The delete is timed from the moment the player is asked to let go, which leaves out the time
    // spent on the menu and the question.
    connect(m_pList, &HistoryFileListWidget::sgReleaseCurPlay, this, [&] { nDeleteStart = clock.elapsed(); });
    connect(m_pList, &HistoryFileListWidget::sigSelectionChanged, this, [&] {
        if (nDeleteStart)
            nDeleteEnd = clock.elapsed();
    });
    QVERIFY(openMenuOn(0));
    // Set up before the clock starts and before the action is chosen, so that the answer is ready
    // when the question opens.
    answerWith("btnOk");
    clock.restart();
    QVERIFY(chooseAction("actDelete"));
    StallWatch deleteStall;
    QTRY_VERIFY_WITH_TIMEOUT(nDeleteEnd > 0, 60000);
    const qint64 nDeleteLongest = deleteStall.longest();
    QCOMPARE(HistoryFileUtils::loadAll().size(), 4900);
    // All 5000 rows had been loaded by the filter, so 4900 remain in the list and no page has to
    // be topped up.
    QCOMPARE(m_pList->count(), 4900);
    QVERIFY(!HistoryFileUtils::contains(pathOf(99)));
    // The rows f0 to f99 are gone, so f100 has moved to the top.
    QCOMPARE(m_pList->pathOf(m_pList->item(0)), pathOf(100));
    // The files are waited for separately, since they may still be on their way to the trash when
    // the rows have gone.
    QTRY_COMPARE_WITH_TIMEOUT(trashedNames().size(), 100, 30000);
    qInfo("5000 records: first page %lld ms (longest stall %lld ms); audio filter %lld ms (longest stall %lld ms); "
          "delete of 100 %lld ms (longest stall %lld ms)",
        nFirstMs, nFirstStall, nFilterMs, nFilterLongest, nDeleteEnd - nDeleteStart, nDeleteLongest);
    QVERIFY2(nFirstMs < 5000, qPrintable(QString::number(nFirstMs)));
    QVERIFY2(nFilterMs < 20000, qPrintable(QString::number(nFilterMs)));
    QVERIFY2(nDeleteEnd - nDeleteStart < 20000, qPrintable(QString::number(nDeleteEnd - nDeleteStart)));
}

// The dark skin's list has a dark scroll bar, not the light default.
void TstHistoryFileList::darkSkinDarkensTheScrollBar()
{
    // init() made the list under the light skin, so this also shows that the change of skin
    // reaches a list that already exists.
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("dark"));
    // The other tests expect the light skin, so it is put back even if a check fails on the way.
    const auto backToLight = qScopeGuard([] { YkResourceMgr::instance()->setCurrentSkin("light"); });
    addRecords(20);
    QVERIFY(showList());
    QScrollBar *pBar = m_pList->verticalScrollBar();
    // A bar that is not needed would not be shown; 20 records give the list more rows than fit.
    QTRY_VERIFY(pBar->isVisible());
    // Draws the bar itself into an image, so windows lying over it do not matter. The points below
    // are checked for a lightness under 110 on a scale up to 255.
    const QImage look = pBar->grab().toImage();
    QVERIFY(!look.isNull());
    // The groove under the handle's end and the handle itself.
    for (const QPoint &at : {QPoint(look.width() / 2, look.height() - 3), QPoint(look.width() / 2, 3)})
        QVERIFY2(look.pixelColor(at).lightness() < 110, qPrintable(look.pixelColor(at).name()));
    // And as it is seen: in the window after a recording.
    EndRecord window;
    auto *pList = window.findChild<HistoryFileListWidget *>("lstFiles");
    pList->reloadFirstPage();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The bar is looked at again inside the window because a style set by a parent also applies to
    // its children and could change the look.
    const QImage inWindow = pList->verticalScrollBar()->grab().toImage();
    for (const QPoint &at : {QPoint(inWindow.width() / 2, inWindow.height() - 3), QPoint(inWindow.width() / 2, 3)})
        QVERIFY2(inWindow.pixelColor(at).lightness() < 110, qPrintable(inWindow.pixelColor(at).name()));
}

QTEST_MAIN(TstHistoryFileList)
#include "tst_HistoryFileList.moc"
