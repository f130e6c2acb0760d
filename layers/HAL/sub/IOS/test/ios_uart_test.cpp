// ios_uart_test.cpp - the serial ports: rings, handshake, rates, reads with
// time-out and the outside port bound to a pseudo-terminal.
#include "ios_uart.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cti.h"
#include "dob.h"
#include "drv_uart.h"
#include "hal_subs.h"
#include "host_serial.h"
#include "idb.h"
#include "idh.h"
#include "itm.h"
#include "krn_testing.h"
#include "sin.h"
#include "sys_subs.h"
#include "firmware_boot.h"
#include "sin_calflash.h"
#include "test_data_root.h"
#include "thread_wait_testing.h"

namespace {

std::function<void()> gBody;
bool gBodyDone = false;

void BodyTask(std::uint32_t, std::uint32_t) {
  gBody();
  gBodyDone = true;
}

// Runs `body` in a firmware task on the virtual clock. The test thread runs
// the outside port's host pump whenever the firmware is parked, as the
// headless program does.
void RunInFirmware(std::function<void()> body) {
  krn_testing::TemporaryRoot root;
  // The calibration flash of a new program (no file in the fresh root: both
  // copies erased), not the rate an earlier test stored.
  SIN_LoadCalFlashFile();
  gBody = std::move(body);
  gBodyDone = false;
  IOS_SetHostPumpMode(IOS_PUMP_MODE::CALLER);
  using kvx_testing::BootPart;
  kvx_testing::FirmwareBoot boot(
      {BootPart::kServices, BootPart::kDataObjects, BootPart::kCalibrationObject, BootPart::kClock,
       BootPart::kUart, BootPart::kSerialService},
      [] {
        ITM_CreateNormalTask(8192, 8, BodyTask, "TESTBODY", 0, nullptr, nullptr, 0,
                             KRN_ENABLE_PREEMPT);
      });
  EXPECT_TRUE(boot.Kernel().RunUntil(
      [] {
        IOS_PumpHostPort();
        return gBodyDone;
      },
      600000));
  IOS_AttachHostDevice(nullptr);
}

// A read of the outside port meets a line break (a client's close, a pulled
// cable): it ends at once, taking nothing, and the break is reported once.
void ExpectTheLineBreak() {
  std::uint8_t byte = 0;
  const UNSIGNED start = KRN_RetrieveClock();
  EXPECT_EQ(IOS_Read(IOS_H_UART_0, &byte, 1, 5000), 0);
  EXPECT_EQ(KRN_RetrieveClock(), start);
  EXPECT_TRUE(IOS_TakeLineBreak(IOS_H_UART_0));
  EXPECT_FALSE(IOS_TakeLineBreak(IOS_H_UART_0));
}

std::uint16_t Flags(IOS_HANDLE handle) { return IOS_GetUartControlBlock(handle)->flags; }

// A byte arriving at UART channel 1: the receive interrupt of the link.
void Receive(std::uint8_t byte, std::uint8_t lineStatusBits = 0) {
  DRV_UART_REGISTERS& regs = DRV_UartRegisters(DRV_UART_CHANNEL_1);
  regs.receiveData = byte;
  regs.lineStatus |= DRV_UART_LSR_DATA_READY | lineStatusBits;
  CTI_RaiseInterrupt(CTI_HISR_PRIORITY_2, CTI_SRC_UART1_RECEIVE);
}

// The transmitter of channel 1 is empty: returns the byte it was given, or
// -1 when the port ended transmitting.
int TransmitterEmpty() {
  DRV_UART_REGISTERS& regs = DRV_UartRegisters(DRV_UART_CHANNEL_1);
  regs.transmitData = 0;
  const bool wasOn = (Flags(IOS_H_UART_1) & IOS_UF_TRANSMITTING) != 0;
  CTI_RaiseInterrupt(CTI_HISR_PRIORITY_2, CTI_SRC_UART1_TRANSMIT);
  if (wasOn && !(Flags(IOS_H_UART_1) & IOS_UF_TRANSMITTING)) return -1;
  return regs.transmitData;
}

TEST(UartDivisor, AcceptedRatesAndTheirDivisors) {
  struct Case {
    std::uint32_t rate;
    std::uint16_t divisor;
    bool accepted;
  };
  const Case cases[] = {
      {115200, 2, true},  {57600, 4, true},   {38400, 6, true},  {9600, 24, true},
      {7200, 32, true},   {1200, 192, true},  {150, 1536, true}, {56000, 4, false},
      {14400, 16, false}, {110, 2094, false}, {0, 0, false},     {1000000, 0, false},
  };
  for (const Case& c : cases) {
    std::uint16_t divisor = 0xFFFF;
    EXPECT_EQ(DRV_UartDivisorFor(c.rate, &divisor), c.accepted) << c.rate;
    EXPECT_EQ(divisor, c.divisor) << c.rate;
  }
}

TEST(UartDriver, InitialisationAndRateProgramming) {
  DRV_UartInit();
  for (std::uint8_t channel = 0; channel < DRV_UART_NR_OF_CHANNELS; ++channel) {
    const DRV_UART_REGISTERS& shadow = DRV_UartShadow(channel);
    EXPECT_EQ(shadow.divisorLow | (shadow.divisorHigh << 8), 192);
    EXPECT_EQ(shadow.lineControl, 0x03);
    EXPECT_EQ(shadow.interruptEnable, 0);
    EXPECT_EQ(shadow.interruptIdentification, 1);
    EXPECT_EQ(DRV_UartGetBaudrate(channel), 1200u);
  }
  EXPECT_TRUE(DRV_UartSetBaudrate(DRV_UART_CHANNEL_1, 115200));
  EXPECT_EQ(DRV_UartShadow(DRV_UART_CHANNEL_1).divisorLow, 2);
  EXPECT_EQ(DRV_UartShadow(DRV_UART_CHANNEL_1).lineControl & DRV_UART_LCR_DIVISOR_LATCH, 0);
  EXPECT_FALSE(DRV_UartSetBaudrate(DRV_UART_CHANNEL_1, 56000));
  EXPECT_EQ(DRV_UartGetBaudrate(DRV_UART_CHANNEL_1), 115200u);
  DRV_UartSetFormat(DRV_UART_CHANNEL_0, 3, 7, 2);
  EXPECT_EQ(DRV_UartShadow(DRV_UART_CHANNEL_0).lineControl, 0x28 | 0x04);
}

TEST(UartPorts, StartUpLeavesTheRingsEmptyWithAnXonPending) {
  RunInFirmware([] {
    for (const IOS_HANDLE handle : {IOS_H_UART_0, IOS_H_UART_1}) {
      const IOS_UART_UCB& ucb = *IOS_GetUartControlBlock(handle);
      EXPECT_EQ(ucb.transmitBufferCount, 0);
      EXPECT_EQ(ucb.receiveBufferCount, 0);
      const std::uint16_t expected = IOS_UF_STARTED | IOS_UF_RX_ALLOWED | IOS_UF_SEND_XON |
                                     IOS_UF_TRANSMITTING | IOS_UF_RX_XONXOFF |
                                     IOS_UF_TX_XONXOFF | IOS_UF_TX_ALLOWED;
      EXPECT_EQ(ucb.flags, expected);
      EXPECT_EQ(ucb.endChar, 27);
      EXPECT_EQ(IOS_GetUartBaudrate(handle), 19200u);
    }
    // The transmitter's first byte is the XON; with nothing queued it then
    // stops transmitting.
    EXPECT_EQ(TransmitterEmpty(), IOS_XON);
    EXPECT_EQ(TransmitterEmpty(), -1);
  });
}

TEST(UartPorts, ReceiveRingOverflowDropsAndReportsTheByte) {
  RunInFirmware([] {
    for (int i = 0; i < ios_RECEIVE_BUFFER_LENGTH; ++i) {
      ASSERT_EQ(IOS_PutByteInReceiveBuffer(IOS_H_UART_1, static_cast<std::uint8_t>(i)), OK);
    }
    EXPECT_EQ(Flags(IOS_H_UART_1) & IOS_UF_RX_OVERFLOW, 0);
    EXPECT_EQ(IOS_PutByteInReceiveBuffer(IOS_H_UART_1, 0xAA), IOS_RECEIVE_BUFFER_FULL);
    EXPECT_NE(Flags(IOS_H_UART_1) & IOS_UF_RX_OVERFLOW, 0);
    // The ring still holds the first 4,096 bytes in order.
    std::array<std::uint8_t, 3> first{};
    EXPECT_EQ(IOS_ReadAvailable(IOS_H_UART_1, first.data(), 3), 3);
    EXPECT_EQ(first, (std::array<std::uint8_t, 3>{0, 1, 2}));
    IOS_ClearReceiveBuffer(IOS_H_UART_1);
    EXPECT_EQ(Flags(IOS_H_UART_1) & IOS_UF_RX_OVERFLOW, 0);
    EXPECT_EQ(IOS_ReadAvailable(IOS_H_UART_1, first.data(), 3), 0);

    std::uint8_t byte = 0;
    EXPECT_EQ(IOS_GetByteFromTransmitBuffer(IOS_H_UART_1, &byte), IOS_TRANSMIT_BUFFER_EMPTY);
    EXPECT_EQ(IOS_Write(IOS_H_UART_1, "ab", 2, 0), 2);
    EXPECT_EQ(IOS_GetByteFromTransmitBuffer(IOS_H_UART_1, &byte), OK);
    EXPECT_EQ(byte, 'a');
  });
}

TEST(UartPorts, ReceiveHandshakeStopsAbove200AndRestartsAt10) {
  RunInFirmware([] {
    EXPECT_EQ(TransmitterEmpty(), IOS_XON);  // the start-up XON
    EXPECT_EQ(TransmitterEmpty(), -1);
    for (int i = 0; i < 201; ++i) Receive('x');
    EXPECT_NE(Flags(IOS_H_UART_1) & IOS_UF_RX_ALLOWED, 0);
    Receive('y');  // finds 201 waiting
    EXPECT_EQ(Flags(IOS_H_UART_1) & IOS_UF_RX_ALLOWED, 0);
    EXPECT_NE(Flags(IOS_H_UART_1) & IOS_UF_SEND_XOFF, 0);
    EXPECT_EQ(IOS_GetUartControlBlock(IOS_H_UART_1)->receiveBufferCount, 202);
    EXPECT_EQ(TransmitterEmpty(), IOS_XOFF);
    EXPECT_EQ(TransmitterEmpty(), -1);

    std::array<std::uint8_t, 191> data{};
    EXPECT_EQ(IOS_ReadAvailable(IOS_H_UART_1, data.data(), 191), 191);  // 11 left
    EXPECT_EQ(Flags(IOS_H_UART_1) & IOS_UF_SEND_XON, 0);
    EXPECT_EQ(IOS_ReadAvailable(IOS_H_UART_1, data.data(), 1), 1);  // 10 left
    EXPECT_NE(Flags(IOS_H_UART_1) & IOS_UF_RX_ALLOWED, 0);
    EXPECT_EQ(TransmitterEmpty(), IOS_XON);
  });
}

TEST(UartPorts, TransmitHandshakeObeysXoffAndXon) {
  RunInFirmware([] {
    EXPECT_EQ(TransmitterEmpty(), IOS_XON);
    EXPECT_EQ(TransmitterEmpty(), -1);
    Receive(IOS_XOFF);
    EXPECT_EQ(Flags(IOS_H_UART_1) & IOS_UF_TX_ALLOWED, 0);
    IOS_Write(IOS_H_UART_1, "ok", 2, 0);
    EXPECT_EQ(TransmitterEmpty(), -1);  // held back
    Receive(IOS_XON);
    EXPECT_EQ(TransmitterEmpty(), 'o');
    EXPECT_EQ(TransmitterEmpty(), 'k');
    // Neither handshake byte was stored.
    EXPECT_EQ(IOS_GetUartControlBlock(IOS_H_UART_1)->receiveBufferCount, 0);
    // Without transmit handshake they are data.
    IOS_SetTransmitXonXoff(IOS_H_UART_1, DISABLE);
    Receive(IOS_XOFF);
    EXPECT_EQ(IOS_GetUartControlBlock(IOS_H_UART_1)->receiveBufferCount, 1);
    // Line errors are flagged.
    Receive('e', DRV_UART_LSR_FRAMING | DRV_UART_LSR_OVERRUN);
    EXPECT_NE(Flags(IOS_H_UART_1) & IOS_UF_FRAMING_ERROR, 0);
    EXPECT_NE(Flags(IOS_H_UART_1) & IOS_UF_OVERRUN_ERROR, 0);
  });
}

TEST(UartPorts, EndCharacterEmptiesTheTransmitRingAndEndsTheRead) {
  RunInFirmware([] {
    IOS_SetEndCharControl(IOS_H_UART_1, ENABLE);
    EXPECT_EQ(IOS_GetEndCharControl(IOS_H_UART_1), ENABLE);
    IOS_Write(IOS_H_UART_1, "pending", 7, 0);
    Receive(27);
    EXPECT_EQ(IOS_GetUartControlBlock(IOS_H_UART_1)->transmitBufferCount, 0);
    EXPECT_EQ(IOS_GetUartControlBlock(IOS_H_UART_1)->endState, IOS_END_STATE_RECEIVED);
    std::uint8_t byte = 0;
    EXPECT_EQ(IOS_Read(IOS_H_UART_1, &byte, 1, 0), 0);  // the end character itself
    EXPECT_EQ(byte, 27);
    // The outside port keeps its end state in the handle's last status.
    IOS_SetEndCharControl(IOS_H_UART_0, ENABLE);
    DRV_UART_REGISTERS& regs = DRV_UartRegisters(DRV_UART_CHANNEL_0);
    regs.receiveData = 27;
    regs.lineStatus |= DRV_UART_LSR_DATA_READY;
    CTI_RaiseInterrupt(CTI_HISR_PRIORITY_2, CTI_SRC_UART0_RECEIVE);
    EXPECT_EQ(IOS_GetLastStatus(IOS_H_UART_0), IOS_END_STATE_RECEIVED);
    EXPECT_EQ(IOS_GetLastStatus(IOS_H_UART_0), IOS_S_NO_ERROR);
  });
}

TEST(UartPorts, ReadWithTimeOutTakesNothingUntilAllBytesAreThere) {
  RunInFirmware([] {
    for (std::uint8_t i = 0; i < 10; ++i) IOS_PutByteInReceiveBuffer(IOS_H_UART_1, i);
    std::array<std::uint8_t, 16> data{};
    UNSIGNED start = KRN_RetrieveClock();
    EXPECT_EQ(IOS_Read(IOS_H_UART_1, data.data(), 16, 100), 0);
    EXPECT_EQ(KRN_RetrieveClock() - start, 5u);
    EXPECT_EQ(IOS_GetUartControlBlock(IOS_H_UART_1)->receiveBufferCount, 10);
    start = KRN_RetrieveClock();
    EXPECT_EQ(IOS_Read(IOS_H_UART_1, data.data(), 16, 0), 0);
    EXPECT_EQ(IOS_Read(IOS_H_UART_1, data.data(), 16, 10), 0);  // at least one tick
    EXPECT_EQ(KRN_RetrieveClock() - start, 1u);
    EXPECT_EQ(IOS_ReadAvailable(IOS_H_UART_1, data.data(), 16), 10);
    EXPECT_EQ(data[9], 9);
    for (std::uint8_t i = 0; i < 16; ++i) IOS_PutByteInReceiveBuffer(IOS_H_UART_1, i);
    EXPECT_EQ(IOS_Read(IOS_H_UART_1, data.data(), 16, 100), 16);
    // The link is idle, so a wait for the end of transmission ends at once.
    start = KRN_RetrieveClock();
    IOS_WaitTransmitComplete(IOS_H_UART_1);
    EXPECT_EQ(KRN_RetrieveClock(), start);
  });
}

TEST(UartPorts, RatesAndTheirAssertions) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  RunInFirmware([] {
    IOS_SetUartBaudrate(IOS_H_UART_1, 115200);
    EXPECT_EQ(DRV_UartShadow(DRV_UART_CHANNEL_1).divisorLow, 2);
    IOS_SetUartBaudrate(IOS_H_UART_1, 9600);
    EXPECT_EQ(DRV_UartShadow(DRV_UART_CHANNEL_1).divisorLow, 24);
    EXPECT_EQ(IOS_GetUartBaudrate(IOS_H_UART_1), 9600u);
    EXPECT_EXIT(IOS_SetUartBaudrate(IOS_H_UART_1, 56000), testing::ExitedWithCode(1),
                "baudrate == 0");
    EXPECT_EXIT(IOS_SetEndChar(IOS_H_KEYBOARD, 1), testing::ExitedWithCode(1),
                "handle == IOS_H_UART_0");
    EXPECT_EXIT(IOS_GetByteFromTransmitBuffer(IOS_H_UART_1, nullptr), testing::ExitedWithCode(1),
                "pB != NULL");
  });
}

