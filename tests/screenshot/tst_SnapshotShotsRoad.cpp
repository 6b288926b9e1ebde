// Scrolling-window and pop-up-menu shots, and the bar on a second monitor,
// with the real engine on the test X server, driven through xdotool as a
// user scrolls, presses keys and drags: what the user gets is the tall
// picture or the menu's pixels in a preview with the bar under it, and a
// file. The monitor case runs on two layouts: side by side and one above
// the other (the test's second registration). SNAPSHOT_TEST_DUMP=file.png
// keeps a picture of the screen at the moment a person would look (the
// preview with its bar, the bar beside the moved selection).

#include "TestWindows.h"
#include "UiScript.h"
#include "XdoDrag.h"
#include "annotation/GwColor.h"
#include "engine/EngineApi.h"
#include "hotkeys/HotkeyManage.h"
#include "hotkeys/HotkeyType.h"
#include "os/DesktopOpener.h"
#include "recording/core/RecordHost.h"
#include "screenshot/DlgLongShotPaint.h"
#include "screenshot/DlgSnapshot.h"
#include "screenshot/DlgTopForSnapShot.h"
#include "settings/DeviceQueries.h"
#include "settings/ParameterInfo.h"
#include "support/WindowLook.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/ui/YkMessageBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QTest>
#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QObject>
#include <QPaintEvent>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QRgb>
#include <QShowEvent>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStringLiteral>
#include <QStyleHintReturn>
#include <QStyleOption>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace {

class Host : public RecordHost
{
public:
    QString folder;
    QStringList warnings;
    QString screenshotsFolder() override { return folder; }
    void setScreenshotsFolder(const QString &) override {}
    void warning(QWidget *, const QString &strText) override { warnings << strText; }
    QString defaultFontFamily() override { return "DejaVu Sans"; }
};

class Opener : public DesktopOpener
{
public:
    bool openPath(const QString &) override { return true; }
};

constexpr int kRowHeight = 24;
constexpr int kViewWidth = 360;
constexpr int kViewHeight = 400;
constexpr int kSpaceStep = 150;
const QRgb kMenuColour = qRgb(0xc0, 0x30, 0x50);
const QRgb kLitColour = qRgb(0x30, 0xc0, 0x50); // the entry under the pointer

QRgb rowColour(int row)
{
    return qRgb(40 + (row % 10) * 20, 40 + ((row / 10) % 10) * 20, 40 + (row / 100) * 25);
}

// Rows of their own colour each, numbered.
class RowsWidget : public QWidget
{
public:
    explicit RowsWidget(int nRows)
        : m_nRows(nRows)
    {
        setFixedSize(kViewWidth, nRows * kRowHeight);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        for (int row = qMax(0, event->rect().top() / kRowHeight);
             row <= qMin(m_nRows - 1, event->rect().bottom() / kRowHeight); ++row) {
            const QRect rc(0, row * kRowHeight, width(), kRowHeight);
            painter.fillRect(rc, QColor(rowColour(row)));
            painter.setPen(Qt::white);
            painter.drawText(rc.adjusted(40, 0, 0, 0), Qt::AlignVCenter, QStringLiteral("Row %1").arg(row));
        }
    }

private:
    const int m_nRows;
};

// A long list a user scrolls with the wheel or Space (a page's step).
class RowList : public QScrollArea
{
public:
    RowList()
    {
        setWindowFlags(Qt::FramelessWindowHint);
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidget(new RowsWidget(200));
        verticalScrollBar()->setSingleStep(20);
        viewport()->setFixedSize(kViewWidth, kViewHeight);
        setFixedSize(kViewWidth + verticalScrollBar()->sizeHint().width(), kViewHeight);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Space)
            verticalScrollBar()->setValue(verticalScrollBar()->value() + kSpaceStep);
        else
            QScrollArea::keyPressEvent(event);
    }
};

