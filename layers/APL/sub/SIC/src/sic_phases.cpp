// sic_phases.cpp - phase routines of the SIC sub (remote-control
// commands): INIT installs the hooks around every command, STARTUP links
// and selects the command table and creates the consumer task group of
// the result queries.
#include "apl_subs.h"
#include "itm.h"
#include "sic_local.h"
#include "sic_service_local.h"
#include "sin.h"

namespace {

constexpr std::uint8_t kNoGroup = 0xFF;
std::uint8_t sConsumerTaskGroup = kNoGroup;

std::uint8_t sic_Parameter(std::uint32_t entry) {
  return static_cast<std::uint8_t>(SIN_GetParameter(entry));
}

}  // namespace

std::uint8_t sic_GetConsumerTaskGroup() { return sConsumerTaskGroup; }

void SIC_Init() {
  sConsumerTaskGroup = kNoGroup;
  sic_ResetCommandState();
  sic_ResetMemoryWindow();
  sic_ResetRecordWrites();
  sic_ResetFeed();
  sic_ResetTraceQuery();
  sic_ResetScreenBuffer();
  sic_ResetTransferBuffer();
  sic_ResetKeyEvents();
  sic_ResetContrastCal();
  CPL_SetPreCommandFunction(sic_PreCommand);
  CPL_SetPostCommandFunction(sic_PostCommand);
}

void SIC_Startup() {
  CPL_SelectCommDefTable(CPL_LinkCommDefTable(sic_GetCommandTable()));
  const std::uint32_t group = SIN_SIC_CTG;
  sConsumerTaskGroup = ITM_CreateConsumerTaskGroup(
      sic_Parameter(SIN_SIC_CTG_FIFO),
      static_cast<std::uint32_t>(SIN_GetParameter(group + SIN_TASK_STACK)),
      sic_Parameter(group + SIN_TASK_LEVEL),
      static_cast<std::uint16_t>(SIN_GetParameter(group + SIN_TASK_TIME_SLICE)),
      sic_Parameter(group + SIN_TASK_PREEMPTION), "SIC_CTG");
  IDB_ASSERT_MSG(sConsumerTaskGroup != kNoGroup, "sic_hConsumerTaskGroup != ITM_TASK_GROUP_ID_INVALID");
}

void SIC_Background() {}

CONTROL_TYPE SIC_Calibrate(CONTROL_TYPE control) { return control; }

void SIC_Shutdown() {}
