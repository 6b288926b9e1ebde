// The road of one screenshot with the real engine on the test X server (two
// 1920x1080 monitors side by side, openbox), driven through xdotool as a
// user drags, clicks and types: the selection over the frozen screens, the
// action bar beside it, drawing through the toolbar, and what the user gets
// at the end: the file, the history record, the clipboard, the pin.

#include "PointerReaches.h"
#include "TestWindows.h"
#include "UiScript.h"
#include "XdoDrag.h"
#include "annotation/GwColor.h"
#include "engine/EngineApi.h"
#include "history/HistoryFileUtils.h"
#include "hotkeys/HotkeyManage.h"
#include "hotkeys/HotkeyType.h"
#include "os/DesktopOpener.h"
#include "os/WindowSystem.h"
#include "recording/core/RecordHost.h"
#include "screenshot/DlgPaintToScreen.h"
#include "screenshot/DlgSnapshot.h"
#include "settings/ParameterInfo.h"
#include "support/WindowLook.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Framework/ui/YkMessageBox.h"
#include "uikit/DlgWarningRemind.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTest>
#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cmath>
#include <functional>
#include <memory>

namespace {

class Host : public RecordHost
{
public:
    QString folder;
    QString storedFolder;
    QStringList warnings;
    QString screenshotsFolder() override { return folder; }
    void setScreenshotsFolder(const QString &strFolder) override { storedFolder = strFolder; }
    void warning(QWidget *, const QString &strText) override { warnings << strText; }
    QString defaultFontFamily() override { return "DejaVu Sans"; }
};

class Opener : public DesktopOpener
{
public:
    QStringList opened;
    bool openPath(const QString &strPath) override
    {
        opened << strPath;
        return true;
    }
};

// The tool as the owner sees it, with the completed selections noted.
class Tool : public DlgSnapshot
{
public:
    QList<QPair<int, QRect>> completed;
    int nResizesShown = 0; // size changes while the bar was on the screen

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        nResizesShown += isVisible() ? 1 : 0;
        DlgSnapshot::resizeEvent(event);
    }
    void onScreenSelComplete(int nDisplay, QRect rc) override
    {
        completed << qMakePair(nDisplay, rc);
        DlgSnapshot::onScreenSelComplete(nDisplay, rc);
    }
};

// Notes, at the selection's first paint, whether a screenshot bar had been
// made by then.
class FirstPaintWatch : public QObject
{
public:
    bool bPainted = false;
    bool bBarThen = false;

    FirstPaintWatch() { qApp->installEventFilter(this); }
    ~FirstPaintWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override
    {
        if (bPainted || pEvent->type() != QEvent::Paint || pWatched->objectName() != "DelmorraSelection")
            return false;
        bPainted = true;
        for (QWidget *pWidget : QApplication::topLevelWidgets())
            bBarThen = bBarThen || (qobject_cast<DlgSnapshot *>(pWidget) && pWidget->findChild<GwColor *>());
        return false;
    }
};

const quint32 kPattern = 0x2080c0;
const quint32 kChanged = 0xe0e020;
const quint32 kDesktop = 0x406040;

QWidget *overlay()
{
    for (QWidget *pWidget : QApplication::topLevelWidgets()) {
        if (pWidget->objectName() == "DelmorraSelection" && pWidget->isVisible())
            return pWidget;
    }
    return nullptr;
}

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 16 && qAbs(qGreen(a) - qGreen(b)) < 16 && qAbs(qBlue(a) - qBlue(b)) < 16;
}

// Pixels of the picture's area that differ from the colour.
int inkInPicture(const QImage &image, const QRect &rc, quint32 rgb)
{
    int nInk = 0;
    for (int y = rc.top(); y <= rc.bottom(); ++y)
        for (int x = rc.left(); x <= rc.right(); ++x)
            nInk += near(image.pixel(x, y), rgb) ? 0 : 1;
    return nInk;
}

// Pixels of the screen's area that differ from the colour.
int inkOnScreen(const QRect &rc, quint32 rgb)
{
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, rc.x(), rc.y(), rc.width(), rc.height()).toImage();
    return inkInPicture(shot, shot.rect(), rgb);
}

QImage readBack(const QString &strPath)
{
    return QImage(strPath).convertToFormat(QImage::Format_RGB32);
}

// A widget shown in any top-level window (pop-ups included).
QWidget *visibleChild(const QString &strName)
{
    for (QWidget *pWindow : QApplication::topLevelWidgets()) {
        if (!pWindow->isVisible())
            continue;
        auto *pWidget = pWindow->findChild<QWidget *>(strName);
        if (pWidget && pWidget->isVisible())
            return pWidget;
    }
    return nullptr;
}

QFileDialog *shownFileDialog()
{
    for (QWidget *pWidget : QApplication::topLevelWidgets()) {
        if (auto *pDialog = qobject_cast<QFileDialog *>(pWidget); pDialog && pDialog->isVisible())
            return pDialog;
    }
    return nullptr;
}

} // namespace

class tst_SnapshotRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void madeAheadShowsTheScreenOfThePress();
    void regionIsSavedPixelForPixel();
    void barSitsBesideTheSelection_data();
    void barSitsBesideTheSelection();
    void drawingIsInTheFileNotTheLaterScreen_data();
    void drawingIsInTheFileNotTheLaterScreen();
    void twoToolsInOneShot_data();
    void twoToolsInOneShot();
    void toolsStayWhereThePointerIs();
    void clearAsksFirst_data();
    void clearAsksFirst();
    void pictureThatDoesNotLoad_data();
    void pictureThatDoesNotLoad();
    void blurLevelsDiffer();
    void clickTakesTheWindowUnderThePointer();
    void fullScreenTakesTheDisplay();
    void saveAsNames_data();
    void saveAsNames();
    void failedWriteKeepsTheTool();
    void longPathIsRefused_data();
    void longPathIsRefused();
    void copyLeavesThePictureOnTheClipboard();
    void pinShowsThePicture();
    void paintLinkHandsTheFileOver();
    void customAreaWritesThePrivatePicture();
    void escapeWaitsForTheSaveDialog();
    void selectionShowsBeforeTheBarIsMade();
    void escapeBeforeTheBarEndsTheTool();

private:
    Tool *startTool();
    bool selectArea(const QRect &rc);
    bool clickButton(const char *pszName);
    // Runs act from inside the Save-as dialog's modal loop once it has the
    // keyboard.
    void whenFileDialog(const std::function<void(QFileDialog *)> &act);
    QStringList shots() const { return QDir(m_host.folder).entryList({"Snapshot_*"}, QDir::Files); }
    // Draws a rectangle through the toolbar (desktop coordinates).
    bool drawRectangle(const QPoint &from, const QPoint &to);
    bool pickTool(const QString &strTool);
    bool drawWith(const QString &strTool, const QRect &rc, quint32 back);
    // Saves under the proposed name and reads the file back.
    QImage saveAndReadBack();

    QTemporaryDir m_dir;
    Host m_host;
    Opener m_opener;
    TestWindows m_windows;
    std::unique_ptr<Tool> m_pTool;
    std::unique_ptr<QSignalSpy> m_pFinished;
    std::unique_ptr<UiScript> m_pScript;
};

