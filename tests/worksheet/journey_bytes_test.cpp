// The whole program on a pseudo-terminal, driven by a fixed script of key
// presses, writes exactly the bytes it wrote when the recording was made:
// every frame, mode change and the leave sequence, byte for byte. A change
// to the terminal layer that changes what a terminal is sent fails here.
//
// Each press is written only once the program waits for a key with nothing
// left to do (its thread blocked in poll without a time limit, nothing
// unread on either side), and its clock is a fake one that moves on only
// while the program waits with a time limit (a delay, the Esc timeout), by
// that limit each time it is seen: so the bytes do not depend on the
// machine's pace.
//
// TUMBLIX_RECORD=1 writes the recordings anew instead of comparing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tty/tty.h"
#include "worksheet/tumblix.h"

namespace {

// The time limit in ms of the poll a thread of this process is blocked in
// (-1: none); empty when it is not in poll.
std::optional<int> PollTimeout(pid_t thread) {
  std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/syscall");
  long number = -1;
  if (!(file >> number) || number != 7) return std::nullopt;
  std::string arg[3];
  file >> arg[0] >> arg[1] >> arg[2];
  return static_cast<int>(std::stoul(arg[2], nullptr, 16));
}

std::size_t Unread(int fd) {
  int n = 0;
  return ioctl(fd, FIONREAD, &n) == 0 ? static_cast<std::size_t>(n) : 0;
}

std::string Slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class JourneyBytesTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"TERM", "LC_ALL", "NO_COLOR", "COLORTERM"})
      if (const char* value = std::getenv(name)) saved_env.emplace_back(name, value);
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("NO_COLOR");
    unsetenv("COLORTERM");
    winsize size{25, 80, 0, 0};
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  }
  void TearDown() override {
    close(master);
    close(slave);
    for (const char* name : {"TERM", "LC_ALL", "NO_COLOR", "COLORTERM"}) unsetenv(name);
    for (auto& [name, value] : saved_env) setenv(name.c_str(), value.c_str(), 1);
  }

  void Drain(std::string& out, int timeoutMs) {
    char buffer[65536];
    pollfd fd{master, POLLIN, 0};
    while (poll(&fd, 1, timeoutMs) > 0) {
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) return;
      out.append(buffer, static_cast<std::size_t>(n));
      timeoutMs = 0;
    }
  }

  // Runs the program with args, typing each of presses when it waits for
  // one; hands back its exit code and everything it wrote.
  int Run(std::vector<std::string_view> args, const std::vector<std::string>& presses, std::string& out) {
    const pid_t program = gettid();
    std::atomic<bool> ended = false;
    std::atomic<std::int64_t> clock = 1'000'000;
    std::thread typist([&] {
      std::size_t next = 0;
      int quiet = 0;
      while (!ended) {
        const std::size_t before = out.size();
        Drain(out, 2);
        const bool still = out.size() == before && Unread(slave) == 0;
        const std::optional<int> timeout = still ? PollTimeout(program) : std::nullopt;
        if (timeout && *timeout > 0) clock += *timeout;  // the wait is over, for the program's clock
        quiet = timeout == -1 ? quiet + 1 : 0;
        if (quiet >= 3 && next < presses.size()) {
          ASSERT_EQ(write(master, presses[next].data(), presses[next].size()), ssize_t(presses[next].size()));
          ++next;
          quiet = 0;
        } else if (quiet >= 1000 && next == presses.size()) {
          ADD_FAILURE() << "the program still waits for a key after the last press";
          ASSERT_EQ(write(master, "\x03", 1), 1);
          ++next;
        }
      }
    });
    std::optional<TtyTerminal> tty;
    std::string text, err;
    int code = TumblixCommand(args, text, err, [&](bool mouse) -> Terminal* {
      tty.emplace(slave, slave, mouse).SetClock([&] { return clock.load(); });
      return tty->Open() ? &*tty : nullptr;
    });
    ended = true;
    typist.join();
    Drain(out, 50);
    return code;
  }

  void ExpectRecorded(const std::string& name, const std::string& out) {
    const std::string path = std::string(TUMBLIX_RECORDINGS) + "/" + name;
    if (std::getenv("TUMBLIX_RECORD")) {
      std::ofstream(path, std::ios::binary) << out;
      GTEST_SKIP() << "recorded " << path;
    }
    const std::string recorded = Slurp(path);
    ASSERT_FALSE(recorded.empty()) << "no recording at " << path;
    std::size_t at = 0;
    while (at < out.size() && at < recorded.size() && out[at] == recorded[at]) ++at;
    EXPECT_TRUE(out == recorded) << out.size() << " bytes written, " << recorded.size() << " recorded; first difference at "
                                 << at << ": " << testing::PrintToString(out.substr(at, 60)) << " against "
                                 << testing::PrintToString(recorded.substr(at, 60));
  }

  std::vector<std::pair<std::string, std::string>> saved_env;
  int master = -1, slave = -1;
};

const std::string Up = "\x1b[A", Down = "\x1b[B", Right = "\x1b[C", Left = "\x1b[D", Home = "\x1b[H",
                  End = "\x1b[F", Enter = "\r", Esc = "\x1b", Backspace = "\x7f", F1 = "\x1bOP";

// Every character of text as a press of its own.
std::vector<std::string> Typed(std::string_view text) {
  std::vector<std::string> presses;
  for (char c : text) presses.emplace_back(1, c);
  return presses;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Numbers in cells, moves, the menu walked and left, an equation typed and
// edited, the three settings, a Compute with a delay and a pause, and the
// closing message.
TEST_F(JourneyBytesTest, AJourneyWritesTheRecordedBytes) {
  auto presses = Typed("5") + std::vector<std::string>{Enter, Down, Down} + Typed("-12") +
                 std::vector<std::string>{Backspace, Enter, Right, Up, Left, "\x1b[6~", "\x1b[5~", End, Home} +
                 // The menu walked, its Clear pane opened and closed, the menu left by x.
                 std::vector<std::string>{"/", Down, Right, Esc, Up, Up, End, Home, "x"} +
                 // B = 2*A+B, typed and edited.
                 std::vector<std::string>{F1, Down, Down, Enter} + Typed("2*a+bq") +
                 std::vector<std::string>{Backspace, Home, "\x1b[1;5C", End, Enter} +
                 // Decimals on, a delay of 30 ms, the pause on; then Compute.
                 std::vector<std::string>{Down, Down, Enter, Enter, "y", Enter, Down, Enter, "y"} + Typed("30") +
                 std::vector<std::string>{Enter, Enter, Down, Enter, "y", Up, Up, Up, Up, Enter} +
                 // A key for each of the twelve pauses, then the closing message.
                 Typed("            ") + Typed("ab") + std::vector<std::string>{Enter};
  std::string out;
  EXPECT_EQ(Run({}, presses, out), 0);
  ExpectRecorded("journey.bytes", out);
}

// With clicks: a cell taken by a click, the wheel, a menu entry chosen by a
// click (Stop).
TEST_F(JourneyBytesTest, AJourneyWithClicksWritesTheRecordedBytes) {
  std::vector<std::string> presses = {"\x1b[<0;25;11M", "\x1b[<0;25;11m", "7", Enter, "\x1b[<65;30;5M",
                                      "\x1b[<64;30;5M", "/", "\x1b[<0;45;9M", "\x1b[<0;45;9m"};
  std::string out;
  EXPECT_EQ(Run({"--mouse"}, presses, out), 0);
  ExpectRecorded("journey_mouse.bytes", out);
}

}  // namespace
