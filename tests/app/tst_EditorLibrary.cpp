// Our editing-tools library as the program binds it: without it every tool
// is refused; with it a tool's dialog, answered with clicks on the X
// server, writes a playable file that enters the history through the
// shell's callbacks. The files are probed: the trimmer's parts by the frame
// numbers their pictures show, the compressor's size, the converter's
// format and codec, the merger's length over files of two sizes with
// B-frames (as ffmpeg makes them by default), the booster's sound level
// over a tone with its pictures' bytes untouched, all decoded to the end.
// A file whose picture cannot be decoded is refused, not written as its
// sound alone; a tool killed mid-run leaves nothing under the result's name
// and its half-written part goes at the next start; the coded files are
// sized as FFmpeg's at the same settings, the compressor's as it names; no
// tool prints on the terminal. Each tool's dialog looks like the program's
// other dialogs in both skins: its own title bar and no window manager's
// frame, the skin's colours, no text cut, files named by their names.
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "app/MainWindowBase.h"
#include "app/YkSystemTrayIcon.h"
#include "history/HistoryFileUtils.h"
#include "history/editwrapper.h"
#include "support/FrameCode.h"
#include "support/FrameMatch.h"
#include "support/MediaProbe.h"
#include "support/WindowLook.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QTableWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QTest>
#include <QTime>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTableWidgetItem>
#include <QVector>
#include <QWidget>
#include <memory>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>

extern "C" {
#include <libavutil/log.h>
}
#include <fcntl.h>
#include <unistd.h>

namespace {

// What reaches the process's stderr (x265 writes there itself) and Qt's X
// connection warnings while one is alive.
class TerminalWatch
{
public:
    explicit TerminalWatch(const QString &strFile)
        : m_strFile(strFile)
    {
        s_lstXErrors.clear();
        s_previous = qInstallMessageHandler(&TerminalWatch::onMessage);
        std::fflush(stderr);
        m_nSaved = dup(STDERR_FILENO);
        const int fd = open(QFile::encodeName(strFile).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    ~TerminalWatch() { stop(); }

    // The lines written to stderr and the X errors Qt reported.
    QStringList stop()
    {
        if (m_nSaved >= 0) {
            std::fflush(stderr);
            dup2(m_nSaved, STDERR_FILENO);
            close(m_nSaved);
            m_nSaved = -1;
            qInstallMessageHandler(s_previous);
        }
        QFile file(m_strFile);
        QStringList lstLines = s_lstXErrors;
        if (file.open(QIODevice::ReadOnly))
            lstLines += QString::fromLocal8Bit(file.readAll()).split('\n', Qt::SkipEmptyParts);
        return lstLines;
    }

private:
    static void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &strMessage)
    {
        if (strMessage.contains("XCB error"))
            s_lstXErrors << strMessage;
        s_previous(type, context, strMessage);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_lstXErrors;
    QString m_strFile;
    int m_nSaved = -1;
};

} // namespace

class TstEditorLibrary : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void withoutTheLibraryNothingRuns();
    void toolsWriteFilesIntoTheHistory_data();
    void toolsWriteFilesIntoTheHistory();
    void sizesFollowTheSettings_data();
    void sizesFollowTheSettings();
    void killedMidRunLeavesNoResult();
    // Only in the process the test above starts and kills.
    void runToolUntilKilled();
    void picturesFollowTheirSource_data();
    void picturesFollowTheirSource();
    void dialogsLookLikeTheProgram_data();
    void dialogsLookLikeTheProgram();

private:
    // Loads the library and makes the shell that hands it its callbacks.
    void bindLibrary();
    // Runs tool nTool on the files, with the dialog's choices set by
    // strChoice, pressing the dialog's button; a run expected to fail is
    // cancelled once the dialog shows why (noted in *pStatus).
    int runTool(int nTool, const QStringList &lstFiles, const QString &strChoice, const char *pszButton,
        QString *pStatus);
    static void choose(QWidget *pDialog, const QString &strChoice);
    // The root mean square of the first sound stream's samples on every
    // channel as they are (no mixing down), edges left out.
    static double soundLevel(const QString &strPath);
    // The MD5 of the picture stream's coded bytes.
    static QByteArray pictureBytesHash(const QString &strPath);

