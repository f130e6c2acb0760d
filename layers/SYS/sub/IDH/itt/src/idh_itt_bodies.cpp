// idh_itt_bodies.cpp - the six test bodies of the test menu "IDH" and their
// records. A body gets its record as a user value (IDH_TestRecordValue).
// The two flags are set while a test consumer or a test producer holds a
// data object; the assertions catch both holding one at once.
#include <array>

#include "idh_itt.h"
#include "idh_itt_local.h"
#include "itm.h"

namespace {

// Holds two consumer and two producer records and the six bodies that work on them. A record
// reaches its body as a number, since a user value has 32 bits: consumers are 1 and 2, producers
// 0x101 and 0x102, and the body turns the number back into the record first. The bodies then go
// through the service in pairs, such as lock and unlock or wait and dispatch, and the two flags
// are raised only between such calls. The functions at the end translate ids and script addresses
// into records and bodies, giving null for anything unknown.
std::array<IDHITT_CONSUMER, 2> sConsumers{};
std::array<IDHITT_PRODUCER, 2> sProducers{};
// Set by the asynchronous and synchronous consumer tasks, as sProducing is by idhitt_Producer. The
// two consumer functions and the combined producer/consumer task leave both flags alone, so the
// assertions do not cover them.
bool sConsuming = false;
bool sProducing = false;

// The offset keeps producer values clear of the consumer values, so a record of the wrong kind
// fails the range assertion instead of selecting an entry.
constexpr std::uint32_t kProducerValue = 0x100;  // user value of producer id k: 0x100 + k

IDHITT_CONSUMER& idhitt_ConsumerOf(std::uint32_t userValue) {
  // Zero, the value for a null or unknown record, is refused here before it could index below the
  // array.
  IDB_ASSERT_MSG(userValue >= 1 && userValue <= sConsumers.size(), "%s", "consumer record expected");
  return sConsumers[userValue - 1];
}

IDHITT_PRODUCER& idhitt_ProducerOf(std::uint32_t userValue) {
  // 0x100 itself is excluded, as it would mean id 0: 0x101 gives index 0 and 0x102 index 1.
  IDB_ASSERT_MSG(userValue > kProducerValue && userValue <= kProducerValue + sProducers.size(), "%s",
                 "producer record expected");
  return sProducers[userValue - kProducerValue - 1];
}

void idhitt_TraceMask(const IDH_OBJECT_MASK& objects) {
  // Shows the first word of the mask only, padded to eight hex digits: 5 appears as 0x00000005.
  IDB_TRACE_LINE(IDHITT_TRACE_CODE, "  Object Mask = 0x%.8lx",
                 static_cast<unsigned long>(objects.mask[0]));
}

void idhitt_TraceTaskName(const char* pFormat) {
  // Room for a name of eight characters and a terminator; pFormat must contain one %s to take it.
  char name[9] = {};
  ITM_GetCurrentTaskName(name);
  IDB_TRACE_LINE(IDHITT_TRACE_CODE, pFormat, name);
}

void idhitt_ConsumerFunction(IDH_OBJECT_MASK objects, IDH_NOTIFICATION notification,
                             std::uint32_t userValue) {
  IDHITT_CONSUMER& consumer = idhitt_ConsumerOf(userValue);
  if (consumer.verbose) {
    IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Cons. Function %d", consumer.id);
    idhitt_TraceTaskName("Cons. function: Taskname = %s");
    idhitt_TraceMask(objects);
  }
  // Counts every notification, not just IDH_CONSUME, and does so before the sleep, so a script
  // sees the call as soon as it has begun.
  ++consumer.counter;
  if (notification == IDH_CONSUME) {
    if (consumer.verbose) IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Cons. Function: Consume");
    ITM_SleepMilliseconds(100);
    IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Cons. Function: Consume End");
  } else {
    IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Cons. Function: Notification = %d",
                   static_cast<int>(notification));
  }
}

void idhitt_ProducerConsumerFunction(IDH_OBJECT_MASK objects, IDH_NOTIFICATION notification,
                                     std::uint32_t userValue) {
  IDHITT_CONSUMER& consumer = idhitt_ConsumerOf(userValue);
  if (consumer.verbose) {
    IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Prod./Cons. function %d", consumer.id);
    idhitt_TraceMask(objects);
    idhitt_TraceTaskName("Prod./Cons. function: Taskname = %s");
  }
  ++consumer.counter;
  if (notification == IDH_CONSUME) {
    if (consumer.verbose) IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Prod./Cons. function: Consume");
    // hObject is the object this function produces in turn; the consumed objects are those in the
    // mask. It waits until its own object is available and dispatches it after the sleep.
    IDH_WaitDataObject(consumer.hObject);
    if (consumer.verbose) {
      IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Prod./Cons. function: Wait data object successful");
    }
    ITM_SleepMilliseconds(100);
    IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Prod./Cons. function: Dispatch data object");
    IDH_DispatchDataObject(consumer.hObject);
  } else {
    IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Prod./Cons. Function: Notification = %d",
                   static_cast<int>(notification));
  }
}

