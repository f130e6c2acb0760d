// remote_instrument.cpp - the firmware of remote_instrument.h.
#include "remote_instrument.h"

#include <cstdlib>
#include <cstring>

#include "apl.h"
#include "cpl.h"
#include "drv_cham.h"
#include "drv_main.h"
#include "fuzz_data_root.h"
#include "idb.h"
#include "imc_settings.h"
#include "ios_kbd.h"
#include "ios_uart.h"
#include "ism.h"
#include "itt.h"
#include "sic_local.h"
#include "sim_keys.h"
#include "sys.h"

namespace kvx_fuzz {
namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint16_t kProbeHeader = 'Z' + 256 * 'Q';
constexpr std::array<std::uint8_t, 4> kProbeLine = {kEscape, 'Z', 'Q', '\r'};
// Probes before the input falls back to the reads' own time-outs.
constexpr int kMaxProbes = 4;
constexpr std::uint32_t kFallbackMs = 60000;
constexpr std::uint32_t kFramePeriodMs = 200;
// A few ticks: a refusal's flush sleeps one tick per byte.
constexpr std::uint32_t kSettleMs = 200;
// IMC's sweep mode of a single sweep.
constexpr std::int32_t kSingleSweep = 0;

bool gProbeSent = false;
bool gProbeReached = false;
std::string gAnswers;

void ProbeOrUnknown() {
  if (gProbeSent && IOS_GetReceiveCount(IOS_H_UART_0) == 0) {
    gProbeReached = true;
    // The next input starts with a clean status word, as on a fresh line.
    CPL_ClearStatusWord();
    return;
  }
  CPL_SetStatusBits(CPL_ERR_ILLEGAL_COMMAND);
  CPL_SkipToMessageTerminator();
  CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
}

std::array<CPL_COMM_DEF_ENTRY, SIC_NR_OF_COMMANDS + 2> gTable{};

void Start(void* pMemory) {
  SYS_ApplicationInitialize(pMemory);
  IDB_SetExitOnAssertion(1);
}

void DrainAnswers() {
  std::uint8_t byte = 0;
  while (IOS_GetByteFromTransmitBuffer(IOS_H_UART_0, &byte) == OK) gAnswers += static_cast<char>(byte);
}

}  // namespace

bool FreshFirmwarePerInput() {
  static const bool fresh = [] {
    const char* pFresh = std::getenv("KVX_FUZZ_FRESH_FIRMWARE");
    return pFresh != nullptr && std::strcmp(pFresh, "1") == 0;
  }();
  return fresh;
}

RemoteInstrument::RemoteInstrument() {
  (void)kvx_fuzz::DataRoot();
  DRV_Init();
  ITT_Init();
  mKernel = std::make_unique<krn_testing::VirtualKernel>(Start);
  // The window's timer: a frame whenever the firmware asks for one (the
  // display task waits for it before it takes the next reports).
  mKernel->AddOutsideCallback(kFramePeriodMs, [this] { SIM_UpdateLcdFrame(mFrame.data()); });
  mKernel->RunFor(2000);
  Settle();
  SingleSweep();
  const CPL_COMM_DEF_ENTRY* pRows = sic_GetCommandTable();
  for (std::size_t i = 0; i < SIC_NR_OF_COMMANDS; ++i) gTable[i] = pRows[i];
  gTable[SIC_NR_OF_COMMANDS] = {kProbeHeader, ProbeOrUnknown};
  gTable[SIC_NR_OF_COMMANDS + 1] = {CPL_TABLE_END, nullptr};
  CPL_UnLinkCommDefTable(1);
  CPL_SelectCommDefTable(CPL_LinkCommDefTable(gTable.data()));
}

RemoteInstrument::~RemoteInstrument() {
  mKernel.reset();
  DRV_ChamClose();
}

std::string RemoteInstrument::Run(const std::uint8_t* pData, std::size_t size) {
  gAnswers.clear();
  gProbeSent = false;
  gProbeReached = false;
  Feed(pData, size);
  for (int probe = 0; probe < kMaxProbes && !gProbeReached; ++probe) {
    Feed(kProbeLine.data(), kProbeLine.size());
    gProbeSent = true;
    mKernel->RunUntil(
        [] {
          DrainAnswers();
          return gProbeReached || IOS_GetReceiveCount(IOS_H_UART_0) == 0;
        },
        kFallbackMs);
    // The ring is empty: the probe's line is being read, or a refusal
    // is flushing it. Let the loop get to the probe or back to waiting.
    mKernel->RunUntil(
        [] {
          DrainAnswers();
          return gProbeReached;
        },
        kSettleMs);
  }
  if (!gProbeReached) {
    mKernel->RunUntil(
        [] {
          DrainAnswers();
          return gProbeReached;
        },
        kFallbackMs);
  }
  DrainAnswers();
  std::string answers;
  answers.swap(gAnswers);
  return answers;
}

void RemoteInstrument::Press(std::uint8_t key) {
  SIM_PutKeyPress(key);
  mKernel->RunFor(40);
  SIM_PutKeyRelease(key);
  Settle();
  DrainAnswers();
}

void RemoteInstrument::Advance(std::uint32_t ms) {
  mKernel->RunFor(ms);
  DrainAnswers();
}

bool RemoteInstrument::SwitchOn(bool shutDown) {
  if (!shutDown && APL_GetState() == APL_STATE_STANDBY) Command("SO\r", APL_STATE_ON);
  if (!shutDown && APL_GetState() == APL_STATE_ON) {
    SingleSweep();
    return true;
  }
  if (APL_GetState() != APL_STATE_OFF) Command("RI\r", APL_STATE_OFF);
  return false;
}

// Single sweep, as SWEEP and SINGLE on the front panel choose it: once
// the sweep has ended, nothing is measured or repainted while commands
// run, unless one asks for a new sweep.
void RemoteInstrument::SingleSweep() {
  if (IMC_fcGetSweepMode() == kSingleSweep) return;
  for (const std::uint8_t key : {KEY_SWEEP, KEY_F4}) Press(key);
}

void RemoteInstrument::Settle() {
  mKernel->RunFor(60);
  mKernel->RunUntil([] { return ISM_IsTaskIdle() == 1 && ISM_IsPendingSetEmpty(); }, 5000);
}

void RemoteInstrument::Command(const char* pLine, std::uint32_t state) {
  Feed(reinterpret_cast<const std::uint8_t*>(pLine), std::strlen(pLine));
  mKernel->RunUntil(
      [state] {
        DrainAnswers();
        return APL_GetState() == state;
      },
      kFallbackMs);
}

// Bytes arriving at the port; while the receive ring is full the
// firmware runs and reads.
void RemoteInstrument::Feed(const std::uint8_t* pData, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    while (IOS_PutByteInReceiveBuffer(IOS_H_UART_0, pData[i]) == IOS_RECEIVE_BUFFER_FULL) {
      const std::uint16_t full = IOS_GetReceiveCount(IOS_H_UART_0);
      mKernel->RunUntil(
          [full] {
            DrainAnswers();
            return IOS_GetReceiveCount(IOS_H_UART_0) < full;
          },
          kFallbackMs);
    }
  }
}

}  // namespace kvx_fuzz
