// The auto-stop dialog as the user drives it through the segment manager:
// OK hands the record over and the store gets the eleven keys; closing
// (Cancel, Escape) asks to save changes; Restore brings the manager's record
// back; the pages, the multi-segment part and the once/always row; end times
// in the past replaced.
#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkSettings.h"
#include "recording/ui/DlgSegmentSetting.h"
#include "recording/ui/FrmSegmentMenu.h"
#include "recording/ui/SegmentRecordManage.h"
#include "settings/ParameterInfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QTest>
#include <QAbstractButton>
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QPoint>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace {
// Looks through all descendants by object name. A missing widget ends the whole run through
// qFatal, so callers use the result without a null check.
template <typename T>
T *child(QWidget *pDialog, const char *pszName)
{
    T *pChild = pDialog->findChild<T *>(pszName);
    if (!pChild)
        qFatal("no %s", pszName);
    return pChild;
}

// Asks whether the widget would show whenever the dialog does, so a hidden parent frame counts but
// the dialog's own state does not.
bool shown(QWidget *pDialog, const char *pszName)
{
    return child<QWidget>(pDialog, pszName)->isVisibleTo(pDialog);
}

// Answers the next question box with the button; returns its text through
// pText. The timer is owned by the caller's scope.
void answerNextQuestion(QTimer &timer, QMessageBox::StandardButton button, QString *pText)
{
    // The click that raises a question doesn't return until the box is answered, so this must be
    // armed before the click; the timer then fires inside the box's own event loop. Both the timer
    // and the text are held by address and have to outlive the wait.
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&timer, button, pText] {
        auto *pBox = qobject_cast<YkMessageBox *>(QApplication::activeModalWidget());
        // Without a box the timer just keeps polling, so one call can be armed early and serve a
        // later click.
        if (!pBox || !pBox->isVisible())
            return;
        // Stopped before the click, so that one call answers one box only.
        timer.stop();
        *pText = pBox->labelInfo();
        pBox->button(button)->click();
    });
    timer.start();
}

// Returns the object name of the checked menu button, or an empty string if none is checked.
QString markedByMenu()
{
    SegmentRecordManage *pManager = SegmentRecordManage::instance();
    QString strMarked;
    // Queued before showMenu because the result is read as soon as that returns: this relies on
    // showMenu running an event loop until hideMenu is called. The lambda writes to a local
    // variable, so it must not run any later.
    QTimer::singleShot(0, [&strMarked, pManager] {
        for (QAbstractButton *pButton : pManager->menuFrame()->findChildren<QAbstractButton *>()) {
            if (pButton->isChecked())
                strMarked = pButton->objectName();
        }
        pManager->hideMenu();
    });
    pManager->showMenu(QPoint(10, 10));
    return strMarked;
}

// A record the dialog shows exactly as it is: auto-stop on, an end time in
// the future to the second.
SegmentSetting shownAsIs()
{
    SegmentSetting s;
    s.UseAutoStop = true;
    const QDateTime now = QDateTime::currentDateTime().addDays(2);
    // Drops the milliseconds: 14:05:09.734 becomes 14:05:09.000. Two days ahead keeps the time
    // from being replaced as past.
    s.DataTime = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return s;
}
} // namespace

// Most tests put a record into the manager with setSegmentSetting, open the dialog on a page
// through open(), drive its widgets by object name and then look at the widgets, the dialog's
// result or the manager's record. The manager and the settings store are shared singletons, so
// init and cleanup separate one test from the next.
class tst_DlgSegmentSetting : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void okStoresTheElevenKeys();
    void closing_data();
    void closing();
    void restore();
    void pages_data();
    void pages();
    void pastEndTimeReplaced();
    void unsetEndTimeIsOneLengthAhead_data();
    void unsetEndTimeIsOneLengthAhead();
    void endTimeEditorsEcho();
    void unknownEndActionShowsTheFirst();
    void secondOpenTurnsTheOpenDialog();

