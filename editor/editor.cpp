/*
 * Runs a one-line text edit: each pass of EditLine draws the field, reads one event and turns a
 * key into a command through Editor.KeyMap. ApplyEditCommand then changes the text, cursor and
 * scroll held in an EditState, and draws nothing itself. Clicks and pastes go to the same
 * EditState by ClickEdit and TypePasted. The options come from the shared Editor record, so they
 * must be set before the edit starts. The caller's text is written once, after the loop, whether
 * the edit was accepted or cancelled.
 */
#include "editor/editor.h"

#include <algorithm>
#include <string_view>

#include "editor/prompts.h"
#include "runtime/scoped.h"
#include "screen/keys.h"
#include "textfmt/textfmt.h"

EditorState Editor;

namespace {

constexpr std::uint8_t kBlank = ' ';

// A key as EditLine reads it: with EditUpperCase the character becomes upper
// case before anything looks at it.
KeyCode EditKey(KeyCode key) {
  // The high byte is kept, so the key map can still tell keys apart by it after the character has
  // changed.
  if (Editor.EditUpperCase) key = static_cast<KeyCode>((key & 0xFF00) | UpCase(KeyChar(key)));
  return key;
}

// The second key of a ^Q pair: only its character counts, in either case.
EditCommand QuickCommand(std::uint8_t c) {
  switch (UpCase(c)) {
    case 'L': case CtrlChar('L'): return CmdRestore;
    case 'S': case CtrlChar('S'): return CmdHome;
    case 'D': case CtrlChar('D'): return CmdEnd;
    case 'Y': case CtrlChar('Y'): return CmdDeleteToEnd;
    default: return CmdNone;
  }
}

void ShowCursorShape(bool insert) {
  if (insert) CursorInsert();
  else CursorNormal();
}

// The w cells of the field from the text's position scroll + 1 on; control
// characters are shown 64 higher in their own attribute so they stay visible.
void DrawField(const ShortString& text, int row, int fieldStart, int w, int scroll, Attr fieldAttr,
               Attr controlAttr) {
  for (int i = 0; i < w; ++i) {
    std::size_t pos = static_cast<std::size_t>(scroll + i + 1);
    // Past the end of the text blanks are drawn, which wipes characters left on the screen by an
    // earlier, longer text.
    std::uint8_t c = pos <= text.Length() ? text.At(pos) : kBlank;
    Attr attr = fieldAttr;
    if (c < 32) {
      // For example character 1 is shown as 65, "A".
      c = static_cast<std::uint8_t>(c + 64);
      attr = controlAttr;
    }
    WriteText(CharText(c), row, fieldStart + i, attr);
  }
}

// Keeps the cursor inside the field or in the one column right of it.
void AdjustScroll(int cursor, int w, int& scroll) {
  // With w = 10 and scroll = 0, cursor 11 still stands in the column right of the field; cursor 12
  // makes scroll 1 and stands there again. Going left, cursor 3 under scroll 5 makes scroll 2, the
  // first cell of the field.
  if (cursor > scroll + w + 1) scroll = cursor - w - 1;
  else if (cursor < scroll + 1) scroll = cursor - 1;
}

int CursorAtStart(const EditState& edit) {
  return Editor.EditCursorAtEnd ? static_cast<int>(edit.Work.Length()) + 1 : 1;
}

// A click offset columns into the field puts the cursor on the character
// shown there, through the scroll, or after the end of the text when past
// it. Like every move of the cursor, it ends the first key's chance.
void ClickEdit(EditState& edit, int offset) {
  // With Scroll 5 and Width 10, offset 3 gives cursor 9; if the text has 6 characters, the cursor
  // becomes 7, just after its end. An offset beyond Width counts as Width.
  edit.Cursor = std::min(edit.Scroll + std::min(offset, edit.Width) + 1, static_cast<int>(edit.Work.Length()) + 1);
  edit.FirstKey = false;
  AdjustScroll(edit.Cursor, edit.Width, edit.Scroll);
}

// A paste types its first line as its keys would, but no control
// character: a paste gives no commands.
void TypePasted(EditState& edit, std::string_view text) {
  // Without a line break the search gives npos, and substr then takes the whole text.
  for (char pasted : text.substr(0, text.find_first_of("\r\n"))) {
    const auto c = static_cast<std::uint8_t>(pasted);
    if (c < ' ' || c == CharDel) continue;
    const KeyCode key = EditKey(CharKey(c));
    // Going through the key map and the command keeps the rules of typing: the length limit,
    // insert or overwrite, and the first character clearing the old text.
    ApplyEditCommand(edit, Editor.KeyMap(key), KeyChar(key));
  }
}

}  // namespace