    QTemporaryDir m_dir;
    QString m_strClip;
    QString m_strCoded; // 4 s, 320x240 at 25 fps, numbered pictures, B-frames, sound at 48 kHz
    QString m_strWide; // 2 s, 480x360 at 30 fps, numbered pictures, B-frames, sound at 44.1 kHz
    // corrupt.mp4: clip.mp4 with every picture's bytes scrambled, its sound intact
    // screen.mp4: 10 s of a still, detailed desktop with a small moving part
    // and sound, a key picture every 2 s as recordings have them
    // tone.wav: 2 s of a 1 kHz tone in 16-bit samples; silent.mp4: pictures only
    QString m_strXdotool;
    std::unique_ptr<MainWindowBase> m_pShell;
};

void TstEditorLibrary::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    SetLogfile(QFile::encodeName(m_dir.filePath("editor.log")).constData());
    // The engine sends FFmpeg's messages to its log in the program.
    av_log_set_callback([](void *, int, const char *, va_list) {});
    m_strXdotool = QStandardPaths::findExecutable("xdotool");
    QVERIFY(!m_strXdotool.isEmpty());
    if (qEnvironmentVariableIsSet("EDITOR_TEST_CHILD"))
        return;
    m_strClip = m_dir.filePath("clip.mp4");
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-f",
                               "lavfi", "-i", "sine=frequency=440:duration=2", "-c:v", "libx264", "-preset",
                               "ultrafast", "-c:a", "aac", m_strClip});
    QVERIFY(ffmpeg.waitForFinished(60000));
    QCOMPARE(ffmpeg.exitCode(), 0);
    m_strCoded = m_dir.filePath("coded.mp4");
    QVERIFY(framecode::makeClip(m_strCoded, 320, 240, 25, 4));
    m_strWide = m_dir.filePath("wide.mp4");
    QVERIFY(framecode::makeClip(m_strWide, 480, 360, 30, 2, {}, 44100));
    QVERIFY(QProcess::execute("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=1000:duration=2", "-c:a",
                                            "pcm_s16le", m_dir.filePath("tone.wav")})
        == 0);
    QVERIFY(QProcess::execute("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1",
                                            "-c:v", "libx264", "-preset", "ultrafast", m_dir.filePath("silent.mp4")})
        == 0);
    // A still screen as a recording has it: a picture only when the screen
    // changed (a second of movement, then one picture at 2.2 s), the sound
    // to the end (2.99 s).
    QVERIFY(QProcess::execute("ffmpeg",
                {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2.24", "-f", "lavfi",
                    "-i", "sine=frequency=440:duration=2.99", "-vf", "select='lt(n,25)+eq(n,55)'",
                    "-fps_mode", "vfr", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac",
                    m_dir.filePath("still.mp4")})
        == 0);
    QFile broken(m_dir.filePath("broken.mp4"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a media file");
    // Every byte of every picture changed: not one picture decodes.
    QVERIFY(QProcess::execute("ffmpeg", {"-v", "quiet", "-i", m_strClip, "-c", "copy", "-bsf:v", "noise=amount=1",
                                            m_dir.filePath("corrupt.mp4")})
        == 0);
    QVERIFY(QProcess::execute("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc2=s=640x360,noise=alls=30:allf=u",
                                            "-frames:v", "1", m_dir.filePath("desktop.png")})
        == 0);
    QVERIFY(QProcess::execute("ffmpeg",
                {"-v", "error", "-loop", "1", "-framerate", "30", "-i", m_dir.filePath("desktop.png"), "-f", "lavfi",
                    "-i", "testsrc2=s=64x64:rate=30", "-f", "lavfi", "-i", "sine=frequency=440", "-filter_complex",
                    "[0][1]overlay=x='mod(t*60,576)':y=100,format=yuv420p", "-t", "10", "-c:v", "libx264", "-preset",
                    "veryfast", "-crf", "20", "-g", "60", "-c:a", "aac", "-b:a", "128k", m_dir.filePath("screen.mp4")})
        == 0);
}

void TstEditorLibrary::cleanupTestCase()
{
    QFile::remove(m_dir.path() + "-stderr.txt");
    m_pShell.reset();
    YkSystemTrayIcon::release();
}

void TstEditorLibrary::withoutTheLibraryNothingRuns()
{
    QTemporaryDir empty;
    QVERIFY(!editwrapper::initLib(empty.path()));
    QVERIFY(!editwrapper::initCore());
    QVERIFY(!editwrapper::canEdit());
    EditDlgParam param;
    param.file = m_strClip;
    QCOMPARE(editwrapper::getDlgByType(1, param), -1);
    QFile log(m_dir.filePath("editor.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("bInitLib = 0"));
}

void TstEditorLibrary::choose(QWidget *pDialog, const QString &strChoice)
{
    const QStringList lstParts = strChoice.split(':');
    if (lstParts.first() == "format") {
        auto *pFormat = pDialog->findChild<QComboBox *>("cmbFormat");
        pFormat->setCurrentIndex(pFormat->findText(lstParts.value(1)));
        auto *pCodec = pDialog->findChild<QComboBox *>("cmbCodec");
        pCodec->setCurrentIndex(pCodec->findText(lstParts.value(2)));
    } else if (lstParts.first() == "ranges") {
        auto *pTable = pDialog->findChild<QTableWidget *>("tblRanges");
        const QStringList lstRanges = strChoice.section(':', 1).split(',');
        pTable->setRowCount(lstRanges.size());
        for (int i = 0; i < lstRanges.size(); ++i) {
            pTable->setItem(i, 0, new QTableWidgetItem(lstRanges[i].section('-', 0, 0)));
            pTable->setItem(i, 1, new QTableWidgetItem(lstRanges[i].section('-', 1, 1)));
        }
    } else if (lstParts.first() == "quality") {
        pDialog->findChild<QComboBox *>("cmbQuality")->setCurrentIndex(lstParts.value(1).toInt());
    } else if (auto *pVolume = pDialog->findChild<QSpinBox *>("spnVolume")) {
        // Left as it is when missing: the sound's level then tells.
        pVolume->setValue(lstParts.value(1).toInt());
    }
}

double TstEditorLibrary::soundLevel(const QString &strPath)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-i", strPath, "-map", "0:a:0", "-f", "f32le", "-"});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return -1;
    const QByteArray samples = ffmpeg.readAllStandardOutput();
    const auto *pSample = reinterpret_cast<const float *>(samples.constData());
    const int nCount = samples.size() / int(sizeof(float));
    // A coder's first and last frames fade in and out.
    const int nEdge = 4800;
    double dSum = 0;
    for (int i = nEdge; i < nCount - nEdge; ++i)
        dSum += double(pSample[i]) * pSample[i];
    return nCount > 3 * nEdge ? std::sqrt(dSum / (nCount - 2 * nEdge)) : -1;
}

QByteArray TstEditorLibrary::pictureBytesHash(const QString &strPath)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-i", strPath, "-map", "0:v:0", "-c", "copy", "-f", "hash", "-hash", "md5", "-"});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0 ? ffmpeg.readAllStandardOutput().trimmed()
                                                                     : QByteArray();
}

