// Tests of the trace viewer: the conversion of trace points into trace
// memory words, the trace reaching the composed frame after a dispatch, and
// the viewer table's misuse.
#include <algorithm>
#include <vector>

#include "vim_viewer_testing.h"

namespace {

using vim_test::Fill;
using vim_test::Produce;
using vim_test::WaitConsumed;

constexpr VIM_TRA_SETTINGS kMeasured{60, 60, 3, 1};
constexpr VIM_TRA_SETTINGS kMemory{61, 61, 0, 0};

// 10 dB per division: 100 dB over the 180 diagram rows.
constexpr std::int32_t kPixelFactor = 520;
constexpr LIB_LEVEL k50dB = 2902745;
constexpr LIB_LEVEL k100dB = 5805490;

void SetLogScale(DOB_HANDLE h) {
  DOB_TrcSetPixelFactor(h, kPixelFactor);
  DOB_TrcSetLinLog(h, 1);
  DOB_TrcSetOffset(h, 0);
}

std::uint16_t Word(DIS_TRACE_HANDLE hTrace, int column) {
  const std::uint8_t* pMemory = DIS_GetTraceMemory(hTrace);
  return static_cast<std::uint16_t>(pMemory[2 * column] | pMemory[2 * column + 1] << 8);
}

// The display-driver trace the viewer created: the one slot above the dummy
// trace that is in use.
DIS_TRACE_HANDLE ViewerTrace() { return 1; }

struct PointCase {
  const char* what;
  LIB_LEVEL minimum;
  LIB_LEVEL maximum;
  std::uint16_t word;
};

// Controller lines: 43 + diagram row (row 90 for 50 dB, 9 for 5 dB, 180 for
// 100 dB).
const std::vector<PointCase> kPoints = {
    {"no value", INT32_MAX, k50dB, 0},
    {"no value whatever the maximum", INT32_MAX, INT32_MAX, 0},
    {"equal levels: one line", k50dB, k50dB, 133 + 256 * 133},
    {"just under 5 dB apart: one line at the maximum", 0, 290274, 52 + 256 * 52},
    {"5 dB apart: separate lines", 0, 290275, 43 + 256 * 52},
    {"full height", 0, k100dB, 43 + 256 * 223},
};

class VimTraTest : public vim_test::VimTest {};

TEST_F(VimTraTest, ConnectConvertsEveryPointIntoItsColumnWord) {
  RunInFirmware([] {
    const DOB_HANDLE hTrace = DOB_CreateDataObject(DOB_TRACE, 0);
    Fill(hTrace, [](DOB_HANDLE h) {
      SetLogScale(h);
      DOB_TrcSetSweepPosition(h, 301);  // no sweep running: no gap
      for (std::size_t i = 0; i < kPoints.size(); ++i) {
        DOB_TrcSetMinValue(h, kPoints[i].minimum, static_cast<std::int16_t>(i));
        DOB_TrcSetMaxValue(h, kPoints[i].maximum, static_cast<std::int16_t>(i));
      }
    });
    const std::uint16_t hViewer = VIM_traCreate(&kMeasured);
    EXPECT_EQ(hViewer, 0);
    VIM_traConnect(hViewer, hTrace);
    for (std::size_t i = 0; i < kPoints.size(); ++i) {
      EXPECT_EQ(Word(ViewerTrace(), 19 + static_cast<int>(i)), kPoints[i].word) << kPoints[i].what;
    }
    // A new object holds no values.
    EXPECT_EQ(Word(ViewerTrace(), 19 + 300), 0);
    // Columns left of the trace area are never written.
    EXPECT_EQ(Word(ViewerTrace(), 18), 0);
  });
}

TEST_F(VimTraTest, TheGapBlanksThePointsFromTheSweepPositionOn) {
  struct GapCase {
    std::uint16_t sweepPosition;
    std::vector<int> blank;  // points
  };
  const std::vector<GapCase> cases = {{10, {10, 11, 12}}, {299, {299, 300}}, {0, {0, 1, 2}}};
  RunInFirmware([&cases] {
    const DOB_HANDLE hTrace = DOB_CreateDataObject(DOB_TRACE, 0);
    VIM_traConnect(VIM_traCreate(&kMeasured), hTrace);
    for (const GapCase& gapCase : cases) {
      Produce(hTrace, [&gapCase](DOB_HANDLE h) {
        SetLogScale(h);
        DOB_TrcSetSweepPosition(h, gapCase.sweepPosition);
        for (std::int16_t i = 0; i < DOB_NR_OF_TRACE_POINTS; ++i) {
          DOB_TrcSetMinValue(h, k50dB, i);
          DOB_TrcSetMaxValue(h, k50dB, i);
        }
      });
      WaitConsumed(hTrace);
      for (int i = 0; i < DOB_NR_OF_TRACE_POINTS; ++i) {
        const bool blank =
            std::find(gapCase.blank.begin(), gapCase.blank.end(), i) != gapCase.blank.end();
        EXPECT_EQ(Word(ViewerTrace(), 19 + i), blank ? 0 : 133 * 257)
            << "sweep position " << gapCase.sweepPosition << " point " << i;
      }
    }
  });
}

TEST_F(VimTraTest, ADispatchedTraceIsRedrawnAndShownInTheNextFrame) {
  RunInFirmware([] {
    const DOB_HANDLE hTrace = DOB_CreateDataObject(DOB_TRACE, 0);
    const std::uint16_t hViewer = VIM_traCreate(&kMemory);
    VIM_traConnect(hViewer, hTrace);
    EXPECT_EQ(Word(ViewerTrace(), 19 + 150), 0);
    Produce(hTrace, [](DOB_HANDLE h) {
      SetLogScale(h);
      DOB_TrcSetSweepPosition(h, 301);
      for (std::int16_t i = 0; i < DOB_NR_OF_TRACE_POINTS; ++i) {
        // A ramp of one row per point up to row 180.
        const LIB_LEVEL level = std::min<int>(i, 180) * k100dB / 180;
        DOB_TrcSetMinValue(h, level, i);
        DOB_TrcSetMaxValue(h, level, i);
      }
    });
    WaitConsumed(hTrace);
    EXPECT_EQ(Word(ViewerTrace(), 19 + 90), 133 * 257);
    // The trace viewer runs no update pass of its own: the next one shows it.
    vim_test::Update();
  });
  // Point 90 at row 90: screen line 35 + 90 in column 19 + 90 in a point
  // colour (48 + 2n), joined by a line colour (49 + 2n) down to point 89;
  // nothing else in that column of the trace area.
  const std::uint8_t point = FrameAt(19 + 90, 125);
  EXPECT_TRUE(point >= 48 && point % 2 == 0) << int{point};
  EXPECT_EQ(FrameAt(19 + 90, 124), point + 1);
  for (int y = 35; y <= 215; ++y) {
    if (y != 124 && y != 125) {
      EXPECT_EQ(FrameAt(19 + 90, y), 0) << y;
    }
  }
}

TEST_F(VimTraTest, DisconnectKeepsTheMemoryAndDestroyFreesTheRecordAndTheTrace) {
  RunInFirmware([] {
    const DOB_HANDLE hTrace = DOB_CreateDataObject(DOB_TRACE, 0);
    Fill(hTrace, [](DOB_HANDLE h) {
      SetLogScale(h);
      DOB_TrcSetSweepPosition(h, 301);
      DOB_TrcSetMinValue(h, k50dB, 0);
      DOB_TrcSetMaxValue(h, k50dB, 0);
    });
    const std::uint16_t first = VIM_traCreate(&kMeasured);
    const std::uint16_t second = VIM_traCreate(&kMemory);
    EXPECT_EQ(second, 1);
    VIM_traConnect(first, hTrace);
    VIM_traDisconnect(first, hTrace);
    EXPECT_EQ(Word(ViewerTrace(), 19), 133 * 257);
    // A dispatch after the disconnect reaches no viewer.
    Produce(hTrace, [](DOB_HANDLE h) { DOB_TrcSetMinValue(h, INT32_MAX, 0); });
    WaitConsumed(hTrace);
    EXPECT_EQ(Word(ViewerTrace(), 19), 133 * 257);
    // Slots 1 and 2 are the viewers' traces; a freed slot 1 is taken again.
    VIM_traDestroy(first);
    EXPECT_EQ(VIM_traCreate(&kMeasured), 0);
    EXPECT_EQ(DIS_CreateTrace(DIS_TRACE_GROUP_A_MAIN, 3), 3);
  });
}

struct Misuse {
  const char* name;
  void (*call)();
  const char* text;
};

void ThirdViewer() {
  VIM_traCreate(&kMeasured);
  VIM_traCreate(&kMeasured);
  VIM_traCreate(&kMeasured);
}

void DisconnectUnconnected() {
  const DOB_HANDLE hTrace = DOB_CreateDataObject(DOB_TRACE, 0);
  VIM_traDisconnect(VIM_traCreate(&kMeasured), hTrace);
}

void DestroyConnected() {
  const DOB_HANDLE hTrace = DOB_CreateDataObject(DOB_TRACE, 0);
  const std::uint16_t hViewer = VIM_traCreate(&kMeasured);
  VIM_traConnect(hViewer, hTrace);
  VIM_traDestroy(hViewer);
}

void ConnectMarkerObject() {
  VIM_traConnect(VIM_traCreate(&kMeasured), DOB_CreateDataObject(DOB_MARKER, 0));
}

void ConnectFreeViewer() { VIM_traConnect(1, DOB_CreateDataObject(DOB_TRACE, 0)); }

void ConnectTwice() {
  const std::uint16_t hViewer = VIM_traCreate(&kMeasured);
  VIM_traConnect(hViewer, DOB_CreateDataObject(DOB_TRACE, 0));
  VIM_traConnect(hViewer, DOB_CreateDataObject(DOB_TRACE, 0));
}

void CreateWithoutSettings() { VIM_traCreate(nullptr); }

class VimTraMisuse : public vim_test::VimTest, public testing::WithParamInterface<Misuse> {};

TEST_P(VimTraMisuse, StopsTheFirmware) {
  EXPECT_ASSERTION(RunInFirmware([] { GetParam().call(); }), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VimTraMisuse,
    testing::Values(Misuse{"ThirdViewer", ThirdViewer, "Too many viewers created"},
                    Misuse{"DisconnectUnconnected", DisconnectUnconnected,
                           "The indicated DOB was not connected"},
                    Misuse{"DestroyConnected", DestroyConnected,
                           "sViewer[ hViewer].dobHandles[dobIndex] == NULL"},
                    Misuse{"ConnectMarkerObject", ConnectMarkerObject,
                           "DOB_QueryDataObjectType( hDob) == DOB_TRACE"},
                    Misuse{"ConnectFreeViewer", ConnectFreeViewer,
                           "(hViewer < VIM_TRA_MAX_NR_VIEWERS) && (sViewer[ hViewer].used)"},
                    Misuse{"ConnectTwice", ConnectTwice, "dobIndex < VIM_TRA_MAX_CONNECTIONS"},
                    Misuse{"CreateWithoutSettings", CreateWithoutSettings, "pSettings != NULL"}),
    [](const testing::TestParamInfo<Misuse>& info) { return std::string(info.param.name); });

}  // namespace
