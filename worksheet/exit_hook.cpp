#include "worksheet/exit_hook.h"
