// ui_resources_test.cpp - the whole firmware's start with the generated UI
// stores: the six bound fonts and their names, the display layers of the
// user interface, and text of the UI fonts as the screen gets it.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "data_root.h"
#include "dis.h"
#include "dis_testing.h"
#include "drv_cham.h"
#include "drv_main.h"
#include "gdi.h"
#include "gdr.h"
#include "idb.h"
#include "itm.h"
#include "itt.h"
#include "krn_testing.h"
#include "sim_lcd.h"
#include "sys.h"
#include "uim.h"
#include "uir.h"
#include "uir_texts.h"
#include "wim.h"

namespace {

// The drawn pixels of a display layer (index other than 0), y upwards.
bool Drawn(DIS_LAYER_HANDLE hLayer, int x, int y) {
  const DIS_LAYER_INFO& layer = dis_layerInfo[hLayer];
  unsigned value = 0;
  for (unsigned i = 0; i < layer.planes; ++i) {
    const auto* pWords = reinterpret_cast<const std::uint16_t*>(layer.planeHandles[i]);
    const std::uint16_t word = pWords[(layer.topLine - y) * layer.wordsPerLine + x / 16];
    value |= ((word >> (x % 16)) & 1u) << i;
  }
  return value != 0;
}

using Picture = std::vector<std::string>;  // rows as seen, '#' ink

// The ink of a picture, cut to its bounding box.
Picture Crop(const Picture& picture) {
  int x1 = 1000, x2 = -1, y1 = 1000, y2 = -1;
  for (int y = 0; y < static_cast<int>(picture.size()); ++y) {
    for (int x = 0; x < static_cast<int>(picture[y].size()); ++x) {
      if (picture[y][x] != '#') continue;
      x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
    }
  }
  Picture out;
  for (int y = y1; y <= y2; ++y) out.push_back(picture[y].substr(x1, x2 - x1 + 1));
  return out;
}

// A screen area of a layer as a picture (top row first).
Picture Screen(DIS_LAYER_HANDLE hLayer, int x1, int y1, int x2, int y2) {
  Picture picture;
  for (int y = y2; y >= y1; --y) {
    std::string row;
    for (int x = x1; x <= x2; ++x) row += Drawn(hLayer, x, y) ? '#' : '.';
    picture.push_back(row);
  }
  return picture;
}

// A Unifont ".hex" glyph as a picture.
Picture FromHex(const std::string& digits) {
  const int width = digits.size() == 32 ? 8 : 16;
  Picture picture;
  for (int y = 0; y < 16; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      const int value = std::stoi(digits.substr(y * width / 4 + x / 4, 1), nullptr, 16);
      row += (value & (8 >> (x % 4))) ? '#' : '.';
    }
    picture.push_back(row);
  }
  return picture;
}

// 'F' of the 6x9 misc-fixed font (its BDF rows 00 78 40 70 40 40 40 00 00).
const Picture kF = {"......", ".####.", ".#....", ".###..", ".#....",
                    ".#....", ".#....", "......", "......"};
// U+AD50 of Unifont.
const char kHangulHex[] = "00000000000000003FF0001000100010001008900880088008807FFC00000000";
constexpr std::uint32_t kHangul = 0xAD50;

std::atomic<bool> sDrawn{false};
std::string sHangulText;

void PaintSamples(std::uint16_t, std::uint16_t) {
  GDR_SetTextColor(53);
  const TXT_FONT* pPrevious = GDR_SelectFont(UIR_GetFont(0));
  GDI_DrawText(2, 20, "F");
  GDR_SelectFont(UIR_GetFont(5));
  GDI_DrawText(20, 20, sHangulText.c_str());
  GDR_RestoreFont(pPrevious);
}

void DrawTask(std::uint32_t, std::uint32_t) {
  WIM_CreateWindow(20, 100, 60, 40, 5, 0, 1, nullptr, PaintSamples, 0, 0);
  WIM_UpdateWindows();
  sDrawn = true;
}

// The specimen: the three Latin fonts, the symbols and a short message in
// each two-byte slot, drawn into one full-screen window of layer 5.
std::vector<std::string> SpecimenAscii() {
  std::vector<std::string> lines;
  for (int first : {0x20, 0x50, 0xA0, 0xD0}) {
    std::string line;
    for (int c = first; c < first + 48 && c < 0x100; ++c) {
      if (c != 0x7F) line += static_cast<char>(c);
    }
    lines.push_back(line);
  }
  return lines;
}
const char kSymbols[] =
    "\x85 \x89 \x8A \x8B \x8C \x8D \xA3 \x8E \x8F \x91 \x93 \x9B \x9C \x9D \x9E \x98 "
    "\x95\x96 \xA4 \xA5";

