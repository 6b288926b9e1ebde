#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "Framework/YkSettings.h"
#include "history/HistoryFileUtils.h"
#include "recording/core/RecordHost.h"
#include "screenshot/DlgPaintToScreen.h"
#include "screenshot/DlgSnapshot.h"

namespace {
class FolderHost : public RecordHost
{
public:
    QString folder;
    QString screenshotsFolder() override { return folder; }
    void copyImageToClipboard(const QString &) override { }
};

const QColor kPatch(200, 30, 40);
} // namespace

// The screenshot tool on the X server: a coloured window is on the desktop,
// the user drags over part of it and saves, pins or leaves.
class TestDlgSnapshot : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void endings_data();
    void endings();
    void pinnedPictureCloses();
    void plantedLinksArePassedOver();

private:
    void dragAndSave(DlgSnapshot &tool);
    QStringList savedFiles() const { return QDir(m_host.folder).entryList({"Snapshot_*"}, QDir::Files); }

    QTemporaryDir m_dir;
    FolderHost m_host;
    QWidget m_patch;
};

void TestDlgSnapshot::initTestCase()
{
    m_host.folder = m_dir.path() + "/shots";
    RecordHost::setInstance(&m_host);
    m_patch.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_patch.setAutoFillBackground(true);
    QPalette palette = m_patch.palette();
    palette.setColor(QPalette::Window, kPatch);
    m_patch.setPalette(palette);
    m_patch.setGeometry(100, 100, 400, 300);
    m_patch.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_patch));
}

void TestDlgSnapshot::cleanupTestCase()
{
    RecordHost::setInstance(nullptr);
}

void TestDlgSnapshot::init()
{
    QDir(m_host.folder).removeRecursively();
    YkSettings::instance()->removeApplicationParam("Path/SavefilesHistroy");
}

void TestDlgSnapshot::endings_data()
{
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("saved");
    QTest::addColumn<int>("pinned");
    QTest::newRow("save") << QPoint(350, 300) << "btnSave" << 1 << 1 << 0;
    QTest::newRow("Enter saves") << QPoint(350, 300) << "Enter" << 1 << 1 << 0;
    QTest::newRow("pin") << QPoint(350, 300) << "btnPin" << 1 << 0 << 1;
    QTest::newRow("cancel") << QPoint(350, 300) << "btnCancel" << 0 << 0 << 0;
    QTest::newRow("Esc") << QPoint(350, 300) << "Esc" << 0 << 0 << 0;
    QTest::newRow("a click is no selection") << QPoint(152, 151) << "Enter" << -1 << 0 << 0;
}

void TestDlgSnapshot::endings()
{
    QFETCH(QPoint, to);
    QFETCH(QString, action);
    QFETCH(int, result);
    QFETCH(int, saved);
    QFETCH(int, pinned);
    DlgSnapshot tool;
    QSignalSpy finished(&tool, &DlgSnapshot::finished);
    QSignalSpy pins(&tool, &DlgSnapshot::paintToScreen);
    tool.startCapture();
    QTRY_VERIFY(tool.isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&tool));
    const QPoint from(150, 150);
    QTest::mousePress(&tool, Qt::LeftButton, Qt::NoModifier, tool.mapFromGlobal(from));
    QMouseEvent move(QEvent::MouseMove, tool.mapFromGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&tool, &move);
    QTest::mouseRelease(&tool, Qt::LeftButton, Qt::NoModifier, tool.mapFromGlobal(to));
    if (action == "Enter")
        QTest::keyClick(&tool, Qt::Key_Return);
    else if (action == "Esc")
        QTest::keyClick(&tool, Qt::Key_Escape);
    else
        tool.findChild<QToolButton *>(action)->click();

    QCOMPARE(finished.count(), result < 0 ? 0 : 1);
    if (result >= 0)
        QCOMPARE(finished.at(0).at(0).toInt(), result);
    QCOMPARE(savedFiles().size(), saved);
    QCOMPARE(pins.count(), pinned);
    const QSize expected(to.x() - from.x(), to.y() - from.y());
    if (saved) {
        const QString path = m_host.folder + "/" + savedFiles().first();
        const QImage image(path);
        QCOMPARE(image.size(), expected);
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2), kPatch);
        const QList<HistoryFileUtils::HistoryFileInfo> history = HistoryFileUtils::loadAll();
        QCOMPARE(history.size(), 1);
        QCOMPARE(history.first().filePath, path);
        QCOMPARE(history.first().type, 0);
        QCOMPARE(history.first().resolution, QString("%1*%2").arg(expected.width()).arg(expected.height()));
    } else {
        QVERIFY(HistoryFileUtils::loadAll().isEmpty());
    }
    if (pinned) {
        const QImage image = pins.at(0).at(0).value<QImage>();
        QCOMPARE(image.size(), expected);
        QCOMPARE(image.pixelColor(5, 5), kPatch);
    }
}

void TestDlgSnapshot::pinnedPictureCloses()
{
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(kPatch);
    DlgPaintToScreen pinned;
    pinned.setImage(image);
    QCOMPARE(pinned.size(), QSize(60 + 36, 40 + 36));
    QSignalSpy finished(&pinned, &DlgPaintToScreen::finished);
    pinned.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pinned));
    QCOMPARE(pinned.grab().toImage().pixelColor(48, 38), kPatch);
    QTest::keyClick(&pinned, Qt::Key_Escape);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!pinned.isVisible());
}

void TestDlgSnapshot::dragAndSave(DlgSnapshot &tool)
{
    tool.startCapture();
    QTRY_VERIFY(tool.isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&tool));
    QTest::mousePress(&tool, Qt::LeftButton, Qt::NoModifier, tool.mapFromGlobal(QPoint(150, 150)));
    QMouseEvent move(
        QEvent::MouseMove, tool.mapFromGlobal(QPoint(250, 220)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&tool, &move);
    QTest::mouseRelease(&tool, Qt::LeftButton, Qt::NoModifier, tool.mapFromGlobal(QPoint(250, 220)));
    tool.findChild<QToolButton *>("btnSave")->click();
}

// Links planted in a shared screenshots folder under the names of the
// coming seconds: the picture takes the next free name, and nothing is
// written where a link leads.
void TestDlgSnapshot::plantedLinksArePassedOver()
{
    QVERIFY(QDir().mkpath(m_host.folder));
    QTemporaryDir home;
    QStringList victims;
    const QDateTime now = QDateTime::currentDateTime();
    for (int n = 0; n < 10; ++n) {
        const QString stamp = now.addSecs(n).toString("yyMMddhhmmss");
        victims << home.filePath("victim-" + stamp);
        QVERIFY(QFile::link(victims.last(), m_host.folder + "/Snapshot_" + stamp + ".png"));
    }
    DlgSnapshot tool;
    QSignalSpy finished(&tool, &DlgSnapshot::finished);
    dragAndSave(tool);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), 1);
    for (const QString &victim : victims)
        QVERIFY2(!QFileInfo::exists(victim), qPrintable(victim));
    const QList<HistoryFileUtils::HistoryFileInfo> history = HistoryFileUtils::loadAll();
    QCOMPARE(history.size(), 1);
    const QString path = history.first().filePath;
    QVERIFY2(path.endsWith("(1).png"), qPrintable(path));
    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(QImage(path).size(), QSize(100, 70));
}

QTEST_MAIN(TestDlgSnapshot)
#include "tst_DlgSnapshot.moc"
