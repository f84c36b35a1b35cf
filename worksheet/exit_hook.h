// The exit hook that turns a division by zero into a message and an ordinary
// end.
#pragma once

#include "runtime/program.h"

// Makes EndWithMessage the current exit hook, keeping the one it replaces.
void InstallEndWithMessage();
void EndWithMessage();
