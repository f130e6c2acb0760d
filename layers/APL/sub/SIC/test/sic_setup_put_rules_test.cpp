// sic_setup_put_rules_test.cpp - PS against what each measurement type
// allows (imc_type_rules.h), over the whole firmware: a level (unit and
// display range) the view of the type does not offer is refused within it
// and brought to the view's own when the PS changes the view; the distance
// to fault's threshold is held in its display. After each sequence the
// panel's amplitude keys and the sweeps run on, and the live setup is one
// its type allows.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "imc_cable.h"
#include "imc_frequency.h"
#include "imc_settings.h"
#include "imc_setup.h"
#include "imc_type_rules.h"
#include "ios_kbd.h"
#include "lib_unit.h"
#include "mbb_dtf.h"
#include "uims_chp.h"
#include "sic_setup_put_line.h"

namespace {

using sic_test::SetupNodes;
namespace n = sic_test;

constexpr std::uint8_t kNodeLevel = 21;
constexpr std::uint32_t kSweepMs = 1200;

std::string Hex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

std::string Byte(std::uint8_t value) { return std::string(1, static_cast<char>(value)); }

class SicSetupPutRules : public sic_test::SetupPutLine {
 protected:
  IMC_SETUP Live() {
    IMC_SETUP live{};
    mUi->Call([&] { IMC_GetMeasureSetup(&live); });
    return live;
  }

