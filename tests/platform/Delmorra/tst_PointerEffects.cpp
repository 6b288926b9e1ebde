// The decisions of a recording's pointer effects, without an X server: where
// a following area goes, what part of the screen a zoom shows, how long a
// click ring lives and in which colour, and what lands in the picture.

#include "ClickSoundTrack.h"
#include "KeystrokeText.h"
#include "MouseEffects.h"
#include "OverlayStage.h"
#include "RegionFollower.h"
#include "SoundFileReader.h"
#include "WhiteboardLayer.h"
#include "ZoomState.h"

#include <QColor>
#include <QFile>
#include <QTemporaryDir>
#include <QPoint>
#include <QRect>
#include <QTest>

#include <vector>

using namespace capture;

Q_DECLARE_METATYPE(capture::AreaRect)

namespace {

// Two monitors of 1920 x 1080 side by side, as the test X server has.
const AreaRect kScreen{0, 0, 3840, 1080};
// The monitors tile kScreen with no gap: the first covers x 0 to 1919 and the second starts at
// 1920. Expected positions in the follow rows come from these numbers, for example 3840 - 640 =
// 3200 as the last x for an area 640 wide.
const std::vector<AreaRect> kMonitors{{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}};
const uint32_t kRed = 0xffff0000;
const uint32_t kYellow = 0xffffff00;
// Times in these tests are in nanoseconds, so a count of milliseconds is multiplied by this.
const int64_t kMs = 1000000;

// The data tables hold QRect while the tested classes take AreaRect. QRect::width() counts both
// edge pixels, so going there and back through rect() loses nothing. Test bodies that fetch a
// column called area must write ::area to reach this function.
AreaRect area(const QRect &r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

QRect rect(const AreaRect &a)
{
    return QRect(a.x, a.y, a.nWidth, a.nHeight);
}

// A grey BGRX picture.
struct Picture
{
    // Every byte starts at 0x80, the fourth of each pixel included, so whatever a draw blends in
    // shows up as a departure from mid grey.
    Picture(int w, int h)
        : nWidth(w)
        , nHeight(h)
        , data(size_t(w) * h * 4, 0x80)
    {
    }
    // The bytes lie in the order blue, green, red, so they are read backwards for QColor.
    // Coordinates are not checked; the caller must stay inside the picture.
    QColor at(int x, int y) const
    {
        const uint8_t *p = data.data() + (size_t(y) * nWidth + x) * 4;
        return QColor(p[2], p[1], p[0]);
    }
    // Compares the three colour bytes of each pixel and skips the fourth, so a draw that changes
    // that one alone still counts as untouched.
    bool untouched() const
    {
        for (size_t i = 0; i < data.size(); i += 4) {
            if (data[i] != 0x80 || data[i + 1] != 0x80 || data[i + 2] != 0x80)
                return false;
        }
        return true;
    }
    // The source has the same size as the picture, so nothing is scaled, and with the default
    // origin screen and picture coordinates are the same numbers.
    FrameMapping identity(int x0 = 0, int y0 = 0) const
    {
        return {{x0, y0, nWidth, nHeight}, nWidth, nHeight};
    }
    int nWidth, nHeight;
    std::vector<uint8_t> data;
};

// The colours are fixed because the pixel checks lean on them: yellow over grey raises red and
// green and lowers blue, while red raises red and lowers the other two.
PointerSettings pointerSettings(bool bHighlight, bool bClicks)
{
    PointerSettings s;
    s.bHighlight = bHighlight;
    s.bClickRings = bClicks;
    s.nHighlightColor = kYellow;
    s.nClickColor = kRed;
    return s;
}

// A step covers just part of the way to the target, so the same input is repeated until the part
// shown stops moving. 200 steps leave ample room: the glide back in resetGlidesBackToTheArea has
// to end in no more than 100.
AreaRect settle(ZoomState &zoom, const AreaRect &a, const QPoint &pointer, const AreaRect &bounds)
{
    AreaRect part = a;
    for (int i = 0; i < 200; ++i)
        part = zoom.step(a, pointer.x(), pointer.y(), bounds);
    return part;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named like another plus _data first fills
// the table whose rows the other then runs through. The tests build their own objects for each
// row, so no state passes from one to the next.
class tst_PointerEffects : public QObject
{
    Q_OBJECT

private slots:
    void areaFollowsThePointer_data();
    void areaFollowsThePointer();
    void zoomValueGivesScale_data();
    void zoomValueGivesScale();
    void settledZoomShowsPart_data();
    void settledZoomShowsPart();
    void resetGlidesBackToTheArea();
    void ringLivesBriefly_data();
    void ringLivesBriefly();
    void ringColourTellsTheButton_data();
    void ringColourTellsTheButton();
    void onlyMainButtonsDrawRings();
    void highlightLiesUnderThePointer_data();
    void highlightLiesUnderThePointer();
    void clickRingIsDrawnThenGone();
    void spotlightDimsAllButThePointer();
    void plainGrabWhileNothingIsOn_data();
    void plainGrabWhileNothingIsOn();
    void resetZoomRestoresTheStartingMode();
    void keystrokesShown_data();
    void keystrokesShown();
    void keystrokesFadeAndButtonsShowBriefly();
    void clickSoundLiesAtThePress();
    void clickSoundFilesThatAreNotSound_data();
    void clickSoundFilesThatAreNotSound();
    void whiteboardParts_data();
    void whiteboardParts();
};

// The expected column holds just the top-left corner, since following must not change the size of
// the area.
void tst_PointerEffects::areaFollowsThePointer_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPoint>("expected");

    const QRect a(100, 100, 640, 480);
    QTest::newRow("fixed stays") << int(FollowFixed) << a << QPoint(1500, 900) << QPoint(100, 100);
    // The pointer is on the first monitor, yet the area stays on the second: a fixed area is held
    // to the whole screen, not to the pointer's monitor. 3500 becomes 3840 - 640 = 3200, and 900
    // becomes 1080 - 480 = 600.
    QTest::newRow("fixed is kept on the screen")
        << int(FollowFixed) << QRect(3500, 900, 640, 480) << QPoint(0, 0) << QPoint(3200, 600);
    // Half the size is taken off the pointer: 960 - 320 = 640 and 540 - 240 = 300.
    QTest::newRow("centred") << int(FollowCentred) << a << QPoint(960, 540) << QPoint(640, 300);
    QTest::newRow("centred at the top-left corner")
        << int(FollowCentred) << a << QPoint(10, 10) << QPoint(0, 0);
    // Centring would give (1590, 830). The area must not reach over to the second monitor, so x
    // stops at 1920 - 640 = 1280 and y at 600.
    QTest::newRow("centred at the first monitor's far corner")
        << int(FollowCentred) << a << QPoint(1910, 1070) << QPoint(1280, 600);
    // Twenty pixels further right the pointer is on the other monitor, and the area jumps there:
    // 1930 - 320 = 1610 is raised to 1920 rather than straddling both.
    QTest::newRow("centred just over on the second monitor")
        << int(FollowCentred) << a << QPoint(1930, 540) << QPoint(1920, 300);
    QTest::newRow("centred at the second monitor's far corner")
        << int(FollowCentred) << a << QPoint(3839, 1079) << QPoint(3200, 600);
    // The area moves only when the pointer enters a margin of a tenth of its size, here 64 pixels
    // at the sides and 48 at top and bottom. (400, 300) is clear of both.
    QTest::newRow("follow: pointer well inside, no move")
        << int(FollowPointer) << a << QPoint(400, 300) << QPoint(100, 100);
    // The area moves just far enough to put the pointer on the last pixel before the margin: 900 -
    // (640 - 64 - 1) = 325. On the left side this is 120 - 64 = 56.
    QTest::newRow("follow: pushed right") << int(FollowPointer) << a << QPoint(900, 300) << QPoint(325, 100);
    QTest::newRow("follow: pushed left") << int(FollowPointer) << a << QPoint(120, 300) << QPoint(56, 100);
    // The same sum with the height: 700 - (480 - 48 - 1) = 269, while x stays.
    QTest::newRow("follow: pushed down") << int(FollowPointer) << a << QPoint(400, 700) << QPoint(100, 269);
    QTest::newRow("follow: stops at the screen's left edge")
        << int(FollowPointer) << a << QPoint(5, 300) << QPoint(0, 100);
    // The push alone would give 1950 - 575 = 1375, across the border. The pointer's monitor
    // decides the limits, so x is raised to 1920.
    QTest::newRow("follow: onto the second monitor, whole")
        << int(FollowPointer) << QRect(1200, 100, 640, 480) << QPoint(1950, 300) << QPoint(1920, 100);
    // The push asks for 1079 - 431 = 648, and the monitor's bottom allows 600.
    QTest::newRow("follow: stops at the second monitor's bottom")
        << int(FollowPointer) << QRect(2500, 500, 640, 480) << QPoint(2800, 1079) << QPoint(2500, 600);
    // No monitor can hold 2000 pixels, so the limit is the whole screen: 3000 - 1000 = 2000 is cut
    // to 3840 - 2000 = 1840.
    QTest::newRow("wider than a monitor: spans the screen")
        << int(FollowCentred) << QRect(0, 0, 2000, 1000) << QPoint(3000, 500) << QPoint(1840, 0);
}

void tst_PointerEffects::areaFollowsThePointer()
{
    QFETCH(int, mode);
    QFETCH(QRect, area);
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, expected);

    // Following works from the place the area is given, so one call on a new follower shows one
    // whole move.
    RegionFollower follower(kScreen, kMonitors);
    follower.setMode(mode);
    const AreaRect placed = follower.place(::area(area), pointer.x(), pointer.y());
    QCOMPARE(rect(placed), QRect(expected, area.size()));
}

// Zooming out multiplies the size by 1 + zoom / 100, and zooming in divides it by 1 + |zoom| /
// 100, so 100 gives 2 and -100 gives 0.5. Values stop at 300 either way, which makes the scale run
// from 0.25 to 4.
void tst_PointerEffects::zoomValueGivesScale_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("kept");
    QTest::addColumn<double>("scale");

