// uim_objects.h - the five operations of every UI object and the handlers
// of each kind.
//
// The dispatch functions read the object's kind in the UI object table and
// call its kind's handler; composite kinds drive their children through
// the same functions, so the whole screen is opened, refreshed, notified
// and given keys from the root object (handle 1). Handle 0 names no object:
// every operation on it does nothing. They run under "ISM_Sema".
#pragma once

#include <cstdint>

#include "ism.h"
#include "uir_table.h"

void UIM_OpenObject(UIR_HANDLE hObj);
void UIM_CloseObject(UIR_HANDLE hObj);
void UIM_UpdateObject(UIR_HANDLE hObj);
void UIM_NotifyObject(UIR_HANDLE hObj, ISM_REPORT_SET set);
void UIM_HandleObjectKey(UIR_HANDLE hObj, std::uint8_t key);

// The handlers of one kind: open, close, update, notify, key.
#define UIM_DECLARE_KIND_HANDLERS(Kind)                          \
  void UIMO_##Kind##Open(UIR_HANDLE hObj);                       \
  void UIMO_##Kind##Close(UIR_HANDLE hObj);                      \
  void UIMO_##Kind##Update(UIR_HANDLE hObj);                     \
  void UIMO_##Kind##Notify(UIR_HANDLE hObj, ISM_REPORT_SET set); \
  void UIMO_##Kind##HandleKey(UIR_HANDLE hObj, std::uint8_t key);

UIM_DECLARE_KIND_HANDLERS(Root)
UIM_DECLARE_KIND_HANDLERS(Container)
UIM_DECLARE_KIND_HANDLERS(Switch)
UIM_DECLARE_KIND_HANDLERS(ButtonBar)
UIM_DECLARE_KIND_HANDLERS(Button)
UIM_DECLARE_KIND_HANDLERS(EntryBox)
UIM_DECLARE_KIND_HANDLERS(Menu)
UIM_DECLARE_KIND_HANDLERS(MenuItem)
UIM_DECLARE_KIND_HANDLERS(MsgBox)
UIM_DECLARE_KIND_HANDLERS(ParaBox)
UIM_DECLARE_KIND_HANDLERS(ShortMsg)
UIM_DECLARE_KIND_HANDLERS(EditBox)
UIM_DECLARE_KIND_HANDLERS(DialogBox)
UIM_DECLARE_KIND_HANDLERS(ListBox)
UIM_DECLARE_KIND_HANDLERS(DatasetBrowser)
UIM_DECLARE_KIND_HANDLERS(PinCodeBox)
UIM_DECLARE_KIND_HANDLERS(DateBox)
UIM_DECLARE_KIND_HANDLERS(TimeBox)
UIM_DECLARE_KIND_HANDLERS(InfoBox)
UIM_DECLARE_KIND_HANDLERS(TextBox)
UIM_DECLARE_KIND_HANDLERS(Table)

// True when h is one of the first nrOfChilds handles of the list.
bool UIM_IsValidChild(UIR_HANDLE h, const UIR_HANDLE* phChild, std::uint8_t nrOfChilds);

// The list box's selected item (the list screens read it).
std::uint16_t UIMO_ListBoxGetSelectedItem(UIR_HANDLE hObj);

// No box of the kind open (UIM's INIT): a start after one that ended with
// a box open still opens one.
void uimo_EditBoxInit();
void uimo_DateBoxInit();
void uimo_TimeBoxInit();
void uimo_PinCodeBoxInit();
