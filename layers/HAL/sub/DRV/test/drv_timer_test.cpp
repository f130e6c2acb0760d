// drv_timer_test.cpp - the hardware timers and the interrupt driver, read
// back from the board's register file.
#include <gtest/gtest.h>

#include "drv_timer.h"
#include "drv_timer_intr.h"

namespace {

// Returns a reference, so a test can read what the driver wrote and also set the status and count
// words that it wants the driver to see.
DRV_TIMER_REGISTERS& Regs() { return DRV_TimerRegisters(); }

TEST(Timer, InitClearsControlAndFlags) {
  // Both registers start with nonzero values, so the zeros expected below must come from the init.
  Regs().TIMER_CONTROL = 0xFFFF;
  Regs().TIMER_FLAGS = 0x00FF;
  DRV_TimerInit();
  EXPECT_EQ(Regs().TIMER_CONTROL, 0);
  EXPECT_EQ(Regs().TIMER_FLAGS, 0);
}

TEST(Timer, EachControlBitOfEachTimerHasItsOwnPlace) {
  DRV_TimerInit();
  // The source sits in bits 12 and 13 (timer 2 gives 0x2000). It is set first so that each step
  // below also shows that changing a control bit leaves it alone.
  DRV_TimerSetSource(DRV_SRC_TIMER2);
  for (std::uint32_t timer = DRV_TIMER0; timer <= DRV_TIMER3; ++timer) {
    for (std::uint32_t bit = 0; bit < 3; ++bit) {
      SCOPED_TRACE(testing::Message() << "timer " << timer << " bit " << bit);
      // Each timer owns three neighbouring bits: bit 1 of timer 2 is 1 << 7 = 0x80, and bit 2 of
      // timer 3 is the highest, 1 << 11.
      const std::uint16_t mask = static_cast<std::uint16_t>(1u << (3 * timer + bit));
      if (bit == 0) {
        EXPECT_EQ(DRV_TimerSetControlBit0(timer, 1), 0x2000 | mask);  // the new value
      } else if (bit == 1) {
        DRV_TimerSetControlBit1(timer, 1);
      } else {
        DRV_TimerSetControlBit2(timer, 1);
      }
      EXPECT_EQ(Regs().TIMER_CONTROL, 0x2000 | mask);
      EXPECT_EQ(DRV_TimerGetControlBit0(timer), bit == 0 ? 1 : 0);
      EXPECT_EQ(DRV_TimerGetControlBit1(timer), bit == 1 ? 1 : 0);
      EXPECT_EQ(DRV_TimerGetControlBit2(timer), bit == 2 ? 1 : 0);
      // Clearing all three bits brings the register back to the source alone, so a bit left over
      // from one step would be noticed before the next.
      DRV_TimerSetControlBit0(timer, 0);
      DRV_TimerSetControlBit1(timer, 0);
      DRV_TimerSetControlBit2(timer, 0);
      EXPECT_EQ(Regs().TIMER_CONTROL, 0x2000);
    }
  }
  EXPECT_EQ(DRV_TimerGetSource(), DRV_SRC_TIMER2);
  DRV_TimerSetControlBit2(DRV_TIMER3, 1);
  DRV_TimerSetSource(DRV_SRC_TIMER1);
  // The new source replaces the old one: had it only been added, 0x2000 and 0x1000 would give
  // 0x3000. The control bit of timer 3 (0x800) survives the change.
  EXPECT_EQ(Regs().TIMER_CONTROL, 0x1000 | 0x800);
  EXPECT_EXIT(DRV_TimerSetSource(4), testing::ExitedWithCode(1), "source <= DRV_SRC_TIMER3");
  EXPECT_EXIT(DRV_TimerSetControlBit1(4, 1), testing::ExitedWithCode(1), "timerNr <= DRV_TIMER3");
}

TEST(Timer, AReloadValueOfUpToTwentyTwoBitsIsSplitIntoTwoWords) {
  struct Case {
    std::uint32_t timer;
    std::uint32_t value;
    std::uint16_t low;
    std::uint16_t high;
  };
  // The low word takes bits 0-15 and the high word the rest: 0x12345 becomes 0x2345 and 1. The
  // largest value, 0x3FFFFF, fills 16 + 6 bits.
  constexpr Case kCases[] = {
      {0, 0, 0, 0}, {1, 0xFFFF, 0xFFFF, 0}, {2, 0x12345, 0x2345, 1}, {3, 0x3FFFFF, 0xFFFF, 0x3F}};
  DRV_TimerInit();
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value);
    DRV_TimerSetReload(c.timer, c.value);
    EXPECT_EQ(Regs().TIMER[c.timer].RELOAD_LOW, c.low);
    EXPECT_EQ(Regs().TIMER[c.timer].RELOAD_HIGH, c.high);
    EXPECT_EQ(DRV_TimerGetReload(c.timer), static_cast<std::int32_t>(c.value));
  }
  EXPECT_EQ(Regs().TIMER_FLAGS, 0);  // the strobes are released again
  // The high word is read sign-extended.
  Regs().TIMER[1].COUNT_LOW = 0xFFFE;
  // Together the words form 0xFFFFFFFE, which is -2 as a signed 32-bit number. With 0x0012 the
  // sign bit is clear and the count is positive.
  Regs().TIMER[1].COUNT_HIGH = 0xFFFF;
  EXPECT_EQ(DRV_TimerGetCount(1), -2);
  Regs().TIMER[1].COUNT_HIGH = 0x0012;
  EXPECT_EQ(DRV_TimerGetCount(1), 0x12FFFE);
  // 0x400000 needs a 23rd bit and is the first value above the limit.
  EXPECT_EXIT(DRV_TimerSetReload(0, 0x400000), testing::ExitedWithCode(1),
              "value <= drv_TIMER_RELOAD_VAL_MAX");
  EXPECT_EXIT(DRV_TimerGetReload(4), testing::ExitedWithCode(1), "timerNr <= DRV_TIMER3");
}

