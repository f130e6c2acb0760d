// hal_upcalls.h - the few operations of higher layers that the hardware
// layer calls. Each is declared here alone, so no HAL sub includes a higher
// layer's header; the layer that defines one includes this file too, so the
// two declarations cannot drift apart.
#pragma once

#include <cstdint>

#include "kvx_types.h"

// The power-sensor protocol (PSP) talks over the com port that the serial
// service (ISP MSS) owns; PSP_PORT is that port's number in its table.
using MSS_COM_PORT_HANDLE = std::uint8_t;
inline constexpr MSS_COM_PORT_HANDLE PSP_PORT = 3;
MSS_COM_PORT_HANDLE MSS_OpenComPort(MSS_COM_PORT_HANDLE hComPort);
void MSS_CloseComPort(MSS_COM_PORT_HANDLE hComPort);
void MSS_ControlComPort(MSS_COM_PORT_HANDLE hComPort, CONTROL_TYPE control);
STATUS MSS_SetupBaudrate(MSS_COM_PORT_HANDLE hComPort, std::uint32_t baudrate);
void MSS_SetupEndCharControl(MSS_COM_PORT_HANDLE hComPort, CONTROL_TYPE control);
void MSS_SetupReceiveXonXoff(MSS_COM_PORT_HANDLE hComPort, CONTROL_TYPE control);
void MSS_SetupTransmitXonXoff(MSS_COM_PORT_HANDLE hComPort, CONTROL_TYPE control);

// The simulated signal model takes each point's frequency and the level
// correction from the processing chain's correction (IMP IBB), which owns them.
std::uint32_t IBB_GetPointFrequency(std::uint32_t point);
std::int32_t IBB_GetLevelCorrection();

// The power driver reports whether the program runs as a simulator, a mode
// the instrument's start (APL ISC) decides.
std::uint8_t ISC_IsSimulatorMode();
