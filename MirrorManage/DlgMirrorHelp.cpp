/*
 * Shows connection advice in a popup whose links act through MirrorManager, open a web page or
 * hand the job to the caller by a signal. Both pages are built into one stack, then the manager's
 * record type picks a page, and just that page gets its links connected. The caller gives the
 * anchor with setShowPos() before running the dialog; the anchor is kept, so a later resize can
 * work out the position again.
 */
#include "MirrorManage/DlgMirrorHelp.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "MirrorManage/GuideForm.h"
#include "MirrorManage/MirrorManager.h"
#include "uikit/WindowDragger.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// An href makes the words clickable, but its value does not matter: onRestartServer() and
// onFeedback() ignore the address they are passed.
const char kLocalLink[] = "http://127.0.0.1/";

// Appends to the stack, so the order of calls fixes the index: buildWifiPage() runs first and gets
// 0, buildUsbPage() gets 1, and the setUp functions select by these numbers.
QWidget *page(QStackedWidget *pStack, const char *szName)
{
    auto *pPage = new QWidget(pStack);
    pPage->setObjectName(QLatin1String(szName));
    auto *pLayout = new QVBoxLayout(pPage);
    pLayout->setContentsMargins(20, 16, 20, 16);
    pLayout->setSpacing(6);
    pStack->addWidget(pPage);
    return pPage;
}

// bLeft changes the vertical alignment alone: both cases align left, true centres the text in its
// row, false keeps it at the top. The cast below holds because page() gives its widget a
// QVBoxLayout.
QLabel *line(QWidget *pPage, const char *szName, const QString &strText, bool bLeft = false)
{
    const Qt::Alignment align = bLeft ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignTop;
    return GuideForm::label(pPage, static_cast<QBoxLayout *>(pPage->layout()), szName, strText, align);
}

} // namespace

DlgMirrorHelp::DlgMirrorHelp(QWidget *parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setObjectName(QStringLiteral("DlgMirrorHelp"));
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QString());
    resize(632, 315);
    auto *pLayout = GuideForm::layout<QVBoxLayout>(this);
    auto *pClient = new QFrame(this);
    pClient->setObjectName(QStringLiteral("ykDialogExClient"));
    pClient->setFrameShape(QFrame::NoFrame);
    pLayout->addWidget(pClient);
    m_pStack = new QStackedWidget(pClient);
    m_pStack->setObjectName(QStringLiteral("stackedWidget"));
    GuideForm::layout<QVBoxLayout>(pClient)->addWidget(m_pStack);
    buildWifiPage();
    buildUsbPage();
    ensurePolished();
    const int nKind = MirrorManager::instance()->getMirrorRecordType();
    if (nKind == MirrorManager::RecordTypeAndroidUSB)
        setUpUsb();
    else
        setUpWifi(nKind);
    // The texts wrap at the window's width; at a large zoom they take more
    // lines than the first height holds, so the height follows them.
    QLayout *pTop = layout();
    // Measured after the page is set up, since the texts and the hidden lines decide the height.
    // If 340 is needed at this width the popup grows from 315 to 340; if 290 is, it stays at 315.
    const int nNeeded = pTop->hasHeightForWidth() ? pTop->totalHeightForWidth(width()) : pTop->totalSizeHint().height();
    resize(width(), qMax(height(), nNeeded));
    // It can cover the wizard's steps it explains: moved aside by its text.
    new WindowDragger(this, WindowDragger::keptOnScreen);
}

// Finds a line by the object name given in the build functions. An unknown name gives null and the
// callers do not test for it, so a rename has to be made in both places.
QLabel *DlgMirrorHelp::label(const char *szName) const
{
    return findChild<QLabel *>(QLatin1String(szName));
}

void DlgMirrorHelp::buildWifiPage()
{
    QWidget *pPage = page(m_pStack, "pageWifi");
    line(pPage, "lblWifiHelp1", tr("1. Please make sure your device and the computer are connected to the same LAN."));
    line(pPage, "lblWifiHelp2", tr("2. If you cannot find the name of program in the drop-down list"));
    line(pPage, "lblWifiHelp2a", QString());
    line(pPage, "lblWifiHelp2b", QString());
    line(pPage, "lblWifiHelp3c", tr("c. Restart the network connection or replace the network and try again."));
    line(pPage, "lblWifiHelp3", tr("d. You can also try other wireless connection methods or USB connection."));
    line(pPage, "lblWifiHelp4", QString());
    static_cast<QBoxLayout *>(pPage->layout())->addStretch();
}

void DlgMirrorHelp::buildUsbPage()
{
    QWidget *pPage = page(m_pStack, "pageAndroidUsb");
    line(pPage, "labAndroidConnectFailed", tr("1. Unlock your screen, unplug the USB cable and reconnect the device."),
        true);
    line(pPage, "label_8",
        tr("2. Switch USB connection mode to \"Transfer files\" or \"MTP\" mode on your phone. <a href=\"#\">Click "
           "here to see how to do it.</a>"));
    line(pPage, "labAndroidConnectFailed2", tr("3. Try another USB cable/port."), true);
    line(pPage, "label_10", tr("4. Reboot your phone and try again."));
    line(pPage, "labAndroidConnectFailed3",
        tr("5. You can also try WiFi connection, <a href=\"#\">click to enter WiFi connection.</a>"), true);
    line(pPage, "labHelpLinkAndroid",
        tr("Still can't connect to computer? Perhaps your computer lacks the driver for connecting device. Here is the "
           "guide of <a href=\"#1\">installing the driver manually</a>. <a href=\"#2\">Click here</a> to get more "
           "help."));
    static_cast<QBoxLayout *>(pPage->layout())->addStretch();
}

