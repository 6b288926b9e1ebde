// The sticker picker and the toolbar's looks on the test X server, in each
// shipped skin: each sticker button opens its own group in name order, the
// current sticker shows checked, a wheel notch scrolls one row, an outside
// click changes nothing, a sticker taken reaches the owner, the hint page
// stays away once "Reselect" was used, and no toolbar page misses an icon
// or cuts a text.
#include "AnnotationFixture.h"

#include "annotation/DlgEmoji.h"
#include "annotation/EmojiItemWdg.h"
#include "annotation/EmojiResourceItemDelegate.h"
#include "annotation/emojilistview.h"
#include "annotation/core/EmojiMgr.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "hotkeys/HotkeyManage.h"
#include "recording/ui/RecordControl.h"
#include "support/PointerReaches.h"
#include "support/WidgetLook.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>

class tst_DlgEmoji : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void cellsWithoutStyleValues();
    void groupsInNameOrder_data();
    void groupsInNameOrder();
    void takingStickers();
    void outsideClickChangesNothing();
    void reselectIsRemembered();
    void addImageTakesOnlyANewFile();
    void looks_data();
    void looks();
};

namespace {
QStringList groupFiles(const QString &strGroup)
{
    const QDir dir(YkResourceMgr::instance()->resourcesPath() + "/emoji/" + strGroup);
    QStringList paths;
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files, QDir::Name))
        paths << file.filePath();
    return paths;
}

QList<EmojiItemWdg *> cells(DlgEmoji *pDialog)
{
    QList<EmojiItemWdg *> found = pDialog->findChildren<EmojiItemWdg *>();
    std::sort(found.begin(), found.end(), [](EmojiItemWdg *a, EmojiItemWdg *b) {
        const QPoint pa = a->pos(), pb = b->pos();
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return found;
}

// Opens a sticker button's pop-up and, from inside its loop, hands it to act.
void openStickers(ShownToolbar &bar, const char *pszButton, const std::function<void(DlgEmoji *)> &act)
{
    whenFound(
        [] {
            DlgEmoji *pDialog = shownWindow<DlgEmoji>();
            return pDialog && !cells(pDialog).isEmpty() && cells(pDialog).first()->isVisible() ? pDialog : nullptr;
        },
        [act](QWidget *pDialog) { act(static_cast<DlgEmoji *>(pDialog)); });
    userClick(bar.child<QWidget>(pszButton));
}

// "Add Image" clicked and the file typed into the open-file dialog; the
// names the dialog lists in its starting folder go to listed. True once the
// dialog has been answered and has closed.
bool addImage(ShownToolbar &bar, const QString &strFile, QStringList *pListed)
{
    bool bAnswered = false;
    whenFound([] { return shownWindow<QFileDialog>(); },
        [strFile, pListed, &bAnswered](QWidget *pFound) {
            auto *pPicker = static_cast<QFileDialog *>(pFound);
            auto *pView = pPicker->findChild<QAbstractItemView *>("listView");
            auto *pName = pPicker->findChild<QLineEdit *>("fileNameEdit");
            // The folder is read in the background: its pictures come in one
            // by one.
            const auto listing = [pView] {
                QStringList names;
                const QModelIndex root = pView->rootIndex();
                for (int i = 0; i < pView->model()->rowCount(root); ++i)
                    names << pView->model()->index(i, 0, root).data().toString();
                names.sort();
                return names;
            };
            bAnswered = QTest::qWaitForWindowExposed(pPicker) && pView && pName
                && (QTest::qWaitFor([&] { return listing().size() >= 2; }, 3000), userClick(pName))
                && QTest::qWaitFor([pName] { return pName->hasFocus(); }, 5000);
            if (pView)
                *pListed = listing();
            // A picker not answered is closed, so that the test goes on.
            if (!bAnswered || !xdoKeys({"ctrl+a"}) || !xdoType(strFile) || !xdoKeys({"Return"}))
                pPicker->reject();
        });
    return userClick(bar.child<QWidget>("btnSelectPicture"))
        && QTest::qWaitFor([&] { return bAnswered && !shownWindow<QFileDialog>(); }, 20000)
        && bar.pBar->isFileDialogClosed();
}

// The picture tool's page with its sticker buttons.
bool showPicturePage(ShownToolbar &bar)
{
    return bar.click("btnPicture") && bar.child<QWidget>("btnEmoji1")->isVisible();
}
} // namespace

void tst_DlgEmoji::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
}

void tst_DlgEmoji::init()
{
    FakeEngine::instance().reset();
    YkSettings::instance()->setApplicationParam("imgReselect", QVariant(false));
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("dark"));
}

void tst_DlgEmoji::cleanupTestCase()
{
    HotkeyManage::release();
    RecordControl::release();
}

void tst_DlgEmoji::cellsWithoutStyleValues()
{
    qApp->setStyleSheet(QString());
    emojilistview view;
    view.initView();
    QCOMPARE(view.itemSize(), QSize(136, 110));
    QCOMPARE(view.itemDelegate()->sizeHint(QStyleOptionViewItem(), QModelIndex()), QSize(136, 110));
    // One padding value stands for all four sides.
    emojilistview padded;
    padded.setEmojiItemPadding(QRect(5, -1, -1, -1));
    padded.initView();
    QCOMPARE(padded.itemDelegate()->sizeHint(QStyleOptionViewItem(), QModelIndex()), QSize(146, 120));
}

