// itt_curve_fuzz.cpp - the test tool's curve files ("*.cur") through its
// reader, and the dump of what it read.
#include "fuzz_data_root.h"
#include "fuzz_target.h"
#include "itt.h"

std::vector<kvx_fuzz::Seed> kvx_fuzz::Seeds() { return CheckedInSeeds("itt_curve"); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t size) {
  kvx_fuzz::WriteRootFile("c/tmp/fuzz.cur", pData, size);
  const std::string path = (kvx_fuzz::DataRoot() / "c" / "tmp" / "fuzz.cur").string();
  ITT_CURVE_HANDLE handle{};
  if (ITT_ReadCurveFile(path.c_str(), &handle) && handle.pCurve != nullptr) {
    int sum = 0;
    for (int i = 0; i < ITT_CURVE_POINTS; ++i) sum += handle.pCurve[i];
    for (int i = 0; i < ITT_CURVE_PAIRS; ++i) sum += handle.pMinMax[i].min + handle.pMinMax[i].max;
    (void)sum;
  }
  ITT_DumpCurveData();
  return 0;
}
