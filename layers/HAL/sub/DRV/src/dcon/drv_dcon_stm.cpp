// drv_dcon_stm.cpp - the settling timer on the data controller's timer
// channel 0.
//
// The settling timer has an enable flag of its own ("sStmEnabled"): the
// board switches it on with the front end, before the data controller, so
// it drives channel 0 without the controller's enable check. Remaining
// settling time adds up: every driver that retunes starts it again with its
// own settling count on top of what is left.
#include "drv_dcon.h"
#include "drv_dcon_local.h"
#include "idb.h"

namespace {

constexpr std::uint32_t kChannel = 0;
constexpr std::uint32_t kModeMsk = 1u << 0;

std::uint8_t sStmEnabled = 0;

}  // namespace

void DRV_StmInit() { sStmEnabled = 0; }

void DRV_StmEnable(std::uint8_t on) {
  DRV_DCON_TIMER_REGISTERS& timer = DRV_DconRegisters().DCON_TIMER[kChannel];
  if (on && !sStmEnabled) {
    drv_DconTimerHalt(kChannel, true);
    timer.DCON_TIMER_CTRL &= ~kModeMsk;
    drv_DconTimerStrobe(kChannel);
    timer.DCON_TIMER_LOAD = 0;
    sStmEnabled = 1;
  } else if (!on && sStmEnabled) {
    drv_DconTimerHalt(kChannel, true);
    drv_DconTimerStrobe(kChannel);
    sStmEnabled = 0;
  }
}

void DRV_StmShutdown() { DRV_StmEnable(0); }

std::uint32_t DRV_StmGetCount() {
  IDB_ASSERT(sStmEnabled);
  const DRV_DCON_REGISTERS& regs = DRV_DconRegisters();
  if (regs.sDconStatus & (DCON_STS_MSK_TIMER0 << kChannel)) return 0;
  return regs.DCON_TIMER[kChannel].DCON_TIMER_COUNT;
}

void DRV_StmStart(std::uint32_t count) {
  IDB_ASSERT(sStmEnabled);
  const std::uint32_t remaining = DRV_StmGetCount();
  drv_DconTimerHalt(kChannel, true);
  drv_DconTimerStrobe(kChannel);
  DRV_DconRegisters().DCON_TIMER[kChannel].DCON_TIMER_LOAD = count + remaining;
  drv_DconTimerHalt(kChannel, false);
}

std::uint32_t DRV_StmGetSettlingTicks() {
  const std::uint32_t count = DRV_StmGetCount();
  if (count == 0) return 0;
  // A count is 40 ns; a tick is 20 ms.
  return static_cast<std::uint32_t>(count * 0.000002) + 1;
}
