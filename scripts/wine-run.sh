#!/usr/bin/env bash
# Runs one Windows program under Wine: the emulator through which CTest starts every test.
# Wine's background programs inherit the output of the wine process that starts them, so wine
# writes into temporary files, never into CTest's pipe (CTest would wait for those programs).
# The files are streamed out while the program runs, so that a program CTest kills on its
# time-out still shows what it wrote until then.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/env.sh"
source "$here/wine-session.sh"
hudlink_wine_session || exit 125

out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

run_once() {
  : >"$out"
  : >"$err"
  wine "$@" >"$out" 2>"$err" </dev/null &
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
