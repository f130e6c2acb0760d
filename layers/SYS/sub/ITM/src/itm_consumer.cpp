// itm_consumer.cpp - virtual consumer tasks and consumer task groups.
//
// A virtual consumer's link carries one of the two shells below as its
// consumer function and the consumer's id as user parameter. The
// sequential shell runs the consumer in the producing task. The concurrent
// shell only queues a consume message to the group's FIFO; the group's task
// takes the dispatched objects, calls the consumer and acknowledges. A
// consumer has at most one message on its way (its queued count), so
// notifications that arrive before the group runs it collapse into one
// call.
//
// The tables are read and changed under the task manager's protection
// record, which is left before every call that may wait (link operations,
// FIFO send and receive, consumer functions, waits on "StpRunCS").
#include <algorithm>
#include <array>
#include <cstdint>

#include "idb.h"
#include "idh.h"
#include "itm_consumer_local.h"
#include "itm_local.h"
#include "sin.h"

namespace {

constexpr std::uint16_t kBusy = 0x0001;  // the consumer function is being called
constexpr std::uint16_t kStopped = 0x0002;
constexpr std::uint16_t kDestroy = 0x0004;  // destruction requested
constexpr UNSIGNED kMessageSize = 16;
constexpr std::uint32_t kStopWaitMs = 10000;

struct itm_ConsumerRecord {
  IDH_CONSUMER_FUNCTION pTaskEntry;  // null while the slot is free
  std::uint8_t priorityLevel;
  std::uint16_t timeSliceMs;
  std::uint8_t preemption;
  std::uint8_t syncMode;
  std::uint8_t syncOption;
  IDH_LINK_HANDLE consumerLink;
  std::uint32_t userData;
  std::uint8_t groupIndex;
  std::uint8_t queuedCount;  // consume notifications since the group last took its message
  std::uint16_t flags;
};

struct itm_GroupRecord {
  ITM_TASK_ID taskID;
  KRN_PIPE fifo;
  std::uint8_t priorityLevel;
  std::uint16_t timeSliceMs;
  std::uint8_t preemption;
  std::uint8_t inUse;
};

itm_ConsumerRecord* sConsumers = nullptr;
std::uint32_t sNrOfConsumers = 0;
itm_GroupRecord* sGroups = nullptr;
std::uint32_t sNrOfGroups = 0;
std::array<char, KRN_MAX_NAME + 1> sFifoName{};

class itm_Protected {
 public:
  itm_Protected() { KRN_Protect(itm_Protection()); }
  ~itm_Protected() { KRN_Unprotect(); }
  itm_Protected(const itm_Protected&) = delete;
  itm_Protected& operator=(const itm_Protected&) = delete;
};

std::uint32_t itm_PackId(ITM_TASK_ID taskID) {
  return std::uint32_t{taskID.taskType} | (std::uint32_t{taskID.taskIndex} << 8);
}

ITM_TASK_ID itm_UnpackId(std::uint32_t userParam) {
  return ITM_TASK_ID{static_cast<std::uint8_t>(userParam & 0xFF),
                     static_cast<std::uint8_t>((userParam >> 8) & 0xFF)};
}

std::uint8_t QueryTaskType(std::uint32_t userParam) { return itm_UnpackId(userParam).taskType; }

// The record of a virtual consumer id in use; "Invalid task id" otherwise.
itm_ConsumerRecord* itm_FindConsumer(ITM_TASK_ID taskID) {
  IDB_ASSERT_MSG(taskID.taskType == ITM_TT_VIRT_CONSUMER && sConsumers != nullptr &&
                     taskID.taskIndex < sNrOfConsumers &&
                     sConsumers[taskID.taskIndex].pTaskEntry != nullptr,
                 "Invalid task id");
  return &sConsumers[taskID.taskIndex];
}

KRN_EVENT_FLAGS itm_GroupBit(std::uint8_t groupIndex) { return KRN_EVENT_FLAGS{1} << groupIndex; }

void itm_SignalStoppedRun(std::uint8_t groupIndex) {
  KRN_SetEvents(itm_StopRunEvents(), itm_GroupBit(groupIndex), KRN_OR);
}

// Destroys the consumer's link and empties its slot.
void itm_FreeConsumer(itm_ConsumerRecord* pConsumer) {
  // The consumer holds no taken objects here, so the link goes at once.
  IDB_ASSERT(IDH_DestroyConsumerLink(pConsumer->consumerLink) == 0);
  itm_Protected guard;
  *pConsumer = itm_ConsumerRecord{};
}

// The FIFO carries consume notifications only. A full FIFO is not an error,
// but the consumer's queued count goes back to 0 so that the next
// notification sends again (with a FIFO sized to the consumers it does not
// happen).
void itm_SendToFifo(ITM_TASK_ID taskID, itm_ConsumerRecord* pConsumer, std::int32_t notification) {
  IDB_ASSERT_MSG(notification == IDH_CONSUME, "Read the note in the file");
  std::array<std::uint8_t, kMessageSize> message{};
  message[0] = taskID.taskType;
  message[1] = taskID.taskIndex;
  for (int i = 0; i < 4; ++i) {
    message[12 + i] =
        static_cast<std::uint8_t>(static_cast<std::uint32_t>(notification) >> (8 * i));
  }
  const STATUS status = KRN_SendToPipe(&sGroups[pConsumer->groupIndex].fifo, message.data(),
                                       kMessageSize, KRN_NO_SUSPEND);
  if (status == KRN_PIPE_FULL) {
    itm_Protected guard;
    pConsumer->queuedCount = 0;
    return;
  }
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "Send to fifo result : %d", static_cast<int>(status));
}

