// Tests of the keyboard scan: key sequences to the byte stream of
// "KBDPIPE", the knob, a full pipe, the "KBDSCAN" timer and reading the
// keyboard handle, on the kernel's virtual clock.
#include "ios_kbd.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "drv_keys.h"
#include "idb.h"
#include "ios.h"
#include "ios_local.h"
#include "krn.h"
#include "krn_testing.h"
#include "sys_subs.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ElementsAre;
using testing::ElementsAreArray;

// The kernel's task entry is a plain function, so the body and its completion flag are passed
// through statics. Stacks and control blocks are static too, as they must outlive the hook that
// creates the tasks.
std::function<void()> sBody;
bool sBodyDone = false;
KRN_TASK sBodyTask{};
std::array<std::uint8_t, 65536> sBodyStack{};
KRN_TASK sReaderTask{};
std::array<std::uint8_t, 65536> sReaderStack{};
Bytes sReaderBytes;

void BodyEntry(UNSIGNED, void*) {
  sBody();
  // Set after the body has returned; RunInTask waits for it on the virtual clock.
  sBodyDone = true;
}

// Reads the keyboard without a time limit, as the key processing does.
void ReaderEntry(UNSIGNED, void*) {
  for (;;) {
    std::uint8_t byte = 0;
    if (IOS_Read(IOS_H_KEYBOARD, &byte, 1, 0) == 1) sReaderBytes.push_back(byte);
  }
}

// Looked at by Hook during the start, so a test sets it before RunInTask.
bool sWithReader = false;

// The keyboard is set up before the tasks that use it are created. The reader's priority 5
// outranks the body's 10, so it takes over as soon as a byte arrives.
void Hook(void*) {
  IDB_Init();
  IDB_SetExitOnAssertion(1);
  DRV_KeyInit();
  ios_KbdInit();
  ios_KbdStartup();
  if (sWithReader) {
    KRN_CreateTask(&sReaderTask, "READER", ReaderEntry, 0, nullptr, sReaderStack.data(),
                   sReaderStack.size(), 5, 0, KRN_ENABLE_PREEMPT, KRN_START);
  }
  // A test that leaves sBody empty gets a kernel that runs just the keyboard's own timer.
  if (sBody) {
    KRN_CreateTask(&sBodyTask, "BODY", BodyEntry, 0, nullptr, sBodyStack.data(), sBodyStack.size(),
                   10, 0, KRN_ENABLE_PREEMPT, KRN_START);
  }
}

// Takes every byte the pipe holds, without waiting.
Bytes Drain() {
  Bytes bytes;
  std::uint8_t byte = 0;
  UNSIGNED size = 0;
  // Without suspension an empty pipe returns an error at once and ends the loop, so this can also
  // be called from the test thread.
  while (KRN_ReceiveFromPipe(ios_KbdPipe(), &byte, 1, &size, KRN_NO_SUSPEND) == KRN_SUCCESS) {
    bytes.push_back(byte);
  }
  return bytes;
}

class KeyboardScan : public testing::Test {
 protected:
  // The statics outlive a fixture, so what the previous test left in them is cleared here.
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    sBody = nullptr;
    sBodyDone = false;
    sWithReader = false;
    sReaderBytes.clear();
  }
  // Runs `body` in a task right after the start, before the first tick.
  void RunInTask(std::function<void()> body) {
    sBody = std::move(body);
    sBodyDone = false;
    // Constructing the kernel runs Hook, which creates the task. The body runs before the first
    // tick, so no scan of the "KBDSCAN" timer falls between its own scans.
    kernel_ = std::make_unique<krn_testing::VirtualKernel>(Hook);
    ASSERT_TRUE(kernel_->RunUntil([] { return sBodyDone; }, 1000));
  }
  std::unique_ptr<krn_testing::VirtualKernel> kernel_;
};

// ---------------------------------------------------------------------------
// Key sequences

