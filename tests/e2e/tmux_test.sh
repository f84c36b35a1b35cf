#!/usr/bin/env bash
# Runs the built program in tmux and reads the screen back.
#   tmux_test.sh <case> <binary>
# Each run has its own tmux server (a socket named after the case and this
# process), so the cases can run side by side; exit code 77 when tmux is
# missing, which CTest counts as skipped.
set -u
case_name=$1
binary=$2
here=$(cd "$(dirname "$0")" && pwd)
command -v tmux > /dev/null || { echo "tmux is not installed: skipped"; exit 77; }
# Screen rows hold box-drawing characters: cut them by character, not byte.
LC_ALL=C.UTF-8

work=$(mktemp -d)
socket="tumblix-e2e-$case_name-$$"
tm() { tmux -L "$socket" -f "$work/tmux.conf" "$@"; }
trap 'tm kill-server 2> /dev/null || true; rm -rf "$work"' EXIT
# No status line (the pane gets all 25 rows); the pane stays after the
# program ends, so its last screen can still be read.
printf 'set -g status off\nset -g remain-on-exit on\nset -g escape-time 0\n' > "$work/tmux.conf"

# The command line of the case, after the program's name.
args=()
[ "$case_name" = lesson_again ] &&
  args=(--column-a=1,2,3 --equation-b='7*a' --equation-c='7*(a+6)' --delay=20 --again)
[ "$case_name" = show_lesson ] && args=(--column-a=1,2,3 --equation-c='a-1' --show-lesson)
[[ $case_name == mouse* ]] && args=(--mouse)
case $case_name in
  lesson_de | lesson_de_ascii) args=(--language=de) ;;
  lesson_it) args=(--language=it) ;;
