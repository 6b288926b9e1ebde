// The screenshot tool's scrolling-window and pop-up-menu shots against the
// fake engine, whose completions the test scripts: what the user sees of
// each outcome (preview, hint, message, instruction strip) and when the tool
// ends, with the shipped skin on the test X server.

#include "FakeEngine.h"
#include "annotation/GwColor.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/ui/YkMessageBox.h"
#include "engine/EngineColor.h"
#include "screenshot/DlgLongShotPaint.h"
#include "screenshot/DlgSnapshot.h"
#include "screenshot/DlgTopForSnapShot.h"
#include "support/WindowLook.h"
#include "support/XdoDrag.h"
#include "uikit/TopMostHintDlg.h"

#include <QScopeGuard>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QToolButton>
#include <QWindow>
#include <QTest>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace {

template <class T> T *shownTopLevel()
{
    for (QWidget *pWidget : QApplication::topLevelWidgets()) {
        if (auto *pFound = qobject_cast<T *>(pWidget); pFound && pFound->isVisible())
            return pFound;
    }
    return nullptr;
}

// Answers the next message box the tool shows, keeping what it said.
class MessageWatch : public QObject
{
public:
    MessageWatch()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto *pBox = qobject_cast<YkMessageBox *>(QApplication::activeModalWidget())) {
                title = pBox->msgTitle();
                text = pBox->labelInfo();
                pBox->done(0);
            }
        });
        m_timer.start(50);
    }
    QString title;
    QString text;

private:
    QTimer m_timer;
};

void fireScroll(int nCode)
{
    FakeEngine::fireOnThread([nCode] { FakeEngine::instance().callbacks().screenshotWhole->OnCompleted(nCode); });
}

void fireMenu(const std::function<void(CMenushotCallback *)> &call)
{
    FakeEngine::fireOnThread([call] { call(FakeEngine::instance().callbacks().menushot); });
}

// The strip's visible frame: 0 scrolling, 1 following the mouse, 2 picked.
int stripMode(DlgTopForSnapShot *pStrip)
{
    const char *names[] = {"frame", "frame_2", "frame_3"};
    for (int i = 0; i < 3; ++i) {
        if (pStrip->findChild<QWidget *>(names[i])->isVisible())
            return i;
    }
    return -1;
}

// Counts the Escape presses that reach a window (any widget in it).
class EscapeSeen : public QObject
{
public:
    explicit EscapeSeen(QWidget *pWindow)
        : m_pWindow(pWindow)
    {
        qApp->installEventFilter(this);
    }
    int count() const { return m_nCount; }

protected:
    bool eventFilter(QObject *pObject, QEvent *pEvent) override
    {
        auto *pWidget = qobject_cast<QWidget *>(pObject);
        if (pEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(pEvent)->key() == Qt::Key_Escape
            && pWidget && pWidget->window() == m_pWindow)
            ++m_nCount;
        return false;
    }

private:
    QWidget *m_pWindow;
    int m_nCount = 0;
};

// Whether the X server gives the keyboard to the window (or a window in it).
bool serverFocusIn(QWidget *pWindow)
{
    xcb_connection_t *pConn = WindowLook::serverConnection();
    xcb_get_input_focus_reply_t *pFocus
        = xcb_get_input_focus_reply(pConn, xcb_get_input_focus(pConn), nullptr);
    xcb_window_t nFocus = pFocus ? pFocus->focus : XCB_NONE;
    free(pFocus);
    const xcb_window_t nWindow = xcb_window_t(WindowLook::liveWindow(pWindow));
    // Up from the focused window to the root: the window or a child of it.
    while (nFocus != XCB_NONE && nFocus != nWindow) {
        xcb_query_tree_reply_t *pTree = xcb_query_tree_reply(pConn, xcb_query_tree(pConn, nFocus), nullptr);
        const xcb_window_t nParent = pTree && pTree->parent != pTree->root ? pTree->parent : XCB_NONE;
        free(pTree);
        nFocus = nParent;
    }
    return nFocus != XCB_NONE;
}

} // namespace

