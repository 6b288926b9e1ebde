/*
 * Checks three moving widgets by creating each one without a parent and reading its getters, its
 * animation or the pixels of a grab. The button cases send enter and leave events directly and
 * then let the width animation run. The picture cases write their files into one shared temporary
 * directory, which initTestCase verifies first, and the frame sequences each get a sub-folder so
 * that equal file names do not collide. Where a timer or an animation has to advance, the QTRY
 * macros and the wait helpers run the event loop.
 */
#include <QMovie>
#include <QPropertyAnimation>
#include <QTest>
#include <QAbstractAnimation>
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include "Framework/YkResourceMgr.h"
#include "uikit/AnimationBtn.h"
#include "uikit/GifLabel.h"
#include "uikit/LabelForGif.h"
#include "support/PostedEvents.h"

// The widgets that move: the hover button's width, the PNG-sequence label's
// frames and the movie label's painting.
class TestAnimatedWidgets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void buttonExpandsToTextWidth();
    void buttonHoverAnimates();
    void buttonKeepExpanded();
    void buttonSecondSetTextShowsAtOnce();
    void gifLabelCyclesFrames();
    void gifLabelDefaultCountShowsFrameZero();
    void gifLabelIntervalFloorStopsTimer();
    void gifLabelMissingFrameKeepsPicture();
    void labelForGifStretchesFrame();

private:
    // An invalid colour leaves a gap: that index gets no file, while later pictures keep their
    // numbers.
    void writeFrames(const QString &folder, const QList<QColor> &colours);
    QTemporaryDir m_dir;
};

void TestAnimatedWidgets::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestAnimatedWidgets::writeFrames(const QString &folder, const QList<QColor> &colours)
{
    QDir().mkpath(folder);
    for (int i = 0; i < colours.size(); ++i) {
        if (!colours.at(i).isValid())
            continue;
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colours.at(i));
        QVERIFY(image.save(folder + QString("/buy%1.png").arg(i)));
    }
}

void TestAnimatedWidgets::buttonExpandsToTextWidth()
{
    AnimationBtn button(nullptr);
    QCOMPARE(button.btnSize(), QSize(40, 40));
    QCOMPARE(button.maximumSize(), QSize(40, 40));
    button.setText(QString()); // what generated form code does first
    button.setText("Video Compressor");
    // While the button is collapsed its caption is held back, so text() stays empty.
    QCOMPARE(button.text(), QString());
    const int textWidth = button.fontMetrics().horizontalAdvance("Video Compressor");
    // The expanded width is the collapsed 40 plus a zoom-scaled margin plus the caption. With a
    // zoom of 1.5 and a caption of 110 pixels that is 40 + int(24 + 110) = 174.
    const int expected = 40 + int(YkResourceMgr::getZoomDPI() * 16 + textWidth);
    button.setExpanded(true);
    QCOMPARE(button.maximumSize(), QSize(expected, 40));
    QCOMPARE(button.sizeHint(), QSize(expected, 40));
    QCOMPARE(button.text(), QString("Video Compressor"));
    button.setExpanded(false);
    QCOMPARE(button.maximumSize(), QSize(40, 40));
    QCOMPARE(button.text(), QString());
    QCOMPARE(button.sizeHint(), QSize(40, 40));
}

void TestAnimatedWidgets::buttonHoverAnimates()
{
    AnimationBtn button(nullptr);
    button.setText("Sound Booster");
    QEvent enter(QEvent::Enter);
    // sendEvent delivers the event before it returns, so the animation's state can be read on the
    // next lines without waiting.
    QApplication::sendEvent(&button, &enter);
    QPropertyAnimation *animation = button.widthAnimation();
    QCOMPARE(animation->state(), QAbstractAnimation::Running);
    QCOMPARE(animation->duration(), 300);
    QCOMPARE(animation->startValue().toSize(), QSize(40, 40));
    QVERIFY(button.isExpanded());
    // The animation needs a running event loop to advance, which QTRY_COMPARE provides while it
    // polls.
    QTRY_COMPARE(animation->state(), QAbstractAnimation::Stopped);
    QVERIFY(button.maximumWidth() > 100);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    // The collapse takes 100 ms against 300 for the expansion. No event loop runs between the
    // leave event and the next two checks, so the flag and the caption must change at the start of
    // the collapse, not at its end.
    QCOMPARE(animation->duration(), 100);
    QVERIFY(!button.isExpanded());
    QCOMPARE(button.text(), QString());
    // A collapse begins at the collapsed size.
    QTRY_COMPARE(button.maximumSize(), QSize(40, 40));
}

void TestAnimatedWidgets::buttonKeepExpanded()
{
    AnimationBtn button(nullptr);
    button.setText("More");
    button.setKeepExpanded(true);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&button, &enter);
    QTRY_COMPARE(button.widthAnimation()->state(), QAbstractAnimation::Stopped);
    // Taken only after the animation has stopped, so this is the final expanded size and not one
    // from the middle.
    const QSize expanded = button.maximumSize();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    // Gives a collapse that was wrongly queued the chance to start before the checks that nothing
    // moved.
    QVERIFY(waitForPostedEvents());
    QCOMPARE(button.widthAnimation()->state(), QAbstractAnimation::Stopped);
    QVERIFY(button.isExpanded());
    QCOMPARE(button.maximumSize(), expanded);
    QCOMPARE(button.text(), QString("More"));
    // Entering again starts the expansion from the collapsed size.
    QApplication::sendEvent(&button, &enter);
    QCOMPARE(button.widthAnimation()->startValue().toSize(), QSize(40, 40));
}

