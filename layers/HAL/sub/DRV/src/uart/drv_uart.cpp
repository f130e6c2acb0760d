// drv_uart.cpp - the two UART channels of the board.
//
// The registers are plain memory: the drivers that write them and the
// serial ports' interrupt handlers that read them run one at a time.
#include "drv_uart.h"

#include <array>

#include "idb.h"

namespace {

constexpr std::uint16_t kInitialDivisor = 192;  // 1200 baud
constexpr std::uint8_t kNoInterruptPending = 1;
constexpr std::uint8_t kTransmitterIdle =
    DRV_UART_LSR_TRANSMIT_REGISTER_EMPTY | DRV_UART_LSR_TRANSMITTER_EMPTY;
// Error flags that DRV_UartReadLineStatus clears from the live register as it reads them.
constexpr std::uint8_t kLineStatusErrors = DRV_UART_LSR_OVERRUN | DRV_UART_LSR_FRAMING;

// Each of these divides the clock exactly, from divisor 2 for 115200 to 1536 for 150. The 2 %
// windows around them do not overlap, so the search order does not affect the result.
constexpr std::array<std::uint32_t, 14> kStandardRates = {
    115200, 57600, 38400, 19200, 9600, 7200, 4800, 3600, 2400, 1800, 1200, 600, 300, 150};

// Line-control parity bits of selectors 0 to 4 (bits 3, 4 and 5).
constexpr std::array<std::uint8_t, 5> kParityBits = {0x00, 0x08, 0x18, 0x28, 0x38};

std::array<DRV_UART_REGISTERS, DRV_UART_NR_OF_CHANNELS> sRegisters{};
// Read-modify-write steps start from this copy, so a change made directly in a live register is
// not picked up by them.
std::array<DRV_UART_REGISTERS, DRV_UART_NR_OF_CHANNELS> sShadow{};

DRV_UART_REGISTERS& uart_Live(std::uint8_t channel) {
  IDB_ASSERT(channel < DRV_UART_NR_OF_CHANNELS);
  return sRegisters[channel];
}

// Writes a register and its shadow.
void uart_Write(std::uint8_t channel, std::uint8_t DRV_UART_REGISTERS::*reg, std::uint8_t value) {
  // The live write goes first because uart_Live checks the channel, and the shadow line below
  // indexes without a check.
  uart_Live(channel).*reg = value;
  sShadow[channel].*reg = value;
}

std::uint16_t uart_Divisor(std::uint8_t channel) {
  const DRV_UART_REGISTERS& shadow = sShadow[channel];
  return static_cast<std::uint16_t>(shadow.divisorLow | (shadow.divisorHigh << 8));
}

void uart_WriteDivisor(std::uint8_t channel, std::uint16_t divisor) {
  // Kept so that word length, parity, stop bits and break survive the latch sequence. For 300 baud
  // the divisor is 768 = 0x0300, written as low 0x00 and high 0x03 between setting and clearing
  // the latch bit.
  const std::uint8_t lineControl = sShadow[channel].lineControl;
  uart_Write(channel, &DRV_UART_REGISTERS::lineControl,
             static_cast<std::uint8_t>(lineControl | DRV_UART_LCR_DIVISOR_LATCH));
  uart_Write(channel, &DRV_UART_REGISTERS::divisorLow, static_cast<std::uint8_t>(divisor & 0xFF));
  uart_Write(channel, &DRV_UART_REGISTERS::divisorHigh, static_cast<std::uint8_t>(divisor >> 8));
  uart_Write(channel, &DRV_UART_REGISTERS::lineControl,
             static_cast<std::uint8_t>(lineControl & ~DRV_UART_LCR_DIVISOR_LATCH));
}

// The standard rate that the actual rate of `divisor` lies strictly within
// 2 % of, or 0.
std::uint32_t uart_StandardRateOf(std::uint16_t divisor) {
  // A zero divisor would divide by zero below; 0 is also the answer for "no standard rate".
  if (divisor == 0) return 0;
  const std::uint32_t actual = DRV_UART_CLOCK_HZ / (16u * divisor);
  for (const std::uint32_t rate : kStandardRates) {
    // Integer arithmetic: 150 baud gets a tolerance of 3, so a distance of at most 2 passes.
    const std::uint32_t tolerance = rate * 2 / 100;
    // The values are unsigned, so the smaller is subtracted from the larger to avoid wrapping.
    const std::uint32_t distance = actual > rate ? actual - rate : rate - actual;
    if (distance < tolerance) return rate;
  }
  return 0;
}

void uart_SetInterruptEnable(std::uint8_t channel, std::uint8_t mask, bool on) {
  // Starting from the shadow keeps the other enable bits, so receive and transmit can be switched
  // independently.
  const std::uint8_t old = sShadow[channel].interruptEnable;
  uart_Write(channel, &DRV_UART_REGISTERS::interruptEnable,
             static_cast<std::uint8_t>(on ? (old | mask) : (old & ~mask)));
}

}  // namespace

