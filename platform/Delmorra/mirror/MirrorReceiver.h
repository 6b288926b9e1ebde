#pragma once

// The engine's Android mirror receiver: two threads, one per endpoint, each
// a TCP client of the phone agent reading the framed stream. The picture
// thread decodes and draws into the view; the sound thread decodes and
// plays. Reports leave only through a callback thread of the receiver's
// own: OnConnected at the first whole packet, OnVideoSizeChanged at the
// first picture and each change of size, then exactly one of OnDisconnected
// (the phone went or never answered) and OnErrorOccurred (a stream broke
// the rules). Release ends both threads, waiting for each only so long, and
// nothing calls the program after it returns.

#include "engine/EngineCallbacks.h"
#include "engine/EngineObjectPtr.h"
#include "engine/EngineObjects.h"

#include <memory>
#include <string>

namespace delmorra {

struct MirrorSession;

class MirrorReceiver : public CMirrorRecorder
{
public:
    // The error a broken stream reports (the HRESULT of invalid data).
    static constexpr ScHResult kHrBadStream = static_cast<ScHResult>(0x8007000Du);

    static EngineObjectPtr<CMirrorRecorder> create(CMirrorRecorderCallback *pCallback, ScWindow window,
        ScRect renderRect, const std::string &strVideoEndpoint, const std::string &strAudioEndpoint,
        bool bWaitForPhone = false);

    void Release() override;
    int Snapshot(int imageFormat, const char16_t path[kScNameLen]) override;
    void Enable(bool render) override;
    void SetDisplayRect(ScRect screenRect) override;
    void SetAudioMute(bool mute, int volume) override;

private:
    explicit MirrorReceiver(std::shared_ptr<MirrorSession> pSession);
    ~MirrorReceiver();

    std::shared_ptr<MirrorSession> m_pSession;
};

} // namespace delmorra
