# lib.sh — what the real-window checks share; sourced by them.
#
# Each check runs itself again under a private Xvfb (1280 x 1024, no window
# manager, so a maximised window sits at 0,0 without a frame), then starts
# its program in the background (pid in $pid) and looks at screenshots in
# $out. The caller defines fail() before using the helpers that call it.

# Re-runs the calling script under its own Xvfb with the same arguments,
# unless it already runs there; exits with the inner run's status.
run_under_xvfb() {
  [ -n "${KORV_XVFB_INNER:-}" ] && return 0
  mkdir -p "$out"
  export KORV_XVFB_INNER=1
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  local rc=0
  # A random first display number: checks started at the same moment (other
  # test runs on the machine) do not race for the same free display.
  xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24" "$0" "$@" || rc=$?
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

# A screenshot of the whole screen into $out, once the program has drawn.
shot() { sleep "${SHOT_DELAY:-0.6}"; import -window root "$out/$1"; }

# Pixels of exactly one colour ("r,g,b") in a rectangle (WxH+X+Y) of a screenshot.
count() { convert "$out/$1" -crop "$2" +repage -fill black +opaque "rgb($3)" -fill white -opaque "rgb($3)" -format "%[fx:int(mean*w*h+0.5)]" info:; }

# The id of the visible window of that exact name, waiting up to 15 s (a
# machine busy with other tests paints late); fails when the program ends
# meanwhile or no such window comes.
wait_window() {
  for _ in $(seq 1 150); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for '$1'"
    sleep 0.1
  done
  fail "no window named '$1' appeared"
}
