// headless_run.cpp - running the firmware without a window.
//
// The main thread plays the window thread: it starts the kernel, presses
// ON/OFF, takes each frame the firmware asks for (the firmware reads the
// screen back from the last one) and ends through the window's exit path.
// On the real clock a request wakes it and the frame is taken at once, at
// most one per 20 ms (frame_policy.h); it keeps taking them while it waits
// for the exit, whose save may wait for a task that waits for a frame. On
// the virtual clock the frame is taken at the next tick; the main thread
// also drives time and runs the remote line's pump whenever every firmware
// thread is blocked (without a remote device, from the kernel's processor
// thread on its behalf); on the real clock the pump has a thread of its own.
#include "headless_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "apl.h"
#include "cti.h"
#include "firmware_core.h"
#include "frame_policy.h"
#include "headless_itt.h"
#include "headless_png.h"
#include "host_file_problems.h"
#include "pause_clock.h"
#include "idb.h"
#include "ism.h"
#include "ios_uart.h"
#include "krn.h"
#include "krn_testing.h"
#include "remote_line.h"
#include "sim_window.h"
#include "sys.h"

namespace headless {
namespace {

constexpr std::uint32_t kRefreshMs = 200;  // the main loop's step on the virtual clock
constexpr std::uint32_t kTickMs = 20;
constexpr std::uint64_t kSwitchOnBoundMs = 30000;
constexpr std::uint32_t kListenBoundMs = 5000;     // the firmware's start until it reads the line
constexpr int kClientTakesOutputMs = 2000;  // the end's bound on the client's last read
// The virtual clock's noise seed and the instrument clock's start,
// 2001-01-01 00:00:00: two runs with the same input at the same pacing
// answer the same, whatever the host's time.
constexpr std::uint32_t kVirtualSeed = 1;
constexpr LIB_DATE_TIME kVirtualStart = [] {
  LIB_DATE_TIME date{};
  date.year = 101;  // years since 1900
  date.month = 0;   // January
  date.day = 1;
  date.dayOfYear = 1;
  return date;
}();

// Set by the signal handler, read by the run conditions, which run on the
// kernel's processor thread: a lock-free atomic serves both.
std::atomic<int> sStopRequested{0};
static_assert(std::atomic<int>::is_always_lock_free);
// Set once the exit path runs: the firmware must then run on to save its
// files, whatever signal came.
std::atomic<bool> sExiting{false};

extern "C" void OnStopSignal(int) { sStopRequested = 1; }

// SIGHUP too: a terminal that closes (or a login that drops) ends the
// program as SIGTERM does, with its files saved.
void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

// A stop signal, or the end of a test-tool run.
bool StopRequested() { return (sStopRequested != 0 || IttSession::Ended()) && !sExiting; }

void StartHook(void* pMemory) {
  SYS_ApplicationInitialize(pMemory);
  // An assertion ends the program with its message instead of halting it.
  IDB_SetExitOnAssertion(1);
}

// The frame the firmware was given last and its colours. Nobody looks at
// most frames: each is taken as the firmware asks, and composed only when
// its pixels are read (the capture, the display driver's read-back).
struct Screen {
  fwhost::Frame frame{};
  fwhost::Clut clut{};
  bool Refresh() { return fwhost::TakeFrame(frame, clut); }
  const fwhost::Frame& Pixels() {
    fwhost::ComposeTakenFrame();
    return frame;
  }
};

// The real clock: frames taken when asked, within the rate bound.
class RealFrames {
 public:
  explicit RealFrames(Screen& screen) : mScreen(screen) {
    fwhost::SetFrameRequestWake([this] { mRequests.Notify(); });
  }
  ~RealFrames() { fwhost::SetFrameRequestWake(nullptr); }
  RealFrames(const RealFrames&) = delete;
  RealFrames& operator=(const RealFrames&) = delete;

