// ism.h - the notification service of the application layer.
//
// A setting or state that can be observed owns a report (0 to 127). Whoever
// changes it notifies the report; the task "ISM_TASK" later hands the
// accumulated reports to the four subscribers, each through its mask, and
// then lets the window manager repaint once. ISM also owns the
// application-wide semaphore "ISM_Sema", eight application timers that
// count in 200 ms steps, the forwarding of key events to the user interface
// and the message boxes of the application state.
#pragma once

#include <array>
#include <cstdint>

#include "kbm.h"

// ---------------------------------------------------------------------------
// Reports and report sets

using ISM_REPORT = std::uint8_t;
inline constexpr ISM_REPORT ISM_NO_REPORT = 255;  // what a module keeps before allocating
inline constexpr std::uint32_t ISM_NR_OF_REPORTS = 128;

// 128 bits: report r is bit (r mod 32) of word (r / 32). Passed by value.
struct ISM_REPORT_SET {
  std::array<std::uint32_t, 4> words;
};

// The set holding only r; r must be below 128.
ISM_REPORT_SET ISM_MakeReportSet(ISM_REPORT r);
void ISM_ClearReportSet(ISM_REPORT_SET* pSet);
void ISM_CopyReportSet(ISM_REPORT_SET* pDest, const ISM_REPORT_SET* pSrc);
ISM_REPORT_SET ISM_JoinReportSets(ISM_REPORT_SET a, ISM_REPORT_SET b);
ISM_REPORT_SET ISM_IntersectReportSets(ISM_REPORT_SET a, ISM_REPORT_SET b);
ISM_REPORT_SET ISM_InvertReportSet(ISM_REPORT_SET a);
bool ISM_ReportSetsIntersect(ISM_REPORT_SET a, ISM_REPORT_SET b);
bool ISM_ReportSetsEqual(ISM_REPORT_SET a, ISM_REPORT_SET b);
bool ISM_IsReportSetEmpty(ISM_REPORT_SET a);

// A free report, searched from where the last search ended (freed numbers
// come back only after the cursor has gone round). All 128 taken is fatal.
ISM_REPORT ISM_AllocateReport();
void ISM_FreeReport(ISM_REPORT r);

// Adds r to the pending set and wakes "ISM_TASK". Writers call it after
// storing the new value.
void ISM_Notify(ISM_REPORT r);
// True while no notified report waits for a dispatch.
bool ISM_IsPendingSetEmpty();

// The subscribers, in dispatch order.
enum ISM_SUBSYSTEM : std::uint8_t {
  ISM_SUBSYSTEM_IMC = 0,
  ISM_SUBSYSTEM_ISC = 1,
  ISM_SUBSYSTEM_IDC = 2,
  ISM_SUBSYSTEM_UIM = 3,
};
inline constexpr std::uint8_t ISM_NR_OF_SUBSYSTEMS = 4;

// Subscribe ORs the set into the mask, SetSubscription replaces the mask;
// both wake "ISM_TASK" when reports are pending, so that they reach the new
// subscriber. Unsubscribe clears the set's bits from the mask.
void ISM_Subscribe(ISM_SUBSYSTEM subsystem, ISM_REPORT_SET set);
void ISM_SetSubscription(ISM_SUBSYSTEM subsystem, ISM_REPORT_SET set);
void ISM_Unsubscribe(ISM_SUBSYSTEM subsystem, ISM_REPORT_SET set);

// Called once after the next dispatch that leaves nothing pending, after
// its update pass.
using ISM_POST_NOTIFY_FUNCTION = void (*)();
void ISM_SetPostNotifyCallback(ISM_POST_NOTIFY_FUNCTION function);

// Has the next update pass repaint every window ("ISM_Sema" held), after
// the reports still pending have been dispatched: a window is painted only
// once its subscriber has brought it to the state it shows.
void ISM_RepaintAllAtNextPass();

// One dispatch of the pending reports; only "ISM_TASK" calls it.
void ISM_DispatchReports();

// ---------------------------------------------------------------------------
// "ISM_Sema", "ISM_EvGr" and "ISM_TASK"

// Every application task holds "ISM_Sema" while it works. Obtain waits
// without time-out; release asserts that the caller holds it.
void ISM_ObtainSemaphore();
void ISM_ReleaseSemaphore();

