// What the engine makes of a camera driver's answers: the sizes it lists
// (discrete ones cleaned of zero sides and duplicates, a stepwise range as
// the common sizes inside it), the codes of the system's errors, and a node
// that is no camera at all.

#include "camera/CameraFormats.h"
#include "camera/V4l2Source.h"

#include <QFile>
#include <QTest>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cerrno>

extern "C" {
#include <libavformat/avformat.h>
}

// Each _data() method fills a table that Qt Test replays row by row through the method of the same
// name, and the rows compare the engine's answer with a written-out expectation. Sizes are
// compared as text, so their order counts too. The last two methods have no table and use real
// paths. The last also depends on process state, since it must start before anything has loaded
// libavdevice. ScSize and its vector are declared as metatypes because QFETCH takes column values
// out of QVariants.
Q_DECLARE_METATYPE(std::vector<ScSize>)
Q_DECLARE_METATYPE(ScSize)

namespace {

QStringList texts(const std::vector<ScSize> &sizes)
{
    QStringList lst;
    for (const ScSize &s : sizes)
        lst << QString("%1x%2").arg(s.cx).arg(s.cy);
    return lst;
}

} // namespace

class TestCameraFormats : public QObject
{
    Q_OBJECT

private slots:
    void cleanSizes_data();
    void cleanSizes();
    void stepwiseSizes_data();
    void stepwiseSizes();
    void errorCodes_data();
    void errorCodes();
    void nodeThatIsNoCamera();
    void deviceLibraryComesWithTheFirstCamera();
};

void TestCameraFormats::cleanSizes_data()
{
    QTest::addColumn<std::vector<ScSize>>("answered");
    QTest::addColumn<QStringList>("listed");
    // Largest area first, whatever order the driver used: 2073600, 921600, then 307200 pixels.
    QTest::newRow("in the driver's order") << std::vector<ScSize>{{640, 480}, {1920, 1080}, {1280, 720}}
                                           << QStringList({"1920x1080", "1280x720", "640x480"});
    // One bad side drops the whole size; it is neither clamped nor made positive.
    QTest::newRow("zero and negative sides") << std::vector<ScSize>{{0, 720}, {1280, 0}, {-640, 480}, {320, 240}}
                                             << QStringList({"320x240"});
    QTest::newRow("duplicates") << std::vector<ScSize>{{640, 480}, {640, 480}, {640, 480}}
                                << QStringList({"640x480"});
    // Both have 307200 pixels, so the width decides and the order stays predictable.
    QTest::newRow("same area, wider first") << std::vector<ScSize>{{480, 640}, {640, 480}}
                                            << QStringList({"640x480", "480x640"});
    QTest::newRow("nothing") << std::vector<ScSize>{} << QStringList();
}

void TestCameraFormats::cleanSizes()
{
    QFETCH(std::vector<ScSize>, answered);
    QFETCH(QStringList, listed);
    QCOMPARE(texts(delmorra::cleanSizes(answered)), listed);
}

void TestCameraFormats::stepwiseSizes_data()
{
    QTest::addColumn<ScSize>("min");
    QTest::addColumn<ScSize>("max");
    QTest::addColumn<ScSize>("step");
    QTest::addColumn<QStringList>("listed");
    // 1024x768 is a common size too, as the next row shows, but its 768 lines exceed the maximum
    // of 720.
    QTest::newRow("up to 720p, any step") << ScSize{16, 16} << ScSize{1280, 720} << ScSize{1, 1}
                                          << QStringList({"1280x720", "960x540", "800x600", "640x480", "640x360",
                                                 "320x240"});
    // Steps count from the minimum and both sides must land on one: 1280x960 is 19 and 14 steps
    // from 64x64, while 640x480 needs 6.5 steps in height and drops out.
    QTest::newRow("steps of 64 from 64") << ScSize{64, 64} << ScSize{1920, 1080} << ScSize{64, 64}
                                         << QStringList({"1280x960", "1024x768"});
    QTest::newRow("a range no common size fits") << ScSize{100, 100} << ScSize{200, 200} << ScSize{1, 1}
                                                 << QStringList();
    QTest::newRow("a range upside down") << ScSize{1920, 1080} << ScSize{16, 16} << ScSize{1, 1} << QStringList();
    // A zero step must not reach a division; it restricts nothing, and the maximum itself still
    // counts as inside.
    QTest::newRow("zero steps") << ScSize{0, 0} << ScSize{640, 480} << ScSize{0, 0}
                                << QStringList({"640x480", "640x360", "320x240"});
}

void TestCameraFormats::stepwiseSizes()
{
    QFETCH(ScSize, min);
    QFETCH(ScSize, max);
    QFETCH(ScSize, step);
    QFETCH(QStringList, listed);
    QCOMPARE(texts(delmorra::stepwiseSizes(min, max, step)), listed);
}

void TestCameraFormats::errorCodes_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<qint64>("code");
    QTest::newRow("no permission") << EACCES << qint64(kHrAccessDenied);
    QTest::newRow("not permitted") << EPERM << qint64(kHrAccessDenied);
    QTest::newRow("busy") << EBUSY << qint64(kHrCameraInUse);
    QTest::newRow("unplugged") << ENODEV << qint64(kHrCameraGone);
    QTest::newRow("node gone") << ENOENT << qint64(kHrCameraGone);
    QTest::newRow("input/output error") << EIO << qint64(kHrFail);
    // A failure that left no errno must still come out as a failure, not as success.
    QTest::newRow("none given") << 0 << qint64(kHrFail);
}

void TestCameraFormats::errorCodes()
{
    QFETCH(int, error);
    QFETCH(qint64, code);
    QCOMPARE(qint64(delmorra::cameraErrorCode(error)), code);
}

void TestCameraFormats::nodeThatIsNoCamera()
{
    // The node opens, so error stays 0: only the empty format and sizes tell that it is no camera.
    const delmorra::CameraFormats none = delmorra::readCameraFormats("/dev/null");
    QCOMPARE(none.error, 0);
    QVERIFY(none.inputFormat.empty());
    QVERIFY(none.sizes.empty());
    // When the path cannot be opened, error carries the errno value itself.
    QCOMPARE(delmorra::readCameraFormats("/nonexistent/video0").error, ENOENT);
}

// libavdevice is not linked: the first camera opened loads it, and the
// V4L2 input is then known.
void TestCameraFormats::deviceLibraryComesWithTheFirstCamera()
{
    // Looks for the library among the files mapped into this process. An unreadable maps file
    // counts as not mapped, which the positive check after the open would expose.
    const auto mapped = [] {
        QFile maps("/proc/self/maps");
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libavdevice");
    };
    // These two checks must come before the open, as the library stays loaded afterwards.
    QVERIFY(!mapped());
    QVERIFY(!av_find_input_format("video4linux2"));
    std::atomic<bool> stop{false};
    delmorra::V4l2Source source("/dev/null", stop);
    // The open has to fail on this node, yet the library is loaded on the way, so no real camera
    // is needed.
    QVERIFY(source.open(ScSize{0, 0}) != kHrOk);
    QVERIFY(mapped());
    QVERIFY(av_find_input_format("video4linux2"));
}

QTEST_APPLESS_MAIN(TestCameraFormats)
#include "tst_CameraFormats.moc"
