// Runs the whole program on input of any kind (keys, clicks, pastes) and
// holds it to the keys that mean the same: the same end, on the same screen.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "screen/keys.h"
#include "tumblix_run.h"

using Input = std::vector<InputEvent>;

inline Input In(const std::vector<KeyCode>& keys) { return Input(keys.begin(), keys.end()); }

inline Input operator+(Input a, const Input& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Outcome {
  int exitCode;
  ScriptedTerminal term;
};

inline void Run(const Input& input, Outcome& outcome) {
  outcome.term.AddInput(input);
  outcome.exitCode = RunProgram([&] { TumblixMain(outcome.term); });
}

// The input and the keys end the same way, on the same screen, with the
// cursor in the same place and shape.
inline void ExpectSame(const Input& input, const std::vector<KeyCode>& keys) {
  Outcome withInput, withKeys;
  Run(input, withInput);
  Run(In(keys), withKeys);
  EXPECT_EQ(withInput.exitCode, withKeys.exitCode);
  const ScreenBuffer& a = withInput.term.Last;
  const ScreenBuffer& b = withKeys.term.Last;
  for (int row = 1; row <= ScreenHeight; ++row) {
    EXPECT_EQ(RowText(a, row), RowText(b, row)) << "row " << row;
    for (int column = 1; column <= ScreenWidth; ++column)
      if (a.At(row, column).Attribute != b.At(row, column).Attribute) {
        ADD_FAILURE() << "attribute at " << row << "," << column;
        break;
      }
  }
  EXPECT_EQ(a.CursorRow, b.CursorRow);
  EXPECT_EQ(a.CursorColumn, b.CursorColumn);
  EXPECT_EQ(a.Shape, b.Shape);
}
