// sic_cmd_dataset.cpp - the dataset transfers: LD lists the stored
// datasets, QD sends one (or the current measurement), PD receives one to
// store or to activate, or only its lock flag, DD deletes one.
//
// A dataset travels as its header line, its setup as setup nodes and its
// data objects as transfer records; the setup passes through the restore
// copy and the dataset through the remote slot, both scratch.
#include <array>
#include <cstring>

#include "drv_eeprom.h"
#include "idh.h"
#include "imc_dataset.h"
#include "imc_manager.h"
#include "sic_dob.h"
#include "sic_local.h"
#include "sic_transfer.h"

namespace {

// A name's 20 characters and its terminator: a longer name fills the
// capacity and is refused.
constexpr std::uint16_t kNameCapacity = 21;

DOB_HANDLE sic_Image(std::uint8_t* pBytes) { return reinterpret_cast<DOB_HANDLE>(pBytes); }

// The object types of a dataset of `type`: the trace (or none) and the
// second object (or none).
struct sic_DATASET_OBJECTS {
  bool trace;
  DOB_OBJECT_TYPE other;
  bool hasOther;
};

sic_DATASET_OBJECTS sic_ObjectsOf(std::int32_t type) {
  switch (type) {
    case MEASUREMENT_SPA:
    case MEASUREMENT_TRG:
    case MEASUREMENT_DTF: return {true, DOB_MARKER, true};
    case MEASUREMENT_PWS: return {false, DOB_POWER_SENSOR, true};
    case MEASUREMENT_CHP:
    case MEASUREMENT_TDA: return {true, DOB_POWER, true};
    default: return {false, DOB_TRACE, false};
  }
}

// Sends the saved data in `pImage` as an object of `type`.
void sic_SendSaved(std::uint8_t* pImage, DOB_OBJECT_TYPE type) {
  const DOB_HANDLE hObject = DOB_CreateDataObject(type, 0);
  IDH_ConsumerLockDataObject(hObject);
  DOB_RecallDataObject(hObject, sic_Image(pImage));
  IDH_ConsumerUnlockDataObject(hObject);
  SIC_SendDataObject(hObject);
  DOB_DestroyDataObject(hObject);
}

// Receives an object of `type` into the saved data in `pImage`.
bool sic_ReceiveSaved(std::uint8_t* pImage, DOB_OBJECT_TYPE type) {
  const DOB_HANDLE hObject = DOB_CreateDataObject(type, 0);
  const bool received = SIC_ReceiveDataObject(hObject, type) == 0;
  if (received) {
    IDH_ConsumerLockDataObject(hObject);
    DOB_SaveDataObject(sic_Image(pImage), hObject);
    IDH_ConsumerUnlockDataObject(hObject);
  }
  DOB_DestroyDataObject(hObject);
  return received;
}

void sic_WriteHeader(IMC_DATASET_HANDLE hDataset) {
  sic_WriteQuoted(hDataset->name, CPL_RDS);
  CPL_WriteUInt8(hDataset->complete, CPL_DEC_NUM, CPL_RDS);
  sic_WriteDateFields(hDataset->time, CPL_RDS);
  sic_WriteQuoted(hDataset->locked != 0 ? "Y" : "N", CPL_RDS);
  CPL_WriteUInt8(static_cast<std::uint8_t>(hDataset->measurementType), CPL_DEC_NUM, CPL_NOSEP);
}

void sic_SendDataset(IMC_DATASET_HANDLE hDataset) {
  sic_WriteHeader(hDataset);
  CPL_WriteSeparator(CPL_RDS);
  IMC_PutSetup(IMC_SETUP_RESTORE, &hDataset->setup);
  sic_WriteSetupNodes(IMC_SETUP_RESTORE);
  CPL_WriteSeparator(CPL_RDS);
  const sic_DATASET_OBJECTS objects = sic_ObjectsOf(hDataset->measurementType);
  if (objects.trace) {
    sic_SendSaved(hDataset->traceData, DOB_TRACE);
    CPL_WriteSeparator(CPL_RDS);
  }
  if (objects.hasOther) sic_SendSaved(hDataset->dobData, objects.other);
  CPL_WriteSeparator(CPL_RMT);
}

// A received header, as read.
struct sic_HEADER {
  std::array<char, kNameCapacity> name{};
  std::uint8_t complete = 0;
  SIC_DATE_FIELDS date{};
  bool locked = false;
  std::uint8_t type = 0;
};

// The fields up to the measurement type; false when one cannot be read.
bool sic_ReadHeader(sic_HEADER* pHeader) {
  if (!sic_ReadText(pHeader->name.data(), kNameCapacity) || !sic_ReadSeparatorIs(CPL_PDS) ||
      CPL_ReadUInt8(&pHeader->complete) != CPL_DONE || !sic_ReadSeparatorIs(CPL_PDS) ||
      !sic_ReadDateFields(&pHeader->date)) {
    return false;
  }
  // One letter and its terminator.
  std::array<char, 2> lock{};
  std::uint16_t length = static_cast<std::uint16_t>(lock.size());
  if (CPL_ReadString(lock.data(), &length) != CPL_DONE || length == 0 ||
      !sic_ReadSeparatorIs(CPL_PDS)) {
    return false;
  }
  const char flag = lock[0];
  if (flag != 'Y' && flag != 'y' && flag != 'N' && flag != 'n') return false;
  pHeader->locked = flag == 'Y' || flag == 'y';
  return CPL_ReadUInt8(&pHeader->type) == CPL_DONE;
}

// The setup nodes and objects of a whole dataset, up to its CR, into the
// remote slot. False when the transfer could not be read; *pSetupRefused
// when the setup was read but refused.
bool sic_ReadBody(IMC_DATASET_HANDLE hSlot, std::uint8_t type, bool* pSetupRefused) {
  // Nodes not sent keep the live setup's fields.
  IMC_SETUP live{};
  IMC_GetMeasureSetup(&live);
  IMC_PutSetup(IMC_SETUP_RESTORE, &live);
  *pSetupRefused = sic_ReadSetupNodes(IMC_SETUP_RESTORE);
  if (!*pSetupRefused) IMC_GetRestoreSetup(&hSlot->setup);
  if (!sic_ReadSeparatorIs(CPL_PDS)) return false;
  const sic_DATASET_OBJECTS objects = sic_ObjectsOf(type);
  if (objects.trace) {
    if (!sic_ReceiveSaved(hSlot->traceData, DOB_TRACE) || !sic_ReadSeparatorIs(CPL_PDS)) {
      return false;
    }
  }
  if (objects.hasOther && !sic_ReceiveSaved(hSlot->dobData, objects.other)) return false;
  return sic_ReadSeparatorIs(CPL_PMT);
}

void sic_TakeHeader(IMC_DATASET_HANDLE hSlot, const sic_HEADER& header, const char* pName,
                    LIB_TIME time) {
  const std::size_t nameLength = strnlen(pName, sizeof(hSlot->name) - 1);
  std::memcpy(hSlot->name, pName, nameLength);
  hSlot->name[nameLength] = '\0';
  hSlot->complete = header.complete;
  hSlot->time = time;
  hSlot->locked = header.locked ? 1 : 0;
  hSlot->measurementType = header.type;
}

// Answers a header or a whole dataset that was read; true when the remote
// slot became the live measurement (it must then stay in use).
bool sic_AnswerDataset(IMC_DATASET_HANDLE hSlot, const sic_HEADER& header, bool whole,
                       bool setupRefused) {
  if (!SIC_IsDatasetTypeAllowed(header.type, DRV_EepromIsTgAvailable() != 0)) {
    CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
    return false;
  }
  LIB_TIME time{};
  if (!SIC_DateFieldsToTime(header.date, &time) || setupRefused) {
    sic_RefuseValue();
    return false;
  }
  if (whole && header.name[0] == '\0') {
    sic_TakeHeader(hSlot, header, "", time);
    // Made live as its header's type: the setup must be of that type.
    if (!IMC_IsDatasetUsable(hSlot)) {
      sic_RefuseValue();
      return false;
    }
    IMC_ActivateDataset(hSlot);
    CPL_WriteAcknowledge(CPL_ACK_OK);
    return true;
  }
  std::array<char, IMC_DATASET_NAME_SIZE> name{};
  if (!SIC_MakeStoredDatasetName(header.name.data(), name)) {
    sic_RefuseValue();
    return false;
  }
  sic_TakeHeader(hSlot, header, name.data(), time);
  if (!whole) {
    // Only the lock flag (and the name's letter case) of a stored dataset.
    // The line has ended: nothing to flush.
    CPL_WriteAcknowledge(IMC_UpdateDatasetLock(hSlot) == 0 ? CPL_ACK_OK : CPL_ACK_SYNTAX_ERR);
    return false;
  }
  // A dataset the pool's file could not load again is refused: stored, it
  // would cost every dataset at the next start.
  if (!IMC_IsDatasetStorable(hSlot)) {
    sic_RefuseValue();
    return false;
  }
  // A dataset of the same name is replaced and needs no free location,
  // unless it is locked: a client replaces a locked dataset only after it
  // unlocked it with a header-only PD, as the instrument's own save refuses
  // to overwrite one.
  const IMC_DATASET_HANDLE hStored = IMC_FindDataset(name.data());
  if (hStored != nullptr && IMC_IsDatasetLocked(hStored) != 0) {
    CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
    return false;
  }
  if (hStored == nullptr && IMC_GetFreeLocationCnt() == 0) {
    CPL_WriteAcknowledge(CPL_ACK_FULL_ERR);
    return false;
  }
  CPL_WriteAcknowledge(IMC_StoreDataset(hSlot) == 0 ? CPL_ACK_OK : CPL_ACK_EXEC_ERR);
  return false;
}

}  // namespace

