// The browser end against a page that keeps what it is handed: each frame
// as Unicode characters, attribute bytes and the cursor; the page's events
// taken at once, whatever their length; the bell, the locks and the end.
#include <emscripten.h>
#include <gtest/gtest.h>

#include <string>

#include "screen/keys.h"
#include "web/web.h"

namespace {

EM_JS(void, PageEvent, (const char* event), { Module.page.events.push(UTF8ToString(event)); });
EM_JS(void, PageLongEvent, (int length), { Module.page.events.push('Click 1 1'.padEnd(length, '1')); });
EM_JS(void, PageLongPaste, (int length), { Module.page.events.push('Paste \u00e9'.padEnd(length, '7')); });
EM_JS(int, PageFrames, (), { return Module.page.frames.length; });
EM_JS(int, PageChar, (int at), { return Module.page.frames[Module.page.frames.length - 1].chars[at]; });
EM_JS(int, PageAttr, (int at), { return Module.page.frames[Module.page.frames.length - 1].attrs[at]; });
// The last frame's cursor as row * 100 + column, its shape's index and whether it is shown.
EM_JS(int, PageCursor, (), {
  const c = Module.page.frames[Module.page.frames.length - 1].cursor;
  return (c.row * 100 + c.column) * 100 + ['normal', 'insert', 'block'].indexOf(c.shape) * 10 + (c.visible ? 1 : 0);
});
EM_JS(int, PageBells, (), { return Module.page.bells; });
EM_JS(int, PageLeaves, (), { return Module.page.leaves.length; });
EM_JS(int, PageLastLeave, (), { return Module.page.leaves[Module.page.leaves.length - 1] ? 1 : 0; });
EM_JS(void, PageReset, (int locks), {
  Object.assign(Module.page, {frames: [], events: [], bells: 0, leaves: [], lockState: locks});
});

class WebEnd : public testing::Test {
 protected:
  void SetUp() override { PageReset(0x20); }
  ScreenBuffer screen;
};

TEST_F(WebEnd, AFrameIsTheCellsInUnicodeTheirAttributesAndTheCursor) {
  WebTerminal page(false);
  screen.Put(1, 1, 'A', 0x1F);
  screen.Put(25, 80, 0xCD, 0x8E);  // a double line, blinking yellow on black
  screen.CursorRow = 3;
  screen.CursorColumn = 7;
  screen.Shape = CursorShape::Insert;
  PageEvent("Escape");
  EXPECT_EQ(page.ReadInput(screen), KeyEsc);
  ASSERT_EQ(PageFrames(), 1);
  EXPECT_EQ(PageChar(0), 'A');
  EXPECT_EQ(PageAttr(0), 0x1F);
  EXPECT_EQ(PageChar(1), ' ');
  EXPECT_EQ(PageAttr(1), NormalAttr);
  EXPECT_EQ(PageChar(1999), 0x2550);
  EXPECT_EQ(PageAttr(1999), 0x8E);
  EXPECT_EQ(PageCursor(), 30711);

  screen.Shape = CursorShape::Hidden;
  page.Bell(screen);
  EXPECT_EQ(PageCursor(), 30700);
  screen.Shape = CursorShape::Block;
  screen.CursorRow = 26;  // off the screen: not shown
  page.Bell(screen);
  EXPECT_EQ(PageCursor(), 260720);
  EXPECT_EQ(PageBells(), 2);
}

// Clicks reach the program only when it asked for them; what it does not
// know, an event of a megabyte among them, is passed over for the next.
TEST_F(WebEnd, EventsAreTakenByNameAndTheUnknownDropped) {
  for (bool mouse : {false, true}) {
    WebTerminal page(mouse);
    PageEvent("Click 2 3");
    PageEvent("Alt+x");
    PageLongEvent(1 << 20);
    PageEvent("Paste 12\n7");
    PageEvent("7");
    if (mouse) EXPECT_EQ(page.ReadInput(screen), InputEvent(MouseEvent{MouseAction::Click, 2, 3}));
    EXPECT_EQ(page.ReadInput(screen), InputEvent(std::string("12\n7"))) << mouse;
    EXPECT_EQ(page.ReadInput(screen), 0x0837) << mouse;
  }
}

// A paste of megabytes keeps its first MaxPaste bytes, a character cut
// there dropped.
TEST_F(WebEnd, APasteOfMegabytesKeepsItsStart) {
  WebTerminal page(false);
  PageLongPaste(4 << 20);
  PageEvent("7");
  EXPECT_EQ(page.ReadInput(screen), InputEvent("\x82" + std::string(MaxPaste - 2, '7')));
  EXPECT_EQ(page.ReadInput(screen), 0x0837);
}

TEST_F(WebEnd, TypedAheadBeyondTheBoundRingsOnceAndKeepsTheBreak) {
  WebTerminal page(false);
  for (std::size_t i = 0; i < TerminalCore::TypeAhead + 10; ++i) PageEvent("x");
  PageEvent("Break");
  EXPECT_TRUE(page.TakeBreak());
  EXPECT_EQ(PageBells(), 1);
  for (std::size_t i = 0; i < TerminalCore::TypeAhead; ++i) ASSERT_EQ(page.ReadInput(screen), 0x2D78) << i;
}

TEST_F(WebEnd, LocksComeFromThePageAndTheEndShowsTheLastFrame) {
  WebTerminal page(true);
  EXPECT_EQ(page.LockFlags(), 0x20);
  EXPECT_TRUE(page.HasColour());
  screen.Put(1, 1, 'Z', NormalAttr);
  page.Finish(screen, true);
  EXPECT_EQ(PageChar(0), 'Z');
  EXPECT_EQ(PageLeaves(), 1);
  EXPECT_EQ(PageLastLeave(), 1);
  page.Finish(screen, false);  // a run ends once
  EXPECT_EQ(PageLeaves(), 1);
}

}  // namespace
