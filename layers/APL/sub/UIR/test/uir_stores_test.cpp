// uir_stores_test.cpp - UIR's binding of the UI fonts from stores of a
// temporary flash folder: the checks that stop the firmware on a missing,
// wrong or short store, the font table and the order of the directories,
// and the stores the build generates.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cti.h"
#include "gdr.h"
#include "hal_subs.h"
#include "idb.h"
#include "idp_subs.h"
#include "ios.h"
#include "isc_testing.h"
#include "krn_testing.h"
#include "sin.h"
#include "sys_subs.h"
#include "test_data_root.h"
#include "txt_font_testing.h"
#include "ui_stores_testing.h"
#include "uir.h"
#include "uir_local.h"

namespace {

using Bytes = txt_test::Bytes;
using Files = std::vector<std::pair<std::string, Bytes>>;

// The subs a start runs before UIR binds its fonts; GDR, which keeps the
// default and the named fonts, starts without those of an earlier start.
void Hook(void*) {
  // IDB is initialised before its exit-on-assertion setting is made. The tests below count on that
  // setting: a failed check has to end the process with code 1 for EXPECT_EXIT to see it.
  SIN_Init();
  IDB_Init();
  IDB_SetExitOnAssertion(1);
  CTI_Init();
  CTI_Startup();
  IOS_Init();
  IOS_Startup();
  GDR_Init();  // binding the fonts sets the default font once a start
  isc_testing::BuildStoreDevices();
}

// A store file: the 16-byte store header, the UI header and `content`.
Bytes UiStore(std::uint8_t type, const Bytes& content, std::uint16_t platform = 4) {
  // Everything not set below stays 0, the 16-byte store header included. UI header offsets count
  // from byte 16, where the platform stands low byte first. With a 36-byte UI header the content
  // starts at byte 52.
  Bytes bytes(16 + uir_HEADER_SIZE, 0);
  bytes[16] = static_cast<std::uint8_t>(platform);
  bytes[17] = static_cast<std::uint8_t>(platform >> 8);
  bytes[16 + uir_STORE_TYPE_OFFSET] = type;
  bytes.insert(bytes.end(), content.begin(), content.end());
  return bytes;
}

// A configuration store naming the resource store to use. Type 0 and platform 4 are the accepted
// values; the refusal cases pass others.
Bytes Config(const std::string& resourceName, std::uint8_t type = 0, std::uint16_t platform = 4) {
  // Zeros fill the gap between the UI header and the name. The name's offset counts from the UI
  // header's start, so the header's size is taken off here. The terminating 0 pushed last marks
  // the name's end.
  Bytes content(uir_RESOURCE_NAME_OFFSET - uir_HEADER_SIZE, 0);
  content.insert(content.end(), resourceName.begin(), resourceName.end());
  content.push_back(0);
  return UiStore(type, content, platform);
}

// One font table entry, four bytes in this order. Id 0 leaves the id open, so the font is chosen
// by its height.
struct Descriptor {
  std::uint8_t id, attribute, height, style;
};

// A resource store holding nothing but a font table; type 2 is the accepted one.
Bytes Resources(const std::vector<Descriptor>& fonts, std::uint8_t type = 2) {
  // The first byte is the number of descriptors. The 40 is where they start, counted from the UI
  // header: 36 header bytes and these four. Two descriptors give a file of 16 + 40 + 8 = 64 bytes.
  Bytes content = {static_cast<std::uint8_t>(fonts.size()), 0, 40, 0};
  for (const Descriptor& d : fonts)
    content.insert(content.end(), {d.id, d.attribute, d.height, d.style});
  return UiStore(type, content);
}

// A font of one glyph 'width' pixels wide, so that tests tell fonts apart.
Bytes Font(std::uint8_t id, std::uint8_t height, std::uint8_t width) {
  // Rows are padded to whole bytes: 7 pixels by 13 rows take 13 bytes, all blank. Only the width
  // distinguishes such glyphs, which is what the tests read back.
  return txt_test::BuildFont(
      {id, 1, 1, 0, height, 0, 2, {{width, height, Bytes(height * ((width + 7) / 8), 0)}}, {}});
}

// Type 1 is fixed here; only the platform can be made wrong.
Bytes FontDirectory(const std::vector<Bytes>& fonts, std::uint16_t platform = 4) {
  return UiStore(1, txt_test::BuildDirectory(fonts), platform);
}

class UiResources : public testing::Test {
 protected:
  // Writes the files and their list into the flash folder and starts the
  // file systems, which load it.
  void Start(const Files& files) {
    const std::filesystem::path flash = mRoot.Path() / "FLASH";
    std::filesystem::create_directories(flash);
    // Opened as binary so that the "\r\n" line ends reach the file unchanged. The names are listed
    // in the order of `files`, which the test with two directories relies on.
    std::ofstream list(flash / "files.dir", std::ios::binary);
    for (const auto& [name, bytes] : files) {
      std::ofstream(flash / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
      list << name << "\r\n";
    }
    // The kernel is started while this function still runs, so the list must be flushed and closed
    // first. The store files are temporaries, closed at the end of their own statement.
    list.close();
    mKernel = std::make_unique<krn_testing::VirtualKernel>(Hook);
  }
  // Takes the stores the build generated instead of made-up ones; the start is otherwise the same.
  void StartGenerated() {
    kvx_testing::CopyUiStores(mRoot.Path() / "FLASH");
    mKernel = std::make_unique<krn_testing::VirtualKernel>(Hook);
  }
  // In this style a death test runs the test program anew, and the child repeats the test body up
  // to the statement under test. It so builds its own folder and kernel instead of inheriting the
  // parent's.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

  // Declared before the kernel so that it is destroyed after it: the folder outlasts the kernel
  // started on it.
  krn_testing::TemporaryRoot mRoot{"kvx3uir"};
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
};

// kFonts and kResources are the valid pair the cases vary. They must stay above kRefusals, which
// copies them while the program's globals are set up in order of definition.
const Bytes kFonts = FontDirectory({Font(1, 9, 5), Font(2, 13, 7)});
const Bytes kResources = Resources({{1, 1, 9, 0}, {2, 0, 13, 0}});

// One flash folder that must be refused, and a part of the message expected on stderr.
struct Refusal {
  const char* what;
  Files files;
  const char* message;
};

// Takes the bytes by value, so cutting kResources leaves the shared constant whole.
Bytes Cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// The first failed check ends the process, so a case must be sound up to the check it is after.
// The cuts are counted from the file's start: 16 + 40 + 6 leaves descriptor 0 and two bytes of
// descriptor 1, while 16 + 37 leaves only one byte after the two headers. Fonts in messages count
// from 0, so font 1 of F.FD is the one with id 2.
const std::vector<Refusal> kRefusals = {
    {"no configuration store",
     {{"UI.RES", kResources}, {"F.FD", kFonts}},
     "UIR Configuration store not found"},
    {"configuration store of another type",
     {{"UI.UIC", Config("UI.RES", 2)}, {"UI.RES", kResources}, {"F.FD", kFonts}},
     "pConfigStore-> header.storeType == uir_UI_CONFIGURATION_STORE_TYPE"},
    {"configuration store of another platform",
     {{"UI.UIC", Config("UI.RES", 0, 3)}, {"UI.RES", kResources}, {"F.FD", kFonts}},
     "pConfigStore-> header.platform == uir_CURRENT_PLATFORM"},
    {"unknown resource store",
     {{"UI.UIC", Config("OTHER.RES")}, {"UI.RES", kResources}},
     "Cannot find UIR resource store"},
    {"resource store of another type",
     {{"UI.UIC", Config("UI.RES")}, {"UI.RES", Resources({{1, 1, 9, 0}}, 1)}, {"F.FD", kFonts}},
     "pResourceStore-> header.storeType == uir_RESOURCE_STORE_TYPE"},
    {"font directory of another platform",
     {{"UI.UIC", Config("UI.RES")},
      {"UI.RES", kResources},
      {"F.FD", FontDirectory({Font(1, 9, 5)}, 5)}},
     "pFontDirStore-> header.platform == uir_CURRENT_PLATFORM"},
    {"font not found",
     {{"UI.UIC", Config("UI.RES")},
      {"UI.RES", Resources({{1, 1, 9, 0}, {3, 0, 16, 0}})},
      {"F.FD", kFonts}},
     "pFont != NULL"},
    {"store shorter than the UI header",
     {{"UI.UIC", Cut(Config("UI.RES"), 16 + 20)}},
     "UI store UI.UIC too short"},
    {"resource name cut off by the store's end",
     {{"UI.UIC", Cut(Config("UI.RES"), 16 + 52)}},
     "the resource store's name runs past the end of UI.UIC"},
    {"resource name longer than the search takes",
     {{"UI.UIC", Config("VERYLONGNAME.RES")}},
     "resource store name of 16 characters"},
    {"font table beyond the resource store",
     {{"UI.UIC", Config("UI.RES")}, {"UI.RES", Cut(kResources, 16 + 40 + 6)}, {"F.FD", kFonts}},
     "font descriptor 1 lies outside the UI resource store UI.RES"},
    {"font directory whose last bitmap is cut off",
     {{"UI.UIC", Config("UI.RES")},
      {"UI.RES", kResources},
      {"F.FD", Cut(FontDirectory({Font(1, 9, 5), Font(2, 13, 7)}), kFonts.size() - 1)}},
     "font directory store F.FD damaged: bitmap beyond the directory (font 1, character 0)"},
    {"resource store without its font table",
     {{"UI.UIC", Config("UI.RES")}, {"UI.RES", Cut(kResources, 16 + 37)}, {"F.FD", kFonts}},
     "UI resource store UI.RES too short for its font table"},
};

TEST_F(UiResources, AMissingWrongOrShortStoreStopsTheFirmwareNamingIt) {
  for (const Refusal& refusal : kRefusals) {
    SCOPED_TRACE(refusal.what);
    // Each case runs in a child process of its own, so Start is called once per process. If no
    // check stops the load, the exit with 0 fails the expected code 1.
    EXPECT_EXIT(
        {
          Start(refusal.files);
          UIR_LoadConfiguration();
          std::exit(0);
        },
        testing::ExitedWithCode(1), testing::HasSubstr(refusal.message));
  }
}

TEST_F(UiResources, BindsTheFontsOfTheTableAndNamesTheFirstSix) {
  Start({{"UI.UIC", Config("UI.RES")},
         {"UI.RES", Resources({{1, 1, 9, 0}, {2, 0, 13, 0}, {0, 1, 13, 0}})},
         {"F.FD", kFonts}});
  ASSERT_EQ(UIR_LoadConfiguration(), OK);
  EXPECT_EQ(TXT_GetFontId(UIR_GetFont(0)), 1);
  EXPECT_EQ(TXT_GetFontId(UIR_GetFont(1)), 2);
  EXPECT_EQ(TXT_GetFontId(UIR_GetFont(2)), 2);  // id 0: the first of that height
  EXPECT_EQ(TXT_GetFontId(GDR_GetDefaultFont()), 1);
  EXPECT_EQ(TXT_GetFontId(GDR_GetFontByName(1)), 2);
  EXPECT_EQ(GDR_GetFontByName(3), nullptr);
  // Index 3 is within the table but no descriptor filled it, so the font is missing; index 13 is
  // stopped earlier, by the range check.
  EXPECT_EXIT(UIR_GetFont(3), testing::ExitedWithCode(1), testing::HasSubstr("pFont != NULL"));
  EXPECT_EXIT(UIR_GetFont(13), testing::ExitedWithCode(1),
              testing::HasSubstr("ERROR: font > MAX_NR_OF_FONTS"));
}

TEST_F(UiResources, ThirteenOfFourteenDescriptorsAreBoundAndTheFourteenthNeverSought) {
  // Thirteen usable descriptors fill indexes 0 to 12, which is all UIR_GetFont accepts.
  std::vector<Descriptor> fonts(13, Descriptor{2, 0, 13, 0});
  fonts.push_back({9, 1, 99, 0});  // no such font: looking it up would stop the firmware
  Start({{"UI.UIC", Config("UI.RES")}, {"UI.RES", Resources(fonts)}, {"F.FD", kFonts}});
  ASSERT_EQ(UIR_LoadConfiguration(), OK);
  EXPECT_EQ(TXT_GetFontId(UIR_GetFont(12)), 2);
}

TEST_F(UiResources, OfTwoDirectoriesWithTheFontTheFirstFoundWins) {
  Start({{"UI.UIC", Config("UI.RES")},
         {"UI.RES", Resources({{1, 1, 9, 0}})},
         {"A.FD", FontDirectory({Font(1, 9, 3)})},
         {"B.FD", FontDirectory({Font(1, 9, 4)})}});
  ASSERT_EQ(UIR_LoadConfiguration(), OK);
  // Both directories hold id 1 at height 9, so the glyph width tells them apart: 3 comes from
  // A.FD, listed first, and 4 would mean B.FD.
  EXPECT_EQ(TXT_GetCharWidth(0, UIR_GetFont(0)), 3);
  TXT_FONT_DIRECTORY directories[UIR_MAX_FONT_DIRECTORIES];
  std::uint8_t count = 0;
  UIR_LoadFontDirectories(directories, &count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(UIR_GetFontDirectory()->pData, directories[0].pData);
}

TEST_F(UiResources, TheGeneratedStoresBindSixFontsWithFontZeroInTheFirstDirectory) {
  StartGenerated();
  ASSERT_EQ(UIR_LoadConfiguration(), OK);
  // Heights in slot order. Slots 0 to 2 are one-byte fonts, 3 to 5 the two-byte ones.
  const std::uint8_t heights[] = {9, 13, 40, 16, 16, 16};
  for (std::uint8_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(TXT_GetFontHeight(UIR_GetFont(i)), heights[i]);
    EXPECT_EQ(TXT_GetFontType(UIR_GetFont(i)), i < 3 ? 1 : TXT_KOJAC_FONT);
    // Comparing pData shows that both services refer to the same font data, not merely to fonts
    // that look alike.
    EXPECT_EQ(GDR_GetFontByName(i)->pData, UIR_GetFont(i)->pData);
  }
  EXPECT_EXIT(UIR_GetFont(6), testing::ExitedWithCode(1), testing::HasSubstr("pFont != NULL"));
  // Preset to a value other than 0, so the 0 expected below can only come from the search finding
  // the font.
  std::int32_t status = 1;
  TXT_FindFont(UIR_GetFontDirectory(), 1, 1, 9, 0, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(GDR_GetDefaultFont()->pData, UIR_GetFont(0)->pData);
}

}  // namespace
