/*
 * Lays out a fixed list of remedies and turns its links and button into signals; the page holds no
 * state of its own. Rows and labels are appended to the parent's box layout in the order of the
 * calls, so that order is the order on screen. Links go out as the page's signals, while the retry
 * button is wired straight to MirrorManager.
 */
#include "MirrorManage/FrmCGAndroidFailed.h"

#include "MirrorManage/GuideForm.h"
#include "MirrorManage/MirrorManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Appends to the parent's layout through an unchecked cast, so the parent must have a box layout
// before the first call.
QLabel *addLabel(QWidget *pParent, const char *szName, const QString &strText, Qt::Alignment align)
{
    return GuideForm::label(pParent, static_cast<QBoxLayout *>(pParent->layout()), szName, strText, align);
}

// Gives a borderless row with a horizontal layout already installed; the constructor later fetches
// that layout from the row to add the icon and the button.
QFrame *addRow(QWidget *pParent, const char *szName)
{
    QFrame *pFrame = GuideForm::frame(pParent, static_cast<QBoxLayout *>(pParent->layout()), szName);
    pFrame->setFrameShape(QFrame::NoFrame);
    GuideForm::layout<QHBoxLayout>(pFrame, true);
    return pFrame;
}

} // namespace

FrmCGAndroidFailed::FrmCGAndroidFailed(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("FrmCGAndroidFailed"));
    resize(921, 698);
    // Passing the page as parent installs the layout on it, which is why the pointer is not kept:
    // the helpers find it again through layout(). It must come before the first addLabel or
    // addRow.
    new QVBoxLayout(this);
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    addLabel(this, "labAndroidConnectFailedTitle", tr("Connection failed"), Qt::AlignCenter)->setWordWrap(false);
    QFrame *pIconRow = addRow(this, "frmAndroidConnectFailed2");
    auto *pIconLayout = static_cast<QHBoxLayout *>(pIconRow->layout());
    // Equal stretches on both sides centre the icon in its row.
    pIconLayout->addStretch();
    auto *pIcon = new QLabel(pIconRow);
    pIcon->setObjectName(QStringLiteral("labAndroidConnectFailedIcon_2"));
    pIconLayout->addWidget(pIcon);
    pIconLayout->addStretch();
    addLabel(this, "labConnectAndroid",
        tr("The following are common connection problems. Try to establish a connection according to the method "
           "below."),
        left);
    addLabel(this, "labAndroidConnectFailed",
        tr("1. Unlock your screen, unplug the USB cable and reconnect the device."), left);
    QLabel *pTransfer = addLabel(this, "label_8",
        tr("2. Switch USB connection mode to \"Transfer files\" or \"MTP\" mode on your phone. <a href=\"#\">Click "
           "here to see how to do it.</a>"),
        left);
    addLabel(this, "labAndroidConnectFailed2", tr("3. Try another USB cable/port."), left);
    addLabel(this, "label_10", tr("4. Reboot your phone and try again."), left);
    QLabel *pWifi = addLabel(this, "labAndroidConnectFailed3",
        tr("5. You can also try Wireless connection, <a href=\"#\">click to enter Wireless connection.</a>"), left);
    // Two links share this label, so each has its own target, "#1" for the driver guide and "#2"
    // for more help. The targets must match what onHelpLink compares.
    QLabel *pHelp = addLabel(this, "labHelpLinkAndroid",
        tr("Still can't connect to computer? Perhaps your computer lacks the driver for connecting device. Here is the "
           "guide of <a href=\"#1\">installing the driver manually</a>. <a href=\"#2\">Click here</a> to get more "
           "help."),
        left);
    QFrame *pButtonRow = addRow(this, "frmAndroidConnectFailed");
    auto *pRetry = new QToolButton(pButtonRow);
    pRetry->setObjectName(QStringLiteral("btnRetryAndroidConnect_2"));
    pRetry->setText(tr("Retry now"));
    pRetry->setFocusPolicy(Qt::NoFocus);
    pButtonRow->layout()->addWidget(pRetry);
    pButtonRow->layout()->setAlignment(pRetry, Qt::AlignHCenter);
    // The spare height goes below the last row, which keeps the remedies together at the top.
    static_cast<QVBoxLayout *>(layout())->addStretch();

    // One signal is connected to another here, so a click is forwarded without any slot of this
    // page and the page stays as it is.
    connect(pRetry, &QToolButton::clicked, MirrorManager::instance(), &MirrorManager::sgReStartiOSServer);
    // This label and the Wi-Fi one hold a single link each, so their target is dropped and the
    // signal alone says what was clicked.
    connect(pTransfer, &QLabel::linkActivated, this, &FrmCGAndroidFailed::sgFileTransfer);
    connect(pWifi, &QLabel::linkActivated, this, &FrmCGAndroidFailed::sgSwitchAndroidWifi);
    connect(pHelp, &QLabel::linkActivated, this, &FrmCGAndroidFailed::onHelpLink);
}

// Just "#1" is tested; every other target, such as "#2", leads to the general help. A further link
// in the label would need its own branch before the else.
void FrmCGAndroidFailed::onHelpLink(const QString &strLink)
{
    if (strLink == QLatin1String("#1"))
        emit sgInstallDriver();
    else
        emit sgHelp();
}