EditCommand DefaultKeyMap(KeyCode key) {
  std::uint8_t c = KeyChar(key);
  // Character 0 marks a key that has no character, so its scan code decides.
  if (c == 0) {
    switch (KeyScan(key)) {
      case KeyScan(KeyBreak): return CmdCancel;
      case ScanHome: return CmdHome;
      case ScanEnd: return CmdEnd;
      case ScanLeft: return CmdLeft;
      case ScanRight: return CmdRight;
      case ScanCtrlLeft: return CmdWordLeft;
      case ScanCtrlRight: return CmdWordRight;
      case ScanDel: return CmdDelete;
      case ScanCtrlEnd: return CmdDeleteToEnd;
      case ScanCtrlHome: return CmdDeleteToStart;
      case ScanIns: return CmdToggleInsert;
      default: return CmdNone;
    }
  }
  if (c >= ' ' && c != CharDel) return CmdChar;
  switch (c) {
    case CtrlChar('P'): return CmdLiteral;
    case CharEnter: return CmdAccept;
    case CharEsc: return CmdCancel;
    case CtrlChar('R'): return CmdRestore;
    // Waits for a second key inside the map, so a call of this function can block.
    case CtrlChar('Q'): return QuickCommand(KeyChar(ReadKeyStroke()));
    case CtrlChar('S'): return CmdLeft;
    case CtrlChar('D'): return CmdRight;
    case CtrlChar('A'): return CmdWordLeft;
    case CtrlChar('F'): return CmdWordRight;
    case CharBackspace: case CharDel: return CmdBackspace;
    case CtrlChar('G'): return CmdDelete;
    case CtrlChar('Y'): case CtrlChar('X'): return CmdDeleteLine;
    case CtrlChar('T'): return CmdDeleteWord;
    default: return CmdNone;
  }
}

// This also puts DefaultKeyMap back, so a key map of the caller's own must be set afterwards.
void InitEditor() { Editor = EditorState{}; }

EditState StartEdit(const ShortString& text, int maxLength) {
  EditState edit;
  // A negative length becomes 0, a field that takes no characters.
  edit.MaxLength = std::clamp(maxLength, 0, 255);
  // EditShowWidth 10 with MaxLength 40 shows 10 cells that scroll; 0, or 50 with MaxLength 40,
  // shows all 40.
  edit.Width = Editor.EditShowWidth != 0 && Editor.EditShowWidth < edit.MaxLength ? Editor.EditShowWidth
                                                                                  : edit.MaxLength;
  edit.Start = text;
  edit.Start.Truncate(static_cast<std::size_t>(edit.MaxLength));
  edit.Work = edit.Start;
  // Work must be filled first, since its length gives the cursor's place at the end.
  edit.Cursor = CursorAtStart(edit);
  edit.Insert = Editor.EditInsertMode;
  return edit;
}

void ApplyEditCommand(EditState& edit, EditCommand command, std::uint8_t c) {
  ShortString& work = edit.Work;
  int& cursor = edit.Cursor;
  // Whatever the first command is, it uses up the chance to clear. Over "12" with the cursor at 1
  // in insert mode, typing 5 at once leaves "5", but Left and then 5 gives "512".
  if (edit.FirstKey) {
    edit.FirstKey = false;
    if (Editor.EditFirstKeyClears && command == CmdChar) {
      work.Clear();
      cursor = 1;
    }
  }

  // Taken after the clearing above and not updated by the cases below, which rely on the length
  // before their own change.
  const int length = static_cast<int>(work.Length());
  auto charAt = [&](int pos) { return work.At(static_cast<std::size_t>(pos)); };
  switch (command) {
    case CmdChar:
      // A full field drops the character and leaves the cursor: overwriting stops at MaxLength +
      // 1, inserting as soon as the text has MaxLength characters.
      if (!edit.Insert && cursor <= edit.MaxLength) {
        if (cursor <= length) work.SetAt(static_cast<std::size_t>(cursor), c);
        else work.Append(c);
        ++cursor;
      } else if (edit.Insert && length < edit.MaxLength) {
        work.Insert(CharText(c).View(), static_cast<std::size_t>(cursor));
        ++cursor;
      }
      break;
    case CmdAccept:
      edit.Done = true;
      break;
    case CmdCancel:
      work = edit.Start;
      cursor = CursorAtStart(edit);
      edit.Escaped = true;
      edit.Done = true;
      break;
    case CmdRestore:
      work = edit.Start;
      cursor = CursorAtStart(edit);
      break;
    case CmdHome:
      cursor = 1;
      break;
    case CmdEnd:
      cursor = length + 1;
      break;
    case CmdLeft:
      if (cursor > 1) --cursor;
      break;
    case CmdRight:
      if (cursor <= length) ++cursor;
      break;
    case CmdWordLeft:
      if (cursor > 1) {
        // Skips blanks leftwards, then the word: in "ab cd" cursor 6 goes to 4, and 4 goes to 1.
        int p = cursor - 1;
        while (p >= 1 && (p > length || charAt(p) == kBlank)) --p;
        while (p >= 1 && charAt(p) != kBlank) --p;
        cursor = p + 1;
      }
      break;
    case CmdWordRight:
      if (cursor <= length) {
        // Skips the rest of the word, then the blanks: in "ab  cd" cursor 1 goes to 5. From the
        // last word it goes to one past the end.
        int p = cursor + 1;
        while (p <= length && charAt(p) != kBlank) ++p;
        while (p <= length && charAt(p) == kBlank) ++p;
        cursor = p;
      }
      break;
    case CmdBackspace:
      if (cursor > 1) {
        // With Width 5, Scroll 5 and cursor 11 after 10 characters, the text shrinks to 9 and the
        // cursor to 10; Scroll drops to 4, so the cursor stays 5 columns into the field.
        --cursor;
        work.Delete(static_cast<std::size_t>(cursor), 1);
        // The text slides right under a cursor that keeps its column.
        if (edit.Scroll > 0 && edit.Scroll + edit.Width >= static_cast<int>(work.Length())) --edit.Scroll;
      }
      break;
    case CmdDelete:
      if (cursor <= length) work.Delete(static_cast<std::size_t>(cursor), 1);
      break;
    case CmdDeleteToEnd:
      work.Truncate(static_cast<std::size_t>(cursor - 1));
      break;
    case CmdDeleteToStart:
      work.Delete(1, static_cast<std::size_t>(cursor - 1));
      cursor = 1;
      break;
    case CmdDeleteLine:
      work.Clear();
      cursor = 1;
      break;
    case CmdDeleteWord:
      if (cursor <= length) {
        // On a word this removes the word and the blanks after it, so "ab  cd" at cursor 1 becomes
        // "cd"; on a blank it removes just the blanks up to the next word.
        int q = cursor;
        if (charAt(q) != kBlank)
          while (q <= length && charAt(q) != kBlank) ++q;
        while (q <= length && charAt(q) == kBlank) ++q;
        work.Delete(static_cast<std::size_t>(cursor), static_cast<std::size_t>(q - cursor));
      }
      break;
    case CmdToggleInsert:
      edit.Insert = !edit.Insert;
      break;
    // CmdLiteral ends here without effect, because EditLine has to read the next key and send it
    // as CmdChar.
    default:
      break;
  }
  cursor = std::min(cursor, edit.MaxLength + 1);
  AdjustScroll(cursor, edit.Width, edit.Scroll);
}

