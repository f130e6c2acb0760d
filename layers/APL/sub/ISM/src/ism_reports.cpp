// ism_reports.cpp - report sets, allocation, subscriptions and the
// dispatch of notified reports.
#include "idb.h"
#include "idc.h"
#include "imc.h"
#include "isc.h"
#include "ism_local.h"
#include "uim.h"
#include "wim.h"

namespace {

// Each subscriber allocates its reports and subscribes, in this order, so
// that the numbers are the same at every start.
void ism_StartSubscribers() {
  ISC_StartNotification();
  IDC_StartNotification();
  IMC_StartNotification();
  UIM_StartNotification();
}

// The update pass repaints and asks for a frame; "ISM_TASK" waits for the
// frame only after it has let go of "ISM_Sema" (ism_WaitForScreen), so
// that keys and remote commands are not held up for a refresh period.
std::uint32_t sAwaitedFrame = 0;
bool sFrameOwed = false;
// Written and read under "ISM_Sema".
bool sRepaintAllOwed = false;
void ism_PaintScreen() {
  if (sRepaintAllOwed) {
    sRepaintAllOwed = false;
    WIM_InvalidateAll();
  }
  sAwaitedFrame = WIM_PaintWindows();
  sFrameOwed = true;
}

constexpr ism_DISPATCH_TARGETS kSubscribers{
    {IMC_Notification, ISC_HandleReports, IDC_HandleReports, UIM_HandleNotification},
    ism_PaintScreen, ism_StartSubscribers};

ISM_REPORT_SET sAllocated{};
ISM_REPORT sCursor = 0;
ISM_REPORT_SET sPending{};
std::array<ISM_REPORT_SET, ISM_NR_OF_SUBSYSTEMS> sMasks{};
ISM_POST_NOTIFY_FUNCTION spPostNotify = nullptr;
const ism_DISPATCH_TARGETS* spTargets = &kSubscribers;

void ism_CheckReport(ISM_REPORT r) { IDB_ASSERT_MSG(r < ISM_NR_OF_REPORTS, "IsValidReport(r)"); }

void ism_CheckSubsystem(ISM_SUBSYSTEM subsystem) {
  IDB_ASSERT_MSG(subsystem < ISM_NR_OF_SUBSYSTEMS, "unknown subsystem");
}

bool ism_IsAllocated(ISM_REPORT r) {
  return ISM_ReportSetsIntersect(sAllocated, ISM_MakeReportSet(r));
}

// Reports waiting for a new subscriber need a pass of their own.
void ism_WakeForPending() {
  if (!ISM_IsReportSetEmpty(sPending)) ISM_SetEvents(ISM_EV_NOTIFICATION);
}

}  // namespace

ISM_REPORT_SET ISM_MakeReportSet(ISM_REPORT r) {
  ism_CheckReport(r);
  ISM_REPORT_SET set{};
  set.words[r / 32] = 1u << (r % 32);
  return set;
}

void ISM_ClearReportSet(ISM_REPORT_SET* pSet) {
  IDB_ASSERT_MSG(pSet != NULL, "p != NULL");
  pSet->words.fill(0);
}

void ISM_CopyReportSet(ISM_REPORT_SET* pDest, const ISM_REPORT_SET* pSrc) {
  IDB_ASSERT_MSG((pDest != NULL) && (pSrc != NULL), "(p1 != NULL) && (p2 != NULL)");
  *pDest = *pSrc;
}

ISM_REPORT_SET ISM_JoinReportSets(ISM_REPORT_SET a, ISM_REPORT_SET b) {
  for (std::size_t i = 0; i < a.words.size(); ++i) a.words[i] |= b.words[i];
  return a;
}

ISM_REPORT_SET ISM_IntersectReportSets(ISM_REPORT_SET a, ISM_REPORT_SET b) {
  for (std::size_t i = 0; i < a.words.size(); ++i) a.words[i] &= b.words[i];
  return a;
}

ISM_REPORT_SET ISM_InvertReportSet(ISM_REPORT_SET a) {
  for (std::uint32_t& word : a.words) word = ~word;
  return a;
}

bool ISM_ReportSetsIntersect(ISM_REPORT_SET a, ISM_REPORT_SET b) {
  return !ISM_IsReportSetEmpty(ISM_IntersectReportSets(a, b));
}