void tst_SnapshotRoad::whenFileDialog(const std::function<void(QFileDialog *)> &act)
{
    m_pScript = std::make_unique<UiScript>();
    m_pScript->add("the Save-as dialog", [act] {
        QFileDialog *pDialog = shownFileDialog();
        if (!pDialog || !pDialog->isActiveWindow())
            return false;
        act(pDialog);
        return true;
    }, 15000);
    m_pScript->start();
}

void tst_SnapshotRoad::initTestCase()
{
    QVERIFY(m_dir.isValid());
    RecordHost::setInstance(&m_host);
    DesktopOpener::setInstance(&m_opener);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("light"));
    char16_t empty[kScFilePathLen] = {};
    QCOMPARE(scInit(empty, empty, nullptr, u"", 0, kScInterfaceVersion), 0);
    QCOMPARE(QProcess::execute("xsetroot", {"-solid", QColor(QRgb(kDesktop)).name()}), 0);
    QVERIFY(m_windows.start({{"Pattern window", "TestPattern", kPattern, 200, 150, 900, 700}}));
    QTRY_VERIFY(!WindowSystem::instance()->frameGeometry(WId(m_windows.id(0))).isEmpty());
}

void tst_SnapshotRoad::cleanupTestCase()
{
    scUninit();
    DesktopOpener::setInstance(nullptr);
    RecordHost::setInstance(nullptr);
}

void tst_SnapshotRoad::init()
{
    m_host.folder = m_dir.path() + "/shots";
    QDir().mkpath(m_host.folder);
    m_host.storedFolder.clear();
    m_host.warnings.clear();
    m_opener.opened.clear();
    ParameterInfo::instance()->setImageFormat(ImageFormat_Png);
    m_windows.setColour(0, kPattern);
    QVERIFY(xdo({"mousemove", "1800", "1000"}));
    // The pattern window shows its own colour again before a shot starts.
    QTRY_COMPARE_WITH_TIMEOUT(inkOnScreen(QRect(700, 250, 1, 1), kPattern), 0, 15000);
}

void tst_SnapshotRoad::cleanup()
{
    if (m_pTool)
        m_pTool->releaseCapture();
    const QString strScriptFailure = m_pScript ? m_pScript->failure() : QString();
    m_pScript.reset();
    m_pFinished.reset();
    m_pTool.reset();
    QTRY_VERIFY(!overlay());
    for (const QString &strName : shots())
        QFile::remove(m_host.folder + "/" + strName);
    QVERIFY2(strScriptFailure.isEmpty(), qPrintable(strScriptFailure));
}

Tool *tst_SnapshotRoad::startTool()
{
    m_pTool = std::make_unique<Tool>();
    m_pFinished = std::make_unique<QSignalSpy>(m_pTool.get(), &QDialog::finished);
    m_pTool->startCapture();
    if (!QTest::qWaitFor([] { return overlay() && overlay()->isActiveWindow(); }, 15000))
        return nullptr;
    return m_pTool.get();
}

// Drags the area (desktop coordinates) and waits for the bar. The press
// waits until the X server has placed the selection window and the window
// hears the pointer where the drag begins: on a loaded machine a press sent
// at once can reach the desktop under it.
bool tst_SnapshotRoad::selectArea(const QRect &rc)
{
    const int nBefore = m_pTool->completed.size();
    if (QWidget *pOverlay = overlay()) {
        if (!WindowLook::waitPlaced(pOverlay) || !pointerReaches(pOverlay, rc.topLeft()))
            return false;
    }
    if (!drag(rc.topLeft(), rc.topLeft() + QPoint(rc.width(), rc.height())))
        return false;
    return QTest::qWaitFor(
        [&] { return m_pTool->completed.size() > nBefore && (m_pTool->isVisible() || m_pTool->completed.size()); },
        15000);
}

bool tst_SnapshotRoad::clickButton(const char *pszName)
{
    QApplication::processEvents();
    auto *pButton = m_pTool->findChild<QWidget *>(pszName);
    if (!pButton || !pButton->isVisible() || !pButton->isEnabled())
        return false;
    return xdoClick(WindowLook::serverPoint(pButton, pButton->rect().center()));
}

// The selection window made while the program was idle (first in this
// process): the shot shows the screen as it is at the press, not as it was
// when the window was made, on the screen and in the file.
void tst_SnapshotRoad::madeAheadShowsTheScreenOfThePress()
{
    bool bMade = false;
    DlgSnapshot::prepareAhead([&bMade](bool) { bMade = true; });
    QTRY_VERIFY(bMade);
    QWidget *pMade = nullptr;
    for (QWidget *pWidget : QApplication::topLevelWidgets())
        pMade = pWidget->objectName() == "DelmorraSelection" ? pWidget : pMade;
    QVERIFY(pMade && pMade->isHidden());
    m_windows.setColour(0, kChanged);
    QTRY_COMPARE_WITH_TIMEOUT(inkOnScreen(QRect(700, 250, 1, 1), kChanged), 0, 15000);
    const QRect area(300, 200, 400, 300);
    QVERIFY(startTool());
    QCOMPARE(overlay(), pMade);
    QVERIFY(selectArea(area));
    QTRY_VERIFY(m_pTool->isVisible());
    QCOMPARE(inkOnScreen(QRect(600, 250, 20, 20), kChanged), 0);
    emit m_pTool->toolbar()->openMSpaint();
    QTRY_COMPARE_WITH_TIMEOUT(m_pFinished->count(), 1, 15000);
    const QImage image = readBack(m_host.folder + "/" + shots().value(0));
    QCOMPARE(image.size(), area.size());
    QVERIFY2(near(image.pixel(300, 50), kChanged), qPrintable(QString::number(image.pixel(300, 50), 16)));
}

