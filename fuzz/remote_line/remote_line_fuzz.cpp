// remote_line_fuzz.cpp - the remote-control line's byte stream into the
// firmware's command loop ("CPLMTASK") and its handlers.
//
// The whole firmware boots once, switched on, on the virtual clock; each
// input is then put into UART_0's receive ring as a PC would send it, and
// the firmware runs until its answers have stopped. What the instrument
// keeps between inputs (settings, datasets, cables) carries over, as it
// does for a client that sends one command after another.
#include <memory>

#include "fuzz_target.h"
#include "ios_uart.h"
#include "uim_testing.h"

namespace {

// Each millisecond of the instrument costs host time (it sweeps all the
// while): wait in short steps and stop at the first one without an answer.
constexpr std::uint32_t kStepMs = 2;
constexpr std::uint32_t kMaxQuietWaitMs = 2000;

uim_testing::UiHarness& Instrument() {
  static const std::unique_ptr<uim_testing::UiHarness> instrument =
      std::make_unique<uim_testing::UiHarness>();
  return *instrument;
}

// Drops what the firmware sent; true when it sent anything.
bool DrainAnswers() {
  bool any = false;
  std::uint8_t byte = 0;
  while (IOS_GetByteFromTransmitBuffer(IOS_H_UART_0, &byte) == OK) any = true;
  return any;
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
  uim_testing::UiHarness& instrument = Instrument();
  for (std::size_t i = 0; i < size; ++i) {
    while (IOS_PutByteInReceiveBuffer(IOS_H_UART_0, pData[i]) == IOS_RECEIVE_BUFFER_FULL) {
      instrument.Advance(5);
      DrainAnswers();
    }
  }
  // Until a step passes without an answer.
  for (std::uint32_t waited = 0; waited < kMaxQuietWaitMs; waited += kStepMs) {
    instrument.Advance(kStepMs);
    if (!DrainAnswers()) break;
  }
  return 0;
}
