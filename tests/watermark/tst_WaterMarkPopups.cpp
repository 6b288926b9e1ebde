// The watermark pop-up and the click-sound picker as a user meets them:
// shown on the test's X server with the shipped skin, clicked through
// xdotool, and judged by the rows they show, what they report and which
// sounds they hand to the player.

#include "FakeEngine.h"
#include "XdoDrag.h"
#include "watermark/DlgWaterMarkHelp.h"
#include "watermark/MouseEffectDlg.h"
#include "watermark/MouseEffectListItem.h"
#include "watermark/MouseEffectListWidget.h"
#include "watermark/WMCustomListWidget.h"
#include "watermark/WaterMarkDataManage.h"
#include "watermark/WhaterMarkMenuDlg.h"
#include "watermark/WhaterMarkMenuListItem.h"

#include "Framework/YkResourceMgr.h"
#include "os/SoundPlayer.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Keeps the files it was asked to play.
class PlayerSpy : public SoundPlayer
{
public:
    // Reports success without making a sound, so the widgets go on as if the player had started.
    bool play(const QString &strPath) override
    {
        played << strPath;
        return true;
    }
    QStringList played;
};

// Screen coordinates, because xdotool moves the real pointer and knows nothing of the widgets.
QPoint centreOf(QWidget *widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// Clicks a row once the list has put it in its place.
void clickRow(QWidget *row)
{
    QVERIFY(row);
    // A row set with setItemWidget is a child of the list's viewport, so the list itself is two
    // parents up.
    auto *list = qobject_cast<QListWidget *>(row->parentWidget()->parentWidget());
    QVERIFY(list);
    for (int i = 0; i < list->count(); ++i) {
        // The list moves its row widgets into place some time after they are added. Clicking
        // before the widget sits on its item's rectangle would hit another row or nothing.
        if (list->itemWidget(list->item(i)) == row)
            QTRY_COMPARE(row->geometry().topLeft(), list->visualItemRect(list->item(i)).topLeft());
    }
    // The click goes to the row's "frmBtn" part, not to the middle of the whole row. The result
    // arrives through the X server, so callers wait for it with QTRY_COMPARE.
    QVERIFY(xdoClick(centreOf(row->findChild<QWidget *>("frmBtn"))));
}

} // namespace

// The tests share the library object and the temporary folder and run in the order declared. Two
// dependencies follow: the third record made in initTestCase() is used by the list tests, and the
// sound files copied in clickSoundRows() are used by the test after it.
class tst_WaterMarkPopups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void popupListsTheLibraryAndReportsChoices();
    void popupPlacement_data();
    void popupPlacement();
    void longNamesAreElided();
    void managerListsOfOneKind();
    void hintNotShownAgainOnceDeclined();
    void clickSoundRows();
    void clickSoundChoiceAndPlayButton();
    void clickSoundsWithoutFolder();

private:
    PlayerSpy m_player;
    QTemporaryDir m_dir;
};

void tst_WaterMarkPopups::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The player is replaced for the whole run, before any widget that plays a sound exists. Only
    // a pointer is handed over, so the spy is a member and lives as long as the tests.
    SoundPlayer::setInstance(&m_player);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(QStringLiteral("light")));
    WaterMarkDataManage *library = WaterMarkDataManage::instance();
    // Added to the two defaults, this becomes library index 2, a text watermark.
    library->addWaterMark("Third one");
    QCOMPARE(library->count(), 3);
}

void tst_WaterMarkPopups::popupListsTheLibraryAndReportsChoices()
{
    WhaterMarkMenuDlg popup;
    QSignalSpy chosen(&popup, &WhaterMarkMenuDlg::sigPopViewListItemClicked);
    // The argument is a library index, not a row. The pop-up puts "No Watermark" on top, so row =
    // index + 1, and index 1 checks row 2.
    popup.loadList(1);
    popup.move(200, 200);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    WMCustomListWidget *list = popup.list();
    QCOMPARE(list->count(), 4);
    const QStringList names{"No Watermark", "Default Picture Watermark", "Default Text Watermark", "Third one"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(list->rowAt(i)->getName(), names.at(i));
        QCOMPARE(list->rowAt(i)->isChecked(), i == 2);
        // The kind is 0 for "No Watermark", 1 for a picture and 2 for a text.
        QCOMPARE(list->rowAt(i)->kind(), i == 0 ? 0 : i == 1 ? 1 : 2);
    }
    clickRow(list->rowAt(3));
    QTRY_COMPARE(chosen.count(), 1);
    // The signal carries the new library index, the name and the index chosen before. Row 3 is
    // index 2, and 1 was the index passed to loadList.
    QCOMPARE(chosen.at(0), QVariantList({2, QString("Third one"), 1}));
    QVERIFY(list->rowAt(3)->isChecked() && !list->rowAt(2)->isChecked());
    clickRow(list->rowAt(0));
    QTRY_COMPARE(chosen.count(), 2);
    // "No Watermark" is reported as -1, and the old index is now the 2 from the click before.
    QCOMPARE(chosen.at(1), QVariantList({-1, QString("No Watermark"), 2}));
    QCOMPARE(list->getCurrentIndex(), -1);
}