DRV_UART_REGISTERS& DRV_UartRegisters(std::uint8_t channel) { return uart_Live(channel); }

const DRV_UART_REGISTERS& DRV_UartShadow(std::uint8_t channel) {
  IDB_ASSERT(channel < DRV_UART_NR_OF_CHANNELS);
  return sShadow[channel];
}

void DRV_UartInit() {
  for (std::uint8_t channel = 0; channel < DRV_UART_NR_OF_CHANNELS; ++channel) {
    sRegisters[channel] = DRV_UART_REGISTERS{};
    sShadow[channel] = DRV_UART_REGISTERS{};
    uart_Write(channel, &DRV_UART_REGISTERS::interruptEnable, 0);
    uart_Write(channel, &DRV_UART_REGISTERS::lineControl, 0x03);  // 8 bits, 1 stop, no parity
    uart_WriteDivisor(channel, kInitialDivisor);
    uart_Write(channel, &DRV_UART_REGISTERS::modemControl, 0);
    uart_Write(channel, &DRV_UART_REGISTERS::interruptIdentification, kNoInterruptPending);
    // Nothing is being sent, so a wait for an empty transmitter ends.
    sRegisters[channel].lineStatus = kTransmitterIdle;
    // Set in both copies, so the shadow shows an idle transmitter even before the first status
    // read.
    sShadow[channel].lineStatus = kTransmitterIdle;
  }
}

bool DRV_UartDivisorFor(std::uint32_t baudrate, std::uint16_t* pDivisor) {
  IDB_ASSERT(pDivisor != nullptr);
  *pDivisor = 0;
  // The caller's divisor is already 0 here, and the return avoids a division by zero.
  if (baudrate == 0) return false;
  *pDivisor = static_cast<std::uint16_t>(DRV_UART_CLOCK_HZ / (16u * baudrate));
  // Comparing with the request itself refuses near misses: 9500 gives divisor 24, whose rate is
  // 9600, so the result is false. 460800 gives divisor 0 and is refused as well. The computed
  // divisor stays in *pDivisor even on refusal.
  return uart_StandardRateOf(*pDivisor) == baudrate;
}

bool DRV_UartSetBaudrate(std::uint8_t channel, std::uint32_t baudrate) {
  IDB_ASSERT(channel < DRV_UART_NR_OF_CHANNELS);
  std::uint16_t divisor = 0;
  // Decided before any register write, so a refused rate leaves the old divisor in force.
  if (!DRV_UartDivisorFor(baudrate, &divisor)) return false;
  uart_WriteDivisor(channel, divisor);
  return true;
}

std::uint32_t DRV_UartGetBaudrate(std::uint8_t channel) {
  IDB_ASSERT(channel < DRV_UART_NR_OF_CHANNELS);
  return uart_StandardRateOf(uart_Divisor(channel));
}

