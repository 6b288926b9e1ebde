// The segment panel of a running recording: what it shows for each
// auto-stop choice, the end action it hands to the settings model on each
// tick, an end time reached (auto-stop off in the manager, the panel
// reloaded), edits while recording (OK, Cancel, the condition combo box,
// switching auto-stop on past a met condition), and that its edits never
// reach the manager.
#include "Framework/YkSettings.h"
#include "recording/ui/FrmRecSegment.h"
#include "recording/ui/SegmentRecordManage.h"
#include "settings/ParameterInfo.h"
#include "support/PostedEvents.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QTest>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTime>
#include <QWidget>

// SegmentSetting travels through the data tables as a QVariant, which addColumn and QFETCH need a
// registered metatype for. The macro has to stand at global scope, ahead of the first use.
Q_DECLARE_METATYPE(SegmentSetting)

namespace {
// The time the panel is told. init() sets it and it stands still until a test moves it, so an end
// time is reached by assignment, not by waiting.
QDateTime s_now;
// A plain function, so that its address can be handed to setClock(). It reads s_now on each call,
// so a test can change the time after the panel is built.
QDateTime testClock()
{
    return s_now;
}

// Auto-stop on with one condition: 0 is the length, 1 the size, 2 the end time. Length and size
// keep the struct's defaults, which the tests expect to be 3 minutes and 100.
SegmentSetting autoStop(int nCellStop, bool bSegments = false)
{
    SegmentSetting s;
    s.UseAutoStop = true;
    s.CellStop = nCellStop;
    s.UseSegments = bSegments;
    // A day ahead, so the end time is not met unless a test sets its own.
    s.DataTime = QDateTime::currentDateTime().addDays(1);
    return s;
}

// Finds a widget by object name and type; a wrong type counts as missing too. qFatal ends the run,
// so callers use the result without a null check.
template <typename T>
T *child(QWidget *pPanel, const char *pszName)
{
    T *pChild = pPanel->findChild<T *>(pszName);
    if (!pChild)
        qFatal("no %s", pszName);
    return pChild;
}

// isVisibleTo() asks whether the widget would show along with the panel, so the answer rests on
// the panel's own hide and show calls and not on the window being on screen yet.
bool shown(QWidget *pPanel, const char *pszName)
{
    return child<QWidget>(pPanel, pszName)->isVisibleTo(pPanel);
}
} // namespace

class tst_FrmRecSegment : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void showsTheChoice_data();
    void showsTheChoice();
    void endActionHandedOn_data();
    void endActionHandedOn();
    void endTimeReachedSwitchesAutoStopOff();
    void switchingOnDuringRecordingMovesPastMetLength();
    void conditionComboAppliesAtTheNextTick();
    void okAppliesAndCancelRestores();
    void managerSwitchOffUnchecksThePanel();
    void releasedPanelResetsTheEndAction();

private:
    // The caller owns the panel; it dies at the end of the test, before cleanup() runs.
    std::unique_ptr<FrmRecSegment> makePanel(const SegmentSetting &setting);
};

// Runs before each row. The stored settings are emptied first, so that nothing left by an earlier
// row or run shows up in the panel.
void tst_FrmRecSegment::init()
{
    YkSettings *pSettings = YkSettings::instance();
    for (const QString &key : pSettings->allKeys())
        pSettings->removeApplicationParam(key);
    s_now = QDateTime::currentDateTime();
    FrmRecSegment::setClock(testClock);
}

// Runs after the test function has returned and its panel is gone, so no panel of the test is left
// when the singletons are released. The clock is cleared because it is set on the class, not on
// one panel.
void tst_FrmRecSegment::cleanup()
{
    FrmRecSegment::setClock(nullptr);
    SegmentRecordManage::release();
    ParameterInfo::releaseInstance();
}

// The setting reaches the panel only through the manager, so it has to be there before the panel
// is built and shown.
std::unique_ptr<FrmRecSegment> tst_FrmRecSegment::makePanel(const SegmentSetting &setting)
{
    SegmentRecordManage::instance()->setSegmentSetting(setting);
    auto pPanel = std::make_unique<FrmRecSegment>();
    pPanel->show();
    return pPanel;
}

