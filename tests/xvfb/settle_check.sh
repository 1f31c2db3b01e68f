#!/usr/bin/env bash
# lib.sh's settle and the program's idle reports without a display: the
# probe (offscreen) answers a question once it waits; a question nobody
# answers fails with what was awaited; a stale answer is not taken for the
# one awaited; a program that ends fails at once; a name that is no FIFO is
# refused with a message and no reports.
#
#   settle_check.sh <korv-probe>
set -euo pipefail
probe=$1

. "$(dirname "$0")/lib.sh"
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR QT_QPA_PLATFORM=offscreen KORV_PROFILE=$XDG_RUNTIME_DIR/korv.ini
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$XDG_RUNTIME_DIR"' EXIT
idle_pipes
failed() { echo "settle_check: $*" >&2; exit 1; }
# settle's fail(): the message is the outcome.
fail() { echo "$*"; exit 3; }

# The probe answers once it waits in its loop.
"$probe" >"$XDG_RUNTIME_DIR/probe.log" 2>&1 &
pid=$!
(settle "the probe's start") || failed "the probe gave no answer: $(cat "$XDG_RUNTIME_DIR/probe.log")"
kill "$pid"
wait "$pid" 2>/dev/null || true

# Nobody answers: the check fails after the timeout, naming what it waited for.
sleep 30 &
pid=$!
got=$(SETTLE_TIMEOUT=1 settle "key Tab") || true
[ "$got" = "the program did not settle within 1 s after: key Tab" ] || failed "no timeout message: '$got'"

# An answer to another question is passed over; its own ends the wait.
echo 12345 >&"$idle_tell"
got=$(SETTLE_TIMEOUT=1 settle "a stale answer") || true
[ "$got" = "the program did not settle within 1 s after: a stale answer" ] || failed "a stale answer was taken: '$got'"
( while read -r q <&"$idle_ask"; do echo "$q" >&"$idle_tell"; done ) &
echoer=$!
(SETTLE_TIMEOUT=5 settle "click 1") || failed "the answer after a stale one was not taken"
kill "$echoer"
wait "$echoer" 2>/dev/null || true

# The program ends meanwhile: the check says so at once.
kill "$pid"
wait "$pid" 2>/dev/null || true
got=$(SETTLE_TIMEOUT=20 settle "key Return") || true
[ "$got" = "the program ended while the check waited for it to settle after: key Return" ] ||
  failed "no message for the program's end: '$got'"

# A regular file is no FIFO: refused, nothing written to it.
: >"$XDG_RUNTIME_DIR/plain"
KORV_IDLE_ASK=$XDG_RUNTIME_DIR/plain "$probe" >"$XDG_RUNTIME_DIR/probe.log" 2>&1 &
pid=$!
for _ in $(seq 1 100); do
  grep -q "is not a FIFO" "$XDG_RUNTIME_DIR/probe.log" && break
  sleep 0.1                              # the probe's start, without reports to wait on
done
grep -q "KORV_IDLE_ASK=$XDG_RUNTIME_DIR/plain is not a FIFO" "$XDG_RUNTIME_DIR/probe.log" ||
  failed "a plain file was not refused: $(cat "$XDG_RUNTIME_DIR/probe.log")"
[ ! -s "$XDG_RUNTIME_DIR/plain" ] || failed "something was written to the plain file"
echo "settle_check: ok"
