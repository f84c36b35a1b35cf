#include "editor/prompts.h"
