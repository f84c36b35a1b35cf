// The whole program: its command line, then start-up in order and the cursor
// loop.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "worksheet/command_line.h"

class Terminal;

// Start-up and the cursor loop on a given terminal, with the lesson the
// command line prepared. Runs inside RunProgram, which returns the exit code.
void TumblixMain(Terminal& terminal, const LessonOptions& lesson = {});

// The program from its command line (args: after the program's name), or
// from the command line a link was read into, to its exit code. What it
// prints goes to out and err, in UTF-8. The terminal is asked for only when
// the command line passes, with clicks reported or not; openTerminal hands
// back nullptr when there is none, having put the line that says why in err,
// or else the line is that input and output must be a terminal. The run
// speaks the language of --language, else environmentLanguage (the caller
// reads the environment where it has one).
int RunCommandLine(const CommandLine& line, std::string& out, std::string& err,
                   const std::function<Terminal*(bool mouse)>& openTerminal);
int TumblixCommand(std::span<const std::string_view> args, std::string& out, std::string& err,
                   const std::function<Terminal*(bool mouse)>& openTerminal,
                   std::string_view environmentLanguage = EnglishCode);
