// The recording area as the user sets it in the video mode, over the fake
// engine: the region menus and the toolbar's size menu, typed sizes with the
// aspect lock, the adjust box's limits and its bounded retries, the toolbar
// above the box and dragging it, the area selection on the screen, the
// display choice and a display change during a recording.
#include "HomeFixture.h"

#include "Framework/YkSettings.h"
#include "devices/DeviceManager.h"
#include "mainwindow/MainWindow.h"
#include "recording/panel/DlgVideoRecordContorl.h"
#include "recording/ui/DlgRecToolbar.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetRecord.h"
#include "support/FakeEngine.h"
#include "ui_DlgRecToolbar.h"
#include "ui_MainWindow.h"
#include "uikit/DlgVWarning.h"
#include "uikit/TopMostHintDlg.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>
#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QRegularExpressionMatch>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace {

QString areaText(const ScRect &rc)
{
    // Right and bottom are exclusive edges, so "100,100,740,580" is an area of 640 x 480. As text,
    // a failed comparison prints both rectangles.
    return QString("%1,%2,%3,%4").arg(rc.left).arg(rc.top).arg(rc.right).arg(rc.bottom);
}

QString storedArea()
{
    return areaText(ParameterInfo::instance()->getSelectArea());
}

// The rectangle the adjust box was last created with or moved to.
QString lastBoxRect()
{
    // Matches the first run of four comma-separated integers in a logged call; minus signs are
    // allowed, since an area can start at negative coordinates.
    const QRegularExpression numbers(R"((-?\d+),\s*(-?\d+),\s*(-?\d+),\s*(-?\d+))");
    QString strLast;
    // The log is read from start to end and each match replaces the one before, so the latest call
    // wins. The result is empty if no box call was logged since the last clearCalls().
    for (const QString &line : FakeEngine::instance().calls()) {
        if (!line.startsWith("scCreateScreenCropBox(") && !line.startsWith("CScreenCropBox::SetRect("))
            continue;
        const QRegularExpressionMatch match = numbers.match(line);
        if (match.hasMatch())
            strLast = QString("%1,%2,%3,%4").arg(match.captured(1), match.captured(2), match.captured(3),
                match.captured(4));
    }
    return strLast;
}

int boxCalls()
{
    // Creating and moving both count, and so do attempts that the engine refused, which is what
    // boxRetriesAreBounded measures.
    return FakeEngine::instance().callsStartingWith("scCreateScreenCropBox(").size()
        + FakeEngine::instance().callsStartingWith("CScreenCropBox::SetRect(").size();
}

// Closes the next modal dialog as soon as it is up and keeps its texts.
void answerNextDialog(QStringList *pTexts)
{
    // The code under test blocks in the dialog's own event loop, so the answer has to come from a
    // timer that this loop serves. Call this function before the action that opens the dialog, and
    // keep the list alive until the dialog has closed.
    auto *pTimer = new QTimer(qApp);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, pTexts]() {
        auto *pDialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // Until a modal dialog is up there is nothing to answer; the timer simply tries again 5 ms
        // later.
        if (!pDialog)
            return;
        for (QLabel *pLabel : pDialog->findChildren<QLabel *>())
            *pTexts << pLabel->text();
        // The timer is running its own handler here, so it may only be deleted later, once control
        // is back in an event loop. The texts are collected before reject() closes the dialog.
        pTimer->deleteLater();
        pDialog->reject();
    });
    pTimer->start(5);
}

// Delivers the event directly and at once, without moving the real pointer. The local position is
// worked out from the global one at the moment of sending, which matters when the widget moves
// between two events. The buttons argument is the state after the event, so a release passes
// NoButton.
void sendMouse(QWidget *pWidget, QEvent::Type type, const QPoint &ptGlobal, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pWidget->mapFromGlobal(ptGlobal), ptGlobal, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(pWidget, &event);
}

} // namespace

