// The preview's widgets over the fake engine, on the test X server with the
// shipped skin: what VideoPlayer makes of the engine's reports, and how the
// control bar and its seek bar turn real clicks, drags and keys into calls
// of the player.

#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Tavrilo/YkSlider.h"
#include "history/HistoryFileUtils.h"
#include "history/ui/PlaySeekBarForClipEX.h"
#include "history/ui/PlayerCtrlWdgForClip.h"
#include "history/ui/VideoPlayer.h"
#include "support/FakeEngine.h"
#include "support/XdoWidget.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Lengths and positions in this test are in microseconds. The bar counts 25 frames a second, so a
// frame is 40000 us and this clip fills the bar from 0 to 1500.
constexpr qint64 kMinuteUs = 60000000; // 1500 frames

// Matches by prefix on the logged text, arguments included: "Seek" finds "CMediaPlayer::Seek(2)",
// and an empty operation finds the calls of the player whatever their name.
QStringList playerCalls(const QString &strOperation)
{
    return FakeEngine::instance().callsStartingWith("CMediaPlayer::" + strOperation);
}

// The inner lambda borrows call and pCallback by reference, so fireOnThread must be done with it
// before this returns. A failed QVERIFY leaves only this helper, not the test that called it.
void report(const std::function<void(CVLCPlayerCallback *)> &call)
{
    CVLCPlayerCallback *pCallback = FakeEngine::instance().callbacks().player;
    QVERIFY(pCallback);
    FakeEngine::fireOnThread([&] { call(pCallback); });
}

// Points of the widgets as Qt has them: the window manager's frame around
// this window (with the player's own X window inside) is not what the
// server reports for the window.
bool clickWidget(QWidget *pWidget, QPoint at)
{
    return xdoClick(pWidget->mapToGlobal(at));
}

// A press at from, a move in steps (each after a pause) to to, a release.
bool slowDrag(QWidget *pWidget, QPoint from, QPoint to, int nSteps, double dPause)
{
    // Both ends are mapped before the drag starts, so the path stays fixed on the screen even if
    // the widget moves or changes under the pointer.
    from = pWidget->mapToGlobal(from);
    to = pWidget->mapToGlobal(to);
    QStringList args{"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"};
    for (int i = 1; i <= nSteps; ++i) {
        // Multiplied before it is divided, so the steps do not add up rounding errors and the last
        // one (i == nSteps) lands exactly on to. Over 300 pixels in 6 steps the pointer stops at
        // 50, 100 and so on to 300.
        const QPoint p = from + (to - from) * i / nSteps;
        // The pause sets the length of the drag: 20 steps of 0.05 s take about a second, which is
        // what a test of a time limit between seeks counts on.
        args << "mousemove" << QString::number(p.x()) << QString::number(p.y()) << "sleep" << QString::number(dPause);
    }
    return xdo(args << "mouseup" << "1");
}

} // namespace

// QtTest calls initTestCase once, but init and cleanup around each test function and each of its
// data rows. So the tests get a new window, player and bar every time, while the folder, the video
// file and the engine singleton are shared by the whole run.
class tst_PlayerControls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void openResultsGiveTheirTexts_data();
    void openResultsGiveTheirTexts();
    void noPlayerAndPlaybackError();
    void reportOfAClosedPlayerChangesNothing();
    void positionsAreWholeSeconds();
    void durationReportUpdatesTheRecord_data();
    void durationReportUpdatesTheRecord();
    void pictureOpensWithoutTheEngine();
    void audioFileShowsTheSkinPicture();
    void speedsAskForTenths_data();
    void speedsAskForTenths();
    void handleDragSeeksAtMostEvery100ms();
    void keyStepsSeekOnceAfterTheLast();
    void stopActsAgainOnlyAfterAMove();
    void completionRewindsTheBar();
    void pictureModeHidesBothRows();
    void clipEndsStopAtTheMinimum_data();
    void clipEndsStopAtTheMinimum();
    void grooveClickSeeksOnRelease();
    void frameTimesAndResize();
    void volumeIsRememberedForTheNextFile();
    void snapshotNamesGoOnPastNine();

