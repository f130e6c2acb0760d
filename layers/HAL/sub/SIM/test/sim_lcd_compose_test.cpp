// Golden-frame tests of the simulated LCD: known planes and traces composed
// into a frame, checked at named pixels.
#include <cstring>
#include <set>
#include <vector>

#include "sim_lcd_testing.h"

namespace {

using sim_test::LcdTest;
using sim_test::Literal;

TEST_F(LcdTest, TransparentPlaneDrawsItsSetBitsFromTheBottomLineUp) {
  const DRV_CHAM_HANDLE plane = Plane(0, DRV_CHAM_PLANE_TRANSPARENT, 3);
  SetBit(plane, 7, 0);
  SetBit(plane, 319, 239);
  SetBit(plane, 100, 17);
  Compose();
  EXPECT_EQ(AtRow(7, 239), 3 * 4 + 1);
  EXPECT_EQ(AtRow(319, 0), 13);
  EXPECT_EQ(AtLine(100, 17), 13);
  EXPECT_EQ(Count(13), 3u);
  EXPECT_EQ(Count(0), 76800u - 3);
}

// In an opaque plane a clear bit paints too, with value 0 of its entry: 2 * 4 = 8. One set bit
// therefore leaves 76800 - 1 pixels of index 8.
TEST_F(LcdTest, OpaquePlanePaintsEveryPixelOfItsColumns) {
  const DRV_CHAM_HANDLE full = Plane(0, DRV_CHAM_PLANE_OPAQUE, 2);
  SetBit(full, 100, 50);
  Compose();
  EXPECT_EQ(AtLine(100, 50), 2 * 4 + 1);
  EXPECT_EQ(Count(8), 76800u - 1);

  // Columns 20 to 40 of lines 10 to 12: the words start at column 16.
  const DRV_CHAM_HANDLE part = Plane(1, DRV_CHAM_PLANE_OPAQUE, 5, 12, 10, 20, 40);
  SetBit(part, 20, 12);
  SetBit(part, 40, 10);
  Compose();
  EXPECT_EQ(AtLine(20, 12), 21);
  EXPECT_EQ(AtLine(40, 10), 21);
  EXPECT_EQ(AtLine(21, 11), 20);
  // Columns 16 to 19 share the first word with column 20 but lie outside the window, so the plane
  // below still shows there with 8.
  EXPECT_EQ(AtLine(19, 11), 8);
  EXPECT_EQ(AtLine(41, 11), 8);
  EXPECT_EQ(AtLine(30, 13), 8);
  // The window is 21 columns by 3 lines, or 63 pixels; the two set bits are among them with index
  // 21.
  EXPECT_EQ(Count(20) + Count(21), 21u * 3);
}

TEST_F(LcdTest, PlanesOfOneColourEntryFormTheBitsOfOneValue) {
  const DRV_CHAM_HANDLE under = Plane(0, DRV_CHAM_PLANE_OPAQUE, 0);
  (void)under;
  // Neighbouring priorities with the same entry form one group, in which the lowest priority
  // supplies bit 0. With three planes the value reaches 7, so the indices run from 9 to 15.
  std::array<DRV_CHAM_HANDLE, 3> group{Plane(1, DRV_CHAM_PLANE_TRANSPARENT, 2),
                                       Plane(2, DRV_CHAM_PLANE_TRANSPARENT, 2),
                                       Plane(3, DRV_CHAM_PLANE_TRANSPARENT, 2)};
  for (int value = 1; value < 8; ++value) {
    for (int k = 0; k < 3; ++k) {
      // Column number and value are the same here: column 5 gets bits in the first and third plane
      // and must read 8 + 5 = 13.
      if ((value >> k) & 1) SetBit(group[k], value, 30);
    }
  }
  Compose();
  EXPECT_EQ(AtLine(0, 30), 0);  // value 0 lets the plane below show
  for (int value = 1; value < 8; ++value) EXPECT_EQ(AtLine(value, 30), 8 + value) << value;
}

// Planes with a priority up to the level lie under the traces and the others cover them. At level
// 2 the trace hides planes 0 to 2, while planes 3 and 4 stay visible. Level 11 is the exception:
// no trace is drawn at all.
TEST_F(LcdTest, TraceLevelPutsPlanesUpToItUnderTheTraces) {
  struct Case {
    std::uint8_t level;
    std::array<std::uint8_t, 5> expected;  // columns 10 to 14
  };
  // Planes 0 to 4 of colour entries 1 to 5, each with one pixel where the
  // trace (channel 3: point colour 54) has its point.
  constexpr Case kCases[] = {
      {2, {54, 54, 54, 4 * 4 + 1, 5 * 4 + 1}},
      {0, {54, 2 * 4 + 1, 3 * 4 + 1, 4 * 4 + 1, 5 * 4 + 1}},
      {11, {1 * 4 + 1, 2 * 4 + 1, 3 * 4 + 1, 4 * 4 + 1, 5 * 4 + 1}},
  };
  for (const Case& c : kCases) {
    // Without the reset, the planes and traces of the previous case would still be allocated and
    // the new trace would not get channel 3.
    DRV_ChamReset();
    for (std::uint8_t p = 0; p < 5; ++p) SetBit(Plane(p, DRV_CHAM_PLANE_TRANSPARENT, p + 1), 10 + p, 100);
    // These three fill channels 0 to 2, so that the trace under test becomes channel 3, with the
    // point colour 48 + 2 * 3 = 54.
    for (int n = 0; n < 3; ++n) DRV_ChamAllocTrace(DRV_TRACE_TYPE_MINMAX);
    const DRV_CHAM_HANDLE trace = Trace();
    ASSERT_EQ(DRV_ChamGetTracePriority(trace), 3);
    for (int x = 10; x < 15; ++x) SetPair(trace, x, 108, 108);
    DRV_ChamSetGroupLevel(0, c.level);
    Compose();
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(AtLine(10 + i, 100), c.expected[i]) << "level " << int(c.level) << " plane " << i;
    }
    if (c.level == 11) {
      EXPECT_EQ(Count(54), 0u);
    }
  }
}

