// uimo_root.cpp - the root and the containers: every operation goes to
// every child, in child-list order. Neither keeps variable data.
#include <span>

#include "idb.h"
#include "uim_objects.h"

namespace {

// Views the child list held in the object's resource without copying it; a count of zero gives an
// empty span, so the loops below do nothing. Res must be the resource type of the object's kind,
// which the two wrappers check before they call this.
template <typename Res>
std::span<const UIR_HANDLE> ChildsOf(UIR_HANDLE hObj) {
  const Res* pRes = UIR_GetRes<Res>(hObj);
  return {pRes->phChild, pRes->NrOfChilds};
}

std::span<const UIR_HANDLE> RootChilds(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_ROOT, "UIR_GetObjectType(hObj) == UIR_ROOT");
  return ChildsOf<UIR_ROOT_RES>(hObj);
}

std::span<const UIR_HANDLE> ContainerChilds(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_CONTAINER,
                 "UIR_GetObjectType(hObj) == UIR_CONTAINER");
  return ChildsOf<UIR_CONTAINER_RES>(hObj);
}

}  // namespace

void UIMO_RootOpen(UIR_HANDLE hObj) {
  for (const UIR_HANDLE h : RootChilds(hObj)) UIM_OpenObject(h);
}
// Closes first to last, as the open does, not in reverse: a child early in the list is closed
// while later ones are still open.
void UIMO_RootClose(UIR_HANDLE hObj) {
  for (const UIR_HANDLE h : RootChilds(hObj)) UIM_CloseObject(h);
}
void UIMO_RootUpdate(UIR_HANDLE hObj) {
  for (const UIR_HANDLE h : RootChilds(hObj)) UIM_UpdateObject(h);
}
void UIMO_RootNotify(UIR_HANDLE hObj, ISM_REPORT_SET set) {
  for (const UIR_HANDLE h : RootChilds(hObj)) UIM_NotifyObject(h, set);
}
// No child can keep the key to itself: the loop looks at no result and does not stop early, so
// several children may act on one press.
void UIMO_RootHandleKey(UIR_HANDLE hObj, std::uint8_t key) {
  for (const UIR_HANDLE h : RootChilds(hObj)) UIM_HandleObjectKey(h, key);
}

void UIMO_ContainerOpen(UIR_HANDLE hObj) {
  for (const UIR_HANDLE h : ContainerChilds(hObj)) UIM_OpenObject(h);
}
void UIMO_ContainerClose(UIR_HANDLE hObj) {
  for (const UIR_HANDLE h : ContainerChilds(hObj)) UIM_CloseObject(h);
}
void UIMO_ContainerUpdate(UIR_HANDLE hObj) {
  for (const UIR_HANDLE h : ContainerChilds(hObj)) UIM_UpdateObject(h);
}
void UIMO_ContainerNotify(UIR_HANDLE hObj, ISM_REPORT_SET set) {
  for (const UIR_HANDLE h : ContainerChilds(hObj)) UIM_NotifyObject(h, set);
}
void UIMO_ContainerHandleKey(UIR_HANDLE hObj, std::uint8_t key) {
  for (const UIR_HANDLE h : ContainerChilds(hObj)) UIM_HandleObjectKey(h, key);
}
