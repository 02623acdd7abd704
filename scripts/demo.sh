#!/usr/bin/env bash
# The overlay at work: starts the sample game with hudlink.dll and the sample host under Wine,
# lets the host register the game and show its picture over it, sends keys and clicks to the
# game window, hides the overlay and ends both programs. Everything it saw goes into one folder:
# the game's frame without and with the overlay (PNG), both programs' records and the library's
# log file. Each step waits for what must follow it; one that does not happen ends the demo with
# a message and exit code 1.
#
#   bash scripts/demo.sh [--api d3d9|d3d11] [--seconds N] [--visible] [--out FOLDER] [--no-build]
#
#   --api       the game's graphics API (d3d11 unless given)
#   --seconds   how long the overlay stays up before the keys and clicks (2 unless given)
#   --visible   on the display named by DISPLAY rather than on a virtual display of its own
#   --out       the output folder (build/demo/API-TIME unless given)
#   --no-build  use the build as it is (CTest runs the demo this way)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

usage() {
  sed -n '9,15p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

api=d3d11 seconds=2 visible=false out="" build_first=true
while [ $# -gt 0 ]; do
  case "$1" in
    --api) [ $# -ge 2 ] || usage; api=$2; shift 2 ;;
    --seconds) [ $# -ge 2 ] || usage; seconds=$2; shift 2 ;;
    --visible) visible=true; shift ;;
    --out) [ $# -ge 2 ] || usage; out=$2; shift 2 ;;
    --no-build) build_first=false; shift ;;
    *) usage ;;
  esac
done
case "$api" in d3d9 | d3d11) ;; *) echo "demo: --api is d3d9 or d3d11, not $api" >&2; exit 2 ;; esac
case "$seconds" in '' | *[!0-9]*) echo "demo: --seconds wants a whole number, not $seconds" >&2; exit 2 ;; esac
user_display=${DISPLAY:-}
if $visible && [ -z "$user_display" ]; then
  echo "demo: --visible needs DISPLAY to name your display" >&2
  exit 2
fi

source "$here/env.sh"
source "$here/wine-session.sh"
build=${HUDLINK_BUILD:-$HUDLINK_ROOT/build}
if $build_first; then
  bash "$here/setup.sh"
  hudlink_wine_session
  bash "$here/build.sh" --target hudlink sample_game sample_host
else
  hudlink_wine_session
fi
session_display=$DISPLAY

[ -n "$out" ] || out="$build/demo/$api-$(date +%Y%m%d-%H%M%S)"
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
game_record="$out/game-record.txt"
host_record="$out/host-record.txt"
commands="$out/game-commands.txt"
: >"$game_record"
: >"$host_record"
: >"$commands"

# The scene: a 640x400 game cleared to C08040 and a 400x240 host picture at 32,32.
game_size=640x400
clear=C08040
picture_width=400 picture_height=240
placement_left=32 placement_top=32

step() { echo "demo: $*"; }