void tst_SnapshotRoad::regionIsSavedPixelForPixel()
{
    const QRect area(300, 200, 400, 300);
    const QImage before = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(),
        area.height()).toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(startTool());
    QVERIFY(selectArea(area));
    QCOMPARE(m_pTool->completed.last().first, 0);
    const QRect rc = m_pTool->completed.last().second;
    QCOMPARE(QList<int>({rc.left(), rc.top(), rc.right(), rc.bottom()}), QList<int>({300, 200, 700, 500}));
    QTRY_VERIFY(m_pTool->isVisible());
    // The proposed name, accepted as it is.
    whenFileDialog([](QFileDialog *) { xdoKeys({"Return"}); });
    QVERIFY(clickButton("btnSaveToDisc"));
    QTRY_COMPARE_WITH_TIMEOUT(m_pFinished->count(), 1, 15000);
    const QStringList files = shots();
    QCOMPARE(files.size(), 1);
    QVERIFY2(QRegularExpression("^Snapshot_\\d{12}\\.png$").match(files.first()).hasMatch(), qPrintable(files.first()));
    const QString strPath = m_host.folder + "/" + files.first();
    QCOMPARE(readBack(strPath), before);
    const HistoryFileUtils::HistoryFileInfo record = HistoryFileUtils::loadAll().value(0);
    QCOMPARE(record.filePath, strPath);
    QCOMPARE(record.type, 0);
    QCOMPARE(record.resolution, QString("400*300"));
    QVERIFY2(QRegularExpression("^\\d+KB$").match(record.size).hasMatch(), qPrintable(record.size));
    QCOMPARE(m_host.storedFolder, m_host.folder);
}

void tst_SnapshotRoad::barSitsBesideTheSelection_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QString>("where");
    QTest::newRow("under, right edges aligned") << QRect(300, 200, 900, 300) << "under";
    QTest::newRow("on the right display") << QRect(2300, 300, 900, 200) << "under";
    QTest::newRow("above when near the bottom") << QRect(600, 500, 900, 560) << "above";
    QTest::newRow("at the top when near both") << QRect(600, 20, 900, 1040) << "top";
}

void tst_SnapshotRoad::barSitsBesideTheSelection()
{
    QFETCH(QRect, area);
    QFETCH(QString, where);
    QVERIFY(startTool());
    QVERIFY(selectArea(area));
    QTRY_VERIFY(m_pTool->isVisible());
    const int nRight = area.x() + area.width();
    const int nBottom = area.y() + area.height();
    // Where the bar belongs for the size it has settled at.
    const auto expected = [&] {
        const QSize size = WindowLook::shownRect(m_pTool.get()).size();
        QRect rc(QPoint(nRight - size.width(), nBottom), size);
        if (where == "above")
            rc.moveTop(area.y() - size.height());
        else if (where == "top")
            rc.moveTop(0);
        return rc;
    };
    QTRY_COMPARE(WindowLook::shownRect(m_pTool.get()), expected());
    // It was mapped at that size: a bar that changes size once shown jumps
    // from under a click on its tools.
    QCOMPARE(m_pTool->nResizesShown, 0);
    // The bar belongs to the selection: it is kept above it.
    // (The server restacks it over the selection a moment after it is
    // placed.)
    const QRect shown = WindowLook::shownRect(m_pTool.get());
    QTRY_VERIFY(QApplication::widgetAt(shown.center()) && QApplication::widgetAt(shown.center())->window() == m_pTool.get());
}

void tst_SnapshotRoad::drawingIsInTheFileNotTheLaterScreen_data()
{
    QTest::addColumn<QString>("tool");
    QTest::newRow("rectangle") << "btnRect";
    QTest::newRow("text") << "btnText";
}

void tst_SnapshotRoad::drawingIsInTheFileNotTheLaterScreen()
{
    QFETCH(QString, tool);
    const QRect area(300, 200, 500, 400);
    QVERIFY(startTool());
    // What changes on the screen from now on is not in the picture.
    m_windows.setColour(0, kChanged);
    QVERIFY(selectArea(area));
    QTRY_VERIFY(m_pTool->isVisible());
    QVERIFY(clickButton(qPrintable(tool)));
    const bool bText = tool == "btnText";
    QTRY_COMPARE(m_pTool->toolbar()->getCurrentTool(), int(bText ? CanvasShape_Text : CanvasShape_Rectangle));
    if (bText) {
        QVERIFY(xdo({"mousemove", "400", "480", "sleep", "0.2", "click", "1"}));
        QVERIFY(xdoType("WWWW"));
        // The letters show over the selection before it is saved.
        QTRY_VERIFY_WITH_TIMEOUT(inkOnScreen(QRect(395, 470, 125, 50), kPattern) > 50, 15000);
    } else {
        QVERIFY(drag(QPoint(350, 250), QPoint(550, 400)));
        QTRY_VERIFY_WITH_TIMEOUT(m_pTool->findChild<QWidget *>("btnUndo")->isEnabled(), 15000);
    }
    // Saved as the paint-program link does, under the proposed name: an
    // open text box is part of the picture.
    emit m_pTool->toolbar()->openMSpaint();
    QTRY_COMPARE_WITH_TIMEOUT(m_pFinished->count(), 1, 15000);
    QCOMPARE(shots().size(), 1);
    const QImage image = readBack(m_host.folder + "/" + shots().first());
    QCOMPARE(image.size(), area.size());
    const auto at = [&](int x, int y) { return image.pixel(QPoint(x, y) - area.topLeft()); };
    // The screen as it was, away from the drawing.
    QVERIFY2(near(at(700, 250), kPattern), qPrintable(QString::number(at(700, 250), 16)));
    if (bText) {
        const int nInk = inkInPicture(image, QRect(395, 470, 125, 50).translated(-area.topLeft()), kPattern);
        QVERIFY2(nInk > 50, qPrintable(QString::number(nInk)));
    } else {
        // The rectangle's left edge and its untouched inside.
        QVERIFY2(!near(at(350, 320), kPattern), qPrintable(QString::number(at(350, 320), 16)));
        QVERIFY2(near(at(450, 320), kPattern), qPrintable(QString::number(at(450, 320), 16)));
    }
    // The screen itself did change meanwhile.
    QTRY_VERIFY(near(QGuiApplication::primaryScreen()->grabWindow(0, 700, 250, 1, 1).toImage().pixel(0, 0), kChanged));
}

void tst_SnapshotRoad::twoToolsInOneShot_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("undone"); // the first drawing undone before the second tool
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("monitor");
    QTest::newRow("rectangle, then an ellipse") << "btnRect" << false << "btnMoreShape" << 0;
    QTest::newRow("rectangle, then a callout") << "btnRect" << false << "btnNumber" << 0;
    QTest::newRow("rectangle, then a text") << "btnRect" << false << "btnText" << 0;
    // Through the shapes pop-up of the more-shapes button's arrow.
    QTest::newRow("rectangle, then an arrow from the pop-up") << "btnRect" << false << "btnArrow" << 0;
    QTest::newRow("rectangle, then an ellipse from the pop-up") << "btnRect" << false << "btnEclips" << 0;
    QTest::newRow("pencil from the pop-up, then a rectangle") << "btnBrush" << false << "btnRect" << 0;
    // The text box still open when the next tool is picked.
    QTest::newRow("text, then a rectangle") << "btnText" << false << "btnRect" << 0;
    QTest::newRow("rectangle undone, then a text") << "btnRect" << true << "btnText" << 0;
    QTest::newRow("on the second monitor: rectangle, then an arrow from the pop-up")
        << "btnRect" << false << "btnArrow" << 1;
}

