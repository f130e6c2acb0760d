// host_files.cpp - whole files read at once, and written through a
// temporary that reaches the disk before it replaces the old file.
#include "host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// Why a step failed: its errno value, or a text of its own.
struct host_REASON {
  int error = 0;
  const char* pText = nullptr;
  std::string Say() const { return pText != nullptr ? pText : std::strerror(error); }
};

host_REASON host_Errno() { return {errno, nullptr}; }

HOST_WRITE_STATUS host_Fail(std::string* pError, const std::string& text, host_REASON reason,
                            const std::filesystem::path& target) {
  if (pError != nullptr)
    *pError = text + ": " + reason.Say() + "; " + target.string() + " is kept as it was";
  return HOST_WRITE_STATUS::kFailed;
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

// The file that the links standing in `path`'s place lead to (`path` when
// none does): a save writes it and leaves the links. A link to nowhere
// leads to the file it names, which the save creates. Sets *pReason for a
// chain that does not end.
std::filesystem::path host_FinalFile(const std::filesystem::path& path, host_REASON* pReason) {
  constexpr int kMostLinks = 40;  // as the system's own limit
  std::filesystem::path at = path;
  for (int links = 0; links < kMostLinks; ++links) {
    struct stat status {};
    if (::lstat(at.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return at;
    std::error_code error;
    const std::filesystem::path to = std::filesystem::read_symlink(at, error);
    if (error) {
      *pReason = {error.value(), nullptr};
      return at;
    }
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  *pReason = {ELOOP, nullptr};
  return at;
}

// Creates `temporary` new, never opening a file that stands there: a
// regular file (a run's leftover, or a hard link to another file) loses
// its name first; anything else stays and fails the create with *pReason.
int host_CreateNew(const std::filesystem::path& temporary, host_REASON* pReason) {
  for (bool removed = false;; removed = true) {
    const int fd = host_Do(Step::kCreate, temporary, [&] {
      return ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    });
    if (fd >= 0) return fd;
    *pReason = host_Errno();
    if (errno != EEXIST || removed) return -1;
    struct stat status {};
    if (::lstat(temporary.c_str(), &status) != 0) continue;  // gone meanwhile
    if (S_ISDIR(status.st_mode)) {
      *pReason = {EISDIR, nullptr};
      return -1;
    }
    if (!S_ISREG(status.st_mode)) {
      *pReason = {0, S_ISLNK(status.st_mode) ? "a link stands in its place"
                                             : "something other than a file stands in its place"};
      return -1;
    }
    if (::unlink(temporary.c_str()) != 0) {
      *pReason = host_Errno();
      return -1;
    }
  }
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

HOST_WRITE_STATUS HOST_ReplaceFile(const std::filesystem::path& target, const std::uint8_t* pData,
                                   std::size_t size, std::string* pError) {
  host_REASON reason;
  const std::filesystem::path file = host_FinalFile(target, &reason);
  if (reason.error != 0)
    return host_Fail(pError, "cannot follow the link " + target.string(), reason, target);
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  host_Fd created(host_CreateNew(temporary, &reason));
  if (!created.IsOpen())
    return host_Fail(pError, "cannot create " + temporary.string(), reason, file);
  // The first step that fails names the failure; the temporary is ours
  // from here on and goes with it.
  std::string failed;
  if (!host_WriteAll(created.Get(), temporary, pData, size)) {
    reason = host_Errno();
    failed = "cannot write " + temporary.string();
  } else if (host_Do(Step::kSync, temporary, [&] { return ::fsync(created.Get()); }) != 0) {
    reason = host_Errno();
    failed = "cannot bring " + temporary.string() + " to the disk";
  }
  if (host_Do(Step::kClose, temporary, [&] { return created.Close(); }) != 0 && failed.empty()) {
    reason = host_Errno();
    failed = "cannot close " + temporary.string();
  }
  if (failed.empty() && host_Do(Step::kRename, temporary, [&] {
                          return std::rename(temporary.c_str(), file.c_str());
                        }) != 0) {
    reason = host_Errno();
    failed = "cannot rename " + temporary.string() + " to " + file.string();
  }
  if (!failed.empty()) {
    ::unlink(temporary.c_str());
    return host_Fail(pError, failed, reason, file);
  }
  const std::filesystem::path folder =
      file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  const int error = host_SyncFolder(folder);
  if (error != 0) {
    if (pError != nullptr) {
      *pError = "the folder " + folder.string() +
                " cannot be brought to the disk: " + std::strerror(error) + "; " + file.string() +
                " holds the new data, which a power cut may still lose";
    }
    return HOST_WRITE_STATUS::kNotOnDisk;
  }
  return HOST_WRITE_STATUS::kWritten;
}

HOST_READ_STATUS HOST_ReadWholeFile(const std::filesystem::path& path, std::uint8_t* pData,
                                    std::size_t size, std::string* pError, std::size_t* pLength) {
  const auto fail = [&](HOST_READ_STATUS status, host_REASON reason) {
    if (pError != nullptr) *pError = "cannot read " + path.string() + ": " + reason.Say();
    return status;
  };
  if (pLength != nullptr) *pLength = 0;
  // A FIFO in the file's place does not block the open.
  const host_Fd file(host_Do(
      Step::kOpen, path, [&] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }));
  if (!file.IsOpen()) {
    return errno == ENOENT ? HOST_READ_STATUS::kMissing
                           : fail(HOST_READ_STATUS::kUnreadable, host_Errno());
  }
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) return fail(HOST_READ_STATUS::kUnreadable, host_Errno());
  if (S_ISDIR(status.st_mode)) return fail(HOST_READ_STATUS::kFolder, {EISDIR, nullptr});
  if (!S_ISREG(status.st_mode)) {
    return fail(HOST_READ_STATUS::kUnreadable, {0, "it is not a regular file"});
  }
  // One byte more tells a longer file.
  std::size_t total = 0;
  std::uint8_t extra = 0;
  for (;;) {
    std::uint8_t* pInto = total < size ? pData + total : &extra;
    const std::size_t room = total < size ? size - total : 1;
    const ssize_t got = host_Do(Step::kRead, path, [&] { return ::read(file.Get(), pInto, room); });
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(HOST_READ_STATUS::kUnreadable, host_Errno());
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
    if (total > size) break;
  }
  if (pLength != nullptr) *pLength = std::min(total, size);
  return total == size ? HOST_READ_STATUS::kRead : HOST_READ_STATUS::kWrongSize;
}
