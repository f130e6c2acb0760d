// ios_uart.cpp - the serial ports' control blocks, rings, interrupt
// handlers, settings and start-up.
//
// The rings are touched by the tasks (with interrupts locked) and by the
// receive and transmit handlers, which run where the interrupt is raised;
// the kernel runs one thread at a time, so the lock is all they need.
#include <array>

#include "cti.h"
#include "drv_uart.h"
#include "idb.h"
#include "ios_local.h"
#include "ios_settings.h"
#include "ios_uart_local.h"

namespace {

// Moves bytes between two UART channels and the rings in their control blocks. On receive, the
// low-level handler reads the byte, acts on the handshake and the end character and stores it; on
// transmit, ios_StartTransmission turns the interrupt on and the handler drains the ring until
// nothing may be sent. The two directions meet in the flags, where the receive side asks for an
// XOFF or XON that the transmit side sends. ios_UartInit must have bound the function pointers
// before ios_UartStartup registers the handlers and programs the ports.
std::array<IOS_UART_UCB, 2> sUcb{};

// The functions of UART channel `Channel`, bound for the control block.
template <std::uint8_t Channel>
std::uint8_t uart_ReadChar(std::uint8_t* pLineStatus) {
  return DRV_UartReadChar(Channel, pLineStatus);
}
template <std::uint8_t Channel>
void uart_SendChar(std::uint8_t byte) {
  DRV_UartSendChar(Channel, byte);
}
template <std::uint8_t Channel>
void uart_TransmitInterrupt(bool on) {
  DRV_UartEnableTransmitInterrupt(Channel, on);
}

// Any handle but IOS_H_UART_0 gives channel 1, so callers check the handle with ios_Ucb first.
std::uint8_t uart_Channel(IOS_HANDLE handle) {
  return handle == IOS_H_UART_0 ? DRV_UART_CHANNEL_0 : DRV_UART_CHANNEL_1;
}

// Compares addresses, so it needs a reference to the element of sUcb itself; a copy would pass for
// IOS_H_UART_1.
IOS_HANDLE uart_HandleOf(const IOS_UART_UCB& ucb) {
  return &ucb == &sUcb[0] ? IOS_H_UART_0 : IOS_H_UART_1;
}

// The setters treat whatever is not ENABLE as DISABLE, so other CONTROL_TYPE values such as INIT
// or CLOSE are caught here.
void uart_CheckControl(CONTROL_TYPE control) {
  IDB_ASSERT_MSG((control == ENABLE) || (control == DISABLE),
                 "(control == ENABLE) || (control == DISABLE)");
}

// Receive handler of a port: the byte, the line status, the handshake, the
// end character and the ring.
void uart_Receive(IOS_UART_UCB& ucb) {
  std::uint8_t lineStatus = 0;
  const std::uint8_t byte = ucb.pReadChar(&lineStatus);
  // Line errors only leave a mark in the flags; the byte is handled further like a good one.
  if (ucb.pIsFramingError(lineStatus)) ucb.flags |= IOS_UF_FRAMING_ERROR;
  if (ucb.pIsOverrunError(lineStatus)) ucb.flags |= IOS_UF_OVERRUN_ERROR;
  // With the transmit handshake on, XOFF and XON are consumed here and never reach the ring; with
  // it off they are stored as ordinary data.
  if (ucb.flags & IOS_UF_TX_XONXOFF) {
    if (byte == IOS_XOFF) {
      ucb.flags &= static_cast<std::uint16_t>(~IOS_UF_TX_ALLOWED);
      return;
    }
    if (byte == IOS_XON) {
      ucb.flags |= IOS_UF_TX_ALLOWED;
      // uart_Transmit turned its interrupt off if it found sending forbidden, so the bytes still
      // waiting need a new start.
      ios_StartTransmission(ucb);
      return;
    }
  }
  // The end character throws away output not yet sent and sets the end state, but is itself still
  // stored in the receive ring below.
  if ((ucb.flags & IOS_UF_END_CHAR) && byte == ucb.endChar) {
    ucb.pTransmitInterrupt(false);
    ucb.transmitReadIndex = 0;
    ucb.transmitWriteIndex = 0;
    ucb.transmitBufferCount = 0;
    ios_SetEndState(uart_HandleOf(ucb), IOS_END_STATE_RECEIVED);
  }
  // The count does not include the current byte yet: with 200 waiting nothing happens, with 201
  // the XOFF is requested and this byte becomes the 202nd. That leaves 3,894 places for what the
  // peer sends before it stops. Clearing IOS_UF_RX_ALLOWED keeps later bytes from requesting a
  // second XOFF.
  if ((ucb.flags & IOS_UF_RX_XONXOFF) && ucb.receiveBufferCount > ios_RECEIVE_STOP_LEVEL &&
      (ucb.flags & IOS_UF_RX_ALLOWED)) {
    ucb.flags &= static_cast<std::uint16_t>(~IOS_UF_RX_ALLOWED);
    ucb.flags |= IOS_UF_SEND_XOFF;
    ios_StartTransmission(ucb);
  }
  // The result is not looked at: a full ring drops the byte, leaves IOS_UF_RX_OVERFLOW set, and
  // the receipt is noted all the same.
  ios_RingPutReceived(ucb, byte);
  ios_NoteReceived(uart_HandleOf(ucb));
}

// Transmit handler of a port (transmitter empty): a pending XOFF or XON
// first, then the next byte while sending is allowed, else transmission ends.
void uart_Transmit(IOS_UART_UCB& ucb) {
  // Handshake characters bypass the ring and the permission test below, so the port can still stop
  // its peer while the peer has stopped it. Each interrupt sends one character, hence the returns.
  if (ucb.flags & IOS_UF_RX_XONXOFF) {
    if (ucb.flags & IOS_UF_SEND_XOFF) {
      ucb.flags &= static_cast<std::uint16_t>(~IOS_UF_SEND_XOFF);
      ucb.pSendChar(IOS_XOFF);
      return;
    }
    if (ucb.flags & IOS_UF_SEND_XON) {
      ucb.flags &= static_cast<std::uint16_t>(~IOS_UF_SEND_XON);
      ucb.pSendChar(IOS_XON);
      return;
    }
  }
  // With the handshake off, a cleared IOS_UF_TX_ALLOWED left over from an earlier XOFF does not
  // hold the bytes back.
  const bool allowed = !(ucb.flags & IOS_UF_TX_XONXOFF) || (ucb.flags & IOS_UF_TX_ALLOWED);
  if (allowed && ucb.transmitBufferCount > 0) {
    const std::uint8_t byte = ucb.transmitBuffer[ucb.transmitReadIndex];
    ucb.transmitReadIndex = static_cast<std::uint16_t>((ucb.transmitReadIndex + 1) %
                                                       ios_TRANSMIT_BUFFER_LENGTH);
    --ucb.transmitBufferCount;
    ucb.pSendChar(byte);
    return;
  }
  // The flag goes down together with the interrupt; if it stayed set, the next
  // ios_StartTransmission would return without turning the interrupt on.
  ucb.flags &= static_cast<std::uint16_t>(~IOS_UF_TRANSMITTING);
  ucb.pTransmitInterrupt(false);
}

void uart_CallUser(IOS_UART_UCB& ucb) {
  if (ucb.pUserCallback != nullptr) ucb.pUserCallback(&ucb);
}

void uart_Receive0() { uart_Receive(sUcb[0]); }
void uart_Receive1() { uart_Receive(sUcb[1]); }
void uart_Transmit0() { uart_Transmit(sUcb[0]); }
void uart_Transmit1() { uart_Transmit(sUcb[1]); }
void uart_User0() { uart_CallUser(sUcb[0]); }
void uart_User1() { uart_CallUser(sUcb[1]); }

void uart_Register(CTI_CLIENT client, std::uint8_t source, CTI_CLIENT_TYPE type) {
  const int status = CTI_RegisterClient(client, source, type);
  IDB_ASSERT_MSG(status == OK, "status==OK");
}

void uart_StartPort(IOS_HANDLE handle) {
  IOS_UART_UCB& ucb = ios_Ucb(handle, ios_EITHER_PORT);
  IOS_ClearReceiveBuffer(handle);
  IOS_ClearTransmitBuffer(handle);
  IOS_SetReceiveXonXoff(handle, ENABLE);
  IOS_SetTransmitXonXoff(handle, ENABLE);
  const bool first = (handle == IOS_H_UART_0);
  // The receive source gets two clients: the low-level one moves the byte into the ring, the
  // high-level one calls the user callback.
  uart_Register(first ? uart_Receive0 : uart_Receive1,
                first ? CTI_SRC_UART0_RECEIVE : CTI_SRC_UART1_RECEIVE, CTI_LISR);
  uart_Register(first ? uart_User0 : uart_User1,
                first ? CTI_SRC_UART0_RECEIVE : CTI_SRC_UART1_RECEIVE, CTI_HISR);
  uart_Register(first ? uart_Transmit0 : uart_Transmit1,
                first ? CTI_SRC_UART0_TRANSMIT : CTI_SRC_UART1_TRANSMIT, CTI_LISR);
  const std::uint8_t channel = uart_Channel(handle);
  // IOS_GetBaudrate asserts that a settings record is in use, so ios_SettingsInit must have run
  // before.
  IOS_SetUartBaudrate(handle, IOS_GetBaudrate());
  DRV_UartSetFormat(channel, 0, 8, 1);
  DRV_UartSetModemControl(channel, DRV_UART_MCR_BIT0);
  // Enabled only after the handlers are registered and the rate and format are set.
  DRV_UartEnableReceiveInterrupt(channel, true);
  // The first byte the port sends is an XON.
  ios_InterruptLock lock;
  // IOS_SetReceiveXonXoff above clears a pending XON, so the request has to be set after it.
  ucb.flags |= IOS_UF_STARTED | IOS_UF_RX_ALLOWED | IOS_UF_SEND_XON;
  ios_StartTransmission(ucb);
}

}  // namespace