// Picks a tool by its button or, for the pop-up's entries, through the
// more-shapes button's arrow, and waits until it is the current one.
bool tst_SnapshotRoad::pickTool(const QString &strTool)
{
    const int nBefore = m_pTool->toolbar()->getCurrentTool();
    if (m_pTool->findChild<QWidget *>(strTool)) {
        if (!clickButton(qPrintable(strTool)))
            return false;
    } else {
        // The pop-up runs a loop of its own: its entry is clicked from there.
        m_pScript = std::make_unique<UiScript>();
        m_pScript->add("the shapes pop-up", [strTool] {
            QWidget *pEntry = visibleChild(strTool);
            return pEntry && xdoClick(WindowLook::serverPoint(pEntry, pEntry->rect().center()));
        }, 15000);
        m_pScript->start();
        auto *pMore = m_pTool->findChild<QWidget *>("btnMoreShape");
        if (!xdoClick(WindowLook::serverPoint(pMore, QPoint(pMore->width() - 4, pMore->height() / 2))))
            return false;
        if (!QTest::qWaitFor([&] { return m_pScript->isDone(); }, 20000) || !m_pScript->failure().isEmpty())
            return false;
        if (!QTest::qWaitFor([&] { return !visibleChild(strTool); }, 5000))
            return false;
    }
    return QTest::qWaitFor([&] {
        const int nTool = m_pTool->toolbar()->getCurrentTool();
        return nTool != 0 && nTool != nBefore;
    }, 5000);
}

// Draws with the current tool inside rc (desktop coordinates) and waits for
// its ink on the screen.
bool tst_SnapshotRoad::drawWith(const QString &strTool, const QRect &rc, quint32 back)
{
    if (strTool == "btnText") {
        if (!xdo({"mousemove", QString::number(rc.left() + 10), QString::number(rc.top() + 30), "sleep", "0.2",
                "click", "1"})
            || !xdoType("WWWW"))
            return false;
        // The letters themselves, inside the box's frame.
        const QRect letters(rc.left() + 14, rc.top() + 34, 40, 10);
        return QTest::qWaitFor([&] { return inkOnScreen(letters, back) > 60; }, 15000);
    }
    if (strTool == "btnNumber") {
        if (!xdo({"mousemove", QString::number(rc.center().x()), QString::number(rc.center().y()), "sleep", "0.2",
                "click", "1"}))
            return false;
    } else if (!drag(rc.topLeft() + QPoint(10, 10), rc.bottomRight() - QPoint(20, 20))) {
        return false;
    }
    return QTest::qWaitFor([&] { return inkOnScreen(rc, back) > 50; }, 15000);
}

// A tool picked after a first drawing still draws: both are in the file
// (or only the second, the first undone).
void tst_SnapshotRoad::twoToolsInOneShot()
{
    QFETCH(QString, first);
    QFETCH(bool, undone);
    QFETCH(QString, second);
    QFETCH(int, monitor);
    // The second monitor's desktop is plain.
    const QPoint offset(monitor * 1920, 0);
    const quint32 back = monitor ? kDesktop : kPattern;
    const QRect area = QRect(300, 200, 600, 400).translated(offset);
    const QRect rcFirst = QRect(340, 240, 150, 150).translated(offset);
    const QRect rcSecond = QRect(650, 300, 150, 150).translated(offset);
    QVERIFY(startTool());
    QVERIFY(selectArea(area));
    QTRY_VERIFY(m_pTool->isVisible());
    QVERIFY(pickTool(first));
    QVERIFY(drawWith(first, rcFirst, back));
    if (undone) {
        // A text box is open until it is left: undo is offered once a
        // drawing is whole.
        auto *pUndo = m_pTool->findChild<QWidget *>("btnUndo");
        QTRY_VERIFY_WITH_TIMEOUT(pUndo->isEnabled(), 15000);
        QVERIFY(clickButton("btnUndo"));
        QTRY_COMPARE_WITH_TIMEOUT(inkOnScreen(rcFirst, back), 0, 15000);
    }
    QVERIFY(pickTool(second));
    QVERIFY2(drawWith(second, rcSecond, back), "the second tool drew nothing");
    // The pointer went from the more-shapes button to its pop-up and on to
    // the picture: the button shows no hover shade.
    auto *pMore = m_pTool->findChild<QToolButton *>("btnMoreShape");
    QTRY_VERIFY(!pMore->underMouse());
    emit m_pTool->toolbar()->openMSpaint();
    QTRY_COMPARE_WITH_TIMEOUT(m_pFinished->count(), 1, 15000);
    const QImage image = readBack(m_host.folder + "/" + shots().value(0));
    QCOMPARE(image.size(), area.size());
    const auto inkIn = [&](const QRect &rc) { return inkInPicture(image, rc.translated(-area.topLeft()), back); };
    QVERIFY2(undone ? inkIn(rcFirst) == 0 : inkIn(rcFirst) > 50, qPrintable(QString::number(inkIn(rcFirst))));
    QVERIFY2(inkIn(rcSecond) > 50, qPrintable(QString::number(inkIn(rcSecond))));
}

