// cpl_port_testing.h - the remote-control port on the virtual clock for the CPL
// tests: the system and hardware subs the serial port needs, MSS, and CPL's
// INIT phase; bytes go into UART_0's receive ring and come out of its
// transmit ring, as the test commands move them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "cpl.h"
#include "cti.h"
#include "dob.h"
#include "drv_uart.h"
#include "idb.h"
#include "idh.h"
#include "ios_uart.h"
#include "isp_subs.h"
#include "itm.h"
#include "krn_testing.h"
#include "mss.h"
#include "sin.h"
#include "sys_subs.h"
#include "hal_subs.h"
#include "test_data_root.h"

namespace cpl_test {

inline std::function<void()> gBody;
inline bool gBodyDone = false;
inline bool gStartTask = false;

inline void BodyTask(std::uint32_t, std::uint32_t) {
  gBody();
  gBodyDone = true;
}

inline void Hook(void*) {
  SIN_Init();
  IDB_Init();
  IDB_SetExitOnAssertion(1);
  ITM_Init();
  DOB_Init();
  IDH_Init();
  CTI_Init();
  DRV_UartInit();
  IOS_Init();
  ITM_Startup();
  DOB_Startup();
  CTI_Startup();
  IOS_Startup();
  MSS_Init();
  MSS_Startup();
  CPL_Init();
  if (gStartTask) {
    CPL_Startup();
    return;
  }
  // The readers run in a task of the test, on the port as CPL_Startup sets
  // it up.
  MSS_OpenComPort(CPL_PORT);
  MSS_SetupReceiveXonXoff(CPL_PORT, DISABLE);
  MSS_SetupTransmitXonXoff(CPL_PORT, DISABLE);
  MSS_SetupEndCharControl(CPL_PORT, DISABLE);
  MSS_ControlComPort(CPL_PORT, ENABLE);
  ITM_CreateNormalTask(8192, 8, BodyTask, "TESTBODY", 0, nullptr, nullptr, 0, KRN_ENABLE_PREEMPT);
}

// Bytes arriving at the outside port.
inline void Feed(const std::string& bytes) {
  for (const char c : bytes) IOS_PutByteInReceiveBuffer(IOS_H_UART_0, static_cast<std::uint8_t>(c));
}

// Everything the firmware has written to the outside port so far.
inline std::string Sent() {
  std::string bytes;
  std::uint8_t b = 0;
  while (IOS_GetByteFromTransmitBuffer(IOS_H_UART_0, &b) == OK) bytes += static_cast<char>(b);
  return bytes;
}

// Runs `body` in a firmware task on the virtual clock.
inline void RunReaders(std::function<void()> body) {
  krn_testing::TemporaryRoot root;
  gBody = std::move(body);
  gBodyDone = false;
  gStartTask = false;
  krn_testing::VirtualKernel kernel(Hook);
  EXPECT_TRUE(kernel.RunUntil([] { return gBodyDone; }, 600000));
}

}  // namespace cpl_test
