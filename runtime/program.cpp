#include "runtime/program.h"

#include <cstdio>
#include <new>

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
    case 203: return "heap overflow";
    case 207: return "invalid floating-point operation";
    default: return "program fault";
  }
}

namespace {

// Runs part of the program; however it ends, the end state says how. Any
// other exception (the C++ library's own) is a run-time error too, so the
// exit hooks still run and the terminal is always handed back.
void RunPart(const std::function<void()>& part) {
  try {
    part();
  } catch (const ProgramEnd&) {
  } catch (const std::bad_alloc&) {
    ExitCode = 203;
    ErrorAddress = true;
  } catch (...) {
    ExitCode = 217;
    ErrorAddress = true;
  }
}

}  // namespace

int RunProgram(const std::function<void()>& body) {
  ExitCode = 0;
  ErrorAddress = false;
  RunPart(body);
  // Each hook is taken out of force before it runs; a hook that ends the
  // program itself only changes the end state, and the chain goes on.
  while (ExitHook hook = current_hook) {
    current_hook = nullptr;
    RunPart(hook);
  }
  HeapReleaseAll();
  if (ErrorAddress) {
    std::fprintf(stderr, "Run-time error %d: %s.\n", ExitCode, RunErrorText(ExitCode));
    std::fflush(stderr);
  }
  return ExitCode;
}