void EditLine(const ShortString& prompt, int row, int column, int maxLength, Attr promptAttr,
              Attr fieldAttr, Attr controlAttr, bool& escaped, ShortString& text) {
  const int fieldStart = column + static_cast<int>(prompt.Length());
  int savedPosition = 0;
  int savedShape = 0;
  SaveCursor(savedPosition, savedShape);
  ScopedValue breakCheck(Display.BreakCheck, false);  // Ctrl-Break cancels the edit instead of ending the program

  escaped = false;
  WriteText(prompt, row, column, promptAttr);
  EditState edit = StartEdit(text, maxLength);
  // StartEdit leaves Scroll at 0, so a cursor starting at the end of a long text needs this before
  // the first drawing.
  AdjustScroll(edit.Cursor, edit.Width, edit.Scroll);
  while (!edit.Done) {
    ShowCursorShape(edit.Insert);
    DrawField(edit.Work, row, fieldStart, edit.Width, edit.Scroll, fieldAttr, controlAttr);
    // With fieldStart 10, cursor 8 and scroll 5 the column is 12.
    SetCursorPos(fieldStart + edit.Cursor - 1 - edit.Scroll, row);

    InputEvent event = ReadInput();
    if (event.Pasted) {
      if (Editor.EditIsField) TypePasted(edit, event.Text);
      continue;
    }
    if (event.Mouse) {
      const MouseEvent& mouse = *event.Mouse;
      // No right limit is tested here, as ClickEdit brings a click beyond the field back to its
      // end.
      if (Editor.EditIsField && mouse.Action == MouseAction::Click && mouse.Row == row &&
          mouse.Column >= fieldStart)
        ClickEdit(edit, mouse.Column - fieldStart);
      continue;
    }
    KeyCode key = EditKey(event.Key);
    EditCommand command = Editor.KeyMap(key);
    if (command == CmdLiteral) {
      if (controlAttr == fieldAttr) {
        command = CmdNone;  // a control character could not be told from the text
      } else {
        CursorBlock();
        // This key skips the key map, so Enter or Esc goes into the text as a character instead of
        // ending the edit.
        key = EditKey(ReadKeyStroke());
        command = CmdChar;
        ShowCursorShape(edit.Insert);
      }
    }
    ApplyEditCommand(edit, command, KeyChar(key));
  }
  // The loop draws before it reads, so the last command's change, such as the text restored by a
  // cancel, shows only through this drawing. It comes before the trimming, so the screen keeps the
  // blanks.
  DrawField(edit.Work, row, fieldStart, edit.Width, edit.Scroll, fieldAttr, controlAttr);

  ShortString& work = edit.Work;
  // A cancelled text is trimmed as well, so it can differ from the text passed in; one of blanks
  // alone ends up empty.
  if (Editor.EditTrimBlanks) {
    while (!work.Empty() && work.First() == kBlank) work.Delete(1, 1);
    while (!work.Empty() && work.Last() == kBlank) work.Truncate(work.Length() - 1);
  }
  escaped = edit.Escaped;
  text = work;
  RestoreCursor(savedPosition, savedShape);
}