enum class Op { PRESS, RELEASE, SCAN, SIGNAL };

// Every step ends with a scan, so SCAN stands for a scan with no other change, and its key is not
// used.
struct Step {
  Op op;
  std::uint8_t key;
  bool drain;      // read the pipe after the step (else its bytes stay)
  Bytes expected;  // what the drain reads
};

struct SequenceCase {
  const char* name;
  std::vector<Step> steps;
};

// The pipe holds five bytes, and a message goes in whole or not at all. After {128, 1, 131} two
// bytes are free, so a list of two keys, which needs four, is not written. The next scan writes
// 130 instead, and the list returns with a later change of keys.
const std::vector<SequenceCase> kSequences = {
    {"a key and its release",
     {{Op::PRESS, KEY_AMPT, true, {128, 1, 131}}, {Op::RELEASE, KEY_AMPT, true, {130}}}},
    {"a second key lists both in matrix order",
     {{Op::PRESS, KEY_1, true, {128, 49, 131}},
      {Op::PRESS, KEY_FREQ, true, {128, 3, 49, 131}},
      {Op::RELEASE, KEY_1, true, {128, 3, 131}}}},
    {"a third key gives one too-many, a fourth nothing, two again their list",
     {{Op::PRESS, KEY_1, true, {128, 49, 131}},
      {Op::PRESS, KEY_2, true, {128, 49, 50, 131}},
      {Op::PRESS, KEY_3, true, {129}},
      {Op::PRESS, KEY_4, true, {}},
      {Op::RELEASE, KEY_4, true, {}},
      {Op::RELEASE, KEY_3, true, {128, 49, 50, 131}},
      {Op::RELEASE, KEY_2, true, {128, 49, 131}},
      {Op::RELEASE, KEY_1, true, {130}}}},
    {"knob steps right and left; their releases give nothing",
     {{Op::PRESS, KEY_RIGHT, true, {133, 2, 131}},
      {Op::RELEASE, KEY_RIGHT, true, {}},
      {Op::PRESS, KEY_LEFT, true, {132, 2, 131}},
      {Op::RELEASE, KEY_LEFT, true, {}},
      {Op::PRESS, KEY_LEFT, true, {132, 2, 131}},
      {Op::RELEASE, KEY_LEFT, true, {}}}},
    {"a knob step with a key held releases it first and drops the step",
     {{Op::PRESS, KEY_AMPT, true, {128, 1, 131}},
      {Op::PRESS, KEY_RIGHT, true, {130}},
      {Op::RELEASE, KEY_RIGHT, true, {128, 1, 131}}}},
    {"a knob step while the pipe holds unread bytes writes nothing",
     {{Op::PRESS, KEY_AMPT, false, {}},
      {Op::RELEASE, KEY_AMPT, false, {}},
      {Op::PRESS, KEY_RIGHT, true, {128, 1, 131, 130}},
      {Op::RELEASE, KEY_RIGHT, true, {}},
      {Op::PRESS, KEY_RIGHT, true, {133, 2, 131}}}},
    {"a key list that does not fit becomes a later all-released",
     {{Op::PRESS, KEY_AMPT, false, {}},
      {Op::PRESS, KEY_FREQ, true, {128, 1, 131}},
      {Op::SCAN, 0, true, {130}},
      {Op::RELEASE, KEY_FREQ, true, {128, 1, 131}}}},
    {"a release that does not fit is retried by the next scan",
     {{Op::PRESS, KEY_RIGHT, false, {}},  // 133 2 131
      {Op::RELEASE, KEY_RIGHT, false, {}},
      {Op::PRESS, KEY_AMPT, false, {}},  // the list needs 3 bytes, 2 are free
      {Op::SCAN, 0, false, {}},          // 130
      {Op::SIGNAL, 0, false, {}},        // 134 fills the pipe
      {Op::RELEASE, KEY_AMPT, true, {133, 2, 131, 130, 134}},
      {Op::SCAN, 0, true, {130}},
      {Op::SCAN, 0, true, {}}}},
    {"a too-many that does not fit becomes a later all-released",
     {{Op::PRESS, KEY_1, false, {}},  // 128 49 131
      {Op::PRESS, KEY_2, false, {}},  // the list needs 4 bytes, 2 are free
      {Op::SCAN, 0, false, {}},       // 130
      {Op::SIGNAL, 0, false, {}},     // 134 fills the pipe
      {Op::PRESS, KEY_3, true, {128, 49, 131, 130, 134}},
      {Op::SCAN, 0, true, {130}},
      {Op::RELEASE, KEY_3, true, {128, 49, 50, 131}}}},
    {"a code outside the matrix changes nothing",
     {{Op::PRESS, 40, true, {}}, {Op::PRESS, KEY_MAX, true, {}}, {Op::RELEASE, 40, true, {}}}},
};

