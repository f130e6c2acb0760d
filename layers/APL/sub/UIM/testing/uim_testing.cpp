// uim_testing.cpp - the UI test harness of uim_testing.h.
#include "uim_testing.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <utility>

#include "apl.h"
#include "app_task_testing.h"
#include "drv_cham.h"
#include "drv_main.h"
#include "idb.h"
#include "idc.h"
#include "imc.h"
#include "imc_new_process_testing.h"
#include "ios_kbd.h"
#include "isc.h"
#include "drv_eeprom_testing.h"
#include "isc_testing.h"
#include "ism.h"
#include "itm.h"
#include "itt.h"
#include "sim_keys.h"
#include "sys.h"
#include "ui_stores_testing.h"
#include "uim.h"
#include "uir.h"
#include "uir_texts.h"

namespace uim_testing {
namespace {

// The harness's state that the firmware's callbacks reach. The test
// thread writes it only while every firmware thread is parked.
std::map<std::uint16_t, DrawnWindow> gWindows;
// Lines drawn with no window have no repaint that would replace them, so they pile up in drawing
// order until the next harness's constructor clears them.
std::vector<DrawnLine> gLooseLines;
// Held here rather than in the harness because Hook is a plain function and cannot capture the
// harness.
std::function<void()> gAfterStart;

// Appends one code point as one to four bytes, six bits to each continuation byte. U+20AC takes
// the third branch: 0xE0 | 2, 0x80 | 2, 0x80 | 0x2C, which gives E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// The start of a paint drops the window's earlier lines, so the OnGlyphs calls that follow leave
// just what this paint drew.
void OnPainting(std::uint16_t hWindow, std::uint8_t layer, WIM_RECT rect) {
  DrawnWindow& window = gWindows[hWindow];
  window.layer = layer;
  window.rect = rect;
  window.lines.clear();
}

void OnRemoved(std::uint16_t hWindow) { gWindows.erase(hWindow); }

void OnGlyphs(std::uint16_t hWindow, std::int16_t x, std::int16_t y, const char* pBytes,
              std::size_t length, const TXT_FONT* pFont, std::uint8_t color, std::uint8_t grey) {
  DrawnLine line{x, y, DecodeDrawnText(pBytes, length, pFont), color, grey};
  if (hWindow == WIM_NO_WINDOW) {
    gLooseLines.push_back(std::move(line));
    return;
  }
  // The index creates the entry when no paint was announced for this window; it then keeps the
  // default layer and rectangle.
  gWindows[hWindow].lines.push_back(std::move(line));
}

constexpr WIM_DRAW_OBSERVER kObserver{OnPainting, OnRemoved, OnGlyphs};

// The observer goes in before gAfterStart runs, so anything that function draws is recorded too.
// The test task comes last, after the caller's own preparation.
void Hook(void* pMemory) {
  SYS_ApplicationInitialize(pMemory);
  IDB_SetExitOnAssertion(1);
  WIM_SetDrawObserver(&kObserver);
  if (gAfterStart) gAfterStart();
  kvx_testing::CreateAppTestTask("UITEST");
}

}  // namespace

std::string DecodeDrawnText(const char* pBytes, std::size_t length, const TXT_FONT* pFont) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(pBytes);
  std::string out;
  // Stays -1 for a null font or one that shares its data with none of fonts 3 to 5; the bytes are
  // then read as one-byte text.
  int slot = -1;
  for (std::uint8_t font = 3; font <= 5; ++font) {
    // The display layer draws with its own copies of the named fonts.
    if (pFont != nullptr && UIR_GetFont(font)->pData == pFont->pData) slot = font - 3;
  }
  if (slot < 0) {
    for (std::size_t i = 0; i < length; ++i) AppendUtf8(out, s[i]);
    return out;
  }
  // Two bytes make one character; an odd byte at the end is ignored.
  for (std::size_t i = 0; i + 1 < length; i += 2) {
    if (s[i] == 0x01) {
      // Lead byte 1 marks the characters that need no table: the pair 01 23 gives 35 + 30 = 65,
      // the letter A.
      AppendUtf8(out, static_cast<std::uint32_t>(s[i + 1]) + 30);
      continue;
    }
    // Other lead bytes count pages of 256 glyphs from 1, so the pair 02 05 is glyph 261. A glyph
    // the slot's table lacks comes out as U+FFFD, so a test sees the gap instead of a shorter
    // text.
    const std::uint16_t glyph = static_cast<std::uint16_t>((s[i] - 1) * 256 + s[i + 1]);
    std::uint32_t codePoint = 0xFFFD;
    for (const UIR_KOJAC_CODE& code : UIR_KojacCodeTables[static_cast<std::size_t>(slot)]) {
      if (code.glyph == glyph) codePoint = code.codePoint;
    }
    AppendUtf8(out, codePoint);
  }
  return out;
}