private:
    DlgSegmentSetting *open(int nPage);
};

void tst_DlgSegmentSetting::init()
{
    // Keys left by an earlier test would otherwise be loaded by the next manager as its record.
    YkSettings *pSettings = YkSettings::instance();
    for (const QString &key : pSettings->allKeys())
        pSettings->removeApplicationParam(key);
}

void tst_DlgSegmentSetting::cleanup()
{
    // The next instance() call then builds a new manager, which reads its record from the store.
    SegmentRecordManage::release();
    ParameterInfo::releaseInstance();
}

// Returns while the dialog is still open, so the test can drive it. The result is null if the
// manager has no such dialog; the wait lets clicks and keys reach a window that is really on
// screen.
DlgSegmentSetting *tst_DlgSegmentSetting::open(int nPage)
{
    SegmentRecordManage::instance()->openSettingDlg(nPage);
    auto *pDialog = qobject_cast<DlgSegmentSetting *>(SegmentRecordManage::instance()->settingDialog());
    if (pDialog)
        QTest::qWaitForWindowExposed(pDialog);
    return pDialog;
}

void tst_DlgSegmentSetting::okStoresTheElevenKeys()
{
    // With an empty store the menu marks the entry for no auto-stop; after OK below it marks the
    // size entry.
    QCOMPARE(markedByMenu(), QString("btnNotUse"));
    QSignalSpy spySaved(SegmentRecordManage::instance(), &SegmentRecordManage::sigSaved);
    QSignalSpy spyClosed(SegmentRecordManage::instance(), &SegmentRecordManage::sigCloseManage);
    DlgSegmentSetting *pDialog = open(1);
    QVERIFY(pDialog);
    // Opening a page is enough to have auto-stop checked, although the menu has just shown it as
    // not in use.
    QVERIFY(child<QCheckBox>(pDialog, "chbAutoStop")->isChecked());
    child<QSpinBox>(pDialog, "spbPreSize")->setValue(50);
    QTest::mouseClick(child<QCheckBox>(pDialog, "cbUseSegment"), Qt::LeftButton);
    QTest::mouseClick(child<QRadioButton>(pDialog, "rdbPieces"), Qt::LeftButton);
    // setValue works on a disabled spin box too, so the enabling by the radio button is checked by
    // itself.
    QVERIFY(child<QSpinBox>(pDialog, "spbPieces")->isEnabled());
    child<QSpinBox>(pDialog, "spbPieces")->setValue(3);
    QTest::mouseClick(child<QToolButton>(pDialog, "btnOk"), Qt::LeftButton);
    // The dialog is deleted some time after OK, once events are processed, so its result is read
    // before markedByMenu runs an event loop.
    QCOMPARE(pDialog->result(), int(QDialog::Accepted));
    QCOMPARE(spySaved.count(), 1);
    QCOMPARE(spyClosed.count(), 1);
    QCOMPARE(markedByMenu(), QString("btnSegSize"));
    // With this manager gone, the record read at the end can come only from the store.
    SegmentRecordManage::release();

    // Ten of the eleven keys. Page 1 gives CellStop 1, the pieces button gives SegmentsStop 2, and
    // the spin boxes give 50 and 3; both lengths stay at 180 because nothing here touches them.
    const QList<QPair<QString, QVariant>> expected{{"Segment/UseAutoStop", true}, {"Segment/CellStop", 1},
        {"Segment/SliceSize", qint64(50)}, {"Segment/SliceLength", qint64(180)}, {"Segment/UseSegments", true},
        {"Segment/SegmentsStop", 2}, {"Segment/SumLength", qint64(180)}, {"Segment/SliceCount", 3},
        {"Segment/Shutdown", 0}, {"Segment/Always", false}};
    YkSettings *pStore = YkSettings::instance();
    for (const auto &key : expected) {
        const QVariant stored = pStore->applicationParam(key.first);
        QCOMPARE(stored, key.second);
        // Variants of different number types can compare equal, an int 50 and a qint64 50 for
        // instance, so the stored type is checked separately.
        QVERIFY2(stored.userType() == key.second.userType(), qPrintable(key.first));
    }
    // The eleventh key depends on the clock, so only its form is checked: a string that converts
    // to a valid time.
    const QVariant endTime = pStore->applicationParam("Segment/DataTime");
    QVERIFY(endTime.isValid());
    QCOMPARE(endTime.userType(), int(QMetaType::QString));
    QVERIFY(endTime.toDateTime().isValid());
    const QStringList keys = pStore->allKeys().filter(QRegularExpression("^Segment/"));
    QCOMPARE(keys.size(), 11);

    // Read back by a new manager, the record is the one saved.
    const SegmentSetting s = SegmentRecordManage::instance()->getSegmentSetting();
    QVERIFY(s.UseAutoStop && s.UseSegments);
    QCOMPARE(s.SliceSize, qint64(50));
    QCOMPARE(s.SliceCount, 3);
    QCOMPARE(s.DataTime, endTime.toDateTime());
}

