// mss_comport.cpp - the com-port table, the hand-over of the shared line and
// the ports' settings, reads and writes.
//
// The table has no lock: the remote-control task, the print task and the
// power-sensor task each use their own port, and only one firmware thread
// runs at a time. The shared line changes hands only through
// MSS_ControlComPort calls of the print-job control.
#include <array>

#include "idb.h"
#include "ios_settings.h"
#include "ios_uart.h"
#include "krn.h"
#include "mss.h"

namespace {

// Indexed by handle; entry 0 (COM_INVALID) is unused.
std::array<MSS_COM_PORT, MSS_NR_OF_COM_PORTS + 1> comPort{};

void mss_CheckHandle(MSS_COM_PORT_HANDLE hComPort) {
  IDB_ASSERT_MSG(hComPort != COM_INVALID, "hComPort != COM_INVALID");
  IDB_ASSERT_MSG(hComPort <= MSS_NR_OF_COM_PORTS, "Wrong hComport");
}

MSS_COM_PORT& mss_OpenPort(MSS_COM_PORT_HANDLE hComPort) {
  mss_CheckHandle(hComPort);
  IDB_ASSERT_MSG(comPort[hComPort].open, "comPort[hComPort].open");
  return comPort[hComPort];
}

// Reads, writes and the two queue operations take any port, open or not,
// but never index past the table.
MSS_COM_PORT& mss_AnyPort(MSS_COM_PORT_HANDLE hComPort) {
  IDB_ASSERT_MSG(hComPort != COM_INVALID && hComPort <= MSS_NR_OF_COM_PORTS, "Wrong hComport");
  return comPort[hComPort];
}

void mss_CheckControl(CONTROL_TYPE control) {
  IDB_ASSERT_MSG((control == ENABLE) || (control == DISABLE),
                 "(control == ENABLE) || (control == DISABLE)");
}

// Pushes every setting of the entry to its serial handle, in the order baud
// rate, end-character control, end character, receive and transmit XON/XOFF.
void mss_PushSettings(const MSS_COM_PORT& port) {
  IOS_SetUartBaudrate(port.iosHandle, port.baudrate);
  IOS_SetEndCharControl(port.iosHandle, port.endCharControl);
  IOS_SetEndChar(port.iosHandle, port.endChar);
  IOS_SetReceiveXonXoff(port.iosHandle, port.receiveXonXoff);
  IOS_SetTransmitXonXoff(port.iosHandle, port.transmitXonXoff);
}

bool mss_ShareLine(MSS_COM_PORT_HANDLE a, MSS_COM_PORT_HANDLE b) {
  return comPort[a].iosHandle == comPort[b].iosHandle;
}

// Takes the line for the port: the printer port takes it from the
// remote-control port, the power-sensor port from any port on its handle;
// the remote-control port takes it from no one. Then its settings reach the
// driver.
void mss_TakeLine(MSS_COM_PORT_HANDLE hComPort) {
  if (hComPort == PIM_PORT) {
    comPort[CPL_PORT].hasAccess = 0;
  } else if (hComPort == PSP_PORT) {
    for (MSS_COM_PORT_HANDLE other = CPL_PORT; other <= MSS_NR_OF_COM_PORTS; ++other) {
      if (other != PSP_PORT && mss_ShareLine(other, PSP_PORT)) comPort[other].hasAccess = 0;
    }
  }
  comPort[hComPort].hasAccess = 1;
  mss_PushSettings(comPort[hComPort]);
}

// Gives the line back to the remote-control port when it shares the line;
// a closed remote-control port has no settings to push and stays without it.
void mss_ReturnLineToRemote(MSS_COM_PORT_HANDLE hComPort) {
  if (mss_ShareLine(hComPort, CPL_PORT) && comPort[CPL_PORT].open) mss_TakeLine(CPL_PORT);
}

void mss_GiveUpLine(MSS_COM_PORT_HANDLE hComPort) {
  if (hComPort == PIM_PORT) {
    mss_ReturnLineToRemote(PIM_PORT);
  } else if (hComPort == PSP_PORT) {
    mss_ReturnLineToRemote(PSP_PORT);
    if (mss_ShareLine(PSP_PORT, PIM_PORT)) comPort[PIM_PORT].hasAccess = 0;
  }
  comPort[hComPort].hasAccess = 0;
}

}  // namespace

void MSS_InitComPorts() {
  comPort = {};
  comPort[CPL_PORT].iosHandle = IOS_H_UART_0;
  comPort[PIM_PORT].iosHandle = IOS_H_UART_0;
  comPort[PSP_PORT].iosHandle = IOS_H_UART_1;
}

MSS_COM_PORT_HANDLE MSS_OpenComPort(MSS_COM_PORT_HANDLE hComPort) {
  mss_CheckHandle(hComPort);
  MSS_COM_PORT& port = comPort[hComPort];
  port.open = 1;
  port.baudrate = IOS_GetBaudrate();
  port.endCharControl = ENABLE;
  port.endChar = MSS_DEFAULT_END_CHAR;
  port.receiveXonXoff = ENABLE;
  port.transmitXonXoff = ENABLE;
  IOS_ClearReceiveBuffer(port.iosHandle);
  IOS_ClearTransmitBuffer(port.iosHandle);
  return hComPort;
}

