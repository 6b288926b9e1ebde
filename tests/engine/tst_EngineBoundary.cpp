// The engine boundary's own helpers: the owning pointer, the UTF-16 buffers,
// colours and the record layouts.

#include "engine/EngineApi.h"
#include "engine/EngineColor.h"
#include "engine/EngineString.h"

#include <QTest>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringLiteral>

#include <vector>

// The layouts are checked where they are declared; repeated here so that a
// change to a header cannot silently drop the check.
static_assert(sizeof(AudioOption) == 60, "AudioOption");
static_assert(sizeof(VideoOption) == 80, "VideoOption");
// bitRate at 76 in an 80-byte record leaves it the last 4 bytes, so a field added after it would
// break the size check above.
static_assert(offsetof(VideoOption, window) == 8 && offsetof(VideoOption, bitRate) == 76, "VideoOption");
static_assert(offsetof(VideoOption, width) == 60 && offsetof(VideoOption, height) == 64, "VideoOption");
static_assert(sizeof(MouseOption) == 16, "MouseOption");
static_assert(
    sizeof(NextSegmentInfo) == 544 && offsetof(NextSegmentInfo, fileSize) == 528, "NextSegmentInfo");
static_assert(sizeof(AudioDeviceInfo) == 1024, "AudioDeviceInfo");
static_assert(sizeof(CameraDeviceInfo) == 2560, "CameraDeviceInfo");
static_assert(offsetof(DisplayInfo, deviceName) == 544, "DisplayInfo");
// rect starts at 12 and the record ends at 28, which leaves 16 bytes for it.
static_assert(sizeof(ScrollTarget) == 28 && offsetof(ScrollTarget, rect) == 12, "selection record");
static_assert(sizeof(ShapeShadow) == 20, "ShapeShadow");
// The width sits in the low 32 bits and the height in the high 32: 1920 x 1080 gives
// 0x0000043800000780. Swapped arguments would fail here at compile time.
static_assert(scMirrorOutputSize(1920, 1080) == ((1080ull << 32) | 1920ull), "mirror output size");

namespace {

// An engine object that notes when it is released.
class CountedObject : public CPeakMeter
{
public:
    // The list is borrowed and must outlive the object. The tests therefore declare it before the
    // owning pointer, whose destructor may still write to it.
    CountedObject(std::vector<int> *released, int id)
        : m_pReleased(released)
        , m_nId(id)
    {
    }
    // The object deletes itself, so it must come from new and must not be touched after this call.
    void Release() override
    {
        // Must come before the delete, since both members are gone afterwards.
        m_pReleased->push_back(m_nId);
        delete this;
    }
    float GetPeak() override { return 0.5f; }

private:
    std::vector<int> *m_pReleased;
    int m_nId;
};

} // namespace

// The ownership tests read the ids in the released list: their order shows which object went
// first, their number that none was released twice or too early. The string tests use small
// buffers so that the cut is easy to reach, and the colour test checks the number, its bytes in
// memory and the way back.
class TstEngineBoundary : public QObject
{
    Q_OBJECT
private slots:
    void ownerReleasesOnDestruction();
    void ownerReleasesOldObjectOnReset();
    void moveTransfersOwnershipWithoutRelease();
    void moveAssignmentReleasesTheOldObjectFirst();
    void resetToTheSameObjectKeepsIt();
    void takeGivesUpWithoutRelease();

    void stringBufferIsZeroFilled();
    void stringBufferCutsLongText_data();
    void stringBufferCutsLongText();
    void stringBufferReadsUpToFirstZero();

    void colourIsBgraFromLowestByte_data();
    void colourIsBgraFromLowestByte();
};

void TstEngineBoundary::ownerReleasesOnDestruction()
{
    std::vector<int> released;
    {
        EngineObjectPtr<CPeakMeter> p(new CountedObject(&released, 1));
        QVERIFY(p);
        QCOMPARE(p->GetPeak(), 0.5f);
        QVERIFY(released.empty());
    }
    QCOMPARE(released, std::vector<int>{1});
    {
        EngineObjectPtr<CPeakMeter> empty;
        QVERIFY(!empty);
        QVERIFY(empty == nullptr);
    }
    // Destroying an empty owner adds nothing to the list.
    QCOMPARE(released.size(), size_t(1));
}

