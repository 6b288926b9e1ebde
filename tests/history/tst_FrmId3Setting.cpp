// The media-tag page in the shipped skin with real X input, on files ffmpeg
// made and tagged: what it shows, what "Complete" writes, the cover's turns,
// Restore, the new name it reports and a write that fails.
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Gorvane/Gorvane.h"
#include "history/ui/FrmId3Setting.h"
#include "tests/history/LockedFile.h"
#include "tests/history/ServerClicks.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QScopeGuard>
#include <QTest>
#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace {
// Looks ffmpeg up on the PATH and lets "-y" overwrite an output without a question on the console.
// The answer is false when the program can't be started, runs longer than 60 seconds or ends with
// a code other than 0.
bool run(const QStringList &args)
{
    QProcess process;
    process.start("ffmpeg", QStringList{"-loglevel", "error", "-y"} + args);
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

// Reads the picture on display, not the one in the file, so a caller sees turns that have not been
// saved. A label without a pixmap gives a null image, which callers rule out before they use its
// size.
QImage shownCover(FrmId3Setting *pPage)
{
    return pPage->findChild<QLabel *>("lblShow")->pixmap(Qt::ReturnByValue).toImage();
}
} // namespace

// The source files are made once for the whole run. A test that opens the page works on its own
// numbered copy of one, and init() and cleanup() give each test and data row a new page, so
// neither edits nor writes pass from one row to the next.
class TstFrmId3Setting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loadsAndSavesTitle_data();
    void loadsAndSavesTitle();
    void yearTakesFourDigits();
    void turnsAndRestore();
    void reportsAFilteredNewName_data();
    void reportsAFilteredNewName();
    void failedWriteIsShownAndNotReported();
    void untaggedFilesShowTheDefaultCover_data();
    void untaggedFilesShowTheDefaultCover();

private:
    QString copyOf(const QString &strSource);
    bool openPage(const QString &strPath);
    bool retype(const char *pszEdit, const QString &strText);
    bool click(const char *pszButton);

    // Holds the ffmpeg sources and the copies; it is removed together with the test object.
    QTemporaryDir m_dir;
    // Lives from init() to cleanup(), so the helpers below may be called only inside a test.
    FrmId3Setting *m_pPage = nullptr;
    // Counts on over all tests and rows, which keeps the names of the copies apart.
    int m_nCopy = 0;
};

void TstFrmId3Setting::initTestCase()
{
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("light"));
    const QString strCover = m_dir.filePath("cover.jpg");
    // The picture is twice as wide as it is high. turnsAndRestore() needs this: a quarter turn of
    // a square cover would not change which side is longer.
    QVERIFY(run({"-f", "lavfi", "-i", "testsrc=s=96x48:d=1", "-frames:v", "1", strCover}));
    // loadsAndSavesTitle() compares the page's fields with these words, and the .wmv below gets
    // the same ones except for the comment. A change here has to be made in those places too.
    const QStringList lstTags = {"-metadata", "title=Night Drive", "-metadata", "artist=Ada", "-metadata",
        "album=Roads", "-metadata", "composer=Bea", "-metadata", "genre=Synthwave", "-metadata", "date=2021",
        "-metadata", "comment=first take"};
    // Maps the sound and the picture into one file and marks the picture stream as attached_pic,
    // which makes it a cover and not a video track. "-c:v copy" takes the JPEG over without
    // encoding it again.
    QVERIFY(run(QStringList{"-f", "lavfi", "-i", "sine=d=1", "-i", strCover, "-map", "0", "-map", "1", "-c:a",
        "libmp3lame", "-c:v", "copy", "-id3v2_version", "3", "-disposition:v", "attached_pic"} + lstTags
        + QStringList{m_dir.filePath("src.mp3")}));
    QVERIFY(run(QStringList{"-f", "lavfi", "-i", "sine=d=1", "-i", strCover, "-map", "0", "-map", "1", "-c:a", "aac",
        "-c:v", "copy", "-disposition:v", "attached_pic"} + lstTags + QStringList{m_dir.filePath("src.m4a")}));
    // ffmpeg stores ASF tags under names of its own: this one is tagged here.
    QVERIFY(run({"-f", "lavfi", "-i", "testsrc=s=64x48:d=1", "-c:v", "wmv2", m_dir.filePath("src.wmv")}));
    ID3Info wmv;
    // The tags are read first and then filled in, so the write starts from what the library found
    // in the file.
    QVERIFY(getID3Info(m_dir.filePath("src.wmv"), wmv));
    wmv.title = "Night Drive";
    wmv.artist = "Ada";
    wmv.album = "Roads";
    wmv.composer = "Bea";
    wmv.genre = "Synthwave";
    wmv.year = 2021;
    wmv.cover = QPixmap(strCover);
    wmv.coverFormat = "jpg";
    QVERIFY(setID3Info(m_dir.filePath("src.wmv"), wmv));
    QVERIFY(run({"-f", "lavfi", "-i", "testsrc=s=64x48:d=1", "-c:v", "mpeg4", m_dir.filePath("src.avi")}));
    // With ID3v2 switched off and no Xing frame either, the file begins directly with sound
    // frames, so there is no tag for the page to find.
    QVERIFY(run({"-f", "lavfi", "-i", "sine=d=1", "-c:a", "libmp3lame", "-id3v2_version", "0", "-write_xing", "0",
        m_dir.filePath("src_bare.mp3")}));
    QVERIFY(run({"-f", "lavfi", "-i", "testsrc=s=64x48:d=1", "-c:v", "mpeg4", m_dir.filePath("src_bare.mp4")}));
}

