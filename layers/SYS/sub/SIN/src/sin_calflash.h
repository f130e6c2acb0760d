// sin_calflash.h - the calibration flash: two copies of a 16376-byte image,
// each with a write counter and a CRC-16, mirrored in the host file
// "c:\tmp\flash.bin" under the data root.
//
// A copy is valid when its CRC matches the CRC-16/ARC of its image and its
// counter is neither 0 nor 0xFFFFFFFF. The writer (MIS_WriteCalibrationData)
// asks which copy to overwrite, fills it, sets its counter and CRC and has
// the file saved; the two copies are written alternately, so a write that
// fails half-way leaves the other copy intact.
#pragma once

#include <cstdint>
#include <string>

#include "kvx_types.h"

inline constexpr std::uint32_t SIN_CAL_FLASH_IMAGE_SIZE = 16376;  // 0x3FF8
inline constexpr std::uint32_t SIN_CAL_FLASH_FILE_SIZE = 32766;
inline constexpr char SIN_CAL_FLASH_FILE_NAME[] = "c:\\tmp\\flash.bin";

inline constexpr std::uint8_t SIN_CAL_FLASH_READ = 0;   // the newest valid copy
inline constexpr std::uint8_t SIN_CAL_FLASH_WRITE = 1;  // the copy to overwrite

// Reads both copies from the file; a missing file (or one too short to hold
// a copy) leaves the missing copies erased: image bytes 0xFF, counter
// 0xFFFFFFFF, CRC 0xFFFF. A folder in the file's place is set aside as
// "flash.bin.bad"; a file that exists and cannot be read is kept: both say
// so on standard error, and the copies stay erased.
void SIN_LoadCalFlashFile();
// Writes both copies to the file, replacing it. Returns OK, or 1 when the
// file could not be written or is kept since the load.
STATUS SIN_SaveCalFlashFile();
// Why the file does not safely hold the copies (kept since the load, the
// latest save failed or did not reach the disk); empty when it does.
const std::string& SIN_GetCalFlashFailure();

// SIN_CAL_FLASH_READ: the valid copy, of two the one with the higher
// counter (B when equal); null when neither is valid.
// SIN_CAL_FLASH_WRITE: an invalid copy (A first), of two valid ones the one
// with the lower counter (A when equal).
// Any other mode: fatal.
std::uint8_t* SIN_GetCalFlashImage(std::uint8_t mode);
// The CRC and counter fields and the other copy of an image; null for a
// pointer that is neither image.
std::uint16_t* SIN_GetCalFlashCrcField(const std::uint8_t* pImage);
std::uint32_t* SIN_GetCalFlashCounterField(const std::uint8_t* pImage);
std::uint8_t* SIN_GetCalFlashOtherImage(const std::uint8_t* pImage);
std::uint32_t SIN_GetCalFlashSize();
