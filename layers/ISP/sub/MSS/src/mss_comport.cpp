// mss_comport.cpp - the com-port table and its settings.
//
// The table has no lock: each port is used by one task only.
#include <array>

#include "idb.h"
#include "ios_settings.h"
#include "ios_uart.h"
#include "mss.h"

namespace {

// Indexed by handle; entry 0 (COM_INVALID) is unused.
std::array<MSS_COM_PORT, MSS_NR_OF_COM_PORTS + 1> comPort{};

MSS_COM_PORT& mss_OpenPort(MSS_COM_PORT_HANDLE hComPort) {
  IDB_ASSERT_MSG(hComPort != COM_INVALID, "hComPort != COM_INVALID");
  IDB_ASSERT_MSG(hComPort <= MSS_NR_OF_COM_PORTS, "Wrong hComport");
  IDB_ASSERT_MSG(comPort[hComPort].open, "comPort[hComPort].open");
  return comPort[hComPort];
}

void mss_CheckControl(CONTROL_TYPE control) {
  IDB_ASSERT_MSG((control == ENABLE) || (control == DISABLE),
                 "(control == ENABLE) || (control == DISABLE)");
}

// Pushes every setting of the entry to its serial handle.
void mss_PushSettings(const MSS_COM_PORT& port) {
  IOS_SetUartBaudrate(port.iosHandle, port.baudrate);
  IOS_SetEndCharControl(port.iosHandle, port.endCharControl);
  IOS_SetEndChar(port.iosHandle, port.endChar);
  IOS_SetReceiveXonXoff(port.iosHandle, port.receiveXonXoff);
  IOS_SetTransmitXonXoff(port.iosHandle, port.transmitXonXoff);
}

}  // namespace

void MSS_InitComPorts() {
  comPort = {};
  comPort[CPL_PORT].iosHandle = IOS_H_UART_0;
  comPort[PIM_PORT].iosHandle = IOS_H_UART_0;
  comPort[PSP_PORT].iosHandle = IOS_H_UART_1;
}

MSS_COM_PORT_HANDLE MSS_OpenComPort(MSS_COM_PORT_HANDLE hComPort) {
  IDB_ASSERT_MSG(hComPort != COM_INVALID, "hComPort != COM_INVALID");
  IDB_ASSERT_MSG(hComPort <= MSS_NR_OF_COM_PORTS, "Wrong hComport");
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

// The line of the power-sensor port is its own; the two outside ports'
// hand-over of their shared line is made by the print-job control through
// these same calls.
void MSS_ControlComPort(MSS_COM_PORT_HANDLE hComPort, CONTROL_TYPE control) {
  mss_CheckControl(control);
  MSS_COM_PORT& port = mss_OpenPort(hComPort);
  if (control == ENABLE) {
    for (MSS_COM_PORT_HANDLE other = CPL_PORT; other <= MSS_NR_OF_COM_PORTS; ++other) {
      if (hComPort == PSP_PORT && other != PSP_PORT &&
          comPort[other].iosHandle == port.iosHandle) {
        comPort[other].hasAccess = 0;
      }
    }
    port.hasAccess = 1;
    mss_PushSettings(port);
  } else {
    port.hasAccess = 0;
  }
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

const MSS_COM_PORT& MSS_GetComPort(MSS_COM_PORT_HANDLE hComPort) {
  IDB_ASSERT_MSG(hComPort != COM_INVALID, "hComPort != COM_INVALID");
  IDB_ASSERT_MSG(hComPort <= MSS_NR_OF_COM_PORTS, "Wrong hComport");
  return comPort[hComPort];
}