esac
quoted_args=""
[ ${#args[@]} -gt 0 ] && quoted_args=$(printf '%q ' "${args[@]}")

# The program between two readings of the terminal's settings, with its pid
# and its exit status left in files. The shell has job control, as a user's
# has: stopped, the program waits for the file resume, then goes on in the
# foreground as after fg. It starts once its output is being kept (in out).
cat > "$work/run.sh" << SCRIPT
#!/bin/bash
set -m
cd "$work"
stty -g > before
while [ ! -e go ]; do sleep 0.05; done
sh -c 'echo \$\$ > pid; exec "\$0" "\$@"' "$binary" $quoted_args
status=\$?
while [ -n "\$(jobs -s)" ]; do
  until [ -e resume ]; do sleep 0.05; done
  rm resume
  fg > /dev/null
  status=\$?
done
echo \$status > code
stty -g > after
SCRIPT

fail() {
  echo "FAIL: $*"
  echo "--- the screen:"
  tm capture-pane -p -t e2e 2> /dev/null || true
  exit 1
}
# A command that fails where nothing looks at its status (a helper gone
# missing, a typo) fails the case rather than letting it pass unnoticed.
set -E
trap 'fail "line $LINENO: $BASH_COMMAND: status $?"' ERR
screen() { tm capture-pane -p -t e2e; }
# Row n (1-based) of the screen, as text and with its attributes as escape
# sequences.
row() { screen | sed -n "${1}p"; }
row_with_attributes() { tm capture-pane -p -e -t e2e | sed -n "${1}p"; }
# Slow machines and sanitizer builds get plenty of time; a passing run
# never waits for the deadline.
deadline() { echo $((SECONDS + 20)); }
# The one polling loop: true once the command succeeds, false when it never
# does by the deadline. The terminal shows a frame as its bytes come, so
# every look at the screen waits for what it expects.
within_deadline() {
  local until
  until=$(deadline)
  while [ "$SECONDS" -le "$until" ]; do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}
# eventually <what failed> <command...>
eventually() {
  local what=$1
  shift
  within_deadline "$@" || fail "$what"
}
# Not true, where a helper gone missing counts as a failure, not as false.
isnt() {
  local status=0
  "$@" || status=$?
  [ "$status" != 127 ] || fail "$1: command not found"
  [ "$status" != 0 ]
}
shows() { screen | grep -qF -- "$1"; }
# Row $1 reads exactly $2 (trailing blanks aside).
row_is() { [ "$(row "$1")" = "$2" ]; }
wait_for() { eventually "'$1' never showed" shows "$1"; }
wait_for_row() { eventually "row $1 never read '$2'" row_is "$1" "$2"; }
wait_for_file() { eventually "the program did not end" test -s "$work/$1"; }
# wait_for_screen <file> <what failed> [command]: until what the command
# prints (the whole screen when none is given) is the file's text.
prints() {
  local expected=$1
  shift
  [ "$("$@")" = "$(cat "$expected")" ]
}
wait_for_screen() {
  local expected=$1 what=$2
  shift 2
  [ $# -gt 0 ] || set -- screen
  within_deadline prints "$expected" "$@" && return 0
  diff -u "$expected" <("$@") || true
  fail "$what"
}
# The colours are those of TERM=tmux-256color: the xterm indices nearest the
# PC's (black 16, light grey 248, white 231).
# The cell text on row $1 ($2, or a 1) is drawn highlighted.
highlighted() { [[ "$(row_with_attributes "$1")" == *$'\e[38;5;16m\e[48;5;248m'"${2:-     1}"* ]]; }
# The menu entry on row $1 is drawn in the selected colour (bright white).
selected() { [[ "$(row_with_attributes "$1")" == *$'\e[38;5;231m║ '"$2"* ]]; }
# The six characters of the cell in column $2 (1 = A) and row $3 of the
# captured screen $1.
cell() {
  local line
  line=$(sed -n "$((3 * $3 + 2))p" <<< "$1")
  echo "${line:$((10 * $2 + 3)):6}"
}
cursor() { tm display-message -p -t e2e '#{cursor_x},#{cursor_y}'; }
cursor_is() { [ "$(cursor)" = "$1" ]; }
# The cursor is at $1 (column,row, counted from 0) and shown (1) or not (0): $1 may hold patterns.
# shellcheck disable=SC2053
cursor_shown_at() { [[ "$(tm display-message -p -t e2e '#{cursor_x},#{cursor_y},#{cursor_flag}')" == $1 ]]; }
stopped() { [[ "$(ps -o stat= -p "$(cat "$work/pid")")" == T* ]]; }
# A press and a release of the left button at row $1, column $2, as the
# bytes a terminal sends for them.
click() {
  # shellcheck disable=SC2046
  tm send-keys -t e2e -H $(printf '\e[<0;%d;%dM\e[<0;%d;%dm' "$2" "$1" "$2" "$1" | od -An -tx1)
}
mouse_on=$'\e[?1000h\e[?1006h'
mouse_off=$'\e[?1006l\e[?1000l'
paste_on=$'\e[?2004h'
paste_off=$'\e[?2004l'
# What the pane was sent so far: it starts with $1, holds $1 and then $2,
# or holds $1 and after its last no escape sequence (a shell's note of how
# the program ended may follow).
output_starts() { [[ "$(cat "$work/out")" == "$1"* ]]; }
output_holds() { [[ "$(cat "$work/out")" == *"$1"*"$2"* ]]; }
output_ends() {
  local out
  out=$(cat "$work/out")
  [[ "$out" == *"$1"* && "${out##*"$1"}" != *$'\e'* ]]
}
wait_for_output() {
  within_deadline "$@" ||
    fail "not $(printf '%q ' "$@"); the output ends $(tail -c 200 "$work/out" | od -c | head -20)"
}
ended_with() {
  wait_for_file code
  [ "$(cat "$work/code")" = "$1" ] || fail "exit code $(cat "$work/code"), not $1"
  wait_for_file after
  cmp -s "$work/before" "$work/after" || fail "stty -g changed: $(cat "$work/before") -> $(cat "$work/after")"
}

columns=80 rows=25
case $case_name in
  journey_24) rows=24 ;;
  small_window*) columns=60 rows=20 ;;
esac
# The program's locale, and the status line it starts with there. Nothing
# of the environment around the test chooses its language: LANGUAGE and
# the locale variables above LANG are unset.
locale=C.UTF-8 status='Enter a slash ("/") to obtain menu.'
case $case_name in
  lesson_de | lesson_de_ascii) locale=de_DE.UTF-8 status='Drücke die Taste "/", dann kommt das Menü.' ;;
  lesson_it) locale=it_IT.UTF-8 status='Premi la barra ("/") per aprire il menu.' ;;
  lesson_nl) locale=nl_NL.UTF-8 status='Druk op de schuine streep ("/") voor het menu.' ;;
  locale_fr) locale=fr_FR.UTF-8 status='Appuie sur « / » pour ouvrir le menu.' ;;
