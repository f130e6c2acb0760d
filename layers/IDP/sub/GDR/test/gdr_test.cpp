// Tests of the graphic resources: font directories, the default font, named
// fonts and the drawing attributes.
#include <string>

#include "../../../test/idp_testing.h"
#include "gdi.h"

namespace {

using idp_test::BuildDirectory;
using idp_test::BuildFont;
using idp_test::Bytes;
using idp_test::FontLayout;

// A second directory: a font no other directory has (height 12, style 1),
// and one of the Latin font's height and style with id 9 and attribute 3.
FontLayout TallFont() { return {5, 1, 2, 1, 12, 3, 4, {idp_test::Box(4, 12)}, {}}; }
// Height 8 and style 0 match font 0 of the first directory, so a lookup can reach this font only
// through its id 9 or its attribute 3.
FontLayout OtherLatinFont() { return {9, 1, 3, 0, 8, 2, 4, {idp_test::Box(4, 8)}, {}}; }

// Fixture with two font directories, neither of them loaded by the constructor: each test adds
// what it needs, and in the order it needs, because load order decides lookups and the default
// font.
class GdrTest : public idp_test::IdpTest {
 protected:
  GdrTest()
      : secondData_(BuildDirectory({BuildFont(TallFont()), BuildFont(OtherLatinFont())})),
        second_{secondData_.data(), static_cast<std::uint32_t>(secondData_.size())} {}

  // The font of a directory's data at its index.
  static TXT_FONT FontOf(const TXT_FONT_DIRECTORY& directory, std::uint16_t index) {
    // The result is a copy, so the tests compare pData, which tells whose glyph data a font uses,
    // and not the address of the TXT_FONT.
    return TXT_GetFont(index, &directory);
  }

