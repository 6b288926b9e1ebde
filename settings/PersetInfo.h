#pragma once

#include <QCoreApplication>
#include <QRect>
#include <QString>
#include <QUuid>

// One recording preset, and at the same time the snapshot of the parameters
// of one recording. The field names are the element names of the preset file.
struct PersetInfo
{
    PersetInfo();

    QUuid PersetUuid;
    QString PersetName;
    bool bStream = true;
    QRect rcScreen; // recording area, inclusive
    bool bKeepRetio = false;
    int nDisplay = 0;
    int nIndexWatermark = -1; // -1 = no watermark
    bool bCameraStream = false;
    QString cameraId;
    bool bRender = true;
    QString renderId; // empty = the default device
    bool bCapture = false;
    QString captureId; // empty = the default device
    float nSpeakerVolume = 100.0f;
    float nMicrophoneVolume = 100.0f;
    int nMicphonePitch = 0;
    bool bMicNoise = false;
    bool bMicGian = false;
    bool bUseAEC = false;
    double dSpeakerDelay = 0.0; // seconds
    double dMicphoneDelay = 0.0;

    // The default display name, translated in the context "preset".
    static QString defaultName();
};
