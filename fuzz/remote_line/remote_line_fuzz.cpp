// remote_line_fuzz.cpp - the remote-control line's byte stream into the
// firmware's command loop ("CPLMTASK") and its handlers.
//
// The whole firmware boots once, switched on, on the virtual clock. Each
// input goes into UART_0's receive ring as a PC would send it, and the
// firmware runs only until the command loop waits for the next command with
// nothing received:
// - the input is followed by ESC, the line's abort: a command the input cut
//   off ends at once, as its reads would end at their 10 s time-out (both
//   end the read with "aborted"), instead of after 10 s of sweeping;
// - then by the probe "ZQ", a row the target adds to the instrument's own
//   command table. The loop reaches it only after every command before it
//   has run and answered; found with nothing behind it on the line, the
//   probe ends the input. "ZQ" anywhere else is refused as the unknown
//   command it is without the row. A refusal that flushed the probe's line
//   gets another ESC and probe.
// Nothing waits for the line to go quiet, so an input costs what its
// commands cost.
//
// What the instrument keeps between inputs (settings, datasets, cables,
// the clock) carries over, as it does for a client that sends one command
// after another; the parser, the status word and the power state do not:
// an input that leaves the instrument in standby gets "SO", any other state
// "RI" and a fresh firmware at the next input. With KVX_FUZZ_FRESH_FIRMWARE=1
// (the CTest replay) every input is followed by "RI" and gets a fresh
// firmware, so a kept reproducer holds on its own; the fuzzer binary given
// one file (-runs with a fresh process) runs it on a fresh firmware too.
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "apl.h"
#include "cpl.h"
#include "drv_cham.h"
#include "drv_main.h"
#include "fuzz_data_root.h"
#include "fuzz_target.h"
#include "idb.h"
#include "imc_settings.h"
#include "ios_kbd.h"
#include "ios_uart.h"
#include "ism.h"
#include "itt.h"
#include "krn_testing.h"
#include "sic_local.h"
#include "sim_keys.h"
#include "sim_lcd.h"
#include "sys.h"

namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint16_t kProbeHeader = 'Z' + 256 * 'Q';
constexpr std::array<std::uint8_t, 4> kProbeLine = {kEscape, 'Z', 'Q', '\r'};
// Probes before the input falls back to the reads' own time-outs.
constexpr int kMaxProbes = 4;
constexpr std::uint32_t kFallbackMs = 60000;
constexpr std::uint32_t kFramePeriodMs = 200;
// IMC's sweep mode of a single sweep.
constexpr std::int32_t kSingleSweep = 0;

bool gProbeSent = false;
bool gProbeReached = false;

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

// The firmware, switched on, its command loop on the table with the probe.
class Instrument {
 public:
  Instrument() {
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
  ~Instrument() {
    mKernel.reset();
    DRV_ChamClose();
  }
  Instrument(const Instrument&) = delete;
  Instrument& operator=(const Instrument&) = delete;

  // Runs one input until the command loop waits for the next command.
  void Run(const std::uint8_t* pData, std::size_t size) {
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
  }


  // Back to switched on through the line, as a client would do it: "SO"
  // from standby. Anything else (service, or `shutDown`) is ended with
  // "RI", the firmware's own shutdown; false when the firmware is off and
  // the next input needs a fresh one.
  bool SwitchOn(bool shutDown) {
    if (!shutDown && APL_GetState() == APL_STATE_STANDBY) Command("SO\r", APL_STATE_ON);
    if (!shutDown && APL_GetState() == APL_STATE_ON) {
      SingleSweep();
      return true;
    }
    if (APL_GetState() != APL_STATE_OFF) Command("RI\r", APL_STATE_OFF);
    return false;
  }

 private:
  // A few ticks: a refusal's flush sleeps one tick per byte.
  static constexpr std::uint32_t kSettleMs = 200;

  // Single sweep, as SWEEP and SINGLE on the front panel choose it: once
  // the sweep has ended, nothing is measured or repainted while commands
  // run, unless one asks for a new sweep.
  void SingleSweep() {
    if (IMC_fcGetSweepMode() == kSingleSweep) return;
    for (const std::uint8_t key : {KEY_SWEEP, KEY_F4}) {
      SIM_PutKeyPress(key);
      mKernel->RunFor(40);
      SIM_PutKeyRelease(key);
      Settle();
    }
  }

  void Settle() {
    mKernel->RunFor(60);
    mKernel->RunUntil([] { return ISM_IsTaskIdle() == 1 && ISM_IsPendingSetEmpty(); }, 5000);
  }

  void Command(const char* pLine, std::uint32_t state) {
    Feed(reinterpret_cast<const std::uint8_t*>(pLine), std::strlen(pLine));
    mKernel->RunUntil(
        [state] {
          DrainAnswers();
          return APL_GetState() == state;
        },
        kFallbackMs);
  }

  static void DrainAnswers() {
    std::uint8_t byte = 0;
    while (IOS_GetByteFromTransmitBuffer(IOS_H_UART_0, &byte) == OK) {
    }
  }

  // Bytes arriving at the port; while the receive ring is full the
  // firmware runs and reads.
  void Feed(const std::uint8_t* pData, std::size_t size) {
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

  std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE> mFrame{};
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
};

// Made at the first input, after the kernel's own statics: destroyed (the
// kernel shut down) before them at exit.
std::unique_ptr<Instrument>& TheInstrument() {
  static std::unique_ptr<Instrument> instrument = std::make_unique<Instrument>();
  return instrument;
}

}  // namespace

std::vector<kvx_fuzz::Seed> kvx_fuzz::Seeds() {
  return {
      {"id", Bytes("ID\r")},
      {"date", Bytes("WD\r2010,6,15\rRD\r")},
      {"time", Bytes("WT\r12,30,0\rRT\r")},
      {"items", Bytes("QI\r10\rQI\r12\rQI\r232\r")},
      {"lists", Bytes("LD\rLK\r")},
      {"setup", Bytes("QS\r")},
      {"marker", Bytes("QM\r")},
      {"trace", Bytes("QW\r'A'\r")},
      {"dataset", Bytes("QD\r''\r")},
      {"cable", Bytes("PK\r'RG58',2010,6,15,12,30,0,'coax',198000000.0,100.0,0.05,1000.0,0.2\r"
                      "QK\r'RG58'\rDK\r'RG58'\r")},
      {"delete", Bytes("DD\r'MEAS.001'\r")},
      {"unknown", Bytes("ZZ\r\r\r")},
  };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t size) {
  static const bool fresh = [] {
    const char* pFresh = std::getenv("KVX_FUZZ_FRESH_FIRMWARE");
    return pFresh != nullptr && std::strcmp(pFresh, "1") == 0;
  }();
  std::unique_ptr<Instrument>& instrument = TheInstrument();
  if (!instrument) instrument = std::make_unique<Instrument>();
  instrument->Run(pData, size);
  if (!instrument->SwitchOn(fresh)) instrument.reset();
  return 0;
}
