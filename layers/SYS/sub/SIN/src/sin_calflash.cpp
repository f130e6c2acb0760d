// sin_calflash.cpp - the two calibration flash copies in memory and their
// host file.
//
// The loader and the saver use the same host file: the data root's mapping
// of "c:\tmp\flash.bin", so a calibration saved in one run is read in the
// next. It is replaced whole, through a temporary beside it; one that
// exists and cannot be read is kept as it is (host_stored_file.h). The
// file is little-endian, written and read field by field:
//   0      copy A image (16376)    16376 copy A counter   16380 copy A CRC
//   16382  two bytes without meaning (written as found, ignored when read)
//   16384  copy B image (16376)    32760 copy B counter   32764 copy B CRC
#include "sin_calflash.h"

#include <array>
#include <cstddef>
#include <vector>

#include "host_paths.h"
#include "host_stored_file.h"
#include "idb.h"
#include "lib_crc.h"

namespace {

constexpr IDB_TRACE_CODE kFlashTraceCode = 0x0100;

struct sin_CalFlashCopy {
  std::array<std::uint8_t, SIN_CAL_FLASH_IMAGE_SIZE> image;
  std::uint32_t counter;
  std::uint16_t crc;
  std::array<std::uint8_t, 2> gap;  // only the first copy's gap is in the file
};
static_assert(offsetof(sin_CalFlashCopy, counter) == 16376);
static_assert(offsetof(sin_CalFlashCopy, crc) == 16380);
static_assert(sizeof(sin_CalFlashCopy) == 16384);
static_assert(sizeof(sin_CalFlashCopy) + offsetof(sin_CalFlashCopy, gap) ==
              SIN_CAL_FLASH_FILE_SIZE);

std::array<sin_CalFlashCopy, 2> sCopies{};
// The host file: what the start could not read is kept, never written over.
HOST_StoredFile sFile("calibration flash", false, "erased");

void sin_Erase(sin_CalFlashCopy& copy) {
  copy.image.fill(0xFF);
  copy.counter = 0xFFFFFFFFu;
  copy.crc = 0xFFFF;
}

bool sin_IsValid(const sin_CalFlashCopy& copy) {
  return copy.counter != 0 && copy.counter != 0xFFFFFFFFu &&
         copy.crc == LIB_Crc16(copy.image.data(), SIN_CAL_FLASH_IMAGE_SIZE);
}

sin_CalFlashCopy* sin_CopyOf(const std::uint8_t* pImage) {
  for (sin_CalFlashCopy& copy : sCopies) {
    if (pImage == copy.image.data()) {
      return &copy;
    }
  }
  return nullptr;
}

void sin_PutLe(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) {
    bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
}

std::uint32_t sin_GetLe(const std::uint8_t* pBytes, int size) {
  std::uint32_t value = 0;
  for (int i = 0; i < size; ++i) {
    value |= std::uint32_t{pBytes[i]} << (8 * i);
  }
  return value;
}

// Reads copy `index` from the file bytes at `offset`; false when the file
// ends before the copy does.
bool sin_ReadCopy(const std::vector<std::uint8_t>& bytes, std::size_t offset,
                  sin_CalFlashCopy& copy) {
  if (bytes.size() < offset + SIN_CAL_FLASH_IMAGE_SIZE + 6) {
    return false;
  }
  const std::uint8_t* p = bytes.data() + offset;
  std::copy(p, p + SIN_CAL_FLASH_IMAGE_SIZE, copy.image.begin());
  copy.counter = sin_GetLe(p + SIN_CAL_FLASH_IMAGE_SIZE, 4);
  copy.crc = static_cast<std::uint16_t>(sin_GetLe(p + SIN_CAL_FLASH_IMAGE_SIZE + 4, 2));
  return true;
}

}  // namespace

