#include "textfmt/textfmt.h"