class tst_SnapshotShots : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void scrollingResult_data();
    void scrollingResult();
    void rejectedScrollTarget_data();
    void rejectedScrollTarget();
    void menuResult_data();
    void menuResult();
    void stripFollowsThenFramesTheMenu();
    void closingThePreview_data();
    void closingThePreview();
    void skinColoursReachTheEngine_data();
    void skinColoursReachTheEngine();
    void previewToolsLookOff_data();
    void previewToolsLookOff();

private:
    // A scrolling shot whose selection the fake engine completes; the
    // strip shows while it runs.
    void startScrolling(DlgSnapshot &tool);
};

// Notes a mouse release on the window.
class ReleaseWatch : public QObject
{
public:
    explicit ReleaseWatch(QWindow *pWindow) { pWindow->installEventFilter(this); }
    bool bSeen = false;

protected:
    bool eventFilter(QObject *, QEvent *pEvent) override
    {
        bSeen = bSeen || pEvent->type() == QEvent::MouseButtonRelease;
        return false;
    }
};

// How far the button's pixels on the screen stand from its background (the
// bar's, at its corner): the strongest difference of any pixel, summed over
// the channels.
int inkOf(QWidget *pButton)
{
    const QPoint at = pButton->mapToGlobal(QPoint(0, 0));
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(0, at.x(), at.y(), pButton->width(), pButton->height())
                             .toImage();
    const QRgb back = shown.pixel(1, 1);
    int nInk = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb px = shown.pixel(x, y);
            nInk = std::max(nInk, std::abs(qRed(px) - qRed(back)) + std::abs(qGreen(px) - qGreen(back))
                    + std::abs(qBlue(px) - qBlue(back)));
        }
    }
    return nInk;
}

void tst_SnapshotShots::initTestCase()
{
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("light"));
}

void tst_SnapshotShots::init()
{
    FakeEngine::instance().reset();
}

void tst_SnapshotShots::cleanup()
{
    QTRY_VERIFY(!shownTopLevel<DlgTopForSnapShot>());
}

void tst_SnapshotShots::startScrolling(DlgSnapshot &tool)
{
    const ScRect rc{200, 300, 600, 700};
    for (const char *side : {"left", "top", "right", "bottom"})
        FakeEngine::instance().setResult(QString("CImageCapture::GetScrollTarget.%1").arg(side),
            side[0] == 'l' ? rc.left : side[0] == 't' ? rc.top : side[0] == 'r' ? rc.right : rc.bottom);
    tool.startLongCapture();
    FakeEngine::fireOnThread([rc] { FakeEngine::instance().callbacks().imageCapture->OnScreenSelComplete(0, rc); });
}

void tst_SnapshotShots::scrollingResult_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("hint"); // empty: none
    QTest::newRow("done without a code") << 0 << QString();
    QTest::newRow("too high") << 3 << "The screenshot height has exceeded the maximum of 16,000 px.";
    QTest::newRow("completed") << 4 << "Screenshot completed.";
    QTest::newRow("no match") << 1 << "Image recognition failed.";
}