void TstFrmId3Setting::init()
{
    // Taken away before the page is made, so that a value stored by an earlier test is not there
    // when the new page starts.
    YkSettings::instance()->removeApplicationParam("Remind/SaveId3Setting");
    m_pPage = new FrmId3Setting;
    m_pPage->resize(YkResourceMgr::zoomedPixels(QSize(680, 460)));
}

// Qt Test calls this after a failed row as well, so a check that returns early leaves no page
// behind.
void TstFrmId3Setting::cleanup()
{
    delete m_pPage;
    m_pPage = nullptr;
}

// The number goes in front and the suffix stays last: the third copy of "src.mp3" is "c3_src.mp3".
// openPage() later waits for its base name, "c3_src".
QString TstFrmId3Setting::copyOf(const QString &strSource)
{
    const QFileInfo source(m_dir.filePath(strSource));
    const QString strCopy = m_dir.filePath(QString("c%1_%2").arg(++m_nCopy).arg(source.fileName()));
    QFile::copy(source.filePath(), strCopy);
    // Sets the owner's rights outright, so a save does not depend on the rights the copy took over
    // from its source.
    QFile(strCopy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return strCopy;
}

// Returns true once the page is on the screen, the tags are in and no modal window is left. A
// false answer means one of these did not happen in time; the tests stop there, because clicks
// would go nowhere.
bool TstFrmId3Setting::openPage(const QString &strPath)
{
    m_pPage->show();
    m_pPage->raise();
    m_pPage->activateWindow();
    if (!QTest::qWaitForWindowExposed(m_pPage))
        return false;
    // The name field serves as the sign that loading is done. For "c1_src.mp3" it must show
    // "c1_src", since completeBaseName() drops just the last suffix. The second wait matters as
    // well: while a modal window is up, the page gets no input.
    QLineEdit *pName = m_pPage->findChild<QLineEdit *>("edtFileName");
    m_pPage->initFileInfo(strPath);
    // The tags are read a moment later, behind a short wait dialog.
    return QTest::qWaitFor([pName, strPath] { return pName->text() == QFileInfo(strPath).completeBaseName(); }, 10000)
        && QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 10000);
}

// Replaces a field's text as a user would, by click and keys. It waits for exactly the typed text,
// so it suits only fields that accept every character; yearTakesFourDigits() types for itself for
// that reason.
bool TstFrmId3Setting::retype(const char *pszEdit, const QString &strText)
{
    auto *pEdit = m_pPage->findChild<QLineEdit *>(pszEdit);
    // Key presses go to whatever has the focus, and a click through the X server takes effect some
    // time after the call. Typing before the focus has arrived would lose the first characters.
    if (!clickWidget(pEdit) || !QTest::qWaitFor([pEdit] { return pEdit->hasFocus(); }, 5000))
        return false;
    xdoKeys({"ctrl+a", "BackSpace"});
    xdoType(strText);
    return QTest::qWaitFor([pEdit, strText] { return pEdit->text() == strText; }, 10000);
}