// ---------------------------------------------------------------------------

IOS_UART_UCB& ios_Ucb(IOS_HANDLE handle, const char* pText) {
  // The public functions below come through here, some only for this check; pText is the text
  // shown when it fails.
  IDB_ASSERT_MSG((handle == IOS_H_UART_0) || (handle == IOS_H_UART_1), "%s", pText);
  return sUcb[handle == IOS_H_UART_0 ? 0 : 1];
}

// Call with interrupts locked or from a handler. A full ring keeps its old bytes and refuses the
// new one; the write index wraps from 4095 to 0.
bool ios_RingPutReceived(IOS_UART_UCB& ucb, std::uint8_t byte) {
  if (ucb.receiveBufferCount >= static_cast<std::int16_t>(ios_RECEIVE_BUFFER_LENGTH)) {
    ucb.flags |= IOS_UF_RX_OVERFLOW;
    return false;
  }
  ucb.receiveBuffer[ucb.receiveWriteIndex] = byte;
  ucb.receiveWriteIndex =
      static_cast<std::uint16_t>((ucb.receiveWriteIndex + 1) % ios_RECEIVE_BUFFER_LENGTH);
  ++ucb.receiveBufferCount;
  return true;
}

// The caller holds the interrupt lock and has made sure that a byte is there, since the assertion
// comes only after the byte was taken.
std::uint8_t ios_RingTakeReceived(IOS_UART_UCB& ucb) {
  const std::uint8_t byte = ucb.receiveBuffer[ucb.receiveReadIndex];
  ucb.receiveReadIndex =
      static_cast<std::uint16_t>((ucb.receiveReadIndex + 1) % ios_RECEIVE_BUFFER_LENGTH);
  --ucb.receiveBufferCount;
  IDB_ASSERT_MSG(ucb.receiveBufferCount >= 0, "pUcb->receiveBufferCount >= 0");
  // Counts down the bytes still ahead of a line break, so that the break keeps its place in the
  // stream.
  if (ucb.receiveBeforeBreak > 0) --ucb.receiveBeforeBreak;
  // XON is requested once, when the count falls to 10. The distance to the stop level of 200 keeps
  // the port from switching back and forth at every byte.
  if ((ucb.flags & IOS_UF_RX_XONXOFF) && ucb.receiveBufferCount <= ios_RECEIVE_RESTART_LEVEL &&
      !(ucb.flags & IOS_UF_RX_ALLOWED)) {
    ucb.flags |= IOS_UF_RX_ALLOWED | IOS_UF_SEND_XON;
    ios_StartTransmission(ucb);
  }
  return byte;
}

