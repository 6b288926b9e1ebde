/*
 * Shows the auto-stop choice while a recording runs and answers whether it should stop.
 * initSetting loads the choice into m_check, from ParameterInfo for a scheduled task and otherwise
 * from SegmentRecordManage, and fills the editors from it. Edited values reach m_check through
 * onApply, while onCancle puts back the values noted by takeBackups. checkStop hands the
 * recording's progress to m_check and reloads everything once an end time has been reached.
 */
#include "recording/ui/FrmRecSegment.h"

#include "ui_FrmRecSegment.h"

#include "Utility/Log.h"
#include "recording/ui/SegmentRecordManage.h"
#include "settings/ParameterInfo.h"
#include "uikit/TimeSectionTyping.h"

#include <QTimer>

namespace {
const char *const kDateTimeFormat = "MM-dd-yyyy hh:mm:ss";
// The editors' notifications of a reload come in before this.
constexpr int kSettleMs = 20;

QTime timeOfDay(qint64 nSeconds)
{
    // QTime wraps at a day: 3661 seconds give 01:01:01, but 86400 give 00:00:00.
    return QTime(0, 0).addSecs(int(nSeconds));
}

// Shared by all instances; null means the system clock.
FrmRecSegment::Clock s_clock = nullptr;

QDateTime now()
{
    return s_clock ? s_clock() : QDateTime::currentDateTime();
}

QDateTime latestEndTime()
{
    return QDateTime::fromString("12-31-7999 23:59:59", kDateTimeFormat);
}
} // namespace

FrmRecSegment::FrmRecSegment(QWidget *parent)
    : QFrame(parent)
    , m_pUi(new Ui::FrmRecSegment)
{
    m_pUi->setupUi(this);
    connect(m_pUi->chbAutoStop, &QCheckBox::clicked, this, &FrmRecSegment::onAutoStop);
    connect(m_pUi->cmbCellStop, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &FrmRecSegment::onHandleCellStop);
    connect(m_pUi->btnOk, &QToolButton::clicked, this, &FrmRecSegment::onApply);
    connect(m_pUi->btnCancle, &QToolButton::clicked, this, &FrmRecSegment::onCancle);
    connect(m_pUi->edtLength, &QTimeEdit::timeChanged, this, &FrmRecSegment::onValueChange);
    connect(m_pUi->spbSize, QOverload<int>::of(&QSpinBox::valueChanged), this, &FrmRecSegment::onValueChange);
    TimeSectionTyping::install(m_pUi->edtDateTimer);
    connect(m_pUi->edtDateTimer, &QDateTimeEdit::dateTimeChanged, this, &FrmRecSegment::onValueChange);
    connect(ParameterInfo::instance(), &ParameterInfo::sgTaskStart, this, &FrmRecSegment::initSetting);
    // setChecked does not emit clicked, the signal onAutoStop is connected to, so the slot is
    // called by hand.
    connect(SegmentRecordManage::instance(), &SegmentRecordManage::sigNotUse, this, [this] {
        m_pUi->chbAutoStop->setChecked(false);
        onAutoStop();
    });
    initSetting();
}

void FrmRecSegment::setClock(Clock clock)
{
    s_clock = clock;
}

FrmRecSegment::~FrmRecSegment()
{
    // ParameterInfo outlives this widget, so the task chosen here is cleared or it would stay set
    // after the recording.
    ParameterInfo::instance()->setCompletedTask(0);
    delete m_pUi;
}

