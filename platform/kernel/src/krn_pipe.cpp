// krn_pipe.cpp - pipes of fixed-size and variable-size messages.
//
// The message bytes live in the caller's buffer, used as a ring; the length
// of each message is kept beside it, so the whole buffer holds data:
//   fixed size:    exactly pipeSize / messageSize messages of messageSize bytes;
//   variable size: messages of 1 to messageSize bytes whose lengths add up
//                  to at most pipeSize.
// A receiver that waits on an empty pipe gets the next message straight from
// the sender. Senders that wait on a full pipe are served in their order as
// room appears; a later sender never overtakes a waiting one.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "krn_local.h"

namespace {

// The bytes in use start at head and run for used bytes, wrapping at capacity; used always equals
// the sum of lengths, so krn_Put and krn_Take change both together. The buffer belongs to the
// caller and has to outlive the pipe.
struct krn_Pipe {
  KRN_PIPE* block = nullptr;
  std::uint8_t* buffer = nullptr;
  UNSIGNED pipeSize = 0;
  UNSIGNED capacity = 0;  // bytes usable for messages
  bool fixed = true;
  UNSIGNED messageSize = 0;
  OPTION order = KRN_FIFO;
  UNSIGNED head = 0;  // ring offset of the oldest message
  UNSIGNED used = 0;  // bytes held
  // The front entry belongs to the message at head. Fixed-size pipes fill it too, so both kinds
  // share one code path.
  std::deque<UNSIGNED> lengths;
  krn_WaitQueue senders;
  krn_WaitQueue receivers;
};

// Keyed by the address of the caller's control block. Holding each pipe through a pointer keeps
// its address stable when the table rehashes, which senders.owner and pKernel depend on.
std::unordered_map<KRN_PIPE*, std::unique_ptr<krn_Pipe>> sPipes;

// Compares addresses only and never reads the block, so a pointer that was not registered just
// gives null.
krn_Pipe* krn_FindPipe(KRN_PIPE* block) {
  if (block == nullptr) return nullptr;
  auto found = sPipes.find(block);
  return found == sPipes.end() ? nullptr : found->second.get();
}

bool krn_Fits(const krn_Pipe& pipe, UNSIGNED size) { return pipe.used + size <= pipe.capacity; }

// The caller has checked krn_Fits first; nothing here stops a message from overwriting unread
// bytes.
void krn_Put(krn_Pipe& pipe, const void* message, UNSIGNED size) {
  const auto* bytes = static_cast<const std::uint8_t*>(message);
  // With capacity 10, head 7 and used 2, the tail is 9: a message of 4 bytes puts 1 byte at offset
  // 9 and the other 3 at offset 0. Without a wrap the second copy has length 0.
  const UNSIGNED tail = (pipe.head + pipe.used) % pipe.capacity;
  const UNSIGNED first = std::min(size, pipe.capacity - tail);
  std::memcpy(pipe.buffer + tail, bytes, first);
  std::memcpy(pipe.buffer, bytes + first, size - first);
  pipe.used += size;
  pipe.lengths.push_back(size);
}

// Needs at least one stored message, and a destination with room for all of it, since the length
// is not checked here.
UNSIGNED krn_Take(krn_Pipe& pipe, void* message) {
  auto* bytes = static_cast<std::uint8_t*>(message);
  const UNSIGNED size = pipe.lengths.front();
  pipe.lengths.pop_front();
  const UNSIGNED first = std::min(size, pipe.capacity - pipe.head);
  std::memcpy(bytes, pipe.buffer + pipe.head, first);
  std::memcpy(bytes + first, pipe.buffer, size - first);
  pipe.head = (pipe.head + size) % pipe.capacity;
  pipe.used -= size;
  // An empty ring restarts at offset 0, so the next message is copied in one piece.
  if (pipe.used == 0) pipe.head = 0;
  return size;
}

// Moves the messages of waiting senders into the pipe while they fit.
void krn_ServeSenders(void* owner) {
  auto& pipe = *static_cast<krn_Pipe*>(owner);
  while (!pipe.senders.tasks.empty()) {
    krn_Task* sender = pipe.senders.tasks.front();
    // Stops at the first sender that does not fit, even if a later one would: with 3 bytes free
    // and waiting messages of 4 and 2 bytes, neither goes in.
    if (!krn_Fits(pipe, sender->messageSize)) break;
    // Copy before waking: the data still lies in the sender's own memory, which it may reuse once
    // its call returns. The loop relies on krn_Wake to take the sender off the queue.
    krn_Put(pipe, sender->sendData, sender->messageSize);
    krn_Wake(sender, KRN_SUCCESS);
  }
}

bool krn_ValidSendSize(const krn_Pipe& pipe, UNSIGNED size) {
  return pipe.fixed ? size == pipe.messageSize : (size >= 1 && size <= pipe.messageSize);
}

}  // namespace