TEST(UartOutsidePort, AReadWaitingForTheClientIsSeenAndADroppedLineEndsIt) {
  krn_testing::TemporaryRoot root;
  std::uint16_t got = 99;
  UNSIGNED waited = 0;
  gBody = [&] {
    std::uint8_t b = 0;
    const UNSIGNED start = KRN_RetrieveClock();
    got = IOS_Read(IOS_H_UART_0, &b, 1, 10000);
    waited = KRN_RetrieveClock() - start;
    // Nobody takes output any more: it is dropped, and the drain ends.
    EXPECT_EQ(IOS_Write(IOS_H_UART_0, "late", 4, 0), 4);
    IOS_WaitTransmitComplete(IOS_H_UART_0);
    // A retried read still lets a tick pass.
    const UNSIGNED again = KRN_RetrieveClock();
    EXPECT_EQ(IOS_Read(IOS_H_UART_0, &b, 1, 10000), 0);
    EXPECT_EQ(KRN_RetrieveClock() - again, 1u);
  };
  gBodyDone = false;
  using kvx_testing::BootPart;
  kvx_testing::FirmwareBoot boot(
      {BootPart::kServices, BootPart::kDataObjects, BootPart::kCalibrationObject, BootPart::kClock,
       BootPart::kUart, BootPart::kSerialService},
      [] {
        ITM_CreateNormalTask(8192, 8, BodyTask, "TESTBODY", 0, nullptr, nullptr, 0,
                             KRN_ENABLE_PREEMPT);
      });
  boot.Kernel().RunFor(1000);
  EXPECT_TRUE(IOS_IsWaitingForClient());
  EXPECT_FALSE(gBodyDone);
  // What came before the drop is not read either.
  IOS_PutByteInReceiveBuffer(IOS_H_UART_0, 'z');
  IOS_DropOutsideLine();
  EXPECT_TRUE(boot.Kernel().RunUntil([] { return gBodyDone; }, 1000));
  EXPECT_EQ(got, 0);
  EXPECT_LT(waited, 60u);  // 1 s of waiting, then one tick: not the 10 s time-out
  EXPECT_FALSE(IOS_IsWaitingForClient());
  EXPECT_EQ(IOS_GetUartControlBlock(IOS_H_UART_0)->transmitBufferCount, 0);
}