// Link function of concurrent consumers, called by the dispatching task.
void itm_ConcurrentShell(IDH_OBJECT_MASK objects, IDH_NOTIFICATION notification,
                         std::uint32_t userParam) {
  IDB_ASSERT(QueryTaskType(userParam) == ITM_TT_VIRT_CONSUMER);
  const ITM_TASK_ID taskID = itm_UnpackId(userParam);
  itm_ConsumerRecord* pConsumer = itm_FindConsumer(taskID);
  if (notification != IDH_CONSUME) {
    pConsumer->pTaskEntry(objects, notification, pConsumer->userData);
    return;
  }
  bool send = false;
  {
    itm_Protected guard;
    if ((pConsumer->flags & kStopped) != 0) {
      return;
    }
    send = pConsumer->queuedCount++ == 0;
  }
  if (send) {
    itm_SendToFifo(taskID, pConsumer, IDH_CONSUME);
  }
}

// Link function of sequential consumers: the consumer runs in the calling
// (producing) task.
void itm_SequentialShell(IDH_OBJECT_MASK objects, IDH_NOTIFICATION notification,
                         std::uint32_t userParam) {
  IDB_ASSERT(QueryTaskType(userParam) == ITM_TT_VIRT_CONSUMER);
  itm_ConsumerRecord* pCurrent = itm_FindConsumer(itm_UnpackId(userParam));
  IDB_ASSERT(pCurrent->syncMode == ITM_SM_SEQUENTIAL);
  if (notification != IDH_CONSUME) {
    pCurrent->pTaskEntry(objects, notification, pCurrent->userData);
    return;
  }
  bool busy = false;
  {
    itm_Protected guard;
    busy = (pCurrent->flags & (kStopped | kDestroy)) == 0;
    if (busy) {
      pCurrent->flags |= kBusy;
    }
  }
  if (busy) {
    IDH_OBJECT_MASK taken{};
    IDH_TakeDispatchedObjects(pCurrent->consumerLink, &taken);
    pCurrent->pTaskEntry(taken, IDH_CONSUME, pCurrent->userData);
    IDH_AcknowledgeSequential(pCurrent->consumerLink);
    bool stopped = false;
    {
      itm_Protected guard;
      pCurrent->flags &= ~kBusy;
      stopped = (pCurrent->flags & kStopped) != 0;
    }
    if (stopped) {
      itm_SignalStoppedRun(pCurrent->groupIndex);
    }
  }
  bool destroy = false;
  {
    itm_Protected guard;
    destroy = (pCurrent->flags & kDestroy) != 0;
  }
  if (destroy) {
    itm_FreeConsumer(pCurrent);
  }
}