void TestAnimatedWidgets::buttonSecondSetTextShowsAtOnce()
{
    AnimationBtn button(nullptr);
    button.setText("Media Converter");
    // The first non-empty caption becomes the hover text; a later one is shown at once and does
    // not replace it. An empty first caption does not count, as buttonExpandsToTextWidth shows.
    button.setText("Other");
    QCOMPARE(button.text(), QString("Other"));
    QCOMPARE(button.hoverText(), QString("Media Converter"));
    button.setExpanded(true);
    QCOMPARE(button.text(), QString("Media Converter"));
}

void TestAnimatedWidgets::gifLabelCyclesFrames()
{
    const QString folder = m_dir.filePath("cycle");
    writeFrames(folder, {Qt::red, Qt::green, Qt::blue});
    GifLabel label(nullptr);
    label.resize(16, 16);
    label.setImgBaseName(folder + "/anything.png");
    label.setImgCount(3);
    label.start();
    QCOMPARE(label.currentFrame(), 0);
    QCOMPARE(label.grab().toImage().pixelColor(8, 8), QColor(Qt::red));
    QList<int> seen;
    // Starting from frame 0 of three, four steps give 1, 2, 0, 1, so the step after the last index
    // wraps. The loop does not return to the event loop, so the timer cannot add steps of its own.
    for (int i = 0; i < 4; ++i) {
        label.nextFrame();
        seen.append(label.currentFrame());
    }
    QCOMPARE(seen, QList<int>({1, 2, 0, 1}));
    QCOMPARE(label.grab().toImage().pixelColor(8, 8), QColor(Qt::green));
    // The timer drives the same steps.
    QTRY_VERIFY(label.currentFrame() != 1);
    // A negative index ends at frame 0 and is not wrapped; counting -4 round three frames would
    // give 2.
    label.showFrame(-4);
    QCOMPARE(label.currentFrame(), 0);
}

void TestAnimatedWidgets::gifLabelDefaultCountShowsFrameZero()
{
    const QString folder = m_dir.filePath("single");
    writeFrames(folder, {Qt::red, Qt::green});
    GifLabel label(nullptr);
    label.setImgBaseName(folder + "/x.png");
    // setImgCount is deliberately absent here: the second picture in the folder is not discovered,
    // and stepping stays at frame 0.
    label.start();
    label.nextFrame();
    label.nextFrame();
    QCOMPARE(label.currentFrame(), 0);
}

void TestAnimatedWidgets::gifLabelIntervalFloorStopsTimer()
{
    const QString folder = m_dir.filePath("interval");
    writeFrames(folder, {Qt::red, Qt::green});
    GifLabel label(nullptr);
    label.setImgBaseName(folder + "/x.png");
    label.setImgCount(2);
    label.start();
    // The request for 5 is raised to the floor of 20, and the call also halts the running timer
    // until start() is called again.
    label.setFrameInterval(5);
    QCOMPARE(label.frameInterval(), 20);
    QCOMPARE(label.property("nInterval").toInt(), 20);
    const int frame = label.currentFrame();
    QVERIFY(waitPastTimers(60)); // three intervals
    QCOMPARE(label.currentFrame(), frame); // stopped
    label.start();
    QTRY_COMPARE(label.currentFrame(), 1);
}

void TestAnimatedWidgets::gifLabelMissingFrameKeepsPicture()
{
    const QString folder = m_dir.filePath("gap");
    // The invalid middle colour means that buy0.png and buy2.png exist but buy1.png does not.
    writeFrames(folder, {Qt::red, QColor(), Qt::blue});
    GifLabel label(nullptr);
    label.resize(16, 16);
    label.setImgBaseName(folder + "/x.png");
    label.setImgCount(3);
    label.showFrame(0);
    label.showFrame(1);
    // The index moves on to 1 even though there is no picture to load, so the red one of frame 0
    // stays visible.
    QCOMPARE(label.currentFrame(), 1);
    QCOMPARE(label.grab().toImage().pixelColor(8, 8), QColor(Qt::red));
    label.showFrame(2);
    QCOMPARE(label.grab().toImage().pixelColor(8, 8), QColor(Qt::blue));
}

void TestAnimatedWidgets::labelForGifStretchesFrame()
{
    // A 64 x 64 frame: left half red, right half blue.
    QImage frame(64, 64, QImage::Format_ARGB32);
    frame.fill(Qt::red);
    for (int y = 0; y < 64; ++y)
        for (int x = 32; x < 64; ++x)
            frame.setPixelColor(x, y, Qt::blue);
    QVERIFY(frame.save(m_dir.filePath("frame.png")));
    QMovie movie(m_dir.filePath("frame.png"));
    QVERIFY(movie.isValid());
    LabelForGif label(nullptr);
    label.resize(120, 40);
    label.setMovie(&movie);
    label.setScaledContents(true);
    // Loads the only frame without starting the movie, so that there is a picture to paint when
    // the label is grabbed.
    movie.jumpToFrame(0);
    const QImage image = label.grab().toImage();
    // Stretching 64 x 64 to 120 x 40 moves the colour border from x = 32 to 32 * 120 / 64 = 60, so
    // 50 is red and 70 is blue. The points at x = 10 and 115 are both covered only if the aspect
    // ratio is dropped, because a picture that kept it would be just 40 wide.
    QCOMPARE(image.pixelColor(10, 35), QColor(Qt::red));
    QCOMPARE(image.pixelColor(50, 20), QColor(Qt::red));
    QCOMPARE(image.pixelColor(70, 20), QColor(Qt::blue));
    QCOMPARE(image.pixelColor(115, 35), QColor(Qt::blue));
}

// Supplies main() with the QApplication that widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestAnimatedWidgets)
#include "tst_AnimatedWidgets.moc"
