// Runs the whole program in-process on a scripted terminal, as the real
// program runs on a real one. The terminal keeps what the run showed (Frames,
// Last) for the test to look at.
#pragma once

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
