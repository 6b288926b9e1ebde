#include <QLabel>
#include <QListWidget>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

#include "Framework/YkSettings.h"
#include "history/HistoryFileUtils.h"
#include "history/ui/EndRecord.h"
#include "history/ui/HistoryFileListItemWidget.h"
#include "history/ui/PlayerCtrlWdgForClip.h"
#include "support/FakeEngine.h"
#include "os/DesktopOpener.h"

namespace {
class RecordingOpener : public DesktopOpener
{
public:
    QStringList shown;
    bool showInFolder(const QString &strPath) override
    {
        shown << strPath;
        return true;
    }
};
} // namespace

// The window after a recording: what it shows of the newest recording, the
// history list and the folder button.
class TestEndRecord : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanupTestCase();
    void durationText_data();
    void durationText();
    void showsNewestRecordFirst();
    void opensFolderOfChosenRecord();
    void emptyAndDamagedHistory();
    void barTrimKeepsTheMarkedPart();

private:
    QTemporaryDir m_dir;
    RecordingOpener m_opener;

    QString makeFile(const QString &strName, int nBytes)
    {
        QFile file(m_dir.filePath(strName));
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(nBytes, 'x'));
        return file.fileName();
    }
};

void TestEndRecord::init()
{
    YkSettings::instance()->removeApplicationParam("Path/SavefilesHistroy");
    m_opener.shown.clear();
    DesktopOpener::setInstance(&m_opener);
}

void TestEndRecord::cleanupTestCase()
{
    DesktopOpener::setInstance(nullptr);
}

void TestEndRecord::durationText_data()
{
    QTest::addColumn<QString>("micro");
    QTest::addColumn<QString>("text");
    QTest::newRow("three seconds") << "3000000" << "00:00:03";
    // Whole seconds passed, never rounded up.
    QTest::newRow("nine and a half seconds") << "9500000" << "00:00:09";
    QTest::newRow("just under three seconds") << "2999999" << "00:00:02";
    QTest::newRow("a minute and a half") << "90000000" << "00:01:30";
    QTest::newRow("an hour and more") << "3723000000" << "01:02:03";
    QTest::newRow("zero") << "0" << "00:00:00";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("not a number") << "abc" << "";
    // The time of day wraps: after a day, and below zero.
    QTest::newRow("a day and a second") << "86401000000" << "00:00:01";
    QTest::newRow("minus one second") << "-1000000" << "23:59:59";
    QTest::newRow("under a second below zero") << "-5" << "00:00:00";
}

void TestEndRecord::durationText()
{
    QFETCH(QString, micro);
    QFETCH(QString, text);
    QCOMPARE(EndRecord::durationText(micro), text);
}

void TestEndRecord::showsNewestRecordFirst()
{
    const QString strOld = makeFile("Video_old.mp4", 10);
    const QString strNew = makeFile("Video_new.mp4", 3 * 1024 * 1024);
    HistoryFileUtils::add(strOld, 1, "1920*1080", "60000000", "1MB", "2");
    HistoryFileUtils::add(strNew, 1, "1920*1080", "3000000", "3MB", "2");
    EndRecord window;
    window.initHistory();
    auto *pList = window.findChild<QListWidget *>("lstFiles");
    QCOMPARE(pList->count(), 2);
    auto *pRow = qobject_cast<HistoryFileListItemWidget *>(pList->itemWidget(pList->item(0)));
    QVERIFY(pRow);
    QCOMPARE(pRow->fullName(), QString("Video_new.mp4"));
    QCOMPARE(pRow->findChild<QLabel *>("lblDura")->text(), QString("00:00:03"));
    QCOMPARE(window.findChild<QLabel *>("lblFileName")->text(), QString("Video_new.mp4"));
    QCOMPARE(window.findChild<QLabel *>("lblDuration")->text(), QString("Duration: 00:00:03"));
    // The size is the file's on disk, not the rounded text of the record.
    QCOMPARE(window.findChild<QLabel *>("lblSize")->text(), QString("Size: 3.00 MB"));
    QVERIFY(window.findChild<QPushButton *>("btnOpenFolder")->isEnabled());
    QVERIFY(window.findChild<QPushButton *>("btnRecordAgain")->isHidden());
    window.setRecordAgainVisible(true);
    QVERIFY(!window.findChild<QPushButton *>("btnRecordAgain")->isHidden());
}

