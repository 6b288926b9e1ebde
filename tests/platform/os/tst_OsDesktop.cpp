/*
 * Exercises the trash, the desktop opener and the registry store on real files. initTestCase
 * routes file and https addresses to one UrlCatcher, so nothing is really opened and the tests
 * compare the list of caught addresses. That list lives as long as the test object, so each opener
 * test clears it first. Most files are made in temporary folders, but the last test writes to the
 * registry file in the config location.
 */
#include "os/DesktopOpener.h"
#include "os/RegistryStore.h"
#include "os/Trash.h"

#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

// Catches what the desktop would have been asked to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> lstOpened;
public slots:
    // This has to stay a slot with this name, because setUrlHandler finds it by the string "open".
    void open(const QUrl &url) { lstOpened << url; }
};

class TstOsDesktop : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void trashTakesAFileAndRemembersWhereFrom();
    void trashTakesAFolder();
    void trashOfSomethingMissingFails();
    void openPathOpensTheFile();
    void showInFolderOpensTheContainingFolder();
    void missingPathsAreNotOpened();
    void registryKeepsNamesExactly_data();
    void registryKeepsNamesExactly();
    void registryIsApartFromTheSettings();

private:
    UrlCatcher m_catcher;
};

void TstOsDesktop::initTestCase()
{
    // No file manager on a bus: "show in folder" opens the folder itself.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    // Handlers are set per scheme: an address with any scheme other than these two would still go
    // to the real desktop.
    QDesktopServices::setUrlHandler("file", &m_catcher, "open");
    QDesktopServices::setUrlHandler("https", &m_catcher, "open");
}

void TstOsDesktop::trashTakesAFileAndRemembersWhereFrom()
{
    QTemporaryDir tmp;
    const QString strFile = tmp.path() + "/Video 260101 (1).mp4";
    QFile file(strFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("recording");
    file.close();

    // Receives the path of the file inside the trash, where it may have another name.
    QString strInTrash;
    QVERIFY(Trash::instance()->moveToTrash(strFile, &strInTrash));
    QVERIFY(!QFile::exists(strFile));
    QVERIFY(QFile::exists(strInTrash));
    QFile trashed(strInTrash);
    QVERIFY(trashed.open(QIODevice::ReadOnly));
    QCOMPARE(trashed.readAll(), QByteArray("recording"));

    // The desktop can restore it: the trash knows where it came from.
    const QString strInfo = QFileInfo(strInTrash).absolutePath() + "/../info/"
        + QFileInfo(strInTrash).fileName() + ".trashinfo";
    // The trash keeps files and their records in sibling folders, so the record is found by going
    // up from the file and into info.
    QFile info(strInfo);
    QVERIFY2(info.open(QIODevice::ReadOnly), qPrintable(strInfo));
    QString strFrom;
    for (const QByteArray &line : info.readAll().split('\n')) {
        // The five characters of "Path=" are cut off and the rest is percent-decoded, so %20 in
        // the record becomes the space in the file name again.
        if (line.startsWith("Path="))
            strFrom = QUrl::fromPercentEncoding(line.mid(5));
    }
    QCOMPARE(strFrom, strFile);
}

void TstOsDesktop::trashTakesAFolder()
{
    QTemporaryDir tmp;
    const QString strFolder = tmp.path() + "/Thumbnails";
    QVERIFY(QDir().mkpath(strFolder + "/inner"));
    QString strInTrash;
    QVERIFY(Trash::instance()->moveToTrash(strFolder, &strInTrash));
    QVERIFY(!QFileInfo::exists(strFolder));
    // The inner folder shows that the content moved along with the folder.
    QVERIFY(QFileInfo(strInTrash + "/inner").isDir());
}

void TstOsDesktop::trashOfSomethingMissingFails()
{
    QTemporaryDir tmp;
    // Starting with text in the variable proves that a failed move clears it instead of leaving an
    // old path behind.
    QString strInTrash = "stale";
    QVERIFY(!Trash::instance()->moveToTrash(tmp.path() + "/gone.mp4", &strInTrash));
    QVERIFY(strInTrash.isEmpty());
    QVERIFY(!Trash::instance()->moveToTrash(""));
}

void TstOsDesktop::openPathOpensTheFile()
{
    QTemporaryDir tmp;
    // The # must stay part of the file name; in a carelessly built address it would start a
    // fragment and cut the path to "/a b".
    const QString strFile = tmp.path() + "/a b#c.png";
    // Creates an empty file, since openPath refuses a path that does not exist. The temporary
    // QFile closes it at the end of the statement.
    QFile(strFile).open(QIODevice::WriteOnly);
    m_catcher.lstOpened.clear();
    QVERIFY(DesktopOpener::instance()->openPath(strFile));
    QVERIFY(DesktopOpener::instance()->openUrl(QUrl("https://example.org/help")));
    QCOMPARE(
        m_catcher.lstOpened, QList<QUrl>({QUrl::fromLocalFile(strFile), QUrl("https://example.org/help")}));
    QCOMPARE(m_catcher.lstOpened.first().toLocalFile(), strFile);
}

void TstOsDesktop::showInFolderOpensTheContainingFolder()
{
    QTemporaryDir tmp;
    QVERIFY(QDir().mkpath(tmp.path() + "/Videos"));
    const QString strFile = tmp.path() + "/Videos/Video_260101.mp4";
    QFile(strFile).open(QIODevice::WriteOnly);
    m_catcher.lstOpened.clear();
    QVERIFY(DesktopOpener::instance()->showInFolder(strFile));
    // The file is gone but its folder is there, so the folder still opens. That is why the same
    // address is expected twice below.
    QVERIFY(DesktopOpener::instance()->showInFolder(tmp.path() + "/Videos/deleted meanwhile.mp4"));
    const QUrl folder = QUrl::fromLocalFile(tmp.path() + "/Videos");
    QCOMPARE(m_catcher.lstOpened, QList<QUrl>({folder, folder}));
}

void TstOsDesktop::missingPathsAreNotOpened()
{
    QTemporaryDir tmp;
    m_catcher.lstOpened.clear();
    QVERIFY(!DesktopOpener::instance()->openPath(tmp.path() + "/missing.mp4"));
    QVERIFY(!DesktopOpener::instance()->openPath(""));
    // Here the containing folder is missing as well, so there is nothing to show.
    QVERIFY(!DesktopOpener::instance()->showInFolder(tmp.path() + "/no/such/folder/file.mp4"));
    QVERIFY(!DesktopOpener::instance()->showInFolder(""));
    QVERIFY(m_catcher.lstOpened.isEmpty());
}

void TstOsDesktop::registryKeepsNamesExactly_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("program path") << "Layers"
                                  << "/opt/Tessaryn 2/loader" << QVariant("RUNASADMIN");
    // Slashes, an equals sign, brackets and quotes could be taken for file syntax, and %41 must
    // not come back as the letter A.
    QTest::newRow("odd characters") << "a/b\\c"
                                    << "x=y;[z] %41 \"q\"" << QVariant(7);
    QTest::newRow("non-Latin") << "Reboot" << QString::fromUtf8("Zeit\xc3\xa4 \xe5\xbd\x95")
                               << QVariant(true);
}

