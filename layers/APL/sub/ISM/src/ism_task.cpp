// ism_task.cpp - the notification task's idle flag.
#include <atomic>

#include "ism.h"

namespace {
// Cleared by "ISM_TASK" before it takes its work, set after it has released
// "ISM_Sema"; read by the front end's window thread.
std::atomic<std::uint8_t> sTaskIdle{1};
}  // namespace

std::uint8_t ISM_IsTaskIdle() { return sTaskIdle.load(); }
