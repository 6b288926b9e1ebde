// The wizard's iPhone side: the discovery service is checked, started or
// installed, then the receiver starts and the guide shows how to pick the
// computer in the phone's Control Center.

#include "MirrorManage/DlgMirrorRecorder.h"

#include "Framework/YkProductInfo.h"
#include "MirrorManage/MirrorManager.h"
#include "MirrorManage/ServiceController.h"

#include <QFileInfo>
#include <QLabel>
#include <QMovie>
#include <QPixmap>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

// Brand names are matched exactly, case included. Two of them share one word; a brand that matches
// no test gets the product's native name instead.
QString DlgMirrorRecorder::receiverWord(const QString &strBrand)
{
    if (strBrand == QLatin1String("Tarvel"))
        return QStringLiteral("Tarvel");
    if (strBrand == QLatin1String("Kosmi") || strBrand == QLatin1String("Pyrne"))
        return QStringLiteral("Kosmi");
    if (strBrand == QLatin1String("Belldrum"))
        return QStringLiteral("Belldrum");
    return YkProductInfo::instance()->productNativeName(QString());
}

// Puts the brand before the extension: "a/b.gif" with brand "X" is tried as "a/b_X.gif". If that
// file is not on disk, strValue comes back as it was, so a brand without its own picture still
// gets the common one.
QString DlgMirrorRecorder::brandedGif(const QString &strValue, const QString &strBrand)
{
    const int nAt = strValue.lastIndexOf(QLatin1String(".gif"));
    const QString strBase = nAt < 0 ? strValue : strValue.left(nAt);
    const QString strBranded = strBase + QLatin1Char('_') + strBrand + QLatin1String(".gif");
    return QFileInfo::exists(strBranded) ? strBranded : strValue;
}

// pMovie is a reference to the caller's member, so a second call for the same movie finds it set
// and leaves it running. szLabel must be the object name of a QLabel inside this dialog, as the
// result is used at once.
void DlgMirrorRecorder::startMovie(QMovie *&pMovie, const QString &strPath, const char *szLabel)
{
    if (pMovie || strPath.isEmpty())
        return;
    pMovie = new QMovie(strPath, QByteArray(), this);
    auto *pLabel = findChild<QLabel *>(QLatin1String(szLabel));
    pLabel->setScaledContents(true);
    pLabel->setMovie(pMovie);
    pMovie->start();
}

void DlgMirrorRecorder::showBonjourStarting()
{
    showWifiPage(PageStartBonjour);
    startMovie(m_pBonjourStartingMovie, m_strBonjourStartingGif, "labStartBonjourIcon");
}

// nMode 0: the user asked; 1: a tick of the install poll.
void DlgMirrorRecorder::checkBonjourAndStart(int nMode)
{
    // The dialog may be destroyed while query() runs. pSelf then turns null, and no member may be
    // touched after that.
    QPointer<DlgMirrorRecorder> pSelf(this);
    ServiceController service{QString::fromLatin1(kBonjourService)};
    const int nState = service.query();
    if (!pSelf)
        return;
    if (nState == ServiceController::StateMissing) {
        // When the user asked, the install page is offered. On a poll tick the installer may still
        // be at work, so the timer is armed for another look.
        if (nMode == 0)
            showWifiPage(PageNeedBonjourIntall);
        else
            m_pInstallTimer->start(kInstallPollMs);
        return;
    }
    if (nState == ServiceController::StateStopped) {
        startServiceThenReceiver();
        return;
    }
    startReceiver();
}

// The service is stopped: started, then the receiver when it runs.
void DlgMirrorRecorder::startServiceThenReceiver()
{
    QPointer<DlgMirrorRecorder> pSelf(this);
    ServiceController service{QString::fromLatin1(kBonjourService)};
    const bool bStarted = service.start();
    if (!pSelf)
        return;
    if (!bStarted) {
        showWifiPage(PageStartBonjourFailed);
        return;
    }
    // A start that reported success is checked again: a service that is still stopped gets the
    // page about allowing it, not the failure page.
    const int nState = service.query();
    if (!pSelf)
        return;
    if (nState == ServiceController::StateStopped) {
        showWifiPage(PageStartBonjourNeedAllow);
        return;
    }
    startReceiver();
}

void DlgMirrorRecorder::startReceiver()
{
    // The page first: a missing address turns it into the network error.
    showWifiPage(PageConnect);
    MirrorManager::instance()->startIOSMirror();
}

void DlgMirrorRecorder::onStartiOSServer()
{
    // Shown before the check so that the page is in view while the service is queried; the outcome
    // then replaces it.
    showBonjourStarting();
    checkBonjourAndStart(0);
}

void DlgMirrorRecorder::onInstallBonjour()
{
    // The install's outcome is not read here. The poll started below finds out by looking for the
    // service.
    ServiceController(QLatin1String(kBonjourService)).installBonjour();
    showWifiPage(PageBonjourInstalled);
    startMovie(m_pBonjourInstallMovie, m_strBonjourInstallGif, "labBonjourInstalledIcon");
    m_pInstallTimer->start(kInstallPollMs);
}

void DlgMirrorRecorder::onTimerOutInstall()
{
    // checkBonjourAndStart(1) arms the timer again while the service is missing, so the poll ends
    // by itself once it is found.
    m_pInstallTimer->stop();
    checkBonjourAndStart(1);
}

// Ends the poll and judges the install now. Unlike on a poll tick, a missing service counts as a
// failed install here.
void DlgMirrorRecorder::onBonjourInstalled()
{
    m_pInstallTimer->stop();
    QPointer<DlgMirrorRecorder> pSelf(this);
    ServiceController service{QString::fromLatin1(kBonjourService)};
    const int nState = service.query();
    if (!pSelf)
        return;
    if (nState == ServiceController::StateMissing)
        showWifiPage(PageBonjourInstallFailed);
    else if (nState == ServiceController::StateStopped)
        startServiceThenReceiver();
    else
        startReceiver();
}

void DlgMirrorRecorder::onNetError()
{
    showWifiPage(PageNetError);
}

void DlgMirrorRecorder::showScreenMirroringGuide()
{
    showGuide(true);
}

void DlgMirrorRecorder::showAudioMirroringGuide()
{
    showGuide(false);
}

void DlgMirrorRecorder::showGuide(bool bScreen)
{
    m_pBtnVideoGuid->setChecked(bScreen);
    m_pBtnAudioGuid->setChecked(!bScreen);
    setGuideMovie(brandedGif(bScreen ? m_strFullScreenGif : m_strFullScreenAudioGif, YkProductInfo::instance()->brand()));
    findChild<QLabel *>(QStringLiteral("lblWifiGuidInfo2"))
        ->setText(bScreen ? tr("2. Click Screen Mirroring to open the drop-down list.")
                          : tr("2. Click the icon in the top-right corner to expand the music playback menu."));
}

void DlgMirrorRecorder::setGuideMovie(QString path)
{
    // A file that is absent or cannot be decoded leaves the present guide running.
    if (!QFileInfo::exists(path) || QPixmap(path).isNull())
        return;
    // Parent ownership alone would keep each replaced movie alive until the dialog goes.
    if (m_pGuideMovie) {
        m_pGuideMovie->stop();
        delete m_pGuideMovie;
    }
    m_pGuideMovie = new QMovie(path, QByteArray(), this);
    auto *pLabel = findChild<QLabel *>(QStringLiteral("lblWifiGuid11"));
    pLabel->setScaledContents(true);
    pLabel->setMovie(m_pGuideMovie);
    m_pGuideMovie->start();
}
