// ios_uart.h - the two serial ports: IOS_H_UART_0, the outside RS-232 port,
// and IOS_H_UART_1, the link to the external power sensor.
//
// Each port has a unit control block with a receive ring of 4,096 bytes and
// a transmit ring of 2,048 bytes, software handshake (XON/XOFF), an optional
// end character and a UART channel of the board driver behind it.
//
// In the simulator IOS_H_UART_1 is a pair of rings shared with the
// simulated power sensor: it takes the firmware's commands out of the
// transmit ring (IOS_GetByteFromTransmitBuffer) and puts its answers into
// the receive ring (IOS_PutByteInReceiveBuffer), raising the port's receive
// interrupt, whose high-level routine calls the port's user callback.
// IOS_H_UART_0 is served from its rings the same way; a host pump moves the
// bytes between the rings and an outside device (a serial device or a
// pseudo-terminal) once one is attached. Without a device the rings are all
// there is: bytes wait for whoever takes them (the test commands).
//
// Serial reads and writes go through IOS_Read and IOS_Write (ios.h) with a
// time-out in ms: 0 does not wait, 0xFFFFFFFF waits without limit, another
// value waits t x 50 / 1000 ticks, at least one. A read takes nothing until
// all bytes asked for are there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "host_serial.h"
#include "ios.h"
#include "kvx_types.h"

inline constexpr std::uint16_t ios_RECEIVE_BUFFER_LENGTH = 4096;
inline constexpr std::uint16_t ios_TRANSMIT_BUFFER_LENGTH = 2048;
inline constexpr std::uint8_t IOS_XON = 17;
inline constexpr std::uint8_t IOS_XOFF = 19;
inline constexpr std::int16_t ios_RECEIVE_STOP_LEVEL = 200;    // more waiting: send XOFF
inline constexpr std::int16_t ios_RECEIVE_RESTART_LEVEL = 10;  // at most this left: send XON
inline constexpr std::uint8_t IOS_DEFAULT_END_CHAR = 27;

// End state: the end character was received.
inline constexpr std::uint32_t IOS_END_STATE_RECEIVED = 13;
inline constexpr std::uint32_t IOS_END_STATE_PENDING = 14;

// Flag bits of a unit control block.
inline constexpr std::uint16_t IOS_UF_RX_OVERFLOW = 1u << 0;     // a byte was dropped
inline constexpr std::uint16_t IOS_UF_TRANSMITTING = 1u << 4;    // transmit interrupt on
inline constexpr std::uint16_t IOS_UF_RX_XONXOFF = 1u << 5;      // receive XON/XOFF on
inline constexpr std::uint16_t IOS_UF_RX_ALLOWED = 1u << 6;      // no XOFF sent
inline constexpr std::uint16_t IOS_UF_SEND_XOFF = 1u << 7;       // XOFF to be sent
inline constexpr std::uint16_t IOS_UF_SEND_XON = 1u << 8;        // XON to be sent
inline constexpr std::uint16_t IOS_UF_TX_XONXOFF = 1u << 9;      // transmit XON/XOFF on
inline constexpr std::uint16_t IOS_UF_TX_ALLOWED = 1u << 10;     // no XOFF received
inline constexpr std::uint16_t IOS_UF_FRAMING_ERROR = 1u << 11;
inline constexpr std::uint16_t IOS_UF_OVERRUN_ERROR = 1u << 12;
inline constexpr std::uint16_t IOS_UF_END_CHAR = 1u << 13;       // end-character detection on
inline constexpr std::uint16_t IOS_UF_STARTED = 1u << 14;        // set at start-up

struct IOS_UART_UCB;
using IOS_UART_CALLBACK = void (*)(IOS_UART_UCB* pUcb);

// A port's unit control block. The rings are written by the interrupt
// handlers and by the tasks with interrupts locked.
struct IOS_UART_UCB {
  std::uint16_t flags;
  std::uint8_t endChar;
  // IOS_H_UART_1 only: for IOS_H_UART_0 the end state is the handle's last
  // status (IOS_GetLastStatus).
  std::uint32_t endState;
  std::uint16_t receiveReadIndex;
  std::uint16_t receiveWriteIndex;
  std::int16_t receiveBufferCount;
  std::array<std::uint8_t, ios_RECEIVE_BUFFER_LENGTH> receiveBuffer;
  // A line break in the received stream (IOS_PutLineBreakInReceiveBuffer):
  // whether one is ahead, how many of the ring's bytes come before it, and
  // whether a read ended at one that IOS_TakeLineBreak has not reported.
  bool receiveBreakAhead;
  std::int16_t receiveBeforeBreak;
  bool receiveBreakMet;
  std::uint16_t transmitReadIndex;
  std::uint16_t transmitWriteIndex;
  std::int16_t transmitBufferCount;
  std::array<std::uint8_t, ios_TRANSMIT_BUFFER_LENGTH> transmitBuffer;
  // The functions of the port's UART channel.
  std::uint8_t (*pReadChar)(std::uint8_t* pLineStatus);
  bool (*pIsFramingError)(std::uint8_t lineStatus);
  bool (*pIsOverrunError)(std::uint8_t lineStatus);
  void (*pSendChar)(std::uint8_t byte);
  void (*pTransmitInterrupt)(bool on);
  IOS_UART_CALLBACK pUserCallback;
};

