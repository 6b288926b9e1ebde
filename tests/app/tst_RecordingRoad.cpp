// A recording made the way a user makes one: the real program on the X
// display with the system sound playing a tone, driven by its global
// hotkeys. The file is probed, the history checked, and the program is also
// ended the hard and the ordinary way in the middle of a recording.
#include "Framework/YkSettings.h"
#include "MediaProbe.h"
#include "RecordingFixture.h"
#include "support/DigitReader.h"
#include "support/ProgramInstall.h"
#include "support/ProgramLog.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QByteArray>
#include <QChar>
#include <QFileInfo>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QRegularExpressionMatch>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

QString findFile(const QString &name)
{
    QDirIterator it(qEnvironmentVariable("XDG_DATA_HOME"), {name}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

QString findUnder(const QString &folder, const QString &pattern)
{
    QDirIterator it(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

// The millisecond stamp the program writes into some of its lines.
qint64 logStamp(const QString &text)
{
    static const QRegularExpression at(" at (\\d+) ms");
    for (const QString &line : mainLog()) {
        if (line.contains(text)) {
            const QRegularExpressionMatch m = at.match(line);
            if (m.hasMatch())
                return m.captured(1).toLongLong();
        }
    }
    return -1;
}

// When the last line with that text was logged (its leading time stamp), in
// ms since the epoch; -1 with no such line.
qint64 lastLineTime(const QString &text)
{
    qint64 nTime = -1;
    for (const QString &line : mainLog()) {
        if (line.contains(text)) {
            const QDateTime stamp = QDateTime::fromString(line.left(23), "yyyy-MM-dd hh:mm:ss.zzz");
            if (stamp.isValid())
                nTime = stamp.toMSecsSinceEpoch();
        }
    }
    return nTime;
}

void xdotool(const QStringList &args)
{
    QProcess process;
    process.start("xdotool", args);
    process.waitForFinished(10000);
}

// Shown windows of the program with that title.
QStringList visibleWindowsNamed(qint64 pid, const QString &strName)
{
    QProcess search;
    search.start("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid), "--name", "^" + strName + "$"});
    search.waitForFinished(5000);
    return QString::fromLatin1(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The number in the countdown picture of a screen grab: what lies inside
// the red ring drawn around it (most of the red of the grab; a small red
// button elsewhere does not count); -1 with no ring in the grab.
int countdownNumber(const QImage &grab)
{
    const QImage image = grab.convertToFormat(QImage::Format_RGB32);
    QVector<int> xs;
    QVector<int> ys;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = line[x];
            if (qRed(rgb) > 180 && qRed(rgb) - qGreen(rgb) > 80 && qRed(rgb) - qBlue(rgb) > 80) {
                xs << x;
                ys << y;
            }
        }
    }
    if (xs.size() < 200)
        return -1;
    QVector<int> sortedX = xs;
    QVector<int> sortedY = ys;
    std::nth_element(sortedX.begin(), sortedX.begin() + sortedX.size() / 2, sortedX.end());
    std::nth_element(sortedY.begin(), sortedY.begin() + sortedY.size() / 2, sortedY.end());
    const QPoint middle(sortedX[sortedX.size() / 2], sortedY[sortedY.size() / 2]);
    QRect ring;
    for (int i = 0; i < xs.size(); ++i)
        if (qAbs(xs[i] - middle.x()) < 150 && qAbs(ys[i] - middle.y()) < 150)
            ring |= QRect(xs[i], ys[i], 1, 1);
    if (ring.width() < 40 || ring.height() < 40)
        return -1;
    const int inset = ring.width() / 6;
    return digitreader::readDigit(image, ring.adjusted(inset, inset, -inset, -inset));
}

// The numbers the countdown shows across the middle of the monitor it
// counts on (the recorded display, the first one here), in the order they
// come, until the program logs the countdown's end. One monitor, not the
// whole desktop: on a loaded machine a grab twice as wide can take longer
// than a number stays.
QList<int> watchCountdown()
{
    QList<int> numbers;
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen->geometry();
    QElapsedTimer clock;
    clock.start();
    while (logCount("countdown ended") == 0 && clock.elapsed() < 15000) {
        const QImage grab
            = screen->grabWindow(0, desktop.x(), desktop.center().y() - 250, desktop.width(), 500).toImage();
        const int number = countdownNumber(grab);
        if (number > 0 && (numbers.isEmpty() || numbers.last() != number))
            numbers << number;
        QTest::qWait(40);
    }
    return numbers;
}

// The size text of a history record for a file of that many bytes.
QString recordSizeText(qint64 bytes)
{
    if (bytes <= 1024 * 1024)
        return QString("%1KB").arg(bytes / 1024);
    if (bytes <= 1024LL * 1024 * 1024)
        return QString("%1MB").arg(bytes / (1024 * 1024));
    return QString("%1GB").arg(bytes / (1024LL * 1024 * 1024));
}

QList<QStringList> history()
{
    QList<QStringList> records;
    for (const QVariant &item : YkSettings::instance()->applicationParam("Path/SavefilesHistroy").toList())
        records << item.toStringList();
    return records;
}

// The path of the history's first record once it is a recording (not a
// picture). The program moves the finished recording to the front as its
// window shows, and its store reaches the file a moment later.
// The history as the settings file holds it, for a failure's report: the
// store reads the file afresh only when its identity, size or time changed.
QString rawHistory()
{
    QDirIterator it(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly) || !file.readLine().startsWith("# Tessaryn settings"))
            continue;
        for (QByteArray line = file.readLine(); !line.isEmpty(); line = file.readLine())
            if (line.contains("SavefilesHistroy"))
                return QFileInfo(file).fileName() + ": " + QString::fromUtf8(line.left(400));
    }
    return QString("no history in the settings file");
}

QString frontRecording()
{
    QString strPath;
    // On time-out the last record seen is returned: the caller's checks say
    // what is wrong with it.
    (void)QTest::qWaitFor(
        [&] {
            const QList<QStringList> records = history();
            strPath = records.isEmpty() ? QString() : records.first().value(1);
            return !records.isEmpty() && records.first().value(2) != "0";
        },
        20000); // the program's store syncs its file to the disk: slow on a busy one
    return strPath;
}

} // namespace

// A tmpfs of a given size made the video folder (no countdown) for the
// length of one test; it is unmounted after the program is ended.
class SmallVideoVolume
{
public:
    SmallVideoVolume(const QString &strSize, const QString &strOldFolder, std::function<void()> endProgram)
        : m_strOldFolder(strOldFolder)
        , m_endProgram(std::move(endProgram))
    {
        if (::geteuid() != 0) {
            m_strWhyNot = "mounting a small volume needs root";
            return;
        }
        QProcess mount;
        mount.start("mount", {"-t", "tmpfs", "-o", "size=" + strSize, "tmpfs", m_dir.path()});
        mount.waitForFinished(10000);
        if (mount.exitCode() != 0) {
            m_strWhyNot = "no tmpfs can be mounted here";
            return;
        }
        m_bMounted = true;
        YkSettings::instance()->setApplicationParam("Countdown", false);
        YkSettings::instance()->setApplicationParam("Path/VideoFolder", m_dir.path());
    }
    ~SmallVideoVolume()
    {
        if (!m_bMounted)
            return;
        YkSettings::instance()->setApplicationParam("Path/VideoFolder", m_strOldFolder);
        m_endProgram();
        QProcess::execute("umount", {m_dir.path()});
    }
    QString whyNot() const { return m_strWhyNot; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &strName) const { return m_dir.filePath(strName); }

private:
    QTemporaryDir m_dir;
    QString m_strOldFolder;
    std::function<void()> m_endProgram;
    QString m_strWhyNot;
    bool m_bMounted = false;
};

class TestRecordingRoad : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_pDirInstall;
    std::unique_ptr<QProcess> m_pProgram;
    QString m_strVideoFolder;

    bool install()
    {
        m_pDirInstall = std::make_unique<QTemporaryDir>();
        return installProgram(m_pDirInstall->path(), REAL_MAIN_PATH);
    }

    // strOutput: a file that takes what the program prints on the terminal
    // (else it goes to the test's own output).
    void startProgram(const QString &strOutput = QString())
    {
        // What the test wrote to the settings store is there when it starts.
        YkSettings::instance()->flush();
        // A program started before in the same test has written these lines too.
        const int nStartedBefore = logCount("endTime");
        m_pProgram = std::make_unique<QProcess>();
        m_pProgram->setProcessChannelMode(strOutput.isEmpty() ? QProcess::ForwardedChannels : QProcess::MergedChannels);
        if (!strOutput.isEmpty())
            m_pProgram->setStandardOutputFile(strOutput);
        m_pProgram->start(m_pDirInstall->path() + "/loader", QStringList());
        QVERIFY(m_pProgram->waitForStarted(5000));
        QVERIFY(QTest::qWaitFor(
            [nStartedBefore] { return logCount("registered") > 0 && logCount("endTime") > nStartedBefore; }, 30000));
    }

    // Start/stop hotkey; recording runs once the controller has started.
    void startByHotkey(int nStartsBefore)
    {
        xdotool({"key", "alt+s"});
        QVERIFY(QTest::qWaitFor([&] { return logCount("onStartRecord----") > nStartsBefore; }, 20000));
    }

    // Stops once the first two seconds are over (a stop before is ignored);
    // the window after the recording then shows. Now and then on a loaded
    // machine, after the Record button's click, openbox holds the keyboard in
    // a mode of its own that Escape ends (no key reaches any program until
    // then; the cause is not known): when 5 s of presses reach nothing,
    // Escape is pressed once and that is logged.
    void stopByHotkey(int nShownBefore)
    {
        const int nPressesBefore = logCount("onStopClicked");
        QElapsedTimer clock;
        clock.start();
        bool bEscaped = false;
        QVERIFY(QTest::qWaitFor(
            [&] {
                if (logCount("EndRecord shown") > nShownBefore)
                    return true;
                if (!bEscaped && clock.elapsed() > 5000 && logCount("onStopClicked") == nPressesBefore) {
                    qInfo("no stop key reached the program in 5 s (modifiers held: 0x%x): Escape",
                        unsigned(QGuiApplication::queryKeyboardModifiers()));
                    xdotool({"key", "Escape"});
                    bEscaped = true;
                }
                xdotool({"key", "alt+s"});
                return QTest::qWaitFor([&] { return logCount("EndRecord shown") > nShownBefore; }, 1000);
            },
            20000));
    }

    // The visible windows of the program, but the engine's box around the
    // recording area.
    QStringList programWindows() const
    {
        QProcess search;
        search.start("xdotool", {"search", "--onlyvisible", "--pid", QString::number(m_pProgram->processId())});
        search.waitForFinished(5000);
        QStringList windows;
        for (const QString &window :
            QString::fromLatin1(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
            // Only the windows the window manager manages: a native child
            // (the preview's picture area) carries the program's pid too.
            QProcess state;
            state.start("xprop", {"-id", window, "WM_STATE"});
            state.waitForFinished(5000);
            if (!state.readAllStandardOutput().contains("Normal"))
                continue;
            QProcess name;
            name.start("xdotool", {"getwindowname", window});
            name.waitForFinished(5000);
            if (QString::fromUtf8(name.readAllStandardOutput()).trimmed() != "Recording area")
                windows << window;
        }
        return windows;
    }

    // Clicks "Record Again" of the window after a recording: the rightmost
    // blue button of the row that starts with the blue "Open Folder" (the
    // preview bar's Trim above has no button at its left, and the list's
    // blue selection below runs across the middle).
    void clickRecordAgain()
    {
        QString window;
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QStringList windows = programWindows();
                window = windows.size() == 1 ? windows.first() : QString();
                return !window.isEmpty();
            },
            10000));
        QProcess geometry;
        geometry.start("xdotool", {"getwindowgeometry", "--shell", window});
        geometry.waitForFinished(5000);
        const QString strGeometry = QString::fromLatin1(geometry.readAllStandardOutput());
        const auto value = [&strGeometry](const char *pszName) {
            return QRegularExpression(QString("%1=(-?\\d+)").arg(pszName)).match(strGeometry).captured(1).toInt();
        };
        const QRect rcWindow(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"));
        QVERIFY(rcWindow.width() > 100);
        QPoint button;
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QImage grab = QGuiApplication::primaryScreen()
                                        ->grabWindow(0, rcWindow.x(), rcWindow.y(), rcWindow.width(), rcWindow.height())
                                        .toImage()
                                        .convertToFormat(QImage::Format_RGB32);
                const auto blue = [&grab](int x, int y) {
                    const QRgb rgb = grab.pixel(x, y);
                    return qBlue(rgb) > 170 && qRed(rgb) < 110 && qGreen(rgb) > 80 && qGreen(rgb) < 170;
                };
                // The bottom row of buttons: "Record Again" is the first
                // filled blue button ("Record more" beside it is only
                // outlined), the editing tools' blue buttons follow it; the
                // rows crossing all of them have the most blue runs.
                int nMost = 0;
                int nFirstY = -1;
                int nLastY = -1;
                int nButtonX = 0;
                for (int y = 0; y + 4 < grab.height(); ++y) {
                    QList<QPair<int, int>> lstRuns;
                    for (int x = 0; x < grab.width(); ++x) {
                        if (!blue(x, y))
                            continue;
                        const int nStart = x;
                        while (x + 1 < grab.width() && blue(x + 1, y))
                            ++x;
                        // Filled, not an outline: still blue a few rows down
                        // (the editing tools' buttons are only as wide as
                        // their icon and name).
                        if (x - nStart > 20 && blue((nStart + x) / 2, y + 4))
                            lstRuns << qMakePair(nStart, x);
                    }
                    if (lstRuns.size() < 3 || lstRuns.first().second >= grab.width() / 2)
                        continue;
                    if (lstRuns.size() > nMost) {
                        nMost = lstRuns.size();
                        nFirstY = y;
                        nButtonX = (lstRuns.first().first + lstRuns.first().second) / 2;
                    }
                    if (lstRuns.size() == nMost)
                        nLastY = y;
                }
                if (nMost > 0)
                    button = rcWindow.topLeft() + QPoint(nButtonX, (nFirstY + nLastY) / 2);
                return !button.isNull();
            },
            5000));
        xdotool({"mousemove", QString::number(button.x()), QString::number(button.y()), "click", "1"});
    }

    // The history record of the file: the file's own length (whole seconds)
    // and size.
    static void checkRecordMatchesFile(const QStringList &record, const QString &strFile)
    {
        const MediaProbeResult probe = MediaProbe::probe(strFile, true);
        QVERIFY2(probe.ok, qPrintable(probe.error));
        const double dStored = record.value(4).toLongLong() / 1e6;
        QVERIFY2(qAbs(dStored - probe.durationSeconds()) <= 1.0,
            qPrintable(QString("record %1 s, file %2 s").arg(dStored).arg(probe.durationSeconds())));
        QCOMPARE(record.value(5), recordSizeText(QFileInfo(strFile).size()));
    }

    QString newestRecording() const
    {
        const QStringList files = QDir(m_strVideoFolder).entryList({"Video_*.mp4"}, QDir::Files, QDir::Time);
        return files.isEmpty() ? QString() : m_strVideoFolder + "/" + files.first();
    }

