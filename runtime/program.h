// How the program ends. Halt and RunError unwind to RunProgram (the one place
// that catches ProgramEnd), which runs the exit-hook chain, releases the heap,
// prints the run-time error report and returns the exit code. Everything
// works in-process, so a test can run the program again and again.
#pragma once

#include <functional>

#include "runtime/heap.h"

using ExitHook = void (*)();

// Everything the run-time support keeps. ExitCode and ErrorAddress are the
// end state that exit hooks may read and change: the exit code (the run-time
// error's number after a run-time error) and whether the end was a run-time
// error at a code address, which makes RunProgram print the report.
struct RuntimeState {
  int ExitCode = 0;
  bool ErrorAddress = false;
  ExitHook CurrentHook = nullptr;
  HeapState Heap{};
};
extern RuntimeState Runtime;

// Thrown by Halt and RunError; caught only by RunProgram and CatchRunError.
struct ProgramEnd {};

[[noreturn]] void Halt(int code);
[[noreturn]] void RunError(int code);

// Runs part; a run-time error in it ends only the part. Hands back the
// error's number (0 when part ran to its end), the end state as it was
// before. Every other end of the program, Halt among them, goes on.
int CatchRunError(const std::function<void()>& part);

// Makes hook the current exit hook and hands back the one it replaces. A hook
// that replaced another puts it back in force, so the earlier ones run after.
ExitHook InstallExitHook(ExitHook hook);

// Runs body as the whole program and returns its exit code. A body that
// returns ends as Halt(0) does.
int RunProgram(const std::function<void()>& body);

// The one line RunProgram prints on standard error after a run-time error.
const char* RunErrorText(int code);
