/*
 * Shows a pop-up tip and ties its tick box to a setting: the box is filled at construction and
 * saved at destruction, so hiding the tip alone stores nothing.
 */
#include "uikit/DlgMiniHelp.h"

#include "ui_DlgMiniHelp.h"

#include "Framework/YkSettings.h"

static const char *const kMiniGuideKey = "Remind/MniGuide";

DlgMiniHelp::DlgMiniHelp(QWidget *parent)
    : YkDialogBase(parent, Qt::WindowFlags(), false)
    , m_pUi(new Ui::DlgMiniHelp)
{
    m_pUi->setupUi(this);
    YkDialogBase::setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    ensurePolished();
    m_pUi->btnNotRemind->setChecked(YkSettings::instance()->applicationParam(kMiniGuideKey, 0).toInt() != 0);
    connect(m_pUi->btnOK, &QAbstractButton::clicked, this, &QWidget::close);
}

DlgMiniHelp::~DlgMiniHelp()
{
    // Has to come before the delete, which frees the struct used to reach the box.
    YkSettings::instance()->setApplicationParam(kMiniGuideKey, m_pUi->btnNotRemind->isChecked() ? 1 : 0);
    delete m_pUi;
}

bool DlgMiniHelp::needRemind()
{
    return YkSettings::instance()->applicationParam(kMiniGuideKey, 0).toInt() == 0;
}

bool DlgMiniHelp::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate) {
        hide();
    }
    return QWidget::event(event);
}