void TestEndRecord::opensFolderOfChosenRecord()
{
    const QString strFirst = makeFile("Video_a.mp4", 10);
    const QString strSecond = makeFile("Video_b.mp4", 10);
    HistoryFileUtils::add(strFirst, 1, QString(), "1000000", "0MB", "2");
    HistoryFileUtils::add(strSecond, 1, QString(), "1000000", "0MB", "2");
    EndRecord window;
    window.initHistory();
    window.findChild<QListWidget *>("lstFiles")->setCurrentRow(1);
    QCOMPARE(window.findChild<QLabel *>("lblFileName")->text(), QString("Video_a.mp4"));
    window.findChild<QPushButton *>("btnOpenFolder")->click();
    QCOMPARE(m_opener.shown, QStringList{strFirst});
}

void TestEndRecord::emptyAndDamagedHistory()
{
    EndRecord empty;
    empty.initHistory();
    QCOMPARE(empty.findChild<QListWidget *>("lstFiles")->count(), 0);
    QVERIFY(!empty.findChild<QPushButton *>("btnOpenFolder")->isEnabled());

    // A record whose file is gone keeps its stored size and cannot be opened;
    // records too short to read are left out.
    QVariantList stored;
    stored << QVariant(QStringList{"gone.mp4", m_dir.filePath("gone.mp4"), "1", "", "5000000", "7MB", "2"});
    stored << QVariant(QStringList{"short"});
    stored << QVariant(QString("not a list"));
    YkSettings::instance()->setApplicationParam("Path/SavefilesHistroy", stored);
    EndRecord window;
    window.initHistory();
    QCOMPARE(window.findChild<QListWidget *>("lstFiles")->count(), 1);
    QCOMPARE(window.findChild<QLabel *>("lblSize")->text(), QString("Size: 7MB"));
    QVERIFY(!window.findChild<QPushButton *>("btnOpenFolder")->isEnabled());
}

// The preview bar's Trim keeps the part its bar marks, in whole seconds of
// the recording (the bar counts 25 frames a second).
void TestEndRecord::barTrimKeepsTheMarkedPart()
{
    const QString strFile = makeFile("Video_keep.mp4", 10);
    HistoryFileUtils::add(strFile, 1, "1920*1080", "10000000", "1MB", "2");
    EndRecord window;
    window.initHistory();
    auto *pBar = window.findChild<PlayerCtrlWdgForClip *>();
    QVERIFY(pBar);
    QTRY_VERIFY(pBar->currentClip());
    pBar->setClipStart(50);
    pBar->setClipEnd(200);
    FakeEngine::instance().clearCalls();
    // The progress window waits for the engine's report: closed once up.
    QTimer closer;
    connect(&closer, &QTimer::timeout, [] {
        if (QWidget *pModal = QApplication::activeModalWidget())
            pModal->close();
    });
    closer.start(50);
    QTest::mouseClick(pBar->findChild<QToolButton *>("btnSave"), Qt::LeftButton);
    closer.stop();
    const QStringList lstCalls = FakeEngine::instance().callsStartingWith("scCreateTrimTask");
    QCOMPARE(lstCalls.size(), 1);
    QVERIFY2(lstCalls.first().contains("_Slice.mp4\", 1, 2, 8, false"), qPrintable(lstCalls.first()));
}

QTEST_MAIN(TestEndRecord)
#include "tst_EndRecord.moc"
