// What the editing tools reach through the callbacks the shell registers:
// the merger's input from the history, and tool outputs entering the history.
#include "Framework/YkSettings.h"
#include "app/MainWindowBase.h"
#include "app/YkSystemTrayIcon.h"
#include "history/HistoryFileUtils.h"
#include "history/editwrapper.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QString>
#include <QVector>
#include <QWidget>
#include <memory>

namespace {

// The size matters and the content does not: a tool's result carries no size here, so the size
// text in the history has to come from the file on disk.
QString makeFile(const QTemporaryDir &dir, const QString &name, qint64 size)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(int(size), 'x'));
    return path;
}

EditParam::SCvtResultParam result(const QString &path, qint64 duration, bool video, int w, int h, int mode)
{
    EditParam::SCvtResultParam r;
    r.strOutputPath = path;
    r.llDuration = duration;
    r.bHasVideo = video;
    r.nWidth = w;
    r.nHeight = h;
    r.nSourceMode = mode;
    return r;
}

} // namespace

// The tests call the callbacks in editwrapper::commonInfo() directly, as a tool would, so no
// editing library is loaded. They rely on init() having made the shell that registers them.
class TestEditCallbacks : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void outputsEnterHistory_data();
    void outputsEnterHistory();
    void mergerGetsOnlyUsableFiles();

private:
    std::unique_ptr<MainWindowBase> m_pShell;
    QTemporaryDir m_dir;
};

// Runs before each data row. The stored history is cleared first, so a test can count on finding
// only its own records, and the owner check proves that the new shell has registered itself.
void TestEditCallbacks::init()
{
    YkSettings::instance()->removeApplicationParam("Path/SavefilesHistroy");
    YkSettings::instance()->removeApplicationParam("Path/SavefilesHistroyForZuv");
    m_pShell = std::make_unique<MainWindowBase>(nullptr);
    QCOMPARE(editwrapper::commonInfo().pOwner, static_cast<QWidget *>(m_pShell.get()));
}

void TestEditCallbacks::cleanup()
{
    m_pShell.reset();
    YkSystemTrayIcon::release();
}

// Sizes are cut down to whole units, not rounded: 2000 bytes give 1KB, 900 give 0KB, and 1992294
// bytes (1.9 times 1048576) give 1MB.
void TestEditCallbacks::outputsEnterHistory_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<bool>("video");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("origin");
    QTest::newRow("video") << qint64(2000) << qint64(90000000) << true << 1280 << 1 << 1 << "1280*720"
                           << "1KB"
                           << "2";
    // A width is passed here too, so the empty resolution comes from the missing video.
    QTest::newRow("audio: no resolution") << qint64(4096) << qint64(5000000) << false << 1280 << 2 << 2 << ""
                                          << "4KB"
                                          << "3";
    QTest::newRow("picture: negative duration")
        << qint64(900) << qint64(-1) << true << 640 << 3 << 0 << "640*720"
        << "0KB"
        << "4";
    // This one has video but a width of 0, which also leaves the resolution empty.
    QTest::newRow("1.9 MB keeps the whole MB") << qint64(1992294) << qint64(1) << true << 0 << 7 << 1 << ""
                                               << "1MB"
                                               << "3";
}

void TestEditCallbacks::outputsEnterHistory()
{
    QFETCH(qint64, bytes);
    QFETCH(qint64, duration);
    QFETCH(bool, video);
    QFETCH(int, width);
    QFETCH(int, mode);
    QFETCH(int, type);
    QFETCH(QString, resolution);
    QFETCH(QString, size);
    QFETCH(QString, origin);
    // The folder is shared by all rows, so the row's name goes into the file name to keep the
    // files apart.
    const QString path
        = makeFile(m_dir, QString("out_%1.mp4").arg(QTest::currentDataTag()).replace(' ', '_'), bytes);
    // The height is 720 in every row, hence "1280*720" and "640*720" in the expected resolutions.
    editwrapper::commonInfo().m_cbConvertResults(
        EEditDlgConverter, {result(path, duration, video, width, 720, mode)});
    const QList<HistoryFileUtils::HistoryFileInfo> records = HistoryFileUtils::loadAll();
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].filePath, path);
    QCOMPARE(records[0].type, type);
    QCOMPARE(records[0].resolution, resolution);
    // The duration is stored as the plain number in text form, even when it is -1.
    QCOMPARE(records[0].duration, QString::number(duration));
    QCOMPARE(records[0].size, size);
    QCOMPARE(records[0].origin, origin);
    QCOMPARE(HistoryFileUtils::convertedFiles().size(), 1);
}

void TestEditCallbacks::mergerGetsOnlyUsableFiles()
{
    const QString kept = makeFile(m_dir, "kept.mp4", 10);
    const QString text = makeFile(m_dir, "notes.txt", 10);
    HistoryFileUtils::add(kept, 1, "1920*1080", "1000", "1KB", "2");
    // This file is never created, so its record points at nothing on disk.
    HistoryFileUtils::add(m_dir.filePath("gone.mp4"), 1, "", "", "", "");
    // This file does exist, so it has to be ruled out by its record or its name: it is entered
    // with type 0 and is a .txt file.
    HistoryFileUtils::add(text, 0, "", "", "", "");
    QVector<EditParam::HistoryFileInfo> files;
    // The callback fills the list passed to it; of the three records only the first may arrive,
    // with its resolution intact.
    editwrapper::commonInfo().m_cbGetZRFiles(EEditDlgTrimmer, files);
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0].filePath, kept);
    QCOMPARE(files[0].resolution, QString("1920*1080"));
}

QTEST_MAIN(TestEditCallbacks)
#include "tst_EditCallbacks.moc"
