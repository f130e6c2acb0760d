// host_serial_watch.h - notices a client's close of a pseudo-terminal's
// other end the moment it happens.
//
// A pseudo-terminal keeps what its client has not read across the client's
// close, and its hang-up ends as soon as any program opens that end again:
// a client that closes and reopens at once finds the last client's unread
// answer, unless it is dropped at the close itself. The watch waits on the
// kernel's close events of the client's device node in a host thread of
// its own (it needs no firmware processor) and, at a close by a client that
// could write, discards that end's unread input at once and holds back
// every write until the owner has taken the close.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "host_serial.h"

class HOST_ClientCloseWatch {
 public:
  // Watches `clientPath`; without an inotify descriptor nothing is watched.
  explicit HOST_ClientCloseWatch(std::string clientPath);
  ~HOST_ClientCloseWatch();
  HOST_ClientCloseWatch(const HOST_ClientCloseWatch&) = delete;
  HOST_ClientCloseWatch& operator=(const HOST_ClientCloseWatch&) = delete;

  bool Watching() const { return mThread.joinable(); }
  // Keeps the discard of a close from running while the caller writes:
  // empty when a close has come that TakeClose has not taken yet (what the
  // caller would write was meant for the client that left).
  std::optional<std::unique_lock<std::mutex>> HoldOpen();
  // Whether a client closed since the last call, every close queued by
  // the kernel before the call included.
  bool TakeClose();
  // The clients' closes seen so far (closes in quick succession may count
  // once).
  std::uint32_t ClosesSeen();

 private:
  void Loop();
  // Both with mMutex held: reads the events that are there (the clients'
  // closes among them), and discards the client's end's unread input.
  std::uint32_t ReadCloses();
  void DiscardClientInput(std::uint32_t closes);

  const std::string mClientPath;
  int mInotifyFd = -1;
  const HOST_WakeSignal mStop;
  std::mutex mMutex;
  bool mClosed = false;  // guarded by mMutex
  std::uint32_t mClosesSeen = 0;  // guarded by mMutex
  std::thread mThread;
};