void DlgMirrorHelp::setUpUsb()
{
    m_pStack->setCurrentIndex(1);
    // These handlers close the popup before they emit, so it is already hidden when the wizard's
    // slot changes page or opens a prompt.
    connect(label("labAndroidConnectFailed3"), &QLabel::linkActivated, this, [this] {
        accept();
        emit sgSwitchAndroidWifi();
    });
    connect(label("label_8"), &QLabel::linkActivated, this, [this] {
        accept();
        emit sgFileTransfer();
    });
    connect(label("labHelpLinkAndroid"), &QLabel::linkActivated, this, [this](const QString &strLink) {
        accept();
        if (strLink == QLatin1String("#1"))
            emit sgInstallDriver();
        else
            emit sgHelp();
    });
}

void DlgMirrorHelp::setUpWifi(int nKind)
{
    m_pStack->setCurrentIndex(0);
    const bool bAndroidWifi = nKind == MirrorManager::RecordTypeAndroidWifi;
    label("lblWifiHelp3c")->setVisible(bAndroidWifi);
    label("lblWifiHelp3")->setVisible(bAndroidWifi);
    // Encoded as a URL here and HTML-escaped where it is used, because an ampersand between query
    // parameters has to become an entity inside the href.
    const QString strFirewall
        = YkProductInfo::instance()->pageUrlOf(QStringLiteral("mirrorFirewall")).toString(QUrl::FullyEncoded);
    label("lblWifiHelp2a")
        ->setText(tr("a. Check the computer firewall settings. <a href=\"%1\">Click to get help.</a>")
                      .arg(strFirewall.toHtmlEscaped()));
    label("lblWifiHelp2b")
        ->setText(tr("b. Restart the server and try again. <a href=\"%1\">Click to restart now.</a>").arg(kLocalLink));
    label("lblWifiHelp4")->setText(tr("Give us <a href=\"%1\">feedback</a> to solve your problem.").arg(kLocalLink));
    connect(label("lblWifiHelp2b"), &QLabel::linkActivated, this, &DlgMirrorHelp::onRestartServer);
    connect(label("lblWifiHelp4"), &QLabel::linkActivated, this, &DlgMirrorHelp::onFeedback);
    connect(label("lblWifiHelp2a"), &QLabel::linkActivated, this, &DlgMirrorHelp::onFirewallHelp);
    if (bAndroidWifi)
        label("lblWifiHelp2")->setText(tr("2. If you still can't connect"));
}

void DlgMirrorHelp::setShowPos(const QPoint &anchor)
{
    m_anchor = anchor;
    move(placeFor(m_anchor, size(), YkResourceMgr::getZoomDPI(), displayAt(m_anchor)));
}

void DlgMirrorHelp::onRestartServer(const QString &)
{
    accept();
    emit MirrorManager::instance()->sgReStartiOSServer();
}

void DlgMirrorHelp::onFeedback(const QString &)
{
    accept();
    MirrorManager *pManager = MirrorManager::instance();
    pManager->closeMirror();
    emit pManager->sgfeedback();
}

// Leaves the popup open, unlike the other links, so the remaining steps can still be read. An
// invalid address opens nothing.
void DlgMirrorHelp::onFirewallHelp(const QString &)
{
    const QUrl page = YkProductInfo::instance()->pageUrlOf(QStringLiteral("mirrorFirewall"));
    if (page.isValid())
        QDesktopServices::openUrl(page);
}

void DlgMirrorHelp::resizeEvent(QResizeEvent *pEvent)
{
    QDialog::resizeEvent(pEvent);
    move(placeFor(m_anchor, size(), YkResourceMgr::getZoomDPI(), displayAt(m_anchor)));
}

QPoint DlgMirrorHelp::placeFor(QPoint anchor, QSize size, double dZoom, const QRect &display)
{
    // Within the anchor's own monitor: on a second monitor its left edge is
    // not 0, nor its right edge its width.
    const int nMargin = int(dZoom * 24);
    // At zoom 1, with height 315 and the anchor at y 600, the top is 600 + 24 - 315 = 309, so the
    // popup ends 24 below the anchor. With the anchor at y 200 the top would be -91, above the
    // limit of 24 on a display starting at 0, so it hangs from 200 - 16 = 184 instead.
    int nY = anchor.y() + nMargin - size.height();
    if (nY < display.top() + nMargin)
        nY = anchor.y() - int(dZoom * 16);
    int nX = anchor.x();
    // QRect::right() is the last pixel inside, hence the + 1. On a display 1920 wide from 0, a
    // popup 632 wide at x 1500 would end at 2132, past 1896, so it moves to 1920 - 632 - 24 =
    // 1264.
    if (anchor.x() + size.width() > display.right() + 1 - nMargin)
        nX = display.right() + 1 - size.width() - nMargin;
    return QPoint(qMax(nX, display.left()), nY);
}

QRect DlgMirrorHelp::displayAt(const QPoint &point)
{
    QScreen *pScreen = QGuiApplication::screenAt(point);
    if (!pScreen) {
        // Between monitors: the one whose edge is nearest.
        int nBest = -1;
        for (QScreen *pOther : QGuiApplication::screens()) {
            const QRect rc = pOther->geometry();
            // The distance to the screen along one axis, 0 within its span: for a screen from x 0
            // to 1919, a point at x 1950 gives 1950 - 1919 = 31. On equal sums the earlier screen
            // is kept.
            const int nDx = qMax(0, qMax(rc.left() - point.x(), point.x() - rc.right()));
            const int nDy = qMax(0, qMax(rc.top() - point.y(), point.y() - rc.bottom()));
            if (nBest < 0 || nDx + nDy < nBest) {
                nBest = nDx + nDy;
                pScreen = pOther;
            }
        }
    }
    return pScreen ? pScreen->geometry() : QRect(0, 0, 1280, 720);
}
