// mis_calib.cpp - the calibration flash block and the battery bytes.
#include <algorithm>
#include <cstring>

#include "idb.h"
#include "lib_crc.h"
#include "mis.h"
#include "sin_calflash.h"
#include "sys_upcalls.h"

namespace {

// The writer keeps its block 4 bytes shorter than a flash copy's image.
constexpr std::uint32_t kMaxBlockSize = SIN_CAL_FLASH_IMAGE_SIZE - 4;
// The counter of an erased copy; no valid copy carries it.
constexpr std::uint32_t kErasedCounter = 0xFFFFFFFFu;

const std::uint8_t sBatteryPresent = 1;
const std::uint8_t sBatteryFull = 0;

}  // namespace

void* MIS_GetCalibrationData() { return SIN_GetCalFlashImage(SIN_CAL_FLASH_READ); }

std::uint8_t MIS_WriteCalibrationData(const void* pCalibration, std::uint32_t length) {
  IDB_ASSERT(pCalibration != NULL);
  if (length > kMaxBlockSize) {
    IDB_FATAL("calabration data to large");
  }
  std::uint8_t* pTarget = SIN_GetCalFlashImage(SIN_CAL_FLASH_WRITE);
  std::uint32_t* pCounter = SIN_GetCalFlashCounterField(pTarget);
  std::uint16_t* pCrc = SIN_GetCalFlashCrcField(pTarget);
  if (pCounter == nullptr || pCrc == nullptr) {
    return 1;
  }
  std::uint32_t counter = 1;
  std::uint32_t* pOtherCounter =
      SIN_GetCalFlashCounterField(SIN_GetCalFlashOtherImage(pTarget));
  if (pOtherCounter != nullptr && *pOtherCounter != 0 && *pOtherCounter != kErasedCounter) {
    if (*pOtherCounter == kErasedCounter - 1) {
      // One more would read as erased and the reader would keep the older
      // copy for good: the numbering starts again, the older copy first,
      // so the new copy still has the higher counter.
      *pOtherCounter = 1;
    }
    counter = *pOtherCounter + 1;
  }
  // Erase, then program data, counter and the CRC of the whole image.
  std::fill_n(pTarget, SIN_GetCalFlashSize(), std::uint8_t{0xFF});
  *pCounter = kErasedCounter;
  *pCrc = 0xFFFF;
  std::memcpy(pTarget, pCalibration, length);
  *pCounter = counter;
  *pCrc = LIB_Crc16(pTarget, static_cast<std::uint16_t>(SIN_GetCalFlashSize()));
  if (SIN_SaveCalFlashFile() != OK) return 1;
  // Written is what the next read gives.
  return SIN_GetCalFlashImage(SIN_CAL_FLASH_READ) == pTarget ? 0 : 1;
}

std::uint8_t MIS_IsBatteryPresent() { return sBatteryPresent; }

std::uint8_t MIS_IsBatteryFull() { return sBatteryFull; }

void MIS_RemoteServiceHook() {}