// In each row 100 is the size the record starts with and 64 is the edit. The manager ends up with
// 64 only where the answer is Yes; No closes the dialog and Cancel leaves it open, both with the
// manager still at 100.
void tst_DlgSegmentSetting::closing_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<int>("answer"); // QMessageBox button; 0 when nothing is asked
    QTest::addColumn<int>("result"); // -1: still open
    QTest::addColumn<qint64>("managerSize");
    QTest::newRow("unchanged") << false << false << 0 << int(QDialog::Rejected) << qint64(100);
    QTest::newRow("changed, save") << true << false << int(QMessageBox::Yes) << int(QDialog::Accepted) << qint64(64);
    QTest::newRow("changed, don't save") << true << false << int(QMessageBox::No) << int(QDialog::Rejected)
                                         << qint64(100);
    QTest::newRow("changed, cancel") << true << false << int(QMessageBox::Cancel) << -1 << qint64(100);
    QTest::newRow("Escape, cancel") << true << true << int(QMessageBox::Cancel) << -1 << qint64(100);
    QTest::newRow("Escape, save") << true << true << int(QMessageBox::Yes) << int(QDialog::Accepted) << qint64(64);
    QTest::newRow("Escape unchanged") << false << true << 0 << int(QDialog::Rejected) << qint64(100);
}

void tst_DlgSegmentSetting::closing()
{
    QFETCH(bool, edit);
    QFETCH(bool, escape);
    QFETCH(int, answer);
    QFETCH(int, result);
    QFETCH(qint64, managerSize);
    SegmentSetting s = shownAsIs();
    // Matches the page opened below, so that choosing the page doesn't itself count as a change.
    s.CellStop = 1;
    SegmentRecordManage::instance()->setSegmentSetting(s);
    DlgSegmentSetting *pDialog = open(1);
    QSignalSpy spyFinished(pDialog, &QDialog::finished);
    if (edit)
        child<QSpinBox>(pDialog, "spbPreSize")->setValue(64);
    QTimer timer;
    QString strAsked;
    // Armed with Cancel even when no question is expected: an unexpected box is then answered and
    // its text fails the comparison below, instead of blocking the test.
    answerNextQuestion(timer, answer ? QMessageBox::StandardButton(answer) : QMessageBox::Cancel, &strAsked);
    // The key goes to the spin box, as it would for a user who is typing there, and has to get
    // from it to the dialog.
    if (escape)
        QTest::keyClick(child<QSpinBox>(pDialog, "spbPreSize"), Qt::Key_Escape);
    else
        QTest::mouseClick(child<QToolButton>(pDialog, "btnCancel"), Qt::LeftButton);
    QCOMPARE(strAsked, answer ? QString("You have changed some settings. Do you want to save these changes before "
                                        "exiting?")
                              : QString());
    if (result < 0) {
        QVERIFY(pDialog->isVisible());
        QCOMPARE(spyFinished.count(), 0);
    } else {
        QCOMPARE(spyFinished.count(), 1);
        // The spy keeps its own copy of the signal's argument, so the result can be read without
        // touching the closed dialog.
        QCOMPARE(spyFinished.at(0).at(0).toInt(), result);
    }
    QCOMPARE(SegmentRecordManage::instance()->getSegmentSetting().SliceSize, managerSize);
}

