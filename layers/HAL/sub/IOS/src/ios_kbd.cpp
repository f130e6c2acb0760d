// ios_kbd.cpp - the keyboard scan: matrix image, scan, "KBDPIPE" and the
// "KBDSCAN" timer.
//
// Scans run in "KEY_TASK", in the "KBDSCAN" timer routine and in test
// commands; the kernel runs one of them at a time and a scan makes no call
// that waits, so the scan state needs no lock.
#include "ios_kbd.h"
#include "ios_kbd_pipe.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "drv_keys.h"
#include "idb.h"
#include "ios.h"
#include "ios_local.h"
#include "krn.h"

namespace {

constexpr UNSIGNED kScanPeriodTicks = 3;
constexpr std::uint8_t kIdleScansBeforeStop = 4;  // the timer stops after the fifth
constexpr std::uint8_t kColumnKeysMask = 0x7F;    // columns 0 to 6; column 7 holds no key
constexpr std::uint8_t kKnobMovedBit = 0x80;      // bit 7 of row 0
constexpr std::uint8_t kKnobStep = 2;

// Key code of every matrix position; columns 6 and 7 hold no key.
constexpr std::array<std::array<std::uint8_t, IOS_KBD_NR_OF_COLUMNS>, IOS_KBD_NR_OF_ROWS> kMatrix =
    {{
        {KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_SETUP, KEY_NOKEY, KEY_NOKEY},
        {KEY_BW, KEY_SWEEP, KEY_TRACE, KEY_MEAS, KEY_MKR, KEY_SAVE, KEY_NOKEY, KEY_NOKEY},
        {KEY_FREQ, KEY_1, KEY_2, KEY_3, KEY_UNIT1, KEY_STATUS, KEY_NOKEY, KEY_NOKEY},
        {KEY_SPAN, KEY_4, KEY_5, KEY_6, KEY_UNIT2, KEY_NOKEY, KEY_NOKEY, KEY_NOKEY},
        {KEY_AMPT, KEY_7, KEY_8, KEY_9, KEY_UNIT3, KEY_NOKEY, KEY_NOKEY, KEY_NOKEY},
        {KEY_NOKEY, KEY_SIGN, KEY_0, KEY_DOT, KEY_UNIT4, KEY_PRESET, KEY_NOKEY, KEY_NOKEY},
        {KEY_ONOFF, KEY_BACK, KEY_CANCEL, KEY_ENTER, KEY_DOWN, KEY_UP, KEY_NOKEY, KEY_NOKEY},
    }};

struct ios_KbdState {
  std::array<std::uint8_t, IOS_KBD_NR_OF_ROWS> matrix;  // bit c: column c held
  bool knobRight;
  bool knobLeft;
  std::uint8_t knobPosition;
  std::uint8_t newKnobPosition;
  std::uint8_t heldCount;  // held keys at the last report
  bool tooMany;            // IOS_KBD_TOO_MANY_KEYS sent for the current state
  bool releasePending;
  bool signalPending;
  std::uint8_t idleCount;
};

ios_KbdState sKbd{};
// Set by the user interface while a PIN code box is open; read by the key
// processing task's reads (one firmware thread runs at a time).
std::uint8_t sHideKeyData = 0;
KRN_PIPE sKbdPipe{};
std::array<std::uint8_t, IOS_KBD_PIPE_SIZE> sKbdPipeBuffer{};
KRN_TIMER sKbdTimer{};

// Row and column of a matrix key; false for any other code.
bool ios_FindKey(std::uint8_t keyCode, std::uint8_t* pRow, std::uint8_t* pColumn) {
  if (keyCode == KEY_NOKEY) return false;
  for (std::uint8_t row = 0; row < IOS_KBD_NR_OF_ROWS; ++row) {
    for (std::uint8_t column = 0; column < IOS_KBD_NR_OF_COLUMNS; ++column) {
      if (kMatrix[row][column] == keyCode) {
        *pRow = row;
        *pColumn = column;
        return true;
      }
    }
  }
  return false;
}

UNSIGNED ios_PipeFree() {
  UNSIGNED available = 0;
  if (KRN_PipeInformation(&sKbdPipe, nullptr, nullptr, nullptr, &available, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr) != KRN_SUCCESS) {
    return 0;
  }
  return available;
}

// Writes one byte without waiting; false when it does not fit.
bool ios_PipeWrite(std::uint8_t byte) {
  return KRN_SendToPipe(&sKbdPipe, &byte, 1, KRN_NO_SUSPEND) == KRN_SUCCESS;
}

std::uint8_t ios_CountHeldKeys() {
  std::uint8_t count = 0;
  for (std::uint8_t bits : sKbd.matrix) {
    bits &= kColumnKeysMask;
    for (; bits != 0; bits &= static_cast<std::uint8_t>(bits - 1)) ++count;
  }
  return count;
}

void ios_ScanKnob() {
  if (sKbd.heldCount != 0) {
    ios_PipeWrite(IOS_KBD_ALL_RELEASED);
    sKbd.heldCount = 0;
  }
  if (!sKbd.knobRight) {
    sKbd.newKnobPosition = static_cast<std::uint8_t>(sKbd.knobPosition - kKnobStep);
    sKbd.matrix[0] &= static_cast<std::uint8_t>(~kKnobMovedBit);
    sKbd.knobLeft = false;
  } else if (!sKbd.knobLeft) {
    sKbd.newKnobPosition = static_cast<std::uint8_t>(sKbd.knobPosition + kKnobStep);
    sKbd.matrix[0] &= static_cast<std::uint8_t>(~kKnobMovedBit);
    sKbd.knobRight = false;
  }
  const auto delta = static_cast<std::uint8_t>(sKbd.newKnobPosition - sKbd.knobPosition);
  const bool left = (delta & 0x80) != 0;
  const std::uint8_t code = left ? IOS_KBD_KNOB_LEFT : IOS_KBD_KNOB_RIGHT;
  const auto count = static_cast<std::uint8_t>(left ? 256 - delta : delta);
  if (count > 1) {
    // A knob message is written whole or not at all, and only into an
    // empty pipe; the position moves on either way.
    if (ios_PipeFree() == IOS_KBD_PIPE_SIZE) {
      ios_PipeWrite(code);
      ios_PipeWrite(count);
      ios_PipeWrite(IOS_KBD_KEYS_END);
    }
    sKbd.knobPosition = sKbd.newKnobPosition;
  }
}

// Writes the pending bytes; false when one still does not fit.
bool ios_WritePending(bool* pWrote) {
  if (sKbd.releasePending) {
    if (!ios_PipeWrite(IOS_KBD_ALL_RELEASED)) return false;
    sKbd.releasePending = false;
    *pWrote = true;
  }
  if (sKbd.signalPending) {
    if (!ios_PipeWrite(IOS_KBD_SIGNAL)) return false;
    sKbd.signalPending = false;
    *pWrote = true;
  }
  return true;
}

void ios_WriteKeyList(std::uint8_t count) {
  if (ios_PipeFree() < static_cast<UNSIGNED>(count) + 2u) {
    sKbd.releasePending = true;
    return;
  }
  ios_PipeWrite(IOS_KBD_KEYS_BEGIN);
  for (std::uint8_t row = 0; row < IOS_KBD_NR_OF_ROWS; ++row) {
    for (std::uint8_t column = 0; column < IOS_KBD_NR_OF_COLUMNS - 1; ++column) {
      if ((sKbd.matrix[row] & (1u << column)) == 0) continue;
      const std::uint8_t keycode = kMatrix[row][column];
      IDB_ASSERT(keycode != KEY_NOKEY);
      ios_PipeWrite(keycode);
    }
  }
  ios_PipeWrite(IOS_KBD_KEYS_END);
}

// One step of the "KBDSCAN" timer.
void ios_ScanTimerStep(UNSIGNED) {
  if (IOS_ScanKeyboard() == 0) {
    sKbd.idleCount = 0;
    return;
  }
  ++sKbd.idleCount;
  if (sKbd.idleCount > kIdleScansBeforeStop) {
    KRN_ControlTimer(&sKbdTimer, KRN_DISABLE_TIMER);
    DRV_KeySelectRow(DRV_ROW_ALL);
    DRV_KeyEnableInterrupt(1);
  }
}

}  // namespace

