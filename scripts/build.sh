#!/usr/bin/env bash
# Configures and builds hudlink into ./build (or $HUDLINK_BUILD), one line with its time; CMake's
# and ninja's output go into build.log there, which a failure names and quotes. Run
# scripts/setup.sh once before. Arguments go to `cmake --build` (e.g. --target hudlink).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/env.sh"
source "$here/steps.sh"
build=${HUDLINK_BUILD:-$HUDLINK_ROOT/build}
log="$build/build.log"

configure_and_build() {
  hudlink_logged "$log" cmake -S "$HUDLINK_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$HUDLINK_TOOLCHAIN" -DHUDLINK_DEPS="$HUDLINK_DEPS" \
    -DHUDLINK_CACHE="$HUDLINK_CACHE" -DHUDLINK_THRIFT_VERSION="$HUDLINK_THRIFT_VERSION"
  hudlink_logged "$log" cmake --build "$build" "$@"
  if grep -q '^ninja: no work to do' "$log"; then echo "up to date"; else echo "built"; fi
}

mkdir -p "$build"
: >"$log"
hudlink_step "build${*:+ $*}" "$log" configure_and_build "$@"