// Starts the kernel on the real clock with the serial service and the
// test's body task.
void StartRealClockBody() {
  KRN_SelectClock(KRN_CLOCK::REAL_TIME);
  KRN_StartKernel(0, nullptr, [](void*) {
    using kvx_testing::BootPart;
    kvx_testing::RunBootParts({BootPart::kServices, BootPart::kDataObjects,
                               BootPart::kCalibrationObject, BootPart::kClock, BootPart::kUart,
                               BootPart::kSerialService});
    ITM_CreateNormalTask(8192, 8, BodyTask, "TESTBODY", 0, nullptr, nullptr, 0,
                         KRN_ENABLE_PREEMPT);
  });
}

// On the real clock a read of the outside port waits for the bytes instead
// of looking at every tick: bytes put while it waits end it with them, a
// read that gets nothing still ends at its time-out, and a drop of the line
// ends a read without one. The bound only keeps a lost wake-up from hanging
// the test.
TEST(UartOutsidePort, OnTheRealClockWaitingReadsEndWithTheBytesTheirTimeOutOrTheDrop) {
  krn_testing::TemporaryRoot root;
  SIN_LoadCalFlashFile();
  static std::array<std::uint8_t, 3> bytes{};
  static std::uint16_t gotBytes = 0;
  static std::uint16_t gotNone = 99;
  static std::uint16_t gotDropped = 99;
  static UNSIGNED timeOutTicks = 0;
  static int step = 0;
  step = 0;
  gBody = [] {
    gotBytes = IOS_Read(IOS_H_UART_0, bytes.data(), 3, 0xFFFFFFFFu);
    step = 1;
    std::uint8_t b = 0;
    const UNSIGNED start = KRN_RetrieveClock();
    gotNone = IOS_Read(IOS_H_UART_0, &b, 1, 200);
    timeOutTicks = KRN_RetrieveClock() - start;
    step = 2;
    gotDropped = IOS_Read(IOS_H_UART_0, &b, 1, 0xFFFFFFFFu);
  };
  gBodyDone = false;
  const auto within = [](const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      {
        KRN_OutsideSection hold;
        if (condition()) return true;
      }
      std::this_thread::yield();
    }
    return false;
  };
  StartRealClockBody();
  ASSERT_TRUE(within([] { return IOS_IsWaitingForClient(); }));
  {
    KRN_OutsideSection hold;
    for (const std::uint8_t b : {'a', 'b', 'c'}) IOS_PutByteInReceiveBuffer(IOS_H_UART_0, b);
  }
  EXPECT_TRUE(within([] { return step == 2 && IOS_IsWaitingForClient(); }));
  {
    KRN_OutsideSection hold;
    IOS_DropOutsideLine();
  }
  EXPECT_TRUE(within([] { return gBodyDone; }));
  KRN_Shutdown();
  EXPECT_EQ(gotBytes, 3);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abc");
  EXPECT_EQ(gotNone, 0);
  EXPECT_GE(timeOutTicks, 10u);  // 200 ms
  EXPECT_EQ(gotDropped, 0);
}

