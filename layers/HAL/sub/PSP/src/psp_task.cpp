// psp_task.cpp - task "PSPTASK": requests, the link's frame ring, frame
// checks and sending commands.
//
// The task waits for ever for requests. A start request runs the protocol
// inside that wait; the protocol's own waits take a stop request at any
// time. Frames that arrive while no protocol runs are read and dropped.
#include <cstdio>
#include <cstring>

#include "idb.h"
#include "ios.h"
#include "ios_uart.h"
#include "itm.h"
#include "psp_local.h"
#include "sin.h"

namespace {

// PSP_EV_STARTED is set before the protocol runs, so this covers only the time until the task
// takes the request.
constexpr UNSIGNED kStartAckTimeout = 150;  // ticks
// PSP_EV_STOPPED follows psp_StopProtocol, so this wait also covers the shutdown work.
constexpr UNSIGNED kStopAckTimeout = 250;   // ticks
constexpr std::size_t kCommandBufferSize = 64;

// The two tags that an answer must repeat in its bytes 2 and 3.
struct psp_PendingRequest {
  std::uint8_t tag1;  // 0: free
  std::uint8_t tag2;
};

// The frames read from the link: complete ones wait in slots, and the
// bytes of the one being received go to the write slot.
struct psp_FrameRing {
  std::array<psp_Frame, MAX_OPEN_PS_REQUESTS> frames;
  // Complete frames not yet taken; it tells a full ring from an empty one, since writeSlot equals
  // readSlot in both cases.
  std::uint32_t psp_PSMsgCount;
  std::uint32_t writeSlot;
  std::uint32_t readSlot;
  std::uint32_t sLastPSMsgIndex;  // bytes of the frame being received
};

// psp_SendCommand fills an entry and the matching 'R' frame frees it. The same command may be open
// several times; each acknowledge then frees one entry.
std::array<psp_PendingRequest, MAX_OPEN_PS_REQUESTS> sPending{};
psp_FrameRing sRing{};
ITM_TASK_ID sPspTaskId = {ITM_TT_NORMAL, ITM_TASK_ID_INVALID};

void task_SetEvents(KRN_EVENT_FLAGS flags) {
  const STATUS status = KRN_SetEvents(&psp_GetState().events, flags, KRN_OR);
  IDB_ASSERT(status == KRN_SUCCESS);
}

// The AND with the inverted mask clears just these two flags and keeps waiting requests and data.
// task_Request does not consume its acknowledge, so an old one would otherwise satisfy the next
// request at once.
void task_ClearAcknowledgements() {
  const STATUS status =
      KRN_SetEvents(&psp_GetState().events, ~(PSP_EV_STARTED | PSP_EV_STOPPED), KRN_AND);
  IDB_ASSERT(status == KRN_SUCCESS);
}

// The old acknowledge must go before the request is set: the task may answer at once, and clearing
// afterwards would wipe that answer. A missing acknowledge ends in the assertion.
void task_Request(KRN_EVENT_FLAGS request, KRN_EVENT_FLAGS acknowledge, UNSIGNED timeout) {
  task_ClearAcknowledgements();
  task_SetEvents(request);
  KRN_EVENT_FLAGS events = 0;
  const STATUS status =
      KRN_GetEvents(&psp_GetState().events, acknowledge, KRN_OR, &events, timeout);
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "status == KRN_SUCCESS");
}

// Reads the link into the ring while it has room, then takes the oldest
// complete frame, or null. A sensor that sends faster than frames are
// handled waits in the serial port's ring instead of overrunning this one.
const psp_Frame* task_ReadLink() {
  while (sRing.psp_PSMsgCount < MAX_OPEN_PS_REQUESTS) {
    psp_Frame& slot = sRing.frames[sRing.writeSlot];
    // Asking only for the rest of the current frame keeps a read from running into the next slot.
    const std::uint32_t missing = RESPONSE_MSG_SIZE - sRing.sLastPSMsgIndex;
    const std::uint16_t readBytes =
        IOS_ReadAvailable(IOS_H_UART_1, slot.data() + sRing.sLastPSMsgIndex,
                          static_cast<std::uint16_t>(missing));
    if (readBytes == 0) break;
    if (readBytes == missing) {
      sRing.writeSlot = (sRing.writeSlot + 1) % MAX_OPEN_PS_REQUESTS;
      ++sRing.psp_PSMsgCount;
      sRing.sLastPSMsgIndex = 0;
    } else {
      // A short read leaves the frame open; its bytes are kept and the next read continues behind
      // them.
      IDB_ASSERT(readBytes < RESPONSE_MSG_SIZE);
      sRing.sLastPSMsgIndex += readBytes;
      IDB_ASSERT(sRing.sLastPSMsgIndex <= RESPONSE_MSG_SIZE);
    }
  }
  if (sRing.psp_PSMsgCount == 0) return nullptr;
  // The slot is given back here while the caller still holds the pointer, so the frame must be
  // used before the link is read again.
  const psp_Frame* pFrame = &sRing.frames[sRing.readSlot];
  sRing.readSlot = (sRing.readSlot + 1) % MAX_OPEN_PS_REQUESTS;
  --sRing.psp_PSMsgCount;
  return pFrame;
}