void DRV_UartSetFormat(std::uint8_t channel, std::uint8_t parity, std::uint8_t dataBits,
                       std::uint8_t stopBits) {
  IDB_ASSERT(channel < DRV_UART_NR_OF_CHANNELS);
  IDB_ASSERT(parity < kParityBits.size());
  IDB_ASSERT((dataBits == 7) || (dataBits == 8));
  IDB_ASSERT((stopBits == 1) || (stopBits == 2));
  // Only the break bit is carried over; the format bits are rebuilt from zero. Seven data bits,
  // two stop bits and parity selector 2 give 0x04 | 0x18 = 0x1C, plus break if it was on.
  std::uint8_t lineControl = sShadow[channel].lineControl &
                             static_cast<std::uint8_t>(DRV_UART_LCR_BREAK);
  lineControl |= (dataBits == 8) ? 0x03 : 0x00;
  if (stopBits == 2) lineControl |= DRV_UART_LCR_TWO_STOP_BITS;
  lineControl |= kParityBits[parity];
  uart_Write(channel, &DRV_UART_REGISTERS::lineControl, lineControl);
}

void DRV_UartSetModemControl(std::uint8_t channel, std::uint8_t value) {
  IDB_ASSERT(channel < DRV_UART_NR_OF_CHANNELS);
  // Replaces the whole register; a caller that wants to keep other bits must include them in the
  // value.
  uart_Write(channel, &DRV_UART_REGISTERS::modemControl, value);
}

void DRV_UartEnableReceiveInterrupt(std::uint8_t channel, bool on) {
  IDB_ASSERT(channel < DRV_UART_NR_OF_CHANNELS);
  uart_SetInterruptEnable(channel, DRV_UART_IER_RECEIVE, on);
}

void DRV_UartEnableTransmitInterrupt(std::uint8_t channel, bool on) {
  IDB_ASSERT(channel < DRV_UART_NR_OF_CHANNELS);
  uart_SetInterruptEnable(channel, DRV_UART_IER_TRANSMIT, on);
}

std::uint8_t DRV_UartReadLineStatus(std::uint8_t channel) {
  DRV_UART_REGISTERS& live = uart_Live(channel);
  const std::uint8_t status = live.lineStatus;
  // Errors are reported once: the caller and the shadow get the status as it was, the live
  // register loses the error bits. A status of 0x6B is returned as 0x6B and leaves 0x61 behind.
  live.lineStatus = static_cast<std::uint8_t>(status & ~kLineStatusErrors);
  sShadow[channel].lineStatus = status;
  return status;
}

std::uint8_t DRV_UartReadChar(std::uint8_t channel, std::uint8_t* pLineStatus) {
  IDB_ASSERT(pLineStatus != nullptr);
  *pLineStatus = DRV_UartReadLineStatus(channel);
  DRV_UART_REGISTERS& live = uart_Live(channel);
  // Done after the status read, so *pLineStatus still shows data ready. Nothing here tests that
  // bit: without a new byte the call returns what the receive register holds.
  live.lineStatus = static_cast<std::uint8_t>(live.lineStatus & ~DRV_UART_LSR_DATA_READY);
  return live.receiveData;
}

bool DRV_UartIsFramingError(std::uint8_t lineStatus) {
  // Works on the status the caller got from a read, since that read has already cleared the bit in
  // the register.
  return (lineStatus & DRV_UART_LSR_FRAMING) != 0;
}

bool DRV_UartIsOverrunError(std::uint8_t lineStatus) {
  return (lineStatus & DRV_UART_LSR_OVERRUN) != 0;
}

void DRV_UartSendChar(std::uint8_t channel, std::uint8_t byte) {
  // Does not wait for or test the transmitter, so a second call replaces the byte in the register.
  // The channel is checked inside uart_Write.
  uart_Write(channel, &DRV_UART_REGISTERS::transmitData, byte);
}