private:
    // Leaves the player open but not playing; the default length gives the bar its 1500 frames.
    void openVideo(qint64 nDurationUs = kMinuteUs);
    QPoint pointOf(int nFrame, int nY) const;

    QTemporaryDir m_dir;
    QString m_strFile;
    // Owns the player and the bar below as its children, so deleting it in cleanup ends both.
    // Their pointers hold good only between init and cleanup.
    QWidget *m_pWindow = nullptr;
    VideoPlayer *m_pPlayer = nullptr;
    PlayerCtrlWdgForClip *m_pBar = nullptr;
};

void tst_PlayerControls::initTestCase()
{
    // Comes before the first widget is built, since the skin gives parts such as the kept part of
    // the seek bar their size.
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("light"));
    m_strFile = m_dir.filePath("Video_261215101010.mp4");
    QFile file(m_strFile);
    // The file stays empty: it has to exist, but what an engine would read from it is reported by
    // the tests themselves.
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void tst_PlayerControls::init()
{
    // The engine is one object for the whole run, so what an earlier test set on it has to go
    // before the new widgets use it.
    FakeEngine::instance().reset();
    m_pWindow = new QWidget;
    m_pWindow->resize(792, 480);
    auto *pLayout = new QVBoxLayout(m_pWindow);
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pPlayer = new VideoPlayer(m_pWindow);
    m_pBar = new PlayerCtrlWdgForClip(m_pWindow);
    // The stretch of 1 gives the player the height that is left over; the bar, added with none,
    // sits below it.
    pLayout->addWidget(m_pPlayer, 1);
    pLayout->addWidget(m_pBar);
    m_pBar->setPlayer(m_pPlayer);
    m_pWindow->show();
    // The mouse and key events are real ones sent through the X server, so the window must be on
    // the screen before a test aims at it.
    QVERIFY(QTest::qWaitForWindowExposed(m_pWindow));
    // Key presses sent through the server go to the active window, which the tests of the arrow
    // keys need to be this one.
    m_pWindow->activateWindow();
}

void tst_PlayerControls::cleanup()
{
    delete m_pWindow;
    m_pWindow = nullptr;
}

// open only starts the work: the player is ready once the engine reports OnFileOpen with 0, its
// success result, and sigInited follows. The spy is made before the report so that the signal
// cannot slip past it.
void tst_PlayerControls::openVideo(qint64 nDurationUs)
{
    QSignalSpy inited(m_pPlayer, &VideoPlayer::sigInited);
    QVERIFY(m_pPlayer->open(m_pPlayer->winId(), 1, m_strFile, nDurationUs, false));
    report([](CVLCPlayerCallback *p) { p->OnFileOpen(0); });
    // wait() counts only signals that come after it starts, so the player has to answer the report
    // from the event loop and not before.
    QVERIFY(inited.wait());
}

QPoint tst_PlayerControls::pointOf(int nFrame, int nY) const
{
    const PlaySeekBarForClipEX *pBar = m_pBar->seekBar();
    // xOfValue gives the left edge of the handle at that frame; half the handle's width more is
    // its centre, where the pointer has to take it.
    return QPoint(pBar->xOfValue(nFrame) + pBar->handleWidth() / 2, nY);
}

void tst_PlayerControls::openResultsGiveTheirTexts_data()
{
    // The results lie above the range of a signed int (0x88890004 is more than 0x7fffffff), so the
    // column is unsigned and the test casts it to the engine's type.
    QTest::addColumn<uint>("hr");
    QTest::addColumn<QString>("code");
    QTest::newRow("no sound device") << 0x88890004u << "8002";
    // A second result for the same code: both sound device failures show 8002. The last row stands
    // for results without a code of their own, which show 8001.
    QTest::newRow("device not found") << 0x80070490u << "8002";
    QTest::newRow("player not created") << 0x8876086Au << "8003";
    QTest::newRow("device busy") << 0x8889000Au << "8005";
    QTest::newRow("other") << 0x80004005u << "8001";
}

void tst_PlayerControls::openResultsGiveTheirTexts()
{
    QFETCH(uint, hr);
    QFETCH(QString, code);
    QSignalSpy error(m_pPlayer, &VideoPlayer::sigErrorOccur);
    QVERIFY(m_pPlayer->open(m_pPlayer->winId(), 1, m_strFile, kMinuteUs, false));
    report([hr](CVLCPlayerCallback *p) { p->OnFileOpen(ScHResult(hr)); });
    QVERIFY(error.wait());
    QVERIFY(error.first().first().toString().contains("(error code: " + code + ")"));
    QVERIFY(!m_pPlayer->hasPlayer());
    // Exactly one release: none would leak the failed player, two would free it twice.
    QCOMPARE(FakeEngine::instance().callCount("CMediaPlayer::Release"), 1);
}

