// idc_notification.cpp - the display settings as subscriber of the
// notification service. The settings and their reports come with the
// display settings themselves; until then nothing reaches the handler.
#include "idc.h"

void IDC_StartNotification() {}

void IDC_HandleReports(ISM_REPORT_SET) {}
