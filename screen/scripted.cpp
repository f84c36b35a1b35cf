#include "screen/scripted.h"

#include "runtime/program.h"

KeyCode ScriptedTerminal::ReadKey(const ScreenBuffer& screen) {
  Frames.push_back(screen);
  if (keys_.empty()) {
    RanOutOfKeys = true;
    Halt(OutOfKeysExitCode);
  }
  KeyCode key = keys_.front();
  keys_.pop_front();
  return key;
}

bool ScriptedTerminal::TakeBreak() {
  if (keys_.empty() || keys_.front() != 0) return false;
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