// init() and cleanup() run around every data row, so each row starts with a new home window on the
// video page, the area 100,100,740,580 and an empty call log. QObject has to stay the first base
// class, as moc requires; HomeFixture provides the shell and the window.
class TestMainWindow : public QObject, public HomeFixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sizeEntriesCentreTheArea_data();
    void sizeEntriesCentreTheArea();
    void sizeLargerThanDisplayWarns();
    void typedSizes_data();
    void typedSizes();
    void boxLimits_data();
    void boxLimits();
    void boxRetriesAreBounded_data();
    void boxRetriesAreBounded();
    void onlyVideoModesShowTheBox();
    void toolbarStandsAboveTheArea_data();
    void toolbarStandsAboveTheArea();
    void draggingTheToolbarMovesTheArea();
    void dragEndWidensNarrowArea();
    void toolbarFollowsItsSetting();
    void toolbarMenus();
    void screenSelection();
    void displayChoice_data();
    void displayChoice();
    void displayChangeDuringRecording_data();
    void displayChangeDuringRecording();
    void screenSwitchOff();

private:
    void showVideoPage();
    // Null until the window has made its toolbar, so the tests check the pointer before they use
    // it.
    DlgRecToolbar *toolbar() const { return m_pWindow->recToolbar(); }

    std::unique_ptr<MessageHost> m_pHost;
    // The action names the program reported during the current row, collected by the sender
    // installed in init().
    QStringList m_lstEvents;
};

void TestMainWindow::initTestCase()
{
    initTestProgram();
}

void TestMainWindow::init()
{
    resetEngine();
    // The second display is 1280 x 1024 and stands to the right of the first, from x = 1920. Both
    // have to be in place before createHome() builds the window that lists them.
    FakeEngine::instance().setDisplays({FakeEngine::makeDisplay("DISPLAY1", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}),
        FakeEngine::makeDisplay("DISPLAY2", {1920, 0, 3200, 1024}, {1920, 0, 3200, 1024})});
    m_lstEvents.clear();
    // The sender captures this object and is held by PersetRecord beyond the row, which is why
    // cleanup() takes it out again.
    PersetRecord::setEventSender([this](int, const QString &, const QString &strAction, const QString &, int) {
        m_lstEvents << strAction;
    });
    m_pHost = std::make_unique<MessageHost>();
    createHome(InitGameMenus | InitCoreProperty);
    m_pShell->show();
    showVideoPage();
}

void TestMainWindow::showVideoPage()
{
    ParameterInfo *pModel = ParameterInfo::instance();
    pModel->setRecordType(RecordType_Video);
    pModel->setVideoStream(true);
    pModel->setKeepRatio(false);
    m_pWindow->form()->frmContent->setCurrentWidget(m_pWindow->form()->frmContentVideo);
    // The known starting area, 640 x 480 at (100,100). Tests that expect a refusal compare with
    // exactly this value.
    pModel->setSelectArea(ScRect{100, 100, 740, 580});
    // Setting up the page may already have reached the engine; clearing the log lets each test
    // count only the calls it causes itself.
    FakeEngine::instance().clearCalls();
}

void TestMainWindow::cleanup()
{
    // The window goes first, while the message host, the event sender and the settings model it
    // works with are still there. The model and the store follow last, so that nothing is carried
    // over into the next row.
    destroyHome();
    m_pHost.reset();
    PersetRecord::setEventSender(nullptr);
    ParameterInfo::releaseInstance();
    clearStore();
}

void TestMainWindow::sizeEntriesCentreTheArea_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("area");
    // Centred on the full 1920 x 1080 display, not on the 1040 high second rectangle: (1920 -
    // 1280) / 2 = 320 and (1080 - 720) / 2 = 180.
    QTest::newRow("720p") << "action720p" << "320,180,1600,900";
    QTest::newRow("1080p") << "action1080p" << "0,0,1920,1080";
    QTest::newRow("640x480") << "action480p" << "640,300,1280,780";
    // The action's name does not tell its size: action360p sets 1024 x 768, so left is (1920 -
    // 1024) / 2 = 448 and top is (1080 - 768) / 2 = 156.
    QTest::newRow("1024x768") << "action360p" << "448,156,1472,924";
}

