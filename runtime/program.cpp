#include "runtime/program.h"

#include <cstdio>
#include <new>

#include "runtime/heap.h"

RuntimeState Runtime;

void Halt(int code) {
  Runtime.ExitCode = code;
  Runtime.ErrorAddress = false;
  throw ProgramEnd{};
}

void RunError(int code) {
  Runtime.ExitCode = code;
  Runtime.ErrorAddress = true;
  throw ProgramEnd{};
}

int CatchRunError(const std::function<void()>& part) {
  const int savedCode = Runtime.ExitCode;
  try {
    part();
  } catch (const ProgramEnd&) {
    if (!Runtime.ErrorAddress) throw;
    int code = Runtime.ExitCode;
    Runtime.ExitCode = savedCode;
    Runtime.ErrorAddress = false;
    return code;
  }
  return 0;
}

ExitHook InstallExitHook(ExitHook hook) {
  ExitHook previous = Runtime.CurrentHook;
  Runtime.CurrentHook = hook;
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
    Runtime.ExitCode = 203;
    Runtime.ErrorAddress = true;
  } catch (...) {
    Runtime.ExitCode = 217;
    Runtime.ErrorAddress = true;
  }
}

}  // namespace

int RunProgram(const std::function<void()>& body) {
  Runtime.ExitCode = 0;
  Runtime.ErrorAddress = false;
  RunPart(body);
  // Each hook is taken out of force before it runs; a hook that ends the
  // program itself only changes the end state, and the chain goes on.
  while (ExitHook hook = Runtime.CurrentHook) {
    Runtime.CurrentHook = nullptr;
    RunPart(hook);
  }
  HeapReleaseAll();
  if (Runtime.ErrorAddress) {
    std::fprintf(stderr, "Run-time error %d: %s.\n", Runtime.ExitCode, RunErrorText(Runtime.ExitCode));
    std::fflush(stderr);
  }
  return Runtime.ExitCode;
}
