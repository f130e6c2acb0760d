// uims_pin_test.cpp - the PIN code screen on the whole firmware in the
// simulator's power cycles: the PIN page at switch-on with the lock on, its
// attempts, and the setup's PIN boxes. The factory PIN comes from the flash
// folder's "factory.ini" (a fresh flash takes it); the built-in one is read
// from the factory settings without the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "apl.h"
#include "host_text.h"
#include "idb.h"
#include "imc.h"
#include "imc_raw_setup_testing.h"
#include "ios_kbd.h"
#include "isc.h"
#include "isc_factory.h"
#include "uim.h"
#include "uim_setup.h"
#include "uim_testing.h"
#include "uir_table.h"

namespace {

using uim_testing::UiHarness;

constexpr const char* kFilePin = "8461";
constexpr const char* kWrongPin = "2739";
constexpr UIR_HANDLE kPinBox = 466;
constexpr UIR_HANDLE kOldPinBox = 469;
constexpr UIR_HANDLE kNewPinBox = 467;
constexpr UIR_HANDLE kConfirmNewBox = 471;
constexpr UIR_HANDLE kConfirmOnBox = 470;
constexpr UIR_HANDLE kPincodeMenuItem = 236;
constexpr UIR_HANDLE kNewPincodeItem = 241;
constexpr UIR_HANDLE kPincodeOnItem = 240;
constexpr UIR_HANDLE kPincodeAccepted = 453;
constexpr UIR_HANDLE kPincodeActivated = 454;
constexpr UIR_HANDLE kPincodeError = 456;

std::string gHostText;
void CollectText(const char* pText) { gHostText += std::string(pText) + "\n"; }

uim_testing::HarnessOptions WithFilePin() {
  uim_testing::HarnessOptions options;
  options.simulator = true;
  options.flashFiles = {{"factory.ini", std::string("pin = ") + kFilePin + "\n"}};
  return options;
}

// Every trace code of every layer, sub and user bit passes.
void EnableEveryTrace() {
  for (const IDB_TRACE_CODE layer : {0x0000, 0x1000, 0x2000, 0x3000, 0x5000, 0x6000}) {
    IDB_ControlLayerOutput(layer, ENABLE, IDB_TRACE);
    for (IDB_TRACE_CODE sub = 0; sub < 16; ++sub) {
      const auto code = static_cast<IDB_TRACE_CODE>(layer | (sub << 8));
      IDB_ControlSubsystemOutput(code, ENABLE, IDB_TRACE);
      for (IDB_TRACE_CODE user = 0; user < 8; ++user) {
        IDB_ControlUserOutput(static_cast<IDB_TRACE_CODE>(code | user), ENABLE, IDB_TRACE);
      }
    }
  }
}

// Switched on with the lock on: the PIN page and its box.
void SwitchOnLocked(UiHarness& ui) {
  ui.Call([] {
    imc_raw_testing::SetMeasurementType(IMC_SETUP_MEASURE, MEASUREMENT_NON);
    ISC_EnablePinProtection();
  });
  ASSERT_TRUE(ui.PressOnOff(APL_STATE_ON));
  ui.Advance(600);
  ui.Settle();
  ASSERT_EQ(UIM_GetMainState(), UIM_MAIN_STATE_PIN);
}

void PowerCycle(UiHarness& ui) {
  ASSERT_TRUE(ui.PressOnOff(APL_STATE_STANDBY));
  ASSERT_TRUE(ui.PressOnOff(APL_STATE_ON));
  ui.Advance(600);
  ui.Settle();
}

// The PIN page's two lines as drawn.
std::string Line(const UiHarness& ui, UIR_HANDLE hTextBox) {
  const auto* pVar = UIR_GetVar<UIR_TEXT_BOX_VAR>(hTextBox);
  return ui.Texts().at(pVar->hWindow).lines.at(0).text;
}
std::string WrongLine(const UiHarness& ui) { return Line(ui, 499); }
std::string AttemptsLine(const UiHarness& ui) { return Line(ui, 489); }

TEST(UimsPin, ThreeWrongPinsLockUntilTheNextSwitchOnAndTheRightOneThenUnlocks) {
  UiHarness ui(WithFilePin());
  SwitchOnLocked(ui);
  EXPECT_TRUE(ui.Find("PIN code:").has_value());
  EXPECT_EQ(WrongLine(ui), std::string(29, ' '));
  EXPECT_EQ(AttemptsLine(ui), std::string(29, ' '));
  for (int left = 2; left >= 0; --left) {
    ui.Type(kWrongPin);
    EXPECT_EQ(ISC_GetPinAttemptsLeft(), left);
    EXPECT_EQ(WrongLine(ui), "Wrong PIN code");
    EXPECT_EQ(AttemptsLine(ui), "(attempts left: " + std::to_string(left) + ")");
  }
  ui.Type(kFilePin);
  EXPECT_EQ(UIM_GetMainState(), UIM_MAIN_STATE_PIN);
  EXPECT_EQ(AttemptsLine(ui), "(attempts left: 0)");

  PowerCycle(ui);
  ASSERT_EQ(UIM_GetMainState(), UIM_MAIN_STATE_PIN);
  EXPECT_EQ(ISC_GetPinAttemptsLeft(), ISC_PIN_ATTEMPTS);
  EXPECT_EQ(AttemptsLine(ui), std::string(29, ' '));
  ui.Type(kFilePin);
  EXPECT_EQ(UIM_GetMainState(), UIM_MAIN_STATE_NORMAL);
  EXPECT_FALSE(ui.Find("PIN code:").has_value());
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_FREQ);
  // Unlocked, the status and setup pages show their values.
  ui.Press(KEY_STATUS);
  EXPECT_TRUE(ui.Find("INSTRUMENT STATUS").has_value());
  ui.Press(KEY_SETUP);
  EXPECT_TRUE(ui.Find("INSTRUMENT SETUP").has_value());
  EXPECT_TRUE(ui.Find("X0.051").has_value());
  const auto* pLock = UIR_GetVar<UIR_PARA_BOX_VAR>(401);  // "Pincode Protection"
  EXPECT_EQ(ui.Texts().at(pLock->hValueWindow).lines.at(0).text, "On");
}

