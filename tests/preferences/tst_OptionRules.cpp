// The Preferences lists' rules without a window: what each format and codec
// offers, which item a kept value falls back to, what a channel choice keeps
// and says, and which program opens the desktop's own settings.

#include "os/ProcessStarter.h"
#include "preferences/core/OptionRules.h"
#include "preferences/core/SystemSettingsPrograms.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Keeps the list's order and length, so comparing the result with an expected list also catches
// reordered, missing and duplicated items. An empty option list gives an empty result, which the
// GIF row relies on for its audio codecs.
QList<int> valuesOf(const QList<OptionItem> &lstItems)
{
    QList<int> lstValues;
    for (const OptionItem &item : lstItems)
        lstValues << item.nValue;
    return lstValues;
}

QStringList textsOf(const QList<OptionItem> &lstItems)
{
    QStringList lstTexts;
    for (const OptionItem &item : lstItems)
        lstTexts << item.strText;
    return lstTexts;
}

// Stands in for the real starter so that no desktop program is launched by the test. It reports
// success for each call and leaves the process id pointer unwritten, so callers must not read an
// id from it.
class StarterSpy : public ProcessStarter
{
public:
    bool startDetached(const QString &strProgram, const QStringList &lstArguments, const QString &,
        qint64 *) override
    {
        // Program and arguments are joined into one list per launch. A launch without arguments is
        // therefore a list of one element, and comparing with such a list also proves that no
        // argument was passed.
        started << (QStringList{strProgram} + lstArguments);
        return true;
    }
    QList<QStringList> started;
};

} // namespace

// Qt Test runs the private slots as test functions and pairs each one with the slot of the same
// name plus _data, so the two names must change together.
class tst_OptionRules : public QObject
{
    Q_OBJECT

private slots:
    void videoFormats_data();
    void videoFormats();
    void storedCodecSelection_data();
    void storedCodecSelection();
    void sampleRateFallback_data();
    void sampleRateFallback();
    void channels_data();
    void channels();
    void listsAndTexts();
    void reminders();
    void desktopSettingsPrograms();
};

// One row per format. firstRate is the value of the first frame rate item, while rateIndex is a
// position in that list, so the two are not comparable. The streamed types must match the column
// types exactly, which is why even GIF's missing audio codecs are written as a typed empty list.
void tst_OptionRules::videoFormats_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QList<int>>("codecs");
    QTest::addColumn<QList<int>>("audioCodecs");
    QTest::addColumn<int>("firstRate");
    QTest::addColumn<int>("rateIndex");
    QTest::addColumn<int>("lock");
    QTest::addColumn<bool>("custom");
    QTest::addColumn<int>("bitRate");
    QTest::newRow("MP4") << 1 << QList<int>{1, 2, 4} << QList<int>{0, 1, 5, 6} << 5 << 3 << -1 << true << 8000000;
    QTest::newRow("MOV") << 2 << QList<int>{1, 2} << QList<int>{0, 1, 7} << 5 << 3 << -1 << true << 8000000;
    QTest::newRow("F4V") << 3 << QList<int>{1} << QList<int>{0, 1} << 5 << 3 << -1 << true << 8000000;
    QTest::newRow("WMV") << 4 << QList<int>{5} << QList<int>{0, 2} << 5 << 3 << 0 << false << 10000000;
    // The only row with lock 1. It also has its own first rate and default index, yet still allows
    // custom quality, unlike the two rows with lock 0.
    QTest::newRow("MPEG-TS") << 5 << QList<int>{3} << QList<int>{0, 3} << 12 << 2 << 1 << true << 20000000;
    QTest::newRow("WebM") << 6 << QList<int>{4} << QList<int>{0, 5} << 5 << 3 << -1 << true << 8000000;
    QTest::newRow("GIF") << 14 << QList<int>{6} << QList<int>{} << 1 << 2 << 0 << false << 8000000;
    QTest::newRow("MKV") << 15 << QList<int>{4, 2, 1} << QList<int>{0, 5, 6, 1} << 5 << 3 << -1 << true << 8000000;
}

void tst_OptionRules::videoFormats()
{
    QFETCH(int, format);
    QFETCH(QList<int>, codecs);
    QFETCH(QList<int>, audioCodecs);
    QCOMPARE(valuesOf(OptionRules::videoCodecs(format)), codecs);
    QCOMPARE(valuesOf(OptionRules::videoAudioCodecs(format)), audioCodecs);
    const QList<OptionItem> lstRates = OptionRules::frameRates(format);
    QFETCH(int, firstRate);
    QCOMPARE(lstRates.first().nValue, firstRate);
    QFETCH(int, rateIndex);
    QCOMPARE(OptionRules::frameRateDefaultIndex(format), rateIndex);
    QFETCH(int, lock);
    QCOMPARE(OptionRules::frameRateLock(format), lock);
    QFETCH(bool, custom);
    QCOMPARE(OptionRules::allowsCustomQuality(format), custom);
    // Custom quality adds one entry: five items with it, four without.
    QCOMPARE(OptionRules::videoQualities(custom).size(), custom ? 5 : 4);
    QFETCH(int, bitRate);
    // The bit rate belongs to the codec, not the format, and is checked for the first codec
    // listed. For MPEG-TS that is codec 3 with 20000000; for MKV it is codec 4 with 8000000.
    QCOMPARE(OptionRules::defaultVideoBitRate(codecs.first()), bitRate);
}

