// Runs the whole program in-process on a scripted terminal, as the real
// program runs on a real one. The terminal keeps what the run showed (Frames,
// Last) for the test to look at.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/program.h"
#include "screen/scripted.h"
#include "scripted_run.h"
#include "worksheet/tumblix.h"

// Feeds keys to term, runs the program and returns its exit code
// (OutOfKeysExitCode when the keys ran out first).
inline int RunTumblix(ScriptedTerminal& term, const std::vector<KeyCode>& keys) {
  term.AddKeys(keys);
  return RunProgram([&] { TumblixMain(term); });
}

struct CommandRun {
  int ExitCode = 0;
  std::string Out;  // what the program printed on standard output
  std::string Err;  // and on standard error, the run-time error report aside
  bool TerminalAsked = false;
  bool Mouse = false;  // what the terminal was asked for
};

// The program from its command line on term, with the keys term holds.
inline CommandRun RunTumblixCommand(const std::vector<std::string_view>& args, ScriptedTerminal& term) {
  CommandRun run;
  run.ExitCode = TumblixCommand(args, run.Out, run.Err, [&](bool mouse) -> Terminal* {
    run.TerminalAsked = true;
    run.Mouse = mouse;
    return &term;
  });
  return run;
}
