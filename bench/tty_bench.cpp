// How long a lone Esc takes to arrive as the Esc key through a real
// pseudo-terminal: the decoder's timeout plus the wake-up, end to end.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>

#include "screen/keys.h"
#include "tty/tty.h"

namespace {

void BM_LoneEsc(benchmark::State& state) {
  int master = -1, slave = -1;
  winsize size{25, 80, 0, 0};
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  {
    TtyTerminal tty(slave, slave);
    tty.Open();
    ScreenBuffer screen;
    screen.Shape = CursorShape::Hidden;
    char drain[4096];
    for (auto _ : state) {
      if (write(master, "\x1b", 1) != 1) state.SkipWithError("write failed");
      if (tty.ReadInput(screen) != KeyEsc) state.SkipWithError("not an Esc");
      state.PauseTiming();
      pollfd output{master, POLLIN, 0};
      if (poll(&output, 1, 0) > 0) (void)!read(master, drain, sizeof drain);  // the first frame
      state.ResumeTiming();
    }
  }
  close(master);
  close(slave);
}
BENCHMARK(BM_LoneEsc)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

}  // namespace
