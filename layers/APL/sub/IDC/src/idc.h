// idc.h - display settings of the application layer.
#pragma once

#include "ism.h"

// Subscriber 2 of the notification service: its start in "ISM_TASK" and
// its report handler.
void IDC_StartNotification();
void IDC_HandleReports(ISM_REPORT_SET reports);