  // Waits up to `timeout` for a request, then takes the frame when the
  // rate bound allows (waiting for the rest of it when a request came).
  void Serve(std::chrono::milliseconds timeout) {
    const bool requested = mRequests.WaitFor(timeout);
    auto wait = mPacer.Remaining(std::chrono::steady_clock::now());
    if (wait.count() > 0) {
      if (!requested) return;
      std::this_thread::sleep_for(wait);
    }
    if (mScreen.Refresh()) mPacer.Taken(std::chrono::steady_clock::now());
  }

 private:
  Screen& mScreen;
  fwhost::FrameRequestSignal mRequests;
  fwhost::FramePacer mPacer;
};

// The kernel on the virtual clock, with the remote line's pump.
//
// With a device attached, the firmware's time follows the wall clock only
// while the firmware waits for its client (a pause of the client), and then
// in whole steps of kPauseStepMs: a pause counts as its wall length rounded
// to a step (from 20 ms short of a step to 80 ms past it), one shorter than
// 80 ms as none. Its wall length runs from the moment the client could act
// (PauseClock: the firmware's last bytes went out to it or its own last
// bytes came in, and it has read what was sent), so neither the host's work
// between an answer and the wait nor the client's reading of a long answer
// is a pause. The client's bytes and the room it makes by reading reach the
// firmware only at the step boundaries of a pause, and a step that came due
// runs before the client's bytes are let in, so host jitter of less than a
// step never changes what the firmware sees, even when the processor's
// thread is held off over a step's due time: a client that answers at once
// costs no firmware time, one that sleeps 1 s costs exactly 1 s, and two
// runs of one script at one pacing repeat. Until the client's first byte
// the firmware's waits for it take no time, so when it opened the line does
// not count.
class VirtualDriver {
 public:
  VirtualDriver(const std::string& modulePath, Screen& screen)
      : mKernel(StartHook, {modulePath}) {
    // A requested frame is taken at the next tick.
    mKernel.AddOutsideCallback(kTickMs, [&screen] { screen.Refresh(); });
  }

  std::uint64_t NowMs() const { return mKernel.NowMs(); }

  // Runs `work`, which drives this driver, on the kernel's processor thread.
  void RunOnProcessor(const std::function<void()>& work) { mKernel.RunOnProcessor(work); }

  // Runs the firmware's start until it waits for its client on the line
  // (its port's start-up, which discards what waits on the line, is over
  // then), or for at most `boundMs`.
  void StartListening(std::uint32_t boundMs) {
    mKernel.RunUntil(
        [] {
          (void)IOS_PumpHostPort(IOS_PUMP_WAY::TRANSMIT_ONLY);
          return IOS_IsWaitingForClient() || StopRequested();
        },
        boundMs);
  }

  // The program's own switch-on runs as fast as the host allows, whatever
  // the line does: from the press of ON/OFF until the state task has
  // switched on and let go of "ISM_Sema" (bounded, should it never).
  void SwitchingOn() {
    mSwitchingOn = true;
    mSwitchOnEndMs = NowMs() + kSwitchOnBoundMs;
  }

  // Lets `ms` of firmware time pass (less when a stop is asked for, or as
  // soon as `done` holds); returns the time that passed.
  std::uint64_t Advance(std::uint64_t ms, const std::function<bool()>& done = kNotDone) {
    if (mRunning) return 0;  // a wait inside a refresh: the firmware runs already
    mRunning = true;
    const std::uint64_t startMs = NowMs();
    const std::uint64_t target = startMs + ms;
    mDone = &done;
    while (!Ends() && NowMs() < target) {
      if (!IOS_HasHostDevice()) {
        const std::uint64_t left = target - NowMs();
        mKernel.RunUntil([this] { return Ends(); },
                         static_cast<std::uint32_t>(std::min<std::uint64_t>(left, 60000)));
      } else if (!mPause.active) {
        RunUntilPause(target);
      } else {
        Pace(target);
      }
    }
    mDone = &kNotDone;
    mRunning = false;
    return NowMs() - startMs;
  }

