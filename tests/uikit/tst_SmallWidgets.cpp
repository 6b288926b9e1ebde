/*
 * Checks three small widgets by what they show: a two-button switch, a frame that scales a picture
 * into itself, and a scroll area that jumps to a child. The switch tests compare button visibility
 * with the clicked signal, which follows user clicks and toggle() but not setChecked(). The frame
 * tests render into a white image and measure where a solid red picture lands. The scroll tests
 * read the scroll bar's value straight after the call, so the area needs its final size on screen
 * first.
 */
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QTest>
#include <QColor>
#include <QFrame>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include "uikit/GwSwitchButton.h"
#include "uikit/ThumbFrame.h"
#include "uikit/YkAutoMoveScrollArea.h"

// The switch, the image frame and the auto-scrolling area, checked on screen.
class TestSmallWidgets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void switchShowsOneButton();
    void switchToggleTwice();
    void switchSetSameStateIsSilent();
    void switchRetranslates();
    void thumbPlacement_data();
    void thumbPlacement();
    void thumbEmptyPathPaintsNothing();
    void scrollToWidget_data();
    void scrollToWidget();

private:
    QString picture(int width, int height);
    // Removed with its contents when the test object is destroyed, so the pictures need no cleanup
    // of their own.
    QTemporaryDir m_dir;
};

void TestSmallWidgets::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, which is wanted since picture() writes
    // into this folder.
    QVERIFY(m_dir.isValid());
}

QString TestSmallWidgets::picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The size is the file name, so asking twice for 101 by 200 rewrites the same "101x200.png".
    const QString path = m_dir.filePath(QString("%1x%2.png").arg(width).arg(height));
    image.save(path);
    return path;
}

void TestSmallWidgets::switchShowsOneButton()
{
    GwSwitchButton sw(nullptr);
    QCOMPARE(sw.size(), QSize(94, 18));
    sw.show();
    auto *on = sw.findChild<QToolButton *>("btnOn");
    auto *off = sw.findChild<QToolButton *>("btnOff");
    // Created before setChecked() so that the count of 0 below proves that setting the state from
    // code sends nothing.
    QSignalSpy clicked(&sw, &GwSwitchButton::clicked);
    sw.setChecked(true);
    QVERIFY(on->isVisible());
    QVERIFY(!off->isVisible());
    QCOMPARE(clicked.count(), 0);
    // Clicking the visible "on" button switches to off: it hides itself, shows its counterpart and
    // sends the new state, false.
    QTest::mouseClick(on, Qt::LeftButton);
    QVERIFY(!on->isVisible());
    QVERIFY(off->isVisible());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toBool(), false);
    QTest::mouseClick(off, Qt::LeftButton);
    QVERIFY(on->isVisible());
    QCOMPARE(clicked.at(1).at(0).toBool(), true);
}

void TestSmallWidgets::switchToggleTwice()
{
    GwSwitchButton sw(nullptr);
    sw.show();
    // Fixes the starting state, so that the two toggles must report true and then false.
    sw.setChecked(false);
    QSignalSpy clicked(&sw, &GwSwitchButton::clicked);
    sw.toggle();
    QVERIFY(sw.findChild<QToolButton *>("btnOn")->isVisible());
    sw.toggle();
    QVERIFY(sw.findChild<QToolButton *>("btnOff")->isVisible());
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked.at(0).at(0).toBool(), true);
    QCOMPARE(clicked.at(1).at(0).toBool(), false);
}

void TestSmallWidgets::switchSetSameStateIsSilent()
{
    GwSwitchButton sw(nullptr);
    sw.show();
    sw.setChecked(true);
    QSignalSpy clicked(&sw, &GwSwitchButton::clicked);
    sw.setChecked(true);
    QVERIFY(sw.findChild<QToolButton *>("btnOn")->isVisible());
    QVERIFY(!sw.findChild<QToolButton *>("btnOff")->isVisible());
    QCOMPARE(clicked.count(), 0);
}

void TestSmallWidgets::switchRetranslates()
{
    GwSwitchButton sw(nullptr);
    sw.setChecked(true);
    auto *on = sw.findChild<QToolButton *>("btnOn");
    auto *off = sw.findChild<QToolButton *>("btnOff");
    // Marker texts make sure that ON and OFF below come from retranslateUi() and not from
    // construction. Both are restored, including that of the hidden button.
    on->setText("x");
    off->setText("y");
    sw.retranslateUi();
    QCOMPARE(on->text(), QString("ON"));
    QCOMPARE(off->text(), QString("OFF"));
}

