// imc_boot_testing.h - the instrument control on the system-services core:
// the notification service without its task, IMC's phases, reports and
// subscription, and helpers that make cables and datasets. A test's body
// runs in the kernel's start hook, where data objects are locked without
// waiting.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "apl_subs.h"
#include "dob_testing.h"
#include "imc.h"
#include "imc_local.h"
#include "imc_modes_local.h"
#include "imp_subs.h"
#include "ism.h"
#include "ism_testing.h"
#include "mmm_sac.h"

#define EXPECT_ASSERTION(statement, text) \
  EXPECT_EXIT(statement, testing::ExitedWithCode(1), testing::HasSubstr(text))

namespace imc_test {

// The sweep engine's calls with a sweep list that starts and stops at
// once: the core boots no sweep task, and a change of the measurement
// type stops the list.
inline const MMM_SAC_CALLS kImmediateSweepList = [] {
  MMM_SAC_CALLS calls = MMM_EngineSacCalls();
  calls.StartSweepList = [] {};
  calls.StopSweepList = [] {};
  return calls;
}();

// The core has no building blocks, viewers or display: the rows of the
// measurement types do nothing here, and their procedures are tested on
// the whole firmware.
inline constexpr imc_MODE_PROCEDURES kNoParts{};

// Keeps the measurement types' rows as the test finds them and, when the
// test ends, puts them and the sweep engine's own calls back: a later test
// in the same process boots the whole firmware, which must sweep with the
// engine and run the modes' own procedures.
class ModelSeams {
 public:
  ModelSeams() {
    for (std::int32_t type = MEASUREMENT_NON; type < MEASUREMENT_MAX; ++type) {
      mRows[static_cast<std::size_t>(type)] = &imc_GetModeProcedures(type);
    }
  }
  ~ModelSeams() {
    MMM_SetSacCalls(nullptr);
    for (std::int32_t type = MEASUREMENT_NON; type < MEASUREMENT_MAX; ++type) {
      imc_SetModeProcedures(type, mRows[static_cast<std::size_t>(type)]);
    }
  }
  ModelSeams(const ModelSeams&) = delete;
  ModelSeams& operator=(const ModelSeams&) = delete;

 private:
  std::array<const imc_MODE_PROCEDURES*, MEASUREMENT_MAX> mRows{};
};

class ImcBoot : public dob_testing::CoreBoot {
 protected:
  // ISM and IMC initialised as at a program's start (the RAM markers of
  // an earlier test's start cleared), the reports allocated and
  // subscribed, then `body`. The file service's INIT takes this test's
  // data root, where IMC's files lie (not that of an earlier start).
  void Start(std::function<void()> body) {
    StartCore([body = std::move(body)] {
      kvx_testing::RunBootParts({kvx_testing::BootPart::kSerialService}, {.initOnly = true});
      IMC_ClearRamMarkers();
      imc_ForgetSetups();  // nor the setups an earlier start left
      // The measurement model and its building blocks as at a start: an
      // earlier test's start leaves its blocks.
      MBB_Init();
      MMM_Init();
      MMM_SetSacCalls(&kImmediateSweepList);
      for (std::int32_t type = MEASUREMENT_SPA; type < MEASUREMENT_MAX; ++type) {
        imc_SetModeProcedures(type, &kNoParts);
      }
      ISM_Init();
      ISM_CreateEventGroup();
      IMC_Init();
      imc_AllocateReports();
      imc_Subscribe();
      body();
    });
  }
  std::filesystem::path Flash() const { return mRoot.Path() / "FLASH"; }

