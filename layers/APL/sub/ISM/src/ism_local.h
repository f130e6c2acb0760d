// ism_local.h - helpers shared inside the notification service.
#pragma once

#include <array>

#include "ism.h"

// Asserts the success of a kernel call.
void ism_CheckStatus(int status);

// Where a dispatch hands its reports: the four subscribers' handlers in
// ISM_SUBSYSTEM order and the window manager's update pass; and the
// subscribers' start in "ISM_TASK" (ISC, IDC, IMC, UIM in this order).
struct ism_DISPATCH_TARGETS {
  std::array<void (*)(ISM_REPORT_SET), ISM_NR_OF_SUBSYSTEMS> subscribers;
  void (*update)();
  void (*startSubscribers)();
};
// The sub's own tests put recorders in place of the real targets; null
// restores them.
void ism_SetDispatchTargets(const ism_DISPATCH_TARGETS* pTargets);

// Runs the targets' subscriber start ("ISM_TASK", before its loop).
void ism_StartSubscriberTargets();
// Waits for the frame the last update pass asked for, if it has not come
// yet ("ISM_TASK", after a burst, without "ISM_Sema").
void ism_WaitForScreen();

// Phase parts of the modules (from ISM_Init).
void ism_InitReports();
void ism_InitTimers();
void ism_InitKeys();
