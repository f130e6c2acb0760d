// Tests of the display controller driver: register fields, plane and trace
// channel allocation, priorities, groups and the colour table.
#include <gtest/gtest.h>

#include <string>

#include "drv_cham.h"
#include "drv_cham_local.h"
#include "regex_testing.h"

namespace {

using kvx_testing::Literal;

// The driver keeps its state in the global sDrvCham, so each test gets a fresh initialisation
// before it and a close after it. Tests may therefore assume empty planes, channels and groups.
class DrvChamTest : public ::testing::Test {
 protected:
  void SetUp() override { DRV_ChamInit(); }
  void TearDown() override { DRV_ChamClose(); }

  // A plane covering the whole 320 x 240 screen; priority is also the plane number it will occupy.
  static DRV_CHAM_HANDLE FullPlane(std::uint8_t priority) {
    return DRV_ChamAllocPlane(DRV_CHAM_PLANE_OFF, priority, 320, 240);
  }
  // Handles are addresses inside the plane memory, so the distance from its start divided by 1024
  // gives the number of the allocation block.
  static std::uint32_t BlockOf(DRV_CHAM_HANDLE handle) {
    return static_cast<std::uint32_t>(
        (handle - reinterpret_cast<DRV_CHAM_HANDLE>(DRV_ChamGetPlaneMemory())) / 1024);
  }
};

TEST_F(DrvChamTest, InitialisationWritesTheGlobalRegisters) {
  // The display lines are stored from bit 2 as lines - 233 and the prescaler from bit 7: (240 -
  // 233) * 4 + 4 * 128 = 540 = 0x021C. The enable bit is still clear.
  EXPECT_EQ(sDrvCham.dispCtrl, 0x021C);
  EXPECT_EQ(DRV_ChamGetDisplayEnable(), 0);
  EXPECT_EQ(DRV_ChamGetDisplayLines(), 240);
  EXPECT_EQ(DRV_ChamGetPrescaler(), 4);
  EXPECT_EQ(DRV_ChamGetARate(), 13);
  EXPECT_EQ(DRV_ChamGetBRate(), 1);
  EXPECT_EQ(DRV_ChamGetDataLow(), 1);
  EXPECT_EQ(DRV_ChamGetDataHigh(), 1);
  EXPECT_EQ(DRV_ChamGetDecayMode(), 2);
  EXPECT_EQ(DRV_ChamGetDecaySchedule(), 1);
  EXPECT_EQ(DRV_ChamGetDecayValue(), 2);
  EXPECT_EQ(sDrvCham.adapter, 0x0011);
  EXPECT_EQ(sDrvCham.traceCtrl, 0x031D);
  ASSERT_NE(DRV_ChamGetPlaneMemory(), nullptr);
  ASSERT_NE(DRV_ChamGetScreenImage(), nullptr);
  // The base field holds address bits 17 to 21 of the plane memory, that is, its position in units
  // of 128 KB.
  EXPECT_EQ(DRV_ChamGetPlaneBase(),
            (reinterpret_cast<std::uintptr_t>(DRV_ChamGetPlaneMemory()) >> 17) & 0x1F);
}

TEST_F(DrvChamTest, FieldSettersChangeOnlyTheirField) {
  // The rates, data times and bit 15 are read back after the writes, so a setter with too wide a
  // mask or a wrong shift would show up in a neighbouring field.
  DRV_ChamSetClockBit15(1);
  DRV_ChamSetBRate(15);
  EXPECT_EQ(DRV_ChamGetBRate(), 15);
  EXPECT_EQ(DRV_ChamGetARate(), 13);
  EXPECT_EQ(DRV_ChamGetDataLow(), 1);
  EXPECT_EQ(DRV_ChamGetDataHigh(), 1);
  EXPECT_EQ(DRV_ChamGetClockBit15(), 1);

  // 264 is stored as 264 - 233 = 31, which fills all five bits of the field. The prescaler lies
  // directly above it and must still read 4.
  DRV_ChamSetDisplayLines(264);
  EXPECT_EQ(DRV_ChamGetDisplayLines(), 264);
  EXPECT_EQ((sDrvCham.dispCtrl >> 2) & 0x1F, 31);
  EXPECT_EQ(DRV_ChamGetPrescaler(), 4);

  // Initialisation left the adapter register at 0x0011, so bits 0 and 4 are set and must stay set
  // next to the new value.
  DRV_ChamSetPreDataClock(31);
  EXPECT_EQ(DRV_ChamGetAdapterBit0(), 1);
  EXPECT_EQ(DRV_ChamGetAdapterBit4(), 1);
  EXPECT_EQ(DRV_ChamGetPreDataClock(), 31);

  DRV_ChamSetWaitStates(3);
  EXPECT_EQ(DRV_ChamGetWaitStates(), 3);
}

TEST_F(DrvChamTest, InterruptPendingReadsZeroWhileDisabled) {
  // The test plays the hardware's part by setting the pending bit directly in the register.
  sDrvCham.dispCtrl |= 0x8000;  // the controller raised it
  EXPECT_EQ(DRV_ChamGetInterruptPending(), 0);
  DRV_ChamSetInterrupt(1);
  EXPECT_EQ(DRV_ChamGetInterruptEnable(), 1);
  EXPECT_EQ(sDrvCham.dispCtrl & 0x2000, 0);  // acknowledge bit pulsed, not left set
  // The getter returns the bit in place (0x8000), not 1. Pulsing the acknowledge bit does not
  // clear it here, as no controller reacts to the pulse.
  EXPECT_EQ(DRV_ChamGetInterruptPending(), 0x8000);
  DRV_ChamSetInterrupt(0);
  EXPECT_EQ(DRV_ChamGetInterruptPending(), 0);
}

TEST_F(DrvChamTest, RangeViolationsAssertWithTheLimitInTheText) {
  // EXPECT_EXIT runs the call in a child process, so the failing assertion ends that process with
  // code 1 while this one goes on with its driver state unchanged. 232 is one below the smallest
  // line count.
  EXPECT_EXIT(DRV_ChamSetDisplayLines(232), ::testing::ExitedWithCode(1),
              Literal("dispLines >= drv_CHAM_CTLDSP_LINES_233_MIN"));
  EXPECT_EXIT(DRV_ChamSetPrescaler(16), ::testing::ExitedWithCode(1),
              Literal("prescaler <= drv_CHAM_CTLDSP_PRESCALER_MAX"));
  EXPECT_EXIT(DRV_ChamSetClutEntry(64, 0), ::testing::ExitedWithCode(1),
              Literal("( clutIndex < DRV_CHAM_NR_OF_CLUT_ENTRIES )"));
  EXPECT_EXIT(DRV_ChamSetClutEntry(0, 0x1000), ::testing::ExitedWithCode(1),
              Literal("( RGBColor <= 0x0FFF )"));
  EXPECT_EXIT(DRV_ChamSetGroupLevel(0, 12), ::testing::ExitedWithCode(1),
              Literal("level <= drv_CHAM_GROUP_LEVEL_MAX"));
  // Group 2 is a sub group, and the first column can be set for the main groups 0 and 1 alone.
  EXPECT_EXIT(DRV_ChamSetGroupFirstCol(2, 0), ::testing::ExitedWithCode(1),
              Literal("(groupId <= DRV_CHAM_TRACE_GROUPB_MAIN)"));
}

// ---------------------------------------------------------------------------
// Planes

TEST_F(DrvChamTest, TwelveFullScreenPlanesFillThePlaneMemory) {
  // A full plane needs 9840 bytes, 41 for each of 240 lines, which rounds up to ten blocks of
  // 1024. Twelve planes thus start at blocks 0, 10, 20 and so on, and use blocks 0 to 119.
  for (std::uint8_t p = 0; p < 12; ++p) {
    const DRV_CHAM_HANDLE handle = FullPlane(p);
    ASSERT_NE(handle, DRV_CHAM_NO_HANDLE);
    ASSERT_NE(handle, DRV_CHAM_INVALID_HANDLE);
    EXPECT_EQ(BlockOf(handle), p * 10u);
    EXPECT_EQ(DRV_ChamGetPlaneSize(handle), 9840u);
    EXPECT_EQ(DRV_ChamGetPlanePriority(handle), p);
    EXPECT_EQ(DRV_ChamGetPlaneHandle(p), handle);
  }
  // Every priority is taken now.
  EXPECT_EQ(FullPlane(5), DRV_CHAM_INVALID_HANDLE);

  // Plane 4 holds blocks 40 to 49. Once freed they are the only gap, so the next full plane must
  // get the same address and therefore the same handle.
  const DRV_CHAM_HANDLE freed = DRV_ChamGetPlaneHandle(4);
  DRV_ChamFreePlane(freed);
  EXPECT_EQ(DRV_ChamGetPlaneHandle(4), DRV_CHAM_INVALID_HANDLE);
  // 0xFFFF is the answer for a handle that belongs to no plane.
  EXPECT_EQ(DRV_ChamGetPlanePriority(freed), 0xFFFF);
  EXPECT_EQ(FullPlane(4), freed);  // exactly the freed blocks
}

TEST_F(DrvChamTest, PlaneAtATakenPriorityChangesNothing) {
  const DRV_CHAM_HANDLE first = DRV_ChamAllocPlane(DRV_CHAM_PLANE_OPAQUE, 3, 100, 50);
  // Saved to detect a refused allocation that has already written part of the register set. The
  // second request differs in mode and size, so a leak would be visible.
  const std::uint16_t control = sDrvCham.planes[3].regs.control;
  EXPECT_EQ(DRV_ChamAllocPlane(DRV_CHAM_PLANE_OFF, 3, 320, 240), DRV_CHAM_INVALID_HANDLE);
  EXPECT_EQ(DRV_ChamGetPlaneHandle(3), first);
  EXPECT_EQ(sDrvCham.planes[3].regs.control, control);
  EXPECT_EQ(DRV_ChamGetPlaneWidth(first), 100);
  EXPECT_EQ(DRV_ChamGetPlaneMode(first), DRV_CHAM_PLANE_OPAQUE);
}

TEST_F(DrvChamTest, PlaneWithoutContiguousRoomGetsNull) {
  // Block 0 and blocks 111 to 119 stay free: ten blocks, but not in one run.
  const DRV_CHAM_HANDLE small = DRV_ChamAllocPlane(DRV_CHAM_PLANE_OFF, 0, 320, 24);
  EXPECT_EQ(BlockOf(small), 0u);
  for (std::uint8_t p = 1; p < 12; ++p) ASSERT_NE(FullPlane(p), DRV_CHAM_NO_HANDLE);
  DRV_ChamFreePlane(small);
  // Priority 0 is free again at this point, so the refusal can come only from the memory.
  EXPECT_EQ(FullPlane(0), DRV_CHAM_NO_HANDLE);
  // 48 lines need 1968 bytes, two blocks. Block 0 alone is too short, so the plane lands at the
  // start of the free run at 111.
  EXPECT_EQ(BlockOf(DRV_ChamAllocPlane(DRV_CHAM_PLANE_OFF, 0, 320, 48)), 111u);
}

TEST_F(DrvChamTest, PlaneRegistersReadBackInScreenLines) {
  const DRV_CHAM_HANDLE handle = FullPlane(0);
  DRV_ChamSetPlaneTopLine(handle, 239);
  DRV_ChamSetPlaneBottomLine(handle, 0);
  EXPECT_EQ(sDrvCham.planes[0].regs.topLine, 247);
  EXPECT_EQ(DRV_ChamGetPlaneTopLine(handle), 239);
  EXPECT_EQ(sDrvCham.planes[0].regs.bottomLine, 8);
  EXPECT_EQ(DRV_ChamGetPlaneBottomLine(handle), 0);

  // These fields are written one after another before any is read back, so that a later write
  // which damages an earlier field is caught.
  DRV_ChamSetPlaneMode(handle, DRV_CHAM_PLANE_TRANSPARENT);
  DRV_ChamSetPlaneColorEntry(handle, 15);
  DRV_ChamSetPlaneLeftCol(handle, 17);
  DRV_ChamSetPlaneRightCol(handle, 319);
  EXPECT_EQ(DRV_ChamGetPlaneMode(handle), DRV_CHAM_PLANE_TRANSPARENT);
  EXPECT_EQ(DRV_ChamGetPlaneColorEntry(handle), 15);
  EXPECT_EQ(DRV_ChamGetPlaneLeftCol(handle), 17);
  EXPECT_EQ(DRV_ChamGetPlaneRightCol(handle), 319);
  EXPECT_EQ(BlockOf(handle), 0u);  // the first block survives the field writes

  // 240 is the first line below the screen; with the offset it becomes 248, one more than the 247
  // stored for the last valid line.
  EXPECT_EXIT(DRV_ChamSetPlaneTopLine(handle, 240), ::testing::ExitedWithCode(1),
              Literal("(chamTopLine >= drv_CHAM_PLANE_LINE_MIN ) && "
                      "(chamTopLine <= drv_CHAM_PLANE_LINE_MAX )"));
  EXPECT_EXIT(DRV_ChamSetPlaneRightCol(handle, 320), ::testing::ExitedWithCode(1),
              Literal("(rightCol <= drv_CHAM_PLANE_COL_MAX )"));
  // An address one byte off matches no plane: handles must be passed exactly as the allocation
  // returned them.
  EXPECT_EXIT(DRV_ChamGetPlaneWidth(handle + 1), ::testing::ExitedWithCode(1),
              Literal("(planeNr < DRV_CHAM_NR_OF_PLANES )"));
  // Priority 1 is free and the size is small, so the mode value is the only reason for the
  // assertion.
  EXPECT_EXIT(DRV_ChamAllocPlane(0x80 | 0x01, 1, 10, 10), ::testing::ExitedWithCode(1),
              Literal("(planeMode & ~drv_CHAM_PLANE_PLANE_MODE_MSK) == 0x00"));
}

// In both masks bit n stands for plane number n; 0x021 means planes 0 and 5.
struct PlaneMove {
  std::uint16_t enabledMask;  // planes allocated before the move
  std::uint8_t from;
  std::uint8_t to;
  std::uint16_t enabledAfter;
};

// The handle of each plane number after the move, given as the number the
// plane had before (-1: none).
class DrvChamPlaneMoveTest : public DrvChamTest,
                             public ::testing::WithParamInterface<std::pair<PlaneMove, std::array<int, 12>>> {};

TEST_P(DrvChamPlaneMoveTest, MovesThePlaneAndKeepsTheOthersInOrder) {
  const auto& [move, expected] = GetParam();
  // Indexed by the number a plane had before the move; entries of planes that were not allocated
  // stay 0 and are not used.
  std::array<DRV_CHAM_HANDLE, 12> before{};
  for (std::uint8_t p = 0; p < 12; ++p) {
    if ((move.enabledMask >> p) & 1u) {
      // Ten lines take 410 bytes, one block, so memory cannot run out in any of the cases.
      before[p] = DRV_ChamAllocPlane(DRV_CHAM_PLANE_OFF, p, 320, 10);
      DRV_ChamSetPlaneLeftCol(before[p], p);  // a register that must travel along
    }
  }
  // The plane is addressed by its handle, which stays the same while its number changes.
  DRV_ChamSetPlanePriority(before[move.from], move.to);
  EXPECT_EQ(sDrvCham.planeEnable, move.enabledAfter);
  for (std::uint8_t p = 0; p < 12; ++p) {
    if (expected[p] < 0) {
      EXPECT_EQ(DRV_ChamGetPlaneHandle(p), DRV_CHAM_INVALID_HANDLE) << "plane " << int(p);
    } else {
      EXPECT_EQ(DRV_ChamGetPlaneHandle(p), before[expected[p]]) << "plane " << int(p);
      // The left column was set to the old plane number, so reading expected[p] here proves that
      // the registers moved together with the handle.
      EXPECT_EQ(DRV_ChamGetPlaneLeftCol(before[expected[p]]), expected[p]);
      EXPECT_EQ(DRV_ChamGetPlaneHeight(before[expected[p]]), 10);
    }
  }
}

// Reading an entry: with 0x00F and a move from 3 to 1, old plane 3 lands on number 1 while 1 and 2
// shift to 2 and 3, giving {0, 3, 1, 2}. The enable mask changes only in the first case, where
// number 1 empties and 5 fills: 0x003 becomes 0x021.
INSTANTIATE_TEST_SUITE_P(
    Moves, DrvChamPlaneMoveTest,
    ::testing::Values(
        // To a free number: the plane leaves its old number empty.
        std::make_pair(PlaneMove{0x003, 1, 5, 0x021},
                       std::array<int, 12>{0, -1, -1, -1, -1, 1, -1, -1, -1, -1, -1, -1}),
        // Down onto used numbers: the planes between move up.
        std::make_pair(PlaneMove{0x00F, 3, 1, 0x00F},
                       std::array<int, 12>{0, 3, 1, 2, -1, -1, -1, -1, -1, -1, -1, -1}),
        // Down to number 0.
        std::make_pair(PlaneMove{0x003, 1, 0, 0x003},
                       std::array<int, 12>{1, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}),
        // Up onto used numbers: the planes between move down.
        std::make_pair(PlaneMove{0x00F, 0, 3, 0x00F},
                       std::array<int, 12>{1, 2, 3, 0, -1, -1, -1, -1, -1, -1, -1, -1})),
    [](const auto& info) {
      // Test names must be unique within the suite, so a new case that repeats a from/to pair
      // needs a different naming scheme.
      return "From" + std::to_string(info.param.first.from) + "To" +
             std::to_string(info.param.first.to);
    });

// ---------------------------------------------------------------------------
// Trace channels

TEST_F(DrvChamTest, EightMinMaxChannelsUseTheWholeTraceMemory) {
  const auto base = reinterpret_cast<DRV_CHAM_HANDLE>(DRV_ChamGetTraceMemory());
  for (unsigned c = 0; c < 8; ++c) {
    const DRV_CHAM_HANDLE handle = DRV_ChamAllocTrace(DRV_TRACE_TYPE_MINMAX);
    // A min/max channel occupies 1024 bytes, so eight of them fill 8 KB without a gap.
    EXPECT_EQ(handle, base + c * 1024);
    EXPECT_EQ(DRV_ChamGetTracePriority(handle), c);
    EXPECT_EQ(DRV_ChamGetTraceMode(handle), 2);
    EXPECT_EQ(DRV_ChamGetTraceVisible(handle), 0);
    EXPECT_EQ(DRV_ChamGetTraceConnect(handle), 0);
    EXPECT_EQ(DRV_ChamGetTraceGroup(handle), 0);
  }
  // A ninth channel is refused even in the smaller one-byte type.
  EXPECT_EQ(DRV_ChamAllocTrace(0), DRV_CHAM_NO_HANDLE);
}

TEST_F(DrvChamTest, OneByteChannelsTakeSingleUnits) {
  // Memory is handed out in units of 512 bytes, and this order of requests creates a gap on
  // purpose. The min/max channel needs two units and skips unit 1 to start at unit 2; the next
  // one-byte channel fills the gap, and the last goes behind the pair.
  const auto base = reinterpret_cast<DRV_CHAM_HANDLE>(DRV_ChamGetTraceMemory());
  EXPECT_EQ(DRV_ChamAllocTrace(0), base);                // unit 0
  EXPECT_EQ(DRV_ChamAllocTrace(DRV_TRACE_TYPE_MINMAX), base + 1024);  // units 2 and 3
  EXPECT_EQ(DRV_ChamAllocTrace(1), base + 512);          // unit 1
  EXPECT_EQ(DRV_ChamAllocTrace(1), base + 4 * 512);      // unit 4
  EXPECT_EQ(DRV_ChamGetTraceMode(base), 1);
}

TEST_F(DrvChamTest, ReallocatedChannelGetsTheLowestFreeNumber) {
  std::array<DRV_CHAM_HANDLE, 4> h{};
  for (auto& handle : h) handle = DRV_ChamAllocTrace(DRV_TRACE_TYPE_MINMAX);
  // Set on channel 3 so that the final check can tell whether its control bits are cleared before
  // the number is used again.
  DRV_ChamSetTraceVisible(h[3], 1);
  DRV_ChamFreeTrace(h[3]);
  DRV_ChamFreeTrace(h[1]);
  EXPECT_EQ(DRV_ChamGetTraceHandle(1), DRV_CHAM_INVALID_HANDLE);
  EXPECT_EQ(DRV_ChamGetTracePriority(h[3]), 0xFFFF);
  // Numbers 1 and 3 are free now. The lowest is taken first, whatever the order in which they were
  // released.
  const DRV_CHAM_HANDLE again = DRV_ChamAllocTrace(DRV_TRACE_TYPE_MINMAX);
  EXPECT_EQ(DRV_ChamGetTracePriority(again), 1);  // number 1, memory slot 1
  EXPECT_EQ(again, h[1]);
  const DRV_CHAM_HANDLE next = DRV_ChamAllocTrace(DRV_TRACE_TYPE_MINMAX);
  EXPECT_EQ(DRV_ChamGetTracePriority(next), 3);
  EXPECT_EQ(DRV_ChamGetTraceVisible(next), 0);
}

TEST_F(DrvChamTest, TracePriorityMovesKeepOrderAndControl) {
  std::array<DRV_CHAM_HANDLE, 8> h{};
  for (auto& handle : h) handle = DRV_ChamAllocTrace(DRV_TRACE_TYPE_MINMAX);
  // Non-default settings on the channel that moves; they must follow it to its new number.
  DRV_ChamSetTraceConnect(h[0], 1);
  DRV_ChamSetTraceGroup(h[0], 3);

  // The order from number 0 up becomes h[1] to h[7], then h[0].
  DRV_ChamSetTracePriority(h[0], 7);  // 1..7 move down by one
  for (unsigned c = 1; c < 8; ++c) EXPECT_EQ(DRV_ChamGetTracePriority(h[c]), c - 1);
  EXPECT_EQ(DRV_ChamGetTracePriority(h[0]), 7);
  EXPECT_EQ(DRV_ChamGetTraceConnect(h[0]), 1);
  EXPECT_EQ(DRV_ChamGetTraceGroup(h[0]), 3);

  // h[0] leaves 7 and enters at 2. h[1] and h[2] lie below the target and stay at 0 and 1, while
  // h[3] to h[7] return to their original numbers 3 to 7.
  DRV_ChamSetTracePriority(h[0], 2);  // 2..6 move up by one
  EXPECT_EQ(DRV_ChamGetTracePriority(h[0]), 2);
  EXPECT_EQ(DRV_ChamGetTracePriority(h[1]), 0);
  EXPECT_EQ(DRV_ChamGetTracePriority(h[2]), 1);
  EXPECT_EQ(DRV_ChamGetTracePriority(h[3]), 3);
  EXPECT_EQ(DRV_ChamGetTracePriority(h[7]), 7);

  EXPECT_TRUE(DRV_ChamSwapTracePriority(h[1], h[7]));
  EXPECT_EQ(DRV_ChamGetTracePriority(h[1]), 7);
  EXPECT_EQ(DRV_ChamGetTracePriority(h[7]), 0);
  // The same call repeated returns false, now that h[1] has the higher number of the two.
  EXPECT_FALSE(DRV_ChamSwapTracePriority(h[1], h[7]));
}

TEST_F(DrvChamTest, TracePriorityToAFreeNumberFreesTheOldOne) {
  const DRV_CHAM_HANDLE handle = DRV_ChamAllocTrace(DRV_TRACE_TYPE_MINMAX);
  DRV_ChamSetTracePriority(handle, 5);
  EXPECT_EQ(DRV_ChamGetTraceHandle(0), DRV_CHAM_INVALID_HANDLE);
  EXPECT_EQ(DRV_ChamGetTraceHandle(5), handle);
  // Bit 5 alone: the enable bit moves with the channel, and the bit of number 0 is cleared.
  EXPECT_EQ(sDrvCham.traceEnable, 0x20);
}

TEST_F(DrvChamTest, TheColourTableCountsItsChangesAndNothingElse) {
  // Counted relative to this value, because the initialisation in SetUp may already have changed
  // the counter.
  const std::uint32_t start = DRV_ChamGetClutChangeCount();
  DRV_ChamSetClutEntry(7, 0x0ABC);
  EXPECT_EQ(DRV_ChamGetClutChangeCount(), start + 1);
  DRV_ChamSetClutEntry(7, 0x0ABC);  // the value it holds: no change
  EXPECT_EQ(DRV_ChamGetClutChangeCount(), start + 1);
  DRV_ChamSetClutEntry(8, 0x0ABC);
  EXPECT_EQ(DRV_ChamGetClutChangeCount(), start + 2);
  DRV_ChamInit();  // clears the table
  // Checked only as an increase, so the test does not fix how many changes a clearing counts for.
  EXPECT_GT(DRV_ChamGetClutChangeCount(), start + 2);
}

TEST_F(DrvChamTest, TraceColoursFollowTheChannelNumber) {
  // Takes number 0, so that the channel under test gets number 1 and with it colour entries 50 and
  // 51.
  DRV_ChamAllocTrace(DRV_TRACE_TYPE_MINMAX);
  const DRV_CHAM_HANDLE second = DRV_ChamAllocTrace(DRV_TRACE_TYPE_MINMAX);
  DRV_ChamSetTraceColorA(second, 0x123);
  DRV_ChamSetTraceColorB(second, 0x456);
  EXPECT_EQ(DRV_ChamGetClutEntry(50), 0x123);
  EXPECT_EQ(DRV_ChamGetClutEntry(51), 0x456);
  // The table as a whole and the single-entry getter must show the same data.
  EXPECT_EQ(DRV_ChamGetClut()[50], 0x123);
  EXPECT_EXIT(DRV_ChamSetTraceColorA(second + 1, 0), ::testing::ExitedWithCode(1),
              Literal("(traceNr < DRV_CHAM_NR_OF_TRACES)"));
}

// ---------------------------------------------------------------------------
// Groups and reset

TEST_F(DrvChamTest, GroupFieldsShareRegistersWithoutDisturbingEachOther) {
  // All values are written first and read back afterwards, so a setter that overwrites its
  // neighbour in a shared register is found. 511 fills nine bits, and 11 is the highest level
  // accepted.
  DRV_ChamSetGroupMinY(1, 22);
  DRV_ChamSetGroupMaxY(1, 222);
  DRV_ChamSetGroupOffset(0, 511);
  DRV_ChamSetGroupLevel(0, 11);
  DRV_ChamSetGroupSubMinY(3, 8);
  DRV_ChamSetGroupSubMaxY(3, 247);
  EXPECT_EQ(DRV_ChamGetGroupMinY(1), 22);
  EXPECT_EQ(DRV_ChamGetGroupMaxY(1), 222);
  EXPECT_EQ(DRV_ChamGetGroupOffset(0), 511);
  EXPECT_EQ(DRV_ChamGetGroupLevel(0), 11);
  EXPECT_EQ(DRV_ChamGetGroupSubMinY(3), 8);
  EXPECT_EQ(DRV_ChamGetGroupSubMaxY(3), 247);
  // Both ends of the signed range must pass without an assertion; 256 is the first value beyond
  // it.
  DRV_ChamSetGroupPosition(0, -256);
  DRV_ChamSetGroupPosition2(0, 255);
  EXPECT_EXIT(DRV_ChamSetGroupPosition(0, 256), ::testing::ExitedWithCode(1),
              Literal("(position >= drv_CHAM_GROUP_POS_MIN) && (position <= drv_CHAM_GROUP_POS_MAX)"));
  // Group 1 is a main group, and the sub limits accept only the sub groups, from 2 upwards.
  EXPECT_EXIT(DRV_ChamSetGroupSubMinY(1, 0), ::testing::ExitedWithCode(1),
              Literal("(groupId >= DRV_CHAM_TRACE_GROUPA_SUB)"));
}

TEST_F(DrvChamTest, GroupAllocationHandsOutItsMemoryOnce) {
  // Group 0 gets memory A and group 3 memory B. A second request for a group that is still held
  // gets the invalid handle.
  EXPECT_EQ(DRV_ChamAllocGroup(0, 320, 240),
            reinterpret_cast<DRV_CHAM_HANDLE>(DRV_ChamGetGroupMemoryA()));
  EXPECT_EQ(DRV_ChamAllocGroup(0, 320, 240), DRV_CHAM_INVALID_HANDLE);
  EXPECT_EQ(DRV_ChamAllocGroup(3, 320, 240),
            reinterpret_cast<DRV_CHAM_HANDLE>(DRV_ChamGetGroupMemoryB()));
  DRV_ChamFreeGroup(reinterpret_cast<DRV_CHAM_HANDLE>(DRV_ChamGetGroupMemoryA()));
  // Bit n stands for group n: freeing group 0 leaves bit 3, so the handle released its own group
  // and not the other one.
  EXPECT_EQ(sDrvCham.groupAllocated, 0x08);
  EXPECT_NE(DRV_ChamAllocGroup(0, 320, 240), DRV_CHAM_INVALID_HANDLE);
}

TEST_F(DrvChamTest, ResetClearsPlanesChannelsAndColours) {
  // Each kind of state is set to something non-empty first; otherwise the checks after the reset
  // would pass without it doing anything.
  FullPlane(2);
  DRV_ChamAllocTrace(DRV_TRACE_TYPE_MINMAX);
  DRV_ChamSetClutEntry(7, 0xABC);
  DRV_ChamSetDisplayEnable(1);
  DRV_ChamReset();
  EXPECT_EQ(DRV_ChamGetPlaneHandle(2), DRV_CHAM_INVALID_HANDLE);
  EXPECT_EQ(DRV_ChamGetTraceHandle(0), DRV_CHAM_INVALID_HANDLE);
  EXPECT_EQ(DRV_ChamGetClutEntry(7), 0);
  // The reset leaves the register at zero, not at the 0x021C that initialisation writes, so the
  // line count and prescaler have to be programmed again.
  EXPECT_EQ(sDrvCham.dispCtrl, 0);
  EXPECT_EQ(DRV_ChamGetARate(), 13);  // the clock register is not part of the reset
}

}  // namespace