TEST(Timer, AnInterruptIsPendingWhileEnabledAndExpired) {
  DRV_TimerInit();
  DRV_TimerEnableInterrupt(DRV_TIMER1, 1);
  DRV_Timer3InterruptOn();
  // The enable bits are two places apart: timer n uses bit 2n, so timer 1 is bit 2 and timer 3 is
  // bit 6.
  EXPECT_EQ(Regs().TIMER_FLAGS, (1u << 2) | (1u << 6));
  DRV_Timer3InterruptOff();
  DRV_Timer0InterruptOn();
  EXPECT_EQ(Regs().TIMER_FLAGS, (1u << 0) | (1u << 2));
  // The status register has one bit per timer, unlike the flags. The test sets it by hand to cover
  // three cases: timer 1 enabled and expired, timer 2 only expired, timer 0 only enabled.
  Regs().TIMER_STATUS = (1u << 1) | (1u << 2);  // timers 1 and 2 have expired
  EXPECT_EQ(DRV_TimerIsExpired(DRV_TIMER1), 1);
  EXPECT_EQ(DRV_TimerIsExpired(DRV_TIMER0), 0);
  EXPECT_EQ(DRV_TimerIsPending(DRV_TIMER1), 1);
  EXPECT_EQ(DRV_TimerIsPending(DRV_TIMER2), 0);  // expired, not enabled
  EXPECT_EQ(DRV_TimerIsPending(DRV_TIMER0), 0);  // enabled, not expired
  DRV_TimerAcknowledge(DRV_TIMER1);
  EXPECT_EQ(Regs().TIMER_FLAGS, (1u << 0) | (1u << 2));  // the strobe was only pulsed
  EXPECT_EXIT(DRV_TimerAcknowledge(4), testing::ExitedWithCode(1), "timerNr <= DRV_TIMER3");
}

// ---------------------------------------------------------------------------
// Interrupt driver

