// bam_timer.cpp - the battery manager's timers, counted in seconds of the
// calendar time.
//
// The calendar can be set back (the setup screen, the remote link): a
// timer then counts nothing for that pass and starts again from the new
// time, so a clock change never fills or empties anything at once.
#include <algorithm>
#include <limits>

#include "bam_local.h"
#include "cti.h"

namespace {

std::array<BAM_TIME, BAM_NR_OF_TIMERS> sTimers{};

// elapsed + seconds, held at the largest 32-bit value.
std::uint32_t bam_AddElapsed(std::uint32_t elapsed, std::uint64_t seconds) {
  const std::uint64_t sum = std::uint64_t{elapsed} + seconds;
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(sum, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

BAM_TIME& bam_Timer(BAM_TIMER_ID id) { return sTimers.at(id); }

void bam_ClearTimers() { sTimers = {}; }

std::uint32_t bam_Now() {
  LIB_TIME now{};
  CTI_GetTime(&now);
  return LIB_TimeGetSeconds(now);
}

std::uint64_t bam_SecondsSince(std::uint32_t last, std::uint32_t now) {
  return now >= last ? std::uint64_t{now} - last : 0;
}

void bam_TimerSetupStopped(BAM_TIMER_ID id, std::uint32_t limit) {
  BAM_TIME& timer = bam_Timer(id);
  timer.stopped = 1;
  timer.elapsed = 0;
  timer.lastTime = bam_Now();
  timer.limit = limit;
}

void bam_TimerSetupRunning(BAM_TIMER_ID id, std::uint32_t limit) {
  bam_TimerSetupStopped(id, limit);
  bam_Timer(id).stopped = 0;
}

void bam_TimerResume(BAM_TIMER_ID id) {
  BAM_TIME& timer = bam_Timer(id);
  timer.stopped = 0;
  timer.lastTime = bam_Now();
}

void bam_TimerStop(BAM_TIMER_ID id) { bam_Timer(id).stopped = 1; }

void bam_TimerTick(BAM_TIMER_ID id) {
  BAM_TIME& timer = bam_Timer(id);
  if (timer.stopped) return;
  const std::uint32_t now = bam_Now();
  timer.elapsed = bam_AddElapsed(timer.elapsed, bam_SecondsSince(timer.lastTime, now));
  timer.lastTime = now;
}

bool bam_TimerExpired(BAM_TIMER_ID id) {
  const BAM_TIME& timer = bam_Timer(id);
  return timer.elapsed >= timer.limit;
}

std::uint64_t bam_TimerTakeDelta(BAM_TIMER_ID id) {
  BAM_TIME& timer = bam_Timer(id);
  const std::uint32_t now = bam_Now();
  timer.elapsed = bam_AddElapsed(timer.elapsed, bam_SecondsSince(timer.lastTime, now));
  timer.lastTime = now;
  if (timer.elapsed < timer.limit) return 0;
  const std::uint64_t delta = timer.elapsed;
  timer.elapsed = 0;
  return delta;
}
