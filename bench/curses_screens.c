/* Draws the screens that bench/screens_dump wrote, with ncurses, so that its
 * output can be counted beside the program's: the frames of each step, then
 * a key read before the next step; after the last step it ends as curses
 * programs do.
 *
 *     curses_screens FRAMES-FILE
 *
 * Colours: bright foregrounds as colours 8-15 where the terminal has 16,
 * else as bold. Under NO_COLOR the attributes are the monochrome ones
 * (screens_dump --mono): reverse, bold, blink, and nothing lit invisible. */
#define _XOPEN_SOURCE_EXTENDED 1
#include <curses.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

enum { Rows = 25, Columns = 80 };

struct Frame {
  int step, row, column, visible;
  wchar_t text[Rows][Columns + 1];
  unsigned char attr[Rows][Columns];
};

static int Ansi(int pc) { return (pc & 2) | (pc & 1) << 2 | (pc & 4) >> 2; }

static int ReadFrame(FILE* f, struct Frame* frame) {
  char line[Columns * 4 + 2];
  /* Not fscanf's "\n": it would eat the blanks that start the first row. */
  if (!fgets(line, sizeof line, f) ||
      sscanf(line, "%d %d %d %d", &frame->step, &frame->row, &frame->column, &frame->visible) != 4)
    return 0;
  for (int r = 0; r < Rows; ++r) {
    if (!fgets(line, sizeof line, f)) return 0;
    line[strcspn(line, "\n")] = '\0';
    if (mbstowcs(frame->text[r], line, Columns + 1) != Columns) return 0;
  }
  return fread(frame->attr, 1, sizeof frame->attr, f) == sizeof frame->attr && fgetc(f) == '\n';
}

static void Draw(const struct Frame* frame, int colours, int sixteen) {
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Columns; ++c) {
      int a = frame->attr[r][c], fg = Ansi(a & 7), bg = Ansi(a >> 4 & 7);
      attr_t extra = a & 0x80 ? A_BLINK : 0;
      short pair = 0;
      if (colours) {
        if (a & 8) {
          if (sixteen) fg += 8;
          else extra |= A_BOLD;
        }
        pair = (short)(1 + fg * 8 + bg);
      } else {
        if (a & 0x70) extra |= A_REVERSE;
        if (a & 0x08) extra |= A_BOLD;
        if ((a & 0x7F) == 0) extra |= A_INVIS;
      }
      wchar_t wc[2] = {frame->text[r][c], 0};
      cchar_t cell;
      setcchar(&cell, wc, extra, pair, NULL);
      mvadd_wch(r, c, &cell);
    }
  curs_set(frame->visible);
  move(frame->row - 1, frame->column - 1);
  refresh();
}

int main(int argc, char** argv) {
  FILE* f = argc == 2 ? fopen(argv[1], "rb") : NULL;
  if (!f) {
    fprintf(stderr, "usage: curses_screens FRAMES-FILE\n");
    return 2;
  }
  setlocale(LC_ALL, "");
  size_t count = 0, size = 16;
  struct Frame* frames = malloc(size * sizeof *frames);
  while (frames && ReadFrame(f, &frames[count])) {
    if (++count == size) frames = realloc(frames, (size *= 2) * sizeof *frames);
  }
  fclose(f);
  if (!frames || count == 0) return 1;

  initscr();
  raw();
  noecho();
  nonl();
  const char* no_colour = getenv("NO_COLOR");
  int colours = !(no_colour && *no_colour) && has_colors(), sixteen = 0;
  if (colours) {
    start_color();
    sixteen = COLORS >= 16;
    for (int fg = 0; fg < (sixteen ? 16 : 8); ++fg)
      for (int bg = 0; bg < 8; ++bg) init_pair((short)(1 + fg * 8 + bg), (short)fg, (short)bg);
  }
  for (size_t i = 0; i < count; ++i) {
    if (i > 0 && frames[i].step != frames[i - 1].step) getch();
    Draw(&frames[i], colours, sixteen);
  }
  endwin();
  free(frames);
  return 0;
}
