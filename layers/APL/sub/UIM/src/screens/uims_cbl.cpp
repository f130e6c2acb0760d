// uims_cbl.cpp - the cable list (uims_cbl.h).
#include "uims_cbl.h"

#include <cstring>

#include "idb.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "uims_dsl.h"

namespace {

constexpr UIR_HANDLE kListBox = 465;

// Invalid while the list still shows a cable that is gone: a PC's DK
// reaches the list only with the next notification pass, and a key can
// come before it.
IMC_CABLE_HANDLE CableOfRow(std::uint16_t item) {
  return item < IMC_GetNrOfCables() ? uims_GetCableOfItem(item) : IMC_INVALID_CABLE_HANDLE;
}
IMC_CABLE_HANDLE SelectedCable() { return CableOfRow(UIMO_ListBoxGetSelectedItem(kListBox)); }

}  // namespace

IMC_CABLE_HANDLE uims_GetCableOfItem(std::uint16_t item) {
  IDB_ASSERT_MSG(IMC_GetNrOfCables() > item, "IMC_GetNrOfCables() > Item");
  IMC_CABLE_HANDLE h = IMC_GetFirstCable();
  for (std::uint16_t i = 0; i < item; ++i) h = IMC_GetNextCable(h);
  return h;
}

std::uint16_t uims_GetItemOfCable(IMC_CABLE_HANDLE hCable) {
  if (hCable == IMC_INVALID_CABLE_HANDLE) return 0;
  IMC_CABLE_HANDLE h = IMC_GetFirstCable();
  for (std::uint16_t i = 0; h != IMC_INVALID_CABLE_HANDLE; ++i, h = IMC_GetNextCable(h)) {
    if (h == hCable) return i;
  }
  return 0;
}

UIR_HANDLE UIM_ButtonBar_CableList_GetDefaultButton() { return UIR_NULL_OBJECT; }
bool UIM_Button_CableSelect_IsEnabled() { return IMC_GetNrOfCables() != 0; }
ISM_REPORT_SET UIM_Button_CableSelect_GetNotfReq() {
  return ISM_MakeReportSet(IMC_GetReport(IMC_REPORT_CABLE_LIST));
}
void UIM_Button_CableSelect_Press() {
  const IMC_CABLE_HANDLE hCable = SelectedCable();
  if (hCable == IMC_INVALID_CABLE_HANDLE) return;
  IMC_msSetCableModel(IMC_GetCableName(hCable));
  UIM_SetButtonBar(UIR_BAR_DTF);
}
void UIM_Button_CableExit_Press() { UIM_SetButtonBar(UIR_BAR_DTF); }
void UIM_Button_CableListPrinter_Press() { ISM_SetPostNotifyCallback(UIM_ListPrintJob); }

std::uint16_t UIM_ListBox_Cable_GetSelectedItem() {
  char name[IMC_CABLE_NAME_SIZE + 8] = {};
  IMC_fcGetCableModel(name, sizeof name);
  if (std::strcmp(name, IMC_GetNoCableModelName()) == 0) return 0;
  return uims_GetItemOfCable(IMC_FindCable(name));
}
std::uint16_t UIM_ListBox_Cable_GetNrOfItems() { return IMC_GetNrOfCables(); }
ISM_REPORT_SET UIM_ListBox_Cable_GetNotfReq() { return UIM_Button_CableSelect_GetNotfReq(); }
// The rows' callbacks: another task's paint may come after a PC's DK and
// before the list's notification pass; a row past the cables as they are
// now shows nothing until then.
const char* UIM_ListBox_Cable_GetItemName(std::uint16_t item) {
  const IMC_CABLE_HANDLE hCable = CableOfRow(item);
  return hCable != IMC_INVALID_CABLE_HANDLE ? IMC_GetCableName(hCable) : "";
}
LIB_TIME UIM_ListBox_Cable_GetItemTime(std::uint16_t item) {
  const IMC_CABLE_HANDLE hCable = CableOfRow(item);
  return hCable != IMC_INVALID_CABLE_HANDLE ? uims_ItemTime(IMC_GetCableTime(hCable)) : LIB_TIME{};
}
