#include "MirrorManage/DlgAndroidInstallHelp.h"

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
    // No app needs installing: the phone mirrors through Android's own
    // screen stream over USB. The pop-up says what the phone needs.
    GuideForm::label(pRow1, pRow1Layout, "labInfo",
        tr("1. No app is needed: turn on \"USB debugging\" in the phone's Developer options (tap \"Build number\" "
           "in About phone seven times to show them)."),
        Qt::AlignLeft | Qt::AlignVCenter);
    QFrame *pRow2 = GuideForm::frame(pClient, pRows, "frmAndroidInstallHelp2");
    pRow2->setFrameShape(QFrame::NoFrame);
    auto *pRow2Layout = GuideForm::layout<QHBoxLayout>(pRow2, true);
    GuideForm::label(pRow2, pRow2Layout, "labInfo2",
        tr("2. Connect the phone to this computer with a USB cable, choose \"USB\" above and allow this computer "
           "when the phone asks. The picture is mirrored; phone sound needs Android 11 or later with an app."),
        Qt::AlignLeft | Qt::AlignVCenter);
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
