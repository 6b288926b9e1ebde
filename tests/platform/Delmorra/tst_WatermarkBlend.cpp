// The engine's half of a watermark: the picture named by scSetWatermark is
// decoded once (refusing what is missing, no picture or too large) and
// blended into each BGRX frame, clipped to the frame wherever the rectangle
// lies.

#include "WatermarkBlend.h"
#include "WatermarkLoader.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using capture::WatermarkPicture;

namespace {

// A picture of one premultiplied BGRA colour.
WatermarkPicture solid(int x, int y, int w, int h, uint8_t b, uint8_t g, uint8_t r, uint8_t a)
{
    WatermarkPicture mark;
    mark.x = x;
    mark.y = y;
    mark.nWidth = w;
    mark.nHeight = h;
    // The pixels are packed row after row with no padding, so the picture holds exactly w * h * 4
    // bytes. A zero width or height leaves it empty.
    for (int i = 0; i < w * h; ++i)
        mark.vecPixels.insert(mark.vecPixels.end(), {b, g, r, a});
    return mark;
}

// How many pixels of a grey BGRX frame the blend changed.
int changedPixels(const std::vector<uint8_t> &frame)
{
    int n = 0;
    // Steps one four-byte pixel at a time and compares B, G and R with the 100 the callers fill
    // the frame with. The fourth byte is not looked at, so a change to it alone counts as none.
    for (size_t i = 0; i < frame.size(); i += 4)
        n += frame[i] != 100 || frame[i + 1] != 100 || frame[i + 2] != 100;
    return n;
}

} // namespace

class tst_WatermarkBlend : public QObject
{
    Q_OBJECT

private slots:
    void blendIsClippedToTheFrame_data();
    void blendIsClippedToTheFrame();
    void blendMixesByAlpha();
    void loaderRefusesWhatItCannotUse_data();
    void loaderRefusesWhatItCannotUse();
    void loaderScalesToTheRectangle();

private:
    // Shared by the loader tests, so the files they write need distinct names. The directory is
    // deleted along with the test object.
    QTemporaryDir m_dir;
};

void tst_WatermarkBlend::blendIsClippedToTheFrame_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("changed");
    QTest::newRow("inside") << QRect(10, 10, 20, 10) << 200;
    // The frame is 100 x 50, so only columns 90 to 99 and rows 45 to 49 remain: 10 * 5 pixels.
    QTest::newRow("over the right and bottom edges") << QRect(90, 45, 20, 10) << 10 * 5;
    // Columns -5 to 4 and rows -3 to 6 leave columns 0 to 4 and rows 0 to 6 in the frame: 5 * 7
    // pixels.
    QTest::newRow("over the left and top edges") << QRect(-5, -3, 10, 10) << 5 * 7;
    QTest::newRow("outside") << QRect(200, 200, 10, 10) << 0;
    QTest::newRow("far outside, negative") << QRect(-100000, -100000, 10, 10) << 0;
    QTest::newRow("empty") << QRect(10, 10, 0, 0) << 0;
}

void tst_WatermarkBlend::blendIsClippedToTheFrame()
{
    QFETCH(QRect, rect);
    QFETCH(int, changed);
    std::vector<uint8_t> frame(100 * 50 * 4, 100);
    // Opaque red turns blue and green from 100 to 0, so each pixel drawn is sure to be counted as
    // changed.
    const WatermarkPicture mark = solid(rect.x(), rect.y(), rect.width(), rect.height(), 0, 0, 255, 255);
    capture::blendWatermark(frame.data(), 100 * 4, 100, 50, mark);
    QCOMPARE(changedPixels(frame), changed);
    // Pixels missing from the picture: nothing is drawn.
    WatermarkPicture cut = solid(0, 0, 20, 10, 0, 0, 255, 255);
    // One pixel short: 796 bytes instead of 800. The rectangle lies wholly inside the frame, so a
    // count of 0 means the whole picture was skipped, not just its last pixel.
    cut.vecPixels.resize(cut.vecPixels.size() - 4);
    std::vector<uint8_t> other(100 * 50 * 4, 100);
    capture::blendWatermark(other.data(), 100 * 4, 100, 50, cut);
    QCOMPARE(changedPixels(other), 0);
}

