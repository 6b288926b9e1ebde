// The home window as it looks in each skin: every page shown in turn, no
// text cut off or shortened, every icon of the page drawn at the display's
// zoom, the Record button whole. With RECORDER_SHOTS_DIR set, a picture of
// each page is saved there to be looked at. The test runs twice: at the test
// server's 100 % and at 200 % (QT_FONT_DPI=192).
#include "HomeTestHost.h"

#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "mainwindow/MainWindow.h"
#include "recording/windows/DlgLockApplication.h"
#include "settings/PersetRecord.h"
#include "settings/ui/GwButtonGifBg.h"
#include "settings/ui/GwMenu.h"
#include "settings/ui/PersetMenuView.h"
#include "support/FakeEngine.h"
#include "support/WidgetLook.h"
#include "ui_MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSizeGrip>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <QTest>
#include <QChar>
#include <QColor>
#include <QCursor>
#include <QHash>
#include <QImage>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

// Each _data slot supplies the rows for the test slot named after it, and the check functions
// measure widgets that the slot has already shown and laid out. A QVERIFY that fails inside a
// check function returns from that function only, so the slot goes on with its later checks while
// the row is already marked as failed.
class TestHomeWindowLook : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pagesInEachSkin_data();
    void pagesInEachSkin();
    void presetMenuInEachSkin_data();
    void presetMenuInEachSkin();

private:
    void checkNothingClipped(QWidget *pPage);
    void checkIconsDrawn(QWidget *pPage);
    void checkRecordButtonWhole(Ui::MainWindow *ui);
    void checkLockDialogLook(bool bDark);
};

void TestHomeWindowLook::initTestCase()
{
    PersetMenuView::install();
    // Windows are shown and destroyed row after row; without this the application would ask to
    // quit as soon as the last visible one closed.
    QApplication::setQuitOnLastWindowClosed(false);
    // The fake engine gets its display and sound devices before the first MainWindow exists, and
    // no slot changes them, so every row sees the same single display, one microphone and one
    // output.
    FakeEngine::instance().setDisplays(
        {FakeEngine::makeDisplay("DISPLAY1", {0, 0, 1920, 1080}, {0, 0, 1920, 1040})});
    FakeEngine::instance().setCaptureDevices({FakeEngine::makeAudioDevice("Mic", "mic0")});
    FakeEngine::instance().setRenderDevices({FakeEngine::makeAudioDevice("Out", "out0")});
    YkSettings::instance()->setApplicationParam("Remind/GameGuide", true);
}

void TestHomeWindowLook::pagesInEachSkin_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<int>("type"); // -1: the mode chooser
    // Two skins times five types give ten rows, named from "dark 0" to "light -1". The order
    // matters for the pictures: type 5 comes after 0 and 2, whose rows have by then created the
    // picture folder that the lock dialog's picture also uses.
    for (const char *pszSkin : {"dark", "light"}) {
        for (int type : {0, 2, 5, 1, -1})
            QTest::newRow(qPrintable(QString("%1 %2").arg(pszSkin).arg(type))) << pszSkin << type;
    }
}

void TestHomeWindowLook::pagesInEachSkin()
{
    QFETCH(QString, skin);
    QFETCH(int, type);
    // The skin is chosen before the window is built, so that everything the window creates from
    // here on starts out in that skin.
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    // The shell is declared before the window and so outlives it, also when a failing check leaves
    // the slot early: locals are destroyed in reverse order.
    FakeShell shell;
    auto pWindow = std::make_unique<MainWindow>(nullptr);
    pWindow->setMainWindowBase(&shell);
    pWindow->initGameMenus();
    pWindow->initCoreProperty();
    // The window itself is not shown in this slot, only its central widget inside the shell, so
    // its style is applied explicitly while the widgets still belong to it.
    pWindow->ensurePolished();
    auto *pLayout = new QVBoxLayout(&shell);
    pLayout->setContentsMargins(0, 0, 0, 0);
    // Adding the central widget to the layout makes the shell its parent. From here on the page is
    // shown, measured and finally deleted with the shell, not with the window.
    pLayout->addWidget(pWindow->centralWidget());
    pWindow->initDefaultMode();
    Ui::MainWindow *ui = pWindow->form();
    // A preset brings up the page of its type. The chooser belongs to no preset, so its page is
    // set directly.
    if (type >= 0) {
        PersetRecord::instance()->selectPreset(PersetRecord::presetUuid(RecordType(type)));
    } else {
        ui->frmContent->setCurrentWidget(ui->frmContentChose);
    }
    shell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shell));
    // Pages slide in. Widths, visible regions and grabbed pixels are final only once the animation
    // has ended, so the current page is read and measured after this wait.
    QTRY_VERIFY(!ui->frmContent->isAnimating());
    QWidget *pPage = ui->frmContent->currentWidget();
    // Text is checked over the whole shell, including what surrounds the page and the dialogs it
    // opened; icons are checked on the current page only.
    checkNothingClipped(&shell);
    checkIconsDrawn(pPage);
    if (type >= 0)
        checkRecordButtonWhole(ui);
    if (type == 5)
        checkLockDialogLook(skin == "dark");
    const QString strShots = qEnvironmentVariable("RECORDER_SHOTS_DIR");
    if (!strShots.isEmpty()) {
        QDir().mkpath(strShots);
        // The zoom is part of the name so that the runs at 100 % and 200 % do not overwrite each
        // other's pictures. With the dark skin, type -1 and a zoom of 1 the name is
        // home_dark_chooser_zoom1.png.
        const QString strName = QString("%1/home_%2_%3_zoom%4.png")
                                    .arg(strShots, skin, type < 0 ? "chooser" : QString::number(type))
                                    .arg(YkResourceMgr::getZoomDPI());
        QVERIFY(shell.grab().save(strName));
    }
    pWindow.reset();
}

