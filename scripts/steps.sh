# Sourced by the scripts: a step said on one line with its time, and a tool's long output kept in
# a log file that a failure names.

# Microseconds since the epoch (whatever the locale's decimal separator).
hudlink_now() {
  echo "${EPOCHREALTIME//[!0-9]/}"
}

# hudlink_seconds_since START: the seconds since START (a hudlink_now), with one decimal.
hudlink_seconds_since() {
  local elapsed=$(($(hudlink_now) - $1))
  printf '%d.%d' $((elapsed / 1000000)) $((elapsed % 1000000 / 100000))
}

# hudlink_step LABEL LOG FUNCTION [ARGUMENT...]: prints "LABEL ... ", runs the function in a
# subshell that stops at its first failing command, and ends the line with what the function
# printed ("built", "3 installed"), the time, and the log when the step wrote it. What the function
# writes to stderr is held back, so that the line stays whole, and shown when it fails. Call it
# as a command of its own: in a condition (if, ||) bash would not stop the function at a failure.
hudlink_step() {
  local label=$1 log=$2
  shift 2
  local start errors result status errexit=false log_before=""
  start=$(hudlink_now)
  errors=$(mktemp)
  [ -z "$log" ] || log_before=$(stat -c %y "$log" 2>/dev/null || true)
  printf '%s ... ' "$label"
  # Not "result=$(...) || status=$?": set -e has no effect anywhere under a condition.
  case $- in *e*) errexit=true ;; esac
  set +e
  result=$(set -e; "$@" 2>"$errors")
  status=$?
  if $errexit; then set -e; fi
  local took
  took="$(hudlink_seconds_since "$start") s"
  if [ -n "$log" ] && [ -s "$log" ] && [ "$(stat -c %y "$log")" != "$log_before" ]; then
    took+=", log $log"
  fi
  if [ "$status" -eq 0 ]; then
    printf '%s (%s)\n' "${result:-done}" "$took"
  else
    printf 'FAILED (%s)\n' "$took"
    cat "$errors" >&2
  fi
  rm -f "$errors"
  return "$status"
}

# hudlink_logged LOG COMMAND...: runs the command with its output appended to LOG. When it fails:
# the command, the log's error lines and last lines, and the log's name, on stderr.
hudlink_logged() {
  local log=$1 status=0
  shift
  "$@" >>"$log" 2>&1 </dev/null || status=$?
  [ "$status" -eq 0 ] && return 0
  echo "failed (exit code $status): $*" >&2
  grep -E -e 'error:' -e 'Error' -e 'FAILED:' -e '^E: ' "$log" | head -n 40 >&2 || true
  echo "the last lines of $log:" >&2
  tail -n 30 "$log" >&2
  return "$status"
}
