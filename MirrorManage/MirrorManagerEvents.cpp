// The connection's events from the engine receiver, and the ends and
// restarts of a connection.

#include "MirrorManage/AirPlayStream.h"
#include "MirrorManage/AndroidHelper.h"
#include "MirrorManage/DlgMirrorStreamToolbar.h"
#include "MirrorManage/MirrorHost.h"
#include "MirrorManage/MirrorManager.h"
#include "MirrorManage/MirrorRules.h"
#include "Utility/Log.h"
#include "history/ui/EndRecord.h"
#include "history/ui/HistoryWindowAhead.h"
#include "recording/ui/RecordControl.h"
#include "settings/ParameterInfo.h"

#include <QTimer>

// The step from connected to shown. Both waiting flags are settled before connected() is emitted,
// so a listener that asks isMirroring() already gets true.
void MirrorManager::markPictureUp()
{
    m_bMirrorShown = true;
    m_bWaitingFirstPicture = false;
    emit connected();
    openMirrorWindow();
    m_pHistoryAhead->makeWhenQuiet();
}

// Resets what belongs to one connection. No picture exists yet: m_bWaitingFirstPicture keeps
// isMirroring() false, although m_bMirrorShown is already true, until markPictureUp runs.
void MirrorManager::OnConnected()
{
    Log("MirrorManager", 1, "OnConnected");
    m_bConnected = true;
    m_bMirrorShown = true;
    m_nAudioSource = 0;
    m_bPhoneAudioWanted = false;
    m_bFirstResolutionPending = true;
    m_nVideoWidth = m_nVideoHeight = 0;
    m_bWaitingFirstPicture = true;
    m_bReleased = false;
    if (m_bIsAndroid) {
        m_bAndroidMuted = true;
        m_bAndroidAudioStarted = false;
        emit sgAndroidStartMirror();
    } else {
        m_bIosMuted = false;
        // An iPhone may send sound without a picture. If no size is reported within a second,
        // setAudioPage opens the window without video; OnResolutionChanged clears this flag, which
        // turns the late timer call into a no-op.
        m_bAudioPagePending = true;
        QTimer::singleShot(1000, this, &MirrorManager::setAudioPage);
    }
}

// m_bFirstResolutionPending is left set here, so a picture that starts later still counts as the
// first one and switches the window to video mode.
void MirrorManager::setAudioPage()
{
    if (!m_bConnected || !m_bAudioPagePending || !m_pToolbar)
        return;
    if (m_bWaitingFirstPicture)
        markPictureUp();
    m_pToolbar->setVideoMode(false);
    MirrorHost::instance()->traySetSnapshotHidden(true);
}

// Runs for the first picture size and again for each later change. Fractions are cut off, and the
// size is stored before any window work, so it is kept even when the toolbar is absent or hidden.
void MirrorManager::OnResolutionChanged(float fWidth, float fHeight)
{
    if (!m_pReceiver)
        return;
    const int nWidth = int(fWidth);
    const int nHeight = int(fHeight);
    m_nVideoWidth = m_nOutputWidth = nWidth;
    m_nVideoHeight = m_nOutputHeight = nHeight;
    if (m_bWaitingFirstPicture)
        markPictureUp();
    if (!m_pToolbar)
        return;
    bool bApply = false;
    // The first size of an Android connection is taken as the phone's own. Later sizes may follow
    // from a chosen preset, so they don't overwrite it directly but go through orientDeviceSize.
    if (m_bIsAndroid && m_bFirstResolutionPending) {
        m_nDeviceWidth = nWidth;
        m_nDeviceHeight = nHeight;
        Log("MirrorManager", 1, "AndroidDeviceRes %d*%d", nWidth, nHeight);
        if (m_nAndroidPreset != 0) {
            if (isDeviceBelowPreset(m_nAndroidPreset)) {
                // For this connection only: the setting stays as chosen.
                m_nAndroidPreset = 0;
                m_pToolbar->selectResolution(0);
            } else {
                // Only noted here; setResolution has to wait until the resolution list and the
                // render rectangle below match the new size.
                bApply = true;
            }
        }
    } else if (m_bIsAndroid) {
        MirrorRules::orientDeviceSize(nWidth, nHeight, m_nDeviceWidth, m_nDeviceHeight);
    }
    Log("MirrorManager", 1, "OnResolutionChanged set %d", int(m_bFirstResolutionPending));
    // Copied because the member is cleared before the hidden-toolbar return, while the
    // first-picture branch further down still needs the old value.
    const bool bFirst = m_bFirstResolutionPending;
    m_bAudioPagePending = false;
    m_bFirstResolutionPending = false;
    m_bRenderRectValid = true;
    // With the window hidden, for example behind the history window, the list, render rectangle
    // and recording are left alone and the change is marked pending. OnApplyChangedResolution can
    // fill the list later from the stored size.
    if (m_pToolbar->isHidden()) {
        m_bResolutionChangePending = true;
        return;
    }
    if (bFirst) {
        m_pToolbar->setVideoMode(true);
        if (m_bIsAndroid) {
            Log("MirrorManager", 1, "OnResolutionChanged onNotifiVersion");
            if (m_nRecordType == RecordTypeAndroidWifi)
                emit sgWifiAndroidProtocolVersion(3);
            else
                emit sgUSBAndroidProtocolVersion(3);
        }
    }
    m_pToolbar->fillOutputResolutions(nWidth, nHeight);
    updateRenderRect();
    if (bApply)
        setResolution(m_nAndroidPreset);
    // Comes last, so that a running recording restarts after the size, list and render rectangle
    // have been updated.
    if (RecordControl::instance()->isStarted())
        reStartRecord();
}

