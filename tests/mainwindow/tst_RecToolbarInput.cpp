// The recording toolbar above the area, used on the X server as a user uses
// it: a size typed into the width or height box after a click, and the
// aspect lock's icon after a preset is chosen from the preset menu.
#include "HomeFixture.h"

#include "mainwindow/MainWindow.h"
#include "os/WindowSystem.h"
#include "recording/ui/DlgRecToolbar.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetInfo.h"
#include "settings/PersetRecord.h"
#include "settings/ui/GwMenu.h"
#include "support/FakeEngine.h"
#include "support/PointerReaches.h"
#include "support/XdoDrag.h"
#include "ui_DlgRecToolbar.h"
#include "ui_MainWindow.h"

#include <QAbstractButton>
#include <QMenu>
#include <QSpinBox>
#include <QTimer>
#include <QTest>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUuid>
#include <QWidget>

namespace {

// The desktop point of a widget's centre, by where the X server shows its
// window (Qt's idea of a managed window's place can be stale).
// (A window with the window manager's frame is measured by Qt.)
QPoint shownCentre(QWidget *pWidget)
{
    QWidget *pWindow = pWidget->window();
    const QRect rcWindow = WindowSystem::instance()->frameGeometry(pWindow->winId());
    if (!(pWindow->windowFlags() & Qt::FramelessWindowHint) || !rcWindow.isValid())
        return pWidget->mapToGlobal(pWidget->rect().center());
    return rcWindow.topLeft() + pWidget->mapTo(pWindow, pWidget->rect().center());
}

QSize storedSize()
{
    const ScRect area = ParameterInfo::instance()->getSelectArea();
    return QSize(area.right - area.left, area.bottom - area.top);
}

// A click on the widget with the X pointer: the pointer first leaves for a
// corner where nothing is, so that the widget hears it arrive.
bool clickAt(QWidget *pWidget)
{
    return xdo({"mousemove", "1915", "1075"}) && pointerReaches(pWidget, shownCentre(pWidget))
        && xdo({"click", "1"});
}

} // namespace

class TestRecToolbarInput : public QObject, public HomeFixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sizeTypedIntoTheBox_data();
    void sizeTypedIntoTheBox();
    void lockIconFollowsTheChosenPreset_data();
    void lockIconFollowsTheChosenPreset();

private:
    DlgRecToolbar *shownToolbar();
};

void TestRecToolbarInput::initTestCase()
{
    initTestProgram();
}

void TestRecToolbarInput::init()
{
    resetEngine();
    FakeEngine::instance().setDisplays(
        {FakeEngine::makeDisplay("DISPLAY1", {0, 0, 1920, 1080}, {0, 0, 1920, 1040})});
    createHome(InitGameMenus | InitCoreProperty | EmbedInShell);
    ParameterInfo *pModel = ParameterInfo::instance();
    pModel->setRecordType(RecordType_Video);
    pModel->setVideoStream(true);
    pModel->setKeepRatio(false);
    m_pWindow->form()->frmContent->setCurrentWidget(m_pWindow->form()->frmContentVideo);
    m_pShell->move(100, 100);
    m_pShell->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pShell.get()));
}

void TestRecToolbarInput::cleanup()
{
    destroyHome();
    ParameterInfo::releaseInstance();
    clearStore();
}

// The toolbar over a 640 x 360 area in the middle of the display.
DlgRecToolbar *TestRecToolbarInput::shownToolbar()
{
    m_pWindow->showAdjustBox(QRect(600, 400, 640, 360));
    DlgRecToolbar *pBar = m_pWindow->recToolbar();
    if (!pBar || !QTest::qWaitForWindowExposed(pBar))
        return nullptr;
    if (!QTest::qWaitFor([pBar] { return WindowSystem::instance()->frameGeometry(pBar->winId()).isValid(); }))
        return nullptr;
    return pBar;
}

