// The round GIF-background button: what the user sees (still icon or
// animation) and when it reports a click, driven by mouse events on its
// label as the window system would deliver them.

#include "Framework/YkResourceMgr.h"
#include "settings/ui/GwButtonGifBg.h"
#include "uikit/LabelForGif.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QMovie>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QEnterEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// Each test function and data row gets a new button from init(), so neither a playing animation
// nor a radius fixed by an earlier move carries over. Events go straight to the label inside the
// button, in label coordinates, and the outcome is read from the button's state, the label's
// content and the clicked signal.
class TstGwButtonGifBg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hitCircle_data();
    void hitCircle();
    void releaseClicksOnlyWhileAnimating();
    void clickWithoutMoveWhereThePointerRests_data();
    void clickWithoutMoveWhereThePointerRests();
    void radiusZeroIsHalfTheShorterSideFixedAtFirstMove();
    void leaveAndFocusLossShowTheStillIcon();
    void disabledChangesNothing();
    void newAnimationResizesAndCentresAtOnce_data();
    void newAnimationResizesAndCentresAtOnce();

private:
    QString image(const QString &name, QSize size);
    void move(QPoint pos);
    void release(QPoint pos);
    // Uses the label's current size, so it has to be asked again after setGifBg() has resized the
    // label.
    QPoint centre() const { return QPoint(m_pLabel->width() / 2, m_pLabel->height() / 2); }

    // Holds the generated pictures and removes them when the test object is destroyed.
    QTemporaryDir m_dir;
    GwButtonGifBg *m_pButton = nullptr;
    LabelForGif *m_pLabel = nullptr;
};

// Writes a plain red PNG of the given size and returns its path. Only the size matters to the
// tests; a name used again overwrites the earlier file.
QString TstGwButtonGifBg::image(const QString &name, QSize size)
{
    const QString path = m_dir.filePath(name);
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::red);
    img.save(path, "PNG");
    return path;
}

void TstGwButtonGifBg::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TstGwButtonGifBg::init()
{
    m_pButton = new GwButtonGifBg;
    m_pButton->resize(100, 80);
    m_pButton->setNormalIcon(image("still.png", QSize(40, 40)));
    // Half of 80 x 80, centred in the 100 x 80 button, puts the label at (30, 20). The radius is
    // still 0 here and becomes 20 with the first move.
    m_pButton->setGifBg(image("anim.png", QSize(80, 80))); // a 40 x 40 label
    m_pLabel = m_pButton->findChild<LabelForGif *>();
    // If this fails, Qt Test skips the test function, so no test runs with a null label.
    QVERIFY(m_pLabel);
}

void TstGwButtonGifBg::cleanup()
{
    // The label is a child of the button and goes with it; both pointers are stale until the next
    // init().
    delete m_pButton;
}

// Sends a hover move, with no button held. Qt passes such moves on only to widgets with mouse
// tracking, so the tests depend on the label having it. sendEvent() returns after the event is
// handled, so the effects can be checked at once.
void TstGwButtonGifBg::move(QPoint pos)
{
    QMouseEvent event(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_pLabel, &event);
}

void TstGwButtonGifBg::release(QPoint pos)
{
    // On a release, the released button is given as the cause but no longer counts among the held
    // ones.
    QMouseEvent event(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_pLabel, &event);
}

void TstGwButtonGifBg::hitCircle_data()
{
    QTest::addColumn<QPoint>("offset"); // from the centre; radius 20
    QTest::addColumn<bool>("inside");
    QTest::newRow("centre") << QPoint(0, 0) << true;
    QTest::newRow("exactly at the radius") << QPoint(20, 0) << true;
    QTest::newRow("diagonal inside") << QPoint(14, 14) << true; // 19.8 truncates to 19
    // The circle includes its edge: a distance of 20 is still inside, 21 is not.
    QTest::newRow("one past the radius") << QPoint(21, 0) << false;
    // The distance is about 28.3, so the label's corners lie outside although they belong to its
    // rectangle.
    QTest::newRow("corner") << QPoint(-20, -20) << false;
}

void TstGwButtonGifBg::hitCircle()
{
    QFETCH(QPoint, offset);
    QFETCH(bool, inside);
    move(centre() + offset);
    QCOMPARE(m_pButton->isPlaying(), inside);
    QCOMPARE(m_pLabel->movie() != nullptr && m_pLabel->movie()->state() == QMovie::Running, inside);
}

void TstGwButtonGifBg::releaseClicksOnlyWhileAnimating()
{
    QSignalSpy clicked(m_pButton, &GwButtonGifBg::clicked);
    // Nothing is playing yet, so this release must not count as a click.
    release(QPoint(0, 0));
    QCOMPARE(clicked.count(), 0);
    move(centre());
    release(centre());
    QCOMPARE(clicked.count(), 1);
    move(QPoint(0, 0)); // outside the circle: still icon again
    QVERIFY(!m_pButton->isPlaying());
    QVERIFY(!m_pLabel->pixmap(Qt::ReturnByValue).isNull());
    release(QPoint(0, 0));
    QCOMPARE(clicked.count(), 1);
}

void TstGwButtonGifBg::clickWithoutMoveWhereThePointerRests_data()
{
    // The window came up under a pointer that stays still: the label learns
    // where the pointer is from its entry or from the press itself.
    QTest::addColumn<int>("first"); // QEvent::Type before the release
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<int>("clicks");
    QTest::newRow("entered inside") << int(QEvent::Enter) << QPoint(5, 5) << 1;
    QTest::newRow("pressed inside") << int(QEvent::MouseButtonPress) << QPoint(0, 0) << 1;
    QTest::newRow("entered outside") << int(QEvent::Enter) << QPoint(-20, -20) << 0;
    QTest::newRow("pressed outside") << int(QEvent::MouseButtonPress) << QPoint(21, 0) << 0;
}

