// krn_port.cpp - the host-thread port: kernel threads as POSIX threads.
//
// Every task, every HISR and the timer context gets a host thread of its own
// with a host stack of KRN_HOST_STACK_BYTES; the firmware's stack block is
// only recorded in the task's control block. The port knows nothing of
// scheduling: the core parks and wakes threads through krn_Parker.
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <limits>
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

namespace {

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
                  std::atomic<std::uint32_t>::is_always_lock_free,
              "the futex word is the atomic's own storage");

long port_Futex(std::atomic<std::uint32_t>* word, int operation, std::uint32_t value) {
  return syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), operation | FUTEX_PRIVATE_FLAG,
                 value, nullptr, nullptr, 0);
}

}  // namespace

void krn_Parker::Wait(std::uint32_t ticket) {
  // Announce the sleep before the last look at the counter, and Wake counts
  // up before it looks for sleepers (both sequentially consistent): either
  // the waiter sees the new count or Wake sees the waiter. The futex itself
  // sleeps only while the counter still holds `ticket`.
  sleepers_.fetch_add(1, std::memory_order_seq_cst);
  while (seq_.load(std::memory_order_seq_cst) == ticket) {
    port_Futex(&seq_, FUTEX_WAIT, ticket);  // EINTR, EAGAIN: look again
  }
  sleepers_.fetch_sub(1, std::memory_order_relaxed);
}

void krn_Parker::Wake() {
  seq_.fetch_add(1, std::memory_order_seq_cst);
  if (sleepers_.load(std::memory_order_seq_cst) != 0) {
    port_Futex(&seq_, FUTEX_WAKE, std::numeric_limits<int>::max());
  }
}