// The caller must have checked for room, as the byte is stored before the count is asserted. This
// only fills the ring; sending begins with ios_StartTransmission.
void ios_RingPutTransmit(IOS_UART_UCB& ucb, std::uint8_t byte) {
  ucb.transmitBuffer[ucb.transmitWriteIndex] = byte;
  ucb.transmitWriteIndex =
      static_cast<std::uint16_t>((ucb.transmitWriteIndex + 1) % ios_TRANSMIT_BUFFER_LENGTH);
  ++ucb.transmitBufferCount;
  IDB_ASSERT_MSG(ucb.transmitBufferCount <= static_cast<std::int16_t>(ios_TRANSMIT_BUFFER_LENGTH),
                 "pUcb->transmitBufferCount <= ios_TRANSMIT_BUFFER_LENGTH");
}

// Does nothing while the interrupt is already on, so it may be called for each byte or handshake
// request.
void ios_StartTransmission(IOS_UART_UCB& ucb) {
  if (ucb.flags & IOS_UF_TRANSMITTING) return;
  ucb.flags |= IOS_UF_TRANSMITTING;
  ucb.pTransmitInterrupt(true);
}

// The end state of IOS_H_UART_0 lives in the handle's last status word, not in its control block,
// whose endState stays untouched.
void ios_SetEndState(IOS_HANDLE handle, std::uint32_t endState) {
  if (handle == IOS_H_UART_0) {
    ios_SetStatus(IOS_H_UART_0, static_cast<IOS_STATUS>(endState));
  } else {
    sUcb[1].endState = endState;
  }
}

