// Counts the bytes held through operator new, for tests that bound what a reader allocates.
// Replaces the global operator new and delete: include it in exactly one file of a test
// program (each test program is one file).
#pragma once
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace harness {

inline std::atomic<size_t> gHeldBytes{0};
inline std::atomic<size_t> gPeakBytes{0};
inline std::atomic<size_t> gAllocatedBytes{0};  // every allocation, freed or not

// The most bytes held at once while fn ran, above what was held before it.
template <typename Fn>
size_t PeakBytesDuring(Fn fn) {
  const size_t before = gHeldBytes.load();
  gPeakBytes = before;
  fn();
  return gPeakBytes.load() - before;
}

// The bytes fn allocated in all, freed or not: a measure of the work of a reader that parses
// the same data again and again.
template <typename Fn>
size_t AllocatedBytesDuring(Fn fn) {
  const size_t before = gAllocatedBytes.load();
  fn();
  return gAllocatedBytes.load() - before;
}

}  // namespace harness

// Every plain, array and non-throwing form is replaced, so that no allocation of one kind
// (a sanitizer's own) is freed by the other. Aligned forms are left whole to the library.
namespace harness {
inline void* CountedAlloc(size_t n) noexcept {
  void* p = std::malloc(n ? n : 1);
  if (!p) return nullptr;
  const size_t size = malloc_usable_size(p);
  gAllocatedBytes += size;
  const size_t held = gHeldBytes += size;
  size_t peak = gPeakBytes.load();
  while (held > peak && !gPeakBytes.compare_exchange_weak(peak, held)) {
  }
  return p;
}
}  // namespace harness

void* operator new(size_t n) {
  void* p = harness::CountedAlloc(n);
  if (!p) throw std::bad_alloc();
  return p;
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return harness::CountedAlloc(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return harness::CountedAlloc(n); }
// The pointer came from std::malloc in operator new above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  if (!p) return;
  harness::gHeldBytes -= malloc_usable_size(p);
  std::free(p);
}
#pragma GCC diagnostic pop
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }
