// Tests of the power-sensor and channel-power viewers: scale start and zero
// mark, bar length and trace words, the texts, and clearing after the last
// disconnect.
#include <string>
#include <vector>

#include "vim_viewer_testing.h"

namespace {

using idp_test::DrawnBox;
using idp_test::Row;
using idp_test::ScreenBox;
using vim_test::ColorAt;
using vim_test::Fill;
using vim_test::kLayer4;
using vim_test::Produce;
using vim_test::WaitConsumed;

constexpr LIB_LEVEL k1dB = 58055;
constexpr VIM_POW_SETTINGS kPowSettings{50, 50};
constexpr VIM_CHPW_SETTINGS kChpwSettings{4, 3, 1, 49, 50, 51};

// ---------------------------------------------------------------------------
// Power sensor

void Reading(DOB_HANDLE h, float reference, float bar) {
  DOB_PwrsSetUnit(h, UNIT_DBM);
  DOB_PwrsSetUnitOffset(h, 0);
  DOB_PwrsSetScaleReference(h, reference);
  DOB_PwrsSetLevel(h, -25 * k1dB);
  DOB_PwrsSetBarLevel(h, bar);
}

// Screen line of a row of the scale window (y 65).
constexpr int ScaleLine(int row) { return 65 + row; }

// Row 25 of the scale window holds the ticks (x - 1 to x + 1 at 50, 80,
// ..., 260), the end ticks (17 to 19 and 290 to 292) and the zero mark's
// second line (c - 2 to c + 2).
std::string TickRow(int zeroMark) {
  std::string row;
  for (int x = 10; x <= 300; ++x) {
    bool drawn = (x >= 17 && x <= 19) || (x >= 290 && x <= 292);
    for (int t = 50; t <= 260; t += 30) drawn = drawn || (x >= t - 1 && x <= t + 1);
    drawn = drawn || (zeroMark >= 0 && x >= zeroMark - 2 && x <= zeroMark + 2);
    row += drawn ? '#' : '.';
  }
  return row;
}

struct ScaleCase {
  float reference;
  int zeroMark;  // column, -1 for none
};

class VimPowTest : public vim_test::VimTest {};

TEST_F(VimPowTest, TheScaleStartsSeventyBelowTheReferenceWithTheZeroMarkAtZeroDbm) {
  // Start -70: mark at 230; start 0: none; 69.5 gives -0.5 - 0.99, cut to
  // -1: mark at 23; -10 gives -80: mark at 260; -20 gives -90: none.
  const std::vector<ScaleCase> cases = {{0.0f, 230},   {70.0f, -1},  {69.5f, 23},
                                        {-10.0f, 260}, {-20.0f, -1}, {0.0f, 230}};
  RunInFirmware([&cases] {
    DOB_SetFiltering(0);
    const DOB_HANDLE hSensor = DOB_CreateDataObject(DOB_POWER_SENSOR, 0);
    Fill(hSensor, [](DOB_HANDLE h) { Reading(h, 0.0f, 1e33f); });
    VIM_powConnect(VIM_powCreate(&kPowSettings), hSensor);
    vim_test::Update();
    for (const ScaleCase& c : cases) {
      Produce(hSensor, [&c](DOB_HANDLE h) { DOB_PwrsSetScaleReference(h, c.reference); });
      WaitConsumed(hSensor);
      EXPECT_EQ(Row(kLayer4, ScaleLine(25), 10, 300), TickRow(c.zeroMark)) << c.reference;
      if (c.zeroMark >= 0) {
        const int m = c.zeroMark;
        EXPECT_EQ(Row(kLayer4, ScaleLine(24), m - 3, m + 3), "#######") << c.reference;
        EXPECT_EQ(Row(kLayer4, ScaleLine(26), m - 1, m + 1), "###") << c.reference;
        EXPECT_EQ(ColorAt(kLayer4, m, ScaleLine(27)), 50) << c.reference;
      }
    }
  });
}

std::uint16_t Word(const std::uint8_t* pMemory, int column) {
  return static_cast<std::uint16_t>(pMemory[2 * column] | pMemory[2 * column + 1] << 8);
}

TEST_F(VimPowTest, TheBarIsOneGapAndTwoBarColumnsPerDecibelAboveMinus70) {
  struct BarCase {
    float level;
    int steps;
  };
  const std::vector<BarCase> cases = {{-25.0f, 45}, {-70.0f, 0},  {30.0f, 90}, {-69.5f, 0},
                                      {1e33f, 0},   {-100.0f, 0}, {19.0f, 89}};
  RunInFirmware([&cases] {
    DOB_SetFiltering(0);
    const DOB_HANDLE hSensor = DOB_CreateDataObject(DOB_POWER_SENSOR, 0);
    Fill(hSensor, [](DOB_HANDLE h) { Reading(h, 0.0f, 1e33f); });
    VIM_powConnect(VIM_powCreate(&kPowSettings), hSensor);
    // The bar trace: the first trace after the dummy trace.
    const std::uint8_t* pMemory = DIS_GetTraceMemory(1);
    for (const BarCase& c : cases) {
      Produce(hSensor, [&c](DOB_HANDLE h) { DOB_PwrsSetBarLevel(h, c.level); });
      WaitConsumed(hSensor);
      for (int column = 20; column <= 289; ++column) {
        const int step = (column - 20) / 3;
        const bool gap = (column - 20) % 3 == 0;
        const std::uint16_t expected = step < c.steps && !gap ? 0x7266 : 0xFF00;
        ASSERT_EQ(Word(pMemory, column), expected) << c.level << " column " << column;
      }
      EXPECT_EQ(Word(pMemory, 19), 0);
      EXPECT_EQ(Word(pMemory, 290), 0);
    }
  });
}

TEST_F(VimPowTest, TheBarReachesTheFrameAsAColumnOverItsLines) {
  RunInFirmware([] {
    DOB_SetFiltering(0);
    const DOB_HANDLE hSensor = DOB_CreateDataObject(DOB_POWER_SENSOR, 0);
    Fill(hSensor, [](DOB_HANDLE h) { Reading(h, 0.0f, -60.0f); });  // 10 steps
    VIM_powConnect(VIM_powCreate(&kPowSettings), hSensor);
    vim_test::Update();
  });
  // Step 0 covers columns 21 and 22 over the group's lines 94 to 105; the
  // gap columns and the columns after the last step stay empty.
  EXPECT_NE(FrameAt(21, 94), 0);
  EXPECT_NE(FrameAt(22, 105), 0);
  EXPECT_NE(FrameAt(49, 100), 0);
  EXPECT_EQ(FrameAt(20, 100), 0);
  EXPECT_EQ(FrameAt(50, 100), 0);
  EXPECT_EQ(FrameAt(51, 100), 0);
  EXPECT_EQ(FrameAt(21, 106), 0);
}

TEST_F(VimPowTest, TheValueIsSplitAtSixTenthsAndTheLastDisconnectClearsTheScreen) {
  RunInFirmware([] {
    DOB_SetFiltering(0);
    const DOB_HANDLE hSensor = DOB_CreateDataObject(DOB_POWER_SENSOR, 0);
    Fill(hSensor, [](DOB_HANDLE h) { Reading(h, 0.0f, -25.0f); });
    const std::uint16_t hViewer = VIM_powCreate(&kPowSettings);
    VIM_powConnect(hViewer, hSensor);
    vim_test::Update();
    // " -25.0" (28 pixels) ends at column 192 of the value window (y 125),
    // "  dBm" starts there.
    EXPECT_EQ(Row(kLayer4, 125, 164, 213), "." + std::string(48, '#') + ".");
    EXPECT_EQ(ColorAt(kLayer4, 165, 125), 50);
    // The scale's "dBm" and numbers lie above the ticks.
    EXPECT_EQ(DrawnBox(kLayer4).y2, 132);
    EXPECT_EQ(DrawnBox(kLayer4).y1, ScaleLine(0));

    VIM_powDisconnect(hViewer, hSensor);
    vim_test::Update();
    // Value, numbers, zero mark and bar are gone; the ticks stay.
    EXPECT_EQ(DrawnBox(kLayer4), (ScreenBox{17, ScaleLine(24), 292, ScaleLine(42)}));
    const std::uint8_t* pMemory = DIS_GetTraceMemory(1);
    EXPECT_EQ(Word(pMemory, 21), 0xFF00);
    VIM_powDestroy(hViewer);
    vim_test::Update();
    EXPECT_EQ(DrawnBox(kLayer4).x2, -1);
    EXPECT_EQ(VIM_powCreate(&kPowSettings), 0);
  });
}

// ---------------------------------------------------------------------------
// Channel power

void Channel(DOB_HANDLE h) {
  DOB_PwrSetActive(h, 1);
  DOB_PwrSetUnit(h, UNIT_DBM);
  DOB_PwrSetUnitOffset(h, 0);
  DOB_PwrSetLine1Position(h, 100);
  DOB_PwrSetLine2Position(h, 200);
  DOB_PwrSetLevel(h, -50 * k1dB);
}

// Screen column and line of trace-area column x, row y.
constexpr int X(int x) { return 19 + x; }
constexpr int Y(int y) { return 35 + y; }

class VimChpwTest : public vim_test::VimTest {};

TEST_F(VimChpwTest, LinesAndPowerTextsFollowTheObjectAndThePowerDisplay) {
  RunInFirmware([] {
    DOB_SetFiltering(0);
    const DOB_HANDLE hPower = DOB_CreateDataObject(DOB_POWER, 0);
    Fill(hPower, Channel);
    const std::uint16_t hViewer = VIM_chpwCreate(&kChpwSettings);
    VIM_chpwSetPowerDisplay(hViewer, 1);
    VIM_chpwConnect(hViewer, hPower);
    vim_test::Update();
    // Both lines over the whole height, in the line colour.
    EXPECT_EQ(idp_test::Column(kLayer4, X(100), Y(20), Y(180)), std::string(161, '#'));
    EXPECT_EQ(ColorAt(kLayer4, X(200), Y(180)), 51);
    // Each text area filled with the fill colour, the texts bottom-aligned
    // in the text colour: "Power: " ends at 120, " -50.0" at 190, "  dBm"
    // starts at 191.
    EXPECT_EQ(ColorAt(kLayer4, X(61), Y(1)), 49);
    EXPECT_EQ(ColorAt(kLayer4, X(120), Y(1)), 50);
    EXPECT_EQ(ColorAt(kLayer4, X(120), Y(17)), 49);
    EXPECT_EQ(ColorAt(kLayer4, X(190), Y(1)), 50);
    EXPECT_EQ(ColorAt(kLayer4, X(191), Y(1)), 50);
    EXPECT_EQ(ColorAt(kLayer4, X(239), Y(1)), 49);
    EXPECT_EQ(ColorAt(kLayer4, X(240), Y(1)), 40);

    // Power display off: label, value and unit erased, the lines stay.
    VIM_chpwSetPowerDisplay(hViewer, 0);
    vim_test::Update();
    EXPECT_EQ(ColorAt(kLayer4, X(61), Y(1)), 40);
    EXPECT_EQ(ColorAt(kLayer4, X(190), Y(1)), 40);
    EXPECT_EQ(ColorAt(kLayer4, X(100), Y(1)), 51);
    VIM_chpwSetPowerDisplay(hViewer, 1);
    vim_test::Update();
    EXPECT_EQ(ColorAt(kLayer4, X(190), Y(1)), 50);

    // A line beyond the right edge is not drawn; the other one moves.
    Produce(hPower, [](DOB_HANDLE h) {
      DOB_PwrSetLine1Position(h, 150);
      DOB_PwrSetLine2Position(h, 301);
    });
    WaitConsumed(hPower);
    EXPECT_EQ(ColorAt(kLayer4, X(100), Y(100)), 40);
    EXPECT_EQ(ColorAt(kLayer4, X(200), Y(100)), 40);
    EXPECT_EQ(ColorAt(kLayer4, X(150), Y(100)), 51);

    // Not active: lines and texts gone.
    Produce(hPower, [](DOB_HANDLE h) { DOB_PwrSetActive(h, 0); });
    WaitConsumed(hPower);
    EXPECT_EQ(DrawnBox(kLayer4).x2, -1);
  });
}

TEST_F(VimChpwTest, TheLastDisconnectClearsTheDisplay) {
  RunInFirmware([] {
    DOB_SetFiltering(0);
    const DOB_HANDLE hPower = DOB_CreateDataObject(DOB_POWER, 0);
    Fill(hPower, Channel);
    const std::uint16_t hViewer = VIM_chpwCreate(&kChpwSettings);
    VIM_chpwSetPowerDisplay(hViewer, 1);
    VIM_chpwConnect(hViewer, hPower);
    vim_test::Update();
    EXPECT_NE(DrawnBox(kLayer4).x2, -1);
    VIM_chpwDisconnect(hViewer, hPower);
    vim_test::Update();
    EXPECT_EQ(DrawnBox(kLayer4).x2, -1);
    VIM_chpwDestroy(hViewer);
    EXPECT_EQ(VIM_chpwCreate(&kChpwSettings), 0);
  });
}

struct Misuse {
  const char* name;
  void (*call)();
  const char* text;
};

void SecondPowerSensorViewer() {
  VIM_powCreate(&kPowSettings);
  VIM_powCreate(&kPowSettings);
}

void PowerSensorViewerOnPowerObject() {
  VIM_powConnect(VIM_powCreate(&kPowSettings), DOB_CreateDataObject(DOB_POWER, 0));
}

void DestroyConnectedPowerSensorViewer() {
  const std::uint16_t hViewer = VIM_powCreate(&kPowSettings);
  VIM_powConnect(hViewer, DOB_CreateDataObject(DOB_POWER_SENSOR, 0));
  VIM_powDestroy(hViewer);
}

void ThirdChannelPowerViewer() {
  VIM_chpwCreate(&kChpwSettings);
  VIM_chpwCreate(&kChpwSettings);
  VIM_chpwCreate(&kChpwSettings);
}

void ChannelPowerViewerOnSensorObject() {
  VIM_chpwConnect(VIM_chpwCreate(&kChpwSettings), DOB_CreateDataObject(DOB_POWER_SENSOR, 0));
}

void ChannelPowerDisplayOfAFreeViewer() { VIM_chpwSetPowerDisplay(1, 1); }

class VimPowerMisuse : public vim_test::VimTest, public testing::WithParamInterface<Misuse> {};

TEST_P(VimPowerMisuse, StopsTheFirmware) {
  EXPECT_ASSERTION(RunInFirmware([] { GetParam().call(); }), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VimPowerMisuse,
    testing::Values(Misuse{"SecondPowerSensorViewer", SecondPowerSensorViewer,
                           "hViewer < VIM_POW_MAX_NR_VIEWERS"},
                    Misuse{"PowerSensorViewerOnPowerObject", PowerSensorViewerOnPowerObject,
                           "DOB_QueryDataObjectType( hDob) == DOB_POWER_SENSOR"},
                    Misuse{"DestroyConnectedPowerSensorViewer", DestroyConnectedPowerSensorViewer,
                           "sViewer[ hViewer].dobHandles[dobIndex]== NULL"},
                    Misuse{"ThirdChannelPowerViewer", ThirdChannelPowerViewer,
                           "hViewer < VIM_CHPW_MAX_NR_VIEWERS"},
                    Misuse{"ChannelPowerViewerOnSensorObject", ChannelPowerViewerOnSensorObject,
                           "DOB_QueryDataObjectType( hDob) == DOB_POWER"},
                    Misuse{"ChannelPowerDisplayOfAFreeViewer", ChannelPowerDisplayOfAFreeViewer,
                           "(hViewer < VIM_CHPW_MAX_NR_VIEWERS) && (sViewer[ hViewer].used)"}),
    [](const testing::TestParamInfo<Misuse>& info) { return std::string(info.param.name); });

}  // namespace
