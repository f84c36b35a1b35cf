#include "runtime/program.h"

#include <cstdio>

#include "runtime/heap.h"

int ExitCode = 0;
bool ErrorAddress = false;

namespace {
ExitHook current_hook = nullptr;
}

void Halt(int code) {
  ExitCode = code;
  ErrorAddress = false;
  throw ProgramEnd{};
}

void RunError(int code) {
  ExitCode = code;
  ErrorAddress = true;
  throw ProgramEnd{};
}

ExitHook InstallExitHook(ExitHook hook) {
  ExitHook previous = current_hook;
  current_hook = hook;
  return previous;
}

const char* RunErrorText(int code) {
  switch (code) {
    case 200: return "division by zero";
    case 205: return "floating-point overflow";
    case 207: return "invalid floating-point operation";
    default: return "program fault";
  }
}

int RunProgram(const std::function<void()>& body) {
  ExitCode = 0;
  ErrorAddress = false;
  try {
    body();
  } catch (const ProgramEnd&) {
  }
  // Each hook is taken out of force before it runs; a hook that ends the
  // program itself only changes the end state, and the chain goes on.
  while (ExitHook hook = current_hook) {
    current_hook = nullptr;
    try {
      hook();
    } catch (const ProgramEnd&) {
    }
  }
  HeapReleaseAll();
  if (ErrorAddress) {
    std::fprintf(stderr, "Run-time error %d: %s.\n", ExitCode, RunErrorText(ExitCode));
    std::fflush(stderr);
  }
  return ExitCode;
}