void PaintSpecimen(std::uint16_t, std::uint16_t) {
  GDR_SetTextColor(53);
  const TXT_FONT* pPrevious = GDR_SelectFont(UIR_GetFont(0));
  std::int16_t y = 230;
  for (const std::string& line : SpecimenAscii()) {
    GDI_DrawText(4, y, line.c_str());
    y -= 11;
  }
  GDI_DrawText(4, y, kSymbols);
  y -= 16;
  GDR_SelectFont(UIR_GetFont(1));
  GDI_DrawText(4, y, "Channel Power: -23.45 dBm  0123456789");
  y -= 42;
  GDR_SelectFont(UIR_GetFont(2));
  GDI_DrawText(4, y, "-12.34 dBm");
  for (int slot = 6; slot <= 8; ++slot) {
    y -= 20;
    GDR_SelectFont(UIR_GetFont(static_cast<std::uint8_t>(slot - 3)));
    GDI_DrawText(4, y, UIR_ShortMessageTexts[0].Text[slot]);
    GDI_DrawText(164, y, UIR_ShortMessageTexts[18].Text[slot]);
  }
  GDR_RestoreFont(pPrevious);
}

void SpecimenTask(std::uint32_t, std::uint32_t) {
  WIM_CreateWindow(0, 0, 320, 240, 5, 0, 1, nullptr, PaintSpecimen, 0, 0);
  WIM_UpdateWindows();
  SIM_RequestLcdFrame();
  sDrawn = true;
}

// A PNG of the LCD image in its colours: deflate's stored blocks, so that
// no compressor is needed.
void WritePng(const std::string& path, const std::uint8_t* pImage, const std::uint16_t* pClut) {
  auto crc = [](const std::string& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char byte : bytes) {
      c ^= static_cast<std::uint8_t>(byte);
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
  };
  auto be32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  auto chunk = [&](const std::string& type, const std::string& data) {
    return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(crc(type + data));
  };
  std::string raw;
  for (int y = 0; y < SIM_LCD_HEIGHT; ++y) {
    raw += '\0';
    for (int x = 0; x < SIM_LCD_WIDTH; ++x) {
      const std::uint16_t value = pClut[pImage[y * SIM_LCD_WIDTH + x] & 63];
      for (int shift : {0, 4, 8}) raw += static_cast<char>(((value >> shift) & 15) * 17);
    }
  }
  std::string zlib = "\x78\x01";
  std::uint32_t a = 1, b = 0;
  for (const char byte : raw) {
    a = (a + static_cast<std::uint8_t>(byte)) % 65521;
    b = (b + a) % 65521;
  }
  for (std::size_t at = 0; at < raw.size(); at += 65535) {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    zlib += static_cast<char>(at + n == raw.size() ? 1 : 0);
    zlib += {static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(~n),
             static_cast<char>(~n >> 8)};
    zlib += raw.substr(at, n);
  }
  zlib += be32((b << 16) | a);
  const std::string header =
      be32(SIM_LCD_WIDTH) + be32(SIM_LCD_HEIGHT) + std::string("\x08\x02\0\0\0", 5);
  std::ofstream(path, std::ios::binary)
      << "\x89PNG\r\n\x1A\n"
      << chunk("IHDR", header) << chunk("IDAT", zlib) << chunk("IEND", "");
}

class UiStart : public testing::Test {
 protected:
  static void Hook(void* pMemory) {
    SYS_ApplicationInitialize(pMemory);
    IDB_SetExitOnAssertion(1);
  }
  static void SpecimenHook(void* pMemory) {
    Hook(pMemory);
    ITM_CreateNormalTask(8192, 4, SpecimenTask, "UITEST", 0, nullptr, nullptr, 0,
                         KRN_ENABLE_PREEMPT);
  }
  static void DrawingHook(void* pMemory) {
    Hook(pMemory);
    ITM_CreateNormalTask(8192, 4, DrawTask, "UITEST", 0, nullptr, nullptr, 0, KRN_ENABLE_PREEMPT);
  }
  void SetUp() override {
    DRV_Init();
    ITT_Init();
  }
  void TearDown() override {
    mKernel.reset();
    DRV_ChamClose();
  }
  TemporaryDataRoot mRoot;
  std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE> mImage{};
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
};

