// imc_type_rules_test.cpp - the statement of what each view of the
// measurement allows, over a grid of setups of every type, mode, unit,
// range, marker function, detector, window and threshold: bringing a
// sound setup gives one its view allows, bringing it again changes
// nothing, and a setup its view already allows is left as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "imc_setup.h"
#include "imc_type_rules.h"
#include "lib_unit.h"

namespace {

std::string Describe(const IMC_SETUP& s) {
  return "type " + std::to_string(s.MeasurementType) + " mode " + std::to_string(s.DtfMeasMode) +
         " unit " + std::to_string(s.Unit) + " range " + std::to_string(s.Range) + " markers " +
         std::to_string(s.Marker1IsActive) + std::to_string(s.NoiseIsActive) +
         std::to_string(s.FreqCountIsActive) + std::to_string(s.DemodIsActive) + " detector " +
         std::to_string(s.Detector) + " start " + std::to_string(s.StartFreq) + " stop " +
         std::to_string(s.StopFreq) + " threshold " + std::to_string(s.DtfThreshold);
}

bool Same(const IMC_SETUP& a, const IMC_SETUP& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

TEST(ImcTypeRules, BringingASoundSetupGivesOneItsViewAllowsAndLeavesAnAllowedOneAlone) {
  int brought = 0;
  int allowed = 0;
  for (std::int32_t type = MEASUREMENT_NON; type < MEASUREMENT_MAX; ++type) {
    for (std::int32_t mode = MEAS_MODE_DTF; mode <= MEAS_MODE_SPECTRUM; ++mode) {
      if (type != MEASUREMENT_DTF && mode != MEAS_MODE_DTF) continue;
      for (std::int32_t unit = 0; unit <= UNIT_PERCENT; ++unit) {
        for (std::int32_t range = 0; range < IMC_NR_OF_RANGES; ++range) {
          for (int markers = 0; markers < 16; ++markers) {
            for (const std::int32_t detector : {DETECTOR_AUTO_PEAK, DETECTOR_SAMPLE}) {
              for (const double threshold : {-300.0, -20.0, 50.0, 150.0}) {
                for (const bool low : {false, true}) {
                  for (const bool zeroSpan : {false, true}) {
                    IMC_SETUP s = IMC_MakeDefaultSetup();
                    s.MeasurementType = type;
                    s.DtfMeasMode = mode;
                    s.Unit = unit;
                    s.Range = range;
                    s.Marker1IsActive = markers & 1;
                    s.NoiseIsActive = (markers >> 1) & 1;
                    s.FreqCountIsActive = (markers >> 2) & 1;
                    s.DemodIsActive = (markers >> 3) & 1;
                    if (s.DemodIsActive != 0) s.DemodType = DEMOD_AM;
                    s.Detector = detector;
                    s.DtfThreshold = threshold;
                    s.StartFreq = low ? 1e6 : 1e9;
                    s.StopFreq = zeroSpan ? s.StartFreq : 2e9;
                    ASSERT_TRUE(IMC_IsSetupSound(&s)) << Describe(s);
                    const IMC_SETUP before = s;
                    const bool wasAllowed = IMC_IsSetupOfItsType(&s);
                    IMC_BringSetupToItsType(&s);
                    ASSERT_TRUE(IMC_IsSetupSound(&s)) << Describe(before);
                    ASSERT_TRUE(IMC_IsSetupOfItsType(&s)) << Describe(before) << " -> "
                                                          << Describe(s);
                    const IMC_SETUP once = s;
                    IMC_BringSetupToItsType(&s);
                    ASSERT_TRUE(Same(s, once)) << Describe(before);
                    if (wasAllowed) {
                      ASSERT_TRUE(Same(once, before)) << Describe(before);
                      ++allowed;
                    } else {
                      ++brought;
                    }
                  }
                }
              }
            }
          }
        }
      }
    }
  }
  EXPECT_GT(allowed, 0);
  EXPECT_GT(brought, 0);
}

// The checks a PC's setup meets read the same statement: a level a view
// offers is one some view offers, and a view's fallback level is its own.
TEST(ImcTypeRules, EachViewOffersItsFallbackAndNoneOffersRangeFourOrTheVswrUnit) {
  for (std::int32_t type = MEASUREMENT_NON; type < MEASUREMENT_MAX; ++type) {
    for (std::int32_t mode = MEAS_MODE_DTF; mode <= MEAS_MODE_SPECTRUM; ++mode) {
      const IMC_TYPE_RULE& rule = IMC_GetTypeRule(type, mode);
      SCOPED_TRACE(std::to_string(type) + "/" + std::to_string(mode));
      EXPECT_TRUE(IMC_RuleAllowsLevel(rule, rule.unitFallback, rule.rangeFallback));
      for (std::int32_t unit = 0; unit <= UNIT_PERCENT; ++unit) {
        EXPECT_FALSE(IMC_RuleAllowsLevel(rule, unit, 4));
        for (std::int32_t range = 0; range < IMC_NR_OF_RANGES; ++range) {
          if (IMC_RuleAllowsLevel(rule, unit, range)) {
            EXPECT_TRUE(IMC_IsLevelOfSomeType(unit, range));
          }
          EXPECT_FALSE(IMC_RuleAllowsLevel(rule, UNIT_VSWR, range));
        }
      }
    }
  }
  EXPECT_FALSE(IMC_IsLevelOfSomeType(UNIT_DBM, 5));
  EXPECT_TRUE(IMC_IsLevelOfSomeType(UNIT_DB, 5));
}

// The instrument mode fixes the sweep's display and its x axis (the
// distance modes draw a distance axis); a setup from outside may hold any
// of the nine. Each view keeps the displays it runs in and brings the rest,
// the calibration steps' own modes among them, to its display without a
// calibration.
TEST(ImcTypeRules, EachViewKeepsItsOwnDisplaysAndBringsEveryOtherInstrumentModeToItsPlainOne) {
  struct Row {
    std::int32_t type;
    std::int32_t dtfMode;
    std::vector<std::int32_t> kept;  // MBB_MODE_*: 0 analyser, 1 normalised, 2 and 3 distance
    std::int32_t brought;
  };
  const Row rows[] = {
      {MEASUREMENT_NON, MEAS_MODE_DTF, {0, 1, 2, 3}, 0},
      {MEASUREMENT_SPA, MEAS_MODE_DTF, {0}, 0},
      {MEASUREMENT_TRG, MEAS_MODE_DTF, {0, 1}, 0},
      {MEASUREMENT_PWS, MEAS_MODE_DTF, {0, 1, 2, 3}, 0},
      {MEASUREMENT_CHP, MEAS_MODE_DTF, {0}, 0},
      {MEASUREMENT_TDA, MEAS_MODE_DTF, {0}, 0},
      {MEASUREMENT_DTF, MEAS_MODE_DTF, {2, 3}, 3},
      {MEASUREMENT_DTF, MEAS_MODE_REFLECTION, {0, 1}, 0},
      {MEASUREMENT_DTF, MEAS_MODE_SPECTRUM, {0}, 0},
  };
  for (const Row& row : rows) {
    for (std::int32_t mode = 0; mode < IMC_NR_OF_INSTRUMENT_MODES; ++mode) {
      SCOPED_TRACE("type " + std::to_string(row.type) + "/" + std::to_string(row.dtfMode) +
                   " instrument mode " + std::to_string(mode));
      IMC_SETUP s = IMC_MakeDefaultSetup();
      s.MeasurementType = row.type;
      s.DtfMeasMode = row.dtfMode;
      IMC_BringSetupToItsType(&s);
      s.InstrumentMode = mode;
      const bool kept = std::find(row.kept.begin(), row.kept.end(), mode) != row.kept.end();
      EXPECT_EQ(IMC_IsSetupOfItsType(&s), kept);
      IMC_BringSetupToItsType(&s);
      EXPECT_EQ(s.InstrumentMode, kept ? mode : row.brought);
    }
  }
}

}  // namespace