void ios_UartInit() {
  ios_ReconnectOutsideLine();
  for (IOS_UART_UCB& ucb : sUcb) {
    // Wipes flags, rings, callback and function pointers, so the bindings have to follow it.
    ucb = IOS_UART_UCB{};
    ucb.endChar = IOS_DEFAULT_END_CHAR;
    ucb.pIsFramingError = DRV_UartIsFramingError;
    ucb.pIsOverrunError = DRV_UartIsOverrunError;
  }
  sUcb[0].pReadChar = uart_ReadChar<DRV_UART_CHANNEL_0>;
  sUcb[0].pSendChar = uart_SendChar<DRV_UART_CHANNEL_0>;
  sUcb[0].pTransmitInterrupt = uart_TransmitInterrupt<DRV_UART_CHANNEL_0>;
  sUcb[1].pReadChar = uart_ReadChar<DRV_UART_CHANNEL_1>;
  sUcb[1].pSendChar = uart_SendChar<DRV_UART_CHANNEL_1>;
  sUcb[1].pTransmitInterrupt = uart_TransmitInterrupt<DRV_UART_CHANNEL_1>;
  // Kept outside the control block, this state is not covered by the wipe above.
  ios_SetEndState(IOS_H_UART_0, 0);
}

void ios_UartStartup() {
  uart_StartPort(IOS_H_UART_0);
  uart_StartPort(IOS_H_UART_1);
}

// ---------------------------------------------------------------------------
// Settings

bool IOS_UartTakesBaudrate(IOS_HANDLE handle, std::uint32_t baudrate) {
  // Called only for its handle check.
  ios_Ucb(handle, ios_EITHER_PORT);
  std::uint16_t divisor = 0;
  if (!DRV_UartDivisorFor(baudrate, &divisor)) return false;
  return handle != IOS_H_UART_0 || ios_HostTakesBaudrate(baudrate);
}

