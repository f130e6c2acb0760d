// pause_clock.h - the wall-clock side of a pause of the client: where it
// began for the client and when each of its 0.1 s steps is due.
//
// A pause begins for the client once it could act: when the firmware's last
// bytes went out to it or its own last bytes came in, and not before it has
// read what was sent to it. While the count of bytes its end holds unread
// falls, the client is reading, not pausing: a client that drains a long
// answer a byte at a time on a loaded host spends none of its pause on it.
// Nor is a client pausing that stops short of a second with bytes unread (a
// client held off the CPU before or amid its reading); a longer stop counts
// whole from its start, so that one that does not read at all keeps the
// firmware's time-outs.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace headless {

class PauseClock {
 public:
  using Time = std::chrono::steady_clock::time_point;
  static constexpr std::chrono::milliseconds kStep{100};
  // Step k + 1 is due once the pause has lasted k + 1 steps less the lead:
  // a client measures its sleep from its read, a little after the pause's
  // start, and its lateness only lengthens the pause.
  static constexpr std::chrono::milliseconds kLead{20};
  // A stop this short with bytes unread is no pause.
  static constexpr std::chrono::milliseconds kReadingStop{1000};

  // The firmware waits for its client from `now`; the line last moved at
  // `lastMove`; the client's end holds `unread` bytes sent to it.
  void Begin(Time now, Time lastMove, std::size_t unread) {
    mStart = std::min(now, lastMove);
    mUnread = unread;
    mLook = now;
  }
  // The pause begins for the client at `now` (its first byte is still to
  // come; the time before it is no pause of it).
  void Restart(Time now) { Begin(now, now, 0); }
  // A look at the client's unread bytes at `now`: when the count fell since
  // the last look, the client was still reading after it (true).
  bool SeeUnread(Time now, std::size_t unread) {
    const bool fell = unread < mUnread;
    if (fell) mStart = std::max(mStart, mLook);
    mUnread = unread;
    mLook = now;
    return fell;
  }
  // Bytes sent to the client wait on its end: its reads are followed.
  bool ClientReading() const { return mUnread > 0; }
  Time Start() const { return mStart; }
  // When step `steps + 1` is due, `steps` having run.
  Time Due(std::uint64_t steps) const {
    const Time due = mStart + kStep * static_cast<std::int64_t>(steps + 1) - kLead;
    return mUnread > 0 ? std::max(due, mStart + kReadingStop) : due;
  }

 private:
  Time mStart{};
  std::size_t mUnread = 0;
  Time mLook{};
};

}  // namespace headless
