// mbb_smrk_test.cpp - the sense-marker block: what its publish handler
// writes into the marker object inside and outside the span, with and
// without a marker move, and what its build handler programs.
#include "mbb_smrk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "ibb_params.h"
#include "ibb_smrk.h"
#include "imm.h"
#include "mbb.h"
#include "mbb_results_testing.h"
#include "mmm.h"

namespace {

using mbb_test::gSac;
using mbb_test::ProducerLock;

class MbbSenseMarker : public mbb_test::Boot {};

// A trace of 100 MHz to 400 MHz (1 MHz per point) whose upper row holds
// 1000 x point and lower row 500 less.
DOB_HANDLE TraceWithRamp() {
  const DOB_HANDLE hTrace = DOB_CreateDataObject(DOB_TRACE, 0);
  {
    ProducerLock lock(hTrace);
    for (std::int16_t i = 0; i < 301; ++i) {
      DOB_TrcSetMaxValue(hTrace, 1000 * i, i);
      DOB_TrcSetMinValue(hTrace, 1000 * i - 500, i);
    }
  }
  MMM_SetTraceDob(hTrace);
  IMM_SetInstrumentMode(MBB_MODE_ANALYSER);
  IBB_SetStartFreq(100000000);
  IBB_SetStopFreq(400000000);
  return hTrace;
}

TEST_F(MbbSenseMarker, PublishReadsTheLevelsInsideTheSpanAndForgetsThemAfterAMoveOut) {
  Start([] {
    const DOB_HANDLE hTrace = TraceWithRamp();
    const DOB_HANDLE hMarker = DOB_CreateDataObject(DOB_MARKER, 0);
    MMM_SetMarkerDob(hMarker);
    MBB_Create(BB_PROB);
    MBB_Create(BB_COND);
    MBB_Create(BB_SMRK);
    MBB_smrkSetMarkerEnable(1);
    MBB_smrkSetMarkerFreq(200000000.0);  // point 100
    MBB_smrkSetDeltaEnable(1);
    MBB_smrkSetDeltaFreq(250000000.0);  // point 150
    MBB_smrkSetPeakNoise(3.0f);
    MBB_smrkSetAudioVolume(70);
    MBB_RunHandler(BB_SMRK, MBB_SLOT_PUBLISH);
    LIB_LEVEL noise100 = 0;
    {
      ProducerLock lock(hTrace);
      noise100 =
          IBB_NoiseLevel(DOB_TrcGetMaxValues(hTrace, 0), DOB_TrcGetMinValues(hTrace, 0), 100);
    }
    {
      ProducerLock lock(hMarker);
      EXPECT_EQ(DOB_MrkQueryMarker1Position(hMarker), 100);
      EXPECT_EQ(DOB_MrkQueryMarker1Active(hMarker), 1);
      EXPECT_EQ(DOB_MrkQueryMarker1Level(hMarker), 100000);
      EXPECT_EQ(DOB_MrkQueryMarker1NoiseLevel(hMarker), noise100);
      EXPECT_EQ(DOB_MrkQueryMarker2Position(hMarker), 150);
      EXPECT_EQ(DOB_MrkQueryMarker2Level(hMarker), 150000);
      EXPECT_EQ(DOB_MrkQueryFreqCountActive(hMarker), 0);
      EXPECT_EQ(DOB_MrkQueryCountFrequency(hMarker), 1e33);
      EXPECT_EQ(DOB_MrkQueryMarker2Absolute(hMarker), 0);
    }
    EXPECT_EQ(IBB_GetPeakExcursion(), static_cast<LIB_LEVEL>(3.0f * FACTOR_DB));
    EXPECT_EQ(gSac.audioVolume, 70);

    // Moved beyond the stop: no levels, and the delta marker's levels are
    // not read while marker 1 is off the trace.
    MBB_smrkSetMarkerFreq(500000000.0);
    MBB_RunHandler(BB_SMRK, MBB_SLOT_PUBLISH);
    {
      ProducerLock lock(hMarker);
      EXPECT_EQ(DOB_MrkQueryMarker1Position(hMarker), 301);
      EXPECT_EQ(DOB_MrkQueryMarker1Level(hMarker), INT32_MAX);
      EXPECT_EQ(DOB_MrkQueryMarker1NoiseLevel(hMarker), INT32_MAX);
      EXPECT_EQ(DOB_MrkQueryMarker2Level(hMarker), INT32_MAX);
    }

    // Back inside, then the span shrinks under it: no move, levels stay.
    MBB_smrkSetMarkerFreq(200000000.0);
    MBB_RunHandler(BB_SMRK, MBB_SLOT_PUBLISH);
    IBB_SetStopFreq(150000000);
    MBB_RunHandler(BB_SMRK, MBB_SLOT_PUBLISH);
    {
      ProducerLock lock(hMarker);
      EXPECT_EQ(DOB_MrkQueryMarker1Position(hMarker), 301);
      EXPECT_EQ(DOB_MrkQueryMarker1Level(hMarker), 100000);
      EXPECT_EQ(DOB_MrkQueryMarker1NoiseLevel(hMarker), noise100);
    }
    // A change of the noise-marker flag clears them even so.
    MBB_smrkSetNoiseEnable(1);
    MBB_RunHandler(BB_SMRK, MBB_SLOT_PUBLISH);
    {
      ProducerLock lock(hMarker);
      EXPECT_EQ(DOB_MrkQueryNoiseMarkerActive(hMarker), 1);
      EXPECT_EQ(DOB_MrkQueryMarker1Level(hMarker), INT32_MAX);
    }
    // In a distance-to-fault mode with a DTF block marker 2 is absolute.
    MBB_Create(BB_STRA);
    MBB_Create(BB_DTF);
    MBB_straSetInstrumentMode(MBB_MODE_DTF);
    MBB_RunHandler(BB_SMRK, MBB_SLOT_PUBLISH);
    {
      ProducerLock lock(hMarker);
      EXPECT_EQ(DOB_MrkQueryMarker2Absolute(hMarker), 1);
    }
  });
}

TEST_F(MbbSenseMarker, BuildProgramsCounterAndAudioByMarkerAndSpan) {
  Start([] {
    TraceWithRamp();
    MBB_Create(BB_SMRK);
    MBB_smrkSetMarkerFreq(200000000.0);
    MBB_smrkSetFreqCountEnable(1);
    MBB_smrkSetAudioEnable(1);
    MBB_smrkSetAudioMode(MBB_AUDIO_AM);
    MBB_smrkSetAudioTime(2.5f);

    // Marker off: everything off.
    MBB_RunHandler(BB_SMRK, MBB_SLOT_BUILD);
    EXPECT_EQ(gSac.freqCountEnable, 0);
    EXPECT_EQ(gSac.audioOutputEnable, 0);
    EXPECT_EQ(gSac.audioSamplerEnable, 0);

    // Frequency sweep: counter and sampler at the marker, output off.
    MBB_smrkSetMarkerEnable(1);
    MBB_RunHandler(BB_SMRK, MBB_SLOT_BUILD);
    EXPECT_EQ(gSac.freqCountEnable, 1);
    EXPECT_EQ(gSac.freqCountFrequency, 200000000.0);
    EXPECT_EQ(gSac.audioOutputEnable, 0);
    EXPECT_EQ(gSac.audioSamplerEnable, 1);
    EXPECT_EQ(gSac.audioSamplerFrequency, 200000000.0);
    EXPECT_EQ(gSac.audioSamplerDemodType, MBB_AUDIO_AM);
    EXPECT_EQ(gSac.audioSamplerTime, 2.5f);

    // Marker outside the span: no counting, no sampling.
    MBB_smrkSetMarkerFreq(500000000.0);
    MBB_RunHandler(BB_SMRK, MBB_SLOT_BUILD);
    EXPECT_EQ(gSac.freqCountEnable, 0);
    EXPECT_EQ(gSac.audioSamplerEnable, 0);

    // The distance display's axis: a marker in the middle of a 20 m cable
    // stands at a length, not at a frequency of the sweep.
    IMM_SetInstrumentMode(MBB_MODE_DTF_NO_REFERENCE);
    IBB_SetDtfLength(20.0);
    MBB_smrkSetMarkerFreq(10.0);
    MBB_RunHandler(BB_SMRK, MBB_SLOT_BUILD);
    EXPECT_EQ(gSac.freqCountEnable, 0);
    EXPECT_EQ(gSac.audioSamplerEnable, 0);
    IMM_SetInstrumentMode(MBB_MODE_ANALYSER);
    MBB_smrkSetMarkerFreq(500000000.0);

    // Zero span: the audio output demodulates, the sampler is off.
    IBB_SetStopFreq(100000000);
    MBB_RunHandler(BB_SMRK, MBB_SLOT_BUILD);
    EXPECT_EQ(gSac.audioOutputEnable, 1);
    EXPECT_EQ(gSac.audioDemodType, MBB_AUDIO_AM);
    EXPECT_EQ(gSac.audioSamplerEnable, 0);
  });
}

TEST_F(MbbSenseMarker, PeakQueriesFindTheTracePeakAndTheNextLowerOne) {
  Start([] {
    const DOB_HANDLE hTrace = DOB_CreateDataObject(DOB_TRACE, 0);
    {
      ProducerLock lock(hTrace);
      for (std::int16_t i = 0; i < 301; ++i) {
        DOB_TrcSetMaxValue(hTrace, 0, i);
        DOB_TrcSetMinValue(hTrace, 0, i);
      }
      DOB_TrcSetMaxValue(hTrace, static_cast<LIB_LEVEL>(10 * FACTOR_DB), 100);  // 200 MHz
      DOB_TrcSetMaxValue(hTrace, static_cast<LIB_LEVEL>(20 * FACTOR_DB), 200);  // 300 MHz
    }
    IMM_SetTraceDob(hTrace);
    IMM_SetInstrumentMode(MBB_MODE_ANALYSER);
    IBB_SetStartFreq(100000000);
    IBB_SetStopFreq(400000000);
    IBB_SetPeakExcursion(static_cast<LIB_LEVEL>(6 * FACTOR_DB));
    MBB_Create(BB_SMRK);
    EXPECT_DOUBLE_EQ(MBB_smrkGetPeakFreq(), 300000000.0);
    MBB_smrkSetMarkerFreq(300000000.0);
    EXPECT_DOUBLE_EQ(MBB_smrkGetNextPeakFreq(), 200000000.0);
    MBB_smrkSetMarkerFreq(200000000.0);  // no lower peak: the marker's own point
    EXPECT_DOUBLE_EQ(MBB_smrkGetNextPeakFreq(), 200000000.0);
    // A restart not yet followed by a complete sweep: the trace's points
    // are of the settings before it. The next-peak step still searches
    // what is there (from marker 1, no peak below its level: its own point).
    IMM_SetRestart(1);
    EXPECT_EQ(MBB_smrkGetPeakFreq(), -1.0);
    EXPECT_DOUBLE_EQ(MBB_smrkGetNextPeakFreq(), 200000000.0);
    IMM_SetRestart(0);
    IMM_SetTraceDob(nullptr);
    EXPECT_EQ(MBB_smrkGetPeakFreq(), -1.0);
  });
}

}  // namespace
