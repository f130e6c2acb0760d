// uim_notification.cpp - the user interface as subscriber of the
// notification service. The UI objects that follow reports come with the
// UI setup; until then the handler has nothing to refresh.
#include "uim.h"
#include "uim_local.h"

namespace {
// The one report so far: a change of the UI setup, which the message boxes
// of the application state announce.
ISM_REPORT uim_SetupReport = ISM_NO_REPORT;
}  // namespace

void uim_InitReports() { uim_SetupReport = ISM_NO_REPORT; }

void UIM_StartNotification() { uim_SetupReport = ISM_AllocateReport(); }

void UIM_HandleNotification(ISM_REPORT_SET) {}

ISM_REPORT UIM_GetSetupReport() { return uim_SetupReport; }
