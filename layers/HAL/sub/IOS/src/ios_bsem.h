// ios_bsem.h - binary semaphores and the send lock of IOS.
//
// Up to 32 binary semaphores share the event group "IOS_EGRP": semaphore h
// (1 to 32) is flag h - 1. The send lock, kernel semaphore "IOS_Lock",
// makes a framed message on a serial port atomic. Both are offered to the
// other layers; their kernel objects are created at start-up.
#pragma once

#include <cstdint>

#include "ios.h"
#include "kvx_types.h"

inline constexpr std::uint8_t IOS_NR_OF_BSEMAPHORES = 32;
inline constexpr std::uint8_t IOS_BSEM_INVALID_HANDLE = 0;

// Controls of IOS_ControlBSemaphore.
inline constexpr std::uint8_t IOS_WAIT = 0;           // wait until set, leave it set
inline constexpr std::uint8_t IOS_WAIT_AND_TAKE = 1;  // wait until set, clear it
inline constexpr std::uint8_t IOS_SIGNAL = 2;         // set it

// The lowest free semaphore (1 to 32), or 0 when all are taken.
std::uint8_t IOS_CreateBSemaphore();
// Waits (`suspend` kernel ticks, KRN_SUSPEND or KRN_NO_SUSPEND) or signals;
// returns the kernel status.
STATUS IOS_ControlBSemaphore(std::uint8_t hBSemaphore, std::uint8_t control, UNSIGNED suspend);
// Frees the semaphore; returns the mask of those still allocated.
std::uint32_t IOS_DestroyBSemaphore(std::uint8_t hBSemaphore);

// Writes start byte, `length` bytes of `pData` and end byte under the send
// lock (waiting without limit); returns the count of the last write.
// Before the kernel has finished initialising, writes without the lock.
std::uint16_t IOS_SendFramed(IOS_HANDLE handle, std::uint8_t startByte, const void* pData,
                             std::uint16_t length, std::uint8_t endByte);
// Writes one byte the same way.
std::uint16_t IOS_SendByte(IOS_HANDLE handle, std::uint8_t byte);

// Step of the IOS startup routine: creates "IOS_EGRP" and "IOS_Lock" and
// checks that a settings record is in use.
void ios_SyncStartup();
// The send lock (created by ios_SyncStartup).
extern KRN_SEMAPHORE ios_SendLock;
