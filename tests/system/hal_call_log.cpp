// hal_call_log.cpp - the --wrap wrappers of the HAL sub routines and the
// board drivers' routines.
#include "hal_call_log.h"

#include "kvx_types.h"

// Hands out the one log that the wrappers append to and the tests read and clear. It takes no
// lock, so read or clear it only while no firmware thread runs.
std::vector<std::string>& HalCallLog() {
  // Built on the first call, so a wrapper can append whatever the construction order of the
  // program's static objects.
  static std::vector<std::string> log;
  return log;
}

// Returns a copy, which later calls do not change. With three entries logged, a `from` of 1 gives
// the last two and 3 gives an empty vector. `from` must not exceed the log's size, so an index
// taken before a clear() must not be used after it.
std::vector<std::string> HalCallsSince(std::size_t from) {
  const std::vector<std::string>& log = HalCallLog();
  return std::vector<std::string>(log.begin() + static_cast<std::ptrdiff_t>(from), log.end());
}

// The wrappers carry the routines' mangled names: void X() is _Z<len>Xv,
// X(CONTROL_TYPE) is _Z<len>X12CONTROL_TYPE.
#define WRAP_CALL(mangled, name)       \
  extern "C" void __real_##mangled();  \
  extern "C" void __wrap_##mangled() { \
    HalCallLog().emplace_back(name);   \
    __real_##mangled();                \
  }
// Logging before the real call puts a caller ahead of the routines it calls: "DRV_Calibrate(8)"
// comes before "DRV_MiscCalibrate(8)". extern "C" stops the compiler from mangling the already
// mangled name a second time, which the linker would not match.
#define WRAP_CALIBRATE_RESULT(mangled, name)                                         \
  extern "C" CONTROL_TYPE __real_##mangled(CONTROL_TYPE);                            \
  extern "C" CONTROL_TYPE __wrap_##mangled(CONTROL_TYPE control) {                   \
    HalCallLog().push_back(std::string(name) + "(" + std::to_string(control) + ")"); \
    return __real_##mangled(control);                                                \
  }
// For routines without a result. A plain function's mangled name does not carry its return type,
// so choosing the wrong one of these two macros still links, but the caller loses the result.
#define WRAP_CALIBRATE_CALL(mangled, name)                                           \
  extern "C" void __real_##mangled(CONTROL_TYPE);                                    \
  extern "C" void __wrap_##mangled(CONTROL_TYPE control) {                           \
    HalCallLog().push_back(std::string(name) + "(" + std::to_string(control) + ")"); \
    __real_##mangled(control);                                                       \
  }

// Each entry needs a matching --wrap option at link time, or its __real_ symbol stays undefined.
// The number in the mangled name is the length of the routine's name, 8 for CTI_Init. The quoted
// name is the text that the tests compare.
WRAP_CALL(_Z8CTI_Initv, "CTI_Init")
WRAP_CALL(_Z8DIS_Initv, "DIS_Init")
WRAP_CALL(_Z8ICS_Initv, "ICS_Init")
WRAP_CALL(_Z8IOS_Initv, "IOS_Init")
WRAP_CALL(_Z8MIS_Initv, "MIS_Init")
WRAP_CALL(_Z8SAC_Initv, "SAC_Init")
WRAP_CALL(_Z8PSP_Initv, "PSP_Init")
WRAP_CALL(_Z9DRV_Startv, "DRV_Start")
WRAP_CALL(_Z11CTI_Startupv, "CTI_Startup")
WRAP_CALL(_Z11DIS_Startupv, "DIS_Startup")
WRAP_CALL(_Z11IOS_Startupv, "IOS_Startup")
WRAP_CALL(_Z11MIS_Startupv, "MIS_Startup")
WRAP_CALL(_Z11SAC_Startupv, "SAC_Startup")
WRAP_CALL(_Z11PSP_Startupv, "PSP_Startup")
WRAP_CALL(_Z11SIM_Startupv, "SIM_Startup")
WRAP_CALL(_Z14DRV_Backgroundv, "DRV_Background")
WRAP_CALL(_Z14CTI_Backgroundv, "CTI_Background")
WRAP_CALL(_Z14IOS_Backgroundv, "IOS_Background")
WRAP_CALL(_Z14MIS_Backgroundv, "MIS_Background")
WRAP_CALL(_Z14SAC_Backgroundv, "SAC_Background")
WRAP_CALL(_Z14PSP_Backgroundv, "PSP_Background")
WRAP_CALL(_Z12SAC_Shutdownv, "SAC_Shutdown")
WRAP_CALL(_Z12MIS_Shutdownv, "MIS_Shutdown")
WRAP_CALL(_Z12IOS_Shutdownv, "IOS_Shutdown")
WRAP_CALL(_Z8DRV_Stopv, "DRV_Stop")
WRAP_CALL(_Z12PSP_Shutdownv, "PSP_Shutdown")
WRAP_CALL(_Z12DRV_MiscInitv, "DRV_MiscInit")
WRAP_CALL(_Z11DRV_KeyInitv, "DRV_KeyInit")
WRAP_CALL(_Z13DRV_PowerInitv, "DRV_PowerInit")
WRAP_CALL(_Z12DRV_ChamInitv, "DRV_ChamInit")
WRAP_CALL(_Z11DRV_StmInitv, "DRV_StmInit")
WRAP_CALL(_Z11DRV_DdcInitv, "DRV_DdcInit")
WRAP_CALL(_Z12DRV_DconInitv, "DRV_DconInit")
WRAP_CALL(_Z11DRV_SimInitv, "DRV_SimInit")
WRAP_CALL(_Z15DRV_MiscStartupv, "DRV_MiscStartup")
WRAP_CALL(_Z16DRV_PowerStartupv, "DRV_PowerStartup")
WRAP_CALL(_Z20DRV_MiscStartupPulsev, "DRV_MiscStartupPulse")
WRAP_CALL(_Z15DRV_ChamStartupv, "DRV_ChamStartup")
WRAP_CALL(_Z14DRV_SimStartupv, "DRV_SimStartup")
WRAP_CALL(_Z13DRV_ChamClosev, "DRV_ChamClose")
WRAP_CALL(_Z16DRV_MiscShutdownv, "DRV_MiscShutdown")
WRAP_CALL(_Z11DRV_DdcStopv, "DRV_DdcStop")
WRAP_CALL(_Z16DRV_DconShutdownv, "DRV_DconShutdown")
WRAP_CALL(_Z11DRV_KeyStopv, "DRV_KeyStop")
WRAP_CALL(_Z15DRV_StmShutdownv, "DRV_StmShutdown")
WRAP_CALL(_Z15DRV_MiscServicev, "DRV_MiscService")
WRAP_CALIBRATE_RESULT(_Z13DRV_Calibrate12CONTROL_TYPE, "DRV_Calibrate")
WRAP_CALIBRATE_RESULT(_Z13ICS_Calibrate12CONTROL_TYPE, "ICS_Calibrate")
WRAP_CALIBRATE_RESULT(_Z13IOS_Calibrate12CONTROL_TYPE, "IOS_Calibrate")
WRAP_CALIBRATE_RESULT(_Z13MIS_Calibrate12CONTROL_TYPE, "MIS_Calibrate")
WRAP_CALIBRATE_RESULT(_Z13SAC_Calibrate12CONTROL_TYPE, "SAC_Calibrate")
WRAP_CALIBRATE_RESULT(_Z13PSP_Calibrate12CONTROL_TYPE, "PSP_Calibrate")
WRAP_CALIBRATE_CALL(_Z17DRV_MiscCalibrate12CONTROL_TYPE, "DRV_MiscCalibrate")