    QTest::newRow("none") << 0 << 0 << 1.0;
    QTest::newRow("out 100") << 100 << 100 << 2.0;
    QTest::newRow("out at the limit") << 300 << 300 << 4.0;
    QTest::newRow("out past the limit") << 400 << 300 << 4.0;
    QTest::newRow("in 100") << -100 << -100 << 0.5;
    QTest::newRow("in at the limit") << -300 << -300 << 0.25;
    QTest::newRow("in past the limit") << -1000 << -300 << 0.25;
}

void tst_PointerEffects::zoomValueGivesScale()
{
    QFETCH(int, zoom);
    QFETCH(int, kept);
    QFETCH(double, scale);

    ZoomState state(0.25);
    state.setZoom(zoom);
    QCOMPARE(state.zoom(), kept);
    // The raw value goes in here, not the kept one, so scaleFor() has to apply the limit by itself
    // as well: 400 must give 4, not 5.
    QCOMPARE(ZoomState::scaleFor(zoom), scale);
}

// Zooming in centres on the pointer and stays inside the area; zooming out centres on the area,
// ignores the pointer and stays inside the bounds.
void tst_PointerEffects::settledZoomShowsPart_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<QRect>("expected");

    const QRect a(100, 100, 640, 480);
    const QRect monitor(0, 0, 1920, 1080);
    QTest::newRow("no zoom: the area") << 0 << a << QPoint(420, 340) << monitor << a;
    // Half of 640 x 480 is 320 x 240, and around (420, 340) that starts at (420 - 160, 340 - 120)
    // = (260, 220).
    QTest::newRow("in: around the pointer")
        << -100 << a << QPoint(420, 340) << monitor << QRect(260, 220, 320, 240);
    QTest::newRow("in: kept inside the area at its corner")
        << -100 << a << QPoint(100, 100) << monitor << QRect(100, 100, 320, 240);
    // x follows the pointer only up to the area's right side, 740 - 320 = 420. y is still free and
    // follows it to 220.
    QTest::newRow("in: pointer outside the area")
        << -100 << a << QPoint(2000, 340) << monitor << QRect(420, 220, 320, 240);
    QTest::newRow("in: four times") << -300 << a << QPoint(420, 340) << monitor << QRect(340, 280, 160, 120);
    QTest::newRow("out: around the area")
        << 100 << QRect(640, 300, 640, 480) << QPoint(0, 0) << monitor << QRect(320, 60, 1280, 960);
    // Four times the area would be 2560 x 1920. The monitor's height limits it to 1080, and the
    // width shrinks along to 1440 so that the picture keeps its 4:3 shape.
    QTest::newRow("out: no further than the monitor")
        << 300 << QRect(640, 300, 640, 480) << QPoint(0, 0) << monitor << QRect(240, 0, 1440, 1080);
    // Around the area's centre (1600, 840) the part would start at (960, 360). The monitor allows
    // no more than 1920 - 1280 = 640 and 1080 - 960 = 120.
    QTest::newRow("out: kept inside the bounds")
        << 100 << QRect(1280, 600, 640, 480) << QPoint(0, 0) << monitor << QRect(640, 120, 1280, 960);
}