void IOS_SetKeyState(std::uint8_t keyCode, std::uint8_t pressed) {
  if (keyCode == KEY_RIGHT || keyCode == KEY_LEFT) {
    if (pressed != 0) {
      sKbd.matrix[0] |= kKnobMovedBit;
      sKbd.knobRight = keyCode == KEY_RIGHT;
      sKbd.knobLeft = keyCode == KEY_LEFT;
    } else {
      sKbd.matrix[0] &= static_cast<std::uint8_t>(~kKnobMovedBit);
      sKbd.knobRight = false;
      sKbd.knobLeft = false;
    }
    return;
  }
  std::uint8_t row = 0;
  std::uint8_t column = 0;
  if (!ios_FindKey(keyCode, &row, &column)) return;
  if (pressed != 0) {
    sKbd.matrix[row] |= static_cast<std::uint8_t>(1u << column);
  } else {
    sKbd.matrix[row] &= static_cast<std::uint8_t>(~(1u << column));
  }
}

std::uint8_t IOS_ScanKeyboard() {
  if ((sKbd.matrix[0] & kKnobMovedBit) != 0) {
    ios_ScanKnob();
    return 0;
  }
  bool wrotePending = false;
  if (!ios_WritePending(&wrotePending)) return 0;

  const std::uint8_t held = ios_CountHeldKeys();
  if (held == sKbd.heldCount) {
    return (held == 0 && !wrotePending) ? 1 : 0;
  }
  sKbd.heldCount = held;
  if (held > 2) {
    if (!sKbd.tooMany) {
      sKbd.tooMany = true;
      if (!ios_PipeWrite(IOS_KBD_TOO_MANY_KEYS)) sKbd.releasePending = true;
    }
    return 0;
  }
  sKbd.tooMany = false;
  if (held == 0) {
    if (!ios_PipeWrite(IOS_KBD_ALL_RELEASED)) {
      sKbd.releasePending = true;
      return 0;
    }
    return wrotePending ? 0 : 1;
  }
  ios_WriteKeyList(held);
  return 0;
}