void TestMainWindow::sizeEntriesCentreTheArea()
{
    QFETCH(QString, action);
    QFETCH(QString, area);
    auto *pAction = m_pWindow->findChild<QAction *>(action);
    QVERIFY(pAction);
    pAction->trigger();
    QCOMPARE(storedArea(), area);
    QCOMPARE(lastBoxRect(), area);
    // The box carries the toolbar, 9 pixels above the area and centred on it.
    QVERIFY(toolbar());
    const QStringList parts = area.split(',');
    const int nLeft = parts[0].toInt(), nTop = parts[1].toInt(), nRight = parts[2].toInt();
    // The position is compared only where the bar and its gap of 9 fit above the area. The 1080p
    // area starts at 0, so that row skips it.
    if (nTop >= toolbar()->height() + 9) {
        // QRect::bottom() is the last row inside the rectangle, hence the 1 added before the gap.
        QCOMPARE(toolbar()->geometry().bottom() + 1 + 9, nTop);
        QCOMPARE(toolbar()->x(), nLeft + (nRight - nLeft) / 2 - toolbar()->width() / 2);
    }
    QCOMPARE(toolbar()->getRecordWidth(), nRight - nLeft);
    QCOMPARE(m_pWindow->form()->actionCurrent_area->text(),
        QString("Current area (%1x%2)").arg(nRight - nLeft).arg(parts[3].toInt() - nTop));
    // The same entry in the toolbar's own size menu has the same effect.
    ParameterInfo::instance()->setSelectArea(ScRect{0, 0, 100, 100});
    // The toolbar's menu holds the same QAction object as the home window, so triggering it once
    // more, from a different area, covers both menus.
    QVERIFY(toolbar()->sizeMenu()->actions().contains(pAction));
    pAction->trigger();
    QCOMPARE(storedArea(), area);
}

void TestMainWindow::sizeLargerThanDisplayWarns()
{
    QStringList lstTexts;
    // Has to be armed first: trigger() does not return until the warning has been closed.
    answerNextDialog(&lstTexts);
    m_pWindow->form()->action2K->trigger();
    QCOMPARE(storedArea(), QString("100,100,740,580"));
    // The size is refused before the engine is asked for anything, so there is neither a new box
    // nor a changed area.
    QCOMPARE(boxCalls(), 0);
    const QString strText = lstTexts.join('\n');
    QVERIFY2(strText.contains("To record a 2560x1440 (2K) video") && strText.contains("is 1920 x 1080."),
        qPrintable(strText));
}

void TestMainWindow::typedSizes_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("width");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("area");
    // From the 1280 x 720 area at (320,180).
    QTest::newRow("width 1000 locked 16:9") << true << true << 1000 << "460,259,1460,821";
    QTest::newRow("height 360 locked 16:9") << true << false << 360 << "640,360,1280,720";
    QTest::newRow("width 1000 free") << false << true << 1000 << "460,180,1460,900";
    // A width of 50 is refused as too small and the old area stays; it is not raised to the least
    // size, as showAdjustBox does in boxLimits.
    QTest::newRow("width 50 free keeps the area") << false << true << 50 << "320,180,1600,900";
    // 100 x 16 / 9 is 177 after truncation. The new left is the old one plus half the difference:
    // 320 + (1280 - 177) / 2 = 320 + 551 = 871, and the top is 180 + (720 - 100) / 2 = 490.
    QTest::newRow("height 100 locked gives 177 wide") << true << false << 100 << "871,490,1048,590";
    // The typed width would pass, but the height that follows from it, 100 x 9 / 16 = 56, is too
    // small, so the whole change is dropped.
    QTest::newRow("width 100 locked gives 56 high: kept") << true << true << 100 << "320,180,1600,900";
}

