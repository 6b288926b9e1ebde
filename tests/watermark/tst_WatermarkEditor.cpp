// The placement canvas as the manager and the on-screen placement window
// use it: mouse presses, drags and releases on a canvas of 400 x 300 with a
// 100 x 50 watermark, judged by where the watermark ends up and by the
// margins written into the record the recording reads.

#include "watermark/DlgWatermarkManage.h"
#include "watermark/WatermarkEditorFrame.h"

#include "Framework/YkResourceMgr.h"

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Drives the placement canvas with synthetic mouse events and checks two results against each
// other: the rectangle the canvas shows and the margins it writes through the pointer passed to
// setItemImage. The drag cases share one path: showLogo places the item, dragOn delivers the
// events synchronously, and the record is then compared and turned back into a rectangle. Other
// cases cover the read-only preview, the OK button and background loading, while the grid and
// preview-size cases call static functions of the manager and need no canvas. The metatype
// declared here lets margin lists serve as columns of the data tables.
Q_DECLARE_METATYPE(QList<int>)

namespace {

void sendMouse(QWidget *pWidget, QEvent::Type type, QPoint pt)
{
    // The held buttons are the state after the event: left is still down during a press or move
    // and already up on release. A move also names no button as its cause, as in real Qt events.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pt, pWidget->mapToGlobal(pt), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
        buttons, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and callers can check the result on the next line.
    QApplication::sendEvent(pWidget, &event);
}

// Press, two moves on the way, release.
void dragOn(QWidget *pWidget, QPoint from, QPoint to)
{
    // The points go straight to the widget, so they may lie far outside it, such as x = 2000,
    // which the flush-edge rows rely on.
    sendMouse(pWidget, QEvent::MouseButtonPress, from);
    sendMouse(pWidget, QEvent::MouseMove, (from + to) / 2);
    sendMouse(pWidget, QEvent::MouseMove, to);
    sendMouse(pWidget, QEvent::MouseButtonRelease, to);
}

QImage logo()
{
    QImage image(100, 50, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

} // namespace

// QtTest calls a slot's _data partner first and then runs the slot once per row, so each drag row
// starts from a new canvas and record.
class tst_WatermarkEditor : public QObject
{
    Q_OBJECT

private slots:
    void drags_data();
    void drags();
    void readOnlyIgnoresTheMouse();
    void okButtonAcceptsOncePerPress();
    void smallBackgroundGivesMinimumCanvas();
    void marginsNamePositions_data();
    void marginsNamePositions();
    void previewFrameSize();

private:
    // A canvas of 400 x 300 showing the logo 10 px from the top and left.
    void showLogo(WatermarkEditorFrame &frame, WaterMarkInfo &info);
};

void tst_WatermarkEditor::showLogo(WatermarkEditorFrame &frame, WaterMarkInfo &info)
{
    // The order is top, right, bottom, left, and -1 marks a side that does not hold the item. Here
    // that is 10 from the top and 10 from the left.
    info.m_lstMargin = {10, -1, -1, 10};
    frame.setFixedSize(400, 300);
    frame.show();
    // The spy has to exist before setItemImage, or an itemSizeLoaded emitted during that call
    // would be missed.
    QSignalSpy sized(&frame, &WatermarkEditorFrame::itemSizeLoaded);
    frame.setItemImage(logo(), &info);
    QCOMPARE(sized.count(), 1);
    QCOMPARE(sized.at(0), QVariantList({true, 100, 50}));
    QTRY_COMPARE(frame.itemRect(), QRect(10, 10, 100, 50));
}

void tst_WatermarkEditor::drags_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    // Zones add up as bits: 4 is the right edge, 8 the bottom, 12 that corner, 3 the top-left
    // corner, and 15, all four, moves the item.
    QTest::addColumn<int>("zone");
    QTest::addColumn<QRect>("item");
    QTest::addColumn<QList<int>>("margins");
    // The item spans x 10..109 and y 10..59; the area is the whole canvas.
    QTest::newRow("corner drag keeps the ratio, the smaller wins")
        << QPoint(109, 59) << QPoint(209, 159) << 12 << QRect(10, 10, 200, 100) << QList<int>{10, -1, -1, 10};
    // Height grows by 60/50 = 1.2, less than the width's 1.5, which would give 120 x 60. With
    // right and bottom fixed at 110 and 60, that would start at x = -10, so the left edge stops at
    // 0, leaving 110 x 55 and a top of 5.
    QTest::newRow("top-left corner")
        << QPoint(10, 10) << QPoint(-40, 0) << 3 << QRect(0, 5, 110, 55) << QList<int>{5, -1, -1, 0};
    // The edge lands on the pointer instead of keeping the 2 px offset: x 10..150 is 141 wide. The
    // vertical travel is ignored.
    QTest::newRow("2 px outside the right edge resizes horizontally")
        << QPoint(111, 30) << QPoint(150, 80) << 4 << QRect(10, 10, 141, 50) << QList<int>{10, -1, -1, 10};
    QTest::newRow("bottom edge") << QPoint(60, 59) << QPoint(90, 99) << 8 << QRect(10, 10, 100, 90)
                                 << QList<int>{10, -1, -1, 10};
    QTest::newRow("move stops flush right")
        << QPoint(50, 30) << QPoint(2000, 30) << 15 << QRect(300, 10, 100, 50) << QList<int>{10, 0, -1, -1};
    QTest::newRow("move stops flush left")
        << QPoint(50, 30) << QPoint(-900, 40) << 15 << QRect(0, 20, 100, 50) << QList<int>{20, -1, -1, 0};
    QTest::newRow("move stops flush bottom")
        << QPoint(50, 30) << QPoint(60, 3000) << 15 << QRect(20, 250, 100, 50) << QList<int>{-1, -1, 0, 20};
    // The item moves 250 to the right, to x = 260. The right gap, 400 - 360 = 40, is smaller than
    // the left one, so the right margin is stored.
    QTest::newRow("move stops flush top")
        << QPoint(50, 30) << QPoint(300, -100) << 15 << QRect(260, 0, 100, 50) << QList<int>{0, 40, -1, -1};
    // (400 - 100) / 2 = 150 and (300 - 50) / 2 = 125, so no side holds the item and all four
    // margins are -1.
    QTest::newRow("exact centre is centred on both axes")
        << QPoint(50, 30) << QPoint(190, 145) << 15 << QRect(150, 125, 100, 50) << QList<int>{-1, -1, -1, -1};
}

void tst_WatermarkEditor::drags()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(int, zone);
    QFETCH(QRect, item);
    QFETCH(QList<int>, margins);
    WatermarkEditorFrame frame;
    WaterMarkInfo info;
    showLogo(frame, info);
    // Checked before the drag, because afterwards the item no longer lies under the starting
    // point.
    QCOMPARE(frame.hitTest(from), zone);
    dragOn(&frame, from, to);
    QCOMPARE(frame.itemRect(), item);
    QCOMPARE(info.m_lstMargin, margins);
    QCOMPARE(info.m_ItemSize, item.size());
    // The recording puts it where the canvas shows it (a centred item may
    // round the other way by a pixel).
    frame.onCalculationRect();
    QCOMPARE(frame.itemRect().size(), item.size());
    QVERIFY2((frame.itemRect().topLeft() - item.topLeft()).manhattanLength() <= 2,
        qPrintable(QString("%1,%2").arg(frame.itemRect().x()).arg(frame.itemRect().y())));
}

