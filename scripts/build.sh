#!/usr/bin/env bash
# Configures and builds hudlink into ./build (or $HUDLINK_BUILD). Run scripts/setup.sh once before.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/env.sh"
build=${HUDLINK_BUILD:-$HUDLINK_ROOT/build}
cmake -S "$HUDLINK_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$HUDLINK_TOOLCHAIN" -DHUDLINK_DEPS="$HUDLINK_DEPS" \
  -DHUDLINK_CACHE="$HUDLINK_CACHE" -DHUDLINK_THRIFT_VERSION="$HUDLINK_THRIFT_VERSION" >/dev/null
cmake --build "$build" "$@"
