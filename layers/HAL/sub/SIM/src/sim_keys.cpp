// sim_keys.cpp - the key ring and "KEY_TASK".
//
// The window thread writes the ring while it holds the kernel's processor
// (KRN_OutsideSection) and "KEY_TASK" reads it while it runs, so the two
// never touch it at the same moment; the indices are atomics all the same,
// one writer each (write index: window thread; read index: "KEY_TASK"), and
// an entry is complete before the write index moves past it.
#include "sim_keys.h"

#include <array>
#include <atomic>
#include <cstring>

#include "idb.h"
#include "ios_kbd.h"
#include "ios_kbd_pipe.h"
#include "krn.h"
#include "sim_window_local.h"

namespace {

constexpr UNSIGNED kKeyTaskStackSize = 61440;
constexpr std::size_t kStackFillSize = 4096;
constexpr std::uint8_t kStackFill = 0x53;  // 'S', what the stack check looks for
constexpr OPTION kKeyTaskPriority = 2;
// The scan writes a knob step's message only into an empty "KBDPIPE" and
// drops it otherwise; a key list that does not fit is replaced by a later
// "all released", so a press released before the pipe has room is lost.
// The key processing needs a few ticks for each knob step. So that notches
// turned faster than that are not lost, nor a click that follows them, an
// entry at the head of the ring waits there until the pipe is empty, at
// most this many ticks (1 s), after which the scan's rule applies as
// before. Entries leave the ring in order, so every press and release comes
// after the notches before it. A reader that took nothing for a whole hold
// is stalled: until the pipe is empty again, entries go to the scan at
// once rather than a second each.
constexpr std::uint32_t kHoldTicks = 50;

struct sim_KeyEntry {
  std::uint8_t keyCode;
  std::uint8_t state;
};

std::array<sim_KeyEntry, SIM_KEY_RING_SIZE> sKeyRing{};
std::atomic<std::uint8_t> sWriteIndex{0};
std::atomic<std::uint8_t> sReadIndex{0};
// A put waiting for room; a put from a window event handled during that
// wait would overtake it, so it is dropped instead.
bool sPutWaiting = false;
// Written and read by "KEY_TASK" only.
bool sReaderStalled = false;

// On the real clock an empty ring is not polled: "KEY_TASK" waits for a put
// to raise kKeyPut, then goes on at the next tick as its poll would have,
// so an idle instrument wakes no host thread for the keys. The virtual
// clock keeps the poll: there every tick is cheap, and what runs at which
// tick stays as it was. Set at the task's creation, before the window puts.
constexpr KRN_EVENT_FLAGS kKeyPut = 1;
KRN_EVENT_GROUP sKeyEvents{};
bool sWaitForPuts = false;

KRN_TASK sKeyTask{};
std::array<std::uint8_t, kKeyTaskStackSize> sKeyTaskStack{};

std::uint8_t sim_NextIndex(std::uint8_t index) {
  return static_cast<std::uint8_t>((index + 1) % SIM_KEY_RING_SIZE);
}

bool sim_IsRingFull() { return sim_NextIndex(sWriteIndex.load()) == sReadIndex.load(); }

bool sim_PutKey(std::uint8_t keyCode, std::uint8_t state) {
  for (std::uint32_t waited = 0;; waited += SIM_KEY_RING_WAIT_STEP_MS) {
    {
      KRN_OutsideSection hold;
      if (!sim_IsRingFull()) {
        const std::uint8_t index = sWriteIndex.load();
        sKeyRing[index] = {keyCode, state};
        sWriteIndex = sim_NextIndex(index);
        if (sWaitForPuts) (void)KRN_SetEvents(&sKeyEvents, kKeyPut, KRN_OR);
        return true;
      }
      if (waited >= SIM_KEY_RING_MAX_WAIT_MS || sim_IsWindowClosing() || sPutWaiting) {
        IDB_TRACE_LINE(sim_TRACE_CODE, "Key ring full: key %u state %u dropped",
                       static_cast<unsigned>(keyCode), static_cast<unsigned>(state));
        return false;
      }
    }
    sPutWaiting = true;
    sim_WindowWait(SIM_KEY_RING_WAIT_STEP_MS);
    sPutWaiting = false;
  }
}

// A knob release changes nothing that the scan reports.
bool sim_IsKnobRelease(const sim_KeyEntry& entry) {
  return entry.state == SIM_KEY_RELEASED && (entry.keyCode == KEY_LEFT || entry.keyCode == KEY_RIGHT);
}

// An empty ring on the real clock: waits until a put raised kKeyPut (at
// once when one did since the last wait).
void sim_AwaitPut() {
  if (!sWaitForPuts || sReadIndex.load() != sWriteIndex.load()) return;
  KRN_EVENT_FLAGS got = 0;
  (void)KRN_GetEvents(&sKeyEvents, kKeyPut, KRN_OR_CONSUME, &got, KRN_SUSPEND);
}

// Takes the next entry, polling the ring once per tick; an entry whose
// scan writes into "KBDPIPE" waits for it to be empty (kHoldTicks).
sim_KeyEntry sim_GetKey() {
  std::uint32_t heldTicks = 0;
  for (;;) {
    sim_AwaitPut();
    KRN_Sleep(1);
    const std::uint8_t index = sReadIndex.load();
    if (index == sWriteIndex.load()) continue;
    const sim_KeyEntry entry = sKeyRing[index];
    const bool pipeEmpty = IOS_IsKeyboardPipeEmpty();
    if (pipeEmpty) sReaderStalled = false;
    if (!sim_IsKnobRelease(entry) && !pipeEmpty && !sReaderStalled) {
      if (heldTicks < kHoldTicks) {
        ++heldTicks;
        continue;
      }
      sReaderStalled = true;
    }
    sReadIndex = sim_NextIndex(index);
    return entry;
  }
}

void sim_KeyTask(UNSIGNED, void*) {
  for (;;) {
    const sim_KeyEntry entry = sim_GetKey();
    if (entry.state == SIM_KEY_PRESSED) {
      IOS_SetKeyState(entry.keyCode, 1);
    } else if (entry.state == SIM_KEY_RELEASED) {
      IOS_SetKeyState(entry.keyCode, 0);
    } else {
      IDB_FATAL("wrong keyPress");
    }
    IOS_ScanKeyboard();
  }
}

}  // namespace

bool SIM_PutKeyPress(std::uint8_t keyCode) { return sim_PutKey(keyCode, SIM_KEY_PRESSED); }

bool SIM_PutKeyRelease(std::uint8_t keyCode) { return sim_PutKey(keyCode, SIM_KEY_RELEASED); }

void SIM_CreateKeyTask() {
  sReadIndex = 0;
  sWriteIndex = 0;
  sReaderStalled = false;
  sWaitForPuts = KRN_GetClock() == KRN_CLOCK::REAL_TIME;
  if (sWaitForPuts) {
    sKeyEvents = KRN_EVENT_GROUP{};
    const STATUS created = KRN_CreateEventGroup(&sKeyEvents, "KEYPUT");
    IDB_ASSERT_MSG(created == OK, "created==OK");
  }
  std::memset(sKeyTaskStack.data(), kStackFill, kStackFillSize);
  sKeyTask = KRN_TASK{};
  const STATUS status =
      KRN_CreateTask(&sKeyTask, "KEY_TASK", sim_KeyTask, 0, nullptr, sKeyTaskStack.data(),
                     kKeyTaskStackSize, kKeyTaskPriority, 0, KRN_ENABLE_PREEMPT, KRN_START);
  IDB_ASSERT_MSG(status == OK, "status==OK");
}
