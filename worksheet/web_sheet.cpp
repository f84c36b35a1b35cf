// The page's Print asks the program, which may be waiting for a key, for the
// worksheet as it stands as the sheet --print writes.
#include <emscripten.h>

#include <string>

#include "worksheet/print.h"
#include "worksheet/worksheet.h"

namespace {

std::string SheetText;

}  // namespace

// The answer sheet (practice 0) or the practice sheet: 0 with the sheet in
// tumblix_sheet_text, else Compute would stop and the text says where.
extern "C" EMSCRIPTEN_KEEPALIVE int tumblix_sheet(int practice) {
  // Printing computes the sheet from its start values: the worksheet on the
  // screen is put back as it was.
  const WorksheetState shown = Sheet;
  std::string err;
  SheetText.clear();
  int code = PrintSheet(CurrentLesson(), practice != 0 ? SheetKind::Practice : SheetKind::Answers, SheetText, err);
  Sheet = shown;
  if (code != 0) SheetText = err;
  return code;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* tumblix_sheet_text() { return SheetText.c_str(); }