void TestHomeWindowLook::checkNothingClipped(QWidget *pHost)
{
    // The windows a page opens (the lock-window dialog) are checked too.
    for (QWidget *pWidget : pHost->findChildren<QWidget *>()) {
        // Widgets on pages that are not current are children of the host too, but their sizes mean
        // nothing until they are shown.
        if (!pWidget->isVisible())
            continue;
        QString strText;
        // A label with word wrap may be narrower than its text, so it is left out: it falls
        // through to the button cast, which gives null, and strText stays empty.
        if (auto *pLabel = qobject_cast<QLabel *>(pWidget); pLabel && !pLabel->wordWrap())
            strText = pLabel->text();
        else if (auto *pButton = qobject_cast<QAbstractButton *>(pWidget))
            strText = pButton->text();
        if (strText.isEmpty())
            continue;
        // For a label without wrapping or a button, the minimum size hint covers the full text, so
        // a smaller width means that letters are cut off.
        const int nNeeded = pWidget->minimumSizeHint().width();
        QVERIFY2(pWidget->width() >= nNeeded,
            qPrintable(QString("%1 \"%2\": %3 < %4").arg(pWidget->objectName(), strText).arg(pWidget->width()).arg(nNeeded)));
        // findChildren also returns the contents of dialogs owned by the host. Those are held to
        // the width rule above, but the search for an ellipsis covers only the host's own window.
        if (pWidget->window() == pHost)
            QVERIFY2(!strText.contains(QChar(0x2026)), qPrintable(pWidget->objectName() + " \"" + strText + "\""));
    }
    const QString strHidden = hiddenText(pHost);
    QVERIFY2(strHidden.isEmpty(), qPrintable(strHidden));
}

void TestHomeWindowLook::presetMenuInEachSkin_data()
{
    QTest::addColumn<QString>("skin");
    QTest::newRow("dark") << "dark";
    QTest::newRow("light") << "light";
}

namespace {

// The colour most pixels of the picture have.
QRgb mostCommonColour(const QImage &image)
{
    // Every second pixel in both directions is counted, a quarter of the picture, which is plenty
    // to find a background colour.
    QHash<QRgb, int> hashCount;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            ++hashCount[image.pixel(x, y)];
    QRgb best = 0;
    // value() gives 0 for a colour that was not counted, so the first counted colour replaces the
    // starting value. On a tie the one met first in the hash's unspecified order stays, and an
    // empty picture gives 0.
    for (auto it = hashCount.cbegin(); it != hashCount.cend(); ++it)
        if (it.value() > hashCount.value(best))
            best = it.key();
    return best;
}

int lightness(QRgb rgb)
{
    // HSL lightness from 0 for black to 255 for white; the grey 0x404040 gives 64. The alpha part
    // of the value is ignored.
    return QColor(rgb).lightness();
}

} // namespace