// Looks the button up as a QAbstractButton, so the same call serves push buttons and tool buttons.
bool TstFrmId3Setting::click(const char *pszButton)
{
    return clickButton(m_pPage->findChild<QAbstractButton *>(pszButton));
}

void TstFrmId3Setting::loadsAndSavesTitle_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("mp3") << "src.mp3";
    QTest::newRow("m4a") << "src.m4a";
    QTest::newRow("wmv") << "src.wmv";
}

// Reads the file with the tag library before and after the page has worked on it, so the save is
// judged by what is in the file and not by what the page still shows.
void TstFrmId3Setting::loadsAndSavesTitle()
{
    QFETCH(QString, source);
    const QString strPath = copyOf(source);
    ID3Info before;
    QVERIFY(getID3Info(strPath, before));
    // Without this the comparison of the cover bytes at the end could pass with nothing on both
    // sides.
    QVERIFY(!before.coverData.isEmpty());
    QVERIFY(openPage(strPath));
    QCOMPARE(m_pPage->findChild<QLineEdit *>("ledTitle")->text(), QString("Night Drive"));
    QCOMPARE(m_pPage->findChild<QLineEdit *>("ledArtist")->text(), QString("Ada"));
    QCOMPARE(m_pPage->findChild<QLineEdit *>("ledAlbum")->text(), QString("Roads"));
    QCOMPARE(m_pPage->findChild<QLineEdit *>("ledComposer")->text(), QString("Bea"));
    QCOMPARE(m_pPage->findChild<QLineEdit *>("ledYear")->text(), QString("2021"));
    // A genre not in the list is added to it and chosen.
    auto *pGenre = m_pPage->findChild<QComboBox *>("cbGenre");
    QCOMPARE(pGenre->currentText(), QString("Synthwave"));
    // The 26 includes the genre just added, so a change to the page's own list of genres changes
    // this number.
    QCOMPARE(pGenre->count(), 26);
    QVERIFY(m_pPage->findChild<QFrame *>("frmEdit")->isVisible());
    QVERIFY(!m_pPage->findChild<QLabel *>("lblNoCover")->isVisible());
    // Filling the fields from the file must not count as an edit by the user.
    QVERIFY(!m_pPage->isChanged());

    QVERIFY(retype("ledTitle", "Morning Drive"));
    QVERIFY(m_pPage->isChanged());
    // Set up before the click, because a spy records only signals sent after it was made.
    QSignalSpy completed(m_pPage, &FrmId3Setting::sigCompleted);
    QVERIFY(click("btnSave"));
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 10000);
    // The signal carries the new file name. It is empty here because the title was edited and the
    // name field was left alone.
    QCOMPARE(completed.first().first().toString(), QString());
    ID3Info after;
    QVERIFY(getID3Info(strPath, after));
    QCOMPARE(after.title, QString("Morning Drive"));
    QCOMPARE(after.artist, before.artist);
    QCOMPARE(after.album, before.album);
    QCOMPARE(after.composer, before.composer);
    QCOMPARE(after.genre, QString("Synthwave"));
    QCOMPARE(after.year, 2021);
    QCOMPARE(after.comments, before.comments);
    // Compares the stored bytes and not the pixels: a save that encoded the cover again would fail
    // here even if the picture looked the same.
    QCOMPARE(after.coverData, before.coverData);
}

void TstFrmId3Setting::yearTakesFourDigits()
{
    QVERIFY(openPage(copyOf("src.mp3")));
    auto *pYear = m_pPage->findChild<QLineEdit *>("ledYear");
    QVERIFY(clickWidget(pYear));
    QTRY_VERIFY(pYear->hasFocus());
    // retype() would wait in vain here, as the field never comes to show all five digits.
    xdoKeys({"ctrl+a", "BackSpace"});
    xdoType("20245");
    QTRY_COMPARE_WITH_TIMEOUT(pYear->text(), QString("2024"), 10000);
    // The text is "2024" after the fourth key whether or not the field has a limit. The pause lets
    // the fifth key arrive, and only the second comparison shows that it was refused.
    QTest::qWait(200);
    QCOMPARE(pYear->text(), QString("2024"));
}

