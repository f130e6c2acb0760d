// uim_entry.cpp - the entry objects' shared position, windows, keys and
// close timer (uim_entry.h).
#include "uim_entry.h"

#include "gdi.h"
#include "gdr.h"
#include "idb.h"
#include "imc.h"
#include "ios_kbd.h"
#include "uim_setup.h"
#include "uims_swi.h"
#include "uir_table.h"

namespace {

// Places, creates, paints and closes the label and value windows of an entry object, and turns
// soft keys into confirm or cancel. The geometry computed from a label and a y is what
// UIM_CreateEntryWindows draws from. Window, report and timer handles belong to the caller and are
// reset through its pointers; the selected button and the open entry object live in the UI setup,
// which the key and timer functions read and change.
constexpr std::int16_t kPosOverPage = 27;
constexpr std::int16_t kPosOverDtfList = 37;
constexpr std::int16_t kPosAbovePowerBar = 55;
constexpr std::int16_t kPosDefault = 37;

bool IsSoftKey(std::uint8_t key) { return key >= KEY_F1 && key <= KEY_F5; }

}  // namespace

std::int16_t UIM_GetEntryBoxPosY() {
  // The page the page switch shows with the current setup.
  const UIR_HANDLE hPage = UIMS_SwiSelect25();
  // A page decides before the measurement type is looked at, so an active power display has no
  // effect while a page is shown.
  if (hPage == UIR_INFO_BOX_DTF_LIST) return kPosOverDtfList;
  if (hPage != UIR_NULL_OBJECT) return kPosOverPage;
  const std::int32_t type = IMC_fcGetMeasurementType();
  if (type == MEASUREMENT_CHP && IMC_fcGetChannelPowerDisplayIsActive()) return kPosAbovePowerBar;
  if (type == MEASUREMENT_TDA && IMC_fcGetTdmaPowerDisplayIsActive()) return kPosAbovePowerBar;
  return kPosDefault;
}

UIM_ENTRY_GEOMETRY UIM_GetEntryGeometry(const char* pLabel, std::int16_t posY) {
  IDB_ASSERT(pLabel != nullptr);
  // A label 40 pixels wide gives LabelWidth 44, ValueX 171 + 44 = 215 and ValueWidth 147 - 44 =
  // 103, so the value window ends at x 317.
  const auto labelWidth =
      static_cast<std::int16_t>(TXT_GetStringWidth(pLabel, GDR_GetDefaultFont()) + 4);
  // A label as wide as the field would leave the value window no width, or a negative one.
  IDB_ASSERT_MSG(labelWidth < UIM_ENTRY_WIDTH, "label narrower than the entry field");
  return UIM_ENTRY_GEOMETRY{posY, UIM_ENTRY_LABEL_X, labelWidth,
                            static_cast<std::int16_t>(UIM_ENTRY_LABEL_X + labelWidth),
                            static_cast<std::int16_t>(UIM_ENTRY_WIDTH - labelWidth)};
}

void UIM_CreateEntryWindows(const UIM_ENTRY_GEOMETRY& geometry, std::uint8_t layer,
                            std::uint8_t priority, UIR_HANDLE hObj, WIM_WINDOW_FN paintLabel,
                            WIM_WINDOW_FN paintValue, std::uint16_t* phLabelWindow,
                            std::uint16_t* phValueWindow) {
  *phLabelWindow =
      WIM_CreateWindow(geometry.LabelX, geometry.PosY, geometry.LabelWidth, UIM_ENTRY_HEIGHT, layer,
                       priority, 1, nullptr, paintLabel, hObj, 0);
  *phValueWindow =
      WIM_CreateWindow(geometry.ValueX, geometry.PosY, geometry.ValueWidth, UIM_ENTRY_HEIGHT, layer,
                       priority, 1, nullptr, paintValue, hObj, 0);
}

void UIM_DestroyEntryWindows(std::uint16_t* phLabelWindow, std::uint16_t* phValueWindow) {
  WIM_DestroyWindow(*phValueWindow);
  WIM_DestroyWindow(*phLabelWindow);
  *phValueWindow = WIM_NO_WINDOW;
  *phLabelWindow = WIM_NO_WINDOW;
}

void UIM_PaintEntryField(const char* pText) {
  const std::int16_t width = WIM_GetActiveWindowWidth();
  const std::int16_t height = WIM_GetActiveWindowHeight();
  GDR_SetGreyText(0);
  GDR_SetPenPattern(GDR_SOLID);
  GDR_SetPenColor(54);
  GDR_SetTextColor(53);
  GDR_SetBackgroundColor(54);
  GDR_SetHJustification(GDR_HJUSTIFICATION_LEFT);
  GDR_SetVJustification(GDR_VJUSTIFICATION_CENTERED);
  // The fill covers the whole window, so it has to come before the text.
  GDI_DrawFilledRectangle(0, 0, static_cast<std::int16_t>(width - 1),
                          static_cast<std::int16_t>(height - 1));
  if (pText != nullptr && pText[0] != '\0') {
    GDI_DrawTextInArea(4, 0, static_cast<std::int16_t>(width - 1),
                       static_cast<std::int16_t>(height - 1), pText);
  }
}

std::uint8_t UIM_TranslateEntryKey(std::uint8_t key) {
  if (!IsSoftKey(key)) return key;
  const UIR_HANDLE hButton = UIM_GetSelectedButton();
  // Without a selected button no soft key can confirm. With a button on F2, F2 gives KEY_ENTER and
  // F4 gives KEY_CANCEL.
  if (hButton != UIR_NULL_OBJECT && UIMO_ButtonGetSoftKey(hButton) == key) return KEY_ENTER;
  return KEY_CANCEL;
}

void UIM_KeepEntryObject() {
  UIM_SetSelectedButton(UIM_GetSelectedButton());
  UIM_SetEntryObject(UIM_GetEntryObject());
}

void UIM_NotifyEntryReport() { ISM_Notify(UIM_GetEntryReport()); }

void UIM_OpenEntryTimer(ISM_REPORT* pReport, ISM_TIMER_HANDLE* phTimer) {
  *pReport = ISM_AllocateReport();
  *phTimer = ISM_AllocateTimer(UIM_ENTRY_CLOSE_STEPS, *pReport);
}

void UIM_CloseEntryTimer(ISM_REPORT* pReport, ISM_TIMER_HANDLE* phTimer) {
  // The timer goes before the report it notifies, so it never refers to a freed one. The two
  // checks let a second call pass without effect.
  if (*phTimer != ISM_NO_TIMER) ISM_FreeTimer(*phTimer);
  if (*pReport != ISM_NO_REPORT) ISM_FreeReport(*pReport);
  *phTimer = ISM_NO_TIMER;
  *pReport = ISM_NO_REPORT;
}

bool UIM_CloseEntryObjectOnTimer(ISM_REPORT report) {
  if (report == ISM_NO_REPORT || !UIM_IsReportNotified(report)) return false;
  // Only the setup changes here; the report and its timer stay allocated until
  // UIM_CloseEntryTimer.
  UIM_SetEntryObject(UIR_NULL_OBJECT);
  UIM_SetSelectedButton(UIR_NULL_OBJECT);
  return true;
}
