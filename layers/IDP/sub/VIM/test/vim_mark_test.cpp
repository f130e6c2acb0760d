// Tests of the marker viewer: symbol codes and placement, the readout texts
// (absolute, delta, noise, counter), the lines and symbols on the layer, and
// misuse.
#include <string>
#include <vector>

#include "vim_mark_local.h"
#include "vim_viewer_testing.h"

namespace {

using vim_test::ColorAt;
using vim_test::Fill;
using vim_test::kLayer3;
using vim_test::Produce;
using vim_test::WaitConsumed;

// The pixel checks below rest on these numbers: 47 is the colour expected of lines and symbols, 50
// that of the readouts. The counter window starts at x 43 and is 91 wide, so its last column is
// 133; the marker 2 readout starts at (138, 216).
constexpr VIM_MARK_SETTINGS kSettings{47,
                                      47,
                                      3,
                                      4,
                                      1,
                                      0,
                                      {43, 228, 91, 12, 4, 2, 1, 50},
                                      {138, 228, 92, 12, 4, 2, 1, 50},
                                      {138, 216, 92, 12, 4, 2, 1, 50}};

// Level units in one dB; levels and offsets in these tests are multiples of it.
constexpr LIB_LEVEL k1dB = 58055;
// Not quite 50 * k1dB, which would be 2902750, five units more.
constexpr LIB_LEVEL k50dB = 2902745;

// ---------------------------------------------------------------------------
// Symbols

TEST(VimMarkSymbols, CodesFollowTheCounterAndTheMarker2Mode) {
  struct Row {
    std::uint8_t counter;
    std::uint8_t absolute;
    vim_MarkSymbolCodes codes;
  };
  // All four combinations of the two flags. With the counter on, marker 1's codes ignore the
  // marker 2 mode; with it off, an absolute marker 2 turns all three of them into 140. Marker 2
  // itself depends on the mode alone: 163 when absolute, 140 when relative.
  const std::vector<Row> rows = {{1, 1, {141, 167, 162, 163}},
                                 {1, 0, {141, 167, 162, 140}},
                                 {0, 1, {140, 140, 140, 163}},
                                 {0, 0, {139, 159, 160, 140}}};
  for (const Row& row : rows) {
    const vim_MarkSymbolCodes codes = vim_markSymbolCodes(row.counter, row.absolute);
    EXPECT_EQ(codes.onScreen, row.codes.onScreen);
    EXPECT_EQ(codes.leftOfArea, row.codes.leftOfArea);
    EXPECT_EQ(codes.rightOfArea, row.codes.rightOfArea);
    EXPECT_EQ(codes.marker2, row.codes.marker2);
  }
}

struct Placement {
  const char* what;
  vim_MarkSymbolState state;  // m1 active, m2 active, counter, m2 absolute, p1, p2
  // The side is both input and output of the placement: it goes in as left by an earlier call and
  // is compared with sideAfter once the call returns.
  std::uint8_t sideBefore;
  // The column is the symbol's left edge, counted from the diagram's left edge. A symbol keeps two
  // columns away from its line: at position 100 a 5 wide symbol starts at 100 - 2 - 5 = 93 on the
  // left, or at 102 on the right.
  vim_MarkSymbol marker;
  vim_MarkSymbol delta;
  // This is the remembered side and not always where the symbol stands: alone at position 2 the
  // symbol goes to the right, at column 4, yet the side comes back as left.
  std::uint8_t sideAfter;
};

// Widths of the viewer font: 5, but 141 and 163 are 7 and 160 is 9.
// clang-format off
const std::vector<Placement> kPlacements = {
    {"alone, left does not fit", {1, 0, 0, 0, 2, 0}, MARK_POS_RIGHT, {1, 139, 4}, {0, 0, 0},
     MARK_POS_LEFT},
    {"alone, left", {1, 0, 0, 0, 150, 0}, MARK_POS_LEFT, {1, 139, 143}, {0, 0, 0}, MARK_POS_LEFT},
    {"alone, right fits exactly", {1, 0, 0, 0, 7, 0}, MARK_POS_LEFT, {1, 139, 0}, {0, 0, 0},
     MARK_POS_LEFT},
    {"left of the area", {1, 0, 0, 0, -1, 0}, MARK_POS_LEFT, {1, 159, 0}, {0, 0, 0},
     MARK_POS_LEFT},
    {"right of the area: width of 160", {1, 0, 0, 0, 301, 0}, MARK_POS_LEFT, {1, 160, 292},
     {0, 0, 0}, MARK_POS_LEFT},
    {"counter, right of the area", {1, 0, 1, 0, 301, 0}, MARK_POS_LEFT, {1, 162, 292}, {0, 0, 0},
     MARK_POS_LEFT},
    {"counter, left of the area", {1, 0, 1, 0, -1, 0}, MARK_POS_LEFT, {1, 167, 0}, {0, 0, 0},
     MARK_POS_LEFT},
    {"marker 2 off: no delta symbol", {1, 0, 0, 1, 100, 200}, MARK_POS_LEFT, {1, 140, 93},
     {0, 0, 0}, MARK_POS_LEFT},
    {"marker 1 inactive: no symbols", {0, 1, 0, 0, 100, 200}, MARK_POS_LEFT, {0, 0, 0}, {0, 0, 0},
     MARK_POS_LEFT},
    {"apart, marker 1 left", {1, 1, 0, 0, 100, 200}, MARK_POS_RIGHT, {1, 139, 93}, {1, 140, 202},
     MARK_POS_LEFT},
    {"apart, marker 1 right", {1, 1, 0, 0, 200, 100}, MARK_POS_LEFT, {1, 139, 202}, {1, 140, 93},
     MARK_POS_RIGHT},
    {"same position keeps right", {1, 1, 0, 0, 100, 100}, MARK_POS_RIGHT, {1, 139, 102},
     {1, 140, 93}, MARK_POS_RIGHT},
    {"same position keeps left", {1, 1, 0, 0, 100, 100}, MARK_POS_LEFT, {1, 139, 93},
     {1, 140, 102}, MARK_POS_LEFT},
    // Marker 1 at 3 fits only on the right (col 5), marker 2 at 5 too (col
    // 7): they touch; in the left half the right-side marker's symbol (marker
    // 2, marker 1's side being left) moves 2 columns past marker 1's.
    {"collision in the left half", {1, 1, 1, 1, 3, 5}, MARK_POS_LEFT, {1, 141, 5}, {1, 163, 14},
     MARK_POS_LEFT},
    // Marker 1 at 299 and marker 2 at 297 both go left (292 and 288): in the
    // right half the left-side marker's symbol (marker 2, marker 1's side
    // being right) moves to end 2 columns before marker 1's.
    {"collision in the right half", {1, 1, 0, 1, 299, 297}, MARK_POS_LEFT, {1, 140, 292},
     {1, 163, 283}, MARK_POS_RIGHT},
};
// clang-format on

TEST(VimMarkSymbols, PlacementSidesFitAndCollisions) {
  const txt_test::Bytes data =
      txt_test::BuildDirectory({txt_test::BuildFont(vim_test::ViewerFont())});
  // The directory only points at the bytes, so data has to outlive it.
  const TXT_FONT_DIRECTORY directory{data.data(), static_cast<std::uint32_t>(data.size())};
  const TXT_FONT font = TXT_GetFont(0, &directory);
  for (const Placement& p : kPlacements) {
    // A copy, since the call writes the side back and the table is constant.
    std::uint8_t side = p.sideBefore;
    vim_MarkSymbol marker{};
    vim_MarkSymbol delta{};
    vim_markPlaceSymbols(p.state, &font, &side, &marker, &delta);
    EXPECT_EQ(marker.shown, p.marker.shown) << p.what;
    // Code and column are compared even for a hidden marker symbol, so the call must leave them
    // zero in that case. The delta symbol's are compared only when it is shown.
    EXPECT_EQ(marker.code, p.marker.code) << p.what;
    EXPECT_EQ(marker.column, p.marker.column) << p.what;
    EXPECT_EQ(delta.shown, p.delta.shown) << p.what;
    if (p.delta.shown) {
      EXPECT_EQ(delta.code, p.delta.code) << p.what;
      EXPECT_EQ(delta.column, p.delta.column) << p.what;
    }
    EXPECT_EQ(side, p.sideAfter) << p.what;
  }
}

// ---------------------------------------------------------------------------
// The viewer

// Both markers on a 10 dB per division scale in dBm, marker 2 relative.
void Markers(DOB_HANDLE h) {
  // With this scale 1 dB is 1.8 rows, so marker 1's 50 dB lies at row 90.
  DOB_MrkSetPixelFactor(h, 520);
  DOB_MrkSetLinLog(h, 1);
  DOB_MrkSetOffset(h, 0);
  DOB_MrkSetUnit(h, UNIT_DBM);
  // Added to a level to give the displayed value: 50 dB reads -50 dBm, marker 2's 40 dB reads -60
  // dBm, and their difference is -10 dB. The noise levels of 10 and 5 dB read -90 and -95 dBm in
  // the same way.
  DOB_MrkSetUnitOffset(h, -100 * k1dB);
  DOB_MrkSetMarker1Active(h, 1);
  DOB_MrkSetMarker1Position(h, 100);
  DOB_MrkSetMarker1Level(h, k50dB);
  DOB_MrkSetMarker1NoiseLevel(h, 10 * k1dB);
  DOB_MrkSetMarker2Active(h, 1);
  DOB_MrkSetMarker2Position(h, 200);
  DOB_MrkSetMarker2Level(h, 40 * k1dB);
  DOB_MrkSetMarker2NoiseLevel(h, 5 * k1dB);
  DOB_MrkSetMarker2Absolute(h, 0);
}

std::string Text(const VIM_NUM_TEXT& text) {
  // An invalid text becomes one fixed word, so whatever its buffers still hold cannot affect a
  // comparison. The bar keeps value and unit apart, which makes padding on either side visible.
  return text.valid ? std::string(text.valueText) + "|" + text.unitText : "invalid";
}

class VimMarkTest : public vim_test::VimTest {};

TEST_F(VimMarkTest, ConnectDrawsLinesTicksAndSymbolsOverTheTraceArea) {
  RunInFirmware([] {
    const DOB_HANDLE hMarker = DOB_CreateDataObject(DOB_MARKER, 0);
    // Filled before the connect, so that the first drawing already shows these values.
    Fill(hMarker, Markers);
    const std::uint16_t hViewer = VIM_markCreate(&kSettings);
    VIM_markConnect(hViewer, hMarker);
    vim_test::Update();
    // Marker 1: solid line in column 19 + 100, its tick at row 90 (50 dB),
    // its symbol (139) at window column 93.
    EXPECT_EQ(ColorAt(kLayer3, 119, 35), 47);
    // Row 215 is 35 + 180, the top of the diagram: the line spans its full height.
    EXPECT_EQ(ColorAt(kLayer3, 119, 215), 47);
    // The tick lies at 35 + 90 = 125 and reaches two pixels to each side of column 119; the third
    // pixel out, at 116, must still have the background colour 40.
    EXPECT_EQ(ColorAt(kLayer3, 117, 125), 47);
    EXPECT_EQ(ColorAt(kLayer3, 121, 125), 47);
    EXPECT_EQ(ColorAt(kLayer3, 116, 125), 40);
    // Two opposite corners of the symbol, 5 columns wide and 8 rows high, starting one row above
    // the tick.
    EXPECT_EQ(ColorAt(kLayer3, 19 + 93, 126), 47);
    EXPECT_EQ(ColorAt(kLayer3, 19 + 97, 133), 47);
    // Marker 2: dashed (6 on, 2 off) in column 19 + 200.
    EXPECT_EQ(idp_test::Column(kLayer3, 219, 35, 50), "######..######..");

    // Moving marker 1 erases its old line and tick.
    Produce(hMarker, [](DOB_HANDLE h) { DOB_MrkSetMarker1Position(h, 50); });
    WaitConsumed(hMarker);
    // All 181 rows from 35 to 215 must be empty, which covers the tick's centre as well as the
    // line.
    EXPECT_EQ(idp_test::Column(kLayer3, 119, 35, 215), std::string(181, '.'));
    EXPECT_EQ(ColorAt(kLayer3, 69, 100), 47);
    // Marker 2 was redrawn and is unchanged.
    EXPECT_EQ(idp_test::Column(kLayer3, 219, 35, 50), "######..######..");
  });
}

TEST_F(VimMarkTest, ReadoutsShowAbsoluteDeltaAndNoiseLevels) {
  struct Case {
    const char* what;
    std::function<void(DOB_HANDLE)> change;
    std::string marker1;
    std::string marker2;
  };
  // The cases build on each other: every change is applied to the same object and stays in force.
  // The noise marker switched on in the third case is still on in the fourth and fifth, so
  // reordering or removing a case alters the results after it. In the fourth, marker 2's noise
  // level of 5 dB minus marker 1's level of 50 dB gives -45.
  const std::vector<Case> cases = {
      {"relative: marker 2 as the difference", [](DOB_HANDLE) {}, " -50.0|  dBm", " -10.0|  dB"},
      {"absolute marker 2", [](DOB_HANDLE h) { DOB_MrkSetMarker2Absolute(h, 1); }, " -50.0|  dBm",
       " -60.0|  dBm"},
      {"noise, absolute: marker 2's noise level per Hz",
       [](DOB_HANDLE h) { DOB_MrkSetNoiseMarkerActive(h, 1); }, " -50.0|  dBm", " -95.0|  dBm/Hz"},
      {"noise, relative: marker 2's noise level to marker 1's level",
       [](DOB_HANDLE h) { DOB_MrkSetMarker2Absolute(h, 0); }, " -50.0|  dBm", " -45.0|  dBc/Hz"},
      {"noise, marker 2 off: marker 1's noise level per Hz",
       [](DOB_HANDLE h) { DOB_MrkSetMarker2Active(h, 0); }, " -90.0|  dBm/Hz", "invalid"},
      {"marker 1 off", [](DOB_HANDLE h) { DOB_MrkSetMarker1Active(h, 0); }, "invalid", "invalid"},
  };
  RunInFirmware([&cases] {
    const DOB_HANDLE hMarker = DOB_CreateDataObject(DOB_MARKER, 0);
    Fill(hMarker, Markers);
    const std::uint16_t hViewer = VIM_markCreate(&kSettings);
    VIM_markConnect(hViewer, hMarker);
    for (const Case& c : cases) {
      Produce(hMarker, c.change);
      // The new texts are formed by the viewer's consumer, so the paint data may be read only
      // after it has finished.
      WaitConsumed(hMarker);
      // The texts are checked in the viewer's paint data, without going through pixels.
      const vim_MarkPaint* pPaint = vim_markQueryPaint(hViewer);
      EXPECT_EQ(Text(pPaint->marker1Text), c.marker1) << c.what;
      EXPECT_EQ(Text(pPaint->marker2Text), c.marker2) << c.what;
    }
  });
}

TEST_F(VimMarkTest, AChangeOfMarker1RedrawsTheDeltaReadout) {
  RunInFirmware([] {
    const DOB_HANDLE hMarker = DOB_CreateDataObject(DOB_MARKER, 0);
    Fill(hMarker, Markers);
    VIM_markConnect(VIM_markCreate(&kSettings), hMarker);
    vim_test::Update();
    // The delta " -10.0" (28 pixels) ends at column 36 of the marker 2
    // window (x 138).
    const int y = 216;
    EXPECT_EQ(ColorAt(vim_test::kLayer4, 138 + 36, y), 50);
    // The text is right-aligned: ending at column 36 with 28 pixels, it starts at 36 - 28 + 1 = 9,
    // and column 8 stays background.
    EXPECT_EQ(ColorAt(vim_test::kLayer4, 138 + 9, y), 50);
    EXPECT_EQ(ColorAt(vim_test::kLayer4, 138 + 8, y), 40);
    // Marker 1 10 dB lower: the delta becomes "   0.0" (24 pixels).
    Produce(hMarker, [](DOB_HANDLE h) { DOB_MrkSetMarker1Level(h, 40 * k1dB); });
    WaitConsumed(hMarker);
    // Both markers now stand at 40 dB. The 24 pixel text starts at 36 - 24 + 1 = 13, and column
    // 12, within the span of the longer text before, must be background again. Only marker 1 was
    // changed, so this fails if marker 2's window is redrawn for its own values alone.
    EXPECT_EQ(ColorAt(vim_test::kLayer4, 138 + 13, y), 50);
    EXPECT_EQ(ColorAt(vim_test::kLayer4, 138 + 12, y), 40);
  });
}

TEST_F(VimMarkTest, TheCounterShowsItsFrequencyOrTheNoValueText) {
  RunInFirmware([] {
    const DOB_HANDLE hMarker = DOB_CreateDataObject(DOB_MARKER, 0);
    Fill(hMarker, [](DOB_HANDLE h) {
      Markers(h);
      DOB_MrkSetFreqCountActive(h, 1);
      DOB_MrkSetCountFrequency(h, DOB_MRK_NO_COUNT);
    });
    const std::uint16_t hViewer = VIM_markCreate(&kSettings);
    VIM_markConnect(hViewer, hMarker);
    // Connecting alone has prepared this text: no update pass has been requested yet.
    EXPECT_STREQ(vim_markQueryPaint(hViewer)->counter.text, "--.-- Hz");
    // The counter's symbol code appears as soon as counting is active, even without a counted
    // value.
    EXPECT_EQ(vim_markQueryPaint(hViewer)->markerSymbol.code, 141);
    Produce(hMarker, [](DOB_HANDLE h) { DOB_MrkSetCountFrequency(h, 1500000.0); });
    WaitConsumed(hMarker);
    EXPECT_STREQ(vim_markQueryPaint(hViewer)->counter.text, "1.500000 MHz");
    // Right-aligned in the counter window (43 to 133).
    EXPECT_EQ(ColorAt(vim_test::kLayer4, 133, 228), 50);
    Produce(hMarker, [](DOB_HANDLE h) { DOB_MrkSetFreqCountActive(h, 0); });
    WaitConsumed(hMarker);
    // Switching the counter off must both invalidate its text and clear the pixel seen above.
    EXPECT_EQ(vim_markQueryPaint(hViewer)->counter.valid, 0);
    EXPECT_EQ(ColorAt(vim_test::kLayer4, 133, 228), 40);
  });
}

// The task that runs the update passes of a viewer's consumer.
std::string sPaintTask;
// Paint function of the extra window below; it notes the name of whichever task is running the
// pass.
void PaintRecordingTask(std::uint16_t, std::uint16_t) {
  char name[KRN_MAX_NAME + 1] = {};
  ITM_GetCurrentTaskName(name);
  sPaintTask = name;
}

TEST_F(VimMarkTest, TheConsumerRunsInTheViewersTaskGroup) {
  RunInFirmware([] {
    const DOB_HANDLE hMarker = DOB_CreateDataObject(DOB_MARKER, 0);
    Fill(hMarker, Markers);
    VIM_markConnect(VIM_markCreate(&kSettings), hMarker);
    // Created after the connect and without a call to vim_test::Update, which would run a pass
    // from this test's own task and record that name instead.
    const std::uint16_t hWindow =
        WIM_CreateWindow(0, 0, 10, 10, 1, 0, 0, nullptr, PaintRecordingTask, 0, 0);
    (void)hWindow;
    // The window is painted by the update pass that follows the redraw.
    Produce(hMarker, [](DOB_HANDLE h) { DOB_MrkSetMarker1Position(h, 60); });
    WaitConsumed(hMarker);
    EXPECT_EQ(sPaintTask, "VIM_CTG");
  });
}

TEST_F(VimMarkTest, DestroyRemovesTheWindowsAndFreesTheRecord) {
  RunInFirmware([] {
    const DOB_HANDLE hMarker = DOB_CreateDataObject(DOB_MARKER, 0);
    Fill(hMarker, Markers);
    const std::uint16_t hViewer = VIM_markCreate(&kSettings);
    VIM_markConnect(hViewer, hMarker);
    vim_test::Update();
    // Disconnecting has to come first, as destroying a viewer with a connected object asserts;
    // DestroyConnected below covers that.
    VIM_markDisconnect(hViewer, hMarker);
    VIM_markDestroy(hViewer);
    // The destroyed windows leave the layers only with an update pass.
    vim_test::Update();
    // An x2 of -1 means that nothing is drawn in the layer.
    EXPECT_EQ(idp_test::DrawnBox(kLayer3).x2, -1);
    EXPECT_EQ(idp_test::DrawnBox(vim_test::kLayer4).x2, -1);
    // Handle 0 again shows that the first record was released; had it stayed in use, the new
    // viewer would get another handle.
    EXPECT_EQ(VIM_markCreate(&kSettings), 0);
  });
}

struct Misuse {
  // Becomes the suffix of the test's name, so it must be unique and hold only characters that
  // GoogleTest accepts there.
  const char* name;
  void (*call)();
  // Text expected in the assertion message; it repeats the asserted condition with its exact
  // spacing, so rewording the assertion breaks the case.
  const char* text;
};

void ThirdViewer() {
  VIM_markCreate(&kSettings);
  VIM_markCreate(&kSettings);
  // Two viewers fit; the search for a free record runs past the end on this third one.
  VIM_markCreate(&kSettings);
}

void ConnectTraceObject() {
  // The viewer is valid here, so only the object's type can trigger the assertion.
  VIM_markConnect(VIM_markCreate(&kSettings), DOB_CreateDataObject(DOB_TRACE, 0));
}

void DisconnectUnconnected() {
  // The object has the right type but was never connected, so the search through the viewer's
  // connections ends without a match.
  VIM_markDisconnect(VIM_markCreate(&kSettings), DOB_CreateDataObject(DOB_MARKER, 0));
}

void DestroyConnected() {
  const std::uint16_t hViewer = VIM_markCreate(&kSettings);
  // An object that was never filled is enough, since the connection itself is what forbids the
  // destroy.
  VIM_markConnect(hViewer, DOB_CreateDataObject(DOB_MARKER, 0));
  VIM_markDestroy(hViewer);
}

// Handle 1 is within range but was never created, so the used flag and not the range makes the
// check fail.
void DestroyFree() { VIM_markDestroy(1); }

// The parameter interface is added to the fixture so that each misuse runs as a separate test with
// its own firmware start.
class VimMarkMisuse : public vim_test::VimTest, public testing::WithParamInterface<Misuse> {};

TEST_P(VimMarkMisuse, StopsTheFirmware) {
  // The misuse runs inside the firmware, where the kernel and the viewer module are available to
  // it.
  EXPECT_ASSERTION(RunInFirmware([] { GetParam().call(); }), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VimMarkMisuse,
    testing::Values(Misuse{"ThirdViewer", ThirdViewer, "hViewer < VIM_MARK_MAX_NR_VIEWERS"},
                    Misuse{"ConnectTraceObject", ConnectTraceObject,
                           "DOB_QueryDataObjectType( hDob) == DOB_MARKER"},
                    Misuse{"DisconnectUnconnected", DisconnectUnconnected,
                           "dobIndex < VIM_MARK_MAX_CONNECTIONS"},
                    Misuse{"DestroyConnected", DestroyConnected,
                           "sViewer[ hViewer].dobHandles[dobIndex]== NULL"},
                    Misuse{"DestroyFree", DestroyFree,
                           "(hViewer < VIM_MARK_MAX_NR_VIEWERS) && (sViewer[ hViewer].used)"}),
    [](const testing::TestParamInfo<Misuse>& info) { return std::string(info.param.name); });

}  // namespace
