// "Open Folder" in the window after a recording, clicked on the X server on
// a desktop with no file manager: the user is told so, with the folder the
// recording is in, instead of nothing happening.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QAbstractButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkSettings.h"
#include "history/HistoryFileUtils.h"
#include "history/ui/EndRecord.h"
#include "support/XdoWidget.h"

class TestEndRecordOpenFolder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void noFileManagerIsToldToTheUser();

private:
    bool xdo(const QStringList &args) { return QProcess::execute(m_strXdotool, args) == 0; }
    YkMessageBox *shownMessageBox() const;

    QString m_strXdotool;
    QByteArray m_path;
    QTemporaryDir m_dir;
    QTemporaryDir m_emptyBin;
};

void TestEndRecordOpenFolder::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    m_strXdotool = QStandardPaths::findExecutable("xdotool");
    QVERIFY(!m_strXdotool.isEmpty());
    // No program to open folders with: nothing on the path, no file manager
    // on a session bus, no browser to fall back on.
    m_path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(m_emptyBin.path()));
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("BROWSER");
    YkSettings::instance()->removeApplicationParam("Path/SavefilesHistroy");
}

void TestEndRecordOpenFolder::cleanupTestCase()
{
    qputenv("PATH", m_path);
}

YkMessageBox *TestEndRecordOpenFolder::shownMessageBox() const
{
    for (QWidget *pWidget : QApplication::topLevelWidgets()) {
        if (auto *pBox = qobject_cast<YkMessageBox *>(pWidget); pBox && pBox->isVisible())
            return pBox;
    }
    return nullptr;
}

void TestEndRecordOpenFolder::noFileManagerIsToldToTheUser()
{
    QFile file(m_dir.filePath("Video_201501120930.mp4"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    HistoryFileUtils::add(file.fileName(), 1, "1920*1080", "3000000", "0MB", "2");
    EndRecord window;
    window.initHistory();
    window.move(300, 200);
    window.showAndActivate();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *pButton = window.findChild<QAbstractButton *>("btnExportFolder");
    QVERIFY(pButton->isEnabled());

    // The X pointer on the button, then a click. Aimed where the X server
    // has the window: on a loaded machine the window manager may still be
    // placing it, so the pointer is moved there again until the button
    // feels it.
    bool bOnButton = false;
    for (int i = 0; i < 5 && !bOnButton; ++i) {
        const QPoint pt = serverPoint(pButton, pButton->rect().center(), m_strXdotool);
        QVERIFY(xdo({"mousemove", QString::number(pt.x()), QString::number(pt.y())}));
        bOnButton = QTest::qWaitFor([pButton] { return pButton->underMouse(); }, 2000);
    }
    QVERIFY(bOnButton);
    // The box runs its own loop: it is read and closed from a timer inside
    // that loop, with the keyboard, as the user closes it.
    QString strText;
    bool bClosed = false;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        YkMessageBox *pBox = shownMessageBox();
        if (bClosed || !pBox || !pBox->isActiveWindow())
            return;
        strText = pBox->labelInfo();
        bClosed = true;
        xdo({"key", "Return"});
    });
    poll.start();
    QVERIFY(xdo({"click", "1"}));
    QTRY_VERIFY(bClosed);
    QTRY_VERIFY(!shownMessageBox());
    poll.stop();
    QVERIFY2(strText.contains("no file manager"), qPrintable(strText));
    QVERIFY2(strText.contains(QDir::toNativeSeparators(m_dir.path())), qPrintable(strText));
    QVERIFY(window.isVisible());
}

QTEST_MAIN(TestEndRecordOpenFolder)
#include "tst_EndRecordOpenFolder.moc"
