// firmware_core_cable_test.cpp - the front end names the cable "antenna"
// when the open-ended cable's scenario comes up: the cable list then holds
// that model, and the distance display puts the cable's joint and its open
// end where the scenario's info text does.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "apl.h"
#include "app_task_testing.h"
#include "dob.h"
#include "drv_sim.h"
#include "firmware_core.h"
#include "ibb_smrk.h"
#include "idh.h"
#include "imc.h"
#include "mbb.h"
#include "sim_window.h"
#include "uim_testing.h"

namespace {

constexpr double kLengthM = 20.0;
// The info text of scenario 6: "pieced together at 8.6 m", "total length
// 18.2 m".
constexpr double kJointM = 8.6;
constexpr double kOpenEndM = 18.2;

class AntennaCable : public testing::Test {
 protected:
  AntennaCable() : ui(Options()) {}

  static uim_testing::HarnessOptions Options() {
    uim_testing::HarnessOptions options;
    options.simulator = true;
    return options;
  }

  void SetUp() override {
    kvx_testing::AskOnOffPress();
    ASSERT_TRUE(Kernel().RunUntil([] { return APL_GetState() == APL_STATE_ON; }, 10000));
    ui.Call([] { IMC_msSetMeasurementType(MEASUREMENT_DTF); });
    ui.Call([] { IMC_msSetCableLength(kLengthM); });
    Kernel().RunFor(3000);
  }

  krn_testing::VirtualKernel& Kernel() { return ui.Kernel(); }

  // The short (with the coupler window) and the load, as the screen runs
  // them; the calibrated distance display then measures the cable.
  void Calibrate() {
    ui.Call([] { IMC_msStartDtfCal(); });
    ASSERT_TRUE(Kernel().RunUntil(
        [] { return MBB_straGetInstrumentMode() == MBB_MODE_DTF_NO_REFERENCE; }, 30000));
    ui.Call([] { IMC_msStartDtfLoadCal(); });
    ASSERT_TRUE(Kernel().RunUntil([] { return IMC_fcGetDtfCalState() == CAL_STATE_VALID; }, 30000));
    std::int32_t type = -1;
    ui.Call([&type] {
      DRV_SIM_SIGNAL signal{};
      DRV_SimGetSignal(&type, &signal);
    });
    ASSERT_EQ(type, DRV_SIM_DTF_CABLE);
  }

  // What the window does when the scenario comes up.
  void NameTheAntenna() {
    SIM_SetWindowPump([this](std::uint32_t ms) { Kernel().RunFor(ms); });
    ASSERT_TRUE(fwhost::SetCableModelAntenna());
    SIM_SetWindowPump(nullptr);
    Kernel().RunFor(5000);
  }

  std::string CableModel() {
    char name[32] = {};
    ui.Call([&name] { IMC_fcGetCableModel(name, sizeof name); });
    return name;
  }

  // The distances of the trace's two highest peaks, nearer first, as the
  // list view gives a peak's distance (its point x length / 300).
  std::array<double, 2> Faults() {
    std::array<LIB_LEVEL, 301> row{};
    ui.Call([&row] {
      const DOB_HANDLE hTrace = IMC_GetTraceDob();
      IDH_ConsumerLockDataObject(hTrace);
      for (std::int16_t i = 0; i < 301; ++i) row[i] = DOB_TrcQueryMaxValue(hTrace, i);
      IDH_ConsumerUnlockDataObject(hTrace);
    });
    const LIB_LEVEL excursion = static_cast<LIB_LEVEL>(3 * FACTOR_DB);
    const int first = IBB_FindPeak(row.data(), 301, excursion);
    const int second = IBB_FindPeak(row.data(), first, excursion);
    const double bin = kLengthM / 300.0;
    return {std::min(first, second) * bin, std::max(first, second) * bin};
  }

  uim_testing::UiHarness ui;
};

TEST_F(AntennaCable, TheListHoldsTheModelNamedAndTheFaultsLieWhereItsTextSays) {
  Calibrate();
  NameTheAntenna();
  EXPECT_EQ(CableModel(), "antenna");
  ui.Call([] { EXPECT_NE(IMC_FindCable("antenna"), IMC_INVALID_CABLE_HANDLE); });

  // Within the distance resolution of the sweep (velocity / (2 x span),
  // 0.23 m at 20 m); the ideal cable would put the joint at 12.75 m and the
  // open end beyond the 20 m shown.
  const std::array<double, 2> faults = Faults();
  EXPECT_NEAR(faults[0], kJointM, 0.25);
  EXPECT_NEAR(faults[1], kOpenEndM, 0.25);
}

TEST_F(AntennaCable, AModelTheUserLoadedUnderTheNameIsKept) {
  ui.Call([] {
    DTF_CABLE_SPEC spec = *IMC_GetIdealCableSpec();
    spec.velocity = 2.5e8;
    IMC_AddCable("ANTENNA", "the user's", LIB_TimeMake(0, 0), &spec);
  });
  NameTheAntenna();
  ui.Call([] {
    const IMC_CABLE_HANDLE hCable = IMC_FindCable("antenna");
    ASSERT_NE(hCable, IMC_INVALID_CABLE_HANDLE);
    EXPECT_STREQ(IMC_GetCableDescription(hCable), "the user's");
    EXPECT_DOUBLE_EQ(IMC_GetCableSpec(hCable)->velocity, 2.5e8);
    EXPECT_EQ(IMC_GetNrOfCables(), 1);
  });
}

}  // namespace
