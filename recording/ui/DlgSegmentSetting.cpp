#include "recording/ui/DlgSegmentSetting.h"

#include "ui_DlgSegmentSetting.h"

#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkResourceMgr.h"
#include "Utility/Log.h"
#include "recording/ui/SegmentRecordManage.h"
#include "uikit/ShownPlace.h"
#include "uikit/TimeSectionTyping.h"
#include "uikit/UiKitZoom.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>

namespace {
const char *const kDateTimeFormat = "MM-dd-yyyy hh:mm:ss";
const char *const kTag = "DlgSegmentSetting";

QTime timeOfDay(qint64 nSeconds)
{
    return QTime(0, 0).addSecs(int(nSeconds));
}

qint64 secondsOf(const QTime &time)
{
    return QTime(0, 0).secsTo(time);
}
} // namespace

DlgSegmentSetting::DlgSegmentSetting(QWidget *parent)
    : YkDialogBase(parent)
    , m_pUi(new Ui::DlgSegmentSetting)
{
    m_pUi->setupUi(this);
    // The form is laid out at 100 %; its text grows with the display zoom.
    UiKitZoom::zoomForm(this);
    resize(YkResourceMgr::zoomedPixels(size()));
    ensurePolished();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowTitle(tr("Auto Stop Settings"));
    connect(m_pUi->btnOk, &QToolButton::clicked, this, &DlgSegmentSetting::onSave);
    connect(m_pUi->btnCancel, &QToolButton::clicked, this, &DlgSegmentSetting::close);
    connect(m_pUi->btnRestore, &QToolButton::clicked, this, &DlgSegmentSetting::onRestore);
    connect(m_pUi->chbAutoStop, &QCheckBox::clicked, this, &DlgSegmentSetting::onAutoStopClicked);
    connect(m_pUi->cmbCellStop, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &DlgSegmentSetting::openPage);
    for (QDateTimeEdit *pEdit : {m_pUi->dtEdtStopTime, m_pUi->dtEdtStopTime_2}) {
        TimeSectionTyping::install(pEdit);
        connect(pEdit, &QDateTimeEdit::dateTimeChanged, this, &DlgSegmentSetting::onStopTimeChanged);
    }
    m_pStopGroup = new QButtonGroup(this);
    for (QRadioButton *pRadio : {m_pUi->rdbManualStop, m_pUi->rdbPieces, m_pUi->rdbStopTime, m_pUi->rdbTotalLength}) {
        connect(pRadio, &QRadioButton::clicked, this, &DlgSegmentSetting::updateSegmentStopState);
        m_pStopGroup->addButton(pRadio);
    }
    m_pUi->cbUseSegment->setChecked(false);
    connect(m_pUi->cbUseSegment, &QCheckBox::stateChanged, this, &DlgSegmentSetting::onUseSegmentChanged);
    installEventFilter(this);
    loadSetting();
    postCreateDerivedDialog(true, false, nullptr);
    fitToContents();
}

DlgSegmentSetting::~DlgSegmentSetting()
{
    delete m_pUi;
}

void DlgSegmentSetting::loadSetting()
{
    m_pUi->chbAutoStop->setChecked(true);
    onAutoStopClicked();
    m_setting = SegmentRecordManage::instance()->getSegmentSetting();
    const SegmentSetting &s = m_setting;
    m_pUi->spbPreSize->setValue(int(qBound<qint64>(1, s.SliceSize, 65536)));
    m_pUi->edtPreDuration->setDisplayFormat("hh:mm:ss");
    m_pUi->edtPreDuration->setTime(timeOfDay(s.SliceLength));
    const QDateTime latest = QDateTime::fromString("12-31-7999 23:59:59", kDateTimeFormat);
    // No end time chosen yet: one recording length from now, not the
    // editor's own first date.
    // The editors show whole seconds: so is the time kept to compare with.
    const QDateTime now = QDateTime::currentDateTime();
    m_dtUnsetEndTime = s.DataTime.isValid()
        ? QDateTime()
        : now.addMSecs(-now.time().msec()).addSecs(qBound<qint64>(3, s.SliceLength, 99 * 3600));
    const QDateTime shown = s.DataTime.isValid() ? s.DataTime : m_dtUnsetEndTime;
    for (QDateTimeEdit *pEdit : {m_pUi->dtEdtStopTime, m_pUi->dtEdtStopTime_2}) {
        pEdit->setDisplayFormat(kDateTimeFormat);
        pEdit->setMaximumDateTime(latest);
        pEdit->setDateTime(shown);
    }
    m_pUi->spbPieces->setValue(qBound(1, s.SliceCount, 99999));
    m_pUi->edtTotalTime->setDisplayFormat("hh:mm:ss");
    m_pUi->edtTotalTime->setTime(timeOfDay(s.SumLength));
    if (s.Shutdown >= 0 && s.Shutdown < m_pUi->cbTask->count())
        m_pUi->cbTask->setCurrentIndex(s.Shutdown);
    m_pUi->rdbOnce->setChecked(!s.Always);
    m_pUi->rdbAlways->setChecked(s.Always);
    m_pUi->cbUseSegment->setChecked(s.UseSegments);
    onUseSegmentChanged(0);
    QRadioButton *pStop = m_pUi->rdbManualStop;
    if (s.SegmentsStop == 1)
        pStop = m_pUi->rdbTotalLength;
    else if (s.SegmentsStop == 2)
        pStop = m_pUi->rdbPieces;
    else if (s.SegmentsStop == 3)
        pStop = m_pUi->rdbStopTime;
    pStop->setChecked(true);
    updateSegmentStopState();
}

