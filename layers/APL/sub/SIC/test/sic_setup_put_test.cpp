// sic_setup_put_test.cpp - PS within the measurement type that runs, as a
// PC sends it: nodes taken from the setups of the other types (their
// markers, marker modes and demodulation on) are put one at a time and
// with their neighbours into every type, then the panel's marker keys are
// pressed and a sweep runs. The firmware runs on, and QS reads a setup the
// type allows: the noise marker, the counter and the demodulation only in
// the spectrum, the markers only in the swept types.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "imc_frequency.h"
#include "imc_setup.h"
#include "ios_kbd.h"
#include "sic_setup_put_line.h"

namespace {

using sic_test::SetupNodes;
namespace n = sic_test;

constexpr std::uint8_t kSpectrum = 1;
constexpr std::uint8_t kTracking = 2;
constexpr std::uint8_t kSensor = 3;
constexpr std::uint8_t kChannelPower = 4;
constexpr std::uint8_t kTdma = 5;
constexpr std::uint8_t kDistance = 6;
constexpr std::uint8_t kDemodOff = 2;
constexpr std::uint8_t kDtfSpectrumMode = 2;
// A sweep of every type's setup begins within this; the sweep's pieces,
// counter and demodulation included, are built when it begins.
constexpr std::uint32_t kSweepMs = 1200;

bool OffersMarkers(std::uint8_t type) {
  return type == kSpectrum || type == kTracking || type == kDistance;
}

// What a type allows of the marker functions, as QS reads it: the marker
// modes and the demodulation are the spectrum's; channel power and TDMA
// power show no markers; the power sensor keeps what the type before it
// had (nothing of it reads them).
void ExpectAllowed(const SetupNodes& s, const std::string& what) {
  if (s.size() != 22) return;
  const std::uint8_t type = n::ByteAt(s, n::kNodeType, 0);
  const std::uint8_t marker1 = n::ByteAt(s, n::kNodeMarker1, 0);
  const std::uint8_t marker2 = n::ByteAt(s, n::kNodeMarker2, 0);
  const std::uint8_t noise = n::ByteAt(s, n::kNodeMarkerMode, 0);
  const std::uint8_t counter = n::ByteAt(s, n::kNodeMarkerMode, 1);
  const std::uint8_t demod = n::ByteAt(s, n::kNodeDemod, 0);
  const std::uint8_t demodType = n::ByteAt(s, n::kNodeDemod, 1);
  SCOPED_TRACE(what + ", type " + std::to_string(type));
  if (type != kSpectrum && type != kSensor) {
    EXPECT_EQ(noise, 0);
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(demod, 0);
    EXPECT_EQ(demodType, kDemodOff);
  }
  if (type == kChannelPower || type == kTdma) {
    EXPECT_EQ(marker1, 0);
    EXPECT_EQ(marker2, 0);
  }
  EXPECT_FALSE(counter != 0 && marker1 == 0);
  EXPECT_FALSE(noise != 0 && counter != 0);
}

struct RunningType {
  const char* name;
  std::uint8_t type;
  std::uint8_t dtfMode;  // 0: the type's own, else the distance-to-fault mode
};

constexpr std::array<RunningType, 7> kRunningTypes{{
    {"Spectrum", kSpectrum, 0},
    {"TrackingGenerator", kTracking, 0},
    {"PowerSensor", kSensor, 0},
    {"ChannelPower", kChannelPower, 0},
    {"TdmaPower", kTdma, 0},
    {"DistanceToFault", kDistance, 0},
    {"DistanceToFaultSpectrumMode", kDistance, kDtfSpectrumMode},
}};

// The setups the nodes come from, each made on the panel.
struct Source {
  const char* name;
  std::uint8_t type;
  std::vector<std::uint8_t> keys;
};

const std::vector<Source>& Sources() {
  static const std::vector<Source> kSources = {
      // M1, M2, MARKER MODE NOISE.
      {"spectrum noise markers",
       kSpectrum,
       {KEY_MKR, KEY_F2, KEY_CANCEL, KEY_F4, KEY_DOWN, KEY_ENTER}},
      // M1, MARKER MODE FREQ COUNT.
      {"spectrum counter", kSpectrum, {KEY_MKR, KEY_F4, KEY_DOWN, KEY_DOWN, KEY_ENTER}},
      // M1, MARKER DEMOD AM.
      {"spectrum AM", kSpectrum, {KEY_MKR, KEY_F5, KEY_DOWN, KEY_ENTER}},
      {"tracking markers", kTracking, {KEY_MKR, KEY_F2}},
      {"power sensor", kSensor, {}},
      {"channel power", kChannelPower, {}},
      {"TDMA power", kTdma, {}},
      {"distance markers", kDistance, {KEY_MKR, KEY_F2}},
  };
  return kSources;
}

class SicSetupPutWithinType : public sic_test::SetupPutLine,
                              public testing::WithParamInterface<RunningType> {
 protected:
  // The type that runs, made as the panel makes it (the markers on where
  // the type offers them); its setup is what every case starts from.
  void EnterType(const RunningType& running) {
    ASSERT_EQ(PutSetup({{n::kNodeType, std::string(1, static_cast<char>(running.type))}}), "0\r");
    if (running.dtfMode != 0) {
      SetupNodes setup = QuerySetup();
      setup[n::kNodeDtf][n::kDtfModeAt] = static_cast<char>(running.dtfMode);
      ASSERT_EQ(PutSetup({{n::kNodeDtf, setup[n::kNodeDtf]}}), "0\r");
    }
    if (OffersMarkers(running.type)) {
      for (const std::uint8_t key : {KEY_MKR, KEY_F2, KEY_CANCEL}) Press(key);
    }
    Run(kSweepMs);
    mBaseline = QuerySetup();
    ASSERT_EQ(mBaseline.size(), 22u);
    ASSERT_EQ(n::ByteAt(mBaseline, n::kNodeType, 0), running.type);
    if (OffersMarkers(running.type)) {
      ASSERT_EQ(n::ByteAt(mBaseline, n::kNodeMarker1, 0), 1);
    }
  }

  std::vector<std::pair<std::string, SetupNodes>> MakeSources() {
    std::vector<std::pair<std::string, SetupNodes>> made;
    for (const Source& source : Sources()) {
      PutSetup({{n::kNodeType, std::string(1, static_cast<char>(kSpectrum))}});
      if (source.type != kSpectrum) {
        PutSetup({{n::kNodeType, std::string(1, static_cast<char>(source.type))}});
      }
      for (const std::uint8_t key : source.keys) Press(key);
      Press(KEY_CANCEL);
      Press(KEY_CANCEL);
      made.emplace_back(source.name, QuerySetup());
    }
    return made;
  }

  // Back to the type's own setup: a PS that changed the type starts it
  // anew (its adaptation), a second one within it puts its markers back.
  void Restore(bool typeChanged) {
    Press(KEY_CANCEL);
    Press(KEY_CANCEL);
    EXPECT_EQ(PutSetup(mBaseline), "0\r");
    if (typeChanged) {
      EXPECT_EQ(PutSetup(mBaseline), "0\r");
    }
  }

  // The PS, a sweep, QS; then the keys, a sweep, QS.
  void Play(const SetupNodes& put, const std::vector<std::uint8_t>& keys, const std::string& what) {
    const std::string answer = PutSetup(put);
    EXPECT_TRUE(answer == "0\r" || answer == "2\r") << what << ": " << answer;
    Run(kSweepMs);
    ExpectAllowed(QuerySetup(), what + ", after the PS");
    for (const std::uint8_t key : keys) Press(key);
    Run(kSweepMs);
    ExpectAllowed(QuerySetup(), what + ", after the keys");
  }

  bool ChangesType(const SetupNodes& put) const {
    const auto it = put.find(n::kNodeType);
    return it != put.end() && it->second != mBaseline.at(n::kNodeType);
  }

  SetupNodes mBaseline;
};

// Every node of every other type's setup, alone and with the nodes beside
// it, then MKR and SET MARKER's first choice (PEAK, or NEXT PEAK with
// marker 1 on).
TEST_P(SicSetupPutWithinType, EveryNodeAloneAndWithItsNeighboursLeavesAStateTheTypeAllows) {
  const auto sources = MakeSources();
  EnterType(GetParam());
  std::set<SetupNodes> played;
  for (const auto& [name, source] : sources) {
    for (std::uint8_t id = n::kFirstNode; id <= n::kLastNode; ++id) {
      for (const bool neighbours : {false, true}) {
        SetupNodes put;
        for (int near = neighbours ? id - 1 : id; near <= (neighbours ? id + 1 : id); ++near) {
          if (near < n::kFirstNode || near > n::kLastNode) continue;
          const auto node = static_cast<std::uint8_t>(near);
          put[node] = source.at(node);
        }
        bool differs = false;
        for (const auto& [node, data] : put) differs = differs || data != mBaseline.at(node);
        if (!differs || !played.insert(put).second) continue;
        const std::string what = std::string(name) + " node " + std::to_string(id) +
                                 (neighbours ? " with its neighbours" : " alone");
        Play(put, {KEY_MKR, KEY_F3, KEY_ENTER}, what);
        Restore(ChangesType(put));
        if (HasFatalFailure()) return;
      }
    }
  }
}

// The whole setup of every other type but its type, then each soft key of
// the marker bar and ENTER in what it opens.
TEST_P(SicSetupPutWithinType, EveryOtherSetupThenEachMarkerSoftKeyLeavesAStateTheTypeAllows) {
  const auto sources = MakeSources();
  EnterType(GetParam());
  for (const auto& [name, source] : sources) {
    SetupNodes put = source;
    put.erase(n::kNodeType);
    for (const std::uint8_t key : {KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5}) {
      const std::string what = std::string(name) + ", soft key " + std::to_string(key - KEY_F1 + 1);
      Play(put, {KEY_MKR, key, KEY_ENTER}, what);
      Restore(false);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Types, SicSetupPutWithinType, testing::ValuesIn(kRunningTypes),
                         [](const testing::TestParamInfo<RunningType>& info) {
                           return std::string(info.param.name);
                         });

// The three commands that stopped the firmware: the type becomes distance
// to fault, MKR puts marker 1 on a distance, and a PS of node 19 asks for
// the counter (or of node 20 for the demodulation). The PS is taken, the
// type keeps them off, and the sweeps go on.
struct StopRow {
  const char* name;
  std::uint8_t node;
  std::string data;
};

const std::vector<StopRow> kStopRows = {
    {"Counter", n::kNodeMarkerMode, std::string("\x00\x01", 2)},
    {"NoiseMarker", n::kNodeMarkerMode, std::string("\x01\x00", 2)},
    {"Am", n::kNodeDemod,
     std::string("\x01\x01", 2) + n::BigEndian(1.0) + std::string("\x00\x32", 2)},
    {"Fm", n::kNodeDemod,
     std::string("\x01\x00", 2) + n::BigEndian(1.0) + std::string("\x00\x32", 2)},
};

class SicSetupPutDistanceToFault : public sic_test::SetupPutLine,
                                   public testing::WithParamInterface<StopRow> {};

TEST_P(SicSetupPutDistanceToFault, AMarkerModeOrDemodulationAtADistanceMarkerStaysOff) {
  const StopRow& row = GetParam();
  ASSERT_EQ(PutSetup({{n::kNodeType, std::string(1, static_cast<char>(kDistance))}}), "0\r");
  ASSERT_EQ(Exchange("EX\r1990,8\r", 2), "0\r0\r");  // MKR
  Run(kSweepMs);
  ASSERT_EQ(n::ByteAt(QuerySetup(), n::kNodeMarker1, 0), 1);
  EXPECT_EQ(PutSetup({{row.node, row.data}}), "0\r");
  Run(3 * kSweepMs);
  const SetupNodes after = QuerySetup();
  ExpectAllowed(after, row.name);
  EXPECT_EQ(n::ByteAt(after, n::kNodeMarker1, 0), 1);
  EXPECT_EQ(Exchange("CV\r", 1), "1993.0\r");
}

INSTANTIATE_TEST_SUITE_P(Rows, SicSetupPutDistanceToFault, testing::ValuesIn(kStopRows),
                         [](const testing::TestParamInfo<StopRow>& info) {
                           return std::string(info.param.name);
                         });

// The rest of such a PS is taken: only what the type keeps off stays off.
class SicSetupPutWithinDistanceToFault : public sic_test::SetupPutLine {};

TEST_F(SicSetupPutWithinDistanceToFault, TheOtherFieldsOfThePutAreTaken) {
  ASSERT_EQ(PutSetup({{n::kNodeType, std::string(1, static_cast<char>(kDistance))}}), "0\r");
  Press(KEY_MKR);
  const SetupNodes before = QuerySetup();
  std::string marker1 = before.at(n::kNodeMarker1);
  // Marker 1 at 1.5 m (its distance follows the two frequency fields).
  marker1.replace(17, 8, n::BigEndian(1.5));
  EXPECT_EQ(
      PutSetup({{n::kNodeMarker1, marker1}, {n::kNodeMarkerMode, std::string("\x00\x01", 2)}}),
      "0\r");
  Run(kSweepMs);
  const SetupNodes after = QuerySetup();
  EXPECT_DOUBLE_EQ(n::DoubleAt(after.at(n::kNodeMarker1), 17), 1.5);
  EXPECT_EQ(after.at(n::kNodeMarkerMode), std::string("\x00\x00", 2));
}

}  // namespace

namespace {

// The counter at marker 1 on an end of a sweep whose ends are no whole
// hertz: the trace's axis holds whole hertz, so the marker stands on its
// first or last point while its frequency lies a fraction outside the
// sweep.
struct EdgeRow {
  const char* name;
  double start;
  double stop;
  double marker;
};

const std::vector<EdgeRow> kEdgeRows = {
    {"Start", 1000000.4, 2000000.4, 1000000.0},
    {"Stop", 1000000.6, 1999999.6, 2000000.0},
    {"BothEnds", 1500000000.5, 1500020000.5, 1500020000.0},
};

class SicSetupPutCounterAtTheEdge : public sic_test::SetupPutLine,
                                    public testing::WithParamInterface<EdgeRow> {};

TEST_P(SicSetupPutCounterAtTheEdge, TheSweepRunsOn) {
  const EdgeRow& row = GetParam();
  std::string marker1 =
      std::string(1, '\x01') + n::BigEndian(row.marker) + n::BigEndian(0.0) + n::BigEndian(0.0);
  EXPECT_EQ(PutSetup({{n::kNodeStart, n::BigEndian(row.start)},
                      {n::kNodeStop, n::BigEndian(row.stop)},
                      {n::kNodeMarker1, marker1},
                      {n::kNodeMarkerMode, std::string("\x00\x01", 2)}}),
            "0\r");
  Run(3 * kSweepMs);
  const SetupNodes after = QuerySetup();
  EXPECT_EQ(after.at(n::kNodeMarkerMode), std::string("\x00\x01", 2));
  EXPECT_EQ(Exchange("CV\r", 1), "1993.0\r");
}

INSTANTIATE_TEST_SUITE_P(Rows, SicSetupPutCounterAtTheEdge, testing::ValuesIn(kEdgeRows),
                         [](const testing::TestParamInfo<EdgeRow>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

namespace {

// A display range the amplitude screen cannot step a level in: range 4
// (never offered) and the VSWR ranges in dBm are refused; the VSWR ranges
// in dB (the tracking generator's unit) are taken. AMPT and a step of the
// reference level follow.
struct RangeRow {
  const char* name;
  std::uint8_t type;
  std::uint8_t range;
  const char* answer;
};

const std::vector<RangeRow> kRangeRows = {
    {"Range4InTheSpectrum", kSpectrum, 4, "2\r"},
    {"Vswr6InTheSpectrum", kSpectrum, 5, "2\r"},
    {"Vswr2InTheSpectrum", kSpectrum, 6, "2\r"},
    {"Range4InTheTrackingGenerator", kTracking, 4, "2\r"},
    {"Vswr6InTheTrackingGenerator", kTracking, 5, "0\r"},
    {"LinInTheSpectrum", kSpectrum, 3, "0\r"},
};

class SicSetupPutRange : public sic_test::SetupPutLine,
                         public testing::WithParamInterface<RangeRow> {};

TEST_P(SicSetupPutRange, TheReferenceLevelStepsOn) {
  const RangeRow& row = GetParam();
  if (row.type != kSpectrum) {
    ASSERT_EQ(PutSetup({{n::kNodeType, std::string(1, static_cast<char>(row.type))}}), "0\r");
  }
  const SetupNodes before = QuerySetup();
  std::string level = before.at(21);
  level[1] = static_cast<char>(row.range);
  EXPECT_EQ(PutSetup({{21, level}}), row.answer);
  const std::string expected = std::string(row.answer) == "0\r" ? level : before.at(21);
  EXPECT_EQ(QuerySetup().at(21).substr(0, 2), expected.substr(0, 2));
  for (const std::uint8_t key : {KEY_AMPT, KEY_UP, KEY_DOWN, KEY_RIGHT}) {
    EXPECT_EQ(Exchange("EX\r1990," + std::to_string(key) + "\r", 2), "0\r0\r");
    Run(300);
  }
  EXPECT_EQ(Exchange("CV\r", 1), "1993.0\r");
}

INSTANTIATE_TEST_SUITE_P(Rows, SicSetupPutRange, testing::ValuesIn(kRangeRows),
                         [](const testing::TestParamInfo<RangeRow>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

namespace {

// A PS that makes the measurement the distance to fault from a setup the
// panel made for another type: the setup taken is one the distance to
// fault allows (its window above 10 MHz with the span of the cable length,
// its levels in dB within what the conditioner takes), as when the type is
// chosen on the panel, and what the user had open or does next sets only
// what the distance to fault allows. The sweeps go on.
struct IntoDtfStep {
  std::vector<std::uint8_t> keys;  // pressed first
  SetupNodes put;                  // then put, when not empty
  std::uint32_t runMs;             // then this much firmware time
};

struct IntoDtfRow {
  const char* name;
  std::vector<IntoDtfStep> steps;
};

std::string Type(std::uint8_t type) { return std::string(1, static_cast<char>(type)); }

const std::vector<IntoDtfRow>& IntoDtfRows() {
  static const std::vector<IntoDtfRow> kRows = {
      // Channel power by a PS with a manual RBW and VBW, a value typed in
      // the MEAS bar, then the distance to fault by a PS (detector and RF
      // input), and the distance bar's first soft key twice.
      {"SpanAfterChannelPower",
       {{{}, {{n::kNodeType, Type(kChannelPower)},
              {n::kNodeRbw, std::string("\x01\x00", 2)},
              {n::kNodeVbw, std::string("\x00\x09", 2)}}, 500},
        {{KEY_MEAS, KEY_F3, KEY_SIGN, KEY_LEFT, KEY_LEFT},
         {{n::kNodeType, Type(kDistance)}, {24, std::string("\x03", 1)},
          {22, std::string("\x00", 1)}}, 0},
        {{KEY_F1, KEY_F1}, {}, kSweepMs}}},
      // Zero span by the keys, the centre box open, then the distance to
      // fault by a PS (with a manual VBW) and the knob in the box.
      {"ZeroSpanCentreBoxOpen",
       {{{KEY_SPAN, KEY_DOT, KEY_ENTER, KEY_UNIT3, KEY_DOWN, KEY_UNIT3, KEY_SWEEP, KEY_F4,
          KEY_RIGHT}, {}, 1000},
        {{KEY_STATUS, KEY_FREQ, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_UP},
         {{n::kNodeType, Type(kDistance)}, {n::kNodeVbw, std::string("\x00\x03", 2)}}, 0},
        {{KEY_UP, KEY_DOWN, KEY_RIGHT}, {}, kSweepMs}}},
      // The reference level stepped by the knob, then the distance to
      // fault by a PS (with the marker modes).
      {"RefLevelByTheKnob",
       {{{KEY_AMPT, KEY_F2, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_ENTER},
         {{n::kNodeType, Type(kDistance)}, {n::kNodeMarkerMode, std::string("\x01\x00", 2)}},
         kSweepMs},
        {{KEY_AMPT, KEY_F2, KEY_UP, KEY_DOWN}, {}, kSweepMs}}},
  };
  return kRows;
}

class SicSetupPutIntoDistanceToFault : public sic_test::SetupPutLine,
                                       public testing::WithParamInterface<IntoDtfRow> {};

TEST_P(SicSetupPutIntoDistanceToFault, TheSweepsGoOnInASetupTheTypeAllows) {
  for (const IntoDtfStep& step : GetParam().steps) {
    for (const std::uint8_t key : step.keys) Press(key);
    if (!step.put.empty()) {
      const std::string answer = PutSetup(step.put);
      EXPECT_TRUE(answer == "0\r" || answer == "2\r") << answer;
    }
    Run(step.runMs);
  }
  Run(3 * kSweepMs);
  const SetupNodes after = QuerySetup();
  ASSERT_EQ(after.size(), 22u);
  EXPECT_EQ(Exchange("CV\r", 1), "1993.0\r");
  if (n::ByteAt(after, n::kNodeType, 0) != kDistance) return;
  // The distance display's window: above 10 MHz, never zero span.
  const double start = n::DoubleAt(after.at(n::kNodeStart), 0);
  const double stop = n::DoubleAt(after.at(n::kNodeStop), 0);
  EXPECT_GE(start, 10e6);
  EXPECT_GT(stop, start);
}

INSTANTIATE_TEST_SUITE_P(Rows, SicSetupPutIntoDistanceToFault, testing::ValuesIn(IntoDtfRows()),
                         [](const testing::TestParamInfo<IntoDtfRow>& info) {
                           return std::string(info.param.name);
                         });

// A PS that changes the measurement type under a screen of the type
// before: the unit menu (AMPT, UNIT), the centre box in zero span (SPAN,
// ZERO SPAN, FREQ), the marker bar. The PS is taken (or refused, "2", for
// no measurement, which only the instrument's switching off chooses); the
// keys after it then act on the new type, the firmware runs on and QS
// reads the type the PS left.
struct TypeChangeRow {
  const char* name;
  std::vector<std::uint8_t> before;
  std::uint8_t type;
  const char* answer;
  std::vector<std::uint8_t> after;
};

constexpr std::uint8_t kNoMeasurement = 0;

const std::vector<TypeChangeRow> kTypeChangeRows = {
    {"UnitMenuIntoTheTrackingGenerator", {KEY_AMPT, KEY_F3}, kTracking, "0\r", {KEY_F3, KEY_ENTER}},
    {"UnitMenuIntoThePowerSensor", {KEY_AMPT, KEY_F3}, kSensor, "0\r", {KEY_F3, KEY_ENTER}},
    {"UnitMenuIntoChannelPower", {KEY_AMPT, KEY_F3}, kChannelPower, "0\r", {KEY_F3, KEY_ENTER}},
    {"ZeroSpanCentreBoxIntoChannelPower",
     {KEY_SPAN, KEY_F3, KEY_FREQ},
     kChannelPower,
     "0\r",
     {KEY_LEFT, KEY_RIGHT, KEY_UP}},
    {"ZeroSpanCentreBoxIntoTdmaPower",
     {KEY_SPAN, KEY_F3, KEY_FREQ},
     kTdma,
     "0\r",
     {KEY_LEFT, KEY_RIGHT, KEY_UP}},
    {"ZeroSpanCentreBoxIntoTheTrackingGenerator",
     {KEY_SPAN, KEY_F3, KEY_FREQ},
     kTracking,
     "0\r",
     {KEY_LEFT, KEY_RIGHT, KEY_UP}},
    {"ZeroSpanCentreBoxIntoThePowerSensor",
     {KEY_SPAN, KEY_F3, KEY_FREQ},
     kSensor,
     "0\r",
     {KEY_LEFT, KEY_RIGHT, KEY_UP}},
    {"NoMeasurementThenCentreToMarker",
     {},
     kNoMeasurement,
     "2\r",
     {KEY_MKR, KEY_F3, KEY_DOWN, KEY_UP, KEY_ENTER}},
    {"NoMeasurementUnderTheCentreBox",
     {KEY_FREQ},
     kNoMeasurement,
     "2\r",
     {KEY_LEFT, KEY_RIGHT}},
};

class SicSetupPutTypeChange : public sic_test::SetupPutLine,
                              public testing::WithParamInterface<TypeChangeRow> {};

TEST_P(SicSetupPutTypeChange, TheKeysAfterItActOnTheNewType) {
  const TypeChangeRow& row = GetParam();
  for (const std::uint8_t key : row.before) Press(key);
  Run(kSweepMs);
  EXPECT_EQ(PutSetup({{n::kNodeType, std::string(1, static_cast<char>(row.type))}}), row.answer);
  Run(kSweepMs);
  for (const std::uint8_t key : row.after) Press(key);
  Run(kSweepMs);
  const SetupNodes after = QuerySetup();
  const std::uint8_t expected = std::string(row.answer) == "0\r" ? row.type : kSpectrum;
  EXPECT_EQ(n::ByteAt(after, n::kNodeType, 0), expected);
  ExpectAllowed(after, row.name);
  EXPECT_EQ(Exchange("CV\r", 1), "1993.0\r");
}

INSTANTIATE_TEST_SUITE_P(Rows, SicSetupPutTypeChange, testing::ValuesIn(kTypeChangeRows),
                         [](const testing::TestParamInfo<TypeChangeRow>& info) {
                           return std::string(info.param.name);
                         });

// A key can come between a PS and the notification pass that adapts the
// new type. The setup the PS leaves is one the new type can set a centre
// in at once: channel power taken in zero span has its window.
class SicSetupPutTypeChangeAtOnce : public sic_test::SetupPutLine {};

TEST_F(SicSetupPutTypeChangeAtOnce, ChannelPowerFromZeroSpanTakesACentreBeforeItsAdaptation) {
  Press(KEY_SPAN);
  Press(KEY_F3);  // ZERO SPAN
  Run(kSweepMs);
  bool zeroSpanBefore = false;
  bool zeroSpanTaken = true;
  double span = 0.0;
  mUi->Call([&] {
    zeroSpanBefore = IMC_msIsZeroSpan() != 0;
    IMC_SETUP setup{};
    IMC_GetMeasureSetup(&setup);
    setup.MeasurementType = kChannelPower;
    IMC_PutSetup(IMC_SETUP_RESTORE, &setup);
    IMC_TakeRestoreSetup();
    zeroSpanTaken = IMC_msIsZeroSpan() != 0;
    span = IMC_msGetSpan();
    // What the centre box's knob does.
    IMC_msSetCenterFreq(IMC_msGetCenterFreq() + 1000000.0);
  });
  EXPECT_TRUE(zeroSpanBefore);
  EXPECT_FALSE(zeroSpanTaken);
  EXPECT_GE(span, 10000.0);
  Run(kSweepMs);
  EXPECT_EQ(n::ByteAt(QuerySetup(), n::kNodeType, 0), kChannelPower);
  EXPECT_EQ(Exchange("CV\r", 1), "1993.0\r");
}

// Within channel power a PS of a zero span is taken with the window around
// its centre; the centre box's knob then steps it.
TEST_F(SicSetupPutTypeChangeAtOnce, ZeroSpanWithinChannelPowerIsTakenWithItsWindow) {
  ASSERT_EQ(PutSetup({{n::kNodeType, std::string(1, static_cast<char>(kChannelPower))}}), "0\r");
  Run(kSweepMs);
  EXPECT_EQ(PutSetup({{n::kNodeStart, n::BigEndian(1.0e9)}, {n::kNodeStop, n::BigEndian(1.0e9)}}),
            "0\r");
  Run(kSweepMs);
  const SetupNodes taken = QuerySetup();
  const double start = n::DoubleAt(taken.at(n::kNodeStart), 0);
  const double stop = n::DoubleAt(taken.at(n::kNodeStop), 0);
  EXPECT_GE(stop - start, 10000.0);
  EXPECT_DOUBLE_EQ((start + stop) / 2.0, 1.0e9);
  for (const std::uint8_t key : {KEY_FREQ, KEY_LEFT, KEY_RIGHT, KEY_UP}) Press(key);
  Run(kSweepMs);
  EXPECT_EQ(n::ByteAt(QuerySetup(), n::kNodeType, 0), kChannelPower);
  EXPECT_EQ(Exchange("CV\r", 1), "1993.0\r");
}

}  // namespace
