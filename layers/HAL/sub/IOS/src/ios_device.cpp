// ios_device.cpp - the common read and write entry points and the last
// status of every handle that has one.
//
// The status words are plain values: their writers and readers are firmware
// tasks, which the kernel runs one at a time.
#include <array>
#include <cstddef>

#include "idb.h"
#include "ios.h"
#include "ios_local.h"
#include "ios_uart_local.h"

namespace {

// One word for the outside serial port, each file system and each file.
constexpr std::size_t kFileSystemSlot = 1;
constexpr std::size_t kFileSlot = kFileSystemSlot + ios_NR_OF_FILE_SYSTEMS;
constexpr std::size_t kNrOfStatusWords = kFileSlot + ios_NR_OF_FILE_HANDLES;

std::array<IOS_STATUS, kNrOfStatusWords> sLastStatus{};

// The slot of a handle's word, or kNrOfStatusWords for a handle without one.
std::size_t ios_StatusSlot(IOS_HANDLE handle) {
  if (handle == IOS_H_UART_0) return 0;
  const auto fileSystem = static_cast<std::uint32_t>(handle - IOS_H_FILE_SYSTEM_BASE);
  if (fileSystem < ios_NR_OF_FILE_SYSTEMS) return kFileSystemSlot + fileSystem;
  const auto file = static_cast<std::uint32_t>(handle - IOS_H_FILE_BASE);
  if (file < ios_NR_OF_FILE_HANDLES) return kFileSlot + file;
  return kNrOfStatusWords;
}

}  // namespace

void ios_SetStatus(IOS_HANDLE handle, IOS_STATUS status) {
  const std::size_t slot = ios_StatusSlot(handle);
  if (slot < kNrOfStatusWords) sLastStatus[slot] = status;
}

void ios_ClearAllStatus() { sLastStatus.fill(IOS_S_NO_ERROR); }

IOS_STATUS ios_PeekStatus(IOS_HANDLE handle) {
  const std::size_t slot = ios_StatusSlot(handle);
  return slot < kNrOfStatusWords ? sLastStatus[slot] : IOS_S_NO_ERROR;
}

IOS_STATUS IOS_GetLastStatus(IOS_HANDLE handle) {
  const std::size_t slot = ios_StatusSlot(handle);
  if (slot == kNrOfStatusWords) return IOS_S_NO_ERROR;
  const IOS_STATUS status = sLastStatus[slot];
  sLastStatus[slot] = IOS_S_NO_ERROR;
  return status;
}

std::uint16_t IOS_Read(IOS_HANDLE handle, void* pData, std::uint16_t nrBytes,
                       std::uint32_t timeoutMs) {
  switch (handle) {
    case IOS_H_KEYBOARD:
      return ios_KbdRead(pData, timeoutMs);
    case IOS_H_UART_0:
    case IOS_H_UART_1:
      return ios_UartRead(handle, pData, nrBytes, timeoutMs);
    case IOS_H_NULL:
      return 0;
    default:
      IDB_ASSERT(ios_IsFileHandle(handle));
      return ios_FileRead(handle, pData, nrBytes);
  }
}

std::uint16_t IOS_Write(IOS_HANDLE handle, const void* pData, std::uint16_t nrBytes,
                        std::uint32_t) {
  IDB_ASSERT(handle != IOS_H_KEYBOARD);
  switch (handle) {
    case IOS_H_UART_0:
    case IOS_H_UART_1:
      return ios_UartWrite(handle, pData, nrBytes);
    case IOS_H_NULL:
      return 0;
    default:
      IDB_ASSERT(ios_IsFileHandle(handle));
      return ios_FileWrite(handle, pData, nrBytes);
  }
}
