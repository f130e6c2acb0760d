// host_files.cpp - whole files read at once, and written through a
// temporary that reaches the disk before it replaces the old file.
#include "host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#include "host_files_testing.h"

namespace {

using host_files_testing::Step;

// The failures a test asked for, per step: the errno value (0 for none)
// and the end of the path it is for.
struct host_FAULT {
  int error = 0;
  std::string pathEnd;
};
std::mutex sFaultsMutex;
std::array<host_FAULT, static_cast<std::size_t>(Step::kCount)> sFaults{};
std::atomic<bool> sAnyFault{false};

int host_TakeFault(Step step, const std::filesystem::path& path) {
  if (!sAnyFault) return 0;
  const std::lock_guard<std::mutex> lock(sFaultsMutex);
  host_FAULT& fault = sFaults[static_cast<std::size_t>(step)];
  const std::string name = path.string();
  if (fault.error == 0 || name.size() < fault.pathEnd.size() ||
      name.compare(name.size() - fault.pathEnd.size(), fault.pathEnd.size(), fault.pathEnd) != 0) {
    return 0;
  }
  return std::exchange(fault.error, 0);
}

// Runs the system call `call` of `step` on `path`, or fails it as a test
// asked.
template <typename Call>
auto host_Do(Step step, const std::filesystem::path& path, Call call) -> decltype(call()) {
  const int error = host_TakeFault(step, path);
  if (error != 0) {
    errno = error;
    return -1;
  }
  return call();
}

// Closes its descriptor unless Close() did so.
class host_Fd {
 public:
  explicit host_Fd(int fd) : mFd(fd) {}
  ~host_Fd() {
    if (mFd >= 0) ::close(mFd);
  }
  host_Fd(const host_Fd&) = delete;
  host_Fd& operator=(const host_Fd&) = delete;
  int Get() const { return mFd; }
  bool IsOpen() const { return mFd >= 0; }
  // The close's own result: on some file systems a write's failure shows
  // only here.
  int Close() {
    const int fd = mFd;
    mFd = -1;
    return ::close(fd);
  }

 private:
  int mFd;
};

std::string host_Reason(int error) {
  if (error == 0) return "it is not a regular file";
  return std::strerror(error);
}

bool host_Fail(std::string* pError, const std::string& text, int error,
               const std::filesystem::path& target, bool targetKept) {
  if (pError != nullptr) {
    *pError = text + ": " + host_Reason(error);
    *pError += targetKept
                   ? "; " + target.string() + " is kept as it was"
                   : "; " + target.string() + " holds the new data, which a power cut may lose";
  }
  return false;
}

bool host_WriteAll(int fd, const std::filesystem::path& path, const std::uint8_t* pData,
                   std::size_t size) {
  while (size > 0) {
    const ssize_t written = host_Do(Step::kWrite, path, [&] { return ::write(fd, pData, size); });
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    pData += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Brings the folder's entries (the rename) to the disk. A folder that
// cannot be synced (EINVAL: its file system has nothing to sync) is done.
int host_SyncFolder(const std::filesystem::path& folder) {
  const host_Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.IsOpen()) return errno;
  if (host_Do(Step::kSyncFolder, folder, [&] { return ::fsync(fd.Get()); }) != 0 &&
      errno != EINVAL) {
    return errno;
  }
  return 0;
}

}  // namespace

namespace host_files_testing {

void FailNext(Step step, int error, const std::string& pathEnd) {
  const std::lock_guard<std::mutex> lock(sFaultsMutex);
  sFaults[static_cast<std::size_t>(step)] = {error, pathEnd};
  sAnyFault = true;
}

void Reset() {
  const std::lock_guard<std::mutex> lock(sFaultsMutex);
  sFaults = {};
  sAnyFault = false;
}

}  // namespace host_files_testing

bool HOST_ReplaceFile(const std::filesystem::path& target, const std::filesystem::path& temporary,
                      const std::uint8_t* pData, std::size_t size, std::string* pError) {
  // No link is followed and a FIFO does not block the open: whatever other
  // than a regular file stands in the temporary's place is not ours to
  // write or remove.
  host_Fd file(host_Do(Step::kCreate, temporary, [&] {
    return ::open(temporary.c_str(),
                  O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  }));
  if (!file.IsOpen())
    return host_Fail(pError, "cannot create " + temporary.string(), errno, target, true);
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return host_Fail(pError, "cannot write " + temporary.string(), 0, target, true);
  }
  // The first step that fails names the failure; the temporary is ours
  // from here on and goes with it.
  int error = 0;
  std::string failed;
  if (!host_WriteAll(file.Get(), temporary, pData, size)) {
    error = errno;
    failed = "cannot write " + temporary.string();
  } else if (host_Do(Step::kSync, temporary, [&] { return ::fsync(file.Get()); }) != 0) {
    error = errno;
    failed = "cannot bring " + temporary.string() + " to the disk";
  }
  if (host_Do(Step::kClose, temporary, [&] { return file.Close(); }) != 0 && error == 0) {
    error = errno;
    failed = "cannot close " + temporary.string();
  }
  if (error == 0 && host_Do(Step::kRename, temporary,
                            [&] { return std::rename(temporary.c_str(), target.c_str()); }) != 0) {
    error = errno;
    failed = "cannot rename " + temporary.string() + " to " + target.string();
  }
  if (error != 0) {
    ::unlink(temporary.c_str());
    return host_Fail(pError, failed, error, target, true);
  }
  const std::filesystem::path folder =
      temporary.has_parent_path() ? temporary.parent_path() : std::filesystem::path(".");
  error = host_SyncFolder(folder);
  if (error != 0) {
    return host_Fail(pError, "cannot bring the folder " + folder.string() + " to the disk", error,
                     target, false);
  }
  return true;
}

HOST_READ_STATUS HOST_ReadWholeFile(const std::filesystem::path& path, std::uint8_t* pData,
                                    std::size_t size, std::string* pError) {
  const auto unreadable = [&](int error) {
    if (pError != nullptr) *pError = "cannot read " + path.string() + ": " + host_Reason(error);
    return HOST_READ_STATUS::kUnreadable;
  };
  // A FIFO in the file's place does not block the open.
  const host_Fd file(host_Do(
      Step::kOpen, path, [&] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }));
  if (!file.IsOpen()) {
    return errno == ENOENT ? HOST_READ_STATUS::kMissing : unreadable(errno);
  }
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) return unreadable(errno);
  if (S_ISDIR(status.st_mode)) return unreadable(EISDIR);
  if (!S_ISREG(status.st_mode)) return unreadable(0);
  // One byte more tells a longer file.
  std::size_t total = 0;
  std::uint8_t extra = 0;
  for (;;) {
    std::uint8_t* pInto = total < size ? pData + total : &extra;
    const std::size_t room = total < size ? size - total : 1;
    const ssize_t got = host_Do(Step::kRead, path, [&] { return ::read(file.Get(), pInto, room); });
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return unreadable(errno);
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
    if (total > size) break;
  }
  return total == size ? HOST_READ_STATUS::kRead : HOST_READ_STATUS::kWrongSize;
}

void HOST_ReportFileProblem(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.c_str());
  std::fflush(stderr);
}
