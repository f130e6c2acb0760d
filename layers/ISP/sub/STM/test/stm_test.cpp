// stm_test.cpp - named stores over a temporary "FLASH" folder: the search by
// name expression, the device walk, store properties, data positions and
// the refusals of a read-only file system.
#include "stm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cti.h"
#include "hal_subs.h"
#include "idb.h"
#include "ios.h"
#include "krn_testing.h"
#include "kvx_types.h"
#include "sin.h"
#include "sys_subs.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::ElementsAreArray;

// Brings up what the stores sit on, for the virtual kernel that SetUp builds.
// IDB_SetExitOnAssertion(1) is what the death tests below rest on: they expect a failed assertion
// to end the process with exit code 1.
void Hook(void*) {
  SIN_Init();
  IDB_Init();
  IDB_SetExitOnAssertion(1);
  CTI_Init();
  CTI_Startup();
  IOS_Init();
  IOS_Startup();
}

// A store file: the 16-byte header, then `data`.
std::string Store(std::uint8_t compressMethod, const std::string& data) {
  // The zero fill already gives version 0 and the reserved bytes, so only the compression method
  // at offset 1 is set. Store(7, "main configuration") is 16 + 18 = 34 bytes.
  std::string bytes(STM_HEADER_SIZE, '\0');
  bytes[1] = static_cast<char>(compressMethod);
  return bytes + data;
}

// Stores in directory order, and one file too short to be a store.
const std::vector<std::string> kDirectory = {"MAIN.UIC", "M.FD", "ABC", "SMALL.FD", "X.UI",
                                             "SHORT.BIN"};