esac
if [ "$locale" != C.UTF-8 ] && ! locale -a | grep -qix "${locale/UTF-8/utf8}"; then
  echo "the locale $locale is not installed (localedef makes it): skipped"
  exit 77
fi
# A terminal without UTF-8: LC_ALL=C over the German locale.
environment="LANG=$locale"
# German as it is spelled without accents.
spelled() { sed 's/ä/ae/g; s/ö/oe/g; s/ü/ue/g; s/ß/ss/g; s/Ä/Ae/g; s/Ö/Oe/g; s/Ü/Ue/g' <<< "$1"; }
if [ "$case_name" = lesson_de_ascii ]; then
  environment="LANG=$locale LC_ALL=C"
  status=$(spelled "$status")
fi
tm -u new-session -d -s e2e -x "$columns" -y "$rows" \
  "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES $environment TERM=tmux-256color bash $work/run.sh"
tm pipe-pane -o -t e2e "cat > $work/out"
touch "$work/go"
if [ "$columns" = 80 ]; then
  wait_for "$status"
fi

case $case_name in
  start_screen)
    wait_for_screen "$here/start_screen.txt" "the start screen differs"
    eventually "A1 is not highlighted" highlighted 5
    ;;
  arrow)
    tm send-keys -t e2e Down
    wait_for_row 1 "$(sed -n 1p "$here/start_screen.txt" | sed 's/A1$/A2/')"
    eventually "A2 is not highlighted" highlighted 8
    eventually "A1 is still highlighted" isnt highlighted 5
    ;;
  stty_break)
    tm send-keys -t e2e C-c
    ended_with 255
    wait_for "^C"
    ;;
  stty_sigterm)
    kill -TERM "$(cat "$work/pid")"
    ended_with 143
    ;;
  suspend)
    # Stopped, the terminal is as the shell had it; taken back, it is raw
    # again, the screen is drawn anew over whatever the shell left, and keys
    # are read.
    wait_for_screen "$here/start_screen.txt" "the start screen differs"
    pane_tty=$(tm display-message -p -t e2e '#{pane_tty}')
    settings() { stty -F "$pane_tty" -g; }
    raw=$(settings)
    [ "$raw" != "$(cat "$work/before")" ] || fail "the terminal is not in raw mode"
    kill -TSTP "$(cat "$work/pid")"
    eventually "the program did not stop" stopped
    [ "$(settings)" = "$(cat "$work/before")" ] || fail "stopped, the terminal's settings are not the shell's"
    wait_for_output output_holds "$paste_on" "$paste_off"
    printf '\033[H\033[2J' > "$pane_tty"
    wait_for_row 5 ""
    touch "$work/resume"
    wait_for_screen "$here/start_screen.txt" "the screen was not drawn again"
    [ "$(settings)" = "$raw" ] || fail "taken back, the terminal is not in raw mode again"
    wait_for_output output_holds "$paste_off" "$paste_on"
    tm send-keys -t e2e Down
    wait_for_row 1 "$(sed -n 1p "$here/start_screen.txt" | sed 's/A1$/A2/')"
    tm send-keys -t e2e C-c
    ended_with 255
    ;;
  journey)
    tm send-keys -t e2e 5 Enter
    wait_for_row 5 "      1   │       5 │       1 │       1 │"

    # The main pane over the worksheet, its first entry's help on row 1.
    tm send-keys -t e2e /
    wait_for_row 1 "Tumblix demo does calculations and then exits."
    main_pane() { screen | sed -n '2,10p' | while IFS= read -r line; do echo "${line:41:21}"; done; }
    cat > "$work/pane" << 'PANE'
