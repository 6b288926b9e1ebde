// The screenshot tool with the real engine: a window of another program
// left out of recordings is left out of the screenshot too, and what lies
// under it (a window, the desktop's colour) shows in its place. Driven with
// xdotool as a user drags and clicks.

#include "TestWindows.h"
#include "XdoDrag.h"
#include "engine/EngineApi.h"
#include "recording/core/RecordHost.h"
#include "screenshot/DlgSnapshot.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace {

class FolderHost : public RecordHost
{
public:
    QString folder;
    QString screenshotsFolder() override { return folder; }
    void copyImageToClipboard(const QString &) override { }
};

const QRgb kLower = 0x3060a0;
const QRgb kLeftOut = 0xd02020;
const QRgb kDesktop = 0x2a7f3f;

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 12 && qAbs(qGreen(a) - qGreen(b)) < 12 && qAbs(qBlue(a) - qBlue(b)) < 12;
}

} // namespace

class tst_SnapshotExclusion : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void leftOutWindowStaysOut();

private:
    QTemporaryDir m_dir;
    FolderHost m_host;
    TestWindows m_windows;
};

void tst_SnapshotExclusion::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_host.folder = m_dir.path() + "/shots";
    RecordHost::setInstance(&m_host);
    char16_t empty[kScFilePathLen] = {};
    QCOMPARE(scInit(empty, empty, nullptr, u"", 0, kScInterfaceVersion), 0);
    QCOMPARE(QProcess::execute("xsetroot", {"-solid", QColor(kDesktop).name()}), 0);
    QVERIFY(m_windows.start({
        {"Lower window", "TestLower", kLower, 100, 100, 400, 300},
        {"Left-out window", "TestLeftOut", kLeftOut, 300, 200, 400, 300},
    }));
}

void tst_SnapshotExclusion::cleanupTestCase()
{
    scClearExcludedWindows();
    scUninit();
    RecordHost::setInstance(nullptr);
}

void tst_SnapshotExclusion::leftOutWindowStaysOut()
{
    scAddExcludedWindow(m_windows.id(1));
    DlgSnapshot tool;
    QSignalSpy finished(&tool, &DlgSnapshot::finished);
    tool.startCapture();
    QWidget *pOverlay = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((pOverlay = QApplication::activeWindow()) && pOverlay->objectName() == "DelmorraSelection",
        15000);
    const QRect dragged(QPoint(50, 50), QPoint(749, 549));
    QVERIFY(drag(dragged.topLeft(), dragged.bottomRight() + QPoint(1, 1)));
    QTRY_VERIFY_WITH_TIMEOUT(tool.isVisible(), 15000);
    // Saved under the proposed name, as the paint-program link does.
    QMetaObject::invokeMethod(&tool, "onSave");
    QTRY_COMPARE(finished.count(), 1);
    const QStringList files = QDir(m_host.folder).entryList({"Snapshot_*"}, QDir::Files);
    QCOMPARE(files.size(), 1);
    const QImage image = QImage(m_host.folder + "/" + files.first()).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), dragged.size());
    const auto at = [&](int x, int y) { return image.pixel(QPoint(x, y) - dragged.topLeft()); };
    // Under the left-out window: the lower window, then the bare desktop.
    QVERIFY2(near(at(400, 300), kLower), qPrintable(QString::number(at(400, 300), 16)));
    QVERIFY2(near(at(600, 450), kDesktop), qPrintable(QString::number(at(600, 450), 16)));
    int leftOut = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            leftOut += near(image.pixel(x, y), kLeftOut) ? 1 : 0;
    }
    QCOMPARE(leftOut, 0);
}

QTEST_MAIN(tst_SnapshotExclusion)
#include "tst_SnapshotExclusion.moc"