void tst_PointerEffects::settledZoomShowsPart()
{
    QFETCH(int, zoom);
    QFETCH(QRect, area);
    QFETCH(QPoint, pointer);
    QFETCH(QRect, bounds);
    QFETCH(QRect, expected);

    ZoomState state(0.25);
    state.setZoom(zoom);
    QCOMPARE(rect(settle(state, ::area(area), pointer, ::area(bounds))), expected);
    // A zoom that has come to rest still counts as active, as the part shown differs from the area
    // until the zoom is 0.
    QCOMPARE(state.isActive(), zoom != 0);
}

void tst_PointerEffects::resetGlidesBackToTheArea()
{
    const AreaRect a{100, 100, 640, 480};
    ZoomState state(0.25);
    state.setZoom(-200);
    const AreaRect zoomed = settle(state, a, QPoint(420, 340), kScreen);
    // -200 divides by three, and 640 / 3 is cut to 213.
    QCOMPARE(zoomed.nWidth, 213);

    // The zoom value drops to 0 at once, but the part shown does not: isActive() stays true until
    // the steps have brought it back.
    state.reset();
    QCOMPARE(state.zoom(), 0);
    // Back in steps, each one larger, not in one jump.
    int nWidth = zoomed.nWidth;
    int nSteps = 0;
    // The count ends the loop should the glide never finish; the check of isActive() below then
    // fails instead of the test hanging.
    while (state.isActive() && nSteps < 100) {
        const AreaRect part = state.step(a, 420, 340, kScreen);
        // Equal widths are allowed, because a small step can vanish when rounded to whole pixels.
        QVERIFY(part.nWidth >= nWidth);
        nWidth = part.nWidth;
        ++nSteps;
    }
    QVERIFY2(nSteps > 5, qPrintable(QString::number(nSteps)));
    QVERIFY(!state.isActive());
    QCOMPARE(rect(state.step(a, 420, 340, kScreen)), rect(a));
}

