// Recording levels, mutes, pitch and the two peak meters over the fake
// engine: what the engine gets and what the settings keep.

#include "devices/VolumeControl.h"

#include "FakeEngine.h"
#include "Framework/YkSettings.h"
#include "settings/ParameterInfo.h"

#include <QTest>
#include <QObject>
#include <QString>
#include <QStringList>

// Checks VolumeControl from three sides: the calls FakeEngine records, the values read back
// through the getters, and the number of live engine objects. Qt Test runs init before and cleanup
// after each test function and each data row, so a row starts with a reset fake and without the
// four volume keys. levels replays small text steps from levels_data; pitch and meters are written
// out as one sequence each, where later checks build on earlier calls.
class TestVolumeControl : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void levels_data();
    void levels();
    void pitch();
    void meters();
};

void TestVolumeControl::init()
{
    // The fake is one shared instance, so calls recorded by an earlier row would otherwise show up
    // in this row's expected lists.
    FakeEngine::instance().reset();
    YkSettings *settings = YkSettings::instance();
    // With the keys gone, reads fall back to the defaults, which is where the 100 in several rows
    // comes from. The pitch key is not in this list; pitch() removes it itself.
    for (const char *key : {"CodecVolumeRender", "CodecVolumeRenderMute", "CodecVolumeMic", "CodecVolumeMicMute"})
        settings->removeApplicationParam(key);
    // levels() switches this shared flag on for some rows, and it would carry over to the next
    // one.
    ParameterInfo::instance()->setMicEnhance(false);
}

void TestVolumeControl::cleanup()
{
    // Runs after a failed check too, so a mute or a meter left in the object does not reach the
    // next row.
    VolumeControl::releaseInstance();
}

void TestVolumeControl::levels_data()
{
    // steps: "set T L", "mute T", "unmute T"; then the engine calls made and
    // what getRecordVolume reads for type 0 and 1.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("enhance");
    QTest::addColumn<QStringList>("engine");
    QTest::addColumn<float>("system");
    QTest::addColumn<float>("mic");
    QTest::newRow("defaults") << QStringList() << false << QStringList() << 100.0f << 100.0f;
    // Only the engine sees the doubling: 80 goes out as 160 but still reads back as 80.
    QTest::newRow("enhancement doubles what the engine gets")
        << QStringList{"set 1 80"} << true << QStringList{"scSetMicrophoneVolume(160)"} << 100.0f << 80.0f;
    QTest::newRow("truncated, not rounded")
        << QStringList{"set 0 99.9"} << false << QStringList{"scSetSystemSoundVolume(99)"} << 99.9f << 100.0f;
    QTest::newRow("muted reads 0 and keeps the level")
        << QStringList{"set 0 120", "mute 0"} << false
        << QStringList{"scSetSystemSoundVolume(120)", "scSetSystemSoundVolume(0)"} << 0.0f << 100.0f;
    // The level survives the mute: 120 goes out, then 0, then 120 again without a new set step.
    QTest::newRow("unmuting sends the kept level")
        << QStringList{"set 0 120", "mute 0", "unmute 0"} << false
        << QStringList{"scSetSystemSoundVolume(120)", "scSetSystemSoundVolume(0)", "scSetSystemSoundVolume(120)"}
        << 120.0f << 100.0f;
    QTest::newRow("a muted microphone gets 0 even enhanced")
        << QStringList{"set 1 70", "mute 1", "unmute 1"} << true
        << QStringList{"scSetMicrophoneVolume(140)", "scSetMicrophoneVolume(0)", "scSetMicrophoneVolume(140)"}
        << 100.0f << 70.0f;
    // There is no unmute step here: the set alone makes the read give 50 instead of 0.
    QTest::newRow("setting a level unmutes")
        << QStringList{"mute 1", "set 1 50"} << false
        << QStringList{"scSetMicrophoneVolume(0)", "scSetMicrophoneVolume(50)"} << 100.0f << 50.0f;
    QTest::newRow("other types change nothing")
        << QStringList{"set 2 50", "mute 3"} << false << QStringList() << 100.0f << 100.0f;
}