void tst_PlayerControls::noPlayerAndPlaybackError()
{
    FakeEngine::instance().setCreatorFails("scCreatePlayer");
    QSignalSpy error(m_pPlayer, &VideoPlayer::sigErrorOccur);
    QVERIFY(!m_pPlayer->open(m_pPlayer->winId(), 1, m_strFile, kMinuteUs, false));
    // Checked without a wait: when no player can be made, the error is sent before open returns
    // false.
    QCOMPARE(error.count(), 1);
    // takeFirst empties the spy, so that first() further down reads the playback error and not
    // this one.
    QVERIFY(error.takeFirst().first().toString().contains("(error code: 8003)"));
    FakeEngine::instance().setCreatorFails("scCreatePlayer", false);
    openVideo();
    m_pPlayer->play();
    // The same result that gives 8001 when a file opens gives 8004 once the file plays: the code
    // tells the stage as well as the cause.
    report([](CVLCPlayerCallback *p) { p->OnPlayerError(ScHResult(0x80004005u)); });
    QVERIFY(error.wait());
    QVERIFY(error.first().first().toString().contains("(error code: 8004)"));
    QVERIFY(!m_pPlayer->hasPlayer());
}

// Reports cross from the engine's thread and are handled later, so they can arrive after their
// player has been closed. They must not be taken for reports of the player opened next.
void tst_PlayerControls::reportOfAClosedPlayerChangesNothing()
{
    QSignalSpy inited(m_pPlayer, &VideoPlayer::sigInited);
    QSignalSpy complete(m_pPlayer, &VideoPlayer::sigPlayComplete);
    QVERIFY(m_pPlayer->open(m_pPlayer->winId(), 1, m_strFile, kMinuteUs, false));
    // Kept from the first open, because the engine's callbacks may belong to the second player
    // later on.
    CVLCPlayerCallback *pCallback = FakeEngine::instance().callbacks().player;
    // Reports of the first open are on their way when the host closes the
    // player and opens the next file.
    FakeEngine::fireOnThread([&] {
        pCallback->OnFileOpen(0);
        pCallback->OnPlayerCompleted();
    });
    m_pPlayer->closePlayer();
    QVERIFY(m_pPlayer->open(m_pPlayer->winId(), 1, m_strFile, kMinuteUs, false));
    // Drops the calls made by closing and opening, so that a call found at the end can only come
    // from a late report.
    FakeEngine::instance().clearCalls();
    // Runs the event loop so that the waiting reports are delivered; without it the counts would
    // be 0 for the wrong reason.
    QTest::qWait(200);
    QCOMPARE(inited.count(), 0);
    QCOMPARE(complete.count(), 0);
    // The second open has had no OnFileOpen of its own, so an opened player here would mean that
    // it took the first one's report.
    QVERIFY(!m_pPlayer->isOpened());
    QVERIFY(FakeEngine::instance().calls().isEmpty());
}

void tst_PlayerControls::positionsAreWholeSeconds()
{
    QCOMPARE(m_pPlayer->position(), qint64(0));
    openVideo();
    // The engine counts in whole seconds and the player in microseconds, so 2 comes back as
    // 2000000.
    FakeEngine::instance().setResult("CMediaPlayer::GetPosition", 2); // the engine at 2.9 s
    QCOMPARE(m_pPlayer->position(), qint64(2000000));
    FakeEngine::instance().clearCalls();
    // The seek rounds down: 2999999 us is a microsecond short of 3 s and still asks for second 2.
    m_pPlayer->seek(2999999);
    QCOMPARE(playerCalls("Seek"), QStringList{"CMediaPlayer::Seek(2)"});
}

void tst_PlayerControls::durationReportUpdatesTheRecord_data()
{
    QTest::addColumn<qint64>("reported");
    QTest::addColumn<QString>("stored");
    QTest::newRow("new length") << qint64(61000000) << "61000000";
    // "Same" means equal to the length given to open, not to the record. The record holds "5" on
    // purpose, so that a needless write would show.
    QTest::newRow("same length") << kMinuteUs << "5";
    QTest::newRow("no length") << qint64(0) << "5";
}

