// mss.h - small services of the infrastructure layer: logical serial ports
// (com ports) on the hardware layer's serial handles, the buzzer and binary
// semaphores.
//
// Three com ports exist: the remote-control port and the printer port, which
// share the outside RS-232 line IOS_H_UART_0, and the power-sensor port on
// IOS_H_UART_1. A port keeps its settings in its entry of the com-port table
// and passes them to the serial driver only while it holds its line. The
// printer port takes the shared line over while it is enabled; disabling it
// hands the line back to the remote-control port with that port's own
// settings.
#pragma once

#include <cstdint>

#include "hal_upcalls.h"
#include "ios.h"
#include "itm.h"
#include "krn.h"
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
  ITM_TASK_ID ownerTask;          // recorded for the two outside ports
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
// driver (the printer port takes the shared line from the remote-control
// port); DISABLE gives the line up (the printer port gives the shared line
// back to an open remote-control port, whose settings reach the driver).
void MSS_ControlComPort(MSS_COM_PORT_HANDLE hComPort, CONTROL_TYPE control);
// Records the task that owns CPL_PORT or PIM_PORT.
void MSS_SetupOwnerTask(MSS_COM_PORT_HANDLE hComPort, ITM_TASK_ID taskId);

// Setters store the value and pass it to the driver only while the port
// holds its line. A rate the port's serial handle does not take
// (IOS_UartTakesBaudrate) is not stored: IOS_BAUDRATE_REFUSED, else OK.
STATUS MSS_SetupBaudrate(MSS_COM_PORT_HANDLE hComPort, std::uint32_t baudrate);
void MSS_SetupEndCharControl(MSS_COM_PORT_HANDLE hComPort, CONTROL_TYPE control);
void MSS_SetupEndChar(MSS_COM_PORT_HANDLE hComPort, std::uint8_t endChar);
void MSS_SetupReceiveXonXoff(MSS_COM_PORT_HANDLE hComPort, CONTROL_TYPE control);
void MSS_SetupTransmitXonXoff(MSS_COM_PORT_HANDLE hComPort, CONTROL_TYPE control);

// Queries return the stored value, whether or not the port holds its line.
std::uint32_t MSS_QueryBaudrate(MSS_COM_PORT_HANDLE hComPort);
CONTROL_TYPE MSS_QueryEndCharControl(MSS_COM_PORT_HANDLE hComPort);
std::uint8_t MSS_QueryEndChar(MSS_COM_PORT_HANDLE hComPort);
CONTROL_TYPE MSS_QueryReceiveXonXoff(MSS_COM_PORT_HANDLE hComPort);
CONTROL_TYPE MSS_QueryTransmitXonXoff(MSS_COM_PORT_HANDLE hComPort);

// Reads up to nrBytes with a time-out in ms (the serial read's rules: 0 does
// not wait, 0xFFFFFFFF waits without limit; with the end character enabled
// the read also ends there); returns the count read. A read of CPL_PORT
// first waits, one tick at a time, until the port holds the shared line.
std::uint16_t MSS_ReadComPort(MSS_COM_PORT_HANDLE hComPort, void* pData, std::uint16_t nrBytes,
                              std::uint32_t timeout);
// Whether a read of the port ended at a line break (the client that sent
// what came before it went) since the last call: true once for each.
bool MSS_TakeLineBreak(MSS_COM_PORT_HANDLE hComPort);
// Writes nrBytes; returns the count written. It does not wait for the line.
std::uint16_t MSS_WriteComPort(MSS_COM_PORT_HANDLE hComPort, const void* pData,
                               std::uint16_t nrBytes, std::uint32_t timeout);
// Bytes waiting to be read on the port's serial handle.
std::uint16_t MSS_QueryReceiveCount(MSS_COM_PORT_HANDLE hComPort);
// Returns when all output queued on the port's serial handle has left.
void MSS_WaitTransmitComplete(MSS_COM_PORT_HANDLE hComPort);

// The port's table entry (its settings as stored).
const MSS_COM_PORT& MSS_GetComPort(MSS_COM_PORT_HANDLE hComPort);

// ---------------------------------------------------------------------------
// Buzzer

// Creates the disabled one-shot timer "BUZZER".
void MSS_InitBuzzer();
// Sounds the buzzer for ms x 50 / 1000 ticks, at least one; a beep while one
// sounds starts the time afresh.
void MSS_Beep(std::uint32_t ms);
// The timer's expiry routine (timer context): silences the buzzer.
void MSS_BuzzerOff(UNSIGNED id);

// ---------------------------------------------------------------------------
// Binary semaphores on the event group "MSS_EGRP": flag n is set while
// semaphore n + 1 is free.

using MSS_BSEMAPHORE_HANDLE = std::uint32_t;  // 1 to 32; INVALID_HANDLE none

inline constexpr std::uint32_t MSS_NR_OF_BSEMAPHORES = 32;

enum MSS_BSEMAPHORE_CONTROL : std::uint32_t {
  MSS_WAIT = 0,           // wait until free, leave it free
  MSS_WAIT_AND_LOCK = 1,  // wait until free and take it
  MSS_SIGNAL = 2,         // free it
};

// Suspend modes of MSS_ControlBSemaphore.
inline constexpr UNSIGNED MSS_SUSPEND = KRN_SUSPEND;  // -1: wait without limit
inline constexpr UNSIGNED MSS_NO_SUSPEND = KRN_NO_SUSPEND;

// Empties the admin word and creates "MSS_EGRP".
void MSS_InitBSemaphores();
// Returns the lowest free handle, the semaphore free; INVALID_HANDLE when
// all 32 exist.
MSS_BSEMAPHORE_HANDLE MSS_CreateBSemaphore();
// Waits, takes or frees the semaphore; returns the kernel's status
// (KRN_NOT_PRESENT: MSS_NO_SUSPEND and the semaphore is taken).
STATUS MSS_ControlBSemaphore(MSS_BSEMAPHORE_HANDLE hBSemaphore, std::uint32_t control,
                             UNSIGNED suspendMode);
// Forgets the handle; its flag stays as it is.
void MSS_DestroyBSemaphore(MSS_BSEMAPHORE_HANDLE hBSemaphore);

// Adds the sub's test menu "MSS" to the test tool; returns 0 (a full
// menu list is reported by the test tool).
int MSS_RegisterTestMenu();