void tst_SnapshotShots::scrollingResult()
{
    QFETCH(int, code);
    QFETCH(QString, hint);
    DlgSnapshot tool;
    startScrolling(tool);
    // The selection becomes the scrolling shot with its colours, its
    // rectangle handed on; the strip
    // tells what to do, its corner on the selection's top-left.
    QTRY_COMPARE(FakeEngine::instance().callCount("scCreateScrollCapture"), 1);
    QVERIFY2(FakeEngine::instance().callsStartingWith("scCreateScrollCapture").first().endsWith("(200,300,600,700))"),
        qPrintable(FakeEngine::instance().callsStartingWith("scCreateScrollCapture").first()));
    QTRY_VERIFY(shownTopLevel<DlgTopForSnapShot>());
    DlgTopForSnapShot *pStrip = shownTopLevel<DlgTopForSnapShot>();
    QCOMPARE(stripMode(pStrip), 0);
    QTRY_COMPARE(pStrip->geometry().bottomLeft(), QPoint(200, 300));

    QElapsedTimer sinceShown;
    sinceShown.start();
    fireScroll(code);
    QTRY_VERIFY(shownTopLevel<DlgLongShotPaint>());
    DlgLongShotPaint *pPreview = shownTopLevel<DlgLongShotPaint>();
    QCOMPARE(pPreview->findChild<QLabel *>("lblPaint")->pixmap(Qt::ReturnByValue).size(), QSize(4, 2));
    QTRY_VERIFY(!shownTopLevel<DlgTopForSnapShot>());
    QVERIFY(tool.isVisible());
    QVERIFY(!tool.findChild<QToolButton *>("btnFull")->isEnabled());
    QVERIFY(!tool.findChild<QToolButton *>("btnPainToScreen")->isEnabled());
    TopMostHintDlg *pHint = shownTopLevel<TopMostHintDlg>();
    if (hint.isEmpty()) {
        QVERIFY(!pHint);
        return;
    }
    QVERIFY(pHint);
    bool bSaid = false;
    for (QLabel *pLabel : pHint->findChildren<QLabel *>())
        bSaid = bSaid || pLabel->text().contains(hint);
    QVERIFY2(bSaid, qPrintable(hint));
    // For three and a half seconds: gone after it, never before (its
    // timer is a coarse one, which Qt may fire up to 5 % early).
    QTRY_VERIFY_WITH_TIMEOUT(!shownTopLevel<TopMostHintDlg>(), 15000);
    QVERIFY2(sinceShown.elapsed() >= 3300, qPrintable(QString::number(sinceShown.elapsed())));
}

void tst_SnapshotShots::previewToolsLookOff_data()
{
    QTest::addColumn<QString>("skin");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
}

// A scrolling shot's preview cannot be drawn on: its drawing tools are off
// and look it in either skin (fainter than the same tools on a region's
// bar, as undo is there before anything is drawn), and a click on one
// chooses nothing.
void tst_SnapshotShots::previewToolsLookOff()
{
    QFETCH(QString, skin);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    const auto restore = qScopeGuard([] { YkResourceMgr::instance()->setCurrentSkin("light"); });
    const char *const tools[] = {"btnRect", "btnMoreShape", "btnText", "btnNumber"};
    QMap<QString, int> onInk;
    {
        DlgSnapshot region;
        region.startCapture();
        const ScRect rc{200, 300, 600, 700};
        FakeEngine::fireOnThread([rc] { FakeEngine::instance().callbacks().imageCapture->OnScreenSelComplete(0, rc); });
        QTRY_VERIFY(region.isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(&region));
        for (const char *pszName : tools)
            QTRY_VERIFY(inkOf(region.findChild<QWidget *>(pszName)) > 0);
        for (const char *pszName : tools)
            onInk[pszName] = inkOf(region.findChild<QWidget *>(pszName));
        // Nothing drawn yet: undo and redo are off, and fainter than the
        // tools beside them.
        for (const char *pszName : {"btnUndo", "btnRedo"}) {
            QWidget *pButton = region.findChild<QWidget *>(pszName);
            QVERIFY2(!pButton->isEnabled(), pszName);
            QVERIFY2(inkOf(pButton) * 2 < onInk["btnRect"],
                qPrintable(QString("%1: %2 against %3").arg(pszName).arg(inkOf(pButton)).arg(onInk["btnRect"])));
        }
        region.releaseCapture();
    }
    FakeEngine::instance().reset();
    DlgSnapshot tool;
    startScrolling(tool);
    QTRY_VERIFY(shownTopLevel<DlgTopForSnapShot>());
    fireScroll(4);
    QTRY_VERIFY(shownTopLevel<DlgLongShotPaint>() && tool.isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&tool));
    QTRY_VERIFY(!shownTopLevel<DlgTopForSnapShot>());
    if (qEnvironmentVariableIsSet("SNAPSHOT_TEST_DUMP")) {
        QTest::qWait(300);
        QGuiApplication::primaryScreen()->grabWindow(0).save(qEnvironmentVariable("SNAPSHOT_TEST_DUMP") + skin + ".png");
    }
    for (const char *pszName : tools) {
        QWidget *pButton = tool.findChild<QWidget *>(pszName);
        QVERIFY2(!pButton->isEnabled(), pszName);
        QTRY_VERIFY2(inkOf(pButton) * 2 < onInk[pszName],
            qPrintable(QString("%1: %2 against %3 when on").arg(pszName).arg(inkOf(pButton)).arg(onInk[pszName])));
    }
    // The click has come once the bar's window heard its release.
    QWidget *pRect = tool.findChild<QWidget *>("btnRect");
    ReleaseWatch released(tool.windowHandle());
    // Where the X server shows the bar: Qt's idea of a window just shown
    // can still be the window manager's frame corner.
    QVERIFY(xdoClick(WindowLook::serverPoint(pRect, pRect->rect().center())));
    QTRY_VERIFY(released.bSeen);
    QCoreApplication::processEvents();
    QCOMPARE(tool.toolbar()->getCurrentTool(), 0);
    tool.releaseCapture();
}

