// ios_uart_host.cpp - the host device behind IOS_H_UART_0 and the pump that
// moves bytes between it and the port's rings.
//
// The firmware reads and writes the outside port's rings only; the pump
// holds the kernel's processor while it touches them (no firmware thread
// runs at that moment, so the rings need no further lock) and works the
// device non-blocking. It is run either by a host thread of its own (the
// real clock: the thread waits on the device and looks at the transmit ring
// once a tick while bytes are in flight, and is woken when the firmware
// queues bytes to send) or by the program that drives the virtual clock.
// The device is shared with the thread, which waits on it without the
// processor; it is swapped only while the processor is held, and a swap
// wakes the thread.
#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "cti.h"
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

constexpr int kTickMs = 20;
// With nothing in flight the pump thread waits without end on a device that
// shows a client's coming and going (HOST_SerialPort::WatchesClients), the
// transmit wake working; else it still looks this often: a new client on a
// hung-up pseudo-terminal may give no event of its own, and without the
// wake the firmware's new bytes give none.
constexpr int kIdleLookMs = 100;
constexpr int kNoTimeOut = -1;
constexpr std::size_t kChunk = 256;  // bytes moved per call of the device

std::shared_ptr<HOST_SerialPort> sDevice;
bool sHungUp = false;  // the device's peer was gone at the last pump step
// Bytes from the client that the device held when the pump last wrote to
// it and that are still there: they came before the port's last answer.
// kAllInput until the port has sent anything.
constexpr std::size_t kAllInput = SIZE_MAX;
std::size_t sInputBeforeLastSend = kAllInput;
// A client closed the line and the break that ends its bytes is not in the
// receive ring yet: it goes in once the bytes the device took in at the
// close (HOST_SerialPort::HeldInput) are all in the ring.
bool sBreakDue = false;
// The host rate the device runs at; 0 before the first settings.
std::uint32_t sAppliedRate = 0;
IOS_PUMP_MODE sPumpMode = IOS_PUMP_MODE::OWN_THREAD;

// Raised by the firmware when it queues bytes for transmit, so that the pump
// thread sends them at once instead of at the end of its wait. Made before
// the thread and gone after it.
const HOST_WakeSignal sTransmitWake;

// The real clock's pump thread.
class host_PumpThread {
 public:
  ~host_PumpThread() { Stop(); }
  bool Running() const { return mThread.joinable(); }
  void Start() {
    if (Running()) return;
    mStop = false;
    mThread = std::thread([this] { Loop(); });
  }
  void Stop() {
    if (!Running()) return;
    mStop = true;
    sTransmitWake.Raise();  // ends its wait at once
    mThread.join();
  }

 private:
  void Loop() {
    // Named, so that the host's tools (and the tests) tell it from the
    // kernel's threads.
    pthread_setname_np(pthread_self(), "ios:pump");
    while (!mStop) {
      std::shared_ptr<HOST_SerialPort> device;
      IOS_PUMP_RESULT result{};
      {
        KRN_OutsideSection hold;
        device = sDevice;
        result = IOS_PumpHostPort();
      }
      if (device == nullptr) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
      } else if (!result.moved) {
        // Input the receive ring cannot take yet is left on the device and
        // not waited for (it would be there at once, every time): the
        // firmware's reads make room, and the tick looks again. Bytes the
        // device could not take are tried again at the tick too; the
        // firmware's new bytes and a swap of the device raise the wake.
        const bool busy = result.transmitWaiting || !result.receiveRoom;
        const bool eventsOnly = device->WatchesClients() && sTransmitWake.Fd() >= 0;
        const int idleMs = eventsOnly ? kNoTimeOut : kIdleLookMs;
        device->WaitInputOrWake(busy ? kTickMs : idleMs, sTransmitWake, result.receiveRoom);
      }
    }
  }

  std::atomic<bool> mStop{false};
  std::thread mThread;
};

host_PumpThread sPumpThread;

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

