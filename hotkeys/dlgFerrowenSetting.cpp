// The task dialog's settings page: one task's name, preset, start and
// repetition, how its recording stops or splits, and what follows it.
#include "hotkeys/dlgFerrowen.h"

#include "Framework/YkResourceMgr.h"
#include "Tavrilo/AlignToolbutton.h"
#include "Tavrilo/NoWheelCombobox.h"
#include "hotkeys/TaskClock.h"
#include "hotkeys/TaskWidgetItem.h"
#include "settings/PersetRecord.h"
#include "uikit/TimeSectionTyping.h"
#include "uikit/customTimeEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Moves one task's values between a TaskWidgetItem and the fields of the settings page. The build
// functions create the fields once and wireSettingPage connects them; loadTask then fills them for
// a row, and onSave reads them back, sends the request and keeps copies for onRegistedTask. Single
// and multi-segment recording have separate fields but share one SegmentSetting, so loading writes
// a value to both sets and saving picks the set of the chosen mode. In several places one handler
// sets another field, and signal blockers keep that from setting off further handlers.
const char *const kFullFormat = "MM-dd-yyyy hh:mm:ss";
// Used while a task repeats, when the days are chosen by check boxes instead of a date.
const char *const kTimeOnly = "HH:mm:ss";
const int kMinStopGap = 3;       // an end lies at least this far after the start
const int kDefaultEndGap = 180;  // a past end time moves this far ahead
const int kFieldLabelWidth = 150;

// The text has to match kFullFormat; after a change to the format alone, fromString would return
// an invalid date.
QDateTime maxDateTime()
{
    return QDateTime::fromString("12-31-7999 23:59:59", kFullFormat);
}

// Also undoes kTimeOnly: a display format without a date narrows an edit's date range to its
// current date, so the maximum has to be raised again along with the format.
void setFullFormat(QDateTimeEdit *pEdit)
{
    pEdit->setDisplayFormat(kFullFormat);
    pEdit->setMaximumDateTime(maxDateTime());
}

// Seconds since midnight, so 00:03:00 gives 180 and the largest result is 86399.
int seconds(const QTimeEdit *pEdit)
{
    return QTime(0, 0).secsTo(pEdit->time());
}

// The inverse of seconds() for values below one day. Longer values wrap: 90000 % 86400 = 3600,
// shown as 01:00:00.
QTime fromSeconds(qint64 nSeconds)
{
    return QTime(0, 0).addSecs(int(nSeconds % 86400));
}

// Lengths start at three minutes and cannot go below three seconds; a shorter stored value, 0
// included, is raised to 00:00:03 when it is set.
QTimeEdit *timeEdit(QWidget *pParent, const char *pszName)
{
    auto *pEdit = new customTimeEdit(pParent);
    pEdit->setObjectName(pszName);
    pEdit->setDisplayFormat("HH:mm:ss");
    pEdit->setMinimumTime(QTime(0, 0, 3));
    pEdit->setTime(QTime(0, 3, 0));
    return pEdit;
}

QDateTimeEdit *dateTimeEdit(QWidget *pParent, const char *pszName)
{
    auto *pEdit = new QDateTimeEdit(pParent);
    pEdit->setObjectName(pszName);
    setFullFormat(pEdit);
    TimeSectionTyping::install(pEdit);
    return pEdit;
}

QSpinBox *spinBox(QWidget *pParent, const char *pszName, int nMin, int nMax)
{
    auto *pSpin = new QSpinBox(pParent);
    pSpin->setObjectName(pszName);
    pSpin->setRange(nMin, nMax);
    return pSpin;
}

// The parent owns the new widget. Called with nullptr, as for the group boxes and their sub-pages,
// the widget has no owner until a layout or stack takes it in.
template <class T> T *named(QWidget *pParent, const char *pszName)
{
    auto *pWidget = new T(pParent);
    pWidget->setObjectName(pszName);
    return pWidget;
}

} // namespace