// Entry of a consumer task group's task; the user value is the group index.
void itm_GroupLoop(std::uint32_t groupIndex, std::uint32_t) {
  KRN_PIPE* pFifo = &sGroups[groupIndex].fifo;
  for (;;) {
    std::array<std::uint8_t, kMessageSize> message{};
    UNSIGNED actualSize = 0;
    const STATUS status =
        KRN_ReceiveFromPipe(pFifo, message.data(), kMessageSize, &actualSize, KRN_SUSPEND);
    IDB_ASSERT_MSG(status == KRN_SUCCESS, "read from fifo failed, result : %d",
                   static_cast<int>(status));
    const ITM_TASK_ID consumerTaskID{message[0], message[1]};
    IDB_ASSERT(consumerTaskID.taskIndex != ITM_TASK_ID_INVALID);
    IDB_ASSERT(consumerTaskID.taskIndex < sNrOfConsumers);
    std::uint32_t notification = 0;
    for (int i = 0; i < 4; ++i) {
      notification |= std::uint32_t{message[12 + i]} << (8 * i);
    }
    itm_ConsumerRecord* pConsumer = &sConsumers[consumerTaskID.taskIndex];

    bool call = false;
    bool free = false;
    {
      itm_Protected guard;
      if (notification == IDH_CONSUME) {
        pConsumer->queuedCount = 0;
        call = (pConsumer->flags & kStopped) == 0;
      }
      if ((pConsumer->flags & kDestroy) != 0 && pConsumer->queuedCount == 0) {
        free = true;
        call = false;
      }
      if (call) {
        pConsumer->flags |= kBusy;
      }
    }
    if (free) {
      itm_FreeConsumer(pConsumer);
      continue;
    }
    if (!call) {
      continue;
    }

    IDB_ASSERT(pConsumer->pTaskEntry != NULL);
    IDH_OBJECT_MASK objects{};
    IDH_TakeDispatchedObjects(pConsumer->consumerLink, &objects);
    // Nothing taken (the link was disabled and enabled again since the
    // message was sent): there is nothing to consume.
    if (objects.mask[0] != 0) {
      pConsumer->pTaskEntry(objects, IDH_CONSUME, pConsumer->userData);
    }
    IDH_AcknowledgeConcurrent(pConsumer->consumerLink);

    bool stopped = false;
    {
      itm_Protected guard;
      pConsumer->flags &= ~kBusy;
      stopped = (pConsumer->flags & kStopped) != 0;
      free = (pConsumer->flags & kDestroy) != 0 && pConsumer->queuedCount == 0;
    }
    if (stopped) {
      itm_SignalStoppedRun(static_cast<std::uint8_t>(groupIndex));
    }
    if (free) {
      itm_FreeConsumer(pConsumer);
    }
  }
}

}  // namespace

void itm_BuildConsumerTables() {
  sConsumers = static_cast<itm_ConsumerRecord*>(
      SIN_AllocStaticTable(SIN_NR_OF_CONSUMER_TASKS, sizeof(itm_ConsumerRecord), &sNrOfConsumers));
  sGroups = static_cast<itm_GroupRecord*>(
      SIN_AllocStaticTable(SIN_NR_OF_TASK_GROUPS, sizeof(itm_GroupRecord), &sNrOfGroups));
  sFifoName = {'C', 'o', 'n', 'F', 'i', 'f', 'o', '0', '\0'};
}

