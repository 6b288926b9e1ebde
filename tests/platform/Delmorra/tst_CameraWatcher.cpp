// Webcam discovery without a webcam: a folder stands in for /dev. Nodes that
// cannot capture are never counted, and video nodes that come and go are
// reported once per burst.

#include "platform/Delmorra/CameraList.h"
#include "platform/Delmorra/CameraWatcher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringLiteral>

#include <algorithm>
#include <atomic>
#include <mutex>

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

    class Reports
    {
    public:
        explicit Reports(const QString &strDir)
            : m_strDir(strDir)
        {
        }
        void add();
        QList<QStringList> list() const;
        bool waitForOneWith(const QString &name) const;

    private:
        const QString m_strDir;
        mutable std::mutex m_mutex;
        QList<QStringList> m_reports;
    };
};

void TstCameraWatcher::skipsNodesThatCannotCapture()
{
    QTemporaryDir dev;
    touch(dev.filePath(QStringLiteral("video0")));
    touch(dev.filePath(QStringLiteral("video1")));
    QVERIFY(delmorra::listCameras(dev.path().toStdString()).empty());
    QVERIFY(delmorra::listCameras("/nonexistent").empty());
}

// Folder contents seen at each report.
QList<QStringList> TstCameraWatcher::Reports::list() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reports;
}

void TstCameraWatcher::Reports::add()
{
    const QStringList entries = QDir(m_strDir).entryList(QDir::Files | QDir::System, QDir::Name);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reports << entries;
}

// True once a report has seen the file: every report before it is in.
bool TstCameraWatcher::Reports::waitForOneWith(const QString &name) const
{
    return QTest::qWaitFor(
        [&] {
            const QList<QStringList> all = list();
            return std::any_of(all.cbegin(), all.cend(), [&](const QStringList &r) { return r.contains(name); });
        },
        5000);
}

void TstCameraWatcher::reportsVideoNodesOncePerBurst()
{
    QTemporaryDir dev;
    Reports reports(dev.path());
    delmorra::CameraWatcher watcher([&reports] { reports.add(); }, dev.path().toStdString());
    QVERIFY(watcher.start());
    // A camera arriving: several nodes at once.
    touch(dev.filePath(QStringLiteral("video0")));
    touch(dev.filePath(QStringLiteral("video1")));
    QTRY_COMPARE(reports.list().size(), 1);
    // A second camera, once the first was reported: its report comes after
    // anything more the first burst would have brought.
    touch(dev.filePath(QStringLiteral("video9")));
    QVERIFY(reports.waitForOneWith(QStringLiteral("video9")));
    QCOMPARE(reports.list(),
        QList<QStringList>({{"video0", "video1"}, {"video0", "video1", "video9"}}));
    // And going away.
    for (const char *node : {"video0", "video1", "video9"})
        QFile::remove(dev.filePath(QString::fromLatin1(node)));
    QTRY_COMPARE(reports.list().size(), 3);
    QCOMPARE(reports.list().last(), QStringList());
}

void TstCameraWatcher::ignoresOtherDevices()
{
    QTemporaryDir dev, other;
    Reports reports(dev.path());
    delmorra::CameraWatcher watcher([&reports] { reports.add(); }, dev.path().toStdString());
    QVERIFY(watcher.start());
    // A second watcher over another folder, fed a camera at the same moment,
    // reports once its own burst is over: by then a report of the other
    // devices would have come.
    std::atomic<int> otherReports{0};
    delmorra::CameraWatcher clock([&otherReports] { ++otherReports; }, other.path().toStdString());
    QVERIFY(clock.start());
    touch(dev.filePath(QStringLiteral("snd")));
    touch(dev.filePath(QStringLiteral("ttyUSB0")));
    touch(other.filePath(QStringLiteral("video0")));
    QTRY_COMPARE(otherReports.load(), 1);
    // A camera after them is reported alone.
    touch(dev.filePath(QStringLiteral("video5")));
    QVERIFY(reports.waitForOneWith(QStringLiteral("video5")));
    QCOMPARE(reports.list().size(), 1);
}

void TstCameraWatcher::stopsReporting()
{
    QTemporaryDir dev;
    Reports reports(dev.path());
    delmorra::CameraWatcher watcher([&reports] { reports.add(); }, dev.path().toStdString());
    QVERIFY(watcher.start());
    watcher.stop(); // its thread has ended: nothing can report now
    touch(dev.filePath(QStringLiteral("video2")));
    QVERIFY(watcher.start()); // and starts again, hearing only what comes now
    touch(dev.filePath(QStringLiteral("video3")));
    QVERIFY(reports.waitForOneWith(QStringLiteral("video3")));
    QCOMPARE(reports.list(), QList<QStringList>({{"video2", "video3"}}));
}

QTEST_GUILESS_MAIN(TstCameraWatcher)
#include "tst_CameraWatcher.moc"