// Presses Restore three times: with no edit, with edits and the answer Cancel, and with edits and
// the answer Yes. Only the last one brings back size 300 and page 1.
void tst_DlgSegmentSetting::restore()
{
    SegmentSetting s = shownAsIs();
    s.CellStop = 1;
    s.SliceSize = 300;
    SegmentRecordManage::instance()->setSegmentSetting(s);
    DlgSegmentSetting *pDialog = open(1);
    auto *pSize = child<QSpinBox>(pDialog, "spbPreSize");
    QTimer timer;
    QString strAsked;
    // The first press raises no box, so this timer is still polling when the second press asks.
    answerNextQuestion(timer, QMessageBox::Cancel, &strAsked);
    // Without an edit nothing is asked.
    QTest::mouseClick(child<QToolButton>(pDialog, "btnRestore"), Qt::LeftButton);
    QCOMPARE(strAsked, QString());
    pSize->setValue(42);
    child<QComboBox>(pDialog, "cmbCellStop")->setCurrentIndex(0);
    QTest::mouseClick(child<QToolButton>(pDialog, "btnRestore"), Qt::LeftButton);
    QCOMPARE(strAsked, QString("You have changed some settings. Do you want to reset these changes?"));
    QCOMPARE(pSize->value(), 42);
    // A fresh timer, because the first one is still connected to its Cancel answer and would give
    // that as well if it were started again.
    QTimer yes;
    answerNextQuestion(yes, QMessageBox::Yes, &strAsked);
    QTest::mouseClick(child<QToolButton>(pDialog, "btnRestore"), Qt::LeftButton);
    QCOMPARE(pSize->value(), 300);
    QCOMPARE(child<QComboBox>(pDialog, "cmbCellStop")->currentIndex(), 1);
    QVERIFY(pDialog->isVisible());
}

// The notice column names the one label of three that should show. The segment part needs segments
// on and a page other than 2, while the size label reads "Each File Size:" whenever segments are
// on, even on page 2 where that part is hidden.
void tst_DlgSegmentSetting::pages_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("segments");
    QTest::addColumn<int>("segmentsStop");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("segmentPart");
    QTest::addColumn<bool>("onceRow");
    QTest::addColumn<QString>("sizeLabel");
    QTest::newRow("length") << 0 << false << 0 << "label_9" << false << true << "File Size:";
    QTest::newRow("size") << 1 << false << 0 << "label_7" << false << true << "File Size:";
    QTest::newRow("size with segments") << 1 << true << 2 << "label_7" << true << true << "Each File Size:";
    QTest::newRow("segments ending at a time") << 0 << true << 3 << "label_9" << true << false << "Each File Size:";
    QTest::newRow("end time, segments on") << 2 << true << 2 << "label_5" << false << false << "Each File Size:";
    QTest::newRow("end time") << 2 << false << 0 << "label_5" << false << false << "File Size:";
}

