// ism_testing.cpp - a dispatch to the real subscribers with the update
// pass left out.
#include "ism_testing.h"

#include "idc.h"
#include "imc.h"
#include "isc.h"
#include "ism_local.h"
#include "uim.h"

namespace {
void NoUpdate() {}
void NoStart() {}  // only a dispatch runs while these targets are in place
constexpr ism_DISPATCH_TARGETS kWithoutUpdate{
    {IMC_Notification, ISC_HandleReports, IDC_HandleReports, UIM_HandleNotification}, NoUpdate,
    NoStart};
}  // namespace

void ism_testing::DispatchReportsWithoutUpdate() {
  ism_SetDispatchTargets(&kWithoutUpdate);
  ISM_DispatchReports();
  ism_SetDispatchTargets(nullptr);
}