void tst_OptionRules::storedCodecSelection_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("selected");
    QTest::newRow("MP4, AV1") << 1 << 4 << 4;
    QTest::newRow("MP4, HEVC") << 1 << 2 << 2;
    QTest::newRow("MP4, unknown") << 1 << 77 << 1;
    // Codec 4 is valid for MP4 but absent from MOV's list {1, 2}, so the selection falls back to
    // that list's first item, 1.
    QTest::newRow("MOV, AV1 kept elsewhere") << 2 << 4 << 1;
    // The fallback follows the format's own order: MKV lists {4, 2, 1}, so an unmatched 0 selects
    // 4 here, where MP4 would give 1.
    QTest::newRow("MKV, nothing stored") << 15 << 0 << 4;
    QTest::newRow("MKV, H.264") << 15 << 1 << 1;
    QTest::newRow("MKV, HEVC") << 15 << 2 << 2;
}

void tst_OptionRules::storedCodecSelection()
{
    QFETCH(int, format);
    QFETCH(int, stored);
    QFETCH(int, selected);
    // The index must always lie inside the format's list, since at() does not accept -1. Comparing
    // the value behind it keeps the rows readable: H.264 in MKV is index 2 but value 1.
    const int nIndex = OptionRules::videoCodecIndex(format, stored);
    QCOMPARE(OptionRules::videoCodecs(format).at(nIndex).nValue, selected);
}

void tst_OptionRules::sampleRateFallback_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("selected");
    // The fallback depends on the codec: an unsupported 16000 becomes 8000 for AAC, but 0 for MP3
    // in the next row.
    QTest::newRow("16000 to AAC") << 1 << 16000 << 8000;
    QTest::newRow("16000 to MP3") << 4 << 16000 << 0;
    QTest::newRow("16000 to FLAC stays") << 6 << 16000 << 16000;
    QTest::newRow("96000 to WMA") << 2 << 96000 << 0;
    QTest::newRow("48000 to OPUS stays") << 5 << 48000 << 48000;
    QTest::newRow("AC3 offers the common two") << 3 << 44100 << 44100;
}

void tst_OptionRules::sampleRateFallback()
{
    QFETCH(int, codec);
    QFETCH(int, kept);
    QFETCH(int, selected);
    const QList<OptionItem> lstRates = OptionRules::sampleRates(codec);
    QCOMPARE(lstRates.first().strText, QString("Auto"));
    // The kept rate is looked up first, and a negative index means it is not offered. Only then
    // does the codec's fallback apply; using it unconditionally would discard rates that are still
    // valid, such as 48000 for OPUS.
    int nIndex = OptionRules::indexOfValue(lstRates, kept);
    if (nIndex < 0)
        nIndex = OptionRules::sampleRateFallbackIndex(codec);
    QCOMPARE(lstRates.at(nIndex).nValue, selected);
}

void tst_OptionRules::channels_data()
{
    QTest::addColumn<int>("wanted");
    QTest::addColumn<int>("device");
    QTest::addColumn<bool>("soundCard");
    QTest::addColumn<int>("codec");
    QTest::addColumn<bool>("warn");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QString>("message");
    const QString strDevice2 = "The current device configuration only supports 2 audio output or below. Please "
                               "select the supported channel of your device for output.";
    QTest::newRow("5.1 on a stereo speaker") << 6 << 2 << true << 1 << true << 2 << strDevice2;
    // Without warn the count is still reduced from 6 to 2; only the message is dropped.
    QTest::newRow("same while loading: silent") << 6 << 2 << true << 1 << false << 2 << QString();
    QTest::newRow("no sound card") << 2 << 0 << false << 1 << true << 0
                                   << "No sound card detected. Please check the Device Manager or insert the sound "
                                      "card.";
    QTest::newRow("7.1 with MP3")
        << 8 << 8 << true << 4 << true << 2
        << "The current audio format only supports channel settings of 2 and below. If you need the 7.1 audio "
           "output, please choose to export your file as M4A, AAC, FLAC, or WAV.";
    QTest::newRow("7.1 with WMA")
        << 8 << 8 << true << 2 << true << 6
        << "The current audio format only supports channel settings of 5.1 and below. If you need the 7.1 audio "
           "output, please choose to export your file as M4A, AAC, FLAC, or WAV.";
    // WMA appears among the suggested formats here but not in the 7.1 messages, because its limit
    // of 6 channels is enough for 5.1.
    QTest::newRow("5.1 with OPUS")
        << 6 << 8 << true << 5 << true << 2
        << "The current audio format only supports channel settings of 2 and below. If you need the 5.1 audio "
           "output, please choose to export your file as M4A, AAC, FLAC, WMA, or WAV.";
    // Codec 0 is replaced by the format's codec passed by the test, 4, so 8 channels drop to 2
    // just as in the MP3 row.
    QTest::newRow("Default stands for the format's codec") << 8 << 8 << true << 0 << false << 2 << QString();
    // Both limits apply: the device allows 6 and the codec 2, so 2 is kept, but the message names
    // the device limit. The copy is needed because replace() edits the string in place.
    QTest::newRow("device and codec: one message") << 8 << 6 << true << 4 << true << 2
                                                   << QString(strDevice2).replace(" 2 ", " 5.1 ");
    QTest::newRow("7.1 with PCM on 7.1") << 8 << 8 << true << 7 << true << 8 << QString();
    QTest::newRow("Auto always fits") << 0 << 2 << true << 4 << true << 0 << QString();
}

