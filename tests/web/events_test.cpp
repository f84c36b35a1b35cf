// The page's events by name: each key gives the KeyCode the terminal's
// decoder gives for it, clicks and the wheel their cell, and anything else
// (an Alt key, a paste, a broken or overlong name) nothing.
#include <gtest/gtest.h>

#include <string>

#include "web/events.h"

void PrintTo(const InputEvent& event, std::ostream* out) {
  if (event.Mouse)
    *out << "mouse " << int(event.Mouse->Action) << " at " << event.Mouse->Row << "," << event.Mouse->Column;
  else
    *out << "key " << testing::PrintToString(event.Key);
}

namespace {

struct Row {
  std::string event;
  std::optional<InputEvent> input;
};

void PrintTo(const Row& r, std::ostream* out) { *out << testing::PrintToString(r.event); }

class EventTable : public testing::TestWithParam<Row> {};

TEST_P(EventTable, IsTheProgramsInput) { EXPECT_EQ(PageEvent(GetParam().event), GetParam().input); }

INSTANTIATE_TEST_SUITE_P(Keys, EventTable, testing::Values(
    Row{"ArrowUp", KeyUp}, Row{"ArrowDown", KeyDown}, Row{"ArrowLeft", KeyLeft}, Row{"ArrowRight", KeyRight},
    Row{"Home", KeyHome}, Row{"End", KeyEnd}, Row{"PageUp", KeyPgUp}, Row{"PageDown", KeyPgDn},
    Row{"Insert", KeyIns}, Row{"Delete", KeyDel}, Row{"F1", KeyF1}, Row{"F10", KeyF10},
    Row{"Enter", KeyEnter}, Row{"Escape", KeyEsc}, Row{"Backspace", KeyBackspace}, Row{"Tab", KeyTab},
    Row{"Shift+Tab", KeyShiftTab}, Row{"Break", KeyBreak}, Row{"Ctrl+Break", KeyBreak},
    // Ctrl picks the PC's Ctrl form; Shift changes nothing, as in a terminal.
    Row{"Ctrl+ArrowLeft", KeyCtrlLeft}, Row{"Ctrl+ArrowRight", KeyCtrlRight}, Row{"Ctrl+Home", KeyCtrlHome},
    Row{"Ctrl+End", KeyCtrlEnd}, Row{"Ctrl+PageUp", KeyCtrlPgUp}, Row{"Ctrl+PageDown", KeyCtrlPgDn},
    Row{"Ctrl+Insert", KeyCtrlIns}, Row{"Ctrl+Delete", KeyCtrlDel}, Row{"Ctrl+F1", CtrlFunctionKey(1)},
    Row{"Ctrl+F10", CtrlFunctionKey(10)}, Row{"Shift+ArrowUp", KeyUp}, Row{"Ctrl+Shift+ArrowUp", KeyCtrlUp},
    Row{"Shift+F5", KeyF5}, Row{"Ctrl+Enter", KeyEnter},
    // Alt with a key the terminal sends as a sequence is that key; with one
    // it sends as a byte, or with a character, it is dropped.
    Row{"Alt+ArrowDown", KeyDown}, Row{"Ctrl+Alt+ArrowLeft", KeyCtrlLeft}, Row{"Alt+Enter", std::nullopt},
    Row{"Alt+Backspace", std::nullopt}, Row{"Alt+x", std::nullopt}, Row{"Ctrl+Alt+Break", KeyBreak}));

INSTANTIATE_TEST_SUITE_P(Characters, EventTable, testing::Values(
    // With their US scan codes, as the decoder gives them.
    Row{"7", 0x0837}, Row{"a", 0x1E61}, Row{"A", 0x1E41}, Row{"-", 0x0C2D}, Row{" ", 0x3920}, Row{"/", 0x352F},
    Row{"+", 0x0D2B}, Row{"~", 0x297E}, Row{"Shift+A", 0x1E41},
    // Above ASCII, the code page 437 code without a scan code; none where it has no code.
    Row{"\xC3\xA4", 0x0084}, Row{"\xC3\xA9", 0x0082}, Row{"\xE2\x82\xAC", std::nullopt},
    Row{"\xF0\x9F\x98\x80", std::nullopt},
    // Ctrl with a letter is its control key, Ctrl-C the Ctrl-Break.
    Row{"Ctrl+a", 0x1E01}, Row{"Ctrl+y", 0x1519}, Row{"Ctrl+Y", 0x1519}, Row{"Ctrl+h", KeyBackspace},
    Row{"Ctrl+m", KeyEnter}, Row{"Ctrl+c", KeyBreak}, Row{"Ctrl+[", KeyEsc}, Row{"Ctrl+1", std::nullopt},
    // One character, whole, printable: else nothing.
    Row{"ab", std::nullopt}, Row{"\xC3", std::nullopt}, Row{"\xC1\x81", std::nullopt}, Row{"\x01", std::nullopt},
    Row{"\x7F", std::nullopt}, Row{std::string(1, '\0'), std::nullopt}, Row{"", std::nullopt}));

INSTANTIATE_TEST_SUITE_P(Mouse, EventTable, testing::Values(
    Row{"Click 1 1", MouseEvent{MouseAction::Click, 1, 1}},
    Row{"Click 25 80", MouseEvent{MouseAction::Click, 25, 80}},
    Row{"WheelUp 3 4", MouseEvent{MouseAction::WheelUp, 3, 4}},
    Row{"WheelDown 12 40", MouseEvent{MouseAction::WheelDown, 12, 40}},
    // Off the screen, or not two plain numbers.
    Row{"Click 0 1", std::nullopt}, Row{"Click 26 1", std::nullopt}, Row{"Click 1 81", std::nullopt},
    Row{"Click -1 5", std::nullopt}, Row{"Click +1 5", std::nullopt}, Row{"Click 01 5", std::nullopt},
    Row{"Click 1", std::nullopt}, Row{"Click 1 2 3", std::nullopt}, Row{"Click 1  2", std::nullopt},
    Row{"Click 99999999999999999999 1", std::nullopt}, Row{"Ctrl+Click 1 1", std::nullopt}));

INSTANTIATE_TEST_SUITE_P(Unknown, EventTable, testing::Values(
    Row{"F11", std::nullopt}, Row{"arrowup", std::nullopt}, Row{"Ctrl+", std::nullopt},
    Row{"Shift+Ctrl+ArrowUp", std::nullopt}, Row{"Ctrl+Ctrl+ArrowUp", std::nullopt},
    Row{"Escape ", std::nullopt}));

// A paste's text as typed characters are, its line breaks kept.
INSTANTIATE_TEST_SUITE_P(Paste, EventTable, testing::Values(
    Row{"Paste 12\n7", InputEvent(std::string("12\n7"))}, Row{"Paste ", InputEvent(std::string())},
    Row{"Paste \xC3\xA9\xE2\x82\xAC\r\n", InputEvent(std::string("\x82\r\n"))},
    Row{"Paste", std::nullopt}, Row{"paste 1", std::nullopt}));

// The page may hand over anything, megabytes included.
TEST(PageEvent, ALongEventIsDropped) {
  EXPECT_EQ(PageEvent(std::string(4 << 20, 'a')), std::nullopt);
  EXPECT_EQ(PageEvent("Click " + std::string(1 << 20, '1') + " 1"), std::nullopt);
  EXPECT_EQ(PageEvent("Ctrl+" + std::string(1 << 20, 'x')), std::nullopt);
  EXPECT_EQ(PageEvent("Paste " + std::string(1 << 20, '7')), InputEvent(std::string(MaxPaste, '7')));
}

}  // namespace
