// uims_pin.cpp - the PIN code screen (uims_pin.h).
#include "uims_pin.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string.h>  // explicit_bzero

#include "idb.h"
#include "isc.h"
#include "uim_setup.h"

namespace {

// Acts on the digits entered in the PIN boxes: unlocking, changing the PIN, and switching the
// protection on or off. A change runs through three handlers in order, old PIN, new PIN and
// confirmation, with the candidate held in sNewPin between the last two. An all-zero sNewPin means
// that no candidate is waiting. The text getters show the failed attempts of the unlock entry.
constexpr UIR_HANDLE kNewPinBox = 467;
constexpr UIR_HANDLE kConfirmNewPinBox = 471;
constexpr UIR_HANDLE kMsgPincodeAccepted = 453;
constexpr UIR_HANDLE kMsgPincodeActivated = 454;
constexpr UIR_HANDLE kMsgPincodeOff = 455;
constexpr UIR_HANDLE kMsgPincodeError = 456;
// As wide as the longest line they replace.
constexpr std::size_t kNrOfBlanks = 29;

// The new PIN between its entry and its confirmation; written under
// "ISM_Sema".
std::array<char, ISC_PIN_CODE_SIZE> sNewPin{};

// explicit_bzero is used because a compiler may drop a plain memset whose result is not read
// again.
void WipeNewPin() { explicit_bzero(sNewPin.data(), sNewPin.size()); }

// The current soft key stays selected while the next box replaces this one.
void OpenNext(UIR_HANDLE hBox) {
  UIM_SetSelectedButton(UIM_GetSelectedButton());
  UIM_SetEntryObject(hBox);
}

// True while no attempt is used up; both text getters then write blanks over the earlier message.
bool AllAttemptsLeft() { return ISC_GetPinAttemptsLeft() >= ISC_PIN_ATTEMPTS; }

std::size_t PutBlanks(char* p, std::size_t capacity) {
  IDB_ASSERT_MSG(p != nullptr, "p != 0");
  IDB_ASSERT_MSG(capacity > kNrOfBlanks, "capacity > 29");
  std::memset(p, ' ', kNrOfBlanks);
  p[kNrOfBlanks] = '\0';
  // The terminator is not counted, hence the need for at least 30 bytes.
  return kNrOfBlanks;
}

}  // namespace

void uims_PinUnlockEntered(const char* pDigits) {
  if (ISC_CheckPinCode(pDigits)) {
    ISC_ResetPinAttempts();
    UIM_SetMainState(UIM_MAIN_STATE_NORMAL);
  } else {
    ISC_DecrementPinAttempts();
  }
  // Sent after a right and a wrong PIN alike, once the attempts and the main state have their new
  // values.
  ISM_Notify(UIM_GetLiveFocusReport());
}

void uims_PinOldEntered(const char* pDigits) {
  // Starting a change drops a candidate left from an earlier one that was never confirmed.
  WipeNewPin();
  if (ISC_CheckPinCode(pDigits)) {
    OpenNext(kNewPinBox);
  } else {
    UIM_SetShortMessage(kMsgPincodeError);
  }
}

void uims_PinNewEntered(const char* pDigits) {
  IDB_ASSERT_MSG(pDigits != nullptr, "p != 0");
  WipeNewPin();
  // The wipe just before supplies the terminator, since strncpy adds none when the digits fill the
  // space it is given.
  std::strncpy(sNewPin.data(), pDigits, sNewPin.size() - 1);
  OpenNext(kConfirmNewPinBox);
}

void uims_PinConfirmNewEntered(const char* pDigits) {
  IDB_ASSERT_MSG(pDigits != nullptr, "p != 0");
  // The first test stops an empty entry from matching a wiped candidate.
  const bool same = sNewPin[0] != '\0' && std::strncmp(pDigits, sNewPin.data(), sNewPin.size()) == 0;
  if (same) {
    ISC_SetPinCode(sNewPin.data());
    UIM_SetShortMessage(kMsgPincodeAccepted);
  } else {
    UIM_SetShortMessage(kMsgPincodeError);
  }
  // Must follow ISC_SetPinCode, which reads the candidate. After a mismatch the new PIN has to be
  // entered again, as a repeated confirmation finds nothing to match.
  WipeNewPin();
}

// The current PIN must be given again before protection goes on; a wrong one changes nothing but
// the message.
void uims_PinConfirmOnEntered(const char* pDigits) {
  if (ISC_CheckPinCode(pDigits)) {
    ISC_EnablePinProtection();
    UIM_SetShortMessage(kMsgPincodeActivated);
  } else {
    UIM_SetShortMessage(kMsgPincodeError);
  }
}

void uims_PinConfirmOffEntered(const char* pDigits) {
  if (ISC_CheckPinCode(pDigits)) {
    ISC_DisablePinProtection();
    UIM_SetShortMessage(kMsgPincodeOff);
  } else {
    UIM_SetShortMessage(kMsgPincodeError);
  }
}

std::size_t uims_PinGetWrongText(char* p, std::size_t capacity) {
  if (AllAttemptsLeft()) return PutBlanks(p, capacity);
  IDB_ASSERT_MSG(p != nullptr, "p != 0");
  const int length = std::snprintf(p, capacity, "%s", "Wrong PIN code");
  return length > 0 ? static_cast<std::size_t>(length) : 0;
}

std::size_t uims_PinGetAttemptsText(char* p, std::size_t capacity) {
  if (AllAttemptsLeft()) return PutBlanks(p, capacity);
  IDB_ASSERT_MSG(p != nullptr, "p != 0");
  const int length =
      std::snprintf(p, capacity, "(attempts left: %d)", static_cast<int>(ISC_GetPinAttemptsLeft()));
  return length > 0 ? static_cast<std::size_t>(length) : 0;
}

// Lets other modules drop a waiting candidate; a confirmation after this fails until a new PIN is
// entered.
void uims_PinForgetNewPin() { WipeNewPin(); }