// The drop-down of presets: in the skin's colours, only the chosen preset
// highlighted, the names whole, the group titles readable.
void TestHomeWindowLook::presetMenuInEachSkin()
{
    QFETCH(QString, skin);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    // An empty dialog serves as the reference: its commonest pixel is the window background that
    // the skin really paints, so no colour has to be written into the test.
    QDialog window; // the skin's window colour
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRgb windowBg = mostCommonColour(window.grab().toImage());
    PersetRecord *pStore = PersetRecord::instance();
    // Exactly one preset is chosen before the menu opens; the count of highlighted buttons at the
    // end relies on it.
    pStore->selectPreset(PersetRecord::presetUuid(RecordType_Video));
    QMenu *pMenu = pStore->getMenu();
    // The pointer is moved away from where the menu opens. Resting on an entry it could add a
    // hover highlight, which would be counted as a second chosen preset.
    QCursor::setPos(0, 0);
    pMenu->popup(QPoint(40, 40));
    QVERIFY(QTest::qWaitForWindowExposed(pMenu));
    auto *pPanel = pMenu->findChild<GwMenu *>();
    QVERIFY(pPanel);
    // One picture is taken and all later pixel lookups use it. They pass widget coordinates
    // straight to the image, which is right as long as the device pixel ratio is 1.
    const QImage panel = pPanel->grab().toImage();
    const QRgb panelBg = mostCommonColour(panel);
    // A quarter of the lightness range is allowed as difference. A white panel (255) over a window
    // of lightness 40 differs by 215 and fails.
    QVERIFY2(qAbs(lightness(panelBg) - lightness(windowBg)) < 64,
        qPrintable(QString("panel %1, window %2").arg(QColor(panelBg).name(), QColor(windowBg).name())));

    int nHighlighted = 0;
    for (QPushButton *pButton : pPanel->findChildren<QPushButton *>()) {
        if (!pButton->isVisible())
            continue;
        QVERIFY2(!pButton->text().contains(QChar(0x2026)), qPrintable(pButton->text()));
        QVERIFY2(pButton->width() >= pButton->sizeHint().width(), qPrintable(pButton->text()));
        // The sample point lies 3 pixels from the button's left edge at half its height, where the
        // background shows rather than the name, and is converted to the panel's coordinates to
        // match the picture.
        const QPoint edge = pButton->mapTo(pPanel, QPoint(3, pButton->height() / 2));
        const bool bHighlighted = panel.pixel(edge) != panelBg;
        nHighlighted += bHighlighted ? 1 : 0;
        if (pButton->isChecked())
            QVERIFY2(bHighlighted, qPrintable(pButton->text()));
    }
    // Together with the check on checked buttons in the loop this shows that no other entry is
    // coloured: a second highlighted one would make the count 2.
    QCOMPARE(nHighlighted, 1);
    const QString strHidden = hiddenText(pPanel);
    QVERIFY2(strHidden.isEmpty(), qPrintable(strHidden));

    for (QLabel *pLabel : pPanel->findChildren<QLabel *>()) {
        // The text colour is taken from the palette, because grabbed pixels of thin letters are
        // blended with the background. A title of lightness 128 on a panel of 64 differs by only
        // 64 and fails.
        const QColor text = pLabel->palette().color(pLabel->foregroundRole());
        QVERIFY2(qAbs(text.lightness() - lightness(panelBg)) >= 80,
            qPrintable(QString("%1: %2 on %3").arg(pLabel->text(), text.name(), QColor(panelBg).name())));
    }
    const QString strShots = qEnvironmentVariable("RECORDER_SHOTS_DIR");
    // The folder is expected to exist: pagesInEachSkin creates it, and it runs earlier because
    // slots run in the order of their declaration.
    if (!strShots.isEmpty())
        QVERIFY(pMenu->grab().save(QString("%1/presetmenu_%2_zoom%3.png").arg(strShots, skin).arg(YkResourceMgr::getZoomDPI())));
    // The menu comes from the PersetRecord singleton and is fetched again for the next skin, so it
    // is hidden here and not deleted.
    pMenu->hide();
}

// The ring and its hover picture fit in the button, and no parent cuts it.
void TestHomeWindowLook::checkRecordButtonWhole(Ui::MainWindow *ui)
{
    auto *pRing = ui->frmGif->findChild<QLabel *>();
    QVERIFY(pRing);
    const QSize ring = pRing->size();
    // The smallest accepted ring is 60 pixels wide at a zoom of 1 and 120 at a zoom of 2.
    QVERIFY2(ring.width() >= int(60 * YkResourceMgr::getZoomDPI()), qPrintable(QString::number(ring.width())));
    QVERIFY(ui->frmGif->rect().contains(pRing->geometry()));
    // The geometry check before this finds a ring that sticks out of its frame. The visible region
    // also shrinks when a parent further up clips the ring, so it has to equal the full rectangle.
    QCOMPARE(pRing->visibleRegion().boundingRect(), pRing->rect());
    // The circle that answers the pointer grows with the ring (the skin's 32
    // of a 64-pixel ring at 100 %).
    QVERIFY2(ui->frmGif->radius() * 2 >= ring.width() * 9 / 10, qPrintable(QString::number(ui->frmGif->radius())));
}

