// sic_ex_tests.cpp - the EX sub-commands that test the instrument: the
// keyboard test, the arithmetic test, the stops through the fatal error
// report, the battery report, the trigger self-test, the power-sensor line
// loop-back and the stack report of every task.
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "apl.h"
#include "bam.h"
#include "cti.h"
#include "drv_dcon.h"
#include "drv_misc.h"
#include "drv_power.h"
#include "hal_upcalls.h"
#include "ios_kbd.h"
#include "ism.h"
#include "kbm.h"
#include "krn.h"
#include "lib_time.h"
#include "mmm.h"
#include "mss.h"
#include "sac_exec.h"
#include "sic_local.h"
#include "sic_service_local.h"

namespace {

// ---------------------------------------------------------------------------
// Keyboard test

constexpr std::uint32_t kKeyWaitTicks = 100;
constexpr std::uint8_t kNoKey = 255;

struct sic_KEY_EVENT {
  std::uint8_t kind;
  std::uint8_t key;
};

// Written by the key task or the ON/OFF interrupt routine, read by the
// remote-control task.
std::atomic<std::uint32_t> sKeyEvents{0};
std::atomic<std::uint16_t> sLastKeyEvent{0};

void sic_RecordKey(std::uint8_t kind, std::uint8_t key) {
  sLastKeyEvent.store(static_cast<std::uint16_t>(kind << 8 | key));
  sKeyEvents.fetch_add(1);
}

void sic_OnOffClient() { sic_RecordKey(KBM_KEY_PRESSED, KEY_ONOFF); }

std::uint16_t sic_KeyFunction(std::uint8_t eventKind, std::uint8_t, std::uint16_t keyData) {
  sic_RecordKey(eventKind, static_cast<std::uint8_t>(keyData & 0xFF));
  return 0;
}

// The next event after `seen` events, within the wait.
bool sic_WaitForKeyEvent(std::uint32_t seen, sic_KEY_EVENT* pEvent) {
  for (std::uint32_t tick = 0; tick < kKeyWaitTicks; ++tick) {
    if (sKeyEvents.load() != seen) {
      const std::uint16_t event = sLastKeyEvent.load();
      *pEvent = {static_cast<std::uint8_t>(event >> 8), static_cast<std::uint8_t>(event & 0xFF)};
      return true;
    }
    KRN_Sleep(1);
  }
  return false;
}

std::uint8_t sic_TestKey() {
  sic_KEY_EVENT first{};
  if (!sic_WaitForKeyEvent(sKeyEvents.load(), &first)) return kNoKey;
  const bool single = first.key == KEY_ONOFF || first.key == KEY_LEFT || first.key == KEY_RIGHT;
  if (single || first.kind != KBM_KEY_PRESSED) return first.key;
  sic_KEY_EVENT second{};
  if (!sic_WaitForKeyEvent(sKeyEvents.load(), &second) || second.kind != KBM_KEY_RELEASED ||
      second.key != first.key) {
    return kNoKey;
  }
  return first.key;
}

// ---------------------------------------------------------------------------
// Arithmetic test

constexpr std::int32_t kReportRounds = 100000;

void sic_WriteText(const char* pText, CPL_SEPARATOR separator) {
  CPL_WriteUnquotedString(CPL_BLK_COMPL, pText, static_cast<std::uint16_t>(std::strlen(pText)),
                          separator);
}

// ---------------------------------------------------------------------------
// Battery report

constexpr std::array<const char*, 6> kChargeStates = {
    "IDLE", "INITIALISE_FAST_CHARGE", "FAST_CHARGE", "INITIALISE_TOPOF_CHARGE", "TOPOF_CHARGE",
    "TRICKLE_CHARGE"};

// ---------------------------------------------------------------------------
// Power-sensor loop-back

constexpr char kLoopBackText[] = "Powersensor dataline test";
constexpr std::uint16_t kLoopBackLength = sizeof kLoopBackText - 1;
constexpr std::uint16_t kLoopBackMax = 31;
constexpr std::uint32_t kLoopBackTimeoutMs = 200;
constexpr std::uint32_t kLoopBackBaudrate = 115200;

// The sweep list stops while the measurement mode is changed: a sweep that
// runs on across the change miscounts its samples. Only a list the program
// model started is restarted: a stopped one (standby, a service screen) may
// hold a sweep that is changed and not yet built again.
bool sic_LoopBack() {
  const bool restart = MMM_IsSweepListStarted();
  if (restart) SAC_StopSweepList();
  const std::uint32_t oldMode = DRV_GetMeasMode();
  DRV_SetMeasMode(DRV_MEAS_MODE_POWER_SENSOR);
  MSS_OpenComPort(PSP_PORT);
  MSS_SetupBaudrate(PSP_PORT, kLoopBackBaudrate);
  MSS_SetupEndCharControl(PSP_PORT, DISABLE);
  MSS_SetupReceiveXonXoff(PSP_PORT, DISABLE);
  MSS_SetupTransmitXonXoff(PSP_PORT, DISABLE);
  MSS_ControlComPort(PSP_PORT, ENABLE);
  MSS_WriteComPort(PSP_PORT, kLoopBackText, kLoopBackLength, 0);
  std::array<char, kLoopBackMax> echo{};
  std::uint16_t received = 0;
  while (received < kLoopBackMax &&
         MSS_ReadComPort(PSP_PORT, &echo[received], 1, kLoopBackTimeoutMs) == 1) {
    ++received;
  }
  MSS_ControlComPort(PSP_PORT, DISABLE);
  MSS_CloseComPort(PSP_PORT);
  DRV_SetMeasMode(oldMode);
  if (restart) {
    SAC_StartSweepList();
    SAC_HoldSweep();
  }
  return received == kLoopBackLength && std::memcmp(echo.data(), kLoopBackText, received) == 0;
}

// ---------------------------------------------------------------------------
// Stack report

constexpr UNSIGNED kMaxTasks = 64;

struct sic_STACK_USE {
  std::uint32_t used;
  std::uint32_t free;
};

// Tasks run on host stacks of their own, not on their stack blocks, so the
// block's fill would say nothing was used: the kernel measures the stack
// the task really ran on. Free is what the block's size leaves of that.
sic_STACK_USE sic_StackUse(KRN_TASK& task) {
  const std::uint32_t used = KRN_TaskStackUsed(&task);
  const std::uint32_t size = task.stackSize;
  return {used, used < size ? size - used : 0};
}

std::uint32_t sic_Low32(const void* p) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

}  // namespace