QWidget *dlgFerrowen::buildSettingPage()
{
    auto *pPage = named<QWidget>(m_pPages, "pageSetting");
    auto *pPageLayout = new QVBoxLayout(pPage);
    pPageLayout->setContentsMargins(0, 0, 0, 0);
    m_pScrollArea = named<QScrollArea>(pPage, "scrollArea");
    m_pScrollArea->setWidgetResizable(true);
    m_pScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pScrollArea->setFrameShape(QFrame::NoFrame);
    auto *pContent = named<QWidget>(m_pScrollArea, "scrollAreaWidgetContents");
    auto *pLayout = new QVBoxLayout(pContent);
    auto *pTop = new QGridLayout;
    m_pLblName = named<QLabel>(pContent, "label_2");
    m_pEdtName = named<QLineEdit>(pContent, "edtName");
    // The same limit as kMaxNameLength in the name prompt for a new task.
    m_pEdtName->setMaxLength(64);
    // "*" separates the fields of the scheduler's records.
    m_pEdtName->setValidator(new QRegularExpressionValidator(QRegularExpression("[^*]*"), m_pEdtName));
    m_pLblPreset = named<QLabel>(pContent, "label_4");
    m_pBtnPreset = named<AlignToolbutton>(pContent, "btnPersetMenu");
    m_pBtnPreset->setPopupMode(QToolButton::MenuButtonPopup);
    m_pBtnPreset->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    pTop->addWidget(m_pLblName, 0, 0);
    pTop->addWidget(m_pEdtName, 0, 1);
    pTop->addWidget(m_pLblPreset, 1, 0);
    pTop->addWidget(m_pBtnPreset, 1, 1);
    pLayout->addLayout(pTop);
    // buildStartBox creates m_pLblStart, so it has to run before the label widths are set at the
    // end of this function.
    pLayout->addWidget(buildStartBox());
    pLayout->addWidget(buildStopBox());
    auto *pAfter = new QHBoxLayout;
    m_pLblCompleted = named<QLabel>(pContent, "lblCompleted");
    m_pCbTask = named<NoWheelCombobox>(pContent, "cbTask");
    // Empty entries that retranslateSettingPage names. Their index is what is stored as
    // SegmentSetting::Shutdown, so reordering them would change the meaning of stored tasks.
    for (int i = 0; i < 4; ++i)
        m_pCbTask->addItem(QString());
    pAfter->addWidget(m_pLblCompleted);
    pAfter->addWidget(m_pCbTask, 1);
    pLayout->addLayout(pAfter);
    m_pLblTips = named<QLabel>(pContent, "label_7");
    m_pLblTips->setWordWrap(true);
    pLayout->addWidget(m_pLblTips);
    pLayout->addStretch(1);
    // setWidget turns the content's background filling on, so the call that turns it off has to
    // come after this one.
    m_pScrollArea->setWidget(pContent);
    // The skin's window colour shows through, as on the other pages.
    pContent->setAutoFillBackground(false);
    m_pScrollArea->viewport()->setAutoFillBackground(false);
    pPageLayout->addWidget(m_pScrollArea, 1);
    auto *pOkFrame = named<QFrame>(pPage, "frmOkBtn");
    auto *pOkLayout = new QHBoxLayout(pOkFrame);
    pOkLayout->setContentsMargins(0, 8, 0, 0);
    pOkLayout->addStretch(1);
    m_pBtnOk = named<QToolButton>(pOkFrame, "btnOK");
    m_pBtnOk->setMinimumWidth(96);
    pOkLayout->addWidget(m_pBtnOk);
    pPageLayout->addWidget(pOkFrame);
    // The field labels line up at one width, scaled on a zoomed display.
    const double dZoom = YkResourceMgr::getZoomDPI();
    // Up to a zoom of 1.25 the width stays 150; above that it grows in proportion, so a zoom of
    // 1.5 gives 225.
    for (QLabel *pLabel : {m_pLblName, m_pLblPreset, m_pLblStart})
        pLabel->setFixedWidth(int(kFieldLabelWidth * (dZoom <= 1.25 ? 1.0 : dZoom)));
    return pPage;
}

QWidget *dlgFerrowen::buildStartBox()
{
    auto *pBox = named<QGroupBox>(nullptr, "gbStart");
    m_pGbStart = pBox;
    auto *pLayout = new QGridLayout(pBox);
    m_pLblStart = named<QLabel>(pBox, "label_3");
    m_pDtStart = dateTimeEdit(pBox, "dtEdtStartTime");
    m_pChbRepeat = named<QCheckBox>(pBox, "chbRepeat");
    pLayout->addWidget(m_pLblStart, 0, 0);
    pLayout->addWidget(m_pDtStart, 0, 1);
    pLayout->addWidget(m_pChbRepeat, 0, 2);
    m_pFrmDay = named<QFrame>(pBox, "frmDay");
    // Stays disabled until onRepeatChanged or setRepeatDays turns repetition on.
    m_pFrmDay->setEnabled(false);
    auto *pDays = new QGridLayout(m_pFrmDay);
    // The index is the bit number used by dayMask and setRepeatDays: Sunday is bit 0 and Saturday
    // bit 6. Four boxes go in the first grid row, so Friday (5) lands in row 5 / 4 = 1, column 5 %
    // 4 = 1.
    const char *const aszDays[7] = {"chbSun", "chbMon", "chbTues", "chbWed", "chbThur", "chbFri", "chbSat"};
    for (int i = 0; i < 7; ++i) {
        m_pDays[i] = named<QCheckBox>(m_pFrmDay, aszDays[i]);
        pDays->addWidget(m_pDays[i], i / 4, i % 4);
    }
    pLayout->addWidget(m_pFrmDay, 1, 1, 1, 2);
    pLayout->setColumnStretch(2, 1);
    return pBox;
}

QWidget *dlgFerrowen::buildStopBox()
{
    auto *pBox = named<QGroupBox>(nullptr, "gbStop");
    m_pGbStop = pBox;
    auto *pLayout = new QVBoxLayout(pBox);
    auto *pModes = new QHBoxLayout;
    m_pBtnSegment = named<QToolButton>(pBox, "btnSegment");
    m_pBtnSegments = named<QToolButton>(pBox, "btnSegments");
    // The group is exclusive, so checking one mode unchecks the other. saveSegmentSetting relies
    // on this when it tests m_pBtnSegment alone to decide which fields to read.
    auto *pModeGroup = new QButtonGroup(pBox);
    for (QToolButton *pButton : {m_pBtnSegment, m_pBtnSegments}) {
        pButton->setCheckable(true);
        pButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
        pModeGroup->addButton(pButton);
        pModes->addWidget(pButton);
    }
    pModes->addStretch(1);
    m_pBtnSegment->setChecked(true);
    pLayout->addLayout(pModes);
    m_pStackedStopSet = named<QStackedWidget>(pBox, "stackedStopSet");
    // Mind the order: index 0 is the multi-segment page and index 1 the single-segment page. The
    // button handlers and loadSegmentSetting use these numbers directly.
    m_pStackedStopSet->addWidget(buildSegmentsPage());
    m_pStackedStopSet->addWidget(buildSegmentPage());
    m_pStackedStopSet->setCurrentIndex(1);
    pLayout->addWidget(m_pStackedStopSet);
    return pBox;
}