void DlgSegmentSetting::openPage(int nPage)
{
    ShownPlace::keep(this);
    m_pUi->stackedWidget->setCurrentIndex(nPage);
    m_pUi->cmbCellStop->setCurrentIndex(nPage);
    for (QLabel *pNotice : {m_pUi->label_9, m_pUi->label_7, m_pUi->label_5})
        pNotice->hide();
    if (nPage == 2) {
        // An end time stops the recording once: no segments, no once or
        // always.
        m_pUi->label_5->show();
        m_pUi->frame_6->hide();
        m_pUi->frmSegmentSetting->hide();
        m_pUi->frame_3->hide();
        updateStopTimeMinimum();
        fitToContents();
        return;
    }
    (nPage == 1 ? m_pUi->label_7 : m_pUi->label_9)->show();
    m_pUi->frame_6->show();
    showSegmentPart(m_pUi->cbUseSegment->isChecked() && m_pUi->rdbStopTime->isChecked());
}

void DlgSegmentSetting::fitToContents()
{
    // The window's least size leaves out the lines a wrapped notice needs at
    // the window's width (more of them at a larger zoom): the window takes
    // the height its shown parts need at its width, within the screen. Parts
    // shown or hidden while the dialog is hidden leave old sizes with the
    // layouts, so every widget is asked again.
    // Qt learns where the window really is before the layout resizes it:
    // a resize at a stale position would move the window there.
    ShownPlace::keep(this);
    const QPoint ptShown = pos();
    for (QWidget *pChild : findChildren<QWidget *>())
        pChild->updateGeometry();
    layout()->activate();
    const QRect rcArea = screen() ? screen()->availableGeometry() : QRect();
    QRect rcWindow(ptShown, QSize(width(), heightForWidth(width())));
    if (rcArea.isValid()) {
        rcWindow.setHeight(qMin(rcWindow.height(), rcArea.height()));
        if (isVisible() && rcWindow.bottom() > rcArea.bottom())
            rcWindow.moveBottom(rcArea.bottom());
    }
    // Size and place together: a resize alone would send the window to
    // the position Qt keeps for it.
    if (isVisible())
        setGeometry(rcWindow);
    else
        resize(rcWindow.size());
}

// Parts shown or hidden change the window's least size, and Qt resizes a
// window smaller than that at once, at the place it keeps for it: Qt is
// told where the window is shown before any part changes, or the window
// went to that place (often the screen's corner, under a top panel).
void DlgSegmentSetting::showSegmentPart(bool bHideOnceForEndTime)
{
    ShownPlace::keep(this);
    const bool bSegments = m_pUi->cbUseSegment->isChecked();
    m_pUi->frmSegmentSetting->setVisible(bSegments);
    m_pUi->lblUseSegment->setVisible(bSegments);
    m_pUi->label_4->setText(bSegments ? tr("Each File Size:") : tr("File Size:"));
    m_pUi->label_8->setText(bSegments ? tr("Each File Length:") : tr("File Length:"));
    m_pUi->frame_3->setVisible(!bHideOnceForEndTime);
    fitToContents();
}

void DlgSegmentSetting::onUseSegmentChanged(int nState)
{
    showSegmentPart(nState != 0 && m_pUi->rdbStopTime->isChecked());
}

void DlgSegmentSetting::updateSegmentStopState()
{
    ShownPlace::keep(this);
    m_pUi->edtTotalTime->setEnabled(false);
    m_pUi->spbPieces->setEnabled(false);
    m_pUi->dtEdtStopTime->setEnabled(false);
    if (m_pUi->rdbTotalLength->isChecked()) {
        m_pUi->edtTotalTime->setEnabled(true);
    } else if (m_pUi->rdbPieces->isChecked()) {
        m_pUi->spbPieces->setEnabled(true);
    } else if (m_pUi->rdbStopTime->isChecked()) {
        m_pUi->dtEdtStopTime->setEnabled(true);
        updateStopTimeMinimum();
    }
    m_pUi->frame_3->setVisible(!m_pUi->rdbStopTime->isChecked());
    fitToContents();
}

