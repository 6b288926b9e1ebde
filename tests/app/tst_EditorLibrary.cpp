// Our editing-tools library as the program binds it: without it every tool
// is refused; with it a tool's dialog, answered with clicks on the X
// server, writes a playable file that enters the history through the
// shell's callbacks.
#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "app/MainWindowBase.h"
#include "app/YkSystemTrayIcon.h"
#include "history/HistoryFileUtils.h"
#include "history/editwrapper.h"
#include "support/MediaProbe.h"
#include "support/WindowLook.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

class TstEditorLibrary : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void withoutTheLibraryNothingRuns();
    void toolsWriteFilesIntoTheHistory_data();
    void toolsWriteFilesIntoTheHistory();

private:
    // Runs tool nTool on the clip, pressing the dialog's button.
    int runTool(int nTool, const char *pszButton);

    QTemporaryDir m_dir;
    QString m_strClip;
    QString m_strXdotool;
    std::unique_ptr<MainWindowBase> m_pShell;
};

void TstEditorLibrary::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    SetLogfile(QFile::encodeName(m_dir.filePath("editor.log")).constData());
    m_strXdotool = QStandardPaths::findExecutable("xdotool");
    QVERIFY(!m_strXdotool.isEmpty());
    m_strClip = m_dir.filePath("clip.mp4");
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-f",
                               "lavfi", "-i", "sine=frequency=440:duration=2", "-c:v", "libx264", "-preset",
                               "ultrafast", "-c:a", "aac", m_strClip});
    QVERIFY(ffmpeg.waitForFinished(60000));
    QCOMPARE(ffmpeg.exitCode(), 0);
}

void TstEditorLibrary::cleanupTestCase()
{
    m_pShell.reset();
    YkSystemTrayIcon::release();
}

void TstEditorLibrary::withoutTheLibraryNothingRuns()
{
    QTemporaryDir empty;
    QVERIFY(!editwrapper::initLib(empty.path()));
    QVERIFY(!editwrapper::initCore());
    QVERIFY(!editwrapper::canEdit());
    EditDlgParam param;
    param.file = m_strClip;
    QCOMPARE(editwrapper::getDlgByType(1, param), -1);
    QFile log(m_dir.filePath("editor.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("bInitLib = 0"));
}

int TstEditorLibrary::runTool(int nTool, const char *pszButton)
{
    EditDlgParam param;
    param.file = m_strClip;
    param.outDir = m_dir.path();
    bool bClicked = false;
    QTimer poll;
    poll.setInterval(50);
    connect(&poll, &QTimer::timeout, this, [&] {
        for (QWidget *pWindow : QApplication::topLevelWidgets()) {
            auto *pButton = pWindow->findChild<QPushButton *>(pszButton);
            if (bClicked || pWindow->objectName() != "DlgEditTool" || !pWindow->isVisible() || !pButton
                || !QTest::qWaitForWindowExposed(pWindow))
                continue;
            bClicked = true;
            const QPoint pt = WindowLook::serverPoint(pButton, pButton->rect().center());
            QProcess::execute(m_strXdotool, {"mousemove", QString::number(pt.x()), QString::number(pt.y())});
            QTest::qWaitFor([pButton] { return pButton->underMouse(); }, 5000);
            QProcess::execute(m_strXdotool, {"click", "1"});
        }
    });
    poll.start();
    const int nResult = editwrapper::getDlgByType(nTool, param);
    return bClicked ? nResult : -2;
}

void TstEditorLibrary::toolsWriteFilesIntoTheHistory_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("output"); // empty: none
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("resolution");
    QTest::newRow("Sound Extractor") << 5 << "btnRun" << "clip_Audio.m4a" << 2 << "";
    QTest::newRow("Media Converter") << 4 << "btnRun" << "clip_Convert.mkv" << 1 << "320*240";
    QTest::newRow("Advanced Trimmer, cancelled") << 1 << "btnCancel" << "" << 0 << "";
}

void TstEditorLibrary::toolsWriteFilesIntoTheHistory()
{
    QFETCH(int, tool);
    QFETCH(QString, button);
    QFETCH(QString, output);
    QFETCH(int, type);
    QFETCH(QString, resolution);
    const QString strBin = qEnvironmentVariable("RECORDER_BIN_DIR");
    QVERIFY(editwrapper::initLib(strBin));
    QVERIFY(editwrapper::initCore());
    QVERIFY(editwrapper::canEdit());
    YkSettings::instance()->removeApplicationParam("Path/SavefilesHistroy");
    YkSettings::instance()->removeApplicationParam("Path/SavefilesHistroyForZuv");
    // The shell hands the library its callbacks when it is made.
    m_pShell = std::make_unique<MainWindowBase>(nullptr);

    QCOMPARE(runTool(tool, qPrintable(button)), output.isEmpty() ? 0 : 1);
    const QList<HistoryFileUtils::HistoryFileInfo> records = HistoryFileUtils::loadAll();
    if (output.isEmpty()) {
        QVERIFY(records.isEmpty());
        return;
    }
    const QString path = m_dir.filePath(output);
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].filePath, path);
    QCOMPARE(records[0].type, type);
    QCOMPARE(records[0].resolution, resolution);
    QCOMPARE(records[0].origin, QString("2"));
    QCOMPARE(HistoryFileUtils::convertedFiles(), QStringList{path});
    const MediaProbeResult probe = MediaProbe::probe(path);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.count("audio"), 1);
    QCOMPARE(probe.count("video"), type == 1 ? 1 : 0);
    QVERIFY(qAbs(probe.durationSeconds() - 2.0) < 0.15);
}

QTEST_MAIN(TstEditorLibrary)
#include "tst_EditorLibrary.moc"