class Stores : public testing::Test {
 protected:
  void SetUp() override {
    // In the "threadsafe" style a death test's child starts the test program afresh, so SetUp runs
    // again there, under another process id.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A death test's child runs the test again and keeps its parent's root.
    const char* pInherited = std::getenv("KVX3SIM_ROOT");
    // The flag is non-empty only in such a child. Without this branch the child would derive a new
    // folder name from its own process id and build a second tree.
    if (!GTEST_FLAG_GET(internal_run_death_test).empty() && pInherited != nullptr) {
      mRoot = pInherited;
      mOwner = false;
    } else {
      // Process id and test name together keep test programs running at the same time out of each
      // other's folders.
      mRoot = fs::temp_directory_path() /
              ("kvx3sim_stm_" + std::to_string(::getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
      // A killed run may have left a folder of the same name behind.
      fs::remove_all(mRoot);
      fs::create_directories(mRoot / "FLASH");
      ::setenv("KVX3SIM_ROOT", mRoot.c_str(), 1);
      HostFile("MAIN.UIC", Store(7, "main configuration"));
      HostFile("M.FD", Store(0, "fonts"));
      HostFile("ABC", Store(0, "abc"));
      HostFile("SMALL.FD", Store(0, "small fonts"));
      HostFile("X.UI", Store(0, "x"));
      // Five bytes, fewer than the 16 of a header: the search still finds this file by name, but
      // STM_OpenStore refuses it.
      HostFile("SHORT.BIN", "short");
      // Gives the directory order that the search results are compared with. The stream closes at
      // the end of this block, so the list is complete before the kernel is built.
      std::ofstream list(mRoot / "FLASH" / "files.dir", std::ios::binary);
      for (const std::string& name : kDirectory) list << name << "\r\n";
    }
    // Comes last, because the hook starts the file system and needs the root variable and the
    // files in place.
    mKernel = std::make_unique<krn_testing::VirtualKernel>(Hook);
  }
  void TearDown() override {
    // The kernel goes before the folder its file system works on.
    mKernel.reset();
    // A death test's child leaves the folder alone, as its parent is still using it.
    if (!mOwner) return;
    ::unsetenv("KVX3SIM_ROOT");
    fs::remove_all(mRoot);
  }
  void HostFile(const std::string& name, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are on disk when
    // this returns.
    std::ofstream(mRoot / "FLASH" / name, std::ios::binary) << bytes;
  }

  fs::path mRoot;
  bool mOwner = true;
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
};

constexpr IOS_HANDLE kFlashOnly[] = {IOS_H_FLASH, 0};

// Every store the expression finds, first and next, as "device:NAME".
std::vector<std::string> Find(const char* pExpression, const IOS_HANDLE* pList = kFlashOnly) {
  std::vector<std::string> found;
  IOS_HANDLE hDevice = 0;
  char name[IOS_FILE_NAME_SIZE] = {};
  // The first search writes hDevice, and each next search needs that same value to go on; name is
  // overwritten by each hit and so is copied at once.
  for (std::uint8_t result = STM_QueryFirstStore(pList, pExpression, &hDevice, name);
       result == STM_STORE_FOUND; result = STM_QueryNextStore(&hDevice, name)) {
    found.push_back(std::to_string(hDevice) + ":" + name);
  }
  return found;
}

struct ExpressionCase {
  const char* pExpression;
  std::vector<std::string> found;
};

TEST_F(Stores, ExpressionsFindTheirStoresInDirectoryOrder) {
  // Two traces: "S*.F*" becomes "S" and "F", so SHORT.BIN passes on its base but fails on "BIN".
  // "M*.UIC*********" keeps eight stars after "UIC", which makes that part longer than any
  // extension here.
  const std::vector<ExpressionCase> cases = {
      {"*.UIC", {"11:MAIN.UIC"}},
      {"*.uic", {"11:MAIN.UIC"}},
      {"M*", {"11:MAIN.UIC", "11:M.FD"}},
      {"m", {"11:MAIN.UIC", "11:M.FD"}},
      {"", {"11:MAIN.UIC", "11:M.FD", "11:ABC", "11:SMALL.FD", "11:X.UI", "11:SHORT.BIN"}},
      {"*", {"11:MAIN.UIC", "11:M.FD", "11:ABC", "11:SMALL.FD", "11:X.UI", "11:SHORT.BIN"}},
      {"AB", {"11:ABC"}},
      {"AB*", {"11:ABC"}},
      {"A*C", {}},            // a star inside is a plain character
      {"*.UI", {"11:MAIN.UIC", "11:X.UI"}},
      {"S*.F*", {"11:SMALL.FD"}},
      {"*.FDX", {}},          // longer than the extension
      {"MAIN.UIC", {"11:MAIN.UIC"}},
      {"ABCDEFGHIJKLMNO", {}},   // 15 characters: searched
      {"SMALL*.FD*", {"11:SMALL.FD"}},
      {"MAIN.UIC.......", {}},   // a dot after the first is a plain character
      {"M*.UIC*********", {}},   // only the last star is dropped
  };
  for (const ExpressionCase& c : cases) {
    SCOPED_TRACE(c.pExpression);
    EXPECT_THAT(Find(c.pExpression), ElementsAreArray(c.found));
  }
}

TEST_F(Stores, TheSearchWalksTheDeviceListButTheNextStoreStaysOnItsDevice) {
  IOS_HANDLE hDevice = 0;
  EXPECT_EQ(STM_QueryFirstDevice(&hDevice), 0);
  EXPECT_EQ(hDevice, IOS_H_FLASH);
  EXPECT_EQ(STM_QueryNextDevice(&hDevice), 1);
  EXPECT_EQ(hDevice, 0);

  // Device 10 does not exist here: it holds no store.
  const IOS_HANDLE list[] = {10, IOS_H_FLASH, 0};
  EXPECT_THAT(Find("*.FD", list), ElementsAre("11:M.FD", "11:SMALL.FD"));

  char name[IOS_FILE_NAME_SIZE] = {};
  ASSERT_EQ(STM_QueryFirstStore(list, "ABC", &hDevice, name), STM_STORE_FOUND);
  IOS_HANDLE other = 10;
  // A mismatched device is turned away without forgetting the search, so the next call still
  // resumes after ABC. That call reaches the end and forgets the search, and the third finds
  // nothing remembered.
  EXPECT_EQ(STM_QueryNextStore(&other, name), STM_NO_STORE);
  EXPECT_EQ(STM_QueryNextStore(&hDevice, name), STM_NO_STORE);
  EXPECT_EQ(STM_QueryNextStore(&hDevice, name), STM_NO_STORE);

  // An expression of 16 characters is never cut to fit: it finds nothing,
  // and no earlier search goes on after it.
  ASSERT_EQ(STM_QueryFirstStore(list, "M*", &hDevice, name), STM_STORE_FOUND);
  EXPECT_EQ(STM_QueryFirstStore(list, "MAIN.UIC********", &hDevice, name), STM_NO_STORE);
  // Set explicitly so that the refusal below can only come from the forgotten search, not from a
  // device mismatch. M.FD would otherwise be the next match for "M*".
  hDevice = IOS_H_FLASH;
  EXPECT_EQ(STM_QueryNextStore(&hDevice, name), STM_NO_STORE);

  STM_DEVICE_PROPERTIES device{};
  STM_QueryDeviceProperties(IOS_H_FLASH, &device);
  EXPECT_EQ(device.accessMode & IOS_READ_ONLY, IOS_READ_ONLY);
  EXPECT_EQ(device.freeSpace, IOS_GetFreeSpace(IOS_H_FLASH));
}

TEST_F(Stores, PropertiesByNameAndByHandlePointAtTheDataAndKeepThePosition) {
  STM_STORE_PROPERTIES byName{};
  ASSERT_EQ(STM_QueryStoreProperties(IOS_H_FLASH, "main.uic", INVALID_HANDLE, &byName), 0);
  EXPECT_EQ(byName.version, 0);
  EXPECT_STREQ(byName.name, "MAIN.UIC");
  EXPECT_EQ(byName.compressMethod, 7);
  EXPECT_EQ(byName.size, STM_HEADER_SIZE + 18);
  EXPECT_EQ(byName.pData, byName.pFile + STM_HEADER_SIZE);
  // The data has no terminating zero, so its length of 18 is given.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(byName.pData), 18), "main configuration");

  const STM_HANDLE hStore = STM_OpenStore(IOS_H_FLASH, "MAIN.UIC", IOS_READ_ONLY);
  ASSERT_NE(hStore, INVALID_HANDLE);
  EXPECT_EQ(STM_QuerySeek(hStore), 0u);
  char data[5] = {};
  EXPECT_EQ(STM_ReadData(hStore, data, 4), 4);
  EXPECT_STREQ(data, "main");
  // Data position 5 is file position 21, just past "main ".
  STM_SetupSeek(hStore, IOS_SEEK_SET, 5);
  EXPECT_EQ(STM_QuerySeek(hStore), 5u);

  STM_STORE_PROPERTIES byHandle{};
  ASSERT_EQ(STM_QueryStoreProperties(IOS_H_FLASH, nullptr, hStore, &byHandle), 0);
  // The description reads the header in place, so the next read still starts at "conf".
  EXPECT_EQ(STM_QuerySeek(hStore), 5u);
  EXPECT_STREQ(byHandle.name, "MAIN.UIC");
  EXPECT_EQ(byHandle.compressMethod, 7);
  EXPECT_EQ(byHandle.pFile, byName.pFile);
  EXPECT_EQ(byHandle.pData, byName.pData);
  EXPECT_EQ(byHandle.accessMode, byName.accessMode);
  EXPECT_EQ(STM_ReadData(hStore, data, 4), 4);
  EXPECT_STREQ(data, "conf");
  // 100 + 16 = 116 lies beyond the 34-byte file, so the seek fails and the assertion ends the
  // child; the parent's handle stays usable.
  EXPECT_EXIT(STM_SetupSeek(hStore, IOS_SEEK_SET, 100), testing::ExitedWithCode(1),
              "status == OK");
  IOS_Close(hStore);
}

TEST_F(Stores, WhatTheFileSystemRefusesIsAnAnswerNotAnAssertion) {
  // "FLASH" takes no new files and opens nothing for writing.
  EXPECT_EQ(STM_CreateStore(IOS_H_FLASH, "NEW.UIC", 0, 0, 10), INVALID_HANDLE);
  EXPECT_EQ(STM_OpenStore(IOS_H_FLASH, "MAIN.UIC", IOS_READ_WRITE), INVALID_HANDLE);
  EXPECT_EQ(IOS_GetLastStatus(IOS_H_FLASH), IOS_S_FILE_IS_READ_ONLY);
  EXPECT_EQ(STM_OpenStore(IOS_H_FLASH, "NONE.UIC", IOS_READ_ONLY), INVALID_HANDLE);
  EXPECT_EQ(IOS_GetLastStatus(IOS_H_FLASH), IOS_S_FILE_NOT_FOUND);
  EXPECT_EQ(STM_OpenStore(IOS_H_FLASH, "../MAIN.UIC", IOS_READ_ONLY), INVALID_HANDLE);
  // The file itself opens, but is closed again and refused for lack of a header.
  EXPECT_EQ(STM_OpenStore(IOS_H_FLASH, "SHORT.BIN", IOS_READ_ONLY), INVALID_HANDLE);

  STM_STORE_PROPERTIES properties{};
  // A marker value, to show that neither refusal below writes to the structure.
  properties.size = 12345;
  EXPECT_EQ(STM_QueryStoreProperties(IOS_H_FLASH, "NONE.UIC", INVALID_HANDLE, &properties), 1);
  EXPECT_EQ(STM_QueryStoreProperties(IOS_H_FLASH, "SHORT.BIN", INVALID_HANDLE, &properties), 1);
  EXPECT_EQ(properties.size, 12345u);

  // The destination must open read-write: never on "FLASH". Nothing stays open.
  EXPECT_EQ(STM_CopyStore(IOS_H_FLASH, "MAIN.UIC", IOS_H_FLASH, "M.FD"), 1);
  EXPECT_EQ(STM_CopyStore(IOS_H_FLASH, "NONE.UIC", IOS_H_FLASH, "M.FD"), 1);
  const STM_HANDLE hStore = STM_OpenStore(IOS_H_FLASH, "MAIN.UIC", IOS_READ_ONLY);
  EXPECT_NE(hStore, INVALID_HANDLE);
  IOS_Close(hStore);

  EXPECT_EQ(STM_SetupStoreAccessMode(IOS_H_FLASH, "NONE.UIC", IOS_READ_ONLY), 1);
  EXPECT_EXIT(STM_QueryStoreProperties(IOS_H_FLASH, "MAIN.UIC", INVALID_HANDLE, nullptr),
              testing::ExitedWithCode(1), "pPropertyStruct != NULL");
}

}  // namespace
