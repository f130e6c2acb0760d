// uir_check.cpp - the start-up self-check of the UI object table and the
// heap check. A mistake in the table stops the first start, naming the row
// and the rule, instead of waiting for a user to open that screen.
#include <array>
#include <cstdio>
#include <cstring>
#include <span>

#include "idb.h"
#include "itt.h"
#include "uir_table_local.h"

namespace {

// The kind of each handle range; handles of no list are empty.
struct KindRange {
  // Both ends belong to the range.
  UIR_HANDLE first;
  UIR_HANDLE last;
  std::uint8_t kind;
};
// The ranges follow one another without a gap from 0 to 504, one for each row of the table. A new
// object that shifts handles must move every later range, and the empty handles below with them.
constexpr std::array<KindRange, 22> kKindRanges = {{
    {0, 0, UIR_NO_TYPE},          {1, 1, UIR_ROOT},          {2, 16, UIR_CONTAINER},
    {17, 33, UIR_SWITCH},         {34, 54, UIR_BUTTON_BAR},  {55, 136, UIR_BUTTON},
    {137, 160, UIR_ENTRY_BOX},    {161, 186, UIR_MENU},      {187, 294, UIR_MENU_ITEM},
    {295, 323, UIR_MSG_BOX},      {324, 439, UIR_PARA_BOX},  {440, 461, UIR_SHORT_MSG},
    {462, 462, UIR_EDIT_BOX},     {463, 463, UIR_DIALOG_BOX}, {464, 465, UIR_LIST_BOX},
    {466, 473, UIR_PIN_CODE_BOX}, {474, 474, UIR_DATE_BOX},  {475, 475, UIR_TIME_BOX},
    {476, 488, UIR_INFO_BOX},     {489, 502, UIR_TEXT_BOX},  {503, 503, UIR_DATASET_BROWSER},
    {504, 504, UIR_TABLE},
}};
// Unused handles inside the ranges above, such as 282 among the menu items. RangeKind looks here
// first, because the ranges alone would give them a kind.
constexpr std::array<UIR_HANDLE, 10> kEmptyHandles = {282, 320, 321, 457, 458,
                                                      461, 472, 473, 485, 500};

// Lies outside the table's handles 0 to 504, so it cannot be mistaken for a parent. It marks both
// an object not yet found in a child list and the end of the way up at the root.
constexpr UIR_HANDLE kNoParent = 0xFFFF;

[[noreturn]] void Fail(UIR_HANDLE hObj, const char* pRule) {
  IDB_FATAL("UI object table, row %u: %s", static_cast<unsigned>(hObj), pRule);
}

// Returns only when the condition holds, so the code after a call may rely on it. The caller
// evaluates the condition first, though: a test that reads through a pointer needs its null check
// earlier in the same condition or in a previous call.
void Require(bool condition, UIR_HANDLE hObj, const char* pRule) {
  if (!condition) Fail(hObj, pRule);
}

// Gives 282 no type although it lies in 187 to 294, and 283 the menu item kind. A handle past the
// last range has no type either.
std::uint8_t RangeKind(UIR_HANDLE hObj) {
  for (const UIR_HANDLE empty : kEmptyHandles) {
    if (empty == hObj) return UIR_NO_TYPE;
  }
  for (const KindRange& range : kKindRanges) {
    if (hObj >= range.first && hObj <= range.last) return range.kind;
  }
  return UIR_NO_TYPE;
}

// The child list of a composite kind (empty for the others).
std::span<const UIR_HANDLE> Children(const UIR_OBJECT& object) {
  // The composite records are different types that share the member names phChild and NrOfChilds,
  // hence a generic lambda. A null list counts as empty whatever its count says.
  auto list = [](const auto* pRes) {
    return std::span<const UIR_HANDLE>(pRes->phChild, pRes->phChild ? pRes->NrOfChilds : 0);
  };
  // ObjectType alone decides the cast, so this may run only after the first pass of
  // UIR_CheckObjectTable has matched the kinds and found the records present.
  switch (object.ObjectType) {
    case UIR_ROOT: return list(static_cast<const UIR_ROOT_RES*>(object.pRes));
    case UIR_CONTAINER: return list(static_cast<const UIR_CONTAINER_RES*>(object.pRes));
    case UIR_SWITCH: return list(static_cast<const UIR_SWITCH_RES*>(object.pRes));
    case UIR_BUTTON_BAR: return list(static_cast<const UIR_BUTTON_BAR_RES*>(object.pRes));
    case UIR_MENU: return list(static_cast<const UIR_MENU_RES*>(object.pRes));
    case UIR_DIALOG_BOX: return list(static_cast<const UIR_DIALOG_BOX_RES*>(object.pRes));
    case UIR_INFO_BOX: return list(static_cast<const UIR_INFO_BOX_RES*>(object.pRes));
    default: return {};
  }
}

// Every record but the root's begins with hParent.
UIR_HANDLE DeclaredParent(const UIR_OBJECT& object) {
  // Needs an object with a record that is not the root; the caller's check of the child rules out
  // both other cases before it asks.
  return *static_cast<const UIR_HANDLE*>(object.pRes);
}

// The length of a per-language text: bytes before the terminator, or for
// the two-byte slots 6 to 8 bytes before the pair whose first byte is 0.
std::size_t TextLength(const char* pText, std::size_t slot) {
  // Only the first byte of a pair can end a two-byte text, since the second may be 0 within a
  // character: 02 00 01 23 00 00 has length 4, where strlen would answer 1.
  if (slot < 6) return std::strlen(pText);
  std::size_t length = 0;
  while (pText[length] != 0) length += 2;
  return length;
}

// Capacity is in bytes for every slot and the length must stay below it, which leaves room for a
// terminator: with a capacity of 40 a one-byte text may have at most 39 bytes.
void CheckLanguageTexts(UIR_HANDLE hObj, const char* const* pTexts, std::size_t capacity,
                        const char* pRule) {
  Require(pTexts != nullptr, hObj, "texts of the nine languages missing");
  for (std::size_t slot = 0; slot < UIR_NR_OF_LANGUAGE_SLOTS; ++slot) {
    // Must precede the length check, which reads through the pointer.
    Require(pTexts[slot] != nullptr, hObj, "text of a language missing");
    Require(TextLength(pTexts[slot], slot) < capacity, hObj, pRule);
  }
}

// Required callbacks and static texts of one object.
void CheckRecord(UIR_HANDLE h, const UIR_OBJECT& object) {
  // Each case casts pRes to the record of its kind and relies on the earlier passes for a non-null
  // record of that kind. The rule texts name the failed condition, so keep them in step with the
  // code.
  switch (object.ObjectType) {
    case UIR_SWITCH: {
      const auto* p = static_cast<const UIR_SWITCH_RES*>(object.pRes);
      Require(p->psfGetSelectedObject != nullptr, h, "pRes->psfGetSelectedObject != NULL");
      // The count is tested first so that entry 0 is read only from a list that has one. The
      // leading null entry is the one child value that the parent pass skips, and only for
      // switches.
      Require(p->NrOfChilds > 0 && p->phChild[0] == UIR_NULL_OBJECT, h,
              "switch list begins with UIR_NULL_OBJECT");
      break;
    }
    case UIR_BUTTON_BAR: {
      const auto* p = static_cast<const UIR_BUTTON_BAR_RES*>(object.pRes);
      Require(p->psfGetDefaultButton != nullptr, h, "pRes->psfGetDefaultButton != NULL");
      break;
    }
    case UIR_BUTTON: {
      const auto* p = static_cast<const UIR_BUTTON_RES*>(object.pRes);
      // The null test comes first because strlen would read through the pointer; the strict
      // comparison keeps a byte for the terminator.
      Require(p->Label1 != nullptr && std::strlen(p->Label1) < UIR_BUTTON_LABEL_LENGT_MAX, h,
              "strlen(pRes->Label1) < UIR_BUTTON_LABEL_LENGT_MAX");
      Require(p->Label2 != nullptr && std::strlen(p->Label2) < UIR_BUTTON_LABEL_LENGT_MAX, h,
              "strlen(pRes->Label2) < UIR_BUTTON_LABEL_LENGT_MAX");
      Require(p->SoftKey >= KEY_F1 && p->SoftKey <= KEY_F5, h, "soft key is one of F1 to F5");
      Require(p->ButtonType <= UIR_BUTTON_ACTS_SHOWN, h, "button type 0, 1 or 2");
      break;
    }
    case UIR_ENTRY_BOX: {
      const auto* p = static_cast<const UIR_ENTRY_BOX_RES*>(object.pRes);
      Require(p->psfGetPosY != nullptr, h, "pRes->psfGetPosY != NULL");
      Require(p->psfRotary_HandleKey != nullptr, h, "pRes->psfRotary_HandleKey != NULL");
      Require(p->psfNumeric_HandleKey != nullptr, h, "pRes->psfNumeric_HandleKey != NULL");
      Require(p->Label != nullptr && std::strlen(p->Label) < UIR_EB_TEXT_LENGT_MAX, h,
              "strlen(pRes->Label) < UIR_EB_TEXT_LENGT_MAX");
      break;
    }
    case UIR_MENU_ITEM: {
      const auto* p = static_cast<const UIR_MENU_ITEM_RES*>(object.pRes);
      // A separator may lack both callbacks, but the Text check below applies to it as well.
      Require((p->psfIsEnabled != nullptr) || (p->IsSeperator != 0), h,
              "(pRes->psfIsEnabled != NULL) || (pRes->IsSeperator)");
      Require((p->psfIsActive != nullptr) || (p->IsSeperator != 0), h,
              "(pRes->psfIsActive != NULL) || (pRes->IsSeperator)");
      Require(p->Text != nullptr, h, "menu item text missing");
      break;
    }
    case UIR_MSG_BOX: {
      const auto* p = static_cast<const UIR_MSG_BOX_RES*>(object.pRes);
      // The rule runs one way: a box with psfActionReady needs the report callback, while a box
      // without it may leave both null.
      Require(p->psfActionReady == nullptr || p->psfGetActionReadyReport != nullptr, h,
              "pRes->psfGetActionReadyReport != NULL");
      CheckLanguageTexts(h, p->Text, UIR_MB_TEXT_LENGT_MAX, "strlen(pVar->pText) < UIR_MB_TEXT_LENGT_MAX");
      CheckLanguageTexts(h, p->Title, UIR_MB_TEXT_LENGT_MAX, "strlen(pVar->pText) < UIR_MB_TEXT_LENGT_MAX");
      Require(p->LeftLabel != nullptr && p->RightLabel != nullptr, h, "answer labels missing");
      break;
    }
    case UIR_SHORT_MSG: {
      const auto* p = static_cast<const UIR_SHORT_MSG_RES*>(object.pRes);
      Require(p->psfGetPosY != nullptr, h, "pRes->psfGetPosY != NULL");
      CheckLanguageTexts(h, p->Text, UIR_SM_TEXT_LENGT_MAX, "strlen(pVar->pText) < UIR_SM_TEXT_LENGT_MAX");
      break;
    }
    case UIR_EDIT_BOX: {
      const auto* p = static_cast<const UIR_EDIT_BOX_RES*>(object.pRes);
      Require(p->psfCancel != nullptr, h, "pRes->psfCancel != NULL");
      break;
    }
    case UIR_LIST_BOX: {
      const auto* p = static_cast<const UIR_LIST_BOX_RES*>(object.pRes);
      Require(p->psfGetNrOfItems != nullptr, h, "pRes->psfGetNrOfItems != NULL");
      Require(p->psfGetNotfReq != nullptr, h, "pRes->psfGetNotfReq != NULL");
      Require(p->psfGetItemName != nullptr, h, "pRes->psfGetItemName != NULL");
      Require(p->psfGetItemTime != nullptr, h, "pRes->psfGetItemTime != NULL");
      break;
    }
    case UIR_PIN_CODE_BOX: {
      const auto* p = static_cast<const UIR_PIN_CODE_BOX_RES*>(object.pRes);
      Require(p->psfCodeEntered != nullptr, h, "pRes->psfCodeEntered != NULL");
      // The longest code allowed is 11 characters, one less than the 12 of the limit.
      Require(p->LenMax < 12, h, "LenMax < BUF_SIZE");
      break;
    }
    case UIR_DATE_BOX: {
      const auto* p = static_cast<const UIR_DATE_BOX_RES*>(object.pRes);
      Require(p->psfGetYear != nullptr, h, "pRes->psfGetYear != NULL");
      Require(p->psfGetMonth != nullptr, h, "pRes->psfGetMonth != NULL");
      Require(p->psfGetDay != nullptr, h, "pRes->psfGetDay != NULL");
      Require(p->psfSetDate != nullptr, h, "pRes->psfSetDate != NULL");
      break;
    }
    case UIR_TIME_BOX: {
      const auto* p = static_cast<const UIR_TIME_BOX_RES*>(object.pRes);
      Require(p->psfGetHour != nullptr, h, "pRes->psfGetHour != NULL");
      Require(p->psfGetMinute != nullptr, h, "pRes->psfGetMinute != NULL");
      Require(p->psfSetTime != nullptr, h, "pRes->psfSetTime != NULL");
      break;
    }
    case UIR_TEXT_BOX: {
      const auto* p = static_cast<const UIR_TEXT_BOX_RES*>(object.pRes);
      Require(p->psfGetText != nullptr, h, "pRes->psfGetText != NULL");
      break;
    }
    case UIR_TABLE: {
      const auto* p = static_cast<const UIR_TABLE_RES*>(object.pRes);
      Require(p->psfGetRowHeight != nullptr && p->psfGetColumnWidth != nullptr &&
                  p->psfGetHJustification != nullptr && p->psfGetVJustification != nullptr &&
                  p->psfGetCellText != nullptr,
              h, "the table's callbacks are present");
      break;
    }
    // Containers, menus, dialog, info and para boxes and the dataset browser have no rule of their
    // own here; the empty handles also end up here, so their null records are not read.
    default: break;
  }
}

// The object and its ancestors, from the object up to the root.
struct Path {
  // Only the first length entries count; the rest stay 0.
  std::array<UIR_HANDLE, 32> handles{};
  std::size_t length = 0;
};

Path PathToRoot(UIR_HANDLE hObj, const std::array<UIR_HANDLE, UIR_NR_OF_OBJECTS>& parents) {
  Path path;
  // Climbs by the parents found in the child lists. Entry 0 is the object itself and entry length
  // - 1 the topmost ancestor.
  for (UIR_HANDLE h = hObj; h != kNoParent; h = parents[h]) {
    // Keeps the write inside the array, and also ends the climb if parents form a loop, which the
    // rule of one list per object does not exclude by itself.
    Require(path.length < path.handles.size(), hObj, "the tree is deeper than 32 levels");
    path.handles[path.length++] = h;
  }
  return path;
}

// Two objects may share a variable record only when their nearest common
// ancestor is a switch and they lie under different children of it.
bool MayShare(UIR_HANDLE a, UIR_HANDLE b, std::span<const UIR_OBJECT> table,
              const std::array<UIR_HANDLE, UIR_NR_OF_OBJECTS>& parents) {
  const Path pa = PathToRoot(a, parents);
  const Path pb = PathToRoot(b, parents);
  std::size_t ia = pa.length;
  std::size_t ib = pb.length;
  // Walk down from the root while the paths agree.
  while (ia > 0 && ib > 0 && pa.handles[ia - 1] == pb.handles[ib - 1]) {
    --ia;
    --ib;
  }
  if (ia == 0 || ib == 0) return false;  // one lies above the other
  // ia now indexes the first entry that differs, counted as one past it, so this is the last
  // handle both paths share: entry 2, handle 17, in the example. It relies on the two paths having
  // at least the root in common.
  const UIR_HANDLE common = pa.handles[ia];
  return table[common].ObjectType == UIR_SWITCH;
}

}  // namespace

