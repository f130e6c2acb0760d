// uim_dispatch.cpp - the five operations on any UI object: the object's
// kind in the UI object table chooses its handler.
#include <array>

#include "idb.h"
#include "uim_objects.h"

namespace {

// Routes an operation on a UI object to the function written for the object's kind. Each public
// function asks HandlersOf for the kind's row in a constant table and calls one pointer of that
// row with the arguments unchanged. A row's position is its only link to the kind, so the order of
// the rows must follow the kind numbers.
struct KindHandlers {
  void (*open)(UIR_HANDLE);
  void (*close)(UIR_HANDLE);
  void (*update)(UIR_HANDLE);
  void (*notify)(UIR_HANDLE, ISM_REPORT_SET);
  void (*key)(UIR_HANDLE, std::uint8_t);
};

// Pastes the kind into five function names, so UIM_KIND(Button) starts with UIMO_ButtonOpen and
// ends with UIMO_ButtonHandleKey. The names must stay in the member order of KindHandlers: open,
// close and update share one signature, and a swap would still compile.
#define UIM_KIND(Kind)                                                                   \
  KindHandlers {                                                                         \
    UIMO_##Kind##Open, UIMO_##Kind##Close, UIMO_##Kind##Update, UIMO_##Kind##Notify,     \
        UIMO_##Kind##HandleKey                                                           \
  }

// Indexed by the kind; kind 0 (no object) has no handlers.
constexpr std::array<KindHandlers, UIR_NR_OF_TYPES> kHandlers = {{
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    UIM_KIND(Root),
    UIM_KIND(Container),
    UIM_KIND(Switch),
    UIM_KIND(ButtonBar),
    UIM_KIND(Button),
    UIM_KIND(EntryBox),
    UIM_KIND(Menu),
    UIM_KIND(MenuItem),
    UIM_KIND(MsgBox),
    UIM_KIND(ParaBox),
    UIM_KIND(ShortMsg),
    UIM_KIND(EditBox),
    UIM_KIND(DialogBox),
    UIM_KIND(ListBox),
    UIM_KIND(DatasetBrowser),
    UIM_KIND(PinCodeBox),
    UIM_KIND(DateBox),
    UIM_KIND(TimeBox),
    UIM_KIND(InfoBox),
    UIM_KIND(TextBox),
    UIM_KIND(Table),
}};
#undef UIM_KIND

// The handlers of hObj's kind; null for kind 0.
const KindHandlers* HandlersOf(UIR_HANDLE hObj) {
  const std::uint8_t kind = UIR_GetObjectType(hObj);
  // The row of kind 0 holds null pointers, so it must not reach the callers, which test only the
  // row's address.
  if (kind == UIR_NO_TYPE) return nullptr;
  IDB_ASSERT_MSG(kind < UIR_NR_OF_TYPES, "unknown object type");
  // A new kind needs its own row: std::array fills missing rows at the end with null pointers
  // without a compile error.
  return &kHandlers[kind];
}

}  // namespace

// An object without a kind is passed over silently, here and in the four functions below.
void UIM_OpenObject(UIR_HANDLE hObj) {
  if (const KindHandlers* p = HandlersOf(hObj)) p->open(hObj);
}

void UIM_CloseObject(UIR_HANDLE hObj) {
  if (const KindHandlers* p = HandlersOf(hObj)) p->close(hObj);
}

void UIM_UpdateObject(UIR_HANDLE hObj) {
  if (const KindHandlers* p = HandlersOf(hObj)) p->update(hObj);
}

void UIM_NotifyObject(UIR_HANDLE hObj, ISM_REPORT_SET set) {
  if (const KindHandlers* p = HandlersOf(hObj)) p->notify(hObj, set);
}

void UIM_HandleObjectKey(UIR_HANDLE hObj, std::uint8_t key) {
  if (const KindHandlers* p = HandlersOf(hObj)) p->key(hObj, key);
}
