// The command menu: the only way to give the worksheet a command.
#pragma once

#include "menus/menus.h"

inline constexpr FrameChars MenuFrame = {0xC9, 0xC8, 0xBB, 0xBC, 0xCD, 0xBA};
inline constexpr ColourSet MenuColours = {0x0F, 0x70, 0x07, 0x0F, 0x07, 0x0F};
extern const char ProductBanner[];

void BuildCommandMenu(Menu*& menu);
void CommandMenu();
