// cable_file_fuzz.cpp - "cable.bin" through the decoder IMC_LoadCableFile
// hands a whole file to. An input is the file's first bytes; the rest of
// the file is zero.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "fuzz_target.h"
#include "imc_cable_file_local.h"

namespace {

// Shared by all inputs of the process, so the entry point rewrites the whole array each time;
// otherwise the tail of a longer input would show up behind a shorter one.
std::array<std::uint8_t, IMC_CABLE_FILE_SIZE> sFile{};

IMC_CABLE Cable(const char* pName, double velocity) {
  IMC_CABLE cable{};
  cable.inUse = 1;
  std::snprintf(cable.name, sizeof(cable.name), "%s", pName);
  std::snprintf(cable.description, sizeof(cable.description), "%s", "50 ohm coax");
  cable.time.seconds = 1000;
  cable.spec.velocity = velocity;
  cable.spec.nrOfLossPoints = 3;
  cable.spec.loss[0] = {100.0, 0.05};
  cable.spec.loss[1] = {1000.0, 0.2};
  cable.spec.loss[2] = {3000.0, 0.4};
  return cable;
}

std::vector<std::uint8_t> File(const imc_CABLE_STORE& store) {
  std::vector<std::uint8_t> bytes(IMC_CABLE_FILE_SIZE);
  // The encoder gets a bare pointer and no length, so the vector must already have the full file
  // size.
  imc_EncodeCableFile(store, IMC_RAM_MARKER_VALID, bytes.data());
  return bytes;
}

}  // namespace

std::vector<kvx_fuzz::Seed> kvx_fuzz::Seeds() {
  imc_CABLE_STORE store{};
  imc_EmptyCableStore(&store);
  std::vector<Seed> seeds;
  // Encoded before the table is filled, because the same store is then changed into the second
  // seed.
  seeds.push_back({"empty", File(store)});
  // Head -> 0 -> 1 -> tail.
  store.table[0] = Cable("RG58", 1.98e8);
  store.table[1] = Cable("RG213", 1.98e8);
  // Each link is entered from both sides: the head's next is 0 and entry 0 names the head as its
  // predecessor, and likewise up to the tail, whose prev is 1.
  store.list[IMC_CABLE_HEAD].next = 0;
  store.list[0] = {IMC_CABLE_HEAD, 1};
  store.list[1] = {0, IMC_CABLE_TAIL};
  store.list[IMC_CABLE_TAIL].prev = 1;
  seeds.push_back({"two-cables", File(store)});
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t size) {
  // Input beyond the file size is cut off. An input of 10 bytes fills bytes 0 to 9 and the memset
  // clears the rest; a full-size input leaves it nothing to clear.
  const std::size_t n = std::min<std::size_t>(size, sFile.size());
  std::memcpy(sFile.data(), pData, n);
  std::memset(sFile.data() + n, 0, sFile.size() - n);
  imc_CABLE_STORE store{};
  imc_DecodeCableFile(sFile.data(), &store);
  return 0;
}