// A ring lives from its press up to, but not including, 450 ms. A time before the press shows
// nothing either, so a negative age must not pass for a young ring.
void tst_PointerEffects::ringLivesBriefly_data()
{
    QTest::addColumn<int>("ageMs");
    QTest::addColumn<bool>("showing");

    QTest::newRow("at the press") << 0 << true;
    QTest::newRow("soon after") << 100 << true;
    QTest::newRow("about to go") << 440 << true;
    QTest::newRow("gone at its end") << 450 << false;
    QTest::newRow("long gone") << 2000 << false;
    QTest::newRow("before the press") << -1 << false;
}

void tst_PointerEffects::ringLivesBriefly()
{
    QFETCH(int, ageMs);
    QFETCH(bool, showing);

    // The start values lie outside the accepted ranges, so a shape that reports true without
    // filling them in is caught.
    int nRadius = -1, nAlpha = -1;
    QCOMPARE(MouseEffects::ringShape(ageMs * kMs, nRadius, nAlpha), showing);
    if (showing) {
        QVERIFY(nRadius >= MouseEffects::kRingStartRadius && nRadius <= MouseEffects::kRingEndRadius);
        QVERIFY(nAlpha > 0 && nAlpha <= 255);
    }

    // The same through a recording's effects: the ring is listed while it lives.
    MouseEffects effects(pointerSettings(false, true));
    // The press is at 1000 ms rather than 0 so that the row with age -1 asks for 999 ms, a valid
    // time just before it.
    effects.addClick(MouseEffects::ButtonLeft, 10, 20, 1000 * kMs);
    QCOMPARE(int(effects.rings((1000 + ageMs) * kMs).size()), showing ? 1 : 0);
}

void tst_PointerEffects::ringColourTellsTheButton_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<uint>("clickColor");
    QTest::addColumn<uint>("ringColor");

    QTest::newRow("left: the click colour") << 1 << uint(kRed) << uint(kRed);
    QTest::newRow("middle: the click colour") << 2 << uint(kRed) << uint(kRed);
    // Each colour channel is inverted and the alpha stays full: ff0000 becomes 00ffff.
    QTest::newRow("right: the opposite colour") << 3 << uint(kRed) << 0xff00ffffu;
    QTest::newRow("right of blue") << 3 << 0xff0000ffu << 0xffffff00u;
    // The inverse of 808080 is 7f7f7f, which nobody could tell from it, so greys get a fixed blue
    // for the right button.
    QTest::newRow("right of a grey: a blue") << 3 << 0xff808080u << 0xff2f80edu;
    QTest::newRow("left: opaque whatever the alpha") << 1 << 0x00ff0000u << uint(kRed);
}

void tst_PointerEffects::ringColourTellsTheButton()
{
    QFETCH(int, button);
    QFETCH(uint, clickColor);
    QFETCH(uint, ringColor);

    QCOMPARE(uint(MouseEffects::ringColor(button, clickColor)), ringColor);
    // Checked for the click colour of every row, whatever its button: left and right must never
    // look the same.
    QVERIFY(MouseEffects::ringColor(MouseEffects::ButtonRight, clickColor)
        != MouseEffects::ringColor(MouseEffects::ButtonLeft, clickColor));
}

void tst_PointerEffects::onlyMainButtonsDrawRings()
{
    MouseEffects effects(pointerSettings(false, true));
    // X reports wheel steps as presses of buttons 4 to 7, so without this filter scrolling would
    // scatter rings over the picture.
    for (int nButton : {0, 4, 5, 6, 7, 8})
        effects.addClick(nButton, 10, 10, 0);
    // Asked 1 ms after the presses, when an accepted one would still be alive; an empty list
    // therefore means refused, not expired.
    QVERIFY(effects.rings(kMs).empty());
    effects.addClick(MouseEffects::ButtonRight, 10, 10, 0);
    QCOMPARE(int(effects.rings(kMs).size()), 1);

    MouseEffects off(pointerSettings(true, false));
    off.addClick(MouseEffects::ButtonLeft, 10, 10, 0);
    QVERIFY(off.rings(kMs).empty());
}

void tst_PointerEffects::highlightLiesUnderThePointer_data()
{
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<QRect>("source"); // part of the screen shown in a 200 x 200 picture
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPoint>("expected"); // where it lands in the picture

    QTest::newRow("on") << true << QRect(0, 0, 200, 200) << QPoint(100, 100) << QPoint(100, 100);
    QTest::newRow("on, area elsewhere")
        << true << QRect(1000, 500, 200, 200) << QPoint(1050, 520) << QPoint(50, 20);
    // 100 screen pixels fill 200 picture pixels, so offsets double: (60 - 50) * 2 = 20 and (75 -
    // 50) * 2 = 50.
    QTest::newRow("on, zoomed in twice")
        << true << QRect(50, 50, 100, 100) << QPoint(60, 75) << QPoint(20, 50);
    // The pointer sits on the first column and the last row, so most of the highlight falls
    // outside and has to be clipped to the buffer.
    QTest::newRow("on, at the picture's edge")
        << true << QRect(0, 0, 200, 200) << QPoint(0, 199) << QPoint(0, 199);
    QTest::newRow("off") << false << QRect(0, 0, 200, 200) << QPoint(100, 100) << QPoint(100, 100);
}

