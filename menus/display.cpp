#include <algorithm>
#include <optional>

#include "menus/menus.h"
#include "screen/keys.h"
#include "textfmt/textfmt.h"

namespace {

// Colours by their place in the ColourSet.
enum : std::size_t { FrameColour, HeaderColour, BodyColour, SelectedColour, LetterColour, HelpColour };

// A key, or a click in mouse; the wheel turns as Up and Down.
MenuKey ReadMenuKey(std::optional<MouseEvent>& mouse) {
  MenuKey key = ReadCharOrMouse(mouse);
  if (mouse && mouse->Action != MouseAction::Click) {
    key = mouse->Action == MouseAction::WheelUp ? MenuUp : MenuDown;
    mouse.reset();
  } else if (!mouse && key == 0) {
    key = ExtendedMenuKey(ReadChar());
  }
  return key;
}

// The Orientation of the pane the current one was opened from; -1 on the top pane.
int ParentOrientation(const Menu& menu) {
  const PaneStackNode* below = menu.PaneStack->Below;
  return below != nullptr ? below->Pane->Orientation : -1;
}

void FillArea(int left, int top, int right, int bottom, Attr attr) {
  ShortString blanks = PadRight("", right - left + 1);
  for (int row = top; row <= bottom; ++row) WriteText(blanks, row, left, attr);
}

// Where an entry stands: its text as drawn, from column on row, with its
// select letter at place k of the text; it is not drawn below the box.
struct EntryPlace {
  ShortString text;
  int row, column, k;
};

EntryPlace PlaceEntry(const Menu& menu, const MenuPane& pane, const MenuEntry& entry) {
  ShortString text = FetchString(entry.Name);
  int row = pane.Top + entry.Position;
  int column = pane.Left;
  int k = entry.LetterPos;
  if (pane.Orientation != 0) {
    row = pane.Top + (pane.Frameless ? 0 : 1);
    column = pane.Left + entry.Position;
  } else if (!pane.Frameless) {
    text = PadRight(" " + text, pane.Right - pane.Left - 1);
    column = pane.Left + 1;
    k = entry.LetterPos + 1;
  } else {
    text = PadRight(text, pane.Right - pane.Left + 1);
  }
  // Nothing is drawn outside the box, as only the box is saved. Its bottom
  // and right edges never pass the screen's.
  if (row > pane.Bottom) return {text, row, column, k};
  if (menu.TextHook != nullptr) text = menu.TextHook(text, entry.Code);
  text.Truncate(static_cast<std::size_t>(std::max(0, pane.Right - column + 1)));
  return {text, row, column, k};
}

void DrawEntry(const Menu& menu, const MenuPane& pane, const MenuEntry* entry) {
  if (entry == nullptr) return;
  EntryPlace place = PlaceEntry(menu, pane, *entry);
  if (place.row > pane.Bottom) return;
  const ShortString& text = place.text;
  const int row = place.row, column = place.column, k = place.k;

  const ColourSet& colours = pane.Colours;
  if (entry == pane.CurrentEntry) {
    WriteText(text, row, column, colours[SelectedColour]);
    SetCursorPos(column, row);
    if (pane.HelpRow != 0) {
      ShortString help = PadRight(FetchString(entry->Help), ScreenWidth);
      help.Truncate(ScreenWidth);  // the rest of a longer one would run on into the next row
      WriteText(help, pane.HelpRow, 1, colours[HelpColour]);
    }
  } else if (entry->LetterPos == 0) {
    WriteText(text, row, column, colours[BodyColour]);
  } else {
    // A letter past the end of the text as drawn is simply not marked.
    WriteText(text.Copy(1, k - 1), row, column, colours[BodyColour]);
    WriteText(text.Copy(k, 1), row, column + k - 1, colours[LetterColour]);
    WriteText(text.Copy(k + 1, ShortString::MaxLength()), row, column + k, colours[BodyColour]);
  }
}

void SetCurrentEntry(const Menu& menu, MenuPane& pane, MenuEntry* old, MenuEntry* entry) {
  pane.CurrentEntry = entry;
  if (old != entry) DrawEntry(menu, pane, old);
  DrawEntry(menu, pane, entry);
}

void PreviousEntry(const Menu& menu, MenuPane& pane) {
  MenuEntry* current = pane.CurrentEntry;
  if (current == nullptr) return;
  SetCurrentEntry(menu, pane, current, current == pane.FirstEntry ? pane.LastEntry : current->Prev);
}

void NextEntry(const Menu& menu, MenuPane& pane) {
  MenuEntry* current = pane.CurrentEntry;
  if (current == nullptr) return;
  SetCurrentEntry(menu, pane, current, current == pane.LastEntry ? pane.FirstEntry : current->Next);
}

void DrawFrame(const MenuPane& pane) {
  SetFrameChars(pane.Frame);
  DrawBox(pane.Left, pane.Top, pane.Right, pane.Bottom, pane.Colours[FrameColour],
          pane.Colours[FrameColour], "");
  ShortString header = FetchString(pane.Header);
  int width = pane.Right - pane.Left + 1;
  int length = static_cast<int>(header.Length());
  if (length <= width)
    WriteText(header, pane.Top, pane.Left + (width - length) / 2, pane.Colours[HeaderColour]);
  else
    WriteText(header.Copy(1, width), pane.Top, pane.Left, pane.Colours[HeaderColour]);
}

void HidePane(MenuPane& pane) {
  RestoreRegion(pane.Left, pane.Top, pane.Right, pane.Bottom, true, pane.SavedBox);
  RestoreRegion(1, pane.HelpRow, ScreenWidth, pane.HelpRow, true, pane.SavedHelp);
}

// A pane that cannot save what lies under it sets the flag and stops; what
// it blanked goes back when it is hidden.
void ShowPane(const Menu& menu, MenuPane& pane) {
  ClampToScreen(pane.Right, pane.Bottom);
  if (!SaveRegion(pane.Left, pane.Top, pane.Right, pane.Bottom, true, pane.SavedBox)) {
    Menus.MenuOutOfMemory = true;
    return;
  }
  FillArea(pane.Left, pane.Top, pane.Right, pane.Bottom, pane.Colours[BodyColour]);
  if (pane.HelpRow != 0) {
    if (!SaveRegion(1, pane.HelpRow, ScreenWidth, pane.HelpRow, true, pane.SavedHelp)) {
      Menus.MenuOutOfMemory = true;
      return;
    }
    FillArea(1, pane.HelpRow, ScreenWidth, pane.HelpRow, pane.Colours[HelpColour]);
  }
  if (!pane.Frameless) DrawFrame(pane);
  for (const MenuEntry* entry = pane.FirstEntry; entry != nullptr; entry = entry->Next)
    DrawEntry(menu, pane, entry);
}

// A sub-pane goes on the stack before it is shown; one that found no room
// on the stack is not shown, so that CloseMenu can take off all there is.
void OpenSubPane(Menu& menu, MenuPane& pane) {
  PushPane(&menu, &pane);
  if (!Menus.MenuOutOfMemory) ShowPane(menu, pane);
}

std::optional<MenuAction> MapMenuKey(const Menu& menu, MenuKey key) {
  const MenuPane& pane = *menu.CurrentPane;
  bool subPane = pane.CurrentEntry != nullptr && pane.CurrentEntry->SubPane != nullptr;
  int parent = ParentOrientation(menu);
  bool parentVertical = parent == 0;
  bool parentHorizontal = parent > 0;
  bool vertical = pane.Orientation == 0;
  switch (key) {
    case MenuUp:
      if (vertical) return ActPrevious;
      return subPane ? ActEnter : parentVertical ? ActParentPrevious : ActNone;
    case MenuDown:
      if (vertical) return ActNext;
      return subPane ? ActEnter : parentVertical ? ActParentNext : ActNone;
    case MenuLeft:
      if (!vertical) return ActPrevious;
      return parentHorizontal ? ActParentPrevious : subPane ? ActEnter : ActNone;
    case MenuRight:
      if (!vertical) return ActNext;
      return parentHorizontal ? ActParentNext : subPane ? ActEnter : ActNone;
    case MenuHome: return ActFirst;
    case MenuEnd: return ActLast;
    case MenuEnter: return ActEnter;
    case MenuEsc: return ActBack;
    default: break;
  }
  if (menu.SelectKeys[key]) return ActSelectKey;
  return std::nullopt;
}

// Whether the run is over; code is set when it is.
bool DoMenuAction(Menu& menu, MenuAction action, std::int32_t& code) {
  MenuPane& pane = *menu.CurrentPane;
  MenuEntry* entry = pane.CurrentEntry;
  switch (action) {
    case ActPrevious: PreviousEntry(menu, pane); break;
    case ActNext: NextEntry(menu, pane); break;
    case ActParentPrevious:
    case ActParentNext: {
      HidePane(pane);
      PopPane(&menu);
      MenuPane& parent = *menu.CurrentPane;
      if (action == ActParentPrevious) PreviousEntry(menu, parent);
      else NextEntry(menu, parent);
      if (parent.CurrentEntry != nullptr && parent.CurrentEntry->SubPane != nullptr)
        OpenSubPane(menu, *parent.CurrentEntry->SubPane);
      break;
    }
    case ActFirst:
      if (entry != nullptr) SetCurrentEntry(menu, pane, entry, pane.FirstEntry);
      break;
    case ActLast:
      if (entry != nullptr) SetCurrentEntry(menu, pane, entry, pane.LastEntry);
      break;
    case ActSelectKey: code = entry != nullptr ? entry->Code : 0; return true;
    case ActEnter:
      if (entry == nullptr) break;
      if (entry->SubPane == nullptr) {
        code = entry->Code;
        return true;
      }
      OpenSubPane(menu, *entry->SubPane);
      break;
    case ActBack:
      if (&pane == menu.TopPane) {
        code = entry != nullptr ? entry->Code : 0;
        return true;
      }
      HidePane(pane);
      PopPane(&menu);
      DrawEntry(menu, *menu.CurrentPane, menu.CurrentPane->CurrentEntry);
      break;
    case ActNone: break;
  }
  return false;
}

bool Inside(const MenuPane& pane, const MouseEvent& mouse) {
  return mouse.Row >= pane.Top && mouse.Row <= pane.Bottom && mouse.Column >= pane.Left &&
         mouse.Column <= pane.Right;
}

MenuEntry* EntryUnder(const Menu& menu, const MenuPane& pane, const MouseEvent& mouse) {
  for (MenuEntry* entry = pane.FirstEntry; entry != nullptr; entry = entry->Next) {
    EntryPlace place = PlaceEntry(menu, pane, *entry);
    if (place.row <= pane.Bottom && mouse.Row == place.row && mouse.Column >= place.column &&
        mouse.Column < place.column + static_cast<int>(place.text.Length()))
      return entry;
  }
  return nullptr;
}

// A click on an entry of the active pane chooses it, as moving there and
// Enter would; on an entry of a pane below, the panes above it close and
// that entry is selected. Outside every pane it is Esc, except that on the
// top pane it leaves the menu (Esc there is only the way back to the top).
// A frame, a header, the help row: nothing.
bool DoMenuClick(Menu& menu, const MouseEvent& mouse, MenuKey& key, std::int32_t& code) {
  for (const PaneStackNode* node = menu.PaneStack; node != nullptr; node = node->Below) {
    MenuPane& pane = *node->Pane;
    if (!Inside(pane, mouse)) {
      if (mouse.Row == pane.HelpRow) return false;
      continue;
    }
    MenuEntry* entry = EntryUnder(menu, pane, mouse);
    if (entry == nullptr) return false;
    if (&pane == menu.CurrentPane) {
      SetCurrentEntry(menu, pane, pane.CurrentEntry, entry);
      key = MenuEnter;
      return DoMenuAction(menu, ActEnter, code);
    }
    while (menu.CurrentPane != &pane) {
      HidePane(*menu.CurrentPane);
      PopPane(&menu);
    }
    SetCurrentEntry(menu, pane, pane.CurrentEntry, entry);
    return false;
  }
  menu.ClickedOutside = menu.CurrentPane == menu.TopPane;
  key = MenuEsc;
  return DoMenuAction(menu, ActBack, code);
}

bool SelectByLetter(Menu& menu, MenuKey key) {
  if (key < 0x20 || key > 0x7F) return false;
  ShortString typed;
  typed.Append(key);
  typed = ToUpper(typed);
  MenuPane& pane = *menu.CurrentPane;
  for (MenuEntry* entry = pane.FirstEntry; entry != nullptr; entry = entry->Next) {
    // A LetterPos of 0, or one past the name, copies nothing and never matches.
    if (ToUpper(FetchString(entry->Name).Copy(entry->LetterPos, 1)) == typed) {
      SetCurrentEntry(menu, pane, pane.CurrentEntry, entry);
      return true;
    }
  }
  return false;
}

}  // namespace

