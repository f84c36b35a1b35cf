/*
 * Plays the user by taking events off the front of one queue, which key reads and break checks
 * share, while delays, bells and the end are only recorded.
 */
#include "screen/scripted.h"

#include "runtime/program.h"
#include "screen/keys.h"

InputEvent ScriptedTerminal::ReadInput(const ScreenBuffer& screen) {
  // Kept before the key check, so a run that halts still leaves its last frame.
  Frames.push_back(screen);
  if (keys_.empty()) {
    RanOutOfKeys = true;
    Halt(OutOfKeysExitCode);
  }
  InputEvent event = keys_.front();
  keys_.pop_front();
  return event;
}

bool ScriptedTerminal::TakeBreak() {
  if (keys_.empty() || !(keys_.front() == KeyBreak)) return false;
  keys_.pop_front();
  return true;
}

void ScriptedTerminal::Delay(const ScreenBuffer&, unsigned milliseconds, bool) {
  Delays.push_back(milliseconds);
  Clock += milliseconds;
}

void ScriptedTerminal::Bell(const ScreenBuffer&) { ++Bells; }

void ScriptedTerminal::Finish(const ScreenBuffer& screen, bool breakEnded) {
  Last = screen;
  Finished = true;
  BreakEnded = breakEnded;
}
