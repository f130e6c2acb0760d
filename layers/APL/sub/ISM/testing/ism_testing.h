// ism_testing.h - one dispatch of the pending reports to the real
// subscribers without the window manager's update pass, for tests of a
// subscriber that boot no display.
#pragma once

namespace ism_testing {

void DispatchReportsWithoutUpdate();

}  // namespace ism_testing