private slots:
    void initTestCase()
    {
        YkSettings *settings = YkSettings::instance();
        settings->setApplicationParam("Remind/DWMClose", false);
        settings->setApplicationParam("SkinChoose", true);
        m_strVideoFolder = QDir::homePath() + "/videos-under-test";
        QDir().mkpath(m_strVideoFolder);
        settings->setApplicationParam("Path/VideoFolder", m_strVideoFolder);
        QVERIFY(install());
    }

    void cleanup()
    {
        // What the program logged last, for a failure seen only on a loaded machine.
        if (QTest::currentTestFailed()) {
            const QStringList lines = mainLog();
            for (const QString &line : lines.mid(qMax(0, lines.size() - 60)))
                qInfo("log: %s", qPrintable(line));
            QProcess focus;
            focus.start("sh", {"-c", "xdotool getwindowfocus getwindowname; xdotool getmouselocation; "
                                     "ps -o pid,ppid,stat,comm -u $(id -u)"});
            focus.waitForFinished(5000);
            qInfo("focus, pointer, processes:\n%s", focus.readAllStandardOutput().constData());
            const QString strShots = qEnvironmentVariable("RECORDER_FAILURE_SHOTS");
            if (!strShots.isEmpty())
                QGuiApplication::primaryScreen()->grabWindow(0).save(
                    strShots + "/" + QTest::currentTestFunction() + ".png");
        }
        if (m_pProgram && m_pProgram->state() != QProcess::NotRunning) {
            m_pProgram->kill();
            m_pProgram->waitForFinished(5000);
        }
        m_pProgram.reset();
        xdotool({"keyup", "alt", "s"});
        // Each test reads the log of its own programs only.
        const QString log = findFile("mg_log.log");
        if (!log.isEmpty())
            QFile::remove(log);
    }

    // The main road with NumLock lit: start, a stop too early that is
    // ignored, the real stop after 3 s, the file, the window after it and
    // the history, also after a restart.
    void hotkeyRecordingWithNumLock()
    {
        QTemporaryDir toneFolder;
        recording::Tone tone(toneFolder.path());
        YkSettings::instance()->setApplicationParam("Countdown", true);
        startProgram();
        xdotool({"key", "Num_Lock"});
        xdotool({"key", "alt+s"});
        // The countdown's pictures read 3, 2, 1 on the screen for 3 s. A
        // loaded machine's screen grabs can miss numbers: those seen come in
        // the countdown's order.
        const QList<int> numbers = watchCountdown();
        QVERIFY2(!numbers.isEmpty() && std::is_sorted(numbers.rbegin(), numbers.rend())
                && numbers.first() <= 3 && numbers.last() >= 1,
            qPrintable(QString("seen %1 numbers, the first %2").arg(numbers.size()).arg(numbers.value(0))));
        const double dCounted = (logStamp("countdown ended") - logStamp("countdown begins")) / 1000.0;
        QVERIFY2(dCounted >= 2.9 && dCounted <= 4.0, qPrintable(QString::number(dCounted)));
        QVERIFY(QTest::qWaitFor([&] { return logCount("onStartRecord----") > 0; }, 20000));
        xdotool({"key", "alt+s"}); // within the first 2 s: carried out once they are over
        xdotool({"key", "alt+c"}); // a picture of the recording
        QVERIFY(QTest::qWaitFor([] { return logCount("onStopClicked") > 0; }, 10000));
        xdotool({"key", "Num_Lock"});
        QVERIFY(QTest::qWaitFor([] { return logCount("EndRecord shown") > 0; }, 20000));

        const QString strFile = newestRecording();
        QVERIFY(!strFile.isEmpty());
        const MediaProbeResult probe = MediaProbe::probe(strFile);
        QVERIFY2(probe.ok, qPrintable(probe.error));
        // 2 s long: the early press waited for them (on a loaded machine the
        // test's key can reach the program later, which stops it then).
        const double dPressedAfter = (lastLineTime("onStopClicked") - lastLineTime("onStartRecord----")) / 1000.0;
        const double dExpected = qMax(2.0, dPressedAfter);
        QVERIFY2(qAbs(probe.durationSeconds() - dExpected) <= 0.6,
            qPrintable(QString("%1 s, stop pressed after %2 s").arg(probe.durationSeconds()).arg(dPressedAfter)));
        QVERIFY(probe.first("video"));
        QCOMPARE(probe.first("video")->codec, QString("h264"));
        const recording::Decoded decoded = recording::decode(strFile);
        QVERIFY(decoded.ok);
        QVERIFY2(decoded.audioPeak > 0.05, qPrintable(QString::number(decoded.audioPeak)));
        QVERIFY(qAbs(decoded.audioStart - decoded.videoStart) <= 0.05);

        QCOMPARE(frontRecording(), strFile);
        // The snapshot hotkey during the recording saved a picture of it.
        const QString strShot = findUnder(QDir::homePath(), "Snapshot_*.png");
        QVERIFY(!strShot.isEmpty());
        QVERIFY(!QImage(strShot).isNull());
        bool bShotInHistory = false;
        for (const QStringList &record : history())
            bShotInHistory = bShotInHistory || (record.value(1) == strShot && record.value(2) == "0");
        QVERIFY(bShotInHistory);

        // The figures of the road, for the notes.
        const qint64 requested = logStamp("start requested");
        const qint64 countdown = logStamp("countdown begins");
        const qint64 counted = logStamp("countdown ended");
        const qint64 started = logStamp("panel started");
        qInfo("request to countdown %lld ms, countdown end to start %lld ms", countdown - requested,
            started - counted);

        m_pProgram->terminate();
        QVERIFY(m_pProgram->waitForFinished(20000));
        startProgram();
        QCOMPARE(history().first().value(1), strFile);
    }

    // The Record button of the home window, then the stop hotkey.
    void recordButton()
    {
        YkSettings::instance()->setApplicationParam("Countdown", false);
        // Only the home window and the engine's box around the recording
        // area come up: not the recording toolbar, which bears the same
        // title as the home window.
        YkSettings::instance()->setApplicationParam("RecToolBar", false);
        QTemporaryDir outputFolder;
        const QString strOutput = outputFolder.filePath("terminal.txt");
        startProgram(strOutput);
        QString shell;
        QVERIFY(QTest::qWaitFor(
            [&] {
                QProcess search;
                search.start("xdotool",
                    {"search", "--onlyvisible", "--pid", QString::number(m_pProgram->processId())});
                search.waitForFinished(5000);
                for (const QString &window :
                    QString::fromLatin1(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
                    QProcess name;
                    name.start("xdotool", {"getwindowname", window});
                    name.waitForFinished(5000);
                    if (QString::fromUtf8(name.readAllStandardOutput()).trimmed() != "Recording area")
                        shell = window;
                }
                return !shell.isEmpty();
            },
            10000));
        QProcess geometry;
        geometry.start("xdotool", {"getwindowgeometry", "--shell", shell});
        geometry.waitForFinished(5000);
        const QString strGeometry = QString::fromLatin1(geometry.readAllStandardOutput());
        const int nWidth = QRegularExpression("WIDTH=(\\d+)").match(strGeometry).captured(1).toInt();
        QVERIFY(nWidth > 200);
        // The round button sits 88 px from the right edge, 120 px down.
        xdotool({"mousemove", "--window", shell, QString::number(nWidth - 88), "120", "click", "1"});
        QVERIFY(QTest::qWaitFor([] { return logCount("onStartRecord----") > 0; }, 10000));
        QVERIFY(QTest::qWaitFor([] { return logCount("add file----") > 0; }, 10000));
        stopByHotkey(0);
        QCOMPARE(frontRecording(), newestRecording());

        // The window after the recording closes from the keyboard; the home
        // window comes back under the pointer, which has not moved since the
        // first click, and the next click on the button records again.
        QStringList windows;
        QVERIFY(QTest::qWaitFor(
            [&] {
                windows = programWindows();
                return windows.size() == 1 && windows.first() != shell;
            },
            10000));
        xdotool({"key", "--window", windows.first(), "Escape"});
        QVERIFY(QTest::qWaitFor([&] { return programWindows().contains(shell); }, 10000));
        QTest::qWait(500);
        xdotool({"click", "1"});
        QVERIFY(QTest::qWaitFor([] { return logCount("onStartRecord----") > 1; }, 10000));
        QVERIFY(QTest::qWaitFor([] { return logCount("add file----") > 1; }, 10000));
        stopByHotkey(1);

        // Two recordings, and the terminal that started the program holds
        // none of the chatter of the launcher, the tray or the encoder; the
        // log has no refused focus for windows of the program's own.
        m_pProgram->terminate();
        QVERIFY(m_pProgram->waitForFinished(20000));
        QFile output(strOutput);
        QVERIFY(output.open(QIODevice::ReadOnly));
        const QString strTerminal = QString::fromUtf8(output.readAll());
        for (const char *pszNoise : {"use qsDefDir", "No Icon set", "libx264 @"})
            QVERIFY2(!strTerminal.contains(pszNoise), qPrintable(pszNoise + QString(" in:\n") + strTerminal));
        QCOMPARE(logCount("focus refused"), 0);
    }

    // Killed while recording: the next start finds the file in the history
    // and it plays up to its last seconds.
    void killedWhileRecording()
    {
        YkSettings::instance()->setApplicationParam("Countdown", false);
        startProgram();
        startByHotkey(0);
        QVERIFY(QTest::qWaitFor([] { return logCount("add file----") > 0; }, 10000));
        // The file holds whole one-second fragments, each written once the
        // sound beside it has come in: killed once more than two seconds are
        // on disk, it keeps them.
        const QString strFile = newestRecording();
        QVERIFY(QTest::qWaitFor(
            [&strFile] {
                const MediaProbeResult partial = MediaProbe::probe(strFile, true);
                const MediaStreamInfo *video = partial.ok ? partial.first("video") : nullptr;
                return video && video->lastPtsUs > 4000000;
            },
            20000));
        ::kill(pid_t(m_pProgram->processId()), SIGKILL);
        QVERIFY(m_pProgram->waitForFinished(5000));
        startProgram();
        QVERIFY(!history().isEmpty());
        QCOMPARE(history().first().value(1), strFile);
        const MediaProbeResult probe = MediaProbe::probe(strFile, true);
        QVERIFY2(probe.ok, qPrintable(probe.error));
        const MediaStreamInfo *video = probe.first("video");
        QVERIFY(video);
        QVERIFY2(video->lastPtsUs > 4000000, qPrintable(QString::number(video->lastPtsUs)));
        // The record has the length and size of the file as it was left,
        // not those of its first two seconds.
        checkRecordMatchesFile(history().first(), strFile);
    }

    // Someone who may write the video and screenshot folders (a team share)
    // planted links under the names of the coming minute, to a file of the
    // user's and to one not made yet: the recording and the snapshot take
    // free names, play and are listed, and nothing is written through a link.
    void plantedLinksInTheFolders()
    {
        QTemporaryDir home;
        QTemporaryDir shots;
        YkSettings::instance()->setApplicationParam("Countdown", false);
        YkSettings::instance()->setApplicationParam("Path/ScreenshotsFolder", shots.path());
        auto restore = qScopeGuard([] { YkSettings::instance()->removeApplicationParam("Path/ScreenshotsFolder"); });
        const QString notes = home.filePath("notes.txt");
        {
            QFile file(notes);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("the user's notes");
        }
        QStringList planted;
        const QDateTime now = QDateTime::currentDateTime();
        for (int n = 0; n < 90; ++n) {
            const QString stamp = now.addSecs(n).toString("yyMMddhhmmss");
            const QString target = n % 2 ? notes : home.filePath("new-" + stamp);
            QVERIFY(QFile::link(target, m_strVideoFolder + "/Video_" + stamp + ".mp4"));
            QVERIFY(QFile::link(target, shots.filePath("Snapshot_" + stamp + ".png")));
            planted << m_strVideoFolder + "/Video_" + stamp + ".mp4" << shots.filePath("Snapshot_" + stamp + ".png");
        }
        auto removeLinks = qScopeGuard([&] {
            for (const QString &link : planted)
                QFile::remove(link);
        });
        startProgram();
        startByHotkey(0);
        QVERIFY(QTest::qWaitFor([] { return logCount("add file----") > 0; }, 10000));
        xdotool({"key", "alt+c"});
        QVERIFY(QTest::qWaitFor([] { return logCount("sigSnapCompleted") > 0; }, 10000));
        xdotool({"key", "alt+s"});
        QVERIFY(QTest::qWaitFor([] { return logCount("EndRecord shown") > 0; }, 20000));

        QFile file(notes);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("the user's notes"));
        QCOMPARE(QDir(home.path()).entryList(QDir::Files), QStringList({"notes.txt"}));
        for (const QString &link : planted)
            QVERIFY2(QFileInfo(link).isSymLink(), qPrintable(link));
        const QString recording = frontRecording();
        QVERIFY2(QRegularExpression("/Video_\\d{12}\\(1\\)\\.mp4$").match(recording).hasMatch(),
            qPrintable(recording + "; the file: " + rawHistory()));
        QVERIFY(!QFileInfo(recording).isSymLink());
        const MediaProbeResult probe = MediaProbe::probe(recording);
        QVERIFY2(probe.ok, qPrintable(probe.error));
        QVERIFY(probe.durationSeconds() >= 2.0);
        const QStringList shotFiles = QDir(shots.path()).entryList({"Snapshot_*(1).png"}, QDir::Files);
        QCOMPARE(shotFiles.size(), 1);
        const QString shot = shots.filePath(shotFiles.first());
        QVERIFY(!QFileInfo(shot).isSymLink());
        QVERIFY(!QImage(shot).isNull());
        bool bShotListed = false;
        for (const QStringList &record : history())
            bShotListed = bShotListed || record.value(1) == shot;
        QVERIFY(bShotListed);
    }

    // Killed as its file appears, before the history lists it: the file
    // holds no playable picture yet, and the next start removes it.
    void killedInItsFirstSeconds()
    {
        YkSettings::instance()->setApplicationParam("Countdown", false);
        const QStringList before = QDir(m_strVideoFolder).entryList({"Video_*"}, QDir::Files);
        startProgram();
        startByHotkey(0);
        QString strFile;
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QStringList now = QDir(m_strVideoFolder).entryList({"Video_*"}, QDir::Files);
                for (const QString &name : now)
                    if (!before.contains(name))
                        strFile = m_strVideoFolder + "/" + name;
                return !strFile.isEmpty();
            },
            10000));
        ::kill(pid_t(m_pProgram->processId()), SIGKILL);
        QVERIFY(m_pProgram->waitForFinished(5000));
        QCOMPARE(logCount("add file----"), 0);
        QVERIFY(QFileInfo::exists(strFile));
        m_pProgram.reset();
        QFile::remove(findFile("mg_log.log"));
        startProgram();
        QVERIFY(!QFileInfo::exists(strFile));
        for (const QStringList &record : history())
            QVERIFY(record.value(1) != strFile);
        QCOMPARE(logCount("its recording ended before it held a picture"), 1);
    }

    // A video folder whose path leaves no room in the engine's 1,024
    // characters for the recording's name: refused with its code, and
    // nothing is written.
    void videoFolderTooLong()
    {
        YkSettings::instance()->setApplicationParam("Countdown", false);
        QString folder = m_strVideoFolder;
        while (folder.size() < 1010)
            folder += "/" + QString(200, QChar('v'));
        QVERIFY(QDir().mkpath(folder));
        YkSettings::instance()->setApplicationParam("Path/VideoFolder", folder);
        auto restoreFolder = qScopeGuard(
            [&] { YkSettings::instance()->setApplicationParam("Path/VideoFolder", m_strVideoFolder); });
        const int nRecords = history().size();
        startProgram();
        xdotool({"key", "alt+s"});
        QVERIFY(QTest::qWaitFor([] { return logCount("characters refused") > 0; }, 20000));
        QCOMPARE(logCount("onStartRecord----"), 0);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList());
        QCOMPARE(history().size(), nRecords);
    }

    // Ended by the session while recording: the recording stops in order,
    // the file is complete and its record has its length.
    void terminatedWhileRecording()
    {
        YkSettings::instance()->setApplicationParam("Countdown", false);
        startProgram();
        startByHotkey(0);
        QVERIFY(QTest::qWaitFor([] { return logCount("add file----") > 0; }, 10000));
        const QString strFile = newestRecording();
        // Past the first minute's record: well beyond two seconds.
        QVERIFY(QTest::qWaitFor(
            [&strFile] {
                const MediaProbeResult partial = MediaProbe::probe(strFile, true);
                const MediaStreamInfo *video = partial.ok ? partial.first("video") : nullptr;
                return video && video->lastPtsUs > 4000000;
            },
            20000));
        m_pProgram->terminate();
        QVERIFY(m_pProgram->waitForFinished(20000));
        QCOMPARE(m_pProgram->exitStatus(), QProcess::NormalExit);
        const MediaProbeResult probe = MediaProbe::probe(strFile);
        QVERIFY2(probe.ok, qPrintable(probe.error));
        QVERIFY(probe.durationSeconds() >= 4.0);
        const QList<QStringList> records = history();
        QVERIFY(!records.isEmpty());
        QCOMPARE(records.first().value(1), strFile);
        checkRecordMatchesFile(records.first(), strFile);
    }

    // "Record Again" in the window after a recording starts the next
    // recording the way the start/stop hotkey does.
    void recordAgain()
    {
        YkSettings::instance()->setApplicationParam("Countdown", false);
        startProgram();
        startByHotkey(0);
        QVERIFY(QTest::qWaitFor([] { return logCount("add file----") > 0; }, 10000));
        stopByHotkey(0);
        const QString strFirst = newestRecording();
        clickRecordAgain();
        QVERIFY(QTest::qWaitFor([] { return logCount("onStartRecord----") > 1; }, 15000));
        QVERIFY(QTest::qWaitFor([] { return logCount("add file----") > 1; }, 10000));
        stopByHotkey(1);
        const QString strSecond = newestRecording();
        QVERIFY(strSecond != strFirst);
        const MediaProbeResult probe = MediaProbe::probe(strSecond);
        QVERIFY2(probe.ok, qPrintable(probe.error));
        QVERIFY(probe.durationSeconds() >= 2.0);
        QCOMPARE(frontRecording(), strSecond);
    }

    // The video folder's volume fills up during a recording: the recording
    // stops, the user is told why (the free-space check of the running
    // recording, or the engine's code 3 when a write fails first), and the
    // file plays up to that point.
    void fullVolume()
    {
        // Just over the 2 GB a recording needs free at its start.
        SmallVideoVolume volume("2060m", m_strVideoFolder, [this] { cleanup(); });
        if (!volume.whyNot().isEmpty())
            QSKIP(qPrintable(volume.whyNot()));
        startProgram();
        startByHotkey(0);
        QVERIFY(QTest::qWaitFor([] { return logCount("add file----") > 0; }, 10000));
        const QStringList files = QDir(volume.path()).entryList({"Video_*.mp4"}, QDir::Files);
        QCOMPARE(files.size(), 1);
        // Another program takes the rest of the volume.
        {
            QFile filler(volume.filePath("filler.bin"));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray chunk(8 << 20, 'f');
            while (filler.write(chunk) == chunk.size() && filler.flush()) { }
        }
        const auto told = [] {
            return logCount("insufficient recording buffer space") > 0 || logCount("ZRErrorCode: 3") > 0;
        };
        QVERIFY(QTest::qWaitFor(told, 15000));
        // The message box waits for the user; the recording ends once it is confirmed.
        QVERIFY(QTest::qWaitFor(
            [] {
                if (logCount("CurFilePath:") > 0)
                    return true;
                xdotool({"key", "Return"});
                return false;
            },
            15000));
        if (logCount("ZRErrorCode: 3") > 0)
            QVERIFY(mainLog().filter("onStopClicked err").value(0).contains("(error code: 2003)"));
        const MediaProbeResult probe = MediaProbe::probe(volume.filePath(files.first()), true);
        QVERIFY2(probe.ok, qPrintable(probe.error));
        QVERIFY(probe.first("video"));
        // Fragments of one second: the disk filled after the first two
        // seconds, so at least the first whole one is there.
        QVERIFY2(probe.first("video")->lastPtsUs > 900000,
            qPrintable(QString::number(probe.first("video")->lastPtsUs)));
    }

    // The session ends the program (SIGTERM) while the start's warning about
    // free space waits for an answer: the box is closed unanswered, nothing
    // is recorded, and the program ends in order within seconds.
    void endsInOrderWhileTheStartWarningWaits()
    {
        SmallVideoVolume volume("512m", m_strVideoFolder, [this] { cleanup(); });
        if (!volume.whyNot().isEmpty())
            QSKIP(qPrintable(volume.whyNot()));
        startProgram();
        // The box bears the program's title.
        const QString strTitle = "Tessaryn Screen Recorder";
        const QStringList lstBefore = visibleWindowsNamed(m_pProgram->processId(), strTitle);
        xdotool({"key", "alt+s"});
        QVERIFY(QTest::qWaitFor([] { return logCount("not less than 2GB") > 0; }, 20000));
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (const QString &window : visibleWindowsNamed(m_pProgram->processId(), strTitle)) {
                    if (!lstBefore.contains(window))
                        return true;
                }
                return false;
            },
            10000));
        ::kill(pid_t(m_pProgram->processId()), SIGTERM);
        QVERIFY(m_pProgram->waitForFinished(20000));
        QCOMPARE(m_pProgram->exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_pProgram->exitCode(), 0);
        QVERIFY(logCount("Uninited Framework") > 0);
        QCOMPARE(logCount("onStartRecord----"), 0);
        QCOMPARE(QDir(volume.path()).entryList(QDir::Files), QStringList());
    }
};

QTEST_MAIN(TestRecordingRoad)
#include "tst_RecordingRoad.moc"
