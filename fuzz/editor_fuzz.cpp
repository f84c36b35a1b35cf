// EditLine on the scripted terminal with any options, field and keys, run
// the way the program runs it. A script that runs out of keys ends the run
// like any other end of the program.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "editor/editor.h"
#include "fuzz_support.h"
#include "screen/scripted.h"

namespace {

ShortString AnyText(FuzzedDataProvider& input) {
  return ShortString(input.ConsumeBytesAsString(input.ConsumeIntegral<std::uint8_t>()));
}

ShortString Trimmed(ShortString s) {
  while (!s.Empty() && s.First() == ' ') s.Delete(1, 1);
  while (!s.Empty() && s.Last() == ' ') s.Truncate(s.Length() - 1);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  ScriptedTerminal term;
  RunQuietly([&] {
    InitScreen(term);
    InitEditor();
    Editor.EditUpperCase = input.ConsumeBool();
    Editor.EditCursorAtEnd = input.ConsumeBool();
    Editor.EditTrimBlanks = input.ConsumeBool();
    Editor.EditInsertMode = input.ConsumeBool();
    Editor.EditFirstKeyClears = input.ConsumeBool();
    Editor.EditShowWidth = input.ConsumeIntegral<std::uint8_t>();
    // Off the screen on every side, but not so far that positions overflow.
    const int row = input.ConsumeIntegralInRange(-30, 60);
    const int column = input.ConsumeIntegralInRange(-300, 300);
    const int maxLength = input.ConsumeIntegralInRange(-5, 300);
    const Attr promptAttr = input.ConsumeIntegral<Attr>();
    const Attr fieldAttr = input.ConsumeIntegral<Attr>();
    const Attr controlAttr = input.ConsumeBool() ? fieldAttr : input.ConsumeIntegral<Attr>();
    const ShortString prompt = AnyText(input);
    const ShortString start = AnyText(input);
    std::vector<KeyCode> keys;
    while (input.remaining_bytes() > 0) keys.push_back(input.ConsumeIntegral<KeyCode>());
    term.AddKeys(keys);

    bool escaped = false;
    ShortString text = start;
    EditLine(prompt, row, column, maxLength, promptAttr, fieldAttr, controlAttr, escaped, text);

    const int limit = std::clamp(maxLength, 0, 255);
    FUZZ_CHECK(static_cast<int>(text.Length()) <= limit);
    if (Editor.EditTrimBlanks) FUZZ_CHECK(text == Trimmed(text));
    if (escaped) {
      ShortString kept = start;
      kept.Truncate(static_cast<std::size_t>(limit));
      FUZZ_CHECK(text == (Editor.EditTrimBlanks ? Trimmed(kept) : kept));
    }
  });
  return 0;
}