// Result of IOS_PutByteInReceiveBuffer when the ring was full and the byte
// was dropped, and of IOS_GetByteFromTransmitBuffer when the ring is empty.
inline constexpr STATUS IOS_RECEIVE_BUFFER_FULL = 1;
inline constexpr STATUS IOS_TRANSMIT_BUFFER_EMPTY = 1;

// Result of the rate setters for a rate the port does not take.
inline constexpr STATUS IOS_BAUDRATE_REFUSED = 1;

// Whether the port takes the rate: its UART channel runs at exactly that
// standard rate and, for IOS_H_UART_0, the host port has it too. Rates that
// come from stored records or from users are checked with it before they
// reach IOS_SetUartBaudrate.
bool IOS_UartTakesBaudrate(IOS_HANDLE handle, std::uint32_t baudrate);

// Programs the port's UART channel (an unsupported rate is an assertion);
// for IOS_H_UART_0 also the host port's rate, which must be one of the host
// rates 115200, 57600, 56000, 38400, 19200, 14400, 9600, 4800, 2400, 1200,
// 600, 300, then applies the host settings with a purge.
void IOS_SetUartBaudrate(IOS_HANDLE handle, std::uint32_t baudrate);
// The standard rate of the UART channel's divisor (0 if none).
std::uint32_t IOS_GetUartBaudrate(IOS_HANDLE handle);

void IOS_SetEndChar(IOS_HANDLE handle, std::uint8_t endChar);
std::uint8_t IOS_GetEndChar(IOS_HANDLE handle);
// ENABLE or DISABLE end-character detection.
void IOS_SetEndCharControl(IOS_HANDLE handle, CONTROL_TYPE control);
CONTROL_TYPE IOS_GetEndCharControl(IOS_HANDLE handle);
// Receive side: the port sends XOFF when its ring fills and XON when it
// empties again. For IOS_H_UART_0 also the host port's input handshake.
void IOS_SetReceiveXonXoff(IOS_HANDLE handle, CONTROL_TYPE control);
CONTROL_TYPE IOS_GetReceiveXonXoff(IOS_HANDLE handle);
// Transmit side: the port stops sending on XOFF from the peer. For
// IOS_H_UART_0 also the host port's output handshake.
void IOS_SetTransmitXonXoff(IOS_HANDLE handle, CONTROL_TYPE control);
CONTROL_TYPE IOS_GetTransmitXonXoff(IOS_HANDLE handle);

void IOS_ClearReceiveBuffer(IOS_HANDLE handle);
void IOS_ClearTransmitBuffer(IOS_HANDLE handle);
// IOS_H_UART_0: bytes waiting in the receive ring; IOS_H_UART_1: 0.
std::uint16_t IOS_GetReceiveCount(IOS_HANDLE handle);
// IOS_H_UART_0: with a host device, waits until the transmit ring is empty
// and the device has sent what it got; without one returns at once.
// IOS_H_UART_1: until the transmit ring is empty and the UART's transmitter
// is idle. Waits in tick sleeps.
void IOS_WaitTransmitComplete(IOS_HANDLE handle);
// The function the receive interrupt's high-level routine calls, or none.
void IOS_SetUartCallback(IOS_HANDLE handle, IOS_UART_CALLBACK callback);

// Reads without waiting up to `maximum` bytes of the receive ring; returns
// the count.
std::uint16_t IOS_ReadAvailable(IOS_HANDLE handle, void* pData, std::uint16_t maximum);

// Appends `byte` to the receive ring as if received; OK, or
// IOS_RECEIVE_BUFFER_FULL when the ring was full and the byte was dropped.
STATUS IOS_PutByteInReceiveBuffer(IOS_HANDLE handle, std::uint8_t byte);
// A line break after the bytes in the receive ring now, as a UART sees when
// its cable is pulled: the frame in progress ends there. A read (IOS_Read)
// that asks for more bytes than come before the break ends at it at once,
// taking nothing, as at its time-out, and the break is gone; the bytes after
// it come to the next reads. A second break before a read met the first
// replaces it: one break, after all the bytes now in the ring. Clearing
// the ring drops it.
void IOS_PutLineBreakInReceiveBuffer(IOS_HANDLE handle);
// Whether a read has ended at a line break since the last call: true once
// for each break met.
bool IOS_TakeLineBreak(IOS_HANDLE handle);
// Takes the next byte of the transmit ring into *pB; OK, or
// IOS_TRANSMIT_BUFFER_EMPTY.
STATUS IOS_GetByteFromTransmitBuffer(IOS_HANDLE handle, std::uint8_t* pB);

