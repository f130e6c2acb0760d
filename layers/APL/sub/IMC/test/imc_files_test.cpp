// imc_files_test.cpp - "cable.bin" and "dset.bin": their byte layout read
// by an outside decoder, a restart through the phases, files written at
// another address, damaged files, files that cannot be read or written,
// and random damage.
#include <gmock/gmock.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "host_files_testing.h"
#include "imc_boot_testing.h"
#include "imc_cable_file_local.h"
#include "imc_codec_local.h"
#include "imc_dataset_file_local.h"
#include "imc_memory.h"

namespace {

using imc_test::CableNames;
using imc_test::DatasetNames;
using imc_test::ReadBytes;
using imc_test::Restart;
using imc_test::WriteBytes;
using testing::ElementsAre;

// Two cables (one of 20 loss points) and two datasets, the newer locked.
void KnownContents() {
  const DTF_CABLE_SPEC spec = imc_test::Spec(2e8, 20);
  IMC_AddCable("RG58", "test cable", imc_test::Time(1000, 250), &spec);
  imc_test::AddCable("LMR400", 2000);
  IMC_StoreDataset(imc_test::MakeDataset("MEAS.001", 500, [](IMC_SETUP& s) {
    s.StartFreq = 1e6;
    s.StopFreq = 2e9;
    s.RbwIndex = 3;
    s.RefLevelDbm = -30.0;
    std::snprintf(s.CableModel, sizeof(s.CableModel), "RG58");
  }));
  IMC_LockDataset(imc_test::StoreDataset("ALPHA.000", 600));
}

class ImcFiles : public imc_test::ImcBoot {
 protected:
  std::filesystem::path DsetFile() const { return Flash() / "dset.bin"; }
  std::filesystem::path CableFile() const { return Flash() / "cable.bin"; }
};

TEST_F(ImcFiles, AnOutsideDecoderReadsEveryFieldAtItsOffset) {
  Start([this] {
    KnownContents();
    IMC_Stop();
    const std::filesystem::path script =
        std::filesystem::path(__FILE__).parent_path() / "imc_file_layout.py";
    const std::string command = "python3 '" + script.string() + "' '" + Flash().string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  });
}

// What a user sees of the pool and the table, and every stored byte: of
// a dataset, its record as a save writes it. The reserved bytes of a data
// object's image are not stored (a save writes zeros there): in the pool
// they hold what the object's record held before, an earlier object's
// bytes.
struct Contents {
  std::vector<std::string> datasets;
  std::vector<std::uint8_t> locks;
  std::vector<std::string> cables;
  std::vector<std::vector<std::uint8_t>> records;
};

Contents Snapshot() {
  Contents contents{DatasetNames(), {}, CableNames(), {}};
  std::vector<std::uint8_t> file(IMC_DATASET_FILE_SIZE);
  imc_EncodeDatasetFile(imc_Datasets(), IMC_RAM_MARKER_VALID, IMC_DATASET_FILE_BASE, file.data());
  for (const std::string& name : contents.datasets) {
    IMC_DATASET_HANDLE h = IMC_FindDataset(name.c_str());
    contents.locks.push_back(IMC_IsDatasetLocked(h));
    const auto record = file.begin() + IMC_DATASET_RECORDS_OFFSET +
                        std::ptrdiff_t{imc_SlotOf(h)} * IMC_DATASET_RECORD_SIZE;
    contents.records.emplace_back(record, record + IMC_DATASET_RECORD_SIZE);
  }
  for (IMC_CABLE_HANDLE h = IMC_GetFirstCable(); h != IMC_INVALID_CABLE_HANDLE;
       h = IMC_GetNextCable(h)) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&imc_Cables().table[h]);
    contents.records.emplace_back(bytes, bytes + sizeof(IMC_CABLE));
  }
  return contents;
}

void ExpectSame(const Contents& a, const Contents& b) {
  EXPECT_EQ(a.datasets, b.datasets);
  EXPECT_EQ(a.locks, b.locks);
  EXPECT_EQ(a.cables, b.cables);
  EXPECT_EQ(a.records, b.records);
}