void krn_ClearPipes() { sPipes.clear(); }

STATUS KRN_CreatePipe(KRN_PIPE* pPipe, const char* name, void* pStart, UNSIGNED pipeSize,
                      OPTION messageType, UNSIGNED messageSize, OPTION suspendType) {
  krn_Call call;
  if (call.Dead()) return KRN_INVALID_OPERATION;
  if (pPipe == nullptr || pStart == nullptr) return KRN_INVALID_POINTER;
  if (messageType != KRN_FIXED_SIZE && messageType != KRN_VARIABLE_SIZE) return KRN_INVALID_OPERATION;
  if (suspendType != KRN_FIFO && suspendType != KRN_PRIORITY) return KRN_INVALID_OPERATION;
  // Guarantees that capacity is at least one full message, so the ring's modulo never divides by
  // zero and any valid message fits an empty pipe.
  if (messageSize == 0 || pipeSize < messageSize) return KRN_INVALID_SIZE;
  if (krn_FindPipe(pPipe) != nullptr) return KRN_INVALID_OPERATION;
  krn_CopyName(pPipe->name, name);
  auto pipe = std::make_unique<krn_Pipe>();
  pipe->block = pPipe;
  pipe->buffer = static_cast<std::uint8_t*>(pStart);
  pipe->pipeSize = pipeSize;
  pipe->fixed = (messageType == KRN_FIXED_SIZE);
  pipe->messageSize = messageSize;
  // A fixed-size pipe leaves the remainder unused: 10 bytes with messages of 4 give a capacity of
  // 8.
  pipe->capacity = pipe->fixed ? (pipeSize / messageSize) * messageSize : pipeSize;
  pipe->order = suspendType;
  pipe->senders.order = suspendType;
  // Only the senders' queue gets a retry function, as freed room can let several of them go on.
  pipe->senders.retry = &krn_ServeSenders;
  pipe->senders.owner = pipe.get();
  pipe->receivers.order = suspendType;
  // The raw pointer is taken before the move below empties the local one.
  pPipe->pKernel = pipe.get();
  sPipes.emplace(pPipe, std::move(pipe));
  return KRN_SUCCESS;
}

STATUS KRN_SendToPipe(KRN_PIPE* pPipe, const void* pMessage, UNSIGNED size, UNSIGNED suspend) {
  krn_Call call;
  if (call.Dead()) return KRN_INVALID_OPERATION;
  krn_Pipe* pipe = krn_FindPipe(pPipe);
  if (pipe == nullptr || pMessage == nullptr) return KRN_INVALID_POINTER;
  if (!krn_ValidSendSize(*pipe, size)) return KRN_INVALID_SIZE;
  if (suspend != KRN_NO_SUSPEND && !call.MayWait()) return KRN_INVALID_SUSPEND;
  // A receiver waits only while the pipe is empty, so handing over directly overtakes no stored
  // message. The copy fits because KRN_ReceiveFromPipe refuses buffers smaller than messageSize.
  if (!pipe->receivers.tasks.empty()) {
    krn_Task* receiver = pipe->receivers.tasks.front();
    std::memcpy(receiver->receiveBuffer, pMessage, size);
    receiver->messageSize = size;
    krn_Wake(receiver, KRN_SUCCESS);
    call.Done();
    return KRN_SUCCESS;
  }
  // Room alone is not enough: a small message has to queue behind a larger one that is already
  // waiting.
  if (pipe->senders.tasks.empty() && krn_Fits(*pipe, size)) {
    krn_Put(*pipe, pMessage, size);
    call.Done();
    return KRN_SUCCESS;
  }
  if (suspend == KRN_NO_SUSPEND) return KRN_PIPE_FULL;
  krn_Task* task = call.Task();
  // Only the pointer is kept, so the message must stay unchanged while the task waits. On success
  // krn_ServeSenders has already copied it.
  task->sendData = pMessage;
  task->messageSize = size;
  const STATUS status = krn_Block(call.lock, task, &pipe->senders, krn_WaitKind::PIPE_SEND, suspend);
  call.Done();
  return status;
}

