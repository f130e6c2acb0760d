// ism_test_support.h - the notification service on the system-services
// core, with recorders in place of the four subscribers and the update
// pass.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "apl_subs.h"
#include "dob_testing.h"
#include "ism.h"
#include "ism_local.h"
#include "itm.h"
#include "krn.h"

namespace ism_test {

// "<who>:<reports>@<ms>" for each call, in order.
inline std::vector<std::string> gCalls;
// Set by a test to make the IMC recorder notify this report once.
inline ISM_REPORT gNotifyFromImc = ISM_NO_REPORT;
// The idle flag as the IMC recorder saw it.
inline std::uint8_t gIdleInImc = 255;

inline std::string Reports(ISM_REPORT_SET set) {
  std::string text;
  for (std::uint32_t r = 0; r < ISM_NR_OF_REPORTS; ++r) {
    if (ISM_ReportSetsIntersect(set, ISM_MakeReportSet(static_cast<ISM_REPORT>(r)))) {
      text += (text.empty() ? "" : ",") + std::to_string(r);
    }
  }
  return text;
}

inline void Record(const std::string& who, const std::string& what = "") {
  gCalls.push_back(who + (what.empty() ? "" : ":" + what) + "@" +
                   std::to_string(KRN_RetrieveClock() * KRN_TICK_MS));
}

inline void Imc(ISM_REPORT_SET set) {
  Record("IMC", Reports(set));
  gIdleInImc = ISM_IsTaskIdle();
  if (gNotifyFromImc != ISM_NO_REPORT) {
    const ISM_REPORT r = gNotifyFromImc;
    gNotifyFromImc = ISM_NO_REPORT;
    ISM_Notify(r);
  }
}
inline void Isc(ISM_REPORT_SET set) { Record("ISC", Reports(set)); }
inline void Idc(ISM_REPORT_SET set) { Record("IDC", Reports(set)); }
inline void Uim(ISM_REPORT_SET set) { Record("UIM", Reports(set)); }
inline void Update() { Record("update"); }
inline void PostNotify() { Record("post"); }

// The real subscribers are not there: their start does nothing.
inline void StartSubscribers() {}

inline constexpr ism_DISPATCH_TARGETS kRecorders{{Imc, Isc, Idc, Uim}, Update, StartSubscribers};

inline ISM_REPORT_SET SetOf(std::initializer_list<ISM_REPORT> reports) {
  ISM_REPORT_SET set{};
  for (ISM_REPORT r : reports) set = ISM_JoinReportSets(set, ISM_MakeReportSet(r));
  return set;
}

inline std::function<void()> gBody;

inline void BodyTask(std::uint32_t, std::uint32_t) {
  if (gBody) gBody();
}

// Boots the core with ISM initialised, its event group (and, when
// `withTask`, all its kernel objects and "ISM_TASK") created and the
// recorders in place, and runs `body` in a task of its own, more urgent
// than "ISM_TASK", at time 0. Tests then run the firmware until it is idle.
class IsmBoot : public dob_testing::CoreBoot {
 protected:
  void SetUp() override {
    CoreBoot::SetUp();
    gCalls.clear();
    gNotifyFromImc = ISM_NO_REPORT;
    gIdleInImc = 255;
  }
  void TearDown() override {
    CoreBoot::TearDown();
    ism_SetDispatchTargets(nullptr);
    gBody = nullptr;
  }
  void Start(bool withTask, std::function<void()> body) {
    gBody = std::move(body);
    StartCore([withTask] {
      ITM_Startup();
      ISM_Init();
      ism_SetDispatchTargets(&kRecorders);
      if (withTask) {
        ISM_Startup();
      } else {
        ISM_CreateEventGroup();
      }
      ITM_CreateNormalTask(4096, 12, BodyTask, "TESTBODY", 0, nullptr, nullptr, 0,
                           KRN_ENABLE_PREEMPT);
    });
  }
};

}  // namespace ism_test