TEST(UimsPin, OneWrongThenTheRightPinUnlocksWithAllAttemptsBack) {
  UiHarness ui(WithFilePin());
  SwitchOnLocked(ui);
  ui.Type(kWrongPin);
  ASSERT_EQ(ISC_GetPinAttemptsLeft(), 2);
  ui.Type(kFilePin);
  EXPECT_EQ(UIM_GetMainState(), UIM_MAIN_STATE_NORMAL);
  EXPECT_EQ(ISC_GetPinAttemptsLeft(), 3);
}

// The box is empty again after a wrong PIN: keys without digits hand
// nothing over and use no attempt.
TEST(UimsPin, EnterAnArrowOrASoftKeyAfterAWrongPinUseNoAttempt) {
  UiHarness ui(WithFilePin());
  SwitchOnLocked(ui);
  ui.Type(kWrongPin);
  ASSERT_EQ(ISC_GetPinAttemptsLeft(), 2);
  for (const std::uint8_t key : {KEY_ENTER, KEY_RIGHT, KEY_F1, KEY_F5, KEY_CANCEL}) {
    ui.Press(key);
    EXPECT_EQ(ISC_GetPinAttemptsLeft(), 2) << int{key};
    EXPECT_EQ(UIM_GetMainState(), UIM_MAIN_STATE_PIN) << int{key};
  }
  ui.Type(kFilePin);
  EXPECT_EQ(UIM_GetMainState(), UIM_MAIN_STATE_NORMAL);
}

// SETUP, GENERAL, PINCODE..., then the item.
void ChoosePinItem(UiHarness& ui, UIR_HANDLE hItem) {
  ui.Press(KEY_SETUP);
  ui.Press(KEY_F1);
  for (int i = 0; i < 12 && ui.CurrentSetup().SelectedMenuItem != kPincodeMenuItem; ++i) {
    ui.Press(KEY_DOWN);
  }
  ASSERT_EQ(ui.CurrentSetup().SelectedMenuItem, kPincodeMenuItem);
  ui.Press(KEY_ENTER);
  for (int i = 0; i < 6 && ui.CurrentSetup().SelectedMenuItem != hItem; ++i) ui.Press(KEY_DOWN);
  ASSERT_EQ(ui.CurrentSetup().SelectedMenuItem, hItem);
  ui.Press(KEY_ENTER);
}