// The passes build on each other: kinds and records first, since the later ones cast by kind; then
// the child lists, which fill parents; then each record's own rules; last the shared records,
// which need the finished parents. Keep this order. The first broken rule stops the firmware, so
// one run names one mistake.
void UIR_CheckObjectTable(std::span<const UIR_OBJECT> table) {
  IDB_ASSERT_MSG(table.size() == UIR_NR_OF_OBJECTS, "the UI object table holds 505 rows");
  // Kinds by range; empty handles without records.
  for (UIR_HANDLE h = 0; h < UIR_NR_OF_OBJECTS; ++h) {
    const UIR_OBJECT& object = table[h];
    // Ties the table to the handle numbers: a row inserted or left out shifts those after it and
    // shows up where a range or an empty handle no longer fits.
    Require(object.ObjectType == RangeKind(h), h, "the kind of its handle range");
    if (object.ObjectType == UIR_NO_TYPE) {
      Require(object.pRes == nullptr && object.pVar == nullptr, h, "an empty handle has no records");
    } else {
      Require(object.pRes != nullptr, h, "constant record missing");
    }
  }
  // Child lists: declared parents, one list per object.
  std::array<UIR_HANDLE, UIR_NR_OF_OBJECTS> parents;
  parents.fill(kNoParent);
  for (UIR_HANDLE h = 0; h < UIR_NR_OF_OBJECTS; ++h) {
    const std::span<const UIR_HANDLE> children = Children(table[h]);
    std::uint32_t softKeys = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
      const UIR_HANDLE child = children[i];
      // A null entry is accepted in a switch's list alone; in any other list the next check
      // refuses it.
      if (child == UIR_NULL_OBJECT && table[h].ObjectType == UIR_SWITCH) continue;
      // The range test must stay first, because the following ones index the table with the child.
      Require(child < UIR_NR_OF_OBJECTS && child != UIR_NULL_OBJECT &&
                  table[child].ObjectType != UIR_NO_TYPE && child != UIR_ROOT_OBJECT,
              h, "a child is an object of the table");
      // The link is stored twice, as hParent in the child and as an entry in the owner's list;
      // this makes sure the two agree.
      Require(DeclaredParent(table[child]) == h, child, "hParent names the owner of its list");
      // Catches an object that stands twice in the same list, which the hParent check lets pass.
      Require(parents[child] == kNoParent, child, "an object sits in exactly one child list");
      parents[child] = h;
      if (table[h].ObjectType == UIR_MENU) {
        Require(table[child].ObjectType == UIR_MENU_ITEM, child, "a menu holds menu items");
        // The kind check above makes this cast valid. Moving an item within its menu therefore
        // means changing its Row too.
        Require(static_cast<const UIR_MENU_ITEM_RES*>(table[child].pRes)->Row == i, child,
                "the menu item's Row equals its index");
      }
      if (table[h].ObjectType == UIR_BUTTON_BAR) {
        Require(table[child].ObjectType == UIR_BUTTON, child, "a bar holds buttons");
        const std::uint8_t key = static_cast<const UIR_BUTTON_RES*>(table[child].pRes)->SoftKey;
        // One bit per soft key already taken in this bar. The limit keeps the shift within the 32
        // bits, as a larger one is undefined.
        const std::uint32_t bit = key < 32 ? (1u << key) : 0;
        Require((softKeys & bit) == 0, child, "the buttons of a bar sit on distinct soft keys");
        softKeys |= bit;
      }
    }
  }
  // Starts at 2 because handle 0 is no object and the root, 1, has no parent. It finds objects
  // that no list mentions, which the pass above cannot see.
  for (UIR_HANDLE h = 2; h < UIR_NR_OF_OBJECTS; ++h) {
    if (table[h].ObjectType == UIR_NO_TYPE) continue;
    Require(parents[h] != kNoParent, h, "an object sits in exactly one child list");
  }
  for (UIR_HANDLE h = 1; h < UIR_NR_OF_OBJECTS; ++h) CheckRecord(h, table[h]);
  // Shared variable records.
  for (UIR_HANDLE a = 1; a < UIR_NR_OF_OBJECTS; ++a) {
    // Without this, objects that have no variable record would all seem to share one.
    if (table[a].pVar == nullptr) continue;
    // Starting after a takes each pair once, at most 504 * 503 / 2 = 126756 pairs; the paths are
    // built just for pairs that share a record.
    for (UIR_HANDLE b = a + 1; b < UIR_NR_OF_OBJECTS; ++b) {
      if (table[b].pVar != table[a].pVar) continue;
      // The failure names b, the later row of the pair; the other owner must be looked up by its
      // pVar.
      Require(MayShare(a, b, table, parents), b,
              "a shared variable record: the nearest common ancestor is a switch");
    }
  }
}