// A stored size of 0 means that no picture size has come since OnConnected reset it, so there is
// nothing to fill in.
void MirrorManager::OnApplyChangedResolution()
{
    if (m_pReceiver && m_pToolbar && m_nVideoWidth != 0 && m_nVideoHeight != 0)
        m_pToolbar->fillOutputResolutions(m_nVideoWidth, m_nVideoHeight);
}

// Showing false hides the mirror but keeps the connection: m_bConnected and the receiver stay, and
// only rendering and recording stop.
void MirrorManager::OnConnectShowMirror(bool bConnect)
{
    if (!bConnect) {
        MirrorHost::instance()->traySetNormalState(false);
        m_bMirrorShown = false;
        if (m_pToolbar) {
            if (m_pReceiver)
                m_pReceiver->Enable(false);
            m_pToolbar->hide();
        }
        stopRecordQuietly();
        if (m_pToolbar)
            m_pToolbar->resetToIdle();
        emit showDlgMirrorRecorder();
        emit sgMirrorStartAlert(false);
        return;
    }
    MirrorHost::instance()->traySetMirrorState(true);
    // Before the first picture, opening the window is left to OnResolutionChanged or setAudioPage.
    if (m_bWaitingFirstPicture)
        return;
    markPictureUp();
    if (m_pReceiver && m_pToolbar && m_pToolbar->isRenderReady())
        m_pReceiver->Enable(true);
}

// Stored before the signal, so that listeners calling isPhoneAudioAllowed() on an Android
// connection read the new value.
void MirrorManager::OnAudioPermissions(bool bHas)
{
    m_bAndroidAudioPermission = bHas;
    emit audioPermissionsChanged(bHas);
}

void MirrorManager::OnMirrorStartAlert(bool bShow)
{
    emit sgMirrorStartAlert(bShow);
}

void MirrorManager::OnProtocolVersion(int nVersion)
{
    if (!s_bProtocolWarningPending || nVersion < 4)
        return;
    // Cleared when the prompt is scheduled, not when it shows, so a second report during the delay
    // can't queue another one. The toolbar is tested again later because it may be gone or hidden
    // by then.
    s_bProtocolWarningPending = false;
    QTimer::singleShot(1000, this, [this] {
        if (m_pToolbar && !m_pToolbar->isHidden())
            MirrorHost::instance()->showProtocolPrompt(m_pToolbar);
    });
}

void MirrorManager::OnErrorTimeStamp()
{
    Log("MirrorManager", 1, "OnErrorTimeStamp");
}

void MirrorManager::OnErrorOccurred(int hr)
{
    Log("MirrorManager", 1, "OnErrorOccurred");
    closeMirror();
    // The code as the engine's results are written (0x8007000D), not as a
    // negative number; the broken stream, the one the receiver reports,
    // said in words.
    const QString strCode = "0x" + QString::number(quint32(hr), 16).toUpper().rightJustified(8, '0');
    // The cast lets the signed result match: an hr of -2147024883 becomes 0x8007000D. Shorter
    // codes are padded to eight digits, so 5 reads 0x00000005.
    if (quint32(hr) == 0x8007000Du)
        showErrorBox(tr("The phone's picture could not be read: its stream broke off or held data that is not a "
                        "picture. Please connect the phone again (error code: %1).<br / >")
                         .arg(strCode));
    else
        showErrorBox(tr("Some errors occurred (error code: %1).<br / >").arg(strCode));
}

