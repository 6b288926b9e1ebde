/*
 * Collects the addresses and the code for adb over Wi-Fi, checks them, hands them on through
 * sgConnect and shows the outcome as text. The Connect button's enabled state doubles as the
 * record of a pending attempt: onConnect disables it, showOutcome and reset enable it again. Code
 * that enables or disables the button for another reason would break that bookkeeping.
 */
#include "MirrorManage/FrmAdbWifiPair.h"

#include "JdManager/JdAdbWifi.h"
#include "MirrorManage/GuideForm.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

FrmAdbWifiPair::FrmAdbWifiPair(QWidget *pParent)
    : QFrame(pParent)
{
    setObjectName(QStringLiteral("frmAdbPair"));
    auto *pLayout = GuideForm::layout<QVBoxLayout>(this, true);
    GuideForm::label(this, pLayout, "labAdbPairInfo",
        tr("Android 11 or later: on the phone open Developer options > Wireless debugging > Pair device with "
           "pairing code and type what it shows. A phone paired before needs only the IP address & "
           "Port of its Wireless debugging screen."),
        Qt::AlignHCenter);
    QFrame *pRow = GuideForm::frame(this, pLayout, "frmAdbPairFields");
    auto *pRowLayout = GuideForm::layout<QHBoxLayout>(pRow, true);
    pRowLayout->addStretch();
    m_pEditPairAddress = addEdit("editAdbPairAddress", tr("Pairing IP address & Port"));
    m_pEditCode = addEdit("editAdbPairCode", tr("Wi-Fi pairing code"));
    // Replaces the limit of 260 that addEdit gives each field.
    m_pEditCode->setMaxLength(6);
    // The pattern accepts zero to six digits on purpose. QLineEdit emits returnPressed only for
    // acceptable input, so with exactly six required, Enter on "123" would do nothing instead of
    // reaching onConnect and its message.
    m_pEditCode->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), this));
    m_pEditAddress = addEdit("editAdbAddress", tr("IP address & Port"));
    for (QLineEdit *pEdit : {m_pEditPairAddress, m_pEditCode, m_pEditAddress}) {
        pRowLayout->addWidget(pEdit);
        connect(pEdit, &QLineEdit::returnPressed, this, &FrmAdbWifiPair::onConnect);
    }
    m_pBtnConnect = new QToolButton(pRow);
    m_pBtnConnect->setObjectName(QStringLiteral("btnAdbConnect"));
    m_pBtnConnect->setText(tr("Connect"));
    pRowLayout->addWidget(m_pBtnConnect);
    pRowLayout->addStretch();
    connect(m_pBtnConnect, &QToolButton::clicked, this, &FrmAdbWifiPair::onConnect);
    m_pLabStatus = GuideForm::label(this, pLayout, "labAdbStatus", QString(), Qt::AlignHCenter);
}

QLineEdit *FrmAdbWifiPair::addEdit(const char *szName, const QString &strHint)
{
    auto *pEdit = new QLineEdit(this);
    pEdit->setObjectName(QLatin1String(szName));
    pEdit->setPlaceholderText(strHint);
    pEdit->setToolTip(strHint);
    // The width is measured in the font the field has now: a hint 150 pixels wide gives a minimum
    // of 174.
    pEdit->setMaxLength(260);
    // Room for the hint: it names what the phone shows.
    pEdit->setMinimumWidth(pEdit->fontMetrics().horizontalAdvance(strHint) + 24);
    return pEdit;
}

// Runs for the button and for Enter in any of the three fields. The fields stay enabled during an
// attempt, so the check of the button is what stops Enter from starting a second one.
void FrmAdbWifiPair::onConnect()
{
    if (!m_pBtnConnect->isEnabled())
        return;
    QString strHost;
    int nPort = 0;
    const QString strCode = m_pEditCode->text().trimmed();
    // Either pairing field being filled asks for pairing, so a half-filled pair is checked and not
    // silently skipped. With both blank, only the connection address is checked.
    const bool bPair = !strCode.isEmpty() || !m_pEditPairAddress->text().trimmed().isEmpty();
    QString strProblem;
    // The chain stops at the first problem, in the order of the fields. strHost and nPort only
    // receive the parsed parts: the second parse overwrites them, and the signal carries the
    // trimmed texts instead.
    if (bPair && !JdAdbWifi::parseAddress(m_pEditPairAddress->text(), strHost, nPort))
        strProblem = tr("Type the pairing IP address & Port as the phone shows them, such as 192.168.1.20:37099.");
    else if (bPair && !JdAdbWifi::isValidCode(strCode))
        strProblem = tr("The Wi-Fi pairing code has six digits.");
    else if (!JdAdbWifi::parseAddress(m_pEditAddress->text(), strHost, nPort))
        strProblem = tr("Type the IP address & Port of the Wireless debugging screen, such as 192.168.1.20:41234.");
    if (!strProblem.isEmpty()) {
        m_pLabStatus->setText(strProblem);
        return;
    }
    // Must come before the emit: a directly connected slot could report its outcome at once, and
    // showOutcome drops it while the button is enabled.
    m_pBtnConnect->setEnabled(false);
    m_pLabStatus->setText(bPair ? tr("Pairing and connecting...") : tr("Connecting..."));
    emit sgConnect(m_pEditPairAddress->text().trimmed(), strCode, m_pEditAddress->text().trimmed());
}

// Takes one outcome for each attempt: the first enables the button, so another one arriving before
// the next onConnect is ignored.
void FrmAdbWifiPair::showOutcome(int nOutcome)
{
    // The QR code's way reports through the same signal: not this frame's.
    if (m_pBtnConnect->isEnabled())
        return;
    m_pBtnConnect->setEnabled(true);
    m_pLabStatus->setText(outcomeText(nOutcome));
}

// Ends the waiting state without an outcome and keeps the typed texts. A late result is then
// ignored, unless a new attempt has started by that time.
void FrmAdbWifiPair::reset()
{
    m_pBtnConnect->setEnabled(true);
    m_pLabStatus->clear();
}

// A value without a case of its own gets the general connection failure text, so the status line
// is never left blank.
QString FrmAdbWifiPair::outcomeText(int nOutcome)
{
    switch (nOutcome) {
    case JdAdbWifi::BadInput:
        return tr("Check the addresses and the code.");
    case JdAdbWifi::CannotPair:
        return tr("The adb on this computer cannot pair: it needs Android's platform tools 30 or later.");
    case JdAdbWifi::WrongCode:
        return tr("The phone refused the code, or closed its pairing window. Pair again with the code it shows now.");
    case JdAdbWifi::PairUnreachable:
        return tr("Nothing answered at the pairing address. Keep the phone's pairing window open and check the "
                  "address.");
    case JdAdbWifi::ConnectRefused:
        return tr("Nothing answered at the IP address & Port. Check that Wireless debugging is on and type the "
                  "address it shows now.");
    case JdAdbWifi::NotAllowed:
        return tr("The phone did not let this computer in: pair it with the code first.");
    case JdAdbWifi::NoDevice:
        return tr("The phone connected but did not become ready. Try again.");
    case JdAdbWifi::NoPicture:
        return tr("The phone connected but sent no picture. Try again.");
    case JdAdbWifi::NoScan:
        return tr("No phone scanned the code in time. Show a new code and scan it with Pair device with QR code.");
    default:
        return tr("adb could not connect to the phone. Try again.");
    }
}
