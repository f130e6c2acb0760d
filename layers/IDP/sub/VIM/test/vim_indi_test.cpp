// Tests of the trace indicator viewer: the labels of every scale, the
// graticule, the marks, the display line and the status symbol, which items
// count as changed, and a second create.
#include <string>
#include <vector>

#include "vim_local.h"
#include "vim_viewer_testing.h"

namespace {

using vim_test::ColorAt;
using vim_test::Fill;
using vim_test::kLayer1;
using vim_test::kLayer4;
using vim_test::Produce;
using vim_test::WaitConsumed;

constexpr LIB_LEVEL k1dB = 58055;
constexpr std::int32_t kPixelFactor = 520;  // 10 dB per division

std::string Label(std::int32_t linLog, std::int32_t unitOffset, std::int16_t y) {
  std::array<char, 16> label{};
  vim_indiFormatLabel(linLog, 0, unitOffset, kPixelFactor, y, label.data(), label.size());
  return label.data();
}

TEST(VimIndiLabels, EveryScaleHasItsLabelsAndTheLogarithmicSignIsAGlyph) {
  struct Row {
    std::int32_t linLog;
    std::int32_t unitOffset;
    std::int16_t y;
    std::string label;
  };
  const std::string minus(1, static_cast<char>(168));
  const std::string plus(1, static_cast<char>(133));
  const std::vector<Row> rows = {
      {0, 0, 18, " 10"},
      {0, 0, 162, " 90%"},
      {2, 0, 18, "1.1"},
      {2, 0, 162, "1.9"},
      {3, 0, 18, "1.5"},
      {3, 0, 90, "3.5"},
      {3, 0, 162, "5.5"},
      {1, 0, 18, plus + "10"},
      {1, 0, 90, plus + "50"},
      {1, -100 * k1dB, 18, minus + "90"},
      {1, -100 * k1dB, 162, minus + "10"},
      {1, -90 * k1dB, 162, plus + "0"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Label(row.linLog, row.unitOffset, row.y), row.label)
        << "lin/log " << row.linLog << " row " << row.y;
  }
  EXPECT_ASSERTION(Label(4, 0, 18), "illegal linlog range");
  EXPECT_ASSERTION(Label(0, 0, 10), "index >= 0");
}

// A logarithmic dBm trace of 10 dB per division from -100 dBm.
void Scale(DOB_HANDLE h) {
  DOB_TrcSetPixelFactor(h, kPixelFactor);
  DOB_TrcSetLinLog(h, 1);
  DOB_TrcSetOffset(h, 0);
  DOB_TrcSetUnit(h, UNIT_DBM);
  DOB_TrcSetUnitOffset(h, -100 * k1dB);
}

class VimIndiTest : public vim_test::VimTest {
 protected:
  // Creates and connects the viewer to a new trace object filled by `fill`,
  // and lets an update pass draw it.
  static DOB_HANDLE Start(const std::function<void(DOB_HANDLE)>& fill) {
    const DOB_HANDLE hTrace = DOB_CreateDataObject(DOB_TRACE, 0);
    Fill(hTrace, fill);
    VIM_indiCreate();
    VIM_indiConnect(hTrace);
    vim_test::Update();
    return hTrace;
  }
};

TEST_F(VimIndiTest, TheGraticuleIsDashedWithADenserCentreLine) {
  RunInFirmware([] {
    Start(Scale);
    // Bottom line: dash 1, interval 2, from column 19.
    EXPECT_EQ(idp_test::Row(kLayer1, 35, 49, 59), "#..#..#..#.");
    // Vertical lines every 30 columns but not at 150; the centre line dash 1
    // interval 1.
    EXPECT_EQ(idp_test::Column(kLayer1, 19 + 30, 35, 40), "#..#..");
    EXPECT_EQ(idp_test::Column(kLayer1, 19 + 150, 35, 40), "#.#.#.");
    EXPECT_EQ(idp_test::Column(kLayer1, 19 + 120, 35, 40), "#..#..");
    EXPECT_EQ(ColorAt(kLayer1, 19 + 30, 35), 41);
  });
}

TEST_F(VimIndiTest, MarksLineAndStatusSymbolStandWhereTheObjectSays) {
  RunInFirmware([] {
    Start([](DOB_HANDLE h) {
      Scale(h);
      DOB_TrcSetUnitOffset(h, -95 * k1dB);  // 0 dBm at diagram row 171
      DOB_TrcSetVideoTrigActive(h, 1);
      DOB_TrcSetVideoTrigLevel(h, 50);
      DOB_TrcSetLineActive(h, 1);
      DOB_TrcSetLineLevel(h, 30 * k1dB);  // diagram row 54
      DOB_SetStatusFlag(h, 150);
    });
    // The trigger mark's middle tick at window row 92 (diagram row 90), x 1
    // to 5; the shorter ticks from x 3.
    EXPECT_EQ(idp_test::Row(kLayer4, 33 + 92, 19, 25), ".#####.");
    EXPECT_EQ(idp_test::Row(kLayer4, 33 + 91, 19, 25), "...###.");
    EXPECT_EQ(idp_test::Row(kLayer4, 33 + 93, 19, 25), "...###.");
    EXPECT_EQ(ColorAt(kLayer4, 20, 33 + 92), 51);
    // The display line at diagram row 54, columns 1 to 300.
    EXPECT_EQ(idp_test::Row(kLayer4, 35 + 54, 19, 21), ".##");
    EXPECT_EQ(ColorAt(kLayer4, 19 + 300, 35 + 54), 51);
    // The level-zero mark at diagram row 171: its middle tick in window row
    // 173, in the graticule's layer.
    EXPECT_EQ(idp_test::Row(kLayer1, 33 + 173, 20, 24), "#####");
    EXPECT_EQ(idp_test::Row(kLayer1, 33 + 172, 20, 24), "..###");
    EXPECT_EQ(ColorAt(kLayer1, 20, 33 + 173), 41);
    // Column 20 holds only the middle tick.
    EXPECT_EQ(idp_test::Column(kLayer1, 20, 33, 217),
              std::string(173, '.') + "#" + std::string(11, '.'));
    // The status symbol, a 5 x 8 box at (308, 179).
    EXPECT_EQ(ColorAt(kLayer4, 308, 179), 51);
    EXPECT_EQ(ColorAt(kLayer4, 312, 186), 51);
  });
}

TEST_F(VimIndiTest, ItemsSwitchedOffAreErased) {
  RunInFirmware([] {
    const DOB_HANDLE hTrace = Start([](DOB_HANDLE h) {
      Scale(h);
      DOB_TrcSetVideoTrigActive(h, 1);
      DOB_TrcSetVideoTrigLevel(h, 50);
      DOB_TrcSetLineActive(h, 1);
      DOB_TrcSetLineLevel(h, 50 * k1dB);
      DOB_SetStatusFlag(h, 150);
    });
    Produce(hTrace, [](DOB_HANDLE h) {
      DOB_TrcSetVideoTrigActive(h, 0);
      DOB_TrcSetLineActive(h, 0);
      DOB_SetStatusFlag(h, 0);
    });
    WaitConsumed(hTrace);
    EXPECT_EQ(idp_test::DrawnBox(kLayer4).x2, -1);
  });
}

TEST_F(VimIndiTest, TheDisplayLineIsLimitedToTheDiagram) {
  RunInFirmware([] {
    const DOB_HANDLE hTrace = Start([](DOB_HANDLE h) {
      Scale(h);
      DOB_TrcSetLineActive(h, 1);
      DOB_TrcSetLineLevel(h, -20 * k1dB);  // below the bottom line
    });
    EXPECT_EQ(ColorAt(kLayer4, 19 + 150, 35), 51);
    Produce(hTrace, [](DOB_HANDLE h) { DOB_TrcSetLineLevel(h, 150 * k1dB); });
    WaitConsumed(hTrace);
    EXPECT_EQ(ColorAt(kLayer4, 19 + 150, 35), 40);
    EXPECT_EQ(ColorAt(kLayer4, 19 + 150, 35 + 180), 51);
  });
}

TEST_F(VimIndiTest, LinearUnitsOnALogarithmicScaleShowNeitherLabelsNorTheLevelZeroMark) {
  RunInFirmware([] {
    Start([](DOB_HANDLE h) {
      Scale(h);
      DOB_TrcSetUnit(h, UNIT_W);
    });
    // Only the graticule is drawn in layer 1: nothing left of column 19, and
    // no tick of the mark in column 20.
    EXPECT_EQ(idp_test::DrawnBox(kLayer1).x1, 19);
    EXPECT_EQ(idp_test::Column(kLayer1, 20, 33, 217), std::string(185, '.'));
  });
}

TEST_F(VimIndiTest, OnlyTheScaleValuesRedrawTheLabelsNotTheLinLogValue) {
  RunInFirmware([] {
    const DOB_HANDLE hTrace = Start(Scale);
    // Labels drawn left of the diagram.
    EXPECT_LT(idp_test::DrawnBox(kLayer1).x1, 19);
    // A pixel of our own between two label rows goes only when the labels
    // window is erased.
    const auto mark = [] {
      WIM_ObtainSemaphore();
      DIS_SetActiveLayer(kLayer1);
      DIS_SetDrawColor(47);
      DIS_DrawPixel(5, 31 + 31, DIS_MODE_DRAW);
      WIM_ReleaseSemaphore();
    };
    mark();
    Produce(hTrace, [](DOB_HANDLE h) { DOB_TrcSetLinLog(h, 3); });
    WaitConsumed(hTrace);
    EXPECT_EQ(ColorAt(kLayer1, 5, 62), 47);
    Produce(hTrace, [](DOB_HANDLE h) { DOB_TrcSetPixelFactor(h, 1040); });
    WaitConsumed(hTrace);
    EXPECT_EQ(ColorAt(kLayer1, 5, 62), 40);
    mark();
    Produce(hTrace, [](DOB_HANDLE h) { DOB_TrcSetUnitOffset(h, -90 * k1dB); });
    WaitConsumed(hTrace);
    EXPECT_EQ(ColorAt(kLayer1, 5, 62), 40);
  });
}

TEST_F(VimIndiTest, ASecondCreateKeepsTheViewerAndOneDestroyRemovesEverything) {
  RunInFirmware([] {
    const DOB_HANDLE hTrace = DOB_CreateDataObject(DOB_TRACE, 0);
    Fill(hTrace, Scale);
    VIM_indiCreate();
    VIM_indiCreate();
    VIM_indiConnect(hTrace);
    vim_test::Update();
    VIM_indiDisconnect(hTrace);
    VIM_indiDestroy();
    vim_test::Update();
    EXPECT_EQ(idp_test::DrawnBox(kLayer1).x2, -1);
    EXPECT_EQ(idp_test::DrawnBox(kLayer4).x2, -1);
    // Created again, it works as before.
    VIM_indiCreate();
    VIM_indiConnect(hTrace);
    vim_test::Update();
    EXPECT_EQ(ColorAt(kLayer1, 19 + 30, 35), 41);
  });
}

TEST_F(VimIndiTest, MisuseStopsTheFirmware) {
  EXPECT_ASSERTION(RunInFirmware([] {
                     VIM_indiCreate();
                     VIM_indiConnect(DOB_CreateDataObject(DOB_TRACE, 0));
                     VIM_indiDestroy();
                   }),
                   "sViewer.dobHandles[dobIndex]== NULL");
  EXPECT_ASSERTION(RunInFirmware([] {
                     VIM_indiCreate();
                     VIM_indiDestroy();
                     VIM_indiDestroy();
                   }),
                   "FALSE");
  EXPECT_ASSERTION(RunInFirmware([] {
                     VIM_indiCreate();
                     VIM_indiDisconnect(DOB_CreateDataObject(DOB_TRACE, 0));
                   }),
                   "The indicated DOB was not connected");
  EXPECT_ASSERTION(RunInFirmware([] {
                     VIM_indiCreate();
                     VIM_indiConnect(DOB_CreateDataObject(DOB_POWER, 0));
                   }),
                   "DOB_QueryDataObjectType( hDob) == DOB_TRACE");
}

}  // namespace
