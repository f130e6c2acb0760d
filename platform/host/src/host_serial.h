// host_serial.h - a serial port of the host: a Linux character device
// driven with termios.
//
// The firmware's outside RS-232 port reaches a host device through this
// class. "COM1" and "COM2" name device paths: /dev/ttyS0 and /dev/ttyS1 by
// default, or the paths in KVX3SIM_COM1 and KVX3SIM_COM2.
//
// A firmware thread holds the kernel's only processor, so nothing here
// blocks: the device is opened non-blocking, a read takes what is there and
// a write what fits; the caller waits with kernel sleeps between tries.
// The port runs in raw mode: no echo, no line editing, no translation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// The device path of host port `port`: 1 for "COM1", any other for "COM2".
std::string HOST_SerialDevicePath(int port);

// A wake-up for a thread that waits on a port: another thread raises it
// when it has queued work for the waiter (bytes to send). Raising never
// blocks, so a firmware thread may raise it while it holds the processor;
// raises before the wait are kept until a wait sees them.
class HOST_WakeSignal {
 public:
  HOST_WakeSignal();
  ~HOST_WakeSignal();
  HOST_WakeSignal(const HOST_WakeSignal&) = delete;
  HOST_WakeSignal& operator=(const HOST_WakeSignal&) = delete;

  void Raise() const;
  // The descriptor a wait polls (-1 when none could be made: then a wait
  // sees no raise and runs its full time).
  int Fd() const { return mFd; }
  // Takes back every raise seen so far.
  void Clear() const;

 private:
  int mFd = -1;
};

class HOST_SerialPort {
 public:
  // Line settings. The XON and XOFF characters are fixed by the caller's
  // protocol; termios has no XON and XOFF limits, so none are kept.
  struct Settings {
    std::uint32_t baudrate = 9600;  // any rate: one without a standard
                                    // constant is set exactly
    bool outputXonXoff = false;     // stop sending on XOFF from the peer
    bool inputXonXoff = false;      // send XOFF and XON as the input fills
    std::uint8_t dataBits = 8;      // 5 to 8
    std::uint8_t stopBits = 1;      // 1 or 2
    char parity = 'N';              // 'N' none, 'E' even, 'O' odd
    std::uint8_t xonChar = 17;
    std::uint8_t xoffChar = 19;
  };

  HOST_SerialPort();
  ~HOST_SerialPort();
  HOST_SerialPort(const HOST_SerialPort&) = delete;
  HOST_SerialPort& operator=(const HOST_SerialPort&) = delete;

  // Opens the device for reading and writing in raw mode (closing a device
  // opened before); false when it cannot be opened or is no terminal.
  bool Open(const std::string& devicePath);
  // Makes a pseudo-terminal pair and keeps its master end; the client's end
  // is set raw and its path returned in *pClientPath. False on failure.
  // Like a cable, the pair cannot tell one writer of the client's end from
  // the next: every byte any of them writes is read here, in order. Unlike
  // a cable it sees a writer go (TakeClientClose).
  bool OpenPseudoTerminal(std::string* pClientPath);
  void Close();
  bool IsOpen() const { return mFd >= 0; }

  // Applies the settings; false when the device refuses them. A
  // pseudo-terminal made by OpenPseudoTerminal takes none: its settings
  // are those of the client's end, set raw once at its making and the
  // client's own from then on.
  bool Apply(const Settings& settings);
  // Discards the input that waits to be read. Output is left alone: on a
  // pseudo-terminal it is the client's unread input.
  void PurgeInput();
  // Discards the output not yet taken by the peer (on a pseudo-terminal,
  // what waits for the client to read, also after the client closed its
  // end). Input is left alone.
  void PurgeOutput();
  // Discards everything queued in both directions.
  void Purge();

  // Whether the device's peer has gone: the client end of a pseudo-terminal
  // that no program holds (an unplugged cable).
  bool HungUp() const;
  // Whether the waits see a client come and go on their own: a pair made by
  // OpenPseudoTerminal whose watch of the client's end could be set up.
  // Without it a new client on a hung-up pair ends no wait, and a caller
  // that waits for one must look now and then.
  bool WatchesClients() const;

