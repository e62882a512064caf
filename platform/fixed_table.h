// Fixed tables whose length is checked at compile time: a list with too few or too many
// entries does not compile.
#pragma once
#include <array>
#include <cstddef>

// FixedTable<T, N>({a, b, ...}): exactly N entries, else a compile error.
template <typename T, std::size_t N, std::size_t M>
constexpr std::array<T, N> FixedTable(const T (&items)[M]) {
  static_assert(M == N, "the table must list exactly N entries");
  std::array<T, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = items[i];
  return out;
}

// Whether every name fits a fixed field of width bytes with its terminating zero.
template <std::size_t N>
constexpr bool NamesFit(const std::array<const char*, N>& names, std::size_t width) {
  for (const char* name : names) {
    std::size_t n = 0;
    while (name[n] != '\0') ++n;
    if (n + 1 > width) return false;
  }
  return true;
}
