// ism_local.h - helpers shared inside the notification service.
#pragma once

#include <array>

#include "ism.h"

// Asserts the success of a kernel call.
void ism_CheckStatus(int status);

// Where a dispatch hands its reports: the four subscribers' handlers in
// ISM_SUBSYSTEM order and the window manager's update pass.
struct ism_DISPATCH_TARGETS {
  std::array<void (*)(ISM_REPORT_SET), ISM_NR_OF_SUBSYSTEMS> subscribers;
  void (*update)();
};
// The sub's own tests put recorders in place of the real targets; null
// restores them.
void ism_SetDispatchTargets(const ism_DISPATCH_TARGETS* pTargets);

// Phase parts of the modules (from ISM_Init).
void ism_InitReports();
void ism_InitTimers();
void ism_InitKeys();
