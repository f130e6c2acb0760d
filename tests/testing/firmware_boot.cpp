// firmware_boot.cpp - the table of boot parts and the start hook that runs
// the named ones.
#include "firmware_boot.h"

#include <algorithm>
#include <array>
#include <utility>

#include "cti.h"
#include "dob.h"
#include "drv_dcon.h"
#include "drv_ddc.h"
#include "drv_eeprom.h"
#include "drv_misc.h"
#include "drv_rtc.h"
#include "drv_sim.h"
#include "drv_synth.h"
#include "drv_timer.h"
#include "drv_timer_intr.h"
#include "drv_uart.h"
#include "hal_subs.h"
#include "ibb_corr.h"
#include "idb.h"
#include "idh.h"
#include "ios.h"
#include "isp_subs.h"
#include "itm.h"
#include "sin.h"
#include "sys_subs.h"

namespace kvx_testing {
namespace {

// RunParts calls both pointers without a null check, so a part with no work in one of the phases
// carries Nothing there.
struct PartSteps {
  BootPart part;
  void (*init)();
  void (*startup)();
};

void Nothing() {}

void ServicesInit() {
  SIN_Init();
  IDB_Init();
  ITM_Init();
}
void DataObjectsInit() {
  DOB_Init();
  IDH_Init();
}
void ClockInit() { CTI_Init(); }
void MeasurementDriversInit() {
  DRV_InterruptInit();
  DRV_TimerInit();
  DRV_RtcInit();
  DRV_StmInit();
  DRV_SyncInit();
  DRV_DdcInit();
  DRV_DconInit();
  DRV_EepromInit();
  DRV_SimInit();
}
// DRV_MiscStartup runs here while DRV_MiscInit belongs to kBoardServices, so a test that names
// kMeasurementDrivers has to name kBoardServices as well.
void MeasurementDriversStartup() {
  DRV_MiscStartup();
  DRV_SimStartup();
  IBB_CorrStartup();
}

// In the firmware's own start order.
constexpr std::array kParts = {
    PartSteps{BootPart::kServices, ServicesInit, ITM_Startup},
    PartSteps{BootPart::kDataObjects, DataObjectsInit, Nothing},
    PartSteps{BootPart::kCalibrationObject, Nothing, DOB_Startup},
    PartSteps{BootPart::kClock, ClockInit, CTI_Startup},
    PartSteps{BootPart::kBoardServices, DRV_MiscInit, Nothing},
    PartSteps{BootPart::kMeasurementDrivers, MeasurementDriversInit, MeasurementDriversStartup},
    PartSteps{BootPart::kUart, DRV_UartInit, Nothing},
    PartSteps{BootPart::kSerialService, IOS_Init, IOS_Startup},
    PartSteps{BootPart::kComPorts, MSS_Init, MSS_Startup},
    PartSteps{BootPart::kSweepEngine, SAC_Init, SAC_Startup},
    PartSteps{BootPart::kPowerSensor, PSP_Init, PSP_Startup},
};

// StartHook is a plain function that ignores its argument, so the constructor hands it the boot's
// data through these three. Each new FirmwareBoot overwrites them.
std::vector<BootPart> sParts;
BootOptions sOptions;
std::function<void()> sStartUp;

// Walks kParts and only looks names up in `parts`, so neither the order nor a repeat of names
// matters: {kClock, kClock, kServices} still runs ServicesInit first and ClockInit once.
void RunParts(const std::vector<BootPart>& parts, const BootOptions& options) {
  auto named = [&](const PartSteps& steps) {
    return std::find(parts.begin(), parts.end(), steps.part) != parts.end();
  };
  for (const PartSteps& steps : kParts) {
    if (!named(steps)) continue;
    steps.init();
    // Set between two INIT steps, so that it already holds while the later parts initialize.
    // Without kServices in the list the option has no effect.
    if (steps.part == BootPart::kServices && options.exitOnAssertion) IDB_SetExitOnAssertion(1);
  }
  if (options.initOnly) return;
  for (const PartSteps& steps : kParts) {
    if (named(steps)) steps.startup();
  }
}

void StartHook(void*) {
  RunParts(sParts, sOptions);
  // An empty std::function throws when called, hence the test; a boot without its own start-up is
  // allowed.
  if (sStartUp) sStartUp();
}

}  // namespace

FirmwareBoot::FirmwareBoot(std::initializer_list<BootPart> parts, std::function<void()> startUp,
                           BootOptions options) {
  // The statics must be filled before the kernel is made, since StartHook reads them.
  sParts.assign(parts.begin(), parts.end());
  sOptions = options;
  sStartUp = std::move(startUp);
  mKernel = std::make_unique<krn_testing::VirtualKernel>(StartHook, options.arguments);
}

FirmwareBoot::~FirmwareBoot() {
  // The kernel goes first: its tasks may still use what the start-up function captured, so that is
  // released only after the threads have been joined.
  mKernel.reset();
  sStartUp = nullptr;
}

// Bypasses the statics and makes no kernel, so options.arguments is not used here.
void RunBootParts(std::initializer_list<BootPart> parts, const BootOptions& options) {
  RunParts(std::vector<BootPart>(parts), options);
}

}  // namespace kvx_testing
