// thread_wait_testing.cpp - a thread's wait, from /proc/self/task/TID.
#include "thread_wait_testing.h"

#include <sys/syscall.h>

#include <fstream>
#include <string>

namespace krn_testing {

bool SleepsInPollWithoutEnd(const std::filesystem::path& task) {
  std::ifstream stat(task / "stat");
  std::string line;
  std::getline(stat, line);
  // The state follows the name in parentheses, which may hold spaces.
  const std::size_t end = line.rfind(')');
  if (end == std::string::npos || end + 2 >= line.size() || line[end + 2] != 'S') return false;
  std::ifstream call(task / "syscall");
  long number = -1;
  std::string fds;
  std::string count;
  std::string timeOut;
  call >> number >> fds >> count >> timeOut;
  if (timeOut.empty()) return false;
#ifdef SYS_poll
  if (number == SYS_poll) return static_cast<int>(std::stoul(timeOut, nullptr, 16)) < 0;
#endif
  // ppoll's time-out is a pointer: none is a null one.
  return number == SYS_ppoll && std::stoul(timeOut, nullptr, 16) == 0;
}

}  // namespace krn_testing