// The callout tool's options widen the bar. The tools stay where they were
// on the screen, so the next tool is clicked where the user saw it: a
// rectangle, a callout, then a text, all three in the file.
void tst_SnapshotRoad::toolsStayWhereThePointerIs()
{
    const QRect area(300, 200, 600, 400);
    QVERIFY(startTool());
    QVERIFY(selectArea(area));
    QTRY_VERIFY(m_pTool->isVisible());
    // The bar settled beside the selection, right edges aligned.
    QTRY_COMPARE(WindowLook::shownRect(m_pTool.get()).right(), area.right());
    QVERIFY(drawRectangle(QPoint(350, 250), QPoint(450, 350)));
    auto *pText = m_pTool->findChild<QWidget *>("btnText");
    auto *pOptions = m_pTool->findChild<QWidget *>("sbFromNumber");
    QVERIFY(pText && pOptions && !pOptions->isVisible());
    const int nWidthBefore = WindowLook::shownRect(m_pTool.get()).width();
    const QPoint ptText = WindowLook::serverPoint(pText, pText->rect().center());
    QVERIFY(clickButton("btnNumber"));
    QTRY_COMPARE(m_pTool->toolbar()->getCurrentTool(), int(CanvasShape_Number));
    // The options shown and the server showing the bar at its new width.
    QTRY_VERIFY(pOptions->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(WindowLook::shownRect(m_pTool.get()).width() > nWidthBefore
            && WindowLook::shownRect(m_pTool.get()).size() == m_pTool->frameGeometry().size(),
        15000);
    QVERIFY(xdo({"mousemove", "720", "370", "sleep", "0.2", "click", "1"}));
    QTRY_VERIFY_WITH_TIMEOUT(inkOnScreen(QRect(690, 340, 60, 60), kPattern) > 50, 15000);
    // Some time for a late move of the bar before the text tool is clicked
    // where it was.
    QTest::qWait(500);
    QCOMPARE(WindowLook::serverPoint(pText, pText->rect().center()), ptText);
    QVERIFY(xdoClick(ptText));
    QTRY_COMPARE(m_pTool->toolbar()->getCurrentTool(), int(CanvasShape_Text));
    QVERIFY(xdo({"mousemove", "500", "480", "sleep", "0.2", "click", "1"}));
    QVERIFY(xdoType("WWWW"));
    QTRY_VERIFY_WITH_TIMEOUT(inkOnScreen(QRect(504, 484, 40, 10), kPattern) > 60, 15000);
    const QImage image = saveAndReadBack();
    QCOMPARE(image.size(), area.size());
    const auto inkIn = [&](const QRect &rc) { return inkInPicture(image, rc.translated(-area.topLeft()), kPattern); };
    QVERIFY(!near(image.pixel(QPoint(350, 300) - area.topLeft()), kPattern));
    QVERIFY2(inkIn(QRect(690, 340, 60, 60)) > 50, "the callout");
    QVERIFY2(inkIn(QRect(504, 484, 40, 10)) > 60, "the text");
}

bool tst_SnapshotRoad::drawRectangle(const QPoint &from, const QPoint &to)
{
    auto *pUndo = m_pTool->findChild<QWidget *>("btnUndo");
    if (m_pTool->toolbar()->getCurrentTool() != CanvasShape_Rectangle && !clickButton("btnRect"))
        return false;
    if (!QTest::qWaitFor([&] { return m_pTool->toolbar()->getCurrentTool() == CanvasShape_Rectangle; }, 5000))
        return false;
    const bool bUndoBefore = pUndo->isEnabled();
    if (!drag(from, to))
        return false;
    return bUndoBefore || QTest::qWaitFor([&] { return pUndo->isEnabled(); }, 15000);
}

QImage tst_SnapshotRoad::saveAndReadBack()
{
    emit m_pTool->toolbar()->openMSpaint();
    if (!QTest::qWaitFor([&] { return m_pFinished->count() == 1; }, 15000))
        return QImage();
    return readBack(m_host.folder + "/" + shots().value(0));
}

void tst_SnapshotRoad::clearAsksFirst_data()
{
    QTest::addColumn<bool>("remembered"); // "Don't remind me" ticked before
    QTest::addColumn<QString>("answer"); // the prompt's button; empty: no prompt
    QTest::addColumn<bool>("cleared");
    QTest::newRow("cancelled") << false << "btnCancel" << false;
    QTest::newRow("confirmed") << false << "btnOK" << true;
    QTest::newRow("not asked again") << true << "" << true;
}

void tst_SnapshotRoad::clearAsksFirst()
{
    QFETCH(bool, remembered);
    QFETCH(QString, answer);
    QFETCH(bool, cleared);
    YkSettings::instance()->setApplicationParam("Remind/CanvasClear", remembered);
    const QRect area(300, 200, 400, 300);
    QVERIFY(startTool());
    QVERIFY(selectArea(area));
    QTRY_VERIFY(m_pTool->isVisible());
    QVERIFY(drawRectangle(QPoint(350, 250), QPoint(450, 350)));
    bool bAsked = false;
    m_pScript = std::make_unique<UiScript>();
    if (!answer.isEmpty()) {
        m_pScript->add("the clear prompt", [&] {
            auto *pPrompt = m_pTool->findChild<DlgWarningRemind *>();
            if (!pPrompt || !pPrompt->isVisible() || !QTest::qWaitForWindowExposed(pPrompt, 100))
                return false;
            auto *pButton = pPrompt->findChild<QWidget *>(answer);
            bAsked = pButton && xdoClick(WindowLook::serverPoint(pButton, pButton->rect().center()));
            return true;
        }, 15000);
    }
    m_pScript->start();
    QVERIFY(clickButton("btnClear"));
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget() && (answer.isEmpty() || bAsked), 15000);
    // The canvas says what it holds now.
    QTRY_COMPARE(m_pTool->findChild<QWidget *>("btnClear")->isEnabled(), !cleared);
    const QImage image = saveAndReadBack();
    QCOMPARE(image.size(), area.size());
    const QRgb edge = image.pixel(QPoint(350, 300) - area.topLeft());
    QVERIFY2(near(edge, kPattern) == cleared, qPrintable(QString::number(edge, 16)));
    YkSettings::instance()->setApplicationParam("Remind/CanvasClear", false);
}

void tst_SnapshotRoad::pictureThatDoesNotLoad_data()
{
    QTest::addColumn<QByteArray>("content"); // of the chosen file
    QTest::addColumn<bool>("refused");
    QImage good(40, 30, QImage::Format_RGB32);
    good.fill(QColor(QRgb(kChanged)));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    good.save(&buffer, "PNG");
    QTest::newRow("a picture") << png << false;
    QTest::newRow("text named .png") << QByteArray("not a picture at all\n") << true;
    QTest::newRow("truncated picture") << png.left(png.size() / 2) << true;
}

// The image tool with a picture the canvas cannot read: the user is told and
// the tool stays.
void tst_SnapshotRoad::pictureThatDoesNotLoad()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, refused);
    const QString strPicture = m_dir.filePath(QString("picture-%1.png").arg(QTest::currentDataTag()).replace(' ', '-'));
    QFile file(strPicture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QVERIFY(startTool());
    QVERIFY(selectArea(QRect(300, 200, 400, 300)));
    QTRY_VERIFY(m_pTool->isVisible());
    QVERIFY(clickButton("btnPicture"));
    QString strWarning;
    m_pScript = std::make_unique<UiScript>();
    m_pScript->add("the file dialog", [&] {
        QFileDialog *pDialog = shownFileDialog();
        if (!pDialog || !pDialog->isActiveWindow())
            return false;
        xdoType(strPicture);
        xdoKeys({"Return"});
        return true;
    }, 15000);
    if (refused) {
        m_pScript->add("the warning", [&] {
            auto *pBox = qobject_cast<YkMessageBox *>(QApplication::activeModalWidget());
            if (!pBox || !pBox->isActiveWindow())
                return false;
            strWarning = pBox->labelInfo();
            xdoKeys({"Return"});
            return true;
        }, 15000);
    }
    m_pScript->start();
    QTRY_VERIFY(m_pTool->findChild<QWidget *>("btnSelectPicture")->isVisible());
    QVERIFY(clickButton("btnSelectPicture"));
    QTRY_COMPARE_WITH_TIMEOUT(m_pTool->toolbar()->getPicturePath(), strPicture, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget() && (!refused || !strWarning.isEmpty()), 15000);
    QCOMPARE(strWarning.isEmpty(), !refused);
    if (refused)
        QCOMPARE(strWarning, QString("Failed to load the image. Please check whether the image is standard."));
    // The tool stays, its picture intact.
    QVERIFY(m_pTool->isVisible());
    QVERIFY(overlay());
    QCOMPARE(m_pFinished->count(), 0);
    if (refused)
        return;
    // The good picture is placed where the user clicks.
    QVERIFY(xdo({"mousemove", "500", "350", "sleep", "0.2", "click", "1"}));
    QTRY_VERIFY_WITH_TIMEOUT(inkOnScreen(QRect(490, 345, 20, 10), kPattern) > 100, 15000);
}

