// krn_fiber.cpp - user-space contexts on Boost.Context's fcontext layer.
//
// Every switch passes a Hop (the two contexts) to the context it jumps to;
// whoever arrives stores where the context it came from stopped, and tells
// AddressSanitizer that the switch is complete. The fiber that ends makes a
// last jump and never comes back; its stack is unmapped by its owner, on
// another context, when the fiber object goes.
#include "krn_fiber.h"

#include <sys/mman.h>
#include <unistd.h>

#include <boost/context/detail/fcontext.hpp>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#if KRN_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif
#if KRN_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace ctx = boost::context::detail;

namespace {

constexpr std::size_t kStackBytes = KRN_FIBER_STACK_BYTES;

}  // namespace

struct krn_Fiber::Token {};

struct krn_FiberAccess {
  struct Hop {
    krn_Fiber* from;
    krn_Fiber* to;
  };

  // The sanitizers' side of leaving `from` for `to`; `from` ends for good
  // when it has finished.
  static void Leave(krn_Fiber& from, krn_Fiber& to) {
#if KRN_ASAN
    __sanitizer_start_switch_fiber(from.finished_ ? nullptr : &from.fakeStack_, to.stackBottom_,
                                   to.stackBytes_);
#endif
#if KRN_TSAN
    __tsan_switch_to_fiber(to.tsanFiber_, 0);  // 0: the switch orders the two contexts
#endif
    (void)from;
    to.started_ = true;
  }

  // Runs first in the context `self` after every jump into it.
  static void Arrive(ctx::transfer_t transfer, krn_Fiber& self) {
    krn_Fiber& from = *static_cast<Hop*>(transfer.data)->from;
    from.context_ = transfer.fctx;
#if KRN_ASAN
    const void* bottom = nullptr;
    std::size_t bytes = 0;
    __sanitizer_finish_switch_fiber(self.fakeStack_, &bottom, &bytes);
    if (from.mapping_ == nullptr) {  // a host thread's own stack: learnt on its first switch
      from.stackBottom_ = bottom;
      from.stackBytes_ = bytes;
    }
#else
    (void)self;
#endif
  }

  // An exception that leaves a body ends the process, as on a host thread.
  [[noreturn]] static void Entry(ctx::transfer_t transfer) noexcept {
    krn_Fiber& self = *static_cast<Hop*>(transfer.data)->to;
    Arrive(transfer, self);
    krn_Fiber& next = self.body_();
    self.finished_ = true;
    Leave(self, next);
    Hop last{&self, &next};
    ctx::jump_fcontext(std::exchange(next.context_, nullptr), &last);
    std::abort();  // a finished fiber is never resumed
  }
};

std::unique_ptr<krn_Fiber> krn_Fiber::ForThisThread() {
  auto fiber = std::make_unique<krn_Fiber>(Token{});
  fiber->started_ = true;
#if KRN_TSAN
  fiber->tsanFiber_ = __tsan_get_current_fiber();
#endif
  return fiber;
}

std::unique_ptr<krn_Fiber> krn_Fiber::Create(Body body) {
  const std::size_t guard = KRN_FIBER_GUARD_BYTES;
  const std::size_t mapped = kStackBytes + guard;
  void* mapping = mmap(nullptr, mapped, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;
  if (mprotect(mapping, guard, PROT_NONE) != 0) {  // the guard: stacks grow down onto it
    munmap(mapping, mapped);
    return nullptr;
  }
  auto fiber = std::make_unique<krn_Fiber>(Token{});
  fiber->mapping_ = mapping;
  fiber->mappedBytes_ = mapped;
  fiber->stackBottom_ = static_cast<char*>(mapping) + guard;
  fiber->stackBytes_ = kStackBytes;
  fiber->body_ = std::move(body);
  fiber->context_ = ctx::make_fcontext(static_cast<char*>(mapping) + mapped, kStackBytes,
                                       &krn_FiberAccess::Entry);
#if KRN_TSAN
  fiber->tsanFiber_ = __tsan_create_fiber(0);
  fiber->ownsTsanFiber_ = true;
#endif
  return fiber;
}

krn_Fiber::~krn_Fiber() {
#if KRN_TSAN
  if (ownsTsanFiber_) __tsan_destroy_fiber(tsanFiber_);
#endif
  if (mapping_ != nullptr) {
#if KRN_ASAN
    // Frames abandoned on the stack leave poisoned shadow behind.
    __asan_unpoison_memory_region(stackBottom_, stackBytes_);
#endif
    munmap(mapping_, mappedBytes_);
  }
}

// Reads words of another context's stack, frames and red zones alike.
#if KRN_ASAN || KRN_TSAN
__attribute__((no_sanitize("address", "thread")))
#endif
std::size_t krn_Fiber::UsedStackBytes() const {
  // A fiber never switched to holds only its start record.
  if (mapping_ == nullptr || !started_) return 0;
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  auto* const bottom = static_cast<unsigned char*>(const_cast<void*>(stackBottom_));
  const std::size_t pages = stackBytes_ / page;
  std::vector<unsigned char> resident(pages);
  if (mincore(bottom, stackBytes_, resident.data()) != 0) return 0;
  // The stack grows down: the lowest page given holds the deepest frame,
  // and fresh pages are zero.
  std::size_t lowest = 0;
  while (lowest < pages && (resident[lowest] & 1u) == 0) ++lowest;
  if (lowest == pages) return 0;
  const auto* word = reinterpret_cast<const std::uint64_t*>(bottom + lowest * page);
  const auto* const pageEnd = reinterpret_cast<const std::uint64_t*>(bottom + (lowest + 1) * page);
  while (word < pageEnd && *word == 0) ++word;
  return static_cast<std::size_t>(bottom + stackBytes_ - reinterpret_cast<const unsigned char*>(word));
}

void krn_Fiber::Switch(krn_Fiber& from, krn_Fiber& to) {
  krn_FiberAccess::Leave(from, to);
  krn_FiberAccess::Hop hop{&from, &to};
  const ctx::transfer_t transfer = ctx::jump_fcontext(std::exchange(to.context_, nullptr), &hop);
  krn_FiberAccess::Arrive(transfer, from);
}