// The tool as the owner sees it: when its bar was shown.
class Tool : public DlgSnapshot
{
public:
    int nShown = 0;
    int nShownBeforePreview = 0;

protected:
    void showEvent(QShowEvent *event) override
    {
        ++nShown;
        if (!findPreview())
            ++nShownBeforePreview;
        DlgSnapshot::showEvent(event);
    }

public:
    static DlgLongShotPaint *findPreview()
    {
        for (QWidget *pWidget : QApplication::topLevelWidgets()) {
            if (auto *pPreview = qobject_cast<DlgLongShotPaint *>(pWidget); pPreview && pPreview->isVisible())
                return pPreview;
        }
        return nullptr;
    }
};

QWidget *overlay()
{
    for (QWidget *pWidget : QApplication::topLevelWidgets()) {
        if (pWidget->objectName() == "DelmorraSelection" && pWidget->isVisible())
            return pWidget;
    }
    return nullptr;
}

DlgTopForSnapShot *strip()
{
    for (QWidget *pWidget : QApplication::topLevelWidgets()) {
        if (auto *pStrip = qobject_cast<DlgTopForSnapShot *>(pWidget); pStrip && pStrip->isVisible())
            return pStrip;
    }
    return nullptr;
}

bool isNear(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 16 && qAbs(qGreen(a) - qGreen(b)) < 16 && qAbs(qBlue(a) - qBlue(b)) < 16;
}

// The share of a picture's pixels near one colour.
double shareOf(const QImage &image, QRgb rgb)
{
    if (image.isNull())
        return 0;
    int nNear = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            nNear += isNear(image.pixel(x, y), rgb) ? 1 : 0;
    return double(nNear) / (image.width() * image.height());
}

// The display (desktop coordinates) as the engine reports it.
QRect displayRect(int index)
{
    const DisplayInfo *info = scGetDisplayInfo(index);
    return info ? QRect(info->monitor.left, info->monitor.top, info->monitor.width(), info->monitor.height()) : QRect();
}

} // namespace

class tst_SnapshotShotsRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void barStaysOnItsMonitor_data();
    void barStaysOnItsMonitor();
    void escapeCompletesAScrollByHand_data();
    void escapeCompletesAScrollByHand();
    void spaceTakesTheMenuBeforeItCloses();
    void menuShotWithoutPictureSaysSo();

private:
    Tool *startTool(void (DlgSnapshot::*start)());
    // Waits for a modal message of the tool, notes its text and closes it.
    void whenMessage(QString *pText);
    QStringList shots() const { return QDir(m_host.folder).entryList({"Snapshot_*"}, QDir::Files); }

    QTemporaryDir m_dir;
    Host m_host;
    Opener m_opener;
    std::unique_ptr<Tool> m_pTool;
    std::unique_ptr<QSignalSpy> m_pFinished;
    std::unique_ptr<UiScript> m_pScript;
    std::unique_ptr<RowList> m_pList;
};

void tst_SnapshotShotsRoad::initTestCase()
{
    QVERIFY(m_dir.isValid());
    RecordHost::setInstance(&m_host);
    DesktopOpener::setInstance(&m_opener);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("light"));
    char16_t empty[kScFilePathLen] = {};
    QCOMPARE(scInit(empty, empty, nullptr, u"", 0, kScInterfaceVersion), 0);
    // The keyboard hook of the hotkeys sees the user's Escape, as in the
    // program.
    HotkeyManage::instance();
    QCOMPARE(QProcess::execute("xsetroot", {"-solid", "#406040"}), 0);
}

void tst_SnapshotShotsRoad::cleanupTestCase()
{
    scUninit();
    DesktopOpener::setInstance(nullptr);
    RecordHost::setInstance(nullptr);
}

void tst_SnapshotShotsRoad::init()
{
    m_host.folder = m_dir.path() + "/shots";
    QDir().mkpath(m_host.folder);
    m_host.warnings.clear();
    ParameterInfo::instance()->setImageFormat(ImageFormat_Png);
    QVERIFY(xdo({"mousemove", "1800", "1000"}));
}

