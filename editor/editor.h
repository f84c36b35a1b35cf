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
  bool EditIsField = true;  // off where the line is a message: a click or a paste there does nothing
  KeyMapFunction KeyMap = DefaultKeyMap;
  bool PromptEcho = true;
  bool PromptHideCursor = false;
};
extern EditorState Editor;

// The start values of the whole record.
void InitEditor();

// One edit between its keys. Positions count from 1; the cursor may stand
// one past the end of the text, and the field shows Width characters of it
// from Scroll + 1 on.
struct EditState {
  ShortString Start;  // the text as it came, cut to MaxLength
  ShortString Work;
  int MaxLength = 0;
  int Width = 0;
  int Cursor = 1;
  int Scroll = 0;
  bool Insert = true;
  bool FirstKey = true;
  bool Done = false;
  bool Escaped = false;
};

// An edit of text, with the options in force.
EditState StartEdit(const ShortString& text, int maxLength);
// What one command does to the edit; c is the character of CmdChar. The
// scroll follows the cursor.
void ApplyEditCommand(EditState& edit, EditCommand command, std::uint8_t c);

// The whole edit on the screen: a command for each key until Enter or Esc.
void EditLine(const ShortString& prompt, int row, int column, int maxLength, Attr promptAttr,
              Attr fieldAttr, Attr controlAttr, bool& escaped, ShortString& text);