void sic_ResetKeyEvents() {
  sKeyEvents = 0;
  sLastKeyEvent = 0;
}

void sic_ExKeyboardTest() {
  if (!sic_ReadLineEnd()) return;
  DRV_ClearOnOffInterrupt();
  DRV_EnableOnOffInterrupt();
  const CTI_CLIENT oldClient = CTI_GetClient(CTI_SRC_ONOFF_KEY, CTI_HISR);
  if (oldClient != nullptr) CTI_UnregisterClient(oldClient, CTI_SRC_ONOFF_KEY, CTI_HISR);
  CTI_RegisterClient(sic_OnOffClient, CTI_SRC_ONOFF_KEY, CTI_HISR);
  const KBM_KEY_FUNCTION oldFunction = KBM_SetupKeyFunction(sic_KeyFunction);
  const std::uint32_t oldNumericMode = KBM_QueryNumericMode();
  KBM_SetupNumericMode(1);

  CPL_WriteAcknowledge(CPL_ACK_OK);
  const std::uint8_t key = sic_TestKey();
  CPL_WriteUInt8(key, CPL_DEC_NUM, CPL_RMT);

  KBM_SetupKeyFunction(oldFunction);
  KBM_SetupNumericMode(oldNumericMode);
  CTI_UnregisterClient(sic_OnOffClient, CTI_SRC_ONOFF_KEY, CTI_HISR);
  if (oldClient != nullptr) CTI_RegisterClient(oldClient, CTI_SRC_ONOFF_KEY, CTI_HISR);
  DRV_ClearOnOffInterrupt();
  DRV_EnableOnOffInterrupt();
}

// Occupies the remote-control task for good; the instrument keeps running.
void sic_ExArithmeticTest() {
  if (!sic_ReadLineEnd()) return;
  CPL_WriteAcknowledge(CPL_ACK_OK);
  SAC_ContinueSweep();
  ISM_ReleaseSemaphore();
  LIB_TIME now{};
  LIB_GetSystemTime(&now);
  std::srand(now.milliseconds);
  std::int32_t errors = 0;
  for (std::int32_t round = 0;; ++round) {
    const int a = std::rand();
    int b = 0;
    while (b == 0) b = std::rand();
    const auto c = static_cast<int>(static_cast<double>(a) / b * b + 0.5);
    if (c != a) {
      char text[64];
      const int n = std::snprintf(text, sizeof text, "a=%d, b=%d, c=%d", a, b, c);
      MSS_WaitTransmitComplete(CPL_PORT);
      CPL_WriteString(CPL_BLK_COMPL, text, static_cast<std::uint16_t>(n), CPL_RMT);
      ++errors;
    }
    if (round % kReportRounds == 0) {
      CPL_WriteInt32(round, CPL_DEC_NUM, CPL_RDS);
      CPL_WriteInt32(errors, CPL_DEC_NUM, CPL_RMT);
    }
    KRN_Sleep(1);
  }
}

