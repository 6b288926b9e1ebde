// The encoder's threads and speed follow the CPUs the process may really use:
// the affinity mask, capped by a control group's CPU quota (read from files a
// container or a service manager writes, so strange ones are tried too); and
// an encoder opened for 1, 2 or 8 such CPUs runs with what was chosen, as the
// settings x264 writes into the stream show.

#include "CpuBudget.h"
#include "EncoderTuning.h"
#include "PictureConverter.h"
#include "VideoEncoder.h"

#include <QTest>
#include <QObject>
#include <QString>
#include <map>
#include <string>

extern "C" {
#include <libavutil/opt.h>
}

namespace {

using Files = std::map<std::string, std::string>;

capture::CpuBudget::Sources fakeSources(int nAffinity, const Files &files)
{
    capture::CpuBudget::Sources sources;
    sources.affinity = [nAffinity] { return nAffinity; };
    // A path the map lacks reads as an empty string, so a missing file and an empty one look the
    // same to the code under test.
    sources.readFile = [files](const std::string &strPath) {
        const auto it = files.find(strPath);
        return it == files.end() ? std::string() : it->second;
    };
    return sources;
}

// Builds a group path by repeating one segment: a depth of 2 gives "/g/g", and 0 gives an empty
// string.
std::string deepGroup(int nDepth)
{
    std::string strPath;
    for (int i = 0; i < nDepth; ++i)
        strPath += "/g";
    return strPath;
}

// Reads an option back from the codec's private data, so a test sees what the encoder holds, not
// what was asked for. If the lookup fails it returns "?", which matches no expected preset and
// makes the comparison fail visibly.
std::string privateOption(const AVCodecContext *pCtx, const char *szName)
{
    uint8_t *pValue = nullptr;
    if (av_opt_get(pCtx->priv_data, szName, 0, &pValue) < 0)
        return "?";
    // av_opt_get hands over an allocated string that the caller must free, so the text is copied
    // before av_free.
    const std::string strValue = reinterpret_cast<const char *>(pValue);
    av_free(pValue);
    return strValue;
}

// The settings line x264 writes into the stream's first picture ("options:
// cabac=1 ref=1 …"), as any player or probe of the file reads it.
std::string streamOptions(capture::VideoEncoder &encoder)
{
    AVCodecContext *pCtx = encoder.context();
    // The picture takes its size and pixel format from the opened context, so it fits whatever
    // encoder is passed in. The caller owns the frame and frees it below.
    AVFrame *pPicture = capture::PictureConverter(pCtx->width, pCtx->height, pCtx->pix_fmt).newPicture();
    std::string strBytes;
    auto sink = [&strBytes](AVPacket *pkt) {
        // The length is passed explicitly because encoded data may contain zero bytes, at which a
        // plain C string append would stop.
        strBytes.append(reinterpret_cast<const char *>(pkt->data), size_t(pkt->size));
        return true;
    };
    // The order matters: a null picture stops the chain before encode, and the flush brings out
    // whatever the encoder still holds after its single picture.
    const bool bOk = pPicture && encoder.encode(pPicture, 0, true, sink) && encoder.flush(sink);
    // Runs on success and failure alike, as av_frame_free accepts a null frame. It also clears the
    // pointer, which is why bOk is worked out first.
    av_frame_free(&pPicture);
    const size_t nAt = strBytes.find("options: ");
    if (!bOk || nAt == std::string::npos)
        return std::string();
    // The 9 skips "options: " itself, and the text runs up to the next zero byte; with nAt at 100
    // it starts at 109. Should no zero byte follow, the length becomes huge and substr stops at
    // the end of the data. The added spaces let the first and last settings be searched as whole
    // words too, so that " threads=1 " matches neither "threads=12" nor "lookahead_threads=1".
    return " " + strBytes.substr(nAt + 9, strBytes.find('\0', nAt) - nAt - 9) + " ";
}

} // namespace

