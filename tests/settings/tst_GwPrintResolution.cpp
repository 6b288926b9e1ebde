// The custom capture-size window over the fake engine: what the bar shows
// for a selection the engine reports, the sizes the user types or picks,
// what reaches the engine's selection frame and what is reported at the end.

#include "SettingsFixture.h"

#include "settings/ui/GwPrintResolution.h"
#include "support/PostedEvents.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>
#include <QTest>
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

using namespace SettingsFixture;

// Each test function and data row runs against its own window, built in init() and destroyed in
// cleanup(). Selections are injected by calling the engine callback directly, so no real pointer
// drag is needed.
class TstGwPrintResolution : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void showsTheReportedSelection();
    void pickedSizes_data();
    void pickedSizes();
    void typedSizeBelowTheMinimumIsRefused();
    void okReportsTheAreaOnce();
    void engineCloseReportsNothingChosen();
    void lockTogglesTheKeepRatioSetting();
    void closeButtonOnlyWhilePointerIsOver();

private:
    void startWithSelection(const ScRect &rc);
    // Looks the field up by object name and uses the result unchecked, so the name has to match a
    // line edit that is a child of the window.
    QString edit(const char *name) const { return m_pBar->findChild<QLineEdit *>(name)->text(); }
    QStringList selectRects() const;

    GwPrintResolution *m_pBar = nullptr;
};

void TstGwPrintResolution::init()
{
    reset();
    // Two displays of different size sit side by side, and index 0 makes the 1280 x 720 one
    // current. The expected positions in pickedSizes_data() depend on that choice.
    FakeEngine::instance().setDisplays({FakeEngine::makeDisplay("One", {0, 0, 1280, 720}, {0, 0, 1280, 680}),
        FakeEngine::makeDisplay("Two", {1280, 0, 3200, 1080}, {1280, 0, 3200, 1040})});
    FakeEngine::instance().setCaptureDisplayIndex(0);
    m_pBar = new GwPrintResolution;
    // The menu dies when init() returns, so the window must have taken what it needs from the
    // actions by the end of setMenu(). The action texts are the rows pickedSizes() searches for,
    // and the icon texts carry the sizes.
    QMenu menu;
    menu.addAction("Full screen")->setIconText("1280x720");
    menu.addAction("Custom");
    menu.addAction("1920x1080(1080P)")->setIconText("1920x1080");
    menu.addAction("640x480")->setIconText("640x480");
    m_pBar->setMenu(&menu);
}

void TstGwPrintResolution::cleanup()
{
    delete m_pBar;
    m_pBar = nullptr;
}

// Brings the window to the state after a finished selection: hidden while selecting, then shown
// once the callback has delivered the rectangle. The last check polls because the window may
// appear only after the event loop has run.
void TstGwPrintResolution::startWithSelection(const ScRect &rc)
{
    m_pBar->startSelect();
    QVERIFY(!m_pBar->isVisible());
    CImageCaptureCallback *callback = FakeEngine::instance().callbacks().imageCapture;
    QVERIFY(callback);
    callback->OnScreenSelComplete(0, rc);
    QTRY_VERIFY(m_pBar->isVisible());
}

QStringList TstGwPrintResolution::selectRects() const
{
    return FakeEngine::instance().callsStartingWith("CImageCapture::SetSelectRect");
}

void TstGwPrintResolution::showsTheReportedSelection()
{
    auto *combo = m_pBar->findChild<QComboBox *>("cmbResolution");
    QCOMPARE(combo->count(), 4);
    QCOMPARE(combo->currentText(), QString("Custom"));
    // Right and bottom are exclusive here: 500 - 100 gives the width 400 and 500 - 200 the height
    // 300.
    startWithSelection({100, 200, 500, 500});
    QCOMPARE(edit("edtWidth"), QString("400"));
    QCOMPARE(edit("edtHeigth"), QString("300"));
    // Right-aligned under the selection.
    QCOMPARE(m_pBar->pos(), QPoint(500 - m_pBar->width(), 500));
}

// For 640x480 the old area's centre is (300, 350). Centring gives left 300 - 320 = -20, which is
// pushed to 0, and top 350 - 240 = 110, which fits because the bottom edge 590 is above 720.
void TstGwPrintResolution::pickedSizes_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("frame"); // the engine's frame: left, top, right, bottom
    QTest::addColumn<QRect>("reported");
    // The selection is 100,200 400 x 300 on a 1280 x 720 display.
    QTest::newRow("centred on the old area, pushed inside the display")
        << "640x480"
        << "(0, 110, 640, 590)" << QRect(0, 110, 640, 480);
    QTest::newRow("larger than the display: at its top-left, past its edges")
        << "1920x1080(1080P)"
        << "(0, 0, 1920, 1080)" << QRect(0, 0, 1920, 1080);
    QTest::newRow("full screen of the display in use when the list was built")
        << "Full screen"
        << "(0, 0, 1280, 720)" << QRect(0, 0, 1280, 720);
}

