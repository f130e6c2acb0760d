// ios_local.h - what the files of the IOS sub share.
#pragma once

#include <cstdint>

#include "idb.h"
#include "ios.h"
#include "krn.h"

// Trace code of the IOS sub's trace lines.
inline constexpr IDB_TRACE_CODE ios_TRACE_CODE = 0x1500;

// Last status words (ios_device.cpp). Handles without a word are ignored.
void ios_SetStatus(IOS_HANDLE handle, IOS_STATUS status);
void ios_ClearAllStatus();
// The word as it stands, without clearing it.
IOS_STATUS ios_PeekStatus(IOS_HANDLE handle);

// Keyboard scan (ios_kbd.cpp).
void ios_KbdInit();
void ios_KbdStartup();
std::uint16_t ios_KbdRead(void* pData, std::uint32_t timeoutMs);
// "KBDPIPE" itself, for the test commands and the tests that read it
// without waiting.
KRN_PIPE* ios_KbdPipe();

// File systems (ios_fs*.cpp).
void ios_FsInit();
// Sets up "FLASH" and loads its host mirror.
void ios_FsStartup();
bool ios_IsFileHandle(IOS_HANDLE handle);
std::uint16_t ios_FileRead(IOS_HANDLE hFile, void* pData, std::uint16_t nrBytes);
std::uint16_t ios_FileWrite(IOS_HANDLE hFile, const void* pData, std::uint16_t nrBytes);