std::int32_t RunMenu(Menu* menu, MenuKey& key) {
  key = 0;
  // Nothing to show: a menu that was never made, or one without a pane.
  if (Menus.MenuOutOfMemory || menu == nullptr || menu->TopPane == nullptr) return 0;

  int position = 0;
  int shape = 0;
  SaveCursor(position, shape);
  if (Menus.HideCursorInMenu) CursorHidden();

  if (menu->OnScreen && menu->CurrentPane != nullptr) {
    DrawEntry(*menu, *menu->CurrentPane, menu->CurrentPane->CurrentEntry);
  } else {
    PopAllPanes(menu);
    ShowPane(*menu, *menu->TopPane);
    PushPane(menu, menu->TopPane);
    // A top pane that failed to open is not on the stack, where CloseMenu
    // would find it: take it off again.
    if (Menus.MenuOutOfMemory) HidePane(*menu->TopPane);
    menu->OnScreen = true;
  }

  std::int32_t code = 0;
  bool done = false;
  menu->ClickedOutside = false;
  while (!done) {
    if (Menus.MenuOutOfMemory) {
      key = 0;
      code = 0;
      break;
    }
    std::optional<MouseEvent> mouse;
    key = ReadMenuKey(mouse);
    if (mouse) {
      done = DoMenuClick(*menu, *mouse, key, code);
    } else if (std::optional<MenuAction> action = MapMenuKey(*menu, key)) {
      done = DoMenuAction(*menu, *action, code);
    } else if (SelectByLetter(*menu, key)) {
      key = MenuEnter;
      done = DoMenuAction(*menu, ActEnter, code);
    }
  }
  RestoreCursor(position, shape);
  return code;
}

void CloseMenu(Menu* menu, bool reset) {
  if (menu == nullptr) return;
  // Last opened first, so every saved area goes back over the one before it.
  while (menu->PaneStack != nullptr) {
    HidePane(*menu->CurrentPane);
    PopPaneNode(menu);
  }
  menu->OnScreen = false;
  if (reset) FinishMenu(menu);
}
