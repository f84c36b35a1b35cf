// What the fuzz targets share: running code the way the program runs it, and
// a check that stops the fuzzer with the failed condition.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "runtime/number.h"
#include "runtime/program.h"
#include "runtime/shortstring.h"

#define FUZZ_CHECK(condition)                                                      \
  do {                                                                             \
    if (!(condition)) {                                                            \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                \
    }                                                                              \
  } while (0)

// Runs body inside RunProgram, so that a run-time error is one more way for
// the input to end. The exit hook drops the error report: thousands of runs a
// second would otherwise bury the fuzzer's own output.
template <class Body>
int RunQuietly(Body body) {
  return RunProgram([&] {
    InstallExitHook([] { Runtime.ErrorAddress = false; });
    body();
  });
}

inline ShortString Text(const std::uint8_t* data, std::size_t size) {
  return ShortString(std::string_view(reinterpret_cast<const char*>(data), size));
}

// A value a Number may hold: finite, within range, never a negative zero.
inline bool IsNumber(Number value) {
  if (value == 0.0) return !std::signbit(value);
  return std::fabs(value) >= MinNumber && std::fabs(value) <= MaxNumber;
}
