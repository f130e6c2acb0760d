// imc_notification.cpp - the measurement control as subscriber of the
// notification service, and its standby. The measurement setup's reports
// and the measurement modes come with the measurement manager; until then
// nothing reaches the handler and there is no measurement to stop.
#include "imc.h"

void IMC_StartNotification() {}

void IMC_Notification(ISM_REPORT_SET) {}

void IMC_EnterStandby() {}

void IMC_LeaveStandby() {}
