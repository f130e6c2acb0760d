// krn.h - the real-time kernel as the firmware sees it.
//
// This is the only kernel header firmware code includes. Behind it runs our
// hosted kernel: every task and every high-level interrupt routine (HISR) is
// a kernel thread (a user-space context of one host thread), and exactly one
// of them holds the single "processor" at a time. Priority 0 is most urgent;
// HISRs run before any task; equal priorities run first in, first out, with
// time slices where a task has one. A running thread cannot be stopped
// between two instructions, so pre-emption takes effect at its next kernel
// call: every KRN_ call is a scheduling point.
//
// Control blocks belong to the caller (usually static memory of a sub) and
// must stay in place while the object exists. The kernel keeps its own
// bookkeeping behind the block's `pKernel` field; the other fields are
// public read-only views the firmware may inspect. Creating an object on a
// block that holds a live object of the same kind: KRN_INVALID_OPERATION.
//
// Contexts: a task; a HISR; the timer context (the tick and the routines of
// application timers); the initialisation (the start hook); an outside
// thread. Only a task after the initialisation may wait: a call with a
// suspension other than KRN_NO_SUSPEND from any other context returns
// KRN_INVALID_SUSPEND at once and does nothing, even when it could have been
// served. A non-kernel thread that calls a KRN_ function without holding the
// processor takes it for the call's duration (see KRN_EnterFromOutside).
//
// Time slices apply to pre-emptive tasks only: when a task's slice is used
// up and another task of its priority is ready, it goes behind it; a task
// running with pre-emption disabled keeps the processor until it blocks,
// sleeps, yields or enables pre-emption (HISRs still run before it).
//
// Two clocks, chosen before the kernel starts (KRN_SelectClock): real time,
// where the 20 ms tick follows the host's steady clock, and virtual time, where
// time stands still while any thread is ready and jumps straight to the next
// deadline once every thread is blocked (see testing/krn_testing.h).
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Basic types and status codes

using STATUS = std::int32_t;
using UNSIGNED = std::uint32_t;
using OPTION = std::uint32_t;

inline constexpr STATUS KRN_SUCCESS = 0;
inline constexpr STATUS KRN_NO_MEMORY = -32;
inline constexpr STATUS KRN_NOT_PRESENT = -36;
inline constexpr STATUS KRN_PIPE_EMPTY = -40;
inline constexpr STATUS KRN_PIPE_FULL = -41;
inline constexpr STATUS KRN_TIMEOUT = -50;
inline constexpr STATUS KRN_UNAVAILABLE = -51;
// Failures the firmware never expects; they report misuse of the kernel.
inline constexpr STATUS KRN_INVALID_POINTER = -60;    // null or unknown block
inline constexpr STATUS KRN_INVALID_OPERATION = -61;  // wrong state or context
inline constexpr STATUS KRN_INVALID_SUSPEND = -62;    // waiting where no wait is allowed
inline constexpr STATUS KRN_INVALID_SIZE = -63;       // size or message size out of range
inline constexpr STATUS KRN_INVALID_PRIORITY = -64;
inline constexpr STATUS KRN_NOT_DISABLED = -65;       // deleting an enabled timer
inline constexpr STATUS KRN_OBJECT_DELETED = -66;     // the object a task waited on was deleted

// Suspension: no wait, wait without limit, or a number of 20 ms ticks.
inline constexpr UNSIGNED KRN_NO_SUSPEND = 0;
inline constexpr UNSIGNED KRN_SUSPEND = 0xFFFFFFFFu;  // -1

// Order in which waiters resume.
inline constexpr OPTION KRN_FIFO = 6;
inline constexpr OPTION KRN_PRIORITY = 11;

// Task options.
inline constexpr OPTION KRN_DISABLE_PREEMPT = 8;
inline constexpr OPTION KRN_ENABLE_PREEMPT = 10;
inline constexpr OPTION KRN_START = 12;
inline constexpr OPTION KRN_NO_START = 13;

// Event-group operations.
inline constexpr OPTION KRN_OR = 0;
inline constexpr OPTION KRN_OR_CONSUME = 1;
inline constexpr OPTION KRN_AND = 2;
inline constexpr OPTION KRN_AND_CONSUME = 3;

// Pipe message kinds.
inline constexpr OPTION KRN_FIXED_SIZE = 7;
inline constexpr OPTION KRN_VARIABLE_SIZE = 13;

// Timer enable option: the firmware's CONTROL_TYPE values ENABLE and DISABLE.
inline constexpr OPTION KRN_DISABLE_TIMER = 4;
inline constexpr OPTION KRN_ENABLE_TIMER = 5;

