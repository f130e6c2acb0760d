// cpl_task.cpp - the command tables, the remote-control port and the
// command loop of task "CPLMTASK", and the CPL sub's phases.
//
// The tables and hooks are set by the application's phases and the test
// commands; only "CPLMTASK" reads them while it runs a command.
#include <array>

#include "cpl_local.h"
#include "idb.h"
#include "ios_settings.h"
#include "isp_subs.h"
#include "itm.h"
#include "krn.h"
#include "mss.h"
#include "sin.h"

namespace {

// Items of the system-parameter table for "CPLMTASK": stack size, time
// slice, pre-emption and priority level (4096, 0, 10, 7).
constexpr std::uint32_t kParamStack = 33;
constexpr std::uint32_t kParamTimeSlice = 34;
constexpr std::uint32_t kParamPreemption = 35;
constexpr std::uint32_t kParamPriority = 36;

constexpr IDB_TRACE_CODE kTraceEmptyCommand = 0x2200;

std::array<const CPL_COMM_DEF_ENTRY*, MAX_COMM_DEF_TBLS> sCommDefTbls{};
std::uint8_t sActiveCommDefTbl = 0;
CPL_HOOK cpl_PreCommandFunction = nullptr;
CPL_HOOK cpl_PostCommandFunction = nullptr;
MSS_COM_PORT_HANDLE sPort = COM_INVALID;
ITM_TASK_ID sTaskId{};

void cpl_CheckHandle(std::uint8_t hCommDefTbl) {
  IDB_ASSERT_MSG((hCommDefTbl >= 1) && (hCommDefTbl <= MAX_COMM_DEF_TBLS),
                 "(hCommDefTbl >= 1) && (hCommDefTbl <= MAX_COMM_DEF_TBLS)");
}

// An unknown or malformed command: its line is skipped, then "1".
void cpl_Refuse() {
  CPL_SkipToMessageTerminator();
  CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
}

}  // namespace

std::uint8_t CPL_LinkCommDefTable(const CPL_COMM_DEF_ENTRY* commDefTbl) {
  IDB_ASSERT_MSG(commDefTbl != nullptr, "commDefTbl != NULL");
  for (std::uint8_t i = 0; i < MAX_COMM_DEF_TBLS; ++i) {
    if (sCommDefTbls[i] == nullptr) {
      sCommDefTbls[i] = commDefTbl;
      return static_cast<std::uint8_t>(i + 1);
    }
  }
  IDB_ASSERT_MSG(false, "CPL_COMM_DEF_TBL_FULL");
  return 0;
}

void CPL_UnLinkCommDefTable(std::uint8_t hCommDefTbl) {
  cpl_CheckHandle(hCommDefTbl);
  sCommDefTbls[hCommDefTbl - 1] = nullptr;
}

void CPL_SelectCommDefTable(std::uint8_t hCommDefTbl) {
  cpl_CheckHandle(hCommDefTbl);
  sActiveCommDefTbl = hCommDefTbl;
}

CPL_COMMAND_HANDLER CPL_QueryClient(std::uint16_t header) {
  if (header == 0) return nullptr;
  // Outside input must not stop the firmware: without a linked, active
  // table every header is unknown.
  const CPL_COMM_DEF_ENTRY* pCDT = nullptr;
  if (sActiveCommDefTbl >= 1 && sActiveCommDefTbl <= MAX_COMM_DEF_TBLS) {
    pCDT = sCommDefTbls[sActiveCommDefTbl - 1];
  }
  if (pCDT != nullptr) {
    for (const CPL_COMM_DEF_ENTRY* pRow = pCDT; pRow->header != CPL_TABLE_END; ++pRow) {
      if (pRow->header == header) return pRow->handler;
    }
  }
  CPL_SetStatusBits(CPL_ERR_ILLEGAL_COMMAND);
  return nullptr;
}

void CPL_SetPreCommandFunction(CPL_HOOK hook) { cpl_PreCommandFunction = hook; }
void CPL_SetPostCommandFunction(CPL_HOOK hook) { cpl_PostCommandFunction = hook; }

