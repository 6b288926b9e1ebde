/*
 * A frameless popup that explains how to get a phone mirrored, with two steps for USB and three
 * for the wireless way. The constructor fills a named inner frame through addLine, polishes the
 * widgets and only then grows the window to the height its text needs. Each resize then passes
 * through placeFor, which keeps the popup on the display it belongs to.
 */
#include "MirrorManage/DlgAndroidInstallHelp.h"

#include "Framework/YkResourceMgr.h"
#include "MirrorManage/DlgMirrorHelp.h"
#include "MirrorManage/GuideForm.h"
#include "uikit/WindowDragger.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

DlgAndroidInstallHelp::DlgAndroidInstallHelp(QWidget *parent, Way way)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setObjectName(QStringLiteral("DlgAndroidInstallHelp"));
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QString());
    resize(632, 315);
    auto *pClient = new QFrame(this);
    // addLine finds the frame by this name, so the two must stay the same, and the frame needs its
    // box layout before the first line is added.
    pClient->setObjectName(QStringLiteral("ykDialogExClient"));
    pClient->setFrameShape(QFrame::NoFrame);
    GuideForm::layout<QVBoxLayout>(this)->addWidget(pClient);
    auto *pRows = GuideForm::layout<QVBoxLayout>(pClient, true);
    pRows->setContentsMargins(20, 16, 20, 16);
    // No app needs installing: the phone mirrors through Android's own
    // screen stream, over a cable or over wireless debugging.
    if (way == ForUsb) {
        addLine("frmAndroidInstallHelp", "labInfo",
            tr("1. No app is needed: turn on \"USB debugging\" in the phone's Developer options (tap \"Build number\" "
               "in About phone seven times to show them)."));
        addLine("frmAndroidInstallHelp2", "labInfo2",
            tr("2. Connect the phone to this computer with a USB cable, choose \"USB Connection\" above and allow "
               "this computer when the phone asks. The picture is mirrored; the phone's sound is not."));
    } else {
        addLine("frmAndroidInstallHelp", "labInfo",
            tr("1. No app is needed: tap \"Build number\" in About phone seven times to show Developer options, then "
               "turn on \"Wireless debugging\" there (Android 11 or later) and allow this network."));
        addLine("frmAndroidInstallHelp2", "labInfo2",
            tr("2. Tap \"Pair device with pairing code\" and type what the phone shows on the \"Pairing Code\" tab, "
               "or tap \"Pair device with QR code\" and scan the code of the \"QR Code\" tab. Both need adb 30 or "
               "later on this computer. The picture is mirrored; the phone's sound is not."));
        addLine("frmAndroidInstallHelp3", "labInfo3",
            tr("3. Android 10 and older have no wireless debugging: choose \"USB Connection\" above. The \"Phone "
               "agent\" tab is only for an app that speaks this program's Wi-Fi link; none is published."));
    }
    ensurePolished();
    QLayout *pTop = layout();
    // 315 is the least height. Longer text, such as a translation, raises it to what the layout
    // needs at this width; measuring after ensurePolished lets the style's fonts and margins
    // count.
    resize(width(), qMax(height(), pTop->hasHeightForWidth() ? pTop->totalHeightForWidth(width()) : 0));
    // It can cover the wizard's steps it explains: moved aside by its text.
    new WindowDragger(this, WindowDragger::keptOnScreen);
}

// Adds one row below the earlier ones, so the order of calls is the order on screen. The cast
// relies on the vertical box layout set in the constructor.
void DlgAndroidInstallHelp::addLine(const char *szFrame, const char *szLabel, const QString &strText)
{
    auto *pClient = findChild<QFrame *>(QStringLiteral("ykDialogExClient"));
    QFrame *pRow = GuideForm::frame(pClient, static_cast<QBoxLayout *>(pClient->layout()), szFrame);
    pRow->setFrameShape(QFrame::NoFrame);
    GuideForm::label(pRow, GuideForm::layout<QHBoxLayout>(pRow, true), szLabel, strText, Qt::AlignLeft | Qt::AlignVCenter);
}

// Flips the popup above the point when it would run past the bottom, but only slides it left at
// the right edge. On a 1920 x 1080 display at zoom 1, a 632 x 315 popup at (1500, 900) passes both
// limits, 1896 and 1056, and lands at (1264, 585).
QPoint DlgAndroidInstallHelp::placeFor(QPoint pos, QSize size, double dZoom, const QRect &display)
{
    const int nMargin = int(dZoom * 24);
    int nX = pos.x();
    int nY = pos.y();
    // QRect's bottom and right are the last pixels inside, hence the + 1 to get the true edge.
    if (nY + size.height() > display.bottom() + 1 - nMargin)
        nY -= size.height();
    if (nX + size.width() > display.right() + 1 - nMargin)
        nX = display.right() + 1 - size.width() - nMargin;
    // Applied last, so a popup larger than the display keeps its top left corner visible.
    return QPoint(qMax(nX, display.left()), qMax(nY, display.top()));
}

void DlgAndroidInstallHelp::resizeEvent(QResizeEvent *pEvent)
{
    QDialog::resizeEvent(pEvent);
    // Qt holds back a hidden widget's resize event until it is shown, so a position set before
    // showing is the one corrected here. Moving doesn't resize, so this doesn't call itself again.
    move(placeFor(pos(), size(), YkResourceMgr::getZoomDPI(), DlgMirrorHelp::displayAt(pos())));
}
