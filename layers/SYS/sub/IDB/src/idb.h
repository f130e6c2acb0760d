// idb.h - assertions and diagnostic trace output.
//
// A failed assertion is the firmware's only reaction to a broken
// precondition, an exhausted resource or a kernel error: it never returns.
// It keeps "ASSERT: (<file>, <line>): <text>\r" in a ring of the last 16
// messages (a remote command reads them with IDB_GetNextMessage), writes it
// to the host's text output (host_text.h), checks every task's firmware
// stack for overflow, and then stops the firmware:
//
//  - exit-on-assertion flag set: every message of this failure is also
//    written to stderr, one per line; on a console (standard input and
//    stderr both terminals) the process waits for a key; then it ends with
//    exit code 1. Without a console (a test, whose stderr is captured, a
//    pipe, the desktop program) nobody could answer, so it ends at once.
//  - flag clear: the message is shown on the LCD (in colour 41 on colour
//    40, from the middle line down) and the firmware halts: the asserting
//    task suspends every other task and then itself, with interrupts
//    locked, so no firmware thread runs again while host threads (the
//    window, a test) still can.
//    Outside a task (in the kernel's start hook, a HISR, a timer routine or
//    a host thread) there is no task to halt; the process then ends as if
//    the flag were set.
//
// Before IDB_Init has ever run (a unit test of a library sub that never
// starts the firmware) the sub behaves as after IDB_Init except that the
// exit-on-assertion flag is set: a failed assertion writes its line to
// stderr and ends the process with exit code 1 (at once: a death test
// captures stderr), so a death test can match the assertion text:
//     EXPECT_EXIT(Call(), testing::ExitedWithCode(1), "t.milliseconds < 1000");
// IDB_Init (run by every firmware start) clears the flag; a test that boots
// the firmware and expects an assertion calls IDB_SetExitOnAssertion(1)
// after the start.
//
// Trace lines "TRACE:(<file>,L <line>): <text>" pass a filter per output
// kind that suppresses everything after IDB_Init; the test tool opens it
// per layer, sub and user bit.
#pragma once

#include <cstdint>

#include "krn.h"
#include "kvx_types.h"

// Reports a failed assertion with the source location and a formatted text;
// never returns.
[[noreturn]] void IDB_AssertFailed(const char* pSourcePath, int line, const char* pFormat, ...)
    __attribute__((format(printf, 3, 4)));

// Precondition check: the condition's own text is the message.
#define IDB_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : IDB_AssertFailed(__FILE__, __LINE__, "%s", #condition))

// Precondition check with a message of its own ("error allocating ...").
#define IDB_ASSERT_MSG(condition, ...) \
  ((condition) ? static_cast<void>(0) : IDB_AssertFailed(__FILE__, __LINE__, __VA_ARGS__))

// Unconditional fatal error with a message.
#define IDB_FATAL(...) IDB_AssertFailed(__FILE__, __LINE__, __VA_ARGS__)

// Stops the firmware as a failed assertion does, without a message (the
// kernel's error hook for codes it has no text for).
[[noreturn]] void IDB_StopFirmware();

// Sets (non-zero) or clears the exit-on-assertion flag.
void IDB_SetExitOnAssertion(std::uint8_t flag);

// The text of the failed assertion that halted the firmware (without its
// CR), or null while the firmware has not halted. Host code reads it at the
// exit, holding the processor.
const char* IDB_GetHaltMessage();

// Test-tool mode (the test tool's start): a failed assertion in `pTestTask`
// (null: none) ends only the command that task runs: after the message has
// been kept and written, interrupts are unlocked, `pOnAbort` runs in that
// task (it tells the interpreter) and the task is parked for good. A failed
// assertion anywhere else ends the process with exit code 1 after its
// message, whatever the exit-on-assertion flag: a halted run would never end.
void IDB_EnterTestToolMode(KRN_TASK* pTestTask, void (*pOnAbort)());

// ---------------------------------------------------------------------------
// Message ring

inline constexpr int IDB_NR_OF_MESSAGES = 16;
inline constexpr int IDB_MESSAGE_SIZE = 150;  // 149 characters and the terminator

// Copies the oldest message still in the ring into `pBuffer` (at least
// IDB_MESSAGE_SIZE bytes) and removes it; an empty ring yields "". Called
// until it yields "", it returns every message, oldest first.
void IDB_GetNextMessage(char* pBuffer);

// ---------------------------------------------------------------------------
// Trace output

// Bits 12-15 the layer code, bits 8-11 the sub code, bits 0-7 a user field u:
// with v = (u + 16) mod 256 the field selects v >> 4 bits from bit v & 15 of
// the (layer, sub) user byte (u 0 to 7: bit u alone).
using IDB_TRACE_CODE = std::uint16_t;

// The two output kinds, each with its own filter. Other values are accepted
// by the filter controls and change nothing.
enum IDB_OUTPUT_KIND : std::uint8_t {
  IDB_TRACE = 0,
  IDB_SIGNAL = 1,
};
inline constexpr int IDB_NR_OF_OUTPUT_KINDS = 2;

// Output devices the test tool can name; choosing one has no effect here.
enum class IDB_OUTPUT_DEVICE : std::uint8_t {
  PRINTF = 1,
  DEBUGGERWIN = 2,
  SERIAL = 3,
  LOGFILE = 4,
  TESTTOOL = 5,
};

inline constexpr int IDB_TRACE_BUFFER_SIZE = 152;

// Remembers the source location of the next trace line.
void IDB_SetTraceLocation(const char* pSourcePath, int line);
// Writes "TRACE:(<file>,L <line>): " and the formatted text to the host
// output when the IDB_TRACE filter lets `code` pass.
void IDB_Trace(IDB_TRACE_CODE code, const char* pFormat, ...) __attribute__((format(printf, 2, 3)));
// Writes the formatted text alone, unfiltered, to the host output.
void IDB_Print(const char* pFormat, ...) __attribute__((format(printf, 1, 2)));

// A trace line with the caller's source location.
#define IDB_TRACE_LINE(code, ...) \
  (IDB_SetTraceLocation(__FILE__, __LINE__), IDB_Trace((code), __VA_ARGS__))

// Filter controls: DISABLE suppresses, ENABLE lets pass; any other control
// writes the trace line "Illegal control" (code 0x0300) and changes nothing.
// The layer of `code`:
void IDB_ControlLayerOutput(IDB_TRACE_CODE code, CONTROL_TYPE control, IDB_OUTPUT_KIND kind);
// The sub of `code` within its layer:
void IDB_ControlSubsystemOutput(IDB_TRACE_CODE code, CONTROL_TYPE control, IDB_OUTPUT_KIND kind);
// The bits of the (layer, sub) user byte that the user field of `code`
// selects; asserts "userDefinedField <= 0x17".
void IDB_ControlUserOutput(IDB_TRACE_CODE code, CONTROL_TYPE control, IDB_OUTPUT_KIND kind);

// Test-tool output selections; they do nothing in this system.
void IDB_SetupStdOutput(IDB_OUTPUT_DEVICE device);
void IDB_ResetStdOutput();

// Registers the test menu "IDB"; returns 0.
int IDB_RegisterTestMenu();