// A line break sits in the received stream after the bytes that were in
// the ring when it came: they come first; a read that asks for more than
// them ends at the break at once, taking nothing, and the bytes after it
// are the next reads'. One break replaces another not met yet; clearing
// the ring drops it.
TEST(UartOutsidePort, ALineBreakEndsTheReadThatReachesIt) {
  RunInFirmware([] {
    const auto put = [](const std::string& bytes) {
      for (const char c : bytes) IOS_PutByteInReceiveBuffer(IOS_H_UART_0, static_cast<std::uint8_t>(c));
    };
    const auto read = [](std::uint16_t count) {
      std::array<std::uint8_t, 8> bytes{};
      const std::uint16_t got = IOS_Read(IOS_H_UART_0, bytes.data(), count, 5000);
      return std::string(bytes.begin(), bytes.begin() + got);
    };
    put("ab");
    IOS_PutLineBreakInReceiveBuffer(IOS_H_UART_0);
    put("cd");
    EXPECT_EQ(read(1), "a");
    EXPECT_EQ(read(1), "b");
    EXPECT_FALSE(IOS_TakeLineBreak(IOS_H_UART_0));
    ExpectTheLineBreak();
    EXPECT_EQ(read(2), "cd");

    put("ef");
    IOS_PutLineBreakInReceiveBuffer(IOS_H_UART_0);
    put("gh");
    IOS_PutLineBreakInReceiveBuffer(IOS_H_UART_0);
    EXPECT_EQ(read(4), "efgh");
    ExpectTheLineBreak();

    put("x");
    IOS_PutLineBreakInReceiveBuffer(IOS_H_UART_0);
    const UNSIGNED start = KRN_RetrieveClock();
    EXPECT_EQ(read(2), "");  // more than comes before the break
    EXPECT_EQ(KRN_RetrieveClock(), start);
    EXPECT_TRUE(IOS_TakeLineBreak(IOS_H_UART_0));
    EXPECT_EQ(read(1), "x");

    IOS_PutLineBreakInReceiveBuffer(IOS_H_UART_0);
    IOS_ClearReceiveBuffer(IOS_H_UART_0);
    std::uint8_t byte = 0;
    EXPECT_EQ(IOS_Read(IOS_H_UART_0, &byte, 1, 100), 0);
    EXPECT_EQ(KRN_RetrieveClock() - start, 5u);  // its time-out
    EXPECT_FALSE(IOS_TakeLineBreak(IOS_H_UART_0));
  });
}

