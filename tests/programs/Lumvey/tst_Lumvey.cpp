// The splash program on the X display: it shows its window and ends by itself
// once the program that started it closes its side of the pipe.
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

namespace {
bool splashWindowShown()
{
    QProcess search;
    // The anchors in the pattern admit only a window named exactly Lumvey, and unmapped windows
    // don't count.
    search.start("xdotool", {"search", "--onlyvisible", "--name", "^Lumvey$"});
    search.waitForFinished(5000);
    // A search that could not start prints nothing, so it also counts as not shown.
    return search.exitCode() == 0 && !search.readAllStandardOutput().trimmed().isEmpty();
}

QStringList splashArguments()
{
    // Only the values are encoded; the option names go out as plain text.
    auto b64 = [](const char *text) { return QString::fromLatin1(QByteArray(text).toBase64()); };
    return {"-l", b64("en"), "-fsize", b64("10"), "-m1",
        b64("<font color = #ffffff>Loading language...</font>"), "-v",
        b64("<b><font color = #ffffff>Version: 1.0.0</font>"), "-m2", b64("Framework initializing..."), "-m3",
        b64("Loading skin..."), "-m4", b64("Preparing main window..."), "-fdpi", b64("1")};
}
} // namespace

class TestLumvey : public QObject
{
    Q_OBJECT
private slots:
    void showsWindowAndEndsWhenStarterLeaves()
    {
        QProcess splash;
        splash.start(LUMVEY_PATH, splashArguments());
        QVERIFY(splash.waitForStarted(5000));
        QVERIFY(QTest::qWaitFor([] { return splashWindowShown(); }, 8000));
        QCOMPARE(splash.state(), QProcess::Running);

        // Closing the channel gives the splash end of file on its standard input. It comes after
        // the window check, since the splash may end from here on.
        splash.closeWriteChannel();
        QVERIFY(splash.waitForFinished(3000));
        QCOMPARE(splash.exitStatus(), QProcess::NormalExit);
        QCOMPARE(splash.exitCode(), 0);
    }
};

// The window belongs to the other process, so a QCoreApplication is enough here.
QTEST_GUILESS_MAIN(TestLumvey)
#include "tst_Lumvey.moc"
