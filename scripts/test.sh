#!/usr/bin/env bash
# From a fresh clone: sets up the machine, builds, and runs every test under Wine. Arguments go
# to ctest (-R REGEX, -j N, ...). The Wine session it starts (a virtual display and a wineserver)
# ends with it, unless HUDLINK_KEEP_SESSION=1 keeps it for the next run.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/env.sh"
source "$here/wine-session.sh"
build=${HUDLINK_BUILD:-$HUDLINK_ROOT/build}

bash "$here/setup.sh"
# Build-time tools run under Wine too, so the display and server come up before the build.
trap hudlink_wine_session_release EXIT
hudlink_wine_session
bash "$here/build.sh"
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
