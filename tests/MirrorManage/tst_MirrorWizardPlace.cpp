// Where the phone wizard stands when a tab grows it, on the X server with a
// window manager, through real clicks, keys and drags. A window manager
// that is busy (held still by the test) makes the moments a loaded machine
// gives by chance:
//  - a wizard just opened that the window manager has moved without Qt
//    hearing of it yet grows from where it is shown when "Phone agent" is
//    chosen, not from Qt's stale place;
//  - a wizard dragged by its title bar and given another tab before the
//    window manager has moved it keeps the dragged place.

#include "FakeEngine.h"
#include "FakeServiceBackend.h"
#include "MirrorTestNet.h"
#include "RecordTestFixture.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "MirrorManage/DlgMirrorRecorder.h"
#include "MirrorManage/MirrorManager.h"
#include "MirrorManage/MirrorNetwork.h"
#include "MirrorManage/ServiceController.h"
#include "support/BusyWindowManager.h"
#include "support/WindowLook.h"
#include "support/XdoDrag.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// A click on a widget where the X server has its window (Qt's idea of the
// place may be stale, which is what these tests are about).
bool clickWhereShown(QWidget *pWidget)
{
    QWidget *pWindow = pWidget->window();
    const QPoint origin = WindowLook::serverOrigin(WindowLook::liveWindow(pWindow));
    return xdoClick(origin + pWidget->mapTo(pWindow, pWidget->rect().center()));
}

// The frame where the server shows it, once it has stood still for 300 ms
// (a move a resize brings comes after it); an empty rectangle when it kept
// moving for 5 s.
QRect settledFrame(QWidget *pWindow)
{
    QRect rcLast;
    QElapsedTimer still;
    still.start();
    const bool bSettled = QTest::qWaitFor([&] {
        const QRect rcNow = WindowLook::serverOuterRect(WindowLook::liveWindow(pWindow));
        if (rcNow != rcLast) {
            rcLast = rcNow;
            still.restart();
        }
        return still.elapsed() >= 300;
    }, 5000);
    return bSettled ? rcLast : QRect();
}

// Keyboard focus on the widget, by Tab from where it is: a busy window
// manager holds the pointer's clicks (it looks at each first), not keys.
bool focusByKeys(QWidget *pWidget)
{
    for (int i = 0; i < 40 && !pWidget->hasFocus(); ++i) {
        xdoKeys({"Tab"});
        QTest::qWaitFor([&] { return pWidget->hasFocus(); }, 200);
    }
    return pWidget->hasFocus();
}

// Until the event loop has had nothing left to do a few times: what a click
// or key set off (layouts, the growth that follows them) is done.
void waitIdle()
{
    for (int i = 0; i < 3; ++i) {
        QEventLoop loop;
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
            &QEventLoop::quit, Qt::QueuedConnection);
        loop.exec();
    }
}

} // namespace

class tst_MirrorWizardPlace : public QObject, public RecordTestFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void freshWizardGrowsInPlace();
    void draggedWizardKeepsItsPlace();

private:
    DlgMirrorRecorder *openWizard();
    bool chooseAgentTab();

    FakeServiceBackend m_service;
    QTemporaryDir m_dir;
    std::unique_ptr<DlgMirrorRecorder> m_pWizard;
};

void tst_MirrorWizardPlace::initTestCase()
{
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("light"));
    QFile file(m_dir.filePath("product.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"productName": "Veruz Izururuv", "productNativeName": "Veruz", "brand": "Veruz",
        "extendParams": {"PhoneApp": "Marlove Mirror"}})");
    file.close();
    QVERIFY(YkProductInfo::instance()->load(file.fileName()));
}

void tst_MirrorWizardPlace::init()
{
    startRecordTest();
    m_service = FakeServiceBackend();
    ServiceController::setBackend(&m_service);
    MirrorNetwork::setInterfaceSource([] { return QList<MirrorRules::NetInterface>{testWifiInterface()}; });
    MirrorNetwork::setSsidSource([] { return QString("Home"); });
}

void tst_MirrorWizardPlace::cleanup()
{
    m_pWizard.reset();
    MirrorManager::release();
    ServiceController::setBackend(nullptr);
    MirrorNetwork::setInterfaceSource({});
    MirrorNetwork::setSsidSource({});
    endRecordTest();
}

// As the program opens it: made anew, placed by Qt and the window manager.
DlgMirrorRecorder *tst_MirrorWizardPlace::openWizard()
{
    m_pWizard.reset();
    m_pWizard = std::make_unique<DlgMirrorRecorder>(nullptr);
    m_pWizard->show();
    if (!QTest::qWaitForWindowExposed(m_pWizard.get()))
        return nullptr;
    return m_pWizard.get();
}

// Android, then its "Phone agent" tab, each clicked as soon as it shows.
bool tst_MirrorWizardPlace::chooseAgentTab()
{
    auto *pAndroid = m_pWizard->findChild<QToolButton *>("btnAndroidSelect");
    if (!pAndroid || !QTest::qWaitFor([&] { return WindowLook::serverShows(WindowLook::liveWindow(m_pWizard.get())); })
        || !clickWhereShown(pAndroid))
        return false;
    auto *pStack = m_pWizard->findChild<QStackedWidget *>("stackedWifi");
    auto *pAgent = m_pWizard->findChild<QToolButton *>("btnCast");
    if (!pStack || !pAgent
        || !QTest::qWaitFor([&] { return pStack->currentWidget()->objectName() == "pageConnectAndroid"
                                   && pAgent->isVisible(); }, 10000))
        return false;
    return clickWhereShown(pAgent) && QTest::qWaitFor([&] { return pAgent->isChecked(); }, 5000);
}

