#include "MirrorManage/AndroidHelper.h"

#include "Utility/Log.h"

#include <QtGlobal>

namespace DC {

namespace {

// A phone agent already reachable on the local host (the test phone, or
// ports forwarded by hand): its picture port, 0 when none is named.
int forwardedPhonePort()
{
    bool bOk = false;
    const int nPort = qEnvironmentVariableIntValue("RECORDER_TEST_PHONE_PORT", &bOk);
    return bOk && nPort > 0 && nPort < 65535 ? nPort : 0;
}

} // namespace

AndroidHelper::AndroidHelper(QObject *parent)
    : QObject(parent)
{
}

void AndroidHelper::init()
{
    Log("AndroidHelper", 1, "init");
}

int AndroidHelper::connectedDeviceCount() const
{
    return forwardedPhonePort() ? 1 : 0;
}

void AndroidHelper::stopAdb()
{
    Log("AndroidHelper", 1, "stopAdb");
}

void AndroidHelper::slotClose()
{
    Log("AndroidHelper", 1, "slotClose");
}

void AndroidHelper::slotUSBConnectAndroid()
{
    const int nPort = forwardedPhonePort();
    Log("AndroidHelper", 1, "slotUSBConnectAndroid port %d", nPort);
    if (nPort)
        emit sgAndroidUSBConnect(nPort, nPort + 1);
}
void AndroidHelper::slotResolutionChanged(int, int) { }
void AndroidHelper::slotReqAudioPermissions() { }
void AndroidHelper::slotStartMirrorAndroid() { }
void AndroidHelper::slotAndroidUSBDebugShowAgain() { }
void AndroidHelper::slotMirrorAndroidAudio(bool) { }
void AndroidHelper::slotAndroidProtocolVersion(int) { }

} // namespace DC
