/*
 * Runs the wait dialog through its modal loop, its animation choice and its messages. Animation
 * paths reach the dialog as style sheet properties, so each test calls useSkin before it builds a
 * dialog. Tests that need exec() to return arrange the end beforehand, by a finished future or a
 * single-shot timer, because exec() blocks until then.
 */
#include <QFutureWatcher>
#include <QLabel>
#include <QMovie>
#include <QSemaphore>
#include <QThread>
#include <QToolButton>
#include <QtConcurrent>
#include <QTest>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include "Framework/ui/YkFrameTitleBar.h"
#include "uikit/ProgressDialog.h"
#include "support/PostedEvents.h"

// The wait dialog as its users run it: modal while work runs on another
// thread, closed by the work's completion, never by Esc.
class TestProgressDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void showsWhileWorkRunsElsewhere();
    void escapeDoesNotEndIt();
    void noCloseButton();
    void movieByKind_data();
    void movieByKind();
    void messages();
    void unreadableAnimation();

private:
    void useSkin(const QString &general, const QString &install);
    QString m_strGif;
    QTemporaryDir m_dir;
};

void TestProgressDialog::initTestCase()
{
    // The animation comes from the source tree named by the environment. If it is not found, this
    // function fails and no test runs.
    m_strGif = QString::fromLocal8Bit(qgetenv("RECORDER_SOURCE_DIR")) + "/Resource/images/uikit/wait.gif";
    QVERIFY(QFileInfo::exists(m_strGif));
    QVERIFY(m_dir.isValid());
}

// Sets both animation paths for dialogs built afterwards. Properties in a style sheet are applied
// when a widget is first polished, so calling this later would not reach an existing dialog. Both
// paths go through one arg() call, so a percent sign followed by a digit in the first cannot be
// taken for a placeholder.
void TestProgressDialog::useSkin(const QString &general, const QString &install)
{
    qApp->setStyleSheet(QString("ProgressDialog { qproperty-moviePath: \"%1\"; "
                                "qproperty-moviePathInstallVad: \"%2\"; }")
                            .arg(general, install));
}

void TestProgressDialog::showsWhileWorkRunsElsewhere()
{
    useSkin(m_strGif, QString());
    ProgressDialog dialog(nullptr, 0);
    QSemaphore ticks;
    bool visibleDuringWork = false;
    QTimer heartbeat;
    connect(&heartbeat, &QTimer::timeout, [&]() {
        ticks.release();
        visibleDuringWork = visibleDuringWork || dialog.isVisible();
    });
    heartbeat.start(20);
    QFutureWatcher<int> watcher;
    // Connected before setFuture, so the finished signal cannot be missed.
    connect(&watcher, &QFutureWatcher<int>::finished, &dialog, &QDialog::accept);
    const QThread *guiThread = QThread::currentThread();
    bool ranElsewhere = false;
    // The work lasts until the GUI thread has run its timer eight times, so
    // it ends only if that thread kept running meanwhile.
    watcher.setFuture(QtConcurrent::run([&]() {
        ranElsewhere = QThread::currentThread() != guiThread;
        // Eight ticks at 20 ms take about 160 ms. They need the event loop inside exec(), so the
        // work cannot finish before the dialog is up. If the GUI thread stalls, the wait gives up
        // after 20 seconds and returns -1 instead of hanging the test.
        return ticks.tryAcquire(8, 20000) ? 7 : -1;
    }));
    const int result = dialog.exec();
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(ranElsewhere);
    QVERIFY(visibleDuringWork);
    QVERIFY(dialog.movie());
    QCOMPARE(dialog.movie()->state(), QMovie::Running);
    QCOMPARE(watcher.result(), 7);
}

