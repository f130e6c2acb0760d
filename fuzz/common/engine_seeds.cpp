// engine_seeds.cpp - in the libFuzzer build, writes the target's seeds into
// the folder KVX_FUZZ_SEED_DIR names before the corpus is read, so a run
// starts from valid inputs the program's own writers made.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int* /*pArgc*/, char*** /*pArgv*/) {
  const char* pFolder = std::getenv("KVX_FUZZ_SEED_DIR");
  if (pFolder == nullptr || *pFolder == '\0') return 0;
  const std::filesystem::path folder = pFolder;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  for (const kvx_fuzz::Seed& seed : kvx_fuzz::Seeds()) {
    std::ofstream(folder / ("seed-" + seed.name), std::ios::binary)
        .write(reinterpret_cast<const char*>(seed.bytes.data()),
               static_cast<std::streamsize>(seed.bytes.size()));
  }
  return 0;
}
