// Tests of the output command and power-control register: start-up, off
// and standby, the interrupt bits and the power-control handler.
#include "drv_power.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "cti.h"
#include "drv_misc.h"
#include "idb.h"
#include "isc.h"
#include "isc_testing.h"
#include "krn_testing.h"
#include "sys_subs.h"

namespace {

using testing::ElementsAre;

// The words written to the output register since `from` writes.
std::vector<std::uint16_t> WritesSince(std::uint32_t from) {
  const DRV_POWER_REGISTERS& regs = DRV_PowerRegisters();
  std::vector<std::uint16_t> writes;
  for (std::uint32_t i = from; i < regs.nrOfOutputWrites; ++i) {
    writes.push_back(regs.outputWrites[i % regs.outputWrites.size()]);
  }
  return writes;
}

TEST(PowerRegister, StartUpAcknowledgesBothInterruptsAndTellsTheWakeUpSource) {
  isc_testing::SetSimulatorMode(false);
  const std::uint32_t start = DRV_PowerRegisters().nrOfOutputWrites;
  DRV_PowerInit();
  EXPECT_THAT(WritesSince(start), ElementsAre(0x50, 0x00));
  EXPECT_EQ(DRV_GetWakeUpSource(), 1);
  isc_testing::SetSimulatorMode(true);
  DRV_PowerInit();
  EXPECT_EQ(DRV_GetWakeUpSource(), 2);
  EXPECT_EQ(DRV_TestAndClearStandbyFlag(), 0);
  isc_testing::SetSimulatorMode(false);
}

TEST(PowerRegister, InterruptBitsStayInTheShadowAndAcknowledgesArePulses) {
  DRV_PowerInit();
  const std::uint32_t start = DRV_PowerRegisters().nrOfOutputWrites;
  DRV_EnableOnOffInterrupt();
  DRV_ClearOnOffInterrupt();
  DRV_EnablePowerInterrupt();
  DRV_ClearPowerInterrupt();
  DRV_DisableOnOffInterrupt();
  DRV_DisablePowerInterrupt();
  EXPECT_THAT(WritesSince(start),
              ElementsAre(0x80, 0xC0, 0x80, 0xA0, 0xB0, 0xA0, 0x60, 0x20, 0x00));
}

TEST(PowerRegister, StandbyIsReportedOnce) {
  DRV_PowerInit();
  DRV_EnablePowerInterrupt();
  DRV_PowerStandby();
  EXPECT_EQ(DRV_PowerRegisters().outputCommand, 0x28);
  EXPECT_EQ(DRV_TestAndClearStandbyFlag(), 1);
  EXPECT_EQ(DRV_TestAndClearStandbyFlag(), 0);
}

// DRV_PowerOff in a task: the register, and a task that never goes on.
std::uint16_t sInputStatus = 0;
bool sReturned = false;
KRN_TASK sTask{};
std::array<std::uint8_t, 65536> sStack{};

void PowerOffTask(UNSIGNED, void*) {
  DRV_PowerOff();
  sReturned = true;  // never reached
}

void PowerOffHook(void*) {
  IDB_Init();
  IDB_SetExitOnAssertion(1);
  DRV_MiscInit();
  DRV_PowerInit();
  DRV_EnableOnOffInterrupt();
  DRV_PowerRegisters().inputStatus = sInputStatus;
  KRN_CreateTask(&sTask, "OFF", PowerOffTask, 0, nullptr, sStack.data(), sStack.size(), 10, 0,
                 KRN_ENABLE_PREEMPT, KRN_START);
}

TEST(PowerRegister, PowerOffSwitchesOffOrToStandbyAndNeverReturns) {
  struct Case {
    std::uint16_t inputStatus;
    std::uint16_t lastWrite;
  };
  constexpr Case kCases[] = {
      {0x0A, 0x80 | DRV_OUT_POWER_OFF},  // no supply: off
      {0x0B, 0x80 | DRV_OUT_STANDBY},    // the power-control input: standby
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.inputStatus);
    sInputStatus = c.inputStatus;
    sReturned = false;
    {
      krn_testing::VirtualKernel kernel(PowerOffHook);
      // The task stays suspended: no deadline is left and nothing runs.
      EXPECT_TRUE(kernel.RunUntilIdle(10000));
      kernel.RunFor(5000);
      EXPECT_FALSE(sReturned);
      EXPECT_EQ(DRV_PowerRegisters().outputCommand, c.lastWrite);
    }
    // Switching off also turns the board's outputs and the front end off;
    // standby leaves them as their start-up set them.
    const bool off = (c.lastWrite & DRV_OUT_POWER_OFF) != 0;
    EXPECT_EQ(DRV_MiscRegisters().IO_OUTPUT_CMD, off ? 32 : 2088);
    EXPECT_EQ(DRV_MiscRegisters().FRONTEND_CTRL, off ? 0 : 31739);
    EXPECT_EQ(DRV_TestAndClearStandbyFlag(), 0);  // only DRV_PowerStandby sets it
  }
}

// The power-control handler, as the low-level client of source 0.
void HandlerHook(void*) {
  SIN_Init();
  IDB_Init();
  IDB_SetExitOnAssertion(1);
  CTI_Init();
  DRV_PowerInit();
  DRV_PowerStartup();
}

TEST(PowerRegister, ThePowerControlHandlerAcknowledgesAPendingOnOffInterrupt) {
  krn_testing::VirtualKernel kernel(HandlerHook);
  EXPECT_EQ(DRV_PowerRegisters().outputCommand, DRV_OUT_POWER_INT_ENABLE);
  const CTI_CLIENT handler = CTI_GetClient(CTI_SRC_POWER_CONTROL, CTI_LISR);
  ASSERT_NE(handler, nullptr);
  std::uint32_t start = DRV_PowerRegisters().nrOfOutputWrites;
  handler();
  EXPECT_TRUE(WritesSince(start).empty());
  DRV_PowerRegisters().inputStatus |= DRV_IN_ONOFF_INT_PENDING;
  start = DRV_PowerRegisters().nrOfOutputWrites;
  handler();
  EXPECT_THAT(WritesSince(start), ElementsAre(0x60, 0x20));
}

}  // namespace