// A read that waits for its client ends at a break that comes meanwhile,
// and no longer counts as waiting for the client from the moment the break
// is there.
TEST(UartOutsidePort, ABreakEndsAReadThatWaitsForTheClient) {
  krn_testing::TemporaryRoot root;
  std::uint16_t got = 99;
  UNSIGNED waited = 0;
  gBody = [&] {
    std::uint8_t b = 0;
    const UNSIGNED start = KRN_RetrieveClock();
    got = IOS_Read(IOS_H_UART_0, &b, 1, 10000);
    waited = KRN_RetrieveClock() - start;
  };
  gBodyDone = false;
  using kvx_testing::BootPart;
  kvx_testing::FirmwareBoot boot(
      {BootPart::kServices, BootPart::kDataObjects, BootPart::kCalibrationObject, BootPart::kClock,
       BootPart::kUart, BootPart::kSerialService},
      [] {
        ITM_CreateNormalTask(8192, 8, BodyTask, "TESTBODY", 0, nullptr, nullptr, 0,
                             KRN_ENABLE_PREEMPT);
      });
  boot.Kernel().RunFor(1000);
  EXPECT_TRUE(IOS_IsWaitingForClient());
  IOS_PutLineBreakInReceiveBuffer(IOS_H_UART_0);
  EXPECT_FALSE(IOS_IsWaitingForClient());
  EXPECT_TRUE(boot.Kernel().RunUntil([] { return gBodyDone; }, 1000));
  EXPECT_EQ(got, 0);
  EXPECT_LE(waited, 51u);  // 1 s of waiting, then its next tick: not the 10 s time-out
  EXPECT_TRUE(IOS_TakeLineBreak(IOS_H_UART_0));
}

TEST(UartOutsidePort, WithoutADeviceBytesWaitInTheRings) {
  RunInFirmware([] {
    EXPECT_EQ(IOS_Write(IOS_H_UART_0, "hello", 5, 0), 5);
    EXPECT_EQ(IOS_GetUartControlBlock(IOS_H_UART_0)->transmitBufferCount, 5);
    // Nobody takes them: the drain returns at once all the same.
    UNSIGNED start = KRN_RetrieveClock();
    IOS_WaitTransmitComplete(IOS_H_UART_0);
    EXPECT_EQ(KRN_RetrieveClock(), start);
    std::string taken;
    std::uint8_t b = 0;
    while (IOS_GetByteFromTransmitBuffer(IOS_H_UART_0, &b) == OK) taken += static_cast<char>(b);
    EXPECT_EQ(taken, "hello");

    std::uint8_t byte = 0;
    EXPECT_EQ(IOS_Read(IOS_H_UART_0, &byte, 1, 0), 0);
    EXPECT_EQ(IOS_Read(IOS_H_UART_0, &byte, 1, 200), 0);
    EXPECT_EQ(KRN_RetrieveClock() - start, 10u);
    for (const char c : std::string("abc")) {
      EXPECT_EQ(IOS_PutByteInReceiveBuffer(IOS_H_UART_0, static_cast<std::uint8_t>(c)), OK);
    }
    EXPECT_EQ(IOS_GetReceiveCount(IOS_H_UART_0), 3);
    std::array<std::uint8_t, 4> back{};
    EXPECT_EQ(IOS_Read(IOS_H_UART_0, back.data(), 4, 100), 0);  // not all there
    EXPECT_EQ(IOS_ReadAvailable(IOS_H_UART_0, back.data(), 2), 2);
    EXPECT_EQ(IOS_Read(IOS_H_UART_0, back.data() + 2, 1, 0), 1);
    EXPECT_EQ(std::string(back.begin(), back.begin() + 3), "abc");
    ::setenv("KVX3SIM_COM2", "/nonexistent/tty", 1);
    EXPECT_FALSE(IOS_OpenHostPort(2));
  });
}

// The client of a pseudo-terminal that the firmware's side made: it opens
// and closes the other end as a PC program would.
class Client {
 public:
  explicit Client(std::string path) : mPath(std::move(path)) { Open(); }
  ~Client() { Close(); }
  void Open() { mFd = ::open(mPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK); }
  void Close() {
    if (mFd >= 0) ::close(mFd);
    mFd = -1;
  }
  bool Ok() const { return mFd >= 0; }
  void Write(const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(mFd, bytes.data() + done, bytes.size() - done);
      if (n > 0) done += static_cast<std::size_t>(n);
      pollfd fd{mFd, POLLOUT, 0};
      if (n <= 0) ::poll(&fd, 1, 1000);
    }
  }
  // Reads until `count` bytes came or nothing comes for a while.
  std::vector<std::uint8_t> Read(std::size_t count) {
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 512> chunk{};
    while (bytes.size() < count) {
      pollfd fd{mFd, POLLIN, 0};
      if (::poll(&fd, 1, 2000) <= 0) break;
      const ssize_t n = ::read(mFd, chunk.data(), std::min(chunk.size(), count - bytes.size()));
      if (n <= 0) break;
      bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
    }
    return bytes;
  }

 private:
  std::string mPath;
  int mFd = -1;
};

// Attaches a fresh pseudo-terminal to the outside port; the client's path.
// The device stays reachable through *ppDevice while it is attached.
std::string AttachPseudoTerminal(HOST_SerialPort** ppDevice = nullptr) {
  auto device = std::make_unique<HOST_SerialPort>();
  std::string path;
  EXPECT_TRUE(device->OpenPseudoTerminal(&path));
  if (ppDevice != nullptr) *ppDevice = device.get();
  IOS_AttachHostDevice(std::move(device));
  return path;
}