void TestMainWindow::typedSizes()
{
    QFETCH(bool, locked);
    QFETCH(bool, width);
    QFETCH(int, value);
    QFETCH(QString, area);
    // The size comes before the lock, because the ratio to be kept is that of the area at this
    // time, 1280 x 720 or 16:9.
    m_pWindow->form()->action720p->trigger();
    if (locked)
        m_pWindow->onLock();
    QCOMPARE(ParameterInfo::instance()->isKeepRatio(), locked);
    QVERIFY(toolbar());
    Ui::DlgRecToolbar *bar = toolbar()->form();
    // Typed and committed with Return, as the user does.
    QSpinBox *pBox = width ? bar->editWidth : bar->editHeight;
    // Selecting everything first makes the digits replace the old number instead of being added to
    // it.
    QTest::keyClick(pBox, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(pBox, QString::number(value));
    QTest::keyClick(pBox, Qt::Key_Return);
    QCOMPARE(storedArea(), area);
    const QStringList parts = area.split(',');
    // The spin boxes have to agree with the area also after a refusal: with 50 typed, the width
    // must read 1280 again.
    QCOMPARE(toolbar()->getRecordWidth(), parts[2].toInt() - parts[0].toInt());
    QCOMPARE(toolbar()->getRecordHeight(), parts[3].toInt() - parts[1].toInt());
    QCOMPARE(lastBoxRect(), area);
}

void TestMainWindow::boxLimits_data()
{
    QTest::addColumn<QRect>("request");
    QTest::addColumn<QString>("area");
    // QRect corners are inclusive: x from 200 to 3199 is 3000 wide and y from 100 to 599 is 500
    // high. The width is cut to the display's 1920 and the left edge moves to 0; the bottom
    // becomes the exclusive 600.
    QTest::newRow("3000 wide on 1920") << QRect(QPoint(200, 100), QPoint(3199, 599)) << "0,100,1920,600";
    QTest::newRow("10 x 10") << QRect(300, 400, 10, 10) << "300,400,364,464";
    // Each side is raised to 64, which from (1915,1075) would reach 1979 and 1139. The area is
    // moved back inside the display: 1920 - 64 = 1856 and 1080 - 64 = 1016.
    QTest::newRow("10 x 10 in the corner") << QRect(1915, 1075, 10, 10) << "1856,1016,1920,1080";
}

void TestMainWindow::boxLimits()
{
    QFETCH(QRect, request);
    QFETCH(QString, area);
    m_pWindow->showAdjustBox(request);
    QCOMPARE(storedArea(), area);
    QCOMPARE(lastBoxRect(), area);
    // Moved again, the box keeps the same limits.
    m_pWindow->showAdjustBox(request);
    QCOMPARE(lastBoxRect(), area);
    // Only the first request created a box; the second moved the existing one, so both paths
    // through showAdjustBox have been limited.
    QCOMPARE(FakeEngine::instance().callsStartingWith("scCreateScreenCropBox(").size(), 1);
}

void TestMainWindow::boxRetriesAreBounded_data()
{
    QTest::addColumn<bool>("createFails");
    QTest::newRow("creation fails") << true;
    QTest::newRow("moving fails") << false;
}

void TestMainWindow::boxRetriesAreBounded()
{
    QFETCH(bool, createFails);
    if (createFails) {
        FakeEngine::instance().setCreatorFails("scCreateScreenCropBox");
    } else {
        // Moving can only fail if a box exists, so one is made before the engine starts to refuse.
        // It uses the starting area, so the stored area expected at the end is the same in both
        // rows.
        m_pWindow->showAdjustBox(QRect(100, 100, 640, 480));
        FakeEngine::instance().setResult("CScreenCropBox::SetRect", 1);
    }
    // Drops the box call made while setting up, which would otherwise be counted as a fourth
    // attempt.
    FakeEngine::instance().clearCalls();
    m_lstEvents.clear();
    m_pWindow->showAdjustBox(QRect(500, 500, 300, 200));
    // Three attempts, then the area stays as it was and the window goes on.
    QCOMPARE(boxCalls(), 3);
    QCOMPARE(storedArea(), QString("100,100,740,580"));
    // Each failed creation is reported once, so three attempts give three events. Failed moves are
    // not reported under this name.
    QCOMPARE(m_lstEvents.count("a_cr_srcrop_fail"), createFails ? 3 : 0);
    // A box that could not be moved is kept, while a failed creation leaves none behind.
    QCOMPARE(m_pWindow->hasAdjustBox(), !createFails);
}

void TestMainWindow::onlyVideoModesShowTheBox()
{
    for (RecordType type : {RecordType_Audio, RecordType_Game, RecordType_LockWindow, RecordType_Camera}) {
        ParameterInfo::instance()->setRecordType(type);
        m_pWindow->showAdjustBox(QRect(0, 0, 300, 300));
        // The log is not cleared between the types, so a box made for any of them would fail this
        // check.
        QCOMPARE(boxCalls(), 0);
    }
    ParameterInfo::instance()->setRecordType(RecordType_Custom);
    m_pWindow->showAdjustBox(QRect(0, 0, 300, 300));
    // Custom is the counterpart: the same request reaches the engine once, which shows that the
    // zeros above come from the record type and not from the rectangle.
    QCOMPARE(boxCalls(), 1);
}

void TestMainWindow::toolbarStandsAboveTheArea_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QString>("where");
    QTest::newRow("room above") << QRect(600, 400, 800, 400) << "above";
    // 30 pixels are too few for the bar and its gap of 9, so it goes inside the area, 7 pixels
    // below its top edge.
    QTest::newRow("30 px below the top") << QRect(600, 30, 800, 400) << "inside";
    // The area's centre is at x = 100. A bar wider than 200 centred there would start left of the
    // display, so it is held at 0.
    QTest::newRow("at the left edge, narrower than the bar") << QRect(0, 500, 200, 200) << "left";
    QTest::newRow("at the right edge, narrower than the bar") << QRect(1800, 500, 120, 200) << "right";
}

