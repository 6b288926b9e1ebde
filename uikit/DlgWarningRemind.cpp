/*
 * Builds several prompts from one form: the constructor picks the message, the button texts and
 * whether the box and Cancel are shown, all by type. The type stays in m_nType, because accept()
 * needs it again to decide which setting receives the state of the box. Rejecting goes straight to
 * QDialog and stores nothing.
 */
#include "uikit/DlgWarningRemind.h"

#include "ui_DlgWarningRemind.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"

// These strings name stored settings, so their spelling must stay: under a changed key an earlier
// answer is no longer found. The two administrator types, ExportTrimmed and MicrophoneDenied fall
// to the empty default.
QString DlgWarningRemind::remindKey(int type)
{
    switch (type) {
    case AreaOver4K:
        return QStringLiteral("Remind/ScaleTo4K");
    case FileSaved:
        return QStringLiteral("Remind/FileSaved");
    case ReconfigureSpeaker:
        return QStringLiteral("Remind/ChangChannel");
    case ClearEditings:
        return QStringLiteral("Remind/CanvasClear");
    default:
        return QString();
    }
}

DlgWarningRemind::DlgWarningRemind(QWidget *parent, int type)
    : YkDialogBase(parent, Qt::WindowFlags(), false)
    , m_pUi(new Ui::DlgWarningRemind)
    , m_nType(type)
{
    m_pUi->setupUi(this);

    QString strMessage;
    switch (type) {
    case GameModeNeedAdmin:
        strMessage
            = tr("Game recording mode requires administrator privileges to start. Run as administrator now?");
        // For the administrator types the box switches something on instead of silencing the
        // prompt, which is why accept() stores it under a key of its own.
        m_pUi->chbRemindAgain->setText(tr("Always run as administrator"));
        break;
    case TaskModeNeedAdmin:
        strMessage
            = tr("Access Denied: Scheduled task mode requires administrator privileges to start. Run as "
                 "administrator now?");
        m_pUi->chbRemindAgain->setText(tr("Always run as administrator"));
        break;
    case AreaOver4K:
        strMessage
            = tr("The current recording area is over 3840x2160. We'll save the recording with the maximum "
                 "size (3840x2160)");
        // A notice with nothing to decide, so OK is the only button left.
        m_pUi->btnCancel->hide();
        break;
    case FileSaved:
        strMessage
            = tr("The recording file will be automatically saved to the local computer. And you can preview "
                 "it in History later.");
        m_pUi->btnCancel->hide();
        break;
    case ExportTrimmed:
        strMessage = tr("Do you want to export the trimed video when you exit the Preview?");
        // This type has no remind key, so a visible box would have no effect.
        m_pUi->chbRemindAgain->hide();
        m_pUi->btnOK->setText(tr("Yes"));
        m_pUi->btnCancel->setText(tr("No"));
        break;
    case ReconfigureSpeaker:
        strMessage
            = tr("Reconfigure settings of the built-in speaker needs you to reinstall it and restart your "
                 "computer. Are you sure to reconfigure?");
        m_pUi->btnOK->setText(tr("Yes"));
        m_pUi->btnCancel->setText(tr("No"));
        break;
    case MicrophoneDenied:
        strMessage
            = tr("You have denied the app access to the microphone. Please click the \"Resend\" button to "
                 "send the authorization request again.");
        m_pUi->chbRemindAgain->hide();
        m_pUi->btnOK->setText(tr("Resend"));
        m_pUi->btnCancel->setText(tr("Close"));
        // Clears just the close button's bit; the other bits of windowFlagsValue() pass through.
        YkDialogBase::setWindowFlags(Qt::WindowFlags(windowFlagsValue()) & ~Qt::WindowCloseButtonHint);
        break;
    case ClearEditings:
        strMessage = tr("Are you sure to clear all the editings?");
        m_pUi->btnOK->setText(tr("Yes"));
        m_pUi->btnCancel->setText(tr("No"));
        break;
    default:
        break;
    }

    setWindowTitle(YkProductInfo::instance()->productName(QString()));
    m_pUi->lblTipText->setText(strMessage);
    // An accept with the box untouched therefore stores false, and the prompt appears again next
    // time.
    m_pUi->chbRemindAgain->setChecked(false);

    // accept is virtual, so this connection to QDialog::accept still runs the override below.
    connect(m_pUi->btnOK, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(m_pUi->btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);
    postCreateDerivedDialog(true, false, nullptr);
}

DlgWarningRemind::~DlgWarningRemind()
{
    delete m_pUi;
}

// Stores the box before QDialog::accept ends the dialog, so a caller that reads the setting after
// exec() gets the new value.
void DlgWarningRemind::accept()
{
    const bool bChecked = m_pUi->chbRemindAgain->isChecked();
    if (m_nType == GameModeNeedAdmin || m_nType == TaskModeNeedAdmin) {
        // The settings model's "always run as administrator" option; written
        // through the store because the kit sits below the settings model.
        YkSettings::instance()->setApplicationParam(QStringLiteral("UserAdminStart"), bChecked);
    } else {
        const QString strKey = remindKey(m_nType);
        if (!strKey.isEmpty()) {
            YkSettings::instance()->setApplicationParam(strKey, bChecked);
        }
    }
    QDialog::accept();
}