void tst_SnapshotShots::rejectedScrollTarget_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("too small") << 1 << "The selected area is too small, please reselect.";
    QTest::newRow("several windows") << 2
                                     << "The selected area has multiple windows, but the program only supports "
                                        "capturing scrolling screenshots in one window at present. Please reselect.";
    QTest::newRow("blank") << 3
                           << "The selected area is blank, so the program cannot locate the capturing area. "
                              "Please reselect.";
}

void tst_SnapshotShots::rejectedScrollTarget()
{
    QFETCH(int, code);
    QFETCH(QString, message);
    FakeEngine::instance().setResult("CImageCapture::GetScrollTarget", code);
    MessageWatch watch;
    DlgSnapshot tool;
    QSignalSpy finished(&tool, &QDialog::finished);
    startScrolling(tool);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(watch.title, QString("Scrolling Window"));
    QCOMPARE(watch.text, message);
    QCOMPARE(FakeEngine::instance().callCount("scCreateScrollCapture"), 0);
    QVERIFY(!shownTopLevel<DlgTopForSnapShot>());
}

void tst_SnapshotShots::menuResult_data()
{
    QTest::addColumn<int>("hr");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("pixels");
    QTest::addColumn<bool>("message"); // "No valid image was obtained."
    QTest::addColumn<bool>("preview"); // else the tool ends
    QTest::newRow("taken") << 0 << 4 << true << false << true;
    QTest::newRow("taken but no width") << 0 << 0 << true << true << false;
    QTest::newRow("taken but no pixels") << 0 << 4 << false << true << false;
    // Ended without a picture: said as such, whatever ended it.
    QTest::newRow("Esc") << 1 << 0 << true << true << false;
    QTest::newRow("menu gone, no pixels") << 2 << 4 << false << true << false;
    QTest::newRow("menu gone with a picture") << 2 << 4 << true << false << false;
    // Nothing left on screen to act on: the tool ends.
    QTest::newRow("other failure") << 5 << 4 << true << false << false;
}