// strchr also finds the terminating zero, so tag 0 would count as a member of every list without
// the first test.
bool task_IsTagIn(std::uint8_t tag, const char* pTags) {
  return tag != 0 && std::strchr(pTags, tag) != nullptr;
}

// Checks a frame; every failed test reports, and the tests go on.
bool task_CheckFrame(const psp_Frame& frame) {
  bool sound = true;
  const std::uint8_t tag = frame[0];
  if (task_IsTagIn(tag, "RXZz")) {
    // These tags carry nothing from byte 4 on; the first non-zero byte reports once for the whole
    // frame.
    for (std::uint32_t i = 4; i < RESPONSE_MSG_SIZE; ++i) {
      if (frame[i] != 0) {
        psp_ReportError(PSP_ERROR_KIND_PROTOCOL, PSP_ERR_NON_ZERO);
        sound = false;
        break;
      }
    }
  }
  // Bit 7 of the status byte marks a sensor error, and the whole byte is the code: 0x84 is
  // reported as 0x84.
  if (task_IsTagIn(tag, "ENRTXZ") && (frame[1] & 0x80)) {
    psp_ReportError(PSP_ERROR_KIND_SENSOR, frame[1]);
    sound = false;
  } else if (!task_IsTagIn(tag, "ENRTUVWXZz")) {
    psp_ReportError(PSP_ERROR_KIND_PROTOCOL, PSP_ERR_UNEXPECTED_FRAME);
    sound = false;
  }
  if (task_IsTagIn(tag, "EXZz") && frame[2] > 3) {
    psp_ReportError(PSP_ERROR_KIND_PROTOCOL, PSP_ERR_STATE);
    sound = false;
  }
  if (task_IsTagIn(tag, "RT")) {
    bool matched = false;
    for (psp_PendingRequest& request : sPending) {
      // Without the zero test, a frame with tags 0, 0 would match a free entry.
      if (request.tag1 != 0 && request.tag1 == frame[2] && request.tag2 == frame[3]) {
        // Text frames repeat the tags of their request before its acknowledge comes, so only 'R'
        // may free the entry.
        if (tag == 'R') request = psp_PendingRequest{};
        matched = true;
        break;
      }
    }
    if (!matched) {
      psp_ReportError(PSP_ERROR_KIND_PROTOCOL, PSP_ERR_UNEXPECTED_FRAME);
      sound = false;
    }
  }
  return sound;
}

void psp_Task(std::uint32_t /*userValue*/, std::uint32_t /*argument*/) {
  IDB_ASSERT_MSG(KRN_Initialize_State == KRN_END_INITIALIZE,
                 "KRN_Initialize_State == KRN_END_INITIALIZE");
  for (;;) {
    const psp_Frame* pFrame = nullptr;
    psp_WaitForFrame(KRN_SUSPEND, &pFrame);
  }
}

}  // namespace

// ---------------------------------------------------------------------------

psp_Result psp_WaitForFrame(UNSIGNED ticks, const psp_Frame** ppFrame) {
  psp_State& state = psp_GetState();
  const bool forever = (ticks == KRN_SUSPEND);
  // A fixed deadline keeps wake-ups for incomplete frames from stretching the wait.
  const UNSIGNED deadline = KRN_RetrieveClock() + (forever ? 0 : ticks);
  *ppFrame = nullptr;
  for (;;) {
    KRN_EVENT_FLAGS events = 0;
    // One data event can stand for several frames and is consumed by the first wait, so frames
    // left in the ring are taken without waiting for another.
    if (sRing.psp_PSMsgCount != 0) {
      events = PSP_EV_DATA;
    } else {
      UNSIGNED suspend = KRN_SUSPEND;
      if (!forever) {
        const UNSIGNED now = KRN_RetrieveClock();
        // The signed difference stays right when the clock wraps. Once the deadline has passed,
        // the flags are still polled one last time.
        suspend = (static_cast<std::int32_t>(deadline - now) > 0) ? deadline - now : KRN_NO_SUSPEND;
      }
      const STATUS status = KRN_GetEvents(&state.events, PSP_EV_START | PSP_EV_STOP | PSP_EV_DATA,
                                          KRN_OR_CONSUME, &events, suspend);
      if (status == KRN_TIMEOUT || status == KRN_NOT_PRESENT) return PSP_RES_TIMEOUT;
      IDB_ASSERT(status == KRN_SUCCESS);
    }
    // A stop wins over a start taken in the same wait; setting PSP_EV_STARTED too releases a
    // caller waiting in PSP_Start.
    if (events & PSP_EV_STOP) {
      task_SetEvents(PSP_EV_STARTED);
      psp_StopProtocol();
      task_SetEvents(PSP_EV_STOPPED);
      return PSP_RES_STOPPED;
    }
    if (events & PSP_EV_START) {
      // Acknowledged first, because the protocol runs inside this call and PSP_Start would time
      // out waiting for its end.
      task_SetEvents(PSP_EV_STARTED);
      IDB_ASSERT_MSG(state.pMeasResultCallBack != nullptr, "psp_pMeasResultCallBack != NULL");
      IDB_ASSERT_MSG(state.pErrorCallBack != nullptr, "psp_pErrorCallBack != NULL");
      IDB_ASSERT_MSG(state.pZeroingReadyCallBack != nullptr, "psp_pZeroingReadyCallBack != NULL");
      // Frames and open requests of an earlier run must not be matched against the new one.
      psp_ClearPendingAndRing();
      return psp_RunProtocol();
    }
    if (events & PSP_EV_DATA) {
      const psp_Frame* pFrame = task_ReadLink();
      // An incomplete frame gives null and the wait goes on for the remaining time; in the endless
      // wait a complete frame is dropped unchecked.
      if (pFrame != nullptr && !forever) {
        *ppFrame = pFrame;
        return task_CheckFrame(*pFrame) ? PSP_RES_OK : PSP_RES_ERROR;
      }
    }
  }
}

