// The recording control panel on the test X server with a window manager:
// where it appears beside the recording, the tool area folding away on the
// first show and pushing the panel into the work area and back, the clamp
// while it is dragged, and its look in both skins.
#include "RecordTestFixture.h"

#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "devices/VolumeControl.h"
#include "recording/DlgVideoRecordContorl.h"
#include "recording/RecordControl.h"
#include "recording/RecordTray.h"
#include "recording/SegmentRecordManage.h"
#include "settings/ParameterInfo.h"
#include "support/FakeEngine.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

namespace {
template <class T> T *child(QWidget *pPanel, const char *pszName)
{
    T *pChild = pPanel->findChild<T *>(pszName);
    if (!pChild)
        qFatal("no child %s", pszName);
    return pChild;
}
} // namespace

class tst_DlgVideoRecordContorlX11 : public QObject, public RecordTestFixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstShowFoldsTheToolAreaBesideTheRecording();
    void toolAreaPushesIntoTheWorkAreaAndBack();
    void draggingStopsAtTheDisplayEdge();
    void looksFinishedInEachSkin_data();
    void looksFinishedInEachSkin();

private:
    DlgVideoRecordContorl *shownPanel(const QRect &rcRecord);
    void checkNothingClipped(QWidget *pHost);

    QPointer<DlgVideoRecordContorl> m_pPanel;
};

void tst_DlgVideoRecordContorlX11::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
}

void tst_DlgVideoRecordContorlX11::init()
{
    startRecordTest();
    FakeEngine::instance().setCaptureDevices({FakeEngine::makeAudioDevice("Mic", "mic0")});
    FakeEngine::instance().setRenderDevices({FakeEngine::makeAudioDevice("Out", "out0")});
    YkSettings::instance()->setApplicationParam("Remind/RecTray", false);
}

void tst_DlgVideoRecordContorlX11::cleanup()
{
    if (m_pPanel) {
        m_pPanel->onRelease();
        QTRY_VERIFY(m_pPanel.isNull());
    }
    endRecordTest();
}

// A prepared screen recording of the rectangle, the panel shown and its
// first fold done.
DlgVideoRecordContorl *tst_DlgVideoRecordContorlX11::shownPanel(const QRect &rcRecord)
{
    ParameterInfo::instance()->setMicEnable(true);
    ParameterInfo::instance()->setRecordRect(rcRecord);
    m_pPanel = new DlgVideoRecordContorl(nullptr);
    if (!m_pPanel->createVideoRecord())
        qWarning("not prepared");
    m_pPanel->showWindow();
    if (!QTest::qWaitForWindowExposed(m_pPanel))
        qWarning("not exposed");
    QWidget *pArea = child<QWidget>(m_pPanel, "frmStateMachineCon");
    if (!QTest::qWaitFor([pArea] { return pArea->isHidden(); }, 2000))
        qWarning("the tool area did not fold");
    return m_pPanel;
}

void tst_DlgVideoRecordContorlX11::firstShowFoldsTheToolAreaBesideTheRecording()
{
    ParameterInfo::instance()->setRecordRect(QRect(100, 100, 800, 600));
    m_pPanel = new DlgVideoRecordContorl(nullptr);
    QVERIFY(m_pPanel->createVideoRecord());
    m_pPanel->adjustSize();
    const int nFullHeight = m_pPanel->height();
    m_pPanel->showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_pPanel));
    QWidget *pArea = child<QWidget>(m_pPanel, "frmStateMachineCon");
    QTRY_VERIFY(pArea->isHidden());
    QTRY_VERIFY2(m_pPanel->height() < nFullHeight, qPrintable(QString("%1 vs %2").arg(m_pPanel->height()).arg(nFullHeight)));
    QVERIFY(!m_pPanel->isExpanded());
    // Below the recording, its right edge on the recording's right edge.
    const QRect rcPanel = m_pPanel->frameGeometry();
    QTRY_COMPARE(m_pPanel->frameGeometry().top(), 700);
    QCOMPARE(rcPanel.right() + 1, 900);
    QVERIFY(m_pPanel->windowFlags() & Qt::WindowStaysOnTopHint);
}

