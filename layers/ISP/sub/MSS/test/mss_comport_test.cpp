// mss_comport_test.cpp - com ports: defaults, settings held back until the
// port takes its line, and the line released before closing. The bodies run
// in the start hook, before the kernel's tasks.
#include "mss.h"

#include <gtest/gtest.h>

#include <functional>

#include "cti.h"
#include "dob.h"
#include "drv_uart.h"
#include "hal_subs.h"
#include "idb.h"
#include "idh.h"
#include "ios_uart.h"
#include "isp_subs.h"
#include "itm.h"
#include "krn_testing.h"
#include "sin.h"
#include "sys_subs.h"
#include "firmware_boot.h"
#include "test_data_root.h"

namespace {

// Boots the listed firmware parts around a test body and takes them down again on return, so each
// test starts from a fresh boot. The tests set a port through the MSS calls and then compare two
// places: the port's table entry and the serial driver's own settings. The two may differ while
// the port does not hold its line.
void RunInFirmware(std::function<void()> body) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Declared before the boot, so the temporary root outlives the firmware.
  krn_testing::TemporaryRoot root;
  using kvx_testing::BootPart;
  kvx_testing::FirmwareBoot boot({BootPart::kServices, BootPart::kDataObjects,
                                  BootPart::kCalibrationObject, BootPart::kClock, BootPart::kUart,
                                  BootPart::kSerialService, BootPart::kComPorts},
                                 std::move(body));
}

TEST(MssComPort, OpeningLoadsTheDefaultsAndEmptiesTheRings) {
  RunInFirmware([] {
    // One byte waits in the ring, so the count of 0 below proves that opening emptied it.
    IOS_PutByteInReceiveBuffer(IOS_H_UART_1, 1);
    EXPECT_EQ(MSS_OpenComPort(PSP_PORT), PSP_PORT);
    const MSS_COM_PORT& port = MSS_GetComPort(PSP_PORT);
    EXPECT_EQ(port.iosHandle, IOS_H_UART_1);
    EXPECT_EQ(port.open, 1);
    // Opening does not take the line; that needs MSS_ControlComPort.
    EXPECT_EQ(port.hasAccess, 0);
    EXPECT_EQ(port.baudrate, 19200u);
    EXPECT_EQ(port.endCharControl, ENABLE);
    EXPECT_EQ(port.endChar, 27);
    EXPECT_EQ(port.receiveXonXoff, ENABLE);
    EXPECT_EQ(port.transmitXonXoff, ENABLE);
    EXPECT_EQ(IOS_GetUartControlBlock(IOS_H_UART_1)->receiveBufferCount, 0);
    EXPECT_EQ(MSS_GetComPort(CPL_PORT).iosHandle, IOS_H_UART_0);
    EXPECT_EQ(MSS_GetComPort(PIM_PORT).iosHandle, IOS_H_UART_0);
  });
}

TEST(MssComPort, SettingsReachTheDriverOnlyWhileThePortHoldsItsLine) {
  RunInFirmware([] {
    MSS_OpenComPort(PSP_PORT);
    // Without the line these calls change the table entry alone; the driver stays at 19200.
    MSS_SetupBaudrate(PSP_PORT, 115200);
    MSS_SetupEndCharControl(PSP_PORT, DISABLE);
    MSS_SetupReceiveXonXoff(PSP_PORT, DISABLE);
    EXPECT_EQ(IOS_GetUartBaudrate(IOS_H_UART_1), 19200u);
    EXPECT_EQ(IOS_GetReceiveXonXoff(IOS_H_UART_1), ENABLE);
    // Sets the driver opposite to the stored DISABLE, so the DISABLE read after the port takes its
    // line must come from the push.
    IOS_SetEndCharControl(IOS_H_UART_1, ENABLE);
    // Taking the line pushes the whole entry, including the transmit setting, still at its default
    // ENABLE.
    MSS_ControlComPort(PSP_PORT, ENABLE);
    EXPECT_EQ(IOS_GetUartBaudrate(IOS_H_UART_1), 115200u);
    EXPECT_EQ(IOS_GetEndCharControl(IOS_H_UART_1), DISABLE);
    EXPECT_EQ(IOS_GetReceiveXonXoff(IOS_H_UART_1), DISABLE);
    EXPECT_EQ(IOS_GetTransmitXonXoff(IOS_H_UART_1), ENABLE);
    MSS_SetupTransmitXonXoff(PSP_PORT, DISABLE);  // now at once
    EXPECT_EQ(IOS_GetTransmitXonXoff(IOS_H_UART_1), DISABLE);
    EXPECT_EXIT(MSS_CloseComPort(PSP_PORT), testing::ExitedWithCode(1),
                "!comPort\\[hComPort\\].hasAccess");
    MSS_ControlComPort(PSP_PORT, DISABLE);
    // The entry now holds 9600, but with the line given up nothing is pushed and the driver keeps
    // 115200.
    MSS_SetupBaudrate(PSP_PORT, 9600);
    EXPECT_EQ(IOS_GetUartBaudrate(IOS_H_UART_1), 115200u);
    MSS_CloseComPort(PSP_PORT);
    EXPECT_EQ(MSS_GetComPort(PSP_PORT).open, 0);
    EXPECT_EXIT(MSS_SetupBaudrate(PSP_PORT, 9600), testing::ExitedWithCode(1),
                "comPort\\[hComPort\\].open");
    EXPECT_EXIT(MSS_OpenComPort(COM_INVALID), testing::ExitedWithCode(1),
                "hComPort != COM_INVALID");
  });
}

TEST(MssComPort, ARateThePortDoesNotTakeIsRefusedAndNotStored) {
  RunInFirmware([] {
    MSS_OpenComPort(CPL_PORT);
    MSS_OpenComPort(PSP_PORT);
    // With the line held, an accepted rate goes straight to the driver, so the driver checks below
    // would show a refused rate that slipped through.
    MSS_ControlComPort(CPL_PORT, ENABLE);
    // 56000 is no rate of the UART, 7200 none of the host port behind
    // the outside line; the power-sensor line has no host port.
    for (const std::uint32_t rate : {56000u, 0u, 7200u, 19201u}) {
      EXPECT_EQ(MSS_SetupBaudrate(CPL_PORT, rate), IOS_BAUDRATE_REFUSED) << rate;
    }
    // A refusal returns before the entry is written, so entry and driver both keep 19200.
    EXPECT_EQ(MSS_GetComPort(CPL_PORT).baudrate, 19200u);
    EXPECT_EQ(IOS_GetUartBaudrate(IOS_H_UART_0), 19200u);
    EXPECT_EQ(MSS_SetupBaudrate(CPL_PORT, 9600), OK);
    EXPECT_EQ(IOS_GetUartBaudrate(IOS_H_UART_0), 9600u);
    EXPECT_EQ(MSS_SetupBaudrate(PSP_PORT, 56000), IOS_BAUDRATE_REFUSED);
    // This port does not hold its line, so 7200 is checked in the entry only.
    EXPECT_EQ(MSS_SetupBaudrate(PSP_PORT, 7200), OK);
    EXPECT_EQ(MSS_GetComPort(PSP_PORT).baudrate, 7200u);
    MSS_ControlComPort(CPL_PORT, DISABLE);
  });
}

}  // namespace
