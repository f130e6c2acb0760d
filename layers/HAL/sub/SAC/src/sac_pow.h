// sac_pow.h - the power-sensor subsweep of the sweep task and its bridge to
// the power-sensor protocol. Shared inside the sweep engine (SAC) only.
//
// The sweep task calls these for every POW subsweep; everything the power
// sensor needs (the protocol's callbacks, the reading, the error word, the
// earliest time the sensor may be switched on again) lives behind them.
// Helpers of the task the run may use: sac_TakeEvents, sac_PostEvents,
// sac_CurrentSweep, the sac_QuerySamPow* getters and sac_QueryPowFrequency
// and sac_QueryPowMode of the subsweep (sac_local.h).
#pragma once

#include "sac_local.h"

// Phase INIT: reading, valid flag and error word cleared.
void sac_InitPowerBridge();
// Phase STARTUP: the earliest power start is time zero.
void sac_StartupPowerBridge();
// Runs POW subsweep `hSub` (newStart: the sweep starts afresh) until it
// completes, is stopped (SAC_EV_STOP) or is held (SAC_EV_HOLD); the stop and
// hold events are consumed.
sac_RunResult sac_RunPowSubsweep(SAC_SUBSWEEP hSub, bool newStart);
// Ends a held POW subsweep when the list is stopped from hold.
void sac_EndHeldPowSubsweep(SAC_SUBSWEEP hSub);
