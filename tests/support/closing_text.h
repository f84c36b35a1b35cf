// The closing message of Compute, as each build shows it: the browser's page
// has no shell prompt, so its message names its Start again button instead.
#pragma once

#include <string>

#ifdef __EMSCRIPTEN__
inline const std::string ClosingText = "Demo version of TUMBLIX stops. To rerun, choose Start again below.";
#else
inline const std::string ClosingText = "Demo version of TUMBLIX stops. To rerun, type tumblix at the shell prompt.";
#endif
