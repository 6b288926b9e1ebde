// The trim progress dialog in the shipped skin: a failed batch shows both
// counts and the reason, and Retry (clicked on the X server) runs the job
// again into the video folder.
#include "FakeEngine.h"
#include "Framework/YkResourceMgr.h"
#include "history/DecryptManager.h"
#include "history/ui/DlgTrimProgress.h"
#include "os/DiskSpace.h"
#include "recording/core/RecordHost.h"
#include "support/WindowLook.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QObject>
#include <QPoint>
#include <QString>

namespace {
// Gives the retry a video folder inside the test's temporary directory.
class FolderHost : public RecordHost
{
public:
    QString strVideoFolder;
    QString videoFolder() override { return strVideoFolder; }
};
} // namespace

class TstDlgTrimProgress : public QObject
{
    Q_OBJECT
private slots:
    void failurePageAndRetry();
};

// Drives the real dialog and the real queue; only the engine and the record host are replaced. The
// first attempt is refused for its output path before it reaches the engine, so the engine's first
// task must come from the Retry click.
void TstDlgTrimProgress::failurePageAndRetry()
{
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("light"));
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    QVERIFY(!xdotool.isEmpty());
    QTemporaryDir dir;
    FolderHost host;
    host.strVideoFolder = dir.filePath("videos");
    QDir().mkpath(host.strVideoFolder);
    RecordHost::setInstance(&host);
    const QString source = dir.filePath("clip.mp4");
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The source must exist and be tiny, so that the output path is the only reason left for the
    // job to fail.
    file.write("x");
    file.close();

    // The dialog is up before the job starts, so it is there to receive the queue's report.
    DlgTrimProgress dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    TrimJobInfo job;
    job.source = source;
    job.output = source + "/clip_Slice.mp4"; // a file is no folder
    job.start = 1000000;
    job.length = 1000000;
    DecryptManager::instance()->startJob(job);
    auto *pStack = dlg.findChild<QStackedWidget *>("stackedWidget");
    QTRY_COMPARE(pStack->currentWidget()->objectName(), QString("pageExporFailedAll"));
    const QString info = dlg.findChild<QLabel *>("lblInfoExporFailedAll")->text();
    QVERIFY2(info.contains("Success: 0") && info.contains("Failure: 1"), qPrintable(info));
    QVERIFY(dlg.findChild<QLabel *>("labExporFailedAllReason")->text().contains("1014 The output path is not writable."));
    // isHidden() tells that the icon itself was hidden, whereas isVisible() would also be false
    // because of a hidden parent.
    QVERIFY(dlg.findChild<QLabel *>("lblIconExporFailedAll")->isHidden());

    auto *pRetry = dlg.findChild<QPushButton *>("btnRetry");
    const QPoint pt = WindowLook::serverPoint(pRetry, pRetry->rect().center());
    QCOMPARE(QProcess::execute(xdotool, {"mousemove", QString::number(pt.x()), QString::number(pt.y())}), 0);
    // The pointer is moved by another process, so the click waits until Qt has seen it enter the
    // button.
    QTRY_VERIFY(pRetry->underMouse());
    QCOMPARE(QProcess::execute(xdotool, {"click", "1"}), 0);
    QTRY_COMPARE(FakeEngine::instance().callCount("scCreateTrimTask"), 1);
    // The video folder is empty here, so the source's name is used without a number.
    QVERIFY(FakeEngine::instance().callsStartingWith("scCreateTrimTask").first().contains("/videos/clip.mp4\""));
    // The fake engine has not been told to complete the task, so the dialog has to be back on its
    // progress page.
    QCOMPARE(pStack->currentWidget()->objectName(), QString("pageProgress"));
    // The queue goes first, while its job is still open, and the host is unregistered after it.
    // The host is a local object, so its pointer must not stay registered past this function.
    DecryptManager::release();
    RecordHost::setInstance(nullptr);
}

QTEST_MAIN(TstDlgTrimProgress)
#include "tst_DlgTrimProgress.moc"
