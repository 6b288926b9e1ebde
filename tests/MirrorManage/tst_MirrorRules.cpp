// The decisions of phone mirroring without windows: presets, the receiver's
// name, the network address choice, the sound choice.

#include "MirrorManage/MirrorRules.h"

#include <QTest>
#include <QLatin1Char>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

using MirrorRules::NetInterface;
// The interface lists travel through the test table as QVariant, so the type is registered here,
// at global scope and ahead of its first use in netAddress_data().
Q_DECLARE_METATYPE(QList<NetInterface>)

class tst_MirrorRules : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs these slots by name: the one ending in _data fills a table, then its partner
    // runs once per row. Renaming one without the other breaks the pair.
    void receiverName_data();
    void receiverName();
    void presets_data();
    void presets();
    void storedPreset_data();
    void storedPreset();
    void netAddress_data();
    void netAddress();
    void soundChoice_data();
    void soundChoice();
    void contentSummary_data();
    void contentSummary();
};

void tst_MirrorRules::receiverName_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("name");
    QTest::newRow("Kosmi") << "Kosmi" << "Kosmi[desk]";
    // Two brands lead to one name, so the brand can't be read back from the receiver's name.
    QTest::newRow("Pyrne shares Kosmi's name") << "Pyrne" << "Kosmi[desk]";
    QTest::newRow("Tarvel") << "Tarvel" << "Tarvel[desk]";
    QTest::newRow("Belldrum") << "Belldrum" << "Belldrum[desk]";
    QTest::newRow("unknown brand: native name") << "Other" << "Veruz[desk]";
    QTest::newRow("no brand") << "" << "Veruz[desk]";
    QTest::newRow("case matters") << "kosmi" << "Veruz[desk]";
}

void tst_MirrorRules::receiverName()
{
    QFETCH(QString, brand);
    QFETCH(QString, name);
    // "Veruz" is the native name that unmatched brands fall back to, and "desk" is the part that
    // ends up in the brackets.
    QCOMPARE(MirrorRules::receiverName(brand, "Veruz", "desk"), name);
}

void tst_MirrorRules::presets_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<QSize>("size");
    // The 2K row is true because 1000x1400 is smaller than 2560x1440 on both sides. The 1080p row
    // is false: 1000 is under 1920, but 1400 is over 1080, so a smaller width alone is not enough.
    QTest::addColumn<bool>("deviceBelow"); // for a 1000x1400 device
    QTest::newRow("device") << 0 << QSize(1000, 1400) << false;
    QTest::newRow("4K") << 1 << QSize(3840, 2160) << true;
    QTest::newRow("2K") << 2 << QSize(2560, 1440) << true;
    QTest::newRow("1080p") << 3 << QSize(1920, 1080) << false;
    QTest::newRow("360p") << 6 << QSize(480, 360) << false;
    // 7 is the first number past the last preset, 6. Together with -1 it checks both ends of the
    // range.
    QTest::newRow("outside") << 7 << QSize(-1, -1) << false;
    QTest::newRow("negative") << -1 << QSize(-1, -1) << false;
}

void tst_MirrorRules::presets()
{
    QFETCH(int, preset);
    QFETCH(QSize, size);
    QFETCH(bool, deviceBelow);
    // Both start at the value the out-of-range rows expect, so a refused preset must not leave a
    // real size behind.
    int w = -1;
    int h = -1;
    QCOMPARE(MirrorRules::presetSize(preset, 1000, 1400, w, h), size.width() >= 0);
    QCOMPARE(QSize(w, h), size);
    QCOMPARE(MirrorRules::isDeviceBelowPreset(preset, 1000, 1400), deviceBelow);
}

