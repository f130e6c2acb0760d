// uim_testing.h - the UI test harness: the whole firmware on the kernel's
// virtual clock, switched on (or in standby), in a temporary data root holding the
// generated UI stores, with what each window drew and the composed LCD.
//
//   uim_testing::UiHarness ui;          // boots; the instrument is on
//   ui.Press(KEY_SPAN); ui.Settle();    // a key through the key ring
//   EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, 35);
//   EXPECT_TRUE(ui.Find("CENTER"));     // a line some window drew
//   ui.Frame()[row * 320 + x];          // the LCD's colour of a pixel (row 0 at the top)
//
// Keys go through the simulated key ring as the window puts them; Settle
// runs until "ISM_TASK" is idle with nothing pending and then takes a
// frame. Texts() holds, per window that is on the screen, the lines its
// last paint drew (UTF-8; two-byte texts decoded through the generated
// code tables), taken from the display layer's drawing observer.
// One harness at a time: the firmware's statics belong to it. Each harness
// starts as a program's first start (the simulator flag as asked, no RAM
// record kept from an earlier harness), so cases may follow one another in
// one process.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "krn_testing.h"
#include "sim_lcd.h"
#include "test_data_root.h"
#include "uim_setup.h"
#include "wim.h"

namespace uim_testing {

struct DrawnLine {
  std::int16_t x;  // screen position the line was drawn at
  std::int16_t y;
  std::string text;  // UTF-8
  std::uint8_t color;
  std::uint8_t grey;
};

struct DrawnWindow {
  std::uint8_t layer = 0;
  WIM_RECT rect{};
  std::vector<DrawnLine> lines;
};

struct HarnessOptions {
  // Simulator mode starts in standby (the ON/OFF key switches on);
  // otherwise the instrument starts switched on.
  bool simulator = false;
  // Runs in the start hook after the layers' start, before any task ran.
  std::function<void()> afterStart;
  // Files written into the flash folder before the firmware starts (name,
  // content), such as "factory.ini".
  std::vector<std::pair<std::string, std::string>> flashFiles = {};
};

class UiHarness {
 public:
  explicit UiHarness(HarnessOptions options = {});
  ~UiHarness();
  UiHarness(const UiHarness&) = delete;
  UiHarness& operator=(const UiHarness&) = delete;

  // A press and a release of `key` (KEY_CODE or a character), then Settle.
  void Press(std::uint8_t key);
  // Press, hold for `ms` of virtual time (the key task repeats), release.
  void Hold(std::uint8_t key, std::uint32_t ms);
  // Presses each character of `text` ("12.5", "-3").
  void Type(const char* pText);
  // Knob steps: positive to the right (KEY_RIGHT), negative to the left.
  void Knob(int steps);
  // Presses ON/OFF; true when the power state is `state` within 5 s.
  bool PressOnOff(std::uint32_t state);

  // Runs until "ISM_TASK" is idle with nothing pending, then takes a
  // frame; false when it does not settle within 5 s.
  bool Settle();
  void Advance(std::uint32_t ms);
  // Runs `call` in a firmware task holding "ISM_Sema", then settles.
  void Call(const std::function<void()>& call);

  const std::map<std::uint16_t, DrawnWindow>& Texts() const;
  // The first window line whose text contains `text`.
  std::optional<DrawnLine> Find(const std::string& text) const;
  // Lines drawn outside every window (a hidden game's texts), oldest first.
  const std::vector<DrawnLine>& LooseLines() const;
  // The last loose line drawn at (x, y).
  std::optional<DrawnLine> LooseLineAt(std::int16_t x, std::int16_t y) const;
  // The 320 x 240 frame of the simulated LCD taken last (its colour
  // numbers), row 0 at the top (screen y 239), composed when first read.
  const std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE>& Frame() const;
  UIM_SETUP CurrentSetup() const;
  UIM_SETUP NewSetup() const;

  krn_testing::VirtualKernel& Kernel() { return *mKernel; }
  // The temporary data root the firmware's files lie in ("FLASH", "c/tmp").
  const std::filesystem::path& Root() const { return mRoot.Path(); }

 private:
  void PutKey(std::uint8_t key);

  krn_testing::TemporaryRoot mRoot;
  std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE> mFrame{};
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
};

// Decodes drawn bytes of `pFont` to UTF-8: one-byte fonts as ISO 8859-1,
// the two-byte fonts 3 to 5 through their code tables.
std::string DecodeDrawnText(const char* pBytes, std::size_t length, const TXT_FONT* pFont);

}  // namespace uim_testing
