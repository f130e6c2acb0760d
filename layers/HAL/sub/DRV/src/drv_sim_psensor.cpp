// drv_sim_psensor.cpp - the simulated power sensor's side of the power-sensor
// link, as far as "SIMTASK" drives it: the sensor's state is reset at each
// start, and command lines are read with a waiting time. No line arrives
// until the link's buffers carry the protocol's commands, so the sensor
// stays unconnected and answers nothing.
#include <cstddef>

#include "drv_sim_local.h"
#include "idb.h"

namespace {

constexpr std::size_t kLineBufferSize = 50;

char sSimCmdLine[kLineBufferSize]{};
std::uint16_t sSimCmdLength = 0;

}  // namespace

void drv_SimPowerSensorClear() {
  sSimCmdLine[0] = '\0';
  sSimCmdLength = 0;
}

void drv_SimPowerSensorReset() { drv_SimPowerSensorClear(); }

void drv_SimReadCommand(bool* pCmdRcvd, UNSIGNED waitTicks) {
  IDB_ASSERT_MSG(pCmdRcvd != nullptr, "cmdRcvd != NULL");
  *pCmdRcvd = false;
  // Wait tick by tick for a line, as long as the caller allows.
  while (waitTicks > 0) {
    drv_SimWait(1);
    --waitTicks;
  }
}

const char* drv_SimCommandLine() { return sSimCmdLine; }

void drv_SimDispatchCommand(const char* cmdStr) { IDB_ASSERT_MSG(cmdStr != nullptr, "cmdStr != NULL"); }

void drv_SimSendIdleFrame() {}
