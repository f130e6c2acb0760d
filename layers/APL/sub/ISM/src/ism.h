// ism.h - the notification service of the application layer.
#pragma once

#include <cstdint>

// 1 while the notification task "ISM_TASK" waits between its work units, 0
// while it processes events. Until the task exists it counts as waiting.
std::uint8_t ISM_IsTaskIdle();