void TestMainWindow::toolbarStandsAboveTheArea()
{
    QFETCH(QRect, area);
    QFETCH(QString, where);
    m_pWindow->showAdjustBox(area);
    QVERIFY(toolbar());
    QTRY_VERIFY(toolbar()->isVisible());
    const QRect bar = toolbar()->geometry();
    if (where == "above") {
        QCOMPARE(bar.bottom() + 1 + 9, area.top());
        QCOMPARE(bar.left(), area.left() + area.width() / 2 - bar.width() / 2);
    } else if (where == "inside") {
        QCOMPARE(bar.top(), area.top() + 7);
    } else if (where == "left") {
        QCOMPARE(bar.left(), 0);
    } else {
        // right() is the last column inside the rectangle, so a bar that touches the edge of the
        // 1920 wide display gives 1919.
        QCOMPARE(bar.right(), 1919);
    }
}

void TestMainWindow::draggingTheToolbarMovesTheArea()
{
    m_pWindow->showAdjustBox(QRect(600, 400, 640, 360));
    QVERIFY(toolbar());
    DlgRecToolbar *bar = toolbar();
    // Global coordinates fixed before the drag. The bar moves under the pointer, so offsets from
    // its current position would drift from one event to the next.
    const QPoint ptStart = bar->mapToGlobal(QPoint(bar->width() / 2, 2));
    sendMouse(bar, QEvent::MouseButtonPress, ptStart, Qt::LeftButton);
    sendMouse(bar, QEvent::MouseMove, ptStart + QPoint(-100, 50), Qt::LeftButton);
    sendMouse(bar, QEvent::MouseMove, ptStart + QPoint(-200, 100), Qt::LeftButton);
    sendMouse(bar, QEvent::MouseButtonRelease, ptStart + QPoint(-200, 100), Qt::NoButton);
    // The area keeps its size and stays centred 9 pixels below the bar.
    const QRect rcBar = bar->geometry();
    // The expected area is worked out backwards from where the bar ended; 320 is half of the
    // area's 640. If the bar follows the pointer by (-200,100), its centre goes from 920 to 720
    // and the area from (600,400) to (400,500).
    const int nLeft = rcBar.x() + rcBar.width() / 2 - 320;
    const int nTop = rcBar.y() + rcBar.height() + 9;
    QCOMPARE(storedArea(), areaText(ScRect{nLeft, nTop, nLeft + 640, nTop + 360}));
    QCOMPARE(lastBoxRect(), storedArea());
    // Dragged far down, the area stops at the display's bottom.
    sendMouse(bar, QEvent::MouseButtonPress, bar->mapToGlobal(QPoint(bar->width() / 2, 2)), Qt::LeftButton);
    sendMouse(bar, QEvent::MouseMove, bar->mapToGlobal(QPoint(bar->width() / 2, 900)), Qt::LeftButton);
    sendMouse(bar, QEvent::MouseButtonRelease, bar->mapToGlobal(QPoint(bar->width() / 2, 2)), Qt::NoButton);
    // The limit is the display's full height of 1080, not the 1040 of its second rectangle.
    QCOMPARE(ParameterInfo::instance()->getSelectArea().bottom, 1080);
}

