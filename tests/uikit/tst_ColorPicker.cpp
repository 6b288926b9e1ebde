/*
 * Checks a colour pop-up that is filled from a JSON palette, the swatch that opens it, and a
 * shadow dialog that edits a record owned by the caller. RECORDER_RESOURCE_DIR leads the pop-up to
 * the palette, which the cases write into a temporary directory. Palette data is static and
 * outlives a pop-up, so init resets it and removes the file before each case, and a case must
 * write its palette before it creates the pop-up. Modal steps are driven by timers that are armed
 * before the click that blocks.
 */
#include <QCheckBox>
#include <QGridLayout>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QApplication>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QIODevice>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "Framework/ui/YkColorDialog.h"
#include "uikit/PicClrFrm.h"
#include "uikit/PickClrDlg.h"
#include "uikit/ShadowSetDlg.h"
#include "support/PostedEvents.h"

// The colour picker over a palette file, and the shadow pop-up that uses it.
class TestColorPicker : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void paletteCells();
    void paletteCutToRowsAndColumns();
    void missingPaletteGivesOnlyMore();
    void projectPaletteFile();
    void openingChecksCurrentColour();
    void choosingUpdatesSwatchAndStaysOpen();
    void cancellingFullDialogChangesNothing();
    void autoPlacementStaysOnScreen();
    void shadowBindingWithoutImage();
    void shadowBindingWithImage();
    void shadowUntickDisablesControls();
    void shadowSameColourEmitsNothing();

private:
    void writePalette(const QByteArray &json);
    // Gives the grid cell as x = column and y = row.
    static QPoint cellOf(QWidget *button);
    QTemporaryDir m_dir;
};

void TestColorPicker::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Opening a file for writing does not create folders, so the sub-folder has to exist before
    // writePalette runs.
    QDir(m_dir.path()).mkpath("clrsTab");
    qputenv("RECORDER_RESOURCE_DIR", m_dir.path().toUtf8());
}

void TestColorPicker::init()
{
    // Without this the palette loaded by an earlier case would still be in use. Removing the file
    // as well makes each case start with no palette; a missing file is fine here.
    PickClrDlg::resetPalette();
    QFile::remove(m_dir.filePath("clrsTab/clrsTab.json"));
}