int TstEditorLibrary::runTool(
    int nTool, const QStringList &lstFiles, const QString &strChoice, const char *pszButton, QString *pStatus)
{
    EditDlgParam param;
    if (nTool == 3)
        param.files = lstFiles;
    else
        param.file = lstFiles.first();
    // "outdir:<name>": the output goes to a folder under the test's own (or
    // to the folder a whole path names).
    param.outDir = strChoice.startsWith("outdir:") ? QDir(m_dir.path()).filePath(strChoice.section(':', 1))
                                                   : m_dir.path();
    bool bClicked = false;
    bool bCancelled = false;
    QElapsedTimer sinceCancel;
    QTimer poll;
    poll.setInterval(50);
    auto clickButton = [this](QPushButton *pButton) {
        const QPoint pt = WindowLook::serverPoint(pButton, pButton->rect().center());
        QProcess::execute(m_strXdotool, {"mousemove", QString::number(pt.x()), QString::number(pt.y())});
        QTest::qWaitFor([pButton] { return pButton->underMouse(); }, 5000);
        QProcess::execute(m_strXdotool, {"click", "1"});
    };
    connect(&poll, &QTimer::timeout, this, [&] {
        for (QWidget *pWindow : QApplication::topLevelWidgets()) {
            auto *pButton = pWindow->findChild<QPushButton *>(pszButton);
            if (pWindow->objectName() != "DlgEditTool" || !pWindow->isVisible() || !pButton)
                continue;
            auto *pStatusLabel = pWindow->findChild<QLabel *>("lblStatus");
            // A failed run: the dialog says why and stays; Cancel closes it.
            // A click lost on a busy machine is sent again a second later.
            const bool bAgain = bCancelled && sinceCancel.elapsed() > 1000;
            if (bClicked && (!bCancelled || bAgain) && pStatusLabel->text().contains("could not")) {
                *pStatus = pStatusLabel->text();
                bCancelled = true;
                clickButton(pWindow->findChild<QPushButton *>("btnCancel"));
                sinceCancel.start();
            }
            if (bClicked || !QTest::qWaitForWindowExposed(pWindow))
                continue;
            bClicked = true;
            choose(pWindow, strChoice);
            clickButton(pButton);
        }
    });
    poll.start();
    const int nResult = editwrapper::getDlgByType(nTool, param);
    return bClicked ? nResult : -2;
}

