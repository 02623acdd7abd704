# Sourced by the Wine scripts: makes sure a virtual X display and a persistent wineserver are up.
# Without a persistent server every run pays a second of start-up and random stalls; a server (and
# its desktop process) started without DISPLAY keeps failing to make windows, so the display
# comes first. An Xvfb that died is started again on its own display number, so that the server
# and the tests still running on it go on. A script that starts the session ends what it started
# with hudlink_wine_session_release, unless HUDLINK_KEEP_SESSION=1 keeps it for the next run.

# Seconds a run waits for another to finish setting the session up.
hudlink_wine_session_lock_seconds=60
# What hudlink_wine_session started in this shell.
hudlink_wine_session_started_display=false
hudlink_wine_session_started_server=false

# hudlink_start_xvfb NUMBER_FILE [NUMBER]: starts Xvfb on display number NUMBER (any free one
# when empty) and waits until it is ready: its number is then in NUMBER_FILE and its process id in
# hudlink_xvfb_pid. The one starter of a virtual display: the session's and a script's own.
hudlink_start_xvfb() {
  local number_file=$1 number=${2:-}
  rm -f "$number_file"
  setsid Xvfb ${number:+":$number"} -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" \
    </dev/null >/dev/null 2>&1 8>&- &
  hudlink_xvfb_pid=$!
  local i
  for i in $(seq 100); do
    [ -s "$number_file" ] && return 0
    kill -0 "$hudlink_xvfb_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  kill "$hudlink_xvfb_pid" 2>/dev/null
  return 1
}

# True when a wineserver of this prefix is running.
hudlink_wineserver_running() {
  local comm
  for comm in /proc/[0-9]*/comm; do
    case "$(cat "$comm" 2>/dev/null)" in wineserver*) ;; *) continue ;; esac
    tr '\0' '\n' <"${comm%/comm}/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}

hudlink_wine_session() {
  local state="$HUDLINK_CACHE/session"
  mkdir -p "$state"
  exec 8>"$state/lock"
  if ! flock -w "$hudlink_wine_session_lock_seconds" 8; then
    echo "wine-session: $state/lock has been held for ${hudlink_wine_session_lock_seconds} s by another run" \
      "that is starting the display or the wineserver; is one stuck?" >&2
    exec 8>&-
    return 1
  fi
  local display="" pid=""
  [ -f "$state/xvfb.pid" ] && pid=$(cat "$state/xvfb.pid")
  [ -f "$state/display" ] && display=$(cat "$state/display")
  # After a reboot the saved pid may name another process: check that it is our Xvfb.
  if [ -z "$pid" ] || [ -z "$display" ] || [ "$(cat "/proc/$pid/comm" 2>/dev/null)" != Xvfb ]; then
    # A server that has a display is left alone: its clients may be tests still running.
    if ! { [ -n "$display" ] && hudlink_start_xvfb "$state/display.new" "${display#:}"; }; then
      if [ -n "$display" ] && hudlink_wineserver_running; then
        echo "wine-session: display $display died and cannot be started again while the wineserver" \
          "of $WINEPREFIX runs; run hudlink_wine_session_end once no test is running" >&2
        flock -u 8
        exec 8>&-
        return 1
      fi
      # A server started without this display would keep failing to make windows.
      wineserver -k >/dev/null 2>&1 8>&- || true
      if ! hudlink_start_xvfb "$state/display.new" ""; then
        echo "wine-session: Xvfb did not start" >&2
        flock -u 8
        exec 8>&-
        return 1
      fi
    fi
    display=":$(tr -d '\n' <"$state/display.new")"
    echo "$display" >"$state/display"
    echo "$hudlink_xvfb_pid" >"$state/xvfb.pid"
    hudlink_wine_session_started_display=true
  fi
  export DISPLAY="$display"
  # Exit code 2: a server for this prefix is already running.
  local server=0
  wineserver -p15 >/dev/null 2>&1 8>&- || server=$?
  [ "$server" -ne 0 ] || hudlink_wine_session_started_server=true
  flock -u 8
  exec 8>&-
  return 0
}

# Ends the session's wineserver (and with it every Windows program of the prefix) and its display.
hudlink_wine_session_end() {
  local state="$HUDLINK_CACHE/session"
  wineserver -k >/dev/null 2>&1 || true
  [ -f "$state/xvfb.pid" ] && kill "$(cat "$state/xvfb.pid")" 2>/dev/null
  rm -f "$state/xvfb.pid" "$state/display"
}

# Ends what hudlink_wine_session started in this shell (a session that was up already is left
# alone), unless HUDLINK_KEEP_SESSION=1 asks to keep it for the next run.
hudlink_wine_session_release() {
  local state="$HUDLINK_CACHE/session"
  $hudlink_wine_session_started_display || $hudlink_wine_session_started_server || return 0
  if [ "${HUDLINK_KEEP_SESSION:-0}" = 1 ]; then
    echo "wine-session: display $(cat "$state/display" 2>/dev/null) kept for the next run (HUDLINK_KEEP_SESSION=1;" \
      "the wineserver ends itself 15 s after its last program)"
  elif $hudlink_wine_session_started_display; then
    hudlink_wine_session_end
  else
    wineserver -k >/dev/null 2>&1 || true
  fi
  hudlink_wine_session_started_display=false
  hudlink_wine_session_started_server=false
}
