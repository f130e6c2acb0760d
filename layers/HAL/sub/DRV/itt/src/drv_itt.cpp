// drv_itt.cpp - the test menu "DRV".
#include <strings.h>

#include "drv_main.h"
#include "hal_subs.h"
#include "itt.h"

namespace {

// Offers the driver's test commands as the menu "DRV", which DRV_RegisterTestMenu hands to the
// test system. MAIN passes the driver's phase routines on together with these flags, which are
// static and so keep their value from one command to the next. SIM stores a script's value in
// sSimSetup.
std::uint8_t sMainOnceFlags = 0;

int drv_MainCommand() {
  // The lambda captures nothing, so it converts to a plain function pointer like the other
  // entries.
  static constexpr ITT_PHASE_ROUTINES kRoutines{
      DRV_Init,
      DRV_Start,
      DRV_Background,
      [](CONTROL_TYPE control) { DRV_Calibrate(control); },
      DRV_Stop};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

// The simulation set-up a script may give; nothing reads it.
struct drv_SimSetup {
  double drift;
  double amplitude;
  double ampOffset;
  std::int32_t peaks;
  std::int32_t noise;
  std::int32_t offset;
  std::int32_t trigger;  // percent
};
drv_SimSetup sSimSetup{};

// "SIM <keyword> <value>"
int drv_SimCommand() {
  char keyword[16] = {};
  // Parameter 1 is the keyword; a nonzero result ends the command and is passed on.
  if (int result = ITT_GetParameter(ITT_PT_STRING, 1, keyword, sizeof keyword); result != 0) {
    return result;
  }
  struct Real {
    const char* pName;
    double* pValue;
  };
  struct Whole {
    const char* pName;
    std::int32_t* pValue;
  };
  const Real reals[] = {{"DRIFT", &sSimSetup.drift},
                        {"AMPLITUDE", &sSimSetup.amplitude},
                        {"AMPOFFSET", &sSimSetup.ampOffset}};
  const Whole wholes[] = {{"PEAKS", &sSimSetup.peaks},
                          {"NOISE", &sSimSetup.noise},
                          {"OFFSET", &sSimSetup.offset},
                          {"TRIGGER", &sSimSetup.trigger}};
  // The keyword's table decides how parameter 2 is parsed, straight into the field and ignoring
  // case: "SIM drift 2.5" stores 2.5 in drift.
  for (const Real& real : reals) {
    if (::strcasecmp(keyword, real.pName) == 0) {
      return ITT_GetParameter(ITT_PT_FLOAT64, 2, real.pValue);
    }
  }
  for (const Whole& whole : wholes) {
    if (::strcasecmp(keyword, whole.pName) == 0) {
      return ITT_GetParameter(ITT_PT_INT32, 2, whole.pValue);
    }
  }
  // An unknown keyword stores nothing and still returns 0.
  return 0;
}

int drv_AcceptCommand() { return 0; }

constexpr ITT_MENU_ITEM kItems[] = {
    {drv_MainCommand, "MAIN", "Main Functions"},
    {drv_SimCommand, "SIM", "Setup of simulation"},
    {drv_AcceptCommand, "ACCEPT", "Accepts simulation"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kMenu{kItems, "DRV", "Main Functions"};

}  // namespace

int DRV_RegisterTestMenu() { return ITT_AddMenu(&kMenu); }
