#include "worksheet/tumblix.h"

#include "editor/editor.h"
#include "menus/menus.h"
#include "screen/screen.h"
#include "worksheet/exit_hook.h"
#include "worksheet/worksheet.h"

void TumblixMain(Terminal& terminal) {
  InitScreen(terminal);
  InitEditor();
  InitMenus();
  InitWorksheet();
  ClearScreen();
  InstallEndWithMessage();
  DrawWorksheet();
  CursorLoop();
}
