#include "MirrorManage/DlgAndroidInstallHelp.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "MirrorManage/GuideForm.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

DlgAndroidInstallHelp::DlgAndroidInstallHelp(QWidget *parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setObjectName(QStringLiteral("DlgAndroidInstallHelp"));
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QString());
    resize(632, 315);
    auto *pClient = new QFrame(this);
    pClient->setObjectName(QStringLiteral("ykDialogExClient"));
    pClient->setFrameShape(QFrame::NoFrame);
    GuideForm::layout<QVBoxLayout>(this)->addWidget(pClient);
    auto *pRows = GuideForm::layout<QVBoxLayout>(pClient, true);
    pRows->setContentsMargins(20, 16, 20, 16);
    QFrame *pRow1 = GuideForm::frame(pClient, pRows, "frmAndroidInstallHelp");
    pRow1->setFrameShape(QFrame::NoFrame);
    auto *pRow1Layout = GuideForm::layout<QHBoxLayout>(pRow1, true);
    YkProductInfo *pProduct = YkProductInfo::instance();
    GuideForm::label(pRow1, pRow1Layout, "labInfo",
        tr("1. Please search for \"%1\" in Google Play to download and install it, or scan the QR code to go to "
           "Google Play directly.")
            .arg(pProduct->extendParam(QStringLiteral("PhoneApp"), QString()).toHtmlEscaped()),
        Qt::AlignLeft | Qt::AlignVCenter);
    GuideForm::label(pRow1, pRow1Layout, "lblQRicon", QString(), Qt::AlignCenter, false);
    QFrame *pRow2 = GuideForm::frame(pClient, pRows, "frmAndroidInstallHelp2");
    pRow2->setFrameShape(QFrame::NoFrame);
    auto *pRow2Layout = GuideForm::layout<QHBoxLayout>(pRow2, true);
    GuideForm::label(pRow2, pRow2Layout, "lblQRicon2", QString(), Qt::AlignCenter, false);
    QLabel *pInfo2 = GuideForm::label(pRow2, pRow2Layout, "labInfo2",
        tr("2. You also can download it from our official website. <a href=\"%1\">Click here</a> or scan the QR code "
           "to enter the page for downloading.")
            .arg(pProduct->pageUrlOf(QStringLiteral("PhoneAppPage")).toString(QUrl::FullyEncoded).toHtmlEscaped()),
        Qt::AlignLeft | Qt::AlignVCenter);
    pInfo2->setOpenExternalLinks(true);
    ensurePolished();
}

QPoint DlgAndroidInstallHelp::placeFor(QPoint pos, QSize size, double dZoom, QSize display)
{
    const int nMargin = int(dZoom * 24);
    int nX = pos.x();
    int nY = pos.y();
    if (nY + size.height() > display.height() - nMargin)
        nY -= size.height();
    if (nX + size.width() > display.width() - nMargin)
        nX = display.width() - size.width() - nMargin;
    return QPoint(nX, nY);
}

void DlgAndroidInstallHelp::resizeEvent(QResizeEvent *pEvent)
{
    QDialog::resizeEvent(pEvent);
    QScreen *pScreen = QGuiApplication::screenAt(pos());
    if (!pScreen)
        pScreen = QGuiApplication::primaryScreen();
    const QSize display = pScreen ? pScreen->geometry().size() : QSize(1280, 720);
    move(placeFor(pos(), size(), YkResourceMgr::getZoomDPI(), display));
}
