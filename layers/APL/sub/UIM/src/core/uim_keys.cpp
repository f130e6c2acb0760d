// uim_keys.cpp - the front-panel key hook: the twelve hard keys select
// soft-key bars (or run PRESET), every other key goes to the root object,
// from which every open object receives it.
#include "idb.h"
#include "imc.h"
#include "ios_kbd.h"
#include "ism.h"
#include "kbm.h"
#include "uim.h"
#include "uim_game.h"
#include "uim_local.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "uir_table.h"

namespace {

// Every hard key but STATUS and PRESET ends here: the live setup comes
// back into focus.
void FocusLive() {
  if (IMC_GetFocus() != IMC_SETUP_MEASURE) {
    IMC_SetFocus(IMC_SETUP_MEASURE);
    ISM_Notify(UIM_GetLiveFocusReport());
  }
}

void SelectBar(UIR_HANDLE hBar) {
  UIM_SetButtonBar(hBar);
  FocusLive();
}

void uim_KeyAmpt() { SelectBar(UIR_BAR_AMPT); }
void uim_KeySpan() { SelectBar(UIR_BAR_SPAN); }
void uim_KeyFreq() { SelectBar(UIR_BAR_FREQ); }
void uim_KeyBw() { SelectBar(UIR_BAR_BW); }
void uim_KeySweep() { SelectBar(UIR_BAR_SWEEP); }
void uim_KeyTrace() { SelectBar(UIR_BAR_TRACE); }
void uim_KeyMkr() { SelectBar(UIR_BAR_MKR); }
void uim_KeySave() { SelectBar(UIR_BAR_SAVE); }
void uim_KeySetup() { SelectBar(UIR_BAR_SETUP); }

// The bar of the live measurement type; pressed on that bar, MEAS.
void uim_KeyMeas() {
  UIR_HANDLE hBar = UIR_BAR_MEAS;
  switch (IMC_msGetMeasurementType()) {
    case MEASUREMENT_NON:
    case MEASUREMENT_SPA: hBar = UIR_BAR_MEAS; break;
    case MEASUREMENT_TRG: hBar = UIR_BAR_TRACKING_GEN; break;
    case MEASUREMENT_PWS: hBar = UIR_BAR_POWER_SENSOR; break;
    case MEASUREMENT_CHP: hBar = UIR_BAR_CHANNEL_POWER; break;
    case MEASUREMENT_TDA: hBar = UIR_BAR_TDMA_POWER; break;
    case MEASUREMENT_DTF: hBar = UIR_BAR_DTF; break;
    default: IDB_FATAL("illegal measurement type");
  }
  if (UIM_IsButtonBar(hBar)) hBar = UIR_BAR_MEAS;
  SelectBar(hBar);
}

void uim_KeyPreset() {
  IMC_Preset();
  UIM_SetPresetSetup();
  ISM_Notify(UIM_GetRebuildReport());
  FocusLive();
}

// Indexed by the key code 1 to 12.
using HARD_KEY_FN = void (*)();
constexpr HARD_KEY_FN kHardKeys[KEY_PRESET + 1] = {
    nullptr,     uim_KeyAmpt, uim_KeySpan, uim_KeyFreq,  uim_KeyBw,     uim_KeySweep, uim_KeyTrace,
    uim_KeyMeas, uim_KeyMkr,  uim_KeySave, uim_KeySetup, uim_KeyStatus, uim_KeyPreset};

bool IsHardKey(std::uint8_t key) { return key >= KEY_AMPT && key <= KEY_PRESET; }

// Repeats that reach the objects: BACK, UP, DOWN, '-', '.', digits and
// letters. The knob's LEFT and RIGHT do not repeat.
bool Repeats(std::uint8_t key) {
  return key == KEY_BACK || key == KEY_UP || key == KEY_DOWN || key == '-' || key == '.' ||
         (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
}

void HandleWithoutMessageBox(std::uint8_t kind, std::uint8_t key) {
  switch (kind) {
    case KBM_KEY_PRESSED:
      if (IsHardKey(key)) {
        kHardKeys[key]();
      } else {
        UIMO_RootHandleKey(UIR_ROOT_OBJECT, key);
      }
      break;
    case KBM_KEY_REPEATED:
      if (Repeats(key)) UIMO_RootHandleKey(UIR_ROOT_OBJECT, key);
      break;
    case KBM_ALPHA_ACCEPTED: UIMO_RootHandleKey(UIR_ROOT_OBJECT, UIM_KEY_ALPHA_ACCEPTED); break;
    case KBM_KEY_RELEASED: break;
    default: IDB_FATAL("unknown key event");
  }
}

// A message box takes every press, the hard keys included (they select no
// bar); nothing else.
void HandleWithMessageBox(std::uint8_t kind, std::uint8_t key) {
  switch (kind) {
    case KBM_KEY_PRESSED: UIMO_RootHandleKey(UIR_ROOT_OBJECT, key); break;
    case KBM_KEY_REPEATED:
    case KBM_ALPHA_ACCEPTED:
    case KBM_KEY_RELEASED: break;
    default: IDB_FATAL("unknown key event");
  }
}

}  // namespace

void uim_KeyStatus() {
  const UIR_HANDLE hBar = UIM_GetButtonBar();
  if (hBar == UIR_BAR_STATUS || hBar == UIR_BAR_RECALL_STATUS) {
    UIM_SetButtonBar(UIM_GetPreviousButtonBar());
  } else if (hBar == UIR_BAR_DTF_LIST || hBar == UIR_BAR_DATASET_LIST ||
             hBar == UIR_BAR_CABLE_LIST) {
    return;
  } else {
    switch (IMC_GetFocus()) {
      case IMC_SETUP_MEASURE: UIM_SetButtonBar(UIR_BAR_STATUS); break;
      case IMC_SETUP_RECALL: UIM_SetButtonBar(UIR_BAR_RECALL_STATUS); break;
      default: IDB_FATAL("unknown state");
    }
  }
  // The status bar opens without a selected button.
  UIM_SetSelectDefaultButton(0);
}

std::uint16_t UIM_HandleFrontPanelKey(std::uint8_t kind, std::uint8_t single, std::uint16_t keyData) {
  const auto key = static_cast<std::uint8_t>(keyData & 0xFF);
  if (single == 1) {
    ISM_ObtainSemaphore();
    // The key hook is switched off at the switch-off, but a key that passed
    // it just before waited here while the switch-off held the semaphore:
    // it finds the instrument off and reaches no object (nor the games).
    if (UIM_GetMainState() == UIM_MAIN_STATE_OFF) {
      ISM_ReleaseSemaphore();
      return UIM_KEY_REPEAT_WAIT_MS;
    }
    // Any key press removes the short message before the key acts.
    if (UIM_GetShortMessage() != UIR_NULL_OBJECT && kind == KBM_KEY_PRESSED) {
      UIM_SetShortMessage(UIR_NULL_OBJECT);
    }
    if (UIM_IsMessageBox(UIR_NULL_OBJECT)) {
      HandleWithoutMessageBox(kind, key);
    } else {
      HandleWithMessageBox(kind, key);
    }
    UIM_ApplySetup();
    ISM_ReleaseSemaphore();
  }
  UIM_CheckGameKeys(single, keyData);
  return UIM_KEY_REPEAT_WAIT_MS;
}
