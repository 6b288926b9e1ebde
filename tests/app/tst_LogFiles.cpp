// The log files set up at start-up: the program's own log receives the log
// lines, and the files collected for a problem report are registered once
// each, in order: the program log, the scheduler's log, the engine logs and
// the editing tools' logs. Qt's own warnings go to the program log too, not
// to the terminal the desktop started the program from.
#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "app/LogFiles.h"
#include "app/QtMessageRoute.h"
#include "app/Utils.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <QStringList>

class tst_LogFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void registersEachLogOnceInOrder();
    void qtWarningsGoToTheLog();
    void leftPinPictureIsRemoved();
};

void tst_LogFiles::registersEachLogOnceInOrder()
{
    setupLogFiles();
    setupLogFiles(); // a second call adds nothing

    const QString logs = getLogFolder();
    QStringList expected{logs + "/mg_log.log", logs + "/mytask.log"};
    for (const char *family : {"Screencast", "Editorcore"}) {
        for (int i = 0; i < 10; ++i)
            expected << QString("%1/%2%3.log").arg(logs, family).arg(i);
    }
    QCOMPARE(YkSettings::instance()->logPaths(), expected);

    Log("tst_LogFiles", 1, "a line for the program log");
    QFile log(logs + "/mg_log.log");
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("a line for the program log"));
}

void tst_LogFiles::qtWarningsGoToTheLog()
{
    setupLogFiles();
    const QtMessageHandler testHandler = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(testHandler);
    routeQtMessagesToLog();
    qWarning("QXcbConnection: XCB error: 3 (BadWindow) as Qt words it");
    qInstallMessageHandler(testHandler);

    QFile log(getLogFolder() + "/mg_log.log");
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray baLog = log.readAll();
    QVERIFY(baLog.contains("[Qt] [1] default: QXcbConnection: XCB error: 3 (BadWindow) as Qt words it"));
}

// A pinned screenshot's picture that an earlier version left in the logs
// folder goes at the next start; the logs stay.
void tst_LogFiles::leftPinPictureIsRemoved()
{
    setupLogFiles();
    const QString strPicture = getLogFolder() + "/paintToScreen.png";
    QFile picture(strPicture);
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write(QByteArray(4096, 'p'));
    picture.close();
    setupLogFiles();
    QVERIFY(!QFile::exists(strPicture));
    QVERIFY(QFile::exists(getLogFolder() + "/mg_log.log"));
}

QTEST_GUILESS_MAIN(tst_LogFiles)
#include "tst_LogFiles.moc"
