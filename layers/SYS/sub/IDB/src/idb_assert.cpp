// idb_assert.cpp - the failed-assertion path.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "idb.h"

void IDB_AssertFailed(const char* pSourcePath, int line, const char* pFormat, ...) {
  std::fprintf(stderr, "ASSERT: (%s, %d): ", pSourcePath, line);
  va_list args;
  va_start(args, pFormat);
  std::vfprintf(stderr, pFormat, args);
  va_end(args);
  std::fputc('\n', stderr);
  std::exit(1);
}