 private:
  ModelSeams mSeams;
};

// Hands the pending reports to IMC; true when `id` was among them.
inline bool Notified(IMC_REPORT_ID id) {
  ism_testing::DispatchReportsWithoutUpdate();
  const bool notified = imc_IsReportPending(id);
  IMC_Notification(ISM_REPORT_SET{});
  return notified;
}

// Clears what is pending.
inline void Drain() { Notified(IMC_REPORT_FOCUS); }

inline LIB_TIME Time(std::uint32_t seconds, std::uint16_t milliseconds = 0) {
  LIB_TIME time{};
  time.seconds = seconds;
  time.milliseconds = milliseconds;
  return time;
}

inline DTF_CABLE_SPEC Spec(double velocity, std::uint16_t points) {
  DTF_CABLE_SPEC spec{};
  spec.velocity = velocity;
  spec.nrOfLossPoints = points;
  for (std::uint16_t i = 0; i < points; ++i) spec.loss[i] = {150.0 * i, 0.01 * i};
  return spec;
}

inline IMC_CABLE_HANDLE AddCable(const char* name, std::uint32_t seconds) {
  const DTF_CABLE_SPEC spec = Spec(2e8, 3);
  return IMC_AddCable(name, "description", Time(seconds), &spec);
}

inline std::vector<std::string> CableNames() {
  std::vector<std::string> names;
  for (IMC_CABLE_HANDLE h = IMC_GetFirstCable(); h != IMC_INVALID_CABLE_HANDLE;
       h = IMC_GetNextCable(h)) {
    names.emplace_back(IMC_GetCableName(h));
  }
  return names;
}

// A spectrum measurement's dataset in the save buffer, from the live setup
// (the defaults with `pSetupChange` applied) and a trace and a marker
// object, named and stamped as given; not stored yet.
inline IMC_DATASET_HANDLE MakeDataset(const char* name, std::uint32_t seconds,
                                      void (*pSetupChange)(IMC_SETUP&) = nullptr) {
  IMC_SETUP setup = IMC_MakeDefaultSetup();
  if (pSetupChange != nullptr) pSetupChange(setup);
  IMC_PutSetup(IMC_SETUP_MEASURE, &setup);
  const DOB_HANDLE hTrace = DOB_CreateDataObject(DOB_TRACE, 0);
  const DOB_HANDLE hMarker = DOB_CreateDataObject(DOB_MARKER, 0);
  {
    dob_testing::ProducerLock lock(hTrace);
    DOB_TrcSetDetector(hTrace, 3);
    DOB_TrcSetMinValue(hTrace, 123, 0);
    DOB_TrcSetMaxValue(hTrace, -456, 300);
  }
  {
    dob_testing::ProducerLock lock(hMarker);
    DOB_MrkSetMarker1Position(hMarker, 150);
  }
  const IMC_DATASET_HANDLE h =
      IMC_CreateDataset(hTrace, hMarker, setup.MeasurementType, IMC_DATASET_SAVE);
  DOB_DestroyDataObject(hTrace);
  DOB_DestroyDataObject(hMarker);
  std::snprintf(h->name, sizeof(h->name), "%s", name);
  h->time.seconds = seconds;
  return h;
}

inline IMC_DATASET_HANDLE StoreDataset(const char* name, std::uint32_t seconds) {
  const std::uint8_t result = IMC_StoreDataset(MakeDataset(name, seconds));
  EXPECT_EQ(result, 0) << name;
  return IMC_FindDataset(name);
}

inline std::vector<std::string> DatasetNames() {
  std::vector<std::string> names;
  for (IMC_DATASET_HANDLE h = IMC_GetFirstDataset(); h != NULL;) {
    names.emplace_back(IMC_GetDatasetName(h));
    const IMC_DATASET_HANDLE next = IMC_GetNextDataset(h);
    if (next == h) break;
    h = next;
  }
  return names;
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A new program start on the same FLASH folder: the RAM markers are gone,
// so INIT empties pool and table, and STARTUP reads the files (the
// reports are not taken again: nothing is notified afterwards).
inline void Restart() {
  IMC_ClearRamMarkers();
  IMC_Init();
  IMC_Startup();
}

}  // namespace imc_test