void tst_PointerEffects::highlightLiesUnderThePointer()
{
    QFETCH(bool, highlight);
    QFETCH(QRect, source);
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, expected);

    Picture picture(200, 200);
    MouseEffects effects(pointerSettings(highlight, false));
    effects.draw(
        picture.data.data(), picture.nWidth * 4, {area(source), 200, 200}, pointer.x(), pointer.y(), 0);
    if (!highlight) {
        QVERIFY(picture.untouched());
        return;
    }
    const QColor under = picture.at(expected.x(), expected.y());
    // Yellow must show clearly while the grey beneath still has its part, hence limits on either
    // side of 0x80 rather than an exact colour.
    QVERIFY2(under.red() > 0xa8 && under.green() > 0xa8 && under.blue() < 0x60, qPrintable(under.name()));
    // Soft: a little way out it is lighter than at the middle, and it ends.
    const int nSide = expected.x() + 30 < 200 ? expected.x() + 20 : expected.x() - 20;
    // Blue is what yellow takes away, so more blue means a weaker highlight.
    QVERIFY(picture.at(nSide, expected.y()).blue() > under.blue());
    // 60 pixels out the grey must be exact. The sample is taken on the left when the right side
    // would leave the picture.
    const int nFar = expected.x() + 60 < 200 ? expected.x() + 60 : expected.x() - 60;
    QCOMPARE(picture.at(nFar, expected.y()), QColor(0x80, 0x80, 0x80));
}

void tst_PointerEffects::clickRingIsDrawnThenGone()
{
    MouseEffects effects(pointerSettings(false, true));
    const int64_t nPress = 5000 * kMs;
    effects.addClick(MouseEffects::ButtonLeft, 100, 100, nPress);

    Picture picture(200, 200);
    const int64_t nNow = nPress + 150 * kMs;
    // The pointer is at (180, 180), well away from the press, so a ring found around (100, 100)
    // shows that it stays where the click was.
    effects.draw(picture.data.data(), picture.nWidth * 4, picture.identity(), 180, 180, nNow);
    int nRadius = 0, nAlpha = 0;
    // The radius is asked for the same age as the draw used, so the pixel checked follows the ring
    // if its growth is changed.
    QVERIFY(MouseEffects::ringShape(nNow - nPress, nRadius, nAlpha));
    const QColor onRing = picture.at(100 + nRadius, 100);
    QVERIFY2(onRing.red() > 0xc0 && onRing.green() < 0x40, qPrintable(onRing.name()));
    QCOMPARE(picture.at(100, 100), QColor(0x80, 0x80, 0x80)); // a ring, not a disc

    Picture later(200, 200);
    effects.draw(later.data.data(), later.nWidth * 4, later.identity(), 180, 180, nPress + 500 * kMs);
    QVERIFY(later.untouched());
    QVERIFY(effects.rings(nPress + 500 * kMs).empty());
}

void tst_PointerEffects::spotlightDimsAllButThePointer()
{
    MouseEffects effects(pointerSettings(false, false));
    effects.setSpotlight(true, 160);
    Picture picture(400, 300);
    effects.draw(picture.data.data(), picture.nWidth * 4, picture.identity(), 200, 150, 0);
    QCOMPARE(picture.at(200, 150), QColor(0x80, 0x80, 0x80));
    // 70 pixels out is still fully lit and 120 pixels out is dark, so the edge of the light lies
    // between them.
    QCOMPARE(picture.at(200 + 70, 150), QColor(0x80, 0x80, 0x80));
    const QColor outside = picture.at(200 + 120, 150);
    QVERIFY2(outside.red() < 0x40, qPrintable(outside.name()));
    // The corner is 250 pixels away and just as dark as the sample at 120: the dimming is even and
    // does not deepen with distance.
    QCOMPARE(picture.at(0, 0), outside);

    effects.setSpotlight(false, 160);
    Picture plain(400, 300);
    effects.draw(plain.data.data(), plain.nWidth * 4, plain.identity(), 200, 150, 0);
    QVERIFY(plain.untouched());
}

