// The worksheet as a sheet of paper: written as text, with no terminal.
#pragma once

#include <string>

#include "worksheet/command_line.h"

// The exit code of a sheet whose Compute would stop at an arithmetic fault.
inline constexpr int ComputeStopsExitCode = 3;

// Writes into out the sheet of lesson: column A, the equations, and B and C
// as Compute shows them (Answers) or as empty boxes (Practice), the texts in
// the run's language and the box lines in UTF-8. An arithmetic fault of
// Compute leaves out as it is, says in err what stopped it and where, and
// gives ComputeStopsExitCode; else 0.
int PrintSheet(const LessonOptions& lesson, SheetKind kind, std::string& out, std::string& err);