QWidget *dlgFerrowen::buildSegmentsPage()
{
    auto *pPage = named<QWidget>(nullptr, "pageSegments");
    auto *pLayout = new QVBoxLayout(pPage);
    auto *pCondition = new QHBoxLayout;
    m_pLblCondition = named<QLabel>(pPage, "label_16");
    m_pCmbCellStop = named<QComboBox>(pPage, "cmbCellStop");
    for (int i = 0; i < 3; ++i)
        m_pCmbCellStop->addItem(QString());
    pCondition->addWidget(m_pLblCondition);
    pCondition->addWidget(m_pCmbCellStop, 1);
    pLayout->addLayout(pCondition);
    m_pStacked2 = named<QStackedWidget>(pPage, "stackedWidget2");
    auto *pDuration = named<QWidget>(m_pStacked2, "pageDuration");
    auto *pDurationLayout = new QHBoxLayout(pDuration);
    m_pLblEachLength = named<QLabel>(pDuration, "label_17");
    m_pEdtPreDuration = timeEdit(pDuration, "edtPreDuration");
    auto *pUnit14 = named<QLabel>(pDuration, "label_14");
    pDurationLayout->addWidget(m_pLblEachLength);
    pDurationLayout->addWidget(m_pEdtPreDuration);
    pDurationLayout->addWidget(pUnit14);
    pDurationLayout->addStretch(1);
    auto *pSize = named<QWidget>(m_pStacked2, "pageSize");
    auto *pSizeLayout = new QHBoxLayout(pSize);
    m_pLblEachSize = named<QLabel>(pSize, "label_18");
    m_pSpbPreSize = spinBox(pSize, "spbPreSize", 1, 65536);
    auto *pUnit19 = named<QLabel>(pSize, "label_19");
    pSizeLayout->addWidget(m_pLblEachSize);
    pSizeLayout->addWidget(m_pSpbPreSize);
    pSizeLayout->addWidget(pUnit19);
    pSizeLayout->addStretch(1);
    auto *pEnd = named<QWidget>(m_pStacked2, "pageStopTime");
    auto *pEndLayout = new QHBoxLayout(pEnd);
    m_pLblEndTime2 = named<QLabel>(pEnd, "label_20");
    m_pDtStopTime2 = dateTimeEdit(pEnd, "dtEdtStopTime2");
    pEndLayout->addWidget(m_pLblEndTime2);
    pEndLayout->addWidget(m_pDtStopTime2);
    pEndLayout->addStretch(1);
    // The stack order of length, size and end time equals the entries of m_pCmbCellStop and the
    // CellStop values 0, 1 and 2; openPage passes the combo box index straight to the stack.
    for (QWidget *pSub : {pDuration, pSize, pEnd})
        m_pStacked2->addWidget(pSub);
    pLayout->addWidget(m_pStacked2);
    m_pLabLengthTip = named<QLabel>(pPage, "labLengthTip");
    m_pLabFileSizeTip = named<QLabel>(pPage, "labFileSizeTip");
    m_pLabEndTimeTip = named<QLabel>(pPage, "labEndTimeTip");
    for (QLabel *pTip : {m_pLabLengthTip, m_pLabFileSizeTip, m_pLabEndTimeTip}) {
        pTip->setWordWrap(true);
        pLayout->addWidget(pTip);
    }
    // Holds the overall limit of a multi-segment recording, next to the limit for each file above.
    // showStopNotice hides this frame when the condition is an end time.
    m_pFrmSegmentSetting = named<QFrame>(pPage, "frmSegmentSetting");
    auto *pGrid = new QGridLayout(m_pFrmSegmentSetting);
    m_pRdbStopTime = named<QRadioButton>(m_pFrmSegmentSetting, "rdbStopTime");
    m_pDtStopTime3 = dateTimeEdit(m_pFrmSegmentSetting, "dtEdtStopTime3");
    m_pRdbTotalLength = named<QRadioButton>(m_pFrmSegmentSetting, "rdbTotalLength");
    m_pEdtTotalTime = timeEdit(m_pFrmSegmentSetting, "edtTotalTime");
    auto *pUnit15 = named<QLabel>(m_pFrmSegmentSetting, "label_15");
    m_pRdbPieces = named<QRadioButton>(m_pFrmSegmentSetting, "rdbPieces");
    m_pSpbPieces = spinBox(m_pFrmSegmentSetting, "spbPieces", 1, 99999);
    m_pLblSegments = named<QLabel>(m_pFrmSegmentSetting, "label_12");
    m_pRdbManualStop = named<QRadioButton>(m_pFrmSegmentSetting, "rdbManualStop");
    pGrid->addWidget(m_pRdbStopTime, 0, 0);
    pGrid->addWidget(m_pDtStopTime3, 0, 1);
    pGrid->addWidget(m_pRdbTotalLength, 1, 0);
    pGrid->addWidget(m_pEdtTotalTime, 1, 1);
    pGrid->addWidget(pUnit15, 1, 2);
    pGrid->addWidget(m_pRdbPieces, 2, 0);
    pGrid->addWidget(m_pSpbPieces, 2, 1);
    pGrid->addWidget(m_pLblSegments, 2, 2);
    pGrid->addWidget(m_pRdbManualStop, 3, 0, 1, 3);
    pGrid->setColumnStretch(3, 1);
    auto *pSegmentsGroup = new QButtonGroup(m_pFrmSegmentSetting);
    for (QRadioButton *pRadio : {m_pRdbManualStop, m_pRdbPieces, m_pRdbStopTime, m_pRdbTotalLength})
        pSegmentsGroup->addButton(pRadio);
    pLayout->addWidget(m_pFrmSegmentSetting);
    // retranslateSettingPage assigns the unit texts by position in this list. This is an
    // assignment, so buildSegmentPage, which appends two more labels, has to run afterwards.
    m_lstUnitLabels = {pUnit14, pUnit19, pUnit15};
    return pPage;
}

