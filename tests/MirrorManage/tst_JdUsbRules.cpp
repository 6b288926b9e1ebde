// The USB hot-plug watch's decisions, fed with what udev would report:
// which devices count as phones and what the device sink is told.

#include "JdManager/JdDeviceSink.h"
#include "JdManager/JdUsbRules.h"

#include <QTest>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace {

// Writes down every call; phones are the vendor 0x18d1.
class RecordingSink : public JdDeviceSink
{
public:
    // One string per call, in call order. A row compares the whole list, so a missing, extra or
    // reordered call fails it.
    QStringList calls;
    void cbDevAdded(const QString &s) override { calls << "added " + s; }
    void cbDevRemoved(const QString &s) override { calls << "removed " + s; }
    // This question leaves no entry in calls, so the expected lists hold notifications alone. The
    // product id plays no part in the answer.
    bool cbDevIsPhone(int nVendor, int) override { return nVendor == 0x18d1; }
    bool cbDevAttached(const QString &s) override { calls << "attached " + s; return true; }
    bool cbDevDebugOff(const QString &s) override { calls << "debug off " + s; return true; }
    bool cbDevConnecting(const QString &s) override { calls << "connecting " + s; return true; }
    void cbDevChanged(const QString &s, int n) override { calls << QString("changed %1 %2").arg(s).arg(n); }
};

// The defaults describe a phone without an adb interface, so a row spells out just what differs
// from that.
JdUsbEvent usbEvent(JdUsbEvent::Action action, const QString &strPath, const QString &strSerial = "R58M",
    int nVendor = 0x18d1, bool bAdb = false)
{
    JdUsbEvent e;
    e.action = action;
    e.strDevPath = strPath;
    e.strSerial = strSerial;
    e.nVendorId = nVendor;
    e.nProductId = 0x4ee7;
    e.bHasAdbInterface = bAdb;
    return e;
}

} // namespace

// QTest keeps table cells in QVariants, which need the list type declared. The macro specialises a
// template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<JdUsbEvent>)

class tst_JdUsbRules : public QObject
{
    Q_OBJECT
private slots:
    void events_data();
    void events();
    void ids_data();
    void ids();
};

// Each row pairs a run of events with the exact calls the sink must get; an empty list means the
// sink is told nothing.
void tst_JdUsbRules::events_data()
{
    QTest::addColumn<QList<JdUsbEvent>>("events");
    QTest::addColumn<QStringList>("calls");
    const auto added = JdUsbEvent::Added;
    const auto present = JdUsbEvent::Present;
    const auto removed = JdUsbEvent::Removed;
    QTest::newRow("plugged in: attached") << QList<JdUsbEvent>{usbEvent(added, "/1")} << QStringList{"attached R58M"};
    QTest::newRow("present without adb: debugging off")
        << QList<JdUsbEvent>{usbEvent(present, "/1")} << QStringList{"debug off R58M"};
    // The sole difference from the row above is the adb interface, and it silences the "debug off"
    // call.
    QTest::newRow("present with adb: adb's listener tells")
        << QList<JdUsbEvent>{usbEvent(present, "/1", "R58M", 0x18d1, true)} << QStringList{};
    // The removal carries the helper's default phone vendor and serial, yet nothing is told: what
    // counts is that the device at "/1" was not taken for a phone when it came.
    QTest::newRow("not a phone") << QList<JdUsbEvent>{usbEvent(added, "/1", "KBD1", 0x046d), usbEvent(removed, "/1")}
                                 << QStringList{};
    QTest::newRow("plugged, unplugged")
        << QList<JdUsbEvent>{usbEvent(added, "/1"), usbEvent(removed, "/1")}
        << QStringList{"attached R58M", "removed R58M"};
    // Both events name path "/1". The later Added gives no "attached", since the device there is
    // already known.
    QTest::newRow("the same device twice: told once")
        << QList<JdUsbEvent>{usbEvent(present, "/1"), usbEvent(added, "/1")} << QStringList{"debug off R58M"};
    QTest::newRow("removal of an unknown path") << QList<JdUsbEvent>{usbEvent(removed, "/9")} << QStringList{};
    // The removal of "/2" carries the default serial R58M, but "removed ZX1" is expected: the
    // serial told is the one remembered for the path.
    QTest::newRow("two phones, one goes")
        << QList<JdUsbEvent>{usbEvent(added, "/1"), usbEvent(added, "/2", "ZX1"), usbEvent(removed, "/2")}
        << QStringList{"attached R58M", "attached ZX1", "removed ZX1"};
    QTest::newRow("no serial") << QList<JdUsbEvent>{usbEvent(added, "/1", "")} << QStringList{};
    QTest::newRow("a blank in the serial") << QList<JdUsbEvent>{usbEvent(added, "/1", "a b")} << QStringList{};
    QTest::newRow("a control byte in the serial") << QList<JdUsbEvent>{usbEvent(added, "/1", "a\nb")} << QStringList{};
    QTest::newRow("non-ASCII serial") << QList<JdUsbEvent>{usbEvent(added, "/1", QString::fromUtf8("ä1"))}
                                      << QStringList{};
    // The characters are plain ASCII, so the length of 129 is the one thing wrong with this
    // serial.
    QTest::newRow("a huge serial") << QList<JdUsbEvent>{usbEvent(added, "/1", QString(129, 'x'))} << QStringList{};
    // -1 is also what parseId gives for text it cannot read.
    QTest::newRow("no vendor id") << QList<JdUsbEvent>{usbEvent(added, "/1", "R58M", -1)} << QStringList{};
}

void tst_JdUsbRules::events()
{
    QFETCH(QList<JdUsbEvent>, events);
    QFETCH(QStringList, calls);
    RecordingSink sink;
    JdUsbRules rules(&sink);
    // One rules object takes the whole row, so what it remembers from one event decides the next.
    for (const JdUsbEvent &e : events)
        rules.apply(e);
    QCOMPARE(sink.calls, calls);
}

void tst_JdUsbRules::ids_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("id");
    QTest::newRow("udev's form") << "18d1" << 0x18d1;
    QTest::newRow("0x and capitals") << "0x18D1" << 0x18d1;
    QTest::newRow("with a line end") << "2717\n" << 0x2717;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("not hex") << "zz" << -1;
    // 0x123456 would fit an int; it is refused for its six digits, as USB ids have 16 bits.
    QTest::newRow("too long") << "123456" << -1;
}

void tst_JdUsbRules::ids()
{
    QFETCH(QString, text);
    QFETCH(int, id);
    QCOMPARE(JdUsbRules::parseId(text), id);
}

QTEST_MAIN(tst_JdUsbRules)
#include "tst_JdUsbRules.moc"
