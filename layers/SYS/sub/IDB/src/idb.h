// idb.h - assertions and diagnostic trace output.
//
// A failed assertion is the firmware's only reaction to a broken
// precondition, an exhausted resource or a kernel error: it never returns.
#pragma once

#include <cstdint>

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
