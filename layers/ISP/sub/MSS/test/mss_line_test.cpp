// mss_line_test.cpp - the outside line shared by the remote-control and the
// printer port: the printer takes it over, settings of the remote-control
// port wait while it holds the line and reach the driver when it gives the
// line back; a remote-control read waits for the line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ios_uart.h"
#include "mss.h"
#include "mss_testing.h"

namespace {

// Follows the line that two ports share, by comparing snapshots of the UART 0 driver with the
// settings stored for a port. One test walks through a table of steps, each starting from the
// state the last one left. Another lets a reader and a printer task run against each other and
// checks their shared log. The rest cover a closed remote-control port and refused arguments.
struct DriverState {
  std::uint32_t baudrate;
  CONTROL_TYPE endCharControl;
  std::uint8_t endChar;
  CONTROL_TYPE receiveXonXoff;
  CONTROL_TYPE transmitXonXoff;
  friend bool operator==(const DriverState&, const DriverState&) = default;
};

DriverState Uart0() {
  return {IOS_GetUartBaudrate(IOS_H_UART_0), IOS_GetEndCharControl(IOS_H_UART_0),
          IOS_GetEndChar(IOS_H_UART_0), IOS_GetReceiveXonXoff(IOS_H_UART_0),
          IOS_GetTransmitXonXoff(IOS_H_UART_0)};
}

// Reads the table entry, not the driver; the port must be open, as the query calls assert it.
DriverState Stored(MSS_COM_PORT_HANDLE h) {
  return {MSS_QueryBaudrate(h), MSS_QueryEndCharControl(h), MSS_QueryEndChar(h),
          MSS_QueryReceiveXonXoff(h), MSS_QueryTransmitXonXoff(h)};
}

// One action with the access flags and driver settings expected right after it.
struct LineStep {
  const char* pWhat;
  std::function<void()> act;
  std::uint8_t remoteHasLine;
  std::uint8_t printerHasLine;
  DriverState driver;
};

// Differs from kPrinter in all five fields, so a setting left out of a push shows up.
constexpr DriverState kRemoteDefaults{19200, ENABLE, 27, ENABLE, ENABLE};
constexpr DriverState kPrinter{9600, DISABLE, 13, DISABLE, DISABLE};
// The end-character control stays ENABLE because the step that changes the port leaves it alone.
constexpr DriverState kRemoteChanged{38400, ENABLE, 10, DISABLE, DISABLE};

class MssLine : public mss_testing::Firmware {};

TEST_F(MssLine, ThePrinterTakesTheLineAndHandsItBackWithTheRemotePortsSettings) {
  Start([] {
    MSS_OpenComPort(CPL_PORT);
    MSS_OpenComPort(PIM_PORT);
    // The printer port has no line yet, so these settings wait in its entry until the second step
    // pushes them.
    MSS_SetupBaudrate(PIM_PORT, 9600);
    MSS_SetupEndCharControl(PIM_PORT, DISABLE);
    MSS_SetupEndChar(PIM_PORT, 13);
    MSS_SetupReceiveXonXoff(PIM_PORT, DISABLE);
    MSS_SetupTransmitXonXoff(PIM_PORT, DISABLE);
    const std::vector<LineStep> steps = {
        {"enable the remote port", [] { MSS_ControlComPort(CPL_PORT, ENABLE); }, 1, 0,
         kRemoteDefaults},
        {"enable the printer port", [] { MSS_ControlComPort(PIM_PORT, ENABLE); }, 0, 1, kPrinter},
        {"change the remote port while the printer holds the line",
         [] {
           // The remote-control port is open but without the line: 38400 is stored while the
           // driver stays at 9600. Disabling the printer port then pushes it.
           MSS_SetupBaudrate(CPL_PORT, 38400);
           MSS_SetupEndChar(CPL_PORT, 10);
           MSS_SetupReceiveXonXoff(CPL_PORT, DISABLE);
           MSS_SetupTransmitXonXoff(CPL_PORT, DISABLE);
         },
         0, 1, kPrinter},
        {"disable the printer port", [] { MSS_ControlComPort(PIM_PORT, DISABLE); }, 1, 0,
         kRemoteChanged},
        {"disable the remote port", [] { MSS_ControlComPort(CPL_PORT, DISABLE); }, 0, 0,
         kRemoteChanged},
    };
    for (const LineStep& step : steps) {
      SCOPED_TRACE(step.pWhat);
      step.act();
      EXPECT_EQ(MSS_GetComPort(CPL_PORT).hasAccess, step.remoteHasLine);
      EXPECT_EQ(MSS_GetComPort(PIM_PORT).hasAccess, step.printerHasLine);
      EXPECT_EQ(Uart0(), step.driver);
    }
    // Each entry keeps its own settings whoever held the line last: the printer's still says 9600
    // while the driver runs at 38400.
    EXPECT_EQ(Stored(CPL_PORT), kRemoteChanged);
    EXPECT_EQ(Stored(PIM_PORT), kPrinter);
    // The power-sensor port's own line was never touched.
    EXPECT_EQ(MSS_GetComPort(PSP_PORT).hasAccess, 0);
  });
}

TEST_F(MssLine, APrinterPortGivingUpTheLineLeavesAClosedRemotePortWithoutIt) {
  Start([] {
    MSS_OpenComPort(PIM_PORT);
    MSS_ControlComPort(PIM_PORT, ENABLE);
    // The remote-control port was not opened, so the hand-back skips it and just the printer's
    // flag is cleared, which closing the port below requires.
    MSS_ControlComPort(PIM_PORT, DISABLE);
    EXPECT_EQ(MSS_GetComPort(CPL_PORT).hasAccess, 0);
    EXPECT_EQ(MSS_GetComPort(PIM_PORT).hasAccess, 0);
    MSS_CloseComPort(PIM_PORT);
  });
}

std::vector<std::string> gLog;

void RemoteReader(std::uint32_t, std::uint32_t) {
  std::uint8_t byte = 0;
  // Sleeps a tick per try inside the call until the port has the line; the read then finds no byte
  // and returns 0.
  const std::uint16_t n = MSS_ReadComPort(CPL_PORT, &byte, 1, 0);
  gLog.push_back("read " + std::to_string(n) + "@" + std::to_string(KRN_RetrieveClock()));
}

void Printer(std::uint32_t, std::uint32_t) {
  KRN_Sleep(5);
  gLog.push_back("printer done@" + std::to_string(KRN_RetrieveClock()));
  // Gives the open remote-control port its access back, which ends the reader's wait.
  MSS_ControlComPort(PIM_PORT, DISABLE);
}

TEST_F(MssLine, ARemoteReadWaitsUntilThePrinterGivesTheLineBack) {
  gLog.clear();
  Start([] {
    MSS_OpenComPort(CPL_PORT);
    MSS_OpenComPort(PIM_PORT);
    MSS_ControlComPort(CPL_PORT, ENABLE);
    // Enabled second, so the line has moved to the printer before either task runs.
    MSS_ControlComPort(PIM_PORT, ENABLE);
    ITM_CreateNormalTask(512, 6, Printer, "PRINTER", 0, nullptr, nullptr, 0, KRN_ENABLE_PREEMPT);
    ITM_CreateNormalTask(512, 5, RemoteReader, "REMOTE", 0, nullptr, nullptr, 0,
                         KRN_ENABLE_PREEMPT);
  }).RunUntilIdle();
  // Both tasks are due at tick 5 and the printer goes first, so the reader gets through in that
  // same tick, not at 6.
  EXPECT_THAT(gLog, testing::ElementsAre("printer done@5", "read 0@5"));
}

TEST_F(MssLine, ReadsWritesAndQueuesRefuseAHandleOutsideTheTable) {
  Start([] {
    std::uint8_t byte = 0;
    EXPECT_EXIT(MSS_ReadComPort(4, &byte, 1, 0), testing::ExitedWithCode(1), "Wrong hComport");
    EXPECT_EXIT(MSS_WriteComPort(COM_INVALID, &byte, 1, 0), testing::ExitedWithCode(1),
                "Wrong hComport");
    EXPECT_EXIT(MSS_QueryReceiveCount(200), testing::ExitedWithCode(1), "Wrong hComport");
    EXPECT_EXIT(MSS_WaitTransmitComplete(4), testing::ExitedWithCode(1), "Wrong hComport");
    // PSP_PORT is a handle in the table but may not have an owner task; that check comes before
    // the one for an open port.
    EXPECT_EXIT(MSS_SetupOwnerTask(PSP_PORT, ITM_TASK_ID{}), testing::ExitedWithCode(1),
                "\\(hComPort == CPL_PORT\\) \\|\\| \\(hComPort == PIM_PORT\\)");
    // The control value is checked before the port, so the closed port does not matter here.
    EXPECT_EXIT(MSS_ControlComPort(PSP_PORT, START), testing::ExitedWithCode(1),
                "\\(control == ENABLE\\) \\|\\| \\(control == DISABLE\\)");
  });
}

}  // namespace