void TstEngineBoundary::ownerReleasesOldObjectOnReset()
{
    std::vector<int> released;
    EngineObjectPtr<CPeakMeter> p(new CountedObject(&released, 1));
    // Only id 1 may be noted here; id 2 is now held and goes with the next reset.
    p.reset(new CountedObject(&released, 2));
    QCOMPARE(released, std::vector<int>{1});
    p.reset();
    QCOMPARE(released, (std::vector<int>{1, 2}));
    QVERIFY(!p);
    p.reset(); // nothing held: nothing released
    p = nullptr;
    // Neither resetting an empty owner nor assigning nullptr to it releases anything, so the count
    // stays at 2.
    QCOMPARE(released.size(), size_t(2));
}

void TstEngineBoundary::moveTransfersOwnershipWithoutRelease()
{
    std::vector<int> released;
    EngineObjectPtr<CPeakMeter> a(new CountedObject(&released, 1));
    CPeakMeter *raw = a.get();
    EngineObjectPtr<CPeakMeter> b(std::move(a));
    QVERIFY(released.empty());
    QVERIFY(!a);
    QCOMPARE(b.get(), raw);
    // Ownership passes through a base class pointer. Release is virtual, so the reset below still
    // reaches CountedObject and notes id 1.
    EngineObjectPtr<CEngineObject> base(std::move(b)); // to a base class
    QVERIFY(released.empty());
    base.reset();
    QCOMPARE(released, std::vector<int>{1});
}

void TstEngineBoundary::moveAssignmentReleasesTheOldObjectFirst()
{
    std::vector<int> released;
    EngineObjectPtr<CPeakMeter> member(new CountedObject(&released, 1));
    // As a creator's result is moved into a member: the old one goes.
    member = EngineObjectPtr<CPeakMeter>(new CountedObject(&released, 2));
    // The list holds 1 and not 2: the old object is gone while the new one stays alive in member.
    QCOMPARE(released, std::vector<int>{1});
    member = EngineObjectPtr<CPeakMeter>(); // an empty result clears the holder
    QCOMPARE(released, (std::vector<int>{1, 2}));
    EngineObjectPtr<CPeakMeter> same(new CountedObject(&released, 3));
    // Moving through a second name for the same pointer makes a self-move. Id 3 must not be noted,
    // so the count below stays at 2.
    auto &alias = same;
    same = std::move(alias); // self-move keeps the object
    QVERIFY(same);
    QCOMPARE(released.size(), size_t(2));
}

void TstEngineBoundary::resetToTheSameObjectKeepsIt()
{
    std::vector<int> released;
    auto *raw = new CountedObject(&released, 1);
    EngineObjectPtr<CPeakMeter> p(raw);
    // Releasing the old object without comparing first would delete the very one being stored and
    // leave p dangling.
    p.reset(raw);
    QVERIFY(released.empty());
    QCOMPARE(p.get(), static_cast<CPeakMeter *>(raw));
}

void TstEngineBoundary::takeGivesUpWithoutRelease()
{
    std::vector<int> released;
    EngineObjectPtr<CPeakMeter> p(new CountedObject(&released, 1));
    CPeakMeter *raw = p.take();
    QVERIFY(!p);
    QVERIFY(released.empty());
    // After take() the caller owns the object and has to release it; nothing else will.
    raw->Release();
    QCOMPARE(released, std::vector<int>{1});
}