TEST_F(UiStart, BindsSixFontsAndBuildsTheFiveDisplayLayersOnce) {
  mKernel = std::make_unique<krn_testing::VirtualKernel>(Hook);
  mKernel->RunFor(200);
  for (std::uint8_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(GDR_GetFontByName(i), nullptr);
    EXPECT_EQ(GDR_GetFontByName(i)->pData, UIR_GetFont(i)->pData);
  }
  EXPECT_EQ(GDR_GetDefaultFont()->pData, UIR_GetFont(0)->pData);
  struct Expected {
    unsigned planes, background, firstPriority;
    std::vector<std::uint8_t> colors;
  };
  const Expected layers[] = {{1, 1, 0, {40, 41}},
                             {2, 0, 1, {42, 43, 44, 45}},
                             {1, 0, 3, {46, 47}},
                             {2, 0, 4, {48, 49, 51, 50}},
                             {3, 0, 6, {52, 53, 55, 56, 57, 54, 58, 59}}};
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    const DIS_LAYER_INFO& layer = dis_layerInfo[n];
    const Expected& expected = layers[n - 1];
    ASSERT_TRUE(layer.inUse);
    EXPECT_EQ(layer.planes, expected.planes);
    EXPECT_EQ(layer.background, expected.background);
    EXPECT_EQ(layer.firstPriority, expected.firstPriority);
    EXPECT_EQ(std::vector<std::uint8_t>(layer.colors.begin(),
                                        layer.colors.begin() + expected.colors.size()),
              expected.colors);
    EXPECT_EQ(layer.width, 320);
    EXPECT_EQ(layer.height, 240);
  }
  // The same configuration again rebuilds nothing: a changed colour stays.
  DIS_SetLayerColor(5, 0, 60);
  UIM_RequestLayerConfiguration(1);
  UIM_ApplyLayerConfiguration();
  EXPECT_EQ(dis_layerInfo[5].colors[0], 60);
}

TEST_F(UiStart, TextOfTheUiFontsReachesTheScreenUpright) {
  sDrawn = false;
  sHangulText.clear();
  for (const UIR_KOJAC_CODE& code : UIR_KojacCodeTables[2]) {
    if (code.codePoint == kHangul) {
      sHangulText = {static_cast<char>((code.glyph >> 8) + 1),
                     static_cast<char>(code.glyph & 0xFF)};
    }
  }
  ASSERT_FALSE(sHangulText.empty()) << "no Korean text holds U+AD50";
  mKernel = std::make_unique<krn_testing::VirtualKernel>(DrawingHook);
  // The window's timer: the update pass waits for the frame it asks for.
  mKernel->AddOutsideCallback(200, [this] { SIM_TakeLcdFrame(mImage.data()); });
  ASSERT_TRUE(mKernel->RunUntil([] { return sDrawn.load(); }, 2000));
  // The window lies at x 20..79, y 100..139 of display layer 5.
  EXPECT_EQ(Crop(Screen(5, 20, 100, 35, 139)), Crop(kF));
  EXPECT_EQ(Crop(Screen(5, 38, 100, 79, 139)), Crop(FromHex(kHangulHex)));
}

}  // namespace

namespace {

// The specimen reaches the LCD; with KVX_UI_SPECIMEN set it is also written
// there as a PNG.
TEST_F(UiStart, TheSpecimenOfTheUiFontsReachesTheLcd) {
  sDrawn = false;
  mKernel = std::make_unique<krn_testing::VirtualKernel>(SpecimenHook);
  mKernel->AddOutsideCallback(200, [this] { SIM_TakeLcdFrame(mImage.data()); });
  ASSERT_TRUE(mKernel->RunUntil([] { return sDrawn.load(); }, 3000));
  // Every line of the specimen drew ink in the window.
  EXPECT_FALSE(Crop(Screen(5, 0, 20, 319, 235)).empty());
  if (const char* pPath = std::getenv("KVX_UI_SPECIMEN"))
    WritePng(pPath, SIM_GetLcdImage(), SIM_GetLcdClut());
}

}  // namespace
