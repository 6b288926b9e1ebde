// The command line the program reads and the one it gives the splash program.
#include "app/SplashArguments.h"
#include "app/StartupSwitches.h"

#include <QTest>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

// Checks both directions of the command line: argument lists read into StartupSwitches, and
// SplashArguments turned into a flat list of names and Base64 values. Qt Test runs each _data slot
// before the test of the same name and then calls that test once per row. QFETCH finds a column by
// its name and type, so a column and its QFETCH must change together. Each row builds its own
// objects, so no row depends on another.
class TestStartupArguments : public QObject
{
    Q_OBJECT
private slots:
    void switches_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("hasTask");
        QTest::addColumn<QString>("task");
        QTest::addColumn<bool>("autoRun");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<QString>("dValue");
        QTest::newRow("none") << QStringList() << false << QString() << false << false << QString();
        QTest::newRow("task") << QStringList({"-Task", "{1-2}"}) << true << "{1-2}" << false << false
                              << QString();
        // -Task needs an item after it. As the last item it leaves hasTask false and the task
        // empty, while the -autoRun before it still counts.
        QTest::newRow("task last: no task")
            << QStringList({"-autoRun", "-Task"}) << false << QString() << true << false << QString();
        QTest::newRow("relaunched task")
            << QStringList({"-Task", "{1-2}", "-Restart"}) << true << "{1-2}" << false << true << QString();
        // Since -task and d match no switch, the x and y after them are not taken as values
        // either.
        QTest::newRow("case matters") << QStringList({"-autorun", "-task", "x", "d", "y"}) << false
                                      << QString() << false << false << QString();
        QTest::newRow("D value") << QStringList({"D", "from-installer"}) << false << QString() << false
                                 << false << "from-installer";
        QTest::newRow("D last") << QStringList({"-autoRun", "D"}) << false << QString() << true << false
                                << QString();
        // Neither a matching start (-autoRun=1) nor a matching end (x-Restart) sets a flag.
        QTest::newRow("whole items only")
            << QStringList({"-autoRun=1", "x-Restart"}) << false << QString() << false << false << QString();
    }

    void switches()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, hasTask);
        QFETCH(QString, task);
        QFETCH(bool, autoRun);
        QFETCH(bool, restart);
        QFETCH(QString, dValue);
        const StartupSwitches switches = StartupSwitches::fromArguments(arguments);
        QCOMPARE(switches.bHasTask, hasTask);
        QCOMPARE(switches.strTask, task);
        QCOMPARE(switches.bAutoRun, autoRun);
        QCOMPARE(switches.bRestart, restart);
        QCOMPARE(switches.strDValue, dValue);
        // The list is kept unchanged, including the items that matched no switch.
        QCOMPARE(switches.lstArguments, arguments);
    }

    void switchesFromArgvAreUtf8()
    {
        // argv needs writable char pointers, so the texts live in named arrays that outlast the
        // call to parse.
        QByteArray program = "loader", task = "-Task", name = "Aufnahme \xc3\xbc";
        char *argv[] = {program.data(), task.data(), name.data()};
        // The count of 3 includes the program name. The bytes c3 bc must become the single
        // character ü, not two Latin-1 ones.
        QCOMPARE(StartupSwitches::parse(3, argv).strTask, QString::fromUtf8("Aufnahme ü"));
    }

    void splashArguments_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("fsize");
        QTest::addColumn<QString>("fdpi");
        QTest::newRow("base zoom, no font") << 1.0 << QString() << "10"
                                            << "1";
        QTest::newRow("zoomed, with font") << 1.5 << "Noto Sans"
                                           << "15"
                                           << "1.5";
        // The numbers are cut to six significant digits: 13.333333 becomes 13.3333 and 1.3333333
        // becomes 1.33333.
        QTest::newRow("uneven zoom") << 1.3333333 << QString() << "13.3333"
                                     << "1.33333";
    }

    void splashArguments()
    {
        QFETCH(double, zoom);
        QFETCH(QString, font);
        QFETCH(QString, fsize);
        QFETCH(QString, fdpi);
        SplashArguments splash;
        splash.strLanguage = "de";
        splash.dZoom = zoom;
        // The base zoom is 1.0 in every row, so fsize is ten times the zoom and fdpi the zoom
        // itself: 1.5 gives 15 and 1.5.
        splash.dBaseZoom = 1.0;
        splash.strMessageColor = "#ababab";
        splash.strVersionColor = "#ffffff";
        splash.strVersion = "1.0.0";
        splash.strFontFamily = font;
        const QStringList list = splash.build();

        QStringList names;
        QStringList values;
        // Names and values alternate. The bound keeps list[i + 1] in range when a name has no
        // value, and the size check below then fails on the leftover item.
        for (int i = 0; i + 1 < list.size(); i += 2) {
            names << list[i];
            values << QString::fromUtf8(QByteArray::fromBase64(list[i + 1].toLatin1()));
        }
        QStringList expectedNames = {"-l", "-fsize", "-m1", "-v", "-m2", "-m3", "-m4"};
        // -f is left out altogether without a font, rather than sent with an empty value.
        if (!font.isEmpty())
            expectedNames << "-f";
        expectedNames << "-fdpi";
        // A failed QCOMPARE leaves the test, so the fixed indexes below are read only once the
        // order and number of names are known to be right.
        QCOMPARE(names, expectedNames);
        QCOMPARE(list.size(), names.size() * 2);
        QCOMPARE(values[0], QString("de"));
        QCOMPARE(values[1], fsize);
        QCOMPARE(values[2], QString("<font color = #ababab>Loading language...</font>"));
        QCOMPARE(values[3], QString("<b><font color = #ffffff>Version: 1.0.0</font>"));
        QCOMPARE(values[4], QString("<font color = #ababab>Framework initializing...</font>"));
        QCOMPARE(values[5], QString("<font color = #ababab>Loading skin...</font>"));
        QCOMPARE(values[6], QString("<font color = #ababab>Preparing main window...</font>"));
        if (!font.isEmpty())
            QCOMPARE(values[7], font);
        // The index of -fdpi is 7 without a font and 8 with one, hence last().
        QCOMPARE(values.last(), fdpi);
    }

    void foundingYear()
    {
        // The text after the dash is the result, or the whole text when there is no dash.
        QCOMPARE(SplashArguments::lastYear("2015-2024"), QString("2024"));
        QCOMPARE(SplashArguments::lastYear("2019"), QString("2019"));
    }
};

QTEST_MAIN(TestStartupArguments)
#include "tst_StartupArguments.moc"
