// itt_testing.cpp - the door of itt_testing.h into the sub.
#include "itt_testing.h"

#include "itt_local.h"

namespace itt_testing {

void LeaveApplicationMode() { itt_ClearApplicationMode(); }

}  // namespace itt_testing
