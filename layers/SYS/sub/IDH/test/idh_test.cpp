// idh_test.cpp - locks, enable and disable, link set-up, waits with
// time-outs, notifications and the assertions of the hand-over service.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "idh_local.h"
#include "idh_link_testing.h"

namespace {

using idh_test::Log;
using testing::ElementsAre;

// Task entries and consumer functions are plain functions without captures, so the start-up code
// passes them the objects and the link through these globals.
DOB_HANDLE gA = nullptr;
DOB_HANDLE gB = nullptr;
IDH_LINK_HANDLE gLink = IDH_HANDLE_INVALID;

// For links whose call is not under test; a link cannot be created with a null function.
void Ignore(IDH_OBJECT_MASK, IDH_NOTIFICATION, std::uint32_t) {}

class Idh : public idh_test::Boot {};

// A signalled consumer that takes A and then works 200 ms before it
// acknowledges.
void SlowSignalledConsumer(std::uint32_t, std::uint32_t) {
  IDH_OBJECT_MASK taken{};
  IDH_WaitForObjects(gLink, &taken);
  Log("taken");
  ITM_SleepMilliseconds(200);
  // The acknowledgement hands back the same mask that the wait filled in, so exactly the taken
  // objects are released.
  IDH_AcknowledgeObjects(gLink, &taken);
  Log("acknowledged");
}

void ProduceA(std::uint32_t, std::uint32_t) {
  idh_test::Produce(gA);
  Log("dispatched");
  // The first wait, inside Produce, finds nothing outstanding. This second one is where an
  // interleaved link holds the producer until its object is acknowledged.
  IDH_WaitDataObject(gA);
  Log("producer free");
}

TEST_F(Idh, ADisableWhileObjectsAreTakenIsPendingUntilTheAcknowledgement) {
  Start([] {
    gA = DOB_CreateDataObject(DOB_TRACE, 0);
    gLink = IDH_CreateAndConnectConsumerLink(gA, IDH_LM_SYNC_WAIT_INTERLEAVE, IDH_LO_OR, Ignore, 0);
    IDH_ControlConsumerLink(gLink, ENABLE);
    idh_test::Task(SlowSignalledConsumer, "CONSUMER", 10);
    idh_test::Task(ProduceA, "PRODUCER", 8);
  });
  // Stops at 100 ms, halfway through the consumer's 200 ms of work, so A is taken but not yet
  // acknowledged.
  mKernel->RunFor(100);
  ASSERT_THAT(idh_test::gLog, ElementsAre("taken@0", "dispatched@0"));
  EXPECT_EQ(IDH_ControlConsumerLink(gLink, DISABLE), 1);
  // A pending disable returns 1 and leaves the link enabled.
  EXPECT_EQ(ConsumerLinkAdmin[gLink].enabled, 1);
  mKernel->RunUntilIdle();
  EXPECT_THAT(idh_test::gLog,
              ElementsAre("taken@0", "dispatched@0", "acknowledged@200", "producer free@200"));
  // After the acknowledgement at 200 ms the processed mask is empty, so the repeated disable goes
  // through.
  EXPECT_EQ(IDH_ControlConsumerLink(gLink, DISABLE), 0);
  EXPECT_EQ(ConsumerLinkAdmin[gLink].enabled, 0);
}

TEST_F(Idh, DisablingALinkWithUntakenObjectsReleasesTheWaitingProducer) {
  Start([] {
    gA = DOB_CreateDataObject(DOB_TRACE, 0);
    gLink = IDH_CreateAndConnectConsumerLink(gA, IDH_LM_SYNC_WAIT_INTERLEAVE, IDH_LO_OR, Ignore, 0);
    IDH_ControlConsumerLink(gLink, ENABLE);
    idh_test::Task(ProduceA, "PRODUCER", 8);  // nobody takes A
  });
  mKernel->RunFor(1000);
  ASSERT_THAT(idh_test::gLog, ElementsAre("dispatched@0"));
  // A was dispatched but never taken, so the processed mask is empty and the disable is not
  // pending. It acknowledges A itself, which ends the producer's wait.
  EXPECT_EQ(IDH_ControlConsumerLink(gLink, DISABLE), 0);
  mKernel->RunUntilIdle();
  // Only the release matters here, so the time in the entry is left open.
  EXPECT_THAT(idh_test::gLog, ElementsAre("dispatched@0", testing::StartsWith("producer free@")));
}

// Two producers of A: the first takes the round's flag and dispatches
// 100 ms later; the second begins its wait in between, on the summary from
// before A's last link went.
void FirstProducer(std::uint32_t, std::uint32_t) {
  idh_test::Produce(gA);
  Log("dispatched");
  ITM_SleepMilliseconds(200);
  // Takes the flag that the destruction of the link set at 100 ms, and leaves none for the second
  // producer.
  IDH_WaitDataObject(gA);
  ITM_SleepMilliseconds(100);
  IDH_ProducerLockDataObject(gA);
  IDH_ProducerUnlockDataObject(gA);
  // This dispatch at 300 ms rebuilds A's summary without the destroyed link and has to release the
  // second producer.
  IDH_DispatchDataObject(gA);
  Log("first again");
}

void SecondProducer(std::uint32_t, std::uint32_t) {
  // 250 ms falls between the first producer's wait at 200 ms and its dispatch at 300 ms. A's
  // summary is still the old one then, so this task really waits.
  ITM_SleepMilliseconds(250);
  IDH_WaitDataObject(gA);
  Log("second free");
}

TEST_F(Idh, ADispatchWithoutInterleavedLinksReleasesAProducerAlreadyWaiting) {
  Start([] {
    gA = DOB_CreateDataObject(DOB_TRACE, 0);
    gLink = IDH_CreateAndConnectConsumerLink(gA, IDH_LM_SYNC_WAIT_INTERLEAVE, IDH_LO_OR, Ignore, 0);
    IDH_ControlConsumerLink(gLink, ENABLE);
    idh_test::Task(FirstProducer, "FIRST", 8);
    idh_test::Task(SecondProducer, "SECOND", 8);
  });
  mKernel->RunFor(100);
  ASSERT_THAT(idh_test::gLog, ElementsAre("dispatched@0"));
  // Nobody took A, so the link can go at once. Its disable acknowledges the dispatch, and its
  // disconnect marks A for a new summary at the next dispatch.
  EXPECT_EQ(IDH_DestroyConsumerLink(gLink), 0);
  mKernel->RunFor(1000);
  EXPECT_THAT(idh_test::gLog, ElementsAre("dispatched@0", "first again@300", "second free@300"));
}

void HoldProducerLock(std::uint32_t, std::uint32_t) {
  IDH_ProducerLockDataObject(gA);
  ITM_SleepMilliseconds(100);
  Log("unlock");
  IDH_ProducerUnlockDataObject(gA);
}

void LockAsConsumer(std::uint32_t index, std::uint32_t) {
  // The delay lets the producer get its lock first, so that the consumers find the object locked.
  ITM_SleepMilliseconds(20);
  IDH_ConsumerLockDataObject(gA);
  Log("consumer " + std::to_string(index) + " locked");
}

TEST_F(Idh, AProducerUnlockReleasesEveryConsumerThatWaitsForIt) {
  Start([] {
    gA = DOB_CreateDataObject(DOB_MARKER, 0);
    idh_test::Task(HoldProducerLock, "PRODUCER", 5);
    for (std::uint32_t i = 1; i <= 3; ++i) {
      idh_test::Task(LockAsConsumer, "CONSUMER", 6, i);
    }
  });
  EXPECT_TRUE(mKernel->RunUntilIdle());
  // One unlock sets the flag once, and the wake-up is passed along: the first consumer lowers
  // consumersWaiting from 3 to 2 and sets the flag again, the second lowers it to 1 and does the
  // same, and the third reaches 0 and sets nothing.
  EXPECT_THAT(idh_test::gLog, ElementsAre("unlock@100", "consumer 1 locked@100",
                                          "consumer 2 locked@100", "consumer 3 locked@100"));
  // A is the first object registered, so its lock state is in slot 0.
  EXPECT_EQ(ObjectLockState[0].consumerCount, 3);
  EXPECT_EQ(ObjectLockState[0].consumersWaiting, 0);
  // The producer waits for all three consumer locks to go.
  EXPECT_TRUE(IDH_IsDataObjectLocked(gA));
  // Consumer locks are only counted, not tied to a task, so the test body can give back the locks
  // that the three tasks took.
  for (int i = 0; i < 3; ++i) {
    IDH_ConsumerUnlockDataObject(gA);
  }
  EXPECT_FALSE(IDH_IsDataObjectLocked(gA));
}

struct TimedCase {
  std::uint32_t timeoutMs;
  UNSIGNED ticks;
};

void WaitTimed(std::uint32_t, std::uint32_t) {
  for (const TimedCase& c : {TimedCase{0, 0}, TimedCase{1, 1}, TimedCase{39, 1}, TimedCase{40, 2},
                             TimedCase{1000, 50}}) {
    IDH_OBJECT_MASK objects{};
    // Starts at a value that no expected entry contains, so the 0 in the log shows that the call
    // wrote it.
    std::uint8_t timerStatus = 7;
    const UNSIGNED before = KRN_RetrieveClock();
    const STATUS status = IDH_WaitForObjectsTimed(gLink, &objects, c.timeoutMs, &timerStatus);
    Log(std::to_string(c.timeoutMs) + "ms: " + std::to_string(KRN_RetrieveClock() - before) +
        " ticks, status " + std::to_string(status) + ", timer " + std::to_string(timerStatus));
  }
  // Without limit: until a dispatch comes.
  IDH_OBJECT_MASK objects{};
  // Starts at 0, so the logged 1 must come from the call.
  std::uint8_t timerStatus = 0;
  IDH_WaitForObjectsTimed(gLink, &objects, 0xFFFFFFFFu, &timerStatus);
  Log("objects " + std::to_string(objects.mask[0]) + ", timer " + std::to_string(timerStatus));
}

void DispatchLate(std::uint32_t, std::uint32_t) {
  // The timed waits end at 1080 ms, so this dispatch meets only the wait without limit.
  ITM_SleepMilliseconds(60000);
  idh_test::Produce(gA);
}

TEST_F(Idh, TimedWaitsForObjectsRoundToTicks) {
  Start([] {
    gA = DOB_CreateDataObject(DOB_MARKER, 0);
    gLink = IDH_CreateAndConnectConsumerLink(gA, IDH_LM_SYNC_WAIT_INTERLEAVE, IDH_LO_OR, Ignore, 0);
    IDH_ControlConsumerLink(gLink, ENABLE);
    idh_test::Task(WaitTimed, "WAITER", 10);
    idh_test::Task(DispatchLate, "LATE", 5);
  });
  mKernel->RunUntilIdle(120000);
  // With ticks of 20 ms, times are rounded down, but a wait above 0 lasts at least one tick: 1 and
  // 39 ms give 1 tick, 40 ms gives 2 and 1000 ms gives 50. The end times add up to (0 + 1 + 1 + 2
  // + 50) * 20 = 1080 ms. The last entry shows mask 1, the bit of slot 0.
  EXPECT_THAT(
      idh_test::gLog,
      ElementsAre("0ms: 0 ticks, status 0, timer 0@0", "1ms: 1 ticks, status 0, timer 0@20",
                  "39ms: 1 ticks, status 0, timer 0@40", "40ms: 2 ticks, status 0, timer 0@80",
                  "1000ms: 50 ticks, status 0, timer 0@1080", "objects 1, timer 1@60000"));
}

// The user parameter tells the links apart in the log, so each link gets its own number.
void Record(IDH_OBJECT_MASK objects, IDH_NOTIFICATION notification, std::uint32_t userParameter) {
  Log("link " + std::to_string(userParameter) + " objects " + std::to_string(objects.mask[0]) +
      " note " + std::to_string(notification));
}

TEST_F(Idh, ASetUpModeTakesEffectAtTheNextDispatch) {
  // In init context the producer lock leaves the semaphore alone.
  Start([] {
    gA = DOB_CreateDataObject(DOB_MARKER, 0);
    gLink = IDH_CreateAndConnectConsumerLink(gA, IDH_LM_ASYNC, IDH_LO_OR, Record, 1);
    IDH_ControlConsumerLink(gLink, ENABLE);
    idh_test::Produce(gA);  // asynchronous: nothing is called
    IDH_SetupConsumerLink(gLink, IDH_LM_SEQ);
    // The set-up has changed only setupLinkMode; the old mode holds until A is dispatched again.
    EXPECT_EQ(ConsumerLinkAdmin[gLink].linkMode, IDH_LM_ASYNC);
    idh_test::Produce(gA);  // mode 0 now: called during the dispatch
  });
  // A single entry proves both halves: the first production called nothing, the second called the
  // function.
  EXPECT_THAT(idh_test::gLog, ElementsAre("link 1 objects 1 note 1024@0"));
}

TEST_F(Idh, NotificationsReachEveryConnectedLinkEnabledOrNot) {
  Start([] {
    gA = DOB_CreateDataObject(DOB_MARKER, 0);
    gB = DOB_CreateDataObject(DOB_MARKER, 0);
    const IDH_LINK_HANDLE enabled =
        IDH_CreateAndConnectConsumerLink(gB, IDH_LM_SEQ, IDH_LO_OR, Record, 10);
    IDH_ControlConsumerLink(enabled, ENABLE);
    // This link is never enabled, yet it must be notified. Its AND operation must not hold the
    // notification back either.
    IDH_CreateAndConnectConsumerLink(gB, IDH_LM_SYNC_WAIT_BLOCK, IDH_LO_AND, Record, 11);
    // Connected to the other object, so the number 12 must not appear in the log.
    IDH_CreateAndConnectConsumerLink(gA, IDH_LM_SEQ, IDH_LO_OR, Record, 12);
    IDH_SendNotification(gB, IDH_ABORT);
  });
  // B has slot 1, which gives the object mask 2.
  EXPECT_THAT(idh_test::gLog,
              ElementsAre("link 10 objects 2 note 1027@0", "link 11 objects 2 note 1027@0"));
}

TEST_F(Idh, AWaitWithoutAcknowledgementDumpsTheObjectAfter10Seconds) {
  // The whole boot runs inside the death test, because the time-out ends the process and only the
  // child process may end.
  EXPECT_EXIT(
      {
        Start([] {
          gA = DOB_CreateDataObject(DOB_TRACE, 0);
          gLink = IDH_CreateAndConnectConsumerLink(gA, IDH_LM_SEQ_WAIT_INTERLEAVE, IDH_LO_OR,
                                                   Ignore, 7);
          IDH_ControlConsumerLink(gLink, ENABLE);
          idh_test::Task(
              [](std::uint32_t, std::uint32_t) {
                // Ignore wakes no consumer, so the dispatch returns but its acknowledgement never
                // comes.
                idh_test::Produce(gA);
                IDH_WaitDataObject(gA);  // nobody acknowledges
              },
              "PRODUCER", 8);
        });
        mKernel->RunFor(11000);
      },
      testing::ExitedWithCode(1), "Link 0, User Parameter 7, Linkmode 2, Log. Op. 1");
}

struct Misuse {
  const char* name;
  std::function<void()> action;
  // The message is matched as a regular expression, so question marks, brackets and parentheses in
  // the asserted text are escaped.
  const char* message;
};

// Makes a failure report show the case name instead of the raw bytes of the struct.
void PrintTo(const Misuse& m, std::ostream* os) { *os << m.name; }

class IdhMisuse : public idh_test::Boot, public testing::WithParamInterface<Misuse> {};

// Each action runs during start-up, after A and a connected but disabled link exist. It has to
// stop the firmware with its own message.
TEST_P(IdhMisuse, IsFatal) {
  EXPECT_EXIT(Start([] {
                gA = DOB_CreateDataObject(DOB_MARKER, 0);
                gLink = IDH_CreateAndConnectConsumerLink(gA, IDH_LM_SEQ, IDH_LO_OR, Ignore, 0);
                GetParam().action();
              }),
              testing::ExitedWithCode(1), GetParam().message);
}

const Misuse kMisuses[] = {
    {"SecondProducerLock",
     [] {
       IDH_ProducerLockDataObject(gA);
       // During start-up the producer lock skips the semaphore. The second lock therefore reaches
       // the assertion instead of waiting for the first to be released.
       IDH_ProducerLockDataObject(gA);
     },
     "only one producer per object allowed "},
    {"ProducerUnlockWithoutLock", [] { IDH_ProducerUnlockDataObject(gA); },
     "object is not producer locked"},
    {"ConsumerUnlockWithoutLock", [] { IDH_ConsumerUnlockDataObject(gA); },
     "data object is not consumer locked"},
    {"NullConsumerFunction", [] { IDH_CreateConsumerLink(IDH_LM_SEQ, IDH_LO_OR, nullptr, 0); },
     "create a NULL consumer function \\?\\?\\? HAHA"},
    {"ThirtyThreeLinks",
     [] {
       // The fixture's link already holds one of the 32 entries, so 31 of these calls succeed and
       // the last one finds no free entry.
       for (int i = 0; i < 32; ++i) {
         IDH_CreateConsumerLink(IDH_LM_SEQ, IDH_LO_OR, Ignore, 0);
       }
     },
     "admin not available : consumer link not created"},
    {"DisconnectFromEnabledLink",
     [] {
       IDH_ControlConsumerLink(gLink, ENABLE);
       IDH_DisconnectConsumerLink(gLink, gA);
     },
     "cannot disconnect from enabled consumer link"},
    {"LinkHandleOutOfRange", [] { IDH_ControlConsumerLink(32, ENABLE); },
     "CheckConsumerLink\\( consumerLinkHandle\\) == OK"},
    {"FreeLinkHandle", [] { IDH_ControlConsumerLink(5, ENABLE); },
     "CheckConsumerLink\\( consumerLinkHandle\\) == OK"},
    {"WrongControl", [] { IDH_ControlConsumerLink(gLink, START); }, "wrong parameter"},
    {"RemoveWithLinks", [] { IDH_RemoveDataObject(gA); },
     "cannot remove data object with consumerlinks connected"},
    {"UnregisteredObject",
     [] {
       // This object was never registered, so the search for its slot fails.
       static DOB_DATA_OBJECT_ADMIN stray{};
       IDH_ConsumerLockDataObject(&stray);
     },
     "i != IDH_HANDLE_INVALID"},
    {"SetUpLinkWithTwoObjects",
     [] {
       gB = DOB_CreateDataObject(DOB_MARKER, 0);
       // The link now has slots 0 and 1, mask 3, and 3 & 2 is not 0, so the set-up is refused.
       IDH_ConnectConsumerLink(gLink, gB);
       IDH_SetupConsumerLink(gLink, IDH_LM_SEQ_TASK);
     },
     "cannot setup link with more than 1 objects connected"},
    {"TakenAgainBeforeAcknowledged",
     [] {
       IDH_ControlConsumerLink(gLink, ENABLE);
       // Mode 1 with a function that neither takes nor acknowledges.
       IDH_SetupConsumerLink(gLink, IDH_LM_SEQ_TASK);
       // This dispatch brings the set-up mode into force, and the take after it moves A into the
       // processed mask.
       idh_test::Produce(gA);
       IDH_OBJECT_MASK taken{};
       IDH_TakeDispatchedObjects(gLink, &taken);
       idh_test::Produce(gA);
       // A was never acknowledged, so its bit is still in the processed mask when it is taken the
       // second time.
       IDH_TakeDispatchedObjects(gLink, &taken);
     },
     "processedObjectMask.mask\\[0\\] & "},
};

INSTANTIATE_TEST_SUITE_P(Idh, IdhMisuse, testing::ValuesIn(kMisuses),
                         [](const testing::TestParamInfo<Misuse>& info) {
                           // The case name becomes part of the test name, which may hold only
                           // letters, digits and underscores.
                           return std::string(info.param.name);
                         });

}  // namespace