void TestSmallWidgets::thumbPlacement_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<QRect>("drawn");
    // The height fits at scale 1, and the width of 101 is raised to 102. Centred, that starts at
    // (200 - 102) / 2 = 49 and ends at 150, as the corners here are inclusive.
    QTest::newRow("narrow, widened to even")
        << QSize(101, 200) << QSize(200, 200) << 0 << 0 << QRect(QPoint(49, 0), QPoint(150, 199));
    // Full width 201 gives a height of 100, half of it rounded down. The one spare row of the 101
    // stays at the top, so the picture covers rows 1 to 100.
    QTest::newRow("wide, fills width")
        << QSize(100, 50) << QSize(201, 101) << 0 << 0 << QRect(QPoint(0, 1), QPoint(200, 100));
    // The margins leave 200 - 10 - 30 = 160 pixels, so the square covers x from 10 to 169 and,
    // centred in the height, y from 20 to 179.
    QTest::newRow("margins") << QSize(50, 50) << QSize(200, 200) << 10 << 30
                             << QRect(QPoint(10, 20), QPoint(169, 179));
}

void TestSmallWidgets::thumbPlacement()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, frame);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(QRect, drawn);
    ThumbFrame thumb(nullptr);
    thumb.setStyleSheet("background: white");
    thumb.setAttribute(Qt::WA_StyledBackground, false);
    thumb.resize(frame);
    thumb.setLeftmargin(left);
    thumb.setRightmargin(right);
    // QFETCH declares a local variable called picture that hides the method, hence this->.
    thumb.m_strImagePath = this->picture(picture.width(), picture.height());
    QImage image(frame, QImage::Format_RGB32);
    image.fill(Qt::white);
    thumb.render(&image);
    // Grows into the bounding box of the red pixels; it stays a null rectangle if nothing was
    // drawn. The limits below leave out strongly blended edge pixels, for example (255, 128, 128).
    QRect red;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60)
                red |= QRect(x, y, 1, 1);
        }
    }
    QCOMPARE(red, drawn);
}

void TestSmallWidgets::thumbEmptyPathPaintsNothing()
{
    ThumbFrame thumb(nullptr);
    // A box frame would draw visible lines, so an all-white image shows that the frame is left out
    // too when there is no path.
    thumb.setFrameShape(QFrame::Box);
    thumb.resize(50, 50);
    QImage image(50, 50, QImage::Format_RGB32);
    image.fill(Qt::white);
    // DrawChildren without DrawWindowBackground keeps the widget's background out of the image.
    thumb.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            QCOMPARE(image.pixel(x, y), QColor(Qt::white).rgb());
}

void TestSmallWidgets::scrollToWidget_data()
{
    QTest::addColumn<int>("childY");
    QTest::addColumn<int>("startValue");
    QTest::addColumn<int>("finalValue");
    QTest::newRow("from the top") << 1000 << 0 << 1000;
    QTest::newRow("from below") << 1000 << 1500 << 1000;
    // The content is 2000 high and the viewport 400, so the bar ends at 1600 and the child at 1800
    // cannot reach the top.
    QTest::newRow("near the end") << 1800 << 0 << 1600;
    QTest::newRow("already at the top") << 600 << 600 << 600;
}

void TestSmallWidgets::scrollToWidget()
{
    QFETCH(int, childY);
    QFETCH(int, startValue);
    QFETCH(int, finalValue);
    YkAutoMoveScrollArea area(nullptr);
    // Without a frame and a horizontal bar the viewport keeps the area's full height of 400, on
    // which the expected values rest.
    area.setFrameShape(QFrame::NoFrame);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setFixedSize(300, 2000);
    auto *child = new QWidget(content);
    child->setGeometry(0, childY, 300, 100);
    // The area takes ownership of content, and content owns child, so neither is deleted here.
    area.setWidget(content);
    area.resize(320, 400);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QCOMPARE(area.viewport()->height(), 400);
    // The range has to be known by now, otherwise the bar would clamp the start value.
    area.verticalScrollBar()->setValue(startValue);
    area.scrollToWidget(child, 0, 0);
    QCOMPARE(area.verticalScrollBar()->value(), finalValue);
}

QTEST_MAIN(TestSmallWidgets)
#include "tst_SmallWidgets.moc"