void tst_DlgSegmentSetting::pages()
{
    QFETCH(int, page);
    QFETCH(bool, segments);
    QFETCH(int, segmentsStop);
    QFETCH(QString, notice);
    QFETCH(bool, segmentPart);
    QFETCH(bool, onceRow);
    QFETCH(QString, sizeLabel);
    SegmentSetting s = shownAsIs();
    s.UseSegments = segments;
    s.SegmentsStop = segmentsStop;
    SegmentRecordManage::instance()->setSegmentSetting(s);
    DlgSegmentSetting *pDialog = open(page);
    QCOMPARE(child<QComboBox>(pDialog, "cmbCellStop")->currentIndex(), page);
    for (const char *pszNotice : {"label_9", "label_7", "label_5"})
        QCOMPARE(shown(pDialog, pszNotice), notice == pszNotice);
    QCOMPARE(shown(pDialog, "frame_6"), page != 2);
    QCOMPARE(shown(pDialog, "frmSegmentSetting"), segmentPart);
    QCOMPARE(shown(pDialog, "frame_3"), onceRow);
    QCOMPARE(child<QLabel>(pDialog, "label_4")->text(), sizeLabel);
    // The steps below start from the length or size page and end on page 2, where these rows
    // already are.
    if (page == 2)
        return;
    // Turning the segments off shows the once/always row again.
    if (segments) {
        QTest::mouseClick(child<QCheckBox>(pDialog, "cbUseSegment"), Qt::LeftButton);
        QVERIFY(shown(pDialog, "frame_3"));
        QVERIFY(!shown(pDialog, "frmSegmentSetting"));
        QCOMPARE(child<QLabel>(pDialog, "label_8")->text(), QString("File Length:"));
    }
    // The combo box turns the page and the notice at once.
    child<QComboBox>(pDialog, "cmbCellStop")->setCurrentIndex(2);
    QVERIFY(shown(pDialog, "label_5"));
    QVERIFY(!shown(pDialog, "frame_6"));
}

void tst_DlgSegmentSetting::pastEndTimeReplaced()
{
    SegmentSetting s = shownAsIs();
    s.DataTime = QDateTime::currentDateTime().addDays(-1);
    SegmentRecordManage::instance()->setSegmentSetting(s);
    // Times taken before and after opening bracket the moment the dialog read the clock, so a slow
    // start doesn't fail the test.
    const QDateTime before = QDateTime::currentDateTime();
    DlgSegmentSetting *pDialog = open(2);
    const QDateTime after = QDateTime::currentDateTime();
    for (const char *pszEdit : {"dtEdtStopTime", "dtEdtStopTime_2"}) {
        auto *pEdit = child<QDateTimeEdit>(pDialog, pszEdit);
        // Expects 180 seconds ahead, give or take one. Opened at 12:00:00.4, an editor showing
        // 12:03:00 passes, as the lower bound is 12:02:59.4.
        QVERIFY2(pEdit->dateTime() >= before.addSecs(179) && pEdit->dateTime() <= after.addSecs(181), pszEdit);
        // The earliest time that can be picked is about three seconds ahead of opening.
        QVERIFY2(pEdit->minimumDateTime() >= before.addSecs(2) && pEdit->minimumDateTime() <= after.addSecs(4), pszEdit);
    }
}

void tst_DlgSegmentSetting::unsetEndTimeIsOneLengthAhead_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("segments");
    // With an end time in use, the manager itself turns a missing one into
    // auto-stop off, which the dialog then shows as a change.
    QTest::addColumn<bool>("endTimeInUse");
    QTest::newRow("length page") << 0 << false << false;
    QTest::newRow("size page") << 1 << false << false;
    // SegmentsStop 3 puts the end time in use although the page is 0; in the next row page 2 does
    // so.
    QTest::newRow("length page, segments ending at a time") << 0 << true << true;
    QTest::newRow("end time page") << 2 << false << true;
}

