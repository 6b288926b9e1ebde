#pragma once

// The recording levels of the two sound sources as the store keeps them and
// the engine gets them. Type 0 is the system sound, 1 the microphone; other
// types are ignored. Levels are 0-100; the microphone's goes to the engine
// doubled while its enhancement is on.
namespace RecordLevels {

bool isKnownType(int type);

// The stored level, or 0 while the source is muted.
void read(int type, float *pLevel);

// Sends the level to the engine and stores it, unmuted.
void set(int type, float level);

// Sends 0 (muted) or the stored level to the engine and stores the mute.
void setMute(int type, bool bMute);

int pitch();
// Sends the microphone's pitch to the engine and stores it.
void setPitch(int nPitch);

} // namespace RecordLevels
