// ios_kbd.h - the key codes and the keyboard scan.
//
// The front panel is a matrix of 7 rows by 8 columns of keys plus a rotary
// knob. The scan keeps an image of the matrix, turns every change of the
// held keys or of the knob into a short message of bytes and writes them,
// one byte per message and never waiting, into the kernel pipe "KBDPIPE"
// (5 bytes), which the key processing reads through IOS_Read on
// IOS_H_KEYBOARD. In the simulator "KEY_TASK" writes the matrix image from
// the key ring and scans after each event; the application timer "KBDSCAN"
// scans every 3 ticks until five scans in a row found nothing to do.
#pragma once

#include <cstdint>

// One byte per front-panel key. The sign, dot and digit keys carry their
// characters; KEY_LEFT and KEY_RIGHT are the rotary knob's two directions.
enum KEY_CODE : std::uint8_t {
  KEY_ONOFF = 0,
  KEY_AMPT = 1,
  KEY_SPAN = 2,
  KEY_FREQ = 3,
  KEY_BW = 4,
  KEY_SWEEP = 5,
  KEY_TRACE = 6,
  KEY_MEAS = 7,
  KEY_MKR = 8,
  KEY_SAVE = 9,
  KEY_SETUP = 10,
  KEY_STATUS = 11,
  KEY_PRESET = 12,
  KEY_BACK = 13,
  KEY_CANCEL = 14,
  KEY_ENTER = 15,
  KEY_LEFT = 16,
  KEY_RIGHT = 17,
  KEY_UP = 18,
  KEY_DOWN = 19,
  KEY_UNIT1 = 20,
  KEY_UNIT2 = 21,
  KEY_UNIT3 = 22,
  KEY_UNIT4 = 23,
  KEY_F1 = 24,
  KEY_F2 = 25,
  KEY_F3 = 26,
  KEY_F4 = 27,
  KEY_F5 = 28,
  KEY_SIGN = 45,  // '-'
  KEY_DOT = 46,   // '.'
  KEY_0 = 48,
  KEY_1 = 49,
  KEY_2 = 50,
  KEY_3 = 51,
  KEY_4 = 52,
  KEY_5 = 53,
  KEY_6 = 54,
  KEY_7 = 55,
  KEY_8 = 56,
  KEY_9 = 57,
  KEY_MAX = 58,  // one past the last code
  KEY_NOKEY = 255,
};

// The byte stream of "KBDPIPE".
inline constexpr std::uint8_t IOS_KBD_KEYS_BEGIN = 128;     // 1 or 2 key codes and KEYS_END follow
inline constexpr std::uint8_t IOS_KBD_TOO_MANY_KEYS = 129;  // more than two keys are held
inline constexpr std::uint8_t IOS_KBD_ALL_RELEASED = 130;
inline constexpr std::uint8_t IOS_KBD_KEYS_END = 131;
inline constexpr std::uint8_t IOS_KBD_KNOB_LEFT = 132;   // a step count and KEYS_END follow
inline constexpr std::uint8_t IOS_KBD_KNOB_RIGHT = 133;  // a step count and KEYS_END follow
inline constexpr std::uint8_t IOS_KBD_SIGNAL = 134;      // no key event: wakes the reader

inline constexpr std::uint8_t IOS_KBD_NR_OF_ROWS = 7;
inline constexpr std::uint8_t IOS_KBD_NR_OF_COLUMNS = 8;
inline constexpr std::uint32_t IOS_KBD_PIPE_SIZE = 5;

// 1 while a PIN is typed: the keyboard read's trace line then leaves out
// the key data; 0 traces it again.
void IOS_HideKeyDataInTrace(std::uint8_t hide);

// Sets (pressed 1) or clears (0) a key in the matrix image. KEY_LEFT and
// KEY_RIGHT pressed mark the knob as moved in that direction, released
// clear the mark; a code not in the matrix is ignored.
void IOS_SetKeyState(std::uint8_t keyCode, std::uint8_t pressed);

// One scan: writes the message for what changed since the last one.
// Returns 1 when nothing is held and nothing was pending, else 0.
std::uint8_t IOS_ScanKeyboard();

// Makes the next scan write IOS_KBD_SIGNAL and starts the "KBDSCAN" timer
// again.
void IOS_SignalKeyboardReaders();

// The matrix bit of a matrix key; 0 for any other code.
std::uint8_t IOS_IsKeyPressed(std::uint8_t keyCode);
// The lowest held key code, KEY_NOKEY when none is held.
std::uint8_t IOS_GetPressedKey();
// True for KEY_LEFT, KEY_RIGHT and every key of the matrix.
bool IOS_IsKeyCode(std::uint8_t keyCode);