TEST(InterruptDriver, InitSetsTheVectorWordsAndClearsHandlersAndMask) {
  // All enable bits are set beforehand, so that the init has something to clear.
  DRV_IntrRegisters().INTR_ENABLE = 0xFFFFFFFF;
  DRV_InterruptInit();
  for (std::uint32_t word : DRV_IntrRegisters().EXCEPTION_VECTOR) EXPECT_EQ(word, 0xE59FF00Cu);
  EXPECT_EQ(DRV_IntrRegisters().INTR_ENABLE, 0u);
  // Vectors 0 and 5 are left out, as they take no handler.
  for (std::uint32_t vector : {1u, 2u, 3u, 4u, 6u, 7u}) {
    EXPECT_EQ(DRV_GetExceptionHandler(vector), nullptr);
  }
  EXPECT_EQ(DRV_LockInterrupts(), 0u);
}

TEST(InterruptDriver, TheSerialPortBitsCarryTheirSourcesAlong) {
  struct Case {
    std::uint32_t bit;
    std::uint32_t mask;
  };
  // Bits 17 and 18 switch further bits along with themselves, and the same group must go off
  // again; the other bits stand alone.
  constexpr Case kCases[] = {
      {0, 1u << 0},
      {17, (1u << 17) | (1u << 20) | (1u << 21)},
      {18, (1u << 18) | (1u << 24) | (1u << 25) | (1u << 27)},
      {19, 1u << 19},
      {31, 1u << 31},
  };
  DRV_InterruptInit();
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "bit " << c.bit);
    DRV_EnableInterrupt(c.bit, 1);
    EXPECT_EQ(DRV_IntrRegisters().INTR_ENABLE, c.mask);
    DRV_EnableInterrupt(c.bit, 0);
    EXPECT_EQ(DRV_IntrRegisters().INTR_ENABLE, 0u);
  }
  DRV_EnableInterrupt(18, 1);
  DRV_EnableInterrupt(31, 1);
  // Switching 18 off removes its whole group but must leave the independent bit 31 enabled.
  DRV_EnableInterrupt(18, 0);
  EXPECT_EQ(DRV_IntrRegisters().INTR_ENABLE, 1u << 31);
  // Bit 20 can be reached only as a companion of bit 17, and bit 30 lies in the gap between 19 and
  // 31; neither may be selected directly.
  for (std::uint32_t bit : {20u, 30u}) {
    SCOPED_TRACE(bit);
    EXPECT_EXIT(DRV_EnableInterrupt(bit, 1), testing::ExitedWithCode(1),
                "\\(bitSelect <= DRV_INTR_CMDDONE\\) \\|\\| \\(bitSelect == DRV_INTR_EXTINT \\)");
  }
}

// Only the address of this function is stored and compared; the tests do not call it.
void Handler() {}

TEST(InterruptDriver, HandlersBelongToTheUsableVectorsOnly) {
  DRV_InterruptInit();
  for (std::uint32_t vector : {1u, 4u, 6u, 7u}) {
    DRV_SetExceptionHandler(vector, Handler);
    EXPECT_EQ(DRV_GetExceptionHandler(vector), Handler);
  }
  // Vector 2 was not set, so it must still be empty although its neighbour has a handler.
  EXPECT_EQ(DRV_GetExceptionHandler(2), nullptr);
  // The message holds the start of the condition's text (the assertion
  // line is limited in length).
  for (std::uint32_t vector : {0u, 5u, 8u}) {
    SCOPED_TRACE(vector);
    EXPECT_EXIT(DRV_SetExceptionHandler(vector, Handler), testing::ExitedWithCode(1),
                "\\(\\(vectorNr >= DRV_EXCEPTION_UNDEF\\) && \\(vectorNr <= "
                "DRV_EXCEPTION_DATA_ABORT\\)\\) \\|\\| \\(\\(vectorNr >= DRV_EXCEPTION_IRQ \\)");
  }
}

}  // namespace
