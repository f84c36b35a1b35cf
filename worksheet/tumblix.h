// The whole program on a given terminal: start-up in order, then the cursor
// loop. Runs inside RunProgram, which returns the exit code.
#pragma once

class Terminal;

void TumblixMain(Terminal& terminal);
