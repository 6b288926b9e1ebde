// The Auto Stop Settings dialog used on the X server as a user uses it: a
// click on the hours, digits typed, and the field shows the typed time; a
// click that shows more of the dialog grows it where it stands, also when
// the window manager has moved it and Qt has not heard of it yet.
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "hotkeys/HotkeyManage.h"
#include "os/WindowSystem.h"
#include "recording/ui/DlgSegmentSetting.h"
#include "recording/ui/RecordControl.h"
#include "recording/ui/SegmentRecordManage.h"
#include "settings/ParameterInfo.h"
#include "support/PointerReaches.h"
#include "support/BusyWindowManager.h"
#include "support/XdoDrag.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QScreen>
#include <QLineEdit>
#include <QPointer>
#include <QTimeEdit>
#include <QToolButton>
#include <QTest>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTime>
#include <QWidget>

class tst_SegmentDialogInput : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void typedTime_data();
    void typedTime();
    void grownDialogStaysInPlace_data();
    void grownDialogStaysInPlace();

private:
    void tickMovedUnheard(QCheckBox *pBox, QRect *pShown);
};

void tst_SegmentDialogInput::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
}

void tst_SegmentDialogInput::cleanupTestCase()
{
    HotkeyManage::release();
    RecordControl::release();
    SegmentRecordManage::release();
}

void tst_SegmentDialogInput::typedTime_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("segments");
    QTest::newRow("recording length") << "edtPreDuration" << 0 << false;
    QTest::newRow("total length of the segments") << "edtTotalTime" << 0 << true;
}

void tst_SegmentDialogInput::typedTime()
{
    QFETCH(QString, field);
    QFETCH(int, page);
    QFETCH(bool, segments);
    SegmentSetting s;
    s.UseAutoStop = true;
    s.UseSegments = segments;
    s.SegmentsStop = 1; // the total length
    SegmentRecordManage *pManager = SegmentRecordManage::instance();
    pManager->setSegmentSetting(s);
    QWidget home;
    home.setGeometry(200, 150, 900, 250);
    home.show();
    QVERIFY(QTest::qWaitForWindowExposed(&home));
    ParameterInfo::instance()->setMainWindow(&home);
    pManager->openSettingDlg(page);
    QPointer<DlgSegmentSetting> pDialog = qobject_cast<DlgSegmentSetting *>(pManager->settingDialog());
    QVERIFY(pDialog);
    QVERIFY(QTest::qWaitForWindowExposed(pDialog));
    auto *pEdit = pDialog->findChild<QTimeEdit *>(field);
    QVERIFY(pEdit);
    QTRY_VERIFY(pEdit->isVisible() && pEdit->isEnabled());
    QCOMPARE(pEdit->time(), QTime(0, 3, 0));
    // The hours: the first characters of the field, where the X server
    // shows it.
    QLineEdit *pLine = pEdit->findChild<QLineEdit *>();
    QTRY_VERIFY(WindowSystem::instance()->frameGeometry(pDialog->winId()).isValid());
    const QRect rcShown = WindowSystem::instance()->frameGeometry(pDialog->winId());
    const QPoint ptHours = rcShown.topLeft()
        + pLine->mapTo(pDialog, QPoint(pLine->fontMetrics().horizontalAdvance("0"), pLine->height() / 2));
    QVERIFY(xdo({"mousemove", "5", "1075"}));
    QVERIFY(pointerReaches(pLine, ptHours));
    QVERIFY(xdo({"click", "1"}));
    QTRY_VERIFY(pEdit->hasFocus());
    QVERIFY(xdo({"type", "01"}));
    QTRY_COMPARE(pEdit->time(), QTime(1, 3, 0));
    QCOMPARE(pLine->text(), QString("01:03:00"));
    // OK keeps what was typed.
    pDialog->findChild<QToolButton *>("btnOk")->click();
    QTRY_VERIFY(!pDialog);
    const SegmentSetting saved = pManager->getSegmentSetting();
    QCOMPARE(segments ? saved.SumLength : saved.SliceLength, qint64(3780));
    ParameterInfo::instance()->setMainWindow(nullptr);
}

void tst_SegmentDialogInput::grownDialogStaysInPlace_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("movedUnheard");
    for (const char *pszSkin : {"dark", "light"}) {
        QTest::newRow(qPrintable(QString("%1, recording length").arg(pszSkin))) << pszSkin << 0 << false;
        QTest::newRow(qPrintable(QString("%1, file size").arg(pszSkin))) << pszSkin << 1 << false;
        // The window manager has moved the dialog and Qt has not heard of
        // it yet (a busy machine, a fresh start of the program): Qt's place
        // is stale when the box is ticked.
        QTest::newRow(qPrintable(QString("%1, moved unheard").arg(pszSkin))) << pszSkin << 0 << true;
    }
}

