// ios_uart_host.cpp - the host serial port behind IOS_H_UART_0.
//
// The port object belongs to this file; only firmware tasks use it, one at
// a time. Its device is closed when the program ends.
#include <array>
#include <cstdint>

#include "host_serial.h"
#include "idb.h"
#include "ios_uart_local.h"

namespace {

// The rates the host port takes, each passed to the host as the same number.
struct pc_Baudrate {
  std::uint32_t tarBaudrate;
  std::uint32_t hostBaudrate;
};
constexpr std::array<pc_Baudrate, 12> pcBaudrateTable = {{
    {115200, 115200},
    {57600, 57600},
    {56000, 56000},
    {38400, 38400},
    {19200, 19200},
    {14400, 14400},
    {9600, 9600},
    {4800, 4800},
    {2400, 2400},
    {1200, 1200},
    {600, 600},
    {300, 300},
}};

HOST_SerialPort sHostPort;

bool host_HasRate(std::uint32_t targetBaudrate) {
  for (const pc_Baudrate& row : pcBaudrateTable) {
    if (row.tarBaudrate == targetBaudrate) return true;
  }
  return false;
}

std::uint32_t host_RateFor(std::uint32_t targetBaudrate) {
  std::size_t i = 0;
  while (i + 1 < pcBaudrateTable.size() && pcBaudrateTable[i].tarBaudrate != targetBaudrate) ++i;
  IDB_ASSERT_MSG(pcBaudrateTable[i].tarBaudrate == targetBaudrate,
                 "pcBaudrateTable[i].tarBaudrate == targetBaudrate");
  return pcBaudrateTable[i].hostBaudrate;
}

}  // namespace

bool ios_HostIsOpen() { return sHostPort.IsOpen(); }

bool ios_HostTakesBaudrate(std::uint32_t baudrate) { return host_HasRate(baudrate); }

void ios_ApplyHostSettings() {
  if (!sHostPort.IsOpen()) return;
  const IOS_UART_UCB& ucb = *IOS_GetUartControlBlock(IOS_H_UART_0);
  HOST_SerialPort::Settings settings;
  settings.baudrate = host_RateFor(IOS_GetUartBaudrate(IOS_H_UART_0));
  settings.outputXonXoff = (ucb.flags & IOS_UF_TX_XONXOFF) != 0;
  settings.inputXonXoff = (ucb.flags & IOS_UF_RX_XONXOFF) != 0;
  settings.dataBits = 8;
  settings.stopBits = 1;
  settings.parity = 'N';
  settings.xonChar = IOS_XON;
  settings.xoffChar = IOS_XOFF;
  // Failures of the host device are ignored: the port then carries nothing.
  sHostPort.Apply(settings);
  sHostPort.Purge();
}

std::uint32_t ios_HostInputQueued() { return static_cast<std::uint32_t>(sHostPort.InputQueued()); }

std::uint32_t ios_HostOutputQueued() {
  return static_cast<std::uint32_t>(sHostPort.OutputQueued());
}

std::uint32_t ios_HostRead(void* pData, std::uint32_t maxBytes) {
  return static_cast<std::uint32_t>(sHostPort.Read(pData, maxBytes));
}

long ios_HostWrite(const void* pData, std::uint32_t nrBytes) {
  return sHostPort.Write(pData, nrBytes);
}

// The host's queue sizes (256 bytes in, 2,048 out) have no termios
// counterpart; the write keeps to the 2,048 bytes of output itself.
bool IOS_OpenHostPort(int port) {
  sHostPort.Close();
  if (!sHostPort.Open(HOST_SerialDevicePath(port))) return false;
  ios_ApplyHostSettings();
  return true;
}
