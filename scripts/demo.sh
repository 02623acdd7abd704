#!/usr/bin/env bash
# The overlay at work: starts the sample game with hudlink.dll and the sample host under Wine,
# lets the host register the game and show its picture over it, sends keys and clicks to the
# game window, hides the overlay and ends both programs (tools/demo). Everything it saw goes
# into one folder: the game's frame without and with the overlay (PNG), both programs' records
# and the library's log file. A step that does not happen ends the demo with a message naming
# it and exit code 1. The Wine session it starts ends with it, unless HUDLINK_KEEP_SESSION=1.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

usage() {
  cat >&2 <<'USAGE'
usage: bash scripts/demo.sh [--api d3d9|d3d11] [--seconds N] [--visible] [--out FOLDER] [--no-build]

  --api       the game's graphics API (d3d11 unless given)
  --seconds   how long the overlay stays up before the keys and clicks (2 unless given)
  --visible   on the display named by DISPLAY rather than on a virtual display of its own
  --out       the output folder (build/demo/API-TIME unless given)
  --no-build  use the build as it is (CTest runs the demo this way)

HUDLINK_KEEP_SESSION=1 keeps the Wine session (its virtual display and wineserver) that the demo
started for the next run.
USAGE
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
source "$here/steps.sh"
source "$here/wine-session.sh"
source "$here/private-display.sh"
build=${HUDLINK_BUILD:-$HUDLINK_ROOT/build}

end_demo() {
  hudlink_stop_private_display
  hudlink_wine_session_release
}
trap end_demo EXIT
hudlink_prepare "$build_first" hudlink sample_game sample_host hudlink_demo
session_display=$DISPLAY

[ -n "$out" ] || out="$build/demo/$api-$(date +%Y%m%d-%H%M%S)"
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)

if $visible; then
  demo_display=$user_display
else
  hudlink_start_private_display || { echo "demo: FAILED: the virtual display did not start" >&2; exit 1; }
  demo_display=$hudlink_private_display
fi
echo "demo: $api on display $demo_display (the Wine session's is $session_display)"
start=$(hudlink_now)

# The program makes the output folder afresh: its output joins the folder once it has ended.
output=$(mktemp)
status=0
hudlink_run_on_display "$demo_display" "$build/tools/demo/hudlink_demo.exe" --api "$api" \
  --seconds "$seconds" --out "$(winepath -w "$out")" 2>&1 | tee "$output" || status=$?
mv "$output" "$out/demo-output.txt"

# The game captured its frames as PPM files; the pictures are kept as PNG.
for frame in "$out"/*.ppm; do
  [ -f "$frame" ] || continue
  convert "$frame" "${frame%.ppm}.png" && rm -f "$frame"
done

if [ "$status" -ne 0 ]; then
  echo "demo: FAILED ($api, exit code $status, $(hudlink_seconds_since "$start") s)" >&2
  echo "Output folder: $out" >&2
  exit 1
fi
echo "demo: passed ($api, $(hudlink_seconds_since "$start") s)"
echo "Output folder: $out"