void TestMainWindow::dragEndWidensNarrowArea()
{
    m_pWindow->showAdjustBox(QRect(600, 400, 640, 360));
    // The callback the window handed to the engine with the box; through it the test plays the
    // part of a user who drags the box itself.
    CScreenCropCallback *callback = FakeEngine::instance().callbacks().screenCrop;
    QVERIFY(callback);
    // The effects reach the window only through the event loop, so the checks after this wait with
    // QTRY_COMPARE and QTRY_VERIFY.
    FakeEngine::fireOnThread([callback] {
        callback->OnCropDragBegin();
        const ScRect narrow{1900, 400, 1920, 700};
        callback->OnCropChanged(&narrow);
    });
    // During the drag the area is stored as reported, even at 20 pixels wide. The least width is
    // applied only when the drag ends.
    QTRY_COMPARE(storedArea(), QString("1900,400,1920,700"));
    QTRY_VERIFY(m_pShell->lstCalls.contains("applyTopMost 1"));
    QVERIFY(m_pShell->isHidden());
    // The narrow area's centre is 1910, so 64 pixels around it would span 1878 to 1942. That is 22
    // past the display's edge, and the area moves left to 1856 to 1920. The height of 300 is large
    // enough and stays.
    FakeEngine::fireOnThread([callback] { callback->OnCropDragEnd(); });
    // 64 wide around the same centre, kept on the display.
    QTRY_COMPARE(storedArea(), QString("1856,400,1920,700"));
    QTRY_VERIFY(m_pShell->lstCalls.contains("applyTopMost 0"));
}

void TestMainWindow::toolbarFollowsItsSetting()
{
    ParameterInfo::instance()->setRecToolBar(false);
    m_pWindow->showAdjustBox(QRect(600, 400, 640, 360));
    // With the setting off, either no bar has been made or it exists but is hidden; both are
    // accepted.
    QVERIFY(!toolbar() || toolbar()->isHidden());
    m_pWindow->onHotKeyRecToolBar();
    QVERIFY(ParameterInfo::instance()->isRecToolBar());
    QVERIFY(toolbar());
    QTRY_VERIFY(toolbar()->isVisible());
    // The same hotkey closes it again, with the hint how to reopen it.
    m_pWindow->onHotKeyRecToolBar();
    QVERIFY(toolbar()->isHidden());
    // Hidden alone is not enough: the bar must also count as closed and the setting must be off,
    // so that it does not come back with the next box.
    QVERIFY(toolbar()->isClosed());
    QVERIFY(!ParameterInfo::instance()->isRecToolBar());
    QTRY_VERIFY(m_lstEvents.contains("close_banner"));
    // The hint goes with the bar, however soon the bar goes.
    auto hints = [] {
        // Counts the visible hint windows among all top-level windows, as the hint is not
        // reachable through the toolbar.
        int count = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            count += qobject_cast<TopMostHintDlg *>(widget) && widget->isVisible() ? 1 : 0;
        return count;
    };
    QCOMPARE(hints(), 1);
    // The window is destroyed here, before cleanup(), while the hint is still showing; a hint that
    // lived on by a timer of its own would still be counted below.
    m_pWindow.reset();
    QCOMPARE(hints(), 0);
}

void TestMainWindow::toolbarMenus()
{
    ParameterInfo::instance()->setToolBarTrans(50);
    m_pWindow->showAdjustBox(QRect(600, 400, 640, 360));
    DlgRecToolbar *bar = toolbar();
    QVERIFY(bar);
    // Qt keeps the opacity in steps of 1/255, so 0.5 reads back as 127/255, about 49.8 %. Rounding
    // brings it back to 50.
    QCOMPARE(qRound(bar->windowOpacity() * 100), 50);
    // 50 is a valid stored value but not one of the menu's entries, so no entry may appear chosen.
    for (QAction *pAction : bar->opacityMenu()->actions())
        QVERIFY2(!pAction->isChecked(), qPrintable(pAction->text()));
    QAction *pSixty = bar->opacityMenu()->actions().at(2);
    pSixty->trigger();
    QCOMPARE(ParameterInfo::instance()->getToolBarTrans(), 60);
    QVERIFY(pSixty->isChecked());
    // Parts of the bar come and go with the toolbar menu and are stored.
    QAction *pSnap = bar->toolbarMenu()->actions().at(4);
    // The entry is taken by its position in the menu; comparing its text makes a changed order
    // fail here and not in the checks after it.
    QCOMPARE(pSnap->text(), QString("Screen Capture"));
    QVERIFY(bar->form()->btnSnap->isHidden());
    pSnap->trigger();
    QVERIFY(!bar->form()->btnSnap->isHidden());
    // The default passed is false, so true can only come from the store, which means the choice
    // was written at once.
    QCOMPARE(YkSettings::instance()->applicationParam("ToolBarSnap", false).toBool(), true);
    // Escape does not close the bar.
    QTest::keyClick(bar, Qt::Key_Escape);
    QVERIFY(bar->isVisible());
    // The lock entry of the size menu follows the lock.
    QCOMPARE(bar->lockAction()->text(), QString("Lock aspect ratio"));
    bar->lockAction()->trigger();
    QCOMPARE(bar->lockAction()->text(), QString("Unlock aspect ratio"));
    QVERIFY(!bar->form()->btnLockOn->isHidden());
}

