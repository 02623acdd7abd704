#!/usr/bin/env bash
# From a fresh clone: sets up the machine, builds, and runs every test under Wine.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/env.sh"
source "$here/wine-session.sh"
build=${HUDLINK_BUILD:-$HUDLINK_ROOT/build}

bash "$here/setup.sh"
# Build-time tools run under Wine too, so the display and server come up before the build.
hudlink_wine_session
[ "${CI:-}" = true ] && trap hudlink_wine_session_end EXIT
bash "$here/build.sh"
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
