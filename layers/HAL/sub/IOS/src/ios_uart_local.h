// ios_uart_local.h - what the serial-port files of IOS share.
#pragma once

#include <cstdint>

#include "ios_uart.h"
#include "krn.h"

// Phase steps (ios_uart.cpp).
void ios_UartInit();
void ios_UartStartup();

// The control block of a port handle; any other handle asserts with `pText`.
IOS_UART_UCB& ios_Ucb(IOS_HANDLE handle, const char* pText);
inline constexpr const char* ios_EITHER_PORT = "(handle == IOS_H_UART_0) || (handle == IOS_H_UART_1)";

// Locks interrupts for its lifetime: the rings are shared with the
// interrupt handlers.
class ios_InterruptLock {
 public:
  ios_InterruptLock() : mOldLevel(KRN_ControlInterrupts(KRN_DISABLE_INTERRUPTS)) {}
  ~ios_InterruptLock() { KRN_ControlInterrupts(mOldLevel); }
  ios_InterruptLock(const ios_InterruptLock&) = delete;
  ios_InterruptLock& operator=(const ios_InterruptLock&) = delete;

 private:
  int mOldLevel;
};

// Ring operations (ios_uart.cpp); callers lock interrupts.
bool ios_RingPutReceived(IOS_UART_UCB& ucb, std::uint8_t byte);
std::uint8_t ios_RingTakeReceived(IOS_UART_UCB& ucb);
void ios_RingPutTransmit(IOS_UART_UCB& ucb, std::uint8_t byte);
void ios_StartTransmission(IOS_UART_UCB& ucb);
void ios_SetEndState(IOS_HANDLE handle, std::uint32_t endState);

// Serial read and write (ios_uart_rw.cpp), reached through IOS_Read and
// IOS_Write.
std::uint16_t ios_UartRead(IOS_HANDLE handle, void* pData, std::uint16_t nrBytes,
                           std::uint32_t timeoutMs);
std::uint16_t ios_UartWrite(IOS_HANDLE handle, const void* pData, std::uint16_t nrBytes);
// Ticks of a serial time-out in ms; ios_WAIT_FOREVER for 0xFFFFFFFF.
inline constexpr std::uint32_t ios_WAIT_FOREVER = 0xFFFFFFFFu;
std::uint32_t ios_SerialWaitTicks(std::uint32_t timeoutMs);

// Whether IOS_DropOutsideLine has run: the pump then moves nothing.
bool ios_LineDropped();
// A new firmware start finds the line connected and nobody waiting.
void ios_ReconnectOutsideLine();
// Bytes or a line break went into the port's receive ring, or the line was
// dropped: a read of the outside port that waits for them goes on at its
// next tick. Never blocks.
void ios_NoteReceived(IOS_HANDLE handle);

// The host device behind IOS_H_UART_0 (ios_uart_host.cpp).
bool ios_HostIsOpen();
// Whether the host port has the rate.
bool ios_HostTakesBaudrate(std::uint32_t baudrate);
// Applies the host settings (rate, handshakes, format); a change of rate
// discards the input that came before the port's last answer. Nothing
// without a device.
void ios_ApplyHostSettings();
// Bytes the device got but has not sent yet.
std::uint32_t ios_HostOutputQueued();
// Tells the pump that bytes wait in the transmit ring; never blocks.
void ios_HostTransmitQueued();