int FrmRecSegment::checkStop(qint64 nSeconds, qint64 nMegabytes)
{
    if (nSeconds < SegmentStopCheck::kFirstSeconds)
        return SegmentStopCheck::GoOn;
    ParameterInfo *pParam = ParameterInfo::instance();
    // Written again on each check, so a new choice in the box counts from the next one. A disabled
    // box gives 0, and a scheduled task's own value is left alone.
    if (!pParam->isTaskRecording())
        pParam->setCompletedTask(m_pUi->cbTask->isEnabled() ? m_pUi->cbTask->currentIndex() : 0);
    const int nAnswer = m_check.check(nSeconds, nMegabytes, now());
    if (m_check.endTimeReached()) {
        // The answer is already held in nAnswer, so the reload cannot alter what the caller gets.
        SegmentRecordManage::instance()->onNotUse();
        initSetting();
    }
    return nAnswer;
}

void FrmRecSegment::initSetting()
{
    m_pUi->frmSegmentting->hide();
    m_pUi->frmSegmentSet->hide();
    ParameterInfo *pParam = ParameterInfo::instance();
    if (pParam->isTaskRecording()) {
        m_pUi->frmSegmentting->show();
        SegmentSetting task = pParam->getSegmentSetting();
        // The values are raised before the load below, so m_check works with the corrected ones.
        for (const QString &strChange : SegmentStopCheck::raiseToLeast(task))
            Log("FrmRecSegment", 1, "task value below its least: %s", qUtf8Printable(strChange));
        m_check.load(task);
        m_pUi->lblTips->setText(tr("Recording based on the scheduled task setting."));
        return;
    }
    m_pUi->frmSegmentSet->show();
    m_check.load(SegmentRecordManage::instance()->getSegmentSetting());
    // A reference into m_check: what is changed here, or by onAutoStop below, is what the checks
    // use and what showCondition displays.
    SegmentSetting &s = m_check.setting();
    m_pUi->chbAutoStop->setChecked(s.UseAutoStop);
    // Segments count only together with auto stop.
    s.UseSegments = s.UseSegments && s.UseAutoStop;
    onAutoStop();
    showCondition(s);
    hideOkLater();
}

void FrmRecSegment::showCondition(const SegmentSetting &s)
{
    // Only length and size can cut segments; with an end time the editable part stays shown.
    if (s.UseAutoStop && s.UseSegments && (s.CellStop == 0 || s.CellStop == 1)) {
        m_pUi->frmSegmentSet->hide();
        m_pUi->frmSegmentting->show();
        m_pUi->lblTips->setText(s.CellStop == 0
                ? tr("Multi-segment recording is in progress at %1 each.")
                      .arg(timeOfDay(s.SliceLength).toString("hh:mm:ss"))
                : tr("Multi-segment recording at %1MB each.").arg(s.SliceSize));
    }
    m_pUi->cmbCellStop->setCurrentIndex(s.CellStop);
    m_pUi->frame_3->hide();
    m_pUi->stackedWidget2->setCurrentIndex(s.CellStop);
    // The limits apply to the editor alone: a size of 70000 shows as 65536, while m_check keeps
    // 70000 until onApply.
    m_pUi->spbSize->setValue(int(qBound<qint64>(1, s.SliceSize, 65536)));
    m_pUi->edtLength->setDisplayFormat("hh:mm:ss");
    m_pUi->edtLength->setTime(timeOfDay(s.SliceLength));
    if (s.UseAutoStop && s.Shutdown >= 0 && s.Shutdown < m_pUi->cbTask->count())
        m_pUi->cbTask->setCurrentIndex(s.Shutdown);
    m_pUi->edtDateTimer->setDisplayFormat(kDateTimeFormat);
    m_pUi->edtDateTimer->setMaximumDateTime(latestEndTime());
    m_pUi->edtDateTimer->setDateTime(s.DataTime);
    // The editor raises an end time already past: at 10:00:00 a stored 09:00:00 shows as 10:00:03.
    // The backups are taken after this, so they hold the raised value.
    m_pUi->edtDateTimer->setMinimumDateTime(now().addSecs(3));
    takeBackups();
}

void FrmRecSegment::takeBackups()
{
    m_nBackupSize = m_pUi->spbSize->value();
    m_tmBackupLength = m_pUi->edtLength->time();
    m_dtBackupEndTime = m_pUi->edtDateTimer->dateTime();
}

