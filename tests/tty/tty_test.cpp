// The real terminal on a pseudo-terminal: raw mode lets ^S, ^Q and Ctrl-C
// through as keys, a lone Esc times out, a small window shows the notice,
// and every end hands the terminal back as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/program.h"
#include "screen/cp437.h"
#include "screen/keys.h"
#include "tty/tty.h"

namespace {

// Bracketed paste: on as the terminal is taken, off first in every leave sequence.
const std::string kPasteOn = "\x1b[?2004h", kPasteOff = "\x1b[?2004l";

// Sets an environment variable (nullptr: unsets it) for the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    if (old) saved_ = old;
    had_ = old != nullptr;
    Set(value);
  }
  ~ScopedEnv() { Set(had_ ? saved_.c_str() : nullptr); }
  void Set(const char* value) {
    if (value) setenv(name_, value, 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::string saved_;
  bool had_;
};

class TtyTest : public testing::Test {
 protected:
  void SetUp() override {
    winsize size{25, 80, 0, 0};
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    ASSERT_EQ(tcgetattr(slave, &before), 0);
  }
  void TearDown() override {
    if (master >= 0) close(master);
    close(slave);
  }
  void Type(std::string_view bytes) { ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  // What the terminal was sent so far.
  std::string Output() {
    std::string out;
    char buffer[4096];
    pollfd fd{master, POLLIN, 0};
    while (poll(&fd, 1, 50) > 0) {
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }
  void Resize(unsigned short rows, unsigned short columns) {
    winsize size{rows, columns, 0, 0};
    ioctl(master, TIOCSWINSZ, &size);
    raise(SIGWINCH);
  }

  int master = -1, slave = -1;
  termios before{};
  ScreenBuffer screen;
  // The terminal the tests expect, whatever runs them.
  ScopedEnv term{"TERM", "xterm"}, colour_term{"COLORTERM", nullptr}, no_colour{"NO_COLOR", nullptr};
};

TEST_F(TtyTest, ControlKeysArriveAsKeys) {
  TtyTerminal tty(slave, slave);
  ASSERT_TRUE(tty.Open());
  Type("\x13\x11\x03\x1a\x7f\x1b[1;5D");
  for (KeyCode key : {KeyCode{0x1F13}, KeyCode{0x1011}, KeyBreak, KeyCode{0x2C1A}, KeyBackspace, KeyCtrlLeft})
    EXPECT_EQ(tty.ReadInput(screen), key);
  EXPECT_EQ(tty.LockFlags(), 0);  // not a Linux console
  tty.Finish(screen, false);
}

TEST_F(TtyTest, TakesALoneEscAfterTheTimeout) {
  TtyTerminal tty(slave, slave);
  ASSERT_TRUE(tty.Open());
  Type("\x1b");
  EXPECT_EQ(tty.ReadInput(screen), KeyEsc);
  Type("\x1b[B");
  EXPECT_EQ(tty.ReadInput(screen), KeyDown);
  tty.Finish(screen, false);
}

// An Esc, then the rest of a sequence 150 ms later, as a slow link delivers
// it: with the default timeout the Esc is taken and its late rest dropped;
// an ESCDELAY longer than the gap keeps the sequence whole, and one that
// cannot be read leaves the default.
TEST_F(TtyTest, SpacedOutSequencesFollowTheEscDelay) {
  struct Case {
    const char* delay;
    bool whole;
  } cases[] = {{nullptr, false}, {"500", true}, {"10000", true}, {"0", false}, {"", false},
               {"-500", false}, {"500ms", false}, {"10001", false}, {"99999999999999999999", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay ? c.delay : "unset");
    ScopedEnv delay("ESCDELAY", c.delay);
    for (std::string_view rest : {"[B", "[<0;79;25M"}) {
      TtyTerminal tty(slave, slave, true);
      ASSERT_TRUE(tty.Open());
      Type("\x1b");
      std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        Type(rest);
        Type("7");
      });
      InputEvent first = tty.ReadInput(screen);
      late.join();
      if (c.whole) {
        EXPECT_EQ(first, rest == "[B" ? InputEvent(KeyDown) : InputEvent(MouseEvent{MouseAction::Click, 25, 79}));
      } else {
        EXPECT_EQ(first, KeyEsc);
      }
      EXPECT_EQ(tty.ReadInput(screen), KeyCode{0x0837}) << rest;
      tty.Finish(screen, false);
      Output();
    }
  }
}

// While the program waits out a delay, the clock tells keys apart as it does
// at a key read: an Esc 150 ms before an x is two keys, not Alt-x, and the
// late rest of a sequence whose Esc was taken is still dropped.
TEST_F(TtyTest, KeysSpacedOutDuringADelayAreToldApartByTheClock) {
  struct Case {
    std::string_view rest;
    std::vector<InputEvent> keys;
  } cases[] = {{"x", {KeyEsc, KeyCode{0x2D78}, KeyCode{0x0837}}}, {"[B", {KeyEsc, KeyCode{0x0837}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rest);
    TtyTerminal tty(slave, slave);
    ASSERT_TRUE(tty.Open());
    std::thread typist([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      Type("\x1b");
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      Type(c.rest);
      Type("7");
    });
    tty.Delay(screen, 600, false);
    typist.join();
    for (InputEvent key : c.keys) EXPECT_EQ(tty.ReadInput(screen), key);
    tty.Finish(screen, false);
    Output();
  }
}


// Typed ahead during a wait, a flood of keys keeps the first TypeAhead and
// the Ctrl-C behind them; the bell rings once as the dropping starts, and
// once more when it starts again after the keys were read.
TEST_F(TtyTest, TypeAheadIsBoundedButKeepsCtrlC) {
  TtyTerminal tty(slave, slave);
  ASSERT_TRUE(tty.Open());
  tty.Delay(screen, 0, false);
  Output();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Type(std::string(600, 'x') + "\x03" + std::string(20, 'y'));
    tty.Delay(screen, 300, false);
    std::string out = Output();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), 1) << testing::PrintToString(out);
    for (std::size_t i = 0; i < TtyTerminal::TypeAhead; ++i) ASSERT_EQ(tty.ReadInput(screen), 0x2D78) << i;
    EXPECT_TRUE(tty.TakeBreak());
    EXPECT_FALSE(tty.TakeBreak());
  }
  tty.Finish(screen, false);
}

