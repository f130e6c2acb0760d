// host_files_testing.h - failures of the host-file steps on demand, for
// the tests of the stores above them: a full disk, a read-only folder or
// an input/output error that no file mode can make for every user (root
// reads and writes through any mode).
#pragma once

#include <string>

namespace host_files_testing {

// The steps of HOST_ReplaceFile and HOST_ReadWholeFile.
enum class Step : int {
  kOpen,        // opening the file to read
  kRead,        // reading it
  kCreate,      // creating the temporary
  kWrite,       // writing the temporary
  kSync,        // bringing the temporary to the disk
  kClose,       // closing the temporary
  kRename,      // renaming it over the target
  kSyncFolder,  // bringing the folder to the disk
  kCount
};

// The next time `step` runs on a path that ends with `pathEnd` (any path
// when empty), it fails with `error` (an errno value) instead of calling
// the system; once.
void FailNext(Step step, int error, const std::string& pathEnd = {});
// No failure pending.
void Reset();

}  // namespace host_files_testing
