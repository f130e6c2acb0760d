// ios.h - one handle-based interface to the firmware's devices: the
// keyboard byte stream, the two serial ports and the files of the file
// systems.
//
// Every handle kind is read and written through IOS_Read and IOS_Write.
// A refused operation sets the last status of its handle (a file, a file
// system or the outside serial port), which IOS_GetLastStatus returns once.
#pragma once

#include <cstdint>

using IOS_HANDLE = std::int32_t;

inline constexpr IOS_HANDLE IOS_H_INVALID = 0;
inline constexpr IOS_HANDLE IOS_H_KEYBOARD = 1;  // keyboard byte stream, read only
inline constexpr IOS_HANDLE IOS_H_UART_0 = 2;    // the outside RS-232 port
inline constexpr IOS_HANDLE IOS_H_UART_1 = 3;    // the power-sensor link
inline constexpr IOS_HANDLE IOS_H_NULL = 4;      // reads and writes nothing
inline constexpr IOS_HANDLE IOS_H_FILE_SYSTEM_BASE = 10;
inline constexpr IOS_HANDLE IOS_H_FLASH = IOS_H_FILE_SYSTEM_BASE + 1;
inline constexpr IOS_HANDLE IOS_H_FILE_BASE = 20;

inline constexpr std::uint32_t ios_NR_OF_FILE_SYSTEMS = 2;
inline constexpr std::uint32_t ios_NR_OF_FILE_HANDLES = 20;

// The last status of a handle.
enum IOS_STATUS : std::uint32_t {
  IOS_S_NO_ERROR = 0,
  IOS_S_FILE_EXIST = 1,
  IOS_S_INVALID_SIZE = 2,
  IOS_S_FILE_CREATION_ERROR = 3,  // also: a name that is no plain 8.3 file name
  IOS_S_FILE_OPEN_ERROR = 4,
  IOS_S_FILE_NOT_FOUND = 5,
  IOS_S_TOO_MANY_FILES_OPEN = 6,
  IOS_S_DISK_FULL = 7,
  IOS_S_SEEK_ERROR = 8,
  IOS_S_READ_ERROR = 9,
  IOS_S_WRITE_ERROR = 10,
  IOS_S_END_OF_FILE = 11,
  IOS_S_FILE_IS_READ_ONLY = 12,
};

// Reads up to `nrBytes` bytes; returns the number read.
//  - IOS_H_KEYBOARD: one byte of "KBDPIPE" whatever nrBytes is. Timeout 0
//    waits without limit; another timeout waits timeout x 50 / 1000 ticks,
//    at least one, and returns 0 when it ends.
//  - IOS_H_NULL: 0. A file handle: the file read (ios_fs.h).
std::uint16_t IOS_Read(IOS_HANDLE handle, void* pData, std::uint16_t nrBytes,
                       std::uint32_t timeoutMs);
// Writes up to `nrBytes` bytes; returns the number written. The keyboard
// cannot be written.
std::uint16_t IOS_Write(IOS_HANDLE handle, const void* pData, std::uint16_t nrBytes,
                        std::uint32_t timeoutMs);

// Returns the handle's last status and clears it; 0 for a handle without a
// status word.
IOS_STATUS IOS_GetLastStatus(IOS_HANDLE handle);

// Adds the sub's test menu "IOS" to the test tool; returns 0 (a full
// menu list is reported by the test tool).
int IOS_RegisterTestMenu();
