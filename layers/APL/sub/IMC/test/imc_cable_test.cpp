// imc_cable_test.cpp - the cable table: adding, replacing, finding by name,
// the order by time and the list's sentinels.
#include <gmock/gmock.h>

#include <limits>

#include "imc_boot_testing.h"
#include "imc_cable_local.h"
#include "imc_cables_testing.h"

namespace {

using imc_test::AddCable;
using imc_test::CableNames;
using testing::ElementsAre;

// Checks the cable table through its public calls and, for the sentinels, through the linked list
// itself. Start empties the table before each body runs, so handles and counts begin from nothing
// in every test. Cables are then added with chosen time stamps in seconds, which fix their place
// in the list that CableNames walks from the first cable on.
class ImcCables : public imc_test::ImcBoot {};

TEST_F(ImcCables, TheEmptyListIsTheTwoSentinels) {
  Start([] {
    // A reference, not a copy: the checks after the delete see the links as they are then.
    const auto& list = imc_Cables().list;
    EXPECT_EQ(list[IMC_CABLE_HEAD].prev, 255);
    EXPECT_EQ(list[IMC_CABLE_HEAD].next, IMC_CABLE_TAIL);
    EXPECT_EQ(list[IMC_CABLE_TAIL].prev, IMC_CABLE_HEAD);
    EXPECT_EQ(list[IMC_CABLE_TAIL].next, 255);
    EXPECT_EQ(IMC_GetNrOfCables(), 0);
    EXPECT_EQ(IMC_GetFirstCable(), IMC_INVALID_CABLE_HANDLE);
    const IMC_CABLE_HANDLE h = AddCable("only", 5);
    // Notified also clears what is pending, so the same check after the delete can only be met by
    // the delete's own report.
    EXPECT_TRUE(imc_test::Notified(IMC_REPORT_CABLE_LIST));
    IMC_DeleteCable(h);
    EXPECT_TRUE(imc_test::Notified(IMC_REPORT_CABLE_LIST));
    EXPECT_EQ(IMC_GetNrOfCables(), 0);
    EXPECT_EQ(IMC_GetFirstCable(), IMC_INVALID_CABLE_HANDLE);
    EXPECT_EQ(list[IMC_CABLE_HEAD].next, IMC_CABLE_TAIL);
    EXPECT_EQ(list[IMC_CABLE_TAIL].prev, IMC_CABLE_HEAD);
  });
}

TEST_F(ImcCables, ListedNewestFirstAndEqualSecondsTheNewerCreationFirst) {
  Start([] {
    AddCable("b", 20);
    AddCable("a", 10);
    AddCable("c", 30);
    AddCable("d", 20);
    // Created b, a, c, d: d shares 20 seconds with b but came later, so it stands before it.
    EXPECT_THAT(CableNames(), ElementsAre("c", "d", "b", "a"));
    EXPECT_EQ(IMC_GetNrOfCables(), 4);
  });
}

TEST_F(ImcCables, ASixteenthCableIsRefusedButTheSameNameReplacesEvenWhenFull) {
  Start([] {
    for (int i = 0; i < IMC_NR_OF_CABLES; ++i) {
      // In an empty table the entries are taken in ascending order, so each handle equals its loop
      // index.
      EXPECT_EQ(AddCable(("cable" + std::to_string(i)).c_str(), 100 + i), i);
    }
    // Time 500 is newer than the 100 to 114 in the table, yet no older cable is pushed out for it.
    EXPECT_EQ(AddCable("sixteenth", 500), IMC_INVALID_CABLE_HANDLE);
    EXPECT_EQ(IMC_GetNrOfCables(), 15);
    EXPECT_EQ(IMC_FindCable("sixteenth"), IMC_INVALID_CABLE_HANDLE);
    const DTF_CABLE_SPEC spec = imc_test::Spec(1.5e8, 20);
    // Matches cable3 despite the case. Its time 50 lies below the lowest other one, 100, which
    // moves it to the end of the list.
    const IMC_CABLE_HANDLE h = IMC_AddCable("CABLE3", "new", imc_test::Time(50), &spec);
    ASSERT_NE(h, IMC_INVALID_CABLE_HANDLE);
    EXPECT_EQ(IMC_GetNrOfCables(), 15);
    EXPECT_STREQ(IMC_GetCableName(h), "CABLE3");
    EXPECT_STREQ(IMC_GetCableDescription(h), "new");
    EXPECT_EQ(IMC_GetCableSpec(h)->nrOfLossPoints, 20);
    EXPECT_EQ(CableNames().back(), "CABLE3");  // the oldest now
  });
}

TEST_F(ImcCables, NamesMatchWithoutRegardToCaseInTheirFirst15Characters) {
  Start([] {
    const IMC_CABLE_HANDLE h = AddCable("abc", 1);
    EXPECT_EQ(IMC_FindCable("ABC"), h);
    // A stored name that is merely the beginning of the one sought is no match.
    EXPECT_EQ(IMC_FindCable("abcd"), IMC_INVALID_CABLE_HANDLE);
    const IMC_CABLE_HANDLE g = AddCable("0123456789abcdefXYZ", 2);
    EXPECT_STREQ(IMC_GetCableName(g), "0123456789abcde");
    EXPECT_EQ(IMC_FindCable("0123456789ABCDE-other"), g);
    EXPECT_EQ(AddCable("ABC", 3), h);  // replaced, in the same free entry
    EXPECT_EQ(IMC_GetNrOfCables(), 2);
  });
}

TEST_F(ImcCables, TheIdealCableAndTheTimeStampAsSixtyFourBits) {
  Start([] {
    const DTF_CABLE_SPEC* pIdeal = IMC_GetIdealCableSpec();
    EXPECT_EQ(pIdeal->velocity, 3e8);
    ASSERT_EQ(pIdeal->nrOfLossPoints, 2);
    // EXPECT_EQ takes its arguments by reference, which cannot bind to a packed field, hence the
    // copy.
    const double secondPointMhz = pIdeal->loss[1].frequencyMhz;  // a packed field
    EXPECT_EQ(secondPointMhz, 3000.0);
    EXPECT_STREQ(IMC_GetIdealCableName(), "ideal cable model");
    EXPECT_STREQ(IMC_GetNoCableModelName(), "<none>");
    const DTF_CABLE_SPEC spec = imc_test::Spec(2e8, 1);
    const IMC_CABLE_HANDLE h = IMC_CreateCable("t", "", imc_test::Time(7, 250), &spec);
    // Seconds fill the low 32 bits and milliseconds the bits above.
    EXPECT_EQ(IMC_GetCableTime(h), 7u | (250ull << 32));
    // The statement runs in a child process, so the failed assertion leaves this test's table as
    // it was.
    EXPECT_ASSERTION(IMC_GetCableName(h + 1), "CableTable[hCable].inUse");
    EXPECT_ASSERTION(IMC_GetCableName(15), "hCable < IMC_NR_OF_CABLES");
    // With the table empty again, the 15 counted below are all test cables.
    IMC_DeleteCable(h);
    IMC_CreateTestCables();
    EXPECT_EQ(IMC_GetNrOfCables(), 15);
    EXPECT_NE(IMC_FindCable("Cable014"), IMC_INVALID_CABLE_HANDLE);
  });
}

TEST_F(ImcCables, VelocitiesFromATenthOfLightToLightAreValid) {
  Start([] {
    struct Case {
      double velocity;
      bool valid;
    };
    // Both limits are included; 29999999 and 300000010 lie just outside them. NaN compares false
    // with either limit, so a check that only looks for values too low or too high would accept
    // it.
    constexpr Case kCases[] = {
        {3e7, true},
        {2e8, true},
        {3e8, true},
        {2.9999999e7, false},
        {3.0000001e8, false},
        {1e-3, false},
        {1e15, false},
        {0.0, false},
        {-2e8, false},
        {std::numeric_limits<double>::infinity(), false},
        {std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const Case& c : kCases) EXPECT_EQ(IMC_IsCableVelocityValid(c.velocity), c.valid) << c.velocity;
    // The ideal cable's 3e8 is exactly the upper limit.
    EXPECT_TRUE(IMC_IsCableVelocityValid(IMC_GetIdealCableSpec()->velocity));
  });
}

}  // namespace