void tst_SnapshotShotsRoad::cleanup()
{
    if (m_pTool)
        m_pTool->releaseCapture();
    const QString strScriptFailure = m_pScript ? m_pScript->failure() : QString();
    m_pScript.reset();
    m_pFinished.reset();
    m_pTool.reset();
    m_pList.reset();
    QTRY_VERIFY(!overlay());
    for (const QString &strName : shots())
        QFile::remove(m_host.folder + "/" + strName);
    QVERIFY2(strScriptFailure.isEmpty(), qPrintable(strScriptFailure));
}

Tool *tst_SnapshotShotsRoad::startTool(void (DlgSnapshot::*start)())
{
    m_pTool = std::make_unique<Tool>();
    m_pFinished = std::make_unique<QSignalSpy>(m_pTool.get(), &QDialog::finished);
    (m_pTool.get()->*start)();
    return m_pTool.get();
}

void tst_SnapshotShotsRoad::whenMessage(QString *pText)
{
    m_pScript = std::make_unique<UiScript>();
    m_pScript->add("the message", [pText] {
        auto *pBox = qobject_cast<YkMessageBox *>(QApplication::activeModalWidget());
        if (!pBox || !pBox->isVisible())
            return false;
        *pText = pBox->labelInfo();
        pBox->accept();
        return true;
    }, 20000);
    m_pScript->start();
}

void tst_SnapshotShotsRoad::barStaysOnItsMonitor_data()
{
    QTest::addColumn<QString>("change"); // what the user does with the finished selection
    QTest::newRow("moved") << "move";
    QTest::newRow("resized") << "resize";
}

// A selection on the second monitor, then moved or resized: the bar follows
// it there, under its right edge, on whichever side the monitor lies.
void tst_SnapshotShotsRoad::barStaysOnItsMonitor()
{
    QFETCH(QString, change);
    const QRect display = displayRect(1);
    QVERIFY2(!display.isEmpty(), "the test X server has a second monitor");
    QVERIFY(startTool(&DlgSnapshot::startCapture));
    QTRY_VERIFY_WITH_TIMEOUT(overlay() && overlay()->isActiveWindow(), 15000);
    const QRect area(display.topLeft() + QPoint(300, 200), QSize(600, 300));
    QVERIFY(drag(area.topLeft(), area.topLeft() + QPoint(area.width(), area.height())));
    QTRY_VERIFY_WITH_TIMEOUT(m_pTool->isVisible(), 15000);
    const auto expectUnder = [&](const QRect &rc) {
        const QSize size = WindowLook::shownRect(m_pTool.get()).size();
        return QRect(QPoint(rc.x() + rc.width() - size.width(), rc.y() + rc.height()), size);
    };
    QTRY_COMPARE_WITH_TIMEOUT(WindowLook::shownRect(m_pTool.get()), expectUnder(area), 15000);
    QRect after = area;
    if (change == "move") {
        after.translate(150, 100);
        QVERIFY(drag(area.center(), area.center() + QPoint(150, 100)));
    } else {
        after.setBottom(after.bottom() + 120);
        after.setRight(after.right() + 200);
        const QPoint corner = area.topLeft() + QPoint(area.width(), area.height());
        QVERIFY(drag(corner, corner + QPoint(200, 120)));
    }
    QTRY_COMPARE_WITH_TIMEOUT(WindowLook::shownRect(m_pTool.get()), expectUnder(after), 15000);
    QVERIFY(display.contains(WindowLook::shownRect(m_pTool.get())));
    // And it is still there a moment later (no late jump).
    QTest::qWait(300);
    QCOMPARE(WindowLook::shownRect(m_pTool.get()), expectUnder(after));
    if (qEnvironmentVariableIsSet("SNAPSHOT_TEST_DUMP"))
        QGuiApplication::primaryScreen()->grabWindow(0).save(qEnvironmentVariable("SNAPSHOT_TEST_DUMP"));
}

void tst_SnapshotShotsRoad::escapeCompletesAScrollByHand_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("wheel") << "wheel";
    QTest::newRow("Space") << "space";
}