// A live connection that drops leads to a restart, except when the manager is closing with no
// recording on. After closeMirror, m_bConnected is false and the type was set to RecordTypeNone,
// so a late report only resets the step.
void MirrorManager::OnDisconnected()
{
    if (m_bConnected) {
        Log("MirrorManager", 1, "OnDisconnected");
        m_bConnected = false;
        if (RecordControl::instance()->isStarted()) {
            Log("MirrorManager", 1, "OnDisconnected stopRecord");
            RecordControl::instance()->onStopRecord(true, true);
            reStartMirrorServer();
        } else if (!m_bClosing) {
            reStartMirrorServer();
        }
        return;
    }
    // The phone never reached the receiver (an Android link that dropped
    // before the first picture).
    Log("MirrorManager", 1, "OnDisconnected !m_bConnected");
    setConnectMirrorStep(StepIdle);
    if (m_nRecordType == RecordTypeAndroidWifi || m_nRecordType == RecordTypeAndroidUSB)
        releaseReceiver();
    if (m_nRecordType == RecordTypeAndroidWifi)
        emit sgReStartAndroidMirrorServer();
}

// ---- Phone sound ----

void MirrorManager::setMirrorAudioMute(bool bMute)
{
    if (!m_bIsAndroid) {
        m_bIosMuted = bMute;
        if (m_pReceiver)
            m_pReceiver->SetAudioMute(bMute, 100);
        return;
    }
    // Without permission the call leaves m_bAndroidMuted unchanged, so the same request can
    // succeed once permission arrives.
    if (m_bAndroidMuted == bMute || !m_bAndroidAudioPermission)
        return;
    Log("MirrorManager", 1, "onChangeAndroidMirrorAudiobMute %d", int(bMute));
    m_bAndroidMuted = bMute;
    // Android sound is requested once per connection. OnConnected sets muted to true, so the first
    // call to get here has bMute false and emits the signal; later changes only mute or unmute the
    // receiver.
    if (!m_bAndroidAudioStarted) {
        m_bAndroidAudioStarted = true;
        if (m_nRecordType == RecordTypeAndroidWifi)
            emit sgWifiMirrorAndroidAudio(false);
        else
            emit sgUSBMirrorAndroidAudio(false);
    }
    if (m_pReceiver)
        m_pReceiver->SetAudioMute(bMute, 100);
}

// ---- Ends and restarts ----

void MirrorManager::releaseReceiver()
{
    // Also resets what pictureOnlySdk() and isAirPlayPictureOnly() report. The latter tests the
    // pointer itself, so it must be nulled after the delete.
    m_nPictureOnlySdk = -1;
    m_pReceiver.reset();
    // The engine's receiver first, then the child it read from.
    delete m_pAirPlay;
    m_pAirPlay = nullptr;
}

// Returns before the link is closed. The slot is found by its name at run time, so renaming
// slotClose would still compile but break this call.
void MirrorManager::closeUsbLink()
{
    // The link lives on the worker thread: the request goes there.
    QMetaObject::invokeMethod(m_pAndroidHelper, "slotClose", Qt::QueuedConnection);
}

void MirrorManager::stopRecordQuietly()
{
    if (RecordControl::instance()->isStarted())
        RecordControl::instance()->onStopRecord(true, true);
}

void MirrorManager::closeMirror()
{
    Log("MirrorManager", 1, "closeMirror");
    m_bClosing = true;
    m_bConnected = m_bMirrorShown = false;
    m_bRenderRectValid = false;
    ParameterInfo::instance()->restoreRecordType();
    if (m_bIsAndroid)
        emit stopAndroidWifi();
    setMirrorRecordType(RecordTypeNone);
    closeUsbLink();
    // With no receiver only the windows need switching back, and m_bReleased keeps its value.
    if (!m_pReceiver) {
        emit closeDlgMirrorRecorder();
        emit showMainwindow();
        m_bClosing = false;
        return;
    }
    // onShowHistoryDlg may still be waiting in execUntilClosed on this window. Accepting ends that
    // wait, and deleteLater keeps the object alive until control is back in the event loop.
    if (m_pHistoryDlg) {
        m_pHistoryDlg->accept();
        m_pHistoryDlg->deleteLater();
    }
    destroyToolbar();
    emit closeDlgMirrorRecorder();
    emit showMainwindow();
    stopRecordQuietly();
    releaseReceiver();
    m_bClosing = false;
    m_bReleased = true;
}