void TstOsDesktop::registryKeepsNamesExactly()
{
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QTemporaryDir tmp;
    const QString strFile = tmp.path() + "/registry.conf";
    {
        // The inner block destroys this store before the next one opens the file, so the values
        // below come from disk and not from memory.
        RegistryStore store(strFile);
        QVERIFY(store.setValue(key, name, value));
    }
    RegistryStore reread(strFile);
    QVERIFY(reread.contains(key, name));
    // Compared as text because a value read from a file may come back as a string: 7 as "7" and
    // true as "true".
    QCOMPARE(reread.value(key, name).toString(), value.toString());
    QCOMPARE(reread.valueNames(key), QStringList{name});
    QVERIFY(reread.removeValue(key, name));
    QVERIFY(!reread.contains(key, name));
    QCOMPARE(reread.value(key, name, "default").toString(), QString("default"));
    QVERIFY(reread.removeValue(key, name)); // nothing to remove is no error
}

void TstOsDesktop::registryIsApartFromTheSettings()
{
    // A value without a name is refused.
    QVERIFY(!RegistryStore::instance()->setValue("Layers", "", "x"));
    QVERIFY(RegistryStore::instance()->setValue("Layers", "/opt/rec/loader", "NORUNASADMIN"));
    const QString strExpected
        = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Tessaryn/registry.conf";
    // The shared store has its own file, and a second store opened on that path must already find
    // the value while the shared one is still alive.
    QCOMPARE(RegistryStore::defaultFilePath(), strExpected);
    QVERIFY(QFile::exists(strExpected));
    QCOMPARE(
        RegistryStore(strExpected).value("Layers", "/opt/rec/loader").toString(), QString("NORUNASADMIN"));
}

// QDesktopServices belongs to Qt Gui, so this test needs a GUI application object.
QTEST_MAIN(TstOsDesktop)
#include "tst_OsDesktop.moc"
