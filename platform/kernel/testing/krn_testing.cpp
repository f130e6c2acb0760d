// krn_testing.cpp - the virtual-clock harness (see krn_testing.h).
#include "krn_testing.h"

#include "krn_local.h"

namespace krn_testing {

namespace {

// The argument list the firmware sees; it must outlive the kernel run.
std::vector<std::string> sArguments;
// Points into the strings of sArguments, so it has to be rebuilt whenever that vector is replaced.
std::vector<char*> sArgumentPointers;

}  // namespace

VirtualKernel::VirtualKernel(KRN_INIT_HOOK hook, std::vector<std::string> args) {
  // Stored before any pointer is taken, since the kernel start below runs the hook at once and the
  // hook may already ask for the arguments.
  sArguments = std::move(args);
  sArgumentPointers.clear();
  for (std::string& argument : sArguments) sArgumentPointers.push_back(argument.data());
  // The closing null, as in argv, is not counted: one argument gives a count of 1 and two
  // pointers.
  sArgumentPointers.push_back(nullptr);
  KRN_SelectClock(KRN_CLOCK::VIRTUAL_TIME);
  KRN_StartKernel(static_cast<int>(sArguments.size()), sArgumentPointers.data(), hook);
}

VirtualKernel::~VirtualKernel() { KRN_Shutdown(); }

void VirtualKernel::RunFor(std::uint32_t ms) { krn_VirtualRun(ms, false, nullptr); }

// The flag true ends the run at idle; RunFor passes false and always uses up its time.
bool VirtualKernel::RunUntilIdle(std::uint32_t maxMs) { return krn_VirtualRun(maxMs, true, nullptr); }

bool VirtualKernel::RunUntil(const std::function<bool()>& condition, std::uint32_t maxMs) {
  // Only the address is handed over, which is enough because the condition is needed no longer
  // than this call.
  return krn_VirtualRun(maxMs, false, &condition);
}

void VirtualKernel::AddOutsideCallback(std::uint32_t periodMs, std::function<void()> callback) {
  krn_VirtualAddCallback(periodMs, std::move(callback), false);
}

void VirtualKernel::AddOutsideCallbackOnThisThread(std::uint32_t periodMs,
                                                   std::function<void()> callback) {
  krn_VirtualAddCallback(periodMs, std::move(callback), true);
}

void VirtualKernel::RunOnProcessor(const std::function<void()>& work) {
  // A false result means the work was not taken over, so it runs here, once in either case.
  if (!krn_VirtualHost(work)) work();
}

std::uint64_t VirtualKernel::NowMs() const { return krn_VirtualNow(); }

void RaiseTick() { krn_VirtualRaiseTick(); }

const void* RunningContext() { return krn_RunningContext(); }

}  // namespace krn_testing