QWidget *dlgFerrowen::buildSegmentPage()
{
    auto *pPage = named<QWidget>(nullptr, "pageSegment");
    auto *pLayout = new QVBoxLayout(pPage);
    m_pFrmStop = named<QFrame>(pPage, "frmStop");
    auto *pGrid = new QGridLayout(m_pFrmStop);
    m_pRdbManually = named<QRadioButton>(m_pFrmStop, "rdbManually");
    m_pRdbDuration = named<QRadioButton>(m_pFrmStop, "rdbDuration");
    m_pDtStopDuration = timeEdit(m_pFrmStop, "dtEdtStopDuraion");
    auto *pUnit13 = named<QLabel>(m_pFrmStop, "label_13");
    m_pRdbTime = named<QRadioButton>(m_pFrmStop, "rdbTime");
    m_pDtStopTime = dateTimeEdit(m_pFrmStop, "dtEdtStopTime");
    m_pRdbSize = named<QRadioButton>(m_pFrmStop, "rdbSize");
    m_pSpbStopSize = spinBox(m_pFrmStop, "spbStopSize", 1, 65536);
    auto *pUnit21 = named<QLabel>(m_pFrmStop, "label_21");
    m_pChbLoop = named<QCheckBox>(m_pFrmStop, "chbLoop");
    m_pSbLoop = named<QSpinBox>(m_pFrmStop, "sbLoop");
    m_pChbLoop->hide();
    m_pSbLoop->hide();
    pGrid->addWidget(m_pRdbManually, 0, 0, 1, 3);
    pGrid->addWidget(m_pRdbDuration, 1, 0);
    pGrid->addWidget(m_pDtStopDuration, 1, 1);
    pGrid->addWidget(pUnit13, 1, 2);
    pGrid->addWidget(m_pRdbTime, 2, 0);
    pGrid->addWidget(m_pDtStopTime, 2, 1);
    pGrid->addWidget(m_pRdbSize, 3, 0);
    pGrid->addWidget(m_pSpbStopSize, 3, 1);
    pGrid->addWidget(pUnit21, 3, 2);
    pGrid->setColumnStretch(3, 1);
    pGrid->setRowStretch(4, 1);
    // These ids differ from CellStop: the end time has id 1 here but CellStop 2, and the file size
    // has id 3 but CellStop 1. onChangeStop and saveSegmentSetting look at the buttons themselves
    // and do not use the ids.
    m_pStopGroup = new QButtonGroup(this);
    m_pStopGroup->addButton(m_pRdbDuration, 0);
    m_pStopGroup->addButton(m_pRdbTime, 1);
    m_pStopGroup->addButton(m_pRdbManually, 2);
    m_pStopGroup->addButton(m_pRdbSize, 3);
    m_pRdbDuration->setChecked(true);
    pLayout->addWidget(m_pFrmStop);
    m_lstUnitLabels << pUnit13 << pUnit21;
    return pPage;
}

void dlgFerrowen::wireSettingPage()
{
    connect(m_pStopGroup, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
        &dlgFerrowen::onChangeStop);
    connect(m_pBtnOk, &QToolButton::clicked, this, &dlgFerrowen::onSave);
    // stateChanged is also raised when code ticks the box, which setRepeatDays relies on.
    connect(m_pChbRepeat, &QCheckBox::stateChanged, this, [this](int nState) { onRepeatChanged(nState == Qt::Checked); });
    connect(m_pChbLoop, &QCheckBox::stateChanged, this, &dlgFerrowen::onLoopChanged);
    connect(m_pDtStart, &QDateTimeEdit::dateTimeChanged, this, &dlgFerrowen::onStartTimeChanged);
    connect(m_pCmbCellStop, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &dlgFerrowen::openPage);
    connect(m_pBtnSegment, &QToolButton::clicked, this, [this] {
        m_pBtnSegment->setChecked(true);
        m_pStackedStopSet->setCurrentIndex(1);
    });
    connect(m_pBtnSegments, &QToolButton::clicked, this, [this] {
        m_pBtnSegments->setChecked(true);
        m_pStackedStopSet->setCurrentIndex(0);
    });
    // The two fields show one value, the multi-segment end time, so a change in either is copied
    // to the other.
    connect(m_pDtStopTime2, &QDateTimeEdit::dateTimeChanged, this, &dlgFerrowen::onHandleDateTime);
    connect(m_pDtStopTime3, &QDateTimeEdit::dateTimeChanged, this, &dlgFerrowen::onHandleDateTime);
    // clicked is not raised by setChecked, so loading a task does not go through onHandleRadio and
    // its updateStopDate, which would replace an end time in the past.
    for (QRadioButton *pRadio : {m_pRdbStopTime, m_pRdbTotalLength, m_pRdbPieces, m_pRdbManualStop})
        connect(pRadio, &QRadioButton::clicked, this, &dlgFerrowen::onHandleRadio);
    retranslateSettingPage();
}

void dlgFerrowen::setupPresetMenu()
{
    PersetRecord *pStore = PersetRecord::instance();
    // Switched on before the menu is asked for, and off again by the destructor.
    pStore->setSchedulerMode(true);
    if (QMenu *pMenu = pStore->getMenu())
        m_pBtnPreset->setMenu(pMenu);
    // MenuButtonPopup opens the menu from the arrow alone; this makes the rest of the button open
    // it too.
    connect(m_pBtnPreset, &QToolButton::clicked, m_pBtnPreset, &QToolButton::showMenu);
    connect(pStore, &PersetRecord::sigSelectWhat, this, &dlgFerrowen::onPresetSelected);
    connect(pStore, &PersetRecord::sigCreateManage, this, &QWidget::hide);
    connect(pStore, &PersetRecord::sigDestoryManage, this, &QWidget::show);
}