// Device to receive ring: as many bytes as are there and fit, each
// announced by the port's receive high-level routine, as the simulated
// sensor does. A line break due goes in after the last byte a leaving
// client wrote, before the first of the next one's, also when the ring is
// full.
std::size_t host_MoveReceived(HOST_SerialPort& device, IOS_UART_UCB& ucb) {
  std::size_t total = 0;
  for (;;) {
    if (sBreakDue && device.HeldInput() == 0) {
      IOS_PutLineBreakInReceiveBuffer(IOS_H_UART_0);
      sBreakDue = false;
    }
    const std::size_t room =
        static_cast<std::size_t>(ios_RECEIVE_BUFFER_LENGTH - ucb.receiveBufferCount);
    std::array<std::uint8_t, kChunk> bytes{};
    // A read hands out held bytes apart from the others: the break goes in
    // between.
    const std::size_t n = device.Read(bytes.data(), std::min(room, bytes.size()));
    if (sInputBeforeLastSend != kAllInput) sInputBeforeLastSend -= std::min(n, sInputBeforeLastSend);
    for (std::size_t i = 0; i < n; ++i) {
      (void)IOS_PutByteInReceiveBuffer(IOS_H_UART_0, bytes[i]);
      CTI_QueueHisrSource(CTI_HISR_PRIORITY_2, CTI_SRC_UART0_RECEIVE);
    }
    total += n;
    // After the held bytes the step goes on: the break, then what the
    // device has besides.
    if (n == 0 || (n < bytes.size() && !sBreakDue)) return total;
  }
}

// Transmit ring to device: what the device takes now leaves the ring.
std::size_t host_MoveTransmitted(HOST_SerialPort& device, IOS_UART_UCB& ucb) {
  std::size_t total = 0;
  while (ucb.transmitBufferCount > 0) {
    std::array<std::uint8_t, kChunk> bytes{};
    std::size_t n = 0;
    std::uint16_t index = ucb.transmitReadIndex;
    while (n < bytes.size() && n < static_cast<std::size_t>(ucb.transmitBufferCount)) {
      bytes[n++] = ucb.transmitBuffer[index];
      index = static_cast<std::uint16_t>((index + 1) % ios_TRANSMIT_BUFFER_LENGTH);
    }
    // Read first: what is there now came before these bytes left.
    sInputBeforeLastSend = device.InputQueued();
    const long written = device.Write(bytes.data(), n);
    // A failed device takes nothing: its bytes are dropped, as the port's
    // failures are ignored, so that nobody waits for them.
    const std::size_t taken = written < 0 ? n : static_cast<std::size_t>(written);
    ucb.transmitReadIndex =
        static_cast<std::uint16_t>((ucb.transmitReadIndex + taken) % ios_TRANSMIT_BUFFER_LENGTH);
    ucb.transmitBufferCount = static_cast<std::int16_t>(ucb.transmitBufferCount - taken);
    total += taken;
    if (taken < n) break;
  }
  return total;
}

// Nobody holds the line: what waits unread at the client's end was sent
// to the client that left and falls off the cable with it. The input stays:
// every byte a client wrote reaches the firmware, also after its close.
void host_DropClientsOutput(HOST_SerialPort& device) { device.PurgeOutput(); }

// A change of rate: what the client sent before the port's last answer
// came at the old rate and is lost, as on a real line. What it sent after
// reading that answer (the confirmation of a new rate) was sent at the new
// one and stays.
void host_DiscardOldRateInput(HOST_SerialPort& device) {
  if (sInputBeforeLastSend == kAllInput) {
    device.PurgeInput();
  } else {
    std::array<std::uint8_t, kChunk> bytes{};
    while (sInputBeforeLastSend > 0) {
      const std::size_t n = device.Read(bytes.data(), std::min(sInputBeforeLastSend, bytes.size()));
      if (n == 0) break;
      sInputBeforeLastSend -= n;
    }
  }
  sInputBeforeLastSend = 0;
}

void host_DropTransmitRing(IOS_UART_UCB& ucb) {
  ucb.transmitReadIndex = ucb.transmitWriteIndex;
  ucb.transmitBufferCount = 0;
}

}  // namespace

bool ios_HostIsOpen() { return sDevice != nullptr && sDevice->IsOpen(); }

bool ios_HostTakesBaudrate(std::uint32_t baudrate) { return host_HasRate(baudrate); }

void ios_ApplyHostSettings() {
  if (!ios_HostIsOpen()) return;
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
  sDevice->Apply(settings);
  // Settings pushed at the same rate (the printer taking the shared line
  // and giving it back) lose nothing the client sent. Only the input: on a
  // pseudo-terminal the output queue is the client's unread input, and an
  // answer sent just before a rate change would vanish.
  if (settings.baudrate != sAppliedRate) host_DiscardOldRateInput(*sDevice);
  sAppliedRate = settings.baudrate;
}

void ios_HostTransmitQueued() {
  // Only the own thread waits on the wake; the program that drives the
  // virtual clock pumps when the firmware is parked.
  if (sPumpMode == IOS_PUMP_MODE::OWN_THREAD) sTransmitWake.Raise();
}