void tst_PlayerControls::durationReportUpdatesTheRecord()
{
    QFETCH(qint64, reported);
    QFETCH(QString, stored);
    // The history outlives a data row and the rows share one file, so the record of the row before
    // is removed first.
    HistoryFileUtils::remove(m_strFile);
    HistoryFileUtils::add(m_strFile, 1, "320*240", "5", "0 B", "0");
    openVideo();
    QSignalSpy updated(m_pPlayer, &VideoPlayer::sigUpdateFileInfo);
    // Called directly on the test's thread, not through report, so the record can be read on the
    // next line.
    m_pPlayer->OnMediaDuration(reported);
    QCOMPARE(HistoryFileUtils::find(m_strFile).duration, stored);
    QCOMPARE(updated.count(), stored == "5" ? 0 : 1);
}

void tst_PlayerControls::pictureOpensWithoutTheEngine()
{
    const QString strPng = m_dir.filePath("shot.png");
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(strPng));
    // A video with an empty path is refused before an engine player is made: the count of
    // creations below covers this call as well.
    QVERIFY(!m_pPlayer->open(m_pPlayer->winId(), 1, QString(), 0, false));
    QVERIFY(m_pPlayer->open(m_pPlayer->winId(), 0, strPng, 0, false));
    QCOMPARE(FakeEngine::instance().callsStartingWith("scCreatePlayer").size(), 0);
    QVERIFY(!m_pPlayer->hasPlayer());
    QCOMPARE(m_pPlayer->position(), qint64(0));
    const QImage shown = m_pPlayer->grab().toImage();
    QCOMPARE(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(Qt::red));
}

void tst_PlayerControls::audioFileShowsTheSkinPicture()
{
    QVERIFY(m_pPlayer->audioPicturePath().endsWith("toolboxmerge_black_light.png"));
    QSignalSpy inited(m_pPlayer, &VideoPlayer::sigInited);
    // a.m4a is never written to the folder, so the open succeeds here without a file behind it.
    QVERIFY(m_pPlayer->open(m_pPlayer->winId(), 2, m_dir.filePath("a.m4a"), kMinuteUs, false));
    report([](CVLCPlayerCallback *p) { p->OnFileOpen(0); });
    QVERIFY(inited.wait());
    QVERIFY(m_pPlayer->isShowingAudioPicture());
    QCOMPARE(playerCalls("ShowVideo").last(), QString("CMediaPlayer::ShowVideo(false)"));
    // Smaller than the widget: drawn at its natural size (half the file's), centred.
    const QImage picture(m_pPlayer->audioPicturePath());
    const QImage shown = m_pPlayer->grab().toImage();
    const QPoint centre(shown.width() / 2, shown.height() / 2);
    QVERIFY(QColor(shown.pixel(centre)) != QColor(Qt::black));
    // Drawn at half the file's width, the picture reaches a quarter of that width to each side of
    // the centre. For a file 400 pixels wide the left edge lies 100 pixels left of it; the checks
    // look 3 pixels outside, where the black background shows, and 3 inside.
    QCOMPARE(QColor(shown.pixel(centre.x() - picture.width() / 4 - 3, centre.y())), QColor(Qt::black));
    QVERIFY(QColor(shown.pixel(centre.x() - picture.width() / 4 + 3, centre.y())) != QColor(Qt::black));
    // Playing takes the picture away and turns the engine's video on again, for a sound file too.
    m_pPlayer->play();
    QVERIFY(!m_pPlayer->isShowingAudioPicture());
    QCOMPARE(playerCalls("ShowVideo").last(), QString("CMediaPlayer::ShowVideo(true)"));
}

void tst_PlayerControls::speedsAskForTenths_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("tenths");
    QTest::newRow("0.5x") << 0 << 5;
    // Tenths are whole numbers, so 1.25x is cut from 12.5 to 12.
    QTest::newRow("1.25x") << 2 << 12;
    QTest::newRow("1.5x") << 3 << 15;
    QTest::newRow("2.0x") << 4 << 20;
    QTest::newRow("3.0x") << 5 << 30;
    QTest::newRow("1.0x") << 1 << 10;
}

void tst_PlayerControls::speedsAskForTenths()
{
    QFETCH(int, index);
    QFETCH(int, tenths);
    openVideo();
    auto *pSpeed = m_pBar->findChild<QComboBox *>("cmbSpeed");
    // 1.0x is where the box starts, and choosing the current entry again signals no change.
    // Another speed is chosen first, and its own SetRate is cleared from the log below.
    if (index == 1)
        pSpeed->setCurrentIndex(0);
    FakeEngine::instance().clearCalls();
    pSpeed->setCurrentIndex(index);
    QCOMPARE(playerCalls("SetRate"), QStringList{QString("CMediaPlayer::SetRate(%1)").arg(tenths)});
}

