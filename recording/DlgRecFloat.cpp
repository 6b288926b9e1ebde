#include "recording/DlgRecFloat.h"

#include "ui_DlgRecFloat.h"

#include "recording/RecordControl.h"
#include "recording/RecordRules.h"
#include "settings/ParameterInfo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QStyle>
#include <QTimer>

namespace {
// How long the mouse rests on the panel before it shows its buttons.
constexpr int kExpandDelayMs = 500;
} // namespace

DlgRecFloat::DlgRecFloat(QWidget *parent)
    : YkDialogBase(parent)
    , m_pUi(new Ui::DlgRecFloat)
{
    m_pUi->setupUi(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    setWindowOpacity(ParameterInfo::instance()->getRecBarTrans() / 100.0);
    connect(m_pUi->btnResume, &QToolButton::clicked, this, &DlgRecFloat::sgRecResume);
    connect(m_pUi->btnPause, &QToolButton::clicked, this, &DlgRecFloat::sgRecPause);
    connect(m_pUi->btnStop, &QToolButton::clicked, this, &DlgRecFloat::sgRecStop);
    connect(m_pUi->btnEdit, &QToolButton::clicked, this, &DlgRecFloat::sgShowRecBar);
    connect(m_pUi->btnEdit, &QToolButton::clicked, this, &DlgRecFloat::onEditClicked);
    m_pUi->btnResume->hide();
    RecordControl *pControl = RecordControl::instance();
    if (pControl->isStarted()) {
        const bool bRunning = pControl->isRecording();
        m_pUi->btnResume->setVisible(!bRunning);
        m_pUi->btnPause->setVisible(bRunning);
    }
    installEventFilter(this);
    // The panel is all content: no title bar above the time.
    postCreateDerivedDialog(false);
}

DlgRecFloat::~DlgRecFloat()
{
    delete m_pUi;
}

void DlgRecFloat::onPauseClicked()
{
    m_pUi->btnPause->hide();
    m_pUi->btnResume->show();
}

void DlgRecFloat::onResumeClicked()
{
    m_pUi->btnResume->hide();
    m_pUi->btnPause->show();
}

void DlgRecFloat::onEditClicked()
{
    m_bKeepExpanded = true;
}

void DlgRecFloat::clickFullPanel()
{
    emit m_pUi->btnEdit->clicked(false);
}

void DlgRecFloat::updateTime()
{
    m_pUi->labTime->setText(RecordRules::minuteText(RecordControl::instance()->getRecordSeconds()));
}

bool DlgRecFloat::isExpanded() const
{
    return !m_pUi->frmCtrlRec->isHidden();
}

void DlgRecFloat::setExpanded(bool bExpanded)
{
    if (bExpanded == isExpanded())
        return;
    m_pUi->frmCtrlRec->setVisible(bExpanded);
    m_pUi->frmCon->setProperty("style", bExpanded ? QStringLiteral("Expand") : QString());
    style()->unpolish(m_pUi->frmCon);
    style()->polish(m_pUi->frmCon);
    // The panel is as large as what it shows: the layout widens it for the
    // buttons, narrows it without them, and follows a longer time text.
    m_pUi->frmCon->layout()->invalidate();
    m_pUi->frmCon->updateGeometry();
    m_pUi->ykDialogExClient->updateGeometry();
    layout()->activate();
    // A hidden panel is not brought back by its own size change (hiding it
    // under the mouse reports a leave).
    if (isVisible())
        raise();
}

bool DlgRecFloat::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this)
        return YkDialogBase::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        m_bMouseInside = true;
        QTimer::singleShot(kExpandDelayMs, this, [this] {
            if (m_bMouseInside)
                setExpanded(true);
        });
        break;
    case QEvent::Leave:
        m_bMouseInside = false;
        if (!m_bKeepExpanded)
            setExpanded(false);
        break;
    case QEvent::Show:
        m_bKeepExpanded = false;
        if (m_bFirstShow) {
            m_bFirstShow = false;
            QTimer::singleShot(1, this, [this] { setExpanded(false); });
        }
        break;
    default:
        break;
    }
    return false;
}

void DlgRecFloat::keyPressEvent(QKeyEvent *event)
{
    // The panel stays while the recording runs: Escape does not close it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    YkDialogBase::keyPressEvent(event);
}
