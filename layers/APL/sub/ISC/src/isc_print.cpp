// isc_print.cpp - the print manager wrapped for the screens' print
// functions, and the printer port.
#include "idb.h"
#include "isc_local.h"
#include "mss.h"
#include "pim.h"

namespace {

// The job last started; 0 none.
std::uint8_t sCurrentJob = 0;

// Runs in "PIMMTASK" (or the caller's task) whenever the busy flag changes.
void isc_PrinterStateChanged() { isc_Notify(ISC_REPORT::PRINTER_STATE); }

}  // namespace

void isc_InitPrintJobs() {
  sCurrentJob = 0;
  PIM_SetupPrinterStateChangedFunction(isc_PrinterStateChanged);
}

void isc_StartPrinterPort() {
  MSS_OpenComPort(PIM_PORT);
  MSS_SetupBaudrate(PIM_PORT, ISC_GetPrinterBaudRate());
}

std::uint8_t ISC_IsPrinterBusy() { return PIM_QueryPrinterBusy(); }

std::uint8_t ISC_CreatePrintDocument() {
  const std::uint8_t hDocument = PIM_CreateDocument();
  IDB_ASSERT_MSG(hDocument != 0, "hDocument != NULL");
  return hDocument;
}

void ISC_DestroyPrintDocument(std::uint8_t hDocument) { PIM_DestroyDocument(hDocument); }

std::uint8_t ISC_CreatePrintJob(std::uint8_t hDocument, PIM_PROGRESS_FUNCTION progressFunction) {
  const std::uint8_t hPrintJob = PIM_CreatePrintJob();
  IDB_ASSERT_MSG(hPrintJob != 0, "hPrintJob != NULL");
  PIM_SetupPrintJob(hPrintJob, hDocument, static_cast<std::uint8_t>(ISC_GetPrinterType()),
                    progressFunction);
  return hPrintJob;
}

void ISC_StartPrintJob(std::uint8_t hPrintJob) {
  if (hPrintJob == 0) return;
  // Remembered first: the print task, more urgent than the application's
  // tasks, may run the job (and call its progress function) at once.
  sCurrentJob = hPrintJob;
  PIM_ControlPrintJob(hPrintJob, PIM_JOB_START);
}

void ISC_DestroyPrintJob(std::uint8_t hPrintJob) {
  if (hPrintJob == 0) return;
  PIM_DestroyPrintJob(hPrintJob);
  if (hPrintJob == sCurrentJob) sCurrentJob = 0;
}

void ISC_AbortPrintJob() {
  if (sCurrentJob != 0) PIM_ControlPrintJob(sCurrentJob, PIM_JOB_ABORT);
}
