// cal_flash_fuzz.cpp - the calibration flash "c:\tmp\flash.bin" through the
// whole firmware's start: the flash is read in the hardware layer's INIT,
// and every layer takes its calibration section from it when the data
// objects start. Each input is one start on the virtual clock (no seam is
// narrower: the readers are the layers' own calibration steps).
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "drv_cham.h"
#include "fuzz_data_root.h"
#include "fuzz_target.h"
#include "idb.h"
#include "itt.h"
#include "krn_testing.h"
#include "sin_calflash.h"
#include "sys.h"

namespace {

void Start(void* pMemory) {
  SYS_ApplicationInitialize(pMemory);
  IDB_SetExitOnAssertion(1);
}

// One start with the flash file as it is.
void StartOnce() {
  DRV_ChamInit();
  ITT_Init();
  {
    const auto kernel = std::make_unique<krn_testing::VirtualKernel>(Start);
    kernel->RunFor(1000);
  }
  DRV_ChamClose();
}

std::vector<std::uint8_t> ReadFlashFile() {
  std::ifstream in(kvx_fuzz::DataRoot() / "c" / "tmp" / "flash.bin", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// The flash the first start writes (one complete copy), and the one the
// second start leaves (both copies valid).
std::vector<kvx_fuzz::Seed> kvx_fuzz::Seeds() {
  std::error_code error;
  std::filesystem::remove(DataRoot() / "c" / "tmp" / "flash.bin", error);
  StartOnce();
  std::vector<Seed> seeds{{"first-start", ReadFlashFile()}};
  StartOnce();
  seeds.push_back({"second-start", ReadFlashFile()});
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t size) {
  (void)kvx_fuzz::DataRoot();
  kvx_fuzz::WriteRootFile("c/tmp/flash.bin", pData, size);
  StartOnce();
  return 0;
}
