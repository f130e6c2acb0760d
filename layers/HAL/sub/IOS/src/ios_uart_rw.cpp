// ios_uart_rw.cpp - reading and writing the serial ports.
//
// Readers and writers wait in tick sleeps, so the other tasks keep
// running; a read takes nothing until all bytes asked for are there.
#include <algorithm>
#include <cstdint>

#include "drv_uart.h"
#include "idb.h"
#include "ios_uart_local.h"

namespace {

constexpr UNSIGNED kClosedPortSleep = 5;  // ticks between looks at a closed host port
constexpr UNSIGNED kHostQueueSleep = 2;   // ticks between looks at a full host queue
constexpr std::uint32_t kHostOutputQueue = 2048;

bool rw_KernelRunning() { return KRN_Initialize_State == KRN_END_INITIALIZE; }

// The rest of a wait of `*pWait` ticks after one sleep of `ticks`; false
// when no wait is left.
bool rw_SleepOnce(std::uint32_t* pWait, UNSIGNED ticks) {
  if (*pWait == 0) return false;
  if (*pWait == ios_WAIT_FOREVER) {
    KRN_Sleep(ticks);
    return true;
  }
  const UNSIGNED step = std::min<UNSIGNED>(ticks, *pWait);
  KRN_Sleep(step);
  *pWait -= step;
  return true;
}

std::uint16_t rw_ReadHost(std::uint8_t* pData, std::uint16_t nrBytes, std::uint32_t wait) {
  // A closed port is waited for only as long as the time-out allows.
  while (!ios_HostIsOpen()) {
    if (!rw_SleepOnce(&wait, kClosedPortSleep)) return 0;
  }
  for (;;) {
    if (ios_HostInputQueued() >= nrBytes) {
      std::uint32_t got = 0;
      while (got < nrBytes) {
        const std::uint32_t n = ios_HostRead(pData + got, nrBytes - got);
        if (n == 0) break;
        got += n;
      }
      if (got != 0) return static_cast<std::uint16_t>(got);
    }
    if (!rw_SleepOnce(&wait, 1)) return 0;
  }
}

// Polls the UART for one byte (before the kernel runs, no interrupts).
std::uint16_t rw_PollUart(std::uint8_t* pData) {
  if (!(DRV_UartRegisters(DRV_UART_CHANNEL_1).lineStatus & DRV_UART_LSR_DATA_READY)) return 0;
  std::uint8_t lineStatus = 0;
  *pData = DRV_UartReadChar(DRV_UART_CHANNEL_1, &lineStatus);
  return 1;
}

std::uint16_t rw_ReadLink(std::uint8_t* pData, std::uint16_t nrBytes, std::uint32_t wait) {
  IOS_UART_UCB& ucb = ios_Ucb(IOS_H_UART_1, ios_EITHER_PORT);
  std::uint16_t got = 0;
  if (!rw_KernelRunning()) {
    got = rw_PollUart(pData);
  } else {
    for (;;) {
      {
        ios_InterruptLock lock;
        if (ucb.receiveBufferCount >= static_cast<std::int16_t>(nrBytes)) {
          for (; got < nrBytes; ++got) pData[got] = ios_RingTakeReceived(ucb);
        }
      }
      if (got != 0 || !rw_SleepOnce(&wait, 1)) break;
    }
  }
  if (ucb.endState == IOS_END_STATE_PENDING) {
    ucb.endState = IOS_END_STATE_RECEIVED;
    return 0;
  }
  if (got != 0 && (ucb.flags & IOS_UF_END_CHAR) && pData[0] == ucb.endChar) return 0;
  return got;
}

void rw_WriteHost(const std::uint8_t* pData, std::uint16_t nrBytes) {
  if (!ios_HostIsOpen()) return;
  // Longer writes go in pieces that fit the host queue, and a piece waits
  // only while it would not fit beside what is queued.
  std::uint32_t done = 0;
  while (done < nrBytes) {
    const std::uint32_t piece = std::min<std::uint32_t>(nrBytes - done, kHostOutputQueue);
    while (ios_HostOutputQueued() + piece > kHostOutputQueue) KRN_Sleep(kHostQueueSleep);
    std::uint32_t written = 0;
    while (written < piece) {
      const long n = ios_HostWrite(pData + done + written, piece - written);
      // A failed device (its peer gone) takes nothing more: the rest is
      // dropped, as the port's failures are ignored.
      if (n < 0) return;
      written += static_cast<std::uint32_t>(n);
      if (n == 0) KRN_Sleep(kHostQueueSleep);
    }
    done += piece;
  }
}

void rw_WriteLink(const std::uint8_t* pData, std::uint16_t nrBytes) {
  IOS_UART_UCB& ucb = ios_Ucb(IOS_H_UART_1, ios_EITHER_PORT);
  for (std::uint16_t i = 0; i < nrBytes; ++i) {
    if (!rw_KernelRunning()) {
      while (!(DRV_UartReadLineStatus(DRV_UART_CHANNEL_1) & DRV_UART_LSR_TRANSMIT_REGISTER_EMPTY)) {
      }
      DRV_UartSendChar(DRV_UART_CHANNEL_1, pData[i]);
      continue;
    }
    while (ucb.transmitBufferCount >= static_cast<std::int16_t>(ios_TRANSMIT_BUFFER_LENGTH)) {
      KRN_Sleep(1);
    }
    ios_InterruptLock lock;
    ios_RingPutTransmit(ucb, pData[i]);
    ios_StartTransmission(ucb);
  }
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
  auto* pBytes = static_cast<std::uint8_t*>(pData);
  const std::uint32_t wait = ios_SerialWaitTicks(timeoutMs);
  if (handle == IOS_H_UART_0) return rw_ReadHost(pBytes, nrBytes, wait);
  return rw_ReadLink(pBytes, nrBytes, wait);
}

std::uint16_t ios_UartWrite(IOS_HANDLE handle, const void* pData, std::uint16_t nrBytes) {
  IDB_ASSERT_MSG((handle == IOS_H_UART_0) || (handle == IOS_H_UART_1), "wrong parameter");
  IDB_ASSERT(pData != nullptr || nrBytes == 0);
  const auto* pBytes = static_cast<const std::uint8_t*>(pData);
  if (handle == IOS_H_UART_0) {
    rw_WriteHost(pBytes, nrBytes);
  } else {
    rw_WriteLink(pBytes, nrBytes);
  }
  return nrBytes;
}

std::uint16_t IOS_ReadAvailable(IOS_HANDLE handle, void* pData, std::uint16_t maximum) {
  IOS_UART_UCB& ucb = ios_Ucb(handle, ios_EITHER_PORT);
  IDB_ASSERT(pData != nullptr || maximum == 0);
  auto* pBytes = static_cast<std::uint8_t*>(pData);
  if (handle == IOS_H_UART_0) return rw_ReadHost(pBytes, maximum, 0);
  if (!rw_KernelRunning()) {
    if (maximum == 0) return 0;
    return rw_PollUart(pBytes);
  }
  ios_InterruptLock lock;
  std::uint16_t got = 0;
  while (got < maximum && ucb.receiveBufferCount > 0) pBytes[got++] = ios_RingTakeReceived(ucb);
  return got;
}

std::uint16_t IOS_GetReceiveCount(IOS_HANDLE handle) {
  ios_Ucb(handle, ios_EITHER_PORT);
  if (handle != IOS_H_UART_0) return 0;
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(ios_HostInputQueued(), 0xFFFF));
}

void IOS_WaitTransmitComplete(IOS_HANDLE handle) {
  IOS_UART_UCB& ucb = ios_Ucb(handle, ios_EITHER_PORT);
  if (handle == IOS_H_UART_0) {
    while (ios_HostIsOpen() && ios_HostOutputQueued() != 0) KRN_Sleep(1);
    return;
  }
  constexpr std::uint8_t kIdle =
      DRV_UART_LSR_TRANSMIT_REGISTER_EMPTY | DRV_UART_LSR_TRANSMITTER_EMPTY;
  while (ucb.transmitBufferCount != 0 ||
         (DRV_UartReadLineStatus(DRV_UART_CHANNEL_1) & kIdle) != kIdle) {
    KRN_Sleep(1);
  }
}