// Each blur level chosen before drawing a box gives its own blur: the
// stripes under a stronger one keep less of their contrast.
void tst_SnapshotRoad::blurLevelsDiffer()
{
    // Stripes 12 pixels wide over the pattern window.
    for (int x = 0; x < 600; x += 24)
        m_windows.setColour(0, kChanged, QRect(x, 0, 12, 500));
    QTRY_VERIFY_WITH_TIMEOUT(inkOnScreen(QRect(200, 150, 600, 1), kPattern) == 300, 15000);
    const QRect area(250, 200, 500, 300);
    QVERIFY(startTool());
    QVERIFY(selectArea(area));
    QTRY_VERIFY(m_pTool->isVisible());
    QVERIFY(clickButton("btnBlur"));
    QTRY_COMPARE(m_pTool->toolbar()->getCurrentTool(), int(CanvasShape_Blur));
    QVERIFY(clickButton("btnBoxSelect"));
    auto *pSlider = m_pTool->findChild<QSlider *>("sliderBlur");
    QVERIFY(pSlider);
    const QList<int> levels = {1, 4, 16};
    for (int i = 0; i < levels.size(); ++i) {
        pSlider->setValue(levels[i]);
        const QRect probe(300 + i * 160, 320, 60, 1);
        const int nSharp = inkOnScreen(probe, kPattern);
        QVERIFY(drag(QPoint(270 + i * 160, 250), QPoint(390 + i * 160, 400)));
        // The next box is drawn once this one shows.
        QTRY_VERIFY_WITH_TIMEOUT(inkOnScreen(probe, kPattern) != nSharp, 15000);
    }
    const QImage image = saveAndReadBack();
    QCOMPARE(image.size(), area.size());
    m_windows.setColour(0, kPattern);
    // The spread of the green along 80 pixels of a row (desktop coordinates).
    const auto spread = [&](int nLeft, int y) {
        double dSum = 0, dSquares = 0;
        for (int x = nLeft; x < nLeft + 80; ++x) {
            const int g = qGreen(image.pixel(QPoint(x, y) - area.topLeft()));
            dSum += g;
            dSquares += double(g) * g;
        }
        return std::sqrt(std::max(0.0, dSquares / 80 - (dSum / 80) * (dSum / 80)));
    };
    const double dSharp = spread(290, 450); // under the boxes: the stripes as they are
    const double d1 = spread(290, 320), d4 = spread(450, 320), d16 = spread(610, 320);
    const QString strFigures = QString("sharp %1, level 1 %2, 4 %3, 16 %4").arg(dSharp).arg(d1).arg(d4).arg(d16);
    QVERIFY2(dSharp > d1 + 1 && d1 > d4 + 1 && d4 > d16 + 1, qPrintable(strFigures));
    QTRY_COMPARE_WITH_TIMEOUT(inkOnScreen(QRect(200, 150, 600, 1), kPattern), 0, 15000);
}

void tst_SnapshotRoad::clickTakesTheWindowUnderThePointer()
{
    const QRect frame = WindowSystem::instance()->frameGeometry(WId(m_windows.id(0)));
    QVERIFY(startTool());
    QVERIFY(xdo({"mousemove", "600", "500", "sleep", "0.2", "click", "1"}));
    QTRY_COMPARE_WITH_TIMEOUT(m_pTool->completed.size(), 1, 15000);
    const QRect rc = m_pTool->completed.last().second;
    QCOMPARE(QRect(QPoint(rc.left(), rc.top()), QPoint(rc.right() - 1, rc.bottom() - 1)), frame);
    emit m_pTool->toolbar()->openMSpaint();
    QTRY_COMPARE_WITH_TIMEOUT(m_pFinished->count(), 1, 15000);
    QCOMPARE(QImage(m_host.folder + "/" + shots().value(0)).size(), frame.size());
}

void tst_SnapshotRoad::fullScreenTakesTheDisplay()
{
    QVERIFY(startTool());
    QVERIFY(selectArea(QRect(2200, 300, 300, 200)));
    QTRY_VERIFY(m_pTool->isVisible());
    QVERIFY(clickButton("btnFull"));
    QTRY_COMPARE_WITH_TIMEOUT(m_pTool->completed.size(), 2, 15000);
    QCOMPARE(m_pTool->completed.last().first, 1);
    emit m_pTool->toolbar()->openMSpaint();
    QTRY_COMPARE_WITH_TIMEOUT(m_pFinished->count(), 1, 15000);
    QCOMPARE(QImage(m_host.folder + "/" + shots().value(0)).size(), QSize(1920, 1080));
}

void tst_SnapshotRoad::saveAsNames_data()
{
    QTest::addColumn<QString>("typed"); // empty: the dialog is cancelled
    QTest::addColumn<QByteArray>("format"); // empty: nothing is written
    QTest::newRow("JPEG in capitals") << "shot.JPEG" << QByteArray("jpeg");
    QTest::newRow("Png in mixed case") << "shot.Png" << QByteArray("png");
    QTest::newRow("ending in xpng") << "shotxpng" << QByteArray("png");
    QTest::newRow("GIF") << "shot.gif" << QByteArray("gif");
    QTest::newRow("TIFF") << "shot.tiff" << QByteArray("tiff");
    QTest::newRow("BMP") << "shot.bmp" << QByteArray("bmp");
    QTest::newRow("unknown suffix") << "shot.xyz" << QByteArray();
    QTest::newRow("cancelled") << "" << QByteArray();
}

void tst_SnapshotRoad::saveAsNames()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, format);
    const QRect area(400, 300, 320, 240);
    QVERIFY(startTool());
    QVERIFY(selectArea(area));
    QTRY_VERIFY(m_pTool->isVisible());
    const QString strPath = m_dir.path() + "/other/" + typed;
    QDir().mkpath(m_dir.path() + "/other");
    bool bDialogSeen = false;
    whenFileDialog([&](QFileDialog *) {
        bDialogSeen = true;
        if (typed.isEmpty()) {
            xdoKeys({"Escape"});
            return;
        }
        xdoKeys({"ctrl+a"});
        xdoType(strPath);
        xdoKeys({"Return"});
    });
    QVERIFY(clickButton("btnSaveToDisc"));
    if (format.isEmpty()) {
        // The tool stays, fully usable; nothing was written.
        QTRY_VERIFY_WITH_TIMEOUT(bDialogSeen && !QApplication::activeModalWidget(), 15000);
        QVERIFY(m_pTool->isVisible());
        QCOMPARE(m_pFinished->count(), 0);
        QVERIFY(QDir(m_dir.path() + "/other").entryList(QDir::Files).isEmpty());
        QCOMPARE(m_host.storedFolder, typed.isEmpty() ? QString() : m_dir.path() + "/other");
        QVERIFY(clickButton("btnClose"));
        QTRY_COMPARE(m_pFinished->count(), 1);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_pFinished->count(), 1, 15000);
    QImageReader reader(strPath);
    QCOMPARE(reader.format(), format);
    QCOMPARE(reader.size(), area.size());
    QCOMPARE(HistoryFileUtils::loadAll().value(0).filePath, strPath);
    QFile::remove(strPath);
}