 private:
  static inline const std::function<bool()> kNotDone = [] { return false; };

  // A stop is asked for, or the caller's wait is over.
  bool Ends() const { return StopRequested() || (*mDone)(); }

  // A pause of wall length w counts floor((w + lead) / step) steps (the
  // window of a step reaches 20 ms before it and 80 ms past it); one shorter
  // than 80 ms counts none: the client answered at once, up to 80 ms late.
  // Longer ones count all their steps, so a client that sends one CR every
  // 0.1 s (the sync) gives the firmware 0.1 s between them and a pause of
  // the line is seen as one.
  static constexpr std::uint64_t kPauseStepMs = PauseClock::kStep.count();
  static constexpr std::uint64_t kFirstByteBoundMs = 10000;
  // How often the client's reading of an answer is looked at while it reads;
  // the look is made less often each time the client has read nothing, up
  // to once a step (a look opens the client's end: a client that reads
  // nothing must not keep the program busy).
  static constexpr int kReadLookMs = 5;

  // A wait for the client in progress: where it began in firmware time, its
  // wall-clock side, the whole steps it has run, whether the client's bytes
  // were let in once, and whether something came from the client before the
  // next step was due.
  struct Pause {
    bool active = false;
    std::uint64_t startMs = 0;
    PauseClock wall;
    std::uint64_t steps = 0;
    bool looked = false;
    bool cameBeforeDue = false;
    int readLookMs = kReadLookMs;
  };

  // The firmware's own work, as fast as the host allows, until the firmware
  // waits for its client: a pause begins there. The answers go out as they
  // come; the client's bytes stay on the device until the pause.
  void RunUntilPause(std::uint64_t target) {
    bool waits = false;
    const std::uint64_t left = std::min<std::uint64_t>(target - NowMs(), 60000);
    mKernel.RunUntil(
        [this, &waits] {
          if (IOS_PumpHostPort(IOS_PUMP_WAY::TRANSMIT_ONLY).moved) {
            mLastMoveWall = std::chrono::steady_clock::now();
            mMayBeUnread = true;
          }
          waits = WaitsForClient();
          return waits || Ends();
        },
        static_cast<std::uint32_t>(left));
    if (mSwitchingOn && NowMs() >= mSwitchOnEndMs) mSwitchingOn = false;
    if (!waits) return;
    const auto now = std::chrono::steady_clock::now();
    mPause.active = true;
    mPause.startMs = NowMs();
    mPause.wall.Begin(now, mLastMoveWall == kNever ? now : mLastMoveWall, ClientUnread());
    mPause.steps = 0;
    mPause.looked = false;
    mPause.cameBeforeDue = false;
    mPause.readLookMs = kReadLookMs;
  }

  // The client's unread bytes; none without a look when nothing moved on
  // the line since it had read everything (a look opens its end).
  std::size_t ClientUnread() {
    if (!mMayBeUnread) return 0;
    const std::size_t unread = IOS_HostClientUnread();
    mMayBeUnread = unread > 0;
    return unread;
  }