void tst_FrmRecSegment::showsTheChoice_data()
{
    QTest::addColumn<SegmentSetting>("setting");
    QTest::addColumn<bool>("task");
    QTest::addColumn<QString>("tips"); // empty: the settings view
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("segments"); // of the working copy

    QTest::newRow("auto-stop off") << SegmentSetting() << false << QString() << false << 0 << false;
    QTest::newRow("length alone") << autoStop(0) << false << QString() << true << 0 << false;
    QTest::newRow("size alone") << autoStop(1) << false << QString() << true << 1 << false;
    // The tip texts carry the struct's defaults: a length of 180 s is written as 00:03:00, and the
    // size row below says 100MB.
    QTest::newRow("segments by length")
        << autoStop(0, true) << false << "Multi-segment recording is in progress at 00:03:00 each." << true << 0
        << true;
    QTest::newRow("segments by size") << autoStop(1, true) << false << "Multi-segment recording at 100MB each."
                                      << true << 1 << true;
    // Segments with an end time have no tip text, so the settings view is expected although the
    // working copy keeps its segments.
    QTest::newRow("segments with an end time") << autoStop(2, true) << false << QString() << true << 2 << true;
    // Segments set while auto-stop is off: the last column expects the panel to clear them in its
    // working copy.
    SegmentSetting off;
    off.UseSegments = true;
    QTest::newRow("segments without auto-stop") << off << false << QString() << false << 0 << false;
    // The setting in this row is the default one. The segments expected in the last column come
    // from the task setting that the test puts into ParameterInfo.
    QTest::newRow("scheduled task") << SegmentSetting() << true << "Recording based on the scheduled task setting."
                                    << false << 0 << true;
}

void tst_FrmRecSegment::showsTheChoice()
{
    QFETCH(SegmentSetting, setting);
    QFETCH(bool, task);
    QFETCH(QString, tips);
    QFETCH(bool, checked);
    QFETCH(int, page);
    QFETCH(bool, segments);
    // The task has to be in ParameterInfo before the panel is built. Its setting has segments by
    // size, yet the scheduled task tip is expected and not the size tip.
    if (task) {
        SegmentSetting taskSetting = autoStop(1, true);
        ParameterInfo::instance()->setSegmentSetting(taskSetting);
        ParameterInfo::instance()->setTaskRecording(true);
    }
    auto pPanel = makePanel(setting);
    const bool bTips = !tips.isEmpty();
    QCOMPARE(shown(pPanel.get(), "frmSegmentting"), bTips);
    QCOMPARE(shown(pPanel.get(), "frmSegmentSet"), !bTips);
    if (bTips)
        QCOMPARE(child<QLabel>(pPanel.get(), "lblTips")->text(), tips);
    QCOMPARE(pPanel->getSegmentSetting().UseSegments, segments);
    // A task shows the tip in place of the settings view, so its controls are not compared; the
    // row's checked and page values go unused.
    if (task)
        return;
    QCOMPARE(child<QCheckBox>(pPanel.get(), "chbAutoStop")->isChecked(), checked);
    QCOMPARE(child<QComboBox>(pPanel.get(), "cmbCellStop")->isEnabled(), checked);
    QCOMPARE(child<QWidget>(pPanel.get(), "frame_2")->isEnabled(), checked);
    QCOMPARE(child<QComboBox>(pPanel.get(), "cmbCellStop")->currentIndex(), page);
    QCOMPARE(child<QStackedWidget>(pPanel.get(), "stackedWidget2")->currentIndex(), page);
    // Both fields are filled on each row that gets here, whichever condition is chosen and even
    // with auto-stop off.
    QCOMPARE(child<QTimeEdit>(pPanel.get(), "edtLength")->time(), QTime(0, 3, 0));
    QCOMPARE(child<QSpinBox>(pPanel.get(), "spbSize")->value(), 100);
    // The value-changed notifications of the load do not leave OK up.
    QTRY_VERIFY(!shown(pPanel.get(), "frame_3"));
}

void tst_FrmRecSegment::endActionHandedOn_data()
{
    QTest::addColumn<bool>("autoStopOn");
    QTest::addColumn<bool>("task");
    // The action is handed on from the third second: 2 leaves the model as it was, 3 writes to it.
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("written"); // -1: untouched
    QTest::newRow("first seconds") << true << false << 2 << -1;
    QTest::newRow("auto-stop on") << true << false << 3 << 2;
    // The test gives this row an end action of 2 as well, so the 0 comes from auto-stop being off
    // and not from a missing action.
    QTest::newRow("auto-stop off") << false << false << 3 << 0;
    QTest::newRow("scheduled task") << true << true << 3 << -1;
}