// idle means that no effect needs the picture. A follow mode counts for a screen but not for a
// window, an unknown mode counts as fixed, and a zoom counts for both.
void tst_PointerEffects::plainGrabWhileNothingIsOn_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<bool>("clicks");
    QTest::addColumn<int>("followMode");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("spotlight");
    QTest::addColumn<bool>("idle");

    QTest::newRow("nothing") << int(SourceScreen) << false << false << 0 << 0 << false << true;
    QTest::newRow("highlight") << int(SourceScreen) << true << false << 0 << 0 << false << false;
    QTest::newRow("clicks") << int(SourceScreen) << false << true << 0 << 0 << false << false;
    QTest::newRow("following") << int(SourceScreen) << false << false << 1 << 0 << false << false;
    QTest::newRow("around") << int(SourceScreen) << false << false << 2 << 0 << false << false;
    QTest::newRow("unknown mode: fixed") << int(SourceScreen) << false << false << 7 << 0 << false << true;
    QTest::newRow("a window does not follow")
        << int(SourceWindow) << false << false << 1 << 0 << false << true;
    QTest::newRow("zoom") << int(SourceScreen) << false << false << 0 << -100 << false << false;
    QTest::newRow("zoom on a window") << int(SourceWindow) << false << false << 0 << -100 << false << false;
    QTest::newRow("spotlight") << int(SourceScreen) << false << false << 0 << 0 << true << false;
}

void tst_PointerEffects::plainGrabWhileNothingIsOn()
{
    QFETCH(int, source);
    QFETCH(bool, highlight);
    QFETCH(bool, clicks);
    QFETCH(int, followMode);
    QFETCH(int, zoom);
    QFETCH(bool, spotlight);
    QFETCH(bool, idle);

    VideoSettings settings;
    settings.nSource = source;
    settings.nWidth = 640;
    settings.nHeight = 480;
    settings.pointer = pointerSettings(highlight, clicks);
    OverlayStage stage(settings, 3840, 1080);
    // Before any setter is called, only what the settings switch on can keep the stage busy.
    QVERIFY(stage.isIdle() == !(highlight || clicks));
    stage.setFollowMode(followMode);
    stage.setZoom(zoom);
    stage.setSpotlight(spotlight);
    QCOMPARE(stage.isIdle(), idle);

    // Everything switched off again: back to the plain grab.
    stage.setFollowMode(0);
    stage.setZoom(0);
    stage.setSpotlight(false);
    // Highlight and click rings come from the settings and have no switch here, so they still
    // decide after the rest is off.
    QCOMPARE(stage.isIdle(), !(highlight || clicks));
}

void tst_PointerEffects::resetZoomRestoresTheStartingMode()
{
    VideoSettings settings;
    settings.nWidth = 640;
    settings.nHeight = 480;
    settings.pointer.nFollowMode = FollowCentred;
    // The stage has to remember the mode it was built with, since setFollowMode() below replaces
    // the current one.
    OverlayStage stage(settings, 3840, 1080);
    QCOMPARE(stage.followMode(), int(FollowCentred));
    stage.setFollowMode(FollowFixed);
    stage.setZoom(-500);
    QCOMPARE(stage.zoom(), -300);
    // One call undoes both changes: the zoom returns to 0 and the mode to the one from the
    // settings.
    stage.resetZoom();
    QCOMPARE(stage.zoom(), 0);
    QCOMPARE(stage.followMode(), int(FollowCentred));
}

// X keysyms and modifier bits (X's own headers clash with Qt's).
enum : unsigned long {
    // The enum is based on unsigned long, the element type of KeyPresses, so these names can stand
    // in its braces without a narrowing conversion.
    XK_space = 0x20, XK_exclam = 0x21, XK_1 = 0x31, XK_H = 0x48, XK_a = 0x61, XK_b = 0x62, XK_c = 0x63,
    XK_h = 0x68, XK_i = 0x69, XK_x = 0x78, XK_ISO_Left_Tab = 0xfe20, XK_Tab = 0xff09, XK_Return = 0xff0d,
    XK_F5 = 0xffc2, XK_Shift_L = 0xffe1, XK_Control_L = 0xffe3, XK_Delete = 0xffff,
    ShiftMask = 1, ControlMask = 4, Mod1Mask = 8
};

// Keys as (unshifted keysym, keysym shown, modifiers), all pressed 100 ms
// apart, and the text shown after the last.
using KeyPresses = QVector<QVector<unsigned long>>;