void tst_SnapshotRoad::failedWriteKeepsTheTool()
{
    const int nRecords = HistoryFileUtils::loadAll().size();
    // A folder nobody can write into, root included: a file holds the name
    // of the folder above it.
    QFile blocker(m_dir.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_host.folder = blocker.fileName() + "/shots";
    QVERIFY(startTool());
    QVERIFY(selectArea(QRect(300, 200, 200, 100)));
    QTRY_VERIFY(m_pTool->isVisible());
    emit m_pTool->toolbar()->openMSpaint();
    QTRY_COMPARE(m_host.warnings.size(), 1);
    QVERIFY(m_host.warnings.first().contains(m_host.folder));
    QVERIFY(m_opener.opened.isEmpty());
    QCOMPARE(HistoryFileUtils::loadAll().size(), nRecords);
    // The picture is still there: a second try elsewhere keeps it.
    QVERIFY(m_pTool->isVisible());
    QVERIFY(overlay());
    QCOMPARE(m_pFinished->count(), 0);
    QVERIFY(blocker.remove());
    m_host.folder = m_dir.path() + "/shots";
    emit m_pTool->toolbar()->openMSpaint();
    QTRY_COMPARE_WITH_TIMEOUT(m_pFinished->count(), 1, 15000);
    QCOMPARE(QImage(m_host.folder + "/" + shots().value(0)).size(), QSize(200, 100));
}

void tst_SnapshotRoad::longPathIsRefused_data()
{
    QTest::addColumn<bool>("saveAs"); // typed in Save as; else the screenshots folder's default name
    QTest::newRow("typed in Save as") << true;
    QTest::newRow("the screenshots folder") << false;
}

// A path longer than the engine takes would be cut into another name: it is
// refused with a message, nothing is written or recorded, and the tool and
// its picture stay for a shorter one.
void tst_SnapshotRoad::longPathIsRefused()
{
    QFETCH(bool, saveAs);
    const int nRecords = HistoryFileUtils::loadAll().size();
    QString strDeep = m_dir.path() + "/deep";
    while (strDeep.size() < 245)
        strDeep += "/abcdefghijklmnopqrstuvwxyz";
    QVERIFY(QDir().mkpath(strDeep));
    const QString strTyped = strDeep + "/a-screenshot-with-a-long-name.png";
    QVERIFY(strTyped.size() > 259);
    QVERIFY(startTool());
    QVERIFY(selectArea(QRect(300, 200, 300, 200)));
    QTRY_VERIFY(m_pTool->isVisible());
    if (saveAs) {
        whenFileDialog([&](QFileDialog *) {
            xdoKeys({"ctrl+a"});
            xdoType(strTyped);
            xdoKeys({"Return"});
        });
        QVERIFY(clickButton("btnSaveToDisc"));
    } else {
        m_host.folder = strDeep;
        emit m_pTool->toolbar()->openMSpaint();
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_host.warnings.size(), 1, 30000);
    QVERIFY2(m_host.warnings.first().contains("259"), qPrintable(m_host.warnings.first()));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(m_pTool->isVisible());
    QVERIFY(overlay());
    QCOMPARE(m_pFinished->count(), 0);
    QVERIFY(m_opener.opened.isEmpty());
    QCOMPARE(HistoryFileUtils::loadAll().size(), nRecords);
    QCOMPARE(m_host.storedFolder, QString());
    // Nothing anywhere under the folders, cut or whole.
    QDirIterator it(m_dir.path() + "/deep", QDir::Files, QDirIterator::Subdirectories);
    QVERIFY2(!it.hasNext(), qPrintable(it.hasNext() ? it.next() : QString()));
    // A shorter place still takes the picture.
    m_host.folder = m_dir.path() + "/shots";
    emit m_pTool->toolbar()->openMSpaint();
    QTRY_COMPARE_WITH_TIMEOUT(m_pFinished->count(), 1, 15000);
    QCOMPARE(QImage(m_host.folder + "/" + shots().value(0)).size(), QSize(300, 200));
}

void tst_SnapshotRoad::copyLeavesThePictureOnTheClipboard()
{
    const QRect area(500, 400, 240, 160);
    const QImage before = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(),
        area.height()).toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(startTool());
    QVERIFY(selectArea(area));
    QTRY_VERIFY(m_pTool->isVisible());
    QVERIFY(clickButton("btnCopy"));
    QTRY_COMPARE_WITH_TIMEOUT(m_pFinished->count(), 1, 15000);
    QVERIFY(shots().isEmpty());
    // Another program reads it.
    const QString strOut = m_dir.filePath("clipboard.png");
    QProcess reader;
    reader.start(QCoreApplication::applicationFilePath(), {"--clipboard-to", strOut});
    QTRY_VERIFY_WITH_TIMEOUT(reader.state() == QProcess::NotRunning, 20000);
    QCOMPARE(reader.exitCode(), 0);
    QCOMPARE(readBack(strOut), before);
}

