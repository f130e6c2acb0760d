// uimo_switch.cpp - the switch: shows one of its children (or none) as its
// selection callback decides, and changes it only in its notify.
#include "idb.h"
#include "uim_objects.h"
#include "uim_setup.h"

namespace {

struct Switch {
  const UIR_SWITCH_RES* pRes;
  UIR_SWITCH_VAR* pVar;
};

Switch SwitchOf(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_SWITCH, "UIR_GetObjectType(hObj) == UIR_SWITCH");
  return {UIR_GetRes<UIR_SWITCH_RES>(hObj), UIR_GetVar<UIR_SWITCH_VAR>(hObj)};
}

}  // namespace

bool UIM_IsValidChild(UIR_HANDLE h, const UIR_HANDLE* phChild, std::uint8_t nrOfChilds) {
  for (std::uint8_t i = 0; i < nrOfChilds; ++i) {
    if (phChild[i] == h) return true;
  }
  return false;
}

void UIMO_SwitchOpen(UIR_HANDLE hObj) {
  const auto [pRes, pVar] = SwitchOf(hObj);
  IDB_ASSERT_MSG(pRes->psfGetSelectedObject != nullptr, "pRes->psfGetSelectedObject != NULL");
  pVar->hChild = pRes->psfGetSelectedObject();
  IDB_ASSERT_MSG(UIM_IsValidChild(pVar->hChild, pRes->phChild, pRes->NrOfChilds),
                 "UIM_IsValidChild(pVar->hChild, pRes->phChild, pRes->NrOfChilds)");
  UIM_OpenObject(pVar->hChild);
  if (pRes->psfGetNotfReq != nullptr) {
    pVar->NotfReq = pRes->psfGetNotfReq();
    UIM_RequestReportSet(pVar->NotfReq);
  } else {
    ISM_ClearReportSet(&pVar->NotfReq);
  }
}

// Forgets the child it closed: a notification that still reaches a closed
// tree (after the shutdown, in standby) must not close it a second time.
void UIMO_SwitchClose(UIR_HANDLE hObj) {
  UIR_SWITCH_VAR* pVar = SwitchOf(hObj).pVar;
  UIM_CloseObject(pVar->hChild);
  pVar->hChild = UIR_NULL_OBJECT;
}

void UIMO_SwitchUpdate(UIR_HANDLE hObj) { UIM_UpdateObject(SwitchOf(hObj).pVar->hChild); }

void UIMO_SwitchHandleKey(UIR_HANDLE hObj, std::uint8_t key) {
  UIM_HandleObjectKey(SwitchOf(hObj).pVar->hChild, key);
}

void UIMO_SwitchNotify(UIR_HANDLE hObj, ISM_REPORT_SET set) {
  const auto [pRes, pVar] = SwitchOf(hObj);
  const UIR_HANDLE hNew =
      pRes->psfGetSelectedObject != nullptr ? pRes->psfGetSelectedObject() : UIR_NULL_OBJECT;
  const bool reopen = pRes->psfIsReopenRequired != nullptr && pRes->psfIsReopenRequired();
  if (hNew != pVar->hChild || reopen) {
    // The new child is checked as at open: a foreign object would be opened
    // into a variable record that another open object uses.
    IDB_ASSERT_MSG(UIM_IsValidChild(hNew, pRes->phChild, pRes->NrOfChilds),
                   "UIM_IsValidChild(pVar->hChild, pRes->phChild, pRes->NrOfChilds)");
    UIM_CloseObject(pVar->hChild);
    pVar->hChild = hNew;
    // Opened, not notified, in this round.
    UIM_OpenObject(hNew);
  } else {
    UIM_NotifyObject(pVar->hChild, set);
  }
  UIM_RequestReportSet(pVar->NotfReq);
}