void tst_PointerEffects::keystrokesShown_data()
{
    QTest::addColumn<KeyPresses>("keys");
    QTest::addColumn<QString>("shown");

    QTest::newRow("typed text") << KeyPresses{{XK_a, XK_a, 0}, {XK_b, XK_b, 0}, {XK_c, XK_c, 0}} << "abc";
    // Shift is not named here because it already shows in the character: H for h, ! for 1.
    QTest::newRow("shifted letters and a space")
        << KeyPresses{{XK_h, XK_H, ShiftMask}, {XK_i, XK_i, 0}, {XK_space, XK_space, 0}, {XK_1, XK_exclam, ShiftMask}}
        << "Hi !";
    QTest::newRow("modifier keys alone show nothing")
        << KeyPresses{{XK_Shift_L, XK_Shift_L, 0}, {XK_Control_L, XK_Control_L, ControlMask}} << "";
    // A shortcut replaces the text typed before it, and its letter is shown as a capital though
    // the keysym is a small c.
    QTest::newRow("a shortcut") << KeyPresses{{XK_a, XK_a, 0}, {XK_c, XK_c, ControlMask}} << "Ctrl + C";
    QTest::newRow("typing after a shortcut starts afresh")
        << KeyPresses{{XK_c, XK_c, ControlMask}, {XK_x, XK_x, 0}} << "x";
    QTest::newRow("several modifiers") << KeyPresses{{XK_Delete, XK_Delete, ControlMask | Mod1Mask}}
                                       << "Ctrl + Alt + Del";
    QTest::newRow("a named key") << KeyPresses{{XK_Return, XK_Return, 0}} << "Enter";
    // Shift turns the keysym into ISO_Left_Tab, so the name has to come from the unshifted one.
    // Tab has no character to show the shift in, which is why it is spelled out.
    QTest::newRow("shift and tab") << KeyPresses{{XK_Tab, XK_ISO_Left_Tab, ShiftMask}} << "Shift + Tab";
    QTest::newRow("a function key") << KeyPresses{{XK_F5, XK_F5, 0}} << "F5";
    // X writes such keysyms as 0x01000000 plus the Unicode code point, here U+0416, and the text
    // comes back as UTF-8.
    QTest::newRow("a letter outside Latin-1") << KeyPresses{{0x01000416, 0x01000416, 0}} << QString::fromUtf8("\xd0\x96");
    // 30 letters run from a to z and on to d. The last 24 are kept, so the first six, a to f, drop
    // off.
    QTest::newRow("long text keeps its end")
        << [] {
               KeyPresses keys;
               for (int i = 0; i < 30; ++i)
                   keys.push_back({static_cast<unsigned long>(XK_a + i % 26), static_cast<unsigned long>(XK_a + i % 26), 0});
               return keys;
           }()
        << "ghijklmnopqrstuvwxyzabcd";
}

void tst_PointerEffects::keystrokesShown()
{
    QFETCH(KeyPresses, keys);
    QFETCH(QString, shown);
    KeystrokeText text;
    int64_t nAt = 1000 * kMs;
    for (const QVector<unsigned long> &key : keys) {
        text.addKey(key[0], key[1], unsigned(key[2]), nAt);
        nAt += 100 * kMs;
    }
    // Read 100 ms after the last key, as nAt has already moved on.
    QCOMPARE(QString::fromStdString(text.text(nAt)), shown);
    QCOMPARE(text.isEmpty(nAt), shown.isEmpty());
}

void tst_PointerEffects::keystrokesFadeAndButtonsShowBriefly()
{
    KeystrokeText text;
    QVERIFY(text.isEmpty(0));
    text.addKey(XK_a, XK_a, 0, 1000 * kMs);
    // The last nanosecond still shows the text and the next one does not: the end is exclusive, as
    // with the click rings.
    QCOMPARE(QString::fromStdString(text.text(1000 * kMs + KeystrokeText::kShowNs - 1)), QString("a"));
    QVERIFY(text.isEmpty(1000 * kMs + KeystrokeText::kShowNs));
    // Typing after the text went begins a new one.
    text.addKey(XK_b, XK_b, 0, 4000 * kMs);
    QCOMPARE(QString::fromStdString(text.text(4000 * kMs)), QString("b"));

    text.addButton(3, 5000 * kMs);
    QCOMPARE(text.button(5000 * kMs), 3);
    // 0 stands for no button, both after the time is up and for a wheel step.
    QCOMPARE(text.button(5000 * kMs + KeystrokeText::kButtonNs), 0);
    text.addButton(4, 6000 * kMs); // a wheel step is no press
    QCOMPARE(text.button(6000 * kMs), 0);
}

// A press lands where its time falls on the media timeline; one in a pause
// makes no sound; one heard after its place was mixed sounds whole at once.
void tst_PointerEffects::clickSoundLiesAtThePress()
{
    // At 1000 samples a second one sample is one millisecond, so press times can be read as sample
    // numbers.
    const int kRate = 1000;
    MediaClock clock;
    clock.start(0);
    // The left button gets a sound of five samples at 0.5, and the right one an empty sound, which
    // must mix nothing.
    ClickSoundTrack track(clock, kRate, 1, std::vector<float>(5, 0.5f), {});
    // Mixes one block into silence, so what comes back is the clicks alone. The blocks are asked
    // for in rising order, as the late press below depends on what has been mixed before.
    auto mixed = [&track](int64_t nFrom, int nCount) {
        std::vector<float> out(size_t(nCount), 0.0f);
        track.mixInto(nFrom, nCount, 1.0f, out.data());
        return out;
    };
    track.addPress(1, 100 * kMs); // sample 100
    track.addPress(3, 150 * kMs); // right: no sound chosen
    std::vector<float> out = mixed(0, 200);
    for (int i = 0; i < 200; ++i)
        QCOMPARE(out[size_t(i)], i >= 100 && i < 105 ? 0.5f : 0.0f);
    clock.pause(300 * kMs);
    track.addPress(1, 350 * kMs);
    clock.resume(400 * kMs);
    // Samples 0 to 199 are done, so this press moves to the start of the next block and fills 200
    // to 204, all five samples, instead of losing its beginning.
    track.addPress(1, 180 * kMs); // heard late: sample 180, mixed already
    out = mixed(200, 100);
    for (int i = 0; i < 100; ++i)
        QCOMPARE(out[size_t(i)], i < 5 ? 0.5f : 0.0f);
    // The press at 350 ms would fall into this block whether the pause held it at 300 or was
    // ignored, so silence here shows that it was dropped. It also shows that the late press does
    // not sound twice.
    out = mixed(300, 200);
    QCOMPARE(*std::max_element(out.begin(), out.end()), 0.0f);
}

