#include "worksheet/compute.h"