  // One move of a pause. At a step boundary the client's bytes and room come
  // in; the pause ends when the firmware then has what it waited for. Step
  // k + 1 runs once the pause's wall length reaches k + 1 steps less the
  // lead, so a change of the client at wall length w reaches the firmware at
  // boundary floor((w + lead) / step). A step found due runs before the
  // bytes are let in, unless they were seen before it was due: the
  // processor's thread held off the CPU over the due time and the bytes'
  // arrival must not end the pause a step short. Time behind is made up at
  // once, so the host's own delays do not lengthen the client's time-outs.
  void Pace(std::uint64_t target) {
    const std::uint64_t boundaryMs = mPause.startMs + mPause.steps * kPauseStepMs;
    if (NowMs() == boundaryMs && !StepDue()) {
      const IOS_PUMP_RESULT result = IOS_PumpHostPort(IOS_PUMP_WAY::BOTH);
      if (result.moved) {
        mLastMoveWall = std::chrono::steady_clock::now();
        mMayBeUnread = true;
      }
      if (result.receiveWaiting) mClientSpoke = true;
      mPause.looked = true;
      mPause.cameBeforeDue = false;
      if (!WaitsForClient()) {
        mPause.active = false;
        return;
      }
      if (!mClientSpoke) {
        // The client has not spoken yet: when it opened the line and wrote
        // its first byte is no pause of it, so the instrument's clock waits
        // for that byte (for at most kFirstByteBoundMs of wall time).
        const auto now = std::chrono::steady_clock::now();
        if (now < mStartWall + std::chrono::milliseconds(kFirstByteBoundMs)) {
          (void)IOS_WaitHostChange(static_cast<int>(kPauseStepMs));
          return;
        }
        mClientSpoke = true;
        mPause.startMs = NowMs();
        mPause.wall.Restart(now);
        mPause.steps = 0;
      }
      const auto due = mPause.wall.Due(mPause.steps);
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
      if (wait.count() > 0) {
        // The loop comes back here: what came before the step was due is
        // let in at this boundary.
        const int lookMs = mPause.wall.ClientReading() ? mPause.readLookMs : static_cast<int>(kPauseStepMs);
        const bool came = IOS_WaitHostChange(static_cast<int>(std::min<std::int64_t>(wait.count(), lookMs)));
        if (came && std::chrono::steady_clock::now() < due) mPause.cameBeforeDue = true;
        return;
      }
    }
    // The step, or the rest of one that an earlier Advance ended.
    const std::uint64_t stepEndMs = boundaryMs + kPauseStepMs;
    bool ended = false;
    mKernel.RunUntil(
        [this, &ended] {
          if (IOS_PumpHostPort(IOS_PUMP_WAY::TRANSMIT_ONLY).moved) {
            mLastMoveWall = std::chrono::steady_clock::now();
            mMayBeUnread = true;
          }
          ended = !WaitsForClient();
          return ended || Ends();
        },
        static_cast<std::uint32_t>(std::min(stepEndMs, target) - NowMs()));
    if (NowMs() >= stepEndMs) ++mPause.steps;
    // The firmware goes on by itself (a read's time-out ended the wait).
    if (ended) mPause.active = false;
  }

  // At a step boundary of the pause: the next step is due and nothing was
  // seen from the client before it was. Before the boundary's first look
  // (the pause's start) the client's bytes, sent ahead, come in at once; before
  // its first byte no step is ever due.
  bool StepDue() {
    if (!mPause.looked || mPause.cameBeforeDue || !mClientSpoke) return false;
    const auto now = std::chrono::steady_clock::now();
    if (mPause.wall.ClientReading()) {
      const bool read = mPause.wall.SeeUnread(now, ClientUnread());
      mPause.readLookMs = read ? kReadLookMs : std::min(2 * mPause.readLookMs, static_cast<int>(kPauseStepMs));
    }
    return now >= mPause.wall.Due(mPause.steps);
  }

  // With the firmware parked. A halted firmware waits for nobody but
  // would otherwise spin the clock.
  bool WaitsForClient() {
    if (mSwitchingOn) {
      const std::uint32_t state = APL_GetState();
      const bool on = state == APL_STATE_ON || state == APL_STATE_SERVICE || state == APL_STATE_OFF;
      if (!on || ISM_IsSemaphoreHeld() != 0) return false;
      mSwitchingOn = false;
    }
    if (IDB_GetHaltMessage() != nullptr) return true;
    return IOS_IsWaitingForClient();
  }