void TstEditorLibrary::toolsWriteFilesIntoTheHistory_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QStringList>("files"); // clip, coded, wide, broken (all .mp4), or a file name
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("output"); // empty: none
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("codecs"); // video/audio, "-" for none
    QTest::newRow("Sound Extractor") << 5 << QStringList{"clip"} << "" << "btnRun" << "clip_Audio.m4a" << 2 << ""
                                     << 2.0 << "-/aac";
    QTest::newRow("Media Converter, WEBM with VP9")
        << 4 << QStringList{"clip"} << "format:WEBM:VP9" << "btnRun" << "clip_Convert.webm" << 1 << "320*240" << 2.0
        << "vp9/opus";
    QTest::newRow("Media Converter, MKV with H.265")
        << 4 << QStringList{"clip"} << "format:MKV:H.265" << "btnRun" << "clip_Convert.mkv" << 1 << "320*240" << 2.0
        << "hevc/aac";
    QTest::newRow("Media Converter, MP3") << 4 << QStringList{"clip"} << "format:MP3:" << "btnRun"
                                          << "clip_Convert.mp3" << 2 << "" << 2.0 << "-/mp3";
    QTest::newRow("Video Compressor, small file")
        << 2 << QStringList{"clip"} << "quality:2" << "btnRun" << "clip_Compress.mp4" << 1 << "320*240" << 2.0
        << "h264/aac";
    // Frames 13 to 24, then 50 to 74.
    QTest::newRow("Advanced Trimmer, two parts")
        << 1 << QStringList{"coded"} << "ranges:00:00:00.520-00:00:01.000,00:00:02.000-00:00:03.000" << "btnRun"
        << "coded_Trim.mp4" << 1 << "320*240" << 1.48 << "h264/aac";
    // The file lasts as long as its sound, past its last picture.
    QTest::newRow("Advanced Trimmer, a still screen")
        << 1 << QStringList{"still"} << "" << "btnRun" << "still_Trim.mp4" << 1 << "320*240" << 2.99 << "h264/aac";
    QTest::newRow("File Merger, B-frame files of two sizes")
        << 3 << QStringList{"coded", "wide"} << "" << "btnRun" << "coded_Merge.mp4" << 1 << "320*240" << 6.0
        << "h264/aac";
    QTest::newRow("File Merger, a file that is no media") << 3 << QStringList{"coded", "broken"} << ""
                                                          << "btnRun" << "" << 0 << "" << 0.0 << "";
    // Louder by the chosen share: the tone's level is measured, the pictures
    // are copied byte for byte.
    QTest::newRow("Sound Booster, 300 % with the pictures") << 6 << QStringList{"clip"} << "volume:300" << "btnRun"
                                                            << "clip_Boost.mp4" << 1 << "320*240" << 2.0 << "h264/aac";
    QTest::newRow("Sound Booster, 150 % of a sound file") << 6 << QStringList{"tone.wav"} << "volume:150" << "btnRun"
                                                          << "tone_Boost.wav" << 2 << "" << 2.0 << "-/pcm_s16le";
    QTest::newRow("Sound Booster, a file without sound") << 6 << QStringList{"silent.mp4"} << "volume:200" << "btnRun"
                                                         << "" << 0 << "" << 0.0 << "";
    QTest::newRow("Sound Booster, a file that is no media") << 6 << QStringList{"broken"} << "volume:200" << "btnRun"
                                                            << "" << 0 << "" << 0.0 << "";
    // A file stands where the output folder should be.
    QTest::newRow("Sound Booster, an output folder that cannot be written")
        << 6 << QStringList{"clip"} << "outdir:tone.wav/out" << "btnRun" << "" << 0 << "" << 0.0 << "";
    QTest::newRow("Advanced Trimmer, cancelled") << 1 << QStringList{"clip"} << "" << "btnCancel" << "" << 0 << ""
                                                 << 0.0 << "";
    // The sound alone is no result for a video whose picture cannot be read.
    QTest::newRow("Video Compressor, a picture that cannot be decoded")
        << 2 << QStringList{"corrupt"} << "quality:1" << "btnRun" << "" << 0 << "" << 0.0 << "";
    QTest::newRow("Media Converter, a picture that cannot be decoded")
        << 4 << QStringList{"corrupt"} << "format:MP4:H.264" << "btnRun" << "" << 0 << "" << 0.0 << "";
    QTest::newRow("Advanced Trimmer, a picture that cannot be decoded")
        << 1 << QStringList{"corrupt"} << "ranges:00:00:00.500-00:00:01.500" << "btnRun" << "" << 0 << "" << 0.0 << "";
    QTest::newRow("File Merger, a picture that cannot be decoded")
        << 3 << QStringList{"clip", "corrupt"} << "" << "btnRun" << "" << 0 << "" << 0.0 << "";
}

void TstEditorLibrary::bindLibrary()
{
    const QString strBin = qEnvironmentVariable("RECORDER_BIN_DIR");
    QVERIFY(editwrapper::initLib(strBin));
    QVERIFY(editwrapper::initCore());
    QVERIFY(editwrapper::canEdit());
    YkSettings::instance()->removeApplicationParam("Path/SavefilesHistroy");
    YkSettings::instance()->removeApplicationParam("Path/SavefilesHistroyForZuv");
    // The shell hands the library its callbacks when it is made.
    m_pShell = std::make_unique<MainWindowBase>(nullptr);
}

