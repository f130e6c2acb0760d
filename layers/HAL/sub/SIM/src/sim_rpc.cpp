// sim_rpc.cpp - the remote-procedure link and "RPCTASK".
//
// The window thread reads and writes the link only while it holds the
// kernel's processor (KRN_OutsideSection), and "RPCTASK" only while it
// runs, so a call is either still pending or already taken whenever the
// window thread looks; the fields are atomics all the same. One writer per
// direction: the window thread raises the request flag and stores the
// function, "RPCTASK" clears the flag.
#include "sim_rpc.h"

#include <atomic>

#include "idb.h"
#include "itm.h"
#include "krn.h"
#include "sim_window_local.h"
#include "sin.h"

namespace {

constexpr UNSIGNED kFirstPollTicks = 10;
constexpr UNSIGNED kPollTicks = 1;

// 1 = a call is pending or the link is not ready yet, 0 = free.
std::atomic<std::uint8_t> sRequestFlag{1};
std::atomic<SIM_REMOTE_FUNCTION> spRemoteFunction{nullptr};
// Calls placed, taken and finished, so that each waiting caller (a second
// one may wait inside the first one's wait) knows when its own call ended.
std::atomic<std::uint32_t> sCallsPlaced{0};
std::atomic<std::uint32_t> sCallsTaken{0};
std::atomic<std::uint32_t> sCallsDone{0};
ITM_TASK_ID sRpcTaskId{};

void sim_RpcTask(std::uint32_t, std::uint32_t) {
  IDB_ASSERT_MSG(KRN_Initialize_State == KRN_END_INITIALIZE,
                 "KRN_Initialize_State==KRN_END_INITIALIZE");
  UNSIGNED pollTicks = kFirstPollTicks;
  for (;;) {
    sRequestFlag = 0;
    while (sRequestFlag.load() == 0) KRN_Sleep(pollTicks);
    pollTicks = kPollTicks;
    const SIM_REMOTE_FUNCTION function = spRemoteFunction.exchange(nullptr);
    IDB_ASSERT_MSG(function != NULL, "spRemoteFunction != NULL");
    ++sCallsTaken;
    function();
    ++sCallsDone;
  }
}

void sim_TraceGivenUp(const char* pWhat) {
  IDB_TRACE_LINE(sim_TRACE_CODE, "Remote call given up: %s", pWhat);
}

// One wait of the caller for the link, within what is left of its bound
// after `waited`; returns the time it took (at least one step).
std::uint32_t rpc_WaitUntil(std::uint32_t waited, const std::function<bool()>& done) {
  const std::uint32_t left = (waited < SIM_REMOTE_CALL_MAX_WAIT_MS) ? SIM_REMOTE_CALL_MAX_WAIT_MS - waited : 0;
  return sim_WindowWaitUntil(left, SIM_REMOTE_CALL_WAIT_STEP_MS, done);
}

}  // namespace

bool SIM_RemoteCall(SIM_REMOTE_FUNCTION function) {
  IDB_ASSERT(function != NULL);
  if (sim_IsWindowClosing()) {
    sim_TraceGivenUp("window closing");
    return false;
  }
  std::uint32_t waited = 0;
  std::uint32_t call = 0;
  // Wait until the link is ready and no other call is in flight.
  for (;;) {
    {
      KRN_OutsideSection hold;
      if (sRequestFlag.load() == 0) {
        spRemoteFunction = function;
        call = ++sCallsPlaced;
        sRequestFlag = 1;
        break;
      }
      if (waited >= SIM_REMOTE_CALL_MAX_WAIT_MS || sim_IsWindowClosing()) {
        sim_TraceGivenUp("link busy");
        return false;
      }
    }
    waited += rpc_WaitUntil(waited, [] { return sRequestFlag.load() == 0 || sim_IsWindowClosing(); });
  }
  // Wait until "RPCTASK" has run it.
  for (;;) {
    waited += rpc_WaitUntil(waited, [call] { return sCallsDone.load() >= call || sim_IsWindowClosing(); });
    KRN_OutsideSection hold;
    if (sCallsDone.load() >= call) return true;
    if (waited >= SIM_REMOTE_CALL_MAX_WAIT_MS || sim_IsWindowClosing()) {
      if (sCallsTaken.load() < call) {
        // Not taken yet: withdraw it, so that it never runs late.
        spRemoteFunction = nullptr;
        --sCallsPlaced;
        sRequestFlag = 0;
      }
      sim_TraceGivenUp("no answer");
      return false;
    }
  }
}

void SIM_CreateRpcTask() {
  // The link of an earlier start in the process is gone with its task: not
  // ready until the new task's first pass, no call pending.
  sRequestFlag = 1;
  spRemoteFunction = nullptr;
  sCallsPlaced = 0;
  sCallsTaken = 0;
  sCallsDone = 0;
  const auto parameter = [](std::uint32_t offset) {
    return SIN_GetParameter(SIN_RPCTASK + offset);
  };
  sRpcTaskId = ITM_CreateNormalTask(static_cast<std::uint32_t>(parameter(SIN_TASK_STACK)),
                                    static_cast<std::uint8_t>(parameter(SIN_TASK_LEVEL)),
                                    sim_RpcTask, "RPCTASK", 0, nullptr, nullptr,
                                    static_cast<std::uint16_t>(parameter(SIN_TASK_TIME_SLICE)),
                                    static_cast<std::uint8_t>(parameter(SIN_TASK_PREEMPTION)));
  IDB_ASSERT_MSG(sRpcTaskId.taskIndex != ITM_TASK_ID_INVALID,
                 "sRpcTaskId.taskIndex!= ITM_TASK_ID_INVALID");
}