void FrmRecSegment::hideOkLater()
{
    // Setting the editors from code also triggers onValueChange, which can show frame_3; this
    // hides it again. With this as context the timer does nothing if the widget is gone.
    QTimer::singleShot(kSettleMs, this, [this] { m_pUi->frame_3->hide(); });
}

void FrmRecSegment::onUnUse()
{
    m_pUi->cbTask->setEnabled(false);
    m_pUi->frame_2->setEnabled(false);
}

// Takes over only the value of the page in front; edits on the other pages stay unapplied, and
// their backups keep the old values.
void FrmRecSegment::onApply()
{
    m_pUi->frame_3->hide();
    SegmentSetting &s = m_check.setting();
    s.SegmentsStop = 0;
    switch (m_pUi->cmbCellStop->currentIndex()) {
    case 0:
        s.CellStop = 0;
        m_tmBackupLength = m_pUi->edtLength->time();
        // The length is kept in seconds: 00:05:30 becomes 330.
        s.SliceLength = QTime(0, 0).secsTo(m_tmBackupLength);
        m_pUi->edtLength->clearFocus();
        break;
    case 1:
        s.CellStop = 1;
        m_nBackupSize = m_pUi->spbSize->value();
        s.SliceSize = m_nBackupSize;
        m_pUi->spbSize->clearFocus();
        break;
    case 2:
        s.CellStop = 2;
        m_dtBackupEndTime = m_pUi->edtDateTimer->dateTime();
        s.DataTime = m_dtBackupEndTime;
        m_pUi->edtDateTimer->clearFocus();
        break;
    default:
        break;
    }
}

// Restores all three editors, whichever page is in front. The chosen page is not restored, because
// onHandleCellStop has already put it into m_check.
void FrmRecSegment::onCancle()
{
    m_pUi->spbSize->setValue(int(m_nBackupSize));
    m_pUi->edtLength->setTime(m_tmBackupLength);
    m_pUi->edtDateTimer->setDateTime(m_dtBackupEndTime);
    m_pUi->spbSize->clearFocus();
    m_pUi->edtLength->clearFocus();
    m_pUi->edtDateTimer->clearFocus();
    hideOkLater();
}

void FrmRecSegment::onShutdown()
{
}

// A change of page takes effect at once, without OK, and uses the value m_check already holds for
// that kind of stop. showCondition also gets here when it changes the index.
void FrmRecSegment::onHandleCellStop(int nIndex)
{
    m_pUi->frame_3->hide();
    m_check.setting().CellStop = nIndex;
    m_pUi->stackedWidget2->setCurrentIndex(nIndex);
}

void FrmRecSegment::onAutoStop()
{
    const bool bOn = m_pUi->chbAutoStop->isChecked();
    m_pUi->cmbCellStop->setEnabled(bOn);
    m_pUi->cbTask->setEnabled(bOn);
    m_pUi->frame_2->setEnabled(bOn);
    // Must come before the editors are filled, since they show the setting as this call leaves it.
    m_check.switchAutoStop(bOn, now());
    if (bOn) {
        const SegmentSetting &s = m_check.setting();
        m_pUi->edtLength->setTime(timeOfDay(s.SliceLength));
        m_pUi->spbSize->setValue(int(qBound<qint64>(1, s.SliceSize, 65536)));
        m_pUi->edtDateTimer->setDateTime(s.DataTime);
        m_pUi->edtDateTimer->setMinimumDateTime(now().addSecs(3));
        takeBackups();
    }
}

void FrmRecSegment::onValueChange()
{
    // Editors on a page not in front are not visible, so filling them from code does not bring up
    // frame_3.
    auto *pEditor = qobject_cast<QWidget *>(sender());
    if (pEditor && pEditor->isEnabled() && pEditor->isVisible())
        m_pUi->frame_3->show();
}