// A level inside the last group of planes still shows the traces over the
// planes drawn before it.
TEST_F(LcdTest, TraceLevelInsideTheLastGroupStillShowsTheTraces) {
  // The four planes form a single group with no bits set. Level 9 falls between its first and last
  // priority, so the traces can't simply be drawn before or after a whole group.
  for (std::uint8_t p = 8; p < 12; ++p) Plane(p, DRV_CHAM_PLANE_TRANSPARENT, 1);
  const DRV_CHAM_HANDLE trace = Trace();
  SetPair(trace, 50, 100, 100);
  DRV_ChamSetGroupLevel(0, 9);
  Compose();
  EXPECT_EQ(AtTraceLine(50, 100), 48);
}

// The priority in the comparison is that of the group's first plane, here 1, whichever plane has
// the bit set. A pixel where the trace is hidden shows 3 * 4 + value.
TEST_F(LcdTest, OpaqueGroupHidesTracesWherePriorityPlusValueExceedsTheLevel) {
  std::array<DRV_CHAM_HANDLE, 2> group{Plane(1, DRV_CHAM_PLANE_OPAQUE, 3),
                                       Plane(2, DRV_CHAM_PLANE_TRANSPARENT, 3)};
  SetBit(group[0], 21, 100);  // value 1: 1 + 1 > 2 is false
  SetBit(group[1], 22, 100);  // value 2: 1 + 2 > 2 hides the trace
  SetBit(group[0], 23, 100);
  SetBit(group[1], 23, 100);  // value 3
  const DRV_CHAM_HANDLE trace = Trace();
  for (int x = 20; x < 24; ++x) SetPair(trace, x, 108, 108);
  DRV_ChamSetGroupLevel(0, 2);
  Compose();
  EXPECT_EQ(AtLine(20, 100), 48);  // value 0
  EXPECT_EQ(AtLine(21, 100), 48);
  EXPECT_EQ(AtLine(22, 100), 14);
  EXPECT_EQ(AtLine(23, 100), 15);
  // Column 24 has neither a trace point nor a set bit, so the opaque group paints its value 0
  // there.
  EXPECT_EQ(AtLine(24, 100), 12);
}

// ---------------------------------------------------------------------------
// Trace points and segments, checked in one column.

struct TraceCase {
  // This also becomes the name of the test instance, so it must be unique and without spaces or
  // punctuation.
  const char* pName;
  int firstCol;   // 100: column 100 is the previous point; 101: there is none
  std::uint8_t pLo, pHi, lo, hi;
  std::uint8_t minY, maxY;
  std::set<int> points;  // controller lines of point colour in column 101
  std::pair<int, int> lines;  // range of line colour (first > second: none)
  int skip = -1;  // a line of the range that is a point instead
};