// The type-ahead's last place is taken and the key after it is dropped with
// one bell: of TypeAhead + 1 keys, a key typed later comes next after the
// last that fit, not the one that did not.
TEST_F(TtyTest, TypeAheadHoldsExactlyItsSize) {
  for (std::size_t typed : {TtyTerminal::TypeAhead, TtyTerminal::TypeAhead + 1}) {
    SCOPED_TRACE(typed);
    TtyTerminal tty(slave, slave);
    ASSERT_TRUE(tty.Open());
    tty.Delay(screen, 0, false);
    Output();
    std::string keys(TtyTerminal::TypeAhead - 1, 'x');
    keys += 'y';
    keys.resize(typed, 'z');
    Type(keys);
    tty.Delay(screen, 300, false);
    std::string out = Output();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), typed > TtyTerminal::TypeAhead ? 1 : 0);
    for (std::size_t i = 0; i + 1 < TtyTerminal::TypeAhead; ++i) ASSERT_EQ(tty.ReadInput(screen), CharKey('x')) << i;
    Type("7");  // typed before the last is read, so that a read never waits for ever
    ASSERT_EQ(tty.ReadInput(screen), CharKey('y'));
    EXPECT_EQ(tty.ReadInput(screen), CharKey('7'));
    tty.Finish(screen, false);
    Output();
  }
}

TEST_F(TtyTest, TakeBreakFindsACtrlCTypedAhead) {
  TtyTerminal tty(slave, slave);
  ASSERT_TRUE(tty.Open());
  EXPECT_FALSE(tty.TakeBreak());
  Type("5\x03");
  Output();
  EXPECT_TRUE(tty.TakeBreak());
  EXPECT_EQ(tty.ReadInput(screen), 0x0635);  // the other keys stay
  tty.Finish(screen, false);
}

TEST_F(TtyTest, ACtrlCTypedBehindAKeyEndsTheNextReadChar) {
  TtyTerminal tty(slave, slave);
  ASSERT_TRUE(tty.Open());
  Type("x\x03");
  Output();
  int reads = 0;
  int code = RunProgram([&] {
    InitScreen(tty);
    ReadChar();
    ++reads;
  });
  EXPECT_EQ(code, 255);
  EXPECT_EQ(reads, 0);
}

// Without the break cutting it short, this wait would outlast the test's
// time limit.
TEST_F(TtyTest, ACtrlCTypedDuringADelayEndsItAndTheProgram) {
  TtyTerminal tty(slave, slave);
  ASSERT_TRUE(tty.Open());
  Type("\x03");
  int code = RunProgram([&] {
    InitScreen(tty);
    DelayMs(600000);
  });
  EXPECT_EQ(code, 255);
}