void TestVolumeControl::levels()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, enhance);
    ParameterInfo::instance()->setMicEnhance(enhance);
    VolumeControl *vc = VolumeControl::instance();
    for (const QString &step : steps) {
        // "set 1 80" gives type 1 and level 80. The mute steps have only two parts, so the third
        // may be read only in the set branch.
        const QStringList parts = step.split(' ');
        const int type = parts.at(1).toInt();
        if (parts.at(0) == "set")
            vc->setRecordVolume(type, parts.at(2).toFloat());
        else
            vc->setRecordMute(type, parts.at(0) == "mute");
    }
    // The two filtered lists are joined, system calls first, whatever order the calls were made
    // in. A row that mixes both types must list its expectation that way and cannot check the
    // order between them.
    QStringList engine = FakeEngine::instance().callsStartingWith("scSetSystemSoundVolume")
        + FakeEngine::instance().callsStartingWith("scSetMicrophoneVolume");
    QTEST(engine, "engine");
    // No expected level is -1, so a getter that wrote nothing would be noticed.
    float system = -1, mic = -1, untouched = -1;
    vc->getRecordVolume(0, &system);
    vc->getRecordVolume(1, &mic);
    vc->getRecordVolume(2, &untouched);
    QTEST(system, "system");
    QTEST(mic, "mic");
    // For a type other than 0 and 1 the output must be left as it was, not set to 0.
    QCOMPARE(untouched, -1.0f);
}

void TestVolumeControl::pitch()
{
    VolumeControl *vc = VolumeControl::instance();
    // Starts away from the default, so the 0 below proves that the getter wrote it.
    int pitch = 5;
    YkSettings::instance()->removeApplicationParam("CodecMicphonePitch");
    vc->getMicPitch(&pitch);
    QCOMPARE(pitch, 0);
    vc->setMicPitch(-40);
    QCOMPARE(FakeEngine::instance().callsStartingWith("scSetMicrophonePitch"), QStringList{"scSetMicrophonePitch(-40)"});
    vc->getMicPitch(&pitch);
    QCOMPARE(pitch, -40);
}

void TestVolumeControl::meters()
{
    FakeEngine &fake = FakeEngine::instance();
    // Counted as a difference, so engine objects that already exist do not matter.
    const int nLiveBefore = fake.liveObjects();
    VolumeControl *vc = VolumeControl::instance();
    float level = -1;
    vc->getEndpointVolume(0, &level);
    // Without a meter the getter writes 0 over the -1.
    QCOMPARE(level, 0.0f);

    vc->resetLevelMeter(true);
    vc->resetLevelMeter(false);
    QCOMPARE(fake.callsStartingWith("scCreatePeakMeter"), QStringList({"scCreatePeakMeter(1)", "scCreatePeakMeter(0)"}));
    // The fake's 42 must come back as 0.42 from both meters.
    fake.setResult("CPeakMeter::GetPeak", 42);
    vc->getEndpointVolume(1, &level);
    QCOMPARE(level, 0.42f);
    vc->getEndpointVolume(0, &level);
    QCOMPARE(level, 0.42f);
    QCOMPARE(fake.liveObjects(), nLiveBefore + 2);

    vc->resetLevelMeter(true); // the old one is released first
    QCOMPARE(fake.liveObjects(), nLiveBefore + 2);

    vc->releaseLevelMeters();
    QCOMPARE(fake.liveObjects(), nLiveBefore);
    vc->getEndpointVolume(1, &level);
    // level still held 0.42 from the earlier reads, so this 0 is a fresh write after the release.
    QCOMPARE(level, 0.0f);
    vc->getEndpointVolume(0, &level);
    QCOMPARE(level, 0.0f);
}

QTEST_MAIN(TestVolumeControl)
#include "tst_VolumeControl.moc"