void tst_PointerEffects::clickSoundFilesThatAreNotSound_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("read");

    // The length is given because the header contains zero bytes, and without it the text would
    // end at the first of them.
    QByteArray wav("RIFF\x24\x08\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x80\xbb\0\0\0\x77\x01\0\x02\0\x10\0data\0\x08\0\0", 44);
    // The samples are a square wave that changes sign every 16 samples, so the sound is not mere
    // silence.
    QByteArray samples(2048, '\0');
    for (int i = 0; i < samples.size(); i += 2)
        samples[i + 1] = char(i % 64 < 32 ? 0x40 : 0xc0);
    QTest::newRow("a short sound") << wav + samples << true;
    // A file that ends early is still usable: what is there is read.
    QTest::newRow("cut short") << wav + samples.left(100) << true;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("text") << QByteArray("not a sound at all\n") << false;
    QTest::newRow("a header only") << wav << false;
    QByteArray channels = wav;
    channels[22] = char(0xff); // 255 channels
    channels[23] = char(0xff);
    QTest::newRow("absurd channel count") << channels + samples << false;
    QTest::newRow("noise") << QByteArray(4096, char(0xa5)) << false;
}

// A click sound the user picked is read whole, or refused; never a crash,
// and never more than the few seconds a click may sound.
void tst_PointerEffects::clickSoundFilesThatAreNotSound()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, read);
    QTemporaryDir dir;
    const QString path = dir.filePath("sound.wav");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing writes out what QFile still buffers; without it the reader could find an incomplete
    // file.
    file.close();
    std::vector<float> vecSamples;
    std::string strError;
    const bool bRead = SoundFileReader::read(path.toStdString(), 48000, 2, 3.0, vecSamples, strError);
    QCOMPARE(bRead, read);
    // The limit holds for refused files too: 48000 samples a second, two channels and three
    // seconds.
    QVERIFY(vecSamples.size() <= size_t(48000 * 2 * 3));
    if (read)
        QVERIFY(!vecSamples.empty() && vecSamples.size() % 2 == 0);
    else
        QVERIFY(!strError.empty());
}

// The width is odd to pin down where the spare pixel goes: the left half is 641 / 2 = 320 wide,
// and the right half starts at 100 + 320 = 420 and takes 321. No column is left out or covered
// twice.
void tst_PointerEffects::whiteboardParts_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QRect>("part");

    QTest::newRow("none") << 0 << QRect();
    QTest::newRow("full") << 1 << QRect(100, 50, 641, 480);
    QTest::newRow("left") << 2 << QRect(100, 50, 320, 480);
    QTest::newRow("right") << 3 << QRect(420, 50, 321, 480);
    QTest::newRow("top") << 4 << QRect(100, 50, 641, 240);
    QTest::newRow("bottom") << 5 << QRect(100, 290, 641, 240);
    QTest::newRow("unknown") << 6 << QRect();
}

void tst_PointerEffects::whiteboardParts()
{
    QFETCH(int, choice);
    QFETCH(QRect, part);
    const AreaRect rc = WhiteboardLayer::part({100, 50, 641, 480}, choice);
    // A part without width is compared as an empty QRect, so its position does not matter.
    QCOMPARE(rc.nWidth > 0 ? rect(rc) : QRect(), part);
    // Drawn white there and nowhere else.
    WhiteboardLayer layer;
    layer.setBoard(rc);
    QCOMPARE(layer.isEmpty(), part.isEmpty());
    // The source starts at (100, 50), so screen point (110, 60) lands at (10, 10) in the picture.
    const FrameMapping map{{100, 50, 641, 480}, 641, 480};
    std::vector<uint8_t> frame(size_t(641) * 480 * 4, 0x40);
    layer.draw(frame.data(), 641 * 4, map);
    // One point in each quarter of the area is enough to tell the choices apart, as halves split
    // at x 420 and y 290.
    for (const QPoint &p : {QPoint(110, 60), QPoint(700, 60), QPoint(110, 500), QPoint(700, 500)}) {
        const uint8_t v = frame[(size_t(p.y() - 50) * 641 + size_t(p.x() - 100)) * 4];
        QCOMPARE(v == 0xff, part.contains(p));
    }
}

// Runs the tests without creating an application object, so no display has to be there.
QTEST_APPLESS_MAIN(tst_PointerEffects)
#include "tst_PointerEffects.moc"
