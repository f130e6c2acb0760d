// phase_log.cpp - the --wrap wrappers of the layer phase routines.
#include "phase_log.h"

#include "kvx_types.h"

std::vector<PhaseCall>& PhaseLog() {
  static std::vector<PhaseCall> log;
  return log;
}

std::vector<std::string> PhaseNames(const std::string& prefix) {
  std::vector<std::string> names;
  for (const PhaseCall& call : PhaseLog()) {
    if (call.name.compare(0, prefix.size(), prefix) == 0) {
      names.push_back(call.name);
    }
  }
  return names;
}

namespace {
void Record(std::string name) { PhaseLog().push_back({std::move(name), KRN_RetrieveClock()}); }
}  // namespace

// The wrappers carry the routines' mangled names: void X() is _Z<len>Xv,
// void X(CONTROL_TYPE) is _Z<len>X12CONTROL_TYPE.
#define WRAP_PHASE(mangled, name)      \
  extern "C" void __real_##mangled();  \
  extern "C" void __wrap_##mangled() { \
    Record(name);                      \
    __real_##mangled();                \
  }
#define WRAP_CALIBRATE(mangled, name)                                \
  extern "C" void __real_##mangled(CONTROL_TYPE);                    \
  extern "C" void __wrap_##mangled(CONTROL_TYPE control) {           \
    Record(std::string(name) + "(" + std::to_string(control) + ")"); \
    __real_##mangled(control);                                       \
  }
#define WRAP_LAYER(L)                                 \
  WRAP_PHASE(_Z8##L##_Initv, #L "_Init")              \
  WRAP_PHASE(_Z14##L##_Backgroundv, #L "_Background") \
  WRAP_PHASE(_Z12##L##_Shutdownv, #L "_Shutdown")     \
  WRAP_CALIBRATE(_Z13##L##_Calibrate12CONTROL_TYPE, #L "_Calibrate")

WRAP_LAYER(SYS)
WRAP_LAYER(HAL)
WRAP_LAYER(ISP)
WRAP_LAYER(IDP)
WRAP_LAYER(IMP)
WRAP_LAYER(APL)

WRAP_PHASE(_Z11HAL_Startupv, "HAL_Startup")
WRAP_PHASE(_Z11ISP_Startupv, "ISP_Startup")
WRAP_PHASE(_Z11IDP_Startupv, "IDP_Startup")
WRAP_PHASE(_Z11IMP_Startupv, "IMP_Startup")
WRAP_PHASE(_Z11APL_Startupv, "APL_Startup")
WRAP_PHASE(_Z8SIN_Initv, "SIN_Init")

// SYS_Startup: its end is recorded too, so the calibrate round is seen
// inside it.
extern "C" void __real__Z11SYS_Startupv();
extern "C" void __wrap__Z11SYS_Startupv() {
  Record("SYS_Startup");
  __real__Z11SYS_Startupv();
  Record("SYS_Startup end");
}

// The entry of "BackGrnd": records the task's first run.
extern "C" void __real__Z23SYS_BackgroundAllLayersjj(std::uint32_t, std::uint32_t);
extern "C" void __wrap__Z23SYS_BackgroundAllLayersjj(std::uint32_t userValue,
                                                     std::uint32_t argument) {
  Record("BackGrnd");
  __real__Z23SYS_BackgroundAllLayersjj(userValue, argument);
}
