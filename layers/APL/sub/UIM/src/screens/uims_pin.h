// uims_pin.h - the PIN code screen: the unlock box of the PIN page and its
// two warning lines, and the setup's boxes that switch the PIN lock on and
// off and change the PIN, each confirmed with the current PIN.
//
// The PIN, its check and the attempts belong to the system setup; this
// screen keeps only the new PIN between its entry and its confirmation,
// wiped as soon as it is no longer needed.
#pragma once

#include <cstddef>

// The boxes' callbacks: the digits entered, terminated.
void uims_PinUnlockEntered(const char* pDigits);      // 466 "PIN code:"
void uims_PinOldEntered(const char* pDigits);         // 469 "Old PIN code:"
void uims_PinNewEntered(const char* pDigits);         // 467 "New PIN code:"
void uims_PinConfirmNewEntered(const char* pDigits);  // 471 "Confirm PIN code:"
void uims_PinConfirmOnEntered(const char* pDigits);   // 470 "Confirm PIN code:"
void uims_PinConfirmOffEntered(const char* pDigits);  // 468 "Confirm PIN code:"

// The PIN page's lines: 499 "Wrong PIN code" and 489 the attempts left,
// each blank while all attempts are left.
std::size_t uims_PinGetWrongText(char* pBuffer, std::size_t capacity);
std::size_t uims_PinGetAttemptsText(char* pBuffer, std::size_t capacity);

// Wipes the new PIN kept for its confirmation (the power-off).
void uims_PinForgetNewPin();