  idp_test::Fonts first_;
  // Must stay declared before second_: members are initialised in declaration order, and second_
  // takes its pointer and size from this buffer. Resizing the buffer later would leave second_
  // dangling.
  Bytes secondData_;
  TXT_FONT_DIRECTORY second_;
};

// The default is fixed by the first directory added, and later ones leave even the pointer
// unchanged. A directory added twice takes a place each time, so three adds succeed and the fourth
// stops on the limit.
TEST_F(GdrTest, TheFirstFontOfTheFirstDirectoryStaysTheDefaultFont) {
  EXPECT_EQ(GDR_AddFontDirectory(&first_.Directory()), OK);
  const TXT_FONT* pDefault = GDR_GetDefaultFont();
  EXPECT_EQ(pDefault->pData, FontOf(first_.Directory(), 0).pData);
  EXPECT_EQ(GDR_AddFontDirectory(&second_), OK);
  EXPECT_EQ(GDR_AddFontDirectory(&second_), OK);
  EXPECT_EQ(GDR_GetDefaultFont(), pDefault);
  EXPECT_ASSERTION(GDR_AddFontDirectory(&second_),
                   "gdr_nrLoadedFontDirectories < MAX_FONT_DIRECTORIES");
}

// The arguments are id, attribute, height and style. Height and style have to match, while 0 for
// id or attribute accepts any value.
TEST_F(GdrTest, FindFontSearchesTheDirectoriesInLoadOrder) {
  GDR_AddFontDirectory(&first_.Directory());
  GDR_AddFontDirectory(&second_);
  // Id and attribute 0 take the first font of that height and style.
  EXPECT_EQ(GDR_FindFont(0, 0, 8, 0)->pData, FontOf(first_.Directory(), 0).pData);
  // No font of the first directory has height 12 and style 1, so the search goes on to index 0 of
  // the second.
  EXPECT_EQ(GDR_FindFont(0, 0, 12, 1)->pData, FontOf(second_, 0).pData);
  // Id 9 passes over the first directory's font of height 8 and style 0, which won with id 0
  // above. The next line does the same through attribute 3 alone.
  EXPECT_EQ(GDR_FindFont(9, 0, 8, 0)->pData, FontOf(second_, 1).pData);
  EXPECT_EQ(GDR_FindFont(0, 3, 8, 0)->pData, FontOf(second_, 1).pData);
  // The same font is handed out at the same place.
  EXPECT_EQ(GDR_FindFont(0, 0, 12, 1), GDR_FindFont(5, 2, 12, 1));
  // Height 12 exists only with style 1, so style 0 finds nothing. A failed search stops the
  // firmware and does not fall back to the default font.
  EXPECT_ASSERTION(GDR_FindFont(0, 0, 12, 0), "font not found");
}

// Follows one name through unregistered, registered, replaced and cleared. An unregistered name
// yields null, not the default font, so callers have to expect null.
TEST_F(GdrTest, NamedFontsAreReplacedByALaterRegistrationAndClearedByNull) {
  GDR_AddFontDirectory(&first_.Directory());
  EXPECT_EQ(GDR_GetFontByName(2), nullptr);
  const TXT_FONT latin = FontOf(first_.Directory(), 0);
  const TXT_FONT kojac = FontOf(first_.Directory(), 1);
  GDR_RegisterFontName(2, &latin);
  const TXT_FONT* pFirst = GDR_GetFontByName(2);
  ASSERT_NE(pFirst, nullptr);
  EXPECT_EQ(pFirst->pData, latin.pData);
  // The second registration must not overwrite the font object handed out for the first, because
  // pFirst is still read after it.
  GDR_RegisterFontName(2, &kojac);
  EXPECT_EQ(GDR_GetFontByName(2)->pData, kojac.pData);
  EXPECT_EQ(pFirst->pData, latin.pData);  // a window that kept it keeps its font
  GDR_RegisterFontName(2, nullptr);
  EXPECT_EQ(GDR_GetFontByName(2), nullptr);
  // 6 is the first name out of range; 5 is still accepted, as the last test of the file uses it.
  // Registering and looking up check the bound separately.
  EXPECT_ASSERTION(GDR_RegisterFontName(6, &latin), "name < GDR_FONTNAME_MAX");
  EXPECT_ASSERTION(GDR_GetFontByName(6), "fontName < GDR_FONTNAME_MAX");
}

// Each attribute is first moved away from its initial value, so the checks after GDR_Init can pass
// only if it really resets them.
TEST_F(GdrTest, InitForgetsTheFontsAndResetsTheAttributes) {
  first_.Register();
  GDR_SetPenPattern(GDR_DASHED);
  GDR_SetPenThickness(3);
  GDR_SetDashPattern(2, 9);
  GDR_SetGreyText(1);
  GDR_SetAreaClear(1);
  GDR_SetJustification(GDR_VJUSTIFICATION_TOP, GDR_HJUSTIFICATION_RIGHT);
  GDR_Init();

  // gdr_DefaultFont reports a missing default font as null, whereas GDR_GetDefaultFont asserts in
  // the same state, as the last check shows.
  EXPECT_EQ(gdr_DefaultFont(), nullptr);
  EXPECT_EQ(GDR_GetFontByName(idp_test::kLatinName), nullptr);
  const GDR_JUSTIFICATION justification = GDR_GetJustification();
  EXPECT_EQ(justification.vertical, GDR_VJUSTIFICATION_BOTTOM);
  EXPECT_EQ(justification.horizontal, GDR_HJUSTIFICATION_LEFT);
  EXPECT_EQ(gdr_PenPattern(), GDR_SOLID);
  EXPECT_EQ(gdr_PenThickness(), 1);
  // Both start at 0 so that the expected 8 and 4 can come only from the call.
  std::uint8_t size = 0;
  std::uint8_t interval = 0;
  GDR_GetDashPattern(&size, &interval);
  EXPECT_EQ(size, 8);
  EXPECT_EQ(interval, 4);
  EXPECT_EQ(gdr_GreyText(), 0);
  EXPECT_EQ(gdr_AreaClear(), 0);
  EXPECT_ASSERTION(GDR_GetDefaultFont(), "pDefaultFont != (TXT_FONT *) NULL");
}

// In each pair of calls the first result proves the initial value and the second proves that the
// first call stored its argument.
TEST_F(GdrTest, SettersReturnThePreviousValue) {
  EXPECT_EQ(GDR_SetPenPattern(GDR_DOTTED), GDR_SOLID);
  EXPECT_EQ(GDR_SetPenPattern(GDR_DASHED), GDR_DOTTED);
  EXPECT_EQ(GDR_SetPenThickness(2), 1);
  EXPECT_EQ(GDR_SetPenThickness(3), 2);
  EXPECT_EQ(GDR_SetGreyText(1), 0);
  EXPECT_EQ(GDR_SetGreyText(0), 1);
  EXPECT_EQ(GDR_SetAreaClear(1), 0);
  EXPECT_EQ(GDR_SetAreaClear(0), 1);
  EXPECT_EQ(GDR_SetHJustification(GDR_HJUSTIFICATION_CENTERED), GDR_HJUSTIFICATION_LEFT);
  EXPECT_EQ(GDR_SetVJustification(GDR_VJUSTIFICATION_TOP), GDR_VJUSTIFICATION_BOTTOM);
  // The two axes were set one by one above. Getting both back here shows that the single setters
  // and the combined one work on the same state.
  const GDR_JUSTIFICATION previous =
      GDR_SetJustification(GDR_VJUSTIFICATION_CENTERED, GDR_HJUSTIFICATION_RIGHT);
  EXPECT_EQ(previous.vertical, GDR_VJUSTIFICATION_TOP);
  EXPECT_EQ(previous.horizontal, GDR_HJUSTIFICATION_CENTERED);
  EXPECT_EQ(GDR_GetJustification().vertical, GDR_VJUSTIFICATION_CENTERED);
  EXPECT_EQ(GDR_GetJustification().horizontal, GDR_HJUSTIFICATION_RIGHT);
}

TEST_F(GdrTest, ValuesOutOfRangeStopTheFirmware) {
  EXPECT_ASSERTION(GDR_SetPenPattern(3), "penPattern <= GDR_DASHED");
  // 0 and 4 lie just outside the allowed thickness on either side; 1 and 3 are valid.
  EXPECT_ASSERTION(GDR_SetPenThickness(0),
                   "(penThickness >= 1) && (penThickness <= MAX_PEN_THICKNESS)");
  EXPECT_ASSERTION(GDR_SetPenThickness(4),
                   "(penThickness >= 1) && (penThickness <= MAX_PEN_THICKNESS)");
  EXPECT_ASSERTION(GDR_SetHJustification(3), "mode <= GDR_HJUSTIFICATION_CENTERED");
  EXPECT_ASSERTION(GDR_SetVJustification(3), "mode <= GDR_VJUSTIFICATION_CENTERED");
  // Only one of the two arguments is bad in each call, so the assertion text shows which axis was
  // refused.
  EXPECT_ASSERTION(GDR_SetJustification(0, 3),
                   "justificationMode.horizontal <= GDR_HJUSTIFICATION_CENTERED");
  EXPECT_ASSERTION(GDR_SetJustification(3, 0),
                   "justificationMode.vertical <= GDR_VJUSTIFICATION_CENTERED");
  std::uint8_t interval = 0;
  // One null pointer is enough to stop the call, even though the other is valid.
  EXPECT_ASSERTION(GDR_GetDashPattern(nullptr, &interval), "(size!=NULL) && (interval!=NULL)");
  EXPECT_ASSERTION(GDR_AddFontDirectory(nullptr), "pFontDirectory != (TXT_FONT_DIRECTORY *) NULL");
}

// Font and colours belong to the active window.
class GdrWindowTest : public GdrTest {
 protected:
  // Fonts and a layer have to exist before a test creates its window: the window is put on layer 1
  // and starts with the default font.
  void SetUp() override {
    GdrTest::SetUp();
    first_.Register();
    idp_test::CreateLayer(0, 1);
  }