void CPL_ControlPort(CONTROL_TYPE control) {
  IDB_ASSERT_MSG((control == ENABLE) || (control == DISABLE),
                 "(control == ENABLE) || (control == DISABLE)");
  MSS_ControlComPort(CPL_PORT, control);
  if (control == ENABLE) MSS_SetupOwnerTask(CPL_PORT, sTaskId);
}

void CPL_HandleEmptyCommand() {
  IDB_TRACE_LINE(kTraceEmptyCommand, "empty conmmand !");
  CPL_WriteAcknowledge(CPL_ACK_OK);
}

void CPL_SkipToMessageTerminator() {
  // Binary data are skipped by their blocks' lengths, never read for a CR:
  // a trace or a name may hold bytes that read as a command line. That is
  // every sequence the rest of the line holds, wherever the command gave
  // up: before its first sequence, inside one, or after.
  cpl_CONTROL& c = cpl_Control();
  if (c.lineAt == CPL_LINE_SEQUENCE && !c.inSequence) {
    // A reader other than the block header's took the "#0" and gave its
    // '0' back.
    if (c.pushBack && c.pushBackByte == '0') c.pushBack = 0;
    if (cpl_SkipSequenceFromStart()) return;
  }
  if (cpl_SkipRestOfSequence()) return;
  for (;;) {
    std::uint8_t b = 0;
    if (cpl_ReadByte(&b, true) != CPL_DONE) return;
    // A tick's pause where the line pauses, not after every byte: a tick a
    // byte kept a client waiting a minute for the refusal of a line of a
    // few thousand bytes, and its next answers came out of step.
    if (MSS_QueryReceiveCount(CPL_PORT) == 0) KRN_Sleep(1);
    if (cpl_ClassOf(b) == CPL_CC_TERMINATOR) return;
    if (c.lineAt == CPL_LINE_SEQUENCE && cpl_SkipSequenceFromStart()) return;
  }
}

void CPL_MainTask(std::uint32_t, std::uint32_t) {
  for (;;) {
    if (sPort != COM_INVALID) {
      const std::uint16_t header = ReadCommandHeader();
      if (header == CPL_HEADER_INVALID) {
        cpl_Refuse();
      } else if (header == CPL_HEADER_EMPTY) {
        CPL_HandleEmptyCommand();
      } else if (const CPL_COMMAND_HANDLER handler = CPL_QueryClient(header); handler != nullptr) {
        if (cpl_PreCommandFunction != nullptr) cpl_PreCommandFunction(header);
        handler();
        if (cpl_PostCommandFunction != nullptr) cpl_PostCommandFunction(header);
      } else {
        cpl_Refuse();
      }
    }
    KRN_Sleep(1);
  }
}

// ---------------------------------------------------------------------------
// Phases

void CPL_Init() {
  // A restart of the firmware links its table afresh.
  sCommDefTbls.fill(nullptr);
  sActiveCommDefTbl = 0;
  cpl_ResetFraming();
  cpl_ResetWriters();
  sPort = COM_INVALID;
  cpl_PreCommandFunction = nullptr;
  cpl_PostCommandFunction = nullptr;
}

void CPL_Startup() {
  sTaskId = ITM_CreateNormalTask(static_cast<std::uint32_t>(SIN_GetParameter(kParamStack)),
                                 static_cast<std::uint8_t>(SIN_GetParameter(kParamPriority)),
                                 CPL_MainTask, "CPLMTASK", 0, nullptr, nullptr,
                                 static_cast<std::uint16_t>(SIN_GetParameter(kParamTimeSlice)),
                                 static_cast<std::uint8_t>(SIN_GetParameter(kParamPreemption)));
  sPort = MSS_OpenComPort(CPL_PORT);
  MSS_SetupBaudrate(CPL_PORT, IOS_GetBaudrate());
  MSS_SetupReceiveXonXoff(CPL_PORT, DISABLE);
  MSS_SetupTransmitXonXoff(CPL_PORT, DISABLE);
  MSS_SetupEndCharControl(CPL_PORT, DISABLE);
  CPL_ControlPort(ENABLE);
}

void CPL_Background() {}

CONTROL_TYPE CPL_Calibrate(CONTROL_TYPE control) { return control; }

void CPL_Shutdown() {}