std::uint32_t ios_HostOutputQueued() {
  return ios_HostIsOpen() ? static_cast<std::uint32_t>(sDevice->OutputQueued()) : 0;
}

void IOS_SetHostPumpMode(IOS_PUMP_MODE mode) { sPumpMode = mode; }

void IOS_AttachHostDevice(std::unique_ptr<HOST_SerialPort> device) {
  sDevice = std::move(device);
  sHungUp = false;
  sBreakDue = false;
  sInputBeforeLastSend = kAllInput;
  sAppliedRate = 0;
  // The pump thread may wait on the device before, without end: it takes
  // up this one at once.
  sTransmitWake.Raise();
}

void IOS_StartHostPump() {
  if (sPumpMode == IOS_PUMP_MODE::OWN_THREAD && ios_HostIsOpen()) sPumpThread.Start();
}

void IOS_StopHostPump() { sPumpThread.Stop(); }

bool IOS_HasHostDevice() { return ios_HostIsOpen(); }

IOS_PUMP_RESULT IOS_PumpHostPort(IOS_PUMP_WAY way) {
  IOS_PUMP_RESULT result{};
  IOS_UART_UCB& ucb = ios_Ucb(IOS_H_UART_0, ios_EITHER_PORT);
  if (!ios_HostIsOpen()) return result;
  HOST_SerialPort& device = *sDevice;
  if (ios_LineDropped()) return result;
  // Every step, whichever way and however full the ring: the later a close
  // is seen, the more of the next client's bytes may count as the leaving
  // one's. A second close before the break went in moves it after the
  // second client's bytes: one break.
  if (device.TakeClientClose()) sBreakDue = true;
  // What the clients wrote, the one that left as well, stays on the device
  // until the ring takes it, and comes in in the order it was written.
  const std::size_t in = way == IOS_PUMP_WAY::BOTH ? host_MoveReceived(device, ucb) : 0;
  std::size_t out = 0;
  if (device.HungUp()) {
    // An unplugged cable: what the firmware sends is lost.
    if (!sHungUp) host_DropClientsOutput(device);
    sHungUp = true;
    out = static_cast<std::size_t>(std::max<std::int16_t>(ucb.transmitBufferCount, 0));
    host_DropTransmitRing(ucb);
  } else {
    sHungUp = false;
    out = host_MoveTransmitted(device, ucb);
  }
  result.moved = in + out > 0;
  result.receiveWaiting = ucb.receiveBufferCount > 0;
  result.transmitWaiting = ucb.transmitBufferCount > 0;
  result.receiveRoom = ucb.receiveBufferCount < ios_RECEIVE_BUFFER_LENGTH;
  return result;
}

void IOS_LetClientTakeOutput(int milliseconds) {
  std::shared_ptr<HOST_SerialPort> device;
  {
    KRN_OutsideSection hold;
    device = sDevice;
  }
  if (device == nullptr) return;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (device->PeerUnread() != 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs / 2));
  }
}

std::size_t IOS_HostClientUnread() {
  std::shared_ptr<HOST_SerialPort> device;
  {
    KRN_OutsideSection hold;
    device = sDevice;
  }
  return device == nullptr ? 0 : device->PeerUnread();
}

bool IOS_WaitHostChange(int milliseconds) {
  std::shared_ptr<HOST_SerialPort> device;
  bool input = false;
  bool room = false;
  {
    KRN_OutsideSection hold;
    device = sDevice;
    const IOS_UART_UCB& ucb = *IOS_GetUartControlBlock(IOS_H_UART_0);
    input = ucb.receiveBufferCount < static_cast<std::int16_t>(ios_RECEIVE_BUFFER_LENGTH);
    room = ucb.transmitBufferCount > 0;
  }
  if (device == nullptr) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return false;
  }
  return device->WaitReady(milliseconds, input, room);
}

bool IOS_WaitHostInput(int milliseconds) {
  std::shared_ptr<HOST_SerialPort> device;
  {
    KRN_OutsideSection hold;
    device = sDevice;
  }
  if (device == nullptr) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return false;
  }
  return device->WaitInput(milliseconds);
}

// The host's queue sizes (256 bytes in, 2,048 out) have no termios
// counterpart. The device gets the same pump as one the program attaches.
bool IOS_OpenHostPort(int port) {
  IOS_AttachHostDevice(nullptr);
  auto device = std::make_unique<HOST_SerialPort>();
  if (!device->Open(HOST_SerialDevicePath(port))) return false;
  IOS_AttachHostDevice(std::move(device));
  ios_ApplyHostSettings();
  IOS_StartHostPump();
  return true;
}
