#!/usr/bin/env bash
# Runs one Windows program under Wine: the emulator through which CTest starts every test.
# Wine's background programs inherit the output of the wine process that starts them, so the
# program's output goes to temporary files and is copied out when it ends; otherwise CTest
# would wait for those programs.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/env.sh"
source "$here/wine-session.sh"
hudlink_wine_session || exit 125

out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
wine "$@" >"$out" 2>"$err" </dev/null
rc=$?
cat "$out"
grep -v -e 'wine32 is missing' -e 'multiarch needs to be enabled' -e 'dpkg --add-architecture' \
  -e 'apt-get update' -e 'apt-get install wine32' -e '^$' "$err" >&2
# Wine's debugger ends a program that crashed (its own or a child's) and the exit code is then
# often 0: a crash must fail the run.
if [ "$rc" -eq 0 ] && grep -q '^wine: Unhandled' "$err"; then
  echo "wine-run: the program crashed" >&2
  rc=1
fi
exit $rc