// Scrolled by hand, then Esc as the strip says: the stitched picture in the
// preview with the bar under it (never shown before it), and a file.
void tst_SnapshotShotsRoad::escapeCompletesAScrollByHand()
{
    QFETCH(QString, how);
    m_pList = std::make_unique<RowList>();
    m_pList->move(300, 200);
    m_pList->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pList.get()));
    const QRect view = WindowLook::shownRect(m_pList.get());
    QVERIFY(startTool(&DlgSnapshot::startLongCapture));
    QTRY_VERIFY_WITH_TIMEOUT(overlay() && overlay()->isActiveWindow(), 15000);
    const QRect area(view.topLeft() + QPoint(10, 10), QSize(kViewWidth - 40, kViewHeight - 20));
    QVERIFY(drag(area.topLeft(), area.topLeft() + QPoint(area.width(), area.height())));
    // The shot runs: its strip tells what to do, in whole lines.
    QTRY_VERIFY_WITH_TIMEOUT(strip(), 15000);
    QTRY_VERIFY(!overlay());
    for (QLabel *pLabel : strip()->findChildren<QLabel *>()) {
        if (!pLabel->isVisible())
            continue;
        QVERIFY2(pLabel->height() < 2 * pLabel->fontMetrics().lineSpacing() + 12,
            qPrintable(pLabel->text() + ": " + QString::number(pLabel->height())));
    }
    QVERIFY2(strip()->width() > 3 * strip()->height(), qPrintable(WindowLook::rectText(strip()->geometry())));
    const QPoint ptIn = area.center();
    if (how == "wheel") {
        QVERIFY(xdo({"mousemove", QString::number(ptIn.x()), QString::number(ptIn.y())}));
        for (int i = 0; i < 8; ++i) {
            QVERIFY(xdo({"click", "5"}));
            QTest::qWait(120);
        }
    } else {
        // The list has the keyboard, as a page the user worked in.
        QVERIFY(xdo({"windowactivate", "--sync", QString::number(m_pList->winId())}));
        QTRY_VERIFY(m_pList->isActiveWindow());
        m_pList->setFocus();
        // Each press once the last one's page has shown; a press the busy
        // list has not taken yet is followed by another.
        for (int i = 0; i < 20 && m_pList->verticalScrollBar()->value() < 300; ++i) {
            // The shot's strip, shown a moment late on a busy machine, may
            // have taken the keyboard: the user clicks back into the page.
            if (!m_pList->isActiveWindow()) {
                QVERIFY(xdo({"windowactivate", "--sync", QString::number(m_pList->winId())}));
                QTRY_VERIFY(m_pList->isActiveWindow());
                m_pList->setFocus();
            }
            const int nBefore = m_pList->verticalScrollBar()->value();
            QVERIFY(xdoKeys({"space"}));
            QTest::qWaitFor([&] { return m_pList->verticalScrollBar()->value() > nBefore; }, 2000);
            QTest::qWait(250);
        }
    }
    QTRY_VERIFY_WITH_TIMEOUT(m_pList->verticalScrollBar()->value() >= 300, 15000);
    // The last scroll on the screen before the key.
    QTest::qWait(400);
    QCOMPARE(m_pTool->nShown, 0);
    QVERIFY(xdoKeys({"Escape"}));
    QTRY_VERIFY_WITH_TIMEOUT(Tool::findPreview() && m_pTool->isVisible(), 20000);
    QCOMPARE(m_pFinished->count(), 0);
    QVERIFY(!strip());
    // The program's hotkeys may hear that Escape only after the picture
    // came (a busy machine): it is still the one that ended the shot.
    emit HotkeyManage::instance()->hotkeyPressEvent(HotKeyESC);
    QTest::qWait(100);
    QCOMPARE(m_pFinished->count(), 0);
    QVERIFY(Tool::findPreview());
    // The bar showed once, with the picture.
    QCOMPARE(m_pTool->nShownBeforePreview, 0);
    // The tall picture: more than the area, the rows further down in it,
    // shown on the display of the shot with the bar under it.
    DlgLongShotPaint *pPreview = Tool::findPreview();
    QTRY_VERIFY(displayRect(0).contains(WindowLook::shownRect(pPreview)));
    QTRY_VERIFY(displayRect(0).contains(WindowLook::shownRect(m_pTool.get())));
    auto *pLabel = pPreview->findChild<QLabel *>("lblPaint");
    QVERIFY(pLabel);
    const QImage shown = pLabel->pixmap()->toImage();
    QCOMPARE(shown.width(), area.width());
    QVERIFY2(shown.height() >= area.height() + 250, qPrintable(QString::number(shown.height())));
    if (qEnvironmentVariableIsSet("SNAPSHOT_TEST_DUMP"))
        QGuiApplication::primaryScreen()->grabWindow(0).save(qEnvironmentVariable("SNAPSHOT_TEST_DUMP"));
    // Drawing cannot be used on it: its tools are off.
    for (const char *pszName : {"btnRect", "btnMoreShape", "btnText", "btnNumber", "btnPicture", "btnUndo"}) {
        auto *pButton = m_pTool->findChild<QWidget *>(pszName);
        QVERIFY2(pButton && !pButton->isEnabled(), pszName);
    }
    // Saved as the paint link does: the same tall picture in the file.
    emit m_pTool->toolbar()->openMSpaint();
    QTRY_COMPARE_WITH_TIMEOUT(m_pFinished->count(), 1, 15000);
    QCOMPARE(shots().size(), 1);
    const QImage file(m_host.folder + "/" + shots().first());
    QCOMPARE(file.size(), shown.size());
}