class LcdMinMaxTest : public LcdTest, public ::testing::WithParamInterface<TraceCase> {};

// Column 100 supplies the previous pair and column 101 the pair under test; then every visible
// line of column 101 is compared. For a pair 120 to 130 after 100 to 110, the points are 120 and
// 130, and the segment runs from 110, the nearer end of the previous pair, up to 129.
TEST_P(LcdMinMaxTest, PointsAndSegmentsOfOneColumn) {
  const TraceCase& c = GetParam();
  const DRV_CHAM_HANDLE trace = Trace();
  // With 101 the window starts at the tested column, so nothing to its left can be connected to
  // it.
  DRV_ChamSetGroupFirstCol(0, static_cast<std::uint16_t>(c.firstCol));
  DRV_ChamSetGroupMinY(0, c.minY);
  DRV_ChamSetGroupMaxY(0, c.maxY);
  SetPair(trace, 100, c.pLo, c.pHi);
  SetPair(trace, 101, c.lo, c.hi);
  Compose();
  for (int t = 8; t <= 247; ++t) {
    std::uint8_t expected = 0;
    if (c.points.count(t)) {
      expected = 48;
    } else if (t >= c.lines.first && t <= c.lines.second && t != c.skip) {
      expected = 49;
    }
    EXPECT_EQ(AtTraceLine(101, t), expected) << "line " << t;
  }
  // The neighbours have no points and must stay empty, which shows that a segment is drawn in the
  // later point's column alone. Column 100 is left out because it may show its own points.
  for (int x : {99, 102}) {
    for (int row = 0; row < 240; ++row) ASSERT_EQ(AtRow(x, row), 0) << "column " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LcdMinMaxTest,
    ::testing::Values(
        TraceCase{"FirstColumn", 101, 0, 0, 50, 60, 8, 247, {50, 60}, {51, 59}},
        TraceCase{"OnePointInsideThePrevious", 100, 40, 60, 50, 50, 8, 247, {50}, {1, 0}},
        TraceCase{"OnePointBelowThePrevious", 100, 100, 110, 50, 50, 8, 247, {50}, {51, 100}},
        TraceCase{"OnePointAboveThePrevious", 100, 30, 40, 50, 50, 8, 247, {50}, {40, 49}},
        TraceCase{"BelowThePrevious", 100, 100, 110, 70, 80, 8, 247, {70, 80}, {71, 100}, 80},
        TraceCase{"AboveThePrevious", 100, 100, 110, 120, 130, 8, 247, {120, 130}, {110, 129}},
        TraceCase{"NoPoint", 100, 100, 110, 0, 0, 8, 247, {}, {1, 0}},
        TraceCase{"AfterNoPoint", 100, 0, 0, 120, 130, 8, 247, {120, 130}, {121, 129}},
        TraceCase{"MaximumAtTheLimit", 100, 100, 110, 50, 255, 8, 247, {50}, {1, 0}},
        TraceCase{"ClippedToTheLimits", 101, 0, 0, 50, 100, 60, 90, {}, {60, 90}},
        TraceCase{"EmptyBelowTheMinimum", 100, 50, 55, 30, 40, 60, 200, {}, {1, 0}},
        TraceCase{"LimitsOutsideTheScreen", 101, 0, 0, 3, 248, 0, 248, {}, {8, 247}}),
    [](const auto& info) { return std::string(info.param.pName); });

// A single trace holds one byte per column instead of a pair. The joining segment is drawn in the
// column of the later point, and a previous value of 0 or 255 counts as no point, so nothing is
// joined to it.
TEST_F(LcdTest, SingleTracesConnectConsecutivePoints) {
  struct Case {
    std::uint8_t previous, value;
    bool connect;
    std::pair<int, int> lines;
  };
  constexpr Case kCases[] = {
      {60, 50, true, {51, 60}},   // downwards: from just above the point to the previous one
      {50, 60, true, {50, 59}},   // upwards: from the previous one to just below the point
      {50, 60, false, {1, 0}},
      {0, 60, true, {1, 0}},      // no previous point
      {255, 60, true, {1, 0}},
      {60, 60, true, {1, 0}},
  };
  for (const Case& c : kCases) {
    // A trace left from the previous case would be drawn into the same columns.
    DRV_ChamReset();
    const DRV_CHAM_HANDLE trace = Trace(0);
    DRV_ChamSetTraceConnect(trace, c.connect ? 1 : 0);
    auto* pBytes = reinterpret_cast<std::uint8_t*>(trace);
    pBytes[200] = c.previous;
    pBytes[201] = c.value;
    Compose();
    for (int t = 8; t <= 247; ++t) {
      std::uint8_t expected = 0;
      if (t == c.value) {
        expected = 48;
      } else if (t >= c.lines.first && t <= c.lines.second) {
        expected = 49;
      }
      ASSERT_EQ(AtTraceLine(201, t), expected) << int(c.previous) << "->" << int(c.value) << " line " << t;
    }
  }
}

TEST_F(LcdTest, SingleTraceShowsThe312ColumnsOfItsGroupAndItsOffset) {
  const DRV_CHAM_HANDLE trace = Trace(1);
  auto* pBytes = reinterpret_cast<std::uint8_t*>(trace);
  // All 320 bytes are filled, so the blank at column 312 comes from the display limit and not from
  // missing data.
  for (int x = 0; x < 320; ++x) pBytes[x] = 100;
  DRV_ChamSetGroupFirstCol(0, 5);
  // The window reaches the right edge, yet a single trace still ends at column 311.
  DRV_ChamSetGroupLastCol(0, 319);
  Compose();
  EXPECT_EQ(AtTraceLine(4, 100), 0);
  EXPECT_EQ(AtTraceLine(5, 100), 48);
  EXPECT_EQ(AtTraceLine(311, 100), 48);
  EXPECT_EQ(AtTraceLine(312, 100), 0);

  pBytes[0] = 120;
  DRV_ChamSetGroupOffset(0, 10);  // column x shows byte (10 + x) mod 312
  Compose();
  // Column 302 reads byte (10 + 302) mod 312 = 0, the changed one. Column 301 reads byte 311,
  // which still holds 100.
  EXPECT_EQ(AtTraceLine(302, 120), 48);
  EXPECT_EQ(AtTraceLine(301, 120), 0);
}

// Channel n has the point colour 48 + 2n and the line colour one above it, so these two traces use
// 48 and 49, and 50 and 51.
TEST_F(LcdTest, ChannelsDrawInIndexOrderWithTheirOwnColours) {
  const DRV_CHAM_HANDLE low = Trace();
  const DRV_CHAM_HANDLE high = Trace();
  SetPair(low, 30, 90, 100);
  SetPair(high, 30, 100, 100);
  DRV_ChamSetTraceGroup(high, 2);  // A sub: columns of A, its own lines
  DRV_ChamSetGroupSubMinY(2, 8);
  DRV_ChamSetGroupSubMaxY(2, 247);
  Compose();
  EXPECT_EQ(AtTraceLine(30, 90), 48);
  EXPECT_EQ(AtTraceLine(30, 95), 49);
  EXPECT_EQ(AtTraceLine(30, 100), 50);  // channel 1's point covers channel 0's
  DRV_ChamSetTraceVisible(high, 0);
  Compose();
  // Both channels have a point on this line; with channel 1 hidden, the point of channel 0 shows
  // again.
  EXPECT_EQ(AtTraceLine(30, 100), 48);
}

// A plane's words are read only from its own memory: a short plane whose
// lines claim the whole screen does not show the next plane's memory.
TEST_F(LcdTest, CompositionReadsOnlyAPlanesOwnMemory) {
  const DRV_CHAM_HANDLE shortPlane = DRV_ChamAllocPlane(DRV_CHAM_PLANE_TRANSPARENT, 0, 320, 10);
  DRV_ChamSetPlaneColorEntry(shortPlane, 1);
  // The lines cover 240 rows while the memory holds little more than ten, so the composition has
  // to stop at the end of the memory.
  DRV_ChamSetPlaneTopLine(shortPlane, 239);
  DRV_ChamSetPlaneBottomLine(shortPlane, 0);
  // The second plane is off and can't appear by itself. If its set bits were read as part of the
  // short plane, they would show as additional pixels of index 5.
  const DRV_CHAM_HANDLE next = DRV_ChamAllocPlane(DRV_CHAM_PLANE_OFF, 1, 320, 240);
  DRV_ChamSetPlaneColorEntry(next, 2);
  std::memset(reinterpret_cast<void*>(next), 0xFF, DRV_ChamGetPlaneSize(next));
  std::memset(reinterpret_cast<void*>(shortPlane), 0xFF, DRV_ChamGetPlaneSize(shortPlane));
  Compose();
  // 410 bytes: 10 lines of 20 words and 5 words of the eleventh.
  EXPECT_EQ(Count(5), 10u * 320 + 5 * 16);
  // Memory starts at the top line, so row 10 is the eleventh line. Its five words cover columns 0
  // to 79, and column 80 is the first without data.
  EXPECT_EQ(AtRow(0, 10), 5);
  EXPECT_EQ(AtRow(80, 10), 0);
  EXPECT_EQ(AtRow(0, 11), 0);
}

// 8 and 247 are the lowest and highest trace values on the screen and land in rows 239 and 0.
// Composing them must not trip the limit assertions tested below.
TEST_F(LcdTest, FullHeightTraceGroupIsAccepted) {
  const DRV_CHAM_HANDLE trace = Trace();
  SetPair(trace, 0, 8, 247);
  Compose();
  EXPECT_EQ(AtRow(0, 0), 48);
  EXPECT_EQ(AtRow(0, 239), 48);
  EXPECT_EQ(AtRow(0, 120), 49);
}

// Each EXPECT_EXIT statement runs in a child process, so its bad setting does not reach the next
// one. The composition must end the process with code 1 and print the failed condition.
TEST_F(LcdTest, InconsistentControllerSettingsAreAssertions) {
  EXPECT_EXIT(
      {
        Plane(0, 256, 0);
        Compose();
      },
      ::testing::ExitedWithCode(1), Literal("Invalid plane mode"));
  // Five neighbouring planes share entry 7, one more than a group may have.
  EXPECT_EXIT(
      {
        for (std::uint8_t p = 0; p < 5; ++p) Plane(p, DRV_CHAM_PLANE_TRANSPARENT, 7);
        Compose();
      },
      ::testing::ExitedWithCode(1), Literal("nrOfPlanesWithSameColor <= 4"));
  // The arguments after the entry are top and bottom line, here in the wrong order; the next case
  // does the same with the left and right column.
  EXPECT_EXIT(
      {
        Plane(0, DRV_CHAM_PLANE_OPAQUE, 0, 10, 20);
        Compose();
      },
      ::testing::ExitedWithCode(1), Literal("topLine >= bottomLine"));
  EXPECT_EXIT(
      {
        Plane(0, DRV_CHAM_PLANE_OPAQUE, 0, 239, 0, 40, 20);
        Compose();
      },
      ::testing::ExitedWithCode(1), Literal("leftColumn <= rightColumn"));
  EXPECT_EXIT(
      {
        Trace();
        DRV_ChamSetGroupMaxY(0, 250);
        Compose();
      },
      ::testing::ExitedWithCode(1), Literal("topLine <= SCREENHEIGHT"));
}

// A request survives an attempt made while the LCD is off and is used up by the first frame taken.
// Of the four updates here one succeeds, so the frame count rises by one.
TEST_F(LcdTest, FramesOnlyWhileOnAndRequested) {
  const DRV_CHAM_HANDLE plane = Plane(0, DRV_CHAM_PLANE_OPAQUE, 1);
  (void)plane;
  const std::uint32_t before = SIM_GetLcdFrameCount();
  EXPECT_FALSE(SIM_UpdateLcdFrame(image_.data()));  // no request
  SIM_RaiseLcdFrameRequest();
  SIM_SetLcdState(4);
  EXPECT_FALSE(SIM_UpdateLcdFrame(image_.data()));
  // A refused update leaves the target buffer untouched.
  EXPECT_EQ(image_[0], 0);
  SIM_SetLcdState(SIM_LCD_STATE_ON);
  // No new request is raised here: the one from before the LCD went off is still pending.
  EXPECT_TRUE(SIM_UpdateLcdFrame(image_.data()));
  EXPECT_EQ(image_[0], 4);
  EXPECT_FALSE(SIM_UpdateLcdFrame(image_.data()));
  EXPECT_EQ(SIM_GetLcdFrameCount(), before + 1);
  // The simulation hands back the caller's own buffer, not a copy, so later changes to that buffer
  // are visible through this pointer.
  EXPECT_EQ(SIM_GetLcdImage(), image_.data());
  EXPECT_EQ(SIM_GetLcdClut(), DRV_ChamGetClut());
}

}  // namespace