void tst_PlayerControls::handleDragSeeksAtMostEvery100ms()
{
    openVideo();
    FakeEngine::instance().clearCalls();
    PlaySeekBarForClipEX *pBar = m_pBar->seekBar();
    // The handle is taken above the kept part's bar, which lies under the groove.
    const int nY = pBar->grooveRect().center().y();
    QVERIFY(slowDrag(pBar, pointOf(0, nY), pointOf(1000, nY), 20, 0.05));
    QTRY_VERIFY(!playerCalls("Seek").isEmpty());
    // Leaves time for a seek that is still held back, so that the list read next is complete.
    QTest::qWait(300);
    const QStringList seeks = playerCalls("Seek");
    // The drag lasts about a second: one seek per 100 ms makes 10, and one more may follow for the
    // place where the handle was let go.
    QVERIFY2(seeks.size() <= 11, qPrintable(seeks.join(' ')));
    // Frames become whole seconds by integer division: 1000 asks for second 40, 998 for second 39.
    QCOMPARE(seeks.last(), QString("CMediaPlayer::Seek(%1)").arg(pBar->value() / 25));
    // The bar is narrower than the 792 pixel window, so one pixel is worth about two frames and
    // the pointer cannot hit frame 1000 exactly.
    QVERIFY(qAbs(pBar->value() - 1000) <= 10);
}

void tst_PlayerControls::keyStepsSeekOnceAfterTheLast()
{
    openVideo();
    // Play and then pause brings the bar to its paused state, which is not the same as the state
    // after opening.
    m_pBar->play();
    m_pBar->pause();
    m_pBar->seekBar()->setValue(250);
    FakeEngine::instance().clearCalls();
    QVERIFY(xdoKeys({"Right", "Right", "Right", "Right", "Right"}));
    QTRY_COMPARE(playerCalls("Seek").size(), 1);
    // The first seek ended the wait above; this pause would let a second one show up.
    QTest::qWait(300);
    // Paused, every press aims at the same frame: the bar's value + 125.
    QCOMPARE(playerCalls("Seek"), QStringList{"CMediaPlayer::Seek(15)"});
    // 250 + 125 is frame 375, which is 15 s and no frames over.
    QCOMPARE(m_pBar->findChild<QLabel *>("lblTime")->text(), QString("00:00:15.00"));
    FakeEngine::instance().clearCalls();
    // Five seconds on would be frame 1605, so the step stops at the last frame, 1500, which is
    // second 60.
    m_pBar->seekBar()->setValue(1480);
    QVERIFY(xdoKeys({"Right"}));
    QTRY_COMPARE(playerCalls("Seek"), QStringList{"CMediaPlayer::Seek(60)"});
    // Five seconds back from frame 30 would be below zero, so the step stops at 0. The log was not
    // cleared after the step before, hence last() in the check.
    m_pBar->seekBar()->setValue(30);
    QVERIFY(xdoKeys({"Left"}));
    QTRY_COMPARE(playerCalls("Seek").last(), QString("CMediaPlayer::Seek(0)"));
}

// A second stop is silent because the player is already halted at the start. Moving the bar makes
// the next stop work again.
void tst_PlayerControls::stopActsAgainOnlyAfterAMove()
{
    openVideo();
    m_pBar->play();
    m_pBar->stop();
    FakeEngine::instance().clearCalls();
    m_pBar->stop();
    QVERIFY(playerCalls("").isEmpty());
    m_pBar->onKeyRight();
    // Drops what the key press itself asked of the player. No event loop runs from here to the
    // check, so a seek delayed by the key cannot get in between.
    FakeEngine::instance().clearCalls();
    m_pBar->stop();
    // The order counts as well: the player is paused first and then sent back to the start.
    QCOMPARE(playerCalls(""), (QStringList{"CMediaPlayer::Pause()", "CMediaPlayer::Seek(0)"}));
}

