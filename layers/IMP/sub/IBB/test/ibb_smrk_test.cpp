// ibb_smrk_test.cpp - the marker stage: the peak search, the noise level
// and the marker update after each burst.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "ibb_params.h"
#include "ibb_smrk.h"
#include "imm.h"
#include "imm_testing.h"
#include "sac.h"

namespace {

using Row = std::array<LIB_LEVEL, 301>;
// Level units per dB as a whole number, so that every level built from it is an exact integer and
// can be compared with EXPECT_EQ.
constexpr LIB_LEVEL kDb = 58055;
constexpr LIB_LEVEL kFloor = -60 * kDb;
// The search must skip the 5 dB bump in the cases below and still find the peaks of 10 dB and
// more.
constexpr LIB_LEVEL kExcursion = 6 * kDb;

// A flat floor with peaks of (point, dB above the floor), each a single
// point.
Row Peaks(std::initializer_list<std::pair<int, int>> peaks) {
  // The row starts uninitialised; the fill gives every point a value before the peaks are written
  // over it.
  Row row;
  row.fill(kFloor);
  for (const auto& [point, db] : peaks) row[point] = kFloor + db * kDb;
  return row;
}

// A reference of 301, one past the last point, asks for the highest peak, and the same value comes
// back when there is none. A reference inside the trace asks for the next peak at or below that
// point's level.
TEST(IbbFindPeak, PeakAndNextPeakCases) {
  Row ramp = Peaks({{100, 20}});
  // At point 300 the ramp is 50 dB above the floor, well over the 20 dB peak at 100, yet 100 must
  // win because the ramp never falls again.
  for (int i = 250; i <= 300; ++i) ramp[i] = kFloor + (i - 250) * kDb;  // still rising at 300
  Row plateau = Peaks({});
  for (int i = 120; i <= 124; ++i) plateau[i] = kFloor + 20 * kDb;  // first point of a flat top
  struct Case {
    const char* name;
    Row row;
    int ref;
    int result;
  };
  // In the case with four peaks the marker sits on 20 dB: the 30 dB peak at 280 is higher and is
  // passed over, and of 10 dB at 200 and 15 dB at 250 the latter is taken.
  const Case kCases[] = {
      {"one peak", Peaks({{150, 20}}), 301, 150},
      {"no lower peak: next peak stays on the marker", Peaks({{150, 20}}), 150, 150},
      {"two equal peaks: the first", Peaks({{100, 20}, {200, 20}}), 301, 100},
      {"next from the first of equal peaks: the second", Peaks({{100, 20}, {200, 20}}), 100, 200},
      {"next from the second of equal peaks: nothing lower", Peaks({{100, 20}, {200, 20}}), 200,
       200},
      {"three equal peaks: the next one to the right",
       Peaks({{50, 20}, {150, 20}, {250, 20}}), 50, 150},
      {"an equal peak comes before a lower one after it",
       Peaks({{100, 20}, {200, 20}, {250, 10}}), 100, 200},
      {"the highest of the lower peaks", Peaks({{100, 20}, {200, 10}, {250, 15}, {280, 30}}), 100,
       250},
      {"a rising edge at the end is no peak", ramp, 301, 100},
      {"no peak on a flat trace", Peaks({}), 301, 301},
      {"a bump within the excursion is no peak", Peaks({{150, 5}}), 301, 301},
      {"a flat top counts from its first point", plateau, 301, 120},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IBB_FindPeak(c.row.data(), c.ref, kExcursion), c.result);
  }
  EXPECT_EXIT(IBB_FindPeak(nullptr, 301, kExcursion), testing::ExitedWithCode(1), "d != NULL");
}