void TestMainWindow::screenSelection()
{
    // The lock is switched on only to see it undone: an area drawn freely on the screen need not
    // have the old ratio.
    m_pWindow->onLock();
    QVERIFY(ParameterInfo::instance()->isKeepRatio());
    FakeEngine::instance().clearCalls();
    m_pWindow->onSelectRecRegion();
    // The lock is undone first; the box and the home window go away.
    QVERIFY(!ParameterInfo::instance()->isKeepRatio());
    // Box and home window would otherwise stand in the way of the selection. Both are back at the
    // end, the box at the chosen area.
    QVERIFY(!m_pWindow->hasAdjustBox());
    QVERIFY(m_pShell->isHidden());
    QCOMPARE(FakeEngine::instance().callCount("scStartScreenSelection"), 1);
    CScreenSelectionCallback *callback = FakeEngine::instance().callbacks().screenSelection;
    QVERIFY(callback);
    FakeEngine::fireOnThread([callback] {
        const ScRect chosen{50, 60, 850, 660};
        callback->OnScreenSelected(0, &chosen);
    });
    // The window itself ends the selection once it has the result. The area has to be stored by
    // then, so it is compared without waiting, while the box may follow a little later.
    QTRY_COMPARE(FakeEngine::instance().callCount("scCancelScreenSelection"), 1);
    QCOMPARE(storedArea(), QString("50,60,850,660"));
    QTRY_COMPARE(lastBoxRect(), QString("50,60,850,660"));
    QVERIFY(m_pShell->isVisible());
    // A second Escape finds no selection and leaves everything as it is.
    m_pWindow->onScreenSelected();
    // The count stays at 1: with no selection running, the call must not cancel anything in the
    // engine again.
    QCOMPARE(FakeEngine::instance().callCount("scCancelScreenSelection"), 1);
}

void TestMainWindow::displayChoice_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("expected");
    QTest::newRow("second") << 1 << 1;
    // With two displays the valid indexes are 0 and 1; -1 and 5 both fall back to the first.
    QTest::newRow("-1") << -1 << 0;
    QTest::newRow("past the end") << 5 << 0;
}

void TestMainWindow::displayChoice()
{
    QFETCH(int, index);
    QFETCH(int, expected);
    // Capture starts on the second display, so a fall back to 0 is a real change and cannot pass
    // because nothing happened.
    FakeEngine::instance().setCaptureDisplayIndex(1);
    m_pWindow->onChangeScreen(index);
    QCOMPARE(FakeEngine::instance().captureDisplayIndex(), expected);
    QCOMPARE(m_pWindow->form()->cmbDisplay->currentIndex(), expected);
    QVERIFY(m_pShell->lstCalls.contains("setFloatDisplayChecked 1"));
    // The box is made again on the chosen display, inside it.
    QCOMPARE(FakeEngine::instance().callsStartingWith("scCreateScreenCropBox(").size(), 1);
    // The area counts from the display's own corner, so it is compared with width and height only.
    // On the second display it has to fit into 1280 x 1024, although that display starts at x =
    // 1920.
    const ScRect area = ParameterInfo::instance()->getSelectArea();
    const QRect display = DeviceManager::instance()->getCurDisplaySizeRect();
    QVERIFY(area.right <= display.width() && area.bottom <= display.height());
}

void TestMainWindow::displayChangeDuringRecording_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("recording");
    QTest::addColumn<bool>("panel");
    QTest::addColumn<bool>("rectOnly");
    QTest::addColumn<int>("stops");
    QTest::addColumn<int>("messages");
    QTest::newRow("display removed while recording") << 0 << true << true << false << 1 << 1;
    QTest::newRow("display resized while recording") << 0 << true << true << true << 1 << 1;
    // Without a control panel there is nothing that could be stopped, but the user is still told.
    QTest::newRow("recording without a panel yet") << 0 << true << false << false << 0 << 1;
    // A sound recording does not depend on the displays, so it continues without a message; only
    // the list changes.
    QTest::newRow("sound only: list rebuilt, nothing stops") << 1 << true << true << false << 0 << 0;
    QTest::newRow("not recording") << 0 << false << true << false << 0 << 0;
}