void tst_DlgVideoRecordContorlX11::toolAreaPushesIntoTheWorkAreaAndBack()
{
    // Nothing free beside a full-screen recording: the work area's corner.
    DlgVideoRecordContorl *pPanel = shownPanel(QRect(0, 0, 1920, 1080));
    // Dragged down to the work area's bottom edge.
    pPanel->move(pPanel->x(), 1040 - pPanel->frameGeometry().height());
    QTRY_COMPARE(pPanel->frameGeometry().bottom() + 1, 1040);
    const QRect rcFolded = pPanel->frameGeometry();
    QToolButton *pOther = child<QToolButton>(pPanel, "btnOther");
    pOther->click();
    QTRY_VERIFY(pPanel->isExpanded());
    // The open area asks for more height; the window manager's answer to
    // the resize comes in its own time.
    QVERIFY(pPanel->minimumSizeHint().height() > rcFolded.height());
    QTRY_COMPARE(pPanel->frameGeometry().bottom() + 1, 1040);
    QCOMPARE(child<QStackedWidget>(pPanel, "frmStateMachine")->currentWidget()->objectName(), QString("pageOther"));
    QVERIFY(pOther->isChecked());

    // Another page switches without folding.
    child<QToolButton>(pPanel, "btnEdit")->click();
    QVERIFY(pPanel->isExpanded());
    QCOMPARE(child<QStackedWidget>(pPanel, "frmStateMachine")->currentWidget()->objectName(), QString("pageEdit"));
    // The open page's button folds it and puts the panel back.
    child<QToolButton>(pPanel, "btnEdit")->click();
    QVERIFY(!pPanel->isExpanded());
    QTRY_COMPARE(pPanel->frameGeometry(), rcFolded);
}

void tst_DlgVideoRecordContorlX11::draggingStopsAtTheDisplayEdge()
{
    DlgVideoRecordContorl *pPanel = shownPanel(QRect(100, 100, 800, 600));
    pPanel->move(-250, 300);
    QTRY_COMPARE(pPanel->frameGeometry().left(), 0);
    pPanel->move(1800, 300);
    QTRY_COMPARE(pPanel->frameGeometry().right() + 1, 1920);
    // The second monitor to the right is not the display being recorded.
    pPanel->move(2400, 300);
    QTRY_COMPARE(pPanel->frameGeometry().right() + 1, 1920);
}

void tst_DlgVideoRecordContorlX11::looksFinishedInEachSkin_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QString>("page");
    for (const char *pszSkin : {"dark", "light"})
        for (const char *pszPage : {"bar", "btnOther", "btnEdit", "btnClock"})
            QTest::newRow(qPrintable(QString("%1 %2").arg(pszSkin, pszPage))) << pszSkin << pszPage;
}

void tst_DlgVideoRecordContorlX11::looksFinishedInEachSkin()
{
    QFETCH(QString, skin);
    QFETCH(QString, page);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    DlgVideoRecordContorl *pPanel = shownPanel(QRect(100, 100, 800, 600));
    pPanel->startRecord();
    emit RecordControl::instance()->sigUpdateInfo("00:00:07", "1.2 MB/12.5 GB");
    if (page != "bar") {
        child<QToolButton>(pPanel, qPrintable(page))->click();
        QTRY_VERIFY(pPanel->isExpanded());
    }
    QTest::qWait(0);
    checkNothingClipped(pPanel);
    for (QAbstractButton *pButton : pPanel->findChildren<QAbstractButton *>()) {
        if (pButton->isVisible() && pButton->text().isEmpty())
            QVERIFY2(!pButton->icon().isNull(), qPrintable(pButton->objectName()));
    }
    const QString strShots = qEnvironmentVariable("RECORDER_SHOTS_DIR");
    if (!strShots.isEmpty()) {
        QDir().mkpath(strShots);
        QVERIFY(pPanel->grab().save(QString("%1/panel_%2_%3.png").arg(strShots, skin, page)));
    }
}

void tst_DlgVideoRecordContorlX11::checkNothingClipped(QWidget *pHost)
{
    for (QWidget *pWidget : pHost->findChildren<QWidget *>()) {
        if (!pWidget->isVisible())
            continue;
        QString strText;
        if (auto *pLabel = qobject_cast<QLabel *>(pWidget); pLabel && !pLabel->wordWrap())
            strText = pLabel->text();
        else if (auto *pButton = qobject_cast<QAbstractButton *>(pWidget))
            strText = pButton->text();
        if (strText.isEmpty() || strText.contains(QChar(0x2026)))
            continue;
        const int nNeeded = pWidget->minimumSizeHint().width();
        QVERIFY2(pWidget->width() >= nNeeded, qPrintable(QString("%1 \"%2\": %3 < %4")
                                                              .arg(pWidget->objectName(), strText)
                                                              .arg(pWidget->width())
                                                              .arg(nNeeded)));
    }
}

QTEST_MAIN(tst_DlgVideoRecordContorlX11)
#include "tst_DlgVideoRecordContorlX11.moc"