void TstEditorLibrary::toolsWriteFilesIntoTheHistory()
{
    QFETCH(int, tool);
    QFETCH(QStringList, files);
    QFETCH(QString, choice);
    QFETCH(QString, button);
    QFETCH(QString, output);
    QFETCH(int, type);
    QFETCH(QString, resolution);
    QFETCH(double, seconds);
    QFETCH(QString, codecs);
    bindLibrary();
    if (QTest::currentTestFailed())
        return;

    QStringList lstPaths;
    for (const QString &strKey : files)
        lstPaths << m_dir.filePath(strKey.contains('.') ? strKey : strKey + ".mp4");
    QString strStatus;
    const bool bFails = button == "btnRun";
    const QStringList lstBefore = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
    TerminalWatch terminal(m_dir.path() + "-stderr.txt");
    QCOMPARE(runTool(tool, lstPaths, choice, qPrintable(button), &strStatus), output.isEmpty() ? 0 : 1);
    // Nothing for the terminal: no encoder's banner, no X error.
    const QStringList lstPrinted = terminal.stop();
    QVERIFY2(lstPrinted.isEmpty(), qPrintable(lstPrinted.join('\n')));
    const QList<HistoryFileUtils::HistoryFileInfo> records = HistoryFileUtils::loadAll();
    if (output.isEmpty()) {
        QVERIFY(records.isEmpty());
        QCOMPARE(strStatus.startsWith("The file could not be written."), bFails);
        if (files.contains("corrupt"))
            QVERIFY2(strStatus.contains("picture"), qPrintable(strStatus));
        // Nothing is left behind.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), lstBefore);
        return;
    }
    const QString path = m_dir.filePath(output);
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].filePath, path);
    QCOMPARE(records[0].type, type);
    QCOMPARE(records[0].resolution, resolution);
    QCOMPARE(records[0].origin, QString("2"));
    QCOMPARE(HistoryFileUtils::convertedFiles(), QStringList{path});
    // Read to the end: every packet, every picture.
    const MediaProbeResult probe = MediaProbe::probe(path, true);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.count("audio"), 1);
    QCOMPARE(probe.count("video"), type == 1 ? 1 : 0);
    QVERIFY2(qAbs(probe.durationSeconds() - seconds) < 0.1, qPrintable(QString::number(probe.durationSeconds())));
    QCOMPARE(probe.first("video") ? probe.first("video")->codec : QString("-"), codecs.section('/', 0, 0));
    QCOMPARE(probe.first("audio")->codec, codecs.section('/', 1, 1));
    QVERIFY(qAbs(probe.first("audio")->lastPtsUs / 1e6 - seconds) < 0.15);
    // The history lists the length a player shows: the file's own (the
    // longest stream's), not the pictures' alone.
    const double dListed = records[0].duration.toLongLong() / 1e6;
    QVERIFY2(qAbs(dListed - probe.durationSeconds()) < 0.02,
        qPrintable(QString("listed %1 s, the file lasts %2 s").arg(dListed).arg(probe.durationSeconds())));
    if (tool == 6) {
        const double dGainDb = 20 * std::log10(soundLevel(path) / soundLevel(lstPaths.first()));
        const double dChosenDb = 20 * std::log10(choice.section(':', 1).toInt() / 100.0);
        QVERIFY2(qAbs(dGainDb - dChosenDb) < 0.5, qPrintable(QString("%1 dB louder").arg(dGainDb)));
        QVERIFY(qAbs(probe.durationSeconds() - MediaProbe::probe(lstPaths.first()).durationSeconds()) < 0.05);
        if (type == 1)
            QCOMPARE(pictureBytesHash(path), pictureBytesHash(lstPaths.first()));
    }
    if (type != 1)
        return;
    // A still screen's last picture stands until its sound ends.
    const double dLastPicture = files == QStringList{"still"} ? 2.2 : seconds;
    QVERIFY(qAbs(probe.first("video")->lastPtsUs / 1e6 - dLastPicture) < 0.1);
    const QVector<MediaFrame> frames = MediaProbe::videoFrames(path, 1000);
    QVERIFY(!frames.isEmpty());
    QCOMPARE(frames.first().image.size(), QSize(320, 240));
    if (tool == 2)
        QVERIFY2(probe.fileSize < QFileInfo(lstPaths.first()).size() * 6 / 10,
            qPrintable(QString("%1 of %2 bytes").arg(probe.fileSize).arg(QFileInfo(lstPaths.first()).size())));
    if (tool == 1 && choice.startsWith("ranges:")) {
        QCOMPARE(frames.size(), 37);
        QCOMPARE(framecode::read(frames.first().image), 13);
        QCOMPARE(framecode::read(frames.at(11).image), 24);
        QCOMPARE(framecode::read(frames.at(12).image), 50);
        QCOMPARE(framecode::read(frames.last().image), 74);
    }
    if (tool == 3) {
        // The wide file's pictures follow at 4 s, scaled to the first's size.
        QCOMPARE(framecode::read(frames.at(99).image), 99);
        QVERIFY(qAbs(frames.at(100).ptsUs - 4000000) < 1000);
        QCOMPARE(framecode::read(frames.at(100).image), 0);
        QVERIFY(framecode::read(frames.last().image) >= 57);
    }
}

// The coded files are as large as FFmpeg's at the same settings (an edited
// file needs no key picture every 2 s as a recording cut into parts does),
// and the compressor's as large as it says.
void TstEditorLibrary::sizesFollowTheSettings_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("output");
    QTest::addColumn<double>("share"); // of the source's size; 0: of FFmpeg's file
    QTest::newRow("Media Converter, MP4 with H.264") << 4 << "format:MP4:H.264" << "screen_Convert.mp4" << 0.0;
    QTest::newRow("Video Compressor, high quality") << 2 << "quality:0" << "screen_Compress.mp4" << 0.7;
    QTest::newRow("Video Compressor, medium quality") << 2 << "quality:1" << "screen_Compress.mp4" << 0.5;
    QTest::newRow("Video Compressor, small file") << 2 << "quality:2" << "screen_Compress.mp4" << 0.3;
}

void TstEditorLibrary::sizesFollowTheSettings()
{
    QFETCH(int, tool);
    QFETCH(QString, choice);
    QFETCH(QString, output);
    QFETCH(double, share);
    QVERIFY(editwrapper::initLib(qEnvironmentVariable("RECORDER_BIN_DIR")));
    QVERIFY(editwrapper::initCore());
    m_pShell = std::make_unique<MainWindowBase>(nullptr);
    const QString strSource = m_dir.filePath("screen.mp4");
    const QString strOutput = m_dir.filePath(output);
    QFile::remove(strOutput);
    QString strStatus;
    QCOMPARE(runTool(tool, {strSource}, choice, "btnRun", &strStatus), 1);
    const qint64 nSize = QFileInfo(strOutput).size();
    qint64 nExpected = qint64(QFileInfo(strSource).size() * share);
    if (share == 0) {
        // The settings the converter uses for H.264 and AAC.
        const QString strPeer = m_dir.filePath("screen_ffmpeg.mp4");
        QFile::remove(strPeer);
        QCOMPARE(QProcess::execute("ffmpeg", {"-v", "error", "-i", strSource, "-c:v", "libx264", "-preset", "veryfast",
                                                 "-crf", "20", "-c:a", "aac", "-b:a", "128k", strPeer}),
            0);
        nExpected = QFileInfo(strPeer).size();
    }
    QFile::remove(strOutput);
    QVERIFY2(qAbs(nSize - nExpected) <= nExpected / 10,
        qPrintable(QString("%1 bytes where %2 were expected").arg(nSize).arg(nExpected)));
}

