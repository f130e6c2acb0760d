// imm_testing.h - boots the system-services core on the virtual clock for
// the tests of the processing chain and runs a test body in the kernel's
// initialisation context, where producer and consumer locks need no wait,
// so a body can create data objects, feed result blocks and read the
// objects directly. Every boot gets a data root of its own.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "dob.h"
#include "dob_testing.h"
#include "ibb_corr.h"
#include "idh.h"
#include "imm.h"
#include "imp_subs.h"
#include "itm.h"

namespace imm_testing {

// The system-services core with the task manager, result handling and the
// correction buffer started.
class Boot : public dob_testing::CoreBoot {
 protected:
  void Start(std::function<void()> body) {
    StartCore([body = std::move(body)] {
      ITM_Startup();
      IMM_Init();
      // The measurement's parameters as at a program's start: an earlier
      // test in the process may have left another attenuation or IF gain.
      IBB_Init();
      IBB_CorrStartup();
      if (body) body();
    });
  }
};

// Dispatches counted per counter number (the link's user parameter).
inline std::array<int, 8> gDispatches{};

// Counts the dispatches of one object in gDispatches[number] (an invoked
// link that the dispatcher acknowledges).
inline void CountDispatches(DOB_HANDLE hObject, std::uint32_t number) {
  gDispatches.at(number) = 0;
  const IDH_LINK_HANDLE hLink = IDH_CreateAndConnectConsumerLink(
      hObject, IDH_LM_SEQ, IDH_LO_OR,
      [](IDH_OBJECT_MASK, IDH_NOTIFICATION notification, std::uint32_t user) {
        if (notification == IDH_CONSUME) ++gDispatches.at(user);
      },
      number);
  IDH_ControlConsumerLink(hLink, ENABLE);
}

using dob_testing::ConsumerLock;
using dob_testing::ProducerLock;

}  // namespace imm_testing
