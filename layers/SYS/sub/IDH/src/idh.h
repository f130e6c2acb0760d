// idh.h - the hand-over of data objects from producers to consumers.
//
// Every registered data object (dob.h) has a lock that one producer holds
// exclusively and any number of consumers share. Up to 32 consumer links
// connect a consumer (function and user parameter) to one or more objects;
// a link's mode says how the consumer learns of new data and how long the
// producer waits for it. One production is always:
//     IDH_WaitDataObject, IDH_ProducerLockDataObject, write the fields and
//     the time stamp, IDH_ProducerUnlockDataObject, IDH_DispatchDataObject.
//
// Every internal wait gives up after 10000 ms and stops the firmware with a
// dump of the object and an assertion. All failures here are programming or
// timing errors and end in assertions; only IDH_ControlConsumerLink,
// IDH_DestroyConsumerLink and IDH_WaitForObjectsTimed return a status.
#pragma once

#include <cstdint>

#include "dob.h"
#include "krn.h"
#include "kvx_types.h"

inline constexpr std::uint32_t maxNrOfDataObjects = 10;
inline constexpr std::uint32_t maxNrOfConsumerLinks = 32;
inline constexpr std::uint8_t IDH_HANDLE_INVALID = 255;

using IDH_MASK_ELEMENT = std::uint32_t;
inline constexpr std::uint32_t IDH_OBJECT_MASK_LENGTH = 1;
inline constexpr std::uint32_t IDH_LINK_MASK_LENGTH = 1;

// A set of registered objects: bit i stands for object slot i. Taking
// elements out (IDH_GetNextDataObject) scans upwards from `next`, wrapping.
struct IDH_OBJECT_MASK {
  IDH_MASK_ELEMENT mask[IDH_OBJECT_MASK_LENGTH];
  std::uint8_t next;
};
// A set of links: bit i stands for link i.
struct IDH_LINK_MASK {
  IDH_MASK_ELEMENT mask[IDH_LINK_MASK_LENGTH];
  std::uint8_t next;
};

// The index 0..31 of a link.
using IDH_LINK_HANDLE = std::uint8_t;

enum IDH_LOGICAL_OPERATION : std::uint32_t {
  IDH_LO_AND = 0,  // fires when every connected object was dispatched since it last fired
  IDH_LO_OR = 1,   // fires on every dispatch of any connected object
  IDH_LO_NONE = 1,
};

// Invoked: the dispatcher calls the consumer function in the producer's
// task. Signalled: a consumer task waiting in IDH_WaitForObjects takes the
// objects. Interleaved: the producer's next IDH_WaitDataObject waits for
// the acknowledgement. Blocking: the dispatch itself waits for it.
enum IDH_LINK_MODE : std::uint32_t {
  IDH_LM_SEQ = 0,                   // invoked; the dispatcher takes and acknowledges
  IDH_LM_SEQ_TASK = 1,              // invoked; the function takes, IDH_AcknowledgeSequential
  IDH_LM_SEQ_WAIT_INTERLEAVE = 2,   // invoked; taken later, IDH_AcknowledgeConcurrent; interleaved
  IDH_LM_SEQ_WAIT_BLOCK = 3,        // as 2; blocking
  IDH_LM_SYNC_WAIT_INTERLEAVE = 4,  // signalled, IDH_AcknowledgeObjects; interleaved
  IDH_LM_SYNC_WAIT_BLOCK = 5,       // as 4; blocking
  IDH_LM_ASYNC = 6,                 // not reached; reads under a consumer lock at will
};
// Modes 0 and 1 count as interleaved when the link is IDH_LO_AND.

enum IDH_NOTIFICATION : std::int32_t {
  IDH_CONSUME = 1024,  // new data; the only notification the dispatcher sends
  IDH_INITIALIZE = 1025,
  IDH_DISCONNECT = 1026,
  IDH_ABORT = 1027,
};

using IDH_CONSUMER_FUNCTION = void (*)(IDH_OBJECT_MASK objects, IDH_NOTIFICATION notification,
                                       std::uint32_t userParameter);

// Registration.
// Takes the free slot with the lowest index and clears the slot's flags in
// the object event groups.
void IDH_AddDataObject(DOB_HANDLE hObject);
// Refused while consumer links are connected.
void IDH_RemoveDataObject(DOB_HANDLE hObject);

// Consumer links.
// Takes the free entry with the lowest index; the link starts disabled.
IDH_LINK_HANDLE IDH_CreateConsumerLink(IDH_LINK_MODE linkMode,
                                       IDH_LOGICAL_OPERATION logicalOperation,
                                       IDH_CONSUMER_FUNCTION consumerFunction,
                                       std::uint32_t userParameter);
