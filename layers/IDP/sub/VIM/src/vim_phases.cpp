// vim_phases.cpp - phase routines of the VIM sub (viewers) and the consumer
// task group that runs every viewer.
#include "idb.h"
#include "idp_subs.h"
#include "sin.h"
#include "vim.h"
#include "vim_local.h"

namespace {

// Sets up the viewers in two phases and gives them a common consumer task group. VIM_Init marks
// the group as absent and initialises the viewer modules; VIM_Startup then creates the group and
// starts the modules that have a startup routine. vim_CreateConsumerTask puts its tasks into that
// group, so it can be used only after the group exists.
constexpr std::uint8_t vim_kNoGroup = 0xFF;

std::uint8_t vim_hConsumerTaskGroup = vim_kNoGroup;

// Cuts the parameter to its low 8 bits, so a value above 255 would wrap.
std::uint8_t vim_Parameter(std::uint32_t ident) {
  return static_cast<std::uint8_t>(SIN_GetParameter(ident));
}

}  // namespace

void VIM_Init() {
  vim_hConsumerTaskGroup = vim_kNoGroup;
  VIM_traInit();
  VIM_markInit();
  VIM_indiInit();
  VIM_chpwInit();
  VIM_powInit();
}

void VIM_Startup() {
  const std::uint32_t group = SIN_VIM_CTG;
  // Created before the viewer startups, so that the group handle is already valid while they run.
  vim_hConsumerTaskGroup = ITM_CreateConsumerTaskGroup(
      vim_Parameter(SIN_VIM_CTG_FIFO),
      static_cast<std::uint32_t>(SIN_GetParameter(group + SIN_TASK_STACK)),
      vim_Parameter(group + SIN_TASK_LEVEL),
      static_cast<std::uint16_t>(SIN_GetParameter(group + SIN_TASK_TIME_SLICE)),
      vim_Parameter(group + SIN_TASK_PREEMPTION), "VIM_CTG");
  IDB_ASSERT_MSG(vim_hConsumerTaskGroup != vim_kNoGroup,
                 "vim_hConsumerTaskGroup != ITM_TASK_GROUP_ID_INVALID");
  VIM_traStartup();
  VIM_markStartup();
  VIM_chpwStartup();
  VIM_powStartup();
}

ITM_TASK_ID vim_CreateConsumerTask(IDH_CONSUMER_FUNCTION pConsumerFunction,
                                   std::uint32_t userData) {
  // The consumer rows are time slice, pre-emption, level.
  const std::uint32_t consumer = SIN_VIM_CONSUMER;
  // The rows are read by offset from the first one: 0 is the time slice, 1 pre-emption, 2 the
  // level.
  return ITM_CreateConsumerTask(vim_Parameter(consumer + 2), pConsumerFunction, userData,
                                static_cast<std::uint16_t>(SIN_GetParameter(consumer)),
                                vim_Parameter(consumer + 1), ITM_SM_CONCURRENT, ITM_SO_INTERLEAVED,
                                vim_hConsumerTaskGroup, IDH_LO_OR);
}
