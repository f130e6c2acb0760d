// print_and_store_test.cpp - the application's wrapping of the print
// manager and of the named stores, in whole-firmware starts.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app_boot.h"
#include "idc.h"
#include "isc.h"
#include "isc_testing.h"
#include "pim.h"
#include "ui_stores_testing.h"

namespace {

using app_test::AppBoot;

// Boots the whole firmware on a file tree below mRoot and drives its print and store calls from
// the test. These calls are made in lambdas handed to Call, and RunUntil lets the kernel run until
// a condition holds or its time is up. The print test follows its job through RecordJobEvent,
// which shares two globals with it. The store test puts its files and their list in place before
// Boot, since the start already reads them.
class PrintAndStore : public AppBoot {};

// Progress events are left out, so a first entry means that the job has reported something else,
// such as its end. Cleared before each start.
std::vector<std::uint32_t> gJobEvents;
bool gAbortAtProgress = false;

// Runs in "PIMMTASK".
void RecordJobEvent(std::uint32_t event) {
  if (event != PIM_EVENT_PROGRESS) {
    gJobEvents.push_back(event);
  } else if (gAbortAtProgress) {
    // Taken back before the abort, so that later progress events of the same job do not ask for it
    // again.
    gAbortAtProgress = false;
    ISC_AbortPrintJob();
  }
}

TEST_F(PrintAndStore, APrintJobRunsOnThePrinterTypeOfTheSetupAndCanBeAborted) {
  Boot(true);
  gJobEvents.clear();
  std::uint8_t hDocument = 0;
  std::uint8_t hJob = 0;
  // The screen on a PostScript printer.
  std::uint8_t busy = 0;
  // Holds the handles and the flag by reference: the copies that the Call lambdas take still write
  // to the test's own variables.
  const auto start = [&hDocument, &hJob, &busy] {
    hDocument = ISC_CreatePrintDocument();
    hJob = ISC_CreatePrintJob(hDocument, RecordJobEvent);
    // Read between creating and starting the job, so the expected 1 says that a created job
    // already makes the printer busy.
    busy = ISC_IsPrinterBusy();
    std::uint8_t* pBlack = nullptr;
    std::uint8_t* pGrey = nullptr;
    IDC_GetScreenPrintPlanes(&pBlack, &pGrey);
    PIM_SetupPaperSize(hDocument, 13, 10);
    PIM_PrintScreen(hDocument, 20, 0, pBlack, pGrey);
    ISC_StartPrintJob(hJob);
  };
  Call([start] {
    ISC_SetPrinterType(3);
    start();
  });
  EXPECT_EQ(busy, 1);
  ASSERT_TRUE(Kernel().RunUntil([] { return !gJobEvents.empty(); }, 60000));
  EXPECT_EQ(gJobEvents, std::vector<std::uint32_t>{PIM_EVENT_FINISHED});
  // The end of the job and the release of the printer are waited for separately, as the event
  // alone does not show the second.
  ASSERT_TRUE(Kernel().RunUntil([] { return ISC_IsPrinterBusy() == 0; }, 5000));
  Settle();
  EXPECT_TRUE(isc_testing::Received(ISC_REPORT::PRINTER_STATE));
  Call([&] {
    ISC_DestroyPrintJob(hJob);
    ISC_DestroyPrintDocument(hDocument);
  });
  std::ifstream file(mRoot.Path() / "c" / "tmp" / "print.prt", std::ios::binary);
  // The extra parentheses keep this from being parsed as the declaration of a function.
  const std::string printed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(printed.rfind("%!PS-Adobe-3.0\r\n", 0), 0u);

  // Abort reaches the job last started; without one it does nothing.
  gJobEvents.clear();
  // Set before the job starts, because the abort is asked for from inside its first progress
  // event.
  gAbortAtProgress = true;
  Call([start] {
    ISC_AbortPrintJob();
    start();
  });
  ASSERT_TRUE(Kernel().RunUntil([] { return !gJobEvents.empty(); }, 60000));
  EXPECT_EQ(gJobEvents, std::vector<std::uint32_t>{PIM_EVENT_ABORTED});
  Call([&] {
    ISC_DestroyPrintJob(hJob);
    ISC_DestroyPrintDocument(hDocument);
    ISC_AbortPrintJob();
  });
}

// A store file: the 16-byte header (version 0, compression method 0) and
// the data.
void WriteStore(const std::filesystem::path& path, const std::string& data) {
  std::string bytes(16, '\0');
  bytes += data;
  // Rounds the size up to a multiple of 4 with zeros: 16 + 13 = 29 bytes become 32.
  bytes.resize((bytes.size() + 3) / 4 * 4, '\0');
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST_F(PrintAndStore, StoresOfTheFlashAreFoundByExpressionAndMappedInPlace) {
  const std::filesystem::path flash = mRoot.Path() / "FLASH";
  WriteStore(flash / "MAIN.CFG", "configuration");
  WriteStore(flash / "A.FNT", "fonts A");
  WriteStore(flash / "B.FNT", "fonts B");
  // After the UI stores, which the start binds its fonts from.
  std::ofstream(flash / "files.dir") << kvx_testing::UiStoresFileList()
                                     << "MAIN.CFG\r\nA.FNT\r\nB.FNT\r\n";
  Boot(true);

  std::vector<std::string> fontDirectories;
  std::vector<std::string> fonts;
  std::string configuration;
  Call([&] {
    ISC_STORE_NAME store{};
    for (std::uint8_t found = ISC_FindFirstStore("*.fd", &store); found == ISC_STORE_FOUND;
         found = ISC_FindNextStore(&store)) {
      // Copied at once, as the next find writes into the same store.
      fontDirectories.emplace_back(store.name);
    }
    for (std::uint8_t found = ISC_FindFirstStore("*.FNT", &store); found == ISC_STORE_FOUND;
         found = ISC_FindNextStore(&store)) {
      fonts.emplace_back(store.name);
    }
    // A failing ASSERT leaves only this lambda; the expectations after Call still run.
    ASSERT_EQ(ISC_FindFirstStore("*.CFG", &store), ISC_STORE_FOUND);
    const STM_HANDLE hStore = ISC_OpenStore(store.hDevice, store.name);
    ASSERT_NE(hStore, INVALID_HANDLE);
    // The address is that of the data behind the header. 13 is the length of "configuration",
    // which leaves the padding out, and the bytes are copied before the store is closed.
    configuration.assign(reinterpret_cast<const char*>(ISC_GetStoreAddress(hStore)), 13);
    ISC_CloseStore(hStore);
    EXPECT_EQ(ISC_FindFirstStore("*.XYZ", &store), ISC_NO_STORE);
  });
  EXPECT_EQ(fontDirectories,
            (std::vector<std::string>{"LATIN.FD", "JAPANESE.FD", "CHINESE.FD", "KOREAN.FD"}));
  EXPECT_EQ(fonts, (std::vector<std::string>{"A.FNT", "B.FNT"}));
  EXPECT_EQ(configuration, "configuration");
}

TEST_F(PrintAndStore, AnExpressionNoStoreMatchesFindsNone) {
  Boot(true);
  // Starts as the opposite of the expected value, so the test cannot pass without the find having
  // written it.
  std::uint8_t found = ISC_STORE_FOUND;
  Call([&found] {
    ISC_STORE_NAME store{};
    found = ISC_FindFirstStore("*.FNT", &store);
  });
  EXPECT_EQ(found, ISC_NO_STORE);
}

}  // namespace