// onSave reads the preset from the Uuid property set here and not from the visible text. The
// string is QUuid's braced form in upper case.
void dlgFerrowen::onPresetSelected(const QUuid &uuid)
{
    m_pBtnPreset->setText(PersetRecord::instance()->getPresetName(uuid));
    m_pBtnPreset->setProperty("Uuid", uuid.toString().toUpper());
}

// Fills the page from an item. With no item it just switches to the empty page if the list has no
// rows. The start time goes in first and the stop settings last, because a new start shifts the
// end times through onStartTimeChanged and loadSegmentSetting then puts in the stored ones.
void dlgFerrowen::loadTask(QListWidgetItem *pListItem)
{
    auto *pItem = static_cast<TaskWidgetItem *>(pListItem);
    if (!pItem) {
        if (m_pTaskList->count() == 0)
            m_pPages->setCurrentIndex(PageAdd);
        return;
    }
    m_pEdtName->setText(pItem->getName());
    switch (pItem->getType()) {
    case TaskInfo::Once:
        // The format comes before the value: after a repeating task the edit may still have its
        // upper date limit at the old date, which would cap a later start.
        setFullFormat(m_pDtStart);
        m_pDtStart->setDateTime(pItem->getStartTime());
        onRepeatChanged(false);
        break;
    case TaskInfo::Daily:
        m_pDtStart->setDisplayFormat(kTimeOnly);
        // setTime keeps the edit's date and changes the time of day alone.
        m_pDtStart->setTime(pItem->getStartTime().time());
        onRepeatChanged(true);
        break;
    case TaskInfo::Weekly:
        setFullFormat(m_pDtStart);
        m_pDtStart->setDateTime(pItem->getStartTime());
        setRepeatDays(pItem->getTaskInfo()->dayMask);
        break;
    default:
        break;
    }
    m_pDtStart->adjustSize();
    PersetRecord *pStore = PersetRecord::instance();
    // A preset without a name in PersetRecord is labelled with the name of kVideoPreset.
    QString strName = pStore->getPresetName(QUuid(pItem->getPresetUuid()));
    if (strName.isEmpty())
        strName = pStore->getPresetName(QUuid(TaskWidgetItem::kVideoPreset));
    m_pBtnPreset->setText(strName);
    pStore->selectPreset(QUuid(pItem->getPresetUuid()));
    loadSegmentSetting(pItem->segmentSetting());
}

// loadTask calls this directly, so it sets the check box itself; the blocker keeps that from
// calling this function again through stateChanged.
void dlgFerrowen::onRepeatChanged(bool bOn)
{
    const QSignalBlocker blocker(m_pChbRepeat);
    m_pChbRepeat->setChecked(bOn);
    // Switching repetition on ticks the whole week, which dayMask returns as 127 and onSave turns
    // into a daily task; switching it off brings the mask to 0, a one-time task.
    for (QCheckBox *pDay : m_pDays)
        pDay->setChecked(bOn);
    m_pFrmDay->setEnabled(bOn);
    // The start and the single-segment stop time change their format with the repetition; the
    // multi-segment end times are not touched here.
    for (QDateTimeEdit *pEdit : {m_pDtStart, m_pDtStopTime}) {
        if (bOn)
            pEdit->setDisplayFormat(kTimeOnly);
        else
            setFullFormat(pEdit);
    }
}

void dlgFerrowen::setRepeatDays(int nMask)
{
    if (!m_pChbRepeat->isChecked())
        m_pChbRepeat->setChecked(true); // runs onRepeatChanged(true)
    m_pFrmDay->setEnabled(true);
    // Has to follow the ticking of the repeat box, because onRepeatChanged ticks all seven days. A
    // mask of 10 is binary 1010, bits 1 and 3, and leaves Monday and Wednesday ticked.
    for (int i = 0; i < 7; ++i)
        m_pDays[i]->setChecked((nMask >> i) & 1);
}

// The end times keep their distance to the start: a start moved by an hour
// moves them by an hour, and none is ever before the start.
void dlgFerrowen::onStartTimeChanged(const QDateTime &dt)
{
    // The first start has nothing to compare with and shifts nothing. After that, a change from
    // 10:00 to 11:00 gives 3600, which takes an end at 10:30 to 11:30 and the lower limit to
    // 11:00:03.
    const qint64 nMoved = m_dtShownStart.isValid() ? m_dtShownStart.secsTo(dt) : 0;
    m_dtShownStart = dt;
    for (QDateTimeEdit *pEdit : {m_pDtStopTime, m_pDtStopTime2, m_pDtStopTime3}) {
        // Read before the limit changes, since setMinimumDateTime may push the edit's value up by
        // itself and the old distance would be lost.
        const QDateTime moved = pEdit->dateTime().addSecs(nMoved);
        // Keeps m_pDtStopTime2 and m_pDtStopTime3 from copying to each other through
        // onHandleDateTime; the loop moves both anyway.
        const QSignalBlocker blocker(pEdit);
        pEdit->setMinimumDateTime(dt.addSecs(kMinStopGap));
        pEdit->setDateTime(moved);
    }
}