TEST(IbbNoiseLevel, MeanAroundThePointLessTheBandwidthByDetector) {
  Row upper;
  Row lower;
  for (int i = 0; i < 301; ++i) {
    // On a straight ramp the mean of a window centred on a point equals that point's value, so the
    // expected values need no averaging. A window cut at the edge shifts it: points 0 to 2 give
    // +10.
    upper[i] = -50 * kDb + i * 10;
    lower[i] = -70 * kDb + i * 10;
  }
  IBB_SetRbwHz(10000.0);  // 40 dB
  // Truncates toward zero. The corrections are 10 log10(10000) = 40 dB, plus 0.25 dB for the RMS
  // detector and less 2.25 dB for the others.
  const auto k = [](double db) { return static_cast<LIB_LEVEL>(db * 58054.9012); };
  struct Case {
    std::int32_t detector;
    std::int32_t point;
    LIB_LEVEL expected;
  };
  const LIB_LEVEL u150 = -50 * kDb + 1500;
  const LIB_LEVEL l150 = -70 * kDb + 1500;
  // Only the min/max detector brings in the lower trace, as the mean of both corrected levels; the
  // other cases expect the upper trace alone.
  const Case kCases[] = {
      {SAC_DETECTOR_RMSCOUNT, 150, u150 - k(40.25)},
      {SAC_DETECTOR_PEAKMINMAX, 150, ((u150 - k(37.75)) + (l150 - k(37.75))) / 2},
      {SAC_DETECTOR_SAMPLE, 150, u150 - k(37.75)},
      {SAC_DETECTOR_PEAKMAX, 0, -50 * kDb + 10 - k(37.75)},     // points 0 to 2
      {SAC_DETECTOR_PEAKMAX, 300, -50 * kDb + 2990 - k(37.75)},  // points 298 to 300
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.detector << "@" << c.point);
    IMM_SetDetector(c.detector);
    EXPECT_EQ(IBB_NoiseLevel(upper.data(), lower.data(), c.point), c.expected);
  }
  // The window reaches two points to each side: 150 covers 148 to 152 and loses its value, while
  // 149 ends at 151 and keeps it.
  upper[152] = INT32_MAX;
  EXPECT_EQ(IBB_NoiseLevel(upper.data(), lower.data(), 150), INT32_MAX);
  EXPECT_NE(IBB_NoiseLevel(upper.data(), lower.data(), 149), INT32_MAX);
}

class IbbMarkers : public imm_testing::Boot {};

// A trace object filled with a ramp, and a marker object with both markers
// active at the given positions.
struct Objects {
  DOB_HANDLE hTrace;
  DOB_HANDLE hMarker;
};

// The inner block ends the trace's producer lock before the marker's is taken.
Objects MakeObjects(std::int16_t p1, std::int16_t p2) {
  Objects o{DOB_CreateDataObject(DOB_TRACE, 0), DOB_CreateDataObject(DOB_MARKER, 0)};
  {
    imm_testing::ProducerLock lock(o.hTrace);
    for (std::int16_t i = 0; i < 301; ++i) {
      // One unit per point makes each level tell which point it was read from.
      DOB_TrcSetMaxValue(o.hTrace, -40 * kDb + i, i);
      DOB_TrcSetMinValue(o.hTrace, -40 * kDb + i, i);
    }
  }
  imm_testing::ProducerLock lock(o.hMarker);
  DOB_MrkSetMarker1Active(o.hMarker, 1);
  DOB_MrkSetMarker1Position(o.hMarker, p1);
  DOB_MrkSetMarker2Active(o.hMarker, 1);
  DOB_MrkSetMarker2Position(o.hMarker, p2);
  // INT32_MAX means no value, so a level that an update left alone can be recognised afterwards.
  DOB_MrkSetMarker1Level(o.hMarker, INT32_MAX);
  DOB_MrkSetMarker1NoiseLevel(o.hMarker, INT32_MAX);
  DOB_MrkSetMarker2Level(o.hMarker, INT32_MAX);
  DOB_MrkSetMarker2NoiseLevel(o.hMarker, INT32_MAX);
  return o;
}

struct Levels {
  LIB_LEVEL level1, noise1, level2, noise2;
};

// The queries must stay in the order of the fields of Levels, which are filled by position. The
// lock ends on return, before the next update.
Levels Read(DOB_HANDLE hMarker) {
  imm_testing::ConsumerLock lock(hMarker);
  return {DOB_MrkQueryMarker1Level(hMarker), DOB_MrkQueryMarker1NoiseLevel(hMarker),
          DOB_MrkQueryMarker2Level(hMarker), DOB_MrkQueryMarker2NoiseLevel(hMarker)};
}

