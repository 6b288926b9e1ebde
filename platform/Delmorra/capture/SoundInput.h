#pragma once

#include <cstdint>

namespace capture {

// What the mixer asks of one part of a recording's sound: a device's stream
// or sound the recording makes itself (the click sounds). Positions are
// samples of the recording's rate on the media timeline.
class SoundInput
{
public:
    virtual ~SoundInput() = default;

    // Position up to which samples are there.
    virtual int64_t endPos() = 0;
    // Media time up to which the input has told what it has; once past the
    // end of a recording, nothing more will come for it.
    virtual int64_t heardNs() const = 0;
    // Adds nCount samples from position nFrom, times fVolume, into pOut
    // (interleaved); missing samples count as silence. Drops what was read.
    virtual void mixInto(int64_t nFrom, int nCount, float fVolume, float *pOut) = 0;
    // Declares silence up to nPos when the input has fallen silent.
    virtual void padTo(int64_t nPos) = 0;
    // The input delivers nothing now: its part of the sound is silence.
    virtual bool hasFailed() const = 0;
    // How old its sound may be when it comes, at most (a device that hands
    // over its sound in blocks: about a block), in ns; -1 while it has
    // given nothing yet. Sound that old is still on its way, not missing.
    virtual int64_t lagNs() const { return 0; }
    // The monotonic time by which its next sound is due at the latest (its
    // last sound's arrival plus lagNs()); 0 before its first.
    virtual int64_t dueNs() const { return 0; }
};

} // namespace capture
