/*
 * Asks whether closing the window should quit or only put it away, and remembers the answer. The
 * constructor preselects the button that matches the stored setting, so OK without a change keeps
 * it. Only accept() writes to the settings; the other ways out end in QDialog's reject.
 */
#include "uikit/DlgQuitMessage.h"

#include "ui_DlgQuitMessage.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"

#include <QCloseEvent>

// The settings model's "closing quits" option; the kit writes it through the
// store because it sits below the settings model.
static const char *const kCloseWhenClose = "CloseWhenClose";

DlgQuitMessage::DlgQuitMessage(QWidget *parent)
    : YkDialogBase(parent, Qt::WindowFlags(), false)
    , m_pUi(new Ui::DlgQuitMessage)
{
    m_pUi->setupUi(this);
    if (YkSettings::instance()->applicationParam(kCloseWhenClose, false).toBool()) {
        m_pUi->rdbClose->setChecked(true);
    } else {
        m_pUi->rdbTray->setChecked(true);
    }
    connect(m_pUi->btnOK, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(m_pUi->btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);
    setWindowTitle(YkProductInfo::instance()->productName(QString()));
    postCreateDerivedDialog(true, false, nullptr);
}

DlgQuitMessage::~DlgQuitMessage()
{
    delete m_pUi;
}

void DlgQuitMessage::setTrayAvailable(bool bAvailable)
{
    // Only the wording changes; the stored value is the same with and without a tray.
    m_pUi->rdbTray->setText(bAvailable ? tr("Minimize to system tray")
                                       : tr("Minimize the window (this desktop has no system tray)"));
}

void DlgQuitMessage::accept()
{
    if (m_pUi->rdbTray->isChecked()) {
        YkSettings::instance()->setApplicationParam(kCloseWhenClose, false);
    } else if (m_pUi->rdbClose->isChecked()) {
        YkSettings::instance()->setApplicationParam(kCloseWhenClose, true);
    }
    // Written on every OK, so an unticked box stores false over an earlier true.
    YkSettings::instance()->setApplicationParam(
        QStringLiteral("Remind/Close"), m_pUi->chbRemindAgain->isChecked());
    QDialog::accept();
}

void DlgQuitMessage::closeEvent(QCloseEvent *event)
{
    // The base handler calls reject() for a visible dialog, so closing counts as Cancel.
    QDialog::closeEvent(event);
}