// Shows a SegmentSetting on the page; saveSegmentSetting is the reverse. Size, length and end time
// are stored once, so they go into the fields of both modes.
void dlgFerrowen::loadSegmentSetting(const SegmentSetting &s)
{
    m_pBtnSegments->setChecked(s.UseSegments);
    m_pBtnSegment->setChecked(!s.UseSegments);
    m_pStackedStopSet->setCurrentIndex(s.UseSegments ? 0 : 1);
    // The spin boxes clamp to their range of 1 to 65536, so a stored size of 0 shows as 1.
    m_pSpbPreSize->setValue(int(s.SliceSize));
    m_pSpbStopSize->setValue(int(s.SliceSize));
    for (QTimeEdit *pEdit : {m_pEdtPreDuration, m_pDtStopDuration}) {
        pEdit->setDisplayFormat("hh:mm:ss");
        pEdit->setTime(fromSeconds(s.SliceLength));
    }
    for (QDateTimeEdit *pEdit : {m_pDtStopTime3, m_pDtStopTime2, m_pDtStopTime}) {
        setFullFormat(pEdit);
        pEdit->setDateTime(s.DataTime);
    }
    m_pSpbPieces->setValue(s.SliceCount);
    m_pEdtTotalTime->setDisplayFormat("hh:mm:ss");
    m_pEdtTotalTime->setTime(fromSeconds(s.SumLength));
    // An index outside the combo box leaves the present choice as it is.
    if (s.Shutdown >= 0 && s.Shutdown < m_pCbTask->count())
        m_pCbTask->setCurrentIndex(s.Shutdown);
    // The three limits are disabled first, so that the switch below enables just the one that
    // applies. A value other than 1, 2 or 3 means stopping by hand and enables none.
    m_pEdtTotalTime->setEnabled(false);
    m_pSpbPieces->setEnabled(false);
    m_pDtStopTime3->setEnabled(false);
    switch (s.SegmentsStop) {
    case 1:
        m_pRdbTotalLength->setChecked(true);
        m_pEdtTotalTime->setEnabled(true);
        break;
    case 2:
        m_pRdbPieces->setChecked(true);
        m_pSpbPieces->setEnabled(true);
        break;
    case 3:
        m_pRdbStopTime->setChecked(true);
        m_pDtStopTime3->setEnabled(true);
        break;
    default:
        m_pRdbManualStop->setChecked(true);
        break;
    }
    // Keeps an out-of-range condition inside the three pages: 5 becomes 2 and -1 becomes 0.
    m_pStacked2->setCurrentIndex(qBound(0, s.CellStop, 2));
    {
        // Without the blocker the change could run openPage, and for condition 2 its
        // updateStopDate would replace an end time that has passed.
        const QSignalBlocker blocker(m_pCmbCellStop);
        m_pCmbCellStop->setCurrentIndex(qBound(0, s.CellStop, 2));
    }
    showStopNotice(s.CellStop);
    // The single-segment radio buttons are left as they are, since saving in multi-segment mode
    // does not read them.
    if (s.UseSegments)
        return;
    // UseAutoStop false means stopping by hand, whatever CellStop holds. CellStop 1 is the size
    // and 2 the end time, which is not the order of the radio buttons on the page.
    if (!s.UseAutoStop)
        m_pRdbManually->setChecked(true);
    else if (s.CellStop == 0)
        m_pRdbDuration->setChecked(true);
    else if (s.CellStop == 1)
        m_pRdbSize->setChecked(true);
    else if (s.CellStop == 2)
        m_pRdbTime->setChecked(true);
    else
        return;
    // setChecked does not raise buttonClicked, so the field of the checked button has to be
    // enabled by this direct call.
    onChangeStop(m_pStopGroup->checkedButton());
}

// A value other than 1 or 2 counts as a length condition. With an end time the frame for the
// overall limit is hidden, as that time already ends the recording.
void dlgFerrowen::showStopNotice(int nCellStop)
{
    m_pLabLengthTip->setVisible(nCellStop != 1 && nCellStop != 2);
    m_pLabFileSizeTip->setVisible(nCellStop == 1);
    m_pLabEndTimeTip->setVisible(nCellStop == 2);
    m_pFrmSegmentSetting->setVisible(nCellStop != 2);
}

// Disables the stop fields first and then enables those of the chosen button. Stopping by hand
// matches no branch, so they stay disabled.
void dlgFerrowen::onChangeStop(QAbstractButton *pButton)
{
    for (QWidget *pWidget : std::initializer_list<QWidget *>{m_pDtStopDuration, m_pDtStopTime, m_pSpbStopSize, m_pChbLoop, m_pSbLoop})
        pWidget->setEnabled(false);
    if (pButton == m_pRdbDuration) {
        m_pDtStopDuration->setEnabled(true);
        m_pChbLoop->setEnabled(true);
        m_pSbLoop->setEnabled(m_pChbLoop->isChecked());
    } else if (pButton == m_pRdbTime) {
        m_pDtStopTime->setEnabled(true);
    } else if (pButton == m_pRdbSize) {
        m_pSpbStopSize->setEnabled(true);
    }
}

void dlgFerrowen::onLoopChanged(int nState)
{
    m_pSbLoop->setEnabled(nState != Qt::Unchecked);
}

// Keeps the stack, the combo box and the notices on the same condition. It handles the combo box's
// change but can also be called with a page number, so it sets the combo box too, blocked to keep
// it from running twice.
void dlgFerrowen::openPage(int nPage)
{
    m_pStacked2->setCurrentIndex(nPage);
    {
        const QSignalBlocker blocker(m_pCmbCellStop);
        m_pCmbCellStop->setCurrentIndex(nPage);
    }
    showStopNotice(nPage);
    // An end time that has already passed is moved ahead as soon as this condition is chosen.
    if (nPage == 2)
        updateStopDate();
}

// Runs on a click and enables the one field that belongs to the checked limit; stopping by hand
// leaves the three disabled.
void dlgFerrowen::onHandleRadio()
{
    m_pEdtTotalTime->setEnabled(false);
    m_pSpbPieces->setEnabled(false);
    m_pDtStopTime3->setEnabled(false);
    if (m_pRdbTotalLength->isChecked()) {
        m_pEdtTotalTime->setEnabled(true);
    } else if (m_pRdbPieces->isChecked()) {
        m_pSpbPieces->setEnabled(true);
    } else if (m_pRdbStopTime->isChecked()) {
        m_pDtStopTime3->setEnabled(true);
        updateStopDate();
    }
}

