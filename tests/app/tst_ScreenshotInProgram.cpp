// The first Alt+C of the real program on a desktop with a top bar and a
// compositing manager that fades windows out (xcompmgr -f), in each shipped
// skin: the program hides its home window and area toolbar and the screens
// freeze; the frozen picture the user then sees (and the file a save would
// hold) shows the desktop without them, although the compositor still
// showed them, fading, for a while after the X server had let them go.
#include "support/ProgramInstall.h"
#include "support/ProgramLog.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const int kBarHeight = 30;
// Where a compositor's shadow of the top bar may still fall.
const int kBarShadow = 30;

QString run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(20000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QImage screenPicture()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// The engine's log of the program, read afresh.
int engineLogCount(const QString &text)
{
    QFile file(qEnvironmentVariable("XDG_DATA_HOME") + "/Tessaryn/logs/Screencast0.log");
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return QString::fromUtf8(file.readAll()).count(text);
}

// Pixels below the top bar that are not of the desktop's most common colour:
// the desktop here is one colour, so any are a window's.
int pixelsOtherThanTheDesktop(const QImage &image)
{
    QHash<QRgb, int> counts;
    const int nTop = kBarHeight + kBarShadow;
    for (int y = nTop; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    int nMost = 0;
    for (int n : qAsConst(counts))
        nMost = qMax(nMost, n);
    return (image.height() - nTop) * image.width() - nMost;
}

} // namespace

class TestScreenshotInProgram : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dirInstall;
    std::unique_ptr<QProcess> m_pBar;
    std::unique_ptr<QProcess> m_pCompositor;
    std::unique_ptr<QProcess> m_pProgram;
    std::unique_ptr<QTemporaryDir> m_pConfig;

    void startProgram(const QString &skin)
    {
        m_pConfig = std::make_unique<QTemporaryDir>();
        QVERIFY(startProgramOnSettings(m_pProgram, *m_pConfig, m_dirInstall.path() + "/loader", skin));
        // Settled: what the program makes ahead once it is quiet is made,
        // the selection window among it.
        QVERIFY(QTest::qWaitFor([] { return logCount("~DlgSnapshot") > 0; }, 30000));
        QVERIFY(QTest::qWaitFor([] { return engineLogCount("selection window made ahead") > 0; }, 30000));
        // The home window is on the screen, as the compositor paints it.
        QVERIFY(QTest::qWaitFor([] { return pixelsOtherThanTheDesktop(screenPicture()) > 10000; }, 10000));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(installProgram(m_dirInstall.path(), REAL_MAIN_PATH));
        m_pBar = std::make_unique<QProcess>();
        m_pBar->start(TEST_WINDOWS_PATH, {QString("bar;TopBar;333333;0;0;1920;%1;panel").arg(kBarHeight)});
        QVERIFY(m_pBar->waitForStarted(5000));
        QVERIFY(QTest::qWaitFor([this] { return m_pBar->canReadLine() || m_pBar->waitForReadyRead(100); }, 10000));
        // A compositor that fades windows in and out, with shadows: it
        // paints the desktop's own grey once it runs.
        const QRgb before = screenPicture().pixel(960, 1000);
        m_pCompositor = std::make_unique<QProcess>();
        m_pCompositor->start("xcompmgr", {"-c", "-f"});
        QVERIFY2(m_pCompositor->waitForStarted(5000), "xcompmgr is missing (tools/setup.sh installs it)");
        QVERIFY(QTest::qWaitFor([before] { return screenPicture().pixel(960, 1000) != before; }, 10000));
    }

    void cleanupTestCase()
    {
        if (m_pCompositor) {
            m_pCompositor->terminate();
            if (!m_pCompositor->waitForFinished(5000))
                m_pCompositor->kill();
        }
        if (m_pBar) {
            m_pBar->closeWriteChannel();
            if (!m_pBar->waitForFinished(5000))
                m_pBar->kill();
        }
    }

    void cleanup()
    {
        endProgramAfterTest(m_pProgram);
        run("xdotool", {"keyup", "alt", "c"});
        QFile::remove(qEnvironmentVariable("XDG_DATA_HOME") + "/Tessaryn/logs/Screencast0.log");
    }

    void firstShotHoldsNoProgramWindow_data()
    {
        QTest::addColumn<QString>("skin");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }

    void firstShotHoldsNoProgramWindow()
    {
        QFETCH(QString, skin);
        startProgram(skin);
        run("xdotool", {"key", "alt+c"});
        QVERIFY(QTest::qWaitFor([] { return engineLogCount("image capture: selection over") > 0; }, 10000));
        // The selection window shows the frozen picture, dimmed where
        // nothing is selected: uniform but for the bar.
        QImage frozen;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         frozen = screenPicture();
                         return pixelsOtherThanTheDesktop(frozen) == 0;
                     },
                     5000),
            qPrintable(QString("%1 pixels of a window in the frozen picture").arg(pixelsOtherThanTheDesktop(frozen))));
        QCOMPARE(engineLogCount("had not settled"), 0);
        run("xdotool", {"key", "Escape"});
    }
};

QTEST_MAIN(TestScreenshotInProgram)
#include "tst_ScreenshotInProgram.moc"