TEST_F(ImcFiles, DatasetsAndCablesSurviveARestart) {
  Start([this] {
    KnownContents();
    imc_test::StoreDataset("ZULU.003", 550);
    const Contents before = Snapshot();
    EXPECT_THAT(before.datasets, ElementsAre("ALPHA.000", "ZULU.003", "MEAS.001"));
    IMC_Stop();
    Restart();
    ExpectSame(Snapshot(), before);
    // Written at another address, the file loads the same.
    std::vector<std::uint8_t> image(IMC_DATASET_FILE_SIZE);
    imc_EncodeDatasetFile(imc_Datasets(), IMC_RAM_MARKER_VALID, 0x7FFF0004u, image.data());
    WriteBytes(DsetFile(), image);
    Restart();
    ExpectSame(Snapshot(), before);
    // No files: the pool and table as INIT makes them.
    std::filesystem::remove(DsetFile());
    std::filesystem::remove(CableFile());
    Restart();
    EXPECT_EQ(IMC_GetDatasetCnt(), 0u);
    EXPECT_EQ(IMC_GetNrOfCables(), 0);
    EXPECT_FALSE(std::filesystem::exists(Flash() / "dset.bin.bad"));
  });
}

TEST_F(ImcFiles, WhileTheMarkersHoldARestartKeepsThePoolAndTheFileOverwritesIt) {
  Start([this] {
    KnownContents();
    IMC_Stop();
    IMC_DeleteAllDatasets();
    IMC_Init();  // markers valid: nothing is emptied
    EXPECT_EQ(IMC_GetDatasetCnt(), 1u);
    IMC_Startup();
    EXPECT_THAT(DatasetNames(), ElementsAre("ALPHA.000", "MEAS.001"));
  });
}

// ---------------------------------------------------------------------------
// The remote reset: the pool emptied and the markers cleared, so that the
// next start loads the defaults; what is stored after it is kept.

struct AfterClearCase {
  const char* label;
  bool storeDataset;
  bool addCable;
  std::vector<std::string> datasets;  // after the exit and a new start
  std::vector<std::string> cables;
};

void PrintTo(const AfterClearCase& c, std::ostream* pOut) { *pOut << c.label; }

class ImcAfterClear : public ImcFiles, public testing::WithParamInterface<AfterClearCase> {};

TEST_P(ImcAfterClear, KeepsWhatIsStoredAfterItAndSetsNoFileAside) {
  const AfterClearCase& c = GetParam();
  Start([this, &c] {
    KnownContents();
    IMC_Stop();
    IMC_ClearDatasetPool();
    IMC_ClearCableTable();
    IMC_ClearRamMarkers();
    // The lists show at once what the next start will have.
    EXPECT_EQ(DatasetNames(), std::vector<std::string>{});
    EXPECT_EQ(CableNames(), std::vector<std::string>{});
    if (c.storeDataset) imc_test::StoreDataset("LATER.001", 900);
    // The table the next start begins with: the older cables are gone.
    if (c.addCable) {
      imc_test::AddCable("NEWCABLE", 3000);
      EXPECT_EQ(CableNames(), std::vector<std::string>{"NEWCABLE"});
    }
    IMC_Stop();
    Restart();
    EXPECT_EQ(DatasetNames(), c.datasets);
    EXPECT_EQ(CableNames(), c.cables);
    // The start after that keeps them too.
    IMC_Stop();
    Restart();
    EXPECT_EQ(DatasetNames(), c.datasets);
    EXPECT_EQ(CableNames(), c.cables);
    for (const char* pName : {"dset.bin.bad", "cable.bin.bad"}) {
      EXPECT_FALSE(std::filesystem::exists(Flash() / pName)) << pName;
    }
  });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImcAfterClear,
    testing::Values(AfterClearCase{"Alone", false, false, {}, {}},
                    AfterClearCase{"ThenADataset", true, false, {"LATER.001"}, {}},
                    AfterClearCase{"ThenACable", false, true, {}, {"NEWCABLE"}},
                    AfterClearCase{"ThenBoth", true, true, {"LATER.001"}, {"NEWCABLE"}}),
    [](const testing::TestParamInfo<AfterClearCase>& info) { return info.param.label; });

// ---------------------------------------------------------------------------
// Damaged files

constexpr std::uint32_t kRecord0 = IMC_DATASET_RECORDS_OFFSET;
constexpr std::uint32_t kEntry0 = 34;

void Put32(std::vector<std::uint8_t>& bytes, std::uint32_t offset, std::uint32_t value) {
  imc_Writer(bytes.data(), static_cast<std::uint32_t>(bytes.size()))
      .Put<std::uint32_t>(offset, value);
}

// The two image fields of record 0, the spectrum dataset MEAS.001.
constexpr std::uint32_t kTraceField = kRecord0 + 360;
constexpr std::uint32_t kDobField = kRecord0 + 2860;

