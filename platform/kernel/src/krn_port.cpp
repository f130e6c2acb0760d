// krn_port.cpp - the host-thread port: kernel threads as POSIX threads.
//
// Every task, every HISR and the timer context gets a host thread of its own
// with a host stack of KRN_HOST_STACK_BYTES; the firmware's stack block is
// only recorded in the task's control block. The port knows nothing of
// scheduling: the core parks and wakes threads through krn_Parker.
#include <chrono>
#include <cstring>
#include <utility>

#include "krn_local.h"

bool krn_HostThread::Start(const char* name, std::function<void()> body) {
  body_ = std::move(body);
  name_ = name ? name : "";
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_attr_setstacksize(&attributes, KRN_HOST_STACK_BYTES);
  const int result = pthread_create(&handle_, &attributes, &krn_HostThread::Trampoline, this);
  pthread_attr_destroy(&attributes);
  started_ = (result == 0);
  return started_;
}

void* krn_HostThread::Trampoline(void* self) {
  auto* thread = static_cast<krn_HostThread*>(self);
  // Host thread names are at most 15 characters; kernel names are at most 8.
  char name[16] = "krn:";
  std::strncat(name, thread->name_.c_str(), sizeof name - std::strlen(name) - 1);
  pthread_setname_np(pthread_self(), name);
  thread->body_();
  return nullptr;
}

void krn_HostThread::Join() {
  if (!started_) return;
  pthread_join(handle_, nullptr);
  started_ = false;
  body_ = nullptr;
}

void krn_Parker::Wait(std::uint32_t ticket, bool spin) {
  using Clock = std::chrono::steady_clock;
  if (spin) {
    const auto until = Clock::now() + std::chrono::nanoseconds(KRN_PARK_SPIN_NS);
    do {
      for (int i = 0; i < 64; ++i) {
        if (seq_.load(std::memory_order_acquire) != ticket) return;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
      }
    } while (Clock::now() < until);
  }
  seq_.wait(ticket, std::memory_order_acquire);
}
