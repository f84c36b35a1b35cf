// The line editor: one line of text edited in a field behind a prompt.
#pragma once

#include <cstdint>

#include "runtime/shortstring.h"
#include "screen/screen.h"

using EditCommand = std::uint8_t;
enum : EditCommand {
  CmdNone = 0,
  CmdChar = 1,
  CmdLiteral = 2,
  CmdAccept = 3,
  CmdCancel = 4,
  CmdRestore = 5,
  CmdHome = 6,
  CmdEnd = 7,
  CmdLeft = 8,
  CmdRight = 9,
  CmdWordLeft = 10,
  CmdWordRight = 11,
  CmdBackspace = 12,
  CmdDelete = 13,
  CmdDeleteToEnd = 14,
  CmdDeleteToStart = 15,
  CmdDeleteLine = 16,
  CmdDeleteWord = 17,
  CmdToggleInsert = 18,
};

// Options, read afresh by every edit.
extern bool EditUpperCase;
extern bool EditCursorAtEnd;
extern bool EditTrimBlanks;
extern bool EditInsertMode;
extern std::uint8_t EditShowWidth;
extern bool EditFirstKeyClears;

// The replaceable key map; it may read further keys itself (after ^Q).
using KeyMapFunction = EditCommand (*)(KeyCode key);
extern KeyMapFunction KeyMap;
EditCommand DefaultKeyMap(KeyCode key);

// Start values of the options, of the prompts' options, and KeyMap.
void InitEditor();

void EditLine(const ShortString& prompt, int row, int column, int maxLength, Attr promptAttr,
              Attr fieldAttr, Attr controlAttr, bool& escaped, ShortString& text);
