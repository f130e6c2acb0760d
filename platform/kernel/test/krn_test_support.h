// krn_test_support.h - shared helpers of the kernel tests.
//
// Control blocks are static, as in the firmware; every test starts from a
// fresh kernel (the fixture shuts it down), so stale blocks of an earlier
// test in the same process must not matter.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <string>
#include <vector>

#include "krn.h"
#include "krn_testing.h"

namespace krn_test {

// Order of events seen by the firmware threads. Only the thread that holds
// the processor touches it, so it needs no lock.
inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}
inline void Note(const std::string& event) { Log().push_back(event); }
inline std::string Joined() {
  std::string text;
  for (const auto& event : Log()) text += (text.empty() ? "" : " ") + event;
  return text;
}

// Firmware stack blocks; the kernel only records them.
inline std::array<std::array<char, 512>, 16>& Stacks() {
  static std::array<std::array<char, 512>, 16> stacks;
  return stacks;
}

inline STATUS CreateTask(KRN_TASK* task, const char* name, KRN_TASK_ENTRY entry, OPTION priority,
                         UNSIGNED argc = 0, void* argv = nullptr, UNSIGNED slice = 0,
                         OPTION preempt = KRN_ENABLE_PREEMPT, OPTION start = KRN_START) {
  static std::size_t next = 0;
  auto& stack = Stacks()[next++ % Stacks().size()];
  return KRN_CreateTask(task, name, entry, argc, argv, stack.data(), stack.size(), priority, slice,
                        preempt, start);
}

// Counts the threads that run code outside the kernel; more than one at a
// time is the fault these tests look for.
inline std::atomic<int>& InsideCount() {
  static std::atomic<int> inside{0};
  return inside;
}
inline std::atomic<int>& Overlaps() {
  static std::atomic<int> overlaps{0};
  return overlaps;
}
// Marks a stretch of code between two kernel calls.
class Inside {
 public:
  Inside() {
    if (InsideCount().fetch_add(1) != 0) Overlaps().fetch_add(1);
  }
  ~Inside() { InsideCount().fetch_sub(1); }
  Inside(const Inside&) = delete;
  Inside& operator=(const Inside&) = delete;
};

// Clears the log before and shuts any kernel down after each test.
class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log().clear();
    Overlaps() = 0;
  }
  void TearDown() override { KRN_Shutdown(); }
};

}  // namespace krn_test