// While break checking is on, a Ctrl-C typed during a delay cuts it short
// and ends the program; while it is off, the delay runs its full time and the
// Ctrl-C is read in its turn, after the key typed before it.
TEST_F(TtyTest, ACtrlCCutsADelayShortOnlyWhileBreakCheckIsOn) {
  // Long enough that a Ctrl-C 50 ms in cannot be mistaken for the end of
  // the first, short enough that the second cannot be mistaken for a cut.
  constexpr auto kLong = std::chrono::milliseconds(10000), kShort = std::chrono::milliseconds(400);
  for (bool breakCheck : {true, false}) {
    SCOPED_TRACE(breakCheck);
    TtyTerminal tty(slave, slave);
    ASSERT_TRUE(tty.Open());
    std::thread typist([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      Type("5\x03");
    });
    std::vector<KeyCode> after;
    auto start = std::chrono::steady_clock::now();
    int code = RunProgram([&] {
      InitScreen(tty);
      Display.BreakCheck = breakCheck;
      DelayMs(static_cast<unsigned>((breakCheck ? kLong : kShort).count()));
      after = {ReadKeyStroke(), ReadKeyStroke()};
    });
    auto waited = std::chrono::steady_clock::now() - start;
    typist.join();
    if (breakCheck) {
      EXPECT_EQ(code, 255);
      EXPECT_LT(waited, kLong);
      EXPECT_TRUE(after.empty());
    } else {
      EXPECT_EQ(code, 0);
      EXPECT_GE(waited, kShort - std::chrono::milliseconds(1));  // the clock counts whole milliseconds
      EXPECT_EQ(after, (std::vector<KeyCode>{CharKey('5'), KeyBreak}));
    }
    Output();
  }
}

TEST_F(TtyTest, FinishRestoresTheTerminalBelowTheScreen) {
  {
    TtyTerminal tty(slave, slave);
    ASSERT_TRUE(tty.Open());
    termios raw{};
    tcgetattr(slave, &raw);
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (IXON | IXOFF | ICRNL), 0u);
    tty.Finish(screen, true);
  }
  termios after{};
  tcgetattr(slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  std::string out = Output();
  EXPECT_NE(out.find("\x1b[26H\x1b[0 q\x1b[?25h^C"), std::string::npos) << testing::PrintToString(out);
}

TEST_F(TtyTest, EndsByATerminatingSignalInTheNormalFlow) {
  TtyTerminal tty(slave, slave);
  ASSERT_TRUE(tty.Open());
  int code = RunProgram([&] {
    raise(SIGTERM);  // only recorded by the handler
    tty.ReadInput(screen);
  });
  EXPECT_EQ(code, 128 + SIGTERM);
  EXPECT_EQ(TtyTerminal::EndSignal(), SIGTERM);
  tty.Finish(screen, false);
}

// A hung-up terminal reads as the end of its input (no bytes, or EIO), also
// where the output goes to another terminal that still takes it; a read
// loop that took no bytes for no input yet would spin for ever, so the
// alarm's default action ends the test within seconds instead.
TEST_F(TtyTest, EndsWithCodeOneWhenTheTerminalHangsUp) {
  winsize size{25, 80, 0, 0};
  int other_master = -1, other_slave = -1;
  ASSERT_EQ(openpty(&other_master, &other_slave, nullptr, nullptr, &size), 0);
  for (bool same : {true, false}) {
    SCOPED_TRACE(same ? "output to the terminal that hangs up" : "output to another");
    int in_master = -1, in_slave = -1;
    ASSERT_EQ(openpty(&in_master, &in_slave, nullptr, nullptr, &size), 0);
    TtyTerminal tty(in_slave, same ? in_slave : other_slave);
    ASSERT_TRUE(tty.Open());
    close(in_master);
    alarm(5);
    EXPECT_EQ(RunProgram([&] { tty.ReadInput(screen); }), 1);
    alarm(0);
    tty.Finish(screen, false);
    close(in_slave);
  }
  close(other_master);
  close(other_slave);
}

// Started in a window too small, the notice offers q, and q or Esc ends the
// program at once; Ctrl-C ends it as everywhere. Other keys are dropped.
TEST_F(TtyTest, FirstNoticeLetsQOrEscQuit) {
  struct Case {
    const char* key;
    int code;
  } cases[] = {{"q", 0}, {"Q", 0}, {"\x1b", 0}, {"\x03", 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.key));
    Resize(23, 80);
    TtyTerminal tty(slave, slave);
    ASSERT_TRUE(tty.Open());
    Type("x5\r");
    Type(c.key);
    int code = RunProgram([&] {
      InitScreen(tty);
      ReadChar();
    });
    EXPECT_EQ(code, c.code);
    std::string out = Output();
    EXPECT_NE(out.find("at least 80 x 24; this one is 80 x 23. Make the window\r\nlarger, or press q to quit."),
              std::string::npos)
        << testing::PrintToString(out);
    EXPECT_EQ(out.find("37;40m"), std::string::npos);  // the screen never showed
  }
}

