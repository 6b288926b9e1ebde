// Sound devices from PulseAudio: outputs (sinks) are the speakers whose
// monitor is recorded as system sound, inputs (sources that are not
// monitors) the microphones. Identifiers are PulseAudio's device names.

#include "engine/EngineApi.h"

#include "EngineLog.h"
#include "EngineText.h"
#include "PulseWatcher.h"
#include "SoundDevices.h"

#include <QString>

using namespace delmorra;

namespace {

constexpr int kNotAvailable = -1;

// Serves the output and the input list alike. Returns 0 when info was filled, and kNotAvailable
// for a null info or an index outside the list. The record is reset before the index is checked,
// so a bad index leaves it blank rather than holding an earlier device.
int fillInfo(const std::vector<capture::PulseDevice> &list, int index, AudioDeviceInfo *info)
{
    if (!info)
        return kNotAvailable;
    *info = AudioDeviceInfo();
    // Count and record come from separate calls that each ask for the devices again, so an index
    // based on an earlier count is checked against the list as it is now.
    if (index < 0 || index >= int(list.size()))
        return kNotAvailable;
    toEngineString(QString::fromStdString(list[size_t(index)].strDescription), info->name);
    toEngineString(QString::fromStdString(list[size_t(index)].strName), info->id);
    return 0;
}

// The buffer must have room for kScNameLen characters; a null buffer is skipped.
void fillText(const std::string &text, char16_t *buffer)
{
    if (buffer)
        toEngineString(QString::fromStdString(text), buffer, kScNameLen);
}

} // namespace

int scGetAudioRenderDeviceCount()
{
    return int(SoundDevices::instance().devices().vecOutputs.size());
}

int scGetAudioRenderDeviceInfo(int index, AudioDeviceInfo *info)
{
    return fillInfo(SoundDevices::instance().devices().vecOutputs, index, info);
}

int scGetAudioCaptureDeviceCount()
{
    return int(SoundDevices::instance().devices().vecInputs.size());
}

int scGetAudioCaptureDeviceInfo(int index, AudioDeviceInfo *info)
{
    return fillInfo(SoundDevices::instance().devices().vecInputs, index, info);
}

int scSelectAudioRenderDevice(const char16_t *id)
{
    const std::string strId = engineUtf8(id, kScNameLen);
    if (SoundDevices::instance().selectOutput(strId)) {
        // The watcher is told only after the choice was accepted. An unknown id is logged and
        // leaves the watcher alone.
        PulseWatcher::instance().followSelection();
        return 0;
    }
    engineLog("scSelectAudioRenderDevice \"%s\": no such device", strId.c_str());
    return kNotAvailable;
}

void scGetCurrentAudioRenderDeviceId(char16_t id[kScNameLen])
{
    SoundDevices &devices = SoundDevices::instance();
    std::string strId = devices.selectedOutput();
    // With no output chosen, the name of the default output is reported instead, so the caller
    // gets the id of the device in effect.
    if (strId.empty())
        strId = devices.devices().strDefaultOutput;
    fillText(strId, id);
}

int scSelectAudioCaptureDevice(const char16_t *id)
{
    const std::string strId = engineUtf8(id, kScNameLen);
    if (SoundDevices::instance().selectInput(strId)) {
        PulseWatcher::instance().followSelection();
        return 0;
    }
    engineLog("scSelectAudioCaptureDevice \"%s\": no such device", strId.c_str());
    return kNotAvailable;
}

int scGetAudioCaptureDeviceState()
{
    // The result is a state code, not a truth value: 0 means usable and 1 means not usable.
    return SoundDevices::instance().inputUsable() ? 0 : 1;
}

int scGetAudioRenderDeviceState()
{
    return SoundDevices::instance().outputUsable() ? 0 : 1;
}

int scCheckAudioCaptureDeviceActive()
{
    // Gives the same answer, with the same meaning of 0 and 1, as scGetAudioCaptureDeviceState.
    return SoundDevices::instance().inputUsable() ? 0 : 1;
}

int scCheckAudioRenderDeviceActive()
{
    return SoundDevices::instance().outputUsable() ? 0 : 1;
}

void scGetDefaultAudioRenderDeviceName(char16_t name[kScNameLen])
{
    // The snapshot stays in a local variable so that it outlives the device pointer looked up in
    // it. When no device is found, the caller's buffer receives an empty text.
    const capture::PulseSnapshot snap = SoundDevices::instance().devices();
    const capture::PulseDevice *device = snap.output(std::string());
    fillText(device ? device->strDescription : std::string(), name);
}

void scGetDefaultAudioCaptureDeviceName(char16_t name[kScNameLen])
{
    const capture::PulseSnapshot snap = SoundDevices::instance().devices();
    const capture::PulseDevice *device = snap.input(std::string());
    fillText(device ? device->strDescription : std::string(), name);
}

ScHResult scGetAudioDeviceError(int kind)
{
    return SoundDevices::instance().lastError(kind);
}

// Channel count and rate come from the device, while the sample size is fixed at 32 bits. The
// record is reset before the lookup, so a missing device leaves it blank along with kNotAvailable.
int scGetRenderMixFormat(RenderMixFormat *format)
{
    if (!format)
        return kNotAvailable;
    *format = RenderMixFormat();
    const capture::PulseSnapshot snap = SoundDevices::instance().devices();
    const capture::PulseDevice *device = snap.output(std::string());
    if (!device)
        return kNotAvailable;
    format->formatTag = 0xFFFE; // extensible
    format->channels = std::uint16_t(device->nChannels);
    format->samplesPerSec = std::uint32_t(device->nRate);
    format->bitsPerSample = 32;
    format->validBitsPerSample = 32;
    // Four bytes for each 32-bit sample, times the channels: stereo gives 8 bytes a frame, and at
    // 48000 frames a second the next line gets 384000. That line reads the two fields just set, so
    // it has to come after them.
    format->blockAlign = std::uint16_t(4 * device->nChannels);
    format->avgBytesPerSec = format->samplesPerSec * format->blockAlign;
    format->extraSize = 22;
    // Sets one bit for each channel from the lowest up: 2 channels give 0x3 and 6 give 0x3F. From
    // 32 channels on the full mask is given directly, because shifting a 32-bit value by 32 or
    // more is undefined.
    format->channelMask = device->nChannels >= 32 ? 0xFFFFFFFFu : (1u << device->nChannels) - 1;
    return 0;
}
