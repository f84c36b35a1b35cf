// The same as floor.c as a C++ program linked as the program is (the C++
// run-time shared): what a dynamically linked C++ program cannot go below.
#include <unistd.h>

#include <string>

#include "frame.h"

int main() {
  std::string frame(FRAME, sizeof FRAME - 1);
  if (write(1, frame.data(), frame.size()) < 0) return 1;
  char c;
  while (read(0, &c, 1) > 0) {
  }
  return 0;
}