void tst_SnapshotShots::menuResult()
{
    QFETCH(int, hr);
    QFETCH(int, width);
    QFETCH(bool, pixels);
    QFETCH(bool, message);
    QFETCH(bool, preview);
    FakeEngine::instance().setResult("CMenuCapture::GetImageSize.width", width);
    FakeEngine::instance().setResult("CMenuCapture::GetImageBits.none", pixels ? 0 : 1);
    MessageWatch watch;
    DlgSnapshot tool;
    QSignalSpy finished(&tool, &QDialog::finished);
    tool.startMenuCapture();
    QVERIFY(!tool.isVisible());
    fireMenu([hr](CMenushotCallback *c) { c->OnComplete(hr); });
    if (preview) {
        QTRY_VERIFY(shownTopLevel<DlgLongShotPaint>());
        QTRY_VERIFY(tool.isVisible());
        QVERIFY(!shownTopLevel<TopMostHintDlg>());
        QCOMPARE(finished.count(), 0);
        // The bar sits under the preview, right edges aligned, where the X
        // server shows both (read again at each look: the window manager
        // places them after this point on a busy machine). Qt's own idea of
        // the just-shown preview can stay at (0, 0) while the server shows
        // it where it was put.
        QWidget *pPreview = shownTopLevel<DlgLongShotPaint>();
        const auto shownBottomRight = [pPreview] {
            const QRect rcShown = WindowLook::shownRect(pPreview);
            return QPoint(rcShown.right(), rcShown.bottom());
        };
        QTRY_COMPARE(WindowLook::shownRect(&tool).topRight(), shownBottomRight());
        // In the middle of the first display, as it was put.
        QVERIFY(WindowLook::shownRect(pPreview).contains(QPoint(960, 540)));
        return;
    }
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(watch.text, message ? QString("No valid image was obtained.") : QString());
    if (message)
        QCOMPARE(watch.title, QString("Popup Menu Capture"));
    QVERIFY(!shownTopLevel<DlgLongShotPaint>());
    QVERIFY(FakeEngine::instance().calls().contains("CMenuCapture::Release()"));
}

void tst_SnapshotShots::stripFollowsThenFramesTheMenu()
{
    DlgSnapshot tool;
    tool.startMenuCapture();
    fireMenu([](CMenushotCallback *c) { c->OnMouseMove(0, ScPoint{300, 400}); });
    QTRY_VERIFY(shownTopLevel<DlgTopForSnapShot>());
    DlgTopForSnapShot *pStrip = shownTopLevel<DlgTopForSnapShot>();
    QCOMPARE(stripMode(pStrip), 1);
    QTRY_COMPARE(pStrip->geometry().bottomLeft(), QPoint(310, 410));
    fireMenu([](CMenushotCallback *c) { c->OnMouseMove(0, ScPoint{500, 450}); });
    QTRY_COMPARE(pStrip->geometry().bottomLeft(), QPoint(510, 460));
    // A picked menu: the strip's corner on the menu's bottom-right pixel.
    ScRect rc;
    rc.left = 100;
    rc.top = 120;
    rc.right = 260;
    rc.bottom = 400;
    fireMenu([rc](CMenushotCallback *c) { c->OnWindowPicked(0, &rc); });
    QTRY_COMPARE(stripMode(pStrip), 2);
    QTRY_COMPARE(pStrip->geometry().bottomLeft(), QPoint(259, 399));
    fireMenu([](CMenushotCallback *c) { c->OnComplete(0); });
    QTRY_VERIFY(shownTopLevel<DlgLongShotPaint>());
}

void tst_SnapshotShots::closingThePreview_data()
{
    QTest::addColumn<bool>("scrolling");
    QTest::addColumn<bool>("ends");
    QTest::newRow("scrolling shot") << true << true;
    QTest::newRow("menu shot") << false << false;
}