// Interrupt levels. Any level above KRN_TICK_LEVEL - 1 holds off the tick.
inline constexpr int KRN_ENABLE_INTERRUPTS = 0;
inline constexpr int KRN_TICK_LEVEL = 245;
inline constexpr int KRN_DISABLE_INTERRUPTS = 255;

// Initialisation state (KRN_Initialize_State).
inline constexpr int KRN_NOT_INITIALIZED = 0;
inline constexpr int KRN_IN_INITIALIZE = 1;
inline constexpr int KRN_END_INITIALIZE = 2;

inline constexpr UNSIGNED KRN_TICK_MS = 20;          // length of one tick
inline constexpr UNSIGNED KRN_TICKS_PER_SECOND = 50;
inline constexpr UNSIGNED KRN_START_DELAY_MS = 500;  // from the start hook's return to the first tick
inline constexpr int KRN_MAX_NAME = 8;               // characters of an object name

// The 32-bit event flags of an event group.
using KRN_EVENT_FLAGS = UNSIGNED;

// ---------------------------------------------------------------------------
// Control blocks (caller-owned)

struct KRN_TASK {
  char name[KRN_MAX_NAME + 1];  // terminated copy of the name, at most 8 characters
  void* pStackStart;            // the firmware stack block given at creation
  void* pStackEnd;              // one past its last byte
  UNSIGNED stackSize;
  UNSIGNED appField1;  // free for the task's owner (the task manager keeps its id here);
  UNSIGNED appField2;  // the kernel never writes either, so they may be set before creation
  void* pKernel;
};

struct KRN_HISR {
  char name[KRN_MAX_NAME + 1];
  void* pStackStart;
  void* pStackEnd;
  UNSIGNED stackSize;
  void* pKernel;
};

struct KRN_EVENT_GROUP {
  char name[KRN_MAX_NAME + 1];
  void* pKernel;
};

struct KRN_SEMAPHORE {
  char name[KRN_MAX_NAME + 1];
  UNSIGNED count;  // the current count, readable at any time
  void* pKernel;
};

struct KRN_PIPE {
  char name[KRN_MAX_NAME + 1];
  void* pKernel;
};

struct KRN_MEMORY_POOL {
  char name[KRN_MAX_NAME + 1];
  void* pStart;         // the caller's area
  UNSIGNED poolSize;
  UNSIGNED available;   // bytes not handed out (block overhead included)
  void* pKernel;
};

struct KRN_TIMER {
  char name[KRN_MAX_NAME + 1];
  void* pKernel;
};

// Exclusion record between tasks (KRN_Protect / KRN_Unprotect). Needs no
// creation: a zeroed record is free.
struct KRN_PROTECT {
  void* pOwner;   // the holder's KRN_TASK (a kernel-internal record for other contexts), or null
  void* pKernel;
};

using KRN_TASK_ENTRY = void (*)(UNSIGNED argc, void* argv);
using KRN_HISR_ENTRY = void (*)();
using KRN_TIMER_ROUTINE = void (*)(UNSIGNED id);
using KRN_INIT_HOOK = void (*)(void* pFirstAvailableMemory);
using KRN_ERROR_HOOK = void (*)(int errorCode);

// Error codes passed to the kernel error hook.
inline constexpr int KRN_ERROR_TIMER_HISR = 1;    // creating the tick routine failed
inline constexpr int KRN_ERROR_TIMER_TASK = 2;    // creating the processor's host thread failed
inline constexpr int KRN_ERROR_STACK = 3;         // the running task overflowed its stack
inline constexpr int KRN_ERROR_INTERRUPT = 4;     // unhandled interrupt

// ---------------------------------------------------------------------------
// Tasks

// Creates a task with the firmware stack block `pStack` of `stackSize`
// bytes. `priority` 0 is most urgent; `timeSlice` is in ticks (0: none).
// With KRN_START the task is ready at once; tasks created while the start
// hook runs get the processor only after the hook has returned.
STATUS KRN_CreateTask(KRN_TASK* pTask, const char* name, KRN_TASK_ENTRY entry, UNSIGNED argc,
                      void* argv, void* pStack, UNSIGNED stackSize, OPTION priority,
                      UNSIGNED timeSlice, OPTION preempt, OPTION autoStart);