  // The waits below take a time in milliseconds; a negative one waits
  // without end, or returns at once where nothing could end it (no device
  // to wait on, no watch of the clients, no wake).
  //
  // Waits up to `milliseconds` for input; true when some is there (on a
  // hung-up device too: what its last client wrote is still read). A
  // hung-up device with nothing to read sleeps the time instead, so that a
  // caller's loop never spins. A client that opens a hung-up pair during a
  // wait is waited on from then on (WatchesClients): its bytes end the wait.
  bool WaitInput(int milliseconds) const;
  // Waits up to `milliseconds` until input is there (with `input`) or the
  // device takes output (with `room`); true when so. A hung-up device with
  // no input left, or nothing to wait for, sleeps the time. Every wait also
  // ends, true, at a client's close that TakeClientClose has not taken yet.
  bool WaitReady(int milliseconds, bool input, bool room) const;
  // As WaitInput, and also ends at once when `wake` is raised (taking the
  // raise back); true when input is there, the wake came or a client's
  // close waits to be taken. Without `input` only the wake and the closes
  // are waited for. It also ends, false, when the peer goes.
  bool WaitInputOrWake(int milliseconds, const HOST_WakeSignal& wake, bool input = true) const;

  // A program that could write the client's end of a pair made by
  // OpenPseudoTerminal closed it since the last call (the port's own looks
  // at that end only read, and are none). Every byte the host kernel holds
  // for this end then is taken into the port (HeldInput): a close's last
  // bytes may still be on their way between the pair's ends, and the
  // kernel's count of what waits leaves out what its queue cannot take
  // yet. So no byte written before the close is counted after it; a next
  // client's first bytes, written before the close was seen, may be
  // counted before it. False for other devices.
  bool TakeClientClose();
  // Bytes taken in at a client's close that Read has not handed out yet.
  std::size_t HeldInput() const;

  // Bytes waiting to be read (the held ones too), and bytes written but not
  // yet sent (0 when closed or unknown).
  std::size_t InputQueued() const;
  std::size_t OutputQueued() const;
  // Bytes sent that the peer has not taken yet: on a pseudo-terminal what
  // waits unread in the input queue of the client's end (0 without a
  // client), on another device OutputQueued().
  std::size_t PeerUnread() const;

  // Reads up to `maxBytes` bytes that are there; returns the count. Held
  // bytes come first, and a read hands out either held bytes or others,
  // never both.
  std::size_t Read(void* pData, std::size_t maxBytes);
  // Writes what the device takes now of `nrBytes` bytes; returns the count
  // (0 when it takes nothing now), or -1 when the device failed (its peer
  // is gone), so that a caller does not wait for it.
  long Write(const void* pData, std::size_t nrBytes);

  // The output rate the device is set to (0 when closed or unknown).
  std::uint32_t CurrentBaudrate() const;

 private:
  std::size_t HeldLeft() const;  // the caller holds mHeldLock
  void DropHeld();
  // Reads the watch's events: a writer's close is kept for TakeClientClose;
  // true when what a wait looks at may have changed (a program opened the
  // client's end, or the watch was lost).
  bool TakeWatchEvents() const;
  bool ClosePending() const;

  int mFd = -1;
  bool mOwnPair = false;  // a pseudo-terminal made by OpenPseudoTerminal
  // Sees opens of the pair's client end and closes by programs that opened
  // it for writing (inotify); -1 without one.
  int mCloseWatch = -1;
  // The waits read the watch from one thread while a pump step may take a
  // close on another: the lock, and the close read but not taken yet. An
  // open read by a step on another thread ends no wait there: the pump
  // steps and waits on one thread.
  mutable std::mutex mWatchLock;
  mutable bool mCloseSeen = false;
  // The host kernel dropped the watch (the client's path went away): no
  // open is seen any more.
  mutable bool mWatchLost = false;
  // What TakeClientClose took in. The waits look at it from the pump's
  // thread while the firmware's thread may read: the lock.
  mutable std::mutex mHeldLock;
  std::vector<std::uint8_t> mHeld;
  std::size_t mHeldRead = 0;  // of mHeld, handed out already
};

// Sets or reads the exact rate of a terminal through the kernel's
// arbitrary-rate interface (host_serial_rate.cpp, which cannot include
// <termios.h>). Both return false on failure.
bool host_SetExactRate(int fd, std::uint32_t baudrate);
bool host_GetExactRate(int fd, std::uint32_t* pBaudrate);