void TestProgressDialog::escapeDoesNotEndIt()
{
    useSkin(m_strGif, QString());
    ProgressDialog dialog(nullptr, 0);
    bool stillOpen = false;
    QTimer::singleShot(100, &dialog, [&]() {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        // Keys normally arrive at the focused widget, which may be a child, so Esc is tried there
        // as well as on the dialog itself.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_Escape);
        waitForPostedEvents();
        stillOpen = dialog.isVisible();
        // 5 is neither Accepted nor Rejected, so getting it back from exec() shows that this call
        // ended the dialog and Esc did not.
        dialog.done(5);
    });
    QCOMPARE(dialog.exec(), 5);
    QVERIFY(stillOpen);
}

void TestProgressDialog::noCloseButton()
{
    useSkin(m_strGif, QString());
    ProgressDialog dialog(nullptr, 0);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!(dialog.windowFlagsValue() & Qt::WindowCloseButtonHint));
    // A button of this name may exist or not; if it does, it must be hidden.
    for (QToolButton *button : dialog.findChildren<QToolButton *>("btnClose"))
        QVERIFY(!button->isVisible());
}

void TestProgressDialog::movieByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("installPathSet");
    QTest::addColumn<bool>("playsInstall");
    QTest::newRow("general") << 0 << true << false;
    QTest::newRow("install with its own path") << 1 << true << true;
    // Kind 1 falls back to the general animation when its own path is empty. Kinds 2 and 5 play
    // the general one even though an install path is set.
    QTest::newRow("install without its own path") << 1 << false << false;
    QTest::newRow("uninstall without its own path") << 2 << true << false;
    QTest::newRow("unknown kind") << 5 << true << false;
}

void TestProgressDialog::movieByKind()
{
    QFETCH(int, kind);
    QFETCH(bool, installPathSet);
    QFETCH(bool, playsInstall);
    const QString install = m_dir.filePath("install.gif");
    // QFile::copy does not overwrite, so the copy left by the previous row has to go first. The
    // two files hold the same picture and are told apart by name alone.
    QFile::remove(install);
    QVERIFY(QFile::copy(m_strGif, install));
    useSkin(m_strGif, installPathSet ? install : QString());
    ProgressDialog dialog(nullptr, kind);
    QVERIFY(dialog.movie());
    QCOMPARE(dialog.movie()->fileName(), playsInstall ? install : m_strGif);
    auto *label = dialog.findChild<QLabel *>("label_gif");
    QVERIFY(label->hasScaledContents());
    QVERIFY(label->width() > 0);
    QCOMPARE(dialog.text(), QString("Loading pictures, please wait..."));
}

void TestProgressDialog::messages()
{
    useSkin(QString(), QString());
    ProgressDialog dialog(nullptr, 0);
    // With no path there is no animation, but the default message stays.
    QVERIFY(!dialog.movie());
    QCOMPARE(dialog.text(), QString("Loading pictures, please wait..."));
    dialog.setTextType(2);
    QCOMPARE(dialog.text(), QString("Creating and saving watermark, please wait..."));
    // Type 3, asked for right after 2, shows the same words.
    dialog.setTextType(3);
    QCOMPARE(dialog.text(), QString("Creating and saving watermark, please wait..."));
    dialog.setTextType(1);
    QCOMPARE(dialog.text(), QString("Loading watermark management, please wait..."));
    dialog.setText("Stopping the recorder...");
    QCOMPARE(dialog.text(), QString("Stopping the recorder..."));
}

void TestProgressDialog::unreadableAnimation()
{
    const QString junk = m_dir.filePath("junk.gif");
    QFile file(junk);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing writes the bytes to disk before the dialog tries to read them.
    file.close();
    useSkin(junk, QString());
    ProgressDialog dialog(nullptr, 0);
    QVERIFY(!dialog.movie());
    // Unlike an empty path, a file that cannot be played leaves the dialog without its default
    // message.
    QCOMPARE(dialog.text(), QString());
}

QTEST_MAIN(TestProgressDialog)
#include "tst_ProgressDialog.moc"
