// thread_wait_testing.h - what a thread of this process is waiting in, read
// from the host's /proc, for tests that must see a wait has begun before
// they give the event that ends it.
#pragma once

#include <filesystem>

namespace krn_testing {

// Whether the thread of `task` (a /proc/self/task/TID folder) sleeps in a
// poll of the host without a time-out: a wait that only an event can end.
bool SleepsInPollWithoutEnd(const std::filesystem::path& task);

}  // namespace krn_testing
