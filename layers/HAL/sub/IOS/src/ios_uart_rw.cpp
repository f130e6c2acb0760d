// ios_uart_rw.cpp - reading and writing the serial ports.
//
// Both ports are served from their rings: the power-sensor link's rings are
// shared with the simulated sensor, the outside port's with the host pump
// (ios_uart_pump.cpp) or, without a host device, with whoever takes the
// bytes (the test commands). Readers and writers wait in tick sleeps, so the
// other tasks keep running; a read takes nothing until all bytes asked for
// are there. On the real clock a read of the outside port does not look at
// every tick while nothing comes: it waits until bytes, a line break or the
// line's drop are noted (ios_NoteReceived) and then looks at the next tick,
// as its poll would have, so an idle line wakes no host thread. The virtual
// clock keeps the poll: what runs at which tick stays as it was.
#include <algorithm>
#include <cstdint>

#include "drv_uart.h"
#include "idb.h"
#include "ios_local.h"
#include "ios_uart_local.h"

namespace {

// The outside port's waits for its client: the tasks that sleep now until
// the client sends or takes bytes, each with what it waits for, and whether
// the line has been dropped for good (the program's exit). Touched by
// firmware tasks and by host code holding the processor, never both at
// once.
enum class rw_WaitKind : std::uint8_t { kBytes, kRoom, kDrain };
class rw_ClientWait;
rw_ClientWait* sFirstWait = nullptr;
bool sLineDropped = false;

// What a waiting read of the outside port waits for on the real clock. Made
// by the first such read of a firmware start (a task); set by whoever puts
// into the ring, holding the processor. One reader waits at a time (the
// command loop); a wake-up that finds too few bytes waits again.
constexpr KRN_EVENT_FLAGS kReceived = 1;
KRN_EVENT_GROUP sReceived{};
bool sReceivedMade = false;

// Whether a read of `nrBytes` bytes ends at the line break ahead: fewer of
// them come before it. Interrupts locked or the processor held.
bool rw_EndsAtBreak(const IOS_UART_UCB& ucb, std::uint16_t nrBytes) {
  return ucb.receiveBreakAhead && ucb.receiveBeforeBreak < static_cast<std::int16_t>(nrBytes);
}

// Lists the caller as waiting for the client while it lives; ports other
// than the outside one list nothing. A wait lives on its task's stack.
class rw_ClientWait {
 public:
  rw_ClientWait(IOS_HANDLE handle, rw_WaitKind kind, std::uint16_t need = 0)
      : mListed(handle == IOS_H_UART_0), mKind(kind), mNeed(need) {
    if (!mListed) return;
    mpNext = sFirstWait;
    sFirstWait = this;
  }
  ~rw_ClientWait() {
    if (!mListed) return;
    rw_ClientWait** ppLink = &sFirstWait;
    while (*ppLink != this) ppLink = &(*ppLink)->mpNext;
    *ppLink = mpNext;
  }
  rw_ClientWait(const rw_ClientWait&) = delete;
  rw_ClientWait& operator=(const rw_ClientWait&) = delete;

  // Whether what the task waits for is there: it goes on at its next tick.
  bool Satisfied() const {
    if (sLineDropped) return true;
    const IOS_UART_UCB& ucb = *IOS_GetUartControlBlock(IOS_H_UART_0);
    switch (mKind) {
      case rw_WaitKind::kBytes:
        // A read that meets a line break ends there.
        return ucb.receiveBufferCount >= static_cast<std::int16_t>(mNeed) ||
               rw_EndsAtBreak(ucb, mNeed);
      case rw_WaitKind::kRoom:
        return ucb.transmitBufferCount < static_cast<std::int16_t>(ios_TRANSMIT_BUFFER_LENGTH);
      case rw_WaitKind::kDrain:
        return !ios_HostIsOpen() || (ucb.transmitBufferCount == 0 && ios_HostOutputQueued() == 0);
    }
    return true;
  }
  const rw_ClientWait* Next() const { return mpNext; }

