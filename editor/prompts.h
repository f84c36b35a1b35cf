// Questions asked on one screen row: a number in a range, one key of a set,
// yes or no with a default.
#pragma once

#include <bitset>
#include <cstdint>

#include "editor/editor.h"
#include "runtime/shortstring.h"
#include "screen/screen.h"

inline constexpr char InvalidNumberText[] = "Invalid number. Press any key...";

using CharSet = std::bitset<256>;

// low = high = 0: no range check.
void EditLongInt(const ShortString& prompt, int row, int column, int width, Attr promptAttr,
                 Attr fieldAttr, std::int32_t low, std::int32_t high, bool& escaped,
                 std::int32_t& value);
// low = high = 0: the whole 16-bit range.
void EditInteger(const ShortString& prompt, int row, int column, int width, Attr promptAttr,
                 Attr fieldAttr, std::int16_t low, std::int16_t high, bool& escaped,
                 std::int16_t& value);
void PromptKey(const ShortString& prompt, int row, int column, Attr attr, const CharSet& allowed,
               std::uint8_t& key);
bool AskYesNo(const ShortString& question, int row, int column, Attr attr, char defaultAnswer);
