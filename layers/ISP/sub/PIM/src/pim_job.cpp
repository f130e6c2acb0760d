// pim_job.cpp - the one print job, the busy flag and the printer-state
// function.
#include <cstddef>
#include <new>

#include "mss.h"
#include "pim_local.h"
#include "sin.h"

namespace {

// Keeps the print jobs and the busy flag that the print task loops on. Creating a job marks the
// printer busy, setup binds document and driver, and a control call stores the requested state and
// wakes the task, which does the printing. The task signals idle once a job has ended, but the
// entry stays in use until it is destroyed, so its progress can still be read.
std::array<PIM_PRINT_JOB, PIM_MAX_PRINT_JOBS> pim_printJobs{};
std::uint8_t printJobBusy = 0;
PIM_PRINTER_STATE_FUNCTION ISC_PrinterStateChangedFunction = nullptr;

void pim_SetBusy(std::uint8_t b) {
  // Busy and idle must alternate: creating a second job before the task has signalled idle trips
  // this assertion.
  IDB_ASSERT_MSG(printJobBusy != b, "printJobBusy != b");
  // The flag is stored before the function is called, so a query made inside it already sees the
  // new value.
  printJobBusy = b;
  IDB_ASSERT_MSG(ISC_PrinterStateChangedFunction != NULL, "ISC_PrinterStateChangedFunction != NULL");
  ISC_PrinterStateChangedFunction();
}

void pim_CheckHandle(std::uint8_t hPrintJob) {
  IDB_ASSERT_MSG((hPrintJob >= 1) && (hPrintJob <= PIM_MAX_PRINT_JOBS),
                 "(hPrintJob >= 1) && (hPrintJob <= PIM_MAX_PRINT_JOBS)");
  IDB_ASSERT_MSG(pim_printJobs[hPrintJob - 1].used, "pim_printJobs[hPrintJob - 1].used");
}

}  // namespace

void pim_InitJobs() {
  pim_printJobs = {};
  // Written directly, not through pim_SetBusy, so a reset notifies nobody and works before a state
  // function is registered.
  printJobBusy = 0;
}

PIM_PRINT_JOB& pim_GetJob(std::uint8_t hPrintJob) {
  pim_CheckHandle(hPrintJob);
  return pim_printJobs[hPrintJob - 1];
}

void PIM_SetupPrinterStateChangedFunction(PIM_PRINTER_STATE_FUNCTION function) {
  ISC_PrinterStateChangedFunction = function;
}

PIM_PRINTER_STATE_FUNCTION PIM_QueryPrinterStateChangedFunction() {
  return ISC_PrinterStateChangedFunction;
}

void PIM_SignalPrinterBusy() { pim_SetBusy(1); }
void PIM_SignalPrinterIdle() { pim_SetBusy(0); }
std::uint8_t PIM_QueryPrinterBusy() { return printJobBusy; }

std::uint8_t PIM_CreatePrintJob() {
  PIM_SignalPrinterBusy();
  for (std::uint8_t i = 0; i < PIM_MAX_PRINT_JOBS; ++i) {
    PIM_PRINT_JOB& job = pim_printJobs[i];
    if (job.used) continue;
    job = {};
    job.used = 1;
    job.state = pim_STATE_NONE;
    void* pMemory = SIN_AllocScratchMemory(pim_JOB_DESCRIPTOR_SIZE, 1);
    IDB_ASSERT_MSG(pMemory != NULL, "pim_printJobs[i].pJobDescriptor != NULL");
    job.pJobDescriptor = new (pMemory) PIM_JOB_DESCRIPTOR{};
    // Handles are the index plus one: entry 0 becomes handle 1, which leaves 0 free for the print
    // process to mean that no job was found.
    return static_cast<std::uint8_t>(i + 1);
  }
  IDB_FATAL("error");
}

void PIM_SetupPrintJob(std::uint8_t hPrintJob, std::uint8_t hDocument, std::uint8_t printerType,
                       PIM_PROGRESS_FUNCTION progressFunction) {
  PIM_PRINT_JOB& job = pim_GetJob(hPrintJob);
  switch (printerType) {
    case PIM_PRINTER_EPSON: job.pDriver = &pim_EPSON_DRIVER; break;
    case PIM_PRINTER_LASERJET:
    case PIM_PRINTER_DESKJET: job.pDriver = &pim_PCL_DRIVER; break;
    case PIM_PRINTER_POSTSCRIPT: job.pDriver = &pim_POSTSCRIPT_DRIVER; break;
    default: IDB_FATAL("No printer selected");
  }
  job.hDocument = hDocument;
  job.progressFunction = progressFunction;
  job.progress = 0;
  // With this state pim_Step passes the job over until a control call changes it.
  job.state = pim_STATE_NONE;
}

void PIM_ControlPrintJob(std::uint8_t hPrintJob, std::uint32_t control) {
  PIM_PRINT_JOB& job = pim_GetJob(hPrintJob);
  switch (control) {
    case PIM_JOB_START:
      MSS_ControlComPort(PIM_PORT, ENABLE);
      job.state = pim_STATE_START;
      pim_PostStart();
      break;
    // The print task is woken for a stop or an abort too: a job that was
    // never started would otherwise keep the printer busy for good.
    case PIM_JOB_STOP:
      job.state = pim_STATE_STOP;
      pim_PostStart();
      break;
    case PIM_JOB_ABORT:
      // This overwrites a start the task has not yet picked up, so such a job goes straight to its
      // abort and the print file is not opened.
      job.state = pim_STATE_ABORT;
      pim_PostStart();
      break;
    default: break;
  }
}

std::uint8_t PIM_QueryProgress(std::uint8_t hPrintJob) { return pim_GetJob(hPrintJob).progress; }

void PIM_DestroyPrintJob(std::uint8_t hPrintJob) {
  PIM_PRINT_JOB& job = pim_GetJob(hPrintJob);
  // The descriptor was built in scratch memory by placement new and has no destructor work, so
  // returning the block is enough. Clearing the entry afterwards makes the handle fail
  // pim_CheckHandle.
  SIN_FreeScratchMemory(job.pJobDescriptor);
  job = {};
}

PIM_JOB_DESCRIPTOR* PIM_QueryJobDescriptor(std::uint8_t hPrintJob) {
  return pim_GetJob(hPrintJob).pJobDescriptor;
}

const PIM_PRINT_JOB& pim_GetJobIfUsed(std::uint8_t hPrintJob) {
  IDB_ASSERT(hPrintJob >= 1 && hPrintJob <= PIM_MAX_PRINT_JOBS);
  return pim_printJobs[hPrintJob - 1];
}