 private:
  bool mListed;
  rw_WaitKind mKind;
  std::uint16_t mNeed;
  rw_ClientWait* mpNext = nullptr;
};

bool rw_Dropped(IOS_HANDLE handle) { return handle == IOS_H_UART_0 && sLineDropped; }

bool rw_KernelRunning() { return KRN_Initialize_State == KRN_END_INITIALIZE; }

std::uint8_t rw_Channel(IOS_HANDLE handle) {
  return handle == IOS_H_UART_0 ? DRV_UART_CHANNEL_0 : DRV_UART_CHANNEL_1;
}

// The port's end state: the handle's last status for the outside port.
std::uint32_t rw_EndState(IOS_HANDLE handle, const IOS_UART_UCB& ucb) {
  return handle == IOS_H_UART_0 ? static_cast<std::uint32_t>(ios_PeekStatus(handle))
                                : ucb.endState;
}

// The rest of a wait of `*pWait` ticks after one sleep of one tick; false
// when no wait is left.
bool rw_SleepOnce(std::uint32_t* pWait) {
  if (*pWait == 0) return false;
  KRN_Sleep(1);
  if (*pWait != ios_WAIT_FOREVER) --*pWait;
  return true;
}

// On the real clock, the rest of a wait of `*pWait` ticks (at least one)
// for the outside port: waits until bytes are noted or the wait is over,
// then for the next tick, and counts the ticks that passed. False when the
// wait is to poll instead.
bool rw_AwaitReceived(IOS_HANDLE handle, std::uint32_t* pWait) {
  if (handle != IOS_H_UART_0 || KRN_GetClock() != KRN_CLOCK::REAL_TIME) return false;
  if (!sReceivedMade) {
    sReceived = KRN_EVENT_GROUP{};
    if (KRN_CreateEventGroup(&sReceived, "UARTRX") != KRN_SUCCESS) return false;
    sReceivedMade = true;
  }
  const UNSIGNED start = KRN_RetrieveClock();
  const UNSIGNED suspend = *pWait == ios_WAIT_FOREVER ? KRN_SUSPEND : *pWait;
  KRN_EVENT_FLAGS got = 0;
  const STATUS status = KRN_GetEvents(&sReceived, kReceived, KRN_OR_CONSUME, &got, suspend);
  if (status == KRN_SUCCESS) {
    KRN_Sleep(1);
  } else if (status != KRN_TIMEOUT) {
    // The group is not this kernel's: the read polls, as on the virtual clock.
    sReceivedMade = false;
    return false;
  }
  if (*pWait != ios_WAIT_FOREVER) {
    const std::uint32_t passed = KRN_RetrieveClock() - start;
    *pWait -= std::min(passed, *pWait);
  }
  return true;
}

// Polls the UART for one byte (before the kernel runs, no interrupts).
std::uint16_t rw_PollUart(std::uint8_t channel, std::uint8_t* pData) {
  if (!(DRV_UartRegisters(channel).lineStatus & DRV_UART_LSR_DATA_READY)) return 0;
  std::uint8_t lineStatus = 0;
  *pData = DRV_UartReadChar(channel, &lineStatus);
  return 1;
}

std::uint16_t rw_ReadRing(IOS_HANDLE handle, std::uint8_t* pData, std::uint16_t nrBytes,
                          std::uint32_t wait) {
  IOS_UART_UCB& ucb = ios_Ucb(handle, ios_EITHER_PORT);
  std::uint16_t got = 0;
  if (!rw_KernelRunning()) {
    got = rw_PollUart(rw_Channel(handle), pData);
  } else {
    for (;;) {
      bool broke = false;
      {
        ios_InterruptLock lock;
        if (rw_EndsAtBreak(ucb, nrBytes)) {
          // The frame ends at the break, as at the end of the read's
          // time-out; the bytes after it are the next reads'.
          ucb.receiveBreakAhead = false;
          ucb.receiveBreakMet = true;
          broke = true;
        } else if (ucb.receiveBufferCount >= static_cast<std::int16_t>(nrBytes)) {
          for (; got < nrBytes; ++got) pData[got] = ios_RingTakeReceived(ucb);
        }
      }
      if (got != 0 || broke || wait == 0) break;
      if (rw_Dropped(handle)) {
        // Nothing more comes; one tick still passes, so that a reader that
        // retries gives the other tasks their turn.
        KRN_Sleep(1);
        break;
      }
      rw_ClientWait waiting(handle, rw_WaitKind::kBytes, nrBytes);
      if (!rw_AwaitReceived(handle, &wait)) rw_SleepOnce(&wait);
    }
  }
  if (rw_EndState(handle, ucb) == IOS_END_STATE_PENDING) {
    ios_SetEndState(handle, IOS_END_STATE_RECEIVED);
    return 0;
  }
  if (got != 0 && (ucb.flags & IOS_UF_END_CHAR) && pData[0] == ucb.endChar) return 0;
  return got;
}

void rw_WriteRing(IOS_HANDLE handle, const std::uint8_t* pData, std::uint16_t nrBytes) {
  IOS_UART_UCB& ucb = ios_Ucb(handle, ios_EITHER_PORT);
  const std::uint8_t channel = rw_Channel(handle);
  // Nobody takes them any more.
  if (rw_Dropped(handle)) return;
  for (std::uint16_t i = 0; i < nrBytes; ++i) {
    if (!rw_KernelRunning()) {
      while (!(DRV_UartReadLineStatus(channel) & DRV_UART_LSR_TRANSMIT_REGISTER_EMPTY)) {
      }
      DRV_UartSendChar(channel, pData[i]);
      continue;
    }
    while (ucb.transmitBufferCount >= static_cast<std::int16_t>(ios_TRANSMIT_BUFFER_LENGTH)) {
      if (rw_Dropped(handle)) return;
      if (handle == IOS_H_UART_0) ios_HostTransmitQueued();
      rw_ClientWait waiting(handle, rw_WaitKind::kRoom);
      KRN_Sleep(1);
    }
    ios_InterruptLock lock;
    ios_RingPutTransmit(ucb, pData[i]);
    ios_StartTransmission(ucb);
  }
  if (handle == IOS_H_UART_0 && nrBytes != 0) ios_HostTransmitQueued();
}

}  // namespace

