// files_dir_fuzz.cpp - "FLASH/files.dir", the list of the flash's files,
// through the serial service's start that loads the files it names.
//
// The loader runs only in IOS_Startup, so each input is a start of the
// services it stands on (start-up pools, assertions, clock, serial service)
// on the virtual clock. The folder also holds the UI stores and a few files
// of other names, sizes and cases for the list to name.
#include <memory>
#include <string>

#include "cti.h"
#include "fuzz_data_root.h"
#include "fuzz_target.h"
#include "hal_subs.h"
#include "idb.h"
#include "ios.h"
#include "krn_testing.h"
#include "sin.h"
#include "sys_subs.h"

namespace {

void Start(void*) {
  SIN_Init();
  IDB_Init();
  IDB_SetExitOnAssertion(1);
  CTI_Init();
  CTI_Startup();
  IOS_Init();
  IOS_Startup();
}

void WriteText(const std::string& name, const std::string& text) {
  kvx_fuzz::WriteRootFile("FLASH/" + name, reinterpret_cast<const std::uint8_t*>(text.data()),
                          text.size());
}

bool PrepareFolder() {
  WriteText("A.UIC", std::string(60, 'a'));
  WriteText("B.DAT", std::string(100, 'b'));
  WriteText("readme", "read me");
  WriteText("BIG.BIN", std::string(70000, 'x'));
  WriteText("EMPTY", "");
  return true;
}

}  // namespace

std::vector<kvx_fuzz::Seed> kvx_fuzz::Seeds() {
  const std::string stores = ReadUiStore("files.dir");
  return {
      {"ui-stores", Bytes(stores)},
      {"more", Bytes(stores + "A.UIC\r\nb.dat\r\nreadme\r\nEMPTY\r\nBIG.BIN\r\nMISSING\r\n")},
      {"twice", Bytes("A.UIC\r\nA.UIC\r\na.uic\r\n")},
  };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t size) {
  static const bool prepared = PrepareFolder();
  (void)prepared;
  kvx_fuzz::WriteRootFile("FLASH/files.dir", pData, size);
  const auto kernel = std::make_unique<krn_testing::VirtualKernel>(Start);
  kernel->RunFor(10);
  return 0;
}
