# Shared settings of the build and test scripts; sourced, not run.
HUDLINK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export HUDLINK_CACHE=${HUDLINK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/hudlink}
# The dependency prefix carries a version, so that a change of recipe builds afresh.
export HUDLINK_DEPS=${HUDLINK_DEPS:-$HUDLINK_CACHE/deps-v1}
# The one Thrift version: its sources for the C++ library, and the version CMake requires.
export HUDLINK_THRIFT_VERSION=${HUDLINK_THRIFT_VERSION:-0.17.0}
export HUDLINK_TOOLCHAIN=$HUDLINK_ROOT/cmake/toolchain-mingw64.cmake
export WINEPREFIX=${HUDLINK_WINEPREFIX:-$HUDLINK_CACHE/wineprefix}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
