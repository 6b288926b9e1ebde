#include "recording/GwTaskItemWidget.h"

#include "ui_GwTaskItemWidget.h"

#include "Framework/YkResourceMgr.h"
#include "hotkeys/TaskWidgetItem.h"
#include "recording/TaskRowText.h"

#include <QFontMetrics>

namespace {
// The text cut at the right with an ellipsis so that it is no wider than
// nWidth (the font's own eliding may come out a pixel wider).
QString elided(const QFontMetrics &metrics, const QString &strText, int nWidth)
{
    QString strElided = metrics.elidedText(strText, Qt::ElideRight, nWidth);
    for (int nTry = nWidth - 1; nTry > 0 && metrics.horizontalAdvance(strElided) > nWidth; --nTry)
        strElided = metrics.elidedText(strText, Qt::ElideRight, nTry);
    return strElided;
}
} // namespace

GwTaskItemWidget::GwTaskItemWidget(QWidget *parent)
    : QWidget(parent)
    , m_pUi(new Ui::GwTaskItemWidget)
{
    m_pUi->setupUi(this);
    connect(m_pUi->frmSwichButton, &GwSwitchButton::clicked, this,
        [this](bool bChecked) { emit checked(bChecked, m_pItem); });
    connect(m_pUi->btnEdit, &QToolButton::clicked, this, [this] { emit edited(m_pItem); });
}

GwTaskItemWidget::~GwTaskItemWidget()
{
    delete m_pUi;
}

void GwTaskItemWidget::setTaskInfo(TaskWidgetItem *pTask)
{
    if (!pTask)
        return;
    m_pItem = pTask;
    const QString strName = pTask->getTaskName();
    // The zoomed width can exceed the label on a zoomed display; the name
    // never runs past the label's own room.
    const int nWidth = qMin(int(YkResourceMgr::getZoomDPI() * m_pUi->lblTaskName->width() - 11.0),
        m_pUi->lblTaskName->contentsRect().width());
    m_pUi->lblTaskName->setText(elided(m_pUi->lblTaskName->fontMetrics(), strName, nWidth));
    m_pUi->lblTaskName->setToolTip(strName);

    const TaskInfo task = pTask->getTaskInfo();
    const TaskRowText text = TaskRowText::of(pTask->getStartTime(), task.type, task.weekDays, pTask->getStopState());
    m_pUi->lblStartTime->setText(text.start);
    m_pUi->labRepeat->setVisible(text.repeats);
    if (text.repeatDays)
        m_pUi->labRepeat->setToolTip(*text.repeatDays);
    if (text.segment)
        m_pUi->lblSegment->setText(*text.segment);
    if (text.stop)
        m_pUi->lblStop->setText(*text.stop);
}

void GwTaskItemWidget::setChecked(bool bChecked)
{
    m_pUi->frmSwichButton->setChecked(bChecked);
    emit checked(bChecked, m_pItem);
}

void GwTaskItemWidget::toggleSwitch()
{
    m_pUi->frmSwichButton->setChecked(!m_pUi->frmSwichButton->isChecked());
}
