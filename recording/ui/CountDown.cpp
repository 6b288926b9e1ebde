/*
 * Shows numbered pictures one after another in an engine overlay, with a window of hotkey tips
 * beneath, and returns to the caller when the time is up or the countdown is cancelled. start()
 * finds the frames and waits each one out in a local event loop; the first picture shown builds
 * the overlay, later ones only swap its image. Events run during those waits, so cancel() can
 * arrive in the middle, and m_bCancelled is tested again after events have been processed.
 */
#include "recording/ui/CountDown.h"

#include "Framework/YkResourceMgr.h"
#include "Utility/Log.h"
#include "devices/DeviceManager.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "hotkeys/DlgCountdownHotkeysTips.h"
#include "uikit/UiKitZoom.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPixmap>
#include <QTimer>

namespace {
CountDown *s_pInstance = nullptr;
constexpr int kCountdownMs = 3000;
constexpr int kTipsShownMs = 2900;
} // namespace

CountDown *CountDown::instance()
{
    if (!s_pInstance)
        s_pInstance = new CountDown;
    return s_pInstance;
}

void CountDown::release()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

CountDown::~CountDown()
{
    m_bRunning = false;
    closeWindows();
    delete m_pTips;
}

void CountDown::makeTipsAhead()
{
    if (m_pTips)
        return;
    m_pTips = new DlgCountdownHotkeysTips(m_lstHotkeyTips);
    m_pTips->winId();
}

QString CountDown::framesFolder()
{
    YkResourceMgr *pResources = YkResourceMgr::instance();
    const QString strSkinFolder = pResources->skinPath(pResources->currentSkin()) + "/countdown";
    if (!pResources->currentSkin().isEmpty() && QFileInfo(strSkinFolder).isDir())
        return strSkinFolder;
    return pResources->resourcesPath() + "/countdown";
}

QStringList CountDown::framePaths(const QString &strFolder)
{
    const QDir folder(strFolder);
    QStringList lstPaths;
    // The entry count only bounds the numbers tried; it includes other files and the dot entries.
    // With 1.png to 3.png alone it is 5, and 4 and 5 are skipped as missing.
    const int nEntries = int(folder.count());
    for (int n = 1; n <= nEntries; ++n) {
        const QString strPath = folder.absoluteFilePath(QString("%1.png").arg(n));
        if (QFileInfo::exists(strPath))
            lstPaths << strPath;
    }
    return lstPaths;
}

void CountDown::closeWindows()
{
    m_pOverlay.reset();
    // A hide timer still pending holds the old number and so does nothing.
    ++m_nRound;
    if (m_pTips)
        m_pTips->hide();
}

void CountDown::start()
{
    // The event loops below can bring a second call while the first is still waiting.
    if (m_bRunning)
        return;
    m_bRunning = true;
    const QStringList lstFrames = framePaths(framesFolder());
    if (lstFrames.isEmpty()) {
        Log("CountDown", 2, "resource picture is empty!!");
    } else {
        Log("CountDown", 1, "going to show count down %d", int(lstFrames.size()));
        // Three frames get 1000 ms each and end at 1000, 2000 and 3000 ms.
        const int nFrameMs = kCountdownMs / int(lstFrames.size());
        // Each frame ends on the countdown's own clock, so the time taken to
        // load and show a picture does not lengthen the countdown.
        m_clock.start();
        qint64 nFrameEndMs = 0;
        for (const QString &strPath : lstFrames) {
            QPixmap picture(strPath);
            // A picture that fails to load is not shown, but its share of the time is still waited
            // out.
            const QSize size = picture.isNull() ? QSize() : UiKitZoom::zoomedSize(picture.size());
            // Loading the picture and showing it are two stretches of the
            // GUI thread, not one: what waits in between is answered.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            // A cancel handled just now has removed the overlay; showing this frame would bring it
            // back.
            if (m_bCancelled)
                break;
            if (!picture.isNull())
                showFrame(strPath, size);
            QEventLoop loop;
            nFrameEndMs += nFrameMs;
            QTimer::singleShot(
                int(qMax<qint64>(0, nFrameEndMs - m_clock.elapsed())), Qt::PreciseTimer, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    closeWindows();
    m_bRunning = false;
    m_bCancelled = false;
}

void CountDown::showFrame(const QString &strPath, const QSize &size)
{
    const EngineString<kScFilePathLen> path(strPath);
    if (m_pOverlay) {
        m_pOverlay->SetImage(path.data());
        return;
    }
    DeviceManager *pDevices = DeviceManager::instance();
    const QRect rcDisplay = pDevices->getCurDisplaySizeRect();
    const QPoint ptCentre((rcDisplay.left() + rcDisplay.right()) / 2, (rcDisplay.top() + rcDisplay.bottom()) / 2);
    const QPoint ptOrigin = pDevices->getDisplayTopLeft(scGetCaptureDisplayIndex());
    makeTipsAhead();
    m_pTips->setOccupied(m_lstHotkeyTips);
    ScRect rect;
    rect.left = ptCentre.x() - size.width() / 2;
    rect.right = ptCentre.x() + size.width() / 2;
    // Picture and tips are centred as one stack: with the centre at 540, tips 80 high and a
    // picture of 200, the picture spans 400 to 600 and the tips start at 600.
    rect.top = ptCentre.y() - (m_pTips->height() + size.height()) / 2;
    rect.bottom = rect.top + size.height();
    showTips(QPoint(ptOrigin.x() + ptCentre.x() - m_pTips->width() / 2, ptOrigin.y() + rect.bottom));
    if (m_bCancelled || !m_pTips)
        return;
    m_pOverlay = scCreateOverlayImage(path.data(), &rect);
}

void CountDown::showTips(const QPoint &ptAt)
{
    m_pTips->move(ptAt);
    m_pTips->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (m_bCancelled || !m_pTips)
        return;
    const int nTipsLeftMs = int(qMax<qint64>(0, kTipsShownMs - m_clock.elapsed()));
    const int nRound = m_nRound;
    QTimer::singleShot(nTipsLeftMs, Qt::PreciseTimer, m_pTips.data(), [this, nRound] {
        if (nRound == m_nRound && m_pTips)
            m_pTips->hide();
    });
}

void CountDown::cancel(bool bCancel)
{
    // A cancel outside a countdown must not leave the flag set, or the next one would end at its
    // first frame.
    if (!m_bRunning) {
        m_bCancelled = false;
        return;
    }
    m_bCancelled = bCancel;
    closeWindows();
}