void SIC_CplLD() {
  if (!sic_BeginCommand(SIC_CMD_LD)) return;
  const std::uint32_t count = IMC_GetDatasetCnt();
  CPL_WriteUInt8(static_cast<std::uint8_t>(count), CPL_DEC_NUM, CPL_NOSEP);
  IMC_DATASET_HANDLE hDataset = IMC_GetFirstDataset();
  for (std::uint32_t i = 0; i < count; ++i) {
    CPL_WriteSeparator(CPL_RDS);
    sic_WriteHeader(hDataset);
    hDataset = IMC_GetNextDataset(hDataset);
  }
  CPL_WriteSeparator(CPL_RMT);
}

// An empty name sends the current measurement (none runs: "2"), taken
// with the sweep held; a stored dataset is sent while the sweep runs on.
void SIC_CplQD() {
  if (!sic_BeginCommand(SIC_CMD_QD)) return;
  std::array<char, kNameCapacity> name{};
  if (!sic_ReadNameLine(name.data(), kNameCapacity)) return;
  if (name[0] == '\0') {
    sic_HoldSweep();
    const IMC_DATASET_HANDLE hSlot = IMC_CreateMeasurementDataset(IMC_DATASET_REMOTE);
    if (hSlot == nullptr) {
      CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
      return;
    }
    CPL_WriteAcknowledge(CPL_ACK_OK);
    sic_SendDataset(hSlot);
    IMC_FreeDataset(hSlot);
    return;
  }
  const IMC_DATASET_HANDLE hDataset = IMC_FindDataset(name.data());
  if (hDataset == nullptr) {
    CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
    return;
  }
  CPL_WriteAcknowledge(CPL_ACK_OK);
  sic_SendDataset(hDataset);
}