// A process killed while a tool writes leaves no file under the result's
// name; its half-written part is removed at the next start (and a part of a
// process that still runs is left alone), in the video folder and beside
// the history's files, where a quick trim writes.
void TstEditorLibrary::killedMidRunLeavesNoResult()
{
    const QString strFolder = m_dir.filePath("killed");
    QVERIFY(QDir().mkpath(strFolder));
    const QString strSource = strFolder + "/long.mp4";
    QVERIFY(QProcess::execute("ffmpeg",
                {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=30:duration=40", "-f", "lavfi", "-i",
                    "sine=frequency=440:duration=40", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac",
                    strSource})
        == 0);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("EDITOR_TEST_CHILD", strSource);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {"runToolUntilKilled"});
    QVERIFY(child.waitForStarted());
    const QString strResult = strFolder + "/long_Compress.mp4";
    // Killed as soon as the tool has begun to write.
    const auto begun = [&] {
        return QFileInfo::exists(strResult)
            || !QDir(strFolder).entryList({".long_Compress.mp4.*"}, QDir::Files | QDir::Hidden).isEmpty();
    };
    QVERIFY(QTest::qWaitFor(begun, 60000));
    QCOMPARE(child.state(), QProcess::Running);
    const qint64 nPid = child.processId();
    kill(pid_t(nPid), SIGKILL);
    QVERIFY(child.waitForFinished(10000));
    QVERIFY(!QFileInfo::exists(strResult));
    const QString strPart = QString("%1/.long_Compress.mp4.%2.edit.part").arg(strFolder).arg(nPid);
    QVERIFY(QFileInfo(strPart).size() > 0);

    // The same beside a recording of the history in a folder of its own, and
    // a part that a running process writes, which stays.
    const QString strOther = m_dir.filePath("elsewhere");
    QVERIFY(QDir().mkpath(strOther));
    YkSettings::instance()->removeApplicationParam("Path/SavefilesHistroy");
    HistoryFileUtils::add(strOther + "/rec.mp4", 1, "640*360", "40000000", "1 MB", QString());
    const QString strTrimPart = QString("%1/.rec_Slice.mp4.%2.edit.part").arg(strOther).arg(nPid);
    const QString strRunning = QString("%1/.rec_Slice(1).mp4.%2.edit.part").arg(strOther).arg(getppid());
    const QString strForeign = strOther + "/.notes.12.part";
    for (const QString &strFile : {strTrimPart, strRunning, strForeign}) {
        QFile file(strFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("half");
    }
    QCOMPARE(HistoryFileUtils::removeUnfinishedEdits(strFolder), 2);
    QVERIFY(!QFileInfo::exists(strPart));
    QVERIFY(!QFileInfo::exists(strTrimPart));
    QVERIFY(QFileInfo::exists(strRunning));
    QVERIFY(QFileInfo::exists(strForeign));
    QCOMPARE(QDir(strFolder).entryList(QDir::Files | QDir::Hidden), QStringList{"long.mp4"});
    YkSettings::instance()->removeApplicationParam("Path/SavefilesHistroy");
}

void TstEditorLibrary::runToolUntilKilled()
{
    const QString strSource = qEnvironmentVariable("EDITOR_TEST_CHILD");
    if (strSource.isEmpty())
        QSKIP("run by killedMidRunLeavesNoResult only");
    QVERIFY(editwrapper::initLib(qEnvironmentVariable("RECORDER_BIN_DIR")));
    QVERIFY(editwrapper::initCore());
    m_pShell = std::make_unique<MainWindowBase>(nullptr);
    QString strStatus;
    runTool(2, {strSource}, "outdir:" + QFileInfo(strSource).path(), "btnRun", &strStatus);
}

