// The LED meter frame over the fake engine: one source per run, the colours
// of its style sheet, its place on the screen and the engine's errors.

#include "devices/CustomLEDFrame.h"

#include "FakeEngine.h"
#include "settings/ParameterInfo.h"
#include "uikit/SignalsTransfer.h"

#include <QSignalSpy>
#include <QTest>
#include <QObject>
#include <QPoint>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace {

// Gives the colour calls the fake engine has logged since its last reset, oldest first. The tests
// compare the whole list, so both the order and the number of the calls count.
QStringList colorCalls()
{
    return FakeEngine::instance().callsStartingWith("CWaveletMeterView::SetColor");
}

// Builds the log line one colour is expected to leave. A QRgb is an unsigned number with the alpha
// in its top byte, so black from qRgb(0, 0, 0) is 0xff000000 and index 0 gives
// "CWaveletMeterView::SetColor(0, 4278190080)".
QString colorCall(int index, QRgb rgb)
{
    return QString("CWaveletMeterView::SetColor(%1, %2)").arg(index).arg(rgb);
}

} // namespace

class TestCustomLEDFrame : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void oneSourcePerRun();
    void colours_data();
    void colours();
    void followsTheWindow();
    void engineErrorStopsTheMeter();
    void failedStart();

private:
    QWidget *m_pWindow = nullptr;
};

// The handle set here has to reach the engine when a meter starts. oneSourcePerRun() looks for it
// in decimal, 0x4400007 being 71303175, so the two must be changed together.
void TestCustomLEDFrame::init()
{
    FakeEngine::instance().reset();
    ParameterInfo::instance()->setMainWindowHandle(0x4400007);
    m_pWindow = new QWidget;
    m_pWindow->setGeometry(100, 50, 400, 300);
}

// Frames still parented to the window are deleted along with it, which is why most tests never
// delete theirs.
void TestCustomLEDFrame::cleanup()
{
    delete m_pWindow;
}

void TestCustomLEDFrame::oneSourcePerRun()
{
    FakeEngine &fake = FakeEngine::instance();
    // Live objects are compared with this count, not with zero, so whatever the engine already
    // holds does not matter.
    const int nLive = fake.liveObjects();
    auto *frame = new CustomLEDFrame(m_pWindow);
    frame->setMeterType(1);
    QVERIFY(frame->setMeterRunning(true));
    // Starting a running meter succeeds again but must not create a second source, as the count of
    // one below shows.
    QVERIFY(frame->setMeterRunning(true));
    const QStringList created = fake.callsStartingWith("scCreateWaveletMeterSource");
    QCOMPARE(created.size(), 1);
    QVERIFY2(created.at(0).startsWith("scCreateWaveletMeterSource(71303175, "), qPrintable(created.at(0)));
    QVERIFY(created.at(0).endsWith(", 1)"));
    QCOMPARE(fake.liveObjects(), nLive + 1);
    frame->setMeterRunning(false);
    QVERIFY(!frame->isMeterRunning());
    QCOMPARE(fake.liveObjects(), nLive);
    QVERIFY(frame->setMeterRunning(true));
    // The frame is deleted while its meter runs, so its destructor has to give the source back.
    delete frame;
    QCOMPARE(fake.liveObjects(), nLive);
}

void TestCustomLEDFrame::colours_data()
{
    QTest::addColumn<QString>("styleSheet");
    QTest::addColumn<QStringList>("sent");
    const QRgb black = qRgb(0, 0, 0);
    // Colours the style sheet leaves out are still sent, as black. Index 3 goes before index 2,
    // and the list comparison holds the frame to that order.
    QTest::newRow("only the normal colour set")
        << "CustomLEDFrame { qproperty-colorLEDNORMAL: #22cc44; }"
        << QStringList{colorCall(0, black), colorCall(1, qRgb(0x22, 0xcc, 0x44)), colorCall(3, black),
               colorCall(2, black), colorCall(4, black)};
    // Five different colours tie each property to its index: 0 colorLEDNORMALBACK, 1
    // colorLEDNORMAL, 2 colorLEDHEIGH, 3 colorFALL, 4 colorBACK. The alpha of 40 is dropped, so
    // rgba(10, 20, 30, 40) is expected as qRgb(10, 20, 30).
    QTest::newRow("all five, a see-through background sent opaque")
        << "CustomLEDFrame { qproperty-colorLEDNORMALBACK: #102030; qproperty-colorLEDNORMAL: #22cc44;"
           " qproperty-colorLEDHEIGH: #ff3300; qproperty-colorFALL: #ffffff;"
           " qproperty-colorBACK: rgba(10, 20, 30, 40); }"
        << QStringList{colorCall(0, qRgb(0x10, 0x20, 0x30)), colorCall(1, qRgb(0x22, 0xcc, 0x44)),
               colorCall(3, qRgb(0xff, 0xff, 0xff)), colorCall(2, qRgb(0xff, 0x33, 0x00)),
               colorCall(4, qRgb(10, 20, 30))};
}

