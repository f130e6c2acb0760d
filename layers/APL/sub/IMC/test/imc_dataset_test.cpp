// imc_dataset_test.cpp - the dataset pool: names and their numbers, order,
// locks, deleting, and names and headers that come from outside.
#include <gmock/gmock.h>

#include <cstdio>

#include "imc_boot_testing.h"
#include "imc_memory.h"

namespace {

using imc_test::DatasetNames;
using imc_test::MakeDataset;
using imc_test::StoreDataset;
using testing::ElementsAre;

// Runs the dataset pool through its public calls and checks what a caller sees: return codes,
// where 0 means done and 1 refused, plus counts, names and contents. StoreDataset puts a dataset
// with a given name and time into the pool in one step, while MakeDataset only prepares one, so
// that a test can alter it before IMC_StoreDataset judges it. The time in seconds, not the order
// of storing, decides which dataset is newest, and list order and proposed names both follow from
// it. Each test body runs inside the fixture's Start.
class ImcDatasets : public imc_test::ImcBoot {};

// The save buffer's name as the save screen first shows it.
std::string ProposedName() {
  // The trace object is needed only for the create call. The name is read from the dataset, so the
  // object can go first.
  const DOB_HANDLE hTrace = DOB_CreateDataObject(DOB_TRACE, 0);
  const IMC_DATASET_HANDLE h =
      IMC_CreateDataset(hTrace, nullptr, MEASUREMENT_SPA, IMC_DATASET_SAVE);
  DOB_DestroyDataObject(hTrace);
  // The return type copies the text, so a later create that renames the buffer cannot change a
  // result already taken.
  return IMC_GetDatasetName(h);
}

// The body comes from the newest dataset, but the number must be free among all datasets of that
// body, whatever their age or case. With MEAS.004 at time 10 and meas.005 at time 5, the body is
// still MEAS and 005 is taken, which gives 006.
TEST_F(ImcDatasets, TheSaveBufferIsNamedAfterTheNewestBodyWithItsNextFreeNumber) {
  Start([] {
    EXPECT_EQ(ProposedName(), "DATASET.000");
    StoreDataset("MEAS.004", 10);
    EXPECT_EQ(ProposedName(), "MEAS.005");
    StoreDataset("meas.005", 5);  // older, but it holds the number
    EXPECT_EQ(ProposedName(), "MEAS.006");
    // After 999 the search for a free number wraps round to 000.
    StoreDataset("TRACE.999", 20);
    EXPECT_EQ(ProposedName(), "TRACE.000");
    StoreDataset("PLAIN", 30);  // a newest dataset without a number
    EXPECT_EQ(ProposedName(), "PLAIN.000");
    // Four stores and five proposals leave 4 used and 96 free of 100, so a proposal takes no place
    // in the pool.
    EXPECT_EQ(IMC_GetDatasetCnt(), 4u);
    EXPECT_EQ(IMC_GetFreeLocationCnt(), 96u);
  });
}

TEST_F(ImcDatasets, NamesMatchByBodyWithoutCaseAndByNumberAsValue) {
  Start([] {
    const IMC_DATASET_HANDLE h = StoreDataset("ABC.001", 1);
    StoreDataset("ABC", 2);
    EXPECT_EQ(IMC_FindDataset("abc.1"), h);
    EXPECT_EQ(IMC_FindDataset("Abc.001"), h);
    // A name without a number is a name of its own: "abc" finds ABC and not ABC.001, although the
    // bodies match.
    EXPECT_STREQ(IMC_GetDatasetName(IMC_FindDataset("abc")), "ABC");
    EXPECT_EQ(IMC_FindDataset("abc.2"), nullptr);
    // Names from outside whose body the pool cannot hold find nothing and
    // are never stored.
    EXPECT_EQ(IMC_FindDataset(".001"), nullptr);
    // The body here has 16 characters, which is already too long.
    EXPECT_EQ(IMC_FindDataset("ABCDEFGHIJKLMNOP.001"), nullptr);
    EXPECT_EQ(IMC_StoreDataset(MakeDataset("ABCDEFGHIJKLMNOP.001", 3)), 1);
    EXPECT_EQ(IMC_StoreDataset(MakeDataset(".002", 3)), 1);
    EXPECT_EQ(IMC_GetDatasetCnt(), 2u);
  });
}

TEST_F(ImcDatasets, StoringOverANameReplacesItsContents) {
  Start([] {
    StoreDataset("A.000", 10);
    // "a.0" and "A.000" are the same name, as case is ignored and both numbers are 0. The store
    // therefore replaces the dataset, and the pool then shows the name as it was given, without
    // padding it to three digits.
    const IMC_DATASET_HANDLE source = MakeDataset("a.0", 40);
    source->setup.RbwIndex = 1;
    EXPECT_EQ(IMC_StoreDataset(source), 0);
    EXPECT_EQ(IMC_GetDatasetCnt(), 1u);
    const IMC_DATASET_HANDLE stored = IMC_GetFirstDataset();
    EXPECT_STREQ(IMC_GetDatasetName(stored), "a.0");
    EXPECT_EQ(IMC_GetDatasetTime(stored), 40u);
    EXPECT_EQ(stored->setup.RbwIndex, 1);
    // An incomplete dataset is refused both over an existing name and, further down, under a new
    // one. Only A and B are left to count.
    source->complete = 0;
    EXPECT_EQ(IMC_StoreDataset(source), 1);
    EXPECT_EQ(IMC_StoreDataset(MakeDataset("B.000", 1)), 0);
    IMC_DATASET_HANDLE incomplete = MakeDataset("C.000", 1);
    incomplete->complete = 0;
    EXPECT_EQ(IMC_StoreDataset(incomplete), 1);
    EXPECT_EQ(IMC_GetDatasetCnt(), 2u);
  });
}

TEST_F(ImcDatasets, ListedNewestFirstWhateverTheOrderOfStoring) {
  Start([] {
    for (const auto& [name, seconds] : std::vector<std::pair<const char*, std::uint32_t>>{
             {"C.000", 30}, {"A.000", 10}, {"E.000", 50}, {"B.000", 20}, {"D.000", 40}}) {
      StoreDataset(name, seconds);
    }
    EXPECT_THAT(DatasetNames(), ElementsAre("E.000", "D.000", "C.000", "B.000", "A.000"));
    const IMC_DATASET_HANDLE newest = IMC_GetFirstDataset();
    // At either end of the list the step returns the same handle, not null. A loop over the pool
    // must compare handles to know when to stop.
    EXPECT_EQ(IMC_GetPrevDataset(newest), newest);
    const IMC_DATASET_HANDLE oldest = IMC_FindDataset("A.000");
    EXPECT_EQ(IMC_GetNextDataset(oldest), oldest);
    // Deleting the newest makes the next older one the head.
    EXPECT_EQ(IMC_DeleteDataset(newest), 0);
    EXPECT_TRUE(imc_test::Notified(IMC_REPORT_DATASET_LIST));
    EXPECT_THAT(DatasetNames(), ElementsAre("D.000", "C.000", "B.000", "A.000"));
    EXPECT_EQ(IMC_DeleteAllDatasets(), 0);
    EXPECT_EQ(IMC_GetFirstDataset(), nullptr);
    EXPECT_EQ(IMC_GetDatasetCnt(), 0u);
    // A store into the emptied pool has to set up the list's head again.
    StoreDataset("F.000", 1);
    EXPECT_THAT(DatasetNames(), ElementsAre("F.000"));
  });
}

TEST_F(ImcDatasets, RenamingTakesTheNextFreeNumberOrRefusesATakenOne) {
  Start([] {
    const IMC_DATASET_HANDLE other = StoreDataset("OTHER.000", 1);
    StoreDataset("MEAS.005", 2);
    // Without a number the rename takes the next free one: 005 is in use, so "meas" becomes
    // meas.006, in the case that was typed.
    EXPECT_EQ(IMC_RenameDataset(other, "meas"), 0);
    EXPECT_STREQ(IMC_GetDatasetName(other), "meas.006");
    // The successful rename may have left a list report waiting. It must be gone before the check
    // below that a refused rename reports nothing.
    imc_test::Drain();
    EXPECT_EQ(IMC_RenameDataset(other, "MEAS.005"), 1);
    EXPECT_STREQ(IMC_GetDatasetName(other), "meas.006");
    EXPECT_FALSE(imc_test::Notified(IMC_REPORT_DATASET_LIST));
    // A number has at most three digits, so 1000 is refused, while 7 further down is accepted and
    // padded to 007.
    EXPECT_EQ(IMC_RenameDataset(other, "NEW.1000"), 1);
    EXPECT_EQ(IMC_RenameDataset(other, ""), 1);
    EXPECT_STREQ(IMC_GetDatasetName(other), "meas.006");
    EXPECT_EQ(IMC_RenameDataset(other, "New.7"), 0);
    EXPECT_STREQ(IMC_GetDatasetName(other), "New.007");
    EXPECT_TRUE(imc_test::Notified(IMC_REPORT_DATASET_LIST));
  });
}

TEST_F(ImcDatasets, LockedDatasetsRefuseRenameAndDelete) {
  Start([] {
    const IMC_DATASET_HANDLE locked = StoreDataset("KEEP.000", 1);
    StoreDataset("GO.000", 2);
    IMC_LockDataset(locked);
    EXPECT_EQ(IMC_IsDatasetLocked(locked), 1);
    EXPECT_EQ(IMC_RenameDataset(locked, "OTHER"), 1);
    EXPECT_STREQ(IMC_GetDatasetName(locked), "KEEP.000");
    EXPECT_EQ(IMC_DeleteDataset(locked), 1);
    // The result 1 does not mean that nothing happened: GO.000 is deleted and only the locked
    // dataset stays. A caller must list the pool again even after a refusal.
    EXPECT_EQ(IMC_DeleteAllDatasets(), 1);
    EXPECT_THAT(DatasetNames(), ElementsAre("KEEP.000"));
    IMC_UnlockAllDatasets();
    EXPECT_EQ(IMC_DeleteDatasetByName("keep.0"), 0);
    EXPECT_EQ(IMC_GetDatasetCnt(), 0u);
  });
}

TEST_F(ImcDatasets, AFullPoolRefusesANewName) {
  Start([] {
    for (std::uint32_t i = 0; i < MAX_DATASET_CNT; ++i) {
      StoreDataset(("D." + std::to_string(i)).c_str(), i);
    }
    EXPECT_EQ(IMC_GetFreeLocationCnt(), 0u);
    // A received dataset: the contents of a stored one under a new name.
    const IMC_DATASET_HANDLE remote = IMC_ClearRemoteDataset();
    // The setup and both images are copied from a sound dataset, so the name is the only thing
    // left that can decide whether the store succeeds.
    const IMC_DATASET& stored = *IMC_FindDataset("D.0");
    remote->measurementType = stored.measurementType;
    remote->setup = stored.setup;
    std::memcpy(remote->traceData, stored.traceData, sizeof remote->traceData);
    std::memcpy(remote->dobData, stored.dobData, sizeof remote->dobData);
    std::snprintf(remote->name, sizeof(remote->name), "NEW.000");
    remote->complete = 1;
    EXPECT_EQ(IMC_StoreDataset(remote), 1);
    // Number 050 has the value 50 and so matches the stored "D.50". Replacing it needs no free
    // place.
    std::snprintf(remote->name, sizeof(remote->name), "D.050");
    EXPECT_EQ(IMC_StoreDataset(remote), 0);  // over an existing name
    EXPECT_ASSERTION(IMC_CreateDataset(nullptr, nullptr, MEASUREMENT_SPA, IMC_DATASET_SAVE),
                     "IMC_GetFreeLocationCnt() == 0");
  });
}

TEST_F(ImcDatasets, AReceivedHeaderChangesOnlyTheDatasetItDescribes) {
  Start([] {
    const IMC_DATASET_HANDLE stored = StoreDataset("MEAS.001", 100);
    IMC_DATASET_HANDLE header = IMC_ClearRemoteDataset();
    // The header finds its dataset by the same name rule as a search, so "Meas.1" means MEAS.001.
    // Time, type and the complete flag must then agree as well before the lock is taken over.
    std::snprintf(header->name, sizeof(header->name), "Meas.1");
    header->complete = 1;
    header->locked = 1;
    header->time.seconds = 100;
    header->measurementType = MEASUREMENT_SPA;
    // Another time or another type: refused, nothing changes.
    header->time.seconds = 99;
    EXPECT_EQ(IMC_UpdateDatasetLock(header), 1);
    header->time.seconds = 100;
    header->measurementType = MEASUREMENT_CHP;
    EXPECT_EQ(IMC_UpdateDatasetLock(header), 1);
    EXPECT_EQ(IMC_IsDatasetLocked(stored), 0);
    header->measurementType = MEASUREMENT_SPA;
    header->complete = 0;
    EXPECT_EQ(IMC_UpdateDatasetLock(header), 1);
    header->complete = 1;
    EXPECT_EQ(IMC_UpdateDatasetLock(header), 0);
    EXPECT_EQ(IMC_IsDatasetLocked(stored), 1);
    // An accepted header also brings its spelling of the body, while the number is written with
    // three digits.
    EXPECT_STREQ(IMC_GetDatasetName(stored), "Meas.001");
    std::snprintf(header->name, sizeof(header->name), "ABCDEFGHIJKLMNOPQ.001");
    EXPECT_EQ(IMC_UpdateDatasetLock(header), 1);
  });
}

TEST_F(ImcDatasets, ProposalsStepThroughTheBodiesFromNewestToOldest) {
  Start([] {
    StoreDataset("A.000", 10);
    StoreDataset("B.000", 20);
    StoreDataset("A.001", 30);
    StoreDataset("C.000", 40);
    // Bodies are ordered by their newest dataset: C at 40, A at 30, B at 20. From C the steps go
    // to A, where 000 and 001 are taken, then to B, and then round to C again. The old A.000 at
    // time 10 does not make A a second stop.
    char name[IMC_DATASET_NAME_SIZE] = "C.001";
    IMC_ProposeDatasetName(name);
    EXPECT_STREQ(name, "A.002");
    IMC_ProposeDatasetName(name);
    EXPECT_STREQ(name, "B.001");
    IMC_ProposeDatasetName(name);
    EXPECT_STREQ(name, "C.001");
  });
}

// A PC deleted the proposal's body, or stored the first datasets while
// "DATASET.000" was proposed: stepping starts again at the newest.
TEST_F(ImcDatasets, AProposalWhoseBodyNoDatasetCarriesStepsToTheNewest) {
  Start([] {
    StoreDataset("OTHER.001", 10);
    StoreDataset("RT.004", 20);
    for (const char* pGiven : {"DATASET.000", "GONE.002", "GONE"}) {
      // The proposal is written over the given name, so each round needs a fresh buffer.
      char name[IMC_DATASET_NAME_SIZE] = {};
      std::snprintf(name, sizeof name, "%s", pGiven);
      IMC_ProposeDatasetName(name);
      EXPECT_STREQ(name, "RT.005") << pGiven;
    }
  });
}

// Every store checks what the file check at start checks, so a dataset the
// next start would refuse is never stored (and the pool stays as it was).
TEST_F(ImcDatasets, AStoreRefusesADatasetTheFileCouldNotLoadAgain) {
  struct Spoil {
    const char* what;
    void (*pSpoil)(IMC_DATASET&);
  };
  // Each row breaks one rule in an otherwise sound dataset. The "no measurement" row clears both
  // type fields together, as clearing one alone would be refused for the mismatch instead.
  const Spoil spoils[] = {
      {"setup field out of range", [](IMC_DATASET& d) { d.setup.FreqStepSizeMode = 7; }},
      {"type not the setup's", [](IMC_DATASET& d) { d.measurementType = MEASUREMENT_PWS; }},
      {"no measurement", [](IMC_DATASET& d) { d.measurementType = d.setup.MeasurementType = 0; }},
      {"trace image of another kind", [](IMC_DATASET& d) { d.traceData[0] = DOB_MARKER; }},
      {"four digits", [](IMC_DATASET& d) { std::snprintf(d.name, sizeof d.name, "A.0001"); }},
  };
  Start([&spoils] {
    StoreDataset("A.000", 10);
    for (const Spoil& spoil : spoils) {
      for (const char* pName : {"A.000", "B.000"}) {  // over a stored one and as a new one
        const IMC_DATASET_HANDLE h = MakeDataset(pName, 20);
        spoil.pSpoil(*h);
        EXPECT_FALSE(IMC_IsDatasetStorable(h)) << spoil.what;
        EXPECT_EQ(IMC_StoreDataset(h), 1) << spoil.what << " " << pName;
        EXPECT_THAT(DatasetNames(), ElementsAre("A.000")) << spoil.what;
        // The refused dataset carries time 20, so a time of 10 shows that the stored one was not
        // partly overwritten.
        EXPECT_EQ(IMC_GetDatasetTime(IMC_FindDataset("A.000")), 10u) << spoil.what;
      }
    }
  });
}

// The remote clear of the pool leaves the save buffer an open save dialog
// holds, and the manager lets go of the pooled datasets it held.
TEST_F(ImcDatasets, ClearingThePoolKeepsTheSaveBufferAndForgetsTheRecallDataset) {
  Start([] {
    IMC_SelectRecallDataset(StoreDataset("A.000", 10));
    const IMC_DATASET_HANDLE hSave = MakeDataset("B.000", 20);
    IMC_ClearDatasetPool();
    EXPECT_EQ(IMC_GetDatasetCnt(), 0u);
    EXPECT_EQ(IMC_GetFirstDataset(), nullptr);
    // A recall handle kept past the clear would point at a slot that no longer holds a dataset.
    EXPECT_EQ(IMC_GetRecallDataset(), nullptr);
    EXPECT_STREQ(IMC_GetDatasetName(hSave), "B.000");
    // Storing the buffer now shows that its contents survived too, since a store checks more than
    // the name.
    EXPECT_EQ(IMC_StoreDataset(hSave), 0);
    EXPECT_THAT(DatasetNames(), ElementsAre("B.000"));
  });
}

TEST_F(ImcDatasets, RecallCopiesTheSetupAndTheImagesBack) {
  Start([] {
    const IMC_DATASET_HANDLE h = StoreDataset("R.000", 1);
    imc_test::Drain();
    IMC_RecallDatasetSetup(h, IMC_SETUP_RECALL);
    EXPECT_EQ(imc_GetMeasurementType(IMC_SETUP_RECALL), MEASUREMENT_SPA);
    EXPECT_TRUE(ISM_IsPendingSetEmpty());
    // Newly created objects are used so that the values checked below can come only from the
    // recalled images.
    const DOB_HANDLE hTrace = DOB_CreateDataObject(DOB_TRACE, 0);
    const DOB_HANDLE hMarker = DOB_CreateDataObject(DOB_MARKER, 0);
    IMC_RecallTraceDob(h, hTrace);
    IMC_RecallMarkerDob(h, hMarker);
    dob_testing::ConsumerLock traceLock(hTrace);
    dob_testing::ConsumerLock markerLock(hMarker);
    // These values are not set in this test. They are what the StoreDataset helper puts into the
    // images, so a change there must be followed here.
    EXPECT_EQ(DOB_TrcQueryDetector(hTrace), 3);
    EXPECT_EQ(DOB_TrcQueryMinValue(hTrace, 0), 123);
    EXPECT_EQ(DOB_TrcQueryMaxValue(hTrace, 300), -456);
    EXPECT_EQ(DOB_MrkQueryMarker1Position(hMarker), 150);
  });
}

}  // namespace