// The buttons are placed from the real screen size, so the edge cases hold on any test display.
// "where" is read in two halves by the test: its beginning gives the vertical side, its end the
// horizontal one.
void tst_WaterMarkPopups::popupPlacement_data()
{
    QTest::addColumn<QRect>("button");
    QTest::addColumn<QRect>("anchor"); // in the button; empty: the whole button
    QTest::addColumn<QString>("where");
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QTest::newRow("room below") << QRect(100, 100, 120, 30) << QRect() << "below";
    QTest::newRow("bottom-right corner")
        << QRect(screen.width() - 130, screen.height() - 40, 120, 30) << QRect() << "above right";
    QTest::newRow("right edge") << QRect(screen.width() - 130, 100, 120, 30) << QRect() << "below right";
    QTest::newRow("bottom edge") << QRect(100, screen.height() - 40, 120, 30) << QRect() << "above";
    // A width of -5 makes the rectangle empty but not null. It is therefore passed on as it is,
    // while the QRect() of the other rows is replaced by the whole button.
    QTest::newRow("empty rectangle") << QRect(100, 100, 120, 30) << QRect(10, 10, -5, 5) << "unchanged";
}

void tst_WaterMarkPopups::popupPlacement()
{
    QFETCH(QRect, button);
    QFETCH(QRect, anchor);
    QFETCH(QString, where);
    // Without a window manager in between the window gets no frame and is not moved, so the button
    // lies exactly where the row puts it.
    QWidget host(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    host.setGeometry(button);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QTRY_COMPARE(host.mapToGlobal(QPoint(0, 0)), button.topLeft());
    WhaterMarkMenuDlg popup;
    popup.loadList(-1);
    // A starting place that no row expects as a result, so a pop-up left unmoved cannot pass for
    // one placed right.
    popup.move(5, 5);
    const QRect before = popup.geometry();
    WaterMarkDataManage::adjustPopupPos(&popup, &host, anchor.isNull() ? host.rect() : anchor);
    const QRect g = popup.geometry();
    QCOMPARE(g.size(), before.size());
    if (where == "unchanged") {
        QCOMPARE(g, before);
        return;
    }
    // QRect::bottom() is the last row inside the rectangle: a button at y 100 with height 30 ends
    // at 129, and the pop-up starts at 129 too, sharing one pixel line with it. Above the button
    // the same holds for its top line.
    if (where.startsWith("below"))
        QCOMPARE(g.top(), button.bottom());
    else
        QCOMPARE(g.bottom(), button.top());
    if (where.endsWith("right"))
        QCOMPARE(g.right(), button.right());
    else
        QCOMPARE(g.left(), button.left());
}

void tst_WaterMarkPopups::longNamesAreElided()
{
    WaterMarkDataManage *library = WaterMarkDataManage::instance();
    const QString longName = QString("A watermark with a name far too long for any row of the pop-up list");
    // Library index 2 is row 3 of the pop-up. The name is set before loadList, which builds the
    // rows from the library.
    library->m_lstWaterMark[2].m_strWaterMarkName = longName;
    WhaterMarkMenuDlg popup;
    popup.loadList(-1);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    auto *shortLabel = popup.list()->rowAt(1)->findChild<QLabel *>("labWMName");
    auto *longLabel = popup.list()->rowAt(3)->findChild<QLabel *>("labWMName");
    QCOMPARE(shortLabel->text(), QString("Default Picture Watermark"));
    QVERIFY(shortLabel->toolTip().isEmpty());
    // U+2026 is the single ellipsis character. The full name remains reachable as the tool tip,
    // which a name that fits does not get.
    QVERIFY(longLabel->text().endsWith(QChar(0x2026)));
    QVERIFY(longLabel->text().size() < longName.size());
    QCOMPARE(longLabel->toolTip(), longName);
    // The library is shared with the tests that follow, so the short name is put back.
    library->m_lstWaterMark[2].m_strWaterMarkName = "Third one";
}

void tst_WaterMarkPopups::managerListsOfOneKind()
{
    WaterMarkDataManage *library = WaterMarkDataManage::instance();
    // The library now holds one picture at index 0 and texts at 1, 2 and 3. A list of one kind
    // shows only its own, so row n of the text list is index n + 1.
    library->addWaterMark("Fourth one");
    // A text watermark is current: the picture list checks its first row.
    library->m_nWaterMarkIndex = 2;
    WMCustomListWidget pictures;
    pictures.loadWaterMarkList(true);
    QCOMPARE(pictures.count(), 1);
    QCOMPARE(pictures.getCurrentIndex(), 0);
    WMCustomListWidget texts;
    texts.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    texts.setGeometry(600, 300, 260, 200);
    texts.show();
    QVERIFY(QTest::qWaitForWindowExposed(&texts));
    texts.loadWaterMarkList(false);
    QCOMPARE(texts.count(), 3);
    // getCurrentIndex() gives the library index, not the row: index 2 is the middle row of this
    // list.
    QCOMPARE(texts.getCurrentIndex(), 2);
    // The first two entries of the library never offer renaming.
    auto *edit = texts.rowAt(0)->findChild<QToolButton *>("btnEdit");
    QVERIFY(!edit->isVisible());
    // Row 2 is index 3, a record added by the user, so its edit button appears once it is checked.
    // Row 0 is index 1, a default, and keeps it hidden even when checked.
    clickRow(texts.rowAt(2));
    QTRY_COMPARE(texts.getCurrentIndex(), 3);
    QVERIFY(texts.rowAt(2)->findChild<QToolButton *>("btnEdit")->isVisible());
    clickRow(texts.rowAt(0));
    QTRY_COMPARE(texts.getCurrentIndex(), 1);
    QVERIFY(!texts.rowAt(0)->findChild<QToolButton *>("btnEdit")->isVisible());
    // Removing the checked row checks the one that became current, old -1.
    QSignalSpy chosen(&texts, &WMCustomListWidget::sigPopViewListItemClicked);
    texts.removeCurrentItem();
    QCOMPARE(texts.count(), 2);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(2).toInt(), -1);
    // Which row becomes current is left to the list widget; what matters is that the index
    // reported is the one the list itself then gives.
    QCOMPARE(texts.getCurrentIndex(), chosen.at(0).at(0).toInt());
    library->m_lstWaterMark.removeLast();
    library->m_nWaterMarkIndex = -1;
}