void SIN_LoadCalFlashFile() {
  IDB_TRACE_LINE(kFlashTraceCode, "%s", SIN_CAL_FLASH_FILE_NAME);
  for (sin_CalFlashCopy& copy : sCopies) {
    sin_Erase(copy);
  }
  // Nothing beyond the two copies is read, however long the file is.
  std::vector<std::uint8_t> bytes(SIN_CAL_FLASH_FILE_SIZE);
  std::size_t length = 0;
  switch (
      sFile.Read(HOST_MapDosPath(SIN_CAL_FLASH_FILE_NAME), bytes.data(), bytes.size(), &length)) {
    case HOST_READ_STATUS::kRead:
    case HOST_READ_STATUS::kWrongSize:
      break;
    case HOST_READ_STATUS::kMissing:
    case HOST_READ_STATUS::kFolder:
    case HOST_READ_STATUS::kUnreadable:  // kept as it is, and not written over
      return;
  }
  bytes.resize(length);
  // A copy the file does not hold whole stays erased (invalid).
  if (!sin_ReadCopy(bytes, 0, sCopies[0])) {
    sin_Erase(sCopies[0]);
  }
  if (!sin_ReadCopy(bytes, sizeof(sin_CalFlashCopy), sCopies[1])) {
    sin_Erase(sCopies[1]);
  }
}

STATUS SIN_SaveCalFlashFile() {
  IDB_TRACE_LINE(kFlashTraceCode, "%s", SIN_CAL_FLASH_FILE_NAME);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(SIN_CAL_FLASH_FILE_SIZE);
  for (std::size_t i = 0; i < sCopies.size(); ++i) {
    const sin_CalFlashCopy& copy = sCopies[i];
    bytes.insert(bytes.end(), copy.image.begin(), copy.image.end());
    sin_PutLe(bytes, copy.counter, 4);
    sin_PutLe(bytes, copy.crc, 2);
    if (i == 0) {
      bytes.insert(bytes.end(), copy.gap.begin(), copy.gap.end());
    }
  }
  // Through "flash.bin.tmp": a write that stops half-way leaves both
  // copies of the previous file.
  return sFile.Write(HOST_MapDosPath(SIN_CAL_FLASH_FILE_NAME), bytes.data(), bytes.size()) ? OK : 1;
}

const std::string& SIN_GetCalFlashFailure() { return sFile.Failure(); }

std::uint8_t* SIN_GetCalFlashImage(std::uint8_t mode) {
  sin_CalFlashCopy& a = sCopies[0];
  sin_CalFlashCopy& b = sCopies[1];
  const bool aValid = sin_IsValid(a);
  const bool bValid = sin_IsValid(b);
  switch (mode) {
    case SIN_CAL_FLASH_READ:
      if (aValid && bValid) {
        return a.counter > b.counter ? a.image.data() : b.image.data();
      }
      if (aValid) {
        return a.image.data();
      }
      return bValid ? b.image.data() : nullptr;
    case SIN_CAL_FLASH_WRITE:
      if (!aValid) {
        return a.image.data();
      }
      if (!bValid) {
        return b.image.data();
      }
      return a.counter <= b.counter ? a.image.data() : b.image.data();
    default:
      IDB_FATAL("wrong parameter");
  }
}

std::uint16_t* SIN_GetCalFlashCrcField(const std::uint8_t* pImage) {
  sin_CalFlashCopy* pCopy = sin_CopyOf(pImage);
  return pCopy != nullptr ? &pCopy->crc : nullptr;
}

std::uint32_t* SIN_GetCalFlashCounterField(const std::uint8_t* pImage) {
  sin_CalFlashCopy* pCopy = sin_CopyOf(pImage);
  return pCopy != nullptr ? &pCopy->counter : nullptr;
}

std::uint8_t* SIN_GetCalFlashOtherImage(const std::uint8_t* pImage) {
  if (pImage == sCopies[0].image.data()) {
    return sCopies[1].image.data();
  }
  if (pImage == sCopies[1].image.data()) {
    return sCopies[0].image.data();
  }
  return nullptr;
}

std::uint32_t SIN_GetCalFlashSize() { return SIN_CAL_FLASH_IMAGE_SIZE; }
