// idh_link_modes_test.cpp - the seven link modes with AND and OR on one
// fixture: objects A and B, link L (the mode under test) connected to both,
// and an asynchronous link on A that must change nothing.
//
// Producer PA produces A at 0 ms, producer PB produces B at 100 ms; each
// then waits for its object again. Where the consumer is a task (modes 2 to
// 5), it takes the objects at once, works 200 ms and then acknowledges.
// The log shows when the consumer fires, where each producer waits and what
// releases it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "idh_link_testing.h"

namespace {

using idh_test::Log;

DOB_HANDLE gA = nullptr;
DOB_HANDLE gB = nullptr;
IDH_LINK_HANDLE gLink = IDH_HANDLE_INVALID;
IDH_LINK_MODE gMode = IDH_LM_SEQ;
KRN_EVENT_GROUP gWake{};

std::string Names(IDH_OBJECT_MASK objects) {
  std::string names;
  for (DOB_HANDLE h = IDH_GetNextDataObject(&objects); h != nullptr;
       h = IDH_GetNextDataObject(&objects)) {
    names += h == gA ? "A" : h == gB ? "B" : "?";
  }
  return names;
}

// Consumer function of L, called by the dispatcher in the producer's task.
void Invoked(IDH_OBJECT_MASK objects, IDH_NOTIFICATION notification, std::uint32_t) {
  ASSERT_EQ(notification, IDH_CONSUME);
  switch (gMode) {
    case IDH_LM_SEQ:
      Log("consume " + Names(objects));
      break;
    case IDH_LM_SEQ_TASK: {
      IDH_OBJECT_MASK taken{};
      IDH_TakeDispatchedObjects(gLink, &taken);
      Log("consume " + Names(taken));
      IDH_AcknowledgeSequential(gLink);
      break;
    }
    case IDH_LM_SEQ_WAIT_INTERLEAVE:
    case IDH_LM_SEQ_WAIT_BLOCK:
      KRN_SetEvents(&gWake, 1, KRN_OR);  // the consumer task takes them
      break;
    default:
      Log("unexpected call");
  }
}

void Unexpected(IDH_OBJECT_MASK, IDH_NOTIFICATION, std::uint32_t) { Log("async link called"); }

// The consumer task of modes 2 to 5.
void ConsumerTask(std::uint32_t, std::uint32_t) {
  const bool signalled = gMode == IDH_LM_SYNC_WAIT_INTERLEAVE || gMode == IDH_LM_SYNC_WAIT_BLOCK;
  for (;;) {
    IDH_OBJECT_MASK taken{};
    if (signalled) {
      IDH_WaitForObjects(gLink, &taken);
    } else {
      KRN_EVENT_FLAGS got = 0;
      KRN_GetEvents(&gWake, 1, KRN_OR_CONSUME, &got, KRN_SUSPEND);
      IDH_TakeDispatchedObjects(gLink, &taken);
    }
    Log("consume " + Names(taken));
    ITM_SleepMilliseconds(200);
    if (signalled) {
      IDH_AcknowledgeObjects(gLink, &taken);
    } else {
      IDH_AcknowledgeConcurrent(gLink);
    }
  }
}

void ProducerA(std::uint32_t, std::uint32_t) {
  idh_test::Produce(gA);
  Log("A dispatched");
  IDH_WaitDataObject(gA);
  Log("A free");
}

void ProducerB(std::uint32_t, std::uint32_t) {
  ITM_SleepMilliseconds(100);
  idh_test::Produce(gB);
  Log("B dispatched");
  IDH_WaitDataObject(gB);
  Log("B free");
}

struct ModeCase {
  const char* name;
  IDH_LINK_MODE mode;
  IDH_LOGICAL_OPERATION operation;
  std::vector<std::string> log;
};

// Shared outcomes: modes with the same waits behave alike.
const std::vector<std::string> kNoWaitOr = {"consume A@0",   "A dispatched@0",   "A free@0",
                                            "consume B@100", "B dispatched@100", "B free@100"};
// AND, interleaved: A's producer waits in its next wait until B's dispatch
// fires the link, whose acknowledgement releases both.
const std::vector<std::string> kInvokedAnd = {"A dispatched@0", "consume AB@100", "A free@100",
                                              "B dispatched@100", "B free@100"};
// OR, interleaved: each producer waits in its next wait for the consumer.
const std::vector<std::string> kInterleavedOr = {"consume A@0",      "A dispatched@0",
                                                 "B dispatched@100", "consume B@200",
                                                 "A free@200",       "B free@400"};
const std::vector<std::string> kInterleavedAnd = {"A dispatched@0", "consume AB@100",
                                                  "B dispatched@100", "A free@300", "B free@300"};
// Blocking: the dispatch itself waits for the acknowledgement.
const std::vector<std::string> kBlockingOr = {"consume A@0", "consume B@200",    "A dispatched@200",
                                              "A free@200",  "B dispatched@400", "B free@400"};
const std::vector<std::string> kBlockingAnd = {"consume AB@100", "A dispatched@300", "A free@300",
                                               "B dispatched@300", "B free@300"};
// Asynchronous: nobody is reached, nobody waits.
const std::vector<std::string> kAsync = {"A dispatched@0", "A free@0", "B dispatched@100",
                                         "B free@100"};

const ModeCase kModeCases[] = {
    {"Seq_Or", IDH_LM_SEQ, IDH_LO_OR, kNoWaitOr},
    {"Seq_And", IDH_LM_SEQ, IDH_LO_AND, kInvokedAnd},
    {"SeqTask_Or", IDH_LM_SEQ_TASK, IDH_LO_OR, kNoWaitOr},
    {"SeqTask_And", IDH_LM_SEQ_TASK, IDH_LO_AND, kInvokedAnd},
    {"SeqWaitInterleave_Or", IDH_LM_SEQ_WAIT_INTERLEAVE, IDH_LO_OR, kInterleavedOr},
    {"SeqWaitInterleave_And", IDH_LM_SEQ_WAIT_INTERLEAVE, IDH_LO_AND, kInterleavedAnd},
    {"SeqWaitBlock_Or", IDH_LM_SEQ_WAIT_BLOCK, IDH_LO_OR, kBlockingOr},
    {"SeqWaitBlock_And", IDH_LM_SEQ_WAIT_BLOCK, IDH_LO_AND, kBlockingAnd},
    {"SyncWaitInterleave_Or", IDH_LM_SYNC_WAIT_INTERLEAVE, IDH_LO_OR, kInterleavedOr},
    {"SyncWaitInterleave_And", IDH_LM_SYNC_WAIT_INTERLEAVE, IDH_LO_AND, kInterleavedAnd},
    {"SyncWaitBlock_Or", IDH_LM_SYNC_WAIT_BLOCK, IDH_LO_OR, kBlockingOr},
    {"SyncWaitBlock_And", IDH_LM_SYNC_WAIT_BLOCK, IDH_LO_AND, kBlockingAnd},
    {"Async_Or", IDH_LM_ASYNC, IDH_LO_OR, kAsync},
    {"Async_And", IDH_LM_ASYNC, IDH_LO_AND, kAsync},
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class LinkModes : public idh_test::Boot, public testing::WithParamInterface<ModeCase> {};

TEST_P(LinkModes, FiringWaitsAndReleases) {
  const ModeCase& c = GetParam();
  Start([&c] {
    gMode = c.mode;
    gA = DOB_CreateDataObject(DOB_MARKER, 0);
    gB = DOB_CreateDataObject(DOB_MARKER, 0);
    gLink = IDH_CreateConsumerLink(c.mode, c.operation, Invoked, 0);
    IDH_ConnectConsumerLink(gLink, gA);
    IDH_ConnectConsumerLink(gLink, gB);
    IDH_ControlConsumerLink(gLink, ENABLE);
    const IDH_LINK_HANDLE async =
        IDH_CreateAndConnectConsumerLink(gA, IDH_LM_ASYNC, IDH_LO_OR, Unexpected, 0);
    IDH_ControlConsumerLink(async, ENABLE);
    KRN_CreateEventGroup(&gWake, "WAKE");
    idh_test::Task(ConsumerTask, "CONSUMER", 10);
    idh_test::Task(ProducerA, "PA", 8);
    idh_test::Task(ProducerB, "PB", 7);
  });
  EXPECT_TRUE(mKernel->RunUntilIdle());
  EXPECT_THAT(idh_test::gLog, testing::ElementsAreArray(c.log));
}

INSTANTIATE_TEST_SUITE_P(Idh, LinkModes, testing::ValuesIn(kModeCases),
                         [](const testing::TestParamInfo<ModeCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