// Every picture of the kept parts once, in order, at its own time (times
// of a source count from its first picture), in the source's bit depth
// where the written codec has it; a converted file's sound starts where
// the source's does. Sources at steady and uneven rates, in 8 and 10 bits,
// with B-frames.
void TstEditorLibrary::picturesFollowTheirSource_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QString>("source"); // codec, then "uneven", "10" as the clip is
    QTest::addColumn<int>("copies"); // of the source, laid end to end
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("output"); // after the source's name
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QString>("pixelFormat");
    QTest::newRow("Advanced Trimmer, uneven 10-bit H.265, two parts")
        << 1 << "libx265 uneven 10" << 1 << "ranges:00:00:00.510-00:00:01.490,00:00:02.010-00:00:03.000" << "_Trim.mp4"
        << "hevc" << "yuv420p10le";
    QTest::newRow("Advanced Trimmer, uneven H.264") << 1 << "libx264 uneven" << 1
                                                    << "ranges:00:00:01.010-00:00:02.990" << "_Trim.mp4" << "h264"
                                                    << "yuv420p";
    QTest::newRow("Advanced Trimmer, steady 10-bit H.264") << 1 << "libx264 10" << 1
                                                           << "ranges:00:00:01.000-00:00:02.000" << "_Trim.mp4" << "h264"
                                                           << "yuv420p10le";
    QTest::newRow("Media Converter, steady H.264 to MKV with H.265")
        << 4 << "libx264" << 1 << "format:MKV:H.265" << "_Convert.mkv" << "hevc" << "yuv420p";
    QTest::newRow("Media Converter, uneven H.264 to MKV with H.264")
        << 4 << "libx264 uneven" << 1 << "format:MKV:H.264" << "_Convert.mkv" << "h264" << "yuv420p";
    QTest::newRow("Media Converter, uneven 10-bit H.265 to MP4 with H.264")
        << 4 << "libx265 uneven 10" << 1 << "format:MP4:H.264" << "_Convert.mp4" << "h264" << "yuv420p10le";
    QTest::newRow("Media Converter, 10-bit to MPEG-4, which has 8 bits only")
        << 4 << "libx264 10" << 1 << "format:MP4:MPEG-4" << "_Convert.mp4" << "mpeg4" << "yuv420p";
    QTest::newRow("Video Compressor, steady 10-bit H.264") << 2 << "libx264 10" << 1 << "quality:1" << "_Compress.mp4"
                                                            << "h264" << "yuv420p10le";
    QTest::newRow("File Merger, two steady 10-bit H.264 files")
        << 3 << "libx264 10" << 2 << "" << "_Merge.mp4" << "h264" << "yuv420p10le";
}

void TstEditorLibrary::picturesFollowTheirSource()
{
    QFETCH(int, tool);
    QFETCH(QString, source);
    QFETCH(int, copies);
    QFETCH(QString, choice);
    QFETCH(QString, output);
    QFETCH(QString, codec);
    QFETCH(QString, pixelFormat);
    bindLibrary();
    if (QTest::currentTestFailed())
        return;
    const QStringList lstKind = source.split(' ');
    const QString strName = QString(source).replace(' ', '_');
    const QString strSource = m_dir.filePath(strName + ".mp4");
    if (!QFile::exists(strSource)) {
        framematch::Clip clip;
        clip.strCodec = lstKind.first();
        clip.bUneven = lstKind.contains("uneven");
        clip.bTenBit = lstKind.contains("10");
        QVERIFY(framematch::makeClip(strSource, clip));
    }
    const QString strOutput = m_dir.filePath(strName + output);
    QFile::remove(strOutput);
    QString strStatus;
    QStringList lstFiles;
    for (int i = 0; i < copies; ++i)
        lstFiles << strSource;
    QCOMPARE(runTool(tool, lstFiles, choice, "btnRun", &strStatus), 1);
    QVERIFY2(QFile::exists(strOutput), qPrintable(strStatus));

    // The parts as the tool keeps them, laid end to end.
    const QVector<framematch::Picture> lstSource = framematch::pictures(strSource, true);
    QVector<framematch::Picture> expected;
    qint64 nOffsetUs = 0;
    const QStringList lstRanges = choice.startsWith("ranges:") ? choice.section(':', 1).split(',') : QStringList();
    const auto us = [](const QString &strTime) {
        return qint64(QTime(0, 0).msecsTo(QTime::fromString(strTime, "hh:mm:ss.zzz"))) * 1000;
    };
    for (int i = 0; i < qMax(copies, int(lstRanges.size())); ++i) {
        const qint64 nStart = lstRanges.isEmpty() ? 0 : us(lstRanges[i].section('-', 0, 0));
        const qint64 nEnd = lstRanges.isEmpty() ? 0 : us(lstRanges[i].section('-', 1, 1));
        expected += framematch::cut(lstSource, nStart, nEnd, nOffsetUs);
        nOffsetUs += nEnd > 0 ? nEnd - nStart : 4000000;
    }
    const QVector<framematch::Picture> got = framematch::pictures(strOutput, false);
    // Matroska keeps times in milliseconds.
    const QString strDifferences = framematch::differences(expected, got, 1000);
    QVERIFY2(strDifferences.isEmpty(), qPrintable(strDifferences));
    const MediaProbeResult probe = MediaProbe::probe(strOutput);
    QCOMPARE(probe.first("video")->codec, codec);
    QCOMPARE(probe.first("video")->pixelFormat, pixelFormat);
    if (tool == 4) {
        const qint64 nOnsetUs = framematch::soundOnsetUs(strSource);
        const qint64 nOutputOnsetUs = framematch::soundOnsetUs(strOutput);
        QVERIFY(nOnsetUs > 900000);
        QVERIFY2(qAbs(nOutputOnsetUs - nOnsetUs) <= 5000,
            qPrintable(QString("the tone at %1 us, not %2 us").arg(nOutputOnsetUs).arg(nOnsetUs)));
    }
    QFile::remove(strOutput);
}

