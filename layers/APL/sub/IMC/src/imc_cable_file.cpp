// imc_cable_file.cpp - "cable.bin": the cable list and table, written at
// shutdown and read at start, little-endian, field by field:
//   0     17 list nodes {prev, next}, node 0 first
//   34    15 entries of 392 bytes, entry 0 first
//   5914  the RAM marker
// An entry: inUse at 0, name at 1 (16), description at 17 (33), time
// seconds at 52, milliseconds at 56, negative flag at 58, the cable's
// data at 60 (velocity, loss-point count at 8, points from 12 of
// 16 bytes: MHz and dB per metre).
//
// The file comes from outside: it is checked whole before anything is
// taken over, and a damaged one is set aside so that the next save cannot
// overwrite it; one that cannot be read is kept and not written over.
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "imc_cable_file_local.h"
#include "imc_codec_local.h"

namespace {

constexpr const char* kFileName = "cable.bin";
constexpr std::uint32_t kNodesOffset = 0;
constexpr std::uint32_t kEntriesOffset = 34;
constexpr std::uint32_t kEntrySize = 392;
constexpr std::uint32_t kMarkerOffset = 5914;
static_assert(kEntriesOffset == IMC_NR_OF_CABLE_NODES * 2);
static_assert(kMarkerOffset == kEntriesOffset + IMC_NR_OF_CABLES * kEntrySize);
static_assert(IMC_CABLE_FILE_SIZE == kMarkerOffset + 4);

constexpr std::uint32_t kSpecOffset = 60;
constexpr std::uint32_t kPointsOffset = 12;
constexpr std::uint32_t kPointSize = 16;

std::array<std::uint8_t, IMC_CABLE_FILE_SIZE> sImage{};

void imc_EncodeEntry(const IMC_CABLE& cable, imc_Writer out) {
  if (!cable.inUse) return;  // a free entry is written as zeros
  out.Put<std::uint8_t>(0, 1);
  out.PutBytes(1, cable.name, IMC_CABLE_NAME_SIZE);
  out.PutBytes(17, cable.description, IMC_CABLE_DESCR_SIZE);
  out.Put<std::uint32_t>(52, cable.time.seconds);
  out.Put<std::uint16_t>(56, cable.time.milliseconds);
  out.Put<std::uint8_t>(58, cable.time.negative);
  const DTF_CABLE_SPEC& spec = cable.spec;
  out.Put<double>(kSpecOffset, spec.velocity);
  out.Put<std::uint16_t>(kSpecOffset + 8, spec.nrOfLossPoints);
  for (std::uint32_t i = 0; i < spec.nrOfLossPoints && i < DTF_CABLE_LOSS_POINTS; ++i) {
    const std::uint32_t at = kSpecOffset + kPointsOffset + i * kPointSize;
    out.Put<double>(at, spec.loss[i].frequencyMhz);
    out.Put<double>(at + 8, spec.loss[i].lossDbPerMetre);
  }
}

// Decodes an entry; false when it cannot be one the instrument made.
bool imc_DecodeEntry(imc_Reader in, IMC_CABLE* pCable) {
  IMC_CABLE cable{};
  cable.inUse = in.Get<std::uint8_t>(0);
  if (cable.inUse > 1) return false;
  if (in.Get<std::uint8_t>(16) != 0 || in.Get<std::uint8_t>(49) != 0) return false;
  if (cable.inUse) {
    in.GetBytes(1, cable.name, IMC_CABLE_NAME_SIZE);
    in.GetBytes(17, cable.description, IMC_CABLE_DESCR_SIZE);
    cable.time.seconds = in.Get<std::uint32_t>(52);
    cable.time.milliseconds = in.Get<std::uint16_t>(56);
    cable.time.negative = in.Get<std::uint8_t>(58);
    DTF_CABLE_SPEC& spec = cable.spec;
    spec.velocity = in.Get<double>(kSpecOffset);
    spec.nrOfLossPoints = in.Get<std::uint16_t>(kSpecOffset + 8);
    if (!IMC_IsCableVelocityValid(spec.velocity)) return false;
    if (spec.nrOfLossPoints > DTF_CABLE_LOSS_POINTS) return false;
    for (std::uint32_t i = 0; i < spec.nrOfLossPoints; ++i) {
      const std::uint32_t at = kSpecOffset + kPointsOffset + i * kPointSize;
      spec.loss[i] = {in.Get<double>(at), in.Get<double>(at + 8)};
      if (!std::isfinite(spec.loss[i].frequencyMhz) ||
          !std::isfinite(spec.loss[i].lossDbPerMetre)) {
        return false;
      }
    }
  }
  *pCable = cable;
  return true;
}

// From the head the list reaches the tail through entries in use, each
// once, prev and next agreeing; the sentinels' outer links are 255; every
// entry in use is listed.
bool imc_IsListSound(const imc_CABLE_STORE& store) {
  const auto& list = store.list;
  if (list[IMC_CABLE_HEAD].prev != 255 || list[IMC_CABLE_TAIL].next != 255) return false;
  std::array<bool, IMC_NR_OF_CABLES> listed{};
  std::uint8_t node = IMC_CABLE_HEAD;
  std::uint32_t count = 0;
  for (;;) {
    const std::uint8_t next = list[node].next;
    if (next == IMC_CABLE_TAIL) break;
    if (next >= IMC_NR_OF_CABLES || listed[next] || !store.table[next].inUse) return false;
    if (list[next].prev != node) return false;
    listed[next] = true;
    node = next;
    if (++count > IMC_NR_OF_CABLES) return false;
  }
  if (list[IMC_CABLE_TAIL].prev != node) return false;
  for (std::uint8_t h = 0; h < IMC_NR_OF_CABLES; ++h) {
    if (store.table[h].inUse && !listed[h]) return false;
  }
  return true;
}

}  // namespace

