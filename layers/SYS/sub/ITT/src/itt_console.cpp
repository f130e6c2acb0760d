// itt_console.cpp - the console line that the host hands in.
//
// The host's console thread calls in while it holds the kernel's processor,
// and the interpreter reads while it runs as a task: only one of them runs
// at a time, so the buffer needs no lock.
#include <array>
#include <cstring>

#include "itt_local.h"

namespace {

std::array<char, ITT_LINE_SIZE> sConsoleLine{};
std::size_t sConsoleIndex = 0;
bool sLineReady = false;
bool sInputEnded = false;
bool sKeyArrived = false;

}  // namespace

int ITT_PutInputChar(char ch) {
  if (sLineReady) {
    return 1;
  }
  sKeyArrived = true;
  switch (ch) {
    case '\b':
      if (sConsoleIndex > 0) {
        --sConsoleIndex;
      }
      break;
    case '\n':
      break;
    case '\r':
      sLineReady = true;
      break;
    default:
      if (sConsoleIndex < sConsoleLine.size() - 1) {
        sConsoleLine[sConsoleIndex++] = ch;
      }
      break;
  }
  return 0;
}

int ITT_PutInputLineEnd() { return ITT_PutInputChar('\r'); }

void ITT_CloseInput() {
  sInputEnded = true;
  sKeyArrived = true;
}

bool itt_InputEnded() { return sInputEnded && !sLineReady; }

bool itt_TakeKey() {
  const bool arrived = sKeyArrived;
  sKeyArrived = false;
  return arrived;
}

void itt_ResetConsole() {
  sConsoleIndex = 0;
  sLineReady = false;
  sInputEnded = false;
  sKeyArrived = false;
}

int itt_ReadConsoleLine(char* pBuffer) {
  for (;;) {
    if (sLineReady) {
      std::memcpy(pBuffer, sConsoleLine.data(), sConsoleIndex);
      pBuffer[sConsoleIndex] = '\0';
      sConsoleIndex = 0;
      sLineReady = false;
      return 0;
    }
    if (sInputEnded) {
      // A last line without its line end still counts.
      if (sConsoleIndex > 0) {
        sLineReady = true;
        continue;
      }
      return 1;
    }
    KRN_Sleep(1);
  }
}