// Copies a new end time to the field that did not send the signal. saveSegmentSetting reads
// m_pDtStopTime3 alone, so an edit made in m_pDtStopTime2 is saved through this copy.
void dlgFerrowen::onHandleDateTime(const QDateTime &dateTime)
{
    QDateTimeEdit *pOther = sender() == m_pDtStopTime2 ? m_pDtStopTime3 : m_pDtStopTime2;
    // Stops the copied value from being sent back by the other field.
    const QSignalBlocker blocker(pOther);
    pOther->setDateTime(dateTime);
}

// Replaces an end time that has passed. At 12:00:00 an end of 11:50:00 becomes 12:03:00 in both
// fields, with 12:00:03 as the earliest allowed; an end at or after the present is kept.
void dlgFerrowen::updateStopDate()
{
    const QDateTime dtNow = TaskClock::now();
    if (m_pDtStopTime3->dateTime() >= dtNow)
        return;
    for (QDateTimeEdit *pEdit : {m_pDtStopTime3, m_pDtStopTime2}) {
        const QSignalBlocker blocker(pEdit);
        pEdit->setMinimumDateTime(dtNow.addSecs(kMinStopGap));
        pEdit->setDateTime(dtNow.addSecs(kDefaultEndGap));
    }
}

// Writes the page into *pSetting, which must not be null, and leaves members it does not set
// untouched; isTaskChanged depends on that when it saves over a copy.
void dlgFerrowen::saveSegmentSetting(SegmentSetting *pSetting) const
{
    SegmentSetting &s = *pSetting;
    const bool bSingle = m_pBtnSegment->isChecked();
    // Multi-segment mode has no stop by hand for a single file, so UseAutoStop is true there;
    // stopping the whole recording by hand is SegmentsStop 0.
    s.UseAutoStop = bSingle ? !m_pRdbManually->isChecked() : true;
    // A first value from the multi-segment combo box. The single-segment branch at the end
    // overwrites it, except when stopping by hand, where UseAutoStop is false.
    s.CellStop = m_pCmbCellStop->currentIndex();
    s.SliceSize = bSingle ? m_pSpbStopSize->value() : m_pSpbPreSize->value();
    s.SliceLength = seconds(bSingle ? m_pDtStopDuration : m_pEdtPreDuration);
    s.DataTime = bSingle ? m_pDtStopTime->dateTime() : m_pDtStopTime3->dateTime();
    s.SliceCount = m_pSpbPieces->value();
    s.SumLength = seconds(m_pEdtTotalTime);
    s.Shutdown = m_pCbTask->currentIndex();
    s.UseSegments = m_pBtnSegments->isChecked();
    // The numbers match the switch in loadSegmentSetting and have to change together with it. With
    // no button checked the old value stays.
    if (m_pRdbManualStop->isChecked())
        s.SegmentsStop = 0;
    else if (m_pRdbTotalLength->isChecked())
        s.SegmentsStop = 1;
    else if (m_pRdbPieces->isChecked())
        s.SegmentsStop = 2;
    else if (m_pRdbStopTime->isChecked())
        s.SegmentsStop = 3;
    if (bSingle) {
        if (m_pRdbDuration->isChecked())
            s.CellStop = 0;
        else if (m_pRdbSize->isChecked())
            s.CellStop = 1;
        else if (m_pRdbTime->isChecked())
            s.CellStop = 2;
    }
}

// Bit i is set when day i is ticked, Sunday being bit 0. Monday and Wednesday give 2 + 8 = 10, the
// whole week 127.
int dlgFerrowen::dayMask() const
{
    int nMask = 0;
    for (int i = 0; i < 7; ++i)
        nMask |= m_pDays[i]->isChecked() ? (1 << i) : 0;
    return nMask;
}

// Sends the page as the new state of the current task. The result is true on both paths and does
// not tell whether the scheduler accepted it; that comes later through onRegistedTask or
// onRegistTaskFailed.
bool dlgFerrowen::onSave()
{
    TaskWidgetItem *pItem = currentTask();
    if (!pItem)
        return true;
    // Makes onRegistedTask treat the confirmation as a save and not as a switch.
    m_bToggling = false;
    m_nSavedDayMask = dayMask();
    // No day gives a one-time task, seven days a daily one and anything between a weekly one, so a
    // mask of 10 is Weekly.
    m_nSavedType = m_nSavedDayMask == 0 ? TaskInfo::Once : m_nSavedDayMask == 127 ? TaskInfo::Daily : TaskInfo::Weekly;
    m_dtSavedStart = m_pDtStart->dateTime();
    m_strSavedName = m_pEdtName->text();
    const QString strOldPreset = pItem->getPresetUuid();
    const bool bOldEarly = pItem->getEarlyStart();
    pItem->setTaskType(m_nSavedType, m_nSavedDayMask);
    pItem->setTriggersTime(m_dtSavedStart);
    pItem->setTaskDescription(m_strSavedName);
    // Has to be copied before the next line, which writes the page's values into the item's own
    // setting through a pointer.
    const SegmentSetting oldSegment = pItem->segmentSetting();
    saveSegmentSetting(pItem->getSegmentSetting());
    // The copy for onRegistedTask, which applies it after the item has been put back below.
    m_savedSegment = pItem->segmentSetting();
    m_strSavedPresetUuid = m_pBtnPreset->property("Uuid").toString();
    pItem->setPresetUuid(m_strSavedPresetUuid);
    // Names the task before the request leaves, as itemByUuid uses this to match the confirmation.
    m_strPendingRegist = pItem->getUuid();
    pItem->registTask();
    // The item keeps its values until the scheduler confirms the save.
    pItem->setEarlyStart(bOldEarly);
    pItem->setPresetUuid(strOldPreset);
    pItem->setSegmentSetting(oldSegment);
    return true;
}

