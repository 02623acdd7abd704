# Sourced by the demo and the end-to-end benchmark, after env.sh and wine-session.sh: their
# set-up, a virtual X display of their own, so that their windows, clicks and keys meet no other
# program's, and a Windows program run there.

# hudlink_prepare BUILD_FIRST TARGET...: with BUILD_FIRST true, sets the machine up and builds the
# targets as scripts/test.sh does; either way the Wine session is up afterwards.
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
# hudlink_private_display_pid. The Wine session must be up. The session's desktop process must run on the session's own
# display, or the session's other windows would end with this one: it is started there first.
hudlink_start_private_display() {
  local number_file
  number_file=$(mktemp)
  wine cmd /c exit >/dev/null 2>&1 </dev/null || true
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" \
    </dev/null >/dev/null 2>&1 &
  hudlink_private_display_pid=$!
  local i
  for i in $(seq 100); do
    [ -s "$number_file" ] && break
    kill -0 "$hudlink_private_display_pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! [ -s "$number_file" ]; then
    rm -f "$number_file"
    echo "private-display: Xvfb did not start" >&2
    return 1
  fi
  hudlink_private_display=":$(tr -d '\n' <"$number_file")"
  rm -f "$number_file"
}

hudlink_stop_private_display() {
  [ -z "${hudlink_private_display_pid:-}" ] || kill "$hudlink_private_display_pid" 2>/dev/null || true
  hudlink_private_display_pid=""
}

# hudlink_wine_on_display DISPLAY OUTPUT PROGRAM [ARGUMENT...]: runs the Windows program under
# Wine on that display. Wine's background programs would keep a pipe of ours open, so the output
# goes into the file OUTPUT; it is printed afterwards without Wine's notices about 32-bit support
# and the sample host's Thrift lines. Returns the program's exit code.
hudlink_wine_on_display() {
  local display=$1 output=$2 status=0
  shift 2
  DISPLAY=$display wine "$@" >"$output" 2>&1 </dev/null || status=$?
  grep -v -e '^Thrift:' -e 'wine32 is missing' -e 'multiarch needs' -e 'dpkg --add-architecture' -e 'apt-get' \
    "$output" || true
  return "$status"
}
