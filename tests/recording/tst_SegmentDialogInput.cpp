// The Auto Stop Settings dialog's time fields used on the X server as a
// user uses them: a click on the hours, digits typed, and the field shows
// the typed time.
#include "Framework/YkSettings.h"
#include "hotkeys/HotkeyManage.h"
#include "os/WindowSystem.h"
#include "recording/ui/DlgSegmentSetting.h"
#include "recording/ui/RecordControl.h"
#include "recording/ui/SegmentRecordManage.h"
#include "settings/ParameterInfo.h"
#include "support/PointerReaches.h"
#include "support/XdoDrag.h"

#include <QApplication>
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

QTEST_MAIN(tst_SegmentDialogInput)
#include "tst_SegmentDialogInput.moc"
