// Pipes: exact capacities, no-wait answers, waiting senders and receivers.
#include <cstring>

#include "krn_test_support.h"

namespace {

using namespace krn_test;

// Exercises pipes through the kernel's own calls, on a virtual clock. Three tests run without a
// start-up hook and call from the test thread with KRN_NO_SUSPEND, so every answer comes back at
// once. The other two let a hook create the pipe and its tasks, then compare the joined log, whose
// order shows who was served when. All but the capacity test share sPipe, and sBuffer backs every
// pipe, so a test creates its pipe before anything sends or receives.
class KernelPipes : public KernelTest {};

KRN_PIPE sPipe;
char sBuffer[64];

// Asks only for the message count; the null arguments skip the other answers.
UNSIGNED Messages() {
  UNSIGNED messages = 0;
  KRN_PipeInformation(&sPipe, nullptr, nullptr, nullptr, nullptr, &messages, nullptr, nullptr,
                      nullptr, nullptr, nullptr);
  return messages;
}

struct FixedCase {
  UNSIGNED pipeSize;
  UNSIGNED messageSize;
  UNSIGNED capacity;
};
// Capacity is the quotient rounded down: 63 / 16 gives 3 messages and leaves 15 bytes unused, 20 /
// 7 gives 2 and leaves 6. With 7 / 7 a single message fills the pipe.
constexpr FixedCase kFixedCases[] = {{5, 1, 5}, {64, 16, 4}, {63, 16, 3}, {20, 7, 2}, {7, 7, 1}};

TEST_F(KernelPipes, FixedSizePipeHoldsExactlySizeOverMessageSizeMessages) {
  krn_testing::VirtualKernel kernel(nullptr);
  // One record per case, because no pipe is deleted inside the loop. They can share sBuffer since
  // each pipe is drained before the next case begins and is not used again.
  KRN_PIPE pipes[std::size(kFixedCases)] = {};
  for (std::size_t index = 0; index < std::size(kFixedCases); ++index) {
    const FixedCase& c = kFixedCases[index];
    SCOPED_TRACE(testing::Message() << "pipe " << c.pipeSize << " message " << c.messageSize);
    KRN_PIPE& pipe = pipes[index];
    ASSERT_EQ(KRN_CreatePipe(&pipe, "fixed", sBuffer, c.pipeSize, KRN_FIXED_SIZE, c.messageSize,
                             KRN_FIFO),
              KRN_SUCCESS);
    // Must hold the largest messageSize in the table, now 16; raise it along with any larger case.
    char message[16];
    for (UNSIGNED i = 0; i < c.capacity; ++i) {
      // Each message is filled with its own letter, so checking the first and last byte on receipt
      // shows both the order and that the whole length arrived.
      std::memset(message, static_cast<int>('a' + i), sizeof message);
      EXPECT_EQ(KRN_SendToPipe(&pipe, message, c.messageSize, KRN_NO_SUSPEND), KRN_SUCCESS);
    }
    EXPECT_EQ(KRN_SendToPipe(&pipe, message, c.messageSize, KRN_NO_SUSPEND), KRN_PIPE_FULL);
    for (UNSIGNED i = 0; i < c.capacity; ++i) {
      UNSIGNED actual = 0;
      ASSERT_EQ(KRN_ReceiveFromPipe(&pipe, message, sizeof message, &actual, KRN_NO_SUSPEND),
                KRN_SUCCESS);
      EXPECT_EQ(actual, c.messageSize);
      EXPECT_EQ(message[0], static_cast<char>('a' + i));  // first in, first out
      EXPECT_EQ(message[c.messageSize - 1], static_cast<char>('a' + i));
    }
    // Starts at 9 so that the 0 expected below must have been written by the failing receive.
    UNSIGNED actual = 9;
    EXPECT_EQ(KRN_ReceiveFromPipe(&pipe, message, sizeof message, &actual, KRN_NO_SUSPEND),
              KRN_PIPE_EMPTY);
    EXPECT_EQ(actual, 0u);
  }
}

TEST_F(KernelPipes, VariableSizePipeHoldsMessagesWhoseLengthsAddUpToItsSize) {
  krn_testing::VirtualKernel kernel(nullptr);
  ASSERT_EQ(KRN_CreatePipe(&sPipe, "var", sBuffer, 10, KRN_VARIABLE_SIZE, 6, KRN_FIFO), KRN_SUCCESS);
  const char* text = "abcdef";
  EXPECT_EQ(KRN_SendToPipe(&sPipe, text, 6, KRN_NO_SUSPEND), KRN_SUCCESS);
  EXPECT_EQ(KRN_SendToPipe(&sPipe, text, 5, KRN_NO_SUSPEND), KRN_PIPE_FULL);  // 11 > 10
  EXPECT_EQ(KRN_SendToPipe(&sPipe, text + 2, 4, KRN_NO_SUSPEND), KRN_SUCCESS);  // exactly 10
  EXPECT_EQ(KRN_SendToPipe(&sPipe, text, 1, KRN_NO_SUSPEND), KRN_PIPE_FULL);
  EXPECT_EQ(Messages(), 2u);
  // The pipe is full here, yet the answer is the size error: a length outside 1 to 6 is refused
  // before room is considered.
  EXPECT_EQ(KRN_SendToPipe(&sPipe, text, 7, KRN_NO_SUSPEND), KRN_INVALID_SIZE);
  EXPECT_EQ(KRN_SendToPipe(&sPipe, text, 0, KRN_NO_SUSPEND), KRN_INVALID_SIZE);

  char out[6] = {};
  UNSIGNED actual = 0;
  EXPECT_EQ(KRN_ReceiveFromPipe(&sPipe, out, 6, &actual, KRN_NO_SUSPEND), KRN_SUCCESS);
  EXPECT_EQ(std::string(out, actual), "abcdef");
  // The ring wraps: 4 bytes held at offset 6, a 5-byte message goes round the end.
  EXPECT_EQ(KRN_SendToPipe(&sPipe, "vwxyz", 5, KRN_NO_SUSPEND), KRN_SUCCESS);
  EXPECT_EQ(KRN_ReceiveFromPipe(&sPipe, out, 6, &actual, KRN_NO_SUSPEND), KRN_SUCCESS);
  EXPECT_EQ(std::string(out, actual), "cdef");
  EXPECT_EQ(KRN_ReceiveFromPipe(&sPipe, out, 6, &actual, KRN_NO_SUSPEND), KRN_SUCCESS);
  EXPECT_EQ(std::string(out, actual), "vwxyz");
  // The receiver's buffer must have room for the largest message, 6, even though the pipe is empty
  // by now; 5 is refused instead of reported as empty.
  EXPECT_EQ(KRN_ReceiveFromPipe(&sPipe, out, 5, &actual, KRN_NO_SUSPEND), KRN_INVALID_SIZE);
}

TEST_F(KernelPipes, InformationDescribesThePipe) {
  krn_testing::VirtualKernel kernel(nullptr);
  ASSERT_EQ(KRN_CreatePipe(&sPipe, "KBDPIPE", sBuffer, 5, KRN_FIXED_SIZE, 1, KRN_FIFO), KRN_SUCCESS);
  KRN_SendToPipe(&sPipe, "x", 1, KRN_NO_SUSPEND);
  char name[KRN_MAX_NAME + 1];
  void* start = nullptr;
  // waiting starts at 9, and first below at a sentinel, so the expected 0 and nullptr prove that
  // the call wrote them.
  UNSIGNED size = 0, available = 0, messages = 0, messageSize = 0, waiting = 9;
  OPTION type = 0, order = 0;
  KRN_TASK sentinel{};
  KRN_TASK* first = &sentinel;
  ASSERT_EQ(KRN_PipeInformation(&sPipe, name, &start, &size, &available, &messages, &type,
                                &messageSize, &order, &waiting, &first),
            KRN_SUCCESS);
  EXPECT_STREQ(name, "KBDPIPE");
  EXPECT_EQ(start, sBuffer);
  EXPECT_EQ(size, 5u);
  // Counted in bytes: 5 less the one 1-byte message sent.
  EXPECT_EQ(available, 4u);
  EXPECT_EQ(messages, 1u);
  EXPECT_EQ(type, KRN_FIXED_SIZE);
  EXPECT_EQ(messageSize, 1u);
  EXPECT_EQ(order, KRN_FIFO);
  EXPECT_EQ(waiting, 0u);
  EXPECT_EQ(first, nullptr);
  KRN_PIPE bad{};
  // A fixed message of 4 bytes could never fit a 3-byte pipe, so creation itself is refused.
  EXPECT_EQ(KRN_CreatePipe(&bad, "bad", sBuffer, 3, KRN_FIXED_SIZE, 4, KRN_FIFO), KRN_INVALID_SIZE);
  // A fixed-size pipe takes exactly its message size; 2 bytes are refused although 4 are free.
  EXPECT_EQ(KRN_SendToPipe(&sPipe, "xy", 2, KRN_NO_SUSPEND), KRN_INVALID_SIZE);
}

// --- Waiting: a full pipe holds its senders in order, an empty one its receivers.

KRN_TASK sSenders[3];
KRN_TASK sReceiver;
// The note is written only once the send has returned, so its place in the log shows when a
// waiting sender ran again, not when it began to wait.
void Sender(UNSIGNED index, void*) {
  const char message = static_cast<char>('0' + index);
  const STATUS status = KRN_SendToPipe(&sPipe, &message, 1, KRN_SUSPEND);
  Note("sent" + std::to_string(index) + ":" + std::to_string(status));
}
void Receiver(UNSIGNED count, void*) {
  for (UNSIGNED i = 0; i < count; ++i) {
    char message = 0;
    UNSIGNED actual = 0;
    // Waits at most 4 ticks, so a receiver that asks for more messages than are sent ends with a
    // time-out instead of waiting for ever.
    const STATUS status = KRN_ReceiveFromPipe(&sPipe, &message, 1, &actual, 4);
    Note(status == KRN_SUCCESS ? std::string("got") + message : "rx" + std::to_string(status));
  }
}
void FullPipeHook(void*) {
  KRN_CreatePipe(&sPipe, "full", sBuffer, 1, KRN_FIXED_SIZE, 1, KRN_FIFO);
  // Equal priorities and creation in index order: sender 0 fills the only place, then 1 and 2
  // queue up behind it.
  for (UNSIGNED i = 0; i < 3; ++i) CreateTask(&sSenders[i], "send", Sender, 10, i);
}

TEST_F(KernelPipes, WaitingSendersAreServedInOrderAsRoomAppears) {
  krn_testing::VirtualKernel kernel(FullPipeHook);
  kernel.RunUntilIdle();
  EXPECT_EQ(Joined(), "sent0:0");
  UNSIGNED waiting = 0;
  KRN_TASK* first = nullptr;
  KRN_PipeInformation(&sPipe, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, &waiting, &first);
  EXPECT_EQ(waiting, 2u);
  EXPECT_EQ(first, &sSenders[1]);
  // Priority 5 is more urgent than the senders' 10, and the count of 4 is one more than the
  // messages to come.
  CreateTask(&sReceiver, "recv", Receiver, 5, 4);
  EXPECT_TRUE(kernel.RunUntilIdle());
  // Each receive lets the next waiting sender's message in, but the more urgent receiver runs on,
  // so got1 and got2 precede both senders' notes. Its fourth receive waits, the senders log, and
  // the wait ends with -50.
  EXPECT_EQ(Joined(), "sent0:0 got0 got1 got2 sent1:0 sent2:0 rx-50");
}

void EmptyPipeHook(void*) {
  KRN_CreatePipe(&sPipe, "empty", sBuffer, 4, KRN_FIXED_SIZE, 1, KRN_FIFO);
  CreateTask(&sReceiver, "recv", Receiver, 10, 2);
}

TEST_F(KernelPipes, WaitingReceiverGetsTheNextMessageDirectly) {
  krn_testing::VirtualKernel kernel(EmptyPipeHook);
  // Long enough for the receiver to start waiting, short enough that its 4-tick wait has not run
  // out. RunUntilIdle() would carry on through the time-out.
  kernel.RunFor(1);
  EXPECT_EQ(KRN_SendToPipe(&sPipe, "k", 1, KRN_NO_SUSPEND), KRN_SUCCESS);
  EXPECT_EQ(Messages(), 0u);  // handed straight to the waiting receiver
  EXPECT_TRUE(kernel.RunUntilIdle());
  EXPECT_EQ(Joined(), "gotk rx-50");
}

}  // namespace
