// sic_cmd_sweep.cpp - the sweep-feed commands: GW loads or enables external
// trace data of the sweep engine, FS forces its segmentation.
//
// GW reads a feed into scratch rows and copies them into the rows the sweep
// engine refers to only once the whole line arrived well-formed and every
// level in it is one the processing chain can take: a broken or refused
// feed leaves the last good one in place.
#include <array>

#include "apl.h"
#include "ibb_proc.h"
#include "lib_level.h"
#include "mmm.h"
#include "sac_exec.h"
#include "sac_sweep.h"
#include "sic_local.h"

namespace {

constexpr std::size_t kPoints = MAX_TRACE_LENGTH;

struct sic_FEED {
  std::array<std::int32_t, kPoints> sample{};
  std::array<std::int32_t, kPoints> peakMax{};
  std::array<std::int32_t, kPoints> peakMin{};
  std::array<std::int32_t, kPoints> rmsCount{};
  std::array<float, kPoints> rmsPower{};
};

// The rows handed to the sweep engine (it keeps their addresses), and the
// rows a GW fills while its line arrives.
sic_FEED sLoaded;
sic_FEED sArriving;

// The processing chain stops the firmware on a level beyond +-400 dB, and
// it adds its corrections (the step gains alone reach 30 dB) before it
// checks: a feed level must stay within +-300 dB, or the next sweep of
// the feed would halt the firmware.
constexpr LIB_LEVEL kFeedLevelLimit = static_cast<LIB_LEVEL>(300 * FACTOR_DB);

bool sic_IsFeedLevel(LIB_LEVEL level) { return level >= -kFeedLevelLimit && level <= kFeedLevelLimit; }

// Every row counts, whatever the detector now: it may change before the
// feed is swept. The RMS level is taken as the chain takes it.
bool sic_IsFeedTakable(const sic_FEED& feed) {
  for (std::size_t i = 0; i < kPoints; ++i) {
    if (!sic_IsFeedLevel(feed.sample[i]) || !sic_IsFeedLevel(feed.peakMax[i]) ||
        !sic_IsFeedLevel(feed.peakMin[i])) {
      return false;
    }
    LIB_LEVEL rms = 0;
    IBB_RmsSumToLevel(&feed.rmsPower[i], 1, &rms);
    LIB_LEVEL count = feed.rmsCount[i];
    IBB_RmsCountToLevel(&count, 1);
    IBB_RmsLevel(&rms, &count, 1);
    if (!sic_IsFeedLevel(rms)) return false;
  }
  return true;
}

enum class sic_GROUP_END : std::uint8_t { MORE, LINE_ENDED, BROKEN };

// One group: four 32-bit rows' values and the float, then ',' or CR.
sic_GROUP_END sic_ReadGroup(std::size_t i) {
  std::int32_t* rows[] = {&sArriving.sample[i], &sArriving.peakMax[i], &sArriving.peakMin[i],
                          &sArriving.rmsCount[i]};
  for (std::int32_t* pValue : rows) {
    if (CPL_ReadInt32(pValue) != CPL_DONE || !sic_ReadSeparatorIs(CPL_PDS)) {
      return sic_GROUP_END::BROKEN;
    }
  }
  if (CPL_ReadFloat32(&sArriving.rmsPower[i]) != CPL_DONE) return sic_GROUP_END::BROKEN;
  CPL_SEPARATOR separator = CPL_NOSEP;
  if (CPL_ReadSeparator(&separator) != CPL_DONE) return sic_GROUP_END::BROKEN;
  if (separator == CPL_PDS) return sic_GROUP_END::MORE;
  if (separator == CPL_PMT) return sic_GROUP_END::LINE_ENDED;
  return sic_GROUP_END::BROKEN;
}

// The 301 groups after "flag,": true when all came and CR ended the last.
// A line ended early has nothing left to flush.
bool sic_ReadFeed() {
  for (std::size_t i = 0; i < kPoints; ++i) {
    const sic_GROUP_END end = sic_ReadGroup(i);
    const bool last = i + 1 == kPoints;
    if (end == sic_GROUP_END::LINE_ENDED) {
      if (last) return true;
      CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
      return false;
    }
    if (end == sic_GROUP_END::BROKEN || last) {
      sic_RefuseLine();
      return false;
    }
  }
  return false;
}

}  // namespace

void sic_ResetFeed() {
  sLoaded = sic_FEED{};
  sArriving = sic_FEED{};
}

void SIC_CplGW() {
  if (!sic_BeginCommand(SIC_CMD_GW)) return;
  std::int8_t enable = 0;
  if (CPL_ReadInt8(&enable) != CPL_DONE) {
    sic_RefuseLine();
    return;
  }
  CPL_SEPARATOR separator = CPL_NOSEP;
  if (CPL_ReadSeparator(&separator) != CPL_DONE ||
      (separator != CPL_PMT && separator != CPL_PDS)) {
    sic_RefuseLine();
    return;
  }
  const auto flag = static_cast<std::uint8_t>(enable);
  if (separator == CPL_PDS) {
    if (!sic_ReadFeed()) return;
    if (!sic_IsFeedTakable(sArriving)) {
      sic_RefuseValue();
      return;
    }
    sLoaded = sArriving;
    SAC_EnableExternalTraceData(0);
    SAC_SetExternalTraceData(sLoaded.sample.data(), sLoaded.peakMax.data(), sLoaded.peakMin.data(),
                             sLoaded.rmsCount.data(), sLoaded.rmsPower.data());
  }
  SAC_EnableExternalTraceData(flag);
  CPL_WriteAcknowledge(CPL_ACK_OK);
}

void SIC_CplFS() {
  if (!sic_BeginCommand(SIC_CMD_FS)) return;
  std::int8_t segmentation = 0;
  if (CPL_ReadInt8(&segmentation) != CPL_DONE) {
    sic_RefuseLine();
    return;
  }
  if (!sic_ReadSeparatorIs(CPL_PMT)) {
    sic_RefuseLine(CPL_ERR_INVALID_NUM_OF_PARAMETERS);
    return;
  }
  // A measurement whose list is paused (a screen holds the continuous
  // sweep) starts it again without a build, and the engine runs only a
  // built sweep: its sweep takes the choice now. Without a measurement
  // (standby) there is no sweep to rebuild: the choice holds from the
  // sweep's next build.
  if (!MMM_IsSweepListStarted()) {
    SAC_SetSegmentation(segmentation);
    if (APL_GetState() == APL_STATE_ON || APL_GetState() == APL_STATE_SERVICE) {
      SAC_CheckSweep(MMM_GetSweep());
    }
    CPL_WriteAcknowledge(CPL_ACK_OK);
    return;
  }
  SAC_StopSweepList();
  SAC_SetSegmentation(segmentation);
  SAC_CheckSweep(MMM_GetSweep());
  SAC_StartSweepList();
  SAC_HoldSweep();
  CPL_WriteAcknowledge(CPL_ACK_OK);
}