// The hint opens above the button it points at, inside the manager (here
// a window narrower than the hint's reach past the button); "Don't remind
// me" closes it, and it is not shown again.
void tst_WaterMarkPopups::hintNotShownAgainOnceDeclined()
{
    QVERIFY(DlgWaterMarkHelp::shouldShow());
    QWidget owner;
    owner.setGeometry(300, 200, 800, 500);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    {
        // The block ends the hint's life before shouldShow() is asked again, so the refusal must
        // have been stored and not just remembered by the dialog.
        DlgWaterMarkHelp hint(&owner);
        // The owner reaches from 300 to 1099 across and from 200 to 699 down. The point lies 50
        // pixels from the right edge, so the hint has to shift left to stay inside, while its
        // lower edge still meets y 650.
        hint.setShowPos(QPoint(1050, 650));
        hint.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hint));
        QCOMPARE(hint.geometry().bottom() + 1, 650);
        QVERIFY2(owner.geometry().contains(hint.geometry()),
            qPrintable(QString("the hint at %1,%2 %3x%4 passes the manager's edge")
                           .arg(hint.x()).arg(hint.y()).arg(hint.width()).arg(hint.height())));
        auto *notRemind = hint.findChild<QPushButton *>("btnNotRemind");
        QVERIFY(xdoClick(centreOf(notRemind)));
        QTRY_VERIFY(!hint.isVisible());
        QCOMPARE(hint.result(), int(QDialog::Rejected));
    }
    QVERIFY(!DlgWaterMarkHelp::shouldShow());
}

