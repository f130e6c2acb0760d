// dob_pool_test.cpp - the pool of ten records: the order records are taken
// in, exhaustion, persistence across a restart, save, recall and copy.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <vector>

#include "dob_task_testing.h"

namespace {

using dob_test::ProducerLock;

// Exercises the fixed pool behind the data objects: which record a creation takes, what happens
// when none is left, what outlives a restart, and what save, recall and copy transfer. The restart
// test boots twice and uses handles from the first boot in the second, so it depends on records
// keeping their addresses. The transfer test gives source and destination different persistent
// bytes, so that a wrongly copied byte shows. Fatal calls run in child processes and leave the
// parent's pool as it was.
class DobPool : public dob_test::Boot {};

TEST_F(DobPool, CreationTakesTheHighestFreeRecordAndTheEleventhIsFatal) {
  Start([] {
    std::vector<DOB_HANDLE> objects;
    for (int i = 0; i < 10; ++i) {
      objects.push_back(DOB_CreateDataObject(DOB_MARKER, 0));
    }
    // Ten records, each one record below the previous one.
    for (std::size_t i = 1; i < objects.size(); ++i) {
      // Subtracting the later address from the earlier one gives plus one record size, so
      // objects[0] is the highest record and objects[9] the lowest.
      EXPECT_EQ(reinterpret_cast<std::uint8_t*>(objects[i - 1]) -
                    reinterpret_cast<std::uint8_t*>(objects[i]),
                static_cast<std::ptrdiff_t>(DOB_RECORD_SIZE));
    }
    // The highest free record, not the one freed last.
    DOB_DestroyDataObject(objects[0]);
    // Freed last but lower in memory than objects[0]. A pool that reused the latest freed record
    // would return this one first and fail the next check.
    DOB_DestroyDataObject(objects[4]);
    EXPECT_EQ(DOB_CreateDataObject(DOB_POWER, 0), objects[0]);
    EXPECT_EQ(DOB_CreateDataObject(DOB_POWER, 0), objects[4]);
    // Both gaps are filled again, so all ten records are in use and this is the eleventh object.
    EXPECT_EXIT(DOB_CreateDataObject(DOB_TRACE, 0), testing::ExitedWithCode(1),
                "No free data object");
  });
}

TEST_F(DobPool, APersistentObjectKeepsItsRecordAcrossARestartAndOthersAreFreed) {
  DOB_HANDLE persistent = nullptr;
  DOB_HANDLE transient = nullptr;
  // Captures by reference, because the handles have to outlive this boot for the second one to
  // look at the same records.
  Start([&] {
    persistent = DOB_CreateDataObject(DOB_TRACE, 1);
    transient = DOB_CreateDataObject(DOB_MARKER, 0);
    ProducerLock lock(persistent);
    DOB_TrcSetMaxValue(persistent, -4242, 17);
    DOB_SetPoolMarker(DOB_POOL_MARKER_VALID);
  });
  Start([&] {
    EXPECT_EQ(DOB_QueryPoolMarker(), DOB_POOL_MARKER_VALID);
    // A type of 0 marks a free record: the persistent trace keeps its type, while the transient
    // marker's record reads 0.
    EXPECT_EQ(DOB_QueryDataObjectType(persistent), DOB_TRACE);
    EXPECT_EQ(DOB_QueryDataObjectType(transient), 0u);
    // Its owner registers it again and finds its points.
    IDH_AddDataObject(persistent);
    ProducerLock lock(persistent);
    EXPECT_EQ(DOB_TrcQueryMaxValue(persistent, 17), -4242);
    // The neighbour of the written point still has no value, so the points were kept as they were,
    // not merely one of them.
    EXPECT_EQ(DOB_TrcQueryMaxValue(persistent, 18), INT32_MAX);
    // The freed record is the highest free one again.
    EXPECT_EQ(DOB_CreateDataObject(DOB_POWER, 0), transient);
    // Unlike a restart, this frees persistent objects too.
    DOB_FreeAllDataObjects();
    EXPECT_EQ(DOB_QueryDataObjectType(persistent), 0u);
  });
}

TEST_F(DobPool, SaveRecallAndCopyMoveTheTypesSizeAndKeepTheDestinationsPersistentByte) {
  Start([] {
    const DOB_HANDLE marker = DOB_CreateDataObject(DOB_MARKER, 0);
    const DOB_HANDLE trace = DOB_CreateDataObject(DOB_TRACE, 1);
    const DOB_HANDLE other = DOB_CreateDataObject(DOB_TRACE, 0);
    {
      ProducerLock lock(marker);
      DOB_MrkSetUnit(marker, 4);
      DOB_MrkSetLinLog(marker, 3);  // the last field, at offset 104
      DOB_SetStatusFlag(marker, 9);
    }
    // Aligned because the bytes are accessed through an object handle below.
    alignas(8) std::array<std::uint8_t, 250> buffer;
    // A recognisable fill shows which bytes the save leaves untouched.
    buffer.fill(0xEE);
    auto* pBuffer = reinterpret_cast<DOB_HANDLE>(buffer.data());
    EXPECT_EQ(DOB_SaveDataObject(pBuffer, marker), pBuffer);
    const auto* pSaved = reinterpret_cast<const DOB_MARKER_DATA_OBJECT*>(buffer.data());
    EXPECT_EQ(pSaved->objectAdmin.objectType, DOB_MARKER);
    EXPECT_EQ(pSaved->objectAdmin.persistent, 0xEE);  // the buffer's own byte
    EXPECT_EQ(pSaved->objectAdmin.statusFlag, 9);
    EXPECT_EQ(pSaved->unit, 4);
    EXPECT_EQ(pSaved->linLog, 3);
    // A marker object ends at byte 108, so the remaining 142 bytes of the buffer must keep their
    // fill.
    EXPECT_TRUE(
        std::all_of(buffer.begin() + 108, buffer.end(), [](std::uint8_t b) { return b == 0xEE; }));

    // A saved trace recalled into a persistent trace: header, time and
    // points come back, the persistent flag stays.
    alignas(8) std::array<std::uint8_t, 2500> traceBuffer{};
    {
      ProducerLock lock(other);
      DOB_TrcSetMinValue(other, 77, 300);
      const LIB_TIME stamp = LIB_TimeMake(1234, 567);
      DOB_SetTimeStamp(other, &stamp);
      DOB_SetStatusFlag(other, 1);
    }
    DOB_SaveDataObject(reinterpret_cast<DOB_HANDLE>(traceBuffer.data()), other);
    // The destination comes first, as in save and copy. It was created persistent and the source
    // was not, so the flag checked below can only be its own.
    DOB_RecallDataObject(trace, reinterpret_cast<DOB_HANDLE>(traceBuffer.data()));
    {
      ProducerLock lock(trace);
      EXPECT_EQ(trace->persistent, 1);
      EXPECT_EQ(DOB_QueryStatusFlag(trace), 1);
      EXPECT_EQ(DOB_QueryTimeStamp(trace).seconds, 1234u);
      EXPECT_EQ(DOB_TrcQueryMinValue(trace, 300), 77);
    }
    // Copy: the same, between objects.
    {
      ProducerLock lock(trace);
      // A new value, since the destination already holds 77 at this point and a copy that did
      // nothing would go unnoticed.
      DOB_TrcSetMinValue(trace, 78, 300);
    }
    EXPECT_EQ(DOB_CopyDataObject(other, trace), other);
    // The source is persistent here, the reverse of the recall above.
    EXPECT_EQ(other->persistent, 0);
    {
      ProducerLock lock(other);
      EXPECT_EQ(DOB_TrcQueryMinValue(other, 300), 78);
    }
    EXPECT_EXIT(DOB_CopyDataObject(trace, marker), testing::ExitedWithCode(1),
                "\\(\\(DOB_TYPE \\*\\)hSrc\\)->objectAdmin.objectType == "
                "\\(\\(DOB_TYPE \\*\\)hDes\\)->objectAdmin.objectType");
    // A calibration object can be created but not saved; the attempt ends in an assertion whose
    // text is just FALSE.
    const DOB_HANDLE calibration = DOB_CreateDataObject(DOB_CALIBRATION, 0);
    EXPECT_EXIT(DOB_SaveDataObject(pBuffer, calibration), testing::ExitedWithCode(1), "FALSE");
  });
}

// Needs no boot, as only the two sizes are compared: first the trace buffer, then the one for the
// other types. 2468 and 108 are the smallest accepted values, and one byte less in either is fatal
// with a message naming the size required.
TEST(DobSizes, TheDatasetBuffersMustHoldEveryCopyableType) {
  DOB_CheckSaveRecallSizes(2500, 250);
  DOB_CheckSaveRecallSizes(2468, 108);
  EXPECT_EXIT(DOB_CheckSaveRecallSizes(2467, 250), testing::ExitedWithCode(1),
              "Increase the imc_TRACE_SAVE_RECALL_SIZE in imc_dtst.h to 2468");
  EXPECT_EXIT(DOB_CheckSaveRecallSizes(2500, 107), testing::ExitedWithCode(1),
              "Increase the imc_DOB_TYPE_SAVE_RECALL_SIZE in imc_dtst.h to 108");
}

TEST_F(DobPool, AnUnknownTypeIsFatal) {
  // The cast is needed to pass a number that is not a known type.
  EXPECT_EXIT(Start([] { DOB_CreateDataObject(static_cast<DOB_OBJECT_TYPE>(6), 0); }),
              testing::ExitedWithCode(1), "Attempt to create unknown DOB type");
}

}  // namespace
