// The page's events by name, as the program's input: a key with its PC
// KeyCode and scan code as the terminal's decoder gives it for the same key,
// a click or a turn of the wheel at a cell, a paste with its text. No bytes
// and no timing: an Esc is an Esc at once.
#pragma once

#include <optional>
#include <string_view>

#include "screen/keys.h"

// The event the page names, or none for anything the program does not know
// (an Alt key, a character code page 437 lacks, a broken name).
std::optional<InputEvent> PageEvent(std::string_view event);