void TestMainWindow::displayChangeDuringRecording()
{
    QFETCH(int, type);
    QFETCH(bool, recording);
    QFETCH(bool, panel);
    QFETCH(bool, rectOnly);
    QFETCH(int, stops);
    QFETCH(int, messages);
    ParameterInfo::instance()->setRecordType(RecordType(type));
    m_pWindow->setRecording(recording);
    auto *pPanel = new DlgVideoRecordContorl(nullptr);
    // The test owns the panel and the window merely borrows the pointer, so the guard deletes it
    // also when a check returns early.
    std::unique_ptr<DlgVideoRecordContorl> guard(pPanel);
    QSignalSpy spyStops(pPanel, &DlgVideoRecordContorl::recordDone);
    if (panel)
        m_pWindow->m_pControlPanel = pPanel;
    // The engine's list shrinks first. The window is then called directly, in place of the
    // notification that the device manager would send.
    FakeEngine::instance().setDisplays({FakeEngine::makeDisplay("DISPLAY1", {0, 0, 1920, 1080}, {0, 0, 1920, 1040})});
    if (rectOnly)
        m_pWindow->onCheckDisplayRectChange();
    else
        m_pWindow->onCheckDisplayChange();
    QCOMPARE(spyStops.count(), stops);
    QCOMPARE(m_pHost->lstMessages.size(), messages);
    if (messages)
        QCOMPARE(m_pHost->lstMessages.first(),
            QString("The status of device has changed, so the current screening task will stop right now."));
    // Only the check for added or removed displays rebuilds the list; the resize path is not
    // expected to.
    if (!rectOnly)
        QCOMPARE(m_pWindow->form()->cmbDisplay->count(), 1);
    m_pWindow->setRecording(false);
    // The window must let go of the borrowed panel before the guard deletes it at the end of the
    // slot.
    m_pWindow->m_pControlPanel = nullptr;
}

void TestMainWindow::screenSwitchOff()
{
    Ui::MainWindow *ui = m_pWindow->form();
    m_pWindow->showAdjustBox(QRect(600, 400, 640, 360));
    QVERIFY(m_pWindow->hasAdjustBox());
    // Leaves the full-screen button unchecked, so the custom area is the region in use when the
    // screen is switched off.
    ui->btnFullSc->setChecked(false);
    m_pWindow->onDisplaySwitch(false);
    QVERIFY(!m_pWindow->hasAdjustBox());
    QVERIFY(!ParameterInfo::instance()->isVideoStream());
    QVERIFY(!ui->btnUseDisplay->isChecked());
    // The region buttons keep showing the custom area, disabled.
    QVERIFY(!ui->btnVideo->isHidden() && !ui->btnVideo->isEnabled());
    QVERIFY(ui->btnFullSc->isHidden());
    // With the screen off no region can be chosen, so every entry of the custom menu has to be
    // disabled, not just the size entries.
    for (QAction *pAction : ui->menuCustom->actions())
        QVERIFY(!pAction->isEnabled());
    QVERIFY(!toolbar()->form()->frmBtnLock->isEnabled());
    // While the home window is hidden the screen comes on without a box.
    m_pShell->hide();
    m_pWindow->onDisplaySwitch(true);
    // A box on the screen without its home window would make no sense to the user, so only the
    // switch made after the shell is shown again creates one.
    QVERIFY(!m_pWindow->hasAdjustBox());
    m_pShell->show();
    m_pWindow->onDisplaySwitch(true);
    QVERIFY(m_pWindow->hasAdjustBox());
    QVERIFY(ui->btnVideo->isEnabled());
    // Switching the screen on again has to undo the disabling above; the selection entry and one
    // size entry stand for the menu.
    QVERIFY(ui->actionSelect->isEnabled() && ui->action720p->isEnabled());
}

QTEST_MAIN(TestMainWindow)
#include "tst_MainWindowArea.moc"