void TestCustomLEDFrame::colours()
{
    QFETCH(QString, styleSheet);
    m_pWindow->setStyleSheet(styleSheet);
    auto *frame = new CustomLEDFrame(m_pWindow);
    // The window is not shown here, so the style sheet's properties must have reached the frame
    // and gone to the engine by the time this call returns.
    QVERIFY(frame->setMeterRunning(true));
    QTEST(colorCalls(), "sent");
}

void TestCustomLEDFrame::followsTheWindow()
{
    auto *frame = new CustomLEDFrame(m_pWindow);
    frame->setGeometry(20, 30, 120, 16);
    m_pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pWindow));
    QVERIFY(frame->setMeterRunning(true));
    emit SignalsTransfer::instance()->FFTMove();
    FakeEngine &fake = FakeEngine::instance();
    const QPoint corner = frame->mapToGlobal(QPoint(0, 0));
    QVERIFY(fake.callsStartingWith("scCreateWaveletMeterSource")
                .at(0)
                .contains(QString("(%1,%2)").arg(corner.x()).arg(corner.y())));
    QTRY_COMPARE(fake.callsStartingWith("CWaveletMeterView::Move").size(), 1);
    m_pWindow->move(300, 200);
    // A window system may carry out a move later and at another spot than asked. The test
    // therefore waits for the corner to change and then reads where it really is, instead of
    // counting on 300, 200.
    QTRY_COMPARE(frame->mapToGlobal(QPoint(0, 0)) != corner, true);
    emit SignalsTransfer::instance()->FFTMove();
    const QPoint moved = frame->mapToGlobal(QPoint(0, 0));
    const QString move = QString("CWaveletMeterView::Move((%1,%2))").arg(moved.x()).arg(moved.y());
    // value(1) gives an empty string while the second call is missing, so the macro can go on
    // polling where at(1) would assert.
    QTRY_COMPARE(fake.callsStartingWith("CWaveletMeterView::Move").value(1), move);
}

void TestCustomLEDFrame::engineErrorStopsTheMeter()
{
    FakeEngine &fake = FakeEngine::instance();
    const int nLive = fake.liveObjects();
    auto *frame = new CustomLEDFrame(m_pWindow);
    QSignalSpy errors(frame, &CustomLEDFrame::error);
    QVERIFY(frame->setMeterRunning(true));
    CWaveletMeterSourceCallback *callback = fake.callbacks().waveletMeter;
    QVERIFY(callback);
    // The error goes through the callback the frame registered. The signal is waited for, since it
    // need not have arrived when this line is done.
    FakeEngine::fireOnThread([callback] { callback->OnError(kHrFail); });
    QTRY_COMPARE(errors.count(), 1);
    QVERIFY(!frame->isMeterRunning());
    QCOMPARE(fake.liveObjects(), nLive);
    // An error must not leave the frame unusable: the next start creates a second source and
    // registers a callback again.
    QVERIFY(frame->setMeterRunning(true));
    QCOMPARE(fake.callsStartingWith("scCreateWaveletMeterSource").size(), 2);
    QVERIFY(fake.callbacks().waveletMeter);
}

void TestCustomLEDFrame::failedStart()
{
    FakeEngine &fake = FakeEngine::instance();
    fake.setCreatorFails("scCreateWaveletMeterSource");
    const int nLive = fake.liveObjects();
    auto *frame = new CustomLEDFrame(m_pWindow);
    QSignalSpy errors(frame, &CustomLEDFrame::error);
    QVERIFY(!frame->setMeterRunning(true));
    QVERIFY(!frame->isMeterRunning());
    // A failed start is told by the return value alone. The error signal is for a meter that was
    // already running.
    QCOMPARE(errors.count(), 0);
    QCOMPARE(fake.liveObjects(), nLive);
    QVERIFY(colorCalls().isEmpty());
}

QTEST_MAIN(TestCustomLEDFrame)
#include "tst_CustomLEDFrame.moc"
