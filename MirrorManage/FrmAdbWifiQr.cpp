#include "MirrorManage/FrmAdbWifiQr.h"

#include "JdManager/JdAdbWifi.h"
#include "MirrorManage/FrmAdbWifiPair.h"
#include "MirrorManage/GuideForm.h"
#include "uikit/UiKitZoom.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include <qrencode.h>

FrmAdbWifiQr::FrmAdbWifiQr(QWidget *pParent)
    : QFrame(pParent)
{
    setObjectName(QStringLiteral("frmAdbQr"));
    auto *pLayout = GuideForm::layout<QVBoxLayout>(this, true);
    // As the app's code beside it: the picture, what to do, the button.
    m_pLabCode = GuideForm::label(this, pLayout, "labAdbQrCode", QString(), Qt::AlignHCenter, false);
    m_pLabCode->setAccessibleName(tr("Wireless debugging QR code"));
    m_pLabInfo = GuideForm::label(this, pLayout, "labAdbQrInfo",
        tr("Android 11 or later: on the phone open Developer options > Wireless debugging > Pair device with QR "
           "code and scan this code."),
        Qt::AlignHCenter);
    m_pLabStatus = GuideForm::label(this, pLayout, "labAdbQrStatus", QString(), Qt::AlignHCenter);
    QFrame *pRow = GuideForm::frame(this, pLayout, "frmAdbQrNew");
    auto *pRowLayout = GuideForm::layout<QHBoxLayout>(pRow, true);
    pRowLayout->addStretch();
    m_pBtnNew = new QToolButton(pRow);
    m_pBtnNew->setObjectName(QStringLiteral("btnAdbQrNew"));
    m_pBtnNew->setText(tr("New QR code"));
    pRowLayout->addWidget(m_pBtnNew);
    pRowLayout->addStretch();
    m_pBtnNew->hide();
    connect(m_pBtnNew, &QToolButton::clicked, this, &FrmAdbWifiQr::start);
    pLayout->addStretch();
}

void FrmAdbWifiQr::start()
{
    // This adb cannot pair: a code would only be scanned in vain.
    if (m_bCannotPair)
        return;
    // A fresh name and password each time: a code seen once (over a
    // shoulder, on a screenshot) does not pair a later phone.
    const QString strName = QStringLiteral("tessaryn-") + JdAdbWifi::randomAlnum(10);
    const QString strPassword = JdAdbWifi::randomAlnum(10);
    const QString strText = JdAdbWifi::qrText(strName, strPassword);
    const QPixmap code = QPixmap::fromImage(qrImage(strText));
    m_pLabCode->setPixmap(code);
    // Whole, with its quiet zone, or a scanner may not take it.
    m_pLabCode->setMinimumSize(code.size());
    // Tools that read the screen for a user get the code as text too.
    m_pLabCode->setAccessibleDescription(strText);
    m_pLabCode->show();
    m_pBtnNew->hide();
    m_pLabStatus->setText(tr("Waiting for the phone to scan the code..."));
    m_bWaiting = true;
    emit sgStart(strName, strPassword);
}

void FrmAdbWifiQr::stop()
{
    if (!m_bWaiting)
        return;
    m_bWaiting = false;
    m_pLabStatus->clear();
    emit sgStop();
}

void FrmAdbWifiQr::showOutcome(int nOutcome)
{
    if (!m_bWaiting)
        return;
    m_bWaiting = false;
    // No empty square where the code was: the reason and the button move up.
    m_pLabCode->clear();
    m_pLabCode->hide();
    m_pLabCode->setAccessibleDescription(QString());
    m_bCannotPair = nOutcome == JdAdbWifi::CannotPair;
    m_pLabInfo->setVisible(!m_bCannotPair);
    m_pBtnNew->setVisible(!m_bCannotPair);
    m_pLabStatus->setText(FrmAdbWifiPair::outcomeText(nOutcome));
}

QImage FrmAdbWifiQr::qrImage(const QString &strText)
{
    const QByteArray text = strText.toUtf8();
    QRcode *pCode = QRcode_encodeString(text.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!pCode)
        return QImage();
    // Modules as large as the skin's pictures are at the display's zoom.
    const int nScale = UiKitZoom::zoomedLength(4);
    const int nBorder = 4; // the quiet zone scanners need
    const int nSide = (pCode->width + 2 * nBorder) * nScale;
    QImage image(nSide, nSide, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < pCode->width; ++y) {
        for (int x = 0; x < pCode->width; ++x) {
            if (pCode->data[y * pCode->width + x] & 1)
                painter.fillRect((x + nBorder) * nScale, (y + nBorder) * nScale, nScale, nScale, Qt::black);
        }
    }
    painter.end();
    QRcode_free(pCode);
    return image;
}