std::uint32_t ios_SerialWaitTicks(std::uint32_t timeoutMs) {
  if (timeoutMs == 0) return 0;
  if (timeoutMs == 0xFFFFFFFFu) return ios_WAIT_FOREVER;
  const std::uint64_t ticks = static_cast<std::uint64_t>(timeoutMs) * 50 / 1000;
  return ticks == 0 ? 1 : static_cast<std::uint32_t>(ticks);
}

std::uint16_t ios_UartRead(IOS_HANDLE handle, void* pData, std::uint16_t nrBytes,
                           std::uint32_t timeoutMs) {
  ios_Ucb(handle, ios_EITHER_PORT);
  IDB_ASSERT(pData != nullptr || nrBytes == 0);
  if (nrBytes == 0) return 0;
  return rw_ReadRing(handle, static_cast<std::uint8_t*>(pData), nrBytes,
                     ios_SerialWaitTicks(timeoutMs));
}

std::uint16_t ios_UartWrite(IOS_HANDLE handle, const void* pData, std::uint16_t nrBytes) {
  IDB_ASSERT_MSG((handle == IOS_H_UART_0) || (handle == IOS_H_UART_1), "wrong parameter");
  IDB_ASSERT(pData != nullptr || nrBytes == 0);
  rw_WriteRing(handle, static_cast<const std::uint8_t*>(pData), nrBytes);
  return nrBytes;
}

std::uint16_t IOS_ReadAvailable(IOS_HANDLE handle, void* pData, std::uint16_t maximum) {
  IOS_UART_UCB& ucb = ios_Ucb(handle, ios_EITHER_PORT);
  IDB_ASSERT(pData != nullptr || maximum == 0);
  auto* pBytes = static_cast<std::uint8_t*>(pData);
  if (!rw_KernelRunning()) {
    if (maximum == 0) return 0;
    return rw_PollUart(rw_Channel(handle), pBytes);
  }
  ios_InterruptLock lock;
  std::uint16_t got = 0;
  while (got < maximum && ucb.receiveBufferCount > 0) pBytes[got++] = ios_RingTakeReceived(ucb);
  return got;
}

std::uint16_t IOS_GetReceiveCount(IOS_HANDLE handle) {
  const IOS_UART_UCB& ucb = ios_Ucb(handle, ios_EITHER_PORT);
  if (handle != IOS_H_UART_0) return 0;
  return static_cast<std::uint16_t>(std::max<std::int16_t>(ucb.receiveBufferCount, 0));
}

void IOS_WaitTransmitComplete(IOS_HANDLE handle) {
  IOS_UART_UCB& ucb = ios_Ucb(handle, ios_EITHER_PORT);
  if (handle == IOS_H_UART_0) {
    // Without a host device nobody may ever take the bytes: a test script
    // empties the ring itself.
    while (!sLineDropped && ios_HostIsOpen() &&
           (ucb.transmitBufferCount != 0 || ios_HostOutputQueued() != 0)) {
      rw_ClientWait waiting(handle, rw_WaitKind::kDrain);
      KRN_Sleep(1);
    }
    return;
  }
  constexpr std::uint8_t kIdle =
      DRV_UART_LSR_TRANSMIT_REGISTER_EMPTY | DRV_UART_LSR_TRANSMITTER_EMPTY;
  while (ucb.transmitBufferCount != 0 ||
         (DRV_UartReadLineStatus(DRV_UART_CHANNEL_1) & kIdle) != kIdle) {
    KRN_Sleep(1);
  }
}

bool IOS_IsWaitingForClient() {
  for (const rw_ClientWait* pWait = sFirstWait; pWait != nullptr; pWait = pWait->Next()) {
    if (!pWait->Satisfied()) return true;
  }
  return false;
}

bool ios_LineDropped() { return sLineDropped; }

bool IOS_IsOutsideLineDropped() { return sLineDropped; }

void ios_ReconnectOutsideLine() {
  sLineDropped = false;
  sFirstWait = nullptr;
  sReceivedMade = false;
}

void ios_NoteReceived(IOS_HANDLE handle) {
  if (handle == IOS_H_UART_0 && sReceivedMade) (void)KRN_SetEvents(&sReceived, kReceived, KRN_OR);
}

void IOS_DropOutsideLine() {
  sLineDropped = true;
  IOS_ClearReceiveBuffer(IOS_H_UART_0);
  IOS_ClearTransmitBuffer(IOS_H_UART_0);
  ios_NoteReceived(IOS_H_UART_0);
}