void TestRecToolbarInput::sizeTypedIntoTheBox_data()
{
    QTest::addColumn<bool>("width");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QSize>("size");
    QTest::newRow("width") << true << "800" << QSize(800, 360);
    QTest::newRow("height") << false << "500" << QSize(640, 500);
}

// A click in the box, the old value selected and replaced, Return: the box
// shows the typed value and the area takes it.
void TestRecToolbarInput::sizeTypedIntoTheBox()
{
    QFETCH(bool, width);
    QFETCH(QString, typed);
    QFETCH(QSize, size);
    DlgRecToolbar *pBar = shownToolbar();
    QVERIFY(pBar);
    QSpinBox *pBox = width ? pBar->form()->editWidth : pBar->form()->editHeight;
    QCOMPARE(pBox->value(), width ? 640 : 360);
    QVERIFY(clickAt(pBox));
    QTRY_VERIFY(pBox->hasFocus());
    QVERIFY(xdo({"key", "ctrl+a", "type", typed}));
    QVERIFY(xdo({"key", "Return"}));
    QTRY_COMPARE(pBox->text(), typed);
    QTRY_COMPARE(storedSize(), size);
    // A click on the bar beside the boxes takes the keyboard away again.
    QVERIFY(clickAt(pBar->form()->lineToolBar));
    QTRY_VERIFY(!pBox->hasFocus());
}

void TestRecToolbarInput::lockIconFollowsTheChosenPreset_data()
{
    QTest::addColumn<bool>("lockedBefore");
    QTest::addColumn<bool>("presetLocked");
    QTest::newRow("preset locks") << false << true;
    QTest::newRow("preset unlocks") << true << false;
}

// The preset's aspect lock and area show on the bar as soon as the preset is
// chosen from the preset menu.
void TestRecToolbarInput::lockIconFollowsTheChosenPreset()
{
    QFETCH(bool, lockedBefore);
    QFETCH(bool, presetLocked);
    auto *pInfo = new PersetInfo;
    pInfo->PersetUuid = QUuid::createUuid();
    pInfo->PersetName = QString("Tutorial area, %1").arg(QTest::currentDataTag());
    pInfo->bStream = true;
    pInfo->bKeepRetio = presetLocked;
    pInfo->rcScreen = QRect(200, 150, 1024, 576);
    PersetRecord::instance()->addCustomPreset(pInfo);

    ParameterInfo::instance()->setKeepRatio(lockedBefore);
    DlgRecToolbar *pBar = shownToolbar();
    QVERIFY(pBar);
    pBar->updateLockState();
    Ui::DlgRecToolbar *bar = pBar->form();
    QCOMPARE(bar->btnLockOn->isVisible(), lockedBefore);

    // The preset menu runs its own loop once open: the entry is looked for
    // and clicked from a timer inside it.
    QMenu *pMenu = PersetRecord::instance()->getMenu();
    bool bChosen = false;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        if (bChosen || !pMenu->isVisible())
            return;
        for (QAbstractButton *pButton : pMenu->findChildren<QAbstractButton *>()) {
            if (pButton->isVisible() && pButton->text() == pInfo->PersetName) {
                bChosen = true;
                clickAt(pButton);
                return;
            }
        }
    });
    poll.start();
    QVERIFY(clickAt(m_pWindow->form()->btnPersetMenu));
    QTRY_VERIFY(bChosen);
    QTRY_VERIFY(!pMenu->isVisible());
    poll.stop();
    QTRY_COMPARE(PersetRecord::instance()->getCurrentPreset(), pInfo->PersetUuid);
    QTRY_COMPARE(bar->btnLockOn->isVisible(), presetLocked);
    QCOMPARE(bar->btnLockOff->isVisible(), !presetLocked);
    // The boxes show the preset's area.
    QVERIFY(qAbs(storedSize().width() - 1024) <= 1);
    QCOMPARE(bar->editWidth->text(), QString::number(storedSize().width()));
    QCOMPARE(bar->editHeight->text(), QString::number(storedSize().height()));
}

QTEST_MAIN(TestRecToolbarInput)
#include "tst_RecToolbarInput.moc"