void IOS_SignalKeyboardReaders() {
  // Outside the start-up the caller is a task: it keeps the processor until
  // the timer runs again, so no scan sees half of the change.
  const bool inTask = KRN_Initialize_State == KRN_END_INITIALIZE && KRN_CurrentTask() != nullptr;
  const OPTION oldPreemption = inTask ? KRN_ChangePreemption(KRN_DISABLE_PREEMPT) : 0;
  DRV_KeyEnableInterrupt(0);
  DRV_KeySelectRow(DRV_ROW_NONE);
  sKbd.signalPending = true;
  sKbd.idleCount = 0;
  KRN_ControlTimer(&sKbdTimer, KRN_ENABLE_TIMER);
  if (inTask) KRN_ChangePreemption(oldPreemption);
}

std::uint8_t IOS_IsKeyPressed(std::uint8_t keyCode) {
  std::uint8_t row = 0;
  std::uint8_t column = 0;
  if (!ios_FindKey(keyCode, &row, &column)) return 0;
  return (sKbd.matrix[row] >> column) & 1u;
}

std::uint8_t IOS_GetPressedKey() {
  for (std::uint8_t code = 0; code < KEY_MAX; ++code) {
    if (IOS_IsKeyPressed(code) != 0) return code;
  }
  return KEY_NOKEY;
}

bool IOS_IsKeyCode(std::uint8_t keyCode) {
  std::uint8_t row = 0;
  std::uint8_t column = 0;
  return keyCode == KEY_LEFT || keyCode == KEY_RIGHT || ios_FindKey(keyCode, &row, &column);
}

// ---------------------------------------------------------------------------

void ios_KbdInit() {
  sKbd = ios_KbdState{};
  sHideKeyData = 0;
}

void IOS_HideKeyDataInTrace(std::uint8_t hide) { sHideKeyData = hide; }

void ios_KbdStartup() {
  STATUS status = KRN_CreatePipe(&sKbdPipe, "KBDPIPE", sKbdPipeBuffer.data(), IOS_KBD_PIPE_SIZE,
                                 KRN_FIXED_SIZE, 1, KRN_FIFO);
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "status== (STATUS)KRN_SUCCESS");
  status = KRN_CreateTimer(&sKbdTimer, "KBDSCAN", ios_ScanTimerStep, 0, kScanPeriodTicks,
                           kScanPeriodTicks, KRN_ENABLE_TIMER);
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "status== (STATUS)KRN_SUCCESS");
}

KRN_PIPE* ios_KbdPipe() { return &sKbdPipe; }

bool IOS_IsKeyboardPipeEmpty() { return ios_PipeFree() == IOS_KBD_PIPE_SIZE; }

std::uint16_t ios_KbdRead(void* pData, std::uint32_t timeoutMs) {
  IDB_ASSERT(pData != NULL);
  UNSIGNED suspend = KRN_SUSPEND;
  if (timeoutMs != 0) {
    const std::uint64_t ticks = static_cast<std::uint64_t>(timeoutMs) * 50u / 1000u;
    suspend = ticks == 0 ? 1u : static_cast<UNSIGNED>(ticks);
  }
  std::uint8_t byte = 0;
  UNSIGNED actual = 0;
  const STATUS status = KRN_ReceiveFromPipe(&sKbdPipe, &byte, 1, &actual, suspend);
  if (status == KRN_TIMEOUT) {
    IDB_TRACE_LINE(ios_TRACE_CODE, "READ KEYBOARD. TIMEOUT");
    return 0;
  }
  IDB_ASSERT(status == KRN_SUCCESS);
  *static_cast<std::uint8_t*>(pData) = byte;
  if (sHideKeyData) {
    IDB_TRACE_LINE(ios_TRACE_CODE, "READ KEYBOARD.");
  } else {
    IDB_TRACE_LINE(ios_TRACE_CODE, "READ KEYBOARD. DATA = %u", static_cast<unsigned>(byte));
  }
  return 1;
}
