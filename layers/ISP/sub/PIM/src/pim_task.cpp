// pim_task.cpp - "PIMMTASK" and the print process, one step per call, with
// the output routines that write "c:\tmp\print.prt".
#include <cstdarg>
#include <cstdio>

#include "host_paths.h"
#include "itm.h"
#include "mss.h"
#include "pim_local.h"
#include "sin.h"

namespace {

constexpr const char* kPrintFilePath = "c:\\tmp\\print.prt";
constexpr KRN_EVENT_FLAGS kStartFlag = 1;

enum pim_ProcessState : std::uint8_t { PIM_IDLE, PIM_INIT, PIM_PRINT, PIM_STOP, PIM_ABORT, PIM_FINISH };

pim_ProcessState sState = PIM_IDLE;
std::uint8_t sCurrentJob = 0;
std::FILE* spPrintFile = nullptr;
bool sDriverBegun = false;  // the driver's begin went out: its end must follow
bool sWriteFailed = false;  // a byte of this job did not reach the file
KRN_EVENT_GROUP sEventGroup{};

void pim_WriteByte(std::uint8_t byte) {
  if (spPrintFile != nullptr && std::fputc(byte, spPrintFile) == EOF) sWriteFailed = true;
}

int pim_Format(char* pBuffer, std::uint32_t size, const char* pFormat, ...) {
  va_list args;
  va_start(args, pFormat);
  const int count = std::vsnprintf(pBuffer, size, pFormat, args);
  va_end(args);
  return count;
}

constexpr PIM_DEVICE_SETUP kDeviceSetup{pim_WriteByte, PIM_QueryJobDescriptor, pim_Format};

void pim_CallDriver(PIM_PRINT_JOB& job, std::uint8_t phase) {
  job.pDriver->render(phase, sCurrentJob, &kDeviceSetup, job.pDriver);
}

void pim_Report(PIM_PRINT_JOB& job, std::uint32_t event) {
  if (job.progressFunction != nullptr) job.progressFunction(event);
}

// Closes the print file; false when a byte written to it or the close
// itself failed (a full device shows only when the buffer goes out).
bool pim_CloseFile() {
  bool written = !sWriteFailed;
  if (spPrintFile != nullptr && std::fclose(spPrintFile) != 0) written = false;
  spPrintFile = nullptr;
  sWriteFailed = false;
  if (!written) IDB_TRACE_LINE(pim_TRACE_CODE, "print file %s cannot be written", kPrintFilePath);
  return written;
}

// Ends the job with the file closed; a file that could not be written
// makes it an aborted job, whatever it would have ended as.
void pim_End(PIM_PRINT_JOB& job, std::uint32_t event) {
  const bool written = pim_CloseFile();
  sDriverBegun = false;
  pim_Report(job, written ? event : PIM_EVENT_ABORTED);
  sState = PIM_FINISH;
}

// Ends a stopped or aborted job: the driver's end and the file only when
// the job got as far as its begin.
void pim_EndEarly(PIM_PRINT_JOB& job, std::uint32_t event) {
  if (sDriverBegun) pim_CallDriver(job, pim_PHASE_END);
  pim_End(job, event);
}

void pim_Init(PIM_PRINT_JOB& job) {
  IDB_TRACE_LINE(pim_TRACE_CODE, "Init print process");
  job.pJobDescriptor->pageEnd = 0;
  pim_SetupFirstBand(job);
  job.pJobDescriptor->currentInstruction = 0;
  const std::filesystem::path path = HOST_MapDosPath(kPrintFilePath);
  spPrintFile = path.empty() ? nullptr : std::fopen(path.c_str(), "wb");
  if (spPrintFile == nullptr) {
    IDB_TRACE_LINE(pim_TRACE_CODE, "print file %s cannot be opened", kPrintFilePath);
    pim_Report(job, PIM_EVENT_ABORTED);
    sState = PIM_FINISH;
    return;
  }
  sWriteFailed = false;
  pim_CallDriver(job, pim_PHASE_BEGIN);
  sDriverBegun = true;
  sState = PIM_PRINT;
}

void pim_Print(PIM_PRINT_JOB& job) {
  // A file that takes no more bytes ends the job at once: the rest of the
  // page would be lost as well.
  if (sWriteFailed) {
    pim_End(job, PIM_EVENT_ABORTED);
    return;
  }
  if (!pim_RenderBand(job)) {
    sState = job.state == pim_STATE_STOP ? PIM_STOP : PIM_ABORT;
    return;
  }
  pim_CallDriver(job, pim_PHASE_BAND);
  if (pim_NextBand(sCurrentJob, job)) return;
  IDB_TRACE_LINE(pim_TRACE_CODE, "end device message");
  pim_CallDriver(job, pim_PHASE_END);
  pim_End(job, PIM_EVENT_FINISHED);
}

// The job's progress function may have destroyed the job at its end
// event: then there is no state left to reset.
void pim_Finish() {
  MSS_WaitTransmitComplete(PIM_PORT);
  MSS_ControlComPort(PIM_PORT, DISABLE);
  if (pim_GetJobIfUsed(sCurrentJob).used) pim_GetJob(sCurrentJob).state = pim_STATE_NONE;
  sState = PIM_IDLE;
  PIM_SignalPrinterIdle();
}

void pim_Step() {
  if (sState == PIM_IDLE) {
    sCurrentJob = 0;
    for (std::uint8_t h = 1; h <= PIM_MAX_PRINT_JOBS; ++h) {
      const PIM_PRINT_JOB& job = pim_GetJobIfUsed(h);
      if (job.used && job.state != pim_STATE_NONE) sCurrentJob = h;
    }
    if (sCurrentJob == 0) return;
    switch (pim_GetJob(sCurrentJob).state) {
      case pim_STATE_START: sState = PIM_INIT; break;
      case pim_STATE_STOP: sState = PIM_STOP; break;
      case pim_STATE_ABORT: sState = PIM_ABORT; break;
      default: IDB_FATAL("FALSE");
    }
    return;
  }
  if (sState == PIM_FINISH) {
    pim_Finish();
    return;
  }
  PIM_PRINT_JOB& job = pim_GetJob(sCurrentJob);
  switch (sState) {
    case PIM_INIT: pim_Init(job); break;
    case PIM_PRINT: pim_Print(job); break;
    case PIM_STOP:
      IDB_TRACE_LINE(pim_TRACE_CODE, "Stop print process");
      pim_EndEarly(job, PIM_EVENT_STOPPED);
      break;
    case PIM_ABORT:
      IDB_TRACE_LINE(pim_TRACE_CODE, "Abort print process");
      pim_EndEarly(job, PIM_EVENT_ABORTED);
      break;
    case PIM_FINISH: break;
    case PIM_IDLE: break;
  }
}

void PIM_MainTask(std::uint32_t, std::uint32_t) {
  for (;;) {
    KRN_EVENT_FLAGS retrieved = 0;
    KRN_GetEvents(&sEventGroup, kStartFlag, KRN_OR_CONSUME, &retrieved, KRN_SUSPEND);
    while (PIM_QueryPrinterBusy()) {
      pim_Step();
      KRN_Sleep(0);
    }
  }
}

}  // namespace

void pim_InitProcess() {
  sState = PIM_IDLE;
  sCurrentJob = 0;
  pim_CloseFile();
  sDriverBegun = false;
}

void pim_StartTask() {
  const STATUS status = KRN_CreateEventGroup(&sEventGroup, "PIM_EvGr");
  IDB_ASSERT(status == KRN_SUCCESS);
  ITM_CreateNormalTask(static_cast<std::uint32_t>(SIN_GetParameter(SIN_PIMMTASK + SIN_TASK_STACK)),
                       static_cast<std::uint8_t>(SIN_GetParameter(SIN_PIMMTASK + SIN_TASK_LEVEL)),
                       PIM_MainTask, "PIMMTASK", 0, nullptr, nullptr,
                       static_cast<std::uint16_t>(SIN_GetParameter(SIN_PIMMTASK + SIN_TASK_TIME_SLICE)),
                       static_cast<std::uint8_t>(SIN_GetParameter(SIN_PIMMTASK + SIN_TASK_PREEMPTION)));
}

void pim_PostStart() { KRN_SetEvents(&sEventGroup, kStartFlag, KRN_OR); }