void tst_DlgEmoji::groupsInNameOrder_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("group");
    QTest::newRow("people") << "btnEmoji1" << "emoji1";
    QTest::newRow("signs") << "btnEmoji2" << "emoji2";
    QTest::newRow("labels") << "btnEmoji3" << "emoji3";
}

void tst_DlgEmoji::groupsInNameOrder()
{
    QFETCH(QString, button);
    QFETCH(QString, group);
    ShownToolbar bar;
    QVERIFY(bar.show());
    QVERIFY(showPicturePage(bar));
    QStringList seen;
    int nScrolled = -1;
    int nRow = 0;
    openStickers(bar, qPrintable(button), [&](DlgEmoji *pDialog) {
        for (EmojiItemWdg *pCell : cells(pDialog))
            seen << pCell->item()->strPath;
        // One wheel notch on the list: one row down.
        emojilistview *pList = pDialog->listView();
        nRow = pList->itemSize().height();
        if (pointerReaches(pList->viewport(), pList->viewport()->mapToGlobal(pList->viewport()->rect().center())))
            xdo({"click", "5"});
        QTest::qWaitFor([pList] { return pList->verticalScrollBar()->value() > 0; }, 3000);
        nScrolled = pList->verticalScrollBar()->value();
        pDialog->reject();
    });
    QTRY_VERIFY(nScrolled >= 0);
    QCOMPARE(seen, groupFiles(group));
    QCOMPARE(seen.size(), 12);
    QCOMPARE(nScrolled, nRow);
    // Nothing chosen: no signal, no button down.
    QCOMPARE(bar.log, QStringList({"stop(0)"}));
    QVERIFY(!bar.child<QAbstractButton>(qPrintable(button))->isChecked());
}

void tst_DlgEmoji::takingStickers()
{
    ShownToolbar bar;
    QVERIFY(bar.show());
    QVERIFY(showPicturePage(bar));
    const QStringList files = groupFiles("emoji2");
    // The first choice starts the image tool.
    openStickers(bar, "btnEmoji2", [](DlgEmoji *pDialog) { userClick(cells(pDialog).at(2)); });
    QTRY_COMPARE(bar.pBar->getPicturePath(), files.at(2));
    QTRY_VERIFY(!shownWindow<DlgEmoji>());
    QCOMPARE(bar.log, QStringList({"stop(0)", "start(15)", "quitEmoji"}));
    QVERIFY(bar.child<QAbstractButton>("btnEmoji2")->isChecked());
    QCOMPARE(bar.child<QStackedWidget>("swPictureEdit")->currentWidget()->objectName(), QString("pagePictureSelected"));
    // Open again: the current one is checked; another one with the tool on
    // changes the picture.
    bar.child<QLabel>("labReSelect")->linkActivated("reselect");
    QVERIFY(bar.child<QWidget>("btnEmoji2")->isVisible());
    bool bWasChecked = false;
    openStickers(bar, "btnEmoji2", [&](DlgEmoji *pDialog) {
        const QList<EmojiItemWdg *> shown = cells(pDialog);
        bWasChecked = shown.at(2)->property("IsChecked").toBool() && !shown.at(0)->property("IsChecked").toBool();
        userClick(shown.at(5));
    });
    QTRY_COMPARE(bar.pBar->getPicturePath(), files.at(5));
    QVERIFY(bWasChecked);
    QCOMPARE(bar.log, QStringList({"stop(0)", "start(15)", "quitEmoji", "changePicture", "quitEmoji"}));
}

void tst_DlgEmoji::outsideClickChangesNothing()
{
    ShownToolbar bar;
    QVERIFY(bar.show());
    QVERIFY(showPicturePage(bar));
    bool bClicked = false;
    openStickers(bar, "btnEmoji3", [&](DlgEmoji *pDialog) {
        const QRect rc = pDialog->frameGeometry();
        bClicked = xdoClick(QPoint(rc.left() - 30, rc.bottom() + 30));
    });
    QTRY_VERIFY(bClicked);
    QTRY_VERIFY(!shownWindow<DlgEmoji>());
    QVERIFY(bar.sync());
    QCOMPARE(bar.log, QStringList({"stop(0)"}));
    QVERIFY(bar.pBar->getPicturePath().isEmpty());
    for (const char *pszButton : {"btnEmoji1", "btnEmoji2", "btnEmoji3"})
        QVERIFY(!bar.child<QAbstractButton>(pszButton)->isChecked());
}