// Once the screen was seen, a window made too small keeps every key but
// Ctrl-C from it until it is large enough again.
TEST_F(TtyTest, LaterNoticeDropsEveryKeyButCtrlC) {
  TtyTerminal tty(slave, slave);
  ASSERT_TRUE(tty.Open());
  Type("a");
  EXPECT_EQ(tty.ReadInput(screen), 0x1E61);
  Resize(20, 80);
  Type("q\x1b");
  tty.Delay(screen, 60, false);  // a lone Esc times out meanwhile
  Type("\x03");
  EXPECT_EQ(tty.ReadInput(screen), KeyBreak);
  EXPECT_NE(Output().find("this one is 80 x 20. Make the window\r\nlarger to go on."),
            std::string::npos);
  Resize(24, 80);
  Type("y");
  EXPECT_EQ(tty.ReadInput(screen), 0x1579);
  EXPECT_NE(Output().find("\x1b[0;37;40m\x1b[2J"), std::string::npos);
  tty.Finish(screen, false);
}

// A window of 24 rows shows rows 2-25 while row 25 is in use; resized to 25
// rows it shows them all, and back at 24 the view again.
TEST_F(TtyTest, ResizeBetweenTwentyFourAndTwentyFiveRowsRedrawsTheRightRows) {
  screen.Shape = CursorShape::Hidden;
  screen.Cells[0][0] = {'T', 0x07};
  screen.Cells[24][0] = {'Q', 0x07};
  TtyTerminal tty(slave, slave);
  Resize(24, 80);
  ASSERT_TRUE(tty.Open());
  const std::string set_up = "\x1b[0;37;40m\x1b[2J";
  tty.Delay(screen, 0, false);
  EXPECT_EQ(Output(), kPasteOn + set_up + "\x1b[24HQ\x1b[?25l");
  EXPECT_EQ(tty.RowOffset(), 1);
  Resize(25, 80);
  tty.Delay(screen, 0, false);
  EXPECT_EQ(Output(), set_up + "\x1b[HT\x1b[25HQ");
  EXPECT_EQ(tty.RowOffset(), 0);
  Resize(24, 80);
  tty.Delay(screen, 0, false);
  EXPECT_EQ(Output(), set_up + "\x1b[24HQ");
  tty.Finish(screen, false);
  // Left at the start of the window's last row, as in a window of 25, then
  // a line down, so the shell's next line leaves that row as it is.
  EXPECT_EQ(Output(), kPasteOff + "\x1b[0m\x1b[26H\n\x1b[0 q\x1b[?25h");
}

// screen's terminals erase in their own background, so the blanks are
// written; every other terminal is cleared in light grey on black.
TEST_F(TtyTest, WritesTheBlanksOnlyWhereErasingIgnoresTheColour) {
  struct Case {
    const char* term;
    bool blanks;
  } cases[] = {{"screen", true}, {"screen.xterm-256color", true}, {"screen-256color", true},
               {"tmux-256color", false}, {"xterm-256color", false}, {"screenfull", false}};
  for (const Case& c : cases) {
    term.Set(c.term);
    TtyTerminal tty(slave, slave);
    ASSERT_TRUE(tty.Open());
    tty.Delay(screen, 0, false);
    EXPECT_EQ(Output().find(std::string(80, ' ')) != std::string::npos, c.blanks) << c.term;
    tty.Finish(screen, false);
  }
}

// A long run of blanks inside a row is erased in place where the terminal
// erases characters in the current colours, and written everywhere else.
TEST_F(TtyTest, ErasesCharactersOnlyWhereTheTerminalCan) {
  struct Case {
    const char* term;
    bool erases;
  } cases[] = {{"xterm", true}, {"tmux-256color", true}, {"vt100", false}, {"vt102", false}, {"screen", false}};
  for (const Case& c : cases) {
    term.Set(c.term);
    ScreenBuffer text = screen;
    for (auto& cell : text.Cells[4]) cell = {'x', 0x07};
    TtyTerminal tty(slave, slave);
    ASSERT_TRUE(tty.Open());
    tty.Delay(text, 0, false);
    Output();
    for (int column = 10; column < 40; ++column) text.Cells[4][column - 1] = {' ', 0x07};
    tty.Delay(text, 0, false);
    EXPECT_EQ(Output().find("\x1b[30X") != std::string::npos, c.erases) << c.term;
    tty.Finish(text, false);
    Output();
  }
}

