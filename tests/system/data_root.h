// data_root.h - a fresh data root for one whole-firmware test, with a
// "FLASH" folder that holds only the UI stores: the firmware reads its
// "FLASH" folder and writes its files under the data root. A death test's
// child takes over its parent's root (krn_testing::TemporaryRoot). With
// fresh files the process is set back to a new one's (new_process.h): a
// test that wants the simulator mode sets it after the root is made.
#pragma once

#include <filesystem>

#include "new_process.h"
#include "test_data_root.h"
#include "ui_stores_testing.h"

class TemporaryDataRoot : public krn_testing::TemporaryRoot {
 public:
  TemporaryDataRoot() : krn_testing::TemporaryRoot("kvx3sim") {
    std::error_code error;
    std::filesystem::create_directories(Path() / "FLASH", error);
    kvx_testing::CopyUiStores(Path() / "FLASH");
    ResetToANewProcess();
  }
};