void IOS_SetUartBaudrate(IOS_HANDLE handle, std::uint32_t baudrate) {
  ios_Ucb(handle, ios_EITHER_PORT);
  const bool accepted = DRV_UartSetBaudrate(uart_Channel(handle), baudrate);
  IDB_ASSERT_MSG(accepted, "baudrate == 0");
  if (handle == IOS_H_UART_0) ios_ApplyHostSettings();
}

std::uint32_t IOS_GetUartBaudrate(IOS_HANDLE handle) {
  ios_Ucb(handle, ios_EITHER_PORT);
  return DRV_UartGetBaudrate(uart_Channel(handle));
}

void IOS_SetEndChar(IOS_HANDLE handle, std::uint8_t endChar) {
  ios_Ucb(handle, ios_EITHER_PORT).endChar = endChar;
}

std::uint8_t IOS_GetEndChar(IOS_HANDLE handle) { return ios_Ucb(handle, ios_EITHER_PORT).endChar; }

void IOS_SetEndCharControl(IOS_HANDLE handle, CONTROL_TYPE control) {
  IOS_UART_UCB& ucb = ios_Ucb(handle, ios_EITHER_PORT);
  uart_CheckControl(control);
  ios_InterruptLock lock;
  if (control == ENABLE) {
    ucb.flags |= IOS_UF_END_CHAR;
  } else {
    ucb.flags &= static_cast<std::uint16_t>(~IOS_UF_END_CHAR);
  }
}

CONTROL_TYPE IOS_GetEndCharControl(IOS_HANDLE handle) {
  return (ios_Ucb(handle, ios_EITHER_PORT).flags & IOS_UF_END_CHAR) ? ENABLE : DISABLE;
}

void IOS_SetReceiveXonXoff(IOS_HANDLE handle, CONTROL_TYPE control) {
  IOS_UART_UCB& ucb = ios_Ucb(handle, ios_EITHER_PORT);
  uart_CheckControl(control);
  {
    ios_InterruptLock lock;
    if (control == ENABLE) {
      // Starts as if no XOFF had been sent and forgets requests left from before. Switching off
      // can leave them, because uart_Transmit ignores them while the handshake is off.
      ucb.flags |= IOS_UF_RX_XONXOFF | IOS_UF_RX_ALLOWED;
      ucb.flags &= static_cast<std::uint16_t>(~(IOS_UF_SEND_XOFF | IOS_UF_SEND_XON));
    } else {
      ucb.flags &= static_cast<std::uint16_t>(~IOS_UF_RX_XONXOFF);
    }
  }
  // Done after the inner block, so the interrupt lock is not held while the host port is set.
  if (handle == IOS_H_UART_0) ios_ApplyHostSettings();
}

CONTROL_TYPE IOS_GetReceiveXonXoff(IOS_HANDLE handle) {
  return (ios_Ucb(handle, ios_EITHER_PORT).flags & IOS_UF_RX_XONXOFF) ? ENABLE : DISABLE;
}

void IOS_SetTransmitXonXoff(IOS_HANDLE handle, CONTROL_TYPE control) {
  IOS_UART_UCB& ucb = ios_Ucb(handle, ios_EITHER_PORT);
  uart_CheckControl(control);
  {
    ios_InterruptLock lock;
    if (control == ENABLE) {
      // Sending starts out allowed: an XOFF received earlier no longer counts.
      ucb.flags |= IOS_UF_TX_XONXOFF | IOS_UF_TX_ALLOWED;
    } else {
      ucb.flags &= static_cast<std::uint16_t>(~IOS_UF_TX_XONXOFF);
    }
  }
  if (handle == IOS_H_UART_0) ios_ApplyHostSettings();
}

CONTROL_TYPE IOS_GetTransmitXonXoff(IOS_HANDLE handle) {
  return (ios_Ucb(handle, ios_EITHER_PORT).flags & IOS_UF_TX_XONXOFF) ? ENABLE : DISABLE;
}