std::uint8_t ITM_CreateConsumerTaskGroup(std::uint8_t fifoMessageCount, std::uint32_t stackSize,
                                         std::uint8_t priorityLevel, std::uint16_t timeSliceMs,
                                         std::uint8_t preemption, const char* pName) {
  std::uint32_t g = 0;
  {
    itm_Protected guard;
    while (g < sNrOfGroups && sGroups[g].inUse != 0) {
      ++g;
    }
    IDB_ASSERT_MSG(g < sNrOfGroups, "No more consumer task groups can be created...");
    sGroups[g] = itm_GroupRecord{};
    sGroups[g].inUse = 1;
  }
  itm_GroupRecord& group = sGroups[g];
  // One message for every consumer the group can have: a consume
  // notification never finds the FIFO full.
  const UNSIGNED nrOfMessages = std::max<UNSIGNED>(fifoMessageCount, sNrOfConsumers);
  void* pBuffer = SIN_AllocStaticMemory(nrOfMessages * kMessageSize);
  IDB_ASSERT_MSG(pBuffer != nullptr, "Allocating static memory for FIFO failed");
  const STATUS status =
      KRN_CreatePipe(&group.fifo, sFifoName.data(), pBuffer, nrOfMessages * kMessageSize,
                     KRN_FIXED_SIZE, kMessageSize, KRN_PRIORITY);
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "Fifo creation result : %d", static_cast<int>(status));
  ++sFifoName[7];
  KRN_SetEvents(itm_StopRunEvents(), ~itm_GroupBit(static_cast<std::uint8_t>(g)), KRN_AND);
  group.priorityLevel = priorityLevel;
  group.timeSliceMs = timeSliceMs;
  group.preemption = preemption;
  group.taskID = ITM_CreateNormalTask(stackSize, priorityLevel, itm_GroupLoop, pName, g, nullptr,
                                      nullptr, timeSliceMs, preemption);
  return static_cast<std::uint8_t>(g);
}

ITM_TASK_ID ITM_CreateConsumerTask(std::uint8_t priorityLevel,
                                   IDH_CONSUMER_FUNCTION pConsumerFunction, std::uint32_t userData,
                                   std::uint16_t timeSliceMs, std::uint8_t preemption,
                                   std::uint8_t syncMode, std::uint8_t syncOption,
                                   std::uint8_t groupIndex, IDH_LOGICAL_OPERATION linkOperation) {
  std::uint32_t i = 0;
  {
    itm_Protected guard;
    while (i < sNrOfConsumers && sConsumers[i].pTaskEntry != nullptr) {
      ++i;
    }
    IDB_ASSERT_MSG(i < sNrOfConsumers, "No more consumer tasks can be created...");
    IDB_ASSERT(i <= UINT8_MAX);
    sConsumers[i] = itm_ConsumerRecord{};
    sConsumers[i].pTaskEntry = pConsumerFunction;
  }
  IDB_ASSERT_MSG(syncMode == ITM_SM_SEQUENTIAL || syncMode == ITM_SM_CONCURRENT, "%s",
                 "( syncMode == ITM_SM_SEQUENTIAL ) || ( syncMode == ITM_SM_CONCURRENT )");
  IDB_ASSERT_MSG(syncOption == ITM_SO_PROD_BLOCKED || syncOption == ITM_SO_INTERLEAVED, "%s",
                 "( syncOption == ITM_SO_PROD_BLOCKED ) || ( syncOption == ITM_SO_INTERLEAVED )");
  // A concurrent consumer's messages go to its group's FIFO.
  IDB_ASSERT(syncMode == ITM_SM_SEQUENTIAL ||
             (groupIndex < sNrOfGroups && sGroups[groupIndex].inUse != 0));
  const ITM_TASK_ID taskID{ITM_TT_VIRT_CONSUMER, static_cast<std::uint8_t>(i)};

  IDH_LINK_MODE linkMode = IDH_LM_SEQ_TASK;
  IDH_CONSUMER_FUNCTION pShell = itm_SequentialShell;
  if (syncMode == ITM_SM_CONCURRENT) {
    linkMode =
        syncOption == ITM_SO_INTERLEAVED ? IDH_LM_SEQ_WAIT_INTERLEAVE : IDH_LM_SEQ_WAIT_BLOCK;
    pShell = itm_ConcurrentShell;
  }
  const IDH_LINK_HANDLE link =
      IDH_CreateConsumerLink(linkMode, linkOperation, pShell, itm_PackId(taskID));
  IDB_ASSERT_MSG(link != IDH_HANDLE_INVALID, "consumer link not created");

  itm_ConsumerRecord& consumer = sConsumers[i];
  consumer.priorityLevel = priorityLevel;
  consumer.timeSliceMs = timeSliceMs;
  consumer.preemption = preemption;
  consumer.syncMode = syncMode;
  consumer.syncOption = syncOption;
  consumer.consumerLink = link;
  consumer.userData = userData;
  consumer.groupIndex = groupIndex;
  consumer.queuedCount = 0;
  consumer.flags = 0;
  IDB_ASSERT_MSG(IDH_ControlConsumerLink(link, ENABLE) == 0, "consumer link not enabled");
  return taskID;
}

