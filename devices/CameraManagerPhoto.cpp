// The webcam manager: photos of the open camera.

#include "devices/CameraManager.h"

#include "Utility/Log.h"
#include "devices/CameraHost.h"
#include "engine/EngineString.h"
#include "history/HistoryFileUtils.h"
#include "recording/core/RecordHost.h"
#include "recording/core/RecordRules.h"
#include "settings/ParameterInfo.h"

#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPropertyAnimation>

namespace {

// The error box with the "Report error message" link.
constexpr int kErrorReportBox = 5;

} // namespace

void CameraManager::takePhoto()
{
    if (!m_pWindow || !m_bOpened)
        return;
    const QString strFolder = RecordHost::instance()->screenshotsFolder();
    QString strExtension;
    const int nFormat = ParameterInfo::instance()->getImageFormat(strExtension);
    const QString strStamp = QDateTime::currentDateTime().toString(QStringLiteral("yyMMddhhmmss"));
    m_nPhotoCounter = strStamp == m_strLastPhotoStamp ? m_nPhotoCounter + 1 : 0;
    m_strLastPhotoStamp = strStamp;
    QString strName;
    if (m_nPhotoCounter == 0) {
        strName = QStringLiteral("/Camera_Picture_%1.%2").arg(strStamp, strExtension);
    } else {
        // Every second request within a second is passed over.
        if (m_nPhotoCounter % 2 != 0)
            return;
        strName = QStringLiteral("/Camera_Picture_%1(%2).%3").arg(strStamp).arg(m_nPhotoCounter / 2).arg(strExtension);
    }
    const QString strPath = strFolder + strName;
    // A path cut to the engine's buffer would name another file.
    const bool bFits = fitsEngineString(strPath, kScFilePathLen);
    const EngineString<kScFilePathLen> path(bFits ? strPath : QString());
    if (!bFits || m_pWindow->TakePhoto(nFormat, path.data()) != 0) {
        Log("CameraManager", 1, "takePhoto failed: %s", qPrintable(strPath));
        sendErrorCode(1004);
        RecordHost::instance()->errorReportBox(
            nullptr, kErrorReportBox, tr("Photographing error (error code: 1004).<br / >"));
        return;
    }
    const QImage image(strPath);
    if (image.isNull())
        return;
    HistoryFileUtils::add(strPath, 0, QStringLiteral("%1*%2").arg(image.width()).arg(image.height()), QString(),
        RecordRules::historySizeText(QFileInfo(strPath).size()), QString());
    QGuiApplication::clipboard()->setImage(image);
    playPhotoAnimation(image);
}

void CameraManager::playPhotoAnimation(const QImage &image)
{
    // The photo, laid over the camera window, shrinks into its bottom-right
    // corner; it takes no input meanwhile. Nothing waits for it: the camera
    // window may go while it shrinks.
    const QRect rc = renderWindowRect();
    auto *pPin = new QLabel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
            | Qt::WindowTransparentForInput);
    pPin->setObjectName(QStringLiteral("CameraPhotoPin"));
    pPin->setAttribute(Qt::WA_ShowWithoutActivating);
    pPin->setAttribute(Qt::WA_DeleteOnClose);
    pPin->setScaledContents(true);
    pPin->setPixmap(QPixmap::fromImage(image));
    pPin->setBaseSize(rc.size());
    pPin->setMinimumSize(1, 1);
    pPin->setGeometry(rc);
    auto *pAnimation = new QPropertyAnimation(pPin, "geometry", pPin);
    pAnimation->setStartValue(rc);
    pAnimation->setEndValue(QRect(rc.bottomRight(), QSize(1, 1)));
    connect(pAnimation, &QPropertyAnimation::finished, pPin, &QWidget::close);
    connect(this, &QObject::destroyed, pPin, &QWidget::close);
    pPin->show();
    pAnimation->start();
}