// The colour mode comes from the environment alone; the first frame's set-up
// shows which.
TEST_F(TtyTest, ChoosesTheColourModeFromTheEnvironment) {
  struct Case {
    const char* term;
    const char* colour_term;
    const char* no_colour;
    const char* set_up;
  } cases[] = {
      {"xterm", nullptr, nullptr, "\x1b[0;37;40m"},
      {"linux", nullptr, nullptr, "\x1b[0;37;40m"},
      {"xterm-256color", nullptr, nullptr, "\x1b[0;38;5;248;48;5;16m"},
      {"tmux-256color", "", nullptr, "\x1b[0;38;5;248;48;5;16m"},
      {"xterm-256color", "truecolor", nullptr, "\x1b[0;38;2;170;170;170;48;2;0;0;0m"},
      {"xterm", "24bit", nullptr, "\x1b[0;38;2;170;170;170;48;2;0;0;0m"},
      {"xterm-256color", "yes", nullptr, "\x1b[0;38;5;248;48;5;16m"},
      {"xterm-256color", "truecolor", "1", "\x1b[0m"},
      {"xterm", nullptr, "", "\x1b[0;37;40m"},  // an empty NO_COLOR does not count
      {"vt100", "truecolor", nullptr, "\x1b[0m"},
      {"xterm-mono", nullptr, nullptr, "\x1b[0m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.term << " " << (c.colour_term ? c.colour_term : "-") << " "
                                    << (c.no_colour ? c.no_colour : "-"));
    term.Set(c.term);
    colour_term.Set(c.colour_term);
    no_colour.Set(c.no_colour);
    TtyTerminal tty(slave, slave);
    ASSERT_TRUE(tty.Open());
    EXPECT_EQ(tty.HasColour(), std::string_view(c.set_up) != "\x1b[0m");
    tty.Delay(screen, 0, false);
    EXPECT_EQ(Output().substr(0, kPasteOn.size() + std::strlen(c.set_up)), kPasteOn + c.set_up);
    tty.Finish(screen, false);
    Output();
  }
}