// Lets QFETCH and addColumn carry the map in a test row. The macro has to stand outside the
// namespace, and the alias keeps the map's comma out of the macro's argument.
Q_DECLARE_METATYPE(Files)

class tst_EncoderTuning : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs slots by name: the one ending in _data fills the table, then its partner runs
    // once for each row. Renaming one without the other breaks the pair.
    void usableCpus_data();
    void usableCpus();
    void choice_data();
    void choice();
    void openedEncoderRunsTheChoice_data();
    void openedEncoderRunsTheChoice();
};

void tst_EncoderTuning::usableCpus_data()
{
    QTest::addColumn<int>("affinity");
    QTest::addColumn<Files>("files");
    QTest::addColumn<int>("expected");
    // Despite its name, this path also serves the v1 rows, since both versions list their groups
    // in the same file.
    const std::string v2 = "/proc/self/cgroup";
    const std::string app = "/sys/fs/cgroup/app/cpu.max";
    QTest::newRow("8 CPUs, no group file") << 8 << Files{} << 8;
    QTest::newRow("pinned to 2 of them") << 2 << Files{} << 2;
    QTest::newRow("v2 root, no quota file") << 8 << Files{{v2, "0::/\n"}} << 8;
    QTest::newRow("v2 unlimited") << 8 << Files{{v2, "0::/app\n"}, {app, "max 100000\n"}} << 8;
    QTest::newRow("v2 quota of 1 CPU") << 8 << Files{{v2, "0::/app\n"}, {app, "100000 100000\n"}} << 1;
    QTest::newRow("v2 quota of 1.5 CPUs rounds up")
        << 8 << Files{{v2, "0::/app\n"}, {app, "150000 100000"}} << 2;
    QTest::newRow("v2 quota of 1.4 CPUs rounds down")
        << 8 << Files{{v2, "0::/app\n"}, {app, "140000 100000"}} << 1;
    // 1000 / 100000 is 0.01, which would round to 0; the result must not fall below 1.
    QTest::newRow("v2 tiny quota is still one CPU")
        << 8 << Files{{v2, "0::/app\n"}, {app, "1000 100000"}} << 1;
    QTest::newRow("v2 quota above the affinity")
        << 2 << Files{{v2, "0::/app\n"}, {app, "400000 100000"}} << 2;
    // The leaf is unlimited, its parent allows 6 CPUs and the top group 2, so reading the leaf
    // alone would give 8.
    QTest::newRow("v2 a parent's quota is tighter")
        << 8
        << Files{{v2, "0::/app/sub/leaf\n"}, {"/sys/fs/cgroup/app/sub/leaf/cpu.max", "max 100000"},
               {"/sys/fs/cgroup/app/sub/cpu.max", "600000 100000"}, {app, "200000 100000"}}
        << 2;
    QTest::newRow("v1 quota of 1 CPU")
        << 8
        << Files{{v2, "12:pids:/x\n4:cpu,cpuacct:/docker/c1\n3:memory:/x\n"},
               {"/sys/fs/cgroup/cpu,cpuacct/docker/c1/cpu.cfs_quota_us", "100000\n"},
               {"/sys/fs/cgroup/cpu,cpuacct/docker/c1/cpu.cfs_period_us", "100000\n"}}
        << 1;
    // The line names "cpuacct,cpu" but the files lie under "cpu" alone, so the controller list
    // can't be the only directory tried.
    QTest::newRow("v1 cpu mounted alone")
        << 8
        << Files{{v2, "4:cpuacct,cpu:/svc\n"}, {"/sys/fs/cgroup/cpu/svc/cpu.cfs_quota_us", "200000"},
               {"/sys/fs/cgroup/cpu/svc/cpu.cfs_period_us", "100000"}}
        << 2;
    QTest::newRow("v1 without a quota")
        << 8
        << Files{{v2, "4:cpu,cpuacct:/\n"}, {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "-1"},
               {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000"}}
        << 8;
    QTest::newRow("v1 and v2 together: the smaller")
        << 8
        << Files{{v2, "4:cpu,cpuacct:/a\n0::/app\n"}, {app, "300000 100000"},
               {"/sys/fs/cgroup/cpu,cpuacct/a/cpu.cfs_quota_us", "500000"},
               {"/sys/fs/cgroup/cpu,cpuacct/a/cpu.cfs_period_us", "100000"}}
        << 3;
    // Strange files: none of them limits anything, none of them breaks.
    QTest::newRow("quota of words") << 8 << Files{{v2, "0::/app\n"}, {app, "lots often"}} << 8;
    QTest::newRow("zero quota") << 8 << Files{{v2, "0::/app\n"}, {app, "0 100000"}} << 8;
    QTest::newRow("zero period") << 8 << Files{{v2, "0::/app\n"}, {app, "100000 0"}} << 8;
    QTest::newRow("negative quota") << 8 << Files{{v2, "0::/app\n"}, {app, "-100000 100000"}} << 8;
    QTest::newRow("number too large")
        << 8 << Files{{v2, "0::/app\n"}, {app, "99999999999999999999999 1"}} << 8;
    QTest::newRow("third field") << 8 << Files{{v2, "0::/app\n"}, {app, "100000 100000 7"}} << 8;
    QTest::newRow("truncated quota") << 8 << Files{{v2, "0::/app\n"}, {app, "1000"}} << 8;
    QTest::newRow("digits then junk") << 8 << Files{{v2, "0::/app\n"}, {app, "100000x 100000"}} << 8;
    // The length of 14 counts the zero byte: 6 digits, the zero, a space, 6 digits. Without it the
    // string would end after the first number, and the row would only repeat the truncated case.
    QTest::newRow("NUL inside") << 8 << Files{{v2, "0::/app\n"}, {app, std::string("100000\0 100000", 14)}}
                                << 8;
    QTest::newRow("group file of junk")
        << 8 << Files{{v2, std::string(60000, ':') + "\n\n::\nno colon\n"}} << 8;
    // The map holds the very path that plain joining would produce, with a quota of 1, so
    // following the ".." segments would show up as 1 instead of 8.
    QTest::newRow("group climbing out")
        << 8 << Files{{v2, "0::/../../etc\n"}, {"/sys/fs/cgroup/../../etc/cpu.max", "100000 100000"}} << 8;
    // Only the topmost group has a quota, of 1 CPU. Expecting 8 means a path of 5000 levels is not
    // followed up to that ancestor.
    QTest::newRow("group nested too deep")
        << 8 << Files{{v2, "0::" + deepGroup(5000) + "\n"}, {"/sys/fs/cgroup/g/cpu.max", "100000 100000"}}
        << 8;
    QTest::newRow("duplicate lines: the tighter")
        << 8
        << Files{{v2, "0::/app\n0::/other\n0::/app\n"}, {app, "200000 100000"},
               {"/sys/fs/cgroup/other/cpu.max", "100000 100000"}}
        << 1;
    // The quota is the largest signed 64-bit number and the period is 1, so the quotient doesn't
    // fit an int and has to be limited before it is narrowed.
    QTest::newRow("huge quota stays within the affinity")
        << 4 << Files{{v2, "0::/app\n"}, {app, "9223372036854775807 1"}} << 4;
}

void tst_EncoderTuning::usableCpus()
{
    QFETCH(int, affinity);
    QFETCH(Files, files);
    QFETCH(int, expected);
    QCOMPARE(capture::CpuBudget::usableCpus(fakeSources(affinity, files)), expected);
}

// An empty askedPreset and 0 askedThreads leave the choice to the tuning. An expected subme of -1
// goes with every row except the veryfast ones, which expect 1.
void tst_EncoderTuning::choice_data()
{
    QTest::addColumn<int>("cpus");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("fps");
    QTest::addColumn<QString>("askedPreset");
    QTest::addColumn<int>("askedThreads");
    QTest::addColumn<bool>("hevc");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("subme");
    // 1080p30, the program's everyday recording, and around it.
    QTest::newRow("1080p30, 8 CPUs") << 8 << 1920 << 1080 << 30 << "" << 0 << false << "veryfast" << 1 << 1;
    QTest::newRow("1080p30, 4 CPUs") << 4 << 1920 << 1080 << 30 << "" << 0 << false << "veryfast" << 1 << 1;
    QTest::newRow("1080p30, 2 CPUs") << 2 << 1920 << 1080 << 30 << "" << 0 << false << "ultrafast" << 1 << -1;
    QTest::newRow("1080p30, 1 CPU") << 1 << 1920 << 1080 << 30 << "" << 0 << false << "ultrafast" << 1 << -1;
    QTest::newRow("720p30, 2 CPUs") << 2 << 1280 << 720 << 30 << "" << 0 << false << "veryfast" << 1 << 1;
    QTest::newRow("720p30, 1 CPU") << 1 << 1280 << 720 << 30 << "" << 0 << false << "ultrafast" << 1 << -1;
    // At 124,416,000 pixels a second this expects ultrafast even on 8 CPUs, while 1440p30, with
    // 110,592,000, still expects veryfast. Both expect 2 threads, so the preset changes between
    // these two loads and the thread count does not.
    QTest::newRow("1080p60, 8 CPUs") << 8 << 1920 << 1080 << 60 << "" << 0 << false << "ultrafast" << 2 << -1;
    QTest::newRow("1080p60, 2 CPUs") << 2 << 1920 << 1080 << 60 << "" << 0 << false << "ultrafast" << 2 << -1;
    QTest::newRow("1080p60, 1 CPU") << 1 << 1920 << 1080 << 60 << "" << 0 << false << "ultrafast" << 1 << -1;
    QTest::newRow("1440p30, 8 CPUs") << 8 << 2560 << 1440 << 30 << "" << 0 << false << "veryfast" << 2 << 1;
    QTest::newRow("1440p30, 2 CPUs") << 2 << 2560 << 1440 << 30 << "" << 0 << false << "ultrafast" << 2 << -1;
    QTest::newRow("2160p60, 8 CPUs") << 8 << 3840 << 2160 << 60 << "" << 0 << false << "ultrafast" << 4 << -1;
    // The same load expects 4 threads on 8 CPUs; here the CPU count caps it at 2.
    QTest::newRow("2160p60, 2 CPUs") << 2 << 3840 << 2160 << 60 << "" << 0 << false << "ultrafast" << 2 << -1;
    // Explicit wishes win even over the CPU count: 3 threads stay 3 on 2 CPUs.
    QTest::newRow("asked for, kept") << 2 << 1920 << 1080 << 30 << "medium" << 3 << false << "medium" << 3
                                     << -1;
    QTest::newRow("H.265, 8 CPUs") << 8 << 1920 << 1080 << 30 << "" << 0 << true << "ultrafast" << 1 << -1;
}

void tst_EncoderTuning::choice()
{
    QFETCH(int, cpus);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, fps);
    QFETCH(QString, askedPreset);
    QFETCH(int, askedThreads);
    QFETCH(bool, hevc);
    QFETCH(QString, preset);
    QFETCH(int, threads);
    QFETCH(int, subme);
    capture::VideoSettings settings;
    settings.nWidth = width;
    settings.nHeight = height;
    settings.nFps = fps;
    settings.strPreset = askedPreset.toStdString();
    settings.nThreads = askedThreads;
    const capture::EncoderTuning::Choice choice
        = capture::EncoderTuning::choose(settings, hevc ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264, cpus);
    QCOMPARE(QString::fromStdString(choice.strPreset), preset);
    QCOMPARE(choice.nThreads, threads);
    // Chosen threads never exceed the CPUs, but a request may, so the bound is the larger of the
    // two: for the asked-for row, max(2, 3) is 3.
    QVERIFY(choice.nThreads <= std::max(cpus, askedThreads));
    // H.264 never keeps pictures back, for a look-ahead or for B-pictures.
    QCOMPARE(choice.nLookahead, hevc ? -1 : 0);
    QCOMPARE(choice.nBFrames, hevc ? -1 : 0);
    QCOMPARE(choice.nSubme, subme);
}

void tst_EncoderTuning::openedEncoderRunsTheChoice_data()
{
    QTest::addColumn<int>("affinity");
    QTest::addColumn<Files>("files");
    QTest::addColumn<int>("fps");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<int>("threads");
    // x264's own words for the preset's search: veryfast's one sub-pixel
    // pass, ultrafast's none.
    QTest::addColumn<QString>("search");
    // A quota of 100000 per 100000 is 1 CPU, so these rows must behave like a single-CPU machine
    // although the affinity says 8.
    const Files quota1{{"/proc/self/cgroup", "0::/box\n"}, {"/sys/fs/cgroup/box/cpu.max", "100000 100000"}};
    QTest::newRow("8 CPUs, 30 fps") << 8 << Files{} << 30 << "veryfast" << 1 << "me=hex subme=1";
    QTest::newRow("pinned to 2, 60 fps") << 2 << Files{} << 60 << "ultrafast" << 2 << "me=dia subme=0";
    QTest::newRow("pinned to 2, 30 fps") << 2 << Files{} << 30 << "ultrafast" << 1 << "me=dia subme=0";
    QTest::newRow("quota of 1 on 8, 60 fps") << 8 << quota1 << 60 << "ultrafast" << 1 << "me=dia subme=0";
    QTest::newRow("quota of 1 on 8, 30 fps") << 8 << quota1 << 30 << "ultrafast" << 1 << "me=dia subme=0";
}

void tst_EncoderTuning::openedEncoderRunsTheChoice()
{
    QFETCH(int, affinity);
    QFETCH(Files, files);
    QFETCH(int, fps);
    QFETCH(QString, preset);
    QFETCH(int, threads);
    QFETCH(QString, search);
    const capture::CpuBudget::Sources sources = fakeSources(affinity, files);
    // The encoder gets its CPU count from this callable, which puts the fake sources in place of
    // the real machine. The lambda holds its own copy of them.
    capture::VideoEncoder encoder([sources] { return capture::CpuBudget::usableCpus(sources); });
    capture::VideoSettings settings;
    settings.nWidth = 1920;
    settings.nHeight = 1080;
    settings.nFps = fps;
    std::string strError;
    QVERIFY2(encoder.open(settings, AV_CODEC_ID_H264, true, strError), strError.c_str());
    QCOMPARE(QString::fromStdString(privateOption(encoder.context(), "preset")), preset);
    QCOMPARE(encoder.context()->thread_count, threads);
    // Comes after the checks on the context because it encodes a picture and flushes the encoder.
    const std::string strOptions = streamOptions(encoder);
    QVERIFY2(!strOptions.empty(), "no x264 settings in the stream");
    // A live recording: no picture held back (no B-pictures, no look-ahead
    // and so no macroblock tree), the search of the preset or less.
    for (const std::string &strWanted : {std::string(" threads=") + std::to_string(threads) + " ",
             std::string(" bframes=0 "), std::string(" mbtree=0 "), " " + search.toStdString() + " "})
        QVERIFY2(
            strOptions.find(strWanted) != std::string::npos, (strWanted + "not in" + strOptions).c_str());
    // Tested by the entry's absence, since x264 leaves it out of the line when neither macroblock
    // tree nor a rate buffer uses a look-ahead.
    QVERIFY2(strOptions.find("rc_lookahead=") == std::string::npos, strOptions.c_str());
}

// Supplies a main without a GUI application, so the test runs on machines with no display.
QTEST_GUILESS_MAIN(tst_EncoderTuning)
#include "tst_EncoderTuning.moc"