// Waits (5 s at most) until `done` holds: the host kernel moves bytes
// between the pseudo-terminal's ends on a thread of its own.
template <typename Done>
bool AwaitHost(Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Raw bytes both ways: no XON or XOFF of the port's own among them.
void NoHandshakes() {
  IOS_SetTransmitXonXoff(IOS_H_UART_0, DISABLE);
  IOS_SetReceiveXonXoff(IOS_H_UART_0, DISABLE);
}

// A client's exchange: the firmware reads only the client's byte, and the
// client reads only the answer to it.
void ExpectAFreshExchange(Client& client) {
  client.Write({'x'});
  std::uint8_t byte = 0;
  EXPECT_EQ(IOS_Read(IOS_H_UART_0, &byte, 1, 5000), 1);
  EXPECT_EQ(byte, 'x');
  EXPECT_EQ(IOS_GetReceiveCount(IOS_H_UART_0), 0);
  EXPECT_EQ(IOS_Write(IOS_H_UART_0, "ok", 2, 0), 2);
  IOS_WaitTransmitComplete(IOS_H_UART_0);
  EXPECT_EQ(client.Read(3), (std::vector<std::uint8_t>{'o', 'k'}));
}

// Pumps until `count` bytes wait in the receive ring, sleeping a tick
// between looks (the test thread pumps as well).
void AwaitReceived(std::uint16_t count) {
  for (int i = 0; i < 500 && IOS_GetReceiveCount(IOS_H_UART_0) < count; ++i) {
    IOS_PumpHostPort();
    if (IOS_GetReceiveCount(IOS_H_UART_0) < count) IOS_WaitHostInput(10);
  }
}

std::vector<std::uint8_t> Pattern(std::size_t n, unsigned factor) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * factor);
  return bytes;
}

TEST(UartHostPump, CarriesRawBytesAndLongWritesWholeBothWays) {
  RunInFirmware([] {
    Client client(AttachPseudoTerminal());
    ASSERT_TRUE(client.Ok());
    IOS_SetTransmitXonXoff(IOS_H_UART_0, DISABLE);
    IOS_SetReceiveXonXoff(IOS_H_UART_0, DISABLE);
    // Bytes a terminal would translate or act on pass unchanged, and a write
    // longer than the transmit ring arrives whole.
    std::vector<std::uint8_t> out = {0x00, '\r', '\n', 0x03, 0x04, 0x7F, 0xFF, 'A'};
    const std::vector<std::uint8_t> more = Pattern(3000, 7);
    out.insert(out.end(), more.begin(), more.end());
    EXPECT_EQ(IOS_Write(IOS_H_UART_0, out.data(), static_cast<std::uint16_t>(out.size()), 0),
              out.size());
    IOS_WaitTransmitComplete(IOS_H_UART_0);
    EXPECT_EQ(IOS_GetUartControlBlock(IOS_H_UART_0)->transmitBufferCount, 0);
    EXPECT_EQ(client.Read(out.size()), out);

    const std::vector<std::uint8_t> in = {'\r', '\n', 0x00, 0x1A, 0x80, 'z'};
    client.Write(in);
    std::array<std::uint8_t, 6> back{};
    EXPECT_EQ(IOS_Read(IOS_H_UART_0, back.data(), 6, 5000), 6);
    EXPECT_EQ(std::vector<std::uint8_t>(back.begin(), back.end()), in);
  });
}

TEST(UartHostPump, AFullReceiveRingHoldsBytesBackWithoutLosingOne) {
  RunInFirmware([] {
    Client client(AttachPseudoTerminal());
    ASSERT_TRUE(client.Ok());
    IOS_SetReceiveXonXoff(IOS_H_UART_0, DISABLE);
    const std::vector<std::uint8_t> in = Pattern(5000, 13);
    client.Write(in);
    AwaitReceived(ios_RECEIVE_BUFFER_LENGTH);
    IOS_PumpHostPort();
    EXPECT_EQ(IOS_GetReceiveCount(IOS_H_UART_0), ios_RECEIVE_BUFFER_LENGTH);
    EXPECT_EQ(IOS_GetUartControlBlock(IOS_H_UART_0)->flags & IOS_UF_RX_OVERFLOW, 0);
    std::vector<std::uint8_t> back(in.size());
    EXPECT_EQ(IOS_Read(IOS_H_UART_0, back.data(), 4000, 0), 4000);
    EXPECT_EQ(IOS_Read(IOS_H_UART_0, back.data() + 4000, 1000, 5000), 1000);
    EXPECT_EQ(back, in);
  });
}

TEST(UartHostPump, WhileNoClientHoldsTheLineOutputIsDroppedAndWhatItWroteStillComesIn) {
  RunInFirmware([] {
    Client client(AttachPseudoTerminal());
    ASSERT_TRUE(client.Ok());
    NoHandshakes();
    client.Write({'o', 'l', 'd'});
    client.Close();
    EXPECT_EQ(IOS_Write(IOS_H_UART_0, "lost", 4, 0), 4);
    // Nobody reads, yet the drain ends: the bytes fall off the cable.
    IOS_WaitTransmitComplete(IOS_H_UART_0);
    EXPECT_EQ(IOS_GetUartControlBlock(IOS_H_UART_0)->transmitBufferCount, 0);
    // What the client wrote before it went comes in all the same; a read
    // for more than it wrote ends at its close, not after its 250 ticks.
    std::array<std::uint8_t, 4> got{};
    ASSERT_EQ(IOS_Read(IOS_H_UART_0, got.data(), 3, 5000), 3);
    EXPECT_EQ(std::string(got.begin(), got.begin() + 3), "old");
    ExpectTheLineBreak();
    EXPECT_FALSE(IOS_IsWaitingForClient());

    client.Open();
    ASSERT_TRUE(client.Ok());
    IOS_PumpHostPort();
    ExpectAFreshExchange(client);
  });
}

