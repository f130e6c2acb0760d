// data_root.cpp - every test process of the whole firmware gets a data
// root of its own, so that files the firmware writes (the calibration
// flash) neither land beside the test program nor meet another test's.
#include <gtest/gtest.h>

#include <memory>

#include "test_data_root.h"
#include "ui_stores_testing.h"

namespace {

class DataRootEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    mRoot = std::make_unique<krn_testing::TemporaryRoot>("kvx3sim");
    if (mRoot->Path().empty()) FAIL() << "no temporary data root";
    kvx_testing::CopyUiStores(mRoot->Path() / "FLASH");
  }
  void TearDown() override { mRoot.reset(); }

 private:
  std::unique_ptr<krn_testing::TemporaryRoot> mRoot;
};

const testing::Environment* const kDataRoot =
    testing::AddGlobalTestEnvironment(std::make_unique<DataRootEnvironment>().release());

}  // namespace
