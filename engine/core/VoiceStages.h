#pragma once

#include <cstdint>

namespace tonvaro {

// Stages of a voice's ADSR envelope (`adsrEnv.ADSR`).
inline constexpr int32_t kAdsrIdle = 0;
inline constexpr int32_t kAdsrAttack = 1;
inline constexpr int32_t kAdsrDecay = 2;  // decay, then sustain
inline constexpr int32_t kAdsrRelease = 4;
inline constexpr int32_t kAdsrReleaseRequested = 16;
inline constexpr int32_t kAdsrHold = 32;  // value frozen after the release

// Stages of a voice's amplitude gate (`ampEnv.ADSR`); the voice ends when
// its gate is closed again.
inline constexpr int32_t kGateClosed = 0;
inline constexpr int32_t kGateOpen = 2;
inline constexpr int32_t kGateFading = 8;
inline constexpr int32_t kGateFadeRequested = 32;

// How a scheduled note end (`noteEndType`) ends the voice.
inline constexpr int32_t kEndNone = 0;
inline constexpr int32_t kEndRelease = 1;    // into the envelope's release
inline constexpr int32_t kEndQuickFade = 2;  // the gate fades out

}  // namespace tonvaro
