// Tests of the display driver's trace slots and trace groups.
#include <array>

#include "dis_plane_testing.h"

namespace {

using dis_test::DisTest;
using dis_test::Literal;

// Checks how trace slots map to the controller's channels and how group windows reach its
// registers. SetUp first initialises the controller and the driver through the base fixture, then
// starts the driver, which sets the groups and puts the dummy trace in slot 0. A trace handle is a
// slot number and stays the same, while the channel number is the priority and may move when
// another trace is created or given a new priority. ChannelOf bridges the two: the address of a
// trace's memory is also the controller's channel handle.
class DisTraceTest : public DisTest {
 protected:
  void SetUp() override {
    DisTest::SetUp();
    dis_StartupDriver();
  }
  static std::uint16_t ChannelOf(DIS_TRACE_HANDLE hTrace) {
    return DRV_ChamGetTracePriority(reinterpret_cast<DRV_CHAM_HANDLE>(DIS_GetTraceMemory(hTrace)));
  }
};

TEST_F(DisTraceTest, StartupSetsGroupsChannelsAndTheDummyTrace) {
  EXPECT_EQ(DRV_ChamGetGroupFirstCol(0), 9);
  EXPECT_EQ(DRV_ChamGetGroupLastCol(0), 309);
  EXPECT_EQ(DRV_ChamGetGroupFirstCol(1), 9);
  EXPECT_EQ(DRV_ChamGetGroupLastCol(1), 19);
  EXPECT_EQ(DRV_ChamGetGroupMinY(0), 22);
  EXPECT_EQ(DRV_ChamGetGroupMaxY(0), 222);
  EXPECT_EQ(DRV_ChamGetGroupSubMinY(2), 22);
  EXPECT_EQ(DRV_ChamGetGroupSubMaxY(2), 25);
  EXPECT_EQ(DRV_ChamGetTraceDisplay(), 1);
  // Startup has already allocated all eight channels, although only the dummy trace is in use.
  for (std::uint16_t c = 0; c < 8; ++c) EXPECT_NE(DRV_ChamGetTraceHandle(c), DRV_CHAM_INVALID_HANDLE);
  // The dummy trace: slot 0, channel 7, visible.
  EXPECT_EQ(ChannelOf(0), 7);
  EXPECT_EQ(DRV_ChamGetTraceVisible(DRV_ChamGetTraceHandle(7)), 1);
  EXPECT_EQ(DRV_ChamGetTraceVisible(DRV_ChamGetTraceHandle(0)), 0);
}

TEST_F(DisTraceTest, SevenTracesFitAfterTheDummy) {
  for (DIS_TRACE_HANDLE expected = 1; expected < 8; ++expected) {
    const DIS_TRACE_HANDLE hTrace = DIS_CreateTrace(DIS_TRACE_GROUP_A_MAIN, 0);
    EXPECT_EQ(hTrace, expected);
    // Asking for a taken priority is no error: the new trace gets channel 0 and the earlier holder
    // moves to another channel.
    EXPECT_EQ(ChannelOf(hTrace), 0);
  }
  // Slots 0 to 7 are now in use, so the search for a free one ends in the assertion.
  EXPECT_EXIT(DIS_CreateTrace(DIS_TRACE_GROUP_A_MAIN, 0), ::testing::ExitedWithCode(1), Literal("FALSE"));
}

TEST_F(DisTraceTest, OnlyTheDummyTakesTheDummyPriority) {
  // The dummy holds slot 0, so this trace would get another slot, for which the dummy priority is
  // refused.
  EXPECT_EXIT(DIS_CreateTrace(DIS_TRACE_GROUP_A_MAIN, DIS_DUMMY_TRACE_PRIO),
              ::testing::ExitedWithCode(1),
              Literal("!((hTrace != 0) && (priority == DIS_DUMMY_TRACE_PRIO))"));
}

TEST_F(DisTraceTest, NewTraceMemoryIsClearAndReadsAsMinMaxPairs) {
  const DIS_TRACE_HANDLE first = DIS_CreateTrace(DIS_TRACE_GROUP_B_SUB, 3);
  std::uint8_t* pMemory = DIS_GetTraceMemory(first);
  // 640 bytes are 320 columns of two bytes. The cast wraps at 256, which still leaves nearly all
  // bytes nonzero.
  for (int i = 0; i < 640; ++i) pMemory[i] = static_cast<std::uint8_t>(i);
  DIS_DeleteTrace(first);
  const DIS_TRACE_HANDLE again = DIS_CreateTrace(DIS_TRACE_GROUP_A_MAIN, 3);
  // The old pointer is used again below, so the new trace must have received the same slot.
  ASSERT_EQ(again, first);
  for (int i = 0; i < 640; ++i) ASSERT_EQ(pMemory[i], 0) << i;
  EXPECT_EQ(DRV_ChamGetTraceGroup(reinterpret_cast<DRV_CHAM_HANDLE>(pMemory)), DIS_TRACE_GROUP_A_MAIN);

  // Column 19 occupies bytes 38 and 39, the minimum first and then the maximum.
  pMemory[2 * 19] = 43;
  pMemory[2 * 19 + 1] = 223;
  std::uint8_t minValue = 0;
  std::uint8_t maxValue = 0;
  DIS_GetTraceMinMax(again, 19, &minValue, &maxValue);
  EXPECT_EQ(minValue, 43);
  EXPECT_EQ(maxValue, 223);
  std::uint8_t value = 0;
  // This call counts bytes, not columns: 39 is the maximum byte of column 19.
  DIS_GetTraceValue(again, 39, &value);
  EXPECT_EQ(value, 223);
  EXPECT_EXIT(DIS_GetTraceMinMax(again, 0, &minValue, nullptr), ::testing::ExitedWithCode(1),
              Literal("(pMinValue != NULL) && ( pMaxValue != NULL)"));
}

TEST_F(DisTraceTest, GroupWindowsSetColumnsOfTheLetterAndLinesOfTheGroup) {
  // Columns belong to the letter, so they go to group 1; the lines go to sub group 3. The last
  // line is 0 + 240 - 1 + 8 = 247.
  DIS_SetTraceGroupWindow(DIS_TRACE_GROUP_B_SUB, 0, 0, 320, 240);
  EXPECT_EQ(DRV_ChamGetGroupFirstCol(1), 0);
  EXPECT_EQ(DRV_ChamGetGroupLastCol(1), 319);
  EXPECT_EQ(DRV_ChamGetGroupSubMinY(3), 8);
  EXPECT_EQ(DRV_ChamGetGroupSubMaxY(3), 247);
  EXPECT_EQ(DRV_ChamGetGroupMaxY(1), 0);  // the main lines of letter B are untouched

  DIS_SetTraceGroupWindow(DIS_TRACE_GROUP_A_MAIN, 19, 35, 301, 181);
  EXPECT_EQ(DRV_ChamGetGroupFirstCol(0), 19);
  EXPECT_EQ(DRV_ChamGetGroupLastCol(0), 319);
  EXPECT_EQ(DRV_ChamGetGroupMinY(0), 43);
  EXPECT_EQ(DRV_ChamGetGroupMaxY(0), 223);
  // The sub lines of letter A still hold their startup value.
  EXPECT_EQ(DRV_ChamGetGroupSubMaxY(2), 25);

  DIS_SetTraceGroupLevel(DIS_TRACE_GROUP_A_MAIN, 2);
  EXPECT_EQ(DRV_ChamGetGroupLevel(0), 2);
  DIS_SetTraceGroupOffset(DIS_TRACE_GROUP_B_MAIN, 17);
  EXPECT_EQ(DIS_GetTraceGroupOffset(DIS_TRACE_GROUP_B_MAIN), 17);

  // 1 + 320 = 321 exceeds the width of 320.
  EXPECT_EXIT(DIS_SetTraceGroupWindow(DIS_TRACE_GROUP_A_MAIN, 1, 0, 320, 10),
              ::testing::ExitedWithCode(1), Literal("( (x + width) <= DRV_CHAM_PLANE_MAX_WIDTH )"));
  EXPECT_EXIT(DIS_SetTraceGroupWindow(4, 0, 0, 1, 1), ::testing::ExitedWithCode(1),
              Literal("(groupId == DIS_TRACE_GROUP_A_MAIN) ||"));
}

// A trace keeps its colours when a later trace shifts its channel number.
TEST_F(DisTraceTest, ColoursStayWithTheTraceWhenChannelsMove) {
  const DIS_TRACE_HANDLE older = DIS_CreateTrace(DIS_TRACE_GROUP_A_MAIN, 3);
  DIS_SetTraceColors(older, 1, 6);
  ASSERT_EQ(ChannelOf(older), 3);
  // A channel's two colours are at 48 and 49 plus twice its number, so channel 3 uses entries 54
  // and 55.
  EXPECT_EQ(DRV_ChamGetClutEntry(48 + 6), 0xFFF);
  EXPECT_EQ(DRV_ChamGetClutEntry(49 + 6), 0xF00);

  const DIS_TRACE_HANDLE newer = DIS_CreateTrace(DIS_TRACE_GROUP_A_MAIN, 4);  // moves older to 2
  DIS_SetTraceColors(newer, 8, 9);
  ASSERT_EQ(ChannelOf(older), 2);
  // The older trace is now channel 2, so the driver has to write its colours again at entries 52
  // and 53.
  EXPECT_EQ(DRV_ChamGetClutEntry(48 + 4), 0xFFF);
  EXPECT_EQ(DRV_ChamGetClutEntry(49 + 4), 0xF00);
  EXPECT_EQ(DRV_ChamGetClutEntry(48 + 8), 0x0F0);

  DIS_SetTracePriority(newer, 0);  // moves older back to 3
  ASSERT_EQ(ChannelOf(older), 3);
  EXPECT_EQ(DRV_ChamGetClutEntry(48 + 6), 0xFFF);
  EXPECT_EQ(DRV_ChamGetClutEntry(48 + 0), 0x0F0);

  std::array<std::uint16_t, 64> palette{};
  // The palette image also places trace colours by current channel: the newer trace at 48 and 49,
  // the older at 54 and 55.
  DIS_GetPalette(palette.data());
  EXPECT_EQ(palette[48 + 6], 0xFFF);
  EXPECT_EQ(palette[49 + 6], 0xF00);
  EXPECT_EQ(palette[48 + 0], 0x0F0);
  EXPECT_EQ(palette[49 + 0], 0x080);

  // A changed colour value reaches the trace registers through a refresh.
  DIS_SetColorValue(6, 0x00F);
  DIS_RefreshColor(6);
  EXPECT_EQ(DRV_ChamGetClutEntry(49 + 6), 0x00F);
}

TEST_F(DisTraceTest, DeletingSwitchesTheChannelOffAndFreesTheSlot) {
  const DIS_TRACE_HANDLE hTrace = DIS_CreateTrace(DIS_TRACE_GROUP_A_MAIN, 2);
  DIS_EnableTrace(hTrace, 1);
  DIS_SetTraceDotJoin(hTrace, 1);
  DIS_SetTraceCycle(hTrace, 1);
  // The channel handle is taken before the deletion, so that the same channel can be queried
  // afterwards.
  const auto channel = reinterpret_cast<DRV_CHAM_HANDLE>(DIS_GetTraceMemory(hTrace));
  EXPECT_EQ(DRV_ChamGetTraceVisible(channel), 1);
  EXPECT_EQ(DRV_ChamGetTraceConnect(channel), 1);
  EXPECT_EQ(DRV_ChamGetTraceFlag4(channel), 1);
  DIS_DeleteAllTraces();
  EXPECT_EQ(DRV_ChamGetTraceVisible(channel), 0);
  EXPECT_EQ(DRV_ChamGetTraceVisible(reinterpret_cast<DRV_CHAM_HANDLE>(DIS_GetTraceMemory(0))), 0);
  EXPECT_EQ(DIS_CreateTrace(DIS_TRACE_GROUP_A_MAIN, DIS_DUMMY_TRACE_PRIO), 0);  // slot 0 is free again
  // Slot 1 was released by DIS_DeleteAllTraces, and deleting an unused slot is fatal.
  EXPECT_EXIT(DIS_DeleteTrace(1), ::testing::ExitedWithCode(1), Literal("sTraceInfo[hTrace].used"));
}

}  // namespace
