#!/usr/bin/env bash
# Runs the built program in tmux at 80 x 25 and reads the screen back.
#   tmux_test.sh <case> <binary>
# Each run has its own tmux server (a socket named after the case and this
# process), so the cases can run side by side; exit code 77 when tmux is
# missing, which CTest counts as skipped.
set -u
case_name=$1
binary=$2
here=$(cd "$(dirname "$0")" && pwd)
command -v tmux > /dev/null || { echo "tmux is not installed: skipped"; exit 77; }

work=$(mktemp -d)
socket="tumblix-e2e-$case_name-$$"
tm() { tmux -L "$socket" -f "$work/tmux.conf" "$@"; }
trap 'tm kill-server 2> /dev/null; rm -rf "$work"' EXIT
# No status line (the pane gets all 25 rows); the pane stays after the
# program ends, so its last screen can still be read.
printf 'set -g status off\nset -g remain-on-exit on\nset -g escape-time 0\n' > "$work/tmux.conf"

# The program between two readings of the terminal's settings, with its pid
# and its exit status left in files.
cat > "$work/run.sh" << SCRIPT
#!/bin/sh
cd "$work"
stty -g > before
sh -c 'echo \$\$ > pid; exec "\$0"' "$binary"
echo \$? > code
stty -g > after
SCRIPT

fail() {
  echo "FAIL: $*"
  echo "--- the screen:"
  tm capture-pane -p -t e2e 2> /dev/null
  exit 1
}
screen() { tm capture-pane -p -t e2e; }
# Row n (1-based) of the screen with its attributes as escape sequences.
row_with_attributes() { tm capture-pane -p -e -t e2e | sed -n "${1}p"; }
wait_for() {
  for _ in $(seq 100); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "'$1' never showed"
}
wait_for_file() {
  for _ in $(seq 100); do
    [ -s "$work/$1" ] && return 0
    sleep 0.05
  done
  fail "the program did not end"
}
highlighted() { [[ "$(row_with_attributes "$1")" == *$'\e[47m     1'* ]]; }

tm -u new-session -d -s e2e -x 80 -y 25 "env LANG=C.UTF-8 TERM=tmux-256color sh $work/run.sh"
wait_for 'Enter a slash ("/") to obtain menu.'

case $case_name in
  start_screen)
    diff -u "$here/start_screen.txt" <(screen) || fail "the start screen differs"
    highlighted 5 || fail "A1 is not highlighted"
    ;;
  arrow)
    tm send-keys -t e2e Down
    wait_for "A2"
    highlighted 8 || fail "A2 is not highlighted"
    highlighted 5 && fail "A1 is still highlighted"
    [ "$(screen | sed -n 1p)" = "$(sed -n 1p "$here/start_screen.txt" | sed 's/A1$/A2/')" ] ||
      fail "row 1 is wrong"
    ;;
  stty_break)
    tm send-keys -t e2e C-c
    wait_for_file code
    [ "$(cat "$work/code")" = 255 ] || fail "exit code $(cat "$work/code"), not 255"
    wait_for "^C"
    ;;
  stty_sigterm)
    kill -TERM "$(cat "$work/pid")"
    wait_for_file code
    [ "$(cat "$work/code")" = 143 ] || fail "exit code $(cat "$work/code"), not 143 (SIGTERM)"
    ;;
  *) fail "no case $case_name" ;;
esac

if [[ $case_name == stty_* ]]; then
  wait_for_file after
  cmp -s "$work/before" "$work/after" || fail "stty -g changed: $(cat "$work/before") -> $(cat "$work/after")"
  # The last screen stays as it was.
  screen | grep -qF 'C = 3*(B+2)+A' || fail "the last screen is gone"
fi
echo "ok: $case_name"
