#!/usr/bin/env bash
# Builds and runs the benchmarks under Wine: the library's cost in the sample game against the
# same game without it (on a virtual display of its own: it clicks into the game window), then
# the host link's calls against raw pipe transfers and the renderers' frame costs. Each figure is
# a ratio measured side by side in one run. Arguments go to the end-to-end benchmark
# (--seconds N: each measuring window).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/env.sh"
source "$here/wine-session.sh"
source "$here/private-display.sh"
build=${HUDLINK_BUILD:-$HUDLINK_ROOT/build}

bash "$here/setup.sh"
hudlink_wine_session
bash "$here/build.sh" --target e2e_benchmark ipc_pipe_benchmark rendering_benchmark hudlink sample_game sample_host
trap hudlink_stop_private_display EXIT
hudlink_start_private_display

echo "== $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(nproc) cores, $(wine --version)"
echo "== the sample game with and without hudlink.dll"
# Wine's background programs would keep a pipe of ours open: the output goes through a file.
output=$(mktemp)
status=0
DISPLAY=$hudlink_private_display wine "$build/benchmarks/e2e/e2e_benchmark.exe" "$@" >"$output" 2>&1 </dev/null ||
  status=$?
grep -v -e '^Thrift:' -e 'wine32 is missing' -e 'multiarch needs' -e 'dpkg --add-architecture' -e 'apt-get' "$output" || true
rm -f "$output"
[ "$status" -eq 0 ] || exit "$status"
echo "== the host link"
bash "$here/wine-run.sh" "$build/benchmarks/ipc/ipc_pipe_benchmark.exe"
echo "== the renderers (Vulkan renderer of Wine)"
WINE_D3D_CONFIG=renderer=vulkan bash "$here/wine-run.sh" "$build/benchmarks/rendering/rendering_benchmark.exe"