void tst_PlayerControls::completionRewindsTheBar()
{
    openVideo(3000000);
    auto *pTime = m_pBar->findChild<QLabel *>("lblTime");
    m_pBar->play();
    // Short of the end, which is frame 75 for 3 s at 25 frames a second, so the jump to the end
    // can be seen.
    m_pBar->seekBar()->setValue(70);
    // Given a time other than zero, so that the zero at the end proves the label was reset.
    pTime->setText("00:00:02.00");
    QElapsedTimer timer;
    timer.start();
    report([](CVLCPlayerCallback *p) { p->OnPlayerCompleted(); });
    QTRY_COMPARE(m_pBar->seekBar()->value(), 75);
    const qint64 nAtEnd = timer.elapsed();
    // The bar goes to its end about 100 ms after the report and back to 0 about 100 ms later. The
    // limits of 90 and 190 allow for timers that fire a little early; there is no upper limit, so
    // a slow machine does not fail the test.
    QVERIFY(nAtEnd >= 90);
    QTRY_COMPARE(m_pBar->seekBar()->value(), 0);
    QVERIFY(timer.elapsed() >= 190);
    QCOMPARE(pTime->text(), QString("00:00:00.00"));
    QCOMPARE(m_pBar->state(), int(PlayerCtrlWdgForClip::Stopped));
}

void tst_PlayerControls::pictureModeHidesBothRows()
{
    m_pBar->setPictureMode(true);
    QVERIFY(!m_pBar->findChild<QWidget *>("frmPlayPos")->isVisible());
    QVERIFY(!m_pBar->findChild<QWidget *>("frmControlBar")->isVisible());
    // This frame stays on show for pictures: only the position row and the control row go.
    QVERIFY(m_pBar->findChild<QWidget *>("frmHS")->isVisible());
    m_pBar->setPictureMode(false);
    QVERIFY(m_pBar->findChild<QWidget *>("frmPlayPos")->isVisible());
}

void tst_PlayerControls::clipEndsStopAtTheMinimum_data()
{
    QTest::addColumn<int>("grab"); // 0 left end, 1 right end, 2 middle
    QTest::addColumn<int>("startLower");
    QTest::addColumn<int>("startUpper");
    QTest::addColumn<int>("toFrame");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    // The kept part is never shorter than 25 frames, one second: the left end stops at 900 - 25 =
    // 875, and in the next row the right end at 300 + 25 = 325.
    QTest::newRow("left end past the right") << 0 << 300 << 900 << 1200 << 875 << 900;
    QTest::newRow("right end past the left") << 1 << 300 << 900 << 100 << 300 << 325;
    QTest::newRow("left end past the start") << 0 << 300 << 900 << -200 << 0 << 900;
    QTest::newRow("right end past the end") << 1 << 300 << 900 << 1700 << 300 << 1500;
    // Moved as a whole, the part keeps its 300 frames: with its right end stopped at 1500, the
    // left one is at 1200.
    QTest::newRow("middle keeps the width") << 2 << 300 << 600 << 2000 << 1200 << 1500;
}

void tst_PlayerControls::clipEndsStopAtTheMinimum()
{
    QFETCH(int, grab);
    QFETCH(int, startLower);
    QFETCH(int, startUpper);
    QFETCH(int, toFrame);
    QFETCH(int, lower);
    QFETCH(int, upper);
    openVideo();
    ClipItemEX *pClip = m_pBar->currentClip();
    QVERIFY(pClip);
    pClip->setUpper(startUpper);
    pClip->setLower(startLower);
    PlaySeekBarForClipEX *pBar = m_pBar->seekBar();
    const QRect rc = pClip->clipRect();
    QVERIFY2(rc.height() > 0, "the skin gives the kept part its size");
    const int nY = rc.center().y();
    // Three pixels inside an end takes that end; the centre takes the whole part.
    const QPoint from = grab == 0 ? QPoint(rc.left() + 3, nY) : grab == 1 ? QPoint(rc.right() - 3, nY) : rc.center();
    // Frames beyond the bar have no point of their own, so the pointer goes to the first or last
    // pixel: -200 becomes x 0, and 1700 or 2000 becomes width - 1.
    const int nToX = toFrame < 0 ? 0 : toFrame > pBar->maximum() ? pBar->width() - 1 : pointOf(toFrame, nY).x();
    QSignalSpy selected(m_pBar, &PlayerCtrlWdgForClip::sliderSelectClip);
    // For an end the added term is zero. For the middle, 450 is the frame halfway between 300 and
    // 600, and the term carries over the few pixels by which the press missed it.
    QVERIFY(slowDrag(pBar, from, QPoint(nToX + (from.x() - (grab == 2 ? pointOf(450, 0).x() : from.x())), nY), 6,
        0.03));
    QTRY_VERIFY(!selected.isEmpty());
    QTRY_COMPARE(pClip->lower(), lower);
    QCOMPARE(pClip->upper(), upper);
}

