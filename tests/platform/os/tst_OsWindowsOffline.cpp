/*
 * Tests the window code that needs no display: picking and scaling an icon from raw picture data,
 * the empty answers of an X11WindowSystem built without DISPLAY, and the watcher's filter that
 * turns repeated settings into single change signals. The icon cases are a table of data, wanted
 * size and expected colour, and one solid colour per picture tells which of them was picked.
 */
#include "os/FullScreenWatcher.h"
#include "os/X11WindowSystem.h"

#include <QSignalSpy>
#include <QTest>
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QRgb>
#include <QSize>
#include <QVector>

namespace {

// _NET_WM_ICON data: one square picture of the given side in one colour.
QVector<quint32> square(int nSide, QRgb colour)
{
    // Width and height come first, then one value per pixel: a side of 2 gives 2, 2 and four
    // colours, six values in all.
    QVector<quint32> vecData{quint32(nSide), quint32(nSide)};
    vecData.insert(vecData.size(), nSide * nSide, colour);
    return vecData;
}

// The top byte is the alpha value. All three colours are opaque, which leaves 0 free to mean that
// no icon is expected.
const QRgb kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff;

} // namespace

// Window queries without an X server, and the choice among a window's icons.
class TstOsWindowsOffline : public QObject
{
    Q_OBJECT
private slots:
    void iconPicksTheBestPicture_data();
    void iconPicksTheBestPicture();
    void withoutAnXServerEverythingIsEmpty();
    void watcherReportsOnlyChanges();
};

void TstOsWindowsOffline::iconPicksTheBestPicture_data()
{
    QTest::addColumn<QVector<quint32>>("data");
    QTest::addColumn<int>("size");
    QTest::addColumn<QRgb>("colour"); // 0: no icon
    // For 18 the picture of 16 is too small, while 64 and 32 both suffice. The smaller of these
    // wins, although 64 comes first in the data.
    QTest::newRow("smallest big enough")
        << square(16, kRed) + square(64, kGreen) + square(32, kBlue) << 18 << kBlue;
    QTest::newRow("exact size") << square(48, kRed) + square(18, kGreen) << 18 << kGreen;
    QTest::newRow("only small ones: the largest") << square(8, kRed) + square(12, kGreen) << 18 << kGreen;
    // The second header promises 64 * 64 = 4096 pixels but only three values follow. The complete
    // picture before it still counts and is enlarged from 16 to 18.
    QTest::newRow("cut short after the first")
        << square(16, kRed) + QVector<quint32>{64, 64, 1, 2, 3} << 18 << kRed;
    // A million squared is 10^12, more than 32 bits hold, so a product taken in 32 bits would wrap
    // around.
    QTest::newRow("size without pixels") << QVector<quint32>{1000000, 1000000} << 18 << QRgb(0);
    QTest::newRow("zero size") << QVector<quint32>{0, 0} << 18 << QRgb(0);
    QTest::newRow("empty") << QVector<quint32>{} << 18 << QRgb(0);
}

void TstOsWindowsOffline::iconPicksTheBestPicture()
{
    QFETCH(QVector<quint32>, data);
    QFETCH(int, size);
    QFETCH(QRgb, colour);
    const QImage icon = X11WindowSystem::pickIcon(data, size);
    if (colour == 0) {
        QVERIFY(icon.isNull());
        return;
    }
    // The result has the wanted size whatever the source had, also when the largest picture has
    // only 12 pixels a side.
    QCOMPARE(icon.size(), QSize(size, size));
    QCOMPARE(icon.pixel(size / 2, size / 2), colour);
}

void TstOsWindowsOffline::withoutAnXServerEverythingIsEmpty()
{
    const QByteArray baDisplay = qgetenv("DISPLAY");
    // Has to happen before the object below is built, or it could find the test machine's own
    // server. The old value is put back at the end, as the environment belongs to the whole
    // process.
    qunsetenv("DISPLAY");
    X11WindowSystem ws;
    QVERIFY(!ws.isAvailable());
    QCOMPARE(ws.activeWindow(), WId(0));
    QVERIFY(ws.clientList().isEmpty());
    QVERIFY(ws.windowList().isEmpty());
    QVERIFY(!ws.isWindow(0x400001));
    QVERIFY(ws.windowTitle(0x400001).isEmpty());
    QVERIFY(!ws.isFullScreen(0x400001));
    QVERIFY(ws.frameGeometry(0x400001).isNull());
    QObject owner;
    // Even without a server the caller gets a watcher object, one that says there is no full
    // screen.
    FullScreenWatcher *pWatcher = ws.createFullScreenWatcher(&owner);
    QVERIFY(pWatcher);
    QVERIFY(!pWatcher->isFullScreen());
    if (!baDisplay.isEmpty())
        qputenv("DISPLAY", baDisplay);
}

void TstOsWindowsOffline::watcherReportsOnlyChanges()
{
    FullScreenWatcher watcher;
    QSignalSpy spy(&watcher, &FullScreenWatcher::sgFullScreenChanged);
    // A new watcher stands at false, so this call changes nothing. Of the sequence false, true,
    // true, false only the second and the fourth call emit.
    watcher.setFullScreen(false);
    watcher.setFullScreen(true);
    watcher.setFullScreen(true);
    watcher.setFullScreen(false);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
}

// Creates a QCoreApplication only, so the program itself starts without a display.
QTEST_GUILESS_MAIN(TstOsWindowsOffline)
#include "tst_OsWindowsOffline.moc"
