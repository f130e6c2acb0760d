// vim_viewer_testing.h - the viewers' test firmware: the system services that
// hand data objects over (task manager, data objects, hand-over service),
// the display driver with its traces, the window manager and the viewers
// after their start-up, with window layers 1, 3 and 4 on display layers 0, 1
// and 2. A test body runs in a firmware task and plays the measurement
// processing: it fills data objects and dispatches them as a producer does.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "../../../test/idp_testing.h"
#include "dob.h"
#include "idb.h"
#include "idh.h"
#include "itm.h"
#include "sin.h"
#include "sys_subs.h"
#include "vim.h"

namespace vim_test {

using idp_test::Box;
using idp_test::IndexAt;

// Display layers of the window layers the viewers use.
inline constexpr DIS_LAYER_HANDLE kLayer1 = 0;
inline constexpr DIS_LAYER_HANDLE kLayer3 = 1;
inline constexpr DIS_LAYER_HANDLE kLayer4 = 2;

// Colour numbers bound to the indices of the viewers' layers: every colour
// the viewers draw with; index 0 is no pixel.
inline constexpr std::array<std::uint8_t, 10> kViewerColors{40, 41, 47, 49, 50, 51, 60, 61, 0, 3};

// A full-screen transparent layer of four planes at controller priority
// 4 x hLayer, bound to window layer layerNr.
inline void CreateLayer(DIS_LAYER_HANDLE hLayer, std::uint8_t layerNr) {
  DIS_CreateLayer(hLayer, 4, DIS_TRANSPARENT, static_cast<std::uint8_t>(4 * hLayer),
                  idp_test::kFullScreen);
  for (std::uint8_t i = 0; i < kViewerColors.size(); ++i) {
    DIS_SetLayerColor(hLayer, i, kViewerColors[i]);
  }
  WIM_AssignLayer(hLayer, layerNr);
}

// The colour number a layer holds at screen (x, y); 40 where it holds none.
inline std::uint8_t ColorAt(DIS_LAYER_HANDLE hLayer, int x, int y) {
  return kViewerColors[IndexAt(hLayer, x, y)];
}

// One-byte font of all 256 characters, line height 8, baseline 2: glyphs 5
// wide and 8 high, ' ' 3 wide; the marker symbols 141 and 163 are 7 wide and
// 160 is 9 wide, so that placements show which width they used.
inline idp_test::FontLayout ViewerFont() {
  return {1,
          1,
          1,
          0,
          8,
          2,
          256,
          {Box(5, 8), Box(3, 8), Box(7, 8), Box(9, 8)},
          {{' ', 1}, {141, 2}, {163, 2}, {160, 3}}};
}

class ViewerFonts {
 public:
  ViewerFonts()
      : data_(txt_test::BuildDirectory({txt_test::BuildFont(ViewerFont())})),
        directory_{data_.data(), static_cast<std::uint32_t>(data_.size())} {}
  // The font becomes the default font and font names 0, 1 and 2.
  void Register() {
    GDR_AddFontDirectory(&directory_);
    font_ = TXT_GetFont(0, &directory_);
    for (GDR_FONTNAME name = 0; name < 3; ++name) GDR_RegisterFontName(name, &font_);
  }
  const TXT_FONT* Font() const { return &font_; }

 private:
  txt_test::Bytes data_;
  TXT_FONT_DIRECTORY directory_;
  TXT_FONT font_{};
};

namespace detail {
inline std::function<void()> sBody;
inline std::atomic<bool> sBodyDone{false};
inline ViewerFonts* sFonts = nullptr;
// Objects whose consumers the body has already waited for: their next
// production must not wait again (the wait takes the acknowledgement).
inline std::set<DOB_HANDLE> sAcknowledged;

inline void BodyEntry(std::uint32_t, std::uint32_t) {
  sBody();
  sBodyDone = true;
}

inline void Hook(void*) {
  sAcknowledged.clear();
  SIN_Init();
  IDB_Init();
  IDB_SetExitOnAssertion(1);
  ITM_Init();
  DOB_Init();
  IDH_Init();
  ITM_Startup();
  sFonts->Register();
  CreateLayer(kLayer1, 1);
  CreateLayer(kLayer3, 3);
  CreateLayer(kLayer4, 4);
  WIM_Startup();
  VIM_Init();
  VIM_Startup();
  // Level 9 is more urgent than "VIM_CTG": the viewers run while the body
  // waits.
  ITM_CreateNormalTask(8192, 9, BodyEntry, "VIMTEST", 0, nullptr, nullptr, 0, KRN_ENABLE_PREEMPT);
}
}  // namespace detail

// One production of a data object, `fill` writing its fields under the
// producer lock.
inline void Produce(DOB_HANDLE hObject, const std::function<void(DOB_HANDLE)>& fill) {
  if (detail::sAcknowledged.erase(hObject) == 0) IDH_WaitDataObject(hObject);
  IDH_ProducerLockDataObject(hObject);
  fill(hObject);
  IDH_ProducerUnlockDataObject(hObject);
  IDH_DispatchDataObject(hObject);
}

// Waits until the consumers of the object's last dispatch have finished
// with it (their redraw and update pass included).
inline void WaitConsumed(DOB_HANDLE hObject) {
  if (detail::sAcknowledged.insert(hObject).second) IDH_WaitDataObject(hObject);
}

// Writes fields of an object outside a production (before a connect).
inline void Fill(DOB_HANDLE hObject, const std::function<void(DOB_HANDLE)>& fill) {
  IDH_ProducerLockDataObject(hObject);
  fill(hObject);
  IDH_ProducerUnlockDataObject(hObject);
}

class VimTest : public idp_test::IdpTest {
 protected:
  void SetUp() override {
    IdpTest::SetUp();
    dis_StartupDriver();
    detail::sFonts = &fonts_;
  }

  // Boots the test firmware and runs `body` in a task until it returns.
  void RunInFirmware(std::function<void()> body, std::uint32_t maxMs = 600000) {
    detail::sBody = std::move(body);
    detail::sBodyDone = false;
    krn_testing::VirtualKernel kernel(detail::Hook);
    kernel.AddOutsideCallback(200, [this] {
      if (SIM_UpdateLcdFrame(image_.data())) ++framesComposed_;
    });
    EXPECT_TRUE(kernel.RunUntil([] { return detail::sBodyDone.load(); }, maxMs));
  }

  // The colour number of the composed frame at screen (x, y).
  std::uint8_t FrameAt(int x, int y) const {
    return image_[static_cast<std::size_t>(239 - y) * 320 + x];
  }

  ViewerFonts fonts_;
};

// Runs an update pass and waits for its frame.
inline void Update() { WIM_UpdateWindows(); }

}  // namespace vim_test