TEST_F(KeyboardScan, KeySequencesGiveTheirByteStreams) {
  for (const SequenceCase& sequence : kSequences) {
    SCOPED_TRACE(sequence.name);
    std::vector<Bytes> read;
    // The steps run inside the task and just collect what they read; the comparison follows on the
    // test thread once the body is done.
    RunInTask([&] {
      for (const Step& step : sequence.steps) {
        if (step.op == Op::PRESS || step.op == Op::RELEASE) {
          IOS_SetKeyState(step.key, step.op == Op::PRESS ? 1 : 0);
        } else if (step.op == Op::SIGNAL) {
          IOS_SignalKeyboardReaders();
        }
        IOS_ScanKeyboard();
        // A step that does not drain still adds an empty entry, so that entry i belongs to step i.
        read.push_back(step.drain ? Drain() : Bytes{});
      }
    });
    // Has to stop the test on a mismatch, because the loop below indexes the steps with the same
    // count.
    ASSERT_EQ(read.size(), sequence.steps.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
      EXPECT_THAT(read[i], ElementsAreArray(sequence.steps[i].expected)) << "step " << i;
    }
    // The old kernel must be gone before the next RunInTask, since make_unique would otherwise
    // build the new one while the old one still exists.
    kernel_.reset();
  }
}

TEST_F(KeyboardScan, AWaitingReaderTakesTheReleaseSoTheKnobStepFollows) {
  // Without a reader the 130 would lie unread in the pipe and the knob step would be dropped, as
  // in the sequence table. The waiting reader empties the pipe at once, so 133, 2, 131 can follow
  // in the same scan.
  sWithReader = true;
  RunInTask([] {
    IOS_SetKeyState(KEY_AMPT, 1);
    IOS_ScanKeyboard();
    IOS_SetKeyState(KEY_RIGHT, 1);
    IOS_ScanKeyboard();
  });
  EXPECT_THAT(sReaderBytes, ElementsAre(128, 1, 131, 130, 133, 2, 131));
}

TEST_F(KeyboardScan, ScanResultTellsWhetherAnythingWasHeldOrPending) {
  // A result of 1 means that nothing is held or pending, 0 that something is.
  std::vector<int> results;
  RunInTask([&] {
    results.push_back(IOS_ScanKeyboard());  // nothing
    IOS_SetKeyState(KEY_AMPT, 1);
    results.push_back(IOS_ScanKeyboard());  // the key list
    results.push_back(IOS_ScanKeyboard());  // held, unchanged
    IOS_SetKeyState(KEY_AMPT, 0);
    // The scan that finds the key released already returns 1, although it writes the release byte.
    results.push_back(IOS_ScanKeyboard());  // the release
    IOS_SignalKeyboardReaders();
    results.push_back(IOS_ScanKeyboard());  // the pending signal
    results.push_back(IOS_ScanKeyboard());
  });
  EXPECT_THAT(results, ElementsAre(1, 0, 0, 1, 0, 1));
}