// A task whose entry returns is finished: it never runs again until reset.
// Puts a finished or terminated task back to the start of its entry with new
// arguments (priority and pre-emption stay as they are); it stays suspended
// until KRN_ResumeTask. An active task: KRN_INVALID_OPERATION.
STATUS KRN_ResetTask(KRN_TASK* pTask, UNSIGNED argc, void* argv);
// Ends a suspension (also the one of KRN_NO_START and of a reset); a task
// that is not suspended: KRN_INVALID_OPERATION.
STATUS KRN_ResumeTask(KRN_TASK* pTask);
// Suspends a task until KRN_ResumeTask; a wait it is in goes on meanwhile
// and may end, but the task runs only once resumed.
STATUS KRN_SuspendTask(KRN_TASK* pTask);
// Stops a task for good (until reset), taking it out of any wait and giving
// back the protection records it holds. A task may terminate itself (the
// call does not return). A finished or terminated task: KRN_SUCCESS.
// A thread cannot be stopped in the middle of arbitrary code, so the
// task's thread stays parked in the kernel call it was in; reset, delete and
// KRN_Shutdown unwind it (destructors of its frames run then, and kernel
// calls they make do nothing).
STATUS KRN_TerminateTask(KRN_TASK* pTask);
// Removes a finished or terminated task from the kernel and ends its
// thread; an active task: KRN_INVALID_OPERATION.
STATUS KRN_DeleteTask(KRN_TASK* pTask);
// The most stack, in bytes, the task's code has used since its thread
// started: the task runs on a host stack of its own, not on its firmware
// stack block, so a fill pattern in that block tells nothing of its use.
// Measured from the pages the host gave the stack, to the word; 0 for an
// unknown task or one never run.
UNSIGNED KRN_TaskStackUsed(KRN_TASK* pTask);
// Returns the old priority (0 for an unknown task). A ready task goes to the
// back of its new priority.
OPTION KRN_ChangePriority(KRN_TASK* pTask, OPTION newPriority);
// Changes the running task's pre-emption; returns the old setting (0 outside
// a task or for an unknown option).
OPTION KRN_ChangePreemption(OPTION preempt);
// Sleeps `ticks` ticks; 0 only gives the processor to ready tasks of the
// same priority.
void KRN_Sleep(UNSIGNED ticks);
// The running task, or null in HISR, timer and initialisation context.
KRN_TASK* KRN_CurrentTask();
UNSIGNED KRN_EstablishedTasks();
// Fills `list` with at most `maximum` tasks in creation order; returns the count.
UNSIGNED KRN_TaskPointers(KRN_TASK** list, UNSIGNED maximum);

// ---------------------------------------------------------------------------
// High-level interrupt routines

// `priority` 0 (most urgent) to 2. The entry runs to completion each time the
// routine is activated, before any task runs; it must not wait.
STATUS KRN_CreateHisr(KRN_HISR* pHisr, const char* name, KRN_HISR_ENTRY entry, OPTION priority,
                      void* pStack, UNSIGNED stackSize);
STATUS KRN_ActivateHisr(KRN_HISR* pHisr);

// ---------------------------------------------------------------------------
// Event groups

STATUS KRN_CreateEventGroup(KRN_EVENT_GROUP* pGroup, const char* name);
// Waiters of a deleted group resume with KRN_OBJECT_DELETED.
STATUS KRN_DeleteEventGroup(KRN_EVENT_GROUP* pGroup);
// KRN_OR sets the bits of `flags`; KRN_AND keeps only the bits of `flags`.
STATUS KRN_SetEvents(KRN_EVENT_GROUP* pGroup, KRN_EVENT_FLAGS flags, OPTION operation);
// KRN_OR: any requested bit, KRN_AND: all of them. `*pRetrieved` gets the
// requested bits that are set; the _CONSUME forms clear exactly those.
// Waiters are served in arrival order, and each consumption is seen by the
// next waiter, so one set bit wakes exactly one consuming waiter. Without
// the bits and with KRN_NO_SUSPEND: KRN_NOT_PRESENT; at the end of the
// wait: KRN_TIMEOUT.
STATUS KRN_GetEvents(KRN_EVENT_GROUP* pGroup, KRN_EVENT_FLAGS requested, OPTION operation,
                     KRN_EVENT_FLAGS* pRetrieved, UNSIGNED suspend);
STATUS KRN_EventGroupInformation(KRN_EVENT_GROUP* pGroup, char* pName, KRN_EVENT_FLAGS* pFlags,
                                 UNSIGNED* pTasksWaiting, KRN_TASK** pFirstTask);

// ---------------------------------------------------------------------------
// Counting semaphores

STATUS KRN_CreateSemaphore(KRN_SEMAPHORE* pSemaphore, const char* name, UNSIGNED initialCount,
                           OPTION suspendType);
