// uimo_edit_box.cpp - the edit box: edits a dataset name of letters (by
// multi-tap on the keypad), digits, blanks, '-' and '_', then '.' and a
// three-digit number. A pending keypad letter, not yet final, is drawn
// inverted at the end of the text; without one the cursor is an inverted
// blank of digit width.
#include <cstdio>
#include <cstring>

#include "gdi.h"
#include "gdr.h"
#include "idb.h"
#include "imc.h"
#include "ios_kbd.h"
#include "kbm.h"
#include "txt.h"
#include "uim_entry.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "wim.h"

namespace {

constexpr std::size_t kMaxText = 20;   // characters in all
constexpr std::size_t kMaxName = 15;   // before the '.'
constexpr std::size_t kMaxNumber = 3;  // after the '.'
// The cursor: a blank as wide as a digit, drawn inverted.
constexpr char kCursor = static_cast<char>(0x85);
constexpr char kNoPending = '\0';

enum class EditState : std::uint8_t {
  Fresh = 1,  // the text shows the initial name
  Editing = 2,
};

// The text and the edit state, once for the kind: one edit box exists.
// Room for the dataset pool's proposal (IMC_DATASET_NAME_SIZE).
char sText[IMC_DATASET_NAME_SIZE] = "";
std::uint8_t sNrOfInstances = 0;
EditState sState = EditState::Fresh;
char sPending = kNoPending;

struct EditBox {
  const UIR_EDIT_BOX_RES* pRes;
  UIR_EDIT_BOX_VAR* pVar;
};

EditBox EditBoxOf(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_EDIT_BOX,
                 "UIR_GetObjectType(hObj) == UIR_EDIT_BOX");
  return {UIR_GetRes<UIR_EDIT_BOX_RES>(hObj), UIR_GetVar<UIR_EDIT_BOX_VAR>(hObj)};
}

bool IsNameCharacter(std::uint8_t key) {
  return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z') || (key >= '0' && key <= '9') ||
         key == ' ' || key == '-' || key == '_';
}

bool IsDigit(std::uint8_t key) { return key >= '0' && key <= '9'; }

void uimo_EditBoxClearText() { sText[0] = '\0'; }

void uimo_EditBoxAppendChar(char c) {
  const std::size_t length = std::strlen(sText);
  if (length >= kMaxText) return;
  sText[length] = c;
  sText[length + 1] = '\0';
}

void uimo_EditBoxDeleteChar() {
  const std::size_t length = std::strlen(sText);
  if (length > 0) sText[length - 1] = '\0';
}

std::size_t uimo_EditBoxNameLength() {
  const char* pDot = std::strchr(sText, '.');
  return pDot != nullptr ? static_cast<std::size_t>(pDot - sText) : std::strlen(sText);
}

std::size_t uimo_EditBoxExtLength() {
  const char* pDot = std::strchr(sText, '.');
  return pDot != nullptr ? std::strlen(pDot + 1) : 0;
}

// The number after the '.' (the keypad gives digits).
void EditNumber(std::uint8_t key) {
  if (IsDigit(key)) {
    if (uimo_EditBoxExtLength() < kMaxNumber) uimo_EditBoxAppendChar(static_cast<char>(key));
    // The cursor goes once the number is complete.
    sPending = uimo_EditBoxExtLength() < kMaxNumber ? kCursor : kNoPending;
  } else if (key == KEY_BACK) {
    uimo_EditBoxDeleteChar();
    sPending = kCursor;
  }
}

bool IsLetterPending() { return sPending != kCursor && sPending != kNoPending; }

// The name (the keypad gives letters by multi-tap). What is drawn is what
// is stored: a pending letter is either taken or dropped, never left
// behind by a key that is not part of the name.
void EditName(std::uint8_t key) {
  if (IsNameCharacter(key)) {
    if (uimo_EditBoxNameLength() >= kMaxName) {
      sPending = kCursor;
    } else {
      // A name does not begin with a blank.
      sPending = (key == ' ' && sText[0] == '\0') ? kCursor : static_cast<char>(key);
    }
  } else if (key == KEY_DOT) {
    sPending = uimo_EditBoxNameLength() > 0 ? '.' : kCursor;
  } else if (key == UIM_KEY_ALPHA_ACCEPTED || key == KEY_ENTER) {
    if (IsLetterPending()) uimo_EditBoxAppendChar(sPending);
    sPending = kCursor;
  } else if (key == KEY_BACK) {
    // One character back: the pending letter first (the key processing
    // has let go of it), else the last one taken.
    if (!IsLetterPending()) uimo_EditBoxDeleteChar();
    sPending = kCursor;
  } else if (IsLetterPending()) {
    // Any other key (the knob, a cursor key) ends the letter in the key
    // processing without making it final: it is taken as shown.
    uimo_EditBoxAppendChar(sPending);
    sPending = kCursor;
  }
}