// Bounded obtain for callers outside the application tasks (the front
// end's calls), which must not wait for a holder that has halted.
enum ISM_OBTAIN_STATUS : std::uint8_t {
  ISM_OBTAINED = 0,     // the caller holds it and must release it
  ISM_NOT_CREATED = 1,  // the layer has not started (test-tool mode): nothing to hold
  ISM_TIMED_OUT = 2,    // another task kept it for `ticks`
};
ISM_OBTAIN_STATUS ISM_ObtainSemaphoreWithin(std::uint32_t ticks);
// 1 while a task holds "ISM_Sema" (host code reads it with the firmware
// parked).
std::uint8_t ISM_IsSemaphoreHeld();

// Event flags of "ISM_EvGr".
inline constexpr std::uint32_t ISM_EV_TIMER_TICK = 1;
inline constexpr std::uint32_t ISM_EV_NOTIFICATION = 2;

void ISM_CreateEventGroup();
void ISM_SetEvents(std::uint32_t flags);
// Waits without time-out until a flag is set, without consuming it.
void ISM_WaitForEvents();
// Takes and clears both flags (waiting if none is set); returns them.
std::uint32_t ISM_RetrieveEvents();
// True when any flag of the group is set.
bool ISM_EventsPending();

// 1 while "ISM_TASK" waits for events, also before its first wait; 0 from
// its wake-up until it has released "ISM_Sema". The front end reads it.
std::uint8_t ISM_IsTaskIdle();

// ---------------------------------------------------------------------------
// Key forwarding

// The user interface's key handler, same form as KBM's key function.
using ISM_KEY_HOOK = KBM_KEY_FUNCTION;

// Installs ISM's key function in key processing: every key event restarts
// the automatic power-off and goes to the hook while it is enabled.
void ISM_RegisterKeyFunction();
void ISM_SetKeyHook(ISM_KEY_HOOK hook);
void ISM_EnableKeyHook();
void ISM_DisableKeyHook();

// ---------------------------------------------------------------------------
// Message boxes of the application state (into the user interface's next
// setup, announced with its setup report)

void ISM_ShowWarmingUpBusy();   // "\n\nWarming up busy"
void ISM_ShowWarmingUpReady();  // "Warming up Ready"
// The service-mode box in service mode, otherwise no box.
void ISM_ShowStateMessage();
// Lets the remote/local state show or remove "Instrument remote controlled.".
void ISM_RegisterRemoteStateHook();

// ---------------------------------------------------------------------------
// Application timers: eight one-shot timers in steps of 200 ms, each
// notifying its report when its period has passed. They share the kernel
// timer "ISM_MTIM", which runs only while one of them runs.

using ISM_TIMER_HANDLE = std::int16_t;  // 0 to 7
inline constexpr ISM_TIMER_HANDLE ISM_NO_TIMER = -1;
inline constexpr std::int16_t ISM_NR_OF_TIMERS = 8;
inline constexpr std::uint32_t ISM_TIMER_STEP_TICKS = 10;  // 200 ms

// Takes a free timer (all eight taken is fatal), stopped, with its period
// (steps of 200 ms, 1 or more) and report.
ISM_TIMER_HANDLE ISM_AllocateTimer(std::uint16_t period, ISM_REPORT report);
void ISM_FreeTimer(ISM_TIMER_HANDLE hTim);
// Reloads the full period and runs the timer.
void ISM_StartTimer(ISM_TIMER_HANDLE hTim);
// The same, with the steps kept to the instrument's clock: when no timer
// runs, the first step ends on the clock's next multiple of 200 ms within
// its second (running timers keep the steps where they are). A timer set
// to the steps until the clock's next second then ends on it.
void ISM_StartTimerOnClockStep(ISM_TIMER_HANDLE hTim);
// A running timer stops; otherwise nothing changes.
void ISM_StopTimer(ISM_TIMER_HANDLE hTim);
// One 200 ms step of every running timer; "ISM_TASK" calls it.
void ISM_TimerTick();

void ISM_CreateMeasTimer();
void ISM_StartMeasTimer();
void ISM_StopMeasTimer();

// Prints "ISM_Timer[%d]=%d, %02d, %02d, %02d, %s" (handle, state, period,
// steps left, report, text) on the debug output; a long text is cut so
// that the line stays within 127 characters.
void ISM_DumpTimer(ISM_TIMER_HANDLE hTim, const char* pText);