void tst_MirrorRules::storedPreset_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("preset");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("in range") << QVariant(5) << 5 << false;
    QTest::newRow("text number") << QVariant("2") << 2 << false;
    QTest::newRow("seven") << QVariant(7) << 3 << true;
    QTest::newRow("negative") << QVariant(-4) << 3 << true;
    // 2^40 does not fit in 32 bits, and its low 32 bits are all zero. Cutting it down to an int
    // before the range check would give 0, a valid preset, instead of the default.
    QTest::newRow("huge") << QVariant(qint64(1) << 40) << 3 << true;
    // QVariant::toInt() gives 0 for text that is no number, which would pass as preset 0. The
    // expected 3 shows that a failed conversion has to be told apart from a real 0.
    QTest::newRow("text") << QVariant("big") << 3 << true;
}

void tst_MirrorRules::storedPreset()
{
    QFETCH(QVariant, stored);
    QFETCH(int, preset);
    QFETCH(bool, replaced);
    bool bReplaced = false;
    // The 3 passed here is the default that the replaced rows get back.
    QCOMPARE(MirrorRules::presetFromSetting(stored, 3, bReplaced), preset);
    QCOMPARE(bReplaced, replaced);
}

namespace {

// Builds an interface that passes the flag checks; the rows then spoil one flag at a time, so each
// rejection has a single cause.
NetInterface usable(const QString &name, const QString &mac, const QStringList &ipv4)
{
    NetInterface n;
    n.humanName = name;
    n.hardwareAddress = mac;
    n.up = n.running = n.broadcast = n.multicast = true;
    n.ipv4 = ipv4;
    return n;
}

} // namespace

void tst_MirrorRules::netAddress_data()
{
    QTest::addColumn<QList<NetInterface>>("interfaces");
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<QStringList>("announced");
    QTest::addColumn<QString>("mac");

    // Every interface has its own address and hardware address, so one wrongly let through shows
    // up in the compared results.
    NetInterface down = usable("eth9", "99:99:99:99:99:99", {"10.0.0.9"});
    down.up = false;
    NetInterface loop = usable("lo", "00:00:00:00:00:00", {"127.0.0.1"});
    loop.loopback = true;
    NetInterface noMulticast = usable("tun0", "88:88:88:88:88:88", {"10.8.0.1"});
    noMulticast.multicast = false;
    // Its flags are the same as those of the wired one, so only the name can exclude it. The
    // lower-case row below shows that the match is case-sensitive.
    const NetInterface vmware = usable("VMware Network Adapter", "77:77:77:77:77:77", {"192.168.7.1"});
    const NetInterface wired = usable("eth0", "00:11:22:33:44:55", {"192.168.1.5"});
    const NetInterface wifi = usable("wlan0", "aa:bb:cc:dd:ee:0f", {"192.168.2.7", "192.168.2.8"});
    const NetInterface noIpv4 = usable("eth1", "12:12:12:12:12:12", {});

    QTest::newRow("down, loopback, no multicast, VMware left out")
        << QList<NetInterface>{down, loop, noMulticast, vmware, wired} << QString()
        << QStringList{"eth0 192.168.1.5"} << "00:11:22:33:44:55";
    // Each IPv4 address gets its own entry, so wlan0 gives two. The hardware address is that of
    // wlan0, not of the later eth1, which has no IPv4 address and so does not count.
    QTest::newRow("the last one's address is kept, SSID names all")
        << QList<NetInterface>{wired, wifi, noIpv4} << "Home"
        << QStringList{"Home 192.168.1.5", "Home 192.168.2.7", "Home 192.168.2.8"} << "aa:bb:cc:dd:ee:0f";
    QTest::newRow("vmware in lower case stays") << QList<NetInterface>{usable("vmware", "01:02:03:04:05:06", {"1.2.3.4"})}
                                                << QString() << QStringList{"vmware 1.2.3.4"} << "01:02:03:04:05:06";
    // Two bytes are given and six come out: the missing ones are filled with zeros.
    QTest::newRow("short hardware address") << QList<NetInterface>{usable("ppp0", "ab:cd", {"5.6.7.8"})}
                                            << QString() << QStringList{"ppp0 5.6.7.8"} << "ab:cd:00:00:00:00";
    // An SSID alone announces nothing; the hardware address then stays all zeros.
    QTest::newRow("nothing usable") << QList<NetInterface>{down, loop} << "Home" << QStringList() << "00:00:00:00:00:00";
}

