/*
 * Checks the Exec text AutoStart builds and the entry files it writes. The Exec tests compare
 * exact text and then read it back with parseExecValue; another starts a script through gio when
 * that is installed. The remaining tests switch entries on and off and look at the files that
 * result. All entries land in one shared autostart folder, which cleanup removes after each test,
 * so every test and data row starts without entries.
 */
#include "os/AutoStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QByteArray>
#include <QChar>
#include <QDateTime>
#include <QFileDevice>
#include <QIODevice>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Reads an Exec value back the way a desktop reads it (string unescaping,
// then quoting, then field codes), to show that what we write starts exactly
// the program we meant.
static QStringList parseExecValue(const QString &strValue)
{
    // First pass undoes the string escaping. The file text \\" becomes \" here, and the second
    // pass turns that into a plain quote. An unknown escape yields the character after the
    // backslash, and a lone backslash at the very end is kept.
    QString strExec;
    for (int i = 0; i < strValue.size(); ++i) {
        if (strValue[i] == '\\' && i + 1 < strValue.size()) {
            const QChar next = strValue[++i];
            strExec += next == 'n' ? QChar('\n')
                : next == 't'      ? QChar('\t')
                : next == 'r'      ? QChar('\r')
                : next == 's'      ? QChar(' ')
                                   : next;
        } else {
            strExec += strValue[i];
        }
    }
    QStringList lstArgs;
    QString strArg;
    // bHasArg is kept apart from strArg so that an empty pair of quotes still counts as an
    // argument, while a run of spaces adds none.
    bool bInQuotes = false, bHasArg = false;
    for (int i = 0; i < strExec.size(); ++i) {
        const QChar ch = strExec[i];
        // This has to come before the quote test, otherwise an escaped quote would end the quoted
        // part. Inside quotes \$ gives $; outside quotes a backslash is an ordinary character.
        if (bInQuotes && ch == '\\' && i + 1 < strExec.size()) {
            strArg += strExec[++i];
        } else if (ch == '"') {
            bInQuotes = !bInQuotes;
            bHasArg = true;
        } else if (ch == ' ' && !bInQuotes) {
            if (bHasArg)
                lstArgs << strArg;
            strArg.clear();
            // A doubled percent sign stands for one, inside quotes too: /x/100%%/loader reads as
            // /x/100%/loader. A single percent sign falls through and is kept as it is, since no
            // field code is expanded here.
            bHasArg = false;
        } else if (ch == '%' && i + 1 < strExec.size() && strExec[i + 1] == '%') {
            strArg += '%';
            ++i;
            bHasArg = true;
        } else {
            strArg += ch;
            bHasArg = true;
        }
    }
    // The last argument has no space after it to finish it.
    if (bHasArg)
        lstArgs << strArg;
    return lstArgs;
}

static QString autostartDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart";
}

static QStringList entriesOnDisk()
{
    // Hidden files are listed too, so a leftover dot file would also fail the checks on the number
    // of entries. A missing folder gives an empty list.
    return QDir(autostartDir()).entryList(QDir::Files | QDir::Hidden);
}

class TstOsAutoStart : public QObject
{
    Q_OBJECT
private slots:
    void execValueStartsTheLauncher_data();
    void execValueStartsTheLauncher();
    void desktopStartsTheLauncher_data();
    void desktopStartsTheLauncher();
    void onOffKeepsExactlyOneEntry();
    void enablingTwiceWritesOnce();
    void switchedOffEntryIsNotEnabled_data();
    void switchedOffEntryIsNotEnabled();
    void nameCannotLeaveTheAutostartFolder();
    void cleanup();
};

// Qt Test calls this after each test function and each data row, also when one fails.
void TstOsAutoStart::cleanup()
{
    QDir(autostartDir()).removeRecursively();
}