void TestColorPicker::writePalette(const QByteArray &json)
{
    QFile file(m_dir.filePath("clrsTab/clrsTab.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is closed and flushed when it goes out of scope, so the palette is complete on disk
    // once the helper returns.
    file.write(json);
}

QPoint TestColorPicker::cellOf(QWidget *button)
{
    // The layout is looked up under the button's own parent, so the same helper serves the colour
    // buttons and the More button.
    auto *grid = button->parentWidget()->findChild<QGridLayout *>("gridLayout");
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(button), &row, &column, &rowSpan, &columnSpan);
    return QPoint(column, row);
}

void TestColorPicker::paletteCells()
{
    writePalette(
        R"({"row": 2, "col": 3, "clrTab": [["#ff0000", "#00ff00", "#0000ff"], ["#ffff00", "#00ffff"]]})");
    PickClrDlg popup(nullptr);
    const QList<QToolButton *> buttons = popup.colorButtons();
    QCOMPARE(buttons.size(), 5);
    const QStringList colours{"#ff0000", "#00ff00", "#0000ff", "#ffff00", "#00ffff"};
    // The colours fill the grid row by row. The second row has two of its three columns filled,
    // which leaves cell (2, 1) to the More button.
    const QList<QPoint> cells{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < buttons.size(); ++i) {
        QCOMPARE(buttons.at(i)->property("color").toString(), colours.at(i));
        QCOMPARE(cellOf(buttons.at(i)), cells.at(i));
        QVERIFY(buttons.at(i)->isCheckable());
        QCOMPARE(buttons.at(i)->focusPolicy(), Qt::NoFocus);
    }
    QVERIFY(popup.moreButton());
    QCOMPARE(cellOf(popup.moreButton()), QPoint(2, 1));

    // On screen: each button shows its colour, in its cell.
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    // Grabbing the buttons' parent makes their geometry() usable directly as picture coordinates.
    QWidget *grid = buttons.first()->parentWidget();
    const QImage image = grid->grab().toImage();
    // The hues 0, 120, 240, 60 and 180 fall into the steps 0, 12, 24, 6 and 18, so the five
    // colours stay distinct even in this coarse comparison.
    for (int i = 0; i < buttons.size(); ++i) {
        const QPoint centre = buttons.at(i)->geometry().center();
        // The style shades the button; its hue is the palette colour's.
        QCOMPARE(image.pixelColor(centre).hslHue() / 10, QColor(colours.at(i)).hslHue() / 10);
    }
    QVERIFY(buttons.at(1)->x() > buttons.at(0)->x());
    QVERIFY(buttons.at(3)->y() > buttons.at(0)->y());
}

void TestColorPicker::paletteCutToRowsAndColumns()
{
    // The limits of one row and two columns keep only #010101 and #020202. The third entry, the
    // second row and the 7 that is not a row are all left out.
    writePalette(R"({"row": 1, "col": 2, "clrTab": [["#010101", "#020202", "#030303"], ["#040404"], 7]})");
    PickClrDlg popup(nullptr);
    QCOMPARE(popup.colorButtons().size(), 2);
    QCOMPARE(PickClrDlg::paletteRows(), 1);
    QCOMPARE(PickClrDlg::paletteColumns(), 2);
}

void TestColorPicker::missingPaletteGivesOnlyMore()
{
    PickClrDlg popup(nullptr);
    QCOMPARE(popup.colorButtons().size(), 0);
    QVERIFY(popup.moreButton());
    // A later pop-up tries again once the file is there.
    writePalette(R"({"row": 1, "col": 1, "clrTab": [["#123456"]]})");
    // There is no resetPalette between the two pop-ups, so this holds only if a failed load is not
    // remembered as the final result.
    PickClrDlg later(nullptr);
    QCOMPARE(later.colorButtons().size(), 1);
}

void TestColorPicker::projectPaletteFile()
{
    qputenv("RECORDER_RESOURCE_DIR", qgetenv("RECORDER_SOURCE_DIR") + "/Resource");
    PickClrDlg popup(nullptr);
    // Restored before the first check, because a failing check returns from the function and would
    // leave the later cases on the project's palette.
    qputenv("RECORDER_RESOURCE_DIR", m_dir.path().toUtf8());
    // The variable already points elsewhere, yet these still describe the project's palette, since
    // it was loaded while the pop-up was constructed.
    const int rows = PickClrDlg::paletteRows(), columns = PickClrDlg::paletteColumns();
    QVERIFY(rows > 0 && columns > 0);
    // One cell of the full grid belongs to the More button: a grid of 4 rows and 10 columns would
    // hold 39 colours.
    QCOMPARE(popup.colorButtons().size(), rows * columns - 1);
    // The More button has a cell of its own.
    QCOMPARE(cellOf(popup.moreButton()), QPoint(columns - 1, rows - 1));
    for (QToolButton *button : popup.colorButtons())
        QVERIFY2(QColor(button->property("color").toString()).isValid(),
            qPrintable(button->property("color").toString()));
}

void TestColorPicker::openingChecksCurrentColour()
{
    // The first entry is in upper case while the case below selects it in lower case, so the match
    // must be on the colour and not on its spelling.
    writePalette(R"({"row": 1, "col": 3, "clrTab": [["#FF0000", "#00ff00", "#0000ff"]]})");
    PickClrDlg popup(nullptr);
    const QList<QToolButton *> buttons = popup.colorButtons();
    popup.selectCurrentColor(QColor("#ff0000"));
    QVERIFY(buttons.at(0)->isChecked());
    popup.selectCurrentColor(QColor("#0000ff"));
    QVERIFY(buttons.at(2)->isChecked());
    QVERIFY(!buttons.at(0)->isChecked());
    // This colour is not in the palette: the current colour follows it, but the last matching
    // button stays checked.
    popup.selectCurrentColor(QColor("#abcdef"));
    QVERIFY(buttons.at(2)->isChecked());
    QCOMPARE(popup.currentColor(), QColor("#abcdef"));
}

void TestColorPicker::choosingUpdatesSwatchAndStaysOpen()
{
    writePalette(R"({"row": 1, "col": 3, "clrTab": [["#ff0000", "#00ff00", "#0000ff"]]})");
    QWidget window;
    PicClrFrm swatch(&window);
    swatch.setCurrentColor(QColor("#00ff00"));
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy chosen(&swatch, &PicClrFrm::sigSelColor);
    bool checkedOnOpen = false, stillOpen = false;
    QColor swatchDuring;
    // The click further down does not return while the pop-up is open, so the checks must already
    // be queued; they run inside the pop-up's event loop.
    QTimer::singleShot(50, &swatch, [&]() {
        PickClrDlg *popup = swatch.popup();
        checkedOnOpen = popup->colorButtons().at(1)->isChecked();
        QTest::mouseClick(popup->colorButtons().at(2), Qt::LeftButton);
        swatchDuring = swatch.currentColor();
        // If choosing a colour queued a close, it would take effect here, before the visibility is
        // read.
        waitForPostedEvents();
        stillOpen = popup->isVisible();
        // Ends the blocking click; without it the test would not get past the mouseClick below.
        popup->hide();
    });
    QTest::mouseClick(swatch.findChild<QToolButton *>("btnCurClr"), Qt::LeftButton);
    QVERIFY(checkedOnOpen);
    QVERIFY(stillOpen);
    QCOMPARE(swatchDuring, QColor("#0000ff"));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).value<QColor>(), QColor("#0000ff"));
    QCOMPARE(swatch.findChild<QToolButton *>("btnCurClr")->styleSheet(), QString("background-color:#0000ff"));
}

void TestColorPicker::cancellingFullDialogChangesNothing()
{
    writePalette(R"({"row": 1, "col": 2, "clrTab": [["#ff0000"]]})");
    PickClrDlg popup(nullptr);
    popup.selectCurrentColor(QColor("#ff0000"));
    QSignalSpy chosen(&popup, &PickClrDlg::sigSelColor);
    bool sawDialog = false;
    // Armed before click(), which blocks in the full dialog until the timer has found that dialog
    // and closed it.
    QTimer::singleShot(50, &popup, [&]() {
        auto *dialog = qobject_cast<YkColorDialog *>(QApplication::activeModalWidget());
        sawDialog = dialog != nullptr;
        if (dialog) {
            // The colour is changed before the dialog is rejected, so the checks show that the
            // change is dropped and not merely that nothing was chosen.
            dialog->setCurrentColor(QColor("#00ff00"));
            dialog->reject();
        }
    });
    popup.moreButton()->click();
    QVERIFY(sawDialog);
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(popup.currentColor(), QColor("#ff0000"));

    QTimer::singleShot(50, &popup, [&]() {
        auto *dialog = qobject_cast<YkColorDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->setCurrentColor(QColor("#00ff00"));
        dialog->accept();
    });
    popup.moreButton()->click();
    // The spy still stood at 0 after the rejected round, so this one signal belongs to the
    // accepted round.
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(popup.currentColor(), QColor("#00ff00"));
}

void TestColorPicker::autoPlacementStaysOnScreen()
{
    writePalette(R"({"row": 1, "col": 1, "clrTab": [["#ff0000"]]})");
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // Without a frame, window.pos() is also the screen position of the swatch in its corner, with
    // no title bar offset to allow for.
    QWidget window(nullptr, Qt::FramelessWindowHint);
    PicClrFrm swatch(&window);
    swatch.setGeometry(0, 0, 23, 22);
    window.resize(23, 22);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PickClrDlg *popup = swatch.popup();
    // A known size makes the room needed predictable: 300 to the side and 200 below.
    popup->resize(300, 200);
    QToolButton *button = swatch.findChild<QToolButton *>("btnCurClr");
    const QRect rc = button->rect();

    // Plenty of room: below, left edges aligned.
    window.move(100, 100);
    // A window system may carry out a move later, so the position is awaited before any global
    // coordinates are computed from it.
    QTRY_COMPARE(window.pos(), QPoint(100, 100));
    swatch.setAutoPlace(true);
    swatch.placePopup(rc);
    QCOMPARE(popup->pos(), button->mapToGlobal(rc.bottomLeft()));

    // Near the right edge: it opens leftward.
    window.move(screen.width() - 40, 100);
    QTRY_COMPARE(window.pos(), QPoint(screen.width() - 40, 100));
    // Only 40 pixels remain to the right of the window's left edge, too few for a width of 300, so
    // the right edges are aligned instead.
    swatch.placePopup(rc);
    QCOMPARE(popup->geometry().topRight(), button->mapToGlobal(rc.bottomRight()));

    // Near the bottom edge: it opens above.
    window.move(100, screen.height() - 60);
    QTRY_COMPARE(window.pos(), QPoint(100, screen.height() - 60));
    // The window's top is 60 above the screen's bottom and it is 22 high, which leaves 38 pixels
    // below for a height of 200. The pop-up's bottom therefore meets the button's top.
    swatch.placePopup(rc);
    QCOMPARE(popup->geometry().bottomLeft(), button->mapToGlobal(rc.topLeft()));

    // Without auto-place the pop-up hangs to the left of the swatch's bottom-right.
    swatch.setAutoPlace(false);
    window.move(400, 100);
    QTRY_COMPARE(window.pos(), QPoint(400, 100));
    swatch.placePopup(rc);
    // The alignment is the same as near the right edge, but here it does not depend on the room
    // left.
    QCOMPARE(popup->geometry().topRight(), button->mapToGlobal(rc.bottomRight()));
}

void TestColorPicker::shadowBindingWithoutImage()
{
    ShadowSetDlg dialog(nullptr);
    ShadowInfo info;
    info.enabled = false;
    info.offsetX = 35;
    info.offsetY = -3;
    info.blur = 10;
    QSignalSpy changed(&dialog, &ShadowSetDlg::sigImgChanged);
    // Binding without a picture limits the offsets to 20 either way and the blur to 6. The two are
    // treated differently: 35 is only shown as 20, while the blur of 10 is also changed in the
    // record.
    dialog.setShadowInfo(&info, nullptr);
    auto *spinX = dialog.findChild<QSpinBox *>("spinX");
    auto *spinY = dialog.findChild<QSpinBox *>("spinY");
    auto *spinVague = dialog.findChild<QSpinBox *>("spinVague");
    QCOMPARE(spinX->value(), 20);
    QCOMPARE(spinX->minimum(), -20);
    QCOMPARE(spinY->value(), -3);
    QCOMPARE(info.offsetX, 35); // kept until the user changes an offset
    QCOMPARE(spinVague->value(), 6);
    QCOMPARE(info.blur, 6); // clamped and written back
    QCOMPARE(changed.count(), 1);
    QVERIFY(!dialog.findChild<QFrame *>("frmShadow")->isEnabled());

    // Changing one offset writes both spin boxes back, so the 35 kept so far becomes 20 although
    // only Y was touched.
    spinY->setValue(4);
    QCOMPARE(info.offsetX, 20);
    QCOMPARE(info.offsetY, 4);
    QCOMPARE(changed.count(), 2);
}

void TestColorPicker::shadowBindingWithImage()
{
    ShadowSetDlg dialog(nullptr);
    QImage image(120, 80, QImage::Format_ARGB32);
    ShadowInfo info;
    info.enabled = true;
    info.blur = 25;
    info.offsetX = 100;
    info.offsetY = 90;
    QSignalSpy changed(&dialog, &ShadowSetDlg::sigImgChanged);
    // With a picture the offset limits follow its size, 120 across and 80 down, so 90 is shown as
    // 80. The blur of 25 is accepted here, whereas without a picture 10 was already too much.
    dialog.setShadowInfo(&info, &image);
    QCOMPARE(dialog.findChild<QSpinBox *>("spinX")->maximum(), 120);
    QCOMPARE(dialog.findChild<QSpinBox *>("spinY")->value(), 80);
    QCOMPARE(dialog.findChild<QSpinBox *>("spinVague")->value(), 25);
    QCOMPARE(info.blur, 25);
    // The check box was off and the record is on: that is the one change.
    QCOMPARE(changed.count(), 1);
    QVERIFY(dialog.findChild<QFrame *>("frmShadow")->isEnabled());
}

void TestColorPicker::shadowUntickDisablesControls()
{
    ShadowSetDlg dialog(nullptr);
    ShadowInfo info;
    info.enabled = true;
    dialog.setShadowInfo(&info, nullptr);
    // Created after the binding, which can emit a signal itself, so that only the untick is
    // counted.
    QSignalSpy changed(&dialog, &ShadowSetDlg::sigImgChanged);
    dialog.findChild<QCheckBox *>("checkBoxShadow")->setChecked(false);
    // The dialog writes through the pointer it was given, so the caller's record changes without
    // an OK step.
    QVERIFY(!info.enabled);
    QCOMPARE(changed.count(), 1);
    QVERIFY(!dialog.findChild<QSpinBox *>("spinX")->isEnabled());
    QVERIFY(!dialog.findChild<QSpinBox *>("spinVague")->isEnabled());
    QVERIFY(!dialog.findChild<PicClrFrm *>("frmColor")->isEnabled());
}

void TestColorPicker::shadowSameColourEmitsNothing()
{
    ShadowSetDlg dialog(nullptr);
    ShadowInfo info;
    info.color = QColor("#102030");
    dialog.setShadowInfo(&info, nullptr);
    QSignalSpy changed(&dialog, &ShadowSetDlg::sigImgChanged);
    auto *swatch = dialog.findChild<PicClrFrm *>("frmColor");
    QCOMPARE(swatch->currentColor(), QColor("#102030"));
    // Picking the colour the record already has is not a change, so no signal follows; the
    // different colour below is stored and reported once.
    dialog.onSelColor(QColor("#102030"));
    QCOMPARE(changed.count(), 0);
    dialog.onSelColor(QColor("#405060"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(info.color, QColor("#405060"));
}

QTEST_MAIN(TestColorPicker)
#include "tst_ColorPicker.moc"