// A wizard just opened whose place the window manager changed without Qt
// hearing of it yet, given the "Phone agent" tab, where it needs more room
// than is left under it: it grows from where it is shown, up as far as it
// must, and keeps its side.
void tst_MirrorWizardPlace::freshWizardGrowsInPlace()
{
    QVERIFY(openWizard());
    QVERIFY(WindowLook::waitPlaced(m_pWizard.get()));
    auto *pAndroid = m_pWizard->findChild<QToolButton *>("btnAndroidSelect");
    QVERIFY(pAndroid && clickWhereShown(pAndroid));
    auto *pStack = m_pWizard->findChild<QStackedWidget *>("stackedWifi");
    auto *pAgent = m_pWizard->findChild<QToolButton *>("btnCast");
    QTRY_VERIFY_WITH_TIMEOUT(pStack->currentWidget()->objectName() == "pageConnectAndroid" && pAgent->isVisible(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_pWizard->findChild<QObject *>("placeSyncAfterShow"), 10000);
    QVERIFY(focusByKeys(pAgent));
    const QRect rcShown = settledFrame(m_pWizard.get());
    QVERIFY(rcShown.isValid());
    const QRect rcArea = m_pWizard->screen()->availableGeometry();
    // Low on the screen and more to the left, where the window manager put
    // it; Qt still has it where it was.
    const QPoint placed(rcShown.x() - 300, rcArea.bottom() + 1 - rcShown.height());
    {
        BusyWindowManager busy;
        if (!busy.isHeld())
            QSKIP("the test's own window manager is not known (run it through ctest)");
        BusyWindowManager::moveFrameUnheard(m_pWizard.get(), placed);
        QTRY_COMPARE(WindowLook::serverOuterRect(WindowLook::liveWindow(m_pWizard.get())).topLeft(), placed);
        QVERIFY(m_pWizard->frameGeometry().topLeft() != placed);
        QVERIFY(xdoKeys({"space"}));
        QTRY_VERIFY(pAgent->isChecked());
        waitIdle();
    }
    const QRect rcNow = settledFrame(m_pWizard.get());
    const QString strWhere = QString("placed at %1,%2 (shown at %3), now at %4")
                                 .arg(placed.x())
                                 .arg(placed.y())
                                 .arg(WindowLook::rectText(rcShown), WindowLook::rectText(rcNow));
    QVERIFY2(rcNow.height() > rcShown.height(), qPrintable(strWhere));
    QVERIFY2(rcNow.x() == placed.x(), qPrintable(strWhere));
    QVERIFY2(rcArea.contains(rcNow), qPrintable(strWhere));
}

// The wizard dragged by its title bar while the window manager is busy (held
// still: Qt has moved the window, the server not yet), then given another
// tab: it ends where the drag put it. The server's place is not taken back
// over the drag's.
void tst_MirrorWizardPlace::draggedWizardKeepsItsPlace()
{
    QVERIFY(openWizard());
    QVERIFY(chooseAgentTab());
    // Once the wizard's own looks at the server after the show are over.
    QTRY_VERIFY_WITH_TIMEOUT(!m_pWizard->findChild<QObject *>("placeSyncAfterShow"), 10000);
    const QRect rcShown = settledFrame(m_pWizard.get());
    QVERIFY(rcShown.isValid());
    auto *pBar = m_pWizard->findChild<QWidget *>("ykTitleBar");
    auto *pPinTab = m_pWizard->findChild<QToolButton *>("btnPINCode");
    QVERIFY(pBar && pBar->isVisible() && pPinTab && pPinTab->isVisible());
    QVERIFY(focusByKeys(pPinTab));
    const QPoint from = rcShown.topLeft() + pBar->mapTo(m_pWizard.get(), QPoint(pBar->width() / 3, pBar->height() / 2));
    const QPoint distance(90, 60);
    QVERIFY(xdo({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"}));
    QTRY_VERIFY(QApplication::mouseButtons() & Qt::LeftButton);
    {
        BusyWindowManager busy;
        if (!busy.isHeld())
            QSKIP("the test's own window manager is not known (run it through ctest)");
        QStringList args;
        for (int i = 1; i <= 4; ++i) {
            const QPoint at = from + distance * i / 4;
            args << "mousemove" << QString::number(at.x()) << QString::number(at.y()) << "sleep" << "0.05";
        }
        QVERIFY(xdo(args << "mouseup" << "1"));
        QTRY_COMPARE(m_pWizard->frameGeometry().topLeft(), rcShown.topLeft() + distance);
        // Qt has the dragged place, the server still the old one.
        QVERIFY(xdoKeys({"space"}));
        QTRY_VERIFY(pPinTab->isChecked());
        waitIdle();
    }
    const QRect rcNow = settledFrame(m_pWizard.get());
    QCOMPARE(rcNow.topLeft(), rcShown.topLeft() + distance);
}

QTEST_MAIN(tst_MirrorWizardPlace)
#include "tst_MirrorWizardPlace.moc"