TEST_F(IbbMarkers, LevelsComeWithTheirBurstAndNoiseLevelsTwoPointsLater) {
  Start([] {
    IMM_SetDetector(SAC_DETECTOR_PEAKMAX);
    IBB_SetRbwHz(1000.0);
    const Objects o = MakeObjects(99, 298);
    imm_testing::CountDispatches(o.hMarker, 0);
    // The burst covers points 0 to 99 and so ends exactly on marker 1.
    IBB_UpdateMarkers(o.hMarker, o.hTrace, 0, 100);
    Levels l = Read(o.hMarker);
    EXPECT_EQ(l.level1, -40 * kDb + 99);
    EXPECT_EQ(l.noise1, INT32_MAX);  // needs point 101
    EXPECT_EQ(imm_testing::gDispatches[0], 1);
    // Points 100 and 101 complete the window 97 to 101 of marker 1.
    IBB_UpdateMarkers(o.hMarker, o.hTrace, 100, 2);
    l = Read(o.hMarker);
    EXPECT_NE(l.noise1, INT32_MAX);
    EXPECT_EQ(l.level2, INT32_MAX);
    // Marker 2 at 298 takes its noise level with its own point.
    IBB_UpdateMarkers(o.hMarker, o.hTrace, 298, 3);
    l = Read(o.hMarker);
    EXPECT_EQ(l.level2, -40 * kDb + 298);
    EXPECT_NE(l.noise2, INT32_MAX);
    // Each of the three updates so far has dispatched the marker object once.
    EXPECT_EQ(imm_testing::gDispatches[0], 3);
  });
}

TEST_F(IbbMarkers, MarkersOutsideTheTraceKeepTheirLevels) {
  Start([] {
    IMM_SetDetector(SAC_DETECTOR_PEAKMAX);
    IBB_SetRbwHz(1000.0);
    // Marker 1 left of the trace is left alone; marker 2 left of it takes
    // the noise level of points 0 and 1 with the first burst.
    Objects o = MakeObjects(-1, -1);
    IBB_UpdateMarkers(o.hMarker, o.hTrace, 0, 301);
    Levels l = Read(o.hMarker);
    EXPECT_EQ(l.level1, INT32_MAX);
    EXPECT_EQ(l.noise1, INT32_MAX);
    EXPECT_EQ(l.level2, INT32_MAX);
    // The sum of the two points is odd, so the halving truncates toward zero: -4644399 / 2 =
    // -2322199. At 1 kHz the bandwidth term is 30 dB.
    EXPECT_EQ(l.noise2, ((-40 * kDb) + (-40 * kDb + 1)) / 2 -
                           static_cast<LIB_LEVEL>((30.0 - 2.25) * 58054.9012));
    // Right of the trace neither marker changes.
    o = MakeObjects(301, 301);
    // A window around 301 would still touch points 299 and 300, but no noise level is taken from
    // them.
    IBB_UpdateMarkers(o.hMarker, o.hTrace, 0, 301);
    l = Read(o.hMarker);
    EXPECT_EQ(l.level1, INT32_MAX);
    EXPECT_EQ(l.noise1, INT32_MAX);
    EXPECT_EQ(l.level2, INT32_MAX);
    EXPECT_EQ(l.noise2, INT32_MAX);
    // Without a marker object nothing happens.
    IBB_UpdateMarkers(nullptr, o.hTrace, 0, 301);
  });
}

TEST_F(IbbMarkers, TheTracePeakQueriesReadResultHandlingsTraceObject) {
  Start([] {
    const DOB_HANDLE hTrace = DOB_CreateDataObject(DOB_TRACE, 0);
    const Row row = Peaks({{80, 20}, {220, 25}});
    {
      imm_testing::ProducerLock lock(hTrace);
      for (std::int16_t i = 0; i < 301; ++i) DOB_TrcSetMaxValue(hTrace, row[i], i);
    }
    // The queries below take no trace argument; the object set here and the excursion set next
    // must be in place before they run.
    IMM_SetTraceDob(hTrace);
    IBB_SetPeakExcursion(kExcursion);
    imm_testing::ConsumerLock lock(hTrace);
    EXPECT_EQ(IBB_FindTracePeak(301), 220);
    // From the 25 dB peak at 220 the search goes down to the 20 dB peak at 80, although it lies to
    // the left.
    EXPECT_EQ(IBB_FindTracePeak(220), 80);
    EXPECT_EQ(IBB_GetTraceMaxLevel(), kFloor + 25 * kDb);
  });
}

}  // namespace
