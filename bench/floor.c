/* The least a program can do to show the first frame: write its bytes
 * (FRAME, a string literal from frame.h) in one write, then wait for input
 * as the program does, until it is ended. */
#include <unistd.h>

#include "frame.h"

int main(void) {
  if (write(1, FRAME, sizeof FRAME - 1) < 0) return 1;
  char c;
  while (read(0, &c, 1) > 0) {
  }
  return 0;
}