void TstFrmId3Setting::turnsAndRestore()
{
    QVERIFY(openPage(copyOf("src.m4a")));
    // Kept as the reference for both the full circle and Restore.
    const QImage upright = shownCover(m_pPage);
    QVERIFY(!upright.isNull());
    QVERIFY(upright.width() > upright.height());
    QVERIFY(click("btnRotateRight"));
    // Clicks arrive through the X server, so the turn is waited for. The 96x48 cover is higher
    // than wide after a quarter turn.
    QTRY_VERIFY(shownCover(m_pPage).height() > shownCover(m_pPage).width());
    // Three more quarter turns make four in all, or 360 degrees, and the picture must then equal
    // the first one pixel for pixel.
    for (int i = 0; i < 3; ++i)
        QVERIFY(click("btnRotateRight"));
    QTRY_COMPARE(shownCover(m_pPage), upright);
    // Leaves the cover on its side, so that Restore has something to put back.
    QVERIFY(click("btnRotateLeft"));
    QTRY_VERIFY(shownCover(m_pPage).height() > shownCover(m_pPage).width());
    auto *pSkip = m_pPage->findChild<QCheckBox *>("chbSkip");
    QVERIFY(clickWidget(pSkip));
    QTRY_VERIFY(pSkip->isChecked());
    QVERIFY(click("btnRestore"));
    // The tick going away shows that Restore has run, so the cover is compared after it.
    QTRY_VERIFY(!pSkip->isChecked());
    QCOMPARE(shownCover(m_pPage), upright);
}

void TstFrmId3Setting::reportsAFilteredNewName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reported");
    QTest::newRow("a new name") << "Better Take" << "Better Take";
    // The slashes go and the dots stay: "..", "..", "etc" and "x" close up to "....etcx".
    QTest::newRow("slashes and dots") << "../../etc/x" << "....etcx";
    // A name of nothing but dots is reported as empty, the same answer a save gives when the name
    // was not changed.
    QTest::newRow("only dots") << ".." << "";
}

void TstFrmId3Setting::reportsAFilteredNewName()
{
    QFETCH(QString, typed);
    QFETCH(QString, reported);
    QVERIFY(openPage(copyOf("src.mp3")));
    // retype() succeeds only if the field shows the text as typed, so the slashes are accepted in
    // the field and are gone only from the name that the signal reports.
    QVERIFY(retype("edtFileName", typed));
    QSignalSpy completed(m_pPage, &FrmId3Setting::sigCompleted);
    QVERIFY(click("btnSave"));
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 10000);
    QCOMPARE(completed.first().first().toString(), reported);
}

void TstFrmId3Setting::failedWriteIsShownAndNotReported()
{
    const QString strPath = copyOf("src.mp3");
    // The page loads the file before it is locked, so the save is the step that meets the lock.
    QVERIFY(openPage(strPath));
    QVERIFY(lockFile(strPath));
    // A failed QVERIFY returns at once; the guard lifts the lock on that path too.
    const auto unlock = qScopeGuard([strPath] { unlockFile(strPath); });
    // Both the title and the name are changed, so a page that ignored the failed write would have
    // a new name to report.
    QVERIFY(retype("ledTitle", "Changed"));
    QVERIFY(retype("edtFileName", "Renamed"));
    QSignalSpy completed(m_pPage, &FrmId3Setting::sigCompleted);
    QString strWarning;
    // The warning is modal and has to be answered from inside its own event loop, so a timer looks
    // for it every 20 ms while the test waits.
    auto *pTimer = new QTimer(this);
    connect(pTimer, &QTimer::timeout, this, [&strWarning, pTimer] {
        QWidget *pModal = QApplication::activeModalWidget();
        if (!pModal || !pModal->isVisible())
            return;
        // Stopped before the waits below: they run the event loop, and another tick would enter
        // this function a second time.
        pTimer->stop();
        // Gathers the text of all labels, so the test need not know which of them holds the
        // message.
        for (QLabel *pLabel : pModal->findChildren<QLabel *>())
            strWarning += pLabel->text();
        if (!QTest::qWaitForWindowExposed(pModal))
            return;
        // Takes the first visible button that can be clicked, which is enough to close a plain
        // warning.
        for (QAbstractButton *pButton : pModal->findChildren<QAbstractButton *>()) {
            if (pButton->isVisible() && clickButton(pButton))
                break;
        }
    });
    pTimer->start(20);
    QVERIFY(click("btnSave"));
    QTRY_VERIFY_WITH_TIMEOUT(strWarning.contains("Failed to edit metadata!"), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 15000);
    // Checked after the warning has closed, when a signal sent by mistake would already have been
    // recorded.
    QCOMPARE(completed.size(), 0);
    // The page must be usable again after the failure, so that the user can try once more.
    QVERIFY(m_pPage->findChild<QFrame *>("frmContent")->isEnabled());
    ID3Info still;
    QVERIFY(getID3Info(strPath, still));
    QCOMPARE(still.title, QString("Night Drive"));
}