void tst_WatermarkEditor::readOnlyIgnoresTheMouse()
{
    WatermarkEditorFrame frame;
    WaterMarkInfo info;
    frame.setReadOnly();
    frame.setFixedSize(130, 80);
    frame.show();
    frame.setItemImage(logo(), &info);
    // A preview shows the item at its own size in the middle.
    QTRY_COMPARE(frame.itemRect().size(), QSize(130 - int(30 * YkResourceMgr::getZoomDPI()),
        80 - int(30 * YkResourceMgr::getZoomDPI())));
    const QRect before = frame.itemRect();
    const WaterMarkInfo stored = info;
    // Starts inside the item, which would move an editable one; the next drag starts at its
    // corner, which would resize it.
    dragOn(&frame, before.center(), before.center() + QPoint(40, 20));
    dragOn(&frame, before.bottomRight(), before.bottomRight() + QPoint(40, 20));
    QCOMPARE(frame.itemRect(), before);
    QVERIFY(info == stored);
}

void tst_WatermarkEditor::okButtonAcceptsOncePerPress()
{
    WatermarkEditorFrame frame;
    WaterMarkInfo info;
    showLogo(frame, info);
    frame.setShowOKButton(true);
    QSignalSpy accepted(&frame, &WatermarkEditorFrame::sgAcceptDlg);
    // Read only after showLogo has placed the item, since the button's position follows the
    // item's.
    const QRect ok = frame.okButtonRect();
    // Below the item, centred under it.
    QVERIFY(ok.top() > frame.itemRect().bottom());
    QCOMPARE(ok.center().x(), frame.itemRect().center().x());
    sendMouse(&frame, QEvent::MouseButtonPress, ok.center());
    sendMouse(&frame, QEvent::MouseButtonRelease, ok.center());
    QCOMPARE(accepted.count(), 1);
    sendMouse(&frame, QEvent::MouseButtonPress, frame.itemRect().center());
    QCOMPARE(accepted.count(), 1);
}

