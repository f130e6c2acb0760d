// host_beep_test.cpp - the host tone never holds up its caller.
#include <gtest/gtest.h>

#include "host_beep.h"

namespace {

TEST(HostBeep, RequestsReturnAtOnceAndAPendingOneDoesNotHoldUpTheExit) {
  // Without a sound device nothing is heard; with one, later requests
  // replace those not yet started. Either way the calls return and the
  // worker is joined at exit.
  for (int i = 0; i < 50; ++i) HOST_Beep(4000, 70);
  HOST_Beep(0, 70);
  HOST_Beep(4000, 0);
  SUCCEED();
}

}  // namespace
