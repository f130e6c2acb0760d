// standby_testing.h - for whole-firmware tests whose own task programs the
// measurement program model: on its way to standby or to the switched-on
// state, instrument control stops the sweep list. Such a task waits for
// that before it starts a sweep of its own. (The notification bursts end
// with an update pass that waits for the front end's LCD frame, so the
// test plays the frame timer.)
#pragma once

#include "apl.h"
#include "ism.h"
#include "itm.h"

namespace kvx_testing {

// Returns once the instrument is in standby or switched on and the
// notification service has dispatched everything up to there.
inline void WaitUntilStarted() {
  for (;;) {
    const std::uint32_t state = APL_GetState();
    if ((state == APL_STATE_STANDBY || state == APL_STATE_ON) && ISM_IsTaskIdle() == 1 &&
        ISM_IsPendingSetEmpty()) {
      return;
    }
    ITM_SleepMilliseconds(20);
  }
}

}  // namespace kvx_testing