void tst_WatermarkEditor::smallBackgroundGivesMinimumCanvas()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("area.png");
    QImage area(200, 100, QImage::Format_RGB32);
    area.fill(Qt::darkGreen);
    QVERIFY(area.save(path));
    WatermarkEditorFrame frame;
    frame.loadBackground(path);
    const double zoom = YkResourceMgr::getZoomDPI();
    // The 200 x 100 picture is below the minimum of 350 x 250, which is scaled by the zoom and
    // truncated to whole pixels.
    QCOMPARE(frame.size(), QSize(int(350 * zoom), int(250 * zoom)));
    QVERIFY(!QFileInfo::exists(path));
    WaterMarkInfo info;
    info.m_lstMargin = {0, -1, -1, 0};
    frame.show();
    frame.setItemImage(logo(), &info);
    // Margins are measured from the picture, centred in the canvas.
    QTRY_VERIFY(!frame.itemRect().isEmpty());
    QCOMPARE(frame.areaRect().size(), QSize(200, 100));
    QCOMPARE(frame.itemRect().topLeft(), frame.areaRect().topLeft());
    // At zoom 1 the area spans x 75..274 and y 75..174, so its centre is (174, 124), the same as
    // 349 / 2 and 249 / 2 in whole numbers.
    QCOMPARE(frame.areaRect().center(), QPoint((frame.width() - 1) / 2, (frame.height() - 1) / 2));
    // A file that is not a picture leaves the canvas and is still removed.
    QFile bad(path);
    QVERIFY(bad.open(QIODevice::WriteOnly) && bad.write("not a picture") > 0);
    // Closing flushes the buffered text, so loadBackground finds the bytes on disk.
    bad.close();
    frame.loadBackground(path);
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(frame.size(), QSize(int(350 * zoom), int(250 * zoom)));
}

void tst_WatermarkEditor::marginsNamePositions_data()
{
    QTest::addColumn<QList<int>>("margins");
    QTest::addColumn<int>("cell");
    for (int cell = 0; cell < 9; ++cell) {
        QList<int> margins;
        // The margins come from the cell itself, so these nine rows check that marginsToCell
        // undoes cellToMargins.
        DlgWatermarkManage::cellToMargins(cell, margins);
        QTest::addRow("grid cell %d", cell) << margins << cell;
    }
    QTest::newRow("any top and left margins are top-left") << QList<int>{10, -1, -1, 300} << 0;
    QTest::newRow("record default") << QList<int>{-1, 60, 60, -1} << 8;
    // A margin of 0 still counts as set; only -1 means the side is unused.
    QTest::newRow("placed flush bottom-left") << QList<int>{-1, -1, 0, 0} << 6;
}

void tst_WatermarkEditor::marginsNamePositions()
{
    QFETCH(QList<int>, margins);
    QFETCH(int, cell);
    QCOMPARE(DlgWatermarkManage::marginsToCell(margins), cell);
}

void tst_WatermarkEditor::previewFrameSize()
{
    // The border is 30 scaled by the zoom while the picture's size is not: 200 + 45 = 245 and 100
    // + 45 = 145.
    QCOMPARE(DlgWatermarkManage::previewFrameSize(200, 100, 1.5), QSize(245, 145));
    QCOMPARE(DlgWatermarkManage::previewFrameSize(200, 100, 1.0), QSize(230, 130));
}

QTEST_MAIN(tst_WatermarkEditor)
#include "tst_WatermarkEditor.moc"