  // The amplitude screen's reference-level steps, a sweep, and the
  // firmware still answering with a live setup its type allows.
  void ExpectRunsOnInAStateItsTypeAllows(const std::string& what) {
    for (const std::uint8_t key : {KEY_AMPT, KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_CANCEL}) Press(key);
    Run(kSweepMs);
    EXPECT_EQ(Exchange("CV\r", 1), "1993.0\r") << what;
    const IMC_SETUP live = Live();
    EXPECT_TRUE(IMC_IsSetupOfItsType(&live))
        << what << ": type " << live.MeasurementType << ", unit " << live.Unit << ", range "
        << live.Range << ", threshold " << live.DtfThreshold;
  }
};

// ---------------------------------------------------------------------------
// The sequences that stopped the firmware, and the spectrum's dB and VSWR.

struct PutStep {
  SetupNodes put;
  const char* answer;
};

struct SequenceRow {
  const char* name;
  std::vector<PutStep> steps;
};

const std::vector<SequenceRow>& SequenceRows() {
  static const std::vector<SequenceRow> kRows = {
      // Distance to fault, then unit dB with a VSWR range in its distance
      // display: no threshold limits there.
      {"DistanceDisplayWithVswr6",
       {{{{n::kNodeType, Byte(6)}}, "0\r"},
        {{{kNodeLevel, Hex("1905") + std::string(16, '\0')}}, "2\r"}}},
      {"DistanceDisplayWithVswr2",
       {{{{n::kNodeType, Byte(6)}}, "0\r"},
        {{{kNodeLevel, Hex("1906") + std::string(16, '\0')}}, "2\r"}}},
      // Its spectrum display with a threshold of -20 dB, then dBm in the
      // linear range: the threshold is held to 0..100 %.
      {"SpectrumDisplayLinearWithANegativeThreshold",
       {{{{n::kNodeType, Byte(6)}}, "0\r"},
        {{{n::kNodeDtf,
           Hex("3c6e6f6e653e00000000000000000000020200c0340000000000004059000000000000")}},
         "0\r"},
        {{{kNodeLevel, Hex("1603c0340000000000004024000000000000")}}, "0\r"}}},
      // The same with the threshold line shown.
      {"SpectrumDisplayLinearWithTheThresholdShown",
       {{{{n::kNodeType, Byte(6)}}, "0\r"},
        {{{n::kNodeDtf,
           Hex("3c6e6f6e653e00000000000000000000020201c0340000000000004059000000000000")}},
         "0\r"},
        {{{kNodeLevel, Hex("1603c0340000000000004024000000000000")}}, "0\r"}}},
      // Its reflection and spectrum displays with thresholds beyond what
      // the conditioner takes: held within the widest display below the
      // reference level's limits.
      {"ReflectionDisplayWithAThresholdOf300",
       {{{{n::kNodeType, Byte(6)}}, "0\r"},
        {{{n::kNodeDtf,
           Hex("52472d32313300000000000000000000010100") + n::BigEndian(300.0) +
               n::BigEndian(882.37)}},
         "0\r"}}},
      {"ReflectionDisplayWithAThresholdOfMinus300",
       {{{{n::kNodeType, Byte(6)}}, "0\r"},
        {{{n::kNodeDtf,
           Hex("52472d32313300000000000000000000010100") + n::BigEndian(-300.0) +
               n::BigEndian(100.0)}},
         "0\r"}}},
      {"SpectrumDisplayWithAThresholdOfMinus238Shown",
       {{{{n::kNodeType, Byte(6)}}, "0\r"},
        {{{n::kNodeDtf,
           Hex("3c6e6f6e653e00000000000000000000020101") + n::BigEndian(-238.2) +
               n::BigEndian(500.0)}},
         "0\r"}}},
      // Marker 2 on at a distance of -1.8e308 m, which its box would print.
      {"DistanceDisplayMarkerAtANegativeDistance",
       {{{{n::kNodeType, Byte(6)}}, "0\r"},
        {{{n::kNodeMarker2, Hex("0141d07613826fbc6c4024000000000000ffefffffffffffff")}}, "2\r"}}},
      // A channel bandwidth of 1 kHz, whose window would be below the least
      // span once channel power takes it.
      {"ChannelBandwidthOfOneKilohertzInThePowerSensor",
       {{{{n::kNodeType, Byte(3)}}, "0\r"},
        {{{27, n::BigEndian(1000.0) + Hex("0100")}}, "2\r"},
        {{{n::kNodeType, Byte(4)}}, "0\r"}}},
      // A trigger delay a hair below 0, within the comparison's tolerance
      // but below what the trigger hardware takes.
      {"TriggerDelayJustBelowZero", {{{{14, Hex("000050b883bf20c923fffc")}}, "2\r"}}},
      // The spectrum in dB, in VSWR, with a VSWR range in dB or in W.
      {"SpectrumInDb", {{{{kNodeLevel, Hex("1900c034000000000000") + std::string(8, '\0')}}, "2\r"}}},
      {"SpectrumInVswr",
       {{{{kNodeLevel, Hex("1a00c034000000000000") + std::string(8, '\0')}}, "2\r"}}},
      {"SpectrumWithVswr6InDb",
       {{{{kNodeLevel, Hex("1905c034000000000000") + std::string(8, '\0')}}, "2\r"}}},
      {"SpectrumWithVswr2InW",
       {{{{kNodeLevel, Hex("0406") + n::BigEndian(0.00001) + std::string(8, '\0')}}, "2\r"}}},
  };
  return kRows;
}

void PrintTo(const SequenceRow& row, std::ostream* pOut) { *pOut << row.name; }

class SicSetupPutSequence : public SicSetupPutRules,
                            public testing::WithParamInterface<SequenceRow> {};

TEST_P(SicSetupPutSequence, RunsOnInAStateTheTypeAllows) {
  for (const PutStep& step : GetParam().steps) {
    const SetupNodes before = QuerySetup();
    EXPECT_EQ(PutSetup(step.put), step.answer);
    if (std::string(step.answer) == "2\r") {
      EXPECT_EQ(Exchange("ST\r", 2), "0\r" + std::to_string(CPL_ERR_DATA_OUT_OF_RANGE) + "\r");
      const SetupNodes after = QuerySetup();
      for (const auto& [id, data] : step.put) EXPECT_EQ(after.at(id), before.at(id)) << int{id};
    }
    Run(kSweepMs);
  }
  ExpectRunsOnInAStateItsTypeAllows(GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Rows, SicSetupPutSequence, testing::ValuesIn(SequenceRows()),
                         [](const testing::TestParamInfo<SequenceRow>& info) {
                           return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// Every unit in every display range, within every view: taken exactly when
// the view offers the pair.

struct View {
  const char* name;
  std::uint8_t type;
  std::uint8_t dtfMode;
};

constexpr std::array<View, 8> kViews{{
    {"Spectrum", 1, 0},
    {"TrackingGenerator", 2, 0},
    {"PowerSensor", 3, 0},
    {"ChannelPower", 4, 0},
    {"TdmaPower", 5, 0},
    {"DistanceDisplay", 6, 0},
    {"ReflectionDisplay", 6, 1},
    {"DtfSpectrumDisplay", 6, 2},
}};

// Wire code and a reference level inside -80..+20 dBm in that unit.
struct UnitOnWire {
  std::int32_t unit;
  std::uint8_t wire;
  double level;
};

constexpr std::array<UnitOnWire, 7> kUnits{{
    {0, 22, -20.0},
    {1, 23, 27.0},
    {2, 24, 87.0},
    {3, 1, 0.02},
    {4, 4, 0.00001},
    {5, 25, -20.0},
    {6, 26, -20.0},
}};

void PrintTo(const View& view, std::ostream* pOut) { *pOut << view.name; }

class SicSetupPutLevel : public SicSetupPutRules, public testing::WithParamInterface<View> {};

TEST_P(SicSetupPutLevel, EveryUnitAndRangeIsTakenExactlyWhereTheViewOffersIt) {
  const View& view = GetParam();
  ASSERT_EQ(PutSetup({{n::kNodeType, Byte(view.type)}}), "0\r");
  if (view.dtfMode != 0) {
    std::string dtf = QuerySetup().at(n::kNodeDtf);
    dtf[n::kDtfModeAt] = static_cast<char>(view.dtfMode);
    ASSERT_EQ(PutSetup({{n::kNodeDtf, dtf}}), "0\r");
  }
  Run(kSweepMs);
  const SetupNodes baseline = QuerySetup();
  const IMC_TYPE_RULE& rule = IMC_GetTypeRule(view.type, view.dtfMode);
  for (const UnitOnWire& unit : kUnits) {
    for (std::uint8_t range = 0; range < 7; ++range) {
      const std::string what = std::string(view.name) + ", unit " + std::to_string(unit.unit) +
                               ", range " + std::to_string(range);
      SCOPED_TRACE(what);
      const std::string level = Byte(unit.wire) + Byte(range) + n::BigEndian(unit.level) +
                                n::BigEndian(0.0);
      const bool offered = IMC_RuleAllowsLevel(rule, unit.unit, range);
      EXPECT_EQ(PutSetup({{kNodeLevel, level}}), offered ? "0\r" : "2\r");
      Run(300);
      for (const std::uint8_t key : {KEY_AMPT, KEY_UP, KEY_RIGHT, KEY_CANCEL}) Press(key);
      Run(300);
      const IMC_SETUP live = Live();
      EXPECT_EQ(live.MeasurementType, view.type);
      EXPECT_TRUE(IMC_IsSetupOfItsType(&live));
      ASSERT_EQ(PutSetup({{kNodeLevel, baseline.at(kNodeLevel)}}), "0\r");
    }
  }
  EXPECT_EQ(Exchange("CV\r", 1), "1993.0\r");
}

INSTANTIATE_TEST_SUITE_P(Views, SicSetupPutLevel, testing::ValuesIn(kViews),
                         [](const testing::TestParamInfo<View>& info) {
                           return std::string(info.param.name);
                         });

// Into another view the unit and range come from that view: a PS that
// makes the measurement the tracking generator or the distance display
// with dBm and linear is taken with dB and the view's range.
TEST_F(SicSetupPutRules, ANewViewSetsItsOwnLevel) {
  const std::string dbmLinear = Hex("1603c0340000000000000000000000000000");
  EXPECT_EQ(PutSetup({{n::kNodeType, Byte(2)}, {kNodeLevel, dbmLinear}}), "0\r");
  Run(kSweepMs);
  EXPECT_EQ(Live().Unit, UNIT_DB);
  ExpectRunsOnInAStateItsTypeAllows("tracking generator");
  EXPECT_EQ(PutSetup({{n::kNodeType, Byte(6)}, {kNodeLevel, dbmLinear}}), "0\r");
  Run(kSweepMs);
  EXPECT_EQ(Live().Unit, UNIT_DB);
  ExpectRunsOnInAStateItsTypeAllows("distance to fault");
  // Its spectrum display with a VSWR range: the mode change brings it.
  std::string dtf = QuerySetup().at(n::kNodeDtf);
  dtf[n::kDtfModeAt] = 2;
  EXPECT_EQ(PutSetup({{n::kNodeDtf, dtf}, {kNodeLevel, Hex("1905") + std::string(16, '\0')}}),
            "0\r");
  Run(kSweepMs);
  const IMC_SETUP live = Live();
  EXPECT_EQ(live.DtfMeasMode, MEAS_MODE_SPECTRUM);
  EXPECT_EQ(live.Unit, 0);
  EXPECT_EQ(live.Range, 0);
  ExpectRunsOnInAStateItsTypeAllows("distance to fault's spectrum display");
}

// ---------------------------------------------------------------------------
// What the type's own services hold that the PS path relies on.

// The channel-power bandwidth box's knob under a PS that made the
// measurement the spectrum (the box's routine called as the knob calls it,
// should the box outlive the type): no window and no bandwidth is set.
TEST_F(SicSetupPutRules, TheChannelBandwidthKnobSetsNothingOutsideChannelPower) {
  ASSERT_EQ(PutSetup({{n::kNodeType, Byte(4)}}), "0\r");
  Run(kSweepMs);
  Press(KEY_F4);  // CHANNEL BW
  ASSERT_EQ(PutSetup({{n::kNodeType, Byte(1)}}), "0\r");
  Run(kSweepMs);
  const SetupNodes before = QuerySetup();
  mUi->Call([] {
    for (const std::uint8_t key : {KEY_UP, KEY_RIGHT, KEY_DOWN}) UIM_EntryBox_ChannelBw_Rotary(key);
  });
  Run(kSweepMs);
  const SetupNodes after = QuerySetup();
  EXPECT_EQ(n::ByteAt(after, n::kNodeType, 0), 1);
  for (const std::uint8_t node : {n::kNodeStart, n::kNodeStop, std::uint8_t{27}}) {
    EXPECT_EQ(after.at(node), before.at(node)) << "node " << int{node};
  }
  ExpectRunsOnInAStateItsTypeAllows("channel bandwidth");
}

// In the distance display a PS of the cable length alone gives the window
// the span of that length, as the length box does.
TEST_F(SicSetupPutRules, ACableLengthAloneGivesTheDistanceWindowItsSpan) {
  ASSERT_EQ(PutSetup({{n::kNodeType, Byte(6)}}), "0\r");
  Run(kSweepMs);
  std::string dtf = QuerySetup().at(n::kNodeDtf);
  constexpr std::size_t kLengthAt = 27;  // name, mode, state, visibility, threshold
  constexpr double kLength = 55.0;
  ASSERT_NE(n::DoubleAt(dtf, kLengthAt), kLength);
  dtf.replace(kLengthAt, 8, n::BigEndian(kLength));
  ASSERT_EQ(PutSetup({{n::kNodeDtf, dtf}}), "0\r");
  Run(kSweepMs);
  const SetupNodes after = QuerySetup();
  EXPECT_EQ(n::DoubleAt(after.at(n::kNodeDtf), kLengthAt), kLength);
  double span = 0.0;
  mUi->Call([&] { span = MBB_dtfQuerySpan(kLength, IMC_GetIdealCableSpec()); });
  const double start = n::DoubleAt(after.at(n::kNodeStart), 0);
  const double stop = n::DoubleAt(after.at(n::kNodeStop), 0);
  EXPECT_NEAR(stop - start, span, 20.0);
  EXPECT_GE(start, IMC_DTF_FREQ_MIN);
  ExpectRunsOnInAStateItsTypeAllows("cable length");
}

}  // namespace
