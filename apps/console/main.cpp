// main.cpp - the simulator program: boots the firmware on the real-time
// clock and runs it until the user stops the program (Ctrl+C or SIGTERM).
#include <csignal>
#include <cstdio>
#include <pthread.h>

#include "drv_main.h"
#include "krn.h"

namespace {

// Blocks SIGINT and SIGTERM in every thread (kernel threads inherit the
// mask), so the main thread can wait for them with sigwait.
sigset_t blockStopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signals;
}

}  // namespace

int main(int /*argc*/, char** argv) {
  const sigset_t stopSignals = blockStopSignals();

  std::printf("KVX3 simulator: firmware running on the real-time clock (20 ms tick).\n"
              "Press Ctrl+C to stop.\n");
  std::fflush(stdout);

  // The firmware sees one argument, the program's path.
  char* firmwareArgs[] = {argv[0], nullptr};
  // The board drivers start before the kernel, as the front end starts them.
  DRV_Init();
  KRN_SelectClock(KRN_CLOCK::REAL_TIME);
  KRN_StartKernel(1, firmwareArgs);

  int received = 0;
  sigwait(&stopSignals, &received);

  std::printf("Stopping the firmware after %u ticks.\n", KRN_RetrieveClock());
  KRN_Shutdown();
  std::printf("Stopped.\n");
  return 0;
}