void TestHomeWindowLook::checkIconsDrawn(QWidget *pPage)
{
    // Icons must be at least 16 pixels wide at a zoom of 1 and 32 at a zoom of 2; an icon size
    // that ignores the zoom fails in the second run.
    const int nSmallest = int(16 * YkResourceMgr::getZoomDPI());
    for (QAbstractButton *pButton : pPage->findChildren<QAbstractButton *>()) {
        if (!pButton->isVisible())
            continue;
        // A button without text would be blank if it had no icon either. Buttons with text may do
        // without one.
        if (pButton->text().isEmpty())
            QVERIFY2(!pButton->icon().isNull(), qPrintable(pButton->objectName()));
        if (!pButton->icon().isNull())
            QVERIFY2(pButton->iconSize().width() >= nSmallest,
                qPrintable(QString("%1: %2").arg(pButton->objectName()).arg(pButton->iconSize().width())));
    }
}

// The lock-window dialog the window page opens draws its own title bar only
// (no window-manager frame), its window list and buttons in the skin's
// colours, its help picture at the zoom, and keeps "OK" clear of the size
// grip.
void TestHomeWindowLook::checkLockDialogLook(bool bDark)
{
    DlgLockApplication *pDialog = nullptr;
    // The page opens the dialog itself and hands out no pointer, so it is looked up among the
    // top-level windows; hidden instances are passed over.
    for (QWidget *pTop : QApplication::topLevelWidgets()) {
        if (auto *pFound = qobject_cast<DlgLockApplication *>(pTop); pFound && pFound->isVisible())
            pDialog = pFound;
    }
    QVERIFY(pDialog);
    QVERIFY(QTest::qWaitForWindowExposed(pDialog));
    QVERIFY(pDialog->windowFlags() & Qt::FramelessWindowHint);
    // The flag is only a request to the window manager. Zero frame margins on the exposed window
    // show that no frame was in fact added.
    QCOMPARE(pDialog->windowHandle()->frameMargins(), QMargins());
    // The sample is near the lower left corner, 2 pixels in and on the third row from the bottom,
    // away from text and icons. Lightness below 128, half of the range, counts as dark.
    auto isDark = [](QWidget *pWidget) {
        const QImage image = pWidget->grab().toImage();
        return QColor(image.pixel(2, image.height() - 3)).lightness() < 128;
    };
    auto *pList = pDialog->findChild<QListWidget *>("listWidgetGame");
    QVERIFY(pList && pList->isVisible());
    QCOMPARE(isDark(pList), bDark);
    for (const char *pszButton : {"btnShowList", "btnCancel"})
        QCOMPARE(isDark(pDialog->findChild<QToolButton *>(pszButton)), bDark);
    auto *pCatcher = pDialog->findChild<QToolButton *>("btnDragToSelect2");
    QVERIFY(!pCatcher->icon().isNull());
    // The help picture grows with the zoom like the text around it, and is
    // shown whole.
    auto *pPicture = pDialog->findChild<QLabel *>("labLockWindowIcon");
    QVERIFY(pPicture && pPicture->isVisible() && pPicture->pixmap());
    // 48 pixels at 100 % become 96 at 200 %. The pixmap must have exactly this size, and the
    // label's contents must be at least as large or the picture would be cropped.
    const int nPictureSide = YkResourceMgr::zoomedPixels(48);
    QCOMPARE(pPicture->pixmap()->size(), QSize(nPictureSide, nPictureSide));
    QVERIFY2(pPicture->contentsRect().width() >= nPictureSide && pPicture->contentsRect().height() >= nPictureSide,
        qPrintable(QString("%1x%2").arg(pPicture->contentsRect().width()).arg(pPicture->contentsRect().height())));
    // No label or button of the dialog is too small for its text.
    const QString strClipped = clippedText(pDialog);
    QVERIFY2(strClipped.isEmpty(), qPrintable(strClipped));
    QWidget *pOK = pDialog->findChild<QToolButton *>("btnOK");
    // The button may sit in nested frames, so its rectangle is mapped to the dialog before it is
    // compared with the grips.
    const QRect rcOK(pOK->mapTo(pDialog, QPoint(0, 0)), pOK->size());
    for (QSizeGrip *pGrip : pDialog->findChildren<QSizeGrip *>()) {
        if (pGrip->isVisible())
            QVERIFY2(!pGrip->geometry().intersects(rcOK), qPrintable(pGrip->objectName()));
    }
    const QString strShots = qEnvironmentVariable("RECORDER_SHOTS_DIR");
    // This picture is only an aid for looking at the dialog: unlike the page picture, a failed
    // save does not fail the row.
    if (!strShots.isEmpty())
        pDialog->grab().save(QString("%1/lockwin_%2_zoom%3.png").arg(strShots, bDark ? "dark" : "light")
                                 .arg(YkResourceMgr::getZoomDPI()));
}

// Supplies main() with a QApplication. The moc file is included after it because a class with
// Q_OBJECT is defined in this source file.
QTEST_MAIN(TestHomeWindowLook)
#include "tst_HomeWindowLook.moc"