void TstFrmId3Setting::untaggedFilesShowTheDefaultCover_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QString>("cover"); // the skin's picture shown
    // An .avi is no format the program records: it gets the sound picture.
    QTest::newRow("avi: tags not supported") << "src.avi" << "light" << "cover_audio_light.svg";
    QTest::newRow("mp3 without tags") << "src_bare.mp3" << "light" << "cover_audio_light.svg";
    // The kind of file decides between the two pictures: an .mp4 gets the video one although it
    // has no tags to tell.
    QTest::newRow("mp4 without tags") << "src_bare.mp4" << "light" << "cover_video_light.svg";
    QTest::newRow("mp3 in the dark skin") << "src_bare.mp3" << "dark" << "cover_audio_dark.svg";
    QTest::newRow("mp4 in the dark skin") << "src_bare.mp4" << "dark" << "cover_video_dark.svg";
}

void TstFrmId3Setting::untaggedFilesShowTheDefaultCover()
{
    QFETCH(QString, source);
    QFETCH(QString, skin);
    QFETCH(QString, cover);
    // init() made the page under the light skin. The dark rows therefore also show that the
    // picture follows the skin in force when the file is opened, not the one the page was built
    // with.
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    // initTestCase() sets the skin just once, so it has to be put back even when a check below
    // fails.
    const auto backToLight = qScopeGuard([] { YkResourceMgr::instance()->setCurrentSkin("light"); });
    QVERIFY(openPage(copyOf(source)));
    for (const char *pszEdit : {"ledTitle", "ledArtist", "ledAlbum", "ledComposer", "ledYear"})
        QVERIFY2(m_pPage->findChild<QLineEdit *>(pszEdit)->text().isEmpty(), pszEdit);
    QCOMPARE(m_pPage->findChild<QComboBox *>("cbGenre")->currentText(), QString("None"));
    QVERIFY(m_pPage->findChild<QLabel *>("lblNoCover")->isVisible());
    QVERIFY(!m_pPage->findChild<QFrame *>("frmEdit")->isVisible());
    const QImage shown = shownCover(m_pPage);
    // A null image would have no size to scale to, and the mean below would divide by zero.
    QVERIFY(!shown.isNull());
    // The skin's own picture, not the one drawn when a skin has none.
    const QImage expected = QImage(YkResourceMgr::instance()->resourcesPath() + "/images/history/" + cover)
                                .scaled(shown.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(shown.format());
    // Scaling with the aspect ratio kept may give a smaller picture than asked for. The loop reads
    // both images at the same coordinates, so their sizes must agree first.
    QCOMPARE(expected.size(), shown.size());
    // Alike pixel for pixel, give or take the smoothing at the edges.
    qint64 nDifference = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor a = shown.pixelColor(x, y);
            const QColor b = expected.pixelColor(x, y);
            // Adds the differences of the three colour channels, so one pixel gives between 0 and
            // 765.
            nDifference += qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
        }
    }
    // The mean per pixel does not depend on the picture's size. With 100x100 pixels the sum must
    // stay below 20000; a picture off by 1 in all three channels has a mean of 3 and fails.
    const double dMean = double(nDifference) / (shown.width() * shown.height());
    QVERIFY2(dMean < 2.0, qPrintable(QString::number(dMean)));
    // Showing the default cover must not look like a change to be saved.
    QVERIFY(!m_pPage->isChanged());
}

QTEST_MAIN(TstFrmId3Setting)
#include "tst_FrmId3Setting.moc"