// A first use has no end time yet: the editors show now plus the recording
// length, and that shown time alone is no change to ask about on closing.
void tst_DlgSegmentSetting::unsetEndTimeIsOneLengthAhead()
{
    QFETCH(int, page);
    QFETCH(bool, segments);
    QFETCH(bool, endTimeInUse);
    // Built without shownAsIs, which would fill in an end time.
    SegmentSetting s;
    s.UseAutoStop = true;
    s.CellStop = page;
    // Differs from the usual 180, so the bounds of 599 and 601 seconds below show that the
    // record's own length is used.
    s.SliceLength = 600;
    s.UseSegments = segments;
    s.SegmentsStop = segments ? 3 : 0;
    SegmentRecordManage::instance()->setSegmentSetting(s);
    const QDateTime before = QDateTime::currentDateTime();
    DlgSegmentSetting *pDialog = open(page);
    const QDateTime after = QDateTime::currentDateTime();
    for (const char *pszEdit : {"dtEdtStopTime", "dtEdtStopTime_2"}) {
        const QDateTime shown = child<QDateTimeEdit>(pDialog, pszEdit)->dateTime();
        QVERIFY2(shown >= before.addSecs(599) && shown <= after.addSecs(601),
            qPrintable(QString("%1 %2").arg(pszEdit, shown.toString(Qt::ISODate))));
    }
    if (endTimeInUse)
        return;
    QSignalSpy spyFinished(pDialog, &QDialog::finished);
    QTimer timer;
    QString strAsked;
    // No box should come; if one does, its text ends up in strAsked and fails the check.
    answerNextQuestion(timer, QMessageBox::Cancel, &strAsked);
    QTest::mouseClick(child<QToolButton>(pDialog, "btnCancel"), Qt::LeftButton);
    QCOMPARE(strAsked, QString());
    QCOMPARE(spyFinished.count(), 1);
}

void tst_DlgSegmentSetting::endTimeEditorsEcho()
{
    SegmentRecordManage::instance()->setSegmentSetting(shownAsIs());
    DlgSegmentSetting *pDialog = open(0);
    const QDateTime later = QDateTime::currentDateTime().addDays(5);
    child<QDateTimeEdit>(pDialog, "dtEdtStopTime_2")->setDateTime(later);
    // The editors are compared with each other and not with the time set, so any rounding an
    // editor does is no matter.
    QCOMPARE(child<QDateTimeEdit>(pDialog, "dtEdtStopTime")->dateTime(),
        child<QDateTimeEdit>(pDialog, "dtEdtStopTime_2")->dateTime());
    // A different day from the first step, so a value left over from it can't pass for an echo in
    // this direction.
    child<QDateTimeEdit>(pDialog, "dtEdtStopTime")->setDateTime(later.addDays(1));
    QCOMPARE(child<QDateTimeEdit>(pDialog, "dtEdtStopTime_2")->dateTime(),
        child<QDateTimeEdit>(pDialog, "dtEdtStopTime")->dateTime());
}

void tst_DlgSegmentSetting::unknownEndActionShowsTheFirst()
{
    SegmentSetting s = shownAsIs();
    // A combo box given an index beyond its entries goes blank with index -1; the dialog has to
    // show entry 0 instead.
    s.Shutdown = 7;
    SegmentRecordManage::instance()->setSegmentSetting(s);
    DlgSegmentSetting *pDialog = open(0);
    QCOMPARE(child<QComboBox>(pDialog, "cbTask")->currentIndex(), 0);
}

void tst_DlgSegmentSetting::secondOpenTurnsTheOpenDialog()
{
    SegmentRecordManage::instance()->setSegmentSetting(shownAsIs());
    DlgSegmentSetting *pFirst = open(0);
    QSignalSpy spyDestroyed(pFirst, &QObject::destroyed);
    DlgSegmentSetting *pSecond = open(1);
    // Opening again returns the same dialog, turned to the new page, rather than a second one.
    QCOMPARE(pSecond, pFirst);
    QCOMPARE(child<QComboBox>(pFirst, "cmbCellStop")->currentIndex(), 1);
    QTest::mouseClick(child<QToolButton>(pFirst, "btnOk"), Qt::LeftButton);
    // Deletion follows OK only when events are processed, so the test waits for it; the manager
    // must then have forgotten the dialog.
    QVERIFY(spyDestroyed.wait());
    QCOMPARE(SegmentRecordManage::instance()->settingDialog(), nullptr);
}

QTEST_MAIN(tst_DlgSegmentSetting)
#include "tst_DlgSegmentSetting.moc"