void sic_ExAbortTest() {
  if (!sic_ReadLineEnd()) return;
  CPL_WriteAcknowledge(CPL_ACK_OK);
  MSS_WaitTransmitComplete(CPL_PORT);
  IDB_FATAL("Abort test");
}

void sic_ExAbortTestHex() {
  if (!sic_ReadLineEnd()) return;
  CPL_WriteAcknowledge(CPL_ACK_OK);
  MSS_WaitTransmitComplete(CPL_PORT);
  IDB_FATAL("test > 0xFFFF");
}

void sic_ExAbortTestFormat() {
  if (!sic_ReadLineEnd()) return;
  CPL_WriteAcknowledge(CPL_ACK_OK);
  MSS_WaitTransmitComplete(CPL_PORT);
  IDB_FATAL("%s %d", "test", 2668);
}

void sic_ExBatteryReport() {
  if (!sic_ReadLineEnd()) return;
  CPL_WriteAcknowledge(CPL_ACK_OK);
  LIB_TIME now{};
  LIB_GetSystemTime(&now);
  LIB_DATE_TIME date{};
  LIB_TimeToDate(now, &date);
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", date.hour, date.minute, date.second);
  sic_WriteText(clock, CPL_RDS);
  const std::uint8_t state = BAM_QueryChargeState();
  sic_WriteText(state < kChargeStates.size() ? kChargeStates[state] : "UNKNOWN", CPL_RDS);
  // Fresh readings of the battery channels (2 and 3 take the current, 4,
  // too): the current follows the charge since the start's readings.
  DRV_ReadSlowAdc(2);
  DRV_ReadSlowAdc(3);
  CPL_WriteInt16(static_cast<std::int16_t>(DRV_GetBatteryCellVoltage()), CPL_DEC_NUM, CPL_RDS);
  CPL_WriteInt16(static_cast<std::int16_t>(DRV_GetBatteryVoltage()), CPL_DEC_NUM, CPL_RDS);
  CPL_WriteInt16(static_cast<std::int16_t>(DRV_GetBatteryCurrent()), CPL_DEC_NUM, CPL_RDS);
  sic_WriteTemperature(DRV_GetBatteryTemperature(), CPL_RDS);
  CPL_WriteUInt8(BAM_QueryCapacityPercent(), CPL_DEC_NUM, CPL_RMT);
}

// The test takes the data controller over and the instrument then shuts
// down: the sweep list stops first, as for the loop-back, since a sweep that
// ran on across the mode change and the controller's stop would miscount
// its samples. Nothing restarts it.
void sic_ExTriggerTest() {
  if (!sic_ReadLineEndUnflushed()) return;
  CPL_WriteAcknowledge(CPL_ACK_OK);
  if (MMM_IsSweepListStarted()) SAC_StopSweepList();
  DRV_SetMeasMode(DRV_MEAS_MODE_FRONTEND);
  CPL_WriteUInt32(DRV_DconTestTrigger(), CPL_DEC_NUM, CPL_RMT);
  MSS_WaitTransmitComplete(CPL_PORT);
  APL_PostEvent(APL_EV_SHUTDOWN);
}

void sic_ExPowerSensorLoopBack() {
  if (!sic_ReadLineEndUnflushed()) return;
  CPL_WriteAcknowledge(sic_LoopBack() ? CPL_ACK_OK : CPL_ACK_EXEC_ERR);
}

void sic_ExStackReport() {
  if (!sic_ReadLineEnd()) return;
  CPL_WriteAcknowledge(CPL_ACK_OK);
  sic_WriteText("Stack name     Start          Stop           Used           Free", CPL_RMT);
  std::array<KRN_TASK*, kMaxTasks> tasks{};
  const UNSIGNED count = KRN_TaskPointers(tasks.data(), kMaxTasks);
  for (UNSIGNED i = 0; i < count; ++i) {
    KRN_TASK& task = *tasks[i];
    const sic_STACK_USE use = sic_StackUse(task);
    char line[96];
    std::snprintf(line, sizeof line, "%-15.*s0x%08X     0x%08X     0x%08X     0x%08X", KRN_MAX_NAME,
                  task.name, sic_Low32(task.pStackStart), sic_Low32(task.pStackEnd), use.used,
                  use.free);
    sic_WriteText(line, CPL_RMT);
  }
}