void tst_SnapshotShots::closingThePreview()
{
    QFETCH(bool, scrolling);
    QFETCH(bool, ends);
    DlgSnapshot tool;
    QSignalSpy finished(&tool, &QDialog::finished);
    if (scrolling) {
        startScrolling(tool);
        QTRY_COMPARE(FakeEngine::instance().callCount("scCreateScrollCapture"), 1);
        fireScroll(0);
    } else {
        tool.startMenuCapture();
        fireMenu([](CMenushotCallback *c) { c->OnComplete(0); });
    }
    QTRY_VERIFY(shownTopLevel<DlgLongShotPaint>());
    DlgLongShotPaint *pPreview = shownTopLevel<DlgLongShotPaint>();
    QVERIFY(QTest::qWaitForWindowExposed(pPreview));
    // Esc on the preview, as the user closes it; sent again only when the
    // preview did not hear it (a second one heard would close the bar too).
    // The preview is clicked first, as a user would: the bar, shown after
    // it, takes the keyboard when the window manager takes it in (on a busy
    // machine, after the preview had it), and the window manager may refuse
    // the program's own request to make the preview active as focus
    // stealing. The key is pressed once the X server gives the preview the
    // keyboard (Qt can call it active before that).
    EscapeSeen heard(pPreview);
    for (int i = 0; i < 3 && pPreview->isVisible() && heard.count() == 0; ++i) {
        QTRY_VERIFY(WindowLook::serverShows(WindowLook::liveWindow(&tool)));
        QVERIFY(xdoClick(WindowLook::serverPoint(pPreview, pPreview->rect().center())));
        QTRY_VERIFY(pPreview->isActiveWindow() && serverFocusIn(pPreview));
        QVERIFY(xdoKeys({"Escape"}));
        QTest::qWaitFor([&] { return heard.count() > 0 || !pPreview->isVisible(); }, 3000);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!pPreview->isVisible(), 10000);
    if (ends) {
        QTRY_COMPARE(finished.count(), 1);
        return;
    }
    // The bar stays for Copy, Save or Close.
    QTest::qWait(300);
    QCOMPARE(finished.count(), 0);
    QVERIFY(tool.isVisible());
}


void tst_SnapshotShots::skinColoursReachTheEngine_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QStringList>("menu"); // back, box line
    QTest::addColumn<QStringList>("scrolling"); // back, cross line, box line
    const auto colour = [](int r, int g, int b, int a) { return QString::number(engineColor(r, g, b, a)); };
    QTest::newRow("light") << "light" << QStringList{colour(32, 36, 42, 72), colour(0x3a, 0x7b, 0xd5, 255)}
                           << QStringList{colour(32, 36, 42, 72), colour(0xd9, 0x53, 0x4f, 255),
                                  colour(0x3a, 0x7b, 0xd5, 255)};
    QTest::newRow("dark") << "dark" << QStringList{colour(0, 0, 0, 112), colour(0x6a, 0xa8, 0xff, 255)}
                          << QStringList{colour(0, 0, 0, 112), colour(0xff, 0x6b, 0x61, 255),
                                 colour(0x6a, 0xa8, 0xff, 255)};
}

// Each skin's five shot colours, as the engine is given them before each
// shot starts.
void tst_SnapshotShots::skinColoursReachTheEngine()
{
    QFETCH(QString, skin);
    QFETCH(QStringList, menu);
    QFETCH(QStringList, scrolling);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    const auto calls = [](const QString &prefix, const QStringList &names, const QStringList &values) {
        QStringList expected;
        for (int i = 0; i < names.size(); ++i)
            expected << QString("%1%2(%3)").arg(prefix, names[i], values.value(i));
        return expected;
    };
    {
        DlgSnapshot tool;
        QSignalSpy finished(&tool, &QDialog::finished);
        tool.startMenuCapture();
        QCOMPARE(FakeEngine::instance().callsStartingWith("scSetMenuCapture"),
            calls("scSetMenuCapture", {"BackColor", "BoxLineColor"}, menu));
        fireMenu([](CMenushotCallback *c) { c->OnComplete(1); });
        QTRY_COMPARE(finished.count(), 1);
    }
    {
        DlgSnapshot tool;
        startScrolling(tool);
        QTRY_COMPARE(FakeEngine::instance().callCount("scCreateScrollCapture"), 1);
        QCOMPARE(FakeEngine::instance().callsStartingWith("scSetScrollCapture"),
            calls("scSetScrollCapture", {"BackColor", "CrossLineColor", "BoxLineColor"}, scrolling));
    }
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("light"));
}

QTEST_MAIN(tst_SnapshotShots)
#include "tst_SnapshotShots.moc"