// Count 0 and KRN_NO_SUSPEND: KRN_UNAVAILABLE; at the end of the wait: KRN_TIMEOUT.
STATUS KRN_ObtainSemaphore(KRN_SEMAPHORE* pSemaphore, UNSIGNED suspend);
STATUS KRN_ReleaseSemaphore(KRN_SEMAPHORE* pSemaphore);

// ---------------------------------------------------------------------------
// Pipes

// A pipe over the caller's buffer of `pipeSize` bytes. Fixed-size pipes hold
// exactly pipeSize / messageSize messages of messageSize bytes; variable-size
// pipes hold messages of 1 to messageSize bytes whose lengths add up to at
// most pipeSize. Senders and receivers wait in `suspendType` order; a later
// sender never overtakes a waiting one.
STATUS KRN_CreatePipe(KRN_PIPE* pPipe, const char* name, void* pStart, UNSIGNED pipeSize,
                      OPTION messageType, UNSIGNED messageSize, OPTION suspendType);
// `size` must be messageSize (fixed) or 1 to messageSize (variable), else
// KRN_INVALID_SIZE. Full and KRN_NO_SUSPEND: KRN_PIPE_FULL; at the end of
// the wait: KRN_TIMEOUT.
STATUS KRN_SendToPipe(KRN_PIPE* pPipe, const void* pMessage, UNSIGNED size, UNSIGNED suspend);
// `size` (the buffer) must be at least messageSize, else KRN_INVALID_SIZE.
// Empty and KRN_NO_SUSPEND: KRN_PIPE_EMPTY; at the end of the wait: KRN_TIMEOUT.
STATUS KRN_ReceiveFromPipe(KRN_PIPE* pPipe, void* pMessage, UNSIGNED size, UNSIGNED* pActualSize,
                           UNSIGNED suspend);
STATUS KRN_PipeInformation(KRN_PIPE* pPipe, char* pName, void** pStart, UNSIGNED* pPipeSize,
                           UNSIGNED* pAvailable, UNSIGNED* pMessages, OPTION* pMessageType,
                           UNSIGNED* pMessageSize, OPTION* pSuspendType, UNSIGNED* pTasksWaiting,
                           KRN_TASK** pFirstTask);

// ---------------------------------------------------------------------------
// Dynamic memory pools

// A pool over the caller's area; blocks handed out lie inside it. Each block
// costs a small fixed overhead (KRN_POOL_BLOCK_OVERHEAD) besides its size
// rounded up to KRN_POOL_ALIGNMENT (first fit from the low end; freed
// blocks merge with free neighbours). So a pool of N bytes (N a multiple of
// KRN_POOL_ALIGNMENT, at an aligned address) holds k blocks of size s exactly
// when k * (s rounded up + KRN_POOL_BLOCK_OVERHEAD) <= N.
// Areas of two pools do not overlap, except that an area may lie inside one
// live block of another pool (a pool carved from a larger one).
inline constexpr UNSIGNED KRN_POOL_BLOCK_OVERHEAD = 16;
inline constexpr UNSIGNED KRN_POOL_ALIGNMENT = 8;
STATUS KRN_CreateMemoryPool(KRN_MEMORY_POOL* pPool, const char* name, void* pStart,
                            UNSIGNED poolSize, UNSIGNED minAllocation, OPTION suspendType);
// A request that fits is served at once; waiters are served in the pool's
// order when memory is freed, as long as the first of them fits. Size 0 or
// more than the pool can ever hold: KRN_INVALID_SIZE. No room and
// KRN_NO_SUSPEND: KRN_NO_MEMORY; at the end of the wait: KRN_TIMEOUT.
STATUS KRN_AllocateMemory(KRN_MEMORY_POOL* pPool, void** ppMemory, UNSIGNED size, UNSIGNED suspend);
// A pointer that is not a live block: KRN_INVALID_POINTER.
STATUS KRN_DeallocateMemory(void* pMemory);

// ---------------------------------------------------------------------------
// Application timers. Routines run outside any task (KRN_CurrentTask is
// null) and must not wait.

// First expiry `initialTicks` (at least 1) ticks after it is enabled, then
// every `rescheduleTicks` (0: once). Timers due at one tick run in the order
// they were armed; a routine may disable its own timer.
STATUS KRN_CreateTimer(KRN_TIMER* pTimer, const char* name, KRN_TIMER_ROUTINE routine, UNSIGNED id,
                       UNSIGNED initialTicks, UNSIGNED rescheduleTicks, OPTION enable);