void tst_FrmRecSegment::endActionHandedOn()
{
    QFETCH(bool, autoStopOn);
    QFETCH(bool, task);
    QFETCH(int, seconds);
    QFETCH(int, written);
    SegmentSetting s = autoStopOn ? autoStop(0) : SegmentSetting();
    s.Shutdown = 2;
    if (task)
        ParameterInfo::instance()->setTaskRecording(true);
    auto pPanel = makePanel(s);
    // 7 is neither of the values the panel may write here (0 or 2), so finding it again proves
    // that nothing was written. It is set after the panel is built, so only checkStop() can change
    // it.
    ParameterInfo::instance()->setCompletedTask(7);
    QCOMPARE(pPanel->checkStop(seconds, 0), 0);
    QCOMPARE(ParameterInfo::instance()->getCompletedTask(), written < 0 ? 7 : written);
}

// The end time is 60 s ahead. The tick at 30 s leaves the clock alone and returns 0; then the
// clock is moved and the next tick returns 2, with the switch-off seen in the manager, the check
// box and the working copy.
void tst_FrmRecSegment::endTimeReachedSwitchesAutoStopOff()
{
    const QDateTime end = s_now.addSecs(60);
    SegmentSetting s = autoStop(2);
    s.DataTime = end;
    auto pPanel = makePanel(s);
    QSignalSpy spyNotUse(SegmentRecordManage::instance(), &SegmentRecordManage::sigNotUse);
    QCOMPARE(pPanel->checkStop(30, 1), 0);
    QCOMPARE(spyNotUse.count(), 0);
    // Exactly the end time, not a second later: reaching it is enough to stop.
    s_now = end;
    QCOMPARE(pPanel->checkStop(90, 1), 2);
    QCOMPARE(spyNotUse.count(), 1);
    QVERIFY(!SegmentRecordManage::instance()->isUseAutoStop());
    QVERIFY(!child<QCheckBox>(pPanel.get(), "chbAutoStop")->isChecked());
    QVERIFY(!pPanel->getSegmentSetting().UseAutoStop);
    // Auto-stop is off by now, so the same end time does not stop the recording a second time.
    QCOMPARE(pPanel->checkStop(91, 1), 0);
}

// With auto-stop off, 300 s pass the default length of 180 s without a stop. Switched on with that
// length, the next tick would end the recording at once, so the panel has to raise it, here to 360
// s, shown as 6 minutes.
void tst_FrmRecSegment::switchingOnDuringRecordingMovesPastMetLength()
{
    auto pPanel = makePanel(SegmentSetting());
    // This tick also tells the panel how far the recording has come, which it needs when auto-stop
    // is switched on.
    QCOMPARE(pPanel->checkStop(300, 10), 0);
    QTest::mouseClick(child<QCheckBox>(pPanel.get(), "chbAutoStop"), Qt::LeftButton);
    QVERIFY(pPanel->getSegmentSetting().UseAutoStop);
    QCOMPARE(pPanel->getSegmentSetting().SliceLength, qint64(360));
    QCOMPARE(child<QTimeEdit>(pPanel.get(), "edtLength")->time(), QTime(0, 6, 0));
    // 301 is still short of the new length; 360 meets it exactly and stops.
    QCOMPARE(pPanel->checkStop(301, 10), 0);
    QCOMPARE(pPanel->checkStop(360, 10), 2);
    // The manager's choice stays as it was.
    QVERIFY(!SegmentRecordManage::instance()->isUseAutoStop());
}

void tst_FrmRecSegment::conditionComboAppliesAtTheNextTick()
{
    auto pPanel = makePanel(autoStop(0));
    child<QComboBox>(pPanel.get(), "cmbCellStop")->setCurrentIndex(1);
    QCOMPARE(pPanel->getSegmentSetting().CellStop, 1);
    QCOMPARE(child<QStackedWidget>(pPanel.get(), "stackedWidget2")->currentIndex(), 1);
    // 200 s is past the default length of 180 s, so a 0 shows that the size alone counts now; 99
    // is one short of the default 100, which the next tick reaches.
    QCOMPARE(pPanel->checkStop(200, 99), 0);
    QCOMPARE(pPanel->checkStop(201, 100), 2);
    QCOMPARE(SegmentRecordManage::instance()->getCellStop(), 0);
}

