// dob_objects_test.cpp - the initial values of each object type, the
// accessors' checks and the point and position rules.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>

#include "dob_task_testing.h"

namespace {

using dob_test::ProducerLock;

// Checks what a newly created data object reads back, how trace points and marker positions are
// stored, and which accessor misuse ends the process. Each test boots the core through Start and
// creates its own objects inside the body, because handles are only usable in a booted core. The
// two case tables carry a function per entry, which the parameterised tests call with the handles
// they have created. Accessors need a lock on the object, so the bodies hold a ProducerLock except
// where its absence is the point. Fatal calls run in a child process, so the parent's objects are
// unchanged afterwards.
class DobObjects : public dob_test::Boot {};

// Creates an object of `type` in a record that held a scribbled object
// before, and checks its fields under a lock.
struct InitialCase {
  // Also becomes the suffix of the test's name, so it has to be unique in the table and hold only
  // letters, digits or underscores.
  const char* name;
  DOB_OBJECT_TYPE type;
  // Called with the producer lock already held, so a check must not take it again.
  std::function<void(DOB_HANDLE)> check;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the type; without it a case would be printed as raw bytes.
void PrintTo(const InitialCase& c, std::ostream* os) { *os << c.name; }

// The entries to watch are those that are not zero, since clearing the record alone would not
// produce them: INT32_MAX for levels without a value, detector 4, and linLog 1 for a marker but 0
// for a trace.
const InitialCase kInitialCases[] = {
    {"Trace", DOB_TRACE,
     [](DOB_HANDLE h) {
       EXPECT_EQ(DOB_TrcQueryOffset(h), 0);
       EXPECT_EQ(DOB_TrcQueryPixelFactor(h), 0);
       EXPECT_EQ(DOB_TrcQueryUnit(h), 0);
       EXPECT_EQ(DOB_TrcQueryUnitOffset(h), 0);
       EXPECT_EQ(DOB_TrcQueryVideoTrigLevel(h), 0);
       EXPECT_EQ(DOB_TrcQueryVideoTrigActive(h), 0);
       EXPECT_EQ(DOB_TrcQueryLineLevel(h), 0);
       EXPECT_EQ(DOB_TrcQueryLineActive(h), 0);
       EXPECT_EQ(DOB_TrcQueryDetector(h), 4);
       EXPECT_EQ(DOB_TrcQueryLinLog(h), 0);
       EXPECT_EQ(DOB_TrcQuerySweepPosition(h), 0);
       // ASSERT rather than EXPECT leaves the lambda at the first wrong point; otherwise a missing
       // initialisation would report up to 602 failures, two for each of the 301 points.
       for (std::int16_t i = 0; i < DOB_NR_OF_TRACE_POINTS; ++i) {
         ASSERT_EQ(DOB_TrcQueryMinValue(h, i), INT32_MAX) << i;
         ASSERT_EQ(DOB_TrcQueryMaxValue(h, i), INT32_MAX) << i;
       }
     }},
    {"Marker", DOB_MARKER,
     [](DOB_HANDLE h) {
       EXPECT_EQ(DOB_MrkQueryMarker2Absolute(h), 0);
       EXPECT_EQ(DOB_MrkQueryMarker1Active(h), 0);
       EXPECT_EQ(DOB_MrkQueryMarker2Active(h), 0);
       EXPECT_EQ(DOB_MrkQueryMarker1Level(h), INT32_MAX);
       EXPECT_EQ(DOB_MrkQueryMarker1NoiseLevel(h), INT32_MAX);
       EXPECT_EQ(DOB_MrkQueryMarker2Level(h), INT32_MAX);
       EXPECT_EQ(DOB_MrkQueryMarker2NoiseLevel(h), INT32_MAX);
       EXPECT_EQ(DOB_MrkQueryMarker1Frequency(h), 0.0);
       EXPECT_EQ(DOB_MrkQueryMarker2Frequency(h), 0.0);
       EXPECT_EQ(DOB_MrkQueryMarker1Position(h), 0);
       EXPECT_EQ(DOB_MrkQueryMarker2Position(h), 0);
       EXPECT_EQ(DOB_MrkQueryCountFrequency(h), 0.0);
       EXPECT_EQ(DOB_MrkQueryFreqCountActive(h), 0);
       EXPECT_EQ(DOB_MrkQueryNoiseMarkerActive(h), 0);
       EXPECT_EQ(DOB_MrkQueryUnit(h), 0);
       EXPECT_EQ(DOB_MrkQueryUnitOffset(h), 0);
       EXPECT_EQ(DOB_MrkQueryOffset(h), 0);
       EXPECT_EQ(DOB_MrkQueryPixelFactor(h), 0);
       EXPECT_EQ(DOB_MrkQueryLinLog(h), 1);
     }},
    {"PowerSensor", DOB_POWER_SENSOR,
     [](DOB_HANDLE h) {
       EXPECT_EQ(DOB_PwrsQueryUnit(h), 0);
       EXPECT_EQ(DOB_PwrsQueryUnitOffset(h), 0);
       EXPECT_EQ(DOB_PwrsQueryScaleReference(h), 0.0f);
       EXPECT_EQ(DOB_PwrsQueryLevel(h), INT32_MAX);
       // The comparison is exact, so the literal needs its f suffix: 1e33 as a double is a
       // different number from the float that is stored.
       EXPECT_EQ(DOB_PwrsQueryBarLevel(h), 1e33f);
     }},
    {"Power", DOB_POWER,
     [](DOB_HANDLE h) {
       EXPECT_EQ(DOB_PwrQueryActive(h), 0);
       EXPECT_EQ(DOB_PwrQueryUnit(h), 0);
       EXPECT_EQ(DOB_PwrQueryUnitOffset(h), 0);
       EXPECT_EQ(DOB_PwrQueryLine1Position(h), 0);
       EXPECT_EQ(DOB_PwrQueryLine2Position(h), 0);
       // A power level starts at 0, whereas a power sensor starts at the no-value mark INT32_MAX.
       EXPECT_EQ(DOB_PwrQueryLevel(h), 0);
     }},
};

class DobInitialValues : public dob_test::Boot, public testing::WithParamInterface<InitialCase> {};

// Dirties a record, frees it and creates the tested type in the same place, so a field that
// creation forgets to set shows the old contents instead of a chance zero.
TEST_P(DobInitialValues, HoldAlsoInARecordThatHeldAnotherObject) {
  Start([] {
    const DOB_HANDLE before = DOB_CreateDataObject(DOB_TRACE, 0);
    // Fills only what lies behind the admin header, so the object is still a valid trace when it
    // is destroyed. Two header fields are dirtied by name below.
    std::memset(reinterpret_cast<std::uint8_t*>(before) + sizeof(DOB_DATA_OBJECT_ADMIN), 0x5A,
                DOB_RECORD_SIZE - sizeof(DOB_DATA_OBJECT_ADMIN));
    before->statusFlag = 3;
    before->timeStamp = LIB_TimeMake(99, 1);
    DOB_DestroyDataObject(before);
    const DOB_HANDLE h = DOB_CreateDataObject(GetParam().type, 0);
    // Everything after this depends on the record being reused; in another record the checks could
    // pass on memory that was never scribbled on.
    ASSERT_EQ(h, before);
    EXPECT_EQ(h->persistent, 0);
    EXPECT_EQ(h->statusFlag, 0);
    EXPECT_EQ(h->timeStamp.seconds, 0u);
    ProducerLock lock(h);
    GetParam().check(h);
  });
}

INSTANTIATE_TEST_SUITE_P(Dob, DobInitialValues, testing::ValuesIn(kInitialCases),
                         [](const testing::TestParamInfo<InitialCase>& info) {
                           return std::string(info.param.name);
                         });

// Clearing resets the points to INT32_MAX but must leave settings such as the detector and the
// sweep position alone.
TEST_F(DobObjects, TracePointsAndClearing) {
  Start([] {
    const DOB_HANDLE h = DOB_CreateDataObject(DOB_TRACE, 0);
    ProducerLock lock(h);
    DOB_TrcSetDetector(h, 2);
    DOB_TrcSetSweepPosition(h, 150);
    // The value comes before the index: level 5 goes to point 300, the last valid one.
    DOB_TrcSetMinValue(h, 5, 300);
    EXPECT_EQ(DOB_TrcQueryMinValue(h, 300), 5);
    EXPECT_EQ(DOB_TrcQueryMinValue(h, 299), INT32_MAX);
    EXPECT_EQ(DOB_TrcQueryMaxValue(h, 300), INT32_MAX);
    // A producer copies a block through the row address.
    LIB_LEVEL* pMax = DOB_TrcGetMaxValues(h, 10);
    // The row address starts at point 10, so pMax[0] is point 10 and pMax[2] is point 12.
    pMax[0] = 1;
    pMax[2] = 3;
    EXPECT_EQ(DOB_TrcQueryMaxValue(h, 12), 3);
    // Points lie next to each other in memory, which block copies through the row address rely on.
    EXPECT_EQ(DOB_TrcGetMinValues(h, 0) + 300, DOB_TrcGetMinValues(h, 300));
    DOB_TrcClearValues(h);
    EXPECT_EQ(DOB_TrcQueryMinValue(h, 300), INT32_MAX);
    EXPECT_EQ(DOB_TrcQueryMaxValue(h, 12), INT32_MAX);
    EXPECT_EQ(DOB_TrcQueryDetector(h), 2);
    EXPECT_EQ(DOB_TrcQuerySweepPosition(h), 150);
    // Index 301 is one past the end. The expected text is a regular expression matched against the
    // child's error output, hence the escaped parentheses.
    EXPECT_EXIT(DOB_TrcSetMinValue(h, 5, 301), testing::ExitedWithCode(1),
                "\\(index >= 0\\) && \\(index < DOB_NR_OF_TRACE_POINTS\\)");
  });
}

TEST_F(DobObjects, MarkerPositionsMayLieJustOutsideTheTrace) {
  Start([] {
    const DOB_HANDLE h = DOB_CreateDataObject(DOB_MARKER, 0);
    ProducerLock lock(h);
    // Valid points are 0 to 300; -1 and 301 stand for a marker just off the left or right edge.
    for (std::int16_t position : {-1, 0, 300, 301}) {
      DOB_MrkSetMarker2Position(h, position);
      EXPECT_EQ(DOB_MrkQueryMarker2Position(h), position);
      DOB_MrkSetMarker1Position(h, position);
      EXPECT_EQ(DOB_MrkQueryMarker1Position(h), position);
    }
    DOB_MrkSetCountFrequency(h, DOB_MRK_NO_COUNT);
    EXPECT_EQ(DOB_MrkQueryCountFrequency(h), 1e33);
    // The first positions beyond the permitted margin on either side.
    for (std::int16_t position : {-2, 302}) {
      EXPECT_EXIT(DOB_MrkSetMarker2Position(h, position), testing::ExitedWithCode(1),
                  "\\(data >= DOB_MRK_LEFT\\) && \\(data <= DOB_MRK_RIGHT\\)");
    }
    // Still the last value accepted by the loop above, as the rejected calls ran in child
    // processes.
    EXPECT_EQ(DOB_MrkQueryMarker2Position(h), 301);
  });
}

struct AccessCase {
  const char* name;
  // Receives one object of each of three types, all unlocked; a case that is about the type takes
  // the lock itself.
  std::function<void(DOB_HANDLE trace, DOB_HANDLE marker, DOB_HANDLE sensor)> access;
  const char* message;
};

void PrintTo(const AccessCase& c, std::ostream* os) { *os << c.name; }

// The patterns repeat the text of the failed condition down to its spacing, so rewording or
// reformatting a check in the accessors breaks the matching case here.
const AccessCase kAccessCases[] = {
    {"TraceUnlocked", [](DOB_HANDLE t, DOB_HANDLE, DOB_HANDLE) { DOB_TrcQueryUnit(t); },
     "IDH_IsDataObjectLocked\\(hObject\\)"},
    {"TraceAccessorOnMarker",
     [](DOB_HANDLE, DOB_HANDLE m, DOB_HANDLE) {
       // With the lock held, the missing lock cannot be what ends the process, which leaves the
       // type check.
       ProducerLock lock(m);
       DOB_TrcSetUnit(m, 1);
     },
     "\\(\\(DOB_TYPE \\*\\)hObject\\)->objectAdmin.objectType == DOB_TRACE"},
    {"MarkerUnlocked", [](DOB_HANDLE, DOB_HANDLE m, DOB_HANDLE) { DOB_MrkSetLinLog(m, 2); },
     "IDH_IsDataObjectLocked\\(hObject\\)"},
    {"PowerAccessorOnSensor",
     [](DOB_HANDLE, DOB_HANDLE, DOB_HANDLE s) {
       ProducerLock lock(s);
       // The trailing [^_] in the pattern requires the check to name DOB_POWER itself and not
       // DOB_POWER_SENSOR.
       DOB_PwrQueryLevel(s);
     },
     "\\(\\(DOB_DATA_OBJECT_ADMIN \\*\\) hObject\\)->objectType == DOB_POWER[^_]"},
    {"SensorUnlocked", [](DOB_HANDLE, DOB_HANDLE, DOB_HANDLE s) { DOB_PwrsSetLevel(s, 0); },
     "IDH_IsDataObjectLocked\\( hObject\\)"},
    {"NullHandle", [](DOB_HANDLE, DOB_HANDLE, DOB_HANDLE) { DOB_MrkQueryUnit(nullptr); },
     "hObject != NULL"},
    {"TimeStampUnlocked", [](DOB_HANDLE t, DOB_HANDLE, DOB_HANDLE) { DOB_QueryTimeStamp(t); },
     "IDH_IsDataObjectLocked\\(hObject\\)"},
};

class DobAccess : public dob_test::Boot, public testing::WithParamInterface<AccessCase> {};

TEST_P(DobAccess, IsFatal) {
  // The whole boot sits inside the death statement, so core, objects and failure all belong to the
  // child. The three creations are function arguments and may run in any order, so no case may
  // depend on which record an object gets.
  EXPECT_EXIT(Start([] {
                GetParam().access(DOB_CreateDataObject(DOB_TRACE, 0),
                                  DOB_CreateDataObject(DOB_MARKER, 0),
                                  DOB_CreateDataObject(DOB_POWER_SENSOR, 0));
              }),
              testing::ExitedWithCode(1), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Dob, DobAccess, testing::ValuesIn(kAccessCases),
                         [](const testing::TestParamInfo<AccessCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