game_pid="" host_pid="" xvfb_pid=""
tails() {
  local file
  for file in "$out/game-output.txt" "$out/host-output.txt" "$game_record" "$host_record" \
    "$out"/hudlink_*.log; do
    [ -s "$file" ] || continue
    echo "--- last lines of $file" >&2
    tail -n 15 "$file" >&2
  done
}
fail() {
  echo "demo: FAILED: $*" >&2
  tails
  echo "Output folder: $out" >&2
  exit 1
}
# Ends what the demo started and still runs, each by its own id.
cleanup() {
  local pid
  for pid in $game_pid $host_pid; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in $game_pid $host_pid; do
    wait "$pid" 2>/dev/null || true
  done
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# Windows paths for the two programs.
winpath() { winepath -w "$1" 2>/dev/null; }

alive() { [ -n "$1" ] && kill -0 "$1" 2>/dev/null; }

# wait_for FILE REGEX COUNT SECONDS WHAT: waits until COUNT lines of FILE match the extended
# REGEX; fails naming WHAT when the time is up or a program died first.
wait_for() {
  local file=$1 regex=$2 count=$3 limit=$4 what=$5
  local end=$((SECONDS + limit))
  while [ "$(grep -cE -- "$regex" "$file" 2>/dev/null || true)" -lt "$count" ]; do
    died game "$game_pid" "$what"
    died host "$host_pid" "$what"
    [ "$SECONDS" -lt "$end" ] || fail "$what did not happen within $limit s"
    sleep 0.1
  done
}
# died NAME PID WHAT: fails when the program of PID has ended.
died() {
  [ -n "$2" ] || return 0
  alive "$2" && return 0
  local code=0
  wait "$2" || code=$?
  fail "the $1 died (exit code $code) before $3"
}
# The last line of FILE matching REGEX.
last_line() { grep -E -- "$2" "$1" | tail -n 1; }
# The value of field KEY in a record line.
field() { sed -n "s/.* $2=\([^ ]*\).*/\1/p" <<<"$1"; }

command() { printf '%s\n' "$*" >>"$commands"; }

# call EXPORT[:ARGUMENT]: the game calls the export after its next frame; its result goes to
# $result.
calls_made=0
call() {
  command "call $1"
  calls_made=$((calls_made + 1))
  wait_for "$game_record" "^call .* export=" "$calls_made" 20 "the game's call of ${1%%:*}"
  result=$(field "$(last_line "$game_record" "^call .* export=")" result)
}

# capture NAME: the game writes its back buffer after its next frame; NAME.png is made from it.
captures=0
capture() {
  local name=$1
  command "capture $(winpath "$out/$name.ppm")"
  captures=$((captures + 1))
  wait_for "$game_record" "^capture " "$captures" 20 "the game's capture of $name"
  convert "$out/$name.ppm" "$out/$name.png" || fail "cannot convert $out/$name.ppm"
  rm -f "$out/$name.ppm"
}

# pixel NAME X Y: the colour of a pixel of NAME.png as RRGGBB.
pixel() { convert "$out/$1.png" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }

# near RRGGBB RRGGBB: whether every channel differs by at most 2.
near() {
  local a=$1 b=$2 i
  [[ "$a" =~ ^[0-9A-Fa-f]{6}$ ]] || return 1
  for i in 0 2 4; do
    local d=$((16#${a:$i:2} - 16#${b:$i:2}))
    [ "${d#-}" -le 2 ] || return 1
  done
}

# expect NAME X Y RRGGBB WHAT: the pixel must be RRGGBB (within 2 per channel).
expect() {
  local got
  got=$(pixel "$1" "$2" "$3")
  near "$got" "$4" || fail "$1.png at $2,$3 is $got, not $4: $5"
}

# --- The display
if $visible; then
  demo_display=$user_display
else
  # The desktop process of the Wine session must live on the session's display, or the
  # session's other windows would end with this demo's display: start it there first.
  wine cmd /c exit >/dev/null 2>&1 </dev/null || true
  rm -f "$out/.display"
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$out/.display" \
    </dev/null >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$out/.display" ] && break
    alive "$xvfb_pid" || fail "the virtual display did not start"
    sleep 0.1
  done
  [ -s "$out/.display" ] || fail "the virtual display did not start"
  demo_display=":$(tr -d '\n' <"$out/.display")"
  rm -f "$out/.display"
fi
step "display $demo_display (Wine session on $session_display), $api"

# --- The host
pipe="hudlink-demo-$$-$RANDOM"
host_script="window; showOverlay; await onOverlayShown; await requestHideOverlay 120000; hideOverlay;"
host_script+=" await onOverlayHidden; await onClientStopped 30000; exit"
DISPLAY=$demo_display wine "$build/tools/sample_host/sample_host.exe" --pipe "$pipe" \
  --record "$(winpath "$host_record")" --picture "${picture_width}x$picture_height" \
  --placement "$placement_left,$placement_top,$((placement_left + picture_width)),$((placement_top + picture_height))" \
  --script "$host_script" >"$out/host-output.txt" 2>&1 </dev/null &
host_pid=$!
wait_for "$host_record" "^ready" 1 20 "the host's pipe"
step "host listens on \\\\.\\pipe\\$pipe"

# --- The game, with the library started before its first frame
graphics_api=0
[ "$api" = d3d9 ] && graphics_api=1
# Read-back needs a swap effect that keeps the back buffer.
swap_effect=sequential
[ "$api" = d3d9 ] && swap_effect=copy
DISPLAY=$demo_display wine "$build/tools/sample_game/sample_game.exe" --api "$api" \
  --size "$game_size" --clear "$clear" --swap-effect "$swap_effect" --report-every 50 \
  --record "$(winpath "$game_record")" --commands "$(winpath "$commands")" \
  --load "$(winpath "$build/bin/hudlink.dll")" \
  --call "0:initializeOverlayEx:pipe=$pipe,log=$(winpath "$out"),api=$graphics_api,hotkeys" \
  >"$out/game-output.txt" 2>&1 </dev/null &
game_pid=$!
wait_for "$game_record" "^call .* export=initializeOverlayEx" 1 30 "the library's start"
calls_made=1
start_result=$(field "$(last_line "$game_record" "export=initializeOverlayEx")" result)
[ "$start_result" = 0 ] || fail "initializeOverlayEx returned $start_result (0 is success)"
step "initializeOverlayEx = 0"
wait_for "$game_record" "^frames count=" 1 20 "the game's first frames"

# --- Without the overlay
capture game-without-overlay
expect game-without-overlay 600 360 "$clear" "the game's own frame"
expect game-without-overlay "$((placement_left + 2))" "$((placement_top + 2))" "$clear" \
  "the game's own frame where the picture will be"

# --- Registration: the library's client exists once the game window is hooked (7 until then).
end=$((SECONDS + 20))
call prepareOverlay
while [ "$result" = 7 ] && [ "$SECONDS" -lt "$end" ]; do
  call prepareOverlay
done
[ "$result" = 0 ] || fail "prepareOverlay returned $result (0 is success)"
wait_for "$host_record" "^registerClient " 1 10 "the registration"
step "prepareOverlay = 0: registered"
wait_for "$host_record" "^onOverlayShown" 1 20 "the overlay being shown"
step "shown"

# --- With the overlay: the host's picture exact at its placement, the game dimmed to 40 %.
capture game-with-overlay
dimmed=$(printf '%02X%02X%02X' $((16#${clear:0:2} * 4 / 10)) $((16#${clear:2:2} * 4 / 10)) $((16#${clear:4:2} * 4 / 10)))
expect game-with-overlay 600 360 "$dimmed" "the game's frame dimmed to 40 % outside the picture"
expect game-with-overlay "$((placement_left + 1))" "$((placement_top + 1))" E08020 "the picture's border"
expect game-with-overlay "$((placement_left + picture_width - 8))" "$((placement_top + 6))" 303848 \
  "the picture's title bar"
expect game-with-overlay "$((placement_left + picture_width - 8))" "$((placement_top + picture_height - 8))" \
  181C24 "the picture's background"

# --- Input goes to the host while the overlay is shown, not to the game.
window_line=$(last_line "$game_record" "^window ")
client_x=$(field "$window_line" client-x) client_y=$(field "$window_line" client-y)
export DISPLAY=$demo_display
xwindow=$(timeout 5 xdotool search --pid "$game_pid" --name '^hudlink sample game$' | head -n 1 || true)
[ -n "$xwindow" ] || xwindow=$(timeout 5 xdotool search --name '^hudlink sample game$' | head -n 1 || true)
[ -n "$xwindow" ] || fail "the game window is not on display $demo_display"
timeout 5 xdotool windowfocus --sync "$xwindow" || fail "cannot focus the game window"
sleep "$seconds"
game_inputs=$(grep -c '^input ' "$game_record" || true)
timeout 5 xdotool key --delay 50 h i
timeout 5 xdotool mousemove --window "$xwindow" "$((client_x + placement_left + 100))" \
  "$((client_y + placement_top + 100))" click 1 click 4
wait_for "$host_record" "^onKeyEvent " 2 10 "the host receiving the keys"
wait_for "$host_record" "^onMouseClickEvent " 1 10 "the host receiving the click"
wait_for "$host_record" "^onMouseWheelEvent " 1 10 "the host receiving the wheel"
[ "$(grep -c '^input ' "$game_record" || true)" = "$game_inputs" ] ||
  fail "the game's window received input while the overlay was shown"
step "keys, click and wheel reached the host"

# --- Escape asks the host to hide; the host hides the overlay.
timeout 5 xdotool key Escape
wait_for "$host_record" "^requestHideOverlay" 1 10 "the library asking the host to hide (Escape)"
wait_for "$host_record" "^onOverlayHidden" 1 10 "the overlay being hidden"
step "hidden"
timeout 5 xdotool key x
wait_for "$game_record" "^input message=WM_KEYDOWN wparam=0x00000058" 1 10 "a key reaching the game after the hide"
step "keys reach the game again"

# --- The end: the game quits, the library tells the host, the host ends.
command quit
for _ in $(seq 300); do alive "$game_pid" || break; sleep 0.1; done
alive "$game_pid" && fail "the game did not end within 30 s of its quit command"
game_exit=0
wait "$game_pid" || game_exit=$?
game_pid=""
[ "$game_exit" = 0 ] || fail "the game ended with exit code $game_exit"
wait_for "$host_record" "^onClientStopped" 1 15 "the library's stop notice to the host"
for _ in $(seq 100); do alive "$host_pid" || break; sleep 0.1; done
alive "$host_pid" && fail "the host did not end"
host_pid=""

logs=("$out"/hudlink_*.log)
[ -f "${logs[0]}" ] || fail "the library wrote no log file into $out"
log_file=${logs[0]}

# --- Summary
echo
echo "Exports called by the game, in order:"
grep -E '^call ' "$game_record" | sed -E 's/^call .*export=([^ ]*) result=([^ ]*).*/  \1 = \2/' | uniq -c |
  sed -E 's/^ *1 (.*)/\1/; s/^ *([0-9]+) (.*)/\2  (\1 times)/'
echo "Registration: $(last_line "$host_record" '^registerClient ' | cut -c1-200)"
echo "Events the host received:"
grep -oE '^(on[A-Za-z]+|request[A-Za-z]+)' "$host_record" | sort | uniq -c | sed 's/^/  /'
echo "Files:"
echo "  without the overlay  $out/game-without-overlay.png"
echo "  with the overlay     $out/game-with-overlay.png"
echo "  host's record        $host_record"
echo "  game's record        $game_record"
echo "  library's log        $log_file"
echo "demo: passed ($api)"
echo "Output folder: $out"