void MirrorManager::onCloseDlg()
{
    if (!m_bConnected)
        return;
    Log("MirrorManager", 1, "onCloseDlg");
    m_bConnected = false;
    // Stopped here while the toolbar and receiver still exist; closeMirror would stop the
    // recording only after destroying the toolbar.
    if (RecordControl::instance()->isStarted()) {
        Log("MirrorManager", 1, "onCloseDlg stopRecord");
        RecordControl::instance()->onStopRecord(true, true);
    }
    closeMirror();
}

// Tears down the link, toolbar and receiver as closeMirror does, but leaves the record type and
// history window alone and emits no signal to switch windows.
void MirrorManager::onReleaseCurRecord()
{
    Log("MirrorManager", 1, "onReleaseCurRecord");
    m_bConnected = m_bMirrorShown = false;
    m_bRenderRectValid = false;
    if (m_bIsAndroid)
        emit stopAndroidWifi();
    closeUsbLink();
    destroyToolbar();
    releaseReceiver();
    m_bReleased = true;
}

void MirrorManager::reStartMirrorServer()
{
    // Stopping a recording, closing windows and the signals below can lead back here; the flag
    // keeps a restart from starting inside another.
    if (m_bRestarting)
        return;
    Log("MirrorManager", 1, "reStartMirrorServer");
    m_bRestarting = true;
    m_bConnected = m_bMirrorShown = false;
    m_bRenderRectValid = false;
    MirrorHost::instance()->traySetMirrorState(false);
    if (m_bIsAndroid)
        emit stopAndroidWifi();
    closeUsbLink();
    if (m_pHistoryDlg) {
        m_pHistoryDlg->accept();
        m_pHistoryDlg->deleteLater();
    }
    destroyToolbar();
    if (RecordControl::instance()->isStarted()) {
        Log("MirrorManager", 1, "reStartMirrorServer onStopRecord");
        RecordControl::instance()->onStopRecord(true, true);
    }
    emit showDlgMirrorRecorder();
    releaseReceiver();
    m_bReleased = true;
    // Android is restarted by whoever handles the signal, so the guard is lifted here. On the
    // iPhone path it is still set when startIOSMirror is called.
    if (m_bIsAndroid) {
        emit sgReStartAndroidMirrorServer();
        m_bRestarting = false;
    } else {
        startIOSMirror();
    }
    Log("MirrorManager", 1, "reStartMirrorServer end");
}

// ---- History window from the mirror window ----

void MirrorManager::onShowHistoryDlg()
{
    if (m_bReleased || !m_pToolbar)
        return;
    m_pToolbar->hide();
    if (m_pReceiver)
        m_pReceiver->Enable(false);
    MirrorHost::instance()->trayHideAllActions();
    EndRecord *pHistory = historyWindow();
    // Set before the window runs, so that closeMirror or reStartMirrorServer can close it if the
    // phone drops meanwhile.
    m_pHistoryDlg = pHistory;
    // Queued, so the cleanup in onHistoryDone doesn't run inside the dialog's own finished signal.
    connect(pHistory, &QDialog::finished, this, &MirrorManager::onHistoryDone, Qt::QueuedConnection);
    pHistory->initHistory();
    pHistory->execUntilClosed();
    // Checked again because events were handled while the window was open: a lost phone sets
    // m_bReleased and destroys the toolbar, and there is then nothing to show again.
    if (m_bReleased || !m_pToolbar)
        return;
    m_pToolbar->show();
    if (m_pReceiver && m_pToolbar->isRenderReady())
        m_pReceiver->Enable(true);
    MirrorHost::instance()->traySetMirrorState(true);
}

void MirrorManager::onHistoryDone()
{
    if (m_pHistoryDlg)
        m_pHistoryDlg->deleteLater();
    // Cleared at once, since deleteLater acts later and isQuietForHistory would otherwise still
    // see a history window.
    m_pHistoryDlg = nullptr;
    if (m_pToolbar)
        m_pHistoryAhead->makeWhenQuiet();
}

bool MirrorManager::isQuietForHistory() const
{
    return m_bMirrorShown && !m_bWaitingFirstPicture && m_pToolbar && !m_pHistoryDlg && !m_bReleased
        && !RecordControl::instance()->isStarted();
}

// The window made ahead while the phone window was quiet, else a new one.
EndRecord *MirrorManager::historyWindow()
{
    // The new window has no parent, so nothing deletes it automatically; onHistoryDone does so for
    // both kinds.
    EndRecord *pWindow = m_pHistoryAhead->take();
    return pWindow ? pWindow : new EndRecord(nullptr);
}