void tst_FrmRecSegment::okAppliesAndCancelRestores()
{
    // Segments by size would bring up the tip instead of the fields to edit, so the condition is
    // changed to the end time and the combo box goes back to size later.
    SegmentSetting s = autoStop(1, true);
    s.CellStop = 2; // the settings view stays for an end time
    s.SegmentsStop = 2;
    auto pPanel = makePanel(s);
    auto *pCombo = child<QComboBox>(pPanel.get(), "cmbCellStop");
    pCombo->setCurrentIndex(1);
    auto *pSize = child<QSpinBox>(pPanel.get(), "spbSize");
    // The notifications of the load may still bring up frame_3. Waiting for it to go ensures that
    // the next check sees the edit's own effect.
    QTRY_VERIFY(!shown(pPanel.get(), "frame_3"));
    pSize->setValue(50);
    QVERIFY(shown(pPanel.get(), "frame_3"));
    QTest::mouseClick(child<QToolButton>(pPanel.get(), "btnOk"), Qt::LeftButton);
    QVERIFY(!shown(pPanel.get(), "frame_3"));
    QCOMPARE(pPanel->getSegmentSetting().SliceSize, qint64(50));
    QCOMPARE(pPanel->getSegmentSetting().CellStop, 1);
    // OK has also set this back from the 2 the panel was loaded with.
    QCOMPARE(pPanel->getSegmentSetting().SegmentsStop, 0);
    pSize->setValue(70);
    QVERIFY(shown(pPanel.get(), "frame_3"));
    QTest::mouseClick(child<QToolButton>(pPanel.get(), "btnCancle"), Qt::LeftButton);
    // Cancel returns to the value of the last OK, 50, and not to the 100 that was loaded.
    QCOMPARE(pSize->value(), 50);
    // Putting back the old number changes the spin box once more, so frame_3 may take a moment to
    // go.
    QTRY_VERIFY(!shown(pPanel.get(), "frame_3"));
    QCOMPARE(pPanel->getSegmentSetting().SliceSize, qint64(50));
    // Edits stay in the panel.
    QCOMPARE(SegmentRecordManage::instance()->getSegmentSetting().SliceSize, qint64(100));
    QCOMPARE(SegmentRecordManage::instance()->getSegmentSetting().SegmentsStop, 2);
}

void tst_FrmRecSegment::managerSwitchOffUnchecksThePanel()
{
    auto pPanel = makePanel(autoStop(0));
    QVERIFY(child<QCheckBox>(pPanel.get(), "chbAutoStop")->isChecked());
    // Called on the manager directly: the panel has to follow a switch-off it did not start
    // itself.
    SegmentRecordManage::instance()->onNotUse();
    QVERIFY(!child<QCheckBox>(pPanel.get(), "chbAutoStop")->isChecked());
    QVERIFY(!child<QComboBox>(pPanel.get(), "cbTask")->isEnabled());
    // 500 is beyond both the default length (180) and the default size (100), so only auto-stop
    // being off explains the 0.
    QCOMPARE(pPanel->checkStop(500, 500), 0);
}

void tst_FrmRecSegment::releasedPanelResetsTheEndAction()
{
    SegmentSetting s = autoStop(0);
    s.Shutdown = 1;
    auto pPanel = makePanel(s);
    // Five seconds is late enough for the end action to be handed on, so the model holds 1 before
    // the panel goes.
    QCOMPARE(pPanel->checkStop(5, 0), 0);
    QCOMPARE(ParameterInfo::instance()->getCompletedTask(), 1);
    // Destroying the panel has to take the action back, or it would stay in the model with no
    // panel behind it.
    pPanel.reset();
    QCOMPARE(ParameterInfo::instance()->getCompletedTask(), 0);
}

// The widgets need a QApplication, which this main function creates.
QTEST_MAIN(tst_FrmRecSegment)
#include "tst_FrmRecSegment.moc"