void tst_WaterMarkPopups::clickSoundRows()
{
    QVERIFY(QDir().mkpath(m_dir.filePath("wav")));
    // Only two sounds are copied, so the rows are known whatever else the program ships. The
    // copying comes before the variable below directs the pop-up to this folder.
    for (const QString &name : {"Click.wav", "Ding.wav"})
        QVERIFY(QFile::copy(YkResourceMgr::instance()->resourcesPath() + "/wav/" + name, m_dir.filePath("wav/" + name)));
    qputenv("RECORDER_RESOURCE_DIR", m_dir.path().toUtf8());
    MouseEffectDlg popup;
    popup.loadEffectList(m_dir.filePath("wav/Ding.wav"));
    MouseEffectListWidget *list = popup.list();
    // The two files and "None" above them. Names are shown without the extension, and data() is
    // the row number.
    QCOMPARE(list->count(), 3);
    const QStringList names{"None", "Click", "Ding"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(list->rowAt(i)->getName(), names.at(i));
        QCOMPARE(list->rowAt(i)->data().toInt(), i);
        QCOMPARE(list->rowAt(i)->isChecked(), i == 2);
    }
    QCOMPARE(list->rowAt(0)->getPath(), QString());
    QCOMPARE(list->rowAt(1)->getPath(), m_dir.filePath("wav/Click.wav"));
    // A path in other letter case names no row.
    popup.loadEffectList(m_dir.filePath("wav/ding.wav"));
    for (int i = 0; i < 3; ++i)
        QVERIFY(!list->rowAt(i)->isChecked());
}

void tst_WaterMarkPopups::clickSoundChoiceAndPlayButton()
{
    qputenv("RECORDER_RESOURCE_DIR", m_dir.path().toUtf8());
    MouseEffectDlg popup;
    QSignalSpy chosen(&popup, &MouseEffectDlg::sigPopViewListItemClicked);
    popup.loadEffectList(m_dir.filePath("wav/Ding.wav"));
    popup.move(300, 200);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    MouseEffectListWidget *list = popup.list();
    // Cleared after loading, so the list holds just the sounds caused by the clicks below.
    m_player.played.clear();

    clickRow(list->rowAt(1));
    QTRY_COMPARE(chosen.count(), 1);
    // The signal gives the row's number, its name and the full path. Choosing a row also plays its
    // sound once.
    QCOMPARE(chosen.at(0), QVariantList({1, QString("Click"), m_dir.filePath("wav/Click.wav")}));
    QCOMPARE(m_player.played, QStringList{m_dir.filePath("wav/Click.wav")});
    QVERIFY(list->rowAt(1)->isChecked() && !list->rowAt(2)->isChecked());

    clickRow(list->rowAt(0));
    QTRY_COMPARE(chosen.count(), 2);
    QCOMPARE(chosen.at(1), QVariantList({0, QString("None"), QString()}));
    QCOMPARE(m_player.played.size(), 1); // "None" plays nothing
    QVERIFY(!list->rowAt(0)->findChild<QToolButton *>("btnPlay")->isVisible());

    // The play button of an unchecked row: its sound, the playing face for
    // a second, the choice unchanged.
    auto *play = list->rowAt(2)->findChild<QToolButton *>("btnPlay");
    auto *playing = list->rowAt(2)->findChild<QToolButton *>("btnPlaying");
    QVERIFY(play->isVisible() && !playing->isVisible());
    QElapsedTimer clock;
    QVERIFY(xdoClick(centreOf(play)));
    QTRY_VERIFY(playing->isVisible());
    // Started only after the playing face was seen, so the time measured is a little short of the
    // full second. That is why the check below asks for more than 800 ms and not 1000.
    clock.start();
    QVERIFY(!play->isVisible());
    QCOMPARE(m_player.played.last(), m_dir.filePath("wav/Ding.wav"));
    QTRY_VERIFY_WITH_TIMEOUT(play->isVisible(), 3000);
    QVERIFY(clock.elapsed() > 800);
    QVERIFY(!playing->isVisible());
    // Still the two choices made before: the play button lets a user listen to a sound without
    // choosing it.
    QCOMPARE(chosen.count(), 2);
    QVERIFY(list->rowAt(0)->isChecked() && !list->rowAt(2)->isChecked());
}

void tst_WaterMarkPopups::clickSoundsWithoutFolder()
{
    qputenv("RECORDER_RESOURCE_DIR", m_dir.filePath("nothing-here").toUtf8());
    MouseEffectDlg popup;
    popup.loadEffectList(QString());
    // Without the folder the list stays empty; not even the "None" row is added.
    QCOMPARE(popup.list()->count(), 0);
}

QTEST_MAIN(tst_WaterMarkPopups)
#include "tst_WaterMarkPopups.moc"
