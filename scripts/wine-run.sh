#!/usr/bin/env bash
# Runs one Windows program under Wine: the emulator through which CTest starts every test, and
# the runner of the demo and the benchmarks. It fails a crash and names a silent exit.
# Wine's background programs inherit the output of the wine process that starts them, so wine
# writes into temporary files, never into the caller's pipe (CTest would wait for those programs).
# The files are streamed out while the program runs, so that a program CTest kills on its
# time-out still shows what it wrote until then.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

usage() {
  cat >&2 <<'USAGE'
usage: bash scripts/wine-run.sh [--display :N] PROGRAM [ARGUMENT...]

  --display  run the program on that X display rather than on the Wine session's own (the
             session's desktop process stays on the session's display)

Exit code: the program's; 1 when it crashed, although Wine's debugger then often ends it with 0;
125 when the Wine session (scripts/wine-session.sh) could not be set up.
USAGE
  exit 2
}

display=""
if [ "${1:-}" = --display ]; then
  [ $# -ge 3 ] || usage
  display=$2
  shift 2
fi
[ $# -ge 1 ] && [ "${1#-}" = "$1" ] || usage

source "$here/env.sh"
source "$here/wine-session.sh"
hudlink_wine_session || exit 125
if [ -n "$display" ] && [ "$display" != "$DISPLAY" ]; then
  # The session's desktop process must run on the session's own display, or the session's other
  # windows would end with this display: a first program there starts it.
  wine cmd /c exit >/dev/null 2>&1 </dev/null || true
else
  display=$DISPLAY
fi

out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

run_once() {
  : >"$out"
  : >"$err"
  DISPLAY=$display wine "$@" >"$out" 2>"$err" </dev/null &
  local program=$!
  # Each follower stops once the program has ended and its file is read to the end.
  tail -q -s 0.05 --pid="$program" -n +1 -f "$out" &
  local stdout_follower=$!
  tail -q -s 0.05 --pid="$program" -n +1 -f "$err" \
    | grep --line-buffered -v -e 'wine32 is missing' -e 'multiarch needs to be enabled' \
        -e 'dpkg --add-architecture' -e 'apt-get update' -e 'apt-get install wine32' -e '^$' >&2 &
  local stderr_follower=$!
  wait "$program"
  rc=$?
  wait "$stdout_follower" "$stderr_follower"
}

run_once "$@"
# Under a full parallel run, about one start in a few thousand ends at once with code 1 and not a
# byte written, not even the test framework's first line: Wine's, not the program's, failure. It
# gets one more run.
if [ "$rc" -ne 0 ] && [ ! -s "$out" ] && [ ! -s "$err" ]; then
  echo "wine-run: $1 exited with code $rc and printed nothing; running it once more" >&2
  run_once "$@"
fi
# Wine's debugger ends a program that crashed (its own or a child's) and the exit code is then
# often 0: a crash must fail the run.
if [ "$rc" -eq 0 ] && grep -q '^wine: Unhandled' "$err"; then
  echo "wine-run: the program crashed" >&2
  rc=1
fi
if [ "$rc" -ne 0 ] && [ ! -s "$out" ] && [ ! -s "$err" ]; then
  echo "wine-run: $1 exited with code $rc and printed nothing" >&2
fi
exit $rc