╔═══════════════════╗
║ Compute           ║
║ Clear             ║
║ Enter B= equation ║
║ Enter C= equation ║
║ Teacher/Parent    ║
║ eXit this menu    ║
║ Stop Tumblix      ║
╚═══════════════════╝
PANE
    wait_for_screen "$work/pane" "the main pane differs" main_pane
    eventually "Compute is not selected" selected 3 Compute

    tm send-keys -t e2e Down Down
    wait_for_row 1 "Create a new equation for computing column B."
    eventually "Enter B= equation is not selected" selected 5 "Enter B= equation"
    eventually "Compute is still selected" isnt selected 3 Compute

    # The equation is typed in lower case and edited on the way; the field
    # takes it as typed, row 23 upper-cased.
    tm send-keys -t e2e Enter
    wait_for_row 25 "Enter the equation: B ="
    wait_for_row 2 ""
    eventually "the cursor is not at the field" cursor_is 23,24
    tm send-keys -t e2e -l 'a + 7 bq'         # a + 7 bq
    tm send-keys -t e2e BSpace                # a + 7 b
    tm send-keys -t e2e C-Left C-Left DC DC   # a + b, on the b
    tm send-keys -t e2e Home
    tm send-keys -t e2e -l '2 * '             # 2 * a + b, on the a
    tm send-keys -t e2e C-Right C-Right
    tm send-keys -t e2e -l '4*'               # 2 * a + 4*b
    tm send-keys -t e2e End
    tm send-keys -t e2e -l 'x'
    tm send-keys -t e2e BSpace
    wait_for_row 25 "Enter the equation: B =2 * a + 4*b"
    tm send-keys -t e2e Enter
    wait_for_row 23 "B = 2 * A + 4*B"
    wait_for_row 1 "Create a new equation for computing column B."
    wait_for_row 25 ""

    # Teacher/Parent opens its pane; its second entry asks for the delay.
    tm send-keys -t e2e Down Down
    wait_for_row 1 ""
    eventually "Teacher/Parent is not selected" selected 7 Teacher/Parent
    tm send-keys -t e2e Enter
    wait_for_row 1 "Should Tumblix print numbers with decimal points?"
    wait_for_row 10 "          ╒═════════╒═════════╒═════════╕╚═════║ Print Decimals?              ║"
    tm send-keys -t e2e Down
    wait_for_row 1 "Should the computer delay after each cell?"
    tm send-keys -t e2e Enter
    wait_for_row 25 "Should Tumblix to delay a few seconds after each cell computation? [N]"
    # The menu is off the screen, row 1 as it was under the help line.
    wait_for_row 1 "Enter a slash (\"/\") to obtain menu.                                         A1"
    tm send-keys -t e2e y
    wait_for_row 25 "Enter the delay amount(max=9999):1000"
    tm send-keys -t e2e -l 400
    wait_for_row 25 "Enter the delay amount(max=9999):400"
    tm send-keys -t e2e Enter
    # The menu is back over the indicator, whose end shows right of it.
    wait_for_row 4 "          ╒═════════╒═════════╒═════════╕║ Clear             ║nabled( 400)"
    wait_for_row 25 ""
    eventually "Teacher/Parent is not selected after the setting" selected 7 Teacher/Parent

    tm send-keys -t e2e Up Up Up Up
    wait_for_row 1 "Tumblix demo does calculations and then exits."
    tm send-keys -t e2e Enter

    # The cells fill in the order B1, C1, B2 ... C6, each at least 400 ms
    # after the one before: every screen read on the way shows the first
    # few new values and the old ones after them.
    # B = 2*A + 4*B with A1 = 5 and every other cell at 1; C = 3*(B+2)+A.
    column_a=(5 1 1 1 1 1)
    old=(1 1 1 1 1 1 1 1 1 1 1 1)
    new=(14 53 6 25 6 25 6 25 6 25 6 25)
    seen_part=false seen_all=false
    until=$(( $(deadline) + 10 ))
    while :; do
      [ "$SECONDS" -le "$until" ] || fail "the computation never finished"
      shot=$(screen)
      grep -qF "Demo version of TUMBLIX stops." <<< "$shot" && break
      grep -qF "║" <<< "$shot" && { sleep 0.05; continue; }   # the menu is leaving
      [ "$(cell "$shot" 1 1)" = "     5" ] || { sleep 0.05; continue; }  # cleared already
      filled=0
      for i in $(seq 0 11); do
        value=$(cell "$shot" $((i % 2 + 2)) $((i / 2 + 1)))
        if [ "$value" = "$(printf '%6s' "${new[i]}")" ] && [ "$filled" = "$i" ]; then
          filled=$((i + 1))
        elif [ "$value" != "$(printf '%6s' "${old[i]}")" ]; then
          printf -- '--- the screen read:\n%s\n' "$shot"
          fail "cell $i of B1, C1 ... C6 shows '$value' with $filled cells filled before it"
        fi
      done
      if [ "$filled" -gt 0 ] && [ "$filled" -lt 12 ] && ! $seen_part; then
        seen_part=true
        [ "$(sed -n 1p <<< "$shot")" = "Enter a slash (\"/\") to obtain menu.                                         A1" ] ||
          fail "row 1 is not the status line during the computation"
        line=$(sed -n 4p <<< "$shot")
        [ "${line:55}" = "Delay Enabled( 400)" ] || fail "no delay indicator"
        [ "$(sed -n 23,24p <<< "$shot")" = $'B = 2 * A + 4*B\nC = 3*(B+2)+A' ] || fail "the equation rows differ"
        for r in 1 2 3 4 5 6; do
          [ "$(cell "$shot" 1 "$r")" = "$(printf '%6s' "${column_a[r - 1]}")" ] || fail "column A changed"
        done
      fi
      [ "$filled" = 12 ] && seen_all=true
      sleep 0.05
    done
    $seen_part || fail "no screen with some cells computed and others not yet"
    $seen_all || fail "no screen with every cell computed"

    # The closing screen: cleared, the banner and the message as the prompt
    # of an empty field, the cursor right after it.
    wait_for_row 25 "Demo version of TUMBLIX stops. To rerun, type tumblix at the shell prompt."
    [[ "$(row 24)" == TUMBLIX*/* ]] || fail "row 24 is not the banner"
    [ -z "$(screen | sed -n 1,23p | tr -d ' \n')" ] || fail "the closing screen is not cleared"
    eventually "the cursor is not after the message" cursor_is 74,24
    tm send-keys -t e2e Enter
    ended_with 0
    # tmux writes its own note on the pane once the program is gone.
    [ -z "$(screen | grep -v '^Pane is dead' | tr -d ' \n')" ] || fail "the screen is not cleared at the end"
    ;;
  journey_24)
    # A window of 24 rows: rows 1-24 of the screen, or rows 2-25 (one up)
    # while row 25 holds a prompt.
    wait_for_row 24 "C = 3*(B+2)+A"
    eventually "A1 is not highlighted" highlighted 5
    tm send-keys -t e2e /
    wait_for_row 1 "Tumblix demo does calculations and then exits."
    tm send-keys -t e2e Down Down Enter
    wait_for_row 24 "Enter the equation: B ="
    [ "$(row 23)" = "C = 3*(B+2)+A" ] || fail "the view is not rows 2-25 at the prompt"
    eventually "the cursor is not at the field" cursor_is 23,23
    tm send-keys -t e2e -l '2*a'
    tm send-keys -t e2e Enter
    wait_for_row 23 "B = 2*A"
    wait_for_row 24 "C = 3*(B+2)+A"
    wait_for_row 1 "Create a new equation for computing column B."

    # A setting asked on row 25, then the menu again in rows 1-24.
    tm send-keys -t e2e Down Down Enter
    wait_for_row 1 "Should Tumblix print numbers with decimal points?"
    tm send-keys -t e2e Enter
    wait_for_row 24 "Do you want Tumblix to print numbers with decimal points? [N]"
    tm send-keys -t e2e y
    wait_for_row 24 "C = 3*(B+2)+A"
    [[ "$(row 2)" == *"Printing Enabled" ]] || fail "no decimals indicator beside the menu"

    tm send-keys -t e2e Up Up Up Up
    wait_for_row 1 "Tumblix demo does calculations and then exits."
    tm send-keys -t e2e Enter
    wait_for_row 24 "Demo version of TUMBLIX stops. To rerun, type tumblix at the shell prompt."
    [[ "$(row 23)" == TUMBLIX*/* ]] || fail "row 24 of the screen is not the banner"
    eventually "the cursor is not after the message" cursor_is 74,23
    tm send-keys -t e2e Enter
    ended_with 0
    [ -z "$(screen | grep -v '^Pane is dead' | tr -d ' \n')" ] || fail "the screen is not cleared at the end"
    ;;
  small_window)
    # Too small from the start: the notice offers q; other keys do nothing.
    wait_for "Tumblix needs a window of at least 80 x 24; this one is 60 x"
    wait_for "20. Make the window larger, or press q to quit."
    tm send-keys -t e2e x
    tm resize-window -t e2e -x 80 -y 24
    sed 25d "$here/start_screen.txt" > "$work/expected"
    wait_for_screen "$work/expected" "the worksheet did not come in 80 x 24"
    eventually "A1 is not highlighted" highlighted 5
    tm send-keys -t e2e 7
    wait_for_row 5 "      1   │       7 │       1 │       1 │"
    # Once the worksheet was seen, the notice keeps every key from it.
    tm resize-window -t e2e -x 79 -y 25
    wait_for "Tumblix needs a window of at least 80 x 24; this one is 79 x 25."
    wait_for "larger to go on."
    [ -z "$(screen | grep -vF -e 'Tumblix needs a window' -e 'larger to go on' | tr -d ' \n')" ] ||
      fail "the worksheet shows beside the notice"
    tm send-keys -t e2e q Escape 8
    # A larger window gets the whole worksheet again, as it was, at the top left.
    tm resize-window -t e2e -x 100 -y 30
    { sed '5s/│       1 │       1 │       1 │$/│       7 │       1 │       1 │/' "$here/start_screen.txt"
      printf '\n%.0s' 1 2 3 4 5; } > "$work/expected"
    wait_for_screen "$work/expected" "the worksheet did not come back as it was"
    ;;
  lesson_again)
    # The lesson of the command line, in force from the first screen.
    wait_for_row 4 "          ╒═════════╒═════════╒═════════╕              Delay Enabled(  20)"
    wait_for_row 23 "B = 7*A"
    wait_for_row 24 "C = 7*(A+6)"
    for r in 1 2 3; do
      [ "$(cell "$(screen)" 1 $r)" = "     $r" ] || fail "A$r is not $r"
    done
    # Computed twice, with A1 changed between; each time the worksheet
    # comes back after a key.
    for a1 in 1 9; do
      [ "$a1" = 9 ] && tm send-keys -t e2e 9 Enter
      tm send-keys -t e2e / c
      wait_for_row 25 "Press any key to go on."
      eventually "the cursor is not after the message" cursor_is 23,24
      shot=$(screen)
      [ "$(cell "$shot" 2 1)" = "$(printf '%6s' $((7 * a1)))" ] || fail "B1 is '$(cell "$shot" 2 1)'"
      [ "$(cell "$shot" 3 1)" = "$(printf '%6s' $((7 * (a1 + 6))))" ] || fail "C1 is '$(cell "$shot" 3 1)'"
      [ "$(cell "$shot" 3 3)" = "    63" ] || fail "C3 is '$(cell "$shot" 3 3)'"
      tm send-keys -t e2e Space
      wait_for_row 25 ""
      wait_for_row 1 "Enter a slash (\"/\") to obtain menu.                                         A1"
      eventually "A1 is not highlighted" highlighted 5 "     $a1"
    done
    tm send-keys -t e2e / s
    ended_with 0
    # tmux's note on the dead pane may scroll it by a row: look for the row.
    screen | grep -qF "      1   │       9 │      63 │     105 │" || fail "Stop did not leave the worksheet as it stood"
    ;;
  show_lesson)
    wait_for_row 24 "C = A-1"
    # A1 typed, B's equation and the decimals set through the menu, then Stop.
    tm send-keys -t e2e 7 Enter / b 'a*a' Enter
    wait_for_row 23 "B = A*A"
    tm send-keys -t e2e t p y
    wait_for "Printing Enabled"
    # Esc alone, not as the start of Alt-s.
    tm send-keys -t e2e Escape
    sleep 0.2
    tm send-keys -t e2e s
    ended_with 0
    # After the terminal is put back: the lesson as it stands, as a command
    # line and as a link's query string.
    wait_for_output output_ends $'tumblix --equation-b=\'A*A\' --equation-c=A-1 --column-a=7,2,3,1,1,1 --decimals'\
