/*
 * Gives callers one place to reach the surrounding program and supplies the answers used when no
 * host is installed. instance() picks the installed host or the built-in one at each call, so a
 * swap takes effect at the next call. The built-in answers describe a program with no recording,
 * recorder or tray.
 */
#include "devices/CameraHost.h"

#include <QFrame>

#include "Utility/Log.h"

namespace {

CameraHost s_quietHost;
CameraHost *s_pHost = nullptr;

} // namespace

CameraHost *CameraHost::instance()
{
    return s_pHost ? s_pHost : &s_quietHost;
}

// The pointer is kept, not the object: a host must stay alive until another one or nullptr is set.
void CameraHost::setInstance(CameraHost *pHost)
{
    s_pHost = pHost;
}

bool CameraHost::isRecordStarted()
{
    return false;
}

bool CameraHost::isRecording()
{
    return false;
}

int CameraHost::recordSource()
{
    return 0;
}

bool CameraHost::hasVideoRecorder()
{
    return false;
}

bool CameraHost::hasRecordedTwoSeconds()
{
    return false;
}

void CameraHost::stopRecord() { }

bool CameraHost::startCameraRecord(QWidget *, int nWidth, int nHeight)
{
    Log("CameraHost", 1, "no recorder for the camera picture %dx%d", nWidth, nHeight);
    return false;
}

void CameraHost::pauseRecord() { }

void CameraHost::resumeRecord() { }

// CameraManager tries the camera again only on 1. Any other value ends its attempt, so a denied
// camera is not reopened over and over.
int CameraHost::privacyGuide()
{
    Log("CameraHost", 1, "camera privacy guide");
    return 2;
}

void CameraHost::sendEvent(int nType, const QString &strAction, const QString &strLabel)
{
    Log("CameraHost", 1, "event %d %s %s", nType, qPrintable(strAction), qPrintable(strLabel));
}

void CameraHost::trayCameraState() { }

void CameraHost::trayStartEnabled(bool) { }

void CameraHost::trayHideAllActions() { }

void CameraHost::trayFloatPanel(bool) { }

int CameraHost::cameraRecordBarWidth()
{
    return 800;
}

int CameraHost::cameraSettingWidth()
{
    return 520;
}

QSystemTrayIcon *CameraHost::trayIcon()
{
    return nullptr;
}

void CameraHost::trayFloatPanelHidden(bool) { }

QObject *CameraHost::recorder()
{
    return nullptr;
}

bool CameraHost::checkOutputFolder()
{
    return true;
}

int CameraHost::recordSeconds()
{
    return 0;
}

void CameraHost::startAudioMeter() { }

void CameraHost::stopAudioMeter() { }

void CameraHost::nextSegment() { }

QString CameraHost::soundUnstableTip()
{
    return QString();
}

// Unlike the null answers nearby, this is a real empty frame, and pParent deletes it.
QFrame *CameraHost::createSegmentPanel(QWidget *pParent)
{
    return new QFrame(pParent);
}

int CameraHost::checkStop(QFrame *, qint64, qint64)
{
    return 0;
}

CameraDrawTools *CameraHost::createDrawTools(QWidget *)
{
    return nullptr;
}

QObject *CameraHost::hotkeys()
{
    return nullptr;
}

void CameraHost::runHistoryWindow() { }

void CameraHost::closeHistoryWindow() { }
