// What the program hands to the desktop to open (help pages, links in
// texts, menu entries, folders): only plain web and mail addresses and local
// files go out, and when the desktop has no program to open them the user is
// told rather than left with a click that does nothing. The desktop's
// launcher is a stand-in xdg-open on PATH that notes what it was given.
#include "os/DesktopLinkRouter.h"
#include "os/DesktopOpener.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class TstOsLinks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void noLauncherTellsTheUser_data();
    void noLauncherTellsTheUser();
    void openedByTheLauncher_data();
    void openedByTheLauncher();
    void refusedAddressesGoNowhere_data();
    void refusedAddressesGoNowhere();

private:
    QStringList launched() const;
    void useLauncher(bool bThere);

    QTemporaryDir m_dir;
    QString m_strFolder;
    QString m_strPage;
    QList<QUrl> m_lstTold;
};

void TstOsLinks::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Nothing but PATH may name a program that opens things.
    for (const char *pszName : {"BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
             "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        qunsetenv(pszName);
    m_strFolder = m_dir.filePath("Recordings");
    QVERIFY(QDir().mkpath(m_strFolder));
    m_strPage = m_dir.filePath("help.html");
    QFile page(m_strPage);
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
    page.close();
    QVERIFY(QDir().mkpath(m_dir.filePath("bin")));
    QVERIFY(QDir().mkpath(m_dir.filePath("empty")));
    QFile launcher(m_dir.filePath("bin/xdg-open"));
    QVERIFY(launcher.open(QIODevice::WriteOnly));
    launcher.write(QString("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(m_dir.filePath("launched.txt")).toUtf8());
    launcher.close();
    QVERIFY(launcher.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    DesktopLinkRouter::install([this](const QUrl &url) { m_lstTold << url; });
}

void TstOsLinks::cleanupTestCase()
{
    DesktopLinkRouter::uninstall();
}

void TstOsLinks::init()
{
    m_lstTold.clear();
    QFile::remove(m_dir.filePath("launched.txt"));
}

QStringList TstOsLinks::launched() const
{
    QFile file(m_dir.filePath("launched.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

void TstOsLinks::useLauncher(bool bThere)
{
    // Without the stand-in, PATH holds no program at all (a system's own
    // xdg-open would be found in /usr/bin); the stand-in needs sh.
    qputenv("PATH", bThere ? QFile::encodeName(m_dir.filePath("bin")) + ":/usr/bin:/bin"
                           : QFile::encodeName(m_dir.filePath("empty")));
}

// A link or menu entry (Qt's own opening) and the program's own opener,
// without a program on the desktop: the link tells the user once; the
// opener answers false and leaves the telling to its caller.
void TstOsLinks::noLauncherTellsTheUser_data()
{
    QTest::addColumn<QString>("what"); // "folder", "page", "web"
    QTest::newRow("Open folder") << "folder";
    QTest::newRow("help page") << "page";
    QTest::newRow("web page") << "web";
}

void TstOsLinks::noLauncherTellsTheUser()
{
    QFETCH(QString, what);
    const QUrl url = what == "folder" ? QUrl::fromLocalFile(m_strFolder)
        : what == "page"              ? QUrl::fromLocalFile(m_strPage)
                                      : QUrl("https://example.org/help");
    useLauncher(false);
    QDesktopServices::openUrl(url);
    QCOMPARE(m_lstTold, QList<QUrl>{url});
    m_lstTold.clear();
    QVERIFY(!DesktopOpener::instance()->openUrl(url));
    QCOMPARE(m_lstTold, QList<QUrl>());
}

void TstOsLinks::openedByTheLauncher_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("folder") << QUrl::fromLocalFile(m_strFolder).toString();
    QTest::newRow("help page with its part") << QUrl::fromLocalFile(m_strPage).toString() + "#usb";
    QTest::newRow("web page") << "https://example.org/help";
    QTest::newRow("mail with a subject") << "mailto:help@example.org?subject=Hello";
}

void TstOsLinks::openedByTheLauncher()
{
    QFETCH(QString, address);
    useLauncher(true);
    QDesktopServices::openUrl(QUrl(address));
    QTRY_COMPARE(launched(), QStringList{address});
    QFile::remove(m_dir.filePath("launched.txt"));
    QVERIFY(DesktopOpener::instance()->openUrl(QUrl(address)));
    QTRY_COMPARE(launched(), QStringList{address});
    QCOMPARE(m_lstTold, QList<QUrl>());
}

// Addresses that would make the desktop do more than show a page or write a
// mail are not handed on, whoever asks; a plain one opened after them is
// the only one the launcher sees.
void TstOsLinks::refusedAddressesGoNowhere_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("mail with an attachment") << "mailto:help@example.org?attach=/home/user/.ssh/id_rsa";
    QTest::newRow("mail with an attachment, other case") << "mailto:help@example.org?subject=x&Attach=/etc/shadow";
    QTest::newRow("mail copied to another") << "mailto:help@example.org?cc=someone@example.org";
    QTest::newRow("missing file") << QUrl::fromLocalFile(m_dir.filePath("absent.html")).toString();
    QTest::newRow("web address with a user") << "https://user@example.org/";
}

void TstOsLinks::refusedAddressesGoNowhere()
{
    QFETCH(QString, address);
    useLauncher(true);
    QDesktopServices::openUrl(QUrl(address));
    QVERIFY(!DesktopOpener::instance()->openUrl(QUrl(address)));
    const QString strPlain = "https://example.org/after";
    QDesktopServices::openUrl(QUrl(strPlain));
    QTRY_COMPARE(launched(), QStringList{strPlain});
    QCOMPARE(m_lstTold, QList<QUrl>());
}

QTEST_MAIN(TstOsLinks)
#include "tst_OsLinks.moc"
