// mss.h - logical serial ports (com ports) on the hardware layer's serial
// handles.
//
// Three com ports exist: the remote-control port and the printer port, which
// share the outside RS-232 line IOS_H_UART_0, and the power-sensor port on
// IOS_H_UART_1. A port keeps its settings in its entry of the com-port table
// and passes them to the serial driver only while it holds its line.
#pragma once

#include <cstdint>

#include "hal_upcalls.h"
#include "ios.h"
#include "kvx_types.h"

using MSS_COM_PORT_HANDLE = std::uint8_t;

inline constexpr MSS_COM_PORT_HANDLE COM_INVALID = 0;
inline constexpr MSS_COM_PORT_HANDLE CPL_PORT = 1;  // remote control
inline constexpr MSS_COM_PORT_HANDLE PIM_PORT = 2;  // printer
// PSP_PORT = 3, the power sensor, in hal_upcalls.h (the power-sensor protocol uses it)
inline constexpr MSS_COM_PORT_HANDLE MSS_NR_OF_COM_PORTS = 3;

inline constexpr std::uint8_t MSS_DEFAULT_END_CHAR = 27;  // ESC

// One entry of the com-port table.
struct MSS_COM_PORT {
  IOS_HANDLE iosHandle;           // fixed at initialisation
  std::uint32_t baudrate;
  CONTROL_TYPE endCharControl;    // ENABLE or DISABLE
  std::uint8_t endChar;
  std::uint8_t open;
  std::uint8_t hasAccess;         // the port holds its serial handle
  CONTROL_TYPE receiveXonXoff;
  CONTROL_TYPE transmitXonXoff;
  std::uint32_t ownerTask;        // ITM_TASK_ID of the owner (outside ports)
};

// Sets the ports' serial handles; every port closed and without its line.
void MSS_InitComPorts();

// Marks the port open and returns it, with the defaults: the stored RS-232
// baud rate, end-character control ENABLE, end character 27, both XON/XOFF
// ENABLE; empties both rings of its serial handle. Takes no line.
MSS_COM_PORT_HANDLE MSS_OpenComPort(MSS_COM_PORT_HANDLE hComPort);
// Marks the port closed; it must not hold its line.
void MSS_CloseComPort(MSS_COM_PORT_HANDLE hComPort);
// ENABLE takes the port's line and pushes all its settings to the serial
// driver; DISABLE gives the line up.
void MSS_ControlComPort(MSS_COM_PORT_HANDLE hComPort, CONTROL_TYPE control);

// Setters store the value and pass it to the driver only while the port
// holds its line.
void MSS_SetupBaudrate(MSS_COM_PORT_HANDLE hComPort, std::uint32_t baudrate);
void MSS_SetupEndCharControl(MSS_COM_PORT_HANDLE hComPort, CONTROL_TYPE control);
void MSS_SetupReceiveXonXoff(MSS_COM_PORT_HANDLE hComPort, CONTROL_TYPE control);
void MSS_SetupTransmitXonXoff(MSS_COM_PORT_HANDLE hComPort, CONTROL_TYPE control);

// The port's table entry (its settings as stored).
const MSS_COM_PORT& MSS_GetComPort(MSS_COM_PORT_HANDLE hComPort);
