// idh_itt.cpp - the test menu "IDH": test consumers and producers of the
// hand-over service, whose bodies check that a producer and a consumer
// never hold a data object at the same time.
#include <cstdio>
#include <string_view>

#include "idb.h"
#include "idh_itt.h"
#include "idh_itt_local.h"
#include "itm.h"
#include "itt.h"
#include "sys_subs.h"

namespace {

// Carries out the script commands of the menu: a command reads its arguments by position, calls
// the hand-over service or changes a test record, and stores a result, where it has one, in the
// variable of argument 1. Errors are reported as text, since the commands other than MAIN return 0
// in either case. Scripts pass bodies and records around as addresses, which are looked up before
// use. For a consumer function the body address and the record must exist before
// CreateConsumerLink; a task waiting on a link needs the link number first, because InitConsumer
// stores it in the record.
std::uint8_t sMainOnceFlags = 0;

constexpr const char* kWrongArguments = "Error: wrong number of parameters or wrong types";

int idh_MainCommand() {
  // The lambda ignores any result of IDH_Calibrate and, having no capture, can convert to a plain
  // function pointer.
  static constexpr ITT_PHASE_ROUTINES kRoutines{
      IDH_Init, IDH_Startup, IDH_Background, [](CONTROL_TYPE control) { IDH_Calibrate(control); },
      IDH_Shutdown};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

// The row with the empty name ends each keyword table. The search loops below stop there, so a new
// keyword has to go before it.
constexpr ITT_KEYWORD kLinkModes[] = {{"IDH_LM_SEQ", IDH_LM_SEQ},
                                      {"IDH_LM_SEQ_WAIT_INTERLEAVE", IDH_LM_SEQ_WAIT_INTERLEAVE},
                                      {"IDH_LM_SEQ_WAIT_BLOCK", IDH_LM_SEQ_WAIT_BLOCK},
                                      {"IDH_LM_SYNC_WAIT_INTERLEAVE", IDH_LM_SYNC_WAIT_INTERLEAVE},
                                      {"IDH_LM_SYNC_WAIT_BLOCK", IDH_LM_SYNC_WAIT_BLOCK},
                                      {"IDH_LM_ASYNC", IDH_LM_ASYNC},
                                      {"", 0}};
constexpr ITT_KEYWORD kLinkOperations[] = {
    {"IDH_LO_AND", IDH_LO_AND}, {"IDH_LO_OR", IDH_LO_OR}, {"IDH_LO_NONE", IDH_LO_NONE}, {"", 0}};
constexpr ITT_KEYWORD kNotifications[] = {{"IDH_CONSUME", IDH_CONSUME},
                                          {"IDH_INITIALIZE", IDH_INITIALIZE},
                                          {"IDH_DISCONNECT", IDH_DISCONNECT},
                                          {"IDH_ABORT", IDH_ABORT},
                                          {"", 0}};
// Numbering starts at 1 so that 0 is left to mean that no operator matched in
// idh_CheckConsumerCounterCommand.
enum idh_Comparison : std::uint32_t { kEqual = 1, kLessEqual, kGreaterEqual, kLess, kGreater, kNotEqual };
constexpr ITT_KEYWORD kComparisons[] = {{"=", kEqual},   {"<=", kLessEqual}, {">=", kGreaterEqual},
                                        {"<", kLess},    {">", kGreater},    {"!=", kNotEqual},
                                        {"", 0}};

void idh_Print(const char* pFormat, auto... args) {
  char line[ITT_LINE_SIZE];
  // Text longer than ITT_LINE_SIZE - 1 characters is cut. The format is not checked against the
  // arguments at the call, so callers must keep the two in step.
  std::snprintf(line, sizeof line, pFormat, args...);
  ITT_OutputText(line);
}

// Reads a pointer argument; false (nothing printed) when it does not read.
bool idh_GetPointer(int position, void** pOut) {
  return ITT_GetParameter(ITT_PT_POINTER, position, pOut) == 0;
}

// "Declare...": the address of a test body into the variable of argument 1.
int idh_Declare(const void* pBody) {
  const void* pAddress = pBody;
  // ITT_SetParameter takes the address of the value, hence the local copy. The text is the only
  // sign of a failure, as 0 is returned either way.
  if (ITT_SetParameter(ITT_PT_POINTER, 1, &pAddress) != 0) {
    ITT_OutputText(kWrongArguments);
  }
  return 0;
}

int idh_InitTestCommand() {
  // Clears just the two holding flags; records, counters and stop flags keep their values until
  // InitConsumer or InitProducer rewrites them.
  idhitt_ResetFlags();
  return 0;
}

int idh_DeclareConsumerFunction() { return idh_Declare(idhitt_Body(IDHITT_BODY_CONSUMER_FUNCTION)); }
int idh_DeclareProducerConsumerFunction() {
  return idh_Declare(idhitt_Body(IDHITT_BODY_PRODUCER_CONSUMER_FUNCTION));
}
int idh_DeclareAsyncConsumer() { return idh_Declare(idhitt_Body(IDHITT_BODY_ASYNC_CONSUMER)); }
int idh_DeclareSyncConsumer() { return idh_Declare(idhitt_Body(IDHITT_BODY_SYNC_CONSUMER)); }
int idh_DeclareSyncProducerConsumer() {
  return idh_Declare(idhitt_Body(IDHITT_BODY_SYNC_PRODUCER_CONSUMER));
}
int idh_DeclareProducer() { return idh_Declare(idhitt_Body(IDHITT_BODY_PRODUCER)); }

// "InitConsumer @>c id object link counter verbose"
int idh_InitConsumerCommand() {
  std::uint8_t id = 0;
  void* pObject = nullptr;
  std::uint8_t link = 0;
  std::uint8_t counter = 0;
  std::uint8_t verbose = 0;
  // Argument 1 is the output variable, so the inputs start at 2. All five are read into locals
  // first, and a bad argument therefore leaves an existing record untouched.
  if (ITT_GetParameter(ITT_PT_UINT8, 2, &id) != 0 || !idh_GetPointer(3, &pObject) ||
      ITT_GetParameter(ITT_PT_UINT8, 4, &link) != 0 ||
      ITT_GetParameter(ITT_PT_UINT8, 5, &counter) != 0 ||
      ITT_GetParameter(ITT_PT_BOOLEAN, 6, &verbose) != 0) {
    ITT_OutputText(kWrongArguments);
    return 0;
  }
  // The id selects a fixed record: 1 and 2 exist, anything else gives null.
  IDHITT_CONSUMER* pConsumer = idhitt_ConsumerById(id);
  if (pConsumer == nullptr) {
    ITT_OutputText("Error: Invalid Consumer ID");
    return 0;
  }
  *pConsumer = IDHITT_CONSUMER{id, static_cast<DOB_HANDLE>(pObject), link, counter, verbose};
  // The record was replaced as a whole, so a repeated InitConsumer also resets the counter. The
  // script receives the address of the live record, not a copy, and later commands see what the
  // body has changed. A null object is accepted, which suits bodies that do not use hObject, such
  // as the synchronous consumer.
  const void* pRecord = pConsumer;
  ITT_SetParameter(ITT_PT_POINTER, 1, &pRecord);
  return 0;
}

// "InitProducer @>p id object counter"
int idh_InitProducerCommand() {
  std::uint8_t id = 0;
  void* pObject = nullptr;
  std::uint8_t counter = 0;
  if (ITT_GetParameter(ITT_PT_UINT8, 2, &id) != 0 || !idh_GetPointer(3, &pObject) ||
      ITT_GetParameter(ITT_PT_UINT8, 4, &counter) != 0) {
    ITT_OutputText(kWrongArguments);
    return 0;
  }
  IDHITT_PRODUCER* pProducer = idhitt_ProducerById(id);
  if (pProducer == nullptr) {
    ITT_OutputText("Error: Invalid Producer ID");
    return 0;
  }
  *pProducer = IDHITT_PRODUCER{id, static_cast<DOB_HANDLE>(pObject), counter, 0};
  // The rewritten record has its stop flag at 0, so a producer stopped earlier can run again once
  // its record has been initialized anew.
  const void* pRecord = pProducer;
  ITT_SetParameter(ITT_PT_POINTER, 1, &pRecord);
  return 0;
}

// The producer record named by the pointer argument at `position`.
IDHITT_PRODUCER* idh_GetProducer(int position) {
  void* pRecord = nullptr;
  // idhitt_Producer compares the address with the known records, so a pointer that is none of them
  // is refused without being dereferenced.
  IDHITT_PRODUCER* pProducer = idh_GetPointer(position, &pRecord) ? idhitt_Producer(pRecord) : nullptr;
  if (pProducer == nullptr) {
    ITT_OutputText("Error: producer struct expected");
  }
  return pProducer;
}

int idh_StopProducerCommand() {
  if (IDHITT_PRODUCER* pProducer = idh_GetProducer(1); pProducer != nullptr) {
    // The body tests this flag only at the top of its loop. A cycle already under way still
    // finishes, including its unlock and dispatch.
    pProducer->stop = 1;
  }
  return 0;
}

int idh_QueryProducerCounterCommand() {
  // The record is argument 2 here, because argument 1 receives the counter.
  if (IDHITT_PRODUCER* pProducer = idh_GetProducer(2); pProducer != nullptr) {
    const std::uint8_t counter = pProducer->counter;
    ITT_SetParameter(ITT_PT_UINT8, 1, &counter);
  }
  return 0;
}

// "CheckConsumerCounter consumer comparison value": the counter on the left.
int idh_CheckConsumerCounterCommand() {
  void* pRecord = nullptr;
  // Room for the longest operators, two characters, and the terminator.
  char comparison[8] = {};
  std::uint8_t value = 0;
  IDHITT_CONSUMER* pConsumer = idh_GetPointer(1, &pRecord) ? idhitt_Consumer(pRecord) : nullptr;
  if (pConsumer == nullptr || ITT_GetParameter(ITT_PT_STRING, 2, comparison, sizeof comparison) != 0 ||
      ITT_GetParameter(ITT_PT_UINT8, 3, &value) != 0) {
    ITT_OutputText(kWrongArguments);
    return 0;
  }
  // Stays 0 when no row matches, which leads to the default branch and its error text.
  std::uint32_t op = 0;
  for (const ITT_KEYWORD* pRow = kComparisons; pRow->pName[0] != '\0'; ++pRow) {
    if (std::string_view(pRow->pName) == comparison) op = pRow->value;
  }
  // Taken once, so that the comparison and the error message use the same value even if the body
  // counts on meanwhile.
  const std::uint8_t counter = pConsumer->counter;
  bool holds = false;
  // With a counter of 3 and a value of 5, "<=" gives op 2 and 3 <= 5 holds, while ">" gives op 5
  // and ends in the error line showing counter = 3.
  switch (op) {
    case kEqual: holds = counter == value; break;
    case kLessEqual: holds = counter <= value; break;
    case kGreaterEqual: holds = counter >= value; break;
    case kLess: holds = counter < value; break;
    case kGreater: holds = counter > value; break;
    case kNotEqual: holds = counter != value; break;
    default:
      ITT_OutputText("Error: Invalid operator");
      return 0;
  }
  if (holds) {
    // Success goes out as a trace and is therefore subject to the trace filter; a mismatch is
    // written as menu text.
    IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Consumer %d counter OK", pConsumer->id);
  } else {
    idh_Print("Error: Consumer %d counter = %d", pConsumer->id, counter);
  }
  return 0;
}

int idh_UnlockAdminCommand() {
  IDH_UnlockAdmin();
  return 0;
}

// The data object of pointer argument 1; null after `pError`.
bool idh_GetObject(const char* pError, DOB_HANDLE* phObject) {
  void* pObject = nullptr;
  // A pointer argument that reads correctly but holds null is refused as well, so callers pass on
  // only non-null handles.
  if (!idh_GetPointer(1, &pObject) || pObject == nullptr) {
    ITT_OutputText(pError);
    return false;
  }
  *phObject = static_cast<DOB_HANDLE>(pObject);
  return true;
}

int idh_AddDataObjectCommand() {
  DOB_HANDLE hObject = nullptr;
  if (idh_GetObject("Error: need a data object handle", &hObject)) IDH_AddDataObject(hObject);
  return 0;
}

int idh_RemoveDataObjectCommand() {
  DOB_HANDLE hObject = nullptr;
  if (idh_GetObject("Error: need a data object handle", &hObject)) IDH_RemoveDataObject(hObject);
  return 0;
}

// "CreateConsumerLink @>l object mode operation function record": argument 2
// is read and not used; the function must be one of the test bodies, the
// record (or NULL) becomes its user value.
int idh_CreateConsumerLinkCommand() {
  void* pObject = nullptr;
  std::uint32_t mode = 0;
  std::uint32_t operation = 0;
  void* pFunction = nullptr;
  void* pRecord = nullptr;
  // Argument 1 receives the link, so the inputs begin at 2. The object must still read as a
  // pointer although the link is not tied to it here; ConnectConsumerLink does that.
  if (!idh_GetPointer(2, &pObject) ||
      ITT_GetParameter(ITT_PT_ENUMERATION, 3, &mode, kLinkModes) != 0 ||
      ITT_GetParameter(ITT_PT_ENUMERATION, 4, &operation, kLinkOperations) != 0 ||
      !idh_GetPointer(5, &pFunction) || !idh_GetPointer(6, &pRecord)) {
    ITT_OutputText(kWrongArguments);
    return 0;
  }
  // The address of a task body, such as the asynchronous consumer, also gives null, because its
  // row holds no consumer function. It is refused just like an unknown address.
  const IDH_CONSUMER_FUNCTION function = IDH_FindTestConsumerFunction(pFunction);
  if (function == nullptr) {
    ITT_OutputText(kWrongArguments);
    return 0;
  }
  // The record travels as a number: consumer 2 becomes user value 2. A null record becomes 0,
  // which the test consumer functions refuse by assertion when they are called.
  const IDH_LINK_HANDLE link =
      IDH_CreateConsumerLink(static_cast<IDH_LINK_MODE>(mode),
                             static_cast<IDH_LOGICAL_OPERATION>(operation), function,
                             IDH_TestRecordValue(pRecord));
  // Argument 1 is written only for a valid link; otherwise the script variable keeps its old
  // value.
  if (link != IDH_HANDLE_INVALID) {
    ITT_SetParameter(ITT_PT_UINT8, 1, &link);
    IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Consumer link %d created", link);
  }
  return 0;
}

int idh_DestroyConsumerLinkCommand() {
  std::uint8_t link = 0;
  // Valid links run from 0 to maxNrOfConsumerLinks - 1; others are refused before the service is
  // called.
  if (ITT_GetParameter(ITT_PT_UINT8, 1, &link) != 0 || link >= maxNrOfConsumerLinks) {
    ITT_OutputText("Error: consumer link handle expected");
    return 0;
  }
  // A result other than 0 means that the link was not destroyed.
  if (IDH_DestroyConsumerLink(link) != 0) {
    idh_Print("Consumer link %d destroy failed", link);
  } else {
    IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Consumer link %d destroyed", link);
  }
  return 0;
}

// Link argument 1 and data-object argument 2.
bool idh_GetLinkAndObject(IDH_LINK_HANDLE* pLink, DOB_HANDLE* phObject) {
  void* pObject = nullptr;
  // The read comes first, so the range check works on a link that was really given. A null object
  // passes this helper; each caller decides what to do with it.
  if (ITT_GetParameter(ITT_PT_UINT8, 1, pLink) != 0 || *pLink >= maxNrOfConsumerLinks ||
      !idh_GetPointer(2, &pObject)) {
    ITT_OutputText(kWrongArguments);
    return false;
  }
  *phObject = static_cast<DOB_HANDLE>(pObject);
  return true;
}

int idh_ConnectConsumerLinkCommand() {
  IDH_LINK_HANDLE link = 0;
  DOB_HANDLE hObject = nullptr;
  if (idh_GetLinkAndObject(&link, &hObject)) {
    // Connecting needs a real object, so the null that the helper lets through is stopped here.
    if (hObject == nullptr) {
      ITT_OutputText("Error: need a data object handle");
      return 0;
    }
    IDH_ConnectConsumerLink(link, hObject);
    IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Data object connected to consumer link %d", link);
  }
  return 0;
}

int idh_DisconnectConsumerLinkCommand() {
  IDH_LINK_HANDLE link = 0;
  DOB_HANDLE hObject = nullptr;
  if (idh_GetLinkAndObject(&link, &hObject)) {
    // Unlike the connect command, this one hands a null object on to the service.
    IDH_DisconnectConsumerLink(link, hObject);
    IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Consumer link %d disconnected", link);
  }
  return 0;
}

int idh_ControlConsumerLinkCommand() {
  std::uint8_t link = 0;
  std::uint32_t control = 0;
  if (ITT_GetParameter(ITT_PT_UINT8, 1, &link) != 0 || link >= maxNrOfConsumerLinks ||
      ITT_GetParameter(ITT_PT_CONTROL_TYPE, 2, &control) != 0) {
    ITT_OutputText(kWrongArguments);
    return 0;
  }
  // The argument type covers more control values than these two, so the others are sorted out
  // before the cast.
  if (control != ENABLE && control != DISABLE) {
    ITT_OutputText(kWrongArguments);
    return 0;
  }
  // The service's result is only traced; the script does not get it back.
  const std::uint8_t result = IDH_ControlConsumerLink(link, static_cast<CONTROL_TYPE>(control));
  IDB_TRACE_LINE(IDHITT_TRACE_CODE, "Control consumer link %d: %d", link, result);
  return 0;
}

// "SendNotification object notification": a keyword or a number.
int idh_SendNotificationCommand() {
  DOB_HANDLE hObject = nullptr;
  if (!idh_GetObject(kWrongArguments, &hObject)) {
    return 0;
  }
  std::uint32_t notification = 0;
  // Sixteen bytes hold the longest keywords, IDH_INITIALIZE and IDH_DISCONNECT, with 14 characters
  // and the terminator.
  char text[16] = {};
  // The result needs no check: an empty text matches no keyword and does not start with a digit,
  // so it ends in the error below.
  ITT_GetParameter(ITT_PT_STRING, 2, text, sizeof text);
  bool found = false;
  for (const ITT_KEYWORD* pRow = kNotifications; pRow->pName[0] != '\0'; ++pRow) {
    if (std::string_view(pRow->pName) == text) {
      notification = pRow->value;
      found = true;
    }
  }
  // The same argument is read a second time, now as a number, but only if it starts with a digit:
  // "7" is accepted, "-1" and a misspelt keyword are not. The number is not limited to the known
  // notifications, so a script can also send a value without a keyword; the test functions trace
  // it by number.
  if (!found && (text[0] < '0' || text[0] > '9' ||
                 ITT_GetParameter(ITT_PT_UINT32, 2, &notification) != 0)) {
    ITT_OutputText("Error: Illegal notification");
    return 0;
  }
  IDH_SendNotification(hObject, static_cast<IDH_NOTIFICATION>(notification));
  return 0;
}

// The hand-over operations on data-object argument 1.
template <void (*OPERATION)(DOB_HANDLE)>
int idh_ObjectCommand(const char* pTrace) {
  DOB_HANDLE hObject = nullptr;
  if (!idh_GetObject("Error: object handle expected", &hObject)) {
    return 0;
  }
  // The operation is a template argument, so the commands below share the argument check. Its
  // trace follows the call and so appears only after the operation has returned, which for a wait
  // means that the wait is over.
  OPERATION(hObject);
  if (pTrace != nullptr) {
    IDB_TRACE_LINE(IDHITT_TRACE_CODE, "%s", pTrace);
  }
  return 0;
}

int idh_ProducerLockCommand() {
  return idh_ObjectCommand<IDH_ProducerLockDataObject>("Lock (Producer)");
}
// A null trace text makes the command silent on success.
int idh_ProducerUnlockCommand() { return idh_ObjectCommand<IDH_ProducerUnlockDataObject>(nullptr); }
int idh_ConsumerLockCommand() {
  return idh_ObjectCommand<IDH_ConsumerLockDataObject>("Lock (Consumer)");
}
int idh_ConsumerUnlockCommand() { return idh_ObjectCommand<IDH_ConsumerUnlockDataObject>(nullptr); }
int idh_DispatchCommand() { return idh_ObjectCommand<IDH_DispatchDataObject>(nullptr); }
int idh_WaitCommand() {
  return idh_ObjectCommand<IDH_WaitDataObject>("Wait data object successful");
}

// The names are what scripts call. The row of null pointers closes the table, so new commands go
// above it.
constexpr ITT_MENU_ITEM kIdhItems[] = {
    {idh_MainCommand, "MAIN", "Main Functions"},
    {idh_InitTestCommand, "InitTest", ""},
    {idh_DeclareConsumerFunction, "DeclareConsumerFunction", ""},
    {idh_DeclareProducerConsumerFunction, "DeclareProducerConsumerFunction", ""},
    {idh_DeclareAsyncConsumer, "DeclareAsyncConsumer", ""},
    {idh_DeclareSyncConsumer, "DeclareSyncConsumer", ""},
    {idh_DeclareSyncProducerConsumer, "DeclareSyncProducerConsumer", ""},
    {idh_DeclareProducer, "DeclareProducer", ""},
    {idh_InitConsumerCommand, "InitConsumer", ""},
    {idh_InitProducerCommand, "InitProducer", ""},
    {idh_StopProducerCommand, "StopProducer", ""},
    {idh_QueryProducerCounterCommand, "QueryProducerCounter", ""},
    {idh_CheckConsumerCounterCommand, "CheckConsumerCounter", ""},
    {idh_UnlockAdminCommand, "UnlockAdmin", ""},
    {idh_AddDataObjectCommand, "AddDataObject", ""},
    {idh_RemoveDataObjectCommand, "RemoveDataObject", ""},
    {idh_CreateConsumerLinkCommand, "CreateConsumerLink", ""},
    {idh_DestroyConsumerLinkCommand, "DestroyConsumerLink", ""},
    {idh_ConnectConsumerLinkCommand, "ConnectConsumerLink", ""},
    {idh_DisconnectConsumerLinkCommand, "DisconnectConsumerLink", ""},
    {idh_ControlConsumerLinkCommand, "ControlConsumerLink", ""},
    {idh_SendNotificationCommand, "SendNotification", ""},
    {idh_ProducerLockCommand, "ProducerLockDataObject", ""},
    {idh_ProducerUnlockCommand, "ProducerUnlockDataObject", ""},
    {idh_ConsumerLockCommand, "ConsumerLockDataObject", ""},
    {idh_ConsumerUnlockCommand, "ConsumerUnlockDataObject", ""},
    {idh_DispatchCommand, "DispatchDataObject", ""},
    {idh_WaitCommand, "WaitDataObject", ""},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kIdhMenu{kIdhItems, "IDH", "Main Functions"};

}  // namespace

// The menu is passed by address; kIdhMenu and its items have static storage and remain valid after
// this call.
int IDH_RegisterTestMenu() { return ITT_AddMenu(&kIdhMenu); }
