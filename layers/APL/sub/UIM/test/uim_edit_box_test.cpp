// uim_edit_box_test.cpp - the edit box of the SAVE DATASET dialog on the
// whole firmware, its keys given as the keypad gives them (letters by
// multi-tap, 254 when a letter is final): the name rules, the number after
// the '.', the cursor, the proposal, and its single instance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dob.h"
#include "imc.h"
#include "ios_kbd.h"
#include "kbm.h"
#include "uim_kinds_testing.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "uim_testing.h"

namespace {

using uim_kinds_testing::RowOf;
using uim_kinds_testing::WithRows;
using uim_testing::UiHarness;

constexpr UIR_HANDLE kEditBox = 462;
constexpr std::uint8_t kFinal = UIM_KEY_ALPHA_ACCEPTED;
const std::string kCursor = "\xC2\x85";  // the inverted digit-wide blank

std::vector<std::string> gEntered;
int gCancels = 0;
// Returns the length without the terminator, 11 here. snprintf reports the full length even when
// the capacity cuts the text.
std::size_t InitialName(char* p, std::size_t capacity) {
  return static_cast<std::size_t>(std::snprintf(p, capacity, "%s", "DATASET.000"));
}
void Enter(const char* pText) { gEntered.emplace_back(pText); }
void Cancel() { ++gCancels; }

class UimEditBox : public testing::Test {
 protected:
  // Starts from a copy of the firmware's row and swaps three callbacks, so position and the other
  // fields stay real. The copy is static because the options carry its address beyond this
  // function.
  static uim_testing::HarnessOptions Rows() {
    static const UIR_EDIT_BOX_RES box = [] {
      UIR_EDIT_BOX_RES res = RowOf<UIR_EDIT_BOX_RES>(kEditBox);
      res.psfGetText = InitialName;
      res.psfEnter = Enter;
      res.psfCancel = Cancel;
      return res;
    }();
    return WithRows({{kEditBox, &box}});
  }
  UimEditBox() : ui(Rows()) {
    // The records are globals shared by the tests of a process, so they are emptied before the
    // dialog opens.
    gEntered.clear();
    gCancels = 0;
    Open();
  }
  // The entry object is the dialog, 463, and not the edit box, 462. ASSERT_EQ needs a void
  // function, so it could not stand in the constructor itself; a failure returns from Open but
  // does not end the test.
  void Open() {
    ui.Press(KEY_SAVE);
    ui.Press(KEY_F1);
    ASSERT_EQ(ui.CurrentSetup().EntryObject, 463);
  }
  // Keys go straight to the root object's handler, so final marks and lower-case letters can be
  // given as they are. Applying the setup after each key lets its effect settle before the next
  // one.
  void Keys(const std::vector<std::uint8_t>& keys) {
    for (const std::uint8_t key : keys) {
      ui.Call([key] {
        UIMO_RootHandleKey(UIR_ROOT_OBJECT, key);
        UIM_ApplySetup();
      });
    }
  }
  // The lines the edit box drew: its text (when not empty), then the
  // pending character or the cursor (when there is one).
  std::vector<std::string> Drawn() const {
    for (const auto& [hWindow, window] : ui.Texts()) {
      if (window.rect.x1 != 44 || window.rect.y1 != 37) continue;
      std::vector<std::string> lines;
      for (const auto& line : window.lines) lines.push_back(line.text);
      return lines;
    }
    return {"no edit box"};
  }
  UiHarness ui;
};

TEST_F(UimEditBox, OpensFreshWithTheInitialNameAndLettersFromTheKeypad) {
  EXPECT_EQ(Drawn(), std::vector<std::string>{"DATASET.000"});
  EXPECT_EQ(KBM_QueryNumericMode(), 0u);
  // In the dialog's frame above SAVE.
  const auto title = ui.Find("SAVE DATASET");
  ASSERT_TRUE(title.has_value());
  EXPECT_GT(title->y, 23);
}

struct EditCase {
  const char* name;
  std::vector<std::uint8_t> keys;
  std::vector<std::string> drawn;
};

TEST_F(UimEditBox, NamesAndNumbersByMultiTap) {
  // One letter more than the name may hold, each made final, so the sixteenth is refused.
  std::vector<std::uint8_t> sixteen;
  for (int i = 0; i < 16; ++i) sixteen.insert(sixteen.end(), {'A', kFinal});
  // The first letter replaces the proposal instead of extending it. After A and BACK the box is
  // empty but no longer fresh, so the '.' is refused and only the cursor remains. Digits after the
  // '.' need no final mark, and the fourth is dropped.
  const EditCase cases[] = {
      {"a letter is pending until it is final", {'m'}, {"m"}},
      {"then it is the text, the cursor behind it", {'m', kFinal}, {"m", kCursor}},
      {"a first blank is refused", {' ', kFinal}, {kCursor}},
      {"a blank inside the name is taken",
       {'A', kFinal, ' ', kFinal, 'B', kFinal},
       {"A B", kCursor}},
      {"at most 15 name characters", sixteen, {std::string(15, 'A'), kCursor}},
      {"no '.' before a name", {'A', kFinal, KEY_BACK, '.', kFinal}, {kCursor}},
      {"'.', three digits, and the cursor goes",
       {'A', kFinal, 'B', kFinal, '.', kFinal, '1', '2', '3', '4'},
       {"AB.123"}},
      {"BACK takes the last character back", {'A', kFinal, 'B', kFinal, KEY_BACK}, {"A", kCursor}},
      {"BACK takes a pending letter back, and only that", {'A', kFinal, 'B', KEY_BACK}, {"A", kCursor}},
      {"a knob notch takes a pending letter as shown", {'A', kFinal, 'B', KEY_RIGHT}, {"AB", kCursor}},
      {"BACK when fresh shows the pool's proposal (the shown name while the pool is empty)",
       {KEY_BACK},
       {"DATASET.000"}},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    Keys(c.keys);
    EXPECT_EQ(Drawn(), c.drawn);
    ui.Press(KEY_CANCEL);  // closes the dialog
    Open();
  }
  // CANCEL reaches the callback once per case, whatever was typed before it.
  EXPECT_EQ(gCancels, static_cast<int>(std::size(cases)));
  EXPECT_TRUE(gEntered.empty());
}

TEST_F(UimEditBox, EnterTakesThePendingLetterAndHandsTheNameOn) {
  // Z has no final mark, so it is still pending when ENTER comes and must be taken into the name
  // first.
  Keys({'A', kFinal, '-', kFinal, '_', kFinal, 'Z', KEY_ENTER});
  EXPECT_EQ(gEntered, std::vector<std::string>{"A-_Z"});
  // The number mode follows the '.'.
  ui.Press(KEY_CANCEL);
  Open();
  Keys({'A', kFinal, '.', kFinal});
  EXPECT_EQ(KBM_QueryNumericMode(), 1u);
  // Taking the '.' back returns the keypad to letters.
  Keys({KEY_BACK});
  EXPECT_EQ(KBM_QueryNumericMode(), 0u);
}

// The fixture has already opened the box with its dialog, so a single further open is the second
// instance.
TEST_F(UimEditBox, ASecondInstanceStops) {
  EXPECT_EXIT(ui.Call([] { UIM_OpenObject(kEditBox); }), testing::ExitedWithCode(1),
              "NrOfInstances\\+\\+ == 0");
}

}  // namespace

namespace {

TEST_F(UimEditBox, BackWhenFreshStepsToThePoolsNextProposal) {
  // Starts at 1 so that the 0 checked below can only come from the store call.
  static std::uint8_t stored = 1;
  ui.Call([] {
    const DOB_HANDLE hTrace = DOB_CreateDataObject(DOB_TRACE, 0);
    const DOB_HANDLE hMarker = DOB_CreateDataObject(DOB_MARKER, 0);
    stored =
        IMC_StoreDataset(IMC_CreateDataset(hTrace, hMarker, MEASUREMENT_SPA, IMC_DATASET_SAVE));
    DOB_DestroyDataObject(hMarker);
    DOB_DestroyDataObject(hTrace);
  });
  ASSERT_EQ(stored, 0);
  // The dataset is stored after the box opened, so the proposal has to be fetched when BACK
  // arrives: with one dataset in the pool it moves from 000 to 001.
  Keys({KEY_BACK});
  EXPECT_EQ(Drawn(), std::vector<std::string>{"DATASET.001"});
}

}  // namespace
