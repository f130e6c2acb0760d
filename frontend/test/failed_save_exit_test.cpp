// failed_save_exit_test.cpp - Exit whose save cannot write a file: the
// window ends with 1, its exit failure names the file, the step that
// failed and why, and the previous file stays as it was; a file that the
// start could not read is not written over, and the window tells of it
// at once. On the kernel's virtual clock, as the whole-program test
// (offscreen: the exit's notice goes to standard error only).
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "firmware_host.h"
#include "front_panel_dlg.h"
#include "host_file_problems.h"
#include "idb.h"
#include "krn_testing.h"
#include "sys.h"
#include "test_root.h"

namespace {

void Hook(void* pMemory) {
  SYS_ApplicationInitialize(pMemory);
  IDB_SetExitOnAssertion(1);
}

std::vector<char> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the window's exit came to: its result and the exit failure, and
// the text of the box that told of the start's file problems.
struct Ended {
  int result = -1;
  std::string failure;
  std::string startProblems;
};

// The window on a fresh firmware for 2 s, then Exit.
Ended RunAndExit() {
  std::unique_ptr<krn_testing::VirtualKernel> kernel;
  fe::FirmwareClock clock{
      [&](int argc, char** argv) {
        kernel = std::make_unique<krn_testing::VirtualKernel>(
            Hook, std::vector<std::string>(argv, argv + argc));
      },
      [&](std::uint32_t milliseconds) { kernel->RunFor(milliseconds); },
      [&] { kernel.reset(); },
  };
  fe::FirmwareHost firmware(clock);
  fe::CFrontPanelLargeDlg window(firmware, "kvx3sim");
  window.show();
  kernel->RunFor(2000);
  window.Tick();
  const std::string startProblems = window.FileProblemsText().toStdString();
  window.OnExit();
  return {window.isVisible() ? -1 : window.result(), firmware.ExitFailure(), startProblems};
}

}  // namespace

class FailedSaveExitTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    mRoot.Clear();
    (void)HOST_TakeFileProblems();  // none an earlier test left
  }
  void aSaveThatCannotWriteEndsWithOneAndKeepsTheFile();
  void aFileTheStartCouldNotReadIsNotWrittenOver();
  void aFolderInAFilesPlaceIsSetAsideSaidAndTheSessionSaves();

 private:
  fe_test::TestRoot mRoot{"failed_save"};
};

void FailedSaveExitTest::aSaveThatCannotWriteEndsWithOneAndKeepsTheFile() {
  // A first run writes both files.
  QCOMPARE(RunAndExit().result, 0);
  const std::filesystem::path dataset = mRoot.Flash() / "dset.bin";
  const std::vector<char> before = ReadAll(dataset);
  QCOMPARE(before.size(), std::size_t{317436});
  // A folder where the temporary goes.
  std::filesystem::create_directory(mRoot.Flash() / "dset.bin.tmp");
  const Ended ended = RunAndExit();
  QCOMPARE(ended.result, 1);
  QVERIFY2(ended.failure.rfind("the datasets were not saved: cannot create ", 0) == 0,
           ended.failure.c_str());
  QVERIFY(ended.failure.find("dset.bin.tmp: Is a directory") != std::string::npos);
  QVERIFY(ended.failure.find("kept as it was") != std::string::npos);
  QVERIFY(ended.failure.find("cable") == std::string::npos);  // that one was written
  QVERIFY(ReadAll(dataset) == before);
}

void FailedSaveExitTest::aFileTheStartCouldNotReadIsNotWrittenOver() {
  // A loop of links: no user can read it.
  const std::filesystem::path cables = mRoot.Flash() / "cable.bin";
  std::filesystem::create_symlink("cable.bin.b", cables);
  std::filesystem::create_symlink("cable.bin", mRoot.Flash() / "cable.bin.b");
  const Ended ended = RunAndExit();
  QVERIFY2(ended.startProblems.find("cannot read " + cables.string() +
                                    ": Too many levels of symbolic links; the cable models "
                                    "start empty, and no save writes over the file") !=
               std::string::npos,
           ended.startProblems.c_str());
  QCOMPARE(ended.result, 1);
  QVERIFY2(ended.failure.find("the cable models were not saved: the file is kept as it was") !=
               std::string::npos,
           ended.failure.c_str());
  QVERIFY(ended.failure.find("Too many levels of symbolic links") != std::string::npos);
  QVERIFY(std::filesystem::is_symlink(cables));
  QVERIFY(std::filesystem::is_regular_file(mRoot.Flash() / "dset.bin"));
}

void FailedSaveExitTest::aFolderInAFilesPlaceIsSetAsideSaidAndTheSessionSaves() {
  const std::filesystem::path datasets = mRoot.Flash() / "dset.bin";
  std::filesystem::create_directories(datasets);
  const Ended ended = RunAndExit();
  QVERIFY2(ended.startProblems == datasets.string() + " is a folder; it is set aside as " +
                                      datasets.string() + ".bad, and the datasets start empty",
           ended.startProblems.c_str());
  QCOMPARE(ended.result, 0);
  QVERIFY(std::filesystem::is_directory(datasets.string() + ".bad"));
  QCOMPARE(ReadAll(datasets).size(), std::size_t{317436});
}

QTEST_MAIN(FailedSaveExitTest)
#include "failed_save_exit_test.moc"