void tst_SnapshotRoad::pinShowsThePicture()
{
    QVERIFY(startTool());
    std::unique_ptr<DlgPaintToScreen> pPin;
    connect(m_pTool.get(), &DlgSnapshot::paintToScreen, this, [&](const QImage &image) {
        pPin = std::make_unique<DlgPaintToScreen>(nullptr);
        pPin->setImage(image);
        pPin->move(1000, 100);
        pPin->show();
    });
    QVERIFY(selectArea(QRect(200, 200, 640, 480)));
    QTRY_VERIFY(m_pTool->isVisible());
    QVERIFY(clickButton("btnPainToScreen"));
    QTRY_COMPARE_WITH_TIMEOUT(m_pFinished->count(), 1, 15000);
    QVERIFY(pPin);
    QVERIFY(QTest::qWaitForWindowExposed(pPin.get()));
    QCOMPARE(pPin->size(), QSize(658, 498));
    QCOMPARE(pPin->image().size(), QSize(640, 480));
    // The picture passed through no file that stays (none in the logs).
    QVERIFY(!QFile::exists(YkResourceMgr::instance()->logsDir() + "/paintToScreen.png"));
    QTRY_VERIFY(!overlay());
    auto *pClose = pPin->findChild<QToolButton *>("btnClose");
    QVERIFY(!pClose->isVisible());
    const QRect shown = WindowLook::shownRect(pPin.get());
    QVERIFY(xdo({"mousemove", QString::number(shown.center().x()), QString::number(shown.center().y())}));
    QTRY_VERIFY(pClose->isVisible());
    // It sits in the top-right corner of the picture.
    const QPoint ptClose = WindowLook::serverPoint(pClose, pClose->rect().center());
    QVERIFY(ptClose.x() > shown.center().x() && ptClose.y() < shown.center().y());
    QVERIFY(xdo({"mousemove", "100", "1000"}));
    QTRY_VERIFY(!pClose->isVisible());
    QVERIFY(xdo({"mousemove", QString::number(shown.center().x()), QString::number(shown.center().y())}));
    QTRY_VERIFY(pClose->isVisible());
    QSignalSpy closed(pPin.get(), &QDialog::finished);
    QVERIFY(xdoClick(ptClose));
    QTRY_COMPARE(closed.count(), 1);
    QVERIFY(!pPin->isVisible());
    // The small one keeps its size whatever it shows.
    DlgPaintToScreen small(nullptr, true);
    small.setImage(QImage(640, 480, QImage::Format_RGB32));
    QCOMPARE(small.size(), QSize(70, 70));
}

void tst_SnapshotRoad::paintLinkHandsTheFileOver()
{
    ParameterInfo::instance()->setImageFormat(ImageFormat_Jpg);
    QVERIFY(startTool());
    QVERIFY(selectArea(QRect(300, 300, 300, 200)));
    QTRY_VERIFY(m_pTool->isVisible());
    emit m_pTool->toolbar()->openMSpaint();
    QTRY_COMPARE_WITH_TIMEOUT(m_pFinished->count(), 1, 15000);
    QCOMPARE(shots().size(), 1);
    QVERIFY(shots().first().endsWith(".jpg"));
    const QString strPath = m_host.folder + "/" + shots().first();
    QCOMPARE(m_opener.opened, QStringList({strPath}));
    QCOMPARE(HistoryFileUtils::loadAll().value(0).filePath, strPath);
    QCOMPARE(HistoryFileUtils::loadAll().value(0).resolution, QString("300*200"));
}

void tst_SnapshotRoad::customAreaWritesThePrivatePicture()
{
    m_pTool = std::make_unique<Tool>();
    m_pFinished = std::make_unique<QSignalSpy>(m_pTool.get(), &QDialog::finished);
    QSignalSpy saved(m_pTool.get(), &DlgSnapshot::cusSnapshotSave);
    m_pTool->setCustomRectMode();
    QVERIFY(!m_pTool->findChild<QWidget *>("btnCopy")->isEnabled());
    QVERIFY(!m_pTool->findChild<QWidget *>("btnPainToScreen")->isEnabled());
    m_pTool->startCapture();
    QTRY_VERIFY_WITH_TIMEOUT(overlay() && overlay()->isActiveWindow(), 15000);
    QVERIFY(drag(QPoint(300, 200), QPoint(900, 600)));
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 15000);
    const QString strPath = saved.first().first().toString();
    QCOMPARE(QFileInfo(strPath).fileName(), QString("cussnapshot.png"));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions folder = QFileInfo(QFileInfo(strPath).path()).permissions();
    QCOMPARE(folder & others, QFile::Permissions());
    QCOMPARE(folder & QFile::ExeOwner, QFile::ExeOwner);
    QCOMPARE(QImage(strPath).size(), QSize(600, 400));
    // No bar, no screenshot, the tool waits for its owner.
    QVERIFY(!m_pTool->isVisible());
    QVERIFY(shots().isEmpty());
    QCOMPARE(m_pFinished->count(), 0);
}

void tst_SnapshotRoad::escapeWaitsForTheSaveDialog()
{
    QVERIFY(startTool());
    QVERIFY(selectArea(QRect(300, 200, 300, 200)));
    QTRY_VERIFY(m_pTool->isVisible());
    bool bStayed = false;
    whenFileDialog([&](QFileDialog *pDialog) {
        // The Esc hotkey while the dialog works on the picture: nothing.
        emit HotkeyManage::instance()->hotkeyPressEvent(HotKeyESC);
        QCoreApplication::processEvents();
        bStayed = m_pFinished->count() == 0 && overlay();
        pDialog->reject();
    });
    QVERIFY(clickButton("btnSaveToDisc"));
    QTRY_VERIFY(bStayed);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(m_pFinished->count(), 0);
    // The global Escape of the key that closed the dialog comes just after
    // it: the tool and its picture stay.
    emit HotkeyManage::instance()->hotkeyPressEvent(HotKeyESC);
    QTest::qWait(200);
    QCOMPARE(m_pFinished->count(), 0);
    QVERIFY(overlay());
    // A later Escape ends the tool.
    QTest::qWait(600);
    emit HotkeyManage::instance()->hotkeyPressEvent(HotKeyESC);
    QTRY_COMPARE(m_pFinished->count(), 1);
    QTRY_VERIFY(!overlay());
}

// The press waits for the selection, not for the bar beside a selection
// not yet drawn: the selection's first frame is painted before the bar is
// made, and the bar is there once a selection is complete.
void tst_SnapshotRoad::selectionShowsBeforeTheBarIsMade()
{
    FirstPaintWatch watch;
    QVERIFY(startTool());
    QTRY_VERIFY(watch.bPainted);
    QVERIFY(!watch.bBarThen);
    QVERIFY(selectArea(QRect(300, 200, 300, 200)));
    QTRY_VERIFY(m_pTool->isVisible());
    QVERIFY(clickButton("btnClose"));
    QTRY_COMPARE(m_pFinished->count(), 1);
    QTRY_VERIFY(!overlay());
}

// Escape at once after the press, before the selection's first frame and
// its bar: the tool ends with its selection.
void tst_SnapshotRoad::escapeBeforeTheBarEndsTheTool()
{
    m_pTool = std::make_unique<Tool>();
    m_pFinished = std::make_unique<QSignalSpy>(m_pTool.get(), &QDialog::finished);
    m_pTool->startCapture();
    emit HotkeyManage::instance()->hotkeyPressEvent(HotKeyESC);
    QTRY_COMPARE(m_pFinished->count(), 1);
    QTRY_VERIFY(!overlay());
}

int main(int argc, char **argv)
{
    // The second program of the clipboard check.
    if (argc == 3 && QByteArray(argv[1]) == "--clipboard-to") {
        QApplication app(argc, argv);
        const QImage image = QApplication::clipboard()->image();
        return !image.isNull() && image.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
    }
    QApplication app(argc, argv);
    tst_SnapshotRoad test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SnapshotRoad.moc"
