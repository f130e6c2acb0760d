// idb_local.h - helpers shared by the files of the IDB sub.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "idb.h"

// The part of a source path after its last backslash, else after its last
// slash, else the whole path ("" for none).
const char* idb_FileName(const char* pSourcePath);

// Builds "ASSERT: (<file>, <line>): <text>\r" into `pBuffer`, cut to fit
// `size` bytes but always ending with the carriage return.
void idb_FormatAssertText(char* pBuffer, std::size_t size, const char* pSourcePath, int line,
                          const char* pFormat, va_list args);

// Message ring: stores a copy of `pText` (cut to 149 characters) at the
// write position and advances it; empties the ring.
void idb_StoreMessage(const char* pText);
void idb_ResetRing();

// Trace filters: whether `code` passes the filter of `kind`; all output
// suppressed again.
bool idb_TracePasses(IDB_TRACE_CODE code, IDB_OUTPUT_KIND kind);
void idb_ResetFilters();

// Trace location and buffers back to their initial state.
void idb_ResetTrace();

// Exit-on-assertion flag and assertion buffer back to the state of
// IDB_Init (flag clear).
void idb_ResetAssert();
// The mode of a program that is not the test tool (INIT keeps the test
// tool's mode, entered before it): for tests that ran the test tool before
// in the same process.
void idb_LeaveTestToolMode();

// Locks interrupts and the tick while a shared buffer is filled; returns the
// level to restore. Without a running kernel there is nothing to lock.
int idb_LockInterrupts();
void idb_RestoreInterrupts(int level);