void TstOsAutoStart::execValueStartsTheLauncher_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("execValue");
    QTest::newRow("plain") << "/opt/rec/loader"
                           << "\"/opt/rec/loader\" -autoRun";
    QTest::newRow("spaces") << "/home/a b/My Apps/loader"
                            << "\"/home/a b/My Apps/loader\" -autoRun";
    // Two layers of escaping add up: quoting turns " into \" and string escaping doubles that
    // backslash, so the file holds \\" for each quote.
    QTest::newRow("double quote") << "/x/say \"hi\"/loader"
                                  << "\"/x/say \\\\\"hi\\\\\"/loader\" -autoRun";
    QTest::newRow("single quote") << "/x/it's/loader"
                                  << "\"/x/it's/loader\" -autoRun";
    QTest::newRow("dollar and backtick") << "/x/$HOME/`id`/loader"
                                         << "\"/x/\\\\$HOME/\\\\`id\\\\`/loader\" -autoRun";
    // One backslash becomes two by quoting and four by string escaping; reading back goes from
    // four to two to one.
    QTest::newRow("backslash") << "/x/a\\b/loader"
                               << "\"/x/a\\\\\\\\b/loader\" -autoRun";
    QTest::newRow("percent") << "/x/100%/loader"
                             << "\"/x/100%%/loader\" -autoRun";
    QTest::newRow("semicolon and pipe") << "/x/a;b|c&d/loader"
                                        << "\"/x/a;b|c&d/loader\" -autoRun";
}

void TstOsAutoStart::execValueStartsTheLauncher()
{
    QFETCH(QString, path);
    QFETCH(QString, execValue);
    QCOMPARE(AutoStart::execValue(path), execValue);
    // The round trip does not depend on the expected text above: whatever the path holds, it must
    // come back as one argument, followed by -autoRun.
    QCOMPARE(parseExecValue(AutoStart::execValue(path)), QStringList({path, "-autoRun"}));
}

// A real desktop implementation (GLib's "gio launch") starts the launcher
// from the entry we write, with "-autoRun" as its only argument.
void TstOsAutoStart::desktopStartsTheLauncher_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("spaces") << "My Apps";
    QTest::newRow("quotes") << "say \"hi\" it's";
    QTest::newRow("shell characters") << "$HOME `id` ;|&";
    QTest::newRow("backslash") << "a\\b";
}

void TstOsAutoStart::desktopStartsTheLauncher()
{
    QFETCH(QString, folder);
    const QString strGio = QStandardPaths::findExecutable("gio");
    if (strGio.isEmpty())
        QSKIP("gio is not installed");
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QVERIFY(QDir(tmp.path()).mkpath(folder));
    const QString strLauncher = tmp.path() + "/" + folder + "/loader";
    const QString strOut = tmp.path() + "/args.txt";
    QFile script(strLauncher);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script writes its own path and then each argument on a line of its own. With %s, printf
    // leaves backslashes in the path alone.
    script.write("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$OUT\"\n");
    script.close();
    QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    QVERIFY(AutoStart::instance()->enable("Tessaryn", strLauncher));
    QProcess gio;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The output path travels in the environment because the argument list is what is being
    // tested.
    env.insert("OUT", strOut);
    gio.setProcessEnvironment(env);
    gio.start(strGio, {"launch", AutoStart::entryPath("Tessaryn")});
    QVERIFY(gio.waitForFinished(10000));
    QCOMPARE(gio.exitCode(), 0);
    // gio may finish before the script has written its output, so the file is polled until it has
    // content.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(strOut).size() > 0, 5000);
    QFile out(strOut);
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QStringList lstLines = QString::fromUtf8(out.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lstLines, QStringList({strLauncher, "-autoRun"}));
}

