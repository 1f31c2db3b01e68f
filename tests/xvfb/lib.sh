# lib.sh — what the real-window checks share; sourced by them.
#
# Each check runs itself again under a private Xvfb (1280 x 1024 unless
# KORV_XVFB_SCREEN says another WxHxD; no window manager, so a maximised
# window sits at 0,0 without a frame), then starts
# its program in the background (pid in $pid) and looks at screenshots in
# $out. The caller defines fail() before using the helpers that call it.
#
# Waiting for the program: a check never sleeps for it. The inner run makes
# two FIFOs and names them to the program (KORV_IDLE_ASK, KORV_IDLE_TELL);
# `settle` writes a new number to the first and waits until the program
# writes it back on the second, which it does once it has taken in every
# event the X server sent it before the question, has nothing left to do,
# and the server has processed all it painted (src/platform/qt/qt_idle.cpp).
# A message box or dialog open counts as waiting. The input helpers below
# (key, type_text, click, mouse_to, click_at, menu_item) and shot settle
# after their input; a check that drives xdotool itself calls settle. A
# program that does not answer within $SETTLE_TIMEOUT s (30) fails the check
# with what was awaited. The only sleeps left are about real time (a tool
# tip that comes after the pointer rests), each with its reason.

# Re-runs the calling script under its own Xvfb with the same arguments,
# unless it already runs there; exits with the inner run's status.
run_under_xvfb() {
  if [ -n "${KORV_XVFB_INNER:-}" ]; then
    idle_pipes
    return 0
  fi
  mkdir -p "$out"
  export KORV_XVFB_INNER=1
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  # The server picks a free display itself and writes its number when it
  # is ready: checks of several test runs started at once never race for
  # one display (a number picked by the script could be taken meanwhile).
  local number=$XDG_RUNTIME_DIR/display rc=0 server tries=0
  Xvfb -displayfd 3 -nolisten tcp -screen 0 "${KORV_XVFB_SCREEN:-1280x1024x24}" 3>"$number" 2>"$XDG_RUNTIME_DIR/xvfb.log" &
  server=$!
  until [ -s "$number" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 150 ] || ! kill -0 $server 2>/dev/null; then
      echo "run_under_xvfb: Xvfb did not start" >&2; cat "$XDG_RUNTIME_DIR/xvfb.log" >&2
      exit 1
    fi
    sleep 0.1
  done
  DISPLAY=:$(head -1 "$number") "$0" "$@" || rc=$?
  kill $server 2>/dev/null
  wait $server 2>/dev/null
  rm -rf "$XDG_RUNTIME_DIR"
  exit $rc
}

# A working directory and a profile for the editor, as after a first run:
# a PDF printer and the PostScript-font question answered. Sets $work.
editor_workspace() {
  work=$(mktemp -d)
  cd "$work"
  export KORV_PROFILE=$work/korv.ini
  printf '[windows]\ndevice=Korv PDF,PDF,page.pdf\nDisplayScale=1\n\n[Korv 9000]\nPS-Fonts=no\n' >"$KORV_PROFILE"
}

# The two FIFOs of the idle reports, in the inner run's private runtime
# directory, held open on $idle_ask and $idle_tell for the whole check (read
# and write: opening never blocks, and a program started later finds a
# question already written).
idle_pipes() {
  export KORV_IDLE_ASK=$XDG_RUNTIME_DIR/idle-ask KORV_IDLE_TELL=$XDG_RUNTIME_DIR/idle-tell
  rm -f "$KORV_IDLE_ASK" "$KORV_IDLE_TELL"
  mkfifo -m 600 "$KORV_IDLE_ASK" "$KORV_IDLE_TELL"
  exec {idle_ask}<>"$KORV_IDLE_ASK" {idle_tell}<>"$KORV_IDLE_TELL"
}

# Waits until the program ($pid) has settled after what the caller sent;
# the arguments say what that was, for the message when it does not.
# Each question is the clock in microseconds: unique, also from a subshell
# ($(wait_window ...)), so an answer is never taken for another's.
settle() {
  local question=${EPOCHREALTIME/./} answer deadline=$((EPOCHSECONDS + ${SETTLE_TIMEOUT:-30}))
  echo "$question" >&"$idle_ask"
  while [ "$EPOCHSECONDS" -le "$deadline" ]; do
    if read -r -t 0.5 answer <&"$idle_tell"; then
      [ "$answer" = "$question" ] && return 0
    else
      kill -0 "$pid" 2>/dev/null || fail "the program ended while the check waited for it to settle after: $*"
    fi
  done
  fail "the program did not settle within ${SETTLE_TIMEOUT:-30} s after: $*"
}