// Space in a menu chooses its item and closes it: the shot still has the
// menu's own pixels. The menu is another program's, as a user's is.
void tst_SnapshotShotsRoad::spaceTakesTheMenuBeforeItCloses()
{
    QVERIFY(startTool(&DlgSnapshot::startMenuCapture));
    QProcess menu;
    menu.start(QCoreApplication::applicationFilePath(), {"--menu-at", "700", "300"});
    QVERIFY(menu.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(menu.canReadLine(), 20000);
    const QStringList shown = QString::fromLatin1(menu.readLine()).split(' ', Qt::SkipEmptyParts);
    QCOMPARE(shown.value(0), QString("shown"));
    const QRect rcMenu(shown.value(1).toInt(), shown.value(2).toInt(), shown.value(3).toInt(), shown.value(4).toInt());
    QVERIFY(!rcMenu.isEmpty());
    QVERIFY(xdo({"mousemove", QString::number(rcMenu.center().x()), QString::number(rcMenu.center().y())}));
    QVERIFY(xdo({"mousemove_relative", "--", "2", "2"}));
    // The strip says the menu is picked.
    QTRY_VERIFY_WITH_TIMEOUT(strip() && strip()->findChild<QWidget *>("frame_3")->isVisible(), 15000);
    QTest::qWait(400);
    // The user goes down one entry and presses Space as soon as it lights
    // up (before the shot has looked at the menu again): the picture shows
    // that entry lit, as the menu showed it when the key came.
    const QPoint ptLit = rcMenu.center() + QPoint(2, 2 + rcMenu.height() / 6);
    QVERIFY(xdo({"mousemove", QString::number(ptLit.x()), QString::number(ptLit.y())}));
    QElapsedTimer lighting;
    lighting.start();
    while (!isNear(QGuiApplication::primaryScreen()->grabWindow(0, ptLit.x(), ptLit.y(), 1, 1).toImage().pixel(0, 0),
               kLitColour)
        && lighting.elapsed() < 10000)
        QThread::msleep(2);
    QVERIFY(xdoKeys({"space"}));
    QTRY_VERIFY_WITH_TIMEOUT(Tool::findPreview() && m_pTool->isVisible(), 20000);
    // The menu saw the key too: its entry was chosen and it closed.
    QTRY_VERIFY_WITH_TIMEOUT(menu.state() == QProcess::NotRunning, 15000);
    QCOMPARE(QString::fromLatin1(menu.readAll()).trimmed(), QString("chosen"));
    const QImage picture = Tool::findPreview()->findChild<QLabel *>("lblPaint")->pixmap()->toImage();
    QCOMPARE(picture.size(), rcMenu.size());
    const double dShare = shareOf(picture, kMenuColour) + shareOf(picture, kLitColour);
    QVERIFY2(dShare > 0.9, qPrintable(QString::number(dShare)));
    const QRgb lit = picture.pixel(ptLit - rcMenu.topLeft());
    QVERIFY2(isNear(lit, kLitColour), qPrintable(QString::number(lit, 16)));
    for (const char *pszName : {"btnRect", "btnText", "btnNumber"})
        QVERIFY2(!m_pTool->findChild<QWidget *>(pszName)->isEnabled(), pszName);
    emit m_pTool->toolbar()->openMSpaint();
    QTRY_COMPARE_WITH_TIMEOUT(m_pFinished->count(), 1, 15000);
    const QImage file(m_host.folder + "/" + shots().value(0));
    QCOMPARE(file.convertToFormat(QImage::Format_RGB32), picture);
}

// Esc before any menu was taken: the shot ends with no picture, and says so.
void tst_SnapshotShotsRoad::menuShotWithoutPictureSaysSo()
{
    QVERIFY(startTool(&DlgSnapshot::startMenuCapture));
    QVERIFY(xdo({"mousemove", "900", "500"}));
    QTRY_VERIFY_WITH_TIMEOUT(strip(), 15000);
    QString strMessage;
    whenMessage(&strMessage);
    QVERIFY(xdoKeys({"Escape"}));
    QTRY_COMPARE_WITH_TIMEOUT(strMessage, QString("No valid image was obtained."), 20000);
    QTRY_COMPARE(m_pFinished->count(), 1);
    QVERIFY(!strip());
    QVERIFY(shots().isEmpty());
}

class SpaceChooses : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *pOption, const QWidget *pWidget,
        QStyleHintReturn *pReturn) const override
    {
        if (hint == SH_Menu_SpaceActivatesItem)
            return 1;
        return QProxyStyle::styleHint(hint, pOption, pWidget, pReturn);
    }
};