void TstOsAutoStart::onOffKeepsExactlyOneEntry()
{
    AutoStart *pAutoStart = AutoStart::instance();
    QVERIFY(!pAutoStart->isEnabled("Tessaryn"));
    QVERIFY(pAutoStart->enable("Tessaryn", "/opt/rec/loader"));
    QVERIFY(pAutoStart->enable("Tessaryn", "/opt/rec/loader"));
    // A new path for the same name must replace the entry, not add a second one.
    QVERIFY(pAutoStart->enable("Tessaryn", "/opt/other place/loader"));
    QCOMPARE(entriesOnDisk(), QStringList{"Tessaryn.desktop"});
    QVERIFY(pAutoStart->isEnabled("Tessaryn"));

    QFile entry(AutoStart::entryPath("Tessaryn"));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QByteArray baText = entry.readAll();
    QVERIFY(baText.startsWith("[Desktop Entry]\n"));
    QVERIFY(baText.contains("\nType=Application\n"));
    QVERIFY(baText.contains("\nExec=\"/opt/other place/loader\" -autoRun\n"));
    entry.close();

    QVERIFY(pAutoStart->disable("Tessaryn"));
    QVERIFY(entriesOnDisk().isEmpty());
    QVERIFY(!pAutoStart->isEnabled("Tessaryn"));
    QVERIFY(pAutoStart->disable("Tessaryn")); // nothing to remove is no error
}

void TstOsAutoStart::enablingTwiceWritesOnce()
{
    QVERIFY(AutoStart::instance()->enable("Tessaryn", "/opt/rec/loader"));
    QFile entry(AutoStart::entryPath("Tessaryn"));
    // The file is dated three days back so that any rewrite would show as a newer time. ReadWrite
    // opens it without truncating, so the content stays as enable left it.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    QVERIFY(entry.open(QIODevice::ReadWrite));
    QVERIFY(entry.setFileTime(old, QFileDevice::FileModificationTime));
    entry.close();
    QVERIFY(AutoStart::instance()->enable("Tessaryn", "/opt/rec/loader"));
    // Whole seconds are compared because a file system may store times more coarsely than
    // QDateTime does.
    QCOMPARE(QFileInfo(entry.fileName()).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
}

void TstOsAutoStart::switchedOffEntryIsNotEnabled_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("enabled");
    const QByteArray baHead = "[Desktop Entry]\nType=Application\nExec=\"/opt/rec/loader\" -autoRun\n";
    QTest::newRow("plain") << baHead << true;
    QTest::newRow("hidden") << baHead + "Hidden=true\n" << false;
    QTest::newRow("gnome off") << baHead + "X-GNOME-Autostart-enabled=false\n" << false;
    // Hidden counts only in the [Desktop Entry] group; here it belongs to an action, so the entry
    // stays enabled.
    QTest::newRow("hidden in another group") << baHead + "[Desktop Action x]\nHidden=true\n" << true;
}

void TstOsAutoStart::switchedOffEntryIsNotEnabled()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, enabled);
    // The entry is written by hand here, and cleanup has removed the folder, so it has to be made
    // first.
    QVERIFY(QDir().mkpath(autostartDir()));
    QFile entry(AutoStart::entryPath("Tessaryn"));
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.write(text);
    entry.close();
    // The Exec line in each row already matches the path enabled next. A matching Exec line alone
    // is therefore no reason for enable to leave the file as it is.
    QCOMPARE(AutoStart::instance()->isEnabled("Tessaryn"), enabled);
    // Enabling again turns a switched-off entry back on.
    QVERIFY(AutoStart::instance()->enable("Tessaryn", "/opt/rec/loader"));
    QVERIFY(AutoStart::instance()->isEnabled("Tessaryn"));
}

void TstOsAutoStart::nameCannotLeaveTheAutostartFolder()
{
    QVERIFY(AutoStart::instance()->enable("../../evil name", "/opt/rec/loader"));
    const QStringList lstEntries = entriesOnDisk();
    // The count shows that the file landed inside the folder, and the next check that entryPath
    // names a place directly in it, despite the ../ parts.
    QCOMPARE(lstEntries.size(), 1);
    QCOMPARE(QFileInfo(AutoStart::entryPath("../../evil name")).absolutePath(), autostartDir());
    // An empty name or an empty program path is refused.
    QVERIFY(!AutoStart::instance()->enable("", "/opt/rec/loader"));
    QVERIFY(!AutoStart::instance()->enable("Tessaryn", ""));
}

// No window is needed, so the test runs on a plain QCoreApplication without a display.
QTEST_GUILESS_MAIN(TstOsAutoStart)
#include "tst_OsAutoStart.moc"