void uimo_EditBoxPaint(std::uint16_t hObj, std::uint16_t) {
  const UIR_EDIT_BOX_RES* pRes = EditBoxOf(hObj).pRes;
  const std::int16_t w = pRes->Width;
  const std::int16_t h = pRes->Height;
  GDR_SetGreyText(0);
  GDR_SetPenPattern(GDR_SOLID);
  GDR_SetPenColor(54);
  GDI_DrawFilledRectangle(0, 0, static_cast<std::int16_t>(w - 1), static_cast<std::int16_t>(h - 1));
  GDR_SetTextColor(53);
  GDR_SetBackgroundColor(54);
  GDR_SetHJustification(GDR_HJUSTIFICATION_LEFT);
  GDR_SetVJustification(GDR_VJUSTIFICATION_CENTERED);
  if (sText[0] != '\0') {
    GDI_DrawTextInArea(4, 0, static_cast<std::int16_t>(w - 5), static_cast<std::int16_t>(h - 1),
                       sText);
  }
  if (sPending == kNoPending) return;
  char pending[2];
  std::snprintf(pending, sizeof pending, "%c", sPending);
  const TXT_FONT* pFont = GDR_GetDefaultFont();
  const auto cw = static_cast<std::int16_t>(TXT_GetStringWidth(pending, pFont));
  const auto x = static_cast<std::int16_t>(sText[0] != '\0' ? TXT_GetStringWidth(sText, pFont) : 0);
  GDR_SetPenColor(53);
  GDI_DrawFilledRectangle(static_cast<std::int16_t>(x + 4), 1,
                          static_cast<std::int16_t>(x + cw + 3), static_cast<std::int16_t>(h - 3));
  GDR_SetTextColor(54);
  GDR_SetBackgroundColor(53);
  GDI_DrawTextInArea(static_cast<std::int16_t>(x + 4), 1, static_cast<std::int16_t>(x + cw + 3),
                     static_cast<std::int16_t>(h - 2), pending);
}

}  // namespace

void UIMO_EditBoxOpen(UIR_HANDLE hObj) {
  const auto [pRes, pVar] = EditBoxOf(hObj);
  IDB_ASSERT_MSG(sNrOfInstances++ == 0, "NrOfInstances++ == 0");
  IDB_ASSERT_MSG(pRes->psfCancel != nullptr, "pRes->psfCancel != NULL");
  pVar->hWindow = WIM_CreateWindow(pRes->PosX, pRes->PosY, pRes->Width, pRes->Height, pRes->Layer,
                                   pRes->Priority, 1, nullptr, uimo_EditBoxPaint, hObj, 0);
  uimo_EditBoxClearText();
  if (pRes->psfOpen != nullptr) pRes->psfOpen(pVar, pRes);
  if (pRes->psfGetText != nullptr) {
    const std::size_t length = pRes->psfGetText(sText, kMaxText + 1);
    IDB_ASSERT_MSG(length <= kMaxText, "strlen(text) <= 20");
  }
  sState = EditState::Fresh;
  sPending = kNoPending;
  KBM_SetupNumericMode(0);
}

void UIMO_EditBoxClose(UIR_HANDLE hObj) {
  UIR_EDIT_BOX_VAR* pVar = EditBoxOf(hObj).pVar;
  IDB_ASSERT_MSG(--sNrOfInstances == 0, "--NrOfInstances == 0");
  WIM_DestroyWindow(pVar->hWindow);
  pVar->hWindow = WIM_NO_WINDOW;
  // The open turned the keypad into letters; every other screen, and the
  // hidden games' key sequence, takes digits from it.
  KBM_SetupNumericMode(1);
}

void UIMO_EditBoxUpdate(UIR_HANDLE hObj) { WIM_InvalidateWindow(EditBoxOf(hObj).pVar->hWindow); }

void UIMO_EditBoxNotify(UIR_HANDLE hObj, ISM_REPORT_SET) { EditBoxOf(hObj); }

void UIMO_EditBoxHandleKey(UIR_HANDLE hObj, std::uint8_t key) {
  const auto [pRes, pVar] = EditBoxOf(hObj);
  key = UIM_TranslateEntryKey(key);
  switch (sState) {
    case EditState::Fresh:
      if (key == KEY_BACK) {
        // The pool's next proposal in place of the shown one.
        IMC_ProposeDatasetName(sText);
      } else if (IsNameCharacter(key)) {
        uimo_EditBoxClearText();
        sState = EditState::Editing;
        EditName(key);
      }
      break;
    case EditState::Editing:
      if (KBM_QueryNumericMode() == 1) {
        EditNumber(key);
      } else {
        EditName(key);
      }
      break;
    default:
      IDB_FATAL("unknown state");
  }
  if (sState == EditState::Editing) {
    KBM_SetupNumericMode(std::strchr(sText, '.') != nullptr ? 1 : 0);
  }
  if (key == KEY_ENTER && pRes->psfEnter != nullptr) pRes->psfEnter(sText);
  if (key == KEY_CANCEL) pRes->psfCancel();
  WIM_InvalidateWindow(pVar->hWindow);
  UIM_NotifyEntryReport();
}

void uimo_EditBoxInit() { sNrOfInstances = 0; }
