#include "worksheet/worksheet.h"