# A screenshot of the whole screen into $out, once the program has drawn.
shot() { settle "screenshot $1"; import -window root "$out/$1"; }

# The darkest grey (0 black .. 1 white) in a rectangle (WxH+X+Y) of a screenshot.
darkest() { convert "$out/$1" -crop "$2" -colorspace gray -format "%[fx:minima]" info:; }

# Pixels of exactly one colour ("r,g,b") in a rectangle (WxH+X+Y) of a screenshot.
count() { convert "$out/$1" -crop "$2" +repage -fill black +opaque "rgb($3)" -fill white -opaque "rgb($3)" -format "%[fx:int(mean*w*h+0.5)]" info:; }

# The id of the visible window of that exact name once the program has
# settled; fails when there is none then.
wait_window() {
  settle "a window named '$1'"
  id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
  [ -n "$id" ] || fail "no window named '$1' once the program had settled"
  echo "$id"
}

# Starts the editor ($editor, with the arguments given) in the background:
# its pid in $pid, its output in $out/editor.log. A check's fail() then
# calls editor_fail NAME TEXT, which reports, shows the log, stops the
# editor and removes the workspace.
start_editor() {
  "$editor" "$@" >"$out/editor.log" 2>&1 &
  pid=$!
}

editor_fail() {
  local name=$1
  shift
  echo "$name: $*" >&2
  cat "$out/editor.log" >&2
  kill "$pid" 2>/dev/null || true
  rm -rf "$work"
  exit 1
}

# Dark pixels (grey below 0.25) in a rectangle WxH+X+Y of a screenshot.
dark() { convert "$out/$1" -crop "$2" +repage -colorspace gray -threshold 25% -negate -format "%[fx:int(mean*w*h+0.5)]" info:; }

# Where the pointer is, "X Y" in screen pixels.
pointer() { xdotool getmouselocation | sed 's/x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/'; }

# Keys (xdotool key arguments: --window ID, names), then the program's
# answer to them.
key() { xdotool key "$@"; settle "key $*"; }

# Text typed at the keyboard focus.
type_text() { xdotool type --delay 30 "$1"; settle "typing '$1'"; }

# The pointer moved to X Y in one jump.
mouse_to() { xdotool mousemove "$1" "$2"; settle "pointer to $1,$2"; }

# A click where the pointer is (xdotool click arguments: --repeat 2
# --delay 80 1 is a double click).
click() { xdotool click "$@"; settle "click $*"; }

# The pointer travels to X Y in steps, as a hand moves it (the editor tells
# the mouse from its own pointer jumps by the moves it sees: each step is
# taken in before the next).
travel() {
  local x0 y0 i
  read -r x0 y0 < <(pointer)
  for i in 1 2 3 4; do
    xdotool mousemove $((x0 + ($1 - x0) * i / 4)) $((y0 + ($2 - y0) * i / 4))
    settle "pointer step $i of 4 to $1,$2"
  done
}

# A click as a hand makes it: there in steps, then the button.
click_at() { travel "$1" "$2"; click 1; }

# Item $2 (from 1) of the menu bar's popup $1 (0 File, 2 Draw, 6 Rings,
# 7 Alicyclics) from the keyboard; the items are stepped through once the
# popup is on the screen (it is a window of the program's own).
menu_item() {
  local i
  key alt
  for ((i = 0; i < $1; i++)); do xdotool key Right; done
  key Down
  [ "$(xdotool search --onlyvisible --class korv9000 2>/dev/null | wc -l)" -ge 2 ] ||
    fail "menu $1 did not open"
  for ((i = 1; i < $2; i++)); do xdotool key Down; done
  key Return
}

# RING.NFT in the current directory: one structure at (200, 200), a single
# bond 100 units to the right.
ring_nft() {
  printf '\x02\x01\x00''\x01\x00\x00\x00''\xc8\x00\xc8\x00''\x00\x00\x80\x3f' >RING.NFT
  printf '\x00\x00\x00\x00''\x00\x00\x00\x00''\x86\x00' >>RING.NFT
  printf '\x00\x00\xc8\x42''\x00\x00\x00\x00''\x86\x00' >>RING.NFT
  printf '\x00\x00\x01\x00\xff\xff\xff\xff''\x65\x00\x6b' >>RING.NFT
}