void IOS_ClearReceiveBuffer(IOS_HANDLE handle) {
  IOS_UART_UCB& ucb = ios_Ucb(handle, ios_EITHER_PORT);
  ios_InterruptLock lock;
  // The break fields go with the ring, because receiveBeforeBreak counts bytes that are no longer
  // there.
  ucb.receiveReadIndex = 0;
  ucb.receiveWriteIndex = 0;
  ucb.receiveBufferCount = 0;
  ucb.receiveBreakAhead = false;
  ucb.receiveBeforeBreak = 0;
  ucb.receiveBreakMet = false;
  ucb.flags &= static_cast<std::uint16_t>(~(IOS_UF_RX_OVERFLOW | (1u << 1) | IOS_UF_FRAMING_ERROR));
}

void IOS_ClearTransmitBuffer(IOS_HANDLE handle) {
  IOS_UART_UCB& ucb = ios_Ucb(handle, ios_EITHER_PORT);
  ios_InterruptLock lock;
  // Indices and count change under one lock; a transmit interrupt in between could take a byte by
  // a count that no longer fits the index.
  ucb.transmitReadIndex = 0;
  ucb.transmitWriteIndex = 0;
  ucb.transmitBufferCount = 0;
  ucb.flags &= static_cast<std::uint16_t>(~((1u << 2) | (1u << 3) | IOS_UF_TRANSMITTING));
}

void IOS_SetUartCallback(IOS_HANDLE handle, IOS_UART_CALLBACK callback) {
  IOS_UART_UCB& ucb = ios_Ucb(handle, ios_EITHER_PORT);
  ios_InterruptLock lock;
  ucb.pUserCallback = callback;
}

STATUS IOS_PutByteInReceiveBuffer(IOS_HANDLE handle, std::uint8_t byte) {
  IOS_UART_UCB& ucb = ios_Ucb(handle, ios_EITHER_PORT);
  bool put = false;
  {
    ios_InterruptLock lock;
    put = ios_RingPutReceived(ucb, byte);
  }
  // Noted after the lock is released and, unlike in uart_Receive, only when the byte was stored.
  if (put) ios_NoteReceived(handle);
  return put ? OK : IOS_RECEIVE_BUFFER_FULL;
}

void IOS_PutLineBreakInReceiveBuffer(IOS_HANDLE handle) {
  IOS_UART_UCB& ucb = ios_Ucb(handle, ios_EITHER_PORT);
  {
    ios_InterruptLock lock;
    ucb.receiveBreakAhead = true;
    // With five bytes in the ring the break stands after the fifth: ios_RingTakeReceived counts
    // this down to 0, while bytes arriving later raise only receiveBufferCount.
    ucb.receiveBeforeBreak = ucb.receiveBufferCount;
  }
  ios_NoteReceived(handle);
}

bool IOS_TakeLineBreak(IOS_HANDLE handle) {
  IOS_UART_UCB& ucb = ios_Ucb(handle, ios_EITHER_PORT);
  ios_InterruptLock lock;
  // Reading and clearing under one lock keeps a break met in between from being lost.
  const bool met = ucb.receiveBreakMet;
  ucb.receiveBreakMet = false;
  return met;
}

STATUS IOS_GetByteFromTransmitBuffer(IOS_HANDLE handle, std::uint8_t* pB) {
  IOS_UART_UCB& ucb = ios_Ucb(handle, ios_EITHER_PORT);
  IDB_ASSERT_MSG(pB != nullptr, "pB != NULL");
  ios_InterruptLock lock;
  // Takes from the same end as uart_Transmit, so a byte leaves by one way or the other, never
  // both. The handshake flags are not consulted: an XOFF does not hold bytes back here.
  if (ucb.transmitBufferCount <= 0) return IOS_TRANSMIT_BUFFER_EMPTY;
  *pB = ucb.transmitBuffer[ucb.transmitReadIndex];
  ucb.transmitReadIndex =
      static_cast<std::uint16_t>((ucb.transmitReadIndex + 1) % ios_TRANSMIT_BUFFER_LENGTH);
  --ucb.transmitBufferCount;
  return OK;
}

const IOS_UART_UCB* IOS_GetUartControlBlock(IOS_HANDLE handle) {
  // Points to the live block, not a copy, so its fields can change between two reads.
  return &ios_Ucb(handle, ios_EITHER_PORT);
}