TEST_F(KeyboardScan, KeyQueries) {
  RunInTask([] {
    IOS_SetKeyState(KEY_0, 1);
    IOS_SetKeyState(KEY_AMPT, 1);
    // KEY_0 was pressed first, yet KEY_AMPT is returned: the search goes in matrix order. No scan
    // is needed, as the queries see the key state directly.
    EXPECT_EQ(IOS_GetPressedKey(), KEY_AMPT);
    EXPECT_EQ(IOS_IsKeyPressed(KEY_0), 1);
    EXPECT_EQ(IOS_IsKeyPressed(KEY_1), 0);
    IOS_SetKeyState(KEY_RIGHT, 1);
    EXPECT_EQ(IOS_IsKeyPressed(KEY_RIGHT), 0);  // the knob is no matrix key
    IOS_SetKeyState(KEY_0, 0);
    IOS_SetKeyState(KEY_AMPT, 0);
    EXPECT_EQ(IOS_GetPressedKey(), KEY_NOKEY);
  });
  // Goes through every value a byte can have, so codes between the accepted ranges are checked as
  // well.
  for (unsigned code = 0; code < 256; ++code) {
    const bool isKey =
        code <= KEY_F5 || code == KEY_SIGN || code == KEY_DOT || (code >= KEY_0 && code <= KEY_9);
    EXPECT_EQ(IOS_IsKeyCode(static_cast<std::uint8_t>(code)), isKey) << code;
  }
}

// ---------------------------------------------------------------------------
// The "KBDSCAN" timer and the keyboard handle

TEST_F(KeyboardScan, TheTimerStopsAfterFiveIdleScansAndASignalRestartsIt) {
  kernel_ = std::make_unique<krn_testing::VirtualKernel>(Hook);
  // Scans at ticks 3, 6, 9, 12 and 15; the first tick comes at 500 ms.
  ASSERT_TRUE(kernel_->RunUntilIdle(10000));
  // The fifth idle scan falls on tick 15, which is 14 ticks after the first one. With ticks of 20
  // ms that is 500 + 280 = 780 ms.
  EXPECT_EQ(kernel_->NowMs(), 500u + 14u * KRN_TICK_MS);
  EXPECT_EQ(DRV_KeyGetShadow(), DRV_KEY_INT_ENABLE);  // all rows selected, interrupt on

  sWithReader = true;
  sReaderBytes.clear();
  // Created after the timer has stopped, so the reader waits on an empty pipe and the signal alone
  // has to bring the scan back.
  KRN_CreateTask(&sReaderTask, "READER", ReaderEntry, 0, nullptr, sReaderStack.data(),
                 sReaderStack.size(), 5, 0, KRN_ENABLE_PREEMPT, KRN_START);
  IOS_SignalKeyboardReaders();
  EXPECT_EQ(DRV_KeyGetShadow(), DRV_KEY_ROWS_MASK);  // no row, interrupt off
  const std::uint64_t signalledAt = kernel_->NowMs();
  ASSERT_TRUE(kernel_->RunUntil([] { return !sReaderBytes.empty(); }, 1000));
  EXPECT_THAT(sReaderBytes, ElementsAre(IOS_KBD_SIGNAL));
  // The signal does not write to the pipe itself; its byte comes with the first scan of the
  // restarted timer, three ticks later.
  EXPECT_EQ(kernel_->NowMs(), signalledAt + 3 * KRN_TICK_MS);
  // Five more idle scans and it stops again.
  ASSERT_TRUE(kernel_->RunUntilIdle(10000));
  // The scan at tick 3 carries the signal and is not idle. The five idle ones follow at 6, 9, 12,
  // 15 and 18.
  EXPECT_EQ(kernel_->NowMs(), signalledAt + 18 * KRN_TICK_MS);
}