bool ISM_ReportSetsEqual(ISM_REPORT_SET a, ISM_REPORT_SET b) { return a.words == b.words; }

bool ISM_IsReportSetEmpty(ISM_REPORT_SET a) {
  for (std::uint32_t word : a.words) {
    if (word != 0) return false;
  }
  return true;
}

void ism_InitReports() {
  ISM_ClearReportSet(&sAllocated);
  sCursor = 0;
  ISM_ClearReportSet(&sPending);
  for (ISM_REPORT_SET& mask : sMasks) ISM_ClearReportSet(&mask);
  spPostNotify = nullptr;
  sRepaintAllOwed = false;
}

ISM_REPORT ISM_AllocateReport() {
  for (std::uint32_t tries = 0; tries < ISM_NR_OF_REPORTS; ++tries) {
    const ISM_REPORT candidate = sCursor;
    sCursor = static_cast<ISM_REPORT>((sCursor + 1) % ISM_NR_OF_REPORTS);
    if (!ism_IsAllocated(candidate)) {
      sAllocated = ISM_JoinReportSets(sAllocated, ISM_MakeReportSet(candidate));
      return candidate;
    }
  }
  IDB_FATAL("No free report available");
}

void ISM_FreeReport(ISM_REPORT r) {
  sAllocated = ISM_IntersectReportSets(sAllocated, ISM_InvertReportSet(ISM_MakeReportSet(r)));
}

// No lock here nor in the dispatch's copy-and-clear: one firmware thread
// runs at a time, and neither touches the pending set across a kernel call.
void ISM_Notify(ISM_REPORT r) {
  sPending = ISM_JoinReportSets(sPending, ISM_MakeReportSet(r));
  ISM_SetEvents(ISM_EV_NOTIFICATION);
}

bool ISM_IsPendingSetEmpty() { return ISM_IsReportSetEmpty(sPending); }

void ISM_Subscribe(ISM_SUBSYSTEM subsystem, ISM_REPORT_SET set) {
  ism_CheckSubsystem(subsystem);
  sMasks[subsystem] = ISM_JoinReportSets(sMasks[subsystem], set);
  ism_WakeForPending();
}

void ISM_SetSubscription(ISM_SUBSYSTEM subsystem, ISM_REPORT_SET set) {
  ism_CheckSubsystem(subsystem);
  sMasks[subsystem] = set;
  ism_WakeForPending();
}

void ISM_Unsubscribe(ISM_SUBSYSTEM subsystem, ISM_REPORT_SET set) {
  ism_CheckSubsystem(subsystem);
  sMasks[subsystem] = ISM_IntersectReportSets(sMasks[subsystem], ISM_InvertReportSet(set));
}

void ISM_SetPostNotifyCallback(ISM_POST_NOTIFY_FUNCTION function) { spPostNotify = function; }

void ISM_RepaintAllAtNextPass() {
  sRepaintAllOwed = true;
  ISM_SetEvents(ISM_EV_NOTIFICATION);
}

void ism_StartSubscriberTargets() { spTargets->startSubscribers(); }

void ism_WaitForScreen() {
  if (!sFrameOwed) return;
  sFrameOwed = false;
  WIM_WaitForFrame(sAwaitedFrame);
}

void ism_SetDispatchTargets(const ism_DISPATCH_TARGETS* pTargets) {
  spTargets = pTargets != nullptr ? pTargets : &kSubscribers;
}

void ISM_DispatchReports() {
  const ISM_REPORT_SET reports = sPending;
  ISM_ClearReportSet(&sPending);
  for (std::uint8_t subsystem = 0; subsystem < ISM_NR_OF_SUBSYSTEMS; ++subsystem) {
    const ISM_REPORT_SET mine = ISM_IntersectReportSets(reports, sMasks[subsystem]);
    if (!ISM_IsReportSetEmpty(mine)) spTargets->subscribers[subsystem](mine);
  }
  // A handler notified more: the flag is set again, and the next pass of
  // the same burst dispatches them before the screen is repainted.
  if (!ISM_IsReportSetEmpty(sPending)) return;
  spTargets->update();
  if (spPostNotify != nullptr) {
    // The callback may read the screen back (a print): the frame first.
    ism_WaitForScreen();
    // Removed before the call, so that the callback may install the next.
    const ISM_POST_NOTIFY_FUNCTION function = spPostNotify;
    spPostNotify = nullptr;
    function();
  }
}
