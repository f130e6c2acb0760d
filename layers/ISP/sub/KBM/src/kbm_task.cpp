// kbm_task.cpp - task "KBMKYPRC": the keyboard byte stream turned into key
// events.
//
// The task is the only reader of "KBDPIPE". It runs through five states:
// no key held, one key, a key pair, a letter key held (numeric mode off),
// and a wait for all keys up after a change it does not follow. Each state
// reads one byte with its own time-out; a time-out is a repeat of the held
// key, the end of a pending letter or a key time-out.
#include <array>

#include "idb.h"
#include "ios.h"
#include "ios_kbd.h"
#include "kbm_local.h"

namespace {

enum KBM_STATE : std::uint32_t {
  KBM_IDLE = 0,
  KBM_ONE_KEY = 1,
  KBM_TWO_KEYS = 2,
  KBM_ALPHA_KEY = 3,
  WAIT = 4,
};

constexpr std::uint8_t kSingle = 1;
constexpr std::uint8_t kPair = 0;

// What the task keeps between two reads.
struct KbmTask {
  std::uint32_t keyProcessingState = KBM_IDLE;
  std::uint8_t heldKey = KEY_NOKEY;
  std::uint16_t heldPair = 0;
  std::array<std::uint8_t, 2> keysArrived{KEY_NOKEY, KEY_NOKEY};
  std::uint8_t nrOfKeysArrived = 0;
  std::uint16_t repeatWaitMs = 0;
};

// One byte of the keyboard stream, or false when `timeoutMs` (0: no limit)
// passed without one.
bool kbm_Read(std::uint32_t timeoutMs, std::uint8_t& byte) {
  return IOS_Read(IOS_H_KEYBOARD, &byte, 1, timeoutMs) == 1;
}

// Reads the rest of a list up to IOS_KBD_KEYS_END, keeping the key codes
// (a wake-up byte inside the list is skipped).
void kbm_ReadList(KbmTask& task) {
  task.nrOfKeysArrived = 0;
  task.keysArrived = {KEY_NOKEY, KEY_NOKEY};
  for (;;) {
    std::uint8_t byte = 0;
    kbm_Read(0, byte);
    if (byte == IOS_KBD_KEYS_END) return;
    if (byte == IOS_KBD_SIGNAL) continue;
    IDB_ASSERT_MSG(task.nrOfKeysArrived < 2, "(nrOfKeysArrived <= 2)");
    task.keysArrived[task.nrOfKeysArrived++] = byte;
  }
}

// Reads and drops the rest of a list.
void kbm_SkipList() {
  std::uint8_t byte = 0;
  do {
    kbm_Read(0, byte);
  } while (byte != IOS_KBD_KEYS_END);
}

// Calls the key function if one is installed. Without one the event is
// dropped and the result 0 (no repeats: the next read waits for a change).
std::uint16_t kbm_CallKey(std::uint8_t kind, std::uint8_t data) {
  const KBM_KEY_FUNCTION function = kbm_Variables().keyFunction;
  return function ? function(kind, kSingle, data) : 0;
}

std::uint16_t kbm_CallPair(std::uint8_t kind, std::uint16_t pair) {
  const KBM_KEY_FUNCTION function = kbm_Variables().twoKeyFunction;
  return function ? function(kind, kPair, pair) : 0;
}

std::uint16_t kbm_Pair(std::uint8_t first, std::uint8_t second) {
  return static_cast<std::uint16_t>(first | (second << 8));
}

// A pending letter becomes final.
void kbm_AcceptLetter(KBM_VARIABLES& kbm) {
  kbm_CallKey(KBM_ALPHA_ACCEPTED, kbm.currentLetter);
}

void kbm_Idle(KbmTask& task) {
  KBM_VARIABLES& kbm = kbm_Variables();
  std::uint8_t byte = 0;
  if (!kbm_Read(kbm.alphaPending ? KBM_ALPHA_TIMEOUT_MS : kbm.keyTimeoutMs, byte)) {
    if (kbm.alphaPending) {
      kbm_AcceptLetter(kbm);
      kbm.lastAlphaKey = KEY_NOKEY;
      kbm.currentLetter = 0;
      kbm.alphaPending = 0;
    } else if (kbm.timeoutFunction) {
      kbm.timeoutFunction();
    }
    return;
  }
  switch (byte) {
    case IOS_KBD_TOO_MANY_KEYS:
      task.keyProcessingState = WAIT;
      return;
    case IOS_KBD_KNOB_LEFT:
    case IOS_KBD_KNOB_RIGHT: {
      kbm_ReadList(task);  // the step count: one press and release whatever it is
      const std::uint8_t key = byte == IOS_KBD_KNOB_LEFT ? KEY_LEFT : KEY_RIGHT;
      kbm_CallKey(KBM_KEY_PRESSED, key);
      kbm_CallKey(KBM_KEY_RELEASED, key);
      task.repeatWaitMs = 0;
      kbm.lastAlphaKey = KEY_NOKEY;
      kbm.alphaPending = 0;
      return;
    }
    case IOS_KBD_KEYS_BEGIN:
      break;
    default:  // IOS_KBD_ALL_RELEASED, IOS_KBD_SIGNAL and stray bytes
      return;
  }

  kbm_ReadList(task);
  const std::uint8_t first = task.keysArrived[0];
  int alphaIndex = kbm.numericMode == 0 ? kbm_AlphaKeyIndex(first) : -1;
  bool accepted = false;
  if (alphaIndex >= 0 && kbm.lastAlphaKey != KEY_NOKEY && kbm.lastAlphaKey != first) {
    // Another letter key: the pending letter is final. The receiver may
    // switch the keypad to digits on taking it (a dataset name's '.'): the
    // new key is then a plain key, as it is once the letter has timed out.
    kbm_AcceptLetter(kbm);
    accepted = true;
    if (kbm.numericMode != 0) alphaIndex = -1;
  }
  if (alphaIndex >= 0 && accepted) {
    // The new key starts with its first letter.
    kbm.currentLetter = kbm_NextAlphaChar(alphaIndex, 0);
    task.repeatWaitMs = kbm_CallKey(KBM_KEY_PRESSED, kbm.currentLetter);
    task.heldKey = first;
    task.keyProcessingState = KBM_ALPHA_KEY;
  } else if (alphaIndex >= 0) {
    // The same letter key again (or the first one): its next letter.
    if (kbm.lastAlphaKey == KEY_NOKEY) kbm.currentLetter = 0;
    kbm.currentLetter = kbm_NextAlphaChar(alphaIndex, kbm.currentLetter);
    task.repeatWaitMs = kbm_CallKey(KBM_KEY_PRESSED, kbm.currentLetter);
    task.heldKey = first;
    task.keyProcessingState = KBM_ALPHA_KEY;
  } else if (task.nrOfKeysArrived == 2) {
    task.heldPair = kbm_Pair(first, task.keysArrived[1]);
    task.repeatWaitMs = kbm_CallPair(KBM_KEY_PRESSED, task.heldPair);
    task.keyProcessingState = KBM_TWO_KEYS;
  } else {
    task.heldKey = first;
    task.repeatWaitMs = kbm_CallKey(KBM_KEY_PRESSED, first);
    kbm.lastAlphaKey = KEY_NOKEY;
    task.keyProcessingState = KBM_ONE_KEY;
  }
  kbm.alphaPending = 0;
}

void kbm_OneKey(KbmTask& task) {
  std::uint8_t byte = 0;
  if (!kbm_Read(task.repeatWaitMs, byte)) {
    task.repeatWaitMs = kbm_CallKey(KBM_KEY_REPEATED, task.heldKey);
    return;
  }
  switch (byte) {
    case IOS_KBD_KEYS_BEGIN: {  // a second key joined
      kbm_ReadList(task);
      kbm_CallKey(KBM_KEY_RELEASED, task.heldKey);
      const std::uint8_t other =
          task.keysArrived[0] == task.heldKey ? task.keysArrived[1] : task.keysArrived[0];
      task.heldPair = kbm_Pair(task.heldKey, other);
      task.repeatWaitMs = kbm_CallPair(KBM_KEY_PRESSED, task.heldPair);
      task.keyProcessingState = KBM_TWO_KEYS;
      return;
    }
    case IOS_KBD_TOO_MANY_KEYS:
      task.keyProcessingState = WAIT;
      return;
    case IOS_KBD_ALL_RELEASED:
      task.repeatWaitMs = kbm_CallKey(KBM_KEY_RELEASED, task.heldKey);
      task.keyProcessingState = KBM_IDLE;
      return;
    default:
      return;
  }
}

void kbm_TwoKeys(KbmTask& task) {
  std::uint8_t byte = 0;
  if (!kbm_Read(task.repeatWaitMs, byte)) {
    task.repeatWaitMs = kbm_CallPair(KBM_KEY_REPEATED, task.heldPair);
    return;
  }
  switch (byte) {
    case IOS_KBD_KEYS_BEGIN:  // one of the two was released
      kbm_ReadList(task);
      kbm_CallPair(KBM_KEY_RELEASED, task.heldPair);
      task.keyProcessingState = WAIT;
      return;
    case IOS_KBD_TOO_MANY_KEYS:
      kbm_CallPair(KBM_KEY_RELEASED, task.heldPair);
      task.keyProcessingState = WAIT;
      return;
    case IOS_KBD_ALL_RELEASED:
      kbm_CallPair(KBM_KEY_RELEASED, task.heldPair);
      task.keyProcessingState = KBM_IDLE;
      return;
    default:
      return;
  }
}

void kbm_AlphaKey(KbmTask& task) {
  KBM_VARIABLES& kbm = kbm_Variables();
  std::uint8_t byte = 0;
  if (!kbm_Read(task.repeatWaitMs, byte)) {
    // Holding the key cycles through its letters at the receiver's pace.
    kbm.currentLetter = kbm_NextAlphaChar(kbm_AlphaKeyIndex(task.heldKey), kbm.currentLetter);
    task.repeatWaitMs = kbm_CallKey(KBM_KEY_REPEATED, kbm.currentLetter);
    return;
  }
  switch (byte) {
    case IOS_KBD_KEYS_BEGIN:  // the rest of the list is dropped in WAIT
    case IOS_KBD_TOO_MANY_KEYS:
      task.keyProcessingState = WAIT;
      return;
    case IOS_KBD_ALL_RELEASED:
      task.repeatWaitMs = kbm_CallKey(KBM_KEY_RELEASED, kbm.currentLetter);
      kbm.lastAlphaKey = task.heldKey;
      kbm.alphaPending = 1;
      task.keyProcessingState = KBM_IDLE;
      return;
    default:
      return;
  }
}

// Nothing is reported until every key is up.
void kbm_Wait(KbmTask& task) {
  std::uint8_t byte = 0;
  kbm_Read(0, byte);
  if (byte == IOS_KBD_KEYS_BEGIN) {
    kbm_SkipList();
  } else if (byte == IOS_KBD_ALL_RELEASED) {
    task.keyProcessingState = KBM_IDLE;
  }
}

}  // namespace

void kbm_KeyProcessingTask(std::uint32_t, std::uint32_t) {
  KbmTask task;
  for (;;) {
    IDB_ASSERT_MSG(task.keyProcessingState <= WAIT, "keyProcessingState <= WAIT");
    switch (task.keyProcessingState) {
      case KBM_IDLE:
        kbm_Idle(task);
        break;
      case KBM_ONE_KEY:
        kbm_OneKey(task);
        break;
      case KBM_TWO_KEYS:
        kbm_TwoKeys(task);
        break;
      case KBM_ALPHA_KEY:
        kbm_AlphaKey(task);
        break;
      default:
        kbm_Wait(task);
        break;
    }
  }
}
