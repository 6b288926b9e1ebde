// Webcam discovery without a webcam: a folder stands in for /dev. Nodes that
// cannot capture are never counted, and video nodes that come and go are
// reported once per burst.

#include "platform/Delmorra/CameraList.h"
#include "platform/Delmorra/CameraWatcher.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

class TstCameraWatcher : public QObject
{
    Q_OBJECT
private slots:
    void skipsNodesThatCannotCapture();
    void reportsVideoNodesOncePerBurst();
    void ignoresOtherDevices();
    void stopsReporting();

private:
    static void touch(const QString &path) { QFile(path).open(QIODevice::WriteOnly); }
};

void TstCameraWatcher::skipsNodesThatCannotCapture()
{
    QTemporaryDir dev;
    touch(dev.filePath(QStringLiteral("video0")));
    touch(dev.filePath(QStringLiteral("video1")));
    QVERIFY(delmorra::listCameras(dev.path().toStdString()).empty());
    QVERIFY(delmorra::listCameras("/nonexistent").empty());
}

void TstCameraWatcher::reportsVideoNodesOncePerBurst()
{
    QTemporaryDir dev;
    std::atomic<int> changes{0};
    delmorra::CameraWatcher watcher([&changes] { ++changes; }, dev.path().toStdString());
    QVERIFY(watcher.start());
    // A camera arriving: several nodes at once.
    touch(dev.filePath(QStringLiteral("video0")));
    touch(dev.filePath(QStringLiteral("video1")));
    QTRY_COMPARE(changes.load(), 1);
    QTest::qWait(400);
    QCOMPARE(changes.load(), 1);
    // And going away.
    QFile::remove(dev.filePath(QStringLiteral("video0")));
    QFile::remove(dev.filePath(QStringLiteral("video1")));
    QTRY_COMPARE(changes.load(), 2);
}

void TstCameraWatcher::ignoresOtherDevices()
{
    QTemporaryDir dev;
    std::atomic<int> changes{0};
    delmorra::CameraWatcher watcher([&changes] { ++changes; }, dev.path().toStdString());
    QVERIFY(watcher.start());
    touch(dev.filePath(QStringLiteral("snd")));
    touch(dev.filePath(QStringLiteral("ttyUSB0")));
    QTest::qWait(500);
    QCOMPARE(changes.load(), 0);
}

void TstCameraWatcher::stopsReporting()
{
    QTemporaryDir dev;
    std::atomic<int> changes{0};
    delmorra::CameraWatcher watcher([&changes] { ++changes; }, dev.path().toStdString());
    QVERIFY(watcher.start());
    watcher.stop();
    touch(dev.filePath(QStringLiteral("video2")));
    QTest::qWait(400);
    QCOMPARE(changes.load(), 0);
    QVERIFY(watcher.start()); // and starts again
    QFile::remove(dev.filePath(QStringLiteral("video2")));
    QTRY_COMPARE(changes.load(), 1);
}

QTEST_GUILESS_MAIN(TstCameraWatcher)
#include "tst_CameraWatcher.moc"
