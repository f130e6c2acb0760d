// exit_client_wait_test.cpp - Exit while a remote command waits for its
// client, and Exit after the firmware halted: the window program on the
// kernel's virtual clock, its remote line served from the port's rings.
// A command that waits for the rest of its line ends as at a dropped line
// and the files are written; a halted firmware writes none and says so.
#include <QTest>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "firmware_host.h"
#include "front_panel_dlg.h"
#include "idb.h"
#include "ios_uart.h"
#include "itm.h"
#include "krn_testing.h"
#include "sys.h"
#include "test_root.h"

namespace {

std::atomic<bool> gAssertAsked{false};

// Raises an assertion when asked; the firmware then halts (the start's
// IDB_Init leaves the exit-on-assertion flag clear).
void AssertingTask(std::uint32_t, std::uint32_t) {
  while (!gAssertAsked.load()) KRN_Sleep(1);
  IDB_ASSERT_MSG(false, "window test assertion");
}

void Hook(void* pMemory) {
  SYS_ApplicationInitialize(pMemory);
  ITM_CreateNormalTask(1024, 8, AssertingTask, "ASSERTER", 0, nullptr, nullptr, 0,
                       KRN_ENABLE_PREEMPT);
}

void Feed(const std::string& bytes) {
  for (const char c : bytes) IOS_PutByteInReceiveBuffer(IOS_H_UART_0, static_cast<std::uint8_t>(c));
}

std::string Sent() {
  std::string bytes;
  std::uint8_t b = 0;
  while (IOS_GetByteFromTransmitBuffer(IOS_H_UART_0, &b) == OK) bytes += static_cast<char>(b);
  return bytes;
}

// The window program switched on, on the virtual clock.
class Program {
 public:
  Program()
      : mClock{[this](int argc, char** argv) {
                 mKernel = std::make_unique<krn_testing::VirtualKernel>(
                     Hook, std::vector<std::string>(argv, argv + argc));
                 mKernel->AddOutsideCallbackOnThisThread(200, [this] {
                   if (mpWindow != nullptr) mpWindow->Tick();
                 });
                 mKernel->AddOutsideCallbackOnThisThread(20, [this] {
                   if (mpWindow != nullptr) mpWindow->TakeFrame();
                 });
               },
               [this](std::uint32_t milliseconds) {
                 if (mRunning) return;  // a wait inside a refresh
                 mRunning = true;
                 mKernel->RunFor(milliseconds);
                 mRunning = false;
               },
               [this] { mKernel.reset(); }},
        mFirmware(mClock),
        mWindow(mFirmware, "kvx3sim") {
    mpWindow = &mWindow;
    mWindow.show();
    mKernel->RunFor(2000);
    mFirmware.PressOnOff();
    mKernel->RunFor(5000);
  }
  ~Program() { mpWindow = nullptr; }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Sends `bytes` and collects the answer until it ends with `end`.
  std::string Exchange(const std::string& bytes, const std::string& end) {
    Feed(bytes);
    std::string answer;
    mKernel->RunUntil(
        [&] {
          answer += Sent();
          return answer.size() >= end.size() &&
                 answer.compare(answer.size() - end.size(), end.size(), end) == 0;
        },
        30000);
    return answer;
  }

  krn_testing::VirtualKernel& Kernel() { return *mKernel; }
  fe::FirmwareHost& Firmware() { return mFirmware; }
  fe::CFrontPanelLargeDlg& Window() { return mWindow; }

 private:
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
  bool mRunning = false;
  fe::CFrontPanelDlg* mpWindow = nullptr;
  fe::FirmwareClock mClock;
  fe::FirmwareHost mFirmware;
  fe::CFrontPanelLargeDlg mWindow;
};

}  // namespace

class ExitClientWaitTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    std::filesystem::remove(mRoot.Path() / "FLASH" / "cable.bin");
    std::filesystem::remove(mRoot.Path() / "FLASH" / "dset.bin");
  }
  void exitEndsACommandThatWaitsForItsClientAndSaves();
  void exitAfterAHaltSaysSoAndWritesNothing();

 private:
  fe_test::TestRoot mRoot{"exitclientwait"};
};

void ExitClientWaitTest::exitEndsACommandThatWaitsForItsClientAndSaves() {
  Program program;
  const std::string cable =
      "PK\r\"Window cable\",2010,6,15,12,30,45,\"exit\",2.0e8,1.0e2,1.0e-01,1.0e3,2.5e-01\r";
  QCOMPARE(program.Exchange(cable, "0\r0\r"), std::string("0\r0\r"));
  // WD waits for its parameter line, holding "ISM_Sema".
  QCOMPARE(program.Exchange("WD\r", "0\r"), std::string("0\r"));
  program.Window().OnExit();
  QVERIFY(program.Firmware().LastRemoteCallDone());
  QCOMPARE(program.Firmware().ExitFailure(), std::string());
  QCOMPARE(program.Window().result(), 0);
  QVERIFY(std::filesystem::exists(mRoot.Path() / "FLASH" / "dset.bin"));
  QVERIFY(std::filesystem::exists(mRoot.Path() / "FLASH" / "cable.bin"));
}

void ExitClientWaitTest::exitAfterAHaltSaysSoAndWritesNothing() {
  Program program;
  gAssertAsked = true;
  program.Kernel().RunFor(500);
  program.Window().OnExit();
  QVERIFY(!program.Firmware().LastRemoteCallDone());
  const std::string failure = program.Firmware().ExitFailure();
  QVERIFY2(failure.find("window test assertion") != std::string::npos, failure.c_str());
  QCOMPARE(program.Window().result(), 1);
  QVERIFY(!std::filesystem::exists(mRoot.Path() / "FLASH" / "dset.bin"));
}

QTEST_MAIN(ExitClientWaitTest)
#include "exit_client_wait_test.moc"
