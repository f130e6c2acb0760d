// uimg_local.h - what the hidden games' cores draw with and draw from.
//
// A core (maze, mines, blocks) holds one game's state and its start, key
// and tick steps. It makes no kernel, display, key or UI call: it draws
// through a uimg_Canvas and draws its random numbers from a uimg_Random,
// both passed in. The drivers bind the cores to the launcher's key hook,
// timer and the display driver; tests drive them on a frame of their own.
#pragma once

#include <cstdint>

// The game layer's drawing surface: colour numbers 0 to 15, screen pixels
// (x to the right, y upwards from the bottom line 0), corners inclusive.
class uimg_Canvas {
 public:
  virtual void FillRect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                        std::uint8_t color) = 0;
  virtual void Pixel(std::int16_t x, std::int16_t y, std::uint8_t color) = 0;
  // Horizontal (y1 == y2) or vertical (x1 == x2), x1 <= x2 and y1 <= y2.
  virtual void Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                    std::uint8_t color) = 0;
  // One line of the default font with its bottom-left corner at (x, y).
  virtual void Text(std::int16_t x, std::int16_t y, const char* pText, std::uint8_t color) = 0;

 protected:
  ~uimg_Canvas() = default;
};

// A random source with rand()'s contract: 0 to UIMG_RAND_MAX; the games
// take it modulo n.
inline constexpr int UIMG_RAND_MAX = 32767;

class uimg_Random {
 public:
  virtual int Next() = 0;

 protected:
  ~uimg_Random() = default;
};

// The launcher's generator: the linear congruence of the C standard's
// sample rand(), seeded at every game start.
class uimg_Generator final : public uimg_Random {
 public:
  void Seed(std::uint32_t seed) { mState = seed; }
  int Next() override {
    mState = mState * 1103515245u + 12345u;
    return static_cast<int>((mState / 65536u) % 32768u);
  }

 private:
  std::uint32_t mState = 1;
};

// Keeps a key step and a tick step from interleaving. A key step runs in a
// task and may sleep (the blocks game's drop); a tick runs in timer context
// and must not wait, so a tick that comes while a step runs stays pending
// and the step runs it before it lets go. Only one firmware thread runs at
// a time and the timer context runs only at a task's kernel calls, so the
// flags need no atomics.
class uimg_StepLock {
 public:
  // Runs `step`, then the tick that came meanwhile (if any). Steps run in
  // one task, one after the other, so the lock is busy here only while a
  // task ends the game: the step is dropped then, and false returned.
  template <typename STEP, typename TICK>
  bool RunStep(STEP step, TICK tick) {
    if (mBusy) return false;
    mBusy = true;
    step();
    RunPendingTick(tick);
    mBusy = false;
    return true;
  }
  // Timer context: runs `tick` now, or leaves it pending for the step.
  template <typename TICK>
  void OfferTick(TICK tick) {
    if (mBusy) {
      mTickPending = true;
      return;
    }
    mBusy = true;
    tick();
    mBusy = false;
  }
  // A task that must wait for the running step (the game's end) takes the
  // lock when it is free; a pending tick is dropped with Release.
  bool TryAcquire() {
    if (mBusy) return false;
    mBusy = true;
    return true;
  }
  void Release() {
    mTickPending = false;
    mBusy = false;
  }
  bool IsBusy() const { return mBusy; }
  bool IsTickPending() const { return mTickPending; }

 private:
  template <typename TICK>
  void RunPendingTick(TICK tick) {
    while (mTickPending) {
      mTickPending = false;
      tick();
    }
  }

  bool mBusy = false;
  bool mTickPending = false;
};