// Compares the page with the current item so that leaveSettingPage knows whether to ask. No
// current item counts as no change.
bool dlgFerrowen::isTaskChanged()
{
    TaskWidgetItem *pItem = currentTask();
    if (!pItem)
        return false;
    if (pItem->getStartTime() != m_pDtStart->dateTime() || pItem->getName() != m_pEdtName->text())
        return true;
    const SegmentSetting &a = pItem->segmentSetting();
    // Starts as a copy of the stored setting, so the page's values are laid over it and the item
    // itself stays unchanged.
    SegmentSetting b = a;
    saveSegmentSetting(&b);
    if (a.UseAutoStop != b.UseAutoStop || a.SliceSize != b.SliceSize || a.SliceLength != b.SliceLength
        || a.DataTime != b.DataTime || a.SliceCount != b.SliceCount || a.SumLength != b.SumLength
        || a.Shutdown != b.Shutdown || a.UseSegments != b.UseSegments || a.SegmentsStop != b.SegmentsStop
        || a.CellStop != b.CellStop)
        return true;
    const int nMask = dayMask();
    // Derived by the same rule as in onSave, so the two have to be changed together.
    const int nType = nMask == 0 ? TaskInfo::Once : nMask == 127 ? TaskInfo::Daily : TaskInfo::Weekly;
    return pItem->getTaskInfo()->dayMask != nMask || pItem->getType() != nType;
}

void dlgFerrowen::retranslateSettingPage()
{
    m_pLblName->setText(tr("Task name:"));
    m_pLblPreset->setText(tr("Recording set:"));
    // The member is declared as a QWidget, so the cast relies on buildStartBox having made a
    // QGroupBox.
    static_cast<QGroupBox *>(m_pGbStart)->setTitle(tr("Start set"));
    m_pLblStart->setText(tr("Start time:"));
    m_pChbRepeat->setText(tr("Repeat"));
    const QString astrDays[7] = {tr("Sun"), tr("Mon"), tr("Tues"), tr("Wed"), tr("Thur"), tr("Fri"), tr("Sat")};
    for (int i = 0; i < 7; ++i)
        m_pDays[i]->setText(astrDays[i]);
    static_cast<QGroupBox *>(m_pGbStop)->setTitle(tr("Stop set"));
    m_pBtnSegment->setText(tr("Single segment record"));
    m_pBtnSegments->setText(tr("Multi-segment record"));
    m_pLblCondition->setText(tr("Condition:"));
    // The positions are the CellStop values: 0 for length, 1 for size and 2 for end time.
    m_pCmbCellStop->setItemText(0, tr("Recording length"));
    m_pCmbCellStop->setItemText(1, tr("Recording file size"));
    m_pCmbCellStop->setItemText(2, tr("Ending time"));
    m_pLblEachLength->setText(tr("Each File Length:"));
    m_pLblEachSize->setText(tr("Each File Size:"));
    m_pLblEndTime2->setText(tr("Ending Time:"));
    m_pLabLengthTip->setText(tr("Notice: When the length of recording reaches the setting, the program will stop "
                                "automatically or record the next segment (when Multi-segment Recording "
                                "Continuously opens)."));
    m_pLabFileSizeTip->setText(tr("Notice: When the file size of recording reaches the setting (because of the "
                                  "speciality of the system file, the actual size may vary somewhat), the program "
                                  "will stop automatically or record the next segment (when Multi-segment "
                                  "Recording Continuously opens)."));
    m_pLabEndTimeTip->setText(tr("Notice: When the computer system time reaches the setting ending time, the "
                                 "program will stop recording automatically."));
    m_pRdbStopTime->setText(tr("Ending Time:"));
    m_pRdbTotalLength->setText(tr("Total Recording Length:"));
    m_pRdbPieces->setText(tr("Pieces："));
    m_pLblSegments->setText(tr("Segment(s)"));
    m_pRdbManualStop->setText(tr("Stop Recording Manually"));
    m_pRdbManually->setText(tr("Stop recording manually"));
    m_pRdbDuration->setText(tr("Record length:"));
    m_pRdbTime->setText(tr("Stop time:"));
    m_pRdbSize->setText(tr("File size:"));
    m_pChbLoop->setText(tr("Loop:"));
    // One unit per label in the order of m_lstUnitLabels: three from the multi-segment page, then
    // two from the single-segment page. Changing one order means changing the other.
    const QString astrUnits[5] = {tr("HH:MM:SS"), tr("MB"), tr("HH:MM:SS"), tr("HH:MM:SS"), tr("MB")};
    for (int i = 0; i < m_lstUnitLabels.size() && i < 5; ++i)
        m_lstUnitLabels[i]->setText(astrUnits[i]);
    m_pLblCompleted->setText(tr("When finish recording:"));
    // Same order as the stored Shutdown values; moving a text would show a saved task with a
    // different follow-up action.
    const QString astrAfter[4] = {tr("Do nothing"), tr("Shut down computer"), tr("Make computer sleep"),
        tr("Exit program")};
    for (int i = 0; i < 4; ++i)
        m_pCbTask->setItemText(i, astrAfter[i]);
    m_pLblTips->setText(tr("Tips: To make your task available, you must keep your computer not in sleep or lock "
                           "mode."));
    m_pBtnOk->setText(tr("OK"));
}