void tst_PlayerControls::grooveClickSeeksOnRelease()
{
    openVideo();
    PlaySeekBarForClipEX *pBar = m_pBar->seekBar();
    QSignalSpy seeks(m_pBar, &PlayerCtrlWdgForClip::sigClip_slider_seek);
    FakeEngine::instance().clearCalls();
    QVERIFY(clickWidget(pBar, pointOf(750, pBar->grooveRect().center().y())));
    QTRY_COMPARE(seeks.count(), 1);
    // A press and a release that both sought would give a second signal; this leaves it time to
    // arrive.
    QTest::qWait(200);
    QCOMPARE(seeks.count(), 1);
    QVERIFY(qAbs(seeks.first().first().toInt() - 750) <= 10);
    QCOMPARE(playerCalls("Seek").size(), 1);
}

void tst_PlayerControls::frameTimesAndResize()
{
    // The last two digits are frames, not hundredths: 26 frames are one second and one frame.
    QCOMPARE(PlaySeekBarForClipEX::frameTimeText(26), QString("00:00:01.01"));
    openVideo();
    ClipItemEX *pClip = m_pBar->currentClip();
    pClip->setUpper(1000);
    pClip->setLower(250);
    PlaySeekBarForClipEX *pBar = m_pBar->seekBar();
    const int nHalf = pBar->handleWidth() / 2;
    m_pWindow->resize(600, 480);
    // The layout follows the resize in the event loop, so the places are compared after the bar
    // has its new width.
    QTRY_VERIFY(pBar->width() < 600);
    QCOMPARE(pClip->clipRect().left(), pBar->xOfValue(250) + nHalf);
    QCOMPARE(pClip->clipRect().right(), pBar->xOfValue(1000) + nHalf);
}

void tst_PlayerControls::volumeIsRememberedForTheNextFile()
{
    openVideo();
    auto *pVolume = m_pBar->findChild<QWidget *>("btnVolume");
    QVERIFY(pVolume->isEnabled());
    QVERIFY(clickWidget(pVolume, pVolume->rect().center()));
    QTRY_VERIFY(m_pBar->volumePopup()->isVisible());
    FakeEngine::instance().clearCalls();
    m_pBar->volumeSlider()->setValue(0);
    // The volume is stored as soon as the slider moves, not when the player closes.
    QCOMPARE(YkSettings::instance()->applicationParam("PlayerCtrlWdg/Volume").toInt(), 0);
    QCOMPARE(playerCalls("SetVolume"), QStringList{"CMediaPlayer::SetVolume(0)"});
    // The popup is closed first, so that it does not stay open over the next file.
    QTest::keyClick(m_pBar->volumePopup(), Qt::Key_Escape);
    m_pPlayer->closePlayer();
    FakeEngine::instance().clearCalls();
    openVideo();
    // One call only, with the stored value: the volume is not set to a default first.
    QCOMPARE(playerCalls("SetVolume"), QStringList{"CMediaPlayer::SetVolume(0)"});
    // The settings outlive this test, so the volume goes back to 100 for those that follow.
    YkSettings::instance()->setApplicationParam("PlayerCtrlWdg/Volume", 100);
}

void tst_PlayerControls::snapshotNamesGoOnPastNine()
{
    QStringList names;
    for (int i = 0; i < 11; ++i) {
        const QString strPath = PlayerCtrlWdg::freeSnapshotPath(m_dir.path(), "261215101010");
        names << QFileInfo(strPath).fileName();
        // Creating the file is what takes the name; without it the next turn would be given the
        // same path again.
        QFile file(strPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(names.first(), QString("Snapshot_261215101010.png"));
    QCOMPARE(names.at(1), QString("Snapshot_261215101010(1).png"));
    QCOMPARE(names.at(9), QString("Snapshot_261215101010(9).png"));
    // The number is counted on as a whole: after (9) comes (10), so two digits work as one does.
    QCOMPARE(names.at(10), QString("Snapshot_261215101010(10).png"));
}

QTEST_MAIN(tst_PlayerControls)
#include "tst_PlayerControls.moc"
