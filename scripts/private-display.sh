# Sourced by the demo and the benchmarks, after env.sh and wine-session.sh: their set-up, a
# virtual X display of their own, so that their windows, clicks and keys meet no other program's,
# and a Windows program run there.

# hudlink_prepare BUILD_FIRST TARGET...: with BUILD_FIRST true, sets the machine up and builds the
# targets as scripts/test.sh does; either way the Wine session is up afterwards (and ended with
# hudlink_wine_session_release when this shell started it).
hudlink_prepare() {
  local build_first=$1
  shift
  if $build_first; then
    bash "$HUDLINK_ROOT/scripts/setup.sh"
    hudlink_wine_session
    bash "$HUDLINK_ROOT/scripts/build.sh" --target "$@"
  else
    hudlink_wine_session
  fi
}

# Starts Xvfb on a free display number; sets hudlink_private_display (":N") and
# hudlink_private_display_pid.
hudlink_start_private_display() {
  local number_file
  number_file=$(mktemp)
  if ! hudlink_start_xvfb "$number_file"; then
    rm -f "$number_file"
    echo "private-display: Xvfb did not start" >&2
    return 1
  fi
  hudlink_private_display=":$(tr -d '\n' <"$number_file")"
  hudlink_private_display_pid=$hudlink_xvfb_pid
  rm -f "$number_file"
}

hudlink_stop_private_display() {
  [ -z "${hudlink_private_display_pid:-}" ] || kill "$hudlink_private_display_pid" 2>/dev/null || true
  hudlink_private_display_pid=""
}

# hudlink_run_on_display DISPLAY PROGRAM [ARGUMENT...]: runs the Windows program with
# scripts/wine-run.sh on that display, without the sample host's notes from Thrift ("Thrift: ...
# Client connected.") on stderr. Returns the runner's exit code.
hudlink_run_on_display() {
  local display=$1 status
  shift
  { bash "$HUDLINK_ROOT/scripts/wine-run.sh" --display "$display" "$@" 2>&1 1>&3 3>&- \
      | { grep -v '^Thrift:' || true; } >&2; status=${PIPESTATUS[0]}; } 3>&1
  return "$status"
}