void TstGwButtonGifBg::clickWithoutMoveWhereThePointerRests()
{
    QFETCH(int, first);
    QFETCH(QPoint, offset);
    QFETCH(int, clicks);
    QSignalSpy clicked(m_pButton, &GwButtonGifBg::clicked);
    const QPoint pos = centre() + offset;
    // Only the enter rows check the state before the press, to show that entering alone starts the
    // animation. The expected click count doubles as the expected playing state.
    if (first == QEvent::Enter) {
        QEnterEvent enter(pos, m_pLabel->mapToGlobal(pos), m_pLabel->mapToGlobal(pos));
        QApplication::sendEvent(m_pLabel, &enter);
        QCOMPARE(m_pButton->isPlaying(), clicks == 1);
    }
    // The press is sent in the enter rows too, so that the release completes an ordinary click.
    QMouseEvent press(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_pLabel, &press);
    release(pos);
    QCOMPARE(clicked.count(), clicks);
}

void TstGwButtonGifBg::radiusZeroIsHalfTheShorterSideFixedAtFirstMove()
{
    m_pButton->setGifBg(image("wide.png", QSize(120, 60)));
    // Setting an animation does not fix the radius; it stays 0 until the pointer first moves.
    QCOMPARE(m_pButton->radius(), 0);
    move(centre());
    // The 120 x 60 picture gives a 60 x 30 label, and half of its shorter side is 15.
    QCOMPARE(m_pButton->radius(), 15);
    m_pButton->setGifBg(image("big.png", QSize(160, 160)));
    // The label is now 80 x 80, which would give a radius of 40. A point 16 from the centre tells
    // the two apart: it is outside only if the 15 was kept.
    move(centre() + QPoint(16, 0));
    QCOMPARE(m_pButton->radius(), 15);
    QVERIFY(!m_pButton->isPlaying());
}

void TstGwButtonGifBg::leaveAndFocusLossShowTheStillIcon()
{
    for (QEvent::Type type : {QEvent::Leave, QEvent::FocusOut}) {
        // Starts the animation again in each round, since the round before ended on the still
        // icon.
        move(centre());
        QVERIFY(m_pButton->isPlaying());
        // Focus handlers cast the event to QFocusEvent, so a plain QEvent of this type would not
        // do.
        if (type == QEvent::FocusOut) {
            QFocusEvent event(type);
            QApplication::sendEvent(m_pLabel, &event);
        } else {
            QEvent event(type);
            QApplication::sendEvent(m_pLabel, &event);
        }
        QVERIFY(!m_pButton->isPlaying());
        QVERIFY(!m_pLabel->movie());
        QVERIFY(!m_pLabel->pixmap(Qt::ReturnByValue).isNull());
    }
}

void TstGwButtonGifBg::disabledChangesNothing()
{
    QSignalSpy clicked(m_pButton, &GwButtonGifBg::clicked);
    // Disabling the button disables its child label as well.
    m_pButton->setEnabled(false);
    move(centre());
    QVERIFY(!m_pButton->isPlaying());
    release(centre());
    QCOMPARE(clicked.count(), 0);

    // Disabled while playing: it keeps playing until enabled and left.
    m_pButton->setEnabled(true);
    move(centre());
    m_pButton->setEnabled(false);
    // QWidget drops mouse events for a disabled widget but not Leave, so this event checks more
    // than Qt's own filtering.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_pLabel, &leave);
    move(QPoint(0, 0));
    QVERIFY(m_pButton->isPlaying());
    m_pButton->setEnabled(true);
    move(QPoint(0, 0));
    QVERIFY(!m_pButton->isPlaying());
}

void TstGwButtonGifBg::newAnimationResizesAndCentresAtOnce_data()
{
    // At the test display's zoom (100 %, not above 125 %): each side of the
    // picture times 1.0 times 0.5, odd sides truncated; centred in 100 x 80.
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("label");
    QTest::newRow("square") << QSize(40, 40) << QRect(40, 30, 20, 20);
    QTest::newRow("tall") << QSize(20, 60) << QRect(45, 25, 10, 30);
    // 101 and 41 halve to 50.5 and 20.5, cut to 50 and 20. The position is then (100 - 50) / 2 =
    // 25 and (80 - 20) / 2 = 30.
    QTest::newRow("odd sides") << QSize(101, 41) << QRect(25, 30, 50, 20);
}

void TstGwButtonGifBg::newAnimationResizesAndCentresAtOnce()
{
    QFETCH(QSize, picture);
    QFETCH(QRect, label);
    // The expected rectangles hold only at the low zoom level, so a display with a higher one
    // fails here and not with a puzzling geometry.
    QVERIFY(YkResourceMgr::getZoomDPI() <= 1.25);
    QCOMPARE(m_pLabel->geometry(), QRect(30, 20, 40, 40));
    // The old animation is playing when the new one is set, and no further event is sent before
    // the geometry is checked.
    move(centre());
    m_pButton->setGifBg(image("next.png", picture));
    QCOMPARE(m_pLabel->geometry(), label);
    QCOMPARE(m_pButton->gifBg(), m_dir.filePath("next.png"));
}

QTEST_MAIN(TstGwButtonGifBg)
#include "tst_GwButtonGifBg.moc"