// Returns false, with nothing sent, when no request entry is free. The value is ignored for
// commands without one.
bool psp_SendCommand(psp_Command command, double value) {
  const psp_CommandDef& def = psp_GetCommand(command);
  psp_PendingRequest* pFree = nullptr;
  for (psp_PendingRequest& request : sPending) {
    if (request.tag1 == 0) {
      pFree = &request;
      break;
    }
  }
  if (pFree == nullptr) {
    // Every request is still unanswered: the sensor does not follow the
    // protocol. Start afresh and let the caller report it.
    psp_ClearPendingAndRing();
    return false;
  }
  pFree->tag1 = def.tag1;
  pFree->tag2 = def.tag2;
  std::array<char, kCommandBufferSize> text{};
  switch (def.format) {
    case PSP_NO_VALUE:
      std::snprintf(text.data(), text.size(), "%s", def.pText);
      break;
    // An aperture of 0.04 becomes "SENS:POW:AVG:APER 4.00e-02".
    case PSP_VALUE_E2:
      std::snprintf(text.data(), text.size(), "%s %1.2e\n", def.pText, value);
      break;
    case PSP_VALUE_F1:
      std::snprintf(text.data(), text.size(), "%s %1.1f\n", def.pText, value);
      break;
    case PSP_VALUE_E9:
      std::snprintf(text.data(), text.size(), "%s %12.9e\n", def.pText, value);
      break;
  }
  const std::size_t expected = std::strlen(text.data());
  const std::uint16_t length = IOS_Write(IOS_H_UART_1, text.data(),
                                         static_cast<std::uint16_t>(expected), 0);
  IDB_ASSERT_MSG(length == expected, "length == strlen(pCommand)");
  return true;
}

void psp_ReportError(std::uint8_t kind, std::uint8_t code) {
  psp_State& state = psp_GetState();
  if (state.pErrorCallBack != nullptr) state.pErrorCallBack(kind, code);
}

// This also forgets a half-received frame, so the next byte read counts as the first byte of a
// frame.
void psp_ClearPendingAndRing() {
  sPending.fill(psp_PendingRequest{});
  sRing = psp_FrameRing{};
}

// No byte is taken here; the event wakes the task, which reads the link itself.
void psp_ReceiveNotification(IOS_UART_UCB* /*pUcb*/) {
  task_ClearAcknowledgements();
  task_SetEvents(PSP_EV_DATA);
}

// ---------------------------------------------------------------------------

void psp_TaskInit() { sPspTaskId.taskIndex = ITM_TASK_ID_INVALID; }

void psp_TaskStartup() {
  psp_ClearPendingAndRing();
  // The event group must exist before the task is created, since the task's first wait uses it.
  const STATUS status = KRN_CreateEventGroup(&psp_GetState().events, "PspEvents");
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "status == KRN_SUCCESS");
  sPspTaskId = ITM_CreateNormalTask(
      static_cast<std::uint32_t>(SIN_GetParameter(SIN_PSPTASK + SIN_TASK_STACK)),
      static_cast<std::uint8_t>(SIN_GetParameter(SIN_PSPTASK + SIN_TASK_LEVEL)), psp_Task,
      "PSPTASK", 0, nullptr, nullptr,
      static_cast<std::uint16_t>(SIN_GetParameter(SIN_PSPTASK + SIN_TASK_TIME_SLICE)),
      static_cast<std::uint8_t>(SIN_GetParameter(SIN_PSPTASK + SIN_TASK_PREEMPTION)));
  IDB_ASSERT_MSG(sPspTaskId.taskIndex != ITM_TASK_ID_INVALID,
                 "sPspTaskId.taskIndex!= ITM_TASK_ID_INVALID");
}

// Returns when the task has taken the request, not when the sensor has answered.
void PSP_Start() { task_Request(PSP_EV_START, PSP_EV_STARTED, kStartAckTimeout); }

// Returns only after psp_StopProtocol has finished.
void PSP_Stop() { task_Request(PSP_EV_STOP, PSP_EV_STOPPED, kStopAckTimeout); }