// A reader that takes nothing for a while. Enough frames that change every
// cell fill any pty's buffers, so the terminal's writes must wait for it.
class StalledReaderTest : public TtyTest {
 protected:
  void SetUp() override {
    TtyTest::SetUp();
    for (const char* name : {"TERM", "LC_ALL", "NO_COLOR", "COLORTERM"})
      if (const char* value = std::getenv(name)) saved_env.emplace_back(name, value);
    setenv("TERM", "xterm", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("NO_COLOR");
    unsetenv("COLORTERM");
    for (int k = 0; k < 24; ++k) {
      ScreenBuffer frame;
      for (int row = 1; row <= ScreenHeight; ++row)
        for (int column = 1; column <= ScreenWidth; ++column)
          frame.Put(row, column, static_cast<std::uint8_t>(row * 7 + column * 13 + k * 29),
                    static_cast<Attr>(row + column + k));
      frames.push_back(frame);
    }
  }
  void TearDown() override {
    for (const char* name : {"TERM", "LC_ALL", "NO_COLOR", "COLORTERM"}) unsetenv(name);
    for (auto& [name, value] : saved_env) setenv(name.c_str(), value.c_str(), 1);
    TtyTest::TearDown();
  }
  // Everything the terminal was sent, once nothing more comes.
  std::string ReadToTheEnd() {
    std::string out;
    while (true) {
      std::string more = Output();
      if (more.empty()) return out;
      out += more;
    }
  }

  std::vector<std::pair<std::string, std::string>> saved_env;
  std::vector<ScreenBuffer> frames;
};

void Interrupted(int) {}

TEST_F(StalledReaderTest, EveryByteOfEveryFrameArrivesAfterTheReaderResumes) {
  // A terminal left non-blocking, and a signal now and then that interrupts
  // the wait.
  ASSERT_EQ(fcntl(slave, F_SETFL, fcntl(slave, F_GETFL) | O_NONBLOCK), 0);
  struct sigaction interrupt{}, saved{};
  interrupt.sa_handler = Interrupted;
  sigaction(SIGURG, &interrupt, &saved);
  TtyTerminal tty(slave, slave);
  ASSERT_TRUE(tty.Open());
  std::atomic<bool> written = false;
  bool waited = false;
  std::string out;
  pthread_t writer = pthread_self();
  std::thread reader([&] {
    for (int i = 0; i < 5; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      pthread_kill(writer, SIGURG);
    }
    waited = !written;
    out = ReadToTheEnd();
  });
  for (const ScreenBuffer& frame : frames) tty.Delay(frame, 0, false);
  written = true;
  reader.join();
  sigaction(SIGURG, &saved, nullptr);

  EXPECT_TRUE(waited) << "the frames fit the pty without a wait";
  Renderer renderer({true, ColourMode::Basic, false, true});
  std::string expected = kPasteOn;
  for (const ScreenBuffer& frame : frames) expected += renderer.Frame(frame);
  ASSERT_EQ(out.size(), expected.size());
  EXPECT_TRUE(out == expected);
  EXPECT_NE(fcntl(slave, F_GETFL) & O_NONBLOCK, 0);  // the flags stay as they were
  tty.Finish(frames.back(), false);
}

// The end cannot wait for a reader that may never come back: what it has not
// taken is dropped and the terminal's settings go back at once.
TEST_F(StalledReaderTest, AnEndingSignalCutsTheWaitShort) {
  TtyTerminal tty(slave, slave);
  ASSERT_TRUE(tty.Open());
  std::thread stop([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(getpid(), SIGTERM);
  });
  int code = RunProgram([&] {
    InitScreen(tty);
    for (;;)
      for (const ScreenBuffer& frame : frames) tty.Delay(frame, 0, false);
  });
  stop.join();
  EXPECT_EQ(code, 128 + SIGTERM);
  termios after{};
  tcgetattr(slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
}

// Resizes that force redraws until the terminal takes nothing more at all,
// then the end: what the terminal was not able to take is dropped, and what
// it gets once it reads again ends the way out, colours reset, the cursor
// below the screen and shown.
TEST_F(StalledReaderTest, AStalledEndsLastBytesAreTheLeaveSequence) {
  TtyTerminal tty(slave, slave);
  ASSERT_TRUE(tty.Open());
  std::thread stop([] {
    for (int i = 0; i < 60; ++i) {
      kill(getpid(), SIGWINCH);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(getpid(), SIGTERM);
  });
  int code = RunProgram([&] {
    InitScreen(tty);
    for (;;) tty.Delay(frames[0], 1000, false);
  });
  stop.join();
  EXPECT_EQ(code, 128 + SIGTERM);
  std::string out = ReadToTheEnd();
  EXPECT_TRUE(out.ends_with("\x1b[0m\x1b[26H\x1b[0 q\x1b[?25h")) << testing::PrintToString(out.substr(out.size() - 40));
}

TEST_F(StalledReaderTest, ATerminalThatHangsUpWhileOutputWaitsEndsWithCodeOne) {
  TtyTerminal tty(slave, slave);
  ASSERT_TRUE(tty.Open());
  std::thread hang_up([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    close(master);
  });
  int code = RunProgram([&] {
    InitScreen(tty);
    for (;;)
      for (const ScreenBuffer& frame : frames) tty.Delay(frame, 0, false);
  });
  hang_up.join();
  master = -1;
  EXPECT_EQ(code, 1);
}

// Clicks are asked for only with mouse and on a terminal that reports them;
// the reports come as events at their screen positions, those beyond the
// screen not at all; the end turns them off again.
TEST_F(TtyTest, AsksForClicksOnlyWhenWantedAndTurnsThemOffAtTheEnd) {
  const char* term = std::getenv("TERM");
  const std::string saved = term ? term : "";
  struct Case {
    const char* term;
    bool mouse, reports;
  } cases[] = {{"xterm-256color", true, true}, {"tmux-256color", true, true}, {"screen", true, true},
               {"rxvt-unicode", true, true}, {"linux", true, false}, {"dumb", true, false},
               {"xterm-256color", false, false}};
  for (const Case& c : cases) {
    setenv("TERM", c.term, 1);
    {
      TtyTerminal tty(slave, slave, c.mouse);
      ASSERT_TRUE(tty.Open());
      Type("\x1b[<0;12;5M\x1b[<0;81;5M\x1b[<0;5;26Mx");
      if (c.reports) {
        EXPECT_EQ(tty.ReadInput(screen), (MouseEvent{MouseAction::Click, 5, 12})) << c.term;
      }
      EXPECT_EQ(tty.ReadInput(screen), 0x2D78) << c.term;
      tty.Finish(screen, false);
    }
    std::string out = Output();
    EXPECT_EQ(out.starts_with(kPasteOn + "\x1b[?1000h\x1b[?1006h"), c.reports) << c.term;
    EXPECT_EQ(out.ends_with("\x1b[?1006l\x1b[?1000l"), c.reports) << c.term;
    if (!c.reports) {
      EXPECT_EQ(out.find("\x1b[?100"), std::string::npos) << c.term;
    }
  }
  if (term) setenv("TERM", saved.c_str(), 1);
  else unsetenv("TERM");
}

// A window one row short shows rows 2 to 25 while row 25 is in use: a click
// names the screen row shown where it was made.
TEST_F(TtyTest, ClicksInAWindowARowShortMeetTheRowsShown) {
  const char* term = std::getenv("TERM");
  const std::string saved = term ? term : "";
  setenv("TERM", "xterm", 1);
  TtyTerminal tty(slave, slave, true);
  ASSERT_TRUE(tty.Open());
  Resize(24, 80);
  screen.Cells[ScreenHeight - 1][0].Char = 'x';
  Type("\x1b[<0;12;1M\x1b[<0;80;24M");
  EXPECT_EQ(tty.ReadInput(screen), (MouseEvent{MouseAction::Click, 2, 12}));
  EXPECT_EQ(tty.ReadInput(screen), (MouseEvent{MouseAction::Click, 25, 80}));
  tty.Finish(screen, false);
  if (term) setenv("TERM", saved.c_str(), 1);
  else unsetenv("TERM");
}

TEST(Tty, RefusesWhatIsNoTerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TtyTerminal tty(fds[0], fds[1]);
  EXPECT_FALSE(tty.Open());
  close(fds[0]);
  close(fds[1]);
}

}  // namespace

namespace {

// Every signal whose default action ends the process (signal(7)), but the
// two no program can catch.
std::vector<int> EndingSignals() {
  std::vector<int> list = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,
                           SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,   SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                           SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS};
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) list.push_back(signal);
  return list;
}

TEST_F(TtyTest, EveryEndingSignalHasTheProgramsHandlerWhileOpen) {
  std::vector<struct sigaction> before_open(NSIG);
  for (int signal : EndingSignals()) sigaction(signal, nullptr, &before_open[signal]);
  TtyTerminal tty(slave, slave);
  ASSERT_TRUE(tty.Open());
  for (int signal : EndingSignals()) {
    struct sigaction now{};
    sigaction(signal, nullptr, &now);
    EXPECT_TRUE(now.sa_handler != SIG_DFL && now.sa_handler != SIG_IGN) << strsignal(signal) << " " << signal;
  }
  tty.Finish(screen, false);
  for (int signal : EndingSignals()) {
    struct sigaction now{};
    sigaction(signal, nullptr, &now);
    EXPECT_EQ(now.sa_handler, before_open[signal].sa_handler) << strsignal(signal) << " is not put back";
  }
}

// A terminal that says its size is 0 x 0 tells nothing: the screen is
// shown as in a window large enough, not the notice.
TEST_F(TtyTest, AWindowOfNoSizeShowsTheScreen) {
  Resize(0, 0);
  screen.Cells[0][0] = {'T', 0x07};
  TtyTerminal tty(slave, slave);
  ASSERT_TRUE(tty.Open());
  Type("x");
  EXPECT_EQ(tty.ReadInput(screen), 0x2D78);
  std::string out = Output();
  EXPECT_EQ(out.find("needs a window"), std::string::npos) << testing::PrintToString(out);
  EXPECT_NE(out.find("\x1b[2J\x1b[HT"), std::string::npos) << testing::PrintToString(out);
  tty.Finish(screen, false);
  EXPECT_TRUE(Output().ends_with("\x1b[26H\x1b[0 q\x1b[?25h"));
}

// q at the notice leaves the cursor on the row below the notice's last,
// however many rows its words took, so the shell's prompt does not
// overwrite them.
TEST_F(TtyTest, QAtTheNoticeLeavesTheCursorBelowIt) {
  struct Case {
    unsigned short rows, columns;
  } cases[] = {{23, 80}, {10, 30}, {8, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
    Resize(c.rows, c.columns);
    TtyTerminal tty(slave, slave);
    ASSERT_TRUE(tty.Open());
    Type("q");
    EXPECT_EQ(RunProgram([&] {
                InitScreen(tty);
                ReadChar();
              }),
              0);
    std::string out = Output();
    std::size_t notice = out.find("Tumblix");
    std::size_t leave = out.find("\x1b[0m", notice);
    ASSERT_NE(leave, std::string::npos) << testing::PrintToString(out);
    const std::string text = out.substr(notice, leave - notice);
    int lines = 1;
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(out.substr(leave), "\x1b[0m\x1b[" + std::to_string(lines + 1) + "H\x1b[0 q\x1b[?25h")
        << testing::PrintToString(out);
  }
}

// Each time the window becomes too small, the notice comes again with the
// size it has now.
TEST_F(TtyTest, AWindowTooSmallAgainGetsItsNoticeWithItsNewSize) {
  TtyTerminal tty(slave, slave);
  ASSERT_TRUE(tty.Open());
  tty.Delay(screen, 0, false);
  Output();
  struct Step {
    unsigned short rows, columns;
    const char* shown;
  } steps[] = {{20, 80, "this one is 80 x 20."},
               {21, 79, "this one is 79 x 21."},  // smaller still, another size
               {25, 80, "\x1b[2J"},
               {22, 80, "this one is 80 x 22."}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.shown);
    Resize(step.rows, step.columns);
    tty.Delay(screen, 0, false);
    EXPECT_NE(Output().find(step.shown), std::string::npos);
  }
  tty.Finish(screen, false);
}

// A stop hands the terminal back as the shell had it; the resume takes it
// raw again and draws the whole screen anew, whatever the shell wrote.
TEST_F(TtyTest, AResumeTakesRawModeBackAndRedrawsEverything) {
  screen.Cells[0][0] = {'T', 0x07};
  TtyTerminal tty(slave, slave);
  ASSERT_TRUE(tty.Open());
  tty.Delay(screen, 0, false);
  Output();
  // A process of its own continues this one, should the stop really stop it.
  pid_t self = getpid();
  pid_t waker = fork();
  ASSERT_GE(waker, 0);
  if (waker == 0) {
    for (int i = 0; i < 400; ++i) {
      std::ifstream stat("/proc/" + std::to_string(self) + "/stat");
      std::string pid, name, state;
      stat >> pid >> name >> state;
      if (state == "T") {
        kill(self, SIGCONT);
        _exit(0);
      }
      usleep(5000);
    }
    _exit(0);
  }
  raise(SIGTSTP);
  tty.Delay(screen, 0, false);
  waitpid(waker, nullptr, 0);
  termios raw{};
  tcgetattr(slave, &raw);
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  // The leave sequence, then the screen cleared and drawn from its top.
  std::string out = Output();
  EXPECT_TRUE(out.starts_with(kPasteOff + "\x1b[0m\x1b[26H\x1b[0 q\x1b[?25h" + kPasteOn + "\x1b[0;37;40m\x1b[2J\x1b[HT"))
      << testing::PrintToString(out);
  tty.Finish(screen, false);
}

// A fault ends a process of its own: what its terminal was sent.
class CrashTest : public TtyTest {
 protected:
  // Runs body on a TtyTerminal in a child that the fault signal ends; out is
  // where its output goes (the pty's slave, or a pipe read at reader).
  template <class Body>
  pid_t Start(int out, bool mouse, Body body) {
    pid_t child = fork();
    if (child == 0) {
      rlimit none{0, 0};
      setrlimit(RLIMIT_CORE, &none);
      TtyTerminal tty(slave, out, mouse);
      if (!tty.Open()) _exit(99);
      body(tty);
      _exit(98);
    }
    return child;
  }
  static int Unread(int fd) {
    int n = 0;
    return ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
  }
  static int EndedBy(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status);
  }
};

