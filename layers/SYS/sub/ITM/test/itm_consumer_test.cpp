// itm_consumer_test.cpp - virtual consumer tasks and consumer task groups.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dob.h"
#include "idb.h"
#include "idh.h"
#include "idh_testing.h"
#include "itm.h"
#include "itm_consumer_local.h"
#include "firmware_boot.h"
#include "krn_testing.h"
#include "sin.h"
#include "sys_subs.h"

namespace {

using testing::ElementsAre;

std::vector<std::string> gLog;
DOB_HANDLE gObjects[3] = {};
ITM_TASK_ID gConsumer{};
std::uint8_t gGroup = 0;
KRN_EVENT_GROUP gGo{};
std::uint16_t gWorkMs = 0;

// The test's start-up after the boot: the go signal and three objects.
void CreateObjects() {
  KRN_CreateEventGroup(&gGo, "GO");
  // The order of creation matters: the tests read these objects as bits 1, 2 and 4 of the object
  // mask.
  for (DOB_HANDLE& h : gObjects) {
    h = DOB_CreateDataObject(DOB_MARKER, 0);
  }
}

void Log(const std::string& what) {
  // Stamps each entry with the virtual clock in milliseconds, so the expected logs check both the
  // order and the time.
  gLog.push_back(what + "@" + std::to_string(KRN_RetrieveClock() * KRN_TICK_MS));
}

void Produce(DOB_HANDLE hObject) {
  // Waits until the previous production of the object has been acknowledged, so producing the same
  // object twice can hold up the caller.
  IDH_WaitDataObject(hObject);
  IDH_ProducerLockDataObject(hObject);
  IDH_ProducerUnlockDataObject(hObject);
  IDH_DispatchDataObject(hObject);
}

// Records the objects, the notification and the task it runs in, then
// works `gWorkMs`.
void Consume(IDH_OBJECT_MASK objects, IDH_NOTIFICATION notification, std::uint32_t userData) {
  char name[KRN_MAX_NAME + 1];
  ITM_GetCurrentTaskName(name);
  Log("consume " + std::to_string(objects.mask[0]) + " note " + std::to_string(notification) +
      " data " + std::to_string(userData) + " in " + name);
  // The entry above is logged before the work, so a call of 200 ms shows its start at 0 and "work
  // done" at 200.
  if (gWorkMs != 0) {
    ITM_SleepMilliseconds(gWorkMs);
    Log("work done");
  }
}

// Produces object 0 each time "GO" is set.
void Producer(std::uint32_t, std::uint32_t) {
  for (;;) {
    KRN_EVENT_FLAGS got = 0;
    // KRN_OR_CONSUME clears the flag on the way out, so one Go() gives one production. "produced"
    // is logged after the dispatch returns, which lets a log show whether the consumer ran inside
    // it.
    KRN_GetEvents(&gGo, 1, KRN_OR_CONSUME, &got, KRN_SUSPEND);
    Produce(gObjects[0]);
    Log("produced");
  }
}

ITM_TASK_ID Task(ITM_TASK_ENTRY entry, const char* pName, std::uint8_t level) {
  return ITM_CreateNormalTask(1024, level, entry, pName, 0, nullptr, nullptr, 0,
                              KRN_ENABLE_PREEMPT);
}

// Uses gGroup, so it can be called only once Start() has made the group.
ITM_TASK_ID Concurrent(std::uint32_t userData = 0) {
  return ITM_CreateConsumerTask(6, Consume, userData, 0, KRN_DISABLE_PREEMPT, ITM_SM_CONCURRENT,
                                ITM_SO_INTERLEAVED, gGroup, IDH_LO_OR);
}

class ItmConsumer : public testing::Test {
 protected:
  void SetUp() override {
    // The threadsafe style runs the test program anew for each death test; a plain fork would
    // carry over only the calling thread, while the tasks run on host threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    gLog.clear();
    gWorkMs = 0;
  }
  void TearDown() override { mBoot.reset(); }
  // Boots with a group "VIM_CTG" (FIFO of 4, level 5) and `startUp`.
  void Start(std::function<void()> startUp) {
    using kvx_testing::BootPart;
    // The start-up callback runs within the boot: objects first, then the group, then the test's
    // own part, which needs both.
    mBoot = std::make_unique<kvx_testing::FirmwareBoot>(
        std::initializer_list<BootPart>{BootPart::kServices, BootPart::kDataObjects}, [startUp] {
          CreateObjects();
          gGroup = ITM_CreateConsumerTaskGroup(4, 1536, 5, 0, KRN_DISABLE_PREEMPT, "VIM_CTG");
          startUp();
        });
    // Borrowed from mBoot, so it is valid only until TearDown.
    mKernel = &mBoot->Kernel();
  }
  void Go() { KRN_SetEvents(&gGo, 1, KRN_OR); }
  std::unique_ptr<kvx_testing::FirmwareBoot> mBoot;
  krn_testing::VirtualKernel* mKernel = nullptr;
};

void ProduceAllThree(std::uint32_t, std::uint32_t) {
  for (DOB_HANDLE h : gObjects) {
    Produce(h);
  }
  Log("three dispatched");
  Produce(gObjects[0]);  // waits for the consumer's acknowledgement of object 0
  Log("first again");
}

// PRODUCER at level 9 gets through all three dispatches before the group's task at level 5 runs,
// so the masks 1, 2 and 4 join to 7. The second production of object 0 then gives a call of its
// own with mask 1.
TEST_F(ItmConsumer, NotificationsBeforeTheGroupRunsCollapseIntoOneCallInTheGroupsTask) {
  Start([] {
    gConsumer = Concurrent(33);
    for (DOB_HANDLE h : gObjects) {
      ITM_ConnectConsumerTask(gConsumer, h);
    }
    Task(ProduceAllThree, "PRODUCER", 9);
  });
  EXPECT_TRUE(mKernel->RunUntilIdle());
  // One call for the three; the producer's next production of object 0
  // waited for its acknowledgement.
  EXPECT_THAT(gLog, ElementsAre("three dispatched@0", "consume 7 note 1024 data 33 in VIM_CTG@0",
                                "first again@0", "consume 1 note 1024 data 33 in VIM_CTG@0"));
}

// The production made while the consumer is stopped is dropped, not kept for later: START brings
// no call, and only the next Go() does. A second START on a running consumer ends the program.
TEST_F(ItmConsumer, AStoppedConsumerIgnoresNotificationsAndStartingItAgainCallsNothing) {
  Start([] {
    gConsumer = Concurrent();
    ITM_ConnectConsumerTask(gConsumer, gObjects[0]);
    Task(Producer, "PRODUCER", 9);
  });
  ITM_ControlTask(gConsumer, STOP);
  Go();
  mKernel->RunUntilIdle();
  EXPECT_THAT(gLog, ElementsAre("produced@0"));
  ITM_ControlTask(gConsumer, START);
  mKernel->RunUntilIdle();
  EXPECT_THAT(gLog, ElementsAre("produced@0"));
  Go();
  mKernel->RunUntilIdle();
  EXPECT_THAT(gLog,
              ElementsAre("produced@0", "produced@0", "consume 1 note 1024 data 0 in VIM_CTG@0"));
  EXPECT_EXIT(ITM_ControlTask(gConsumer, START), testing::ExitedWithCode(1),
              "Task already started");
}

void StopAt100(std::uint32_t, std::uint32_t) {
  ITM_SleepMilliseconds(100);
  ITM_ControlTask(gConsumer, STOP);
  Log("stopped");
}

// STOPPER asks for the stop at 100 ms, in the middle of the 200 ms call, and gets control back at
// 200. Link 0 belongs to the only consumer.
TEST_F(ItmConsumer, StoppingABusyConsumerWaitsForItsCallToEnd) {
  Start([] {
    gWorkMs = 200;
    gConsumer = Concurrent();
    ITM_ConnectConsumerTask(gConsumer, gObjects[0]);
    Task(Producer, "PRODUCER", 9);
    Task(StopAt100, "STOPPER", 8);
  });
  Go();
  mKernel->RunUntilIdle();
  EXPECT_THAT(gLog, ElementsAre("produced@0", "consume 1 note 1024 data 0 in VIM_CTG@0",
                                "work done@200", "stopped@200"));
  EXPECT_EQ(ConsumerLinkAdmin[0].enabled, 0);
}

TEST_F(ItmConsumer, DestroyingABusyConsumerFreesItsSlotWhenTheCallHasEnded) {
  Start([] {
    gWorkMs = 200;
    gConsumer = Concurrent();
    ITM_ConnectConsumerTask(gConsumer, gObjects[0]);
    Task(Producer, "PRODUCER", 9);
  });
  Go();
  // Halts the kernel halfway through the 200 ms call, so that the destroy meets a busy consumer.
  mKernel->RunFor(100);
  ASSERT_THAT(gLog, ElementsAre("produced@0", "consume 1 note 1024 data 0 in VIM_CTG@0"));
  ITM_DestroyTask(gConsumer);
  // Still busy: its slot and its link stay until the call ends.
  EXPECT_NE(ConsumerLinkAdmin[0].consumerFunction, nullptr);
  // Slot 0 is still held, so the new consumer gets index 1. Destroying it frees the slot at once,
  // and the next one gets 1 again.
  const ITM_TASK_ID second = Concurrent();
  EXPECT_EQ(second.taskIndex, 1);
  ITM_DestroyTask(second);  // idle: freed at once
  EXPECT_EQ(Concurrent().taskIndex, 1);
  mKernel->RunUntilIdle();
  EXPECT_THAT(
      gLog, ElementsAre("produced@0", "consume 1 note 1024 data 0 in VIM_CTG@0", "work done@200"));
  EXPECT_EQ(ConsumerLinkAdmin[0].consumerFunction, nullptr);
  // With the call ended, slot 0 is free again and is handed out although 1 is still in use.
  EXPECT_EQ(Concurrent().taskIndex, 0);
}

// The sequential consumer is called inside the dispatch, so its entry comes before "produced" and
// names PRODUCER, though a group was given.
TEST_F(ItmConsumer, ASequentialConsumerRunsInTheProducingTask) {
  Start([] {
    gConsumer =
        ITM_CreateAndConnectConsumerTask(6, Consume, 5, 0, KRN_DISABLE_PREEMPT, ITM_SM_SEQUENTIAL,
                                         ITM_SO_INTERLEAVED, gGroup, IDH_LO_OR, gObjects[0]);
    Task(Producer, "PRODUCER", 9);
  });
  Go();
  mKernel->RunUntilIdle();
  EXPECT_THAT(gLog, ElementsAre("consume 1 note 1024 data 5 in PRODUCER@0", "produced@0"));
}

// No kernel run is needed: the call comes straight from the send in the start-up, where no task is
// running, hence the name "Unkown". Mask 2 is object 1.
TEST_F(ItmConsumer, OtherNotificationsGoStraightToTheConsumerFunction) {
  Start([] {
    gConsumer = Concurrent(8);
    ITM_ConnectConsumerTask(gConsumer, gObjects[1]);
    IDH_SendNotification(gObjects[1], IDH_INITIALIZE);
  });
  EXPECT_THAT(gLog, ElementsAre("consume 2 note 1025 data 8 in Unkown@0"));
}

TEST_F(ItmConsumer, TheSyncModeAndOptionChooseTheLinkMode) {
  Start([] {
    struct Case {
      std::uint8_t syncMode;
      std::uint8_t syncOption;
      IDH_LINK_MODE linkMode;
    };
    for (const Case& c : {Case{ITM_SM_SEQUENTIAL, ITM_SO_PROD_BLOCKED, IDH_LM_SEQ_TASK},
                          Case{ITM_SM_CONCURRENT, ITM_SO_INTERLEAVED, IDH_LM_SEQ_WAIT_INTERLEAVE},
                          Case{ITM_SM_CONCURRENT, ITM_SO_PROD_BLOCKED, IDH_LM_SEQ_WAIT_BLOCK}}) {
      const ITM_TASK_ID id = ITM_CreateConsumerTask(6, Consume, 0, 0, KRN_DISABLE_PREEMPT,
                                                    c.syncMode, c.syncOption, gGroup, IDH_LO_AND);
      const idh_ConsumerLinkAdmin& link = ConsumerLinkAdmin[id.taskIndex];
      EXPECT_EQ(link.setupLinkMode, c.linkMode);
      EXPECT_EQ(link.logicalOperation, IDH_LO_AND);
      EXPECT_EQ(link.enabled, 1);
    }
  });
  // 2 is neither sync mode. The message is matched as a regular expression, so its brackets and
  // bars are escaped.
  EXPECT_EXIT(ITM_CreateConsumerTask(6, Consume, 0, 0, KRN_DISABLE_PREEMPT, 2, ITM_SO_INTERLEAVED,
                                     gGroup, IDH_LO_OR),
              testing::ExitedWithCode(1),
              "\\( syncMode == ITM_SM_SEQUENTIAL \\) \\|\\| \\( syncMode == ITM_SM_CONCURRENT \\)");
}

TEST_F(ItmConsumer, GroupFifosCountUpInNameAndHoldAMessageForEveryConsumer) {
  std::uint8_t second = 0;
  Start([&second] {
    second = ITM_CreateConsumerTaskGroup(1, 512, 6, 0, KRN_DISABLE_PREEMPT, "SIC_CTG");
  });
  EXPECT_EQ(second, 1);
  for (std::uint8_t g : {std::uint8_t{0}, second}) {
    char name[KRN_MAX_NAME + 1] = {};
    void* pStart = nullptr;
    UNSIGNED size = 0, available = 0, messages = 0, messageSize = 0, waiting = 0;
    OPTION type = 0, suspend = 0;
    KRN_TASK* pFirst = nullptr;
    ASSERT_EQ(KRN_PipeInformation(itm_GroupFifo(g), name, &pStart, &size, &available, &messages,
                                  &type, &messageSize, &suspend, &waiting, &pFirst),
              KRN_SUCCESS);
    EXPECT_EQ(std::string(name), g == 0 ? "ConFifo0" : "ConFifo1");
    EXPECT_EQ(messageSize, 16u);
    // Both pipes hold 10 messages of 16 bytes, 160 in all, although the groups were created with 4
    // and 1 as first argument.
    EXPECT_EQ(size, 10u * 16u);  // ten virtual consumers at most
  }
  EXPECT_EXIT(ITM_CreateConsumerTaskGroup(1, 512, 6, 0, KRN_DISABLE_PREEMPT, "THIRD"),
              testing::ExitedWithCode(1), "No more consumer task groups can be created...");
}

}  // namespace