void tst_MirrorRules::netAddress()
{
    QFETCH(QList<NetInterface>, interfaces);
    QFETCH(QString, ssid);
    QFETCH(QStringList, announced);
    QFETCH(QString, mac);
    const MirrorRules::NetChoice choice = MirrorRules::chooseNetAddress(interfaces, ssid);
    QStringList seen;
    for (const auto &entry : choice.announced)
        seen << entry.first + " " + entry.second;
    QCOMPARE(seen, announced);
    QCOMPARE(choice.found, !announced.isEmpty());
    QStringList bytes;
    // Padding to two digits keeps 0x0f as "0f", as the wlan0 row expects.
    for (std::uint8_t b : choice.mac)
        bytes << QString("%1").arg(b, 2, 16, QLatin1Char('0'));
    QCOMPARE(bytes.join(':'), mac);
}

void tst_MirrorRules::soundChoice_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("next");
    QTest::addColumn<bool>("changed");
    QTest::newRow("screen with sound to screen only") << 0 << 1 << true;
    QTest::newRow("screen only to sound only") << 1 << 2 << true;
    // Both choices carry sound, so going from 0 to 2 is no change although the picture goes away.
    // What counts is whether there is sound before and after.
    QTest::newRow("with sound to sound only") << 0 << 2 << false;
    QTest::newRow("same") << 1 << 1 << false;
}

void tst_MirrorRules::soundChoice()
{
    QFETCH(int, current);
    QFETCH(int, next);
    QFETCH(bool, changed);
    QCOMPARE(MirrorRules::isSoundChoiceChanged(current, next), changed);
}

// The record-content button's text.
void tst_MirrorRules::contentSummary_data()
{
    QTest::addColumn<int>("content");
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("android");
    QTest::addColumn<bool>("speaker");
    QTest::addColumn<bool>("microphone");
    QTest::addColumn<bool>("screen");
    QTest::addColumn<QString>("text");
    QTest::newRow("iOS, screen and phone") << 0 << 0 << false << true << false << true << "Screen,Phone Speaker";
    // Commas separate the parts, while source 2 is a single part with its own "&" inside.
    QTest::newRow("Android, both and microphone")
        << 0 << 2 << true << true << true << true << "Screen,Phone Microphone & PC Speaker,PC Microphone";
    // Content 1 drops the source even though the speaker is on; in the next row content 2 drops
    // the screen although its flag is set.
    QTest::newRow("screen only") << 1 << 0 << true << true << false << true << "Screen";
    QTest::newRow("sound only, PC speaker") << 2 << 1 << true << true << false << true << "PC Speaker";
    // With the speaker off the source is not named, but the microphone is still listed.
    QTest::newRow("no speaker: no source") << 0 << 0 << false << false << true << true << "Screen,PC Microphone";
    QTest::newRow("sound-only page") << 0 << 0 << false << true << false << false << "Phone Speaker";
}

void tst_MirrorRules::contentSummary()
{
    QFETCH(int, content);
    QFETCH(int, source);
    QFETCH(bool, android);
    QFETCH(bool, speaker);
    QFETCH(bool, microphone);
    QFETCH(bool, screen);
    QFETCH(QString, text);
    // The labels are matched by position, so their order must follow the fields of ContentTexts.
    const MirrorRules::ContentTexts texts{"Screen", "Phone Speaker", "Phone Microphone", "PC Speaker", "PC Microphone"};
    // Four bools in a row: swapping two of them would still compile.
    QCOMPARE(MirrorRules::contentSummary(texts, content, source, android, speaker, microphone, screen), text);
}

// Runs on QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_MirrorRules)
#include "tst_MirrorRules.moc"