// A client that writes the moment its open returns, before the pump has
// looked at the line again, loses none of it, however often it comes back:
// its bytes come after the last client's break.
TEST(UartHostPump, BytesANewClientWritesAtOnceAfterItsOpenAreKept) {
  RunInFirmware([] {
    Client client(AttachPseudoTerminal());
    ASSERT_TRUE(client.Ok());
    IOS_SetTransmitXonXoff(IOS_H_UART_0, DISABLE);
    for (int round = 0; round < 3; ++round) {
      client.Close();
      IOS_PumpHostPort();  // sees the hang-up
      client.Open();
      ASSERT_TRUE(client.Ok());
      // Printable bytes only: the client end is not raw after a reopen.
      const std::string line = "WD.2050,1,1.";
      client.Write(std::vector<std::uint8_t>(line.begin(), line.end()));
      std::array<std::uint8_t, 12> back{};
      ExpectTheLineBreak();
      ASSERT_EQ(IOS_Read(IOS_H_UART_0, back.data(), 12, 5000), 12) << "round " << round;
      EXPECT_EQ(std::string(back.begin(), back.end()), line);
      EXPECT_EQ(IOS_Write(IOS_H_UART_0, "ok", 2, 0), 2);
      IOS_WaitTransmitComplete(IOS_H_UART_0);
      EXPECT_EQ(client.Read(3), (std::vector<std::uint8_t>{'o', 'k'}));
    }
  });
}

// A client writes and closes, and the next one opens and writes at once,
// while a command of the first still reads: every byte reaches the
// firmware in the order it was written, and a line break comes after the
// last byte the first client wrote, ending the read that reaches it. The
// pump counts what the line held when it saw the close as the first
// client's: bytes the next one wrote before that come before the break.
// What the firmware writes once the new client holds the line reaches it.
TEST(UartHostPump, EveryByteOfEveryClientComesInInOrderWithABreakAtEachClose) {
  struct Case {
    const char* name;
    bool closeSeen;      // the pump looks before the next client writes
    const char* before;  // the bytes that come before the break
    const char* after;
  };
  constexpr std::array<Case, 2> kCases = {{
      {"close seen", true, "ID\rDS\r", "IS\r"},
      {"written before the close was seen", false, "ID\rDS\rIS\r", ""},
  }};
  RunInFirmware([&kCases] {
    Client client(AttachPseudoTerminal());
    ASSERT_TRUE(client.Ok());
    NoHandshakes();
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.name);
      client.Write({'Q', 'W', '\r', 'I', 'D', '\r'});
      AwaitReceived(6);
      std::array<std::uint8_t, 16> got{};
      ASSERT_EQ(IOS_Read(IOS_H_UART_0, got.data(), 3, 0), 3);  // a command in progress
      client.Write({'D', 'S', '\r'});
      client.Close();
      if (c.closeSeen) {
        IOS_PumpHostPort();
        // In the same step as the leaving client's last bytes.
        EXPECT_TRUE(IOS_GetUartControlBlock(IOS_H_UART_0)->receiveBreakAhead);
      }
      client.Open();
      ASSERT_TRUE(client.Ok());
      client.Write({'I', 'S', '\r'});
      const std::string before = c.before;
      const std::string after = c.after;
      ASSERT_EQ(IOS_Read(IOS_H_UART_0, got.data(), static_cast<std::uint16_t>(before.size()), 5000),
                before.size());
      EXPECT_EQ(std::string(got.begin(), got.begin() + before.size()), before);
      ExpectTheLineBreak();
      if (!after.empty()) {
        ASSERT_EQ(IOS_Read(IOS_H_UART_0, got.data(), static_cast<std::uint16_t>(after.size()), 5000),
                  after.size());
        EXPECT_EQ(std::string(got.begin(), got.begin() + after.size()), after);
      }
      EXPECT_EQ(IOS_GetReceiveCount(IOS_H_UART_0), 0);
      ExpectAFreshExchange(client);
    }
  });
}

// A client that wrote far more than the firmware took and than the host's
// queue of the line counts (some 4 kB: the host kernel keeps the rest back),
// and closed: all of it comes in before the break, also what waited while
// the receive ring was full, and the next client's bytes after it.
TEST(UartHostPump, AllAClosingClientWroteComesInBeforeItsBreak) {
  RunInFirmware([] {
    Client client(AttachPseudoTerminal());
    ASSERT_TRUE(client.Ok());
    NoHandshakes();
    const std::vector<std::uint8_t> sent = Pattern(ios_RECEIVE_BUFFER_LENGTH + 12000, 13);
    // In pieces: the pair takes that much unread only so.
    for (std::size_t at = 0; at < sent.size(); at += 1000) {
      client.Write({sent.begin() + static_cast<std::ptrdiff_t>(at),
                    sent.begin() + static_cast<std::ptrdiff_t>(std::min(at + 1000, sent.size()))});
    }
    AwaitReceived(ios_RECEIVE_BUFFER_LENGTH);
    client.Close();
    IOS_PumpHostPort();  // sees the close with the ring full
    client.Open();
    ASSERT_TRUE(client.Ok());
    client.Write({'n', 'e', 'x', 't'});
    std::vector<std::uint8_t> got;
    std::array<std::uint8_t, 1000> piece{};
    while (got.size() < sent.size()) {
      const auto n = static_cast<std::uint16_t>(std::min(piece.size(), sent.size() - got.size()));
      ASSERT_EQ(IOS_Read(IOS_H_UART_0, piece.data(), n, 5000), n) << "after " << got.size();
      got.insert(got.end(), piece.begin(), piece.begin() + n);
    }
    EXPECT_EQ(got, sent);
    ExpectTheLineBreak();
    ASSERT_EQ(IOS_Read(IOS_H_UART_0, piece.data(), 4, 5000), 4);
    EXPECT_EQ(std::string(piece.begin(), piece.begin() + 4), "next");
  });
}

// The pump sees the line hung up while answers wait unread at the client's
// end and more wait in the transmit ring: all of it goes with the client.
TEST(UartHostPump, AHangUpWithOutputQueuedTakesTheAnswersAlong) {
  RunInFirmware([] {
    HOST_SerialPort* pDevice = nullptr;
    Client client(AttachPseudoTerminal(&pDevice));
    ASSERT_TRUE(client.Ok());
    NoHandshakes();
    const std::vector<std::uint8_t> answers = Pattern(3000, 11);
    EXPECT_EQ(IOS_Write(IOS_H_UART_0, answers.data(), static_cast<std::uint16_t>(answers.size()), 0),
              answers.size());
    ASSERT_TRUE(AwaitHost([] {
      IOS_PumpHostPort(IOS_PUMP_WAY::TRANSMIT_ONLY);
      return IOS_GetUartControlBlock(IOS_H_UART_0)->transmitBufferCount == 0;
    }));
    EXPECT_EQ(IOS_Write(IOS_H_UART_0, "queued", 6, 0), 6);
    client.Close();
    ASSERT_TRUE(pDevice->HungUp());
    IOS_PumpHostPort();  // sees the hang-up
    EXPECT_EQ(IOS_GetUartControlBlock(IOS_H_UART_0)->transmitBufferCount, 0);

    client.Open();
    ASSERT_TRUE(client.Ok());
    ExpectTheLineBreak();
    ExpectAFreshExchange(client);
  });
}