void TstEngineBoundary::stringBufferIsZeroFilled()
{
    char16_t buffer[8];
    // Filled with a visible letter first, so any element the conversion leaves alone shows up.
    std::fill(std::begin(buffer), std::end(buffer), u'x');
    toEngineString(QStringLiteral("ab"), buffer);
    QCOMPARE(buffer[0], u'a');
    QCOMPARE(buffer[1], u'b');
    // Elements 2 to 7 must all be zero, not just the one that ends the text.
    for (int i = 2; i < 8; ++i)
        QCOMPARE(buffer[i], u'\0');
    EngineString<kScMediaPathLen> path(QStringLiteral("/home/u/Videos/Vidéo_1.mp4"));
    QCOMPARE(path.toString(), QStringLiteral("/home/u/Videos/Vidéo_1.mp4"));
    QCOMPARE(path.data()[kScMediaPathLen - 1], u'\0');
}

void TstEngineBoundary::stringBufferCutsLongText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fits") << QStringLiteral("abc") << QStringLiteral("abc");
    // The test buffer has 8 elements and one is kept for the closing zero, so 7 characters fit.
    QTest::newRow("exactly capacity - 1") << QStringLiteral("abcdefg") << QStringLiteral("abcdefg");
    // The eighth character is dropped so that the closing zero still has room.
    QTest::newRow("one too long") << QStringLiteral("abcdefgh") << QStringLiteral("abcdefg");
    // A character outside the basic plane at the cut is dropped whole.
    QTest::newRow("surrogate pair at the cut")
        << (QStringLiteral("abcdef") + QString::fromUcs4(U"\U0001F600")) << QStringLiteral("abcdef");
    QTest::newRow("empty") << QString() << QString();
}

void TstEngineBoundary::stringBufferCutsLongText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    char16_t buffer[8];
    toEngineString(text, buffer);
    // Holds for every row, even where the text had to be cut.
    QCOMPARE(buffer[7], u'\0');
    QCOMPARE(fromEngineString(buffer), expected);
}

void TstEngineBoundary::stringBufferReadsUpToFirstZero()
{
    const char16_t unterminated[4] = {u'a', u'b', u'c', u'd'};
    QCOMPARE(fromEngineString(unterminated), QStringLiteral("abcd")); // never reads past the buffer
    // The remaining elements are zero by initialisation; the c behind the first zero must not
    // appear in the result.
    const char16_t early[6] = {u'a', u'\0', u'c'};
    QCOMPARE(fromEngineString(early), QStringLiteral("a"));
    // A null pointer gives an empty string even when a length is passed with it.
    QCOMPARE(fromEngineString(nullptr, 10), QString());
}

void TstEngineBoundary::colourIsBgraFromLowestByte_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<uint>("value");
    QTest::newRow("red") << QColor(255, 0, 0) << 0xFFFF0000u;
    QTest::newRow("green") << QColor(0, 255, 0) << 0xFF00FF00u;
    // Alpha 128 is 0x80 and takes the top byte, blue 255 the lowest: 0x800000FF.
    QTest::newRow("blue half transparent") << QColor(0, 0, 255, 128) << 0x800000FFu;
    // Four different channel values, so any two swapped channels are caught.
    QTest::newRow("mixed") << QColor(0x12, 0x34, 0x56, 0x78) << 0x78123456u;
}

void TstEngineBoundary::colourIsBgraFromLowestByte()
{
    QFETCH(QColor, color);
    QFETCH(uint, value);
    const ScColor c = engineColor(color);
    QCOMPARE(uint(c), value);
    // Looks at the bytes as they lie in memory. On a little-endian machine 0x78123456 is stored as
    // 56 34 12 78, that is blue, green, red, alpha.
    const auto *bytes = reinterpret_cast<const unsigned char *>(&c);
    QCOMPARE(int(bytes[0]), color.blue());
    QCOMPARE(int(bytes[1]), color.green());
    QCOMPARE(int(bytes[2]), color.red());
    QCOMPARE(int(bytes[3]), color.alpha());
    // The way back must keep the alpha as well, since QColor compares it too.
    QCOMPARE(colorFromEngine(c), color);
}

// No GUI application is needed: QColor and QString work without one.
QTEST_GUILESS_MAIN(TstEngineBoundary)
#include "tst_EngineBoundary.moc"