void idhitt_AssertNoProducer() { IDB_ASSERT_MSG(sProducing == false, "%s", "producing == FALSE"); }
void idhitt_AssertNoConsumer() { IDB_ASSERT_MSG(sConsuming == false, "%s", "consuming == FALSE"); }

// Runs once: holds the object under a consumer lock for 500 ms.
void idhitt_AsyncConsumer(std::uint32_t userValue, std::uint32_t) {
  IDHITT_CONSUMER& consumer = idhitt_ConsumerOf(userValue);
  IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Asynchronous consumer %d started", consumer.id);
  IDH_ConsumerLockDataObject(consumer.hObject);
  // Raised only once the lock is held; raised earlier, it could trip a producer that still rightly
  // holds the object.
  sConsuming = true;
  idhitt_AssertNoProducer();
  if (consumer.verbose) IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Asynchronous consumer lock successful");
  ++consumer.counter;
  ITM_SleepMilliseconds(500);
  IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Asynchronous consumer unlocks");
  // Lowered before the unlock. The other way round, a producer let in by the unlock could still
  // find the flag set and fail its assertion. The check that follows, still under the lock,
  // catches a producer that came in during the 500 ms.
  sConsuming = false;
  idhitt_AssertNoProducer();
  IDH_ConsumerUnlockDataObject(consumer.hObject);
}

// Takes the objects dispatched to its link, forever.
void idhitt_SyncConsumer(std::uint32_t userValue, std::uint32_t) {
  IDHITT_CONSUMER& consumer = idhitt_ConsumerOf(userValue);
  IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Synchronous consumer %d started", consumer.id);
  for (;;) {
    IDH_OBJECT_MASK objects{};
    // Fills the mask with the objects received; the same mask goes to IDH_AcknowledgeObjects at
    // the end, so exactly those are acknowledged.
    IDH_WaitForObjects(consumer.link, &objects);
    sConsuming = true;
    idhitt_AssertNoProducer();
    if (consumer.verbose) IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Synchronous cons.: Wait  successful");
    ++consumer.counter;
    ITM_SleepMilliseconds(100);
    idhitt_TraceMask(objects);
    IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Synchronous cons.: Signal Consumer Link");
    idhitt_AssertNoProducer();
    // Lowered before the acknowledgement, so that a producer continuing because of it does not see
    // a consumer still marked as active.
    sConsuming = false;
    IDH_AcknowledgeObjects(consumer.link, &objects);
  }
}

// Takes the objects of its link and produces its own object, forever.
void idhitt_SyncProducerConsumer(std::uint32_t userValue, std::uint32_t) {
  IDHITT_CONSUMER& consumer = idhitt_ConsumerOf(userValue);
  IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Sync Prod./Cons.: %d started", consumer.id);
  for (;;) {
    IDH_OBJECT_MASK objects{};
    IDH_WaitForObjects(consumer.link, &objects);
    if (consumer.verbose) {
      IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Sync Prod./Cons.: Wait consumer link successful");
    }
    ++consumer.counter;
    // The received objects stay unacknowledged while the body waits for its own object, produces
    // and dispatches it; the acknowledgement is the last step of a pass.
    IDH_WaitDataObject(consumer.hObject);
    if (consumer.verbose) {
      IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Sync Prod./Cons.: Wait data object successful");
    }
    ITM_SleepMilliseconds(100);
    idhitt_TraceMask(objects);
    IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Sync Prod./Cons.: Dispatch data object");
    IDH_DispatchDataObject(consumer.hObject);
    IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Sync Prod./Cons.: Signal consumer link");
    IDH_AcknowledgeObjects(consumer.link, &objects);
  }
}

