// krn_fiber.h - user-space contexts: the stacks kernel threads run on.
//
// A fiber is a context with a mapped stack of its own and a guard
// below it, so that host code that overflows stops at once. A switch
// between two fibers of one host thread is a user-space jump (Boost.Context's
// fcontext layer): no system call, no host scheduler. AddressSanitizer and
// ThreadSanitizer are told of every switch, so they follow each stack and
// see the switch as a hand-over between the two contexts.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

// Which sanitizer the build runs under (GCC's and Clang's spellings).
#if defined(__SANITIZE_ADDRESS__)
#define KRN_ASAN 1
#endif
#if defined(__SANITIZE_THREAD__)
#define KRN_TSAN 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KRN_ASAN 1
#endif
#if __has_feature(thread_sanitizer)
#define KRN_TSAN 1
#endif
#endif

// The usable host stack of every kernel thread's fiber and of the
// processor's host thread, which runs the virtual clock's driver and its
// callbacks. Host code, and the sanitizers above all, need far more stack
// than the firmware's stack blocks; the pages are taken only when touched.
#if KRN_ASAN || KRN_TSAN
inline constexpr std::size_t KRN_FIBER_STACK_BYTES = std::size_t{16} << 20;
#else
inline constexpr std::size_t KRN_FIBER_STACK_BYTES = std::size_t{4} << 20;
#endif

// The inaccessible stretch below each fiber's stack. Larger than a page:
// a frame of host code may reach more than a page below the last one it
// touched (a large local array), and must still land on it.
inline constexpr std::size_t KRN_FIBER_GUARD_BYTES = std::size_t{64} << 10;

class krn_Fiber {
 public:
  // What a new fiber runs; it returns the context to switch to when it ends.
  using Body = std::function<krn_Fiber&()>;

  // The context the calling host thread runs in now (its own stack).
  static std::unique_ptr<krn_Fiber> ForThisThread();
  // A fiber that starts `body` at its first switch; null when the host
  // gives no memory for its stack.
  static std::unique_ptr<krn_Fiber> Create(Body body);

  struct Token;  // only this file's factories make fibers
  explicit krn_Fiber(const Token&) {}
  ~krn_Fiber();
  krn_Fiber(const krn_Fiber&) = delete;
  krn_Fiber& operator=(const krn_Fiber&) = delete;

  // The deepest extent of its stack touched so far, in bytes from the top
  // (0 for a host thread's own): the lowest page the host has given it,
  // from its first word that is no longer zero. Commits no page.
  std::size_t UsedStackBytes() const;

  // Whether it was ever switched to, and whether its body has returned.
  bool Started() const { return started_; }
  bool Finished() const { return finished_; }

  // Leaves `from`, the running context of the calling host thread, for
  // `to`; returns once another context switches back to `from`.
  static void Switch(krn_Fiber& from, krn_Fiber& to);

 private:
  friend struct krn_FiberAccess;

  void* context_ = nullptr;  // where it resumes while suspended
  void* mapping_ = nullptr;  // the mapped stack with its guard (null: a host thread's own)
  std::size_t mappedBytes_ = 0;
  const void* stackBottom_ = nullptr;  // usable stack, for the sanitizers
  std::size_t stackBytes_ = 0;
  void* fakeStack_ = nullptr;  // AddressSanitizer's saved state of this context
  void* tsanFiber_ = nullptr;
  bool ownsTsanFiber_ = false;
  bool started_ = false;
  bool finished_ = false;
  Body body_;
};