// Ticking the multi-segment box shows the segment part: the dialog grows
// downwards from where the window manager put it, inside the work area.
void tst_SegmentDialogInput::grownDialogStaysInPlace()
{
    QFETCH(QString, skin);
    QFETCH(int, page);
    QFETCH(bool, movedUnheard);
    if (movedUnheard && !BusyWindowManager::isKnown())
        QSKIP("the test's own window manager is not known (run it through ctest)");
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    SegmentSetting s;
    s.UseAutoStop = true;
    s.UseSegments = false;
    SegmentRecordManage *pManager = SegmentRecordManage::instance();
    pManager->setSegmentSetting(s);
    // The program's main window, never shown (the dialog's parent), and
    // the home window, which the program hides as the dialog opens.
    QWidget main;
    main.setGeometry(500, 300, 900, 250);
    ParameterInfo::instance()->setMainWindow(&main);
    QWidget home;
    home.setGeometry(500, 300, 900, 250);
    home.show();
    QVERIFY(QTest::qWaitForWindowExposed(&home));
    const QMetaObject::Connection hideHome
        = connect(pManager, &SegmentRecordManage::sigOpenManage, &home, &QWidget::hide);
    pManager->openSettingDlg(page);
    disconnect(hideHome);
    QPointer<DlgSegmentSetting> pDialog = qobject_cast<DlgSegmentSetting *>(pManager->settingDialog());
    QVERIFY(pDialog);
    QVERIFY(QTest::qWaitForWindowExposed(pDialog));
    QCOMPARE(pDialog->findChild<QComboBox *>("cmbCellStop")->currentIndex(), page);
    auto *pBox = pDialog->findChild<QCheckBox *>("cbUseSegment");
    QVERIFY(pBox);
    QTRY_VERIFY(pBox->isVisible() && !pBox->isChecked());
    WindowSystem *pWindows = WindowSystem::instance();
    QTRY_VERIFY(pWindows->isVisible(pDialog->winId()) && pWindows->frameGeometry(pDialog->winId()).isValid());
    // The box's text, where the X server shows it; once the pointer has
    // reached it there, the dialog stands where the window manager put it.
    QRect rcShown = pWindows->frameGeometry(pDialog->winId());
    const QPoint ptBox = rcShown.topLeft() + pBox->mapTo(pDialog, QPoint(pBox->width() / 4, pBox->height() / 2));
    QVERIFY(xdo({"mousemove", "5", "1075"}));
    QVERIFY(pointerReaches(pBox, ptBox));
    rcShown = pWindows->frameGeometry(pDialog->winId());
    if (movedUnheard) {
        tickMovedUnheard(pBox, &rcShown);
        if (QTest::currentTestFailed())
            return;
    } else {
        QVERIFY(xdo({"click", "1"}));
    }
    QTRY_VERIFY(pBox->isChecked());
    QWidget *pSegments = pDialog->findChild<QWidget *>("frmSegmentSetting");
    QVERIFY(pSegments);
    QTRY_VERIFY(pSegments->isVisible());
    QTRY_VERIFY(pWindows->frameGeometry(pDialog->winId()).height() > rcShown.height());
    const QRect rcGrown = pWindows->frameGeometry(pDialog->winId());
    QCOMPARE(rcGrown.topLeft(), rcShown.topLeft());
    QVERIFY2(pDialog->screen()->availableGeometry().contains(rcGrown), "the dialog leaves the work area");
    // Left without saving (Cancel would ask about the change).
    pDialog->reject();
    QTRY_VERIFY(pDialog.isNull() || !pDialog->isVisible());
    ParameterInfo::instance()->setMainWindow(nullptr);
}

// The dialog's frame moved to the left as its window manager moves it,
// without the dialog hearing of it (pShown becomes that place), and the box
// clicked there.
void tst_SegmentDialogInput::tickMovedUnheard(QCheckBox *pBox, QRect *pShown)
{
    QWidget *pDialog = pBox->window();
    const QPoint placed = pShown->topLeft() - QPoint(150, 0);
    {
        BusyWindowManager busy;
        QVERIFY(busy.isHeld());
        BusyWindowManager::moveFrameUnheard(pDialog, placed);
        QTRY_COMPARE(WindowSystem::instance()->frameGeometry(pDialog->winId()).topLeft(), placed);
    }
    QVERIFY(pDialog->frameGeometry().topLeft() != placed);
    *pShown = WindowSystem::instance()->frameGeometry(pDialog->winId());
    const QPoint ptBox = placed + pBox->mapTo(pDialog, QPoint(pBox->width() / 4, pBox->height() / 2));
    QVERIFY(xdo({"mousemove", QString::number(ptBox.x()), QString::number(ptBox.y()), "click", "1"}));
}

QTEST_MAIN(tst_SegmentDialogInput)
#include "tst_SegmentDialogInput.moc"
