// drv_uart.h - the board's two UART channels: a register model of a common
// 8-bit UART with a 3.6864 MHz clock.
//
// Channel 0 stands behind the outside RS-232 port, channel 1 behind the
// power-sensor link. The driver keeps a shadow of every register it writes
// and of the last line status it read. On the simulated board no byte moves
// on a wire: the transmitter is always empty at once, and a received byte
// appears only when someone places it in the receive data register and sets
// "data ready" in the line status (the tests of the serial ports do).
#pragma once

#include <cstdint>

inline constexpr std::uint8_t DRV_UART_NR_OF_CHANNELS = 2;
inline constexpr std::uint8_t DRV_UART_CHANNEL_0 = 0;
inline constexpr std::uint8_t DRV_UART_CHANNEL_1 = 1;

inline constexpr std::uint32_t DRV_UART_CLOCK_HZ = 3686400;

// Interrupt-enable register.
inline constexpr std::uint8_t DRV_UART_IER_RECEIVE = 1u << 0;
inline constexpr std::uint8_t DRV_UART_IER_TRANSMIT = 1u << 1;
inline constexpr std::uint8_t DRV_UART_IER_LINE_STATUS = 1u << 2;
inline constexpr std::uint8_t DRV_UART_IER_MODEM_STATUS = 1u << 3;  // channel 1 only
// Line-control register.
inline constexpr std::uint8_t DRV_UART_LCR_WORD_LENGTH = 0x03;  // 3 = 8 bits, 0 = 7 bits
inline constexpr std::uint8_t DRV_UART_LCR_TWO_STOP_BITS = 1u << 2;
inline constexpr std::uint8_t DRV_UART_LCR_PARITY = 0x38;  // bits 3 to 5
inline constexpr std::uint8_t DRV_UART_LCR_BREAK = 1u << 6;
inline constexpr std::uint8_t DRV_UART_LCR_DIVISOR_LATCH = 1u << 7;
// Modem-control register.
inline constexpr std::uint8_t DRV_UART_MCR_BIT0 = 1u << 0;
// Line-status register.
inline constexpr std::uint8_t DRV_UART_LSR_DATA_READY = 1u << 0;
inline constexpr std::uint8_t DRV_UART_LSR_OVERRUN = 1u << 1;
inline constexpr std::uint8_t DRV_UART_LSR_FRAMING = 1u << 3;
inline constexpr std::uint8_t DRV_UART_LSR_TRANSMIT_REGISTER_EMPTY = 1u << 5;
inline constexpr std::uint8_t DRV_UART_LSR_TRANSMITTER_EMPTY = 1u << 6;

// One channel's registers. The divisor latch is written as low and high
// byte while the divisor-latch bit of line control is set.
struct DRV_UART_REGISTERS {
  std::uint8_t receiveData;
  std::uint8_t transmitData;
  std::uint8_t interruptEnable;
  std::uint8_t interruptIdentification;
  std::uint8_t lineControl;
  std::uint8_t modemControl;
  std::uint8_t lineStatus;
  std::uint8_t divisorLow;
  std::uint8_t divisorHigh;
};

// The live registers of a channel (what the board would hold).
DRV_UART_REGISTERS& DRV_UartRegisters(std::uint8_t channel);
// The driver's shadow of the registers it wrote and of the last line status.
const DRV_UART_REGISTERS& DRV_UartShadow(std::uint8_t channel);

// Driver initialisation of both channels: divisor 192 (1200 baud), 8 data
// bits, 1 stop bit, no parity, all interrupts off, modem control 0, no
// interrupt pending; the transmitter is empty.
void DRV_UartInit();

// The divisor for `baudrate` (3,686,400 / (16 x rate), truncated to 16
// bits), and whether it is accepted: its actual rate lies strictly within 2 %
// of one of the 14 standard rates and `baudrate` is that standard rate.
bool DRV_UartDivisorFor(std::uint32_t baudrate, std::uint16_t* pDivisor);
// Programs the divisor for `baudrate`; returns false (and programs nothing)
// when the rate is not accepted.
bool DRV_UartSetBaudrate(std::uint8_t channel, std::uint32_t baudrate);
// The standard rate of the programmed divisor, 0 when it is none.
std::uint32_t DRV_UartGetBaudrate(std::uint8_t channel);

// Parity selector 0 none, 1 to 4 (the line-control bit patterns 001, 011,
// 101, 111 in bit order 3, 4, 5); data bits 7 or 8; stop bits 1 or 2.
void DRV_UartSetFormat(std::uint8_t channel, std::uint8_t parity, std::uint8_t dataBits,
                       std::uint8_t stopBits);
void DRV_UartSetModemControl(std::uint8_t channel, std::uint8_t value);
void DRV_UartEnableReceiveInterrupt(std::uint8_t channel, bool on);
void DRV_UartEnableTransmitInterrupt(std::uint8_t channel, bool on);

// Reads the received byte and the line status (which the read clears of
// data ready and the error bits).
std::uint8_t DRV_UartReadChar(std::uint8_t channel, std::uint8_t* pLineStatus);
// Reads the line status alone (also clearing its error bits).
std::uint8_t DRV_UartReadLineStatus(std::uint8_t channel);
bool DRV_UartIsFramingError(std::uint8_t lineStatus);
bool DRV_UartIsOverrunError(std::uint8_t lineStatus);
// Writes one byte to the transmitter.
void DRV_UartSendChar(std::uint8_t channel, std::uint8_t byte);
