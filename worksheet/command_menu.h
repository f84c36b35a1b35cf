// The command menu: the only way to give the worksheet a command.
#pragma once

#include "menus/menus.h"

// The codes of the menu's entries: the menu is built with them and they are
// carried out by them.
enum Command : std::int32_t {
  NoCommand = 0,  // an entry that opens a pane
  ComputeCommand = 2,
  EnterBCommand = 4,
  EnterCCommand = 5,
  ExitMenuCommand = 7,
  StopCommand = 8,
  ClearACommand = 30,  // ClearBCommand and ClearCCommand follow it
  ClearBCommand = 31,
  ClearCCommand = 32,
  ClearAllCommand = 33,
  PrintDecimalsCommand = 61,
  DelayCommand = 62,
  PauseCommand = 63,
};

inline constexpr FrameChars MenuFrame = {0xC9, 0xC8, 0xBB, 0xBC, 0xCD, 0xBA};
inline constexpr ColourSet MenuColours = {0x0F, 0x70, 0x07, 0x0F, 0x07, 0x0F};
extern const char ProductBanner[];

// The left edges of the panes: the main one, Clear's and Teacher/Parent's.
inline constexpr std::uint8_t MainPaneLeft = 42;
inline constexpr std::uint8_t ClearPaneLeft = 46;
inline constexpr std::uint8_t SettingsPaneLeft = 48;
// The digits of the delay's field.
inline constexpr int DelayWidth = 4;

void BuildCommandMenu(Menu*& menu);
void CommandMenu();
