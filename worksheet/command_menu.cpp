#include "worksheet/command_menu.h"