void imc_EncodeCableFile(const imc_CABLE_STORE& store, std::uint32_t marker, std::uint8_t* pImage) {
  std::memset(pImage, 0, IMC_CABLE_FILE_SIZE);
  imc_Writer out(pImage, IMC_CABLE_FILE_SIZE);
  for (std::uint32_t n = 0; n < IMC_NR_OF_CABLE_NODES; ++n) {
    out.Put<std::uint8_t>(kNodesOffset + 2 * n, store.list[n].prev);
    out.Put<std::uint8_t>(kNodesOffset + 2 * n + 1, store.list[n].next);
  }
  for (std::uint32_t h = 0; h < IMC_NR_OF_CABLES; ++h) {
    imc_EncodeEntry(store.table[h], out.Sub(kEntriesOffset + h * kEntrySize, kEntrySize));
  }
  out.Put<std::uint32_t>(kMarkerOffset, marker);
}

bool imc_DecodeCableFile(const std::uint8_t* pImage, imc_CABLE_STORE* pStore) {
  const imc_Reader in(pImage, IMC_CABLE_FILE_SIZE);
  if (in.Get<std::uint32_t>(kMarkerOffset) != IMC_RAM_MARKER_VALID) return false;
  imc_CABLE_STORE store{};
  for (std::uint32_t h = 0; h < IMC_NR_OF_CABLES; ++h) {
    if (!imc_DecodeEntry(in.Sub(kEntriesOffset + h * kEntrySize, kEntrySize), &store.table[h])) {
      return false;
    }
  }
  for (std::uint32_t n = 0; n < IMC_NR_OF_CABLE_NODES; ++n) {
    store.list[n] = {in.Get<std::uint8_t>(kNodesOffset + 2 * n),
                     in.Get<std::uint8_t>(kNodesOffset + 2 * n + 1)};
  }
  if (!imc_IsListSound(store)) return false;
  // Links of free entries are not trusted.
  for (std::uint8_t h = 0; h < IMC_NR_OF_CABLES; ++h) {
    if (!store.table[h].inUse) store.list[h] = {255, 255};
  }
  *pStore = store;
  return true;
}

void IMC_LoadCableFile() {
  switch (imc_ReadWholeFile(kFileName, sImage.data(), IMC_CABLE_FILE_SIZE)) {
    case imc_READ_RESULT::MISSING:
    case imc_READ_RESULT::UNREADABLE:  // kept as it is, and not written over
      return;
    case imc_READ_RESULT::READ: {
      imc_CABLE_STORE store{};
      if (imc_DecodeCableFile(sImage.data(), &store)) {
        imc_Cables() = store;
        imc_CableMarker() = IMC_RAM_MARKER_VALID;
        return;
      }
      imc_SetFileAside(kFileName, "is damaged: it holds no sound cable table");
      return;
    }
    case imc_READ_RESULT::WRONG_SIZE:
      imc_SetFileAside(kFileName, "is damaged: it is not " + std::to_string(IMC_CABLE_FILE_SIZE) +
                                      " bytes long");
      return;
  }
}

void IMC_SaveCableFile() {
  imc_TakeCableDefaultsIfCleared();
  imc_EncodeCableFile(imc_Cables(), imc_CableMarker(), sImage.data());
  imc_WriteFileSafely(kFileName, sImage.data(), IMC_CABLE_FILE_SIZE);
}