void tst_WatermarkBlend::blendMixesByAlpha()
{
    // A 4 x 4 frame with rows of 16 bytes. The three marks take columns 0 and 1, column 2 and
    // column 3, so none blends over another and the first row shows all three results.
    std::vector<uint8_t> frame(4 * 4 * 4, 100);
    // Premultiplied half red: 128 of red, alpha 128.
    capture::blendWatermark(frame.data(), 16, 4, 4, solid(0, 0, 2, 4, 0, 0, 128, 128));
    capture::blendWatermark(frame.data(), 16, 4, 4, solid(2, 0, 1, 4, 0, 0, 0, 0));
    capture::blendWatermark(frame.data(), 16, 4, 4, solid(3, 0, 1, 4, 10, 20, 30, 255));
    const uint8_t *half = frame.data();
    // The frame keeps (255 - 128) / 255 of its 100, about 49.8. Red adds its premultiplied 128 to
    // that, about 177.8. The tolerance of 1 leaves the rounding open.
    QVERIFY(qAbs(half[0] - 50) <= 1 && qAbs(half[1] - 50) <= 1 && qAbs(half[2] - 178) <= 1);
    const uint8_t *clear = frame.data() + 8;
    QVERIFY(clear[0] == 100 && clear[1] == 100 && clear[2] == 100);
    const uint8_t *opaque = frame.data() + 12;
    QVERIFY(opaque[0] == 10 && opaque[1] == 20 && opaque[2] == 30);
}

void tst_WatermarkBlend::loaderRefusesWhatItCannotUse_data()
{
    QTest::addColumn<QString>("content"); // "" = no file
    QTest::addColumn<QRect>("rect");
    // "-" stands for an empty path, while "" in the next row gives a proper path at which no file
    // was written.
    QTest::newRow("no path") << "-" << QRect(0, 0, 10, 10);
    QTest::newRow("missing file") << "" << QRect(0, 0, 10, 10);
    QTest::newRow("not a picture") << "plain text" << QRect(0, 0, 10, 10);
    QTest::newRow("empty rectangle") << "png" << QRect(0, 0, 0, 10);
    QTest::newRow("rectangle beyond any frame") << "png" << QRect(0, 0, 20000, 10);
    QTest::newRow("picture claiming 60000 x 60000") << "huge" << QRect(0, 0, 10, 10);
}

void tst_WatermarkBlend::loaderRefusesWhatItCannotUse()
{
    QFETCH(QString, content);
    QFETCH(QRect, rect);
    QVERIFY(m_dir.isValid());
    // Named after the data row, so no row finds a file left by another, and the missing file is
    // really missing.
    const QString file = m_dir.filePath(QString("mark-%1.png").arg(QTest::currentDataTag()));
    if (content == "png") {
        QImage(8, 8, QImage::Format_ARGB32).save(file);
    } else if (content == "huge") {
        // A real PNG whose header is then made to claim a vast picture.
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::red);
        image.save(file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and 4-byte
        // type, so width and height begin at byte 16. Both are big-endian 32-bit numbers, and
        // 0xea60 is 60000.
        f.seek(16);
        f.write(QByteArray::fromHex("0000ea600000ea60"));
    } else if (!content.isEmpty() && content != "-") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content.toUtf8());
    }
    const std::u16string path = content == "-" ? std::u16string() : file.toStdU16String();
    // The right and bottom edges are exclusive here. QRect::right() would be one less than left
    // plus width, hence the sums.
    const ScRect sc{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    QVERIFY(!delmorra::WatermarkLoader::load(path, sc));
}

void tst_WatermarkBlend::loaderScalesToTheRectangle()
{
    const QString file = m_dir.filePath("blue.png");
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 255, 255));
    QVERIFY(image.save(file));
    // The rectangle is 25 - 5 = 20 wide and 36 - 6 = 30 high, so the square source must be
    // stretched without keeping its proportions.
    const auto mark = delmorra::WatermarkLoader::load(file.toStdU16String(), ScRect{5, 6, 25, 36});
    QVERIFY(mark);
    QCOMPARE(mark->x, 5);
    QCOMPARE(mark->y, 6);
    QCOMPARE(mark->nWidth, 20);
    QCOMPARE(mark->nHeight, 30);
    QCOMPARE(mark->vecPixels.size(), size_t(20 * 30 * 4));
    // Blue, opaque, in the frame's B, G, R, A order.
    QCOMPARE(int(mark->vecPixels[0]), 255);
    // With red and blue swapped, this byte would be 255 and the first one 0.
    QCOMPARE(int(mark->vecPixels[2]), 0);
    QCOMPARE(int(mark->vecPixels[3]), 255);
}

QTEST_GUILESS_MAIN(tst_WatermarkBlend)
#include "tst_WatermarkBlend.moc"
