// host_text.cpp - the host's text output.
#include "host_text.h"

#include <atomic>

namespace {
// Set by host code (usually before the kernel starts) and read by firmware
// threads; atomic so that a sink installed from outside is seen safely.
std::atomic<HOST_TEXT_SINK> sTextSink{nullptr};
}  // namespace

void HostOutputText(const char* pText) {
  HOST_TEXT_SINK sink = sTextSink.load(std::memory_order_acquire);
  if (sink != nullptr && pText != nullptr) {
    sink(pText);
  }
}

HOST_TEXT_SINK HostSetTextSink(HOST_TEXT_SINK sink) {
  return sTextSink.exchange(sink, std::memory_order_acq_rel);
}