// ---------------------------------------------------------------------------
// Heap check

namespace {

// Pairs the space set aside for a kind with the size its record has in this build; uir_CheckHeap
// compares the two.
struct HeapKind {
  const char* pName;       // as the error line names the kind
  const char* pConstName;  // as the conversion tool's definitions name it
  std::size_t reserved;    // the size the heap reserves
  std::size_t code;        // the size of the kind's record
};

// Where the heap holds an array, element 0 stands for the size of each. Root and container have no
// variable record, so their 0 and 0 always agree, yet they stay in the list because the
// definitions printed by uir_CheckHeap include them.
const std::array<HeapKind, 21> kHeapKinds = {{
    {"root", "ROOTSIZE", 0, 0},
    {"container", "CONTAINERSIZE", 0, 0},
    {"switch", "SWITCHSIZE", sizeof(uir_Heap.Switch[0]), sizeof(UIR_SWITCH_VAR)},
    {"button bar", "BUTTONBARSIZE", sizeof(uir_Heap.ButtonBar), sizeof(UIR_BUTTON_BAR_VAR)},
    {"button", "BUTTONSIZE", sizeof(uir_Heap.Button[0]), sizeof(UIR_BUTTON_VAR)},
    {"menu", "MENUSIZE", sizeof(uir_Heap.Entry.Menu), sizeof(UIR_MENU_VAR)},
    {"menu item", "MENUITEMSIZE", sizeof(uir_Heap.MenuItem[0]), sizeof(UIR_MENU_ITEM_VAR)},
    {"msg box", "MSGBOXSIZE", sizeof(uir_Heap.MsgBox), sizeof(UIR_MSG_BOX_VAR)},
    {"entry box", "ENTRYBOXSIZE", sizeof(uir_Heap.Entry.EntryBox), sizeof(UIR_ENTRY_BOX_VAR)},
    {"text box", "TEXTBOXSIZE", sizeof(uir_Heap.TextBox[0]), sizeof(UIR_TEXT_BOX_VAR)},
    {"short msg", "SHORTMSGSIZE", sizeof(uir_Heap.ShortMsg), sizeof(UIR_SHORT_MSG_VAR)},
    {"edit box", "EDITBOXSIZE", sizeof(uir_Heap.EditBox), sizeof(UIR_EDIT_BOX_VAR)},
    {"dialog box", "DIALOGBOX", sizeof(uir_Heap.Entry.DialogBox), sizeof(UIR_DIALOG_BOX_VAR)},
    {"list box", "LISTBOXSIZE", sizeof(uir_Heap.ListBox), sizeof(UIR_LIST_BOX_VAR)},
    {"dataset browser", "DATASETBROWSERSIZE", sizeof(uir_Heap.DatasetBrowser),
     sizeof(UIR_DATASET_BROWSER_VAR)},
    {"pin code box", "PINCODEBOXSIZE", sizeof(uir_Heap.PinCodeBox), sizeof(UIR_PIN_CODE_BOX_VAR)},
    {"date box", "DATEBOXSIZE", sizeof(uir_Heap.Entry.DateBox), sizeof(UIR_DATE_BOX_VAR)},
    {"time box", "TIMEBOXSIZE", sizeof(uir_Heap.Entry.TimeBox), sizeof(UIR_TIME_BOX_VAR)},
    {"info box", "INFOBOXSIZE", sizeof(uir_Heap.InfoBox), sizeof(UIR_INFO_BOX_VAR)},
    {"para box", "PARABOXSIZE", sizeof(uir_Heap.ParaBox[0]), sizeof(UIR_PARA_BOX_VAR)},
    {"table object", "TABLESIZE", sizeof(uir_Heap.Table), sizeof(UIR_TABLE_VAR)},
}};

}  // namespace

// Unlike the table check this only reports and lets the start go on; with all sizes equal it
// prints nothing.
void uir_CheckHeap() {
  bool mismatch = false;
  char line[96];
  for (const HeapKind& kind : kHeapKinds) {
    // Any difference counts, a reservation that is too large as well as one too small.
    if (kind.reserved == kind.code) continue;
    mismatch = true;
    std::snprintf(line, sizeof(line), "ERROR: wrong uir heap allocation for %s", kind.pName);
    ITT_OutputText(line);
  }
  if (!mismatch) return;
  ITT_OutputText("Use next definitions in database conversion tool");
  ITT_OutputText("Module: Global Declarations");
  // Once one kind is wrong the whole set is printed, including the kinds that fit, so it can
  // replace the old definitions as a block. A msg box with 40 bytes reserved and a 44-byte record
  // gives one error line above and "Global Const MSGBOXSIZE = 44" here.
  for (const HeapKind& kind : kHeapKinds) {
    std::snprintf(line, sizeof(line), "Global Const %s = %zu", kind.pConstName, kind.code);
    ITT_OutputText(line);
  }
}