void tst_OptionRules::channels()
{
    QFETCH(int, wanted);
    QFETCH(int, device);
    QFETCH(bool, soundCard);
    QFETCH(int, codec);
    QFETCH(bool, warn);
    QFETCH(int, kept);
    QFETCH(QString, message);
    // "Default" of MP3 audio stands for MP3 (4).
    const OptionRules::ChannelCheck check = OptionRules::checkChannels(wanted, device, soundCard, codec, 4, warn);
    QCOMPARE(check.nChannels, kept);
    QCOMPARE(check.strMessage, message);
}

void tst_OptionRules::listsAndTexts()
{
    QCOMPARE(textsOf(OptionRules::audioBitRates()).at(6), QString("196k"));
    QCOMPARE(OptionRules::audioBitRates().at(6).nValue, 196000);
    QCOMPARE(valuesOf(OptionRules::audioQualities(true)), QList<int>{6});
    // The extra parentheses stop the macro from splitting the braced list at its commas.
    QCOMPARE(valuesOf(OptionRules::audioCodecs(13)), (QList<int>{0, 7, 8}));
    QCOMPARE(OptionRules::audioFormatCodec(13), 7);
    QCOMPARE(OptionRules::audioFormatCodec(9), 4);
    QCOMPARE(textsOf(OptionRules::videoCodecs(6)).first(), QString("AV1 "));
    QCOMPARE(textsOf(OptionRules::videoAudioCodecs(1)).at(1), QString("AAC (Default)"));
    QCOMPARE(OptionRules::frameRates(1).at(3).strText, QString("24 fps (Recommend)"));
    QCOMPARE(OptionRules::keystrokePositions().at(2).strText, QString("Bottom-left"));
    QCOMPARE(OptionRules::keyFrameIntervals().size(), 10);
    // The count is the number of set bits in the mask: 0x3F has six, and a full 32-bit mask gives
    // 32.
    QCOMPARE(OptionRules::channelCount(0x3F), 6);
    QCOMPARE(OptionRules::channelCount(0), 0);
    QCOMPARE(OptionRules::channelCount(0xFFFFFFFFu), 32);
    QVERIFY(!OptionRules::captureModes().at(2).contains("Windows"));
}

void tst_OptionRules::reminders()
{
    const QList<QPair<QString, QVariant>> lstReminders = OptionRules::reminderDefaults();
    // A failed comparison leaves the function, so checking the size first protects the indexed
    // access below.
    QCOMPARE(lstReminders.size(), 17);
    QCOMPARE(lstReminders.first().first, QString("Remind/MniGuide"));
    QCOMPARE(lstReminders.last(), qMakePair(QString("Remind/RecTray"), QVariant(true)));
    QCOMPARE(lstReminders.at(10), qMakePair(QString("Main/systrayShow"), QVariant(1)));
}

void tst_OptionRules::desktopSettingsPrograms()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray oldPath = qgetenv("PATH");
    // Replacing the whole PATH with an empty directory hides programs installed on the machine, so
    // the result depends only on the files created below.
    qputenv("PATH", dir.path().toUtf8());
    QVERIFY(!SystemSettingsPrograms::display().isValid());
    QVERIFY(!SystemSettingsPrograms::display().start());
    // Two candidates present: the earlier one in the list wins.
    for (const char *pszName : {"lxrandr", "xfce4-display-settings", "lxinput"}) {
        QFile program(dir.filePath(pszName));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        // A newly written file is not executable by default; the owner's execute bit makes it
        // count as a program.
        program.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    StarterSpy spy;
    ProcessStarter::setInstance(&spy);
    QVERIFY(SystemSettingsPrograms::display().start());
    QVERIFY(SystemSettingsPrograms::mouse().start());
    // The spy lives on this function's stack, so it must be unregistered before it goes out of
    // scope.
    ProcessStarter::setInstance(nullptr);
    qputenv("PATH", oldPath);
    QCOMPARE(spy.started.size(), 2);
    // lxrandr was created first, so the result shows that the candidate order decides, not the
    // order of creation. The program is started by its full path.
    QCOMPARE(spy.started.at(0), QStringList{dir.filePath("xfce4-display-settings")});
    QCOMPARE(spy.started.at(1), QStringList{dir.filePath("lxinput")});
}

QTEST_GUILESS_MAIN(tst_OptionRules)
#include "tst_OptionRules.moc"
