// The terminal of the tests: keys and mouse events come from a list, every frame the user
// could have seen is kept, delays move a virtual clock. A run that needs a
// key the list does not hold ends the program (code OutOfKeysExitCode) and
// says so in RanOutOfKeys, instead of waiting for ever.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "screen/terminal.h"

inline constexpr int OutOfKeysExitCode = -1;

class ScriptedTerminal : public Terminal {
 public:
  ScriptedTerminal() = default;
  explicit ScriptedTerminal(std::vector<KeyCode> keys) : keys_(keys.begin(), keys.end()) {}

  void AddKeys(const std::vector<KeyCode>& keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); }
  void AddInput(const std::vector<InputEvent>& input) { keys_.insert(keys_.end(), input.begin(), input.end()); }
  std::size_t KeysLeft() const { return keys_.size(); }

  InputEvent ReadInput(const ScreenBuffer& screen) override;
  bool TakeBreak() override;
  void Delay(const ScreenBuffer& screen, unsigned milliseconds, bool breakEnds) override;
  void Bell(const ScreenBuffer& screen) override;
  std::uint8_t LockFlags() override { return Locks; }
  bool HasColour() override { return Colour; }
  void Finish(const ScreenBuffer& screen, bool breakEnded) override;

  // Settings a test may change.
  std::uint8_t Locks = 0;
  bool Colour = true;

  // What the run did.
  std::vector<ScreenBuffer> Frames;  // one per key read, as the user saw it
  std::vector<unsigned> Delays;      // each DelayMs, in order
  unsigned long Clock = 0;           // virtual milliseconds
  int Bells = 0;
  bool RanOutOfKeys = false;
  bool Finished = false;
  bool BreakEnded = false;  // "^C" was printed at the end
  ScreenBuffer Last;        // the screen at the end

 private:
  std::deque<InputEvent> keys_;
};