TEST_F(KeyboardScan, ReadingTheKeyboardWaitsForAByteOrItsTimeOut) {
  std::vector<UNSIGNED> ticks;
  std::vector<std::uint16_t> counts;
  std::uint8_t byte = 0;
  RunInTask([&] {
    // The first tick comes as late as 500 ms, so the clock is brought into its regular beat before
    // any wait is measured.
    KRN_Sleep(1);  // the ticks run from here on
    UNSIGNED start = KRN_RetrieveClock();
    // A time-out shorter than the 20 ms tick is rounded up, so the read still waits instead of
    // returning at once.
    counts.push_back(IOS_Read(IOS_H_KEYBOARD, &byte, 1, 10));  // 10 ms: one tick
    ticks.push_back(KRN_RetrieveClock() - start);
    start = KRN_RetrieveClock();
    counts.push_back(IOS_Read(IOS_H_KEYBOARD, &byte, 1, 100));  // five ticks
    ticks.push_back(KRN_RetrieveClock() - start);
    IOS_SetKeyState(KEY_ENTER, 1);
    IOS_ScanKeyboard();
    counts.push_back(IOS_Read(IOS_H_KEYBOARD, &byte, 4, 0));  // one byte whatever the size
    counts.push_back(IOS_Read(IOS_H_NULL, &byte, 4, 0));
  });
  EXPECT_THAT(ticks, ElementsAre(1, 5));
  EXPECT_THAT(counts, ElementsAre(0, 0, 1, 0));
  EXPECT_EQ(byte, IOS_KBD_KEYS_BEGIN);
  // The read above took just the opening byte of the key list; the rest stays in the pipe for the
  // next reader.
  EXPECT_THAT(Drain(), ElementsAre(KEY_ENTER, IOS_KBD_KEYS_END));
}

TEST_F(KeyboardScan, TheKeyboardCannotBeWritten) {
  EXPECT_EXIT(
      {
        std::uint8_t byte = 0;
        IOS_Write(IOS_H_KEYBOARD, &byte, 1, 0);
      },
      testing::ExitedWithCode(1), "handle != IOS_H_KEYBOARD");
}

// ---------------------------------------------------------------------------
// The key-matrix port

TEST(KeyMatrixPort, RowsInterruptAndAcknowledge) {
  // Needs no kernel: these calls work on the port's register and its shadow alone.
  DRV_KeyInit();
  EXPECT_EQ(DRV_KeyGetRegister(), 0x00FF);
  DRV_KeySelectRow(3);
  // Row bits are active low, one for each of the eight rows. Selecting row 3 clears bit 3, so 0xFF
  // becomes 0xF7.
  EXPECT_EQ(DRV_KeyGetRegister(), 0x00F7);
  DRV_KeyEnableInterrupt(1);
  EXPECT_EQ(DRV_KeyGetRegister(), 0x01F7);
  DRV_KeySelectRow(DRV_ROW_ALL);
  // With all rows selected the low byte is 0, and the interrupt enable in bit 8 stays set:
  // selecting rows leaves it alone.
  EXPECT_EQ(DRV_KeyGetRegister(), 0x0100);
  DRV_KeyAckInterrupt();
  EXPECT_EQ(DRV_KeyGetRegister(), 0x0100);  // the acknowledge bit is a pulse
  DRV_KeySelectRow(DRV_ROW_NONE);
  DRV_KeyEnableInterrupt(0);
  EXPECT_EQ(DRV_KeyGetRegister(), 0x00FF);
  DRV_KeySelectRow(7);
  // Row 7 is selected first so that the stop has something to undo: it must bring back the state
  // with no row and no interrupt.
  DRV_KeyStop();
  EXPECT_EQ(DRV_KeyGetShadow(), 0x00FF);
  // Rows run from 0 to 7, so 8 is the first number refused, apart from the special values for all
  // rows and none.
  EXPECT_EXIT(DRV_KeySelectRow(8), testing::ExitedWithCode(1), "rowSelect == DRV_ROW_ALL");
}

}  // namespace