// Binds IOS_H_UART_0 to host port "COM1" (port 1) or "COM2" (any other):
// drops a device attached before, opens the device, applies the host
// settings and attaches the host pump. False when it cannot be opened.
// Nothing in the firmware calls it.
bool IOS_OpenHostPort(int port);

// The host pump of IOS_H_UART_0. Host code only (the programs and tests
// that attach a device), never firmware.
//
// Who runs the pump: a host thread of its own (the real clock; the default)
// or the caller (the program that drives the virtual clock).
enum class IOS_PUMP_MODE { OWN_THREAD, CALLER };
void IOS_SetHostPumpMode(IOS_PUMP_MODE mode);
// Makes `device` the outside port's device (before the kernel starts, or
// holding the processor); the port's settings reach it when the firmware
// next sets them (the port's start-up sets them all).
void IOS_AttachHostDevice(std::unique_ptr<HOST_SerialPort> device);
bool IOS_HasHostDevice();
// Starts the pump thread in OWN_THREAD mode with a device attached (the
// kernel running); nothing otherwise or when it runs already.
void IOS_StartHostPump();
// Stops and joins the pump thread; the caller must not hold the processor.
void IOS_StopHostPump();

struct IOS_PUMP_RESULT {
  bool moved;            // a byte went from the device to the rings or back
  bool receiveWaiting;   // bytes wait in the receive ring for the firmware
  bool transmitWaiting;  // bytes wait in the transmit ring for the device
  bool receiveRoom;      // the receive ring can take a byte from the device
};
// Which way a pump step moves bytes: the program that drives the virtual
// clock lets the client's bytes in only at the moments its pacing chooses.
enum class IOS_PUMP_WAY { BOTH, TRANSMIT_ONLY };
// One step of the pump; the caller holds the processor. Moves from the
// device into the receive ring as many bytes as are there and fit, raising
// the port's receive high-level routine for each (not with TRANSMIT_ONLY),
// and from the transmit ring what the device takes. The line is a cable:
// every byte any client wrote comes in, in order, also after its close and
// whoever holds the line then. While no client holds it (the device's peer
// gone) what the firmware sends is dropped, from the transmit ring and from
// what waits unread at the client's end; a new client finds the answers of
// the commands still running from then on. A client's close is a pulled
// cable: every step looks for one (HOST_SerialPort::TakeClientClose), and
// once the last byte written before it is in the ring a step that moves
// received bytes puts a line break after it, before any byte of the next
// client (IOS_PutLineBreakInReceiveBuffer).
IOS_PUMP_RESULT IOS_PumpHostPort(IOS_PUMP_WAY way = IOS_PUMP_WAY::BOTH);
// Waits, without the processor, up to `milliseconds` of wall-clock time for
// input on the device; true when some is there. Without a device (or with
// its peer gone and nothing left to read) it sleeps the time.
bool IOS_WaitHostInput(int milliseconds);
// Waits, without the processor, up to `milliseconds` of wall-clock time for
// something a pump step could move: input while the receive ring has room,
// room on the device while the transmit ring holds bytes, or a client's
// close for the step to take. Never returns early for what cannot move (a
// full ring, a gone peer), so that a caller's loop does not spin; true when
// something can move.
bool IOS_WaitHostChange(int milliseconds);

// The bytes sent to the client that it has not read yet (what waits on a
// pseudo-terminal's client end; none with the client gone or no device).
// Without the processor.
std::size_t IOS_HostClientUnread();

// At the program's end, before the device closes (a pseudo-terminal's
// client can read nothing once its master has gone): waits up to
// `milliseconds` of wall-clock time until the client has taken what was
// sent to it, so that the answer to the command that ended the program
// reaches it. Returns at once without a client.
void IOS_LetClientTakeOutput(int milliseconds);

// The outside port's waits for its client (host code, holding the
// processor). A wait for the client is a task's sleep until bytes come from
// the outside port (a read that finds too few), until the transmit ring has
// room, or until the device has sent what it got (IOS_WaitTransmitComplete):
// the times a PC keeps the instrument waiting, as opposed to the
// instrument's own work. True while a task sleeps in such a wait and what
// it waits for is not there yet (a task whose bytes have come goes on at its
// next tick: it waits for nobody).
bool IOS_IsWaitingForClient();
// Drops the outside line for the rest of the run, as an unplugged cable
// that never comes back: both rings are emptied, every wait for the client
// ends at once (a read finds nothing after one tick, as at the end of its
// time-out), later writes are discarded and the pump moves no more bytes.
// The program's exit calls it before the save, so that a command that
// waits for its client ends and gives up what it holds.
void IOS_DropOutsideLine();
// Whether IOS_DropOutsideLine has run: nobody takes a remote command's
// answer any more, and the command's own waits (a sweep, a settling time)
// end, so that the exit's save finds the application free.
bool IOS_IsOutsideLineDropped();

// The port's control block (flags, rings, end state) for the test commands.
const IOS_UART_UCB* IOS_GetUartControlBlock(IOS_HANDLE handle);
