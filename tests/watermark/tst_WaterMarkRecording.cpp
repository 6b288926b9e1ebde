// Watermarks as a recording shows them: the library hands the current
// watermark to the real engine, a few seconds of a still test pattern are
// recorded, and the decoded frames are compared with the watermark's picture
// laid over the pattern at the place the library chose.

#include "RecordingFixture.h"

#include "MediaProbe.h"
#include "watermark/WaterMarkDataManage.h"

#include <QPainter>
#include <QTest>
#include <QWidget>

using namespace recording;

namespace {

const QColor kGrey(0x80, 0x80, 0x80);

// A still test pattern over the whole first monitor: colour bars above,
// grey below, where the watermark goes.
class TestPattern : public QWidget
{
public:
    TestPattern()
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setGeometry(0, 0, 1920, 1080);
        show();
        if (!QTest::qWaitForWindowExposed(this))
            qWarning("the test pattern was not shown");
        runFor(300);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), kGrey);
        const QColor bars[] = {Qt::white, Qt::yellow, Qt::cyan, Qt::green, Qt::magenta, Qt::red, Qt::blue};
        for (int i = 0; i < 7; ++i)
            painter.fillRect(i * 1920 / 7, 0, 1920 / 7 + 1, 400, bars[i]);
    }
};

// How far, on average over a grid of points, the frame's rect differs from
// the picture laid over grey.
double distance(const QImage &frame, const QRect &rect, const QImage &picture)
{
    const QImage mark = picture.scaled(rect.size()).convertToFormat(QImage::Format_ARGB32);
    double total = 0;
    int count = 0;
    for (int y = 2; y < rect.height() - 2; y += 5) {
        for (int x = 2; x < rect.width() - 2; x += 5) {
            const QRgb p = mark.pixel(x, y);
            const double a = qAlpha(p) / 255.0;
            const QColor got = frame.pixelColor(rect.left() + x, rect.top() + y);
            total += qAbs(got.red() - (a * qRed(p) + (1 - a) * kGrey.red()))
                + qAbs(got.green() - (a * qGreen(p) + (1 - a) * kGrey.green()))
                + qAbs(got.blue() - (a * qBlue(p) + (1 - a) * kGrey.blue()));
            ++count;
        }
    }
    return count ? total / (3 * count) : 1e9;
}

} // namespace

class tst_WaterMarkRecording : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void defaultPictureShowsAtItsCorner();
    void noWatermarkLeavesTheFrameAlone();
    void recordChangedAfterItsPictureShowsTheChange();

private:
    // A three-second recording of the first monitor; its middle frame.
    QImage record(const QString &name);

    QTemporaryDir m_dir;
    std::unique_ptr<TestPattern> m_pPattern;
    WaterMarkDataManage *m_pLibrary = nullptr;
};

void tst_WaterMarkRecording::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_pPattern = std::make_unique<TestPattern>();
    m_pLibrary = WaterMarkDataManage::instance();
}

QImage tst_WaterMarkRecording::record(const QString &name)
{
    RecorderSpy spy;
    MouseOption mouse;
    mouse.recordCursor = 0;
    const QString file = m_dir.filePath(name);
    EngineObjectPtr<CVideoRecorder> recorder = scCreateVideoRecorder(&spy, 0, MediaFormat_Mp4, path(file).get(),
        screenArea(0, 0, 1920, 1080), sound(false, false), mouse, 0, false);
    if (!recorder || startRecording(recorder) != 0)
        return QImage();
    runFor(3000);
    recorder->Stop();
    if (!waitUntil([&spy] { return spy.nQuit > 0; }, 30000))
        return QImage();
    recorder.reset();
    const QVector<MediaFrame> frames = MediaProbe::videoFrames(file, 200);
    if (frames.size() < 30)
        return QImage();
    return frames.at(frames.size() / 2).image;
}

void tst_WaterMarkRecording::defaultPictureShowsAtItsCorner()
{
    m_pLibrary->m_nWaterMarkIndex = 0;
    QVERIFY(m_pLibrary->setRecordWaterMark(QSize(1920, 1080)));
    const QImage frame = record("default.mp4");
    QVERIFY(!frame.isNull());
    QCOMPARE(frame.size(), QSize(1920, 1080));
    const QImage picture(WaterMarkDataManage::programPicturePath());
    QCOMPARE(picture.size(), QSize(200, 100));
    const QRect place(1660, 920, 200, 100);
    const double there = distance(frame, place, picture);
    QVERIFY2(there < 12, qPrintable(QString("%1").arg(there)));
    // Not anywhere else: a place beside it shows the plain pattern.
    QVERIFY(distance(frame, place.translated(-400, 0), picture) > 3 * there + 20);
    QVERIFY(qAbs(frame.pixelColor(1600, 1000).red() - kGrey.red()) < 12);
    QVERIFY(qAbs(frame.pixelColor(1880, 1050).red() - kGrey.red()) < 12);
}

void tst_WaterMarkRecording::noWatermarkLeavesTheFrameAlone()
{
    m_pLibrary->m_nWaterMarkIndex = -1;
    QVERIFY(!m_pLibrary->setRecordWaterMark(QSize(1920, 1080)));
    const QImage frame = record("none.mp4");
    QVERIFY(!frame.isNull());
    for (const QPoint &point : {QPoint(1700, 950), QPoint(1760, 970), QPoint(1850, 1010)}) {
        const QColor got = frame.pixelColor(point);
        QVERIFY2(qAbs(got.red() - 0x80) < 10 && qAbs(got.blue() - 0x80) < 10, qPrintable(got.name()));
    }
}

void tst_WaterMarkRecording::recordChangedAfterItsPictureShowsTheChange()
{
    // A red picture is prepared for the first watermark ...
    const QString red = m_dir.filePath("red.png");
    QImage redImage(80, 40, QImage::Format_ARGB32);
    redImage.fill(QColor(220, 20, 20));
    QVERIFY(redImage.save(red));
    m_pLibrary->m_lstWaterMark[0].m_strWaterMarkPath = red;
    m_pLibrary->m_nWaterMarkIndex = 0;
    m_pLibrary->updateWaterMarkImage(0);
    // ... then, before the next recording, the record is moved to the
    // top-left corner and made half transparent.
    m_pLibrary->m_lstWaterMark[0].m_lstMargin = {60, -1, -1, 60};
    m_pLibrary->m_lstWaterMark[0].m_nOpacity = 50;
    QVERIFY(m_pLibrary->setRecordWaterMark(QSize(1920, 1080)));
    const QImage frame = record("changed.mp4");
    QVERIFY(!frame.isNull());
    // Half red over the white bar at the top-left.
    const QColor got = frame.pixelColor(100, 80);
    QVERIFY2(qAbs(got.red() - 237) < 14 && qAbs(got.green() - 137) < 14 && qAbs(got.blue() - 137) < 14,
        qPrintable(got.name()));
    // And no longer in the bottom-right corner.
    QVERIFY(qAbs(frame.pixelColor(1760, 970).red() - kGrey.red()) < 12);
}

QTEST_MAIN(tst_WaterMarkRecording)
#include "tst_WaterMarkRecording.moc"