// A change of rate discards what the client sent before the port's last
// answer, and keeps what it sent after reading it (the confirmation of the
// new rate) and the answer itself.
TEST(UartHostPump, ARateChangeDiscardsOnlyWhatCameBeforeTheLastAnswer) {
  RunInFirmware([] {
    HOST_SerialPort* pDevice = nullptr;
    Client client(AttachPseudoTerminal(&pDevice));
    ASSERT_TRUE(client.Ok());
    NoHandshakes();
    // A full receive ring keeps what follows on the device, whenever the
    // pump looks.
    std::vector<std::uint8_t> ahead = Pattern(ios_RECEIVE_BUFFER_LENGTH, 5);
    ahead.insert(ahead.end(), {'o', 'l', 'd'});
    client.Write(ahead);
    AwaitReceived(ios_RECEIVE_BUFFER_LENGTH);
    ASSERT_TRUE(AwaitHost([pDevice] { return pDevice->InputQueued() == 3; }));
    EXPECT_EQ(IOS_Write(IOS_H_UART_0, "0\r", 2, 0), 2);
    IOS_PumpHostPort(IOS_PUMP_WAY::TRANSMIT_ONLY);
    EXPECT_EQ(client.Read(2), (std::vector<std::uint8_t>{'0', '\r'}));
    client.Write({'n', 'e', 'w'});
    ASSERT_TRUE(AwaitHost([pDevice] { return pDevice->InputQueued() == 6; }));
    IOS_SetUartBaudrate(IOS_H_UART_0, 115200);
    std::vector<std::uint8_t> ring(ios_RECEIVE_BUFFER_LENGTH);
    EXPECT_EQ(IOS_ReadAvailable(IOS_H_UART_0, ring.data(), ios_RECEIVE_BUFFER_LENGTH),
              ios_RECEIVE_BUFFER_LENGTH);
    AwaitReceived(3);
    std::array<std::uint8_t, 3> back{};
    EXPECT_EQ(IOS_ReadAvailable(IOS_H_UART_0, back.data(), 3), 3);
    EXPECT_EQ(std::string(back.begin(), back.end()), "new");
    EXPECT_EQ(IOS_GetReceiveCount(IOS_H_UART_0), 0);

    // Settings pushed at the same rate discard nothing.
    client.Write({'k', 'e', 'p', 't'});
    ASSERT_TRUE(AwaitHost([pDevice] { return pDevice->InputQueued() == 4; }));
    IOS_SetUartBaudrate(IOS_H_UART_0, 115200);
    AwaitReceived(4);
    EXPECT_EQ(IOS_GetReceiveCount(IOS_H_UART_0), 4);
  });
}

TEST(UartHostPump, AnOpenedHostPortCarriesTheRateToTheDevice) {
  std::array<char, 128> name{};
  int master = -1;
  int slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, name.data(), nullptr, nullptr), 0);
  ::setenv("KVX3SIM_COM1", name.data(), 1);
  RunInFirmware([master] {
    ASSERT_TRUE(IOS_OpenHostPort(1));
    std::uint32_t rate = 0;
    ASSERT_TRUE(host_GetExactRate(master, &rate));
    EXPECT_EQ(rate, 19200u);
    ASSERT_EQ(::write(master, "hi", 2), 2);
    std::array<std::uint8_t, 2> back{};
    EXPECT_EQ(IOS_Read(IOS_H_UART_0, back.data(), 2, 5000), 2);
    EXPECT_EQ(back[0], 'h');
  });
  ::close(master);
  ::close(slave);
}

// Whether the real clock's pump thread ("ios:pump") sleeps in a poll of the
// host without a time-out: the wait of a line on which nothing can happen.
bool PumpThreadSleepsWithoutEnd() {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name == "ios:pump") return krn_testing::SleepsInPollWithoutEnd(task.path());
  }
  return false;
}

// On the real clock the pump's thread sleeps while nothing can happen on the
// line: with no client on the pseudo-terminal its wait has no time-out. A
// device attached meanwhile ends that wait at once, so that a client of the
// new one reaches the firmware. The bounds only keep a lost wake-up from
// hanging the test.
TEST(UartHostPump, OnTheRealClockAnIdleLineHasNoTimedLooksAndASwappedDeviceEndsTheWait) {
  krn_testing::TemporaryRoot root;
  SIN_LoadCalFlashFile();
  static std::uint8_t got = 0;
  got = 0;
  gBody = [] { (void)IOS_Read(IOS_H_UART_0, &got, 1, 0xFFFFFFFFu); };
  gBodyDone = false;
  const auto within = [](const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (condition()) return true;
      std::this_thread::yield();
    }
    return false;
  };
  IOS_SetHostPumpMode(IOS_PUMP_MODE::OWN_THREAD);
  (void)AttachPseudoTerminal();
  StartRealClockBody();
  IOS_StartHostPump();
  EXPECT_TRUE(within(PumpThreadSleepsWithoutEnd));
  std::string path;
  {
    KRN_OutsideSection hold;
    path = AttachPseudoTerminal();
  }
  Client client(path);
  ASSERT_TRUE(client.Ok());
  client.Write({'x'});
  EXPECT_TRUE(within([] {
    KRN_OutsideSection hold;
    return gBodyDone;
  }));
  {
    KRN_OutsideSection hold;
    IOS_DropOutsideLine();  // ends the read if the byte never came
  }
  EXPECT_TRUE(within([] {
    KRN_OutsideSection hold;
    return gBodyDone;
  }));
  IOS_StopHostPump();
  KRN_Shutdown();
  IOS_AttachHostDevice(nullptr);
  EXPECT_EQ(got, 'x');
}

}  // namespace