// After a crash the leave sequence is the one of a normal end for the
// window as it is: clicks off, and in 24 rows the line feed below the screen.
TEST_F(CrashTest, TheLeaveSequenceAfterACrashFitsTheWindowAndTheMouse) {
  struct Case {
    unsigned short rows;
    bool mouse;
    std::string leave;
  } cases[] = {{25, false, kPasteOff + "\x1b[0m\x1b[26H\x1b[0 q\x1b[?25h"},
               {25, true, kPasteOff + "\x1b[0m\x1b[26H\x1b[0 q\x1b[?25h\x1b[?1006l\x1b[?1000l"},
               {24, true, kPasteOff + "\x1b[0m\x1b[26H\r\n\x1b[0 q\x1b[?25h\x1b[?1006l\x1b[?1000l"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows" << (c.mouse ? ", clicks on" : ""));
    Resize(c.rows, 80);
    pid_t child = Start(slave, c.mouse, [&](TtyTerminal& tty) {
      tty.Delay(screen, 0, false);
      raise(SIGSEGV);
    });
    EXPECT_EQ(EndedBy(child), SIGSEGV);
    EXPECT_TRUE(Output().ends_with(c.leave));
  }
}

// A write the terminal took only part of, a character cut in two; then the
// process stops, the reader catches up, and a fault comes: the rest of that
// character goes out before the leave sequence, so no half of it is left.
TEST_F(CrashTest, ACharacterCutByAFaultIsFinishedBeforeTheLeaveSequence) {
  int pipe_fds[2];
  ASSERT_EQ(pipe2(pipe_fds, O_NONBLOCK), 0);
  ScreenBuffer frames[2];
  for (int row = 1; row <= ScreenHeight; ++row)
    for (int column = 1; column <= ScreenWidth; ++column) {
      frames[0].Put(row, column, 0xCD, 0x07);  // ═, three bytes each
      frames[1].Put(row, column, 0xC4, 0x07);  // ─
    }
  frames[1].Put(1, 1, 'x', 0x07);  // so that the pipe fills inside a character
  pid_t child = Start(pipe_fds[1], false, [&](TtyTerminal& tty) {
    for (int k = 0;; k = 1 - k) tty.Delay(frames[k], 0, false);
  });
  close(pipe_fds[1]);
  auto drain = [&](std::string& into) {
    char buffer[65536];
    for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) into.append(buffer, std::size_t(n));
  };
  // Full, and the child waiting for it.
  for (int i = 0; i < 200 && Unread(pipe_fds[0]) < 60000; ++i) usleep(10000);
  usleep(100000);
  kill(child, SIGSTOP);
  waitpid(child, nullptr, WUNTRACED);
  std::string out;
  drain(out);
  ASSERT_GT(Utf8Missing(out), 0u) << "the pipe filled between characters: the case shows nothing";
  kill(child, SIGSEGV);
  kill(child, SIGCONT);
  EXPECT_EQ(EndedBy(child), SIGSEGV);
  fcntl(pipe_fds[0], F_SETFL, 0);
  drain(out);
  close(pipe_fds[0]);
  const std::string leave = kPasteOff + "\x1b[0m\x1b[26H\x1b[0 q\x1b[?25h";
  ASSERT_TRUE(out.ends_with(leave)) << testing::PrintToString(out.substr(out.size() - 40));
  const std::string shown = out.substr(0, out.size() - leave.size());
  EXPECT_EQ(Utf8Missing(shown), 0u) << testing::PrintToString(shown.substr(shown.size() - 8));
  EXPECT_TRUE(shown.ends_with("\u2550") || shown.ends_with("\u2500"));
}

}  // namespace
