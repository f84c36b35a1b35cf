#include "worksheet/exit_hook.h"

#include "editor/prompts.h"
#include "screen/screen.h"
#include "screen/texts.h"
#include "worksheet/worksheet.h"

void InstallEndWithMessage() { Sheet.SavedExitHook = InstallExitHook(EndWithMessage); }

void EndWithMessage() {
  // Put back first: should the program end again while the message waits for
  // its key, the earlier hooks (the terminal's restore among them) still run.
  InstallExitHook(Sheet.SavedExitHook);
  if (Runtime.ExitCode == 200 && Runtime.ErrorAddress) {
    ClearScreen();
    std::uint8_t key = 0;
    PromptKey(ScreenText("Division by zero error. Terminating program. Press any key."), 1, 1, NormalAttr,
              CharSet().set(), key);
    Runtime.ExitCode = 0;
    Runtime.ErrorAddress = false;
  }
}