  // Every call makes a fresh window, so font and colours begin at their initial values. There is
  // no clean callback and Paint is empty, since the window only has to carry attributes.
  static void ActivateNewWindow() {
    WIM_SetActiveWindow(WIM_CreateWindow(0, 0, 50, 20, 1, 0, 1, nullptr, Paint, 0, 0));
  }
  static void Paint(std::uint16_t, std::uint16_t) {}
};

TEST_F(GdrWindowTest, FontsAndColoursAreSelectedInTheActiveWindow) {
  RunInFirmware([] {
    ActivateNewWindow();
    const TXT_FONT* pKojac = GDR_GetFontByName(idp_test::kKojacName);
    // Selecting returns the font that was active before, here the default font of a new window.
    // GDR_RestoreFont below follows the same rule.
    EXPECT_EQ(GDR_SelectFontByName(idp_test::kKojacName), GDR_GetDefaultFont());
    EXPECT_EQ(WIM_GetActiveWindowFont(), pKojac);
    const TXT_FONT* pPrevious = GDR_SelectFont(GDR_GetDefaultFont());
    EXPECT_EQ(pPrevious, pKojac);
    EXPECT_EQ(GDR_RestoreFont(pPrevious), GDR_GetDefaultFont());
    EXPECT_EQ(WIM_GetActiveWindowFont(), pKojac);

    // The expected results 0, 3 and 0 are the text, background and pen colours a new window starts
    // with.
    EXPECT_EQ(GDR_SetTextColor(7), 0);
    EXPECT_EQ(GDR_SetBackgroundColor(40), 3);
    EXPECT_EQ(GDR_SetPenColor(3), 0);
    EXPECT_EQ(WIM_GetActiveWindowTextColor(), 7);
    EXPECT_EQ(WIM_GetActiveWindowBackgroundColor(), 40);
    EXPECT_EQ(WIM_GetActiveWindowPenColor(), 3);
  });
}

TEST_F(GdrWindowTest, SelectingANullFontStopsTheFirmware) {
  EXPECT_ASSERTION(RunInFirmware([] {
                     ActivateNewWindow();
                     GDR_SelectFont(nullptr);
                   }),
                   "pFont != (TXT_FONT *) NULL");
}

TEST_F(GdrWindowTest, AFontNameNeverRegisteredLeavesTheWindowWithoutFontAndTextStops) {
  EXPECT_ASSERTION(RunInFirmware([] {
                     ActivateNewWindow();
                     // Name 5 is in range but has no font. Unlike GDR_SelectFont(nullptr) this
                     // does not stop; the window is left with a null font, and only drawing text
                     // asserts.
                     GDR_SelectFontByName(5);
                     EXPECT_EQ(WIM_GetActiveWindowFont(), nullptr);
                     GDI_DrawText(0, 5, "a");
                   }),
                   "pFont != NULL");
}

}  // namespace