// Re-arms a disabled timer; an enabled one: KRN_NOT_DISABLED.
STATUS KRN_ResetTimer(KRN_TIMER* pTimer, KRN_TIMER_ROUTINE routine, UNSIGNED initialTicks,
                      UNSIGNED rescheduleTicks, OPTION enable);
// Enabling a disabled (or expired one-shot) timer starts it afresh with its
// initial ticks; enabling an enabled one changes nothing.
STATUS KRN_ControlTimer(KRN_TIMER* pTimer, OPTION enable);
// Deletes a disabled timer; an enabled one: KRN_NOT_DISABLED.
STATUS KRN_DeleteTimer(KRN_TIMER* pTimer);

// ---------------------------------------------------------------------------
// Clock, interrupts, protection

UNSIGNED KRN_RetrieveClock();           // ticks since the kernel started
UNSIGNED KRN_RetrieveTimeOfDayTicks();  // a second tick counter that can be set
void KRN_SetTimeOfDayTicks(UNSIGNED ticks);

// Sets the interrupt level and returns the old one. The level is global, not
// per task. Any level above 0 holds off HISRs and the tick (activations and
// ticks wait and run when it drops to 0); a tick that comes while the level
// is above KRN_TICK_LEVEL - 1 is lost: the clock does not count it and
// timers do not see it. So a task that halts at KRN_DISABLE_INTERRUPTS
// freezes time and HISRs.
int KRN_ControlInterrupts(int newLevel);

// Takes the protection record, waiting while another task holds it. The
// holder may take it again (each take needs its KRN_Unprotect). HISR, timer,
// initialisation and outside contexts never wait: they take a free record
// and pass a held one at once (its holder cannot run meanwhile).
void KRN_Protect(KRN_PROTECT* pProtect);
// Gives back the protection record the calling thread took last.
void KRN_Unprotect();

// ---------------------------------------------------------------------------
// Start, initialisation state, errors

int KRN_GetInitializeState();
#define KRN_Initialize_State (KRN_GetInitializeState())

// The kernel's clocks (see the top of this file).
enum class KRN_CLOCK { REAL_TIME, VIRTUAL_TIME };
void KRN_SelectClock(KRN_CLOCK clock);
// The clock chosen: the one the kernel runs on once started. No scheduling
// point, so a task may ask at any moment without changing what runs when.
KRN_CLOCK KRN_GetClock();

// The firmware's start hook, defined by the firmware's SYS layer.
void SYS_ApplicationInitialize(void* pFirstAvailableMemory);

// Initialises the kernel, runs `hook` in the caller's thread with the state
// KRN_IN_INITIALIZE, sets KRN_END_INITIALIZE, lets the created tasks run and,
// 500 ms later, starts the 20 ms tick. Returns to the caller, which from then
// on is an outside thread (see KRN_EnterFromOutside). On failure the process
// ends. The argument list is kept for the firmware (KRN_GetArguments).
void KRN_StartKernel(int argc, char** argv, KRN_INIT_HOOK hook = SYS_ApplicationInitialize);
void KRN_GetArguments(int* pArgc, char*** pArgv);

// Takes the processor (waiting for the running thread's next kernel call),
// stops every kernel thread and joins it, and clears all kernel state (the
// clock choice goes back to REAL_TIME); the kernel can then be started
// again. Called by an outside thread (the program's end, a test's end); from
// a kernel thread it does nothing.
void KRN_Shutdown();

// Installs the handler of fatal kernel errors; it must not return.
void KRN_SetErrorHook(KRN_ERROR_HOOK hook);

// The debug monitor: not available in this system; says so and returns.
void KRN_DebugMonitor();

// ---------------------------------------------------------------------------
// Outside threads (the window thread of the desktop program, a test).
// While an outside thread holds the processor no kernel thread runs, so it
// may read and write the memory it shares with the firmware. It must not wait
// while holding it. It gets the processor at the running thread's next kernel
// call (at once when every kernel thread is blocked), ahead of everything and
// whatever the interrupt level. Calls nest within one thread; from a kernel
// thread they do nothing. These calls are for host code, never for firmware.

void KRN_EnterFromOutside();
void KRN_LeaveFromOutside();

class KRN_OutsideSection {
 public:
  KRN_OutsideSection() { KRN_EnterFromOutside(); }
  ~KRN_OutsideSection() { KRN_LeaveFromOutside(); }
  KRN_OutsideSection(const KRN_OutsideSection&) = delete;
  KRN_OutsideSection& operator=(const KRN_OutsideSection&) = delete;
};