void MSS_CloseComPort(MSS_COM_PORT_HANDLE hComPort) {
  MSS_COM_PORT& port = mss_OpenPort(hComPort);
  IDB_ASSERT_MSG(!port.hasAccess, "!comPort[hComPort].hasAccess");
  port.open = 0;
}

void MSS_ControlComPort(MSS_COM_PORT_HANDLE hComPort, CONTROL_TYPE control) {
  mss_CheckControl(control);
  mss_OpenPort(hComPort);
  if (control == ENABLE) {
    mss_TakeLine(hComPort);
  } else {
    mss_GiveUpLine(hComPort);
  }
}

void MSS_SetupOwnerTask(MSS_COM_PORT_HANDLE hComPort, ITM_TASK_ID taskId) {
  IDB_ASSERT_MSG((hComPort == CPL_PORT) || (hComPort == PIM_PORT),
                 "(hComPort == CPL_PORT) || (hComPort == PIM_PORT)");
  mss_OpenPort(hComPort).ownerTask = taskId;
}

STATUS MSS_SetupBaudrate(MSS_COM_PORT_HANDLE hComPort, std::uint32_t baudrate) {
  MSS_COM_PORT& port = mss_OpenPort(hComPort);
  if (!IOS_UartTakesBaudrate(port.iosHandle, baudrate)) return IOS_BAUDRATE_REFUSED;
  port.baudrate = baudrate;
  if (port.hasAccess) IOS_SetUartBaudrate(port.iosHandle, baudrate);
  return OK;
}

void MSS_SetupEndCharControl(MSS_COM_PORT_HANDLE hComPort, CONTROL_TYPE control) {
  MSS_COM_PORT& port = mss_OpenPort(hComPort);
  mss_CheckControl(control);
  port.endCharControl = control;
  if (port.hasAccess) IOS_SetEndCharControl(port.iosHandle, control);
}

void MSS_SetupEndChar(MSS_COM_PORT_HANDLE hComPort, std::uint8_t endChar) {
  MSS_COM_PORT& port = mss_OpenPort(hComPort);
  port.endChar = endChar;
  if (port.hasAccess) IOS_SetEndChar(port.iosHandle, endChar);
}

void MSS_SetupReceiveXonXoff(MSS_COM_PORT_HANDLE hComPort, CONTROL_TYPE control) {
  MSS_COM_PORT& port = mss_OpenPort(hComPort);
  mss_CheckControl(control);
  port.receiveXonXoff = control;
  if (port.hasAccess) IOS_SetReceiveXonXoff(port.iosHandle, control);
}

void MSS_SetupTransmitXonXoff(MSS_COM_PORT_HANDLE hComPort, CONTROL_TYPE control) {
  MSS_COM_PORT& port = mss_OpenPort(hComPort);
  mss_CheckControl(control);
  port.transmitXonXoff = control;
  if (port.hasAccess) IOS_SetTransmitXonXoff(port.iosHandle, control);
}

std::uint32_t MSS_QueryBaudrate(MSS_COM_PORT_HANDLE hComPort) {
  return mss_OpenPort(hComPort).baudrate;
}

CONTROL_TYPE MSS_QueryEndCharControl(MSS_COM_PORT_HANDLE hComPort) {
  return mss_OpenPort(hComPort).endCharControl;
}

std::uint8_t MSS_QueryEndChar(MSS_COM_PORT_HANDLE hComPort) {
  return mss_OpenPort(hComPort).endChar;
}

CONTROL_TYPE MSS_QueryReceiveXonXoff(MSS_COM_PORT_HANDLE hComPort) {
  return mss_OpenPort(hComPort).receiveXonXoff;
}

CONTROL_TYPE MSS_QueryTransmitXonXoff(MSS_COM_PORT_HANDLE hComPort) {
  return mss_OpenPort(hComPort).transmitXonXoff;
}

std::uint16_t MSS_ReadComPort(MSS_COM_PORT_HANDLE hComPort, void* pData, std::uint16_t nrBytes,
                              std::uint32_t timeout) {
  const MSS_COM_PORT& port = mss_AnyPort(hComPort);
  // The printer holds the shared line for the length of a print job; the
  // remote-control task waits for it, a kernel sleep per try.
  if (hComPort == CPL_PORT) {
    while (!port.hasAccess) KRN_Sleep(1);
  }
  return IOS_Read(port.iosHandle, pData, nrBytes, timeout);
}

bool MSS_TakeLineBreak(MSS_COM_PORT_HANDLE hComPort) {
  return IOS_TakeLineBreak(mss_AnyPort(hComPort).iosHandle);
}

std::uint16_t MSS_WriteComPort(MSS_COM_PORT_HANDLE hComPort, const void* pData,
                               std::uint16_t nrBytes, std::uint32_t timeout) {
  return IOS_Write(mss_AnyPort(hComPort).iosHandle, pData, nrBytes, timeout);
}

std::uint16_t MSS_QueryReceiveCount(MSS_COM_PORT_HANDLE hComPort) {
  return IOS_GetReceiveCount(mss_AnyPort(hComPort).iosHandle);
}

void MSS_WaitTransmitComplete(MSS_COM_PORT_HANDLE hComPort) {
  IOS_WaitTransmitComplete(mss_AnyPort(hComPort).iosHandle);
}

const MSS_COM_PORT& MSS_GetComPort(MSS_COM_PORT_HANDLE hComPort) {
  mss_CheckHandle(hComPort);
  return comPort[hComPort];
}