// The dialog of each tool that shows choices, in each shipped skin, as the
// user opens it and looks at it; Cancel, clicked, closes it.
void TstEditorLibrary::dialogsLookLikeTheProgram_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<int>("tool");
    QTest::addColumn<QStringList>("files"); // in the test's folder
    for (const char *pszSkin : {"dark", "light"}) {
        const QString strSkin = pszSkin;
        QTest::newRow(qPrintable(strSkin + ": Advanced Trimmer")) << strSkin << 1 << QStringList{"clip.mp4"};
        QTest::newRow(qPrintable(strSkin + ": Video Compressor")) << strSkin << 2 << QStringList{"clip.mp4"};
        QTest::newRow(qPrintable(strSkin + ": Media Converter")) << strSkin << 4 << QStringList{"clip.mp4"};
        QTest::newRow(qPrintable(strSkin + ": File Merger")) << strSkin << 3 << QStringList{"coded.mp4", "wide.mp4"};
    }
}

void TstEditorLibrary::dialogsLookLikeTheProgram()
{
    QFETCH(QString, skin);
    QFETCH(int, tool);
    QFETCH(QStringList, files);
    bindLibrary();
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    EditDlgParam param;
    QStringList lstPaths;
    for (const QString &strName : files)
        lstPaths << m_dir.filePath(strName);
    if (tool == 3)
        param.files = lstPaths;
    else
        param.file = lstPaths.first();
    param.outDir = m_dir.path();
    QStringList lstProblems;
    bool bCancelled = false;
    QElapsedTimer sinceCancel;
    QTimer poll;
    poll.setInterval(50);
    connect(&poll, &QTimer::timeout, this, [&] {
        QWidget *pWindow = QApplication::activeModalWidget();
        if (bCancelled || !pWindow || pWindow->objectName() != "DlgEditTool")
            return;
        bCancelled = true;
        poll.stop();
        if (!WindowLook::waitPlaced(pWindow))
            lstProblems << "the X server does not show the dialog";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QImage shot = pWindow->grab().toImage();
        lstProblems << WindowLook::framedByTheWindowManager(pWindow) << WindowLook::cutOrOverlappedText(pWindow)
                    << WindowLook::elidedText(pWindow) << WindowLook::lowContrastText(pWindow, shot)
                    << WindowLook::unsetSkinColours(pWindow);
        if (skin == "dark")
            lstProblems << WindowLook::systemButtonsOnDarkSkin(pWindow, shot)
                        << WindowLook::lightPartsOnDarkSkin(pWindow, shot);
        // Its own title bar names the tool.
        QWidget *pTitleBar = nullptr;
        for (QWidget *pPart : pWindow->findChildren<QWidget *>()) {
            if (pPart->inherits("YkFrameTitleBar") && pPart->isVisible())
                pTitleBar = pPart;
        }
        auto *pTitle = pTitleBar ? pTitleBar->findChild<QLabel *>("lblAppTitle") : nullptr;
        if (!pTitle || pTitle->text() != pWindow->windowTitle() || pTitle->text().isEmpty())
            lstProblems << "no title bar of its own naming the tool";
        // The files by their names, each whole path in the tip.
        for (const char *pszLabel : {"lblFiles", "lblStatus"}) {
            auto *pLabel = pWindow->findChild<QLabel *>(pszLabel);
            if (!pLabel || pLabel->text().contains(m_dir.path()))
                lstProblems << QString("%1 shows whole paths: %2").arg(pszLabel, pLabel ? pLabel->text() : "none");
        }
        auto *pFiles = pWindow->findChild<QLabel *>("lblFiles");
        for (const QString &strPath : lstPaths) {
            if (pFiles && (!pFiles->text().contains(QFileInfo(strPath).fileName()) || !pFiles->toolTip().contains(strPath)))
                lstProblems << QString("the file's name \"%1\" or its whole path in the tip (\"%2\") is missing")
                                   .arg(pFiles->text(), pFiles->toolTip());
        }
        auto *pStatus = pWindow->findChild<QLabel *>("lblStatus");
        if (pStatus && !pStatus->toolTip().startsWith(m_dir.path() + "/"))
            lstProblems << QString("the output's whole path is not in the tip: \"%1\"").arg(pStatus->toolTip());
        saveShot(pWindow, QString("edittool_%1_%2").arg(skin).arg(tool));
        auto *pCancel = pWindow->findChild<QPushButton *>("btnCancel");
        QVERIFY(pCancel);
        const QPoint pt = WindowLook::serverPoint(pCancel, pCancel->rect().center());
        QProcess::execute(m_strXdotool, {"mousemove", QString::number(pt.x()), QString::number(pt.y())});
        QTest::qWaitFor([pCancel] { return pCancel->underMouse(); }, 5000);
        QProcess::execute(m_strXdotool, {"click", "1"});
    });
    poll.start();
    QCOMPARE(editwrapper::getDlgByType(tool, param), 0);
    QVERIFY2(bCancelled, "the dialog did not show");
    QVERIFY2(lstProblems.isEmpty(), qPrintable(lstProblems.join("\n")));
}

QTEST_MAIN(TstEditorLibrary)
#include "tst_EditorLibrary.moc"