UiHarness::UiHarness(HarnessOptions options) : mRoot("kvx3ui") {
  std::error_code error;
  std::filesystem::create_directories(mRoot.Path() / "FLASH", error);
  kvx_testing::CopyUiStores(mRoot.Path() / "FLASH");
  for (const auto& [name, content] : options.flashFiles) {
    // Written after the generated stores, so an option with a store's name replaces that store.
    std::ofstream(mRoot.Path() / "FLASH" / name, std::ios::binary) << content;
  }
  gWindows.clear();
  gLooseLines.clear();
  // The callback and the cleared globals must be in place before the kernel exists, because Hook
  // and the observer use them once the firmware starts.
  gAfterStart = std::move(options.afterStart);
  isc_testing::SetSimulatorMode(options.simulator);  // an earlier harness may have set it
  // A program's first start: nothing kept in RAM from an earlier harness's
  // start (a warm restart keeps the setups, datasets and cables).
  IMC_ClearRamMarkers();
  imc_testing::ForgetSetups();  // a cold start keeps some fields it finds
  IDC_ClearRamMarker();
  ISC_ClearRamMarker();
  UIM_ClearRamMarker();
  drv_testing::ForgetEeprom();  // and the EEPROM of a new instrument
  DRV_Init();
  ITT_Init();
  mKernel = std::make_unique<krn_testing::VirtualKernel>(Hook);
  // The callback writes into mFrame through this, so the kernel must be gone before the harness's
  // members are.
  mKernel->AddOutsideCallback(200, [this] { SIM_TakeLcdFrame(mFrame.data()); });
  mKernel->RunFor(2000);
  Settle();
}

// The kernel goes first: its tasks may still draw through the observer and its callback still
// fills mFrame.
UiHarness::~UiHarness() {
  mKernel.reset();
  DRV_ChamClose();
  WIM_SetDrawObserver(nullptr);
}

bool UiHarness::Settle() {
  // The key task polls the ring every tick, key processing follows.
  mKernel->RunFor(60);
  const bool settled = mKernel->RunUntil(
      [] {
        return APL_GetState() == APL_STATE_OFF ||
               (ISM_IsTaskIdle() == 1 && ISM_IsPendingSetEmpty());
      },
      5000);
  // The frame is taken even after a timeout, so a failing test can still look at the screen.
  SIM_TakeLcdFrame(mFrame.data());
  return settled;
}

const std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE>& UiHarness::Frame() const {
  SIM_GetLcdImage();  // composes the frame taken last into mFrame
  return mFrame;
}

void UiHarness::Advance(std::uint32_t ms) { mKernel->RunFor(ms); }

// Leaves 40 ms of virtual time between press and release so that the polling key task sees the key
// down; it does not settle, which is left to Press.
void UiHarness::PutKey(std::uint8_t key) {
  SIM_PutKeyPress(key);
  mKernel->RunFor(40);
  SIM_PutKeyRelease(key);
}

void UiHarness::Press(std::uint8_t key) {
  PutKey(key);
  Settle();
}

void UiHarness::Hold(std::uint8_t key, std::uint32_t ms) {
  SIM_PutKeyPress(key);
  mKernel->RunFor(ms);
  SIM_PutKeyRelease(key);
  Settle();
}

void UiHarness::Type(const char* pText) {
  for (const char* p = pText; *p != 0; ++p) Press(static_cast<std::uint8_t>(*p));
}

void UiHarness::Knob(int steps) {
  const std::uint8_t key = steps >= 0 ? KEY_RIGHT : KEY_LEFT;
  // Each step is a full key press that settles before the next: -3 gives three presses of
  // KEY_LEFT, 0 gives none.
  for (int i = 0; i < (steps >= 0 ? steps : -steps); ++i) Press(key);
}

bool UiHarness::PressOnOff(std::uint32_t state) {
  kvx_testing::AskOnOffPress();
  const bool reached = mKernel->RunUntil([state] { return APL_GetState() == state; }, 5000);
  Settle();
  // Reports whether the power state was reached, not whether the UI settled afterwards.
  return reached;
}

void UiHarness::Call(const std::function<void()>& call) {
  kvx_testing::RunAppCall(*mKernel, call);
  Settle();
}

// Refers to the live map: its contents change whenever the kernel runs, so copy what must outlast
// the next key.
const std::map<std::uint16_t, DrawnWindow>& UiHarness::Texts() const { return gWindows; }

std::optional<DrawnLine> UiHarness::Find(const std::string& text) const {
  // Windows are searched by ascending handle, not by layer or paint order, and the match is
  // returned as a copy.
  for (const auto& [hWindow, window] : gWindows) {
    for (const DrawnLine& line : window.lines) {
      if (line.text.find(text) != std::string::npos) return line;
    }
  }
  return std::nullopt;
}

const std::vector<DrawnLine>& UiHarness::LooseLines() const { return gLooseLines; }

std::optional<DrawnLine> UiHarness::LooseLineAt(std::int16_t x, std::int16_t y) const {
  // Searches from the newest line back, so a text drawn over an older one at the same place wins.
  for (auto it = gLooseLines.rbegin(); it != gLooseLines.rend(); ++it) {
    if (it->x == x && it->y == y) return *it;
  }
  return std::nullopt;
}

UIM_SETUP UiHarness::CurrentSetup() const { return UIM_GetCurrentSetup(); }

UIM_SETUP UiHarness::NewSetup() const { return UIM_GetNewSetup(); }

}  // namespace uim_testing
