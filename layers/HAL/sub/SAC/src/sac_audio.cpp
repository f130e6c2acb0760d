// sac_audio.cpp - the audio path of the sweep engine and the AUDIO
// subsweep that demodulates at the marker.
//
// The path has two owners: the user's settings (demodulation type, output
// on or off, volume) and the sampler of a marker subsweep. The sampler's
// settings take effect only while it owns the path; every change of owner
// reapplies the path. The user's setters run in application tasks, the
// sampler's in "SACTASK"; one runs at a time.
#include <algorithm>
#include <cmath>

#include "cti.h"
#include "drv_ddc.h"
#include "drv_misc.h"
#include "idb.h"
#include "lib_time.h"
#include "sac_local.h"

namespace {

constexpr std::uint32_t kAudioModeOff = 2;
constexpr std::int32_t kSamplerMatchUser = 2;

struct sac_AudioPath {
  std::int32_t userType;
  std::int32_t userOutputEnable;
  std::int32_t samplerType;
  std::int32_t samplerOutputMode;  // 0 off, 1 on, 2 on when the type matches the user's
  std::uint8_t volume;
  std::int32_t owner;
  std::int32_t appliedType;
  std::int32_t appliedOutput;
};

constexpr sac_AudioPath kInitialPath = {1, 0, 1, 0, 0, sac_AUDIO_OWNER_USER, 1, 0};
sac_AudioPath sAudio = kInitialPath;
LIB_TIME sAudioEndTime{};
UNSIGNED sAudioTicks = 0;  // the ticks of the whole listening

void sac_ApplyAudioPath() {
  std::int32_t type = 0;
  std::int32_t on = 0;
  if (sAudio.owner == sac_AUDIO_OWNER_SAMPLER) {
    type = sAudio.samplerType;
    on = (sAudio.samplerOutputMode == kSamplerMatchUser)
             ? ((type == sAudio.userType) ? sAudio.userOutputEnable : 0)
             : sAudio.samplerOutputMode;
  } else {
    type = sAudio.userType;
    on = sAudio.userOutputEnable;
  }
  if (type != sAudio.appliedType) {
    DRV_SetAudioGain(0);
    DRV_SetAudioMode(kAudioModeOff);
    DRV_SetMeasMode(DRV_MEAS_MODE_FRONTEND);
    DRV_DdcSetPfm(type == 0 ? 1 : 0);
  }
  if (on == 1) {
    DRV_SetAudioMode(static_cast<std::uint32_t>(type));
    DRV_SetAudioGain(sAudio.volume);
  } else {
    DRV_SetAudioGain(0);
    DRV_SetAudioMode(kAudioModeOff);
  }
  sAudio.appliedType = type;
  sAudio.appliedOutput = on;
}

}  // namespace

void sac_InitAudioPath() {
  sAudio = kInitialPath;
  sAudioEndTime = {};
  sAudioTicks = 0;
}

void sac_StartupAudio() { sAudioEndTime = LIB_TimeMake(0, 0); }

void sac_SetAudioSampler(std::int32_t type, std::int32_t outputMode) {
  sAudio.samplerType = type;
  sAudio.samplerOutputMode = outputMode;
  sAudio.owner = sac_AUDIO_OWNER_SAMPLER;
  sac_ApplyAudioPath();
}

void sac_SetAudioOwnerUser() {
  sAudio.owner = sac_AUDIO_OWNER_USER;
  sac_ApplyAudioPath();
}

void SAC_SetAudioDemodType(std::int32_t type) {
  if (type == sAudio.userType) return;
  sAudio.userType = type;
  if (sAudio.owner == sac_AUDIO_OWNER_USER) sac_ApplyAudioPath();
}

void SAC_SetAudioOutputEnable(std::uint8_t enable) {
  const std::int32_t value = enable ? 1 : 0;
  if (value == sAudio.userOutputEnable) return;
  sAudio.userOutputEnable = value;
  if (sAudio.owner == sac_AUDIO_OWNER_USER) sac_ApplyAudioPath();
}

void SAC_SetAudioVolume(std::uint8_t volume) {
  sAudio.volume = volume;
  DRV_SetAudioGain(volume);
}

// ---------------------------------------------------------------------------
// AUDIO subsweep

sac_RunResult sac_RunAudioSubsweep(SAC_SUBSWEEP hSub, bool newStart) {
  sac_SetAudioSampler(sac_QueryAudioDemodType(hSub), 1);
  const SAC_AUDIO_CALLBACK pCallback = sac_QuerySamAudioCallback(sac_CurrentSweep());
  IDB_ASSERT(pCallback != nullptr);
  if (newStart) {
    const float time = sac_QueryAudioTime(hSub);
    const auto seconds = static_cast<std::uint32_t>(time);
    const auto milliseconds =
        static_cast<std::uint16_t>((time - static_cast<float>(seconds)) * 1000.0f);
    LIB_TIME now{};
    CTI_GetElapsedTime(&now);
    sAudioEndTime = LIB_TimeAdd(now, LIB_TimeMake(seconds, milliseconds));
    const std::uint64_t listenTicks =
        (static_cast<std::uint64_t>(seconds) * 1000u + milliseconds) * KRN_TICKS_PER_SECOND / 1000u;
    sAudioTicks = static_cast<UNSIGNED>(std::clamp<std::uint64_t>(listenTicks, 1u, UINT32_MAX));
    pCallback(1);
  }
  KRN_EVENT_FLAGS events = 0;
  // A clock set back while the listening was held leaves the end time far
  // ahead: never listen longer than the listening is long.
  const UNSIGNED ticks = std::min(LIB_TimeTicksUntil(sAudioEndTime), sAudioTicks);
  const STATUS status = sac_TakeEvents(SAC_EV_STOP | SAC_EV_HOLD, ticks, &events);
  sac_AssertWaitStatus(status);
  if ((events & SAC_EV_HOLD) && !(events & SAC_EV_STOP)) {
    // Silent while held; the end time stays, so a continue listens for the rest.
    sac_SetAudioSampler(sac_QueryAudioDemodType(hSub), 0);
    return RUN_HELD;
  }
  sac_SetAudioOwnerUser();
  pCallback(0);
  return (events & SAC_EV_STOP) ? RUN_STOPPED : RUN_COMPLETED;
}

void sac_StopAudioSubsweep() {
  sac_SetAudioOwnerUser();
  const SAC_AUDIO_CALLBACK pCallback = sac_QuerySamAudioCallback(sac_CurrentSweep());
  IDB_ASSERT(pCallback != nullptr);
  pCallback(0);
}
