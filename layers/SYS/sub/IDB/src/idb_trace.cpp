// idb_trace.cpp - trace lines and prints to the host output.
//
// The trace location and the trace buffer are shared by every task; they
// are filled with interrupts locked so that no HISR or tick can switch to
// another thread halfway.
#include <array>
#include <cstdarg>
#include <cstdio>

#include "host_text.h"
#include "idb_local.h"
#include "krn.h"

namespace {
const char* sTracePath = nullptr;
int sTraceLine = 0;
std::array<char, IDB_TRACE_BUFFER_SIZE> sTraceBuffer{};
}  // namespace

int idb_LockInterrupts() {
  // Before the kernel is initialized the returned level is only a placeholder, which
  // idb_RestoreInterrupts ignores as long as that state lasts.
  if (KRN_Initialize_State == KRN_NOT_INITIALIZED) {
    return KRN_ENABLE_INTERRUPTS;
  }
  return KRN_ControlInterrupts(KRN_DISABLE_INTERRUPTS);
}

void idb_RestoreInterrupts(int level) {
  if (KRN_Initialize_State == KRN_NOT_INITIALIZED) {
    return;
  }
  KRN_ControlInterrupts(level);
}

const char* idb_FileName(const char* pSourcePath) {
  if (pSourcePath == nullptr) {
    return "";
  }
  const char* pName = pSourcePath;
  const char* pBackslash = nullptr;
  const char* pSlash = nullptr;
  for (const char* p = pSourcePath; *p != '\0'; ++p) {
    if (*p == '\\') {
      pBackslash = p;
    } else if (*p == '/') {
      pSlash = p;
    }
  }
  // A backslash wins even when a slash follows it: "a\b/x.c" yields "b/x.c", not "x.c".
  if (pBackslash != nullptr) {
    pName = pBackslash + 1;
  } else if (pSlash != nullptr) {
    pName = pSlash + 1;
  }
  return pName;
}

void idb_ResetTrace() {
  sTracePath = nullptr;
  sTraceLine = 0;
  sTraceBuffer.fill('\0');
}

// Keeps the pointer, not a copy, so the path must outlive every trace line that uses it; a
// __FILE__ literal does. The location stays set until the next call or a reset.
void IDB_SetTraceLocation(const char* pSourcePath, int line) {
  sTracePath = pSourcePath;
  sTraceLine = line;
}

void IDB_Trace(IDB_TRACE_CODE code, const char* pFormat, ...) {
  // Tested before locking, so a suppressed line costs neither a lock nor any formatting.
  if (!idb_TracePasses(code, IDB_TRACE)) {
    return;
  }
  const int level = idb_LockInterrupts();
  const int length = std::snprintf(sTraceBuffer.data(), sTraceBuffer.size(),
                                   "TRACE:(%s,L %d): ", idb_FileName(sTracePath), sTraceLine);
  // snprintf returns the untruncated length, so a prefix of 152 or more was cut and the text is
  // skipped; the unsigned subtraction below would otherwise wrap. "TRACE:(x.c,L 42): " has length
  // 18 and leaves 134 bytes, terminator included.
  if (length >= 0 && static_cast<std::size_t>(length) < sTraceBuffer.size()) {
    va_list args;
    va_start(args, pFormat);
    std::vsnprintf(sTraceBuffer.data() + length, sTraceBuffer.size() - length, pFormat, args);
    va_end(args);
  }
  // Written out before interrupts are restored, because another task's trace or print would
  // overwrite the shared buffer.
  HostOutputText(sTraceBuffer.data());
  idb_RestoreInterrupts(level);
}

void IDB_Print(const char* pFormat, ...) {
  const int level = idb_LockInterrupts();
  va_list args;
  va_start(args, pFormat);
  // Text beyond 151 characters is cut.
  std::vsnprintf(sTraceBuffer.data(), sTraceBuffer.size(), pFormat, args);
  va_end(args);
  HostOutputText(sTraceBuffer.data());
  idb_RestoreInterrupts(level);
}

void IDB_SetupStdOutput(IDB_OUTPUT_DEVICE) {}

void IDB_ResetStdOutput() {}