// The other program of the menu shot: a menu of one colour at the point
// given; tells where it is once shown and which entry was chosen.
int menuProgram(int argc, char **argv)
{
    QApplication app(argc, argv);
    // As Tk, GTK and most Qt styles do: Space chooses the lit entry.
    app.setStyle(new SpaceChooses);
    QMenu menu;
    menu.setStyleSheet(QString("QMenu { background: %1; border: none; } QMenu::item { color: %1; "
                               "background: %1; padding: 6px 40px; } QMenu::item:selected { color: %2; "
                               "background: %2; }")
                           .arg(QColor(kMenuColour).name(), QColor(kLitColour).name()));
    for (int i = 0; i < 6; ++i)
        menu.addAction(QString("Entry %1").arg(i), [] { std::printf("chosen\n"); });
    QObject::connect(&menu, &QMenu::aboutToHide, &app, [] { QTimer::singleShot(0, qApp, &QCoreApplication::quit); });
    menu.popup(QPoint(QByteArray(argv[2]).toInt(), QByteArray(argv[3]).toInt()));
    if (!QTest::qWaitForWindowExposed(&menu))
        return 1;
    const QRect rc = menu.geometry();
    std::printf("shown %d %d %d %d\n", rc.x(), rc.y(), rc.width(), rc.height());
    std::fflush(stdout);
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    app.exec();
    std::fflush(stdout);
    return 0;
}

int main(int argc, char **argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "--menu-at")
        return menuProgram(argc, argv);
    QApplication app(argc, argv);
    tst_SnapshotShotsRoad test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SnapshotShotsRoad.moc"