STATUS KRN_ReceiveFromPipe(KRN_PIPE* pPipe, void* pMessage, UNSIGNED size, UNSIGNED* pActualSize,
                           UNSIGNED suspend) {
  krn_Call call;
  if (call.Dead()) return KRN_INVALID_OPERATION;
  krn_Pipe* pipe = krn_FindPipe(pPipe);
  if (pipe == nullptr || pMessage == nullptr || pActualSize == nullptr) return KRN_INVALID_POINTER;
  // Measured against the largest possible message, not the next one: a buffer of 8 is refused when
  // messageSize is 16, even if 4 bytes are waiting.
  if (size < pipe->messageSize) return KRN_INVALID_SIZE;
  if (suspend != KRN_NO_SUSPEND && !call.MayWait()) return KRN_INVALID_SUSPEND;
  *pActualSize = 0;
  if (!pipe->lengths.empty()) {
    *pActualSize = krn_Take(*pipe, pMessage);
    // One large message taken out may make room for several smaller waiting ones.
    krn_ServeSenders(pipe);
    call.Done();
    return KRN_SUCCESS;
  }
  if (suspend == KRN_NO_SUSPEND) return KRN_PIPE_EMPTY;
  krn_Task* task = call.Task();
  task->receiveBuffer = pMessage;
  task->messageSize = 0;
  const STATUS status =
      krn_Block(call.lock, task, &pipe->receivers, krn_WaitKind::PIPE_RECEIVE, suspend);
  // The sender that woke this task stored the length there; on any other status the reported size
  // stays 0.
  if (status == KRN_SUCCESS) *pActualSize = task->messageSize;
  call.Done();
  return status;
}

STATUS KRN_PipeInformation(KRN_PIPE* pPipe, char* pName, void** pStart, UNSIGNED* pPipeSize,
                           UNSIGNED* pAvailable, UNSIGNED* pMessages, OPTION* pMessageType,
                           UNSIGNED* pMessageSize, OPTION* pSuspendType, UNSIGNED* pTasksWaiting,
                           KRN_TASK** pFirstTask) {
  krn_Call call;
  if (call.Dead()) return KRN_INVALID_OPERATION;
  krn_Pipe* pipe = krn_FindPipe(pPipe);
  if (pipe == nullptr) return KRN_INVALID_POINTER;
  // Senders wait on a full pipe and receivers on an empty one, so one queue at most has tasks to
  // report.
  const krn_WaitQueue& waiting = pipe->senders.tasks.empty() ? pipe->receivers : pipe->senders;
  if (pName != nullptr) krn_CopyName(pName, pPipe->name);
  if (pStart != nullptr) *pStart = pipe->buffer;
  if (pPipeSize != nullptr) *pPipeSize = pipe->pipeSize;
  if (pAvailable != nullptr) *pAvailable = pipe->capacity - pipe->used;
  if (pMessages != nullptr) *pMessages = static_cast<UNSIGNED>(pipe->lengths.size());
  if (pMessageType != nullptr) *pMessageType = pipe->fixed ? KRN_FIXED_SIZE : KRN_VARIABLE_SIZE;
  if (pMessageSize != nullptr) *pMessageSize = pipe->messageSize;
  if (pSuspendType != nullptr) *pSuspendType = pipe->order;
  if (pTasksWaiting != nullptr) *pTasksWaiting = static_cast<UNSIGNED>(waiting.tasks.size());
  if (pFirstTask != nullptr) *pFirstTask = waiting.tasks.empty() ? nullptr : waiting.tasks.front()->block;
  return KRN_SUCCESS;
}
