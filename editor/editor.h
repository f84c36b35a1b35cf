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

// The replaceable key map; it may read further keys itself (after ^Q).
using KeyMapFunction = EditCommand (*)(KeyCode key);
EditCommand DefaultKeyMap(KeyCode key);

// The options of the editor and of the prompts, read afresh by every edit
// and every question, and the key map.
struct EditorState {
  bool EditUpperCase = false;
  bool EditCursorAtEnd = false;
  bool EditTrimBlanks = true;
  bool EditInsertMode = true;
  std::uint8_t EditShowWidth = 0;
  bool EditFirstKeyClears = true;
  KeyMapFunction KeyMap = DefaultKeyMap;
  bool PromptEcho = true;
  bool PromptHideCursor = false;
};
extern EditorState Editor;

// The start values of the whole record.
void InitEditor();

void EditLine(const ShortString& prompt, int row, int column, int maxLength, Attr promptAttr,
              Attr fieldAttr, Attr controlAttr, bool& escaped, ShortString& text);