// Changes the PIN: the old one, the new one, its confirmation.
void ChangePin(UiHarness& ui, const char* pOld, const char* pNew, const char* pConfirm) {
  ChoosePinItem(ui, kNewPincodeItem);
  ASSERT_EQ(ui.CurrentSetup().EntryObject, kOldPinBox);
  ui.Type(pOld);
  ASSERT_EQ(ui.CurrentSetup().EntryObject, kNewPinBox);
  EXPECT_TRUE(ui.Find("New PIN code:").has_value());
  ui.Type(pNew);
  ASSERT_EQ(ui.CurrentSetup().EntryObject, kConfirmNewBox);
  ui.Type(pConfirm);
  EXPECT_EQ(ui.CurrentSetup().EntryObject, UIR_NULL_OBJECT);
}

// With every trace code on and the host's output (trace lines, the test
// tool's output) collected, none of the PINs typed reaches it, nor the
// UI's state text.
TEST(UimsPin, ChangingThePinAndSwitchingTheLockOnLeaveNoPinInAnyOutput) {
  gHostText.clear();
  const HOST_TEXT_SINK previous = HostSetTextSink(CollectText);
  UiHarness ui(WithFilePin());
  ui.Call(EnableEveryTrace);
  ASSERT_TRUE(ui.PressOnOff(APL_STATE_ON));
  ui.Advance(600);
  ui.Settle();
  ui.Call([] { imc_raw_testing::SetMeasurementType(IMC_SETUP_MEASURE, MEASUREMENT_NON); });
  ASSERT_EQ(UIM_GetMainState(), UIM_MAIN_STATE_NORMAL);

  // A confirmation one digit off: "Pincode error", the old PIN stays.
  ChangePin(ui, kFilePin, "6152", "6153");
  EXPECT_EQ(ui.CurrentSetup().ShortMessage, kPincodeError);
  EXPECT_TRUE(ISC_CheckPinCode(kFilePin));
  EXPECT_FALSE(ISC_CheckPinCode("6152"));
  // A wrong old PIN ends it at once.
  ChoosePinItem(ui, kNewPincodeItem);
  ui.Type(kWrongPin);
  EXPECT_EQ(ui.CurrentSetup().EntryObject, UIR_NULL_OBJECT);
  EXPECT_EQ(ui.CurrentSetup().ShortMessage, kPincodeError);
  // The setup's boxes use no attempts.
  EXPECT_EQ(ISC_GetPinAttemptsLeft(), 3);

  // PINCODE ON with the built-in factory PIN fails, with the file's one
  // the lock goes on.
  std::filesystem::remove(ui.Root() / "FLASH" / "factory.ini");
  static std::string sBuiltIn;
  ui.Call([] {
    ISC_LoadFactorySettings();
    sBuiltIn = ISC_GetFactorySetting(ISC_FACTORY_SETTING::PIN_CODE);
  });
  ASSERT_NE(sBuiltIn, kFilePin);
  ChoosePinItem(ui, kPincodeOnItem);
  ASSERT_EQ(ui.CurrentSetup().EntryObject, kConfirmOnBox);
  ui.Type(sBuiltIn.c_str());
  EXPECT_EQ(ui.CurrentSetup().ShortMessage, kPincodeError);
  EXPECT_EQ(ISC_IsPinProtectionActive(), 0);
  ChoosePinItem(ui, kPincodeOnItem);
  ui.Type(kFilePin);
  EXPECT_EQ(ui.CurrentSetup().ShortMessage, kPincodeActivated);
  EXPECT_EQ(ISC_IsPinProtectionActive(), 1);

  // The change done right: the new PIN unlocks the next switch-on.
  ChangePin(ui, kFilePin, "6152", "6152");
  EXPECT_EQ(ui.CurrentSetup().ShortMessage, kPincodeAccepted);
  PowerCycle(ui);
  ASSERT_EQ(UIM_GetMainState(), UIM_MAIN_STATE_PIN);
  ui.Type(kWrongPin);
  ui.Type("6152");
  EXPECT_EQ(UIM_GetMainState(), UIM_MAIN_STATE_NORMAL);

  static std::string sState;
  ui.Call([] {
    char text[UIM_STATE_TEXT_SIZE];
    UIM_FormatStateText(text);
    sState = text;
  });
  HostSetTextSink(previous);
  EXPECT_FALSE(gHostText.empty());
  for (const std::string& pin : {std::string(kFilePin), std::string(kWrongPin), std::string("6152"),
                                std::string("6153"), sBuiltIn}) {
    EXPECT_EQ(gHostText.find(pin), std::string::npos) << pin;
    EXPECT_EQ(sState.find(pin), std::string::npos) << pin;
  }
}

}  // namespace