// Everything is read before anything is decided; a refused dataset leaves
// the pool and the live setup as they were.
void SIC_CplPD() {
  if (!sic_BeginCommand(SIC_CMD_PD)) return;
  const IMC_DATASET_HANDLE hSlot = IMC_ClearRemoteDataset();
  sic_HEADER header;
  CPL_SEPARATOR separator = CPL_NOSEP;
  if (!sic_ReadHeader(&header) || CPL_ReadSeparator(&separator) != CPL_DONE ||
      (separator != CPL_PMT && separator != CPL_PDS)) {
    IMC_FreeDataset(hSlot);
    sic_RefuseLine();
    return;
  }
  const bool whole = separator == CPL_PDS;
  bool setupRefused = false;
  if (whole && !sic_ReadBody(hSlot, header.type, &setupRefused)) {
    IMC_FreeDataset(hSlot);
    sic_RefuseLine();
    return;
  }
  if (!sic_AnswerDataset(hSlot, header, whole, setupRefused)) IMC_FreeDataset(hSlot);
}

// A locked dataset is deleted too. The lock comes only from a client (the
// instrument's user cannot set it) and guards the dataset against the
// user's save, rename and delete and against an upload that happens to
// carry its name; a client that names it for deletion may lift it.
void SIC_CplDD() {
  if (!sic_BeginCommand(SIC_CMD_DD)) return;
  std::array<char, kNameCapacity> name{};
  if (!sic_ReadNameLine(name.data(), kNameCapacity)) return;
  const IMC_DATASET_HANDLE hDataset = IMC_FindDataset(name.data());
  if (hDataset == nullptr) {
    CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
    return;
  }
  IMC_UnlockDataset(hDataset);
  IMC_DeleteDataset(hDataset);
  CPL_WriteAcknowledge(CPL_ACK_OK);
}
