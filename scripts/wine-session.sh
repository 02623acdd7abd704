# Sourced by the Wine scripts: makes sure a virtual X display and a persistent wineserver are up.
# Without a persistent server every run pays a second of start-up and random stalls; a server (and
# its desktop process) started without DISPLAY keeps failing to make windows, so the display
# comes first and a new display restarts the server.
hudlink_wine_session() {
  local state="$HUDLINK_CACHE/session"
  mkdir -p "$state"
  exec 8>"$state/lock"
  flock 8
  local display="" pid=""
  [ -f "$state/xvfb.pid" ] && pid=$(cat "$state/xvfb.pid")
  [ -f "$state/display" ] && display=$(cat "$state/display")
  # After a reboot the saved pid may name another process: check that it is our Xvfb.
  if [ -z "$pid" ] || [ -z "$display" ] || [ "$(cat "/proc/$pid/comm" 2>/dev/null)" != Xvfb ]; then
    wineserver -k >/dev/null 2>&1 8>&- || true
    rm -f "$state/display.new"
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$state/display.new" \
      </dev/null >/dev/null 2>&1 8>&- &
    pid=$!
    local i
    for i in $(seq 100); do
      [ -s "$state/display.new" ] && break
      sleep 0.1
    done
    if [ ! -s "$state/display.new" ]; then
      echo "wine-session: Xvfb did not start" >&2
      flock -u 8
      return 1
    fi
    display=":$(tr -d '\n' <"$state/display.new")"
    echo "$display" >"$state/display"
    echo "$pid" >"$state/xvfb.pid"
  fi
  export DISPLAY="$display"
  # Exit code 2: a server for this prefix is already running.
  wineserver -p15 >/dev/null 2>&1 8>&- || true
  flock -u 8
  exec 8>&-
  return 0
}

hudlink_wine_session_end() {
  local state="$HUDLINK_CACHE/session"
  wineserver -k >/dev/null 2>&1 || true
  [ -f "$state/xvfb.pid" ] && kill "$(cat "$state/xvfb.pid")" 2>/dev/null
  rm -f "$state/xvfb.pid" "$state/display"
}
