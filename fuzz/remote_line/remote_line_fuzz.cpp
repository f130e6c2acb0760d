// remote_line_fuzz.cpp - the remote-control line's byte stream into the
// firmware's command loop ("CPLMTASK") and its handlers.
//
// The whole firmware boots once, switched on, on the virtual clock
// (remote_instrument.h), and each input goes to the line as a PC would send
// it, followed by ESC and the probe that ends it.
//
// What the instrument keeps between inputs (settings, datasets, cables,
// the clock) carries over, as it does for a client that sends one command
// after another; the parser, the status word and the power state do not:
// an input that leaves the instrument in standby gets "SO", any other state
// "RI" and a fresh firmware at the next input. With KVX_FUZZ_FRESH_FIRMWARE=1
// (the CTest replay) every input is followed by "RI" and gets a fresh
// firmware, so a kept reproducer holds on its own; the fuzzer binary given
// one file (-runs with a fresh process) runs it on a fresh firmware too.
#include <memory>

#include "fuzz_target.h"
#include "remote_instrument.h"

namespace {

// Made at the first input, after the kernel's own statics: destroyed (the
// kernel shut down) before them at exit.
std::unique_ptr<kvx_fuzz::RemoteInstrument>& TheInstrument() {
  static std::unique_ptr<kvx_fuzz::RemoteInstrument> instrument = std::make_unique<kvx_fuzz::RemoteInstrument>();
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
  std::unique_ptr<kvx_fuzz::RemoteInstrument>& instrument = TheInstrument();
  if (!instrument) instrument = std::make_unique<kvx_fuzz::RemoteInstrument>();
  instrument->Run(pData, size);
  if (!instrument->SwitchOn(kvx_fuzz::FreshFirmwarePerInput())) instrument.reset();
  return 0;
}