// Record 0 as a power-sensor dataset, with the trace image still in its
// trace field: a sound record once that field is emptied.
void MakePowerSensorWithTrace(std::vector<std::uint8_t>& bytes) {
  Put32(bytes, kRecord0 + 36, MEASUREMENT_PWS);
  Put32(bytes, kRecord0 + 48, MEASUREMENT_PWS);  // the setup's measurement type
  std::fill_n(bytes.begin() + kDobField, IMC_DATASET_DOB_SIZE, 0);
  Put32(bytes, kDobField, DOB_POWER_SENSOR);
}

std::uint32_t Base(const std::vector<std::uint8_t>& bytes) {
  return imc_Reader(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Get<std::uint32_t>(8);
}

struct DamageCase {
  const char* what;
  bool cableFile;
  void (*damage)(std::vector<std::uint8_t>&);
};

const DamageCase kDamageCases[] = {
    {"one byte short", false, [](auto& b) { b.pop_back(); }},
    {"one byte long", false, [](auto& b) { b.push_back(0); }},
    {"bad marker", false, [](auto& b) { Put32(b, 4, 0xA5A5A5A4u); }},
    {"link off a slot boundary", false,
     [](auto& b) { Put32(b, kRecord0 + 40, Base(b) + 3112 + 4); }},
    {"link to slot 100", false, [](auto& b) { Put32(b, kRecord0 + 40, Base(b) + 100 * 3112); }},
    {"head 0 of a pool in use", false, [](auto& b) { Put32(b, 0, 0); }},
    {"two cycles", false,
     [](auto& b) {
       // Slots 0 and 1 each linked to themselves.
       for (std::uint32_t slot : {0u, 1u}) {
         Put32(b, kRecord0 + slot * 3112 + 40, Base(b) + slot * 3112);
         Put32(b, kRecord0 + slot * 3112 + 44, Base(b) + slot * 3112);
       }
     }},
    {"a slot in use but not listed", false,
     [](auto& b) {
       std::copy_n(b.begin() + kRecord0, 3112, b.begin() + kRecord0 + 5 * 3112);
       std::snprintf(reinterpret_cast<char*>(b.data() + kRecord0 + 5 * 3112 + 2), 22, "OTHER.000");
     }},
    {"a name without terminator", false,
     [](auto& b) { std::fill_n(b.begin() + kRecord0 + 2, 22, 'A'); }},
    {"a name body of 16 characters", false,
     [](auto& b) {
       std::snprintf(reinterpret_cast<char*>(b.data() + kRecord0 + 2), 22, "ABCDEFGHIJKLMNOP");
     }},
    {"measurement type 7", false, [](auto& b) { Put32(b, kRecord0 + 36, 7); }},
    {"lock flag 2", false, [](auto& b) { b[kRecord0 + 32] = 2; }},
    {"RBW index 7 in a setup", false, [](auto& b) { Put32(b, kRecord0 + 48 + 76, 7); }},
    {"a trace image whose header says marker", false, [](auto& b) { Put32(b, kRecord0 + 360, 2); }},
    // Image layouts a dataset cannot have: each is refused before any image
    // is copied by its type.
    {"a second image that repeats the trace", false,
     [](auto& b) { Put32(b, kDobField, DOB_TRACE); }},
    {"the two images swapped", false,
     [](auto& b) {
       Put32(b, kTraceField, DOB_MARKER);
       Put32(b, kDobField, DOB_TRACE);
     }},
    {"a power image in a spectrum dataset", false, [](auto& b) { Put32(b, kDobField, DOB_POWER); }},
    {"a power-sensor image in a spectrum dataset", false,
     [](auto& b) { Put32(b, kDobField, DOB_POWER_SENSOR); }},
    {"a calibration image", false, [](auto& b) { Put32(b, kDobField, DOB_CALIBRATION); }},
    {"an image type beyond the known ones", false,
     [](auto& b) { Put32(b, kDobField, 0x100u | DOB_MARKER); }},
    {"a spectrum dataset without its marker image", false, [](auto& b) { Put32(b, kDobField, 0); }},
    {"a spectrum dataset without its trace image", false,
     [](auto& b) { Put32(b, kTraceField, 0); }},
    {"a power-sensor dataset with a trace image", false, MakePowerSensorWithTrace},
    {"a power-sensor dataset whose image is a trace", false,
     [](auto& b) {
       MakePowerSensorWithTrace(b);
       Put32(b, kTraceField, 0);
       Put32(b, kDobField, DOB_TRACE);
     }},
    {"a channel-power dataset with a trace in both fields", false,
     [](auto& b) {
       Put32(b, kRecord0 + 36, MEASUREMENT_CHP);
       Put32(b, kRecord0 + 48, MEASUREMENT_CHP);
       Put32(b, kDobField, DOB_TRACE);
     }},
    {"cable: one byte short", true, [](auto& b) { b.pop_back(); }},
    {"cable: bad marker", true, [](auto& b) { Put32(b, 5914, 0); }},
    {"cable: 21 loss points", true, [](auto& b) { b[kEntry0 + 68] = 21; }},
    {"cable: NaN velocity", true,
     [](auto& b) {
       imc_Writer(b.data(), static_cast<std::uint32_t>(b.size()))
           .Put<double>(kEntry0 + 60, std::numeric_limits<double>::quiet_NaN());
     }},
    {"cable: velocity 1e-3 m/s", true,
     [](auto& b) {
       imc_Writer(b.data(), static_cast<std::uint32_t>(b.size())).Put<double>(kEntry0 + 60, 1e-3);
     }},
    {"cable: velocity 1e15 m/s", true,
     [](auto& b) {
       imc_Writer(b.data(), static_cast<std::uint32_t>(b.size())).Put<double>(kEntry0 + 60, 1e15);
     }},
    {"cable: velocity just below a tenth of light", true,
     [](auto& b) {
       imc_Writer(b.data(), static_cast<std::uint32_t>(b.size()))
           .Put<double>(kEntry0 + 60, 2.9999e7);
     }},
    {"cable: velocity just above light", true,
     [](auto& b) {
       imc_Writer(b.data(), static_cast<std::uint32_t>(b.size()))
           .Put<double>(kEntry0 + 60, 3.0001e8);
     }},
    {"cable: infinite velocity", true,
     [](auto& b) {
       imc_Writer(b.data(), static_cast<std::uint32_t>(b.size()))
           .Put<double>(kEntry0 + 60, std::numeric_limits<double>::infinity());
     }},
    {"cable: a free entry listed", true, [](auto& b) { b[kEntry0 + 392] = 0; }},
    {"cable: a list that loops", true, [](auto& b) { b[1] = 1; }},  // RG58's next is LMR400 again
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.what; }

class ImcDamagedFiles : public ImcFiles, public testing::WithParamInterface<DamageCase> {};

TEST_P(ImcDamagedFiles, AreSetAsideWhileTheOtherFileLoads) {
  Start([this] {
    const DamageCase& c = GetParam();
    KnownContents();
    IMC_Stop();
    const std::filesystem::path damaged = c.cableFile ? CableFile() : DsetFile();
    std::vector<std::uint8_t> bytes = ReadBytes(damaged);
    c.damage(bytes);
    WriteBytes(damaged, bytes);
    testing::internal::CaptureStderr();
    Restart();
    const std::string said = testing::internal::GetCapturedStderr();
    const std::filesystem::path aside = damaged.string() + ".bad";
    // The start says so.
    EXPECT_THAT(said, testing::HasSubstr(damaged.string() + " is damaged: ")) << c.what;
    EXPECT_THAT(said, testing::HasSubstr("; it is set aside as " + aside.string() + ", and the " +
                                         (c.cableFile ? "cable models" : "datasets") +
                                         " start empty"))
        << c.what;
    EXPECT_EQ(ReadBytes(aside), bytes) << c.what;
    EXPECT_FALSE(std::filesystem::exists(damaged)) << c.what;
    EXPECT_EQ(IMC_GetDatasetCnt(), c.cableFile ? 2u : 0u) << c.what;
    EXPECT_EQ(IMC_GetNrOfCables(), c.cableFile ? 0 : 2) << c.what;
    // The next shutdown writes the file anew and leaves the copy as it was.
    IMC_Stop();
    EXPECT_EQ(ReadBytes(aside), bytes) << c.what;
    EXPECT_TRUE(std::filesystem::exists(damaged)) << c.what;
  });
}

INSTANTIATE_TEST_SUITE_P(Cases, ImcDamagedFiles, testing::ValuesIn(kDamageCases),
                         [](const testing::TestParamInfo<DamageCase>& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p != '\0'; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

// The layouts the refusals above stand against load: a power-sensor
// dataset keeps no trace image, and cables at both ends of the velocity
// range.
TEST_F(ImcFiles, APowerSensorDatasetAndCablesAtBothVelocityEndsLoad) {
  Start([this] {
    KnownContents();
    const DTF_CABLE_SPEC slow = imc_test::Spec(IMC_CABLE_VELOCITY_MIN, 2);
    const DTF_CABLE_SPEC fast = imc_test::Spec(IMC_CABLE_VELOCITY_MAX, 2);
    IMC_AddCable("SLOW", "", imc_test::Time(3000), &slow);
    IMC_AddCable("FAST", "", imc_test::Time(3001), &fast);
    IMC_Stop();
    std::vector<std::uint8_t> bytes = ReadBytes(DsetFile());
    MakePowerSensorWithTrace(bytes);
    std::fill_n(bytes.begin() + kTraceField, IMC_DATASET_TRACE_SIZE, 0);
    WriteBytes(DsetFile(), bytes);
    Restart();
    EXPECT_FALSE(std::filesystem::exists(Flash() / "dset.bin.bad"));
    EXPECT_FALSE(std::filesystem::exists(Flash() / "cable.bin.bad"));
    const IMC_DATASET_HANDLE h = IMC_FindDataset("MEAS.001");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(IMC_GetDatasetMeasType(h), MEASUREMENT_PWS);
    EXPECT_EQ(IMC_GetDatasetCnt(), 2u);
    EXPECT_EQ(IMC_GetCableSpec(IMC_FindCable("SLOW"))->velocity, IMC_CABLE_VELOCITY_MIN);
    EXPECT_EQ(IMC_GetCableSpec(IMC_FindCable("FAST"))->velocity, IMC_CABLE_VELOCITY_MAX);
    // Written again, the power-sensor dataset keeps its empty trace field.
    IMC_Stop();
    EXPECT_EQ(ReadBytes(DsetFile()), bytes);
  });
}

// The storable test is the file check's own: every dataset it refuses the
// file refuses at start (so the pool stored with it would be set aside),
// and every one it passes loads.
struct UnloadableCase {
  const char* what;
  void (*spoil)(IMC_DATASET& dataset);
};

void PutImageWord(std::uint8_t* pImage, std::size_t offset, std::int32_t value) {
  std::memcpy(pImage + offset, &value, sizeof(value));
}

const UnloadableCase kUnloadable[] = {
    {"no measurement, as its setup",
     [](IMC_DATASET& d) { d.measurementType = d.setup.MeasurementType = MEASUREMENT_NON; }},
    {"a type its setup does not have",
     [](IMC_DATASET& d) { d.measurementType = MEASUREMENT_DTF; }},
    {"a type above the last", [](IMC_DATASET& d) { d.measurementType = MEASUREMENT_MAX; }},
    {"a power image where the marker belongs",
     [](IMC_DATASET& d) { PutImageWord(d.dobData, 0, DOB_POWER); }},
    {"a trace unit out of range",
     [](IMC_DATASET& d) { PutImageWord(d.traceData, offsetof(DOB_TRACE_DATA_OBJECT, unit), 9); }},
    {"a complete flag of 2", [](IMC_DATASET& d) { d.complete = 2; }},
    {"a lock flag of 2", [](IMC_DATASET& d) { d.locked = 2; }},
};

// Too big for a task's stack.
imc_DATASET_POOL sPool{};
imc_DATASET_POOL sLoaded{};
std::vector<std::uint8_t> sFile(IMC_DATASET_FILE_SIZE);

// The pool with `dataset` in the slot of "MEAS.001" decodes from its file.
bool LoadsWith(const IMC_DATASET& dataset) {
  sPool = imc_Datasets();
  const IMC_DATASET_HANDLE stored = IMC_FindDataset("MEAS.001");
  IMC_DATASET& slot = sPool.slots[imc_SlotOf(stored)];
  const std::uint32_t next = slot.next;
  const std::uint32_t prev = slot.prev;
  slot = dataset;
  slot.inUse = 1;
  slot.next = next;
  slot.prev = prev;
  imc_EncodeDatasetFile(sPool, IMC_RAM_MARKER_VALID, IMC_DATASET_FILE_BASE, sFile.data());
  return imc_DecodeDatasetFile(sFile.data(), &sLoaded);
}

TEST_F(ImcFiles, TheStorableTestIsTheFileCheckAtStart) {
  Start([] {
    KnownContents();
    const IMC_DATASET_HANDLE sound = imc_test::MakeDataset("MEAS.001", 700);
    EXPECT_TRUE(IMC_IsDatasetStorable(sound));
    EXPECT_TRUE(LoadsWith(*sound));
    for (const UnloadableCase& c : kUnloadable) {
      SCOPED_TRACE(c.what);
      const IMC_DATASET_HANDLE spoiled = imc_test::MakeDataset("MEAS.001", 700);
      c.spoil(*spoiled);
      EXPECT_FALSE(IMC_IsDatasetStorable(spoiled));
      EXPECT_FALSE(LoadsWith(*spoiled));
    }
  });
}

TEST_F(ImcFiles, ASecondDamagedFileGoesBesideTheFirstCopy) {
  Start([this] {
    std::filesystem::create_directories(Flash());
    WriteBytes(Flash() / "dset.bin.bad", {1, 2, 3});
    WriteBytes(DsetFile(), {4, 5});
    Restart();
    EXPECT_EQ(ReadBytes(Flash() / "dset.bin.bad"), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(ReadBytes(Flash() / "dset.bin.bad2"), (std::vector<std::uint8_t>{4, 5}));
  });
}

// A folder in a file's place is set aside whole (renaming it loses
// nothing): the start says so, and the session's save writes the file.
TEST_F(ImcFiles, AFolderInAFilesPlaceIsSetAsideAndTheSessionSaves) {
  Start([this] {
    KnownContents();
    IMC_Stop();
    for (const bool cableFile : {false, true}) {
      SCOPED_TRACE(cableFile ? "cable.bin" : "dset.bin");
      const std::filesystem::path file = cableFile ? CableFile() : DsetFile();
      const std::vector<std::uint8_t> known = ReadBytes(file);
      std::filesystem::remove(file);
      std::filesystem::create_directory(file);
      WriteBytes(file / "inside", {1, 2});
      testing::internal::CaptureStderr();
      Restart();
      const std::string said = testing::internal::GetCapturedStderr();
      EXPECT_THAT(said, testing::HasSubstr(file.string() + " is a folder; it is set aside as " +
                                           file.string() + ".bad"));
      EXPECT_EQ(ReadBytes(file.string() + ".bad/inside"), (std::vector<std::uint8_t>{1, 2}));
      EXPECT_EQ(IMC_GetNrOfCables(), cableFile ? 0 : 2);
      EXPECT_EQ(IMC_GetDatasetCnt(), cableFile ? 2u : 0u);
      IMC_Stop();
      EXPECT_EQ(IMC_GetSaveFailure(), "");
      EXPECT_TRUE(std::filesystem::is_regular_file(file));
      // The known contents back for the other file's round.
      WriteBytes(file, known);
      Restart();
    }
  });
}

TEST_F(ImcFiles, AFailedSaveLeavesThePreviousFile) {
  Start([this] {
    KnownContents();
    IMC_Stop();
    const std::vector<std::uint8_t> before = ReadBytes(DsetFile());
    // A folder where the temporary file would go: it cannot be written.
    std::filesystem::create_directory(Flash() / "dset.bin.tmp");
    IMC_DeleteAllDatasets();
    IMC_SaveDatasetFile();
    EXPECT_EQ(ReadBytes(DsetFile()), before);
  });
}

// ---------------------------------------------------------------------------
// A file that exists and cannot be read is kept: the start says so, the
// pool or table starts empty, and the exit does not write over it and says
// why. A save that fails at any step keeps the previous file and says
// which step failed and why. Failures no file mode makes for root are
// injected at their step, for the one file.

using host_files_testing::Step;

struct FileProblemCase {
  const char* what;
  // Done to `file` (the test's file, its path) after the first save.
  std::function<void(const std::filesystem::path& file)> arrange;
  bool atStart;        // found by the start's read (else by the save)
  const char* reason;  // in the message
};

void Inject(Step step, int error, const std::filesystem::path& path) {
  host_files_testing::FailNext(step, error, "/" + path.filename().string());
}

std::filesystem::path Tmp(const std::filesystem::path& file) { return file.string() + ".tmp"; }

const std::vector<FileProblemCase> kFileProblems = {
    {"no permission to read", [](const auto& f) { Inject(Step::kOpen, EACCES, f); }, true,
     "Permission denied"},
    {"an input/output error", [](const auto& f) { Inject(Step::kRead, EIO, f); }, true,
     "Input/output error"},
    {"a loop of links in its place",
     [](const auto& f) {
       std::filesystem::rename(f, f.string() + ".saved");
       std::filesystem::create_symlink(f.string() + ".b", f);
       std::filesystem::create_symlink(f, f.string() + ".b");
     },
     true, "Too many levels of symbolic links"},
    {"the temporary a folder", [](const auto& f) { std::filesystem::create_directory(Tmp(f)); },
     false, "Is a directory"},
    {"a read-only folder", [](const auto& f) { Inject(Step::kCreate, EROFS, Tmp(f)); }, false,
     "Read-only file system"},
    {"a full disk", [](const auto& f) { Inject(Step::kWrite, ENOSPC, Tmp(f)); }, false,
     "No space left on device"},
    {"the disk's error at the sync", [](const auto& f) { Inject(Step::kSync, EIO, Tmp(f)); }, false,
     "Input/output error"},
    {"a rename refused", [](const auto& f) { Inject(Step::kRename, EBUSY, Tmp(f)); }, false,
     "Device or resource busy"},
};

// What the file held (its bytes, or that it is no regular file).
std::string FileState(const std::filesystem::path& file) {
  const auto type = std::filesystem::symlink_status(file).type();
  if (type != std::filesystem::file_type::regular) return "type " + std::to_string(int(type));
  const std::vector<std::uint8_t> bytes = ReadBytes(file);
  return std::string(bytes.begin(), bytes.end());
}

class ImcFileProblems : public ImcFiles,
                        public testing::WithParamInterface<std::tuple<FileProblemCase, bool>> {
 protected:
  void TearDown() override { host_files_testing::Reset(); }
};

TEST_P(ImcFileProblems, KeepThePreviousFileAndSayWhy) {
  Start([this] {
    const auto& [c, cableFile] = GetParam();
    const std::filesystem::path file = cableFile ? CableFile() : DsetFile();
    const std::filesystem::path other = cableFile ? DsetFile() : CableFile();
    const char* contents = cableFile ? "cable models" : "datasets";
    KnownContents();
    const Contents known = Snapshot();
    IMC_Stop();
    EXPECT_EQ(IMC_GetSaveFailure(), "");
    c.arrange(file);
    const std::string held = FileState(file);
    if (c.atStart) {
      testing::internal::CaptureStderr();
      Restart();
      const std::string said = testing::internal::GetCapturedStderr();
      EXPECT_THAT(said, testing::HasSubstr(file.string()));
      EXPECT_THAT(said, testing::HasSubstr(c.reason));
      EXPECT_THAT(said, testing::HasSubstr(std::string("the ") + contents + " start empty"));
      // The other file loads; nothing is set aside.
      EXPECT_EQ(IMC_GetDatasetCnt(), cableFile ? 2u : 0u);
      EXPECT_EQ(IMC_GetNrOfCables(), cableFile ? 0 : 2);
      EXPECT_FALSE(std::filesystem::exists(file.string() + ".bad"));
    } else {
      // Changes that the failed save must not take to the file.
      IMC_DeleteAllDatasets();
      imc_InitCables();
    }
    const std::string otherBefore = FileState(other);
    IMC_Stop();
    const std::string failure = IMC_GetSaveFailure();
    EXPECT_THAT(failure, testing::StartsWith(std::string("the ") + contents + " were not saved: "));
    EXPECT_THAT(failure, testing::HasSubstr(file.string()));
    EXPECT_THAT(failure, testing::HasSubstr(c.reason));
    EXPECT_THAT(failure, testing::HasSubstr("kept as it was"));
    EXPECT_THAT(failure, testing::Not(testing::HasSubstr(other.filename().string())));
    EXPECT_EQ(FileState(file), held);
    EXPECT_FALSE(std::filesystem::is_regular_file(Tmp(file)));
    // The other file was written (its table emptied, or written again).
    EXPECT_TRUE(std::filesystem::is_regular_file(other));
    if (!c.atStart) {
      EXPECT_NE(FileState(other), otherBefore);
    }
    // With the problem gone the next start has what was known before the
    // problem, and a save writes again.
    host_files_testing::Reset();
    if (std::filesystem::exists(file.string() + ".saved")) {
      std::filesystem::remove(file.string() + ".b");
      std::filesystem::remove_all(file);
      std::filesystem::rename(file.string() + ".saved", file);
    }
    std::filesystem::remove_all(Tmp(file));
    Restart();
    const Contents after = Snapshot();
    if (cableFile) {
      EXPECT_EQ(after.cables, known.cables);
    } else {
      EXPECT_EQ(after.datasets, known.datasets);
    }
    IMC_Stop();
    EXPECT_EQ(IMC_GetSaveFailure(), "");
  });
}

INSTANTIATE_TEST_SUITE_P(Cases, ImcFileProblems,
                         testing::Combine(testing::ValuesIn(kFileProblems), testing::Bool()),
                         [](const auto& info) {
                           std::string name = std::get<1>(info.param) ? "Cable" : "Dataset";
                           for (const char* p = std::get<0>(info.param).what; *p != '\0'; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

TEST_F(ImcFiles, BothFailedSavesAreNamed) {
  Start([this] {
    KnownContents();
    host_files_testing::FailNext(Step::kWrite, ENOSPC, "/cable.bin.tmp");
    IMC_Stop();
    host_files_testing::FailNext(Step::kWrite, ENOSPC, "/dset.bin.tmp");
    IMC_SaveDatasetFile();
    EXPECT_THAT(IMC_GetSaveFailure(),
                testing::MatchesRegex("the cable models were not saved: [^\n]*cable.bin.tmp[^\n]*\n"
                                      "the datasets were not saved: [^\n]*dset.bin.tmp[^\n]*"));
    IMC_SaveCableFile();
    EXPECT_THAT(IMC_GetSaveFailure(), testing::StartsWith("the datasets were not saved"));
    IMC_SaveDatasetFile();
    EXPECT_EQ(IMC_GetSaveFailure(), "");
    host_files_testing::Reset();
  });
}

// ---------------------------------------------------------------------------
// Random damage: a decoder that accepts a file leaves a pool its users can
// walk, and nothing asserts.

imc_DATASET_POOL sFuzzPool{};

void ExpectConsistentPool(const imc_DATASET_POOL& pool) {
  std::uint32_t inUse = 0;
  for (std::uint32_t slot = 0; slot < MAX_DATASET_CNT; ++slot) {
    const IMC_DATASET& d = pool.slots[slot];
    if (!d.inUse) continue;
    ++inUse;
    // Sound, not necessarily of its type: a recall brings it to its type.
    EXPECT_TRUE(IMC_IsSetupSound(&d.setup));
    EXPECT_NE(std::memchr(d.name, '\0', sizeof(d.name)), nullptr);
    ASSERT_LT(d.next, MAX_DATASET_CNT);
    ASSERT_LT(d.prev, MAX_DATASET_CNT);
    EXPECT_EQ(pool.slots[d.next].prev, slot);
  }
  EXPECT_FALSE(pool.slots[imc_REMOTE_SLOT].inUse || pool.slots[imc_SAVE_SLOT].inUse);
  if (inUse == 0) {
    EXPECT_EQ(pool.head, imc_NO_DATASET);
    return;
  }
  ASSERT_LT(pool.head, MAX_DATASET_CNT);
  std::uint32_t count = 0;
  std::uint32_t slot = pool.head;
  do {
    ++count;
    slot = pool.slots[slot].next;
  } while (slot != pool.head && count <= MAX_DATASET_CNT);
  EXPECT_EQ(count, inUse);
}

TEST_F(ImcFiles, RandomByteFlipsNeverAssertAndEveryAcceptedPoolIsConsistent) {
  Start([] {
    KnownContents();
    for (int i = 0; i < 4; ++i) imc_test::StoreDataset(("X." + std::to_string(i)).c_str(), 700 + i);
    std::vector<std::uint8_t> dset(IMC_DATASET_FILE_SIZE);
    imc_EncodeDatasetFile(imc_Datasets(), IMC_RAM_MARKER_VALID, IMC_DATASET_FILE_BASE, dset.data());
    std::vector<std::uint8_t> cable(IMC_CABLE_FILE_SIZE);
    imc_EncodeCableFile(imc_Cables(), IMC_RAM_MARKER_VALID, cable.data());
    std::mt19937 random(30);
    // The bytes that hold the six datasets (with their setups and images)
    // and the two cables.
    std::uniform_int_distribution<std::uint32_t> dsetByte(0, kRecord0 + 6 * 3112 - 1);
    std::uniform_int_distribution<std::uint32_t> cableByte(0, kEntry0 + 2 * 392 - 1);
    std::uniform_int_distribution<int> flips(1, 3);
    int acceptedDsets = 0;
    for (int round = 0; round < 600; ++round) {
      std::vector<std::uint8_t> bytes = dset;
      for (int f = flips(random); f > 0; --f) bytes[dsetByte(random)] ^= 1u << (random() % 8);
      if (imc_DecodeDatasetFile(bytes.data(), &sFuzzPool)) {
        ++acceptedDsets;
        ExpectConsistentPool(sFuzzPool);
      }
      std::vector<std::uint8_t> cableBytes = cable;
      for (int f = flips(random); f > 0; --f) cableBytes[cableByte(random)] ^= 1u << (random() % 8);
      imc_CABLE_STORE store{};
      if (imc_DecodeCableFile(cableBytes.data(), &store)) {
        std::uint32_t count = 0;
        for (std::uint8_t n = store.list[IMC_CABLE_HEAD].next; n != IMC_CABLE_TAIL;
             n = store.list[n].next) {
          ASSERT_LT(n, IMC_NR_OF_CABLES);
          ASSERT_TRUE(store.table[n].inUse);
          ASSERT_LE(store.table[n].spec.nrOfLossPoints, DTF_CABLE_LOSS_POINTS);
          ASSERT_LE(++count, 15u);
        }
      }
    }
    // Flips inside names, trace points and the like keep a file sound.
    EXPECT_GT(acceptedDsets, 0);
    EXPECT_TRUE(imc_DecodeDatasetFile(dset.data(), &sFuzzPool));
  });
}

}  // namespace