void tst_DlgEmoji::reselectIsRemembered()
{
    {
        ShownToolbar bar;
        QVERIFY(bar.show());
        QVERIFY(showPicturePage(bar));
        openStickers(bar, "btnEmoji1", [](DlgEmoji *pDialog) { userClick(cells(pDialog).at(0)); });
        QTRY_VERIFY(!bar.pBar->getPicturePath().isEmpty());
        auto *pLink = bar.child<QLabel>("labReSelect");
        QTRY_VERIFY(pLink->isVisible());
        // The link sits after the text: a click at the label's end.
        QVERIFY(bar.sync());
        emit pLink->linkActivated("reselect");
        QCOMPARE(bar.child<QStackedWidget>("swPictureEdit")->currentWidget()->objectName(), QString("pagePictureSelect"));
    }
    QVERIFY(YkSettings::instance()->applicationParam("imgReselect").toBool());
    ShownToolbar again;
    QVERIFY(again.show());
    QVERIFY(showPicturePage(again));
    openStickers(again, "btnEmoji1", [](DlgEmoji *pDialog) { userClick(cells(pDialog).at(1)); });
    QTRY_VERIFY(!again.pBar->getPicturePath().isEmpty());
    QCOMPARE(again.child<QStackedWidget>("swPictureEdit")->currentWidget()->objectName(), QString("pagePictureSelect"));
}

// "Add Image" takes a picked file once: picking the current picture again
// changes nothing, another file changes the picture being placed. The dialog
// opens where the last file was picked and lists the pictures there.
void tst_DlgEmoji::addImageTakesOnlyANewFile()
{
    QTemporaryDir dir;
    const QString strFirst = dir.filePath("first.png"), strSecond = dir.filePath("second.jpg");
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(strFirst) && image.save(strSecond));
    QVERIFY(QFile(dir.filePath("notes.txt")).open(QIODevice::WriteOnly));
    ShownToolbar bar;
    QVERIFY(bar.show());
    QVERIFY(showPicturePage(bar));
    QStringList listed;
    QVERIFY(addImage(bar, strFirst, &listed));
    QCOMPARE(bar.pBar->getPicturePath(), strFirst);
    QCOMPARE(bar.log, QStringList({"stop(0)", "start(15)"}));
    QCOMPARE(YkSettings::instance()->applicationParam("DrawPicture/LastSelection").toString(), strFirst);

    const struct {
        QString strFile;
        QStringList log;
    } steps[] = {
        {strFirst, {"stop(0)", "start(15)"}},
        {strSecond, {"stop(0)", "start(15)", "changePicture"}},
    };
    for (const auto &step : steps) {
        emit bar.child<QLabel>("labReSelect")->linkActivated("reselect");
        listed.clear();
        QVERIFY(addImage(bar, step.strFile, &listed));
        QVERIFY(bar.sync());
        QCOMPARE(bar.log, step.log);
        QCOMPARE(bar.pBar->getPicturePath(), step.strFile);
        QCOMPARE(listed, QStringList({"first.png", "second.jpg"}));
    }
}

void tst_DlgEmoji::looks_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QStringList>("steps"); // buttons clicked in turn
    QTest::addColumn<QString>("name");
    for (const char *pszSkin : {"dark", "light"}) {
        const auto row = [pszSkin](const char *pszName, const QStringList &steps) {
            QTest::newRow(qPrintable(QString("%1 %2").arg(pszSkin, pszName))) << pszSkin << steps << pszName;
        };
        row("no tool", {});
        row("rectangle", {"btnRect"});
        row("number", {"btnNumber"});
        row("blur", {"btnBlur"});
        row("magnifier", {"btnZoom"});
        row("picture", {"btnPicture"});
        row("whiteboard", {"btnWhiteboard"});
        row("spotlight", {"btnFocus"});
    }
}

void tst_DlgEmoji::looks()
{
    QFETCH(QString, skin);
    QFETCH(QStringList, steps);
    QFETCH(QString, name);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    ShownToolbar bar;
    QVERIFY(bar.show());
    bar.pBar->setFocusVisible(true);
    for (const QString &step : steps)
        QVERIFY2(bar.click(qPrintable(step)), qPrintable(step));
    bar.pBar->setUndoRedoEnabled(true, true, true);
    QVERIFY(bar.sync());
    for (QToolButton *pButton : bar.pBar->findChildren<QToolButton *>()) {
        if (!pButton->isVisible() || pButton->objectName() == "btnColor" || !pButton->text().isEmpty()
            || pButton->objectName() == "btnFontColor" || pButton->objectName() == "btnBackgroundColor")
            continue;
        QVERIFY2(!pButton->icon().isNull(), qPrintable(pButton->objectName()));
    }
    QCOMPARE(clippedText(bar.pHost.get()), QString());
    QVERIFY(saveShot(bar.pHost.get(), QString("gwcolor_%1_%2").arg(skin, QString(name).replace(' ', '_'))));
    if (name != "picture")
        return;
    // The sticker pop-up in this skin.
    QString strClipped = "not opened";
    bool bShot = false;
    openStickers(bar, "btnEmoji1", [&](DlgEmoji *pDialog) {
        strClipped = clippedText(pDialog);
        bShot = saveShot(pDialog, "dlgemoji_" + skin);
        pDialog->reject();
    });
    QTRY_VERIFY(!strClipped.startsWith("not"));
    QCOMPARE(strClipped, QString());
    QVERIFY(bShot);
}

QTEST_MAIN(tst_DlgEmoji)
#include "tst_DlgEmoji.moc"
