/*
 * Takes a run from its command line to its exit code. RunCommandLine sets the language first,
 * answers help, version, refusal and print without a terminal, and otherwise opens one and runs
 * TumblixMain inside RunProgram. TumblixMain sets up the screen and worksheet, then hands control
 * to the cursor loop, which does not return.
 */
#include "worksheet/tumblix.h"

#include "editor/editor.h"
#include "menus/menus.h"
#include "runtime/program.h"
#include "screen/screen.h"
#include "worksheet/exit_hook.h"
#include "worksheet/link.h"
#include "worksheet/print.h"
#include "worksheet/worksheet.h"

void TumblixMain(Terminal& terminal, const LessonOptions& lesson) {
  InitScreen(terminal);
  InitEditor();
  InitMenus();
  InitWorksheet();
  ClearScreen();
  InstallEndWithMessage();
  DrawWorksheet();
  // Must follow DrawWorksheet, whose InitCells would overwrite the lesson's column A and
  // equations.
  StartLesson(lesson);
  CursorLoop();
}

int TumblixCommand(std::span<const std::string_view> args, std::string& out, std::string& err,
                   const std::function<Terminal*(bool mouse)>& openTerminal, std::string_view environmentLanguage) {
  return RunCommandLine(ReadCommandLine(args, environmentLanguage), out, err, openTerminal);
}

int RunCommandLine(const CommandLine& line, std::string& out, std::string& err,
                   const std::function<Terminal*(bool mouse)>& openTerminal) {
  SetLanguage(line.Language);
  switch (line.Action) {
    case CommandAction::Help: out += UsageText(); return 0;
    case CommandAction::Version: out += "tumblix " TUMBLIX_VERSION "\n"; return 0;
    case CommandAction::Refuse: err += line.Error + '\n'; return 2;
    case CommandAction::Print: return PrintSheet(line.Lesson, line.Sheet, out, err);
    case CommandAction::Run: break;
  }
  // The length shows whether openTerminal added its own reason; the general line is written only
  // if it did not.
  const std::size_t said = err.size();
  Terminal* terminal = openTerminal(line.Mouse);
  if (terminal == nullptr) {
    if (err.size() == said) err.append(Translated("tumblix: standard input and output must be a terminal\n"));
    return 1;
  }
  int code = RunProgram([&] { TumblixMain(*terminal, line.Lesson); });
  if (line.ShowLesson) {
    // Read from Sheet after the run, so it holds the values and equations as they were left.
    LessonOptions lesson = CurrentLesson();
    out += LessonCommand(lesson, line.Language) + '\n' + LessonQuery(lesson, line.Language) + '\n';
  }
  return code;
}