// Produces its object every 100 ms until its stop flag is set.
void idhitt_Producer(std::uint32_t userValue, std::uint32_t) {
  IDHITT_PRODUCER& producer = idhitt_ProducerOf(userValue);
  while (producer.stop == 0) {
    IDH_WaitDataObject(producer.hObject);
    // The producer lock shuts consumer locks out while the flag is set, as
    // in every production of the service.
    IDH_ProducerLockDataObject(producer.hObject);
    sProducing = true;
    idhitt_AssertNoConsumer();
    IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Producer: Wait data object successful");
    ++producer.counter;
    ITM_SleepMilliseconds(100);
    IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Producer: Dispatch data object");
    idhitt_AssertNoConsumer();
    // Lowered while the lock is still held, because a consumer may get in as soon as it is
    // released and asserts that this flag is clear.
    sProducing = false;
    IDH_ProducerUnlockDataObject(producer.hObject);
    // Dispatched after the unlock, so consumers reacting to the dispatch do not run into this
    // producer's own lock.
    IDH_DispatchDataObject(producer.hObject);
  }
}

// Exactly one of the two pointers is set in a row, and that one tells whether the body is a
// consumer function or a task entry.
struct idhitt_BodyRow {
  IDH_CONSUMER_FUNCTION function;
  IDH_TEST_TASK_ENTRY entry;
};

// idhitt_Body uses IDHITT_BODY as an index into this table, so the rows must stay in the order of
// that enumeration.
constexpr std::array<idhitt_BodyRow, 6> kBodies{{
    {idhitt_ConsumerFunction, nullptr},
    {idhitt_ProducerConsumerFunction, nullptr},
    {nullptr, idhitt_AsyncConsumer},
    {nullptr, idhitt_SyncConsumer},
    {nullptr, idhitt_SyncProducerConsumer},
    {nullptr, idhitt_Producer},
}};

const void* idhitt_Address(const idhitt_BodyRow& row) {
  return row.function != nullptr ? reinterpret_cast<const void*>(row.function)
                                 : reinterpret_cast<const void*>(row.entry);
}

const idhitt_BodyRow* idhitt_FindBody(const void* pAddress) {
  for (const idhitt_BodyRow& row : kBodies) {
    if (pAddress != nullptr && idhitt_Address(row) == pAddress) return &row;
  }
  return nullptr;
}

}  // namespace

const void* idhitt_Body(IDHITT_BODY body) { return idhitt_Address(kBodies[body]); }

IDHITT_CONSUMER* idhitt_ConsumerById(std::uint8_t id) {
  // Ids count from 1: id 1 is entry 0, while 0 and 3 give null.
  return id >= 1 && id <= sConsumers.size() ? &sConsumers[id - 1] : nullptr;
}

IDHITT_PRODUCER* idhitt_ProducerById(std::uint8_t id) {
  return id >= 1 && id <= sProducers.size() ? &sProducers[id - 1] : nullptr;
}

IDHITT_CONSUMER* idhitt_Consumer(const void* pAddress) {
  for (IDHITT_CONSUMER& consumer : sConsumers) {
    // Only the exact start address of a record matches. The result points into the array itself,
    // so callers change the live record.
    if (pAddress == &consumer) return &consumer;
  }
  return nullptr;
}

IDHITT_PRODUCER* idhitt_Producer(const void* pAddress) {
  for (IDHITT_PRODUCER& producer : sProducers) {
    if (pAddress == &producer) return &producer;
  }
  return nullptr;
}

void idhitt_ResetFlags() {
  // A body ended while holding an object leaves its flag set, and the next assertion on the other
  // side would fail; a test therefore starts by clearing both.
  sConsuming = false;
  sProducing = false;
}

IDH_TEST_TASK_ENTRY IDH_FindTestTaskEntry(const void* pAddress) {
  const idhitt_BodyRow* pRow = idhitt_FindBody(pAddress);
  // Null has two causes: the address is no test body, or it is a consumer function, whose row has
  // no task entry.
  return pRow != nullptr ? pRow->entry : nullptr;
}

IDH_CONSUMER_FUNCTION IDH_FindTestConsumerFunction(const void* pAddress) {
  const idhitt_BodyRow* pRow = idhitt_FindBody(pAddress);
  return pRow != nullptr ? pRow->function : nullptr;
}

std::uint32_t IDH_TestRecordValue(const void* pRecord) {
  for (std::uint32_t i = 0; i < sConsumers.size(); ++i) {
    if (pRecord == &sConsumers[i]) return i + 1;
  }
  for (std::uint32_t i = 0; i < sProducers.size(); ++i) {
    // Inverse of idhitt_ProducerOf: the second producer has i = 1 and yields 0x102.
    if (pRecord == &sProducers[i]) return kProducerValue + i + 1;
  }
  return 0;
}
