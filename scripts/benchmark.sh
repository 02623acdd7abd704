#!/usr/bin/env bash
# Builds and runs every benchmark under Wine: the library's cost in the sample game against the
# same game without it (on a virtual display of its own: it clicks into the game window), the host
# link's calls against raw pipe transfers, the renderers' frame costs and the changed picture's
# copy, a hooked call through each hooking kit, and the log's calls. Each figure is measured
# side by side with its baseline in one run; each section ends with its time.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

usage() {
  cat >&2 <<'USAGE'
usage: bash scripts/benchmark.sh [--no-build] [--quick]

  --no-build  use the build as it is
  --quick     one short round of the end-to-end benchmark alone (CTest runs it so, as a smoke
              test; its figures mean nothing)

HUDLINK_KEEP_SESSION=1 keeps the Wine session (its virtual display and wineserver) that the
benchmarks started for the next run.
USAGE
  exit 2
}

build_first=true quick=false
for argument in "$@"; do
  case "$argument" in
    --no-build) build_first=false ;;
    --quick) quick=true ;;
    *) usage ;;
  esac
done
source "$here/env.sh"
source "$here/steps.sh"
source "$here/wine-session.sh"
source "$here/private-display.sh"
build=${HUDLINK_BUILD:-$HUDLINK_ROOT/build}

end_benchmarks() {
  hudlink_stop_private_display
  hudlink_wine_session_release
}
trap end_benchmarks EXIT
hudlink_prepare "$build_first" e2e_benchmark ipc_pipe_benchmark rendering_benchmark hook_utils_benchmark \
  log_benchmark hudlink sample_game sample_host
hudlink_start_private_display

# section TITLE COMMAND...: the title, the command's output, then its time.
section() {
  local title=$1 start
  shift
  echo "== $title"
  start=$(hudlink_now)
  "$@"
  echo "   ($(hudlink_seconds_since "$start") s)"
}

# The machine is shared: its load when the run began says how much to trust the spread.
echo "== $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(nproc) cores," \
  "$(wine --version), load average $(cut -d' ' -f1-3 /proc/loadavg)"
e2e_options=()
$quick && e2e_options=(--rounds 1 --seconds 1)
section "the sample game with and without hudlink.dll" \
  hudlink_run_on_display "$hudlink_private_display" "$build/benchmarks/e2e/e2e_benchmark.exe" "${e2e_options[@]}"
$quick && exit 0
section "the host link" bash "$here/wine-run.sh" "$build/benchmarks/ipc/ipc_pipe_benchmark.exe"
section "the renderers and the changed picture's copy (Wine's Vulkan renderer)" \
  env WINE_D3D_CONFIG=renderer=vulkan bash "$here/wine-run.sh" "$build/benchmarks/rendering/rendering_benchmark.exe"
section "a hooked call through each hooking kit" \
  bash "$here/wine-run.sh" "$build/benchmarks/hook_utils/hook_utils_benchmark.exe"
section "the log" bash "$here/wine-run.sh" "$build/benchmarks/log/log_benchmark.exe"
