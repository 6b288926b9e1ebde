#pragma once

// What the webcam tests on the fake engine share: two cameras with the
// first chosen, reports fired on the engine's thread, and the arguments
// of the last camera window asked for.

#include "FakeEngine.h"
#include "settings/ParameterInfo.h"

#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>

inline FakeEngine &fake()
{
    return FakeEngine::instance();
}

// A fresh fake engine with the cameras "Front" (cam-a, chosen) and "Back".
inline void useTwoCameras()
{
    fake().reset();
    fake().setCameras({FakeEngine::makeCamera("Front", "cam-a"), FakeEngine::makeCamera("Back", "cam-b")});
    CameraOption option;
    option.deviceId = "cam-a";
    ParameterInfo::instance()->setCameraOption(option);
}

inline void fireCamera(const std::function<void(CCameraCallback *)> &call)
{
    CCameraCallback *camera = fake().callbacks().camera;
    QVERIFY(camera);
    FakeEngine::fireOnThread([camera, call] { call(camera); });
}

// Argument nField of the last scCreateCameraWindow call, empty without one.
inline QString lastCameraWindowArgument(int nField)
{
    const QStringList opens = fake().callsStartingWith("scCreateCameraWindow(");
    return opens.isEmpty() ? QString() : opens.last().section(", ", nField, nField);
}
