// drv_power.cpp - the output command and power-control register.
//
// Its callers (the start-up, the application's state task, the interrupt
// client of source 0) run one at a time on the kernel, so the shadow needs
// no lock.
#include "drv_power.h"

#include <cstddef>

#include "cti.h"
#include "drv_main.h"
#include "drv_misc.h"
#include "hal_upcalls.h"
#include "idb.h"
#include "krn.h"

namespace {

constexpr std::uint16_t kInputStatusSimulator = 10;  // wake-up source 2
constexpr std::uint16_t kInputStatusInstrument = 6;  // wake-up source 1
constexpr int kPowerOffReads = 3;
constexpr std::uint32_t kPowerHandlerRounds = 225;

DRV_POWER_REGISTERS sRegisters{};
std::uint16_t sOutputShadow = 0;
std::uint8_t sStandbyFlag = 0;

void drv_WriteOutput(std::uint16_t value) {
  sRegisters.outputCommand = value;
  sRegisters.outputWrites[sRegisters.nrOfOutputWrites % sRegisters.outputWrites.size()] = value;
  ++sRegisters.nrOfOutputWrites;
}

void drv_SetShadowBits(std::uint16_t bits, bool on) {
  sOutputShadow = static_cast<std::uint16_t>(on ? (sOutputShadow | bits) : (sOutputShadow & ~bits));
  drv_WriteOutput(sOutputShadow);
}

void drv_Pulse(std::uint16_t bits) {
  drv_WriteOutput(static_cast<std::uint16_t>(sOutputShadow | bits));
  drv_WriteOutput(sOutputShadow);
}

// The interrupt driver's lock has no effect in the simulator: register
// changes rely on the kernel running one task at a time.
void drv_LockInterrupts() {}

// Low-level client of source 0: acknowledges a pending ON/OFF-key interrupt
// after a short wait.
void drv_PowerControlHandler() {
  for (std::uint32_t round = 0; round < kPowerHandlerRounds; ++round) DRV_Delay(round);
  if ((sRegisters.inputStatus & DRV_IN_ONOFF_INT_PENDING) != 0) DRV_ClearOnOffInterrupt();
}

}  // namespace

DRV_POWER_REGISTERS& DRV_PowerRegisters() { return sRegisters; }

void DRV_PowerInit() {
  sOutputShadow = 0;
  drv_WriteOutput(DRV_OUT_POWER_INT_ACK | DRV_OUT_ONOFF_INT_ACK);
  drv_WriteOutput(0);
  sRegisters.inputStatus =
      ISC_IsSimulatorMode() != 0 ? kInputStatusSimulator : kInputStatusInstrument;
  sStandbyFlag = 0;
}

void DRV_PowerStartup() {
  CTI_RegisterClient(drv_PowerControlHandler, CTI_SRC_POWER_CONTROL, CTI_LISR);
  DRV_EnablePowerInterrupt();
}

void DRV_PowerStandby() {
  sStandbyFlag = 1;
  drv_LockInterrupts();
  drv_WriteOutput(static_cast<std::uint16_t>(sOutputShadow | DRV_OUT_STANDBY));
}

void DRV_PowerOff() {
  drv_LockInterrupts();
  bool supplied = false;
  for (int read = 0; read < kPowerOffReads; ++read) {
    if (read > 0) DRV_Delay(1);
    supplied = supplied || (sRegisters.inputStatus & DRV_IN_POWER_CONTROL) != 0;
  }
  if (supplied) {
    drv_WriteOutput(static_cast<std::uint16_t>(sOutputShadow | DRV_OUT_STANDBY));
  } else {
    // The board's outputs and the front end off, as their start-up set them.
    DRV_MiscRegisters().IO_OUTPUT_CMD = 32;
    DRV_MiscRegisters().FRONTEND_CTRL = 0;
    drv_WriteOutput(static_cast<std::uint16_t>(sOutputShadow | DRV_OUT_POWER_OFF));
  }
  // On the instrument the supply is gone; here the calling task stays
  // suspended for good and costs nothing.
  KRN_TASK* pSelf = KRN_CurrentTask();
  IDB_ASSERT(pSelf != NULL);
  for (;;) KRN_SuspendTask(pSelf);
}

std::uint8_t DRV_TestAndClearStandbyFlag() {
  const std::uint8_t flag = sStandbyFlag;
  sStandbyFlag = 0;
  return flag;
}

std::uint8_t DRV_GetWakeUpSource() {
  return static_cast<std::uint8_t>((sRegisters.inputStatus & DRV_IN_WAKE_UP_MASK) >> 2);
}

void DRV_EnableOnOffInterrupt() { drv_SetShadowBits(DRV_OUT_ONOFF_INT_ENABLE, true); }

void DRV_DisableOnOffInterrupt() {
  sOutputShadow = static_cast<std::uint16_t>(sOutputShadow & ~DRV_OUT_ONOFF_INT_ENABLE);
  drv_Pulse(DRV_OUT_ONOFF_INT_ACK);
}

void DRV_ClearOnOffInterrupt() { drv_Pulse(DRV_OUT_ONOFF_INT_ACK); }

void DRV_EnablePowerInterrupt() { drv_SetShadowBits(DRV_OUT_POWER_INT_ENABLE, true); }

void DRV_DisablePowerInterrupt() { drv_SetShadowBits(DRV_OUT_POWER_INT_ENABLE, false); }

void DRV_ClearPowerInterrupt() { drv_Pulse(DRV_OUT_POWER_INT_ACK); }