void DlgSegmentSetting::updateStopTimeMinimum()
{
    const QDateTime now = QDateTime::currentDateTime();
    if (m_pUi->dtEdtStopTime->dateTime() >= now)
        return;
    for (QDateTimeEdit *pEdit : {m_pUi->dtEdtStopTime, m_pUi->dtEdtStopTime_2}) {
        pEdit->setMinimumDateTime(now.addSecs(3));
        pEdit->setDateTime(now.addSecs(180));
    }
}

void DlgSegmentSetting::onStopTimeChanged(const QDateTime &value)
{
    QDateTimeEdit *pOther = sender() == m_pUi->dtEdtStopTime ? m_pUi->dtEdtStopTime_2 : m_pUi->dtEdtStopTime;
    const bool bBlocked = pOther->blockSignals(true);
    pOther->setDateTime(value);
    pOther->blockSignals(bBlocked);
}

void DlgSegmentSetting::onAutoStopClicked()
{
    const bool bOn = m_pUi->chbAutoStop->isChecked();
    m_pUi->frame_5->setEnabled(bOn);
    m_pUi->frame_3->setEnabled(bOn);
}

void DlgSegmentSetting::collectSetting()
{
    SegmentSetting &s = m_setting;
    s.UseAutoStop = m_pUi->chbAutoStop->isChecked();
    s.CellStop = m_pUi->cmbCellStop->currentIndex();
    s.SliceSize = m_pUi->spbPreSize->value();
    s.SliceLength = secondsOf(m_pUi->edtPreDuration->time());
    s.DataTime = m_pUi->dtEdtStopTime->dateTime();
    s.UseSegments = m_pUi->cbUseSegment->isChecked();
    const QList<QRadioButton *> lstStops{
        m_pUi->rdbManualStop, m_pUi->rdbTotalLength, m_pUi->rdbPieces, m_pUi->rdbStopTime};
    for (int i = 0; i < lstStops.size(); ++i) {
        if (lstStops[i]->isChecked()) {
            s.SegmentsStop = i;
            break;
        }
    }
    s.SumLength = secondsOf(m_pUi->edtTotalTime->time());
    s.SliceCount = m_pUi->spbPieces->value();
    s.Shutdown = m_pUi->cbTask->currentIndex();
    s.Always = m_pUi->rdbAlways->isChecked();
}

bool DlgSegmentSetting::isChangedFromManager()
{
    collectSetting();
    SegmentSetting compared = m_setting;
    if (m_dtUnsetEndTime.isValid() && compared.DataTime == m_dtUnsetEndTime)
        compared.DataTime = QDateTime();
    return !SegmentRecordManage::instance()->isSameSegmentSetting(compared);
}

void DlgSegmentSetting::onSave()
{
    collectSetting();
    const SegmentSetting &s = m_setting;
    Log(kTag, 1, "Save state: UseAutoStop=%d, CellStop=%d, SliceSize=%lld, SliceLength=%lld", int(s.UseAutoStop),
        s.CellStop, qint64(s.SliceSize), qint64(s.SliceLength));
    Log(kTag, 1, "Save state: UseSegments=%d, SegmentsStop=%d, SumLength=%lld, SliceCount=%d", int(s.UseSegments),
        s.SegmentsStop, qint64(s.SumLength), s.SliceCount);
    Log(kTag, 1, "Save state: CompletedTask=%d, Always=%d, DataTime=%s", s.Shutdown, int(s.Always),
        s.DataTime.toString(kDateTimeFormat).toLocal8Bit().constData());
    SegmentRecordManage::instance()->setSegmentSetting(m_setting);
    accept();
}

void DlgSegmentSetting::onRestore()
{
    if (!isChangedFromManager())
        return;
    const QMessageBox::StandardButton answer = YkMessageBox::question(this, tr("Segment Settings"),
        tr("You have changed some settings. Do you want to reset these changes?"),
        QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return;
    loadSetting();
    openPage(m_setting.CellStop);
}

void DlgSegmentSetting::closeEvent(QCloseEvent *event)
{
    if (!isChangedFromManager()) {
        reject();
        event->accept();
        return;
    }
    const QMessageBox::StandardButton answer = YkMessageBox::question(this, tr("Segment Settings"),
        tr("You have changed some settings. Do you want to save these changes before exiting?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Yes) {
        onSave();
    } else if (answer == QMessageBox::No) {
        reject();
    } else {
        event->ignore();
        return;
    }
    event->accept();
}

bool DlgSegmentSetting::eventFilter(QObject *watched, QEvent *event)
{
    // After the window manager placed the dialog Qt may keep a stale
    // position; it is put right at once, before a resize can use it. Only
    // the manager's own moves: after one of the program's (a drag by the
    // title bar) the server can still tell the old place for a moment, and
    // taking it sent the dialog back.
    if (watched == this && event->type() == QEvent::Move && event->spontaneous() && isVisible())
        QMetaObject::invokeMethod(this, [this] { ShownPlace::keep(this); }, Qt::QueuedConnection);
    // Escape takes the close path, with its question, instead of rejecting
    // at once.
    if (watched == this && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return YkDialogBase::eventFilter(watched, event);
}