  krn_testing::VirtualKernel mKernel;
  const std::chrono::steady_clock::time_point mStartWall = std::chrono::steady_clock::now();
  bool mClientSpoke = false;  // a byte has come from a client
  static constexpr std::chrono::steady_clock::time_point kNever{};
  std::chrono::steady_clock::time_point mLastMoveWall = kNever;  // bytes last moved on the line
  bool mMayBeUnread = false;  // bytes went to the client since it had read all
  bool mRunning = false;
  const std::function<bool()>* mDone = &kNotDone;  // the running Advance's early end
  bool mSwitchingOn = false;
  std::uint64_t mSwitchOnEndMs = 0;
  Pause mPause;
};

// The real clock: until the firmware waits on the line (bounded).
void AwaitListening() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kListenBoundMs);
  while (!StopRequested() && std::chrono::steady_clock::now() < until) {
    {
      KRN_OutsideSection hold;
      if (IOS_IsWaitingForClient()) return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
  }
}

std::uint64_t RealNowMs() {
  KRN_OutsideSection hold;
  return static_cast<std::uint64_t>(KRN_RetrieveClock()) * kTickMs;
}

}  // namespace

int Run(const Options& options, const std::string& modulePath, const Extensions& extensions) {
  sStopRequested = 0;
  sExiting = false;
  InstallStopSignals();
  // A save past the file-size limit, or a message to a standard error whose
  // reader has gone, fails as a write and is reported; it does not end the
  // program unsaved.
  HOST_TakeWriteSignalsAsErrors();
  const std::string choice = options.itt ? "" : fwhost::RemoteChoice(options.remote);
  std::string clientPath;
  if (options.itt && !fwhost::RemoteChoice("").empty()) {
    std::cerr << "kvx3sim-headless: KVX3SIM_REMOTE is ignored with --itt "
                 "(test-tool runs use no outside device)\n";
  }
  if (!choice.empty()) {
    const fwhost::RemoteLine line = fwhost::OpenRemoteLine(choice);
    if (!line.opened) {
      std::cerr << "kvx3sim-headless: remote line: " << line.error << "\n";
      return 2;
    }
    clientPath = line.clientPath;
  }

  Screen screen;
  fwhost::PrepareFirmware();
  // Test-tool mode: the test tool reads its options before the kernel starts.
  IttSession itt;
  if (options.itt && !itt.Start(modulePath, options.ittArguments, options.ittAllowHostCommands)) {
    return 1;
  }
  // Firmware start. The firmware's mode (application, or a test-tool mode
  // given on the command line) is chosen here, before the kernel starts.
  std::unique_ptr<VirtualDriver> virtualDriver;
  std::unique_ptr<RealFrames> realFrames;
  std::vector<char*> arguments;
  std::string argument0 = modulePath;
  if (options.virtualClock) {
    IOS_SetHostPumpMode(IOS_PUMP_MODE::CALLER);
    CTI_SetStartTime(&kVirtualStart);
    virtualDriver = std::make_unique<VirtualDriver>(modulePath, screen);
    SIM_SetWindowPump([&virtualDriver](std::uint32_t ms) { virtualDriver->Advance(ms); });
    // A wait for the firmware (a remote call) is one run until it is over.
    SIM_SetWindowPumpUntil([&virtualDriver](std::uint32_t ms, const std::function<bool()>& done) {
      return static_cast<std::uint32_t>(virtualDriver->Advance(ms, done));
    });
    fwhost::SeedSimulation(kVirtualSeed);
  } else {
    arguments = {argument0.data(), nullptr};
    realFrames = std::make_unique<RealFrames>(screen);
    // Every wait of the main thread for the firmware serves frames.
    SIM_SetWindowPump([&realFrames](std::uint32_t ms) {
      realFrames->Serve(std::chrono::milliseconds(ms));
    });
    KRN_SelectClock(KRN_CLOCK::REAL_TIME);
    KRN_StartKernel(1, arguments.data(), StartHook);
    fwhost::SeedSimulation(static_cast<std::uint32_t>(std::time(nullptr)));
    IOS_StartHostPump();
  }
  // The pseudo-terminal's path is printed once the firmware waits on the
  // line: its port's start-up discards what waits there, and a client that
  // writes the moment it has the path must lose nothing.
  if (choice == "pty") {
    if (virtualDriver) {
      virtualDriver->StartListening(kListenBoundMs);
    } else {
      AwaitListening();
    }
    std::cout << "remote: " << clientPath << std::endl;
  }
  int exitCode = 0;
  // From the start's extensions to the exit's save.
  const auto session = [&] {
    if (extensions.afterStart) extensions.afterStart();
    if (options.powerOn) {
      if (virtualDriver) virtualDriver->SwitchingOn();
      fwhost::PressOnOff();
    }
    if (options.itt) itt.StartConsole();

    // Until --run-for has passed in firmware time, a stop signal, or the
    // instrument switched off for good (its shutdown wrote the files).
    auto timeUp = [&](std::uint64_t now) { return options.runForMs && now >= *options.runForMs; };
    auto switchedOff = [&] {
      if (options.itt || !fwhost::SwitchedOffForGood()) return false;
      std::cerr << "kvx3sim-headless: the instrument switched off\n";
      return true;
    };
    if (virtualDriver) {
      while (!StopRequested() && !timeUp(virtualDriver->NowMs()) && !switchedOff()) {
        std::uint64_t step = kRefreshMs;
        if (options.runForMs) step = std::min<std::uint64_t>(step, *options.runForMs - virtualDriver->NowMs());
        virtualDriver->Advance(step);
      }
    } else {
      while (!StopRequested() && !timeUp(RealNowMs()) && !switchedOff()) {
        realFrames->Serve(fwhost::kFrameRefresh);
      }
    }

    // The window's exit path; a test-tool run ends with the test tool (its
    // script starts and stops the layers itself).
    sExiting = true;
    if (options.itt) {
      itt.RequestConsoleStop();
    } else {
      const fwhost::ExitSave save = fwhost::StopTasksAndSave();
      if (!save.saved) {
        std::istringstream lines(save.failure);
        for (std::string line; std::getline(lines, line);) {
          std::cerr << "kvx3sim-headless: " << line << "\n";
        }
        exitCode = 1;
      }
    }
  };
  // On the virtual clock without an outside device the session waits on
  // nothing but the firmware: it runs where the firmware runs, so that its
  // many short runs cost no host wake-ups. With a device it waits for the
  // client on the wall clock, and stays on this thread.
  if (virtualDriver && choice.empty()) {
    virtualDriver->RunOnProcessor(session);
  } else {
    session();
  }
  IOS_StopHostPump();
  // The answer that ended the program (RI, EO) is on its way to the client.
  IOS_LetClientTakeOutput(kClientTakesOutputMs);
  SIM_SetWindowPump(nullptr);
  SIM_SetWindowPumpUntil(nullptr);
  if (virtualDriver) {
    virtualDriver.reset();
  } else {
    KRN_Shutdown();
    realFrames.reset();
  }
  itt.StopConsole();
  if (!options.capturePath.empty() && !WritePng(options.capturePath, screen.Pixels(), screen.clut)) {
    std::cerr << "kvx3sim-headless: cannot write " << options.capturePath << "\n";
    return 1;
  }
  return options.itt && IttSession::Ended() ? IttSession::ExitCode() : exitCode;
}

int Main(int argc, char** argv, const Extensions& extensions) {
  const std::string program = argc > 0 ? argv[0] : "kvx3sim-headless";
  const ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
  if (!parsed.ok) {
    std::cerr << "kvx3sim-headless: " << parsed.error << "\n" << Usage(program);
    return 2;
  }
  if (parsed.options.help) {
    std::cout << Usage(program);
    return 0;
  }
  return Run(parsed.options, program, extensions);
}

}  // namespace headless
