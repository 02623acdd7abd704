#!/usr/bin/env bash
# Builds and runs the benchmarks under Wine: the library's cost in the sample game against the
# same game without it (on a virtual display of its own: it clicks into the game window), then
# the host link's calls against raw pipe transfers and the renderers' frame costs. Each figure is
# a ratio measured side by side in one run.
#
#   bash scripts/benchmark.sh [--no-build] [--quick]
#
#   --no-build  use the build as it is
#   --quick     one short round of the end-to-end benchmark alone (CTest runs it so, as a smoke
#               test; its figures mean nothing)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_first=true quick=false
for argument in "$@"; do
  case "$argument" in
    --no-build) build_first=false ;;
    --quick) quick=true ;;
    *) sed -n '7,11p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
source "$here/env.sh"
source "$here/wine-session.sh"
source "$here/private-display.sh"
build=${HUDLINK_BUILD:-$HUDLINK_ROOT/build}

hudlink_prepare "$build_first" e2e_benchmark ipc_pipe_benchmark rendering_benchmark hudlink sample_game sample_host
trap hudlink_stop_private_display EXIT
hudlink_start_private_display

echo "== $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(nproc) cores, $(wine --version)"
echo "== the sample game with and without hudlink.dll"
e2e_options=()
$quick && e2e_options=(--rounds 1 --seconds 1)
output=$(mktemp)
status=0
hudlink_wine_on_display "$hudlink_private_display" "$output" "$build/benchmarks/e2e/e2e_benchmark.exe" \
  "${e2e_options[@]}" || status=$?
rm -f "$output"
[ "$status" -eq 0 ] || exit "$status"
$quick && exit 0
echo "== the host link"
bash "$here/wine-run.sh" "$build/benchmarks/ipc/ipc_pipe_benchmark.exe"
echo "== the renderers (Vulkan renderer of Wine)"
WINE_D3D_CONFIG=renderer=vulkan bash "$here/wine-run.sh" "$build/benchmarks/rendering/rendering_benchmark.exe"