$' --language=en\r\nequation-b=A*A&equation-c=A-1&column-a=7,2,3,1,1,1&decimals&language=en'
    ;;
  notice_cursor)
    # No cursor stands in the notice; once the window is large enough the
    # field's cursor is back where it was.
    tm send-keys -t e2e / b 12
    wait_for "Enter the equation: B =12"
    eventually "the field's cursor is not after 12" cursor_shown_at 25,24,1
    tm resize-window -t e2e -x 79 -y 25
    wait_for "larger to go on."
    eventually "the cursor shows in the notice" cursor_shown_at "*,*,0"
    tm resize-window -t e2e -x 80 -y 25
    wait_for "Enter the equation: B =12"
    eventually "the field's cursor did not come back" cursor_shown_at 25,24,1
    ;;
  paste)
    # tmux brackets a paste for a program that asks, as terminals do.
    tm set-buffer -b numbers $'12\n7\n-3'
    tm paste-buffer -p -b numbers -t e2e
    wait_for_row 11 "      3   │      -3 │       1 │       1 │"
    wait_for_row 5 "      1   │      12 │       1 │       1 │"
    wait_for_row 8 "      2   │       7 │       1 │       1 │"
    eventually "A4 is not highlighted" highlighted 14
    tm send-keys -t e2e / b
    wait_for "Enter the equation: B ="
    tm set-buffer -b equation $'A*2\nnot this'
    tm paste-buffer -p -b equation -t e2e
    wait_for_row 25 "Enter the equation: B =A*2"
    ;;
  small_window_quit)
    wait_for "press q to quit."
    tm send-keys -t e2e q
    ended_with 0
    ;;
  mouse)
    wait_for_output output_starts "$paste_on$mouse_on"
    click 11 25
    wait_for_row 1 "Enter a slash (\"/\") to obtain menu.                                         B3"
    highlighted 11 || fail "B3 is not highlighted"
    tm send-keys -t e2e /
    wait_for_row 1 "Tumblix demo does calculations and then exits."
    click 7 50
    wait_for_row 1 "Should Tumblix print numbers with decimal points?"
    # Beside the panes: back from Teacher/Parent, then out of the menu.
    click 20 5
    wait_for_row 1 ""
    selected 7 Teacher/Parent || fail "Teacher/Parent is not selected"
    click 20 5
    wait_for_row 1 "Enter a slash (\"/\") to obtain menu.                                         B3"
    [ "$(row 2)" = "" ] || fail "the menu is still on the screen"
    tm send-keys -t e2e /
    wait_for_row 1 "Tumblix demo does calculations and then exits."
    click 9 50
    ended_with 0
    wait_for_output output_ends "$mouse_off"
    ;;
  mouse_signals)
    # A stop hands the terminal back without click reports; going on asks
    # for them again.
    kill -TSTP "$(cat "$work/pid")"
    eventually "the program did not stop" stopped
    wait_for_output output_ends "$mouse_off"
    touch "$work/resume"
    wait_for_output output_holds "$mouse_off" "$mouse_on"
    click 8 15
    wait_for "A2"
    highlighted 8 || fail "A2 is not highlighted"
    # A fault's handler writes the leave sequence fixed at the start.
    kill -SEGV "$(cat "$work/pid")"
    ended_with 139
    wait_for_output output_ends "$mouse_off"
    ;;
  no_mouse)
    # A report that comes anyway is dropped whole: none of its digits is typed.
    click 11 25
    tm send-keys -t e2e 7
    wait_for_row 5 "      1   │       7 │       1 │       1 │"
    [ "$(row 1)" = "$(sed -n 1p "$here/start_screen.txt")" ] || fail "the highlight moved"
    tm send-keys -t e2e C-c
    ended_with 255
    grep -qF $'\e[?100' "$work/out" && fail "a mouse mode was sent"
    ;;
  lesson_de | lesson_de_ascii | lesson_it | lesson_nl)
    # A whole lesson by the menu's letters of the language: column A, both
    # equations, the teacher's settings, Compute to the closing text. Dutch
    # is chosen by the locale alone. Its texts, and its letters: Compute, B=,
    # C=, Teacher/Parent, decimals, yes, back to the sheet, delay.
    case $case_name in
      lesson_de*)
        help='Tumblix rechnet alle Kästchen aus und hört dann auf.' compute=Rechnen
        prompt='Neue Rechnung:' decimals='Kommazahlen zeigen?' decimals_on='Kommazahlen an'
        question='Möchtest du die Zahlen als Kommazahlen sehen? [N]'
        delay_question='Soll Tumblix nach jedem Kästchen ein paar Millisekunden warten? [N]'
        delay_prompt='Wartezeit in Millisekunden (bis 9999):1000' delay_on='Wartezeit an (  10)'
        closing='TUMBLIX ist fertig. Für eine neue Runde tippe tumblix und drücke Enter.'
        banner='TUMBLIX / das Rechenblatt für Kinder'
        letters=(r b c e k j z w)
        ;;
      lesson_it)
        help='Tumblix calcola tutte le caselle, poi si ferma.' compute='Fai i calcoli'
        prompt='Nuova operazione:' decimals='Numeri con la virgola?' decimals_on='Numeri con la virgola'
        question='Vuoi vedere i numeri con la virgola? [N]'
        delay_question='Tumblix deve aspettare qualche millisecondo dopo ogni casella? [N]'
        delay_prompt='Attesa in millisecondi (al massimo 9999):1000' delay_on='Attesa attiva (  10)'
        closing='TUMBLIX ha finito. Per ricominciare, scrivi tumblix e premi Invio.'
        banner='TUMBLIX / la scheda di aritmetica per bambini'
        letters=(f b c g v s t a)
        ;;
      lesson_nl)
        help='Tumblix rekent alle hokjes uit en stopt dan.' compute=Rekenen
        prompt='Nieuwe som:' decimals='Kommagetallen tonen?' decimals_on='Kommagetallen aan'
        question='Wil je de getallen als kommagetallen zien? [N]'
        delay_question='Moet Tumblix na elk hokje een paar milliseconden wachten? [N]'
        delay_prompt='Wachttijd in milliseconden (hoogstens 9999):1000' delay_on='Wachten aan (  10)'
        closing='TUMBLIX is klaar. Nog een keer? Typ tumblix en druk op Enter.'
        banner='TUMBLIX / het rekenwerkblad voor kinderen'
        letters=(r b c o k j t w)
        ;;
    esac
    # The frame's side, where the terminal has only ASCII.
    side='║'
    if [ "$case_name" = lesson_de_ascii ]; then
      for text in help question delay_question closing banner; do
        printf -v "$text" '%s' "$(spelled "${!text}")"
      done
      side='|'
    fi
    bar=${side/║/│}
    tm send-keys -t e2e 5 Down 7 Enter
    wait_for_row 8 "      2   $bar       7 $bar       1 $bar       1 $bar"
    tm send-keys -t e2e /
    wait_for_row 1 "$help"
    if [ "$case_name" = lesson_de_ascii ]; then
      wait_for "| Loeschen "
      wait_for "| Zurueck zum Rechenblatt |"
    else
      eventually "$compute is not selected" selected 3 "$compute"
    fi
    tm send-keys -t e2e "${letters[1]}"
    wait_for_row 25 "$prompt B ="
    # Typed with the decimal comma the language's children write.
    tm send-keys -t e2e -l 'a*2,5'
    tm send-keys -t e2e Enter
    wait_for_row 23 "B = A*2,5"
    tm send-keys -t e2e / "${letters[2]}"
    wait_for_row 25 "$prompt C ="
    tm send-keys -t e2e -l 'a+b'
    tm send-keys -t e2e Enter
    wait_for_row 24 "C = A+B"
    tm send-keys -t e2e / "${letters[3]}"
    wait_for "$side $decimals "
    tm send-keys -t e2e "${letters[4]}"
    wait_for_row 25 "$question"
    tm send-keys -t e2e "${letters[5]}"
    wait_for_row 1 ""
    tm send-keys -t e2e "${letters[6]}"
    wait_for "$status"
    wait_for "$decimals_on"
    # The highlighted cell is drawn anew with the setting, in the comma.
    a2_shows() { [[ "$(row 8)" == "      2   $bar      7, $bar"* ]]; }
    eventually "A2 does not show 7," a2_shows
    tm send-keys -t e2e / "${letters[3]}" "${letters[7]}"
    wait_for_row 25 "$delay_question"
    tm send-keys -t e2e "${letters[5]}"
    wait_for_row 25 "$delay_prompt"
    tm send-keys -t e2e 1 0 Enter
    tm send-keys -t e2e "${letters[6]}"
    wait_for "$status"
    wait_for "$delay_on"
    tm send-keys -t e2e / "${letters[0]}"
    wait_for_row 25 "$closing"
    wait_for_row 24 "$banner"
    tm send-keys -t e2e Enter
    ended_with 0
    ;;
  locale_fr)
    # No option: the locale speaks French, Stop by its French letter.
    tm send-keys -t e2e /
    wait_for_row 1 "Tumblix calcule toutes les cases, puis s'arrête."
    eventually "Faire les calculs is not selected" selected 3 "Faire les calculs"
    wait_for "║ Arrêter Tumblix     ║"
    tm send-keys -t e2e a
    ended_with 0
    ;;
  *) fail "no case $case_name" ;;
esac

if [[ $case_name == stty_* ]]; then
  # The last screen stays as it was.
  screen | grep -qF 'C = 3*(B+2)+A' || fail "the last screen is gone"
fi
echo "ok: $case_name"