void ITM_ConnectConsumerTask(ITM_TASK_ID taskID, DOB_HANDLE hObject) {
  IDH_ConnectConsumerLink(itm_FindConsumer(taskID)->consumerLink, hObject);
}

void ITM_DisconnectConsumerTask(ITM_TASK_ID taskID, DOB_HANDLE hObject) {
  ITM_ControlTask(taskID, STOP);
  IDH_DisconnectConsumerLink(itm_FindConsumer(taskID)->consumerLink, hObject);
}

ITM_TASK_ID ITM_CreateAndConnectConsumerTask(std::uint8_t priorityLevel,
                                             IDH_CONSUMER_FUNCTION pConsumerFunction,
                                             std::uint32_t userData, std::uint16_t timeSliceMs,
                                             std::uint8_t preemption, std::uint8_t syncMode,
                                             std::uint8_t syncOption, std::uint8_t groupIndex,
                                             IDH_LOGICAL_OPERATION linkOperation,
                                             DOB_HANDLE hObject) {
  const ITM_TASK_ID taskID =
      ITM_CreateConsumerTask(priorityLevel, pConsumerFunction, userData, timeSliceMs, preemption,
                             syncMode, syncOption, groupIndex, linkOperation);
  ITM_ConnectConsumerTask(taskID, hObject);
  return taskID;
}

void itm_ControlConsumerTask(ITM_TASK_ID taskID, CONTROL_TYPE control) {
  itm_ConsumerRecord* pConsumer = itm_FindConsumer(taskID);
  if (control == STOP || control == DISABLE) {
    bool busy = false;
    {
      itm_Protected guard;
      pConsumer->flags |= kStopped;
      busy = (pConsumer->flags & kBusy) != 0;
    }
    if (busy) {
      std::uint8_t timerStatus = 0;
      const STATUS result = WaitEventTimer(itm_StopRunEvents(), itm_GroupBit(pConsumer->groupIndex),
                                           0, kStopWaitMs, &timerStatus);
      IDB_ASSERT_MSG(result == 0, "WaitEventTimer, result : %d", static_cast<int>(result));
      IDB_ASSERT_MSG(timerStatus != 0, "no event happened");
    }
    IDB_ASSERT_MSG(IDH_ControlConsumerLink(pConsumer->consumerLink, DISABLE) == 0,
                   "Failed to disable consumerlink");
  } else if (control == START || control == ENABLE) {
    {
      itm_Protected guard;
      IDB_ASSERT_MSG((pConsumer->flags & kStopped) != 0, "Task already started");
      pConsumer->flags &= ~kStopped;
    }
    IDB_ASSERT_MSG(IDH_ControlConsumerLink(pConsumer->consumerLink, ENABLE) == 0,
                   "Failed to enable consumerlink");
  } else {
    IDB_FATAL("%s",
              "(control == DISABLE ) || (control == STOP ) || (control == ENABLE ) || "
              "(control == START )");
  }
}

void itm_DestroyConsumerTask(ITM_TASK_ID taskID) {
  itm_ConsumerRecord* pCurrentConsumer = itm_FindConsumer(taskID);
  {
    itm_Protected guard;
    if ((pCurrentConsumer->flags & kBusy) != 0 || pCurrentConsumer->queuedCount != 0) {
      // A shell frees it when the call in progress or the queued message ends.
      pCurrentConsumer->flags |= kDestroy;
      return;
    }
    IDB_ASSERT(pCurrentConsumer->pTaskEntry != NULL);
  }
  itm_FreeConsumer(pCurrentConsumer);
}

KRN_PIPE* itm_GroupFifo(std::uint8_t groupIndex) {
  IDB_ASSERT(groupIndex < sNrOfGroups);
  return &sGroups[groupIndex].fifo;
}

void itm_SetConsumerPriority(ITM_TASK_ID taskID, std::uint8_t priorityLevel) {
  itm_Protected guard;
  itm_FindConsumer(taskID)->priorityLevel = priorityLevel;
}
