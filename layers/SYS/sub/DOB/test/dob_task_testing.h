// dob_task_testing.h - the data-object tests' boot: the system-services
// core with the task manager started, then the test body.
#pragma once

#include <functional>

#include "dob_local.h"
#include "dob_testing.h"

namespace dob_test {

using dob_testing::ProducerLock;

class Boot : public dob_testing::CoreBoot {
 protected:
  // The pool of a new program: an earlier test's persistent objects are
  // not this test's.
  void SetUp() override {
    dob_testing::CoreBoot::SetUp();
    dob_ForgetAllObjects();
  }
  void Start(std::function<void()> body) {
    StartCore([body = std::move(body)] {
      ITM_Startup();
      if (body) body();
    });
  }
};

}  // namespace dob_test
