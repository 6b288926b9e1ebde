// Without an X server the engine cannot capture the screen: scInit says so
// (the program then runs for sound only) and the display queries answer
// "none" instead of failing.

#include "engine/EngineApi.h"
#include "engine/EngineString.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <QStringLiteral>

class TstDelmorraWithoutX : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qunsetenv("DISPLAY"); }
    void reportsFailureAndNoDisplays();
};

void TstDelmorraWithoutX::reportsFailureAndNoDisplays()
{
    QTemporaryDir logs;
    const EngineString<kScFilePathLen> folder(logs.path());
    QVERIFY(scInit(folder.data(), folder.data(), nullptr, nullptr, 0, kScInterfaceVersion) != 0);
    QCOMPARE(scGetDisplayCount(), 0);
    QCOMPARE(scGetDisplayInfo(0), static_cast<const DisplayInfo *>(nullptr));
    QCOMPARE(scGetCaptureDisplayInfo(), static_cast<const DisplayInfo *>(nullptr));
    scSetCaptureDisplay(1);
    QCOMPARE(scGetCaptureDisplayIndex(), 0);
    QCOMPARE(scGetWindowDisplayIndex(1234), -1);
    EngineString<kScNameLen> title(QStringLiteral("left over"));
    scGetWindowTitle(1234, title.data(), int(kScNameLen));
    QCOMPARE(title.toString(), QString());
    scUninit();
    QFile log(logs.filePath(QStringLiteral("Screencast0.log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("no X server"));
}

QTEST_GUILESS_MAIN(TstDelmorraWithoutX)
#include "tst_DelmorraWithoutX.moc"