IDH_LINK_HANDLE IDH_CreateAndConnectConsumerLink(DOB_HANDLE hObject, IDH_LINK_MODE linkMode,
                                                 IDH_LOGICAL_OPERATION logicalOperation,
                                                 IDH_CONSUMER_FUNCTION consumerFunction,
                                                 std::uint32_t userParameter);
void IDH_ConnectConsumerLink(IDH_LINK_HANDLE consumerLinkHandle, DOB_HANDLE hObject);
// Only while the link is disabled; null disconnects every object.
void IDH_DisconnectConsumerLink(IDH_LINK_HANDLE consumerLinkHandle, DOB_HANDLE hObject);
// ENABLE or DISABLE. Returns 1 when a disable must wait because the
// consumer still holds taken objects (ask again after it acknowledged),
// else 0. Disabling acknowledges dispatched objects that were not taken.
std::uint8_t IDH_ControlConsumerLink(IDH_LINK_HANDLE consumerLinkHandle, CONTROL_TYPE control);
// New mode, in force from the connected object's next dispatch; a link
// with two or more objects cannot be set up.
void IDH_SetupConsumerLink(IDH_LINK_HANDLE consumerLinkHandle, IDH_LINK_MODE linkMode);
// Disables, disconnects and frees the link; returns 1 (and changes nothing
// else) while the disable is pending.
std::uint8_t IDH_DestroyConsumerLink(IDH_LINK_HANDLE consumerLinkHandle);

// Producer side.
void IDH_WaitDataObject(DOB_HANDLE hObject);
void IDH_ProducerLockDataObject(DOB_HANDLE hObject);
void IDH_ProducerUnlockDataObject(DOB_HANDLE hObject);
void IDH_DispatchDataObject(DOB_HANDLE hObject);

// Consumer side.
void IDH_ConsumerLockDataObject(DOB_HANDLE hObject);
void IDH_ConsumerUnlockDataObject(DOB_HANDLE hObject);
// True while a lock of the object is held or waited for.
bool IDH_IsDataObjectLocked(DOB_HANDLE hObject);
// Waits without limit for objects dispatched to a signalled link.
void IDH_WaitForObjects(IDH_LINK_HANDLE consumerLinkHandle, IDH_OBJECT_MASK* pObjectMask);
// The same with a time-out in ms (0: do not wait, 0xFFFFFFFF: no limit).
// Returns the kernel status; *pTimerStatus is 1 when objects came (they are
// then taken into *pObjectMask), 0 otherwise.
STATUS IDH_WaitForObjectsTimed(IDH_LINK_HANDLE consumerLinkHandle, IDH_OBJECT_MASK* pObjectMask,
                               std::uint32_t timeoutMs, std::uint8_t* pTimerStatus);
// Takes the objects dispatched to the link into *pObjectMask.
void IDH_TakeDispatchedObjects(IDH_LINK_HANDLE consumerLinkHandle, IDH_OBJECT_MASK* pObjectMask);
// The consumer has finished with these objects (signalled links, mode 0).
void IDH_AcknowledgeObjects(IDH_LINK_HANDLE consumerLinkHandle, const IDH_OBJECT_MASK* pObjectMask);
// After the function of a mode 1 link ran.
void IDH_AcknowledgeSequential(IDH_LINK_HANDLE consumerLinkHandle);
// After the consumer of a mode 2 or 3 link has finished.
void IDH_AcknowledgeConcurrent(IDH_LINK_HANDLE consumerLinkHandle);
// Takes the next object out of the mask; null when it is empty.
DOB_HANDLE IDH_GetNextDataObject(IDH_OBJECT_MASK* pObjectMask);
// Calls the function of every link connected to the object, enabled or
// not, with a mask of this object alone.
void IDH_SendNotification(DOB_HANDLE hObject, IDH_NOTIFICATION notification);

// Waits for `flags` of an event group. Mode 0 waits for all of them and
// consumes them, mode 1 does not consume. Time-out in ms: 0 does not wait,
// 0xFFFFFFFF waits without limit, else ms x 50 / 1000 ticks, at least one.
// A time-out (or nothing there) returns 0 with *pTimerStatus 0; any other
// kernel result sets it to 1 and is returned.
STATUS WaitEventTimer(KRN_EVENT_GROUP* pEventGroup, KRN_EVENT_FLAGS flags, std::uint8_t mode,
                      std::uint32_t timeoutMs, std::uint8_t* pTimerStatus);

// Releases the admin protection when the calling task holds it (a test
// that stopped inside the service); does nothing otherwise.
void IDH_UnlockAdmin();

// Phase routines: sys_subs.h.

// Registers the test menu "IDH"; returns 0.
int IDH_RegisterTestMenu();