void TstGwPrintResolution::pickedSizes()
{
    QFETCH(QString, row);
    QFETCH(QString, frame);
    QFETCH(QRect, reported);
    startWithSelection({100, 200, 500, 500});
    auto *combo = m_pBar->findChild<QComboBox *>("cmbResolution");
    combo->setCurrentIndex(combo->findText(row));
    QCOMPARE(edit("edtWidth"), QString::number(reported.width()));
    // One pick must move the frame exactly once; filling the two size fields must not send a
    // second rectangle.
    QCOMPARE(selectRects().size(), 1);
    QVERIFY2(selectRects().first().endsWith(frame), qPrintable(selectRects().first()));
    QSignalSpy finished(m_pBar, &GwPrintResolution::finishedSelect);
    m_pBar->findChild<QToolButton *>("btnOk")->click();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(1).toRect(), reported);
}

void TstGwPrintResolution::typedSizeBelowTheMinimumIsRefused()
{
    startWithSelection({100, 200, 500, 500});
    auto *width = m_pBar->findChild<QLineEdit *>("edtWidth");
    // setText() does not emit editingFinished, so the signal is sent by hand. 63 is refused: the
    // old 400 returns and the engine hears nothing. 64 is the smallest width accepted.
    width->setText("63");
    emit width->editingFinished();
    QCOMPARE(width->text(), QString("400"));
    QVERIFY(selectRects().isEmpty());
    width->setText("64");
    emit width->editingFinished();
    QCOMPARE(width->text(), QString("64"));
    QCOMPARE(selectRects().size(), 1);
}

void TstGwPrintResolution::okReportsTheAreaOnce()
{
    startWithSelection({100, 200, 500, 500});
    // Typed but not confirmed: below the minimum, the last accepted size holds.
    m_pBar->findChild<QLineEdit *>("edtWidth")->setText("10");
    QSignalSpy finished(m_pBar, &GwPrintResolution::finishedSelect);
    m_pBar->findChild<QToolButton *>("btnOk")->click();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(0).toInt(), 0);
    QCOMPARE(finished.first().at(1).toRect(), QRect(100, 200, 400, 300));
    QVERIFY(!m_pBar->isVisible());
    QCOMPARE(FakeEngine::instance().callCount("CImageCapture::Release"), 1);
    // Lets queued events run, so that a second report arriving late would be counted.
    QVERIFY(waitForPostedEvents());
    QCOMPARE(finished.count(), 1);
}

// When the engine closes the selection itself, the report carries a null rectangle, which is how a
// receiver tells it from a confirmed area.
void TstGwPrintResolution::engineCloseReportsNothingChosen()
{
    startWithSelection({100, 200, 500, 500});
    QSignalSpy finished(m_pBar, &GwPrintResolution::finishedSelect);
    FakeEngine::instance().callbacks().imageCapture->OnClose();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(0).toInt(), 0); // the display is still reported
    QVERIFY(finished.first().at(1).toRect().isNull());
    QVERIFY(waitForPostedEvents());
    QCOMPARE(finished.count(), 1);
}

// One of the two buttons shows at a time, according to the setting, and clicking it swaps them.
// The second click puts the setting back to its starting value.
void TstGwPrintResolution::lockTogglesTheKeepRatioSetting()
{
    const bool before = ParameterInfo::instance()->isKeepRatio();
    auto *on = m_pBar->findChild<QToolButton *>("btnLockOn");
    auto *off = m_pBar->findChild<QToolButton *>("btnLockOff");
    QCOMPARE(on->isVisibleTo(m_pBar), before);
    (before ? on : off)->click();
    QCOMPARE(ParameterInfo::instance()->isKeepRatio(), !before);
    QCOMPARE(on->isVisibleTo(m_pBar), !before);
    QCOMPARE(off->isVisibleTo(m_pBar), before);
    (before ? off : on)->click();
    QCOMPARE(ParameterInfo::instance()->isKeepRatio(), before);
}

// The window is never shown in this test, so isVisibleTo() is used: it tells whether the button
// would be visible if its parent were.
void TstGwPrintResolution::closeButtonOnlyWhilePointerIsOver()
{
    auto *close = m_pBar->findChild<QToolButton *>("btnCloseCustom");
    QVERIFY(!close->isVisibleTo(m_pBar));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(m_pBar, &enter);
    QVERIFY(close->isVisibleTo(m_pBar));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_pBar, &leave);
    QVERIFY(!close->isVisibleTo(m_pBar));
}

QTEST_MAIN(TstGwPrintResolution)
#include "tst_GwPrintResolution.moc"
