// dob_local.h - helpers shared by the files of the DOB sub.
#pragma once

#include <cstdint>

#include "dob.h"
#include "idb.h"
#include "idh.h"

// The record behind a handle after the accessor checks: the handle, the
// type (asserting `pTypeText`) and a lock of the object (asserting
// `pLockText`); the texts differ slightly between the object types.
template <class RECORD>
RECORD* dob_Access(DOB_HANDLE hObject, DOB_OBJECT_TYPE type, const char* pTypeText,
                   const char* pLockText) {
  IDB_ASSERT(hObject != NULL);
  IDB_ASSERT_MSG(hObject->objectType == type, "%s", pTypeText);
  IDB_ASSERT_MSG(IDH_IsDataObjectLocked(hObject), "%s", pLockText);
  return reinterpret_cast<RECORD*>(hObject);
}

// Initialisers run by DOB_CreateDataObject: every field of the type.
void dob_InitTrace(DOB_HANDLE hObject);
void dob_InitMarker(DOB_HANDLE hObject);
void dob_InitPowerSensor(DOB_HANDLE hObject);
void dob_InitPower(DOB_HANDLE hObject);

// The two averaging filters back to their start-up set-up (a new object of
// their type) and the global switch on.
void dob_InitPowerSensorFilter();
void dob_InitPowerFilter();

// Frees every record in use that is not persistent (DOB_Init).
void dob_FreeTransientObjects();
// The pool of a new program: no record taken, not even a persistent one
// (an earlier start in the process keeps those); for the sub's tests.
void dob_ForgetAllObjects();

// The calibration handles back to none (DOB_Init).
void dob_ResetCalHandles();
