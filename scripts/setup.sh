#!/usr/bin/env bash
# Takes a fresh Debian 12 machine to a ready build. Idempotent: a second run only checks.
#   - Debian packages (cross compiler, Wine, Xvfb, Thrift compiler, Boost, GSL, GoogleTest sources)
#   - Thrift's C++ library (version $HUDLINK_THRIFT_VERSION) and GoogleTest, cross-built into the cache
#   - the Wine prefix the tests run in
# Everything lands in $HUDLINK_CACHE (default ~/.cache/hudlink), outside the checkout. Each step
# is one line with its time; the tools' output goes into $HUDLINK_CACHE/logs, which a failure names.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/env.sh"
source "$here/steps.sh"
logs="$HUDLINK_CACHE/logs"

packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
  wine wine64
  xvfb xauth libgl1-mesa-dri mesa-vulkan-drivers
  fonts-dejavu-core fonts-liberation
  thrift-compiler libboost-dev libmsgsl-dev googletest cmake ninja-build
  imagemagick xdotool
  dpkg-dev ca-certificates
)

install_packages() {
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    echo "all ${#packages[@]} there"
    return 0
  fi
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "installing: ${missing[*]}" >"$logs/packages.log"
  hudlink_logged "$logs/packages.log" $sudo apt-get update
  hudlink_logged "$logs/packages.log" $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
  echo "${#missing[@]} installed"
}

# Symlink folders, so that -I never puts /usr/include (glibc) ahead of mingw's headers.
make_include_links() {
  mkdir -p "$HUDLINK_CACHE/include-boost" "$HUDLINK_CACHE/include-gsl"
  ln -sfn /usr/include/boost "$HUDLINK_CACHE/include-boost/boost"
  ln -sfn /usr/include/gsl "$HUDLINK_CACHE/include-gsl/gsl"
}

# The archive URI comes from the machine's own apt sources; apt itself is pointed at a private
# configuration, so the machine's lists stay as they are.
archive_uri() {
  local uri=""
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    uri=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
  fi
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri=$(awk '$1 == "deb" && $0 !~ /security/ {for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) {print $i; exit}}' /etc/apt/sources.list)
  fi
  echo "${uri:-http://deb.debian.org/debian}"
}

thrift_archive="thrift_${HUDLINK_THRIFT_VERSION}.orig.tar.gz"

fetch_thrift_source() {
  local src="$HUDLINK_CACHE/src"
  [ -f "$src/$thrift_archive" ] && return 0
  local apt="$HUDLINK_CACHE/apt"
  mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache" "$src"
  cat >"$apt/parts/src.sources" <<SOURCES
Types: deb-src
URIs: $(archive_uri)
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  local o=(-o APT::Sandbox::User=root -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt/parts"
           -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
  local log=$1
  hudlink_logged "$log" apt-get "${o[@]}" update
  # -2 is the recipe's measured revision; a later bookworm revision keeps the same sources.
  (cd "$src" && { apt-get "${o[@]}" source --download-only "thrift=${HUDLINK_THRIFT_VERSION}-2" >>"$log" 2>&1 \
                  || hudlink_logged "$log" apt-get "${o[@]}" source --download-only thrift; })
  if [ ! -f "$src/$thrift_archive" ]; then
    echo "the archive's Thrift sources are not version $HUDLINK_THRIFT_VERSION" >&2
    return 1
  fi
}

# Replaces every match of a sed expression in each file, and fails when a file has no match (the
# sources are not the ones the patch was written for).
patch_source() {
  local pattern=$1 replacement=$2
  shift 2
  local file
  for file in "$@"; do
    if ! grep -q -- "$pattern" "$file"; then
      echo "patch of $file failed: no '$pattern' in it" >&2
      return 1
    fi
    sed -i "s|$pattern|$replacement|g" "$file"
  done
}

build_thrift() {
  if [ -f "$HUDLINK_DEPS/.thrift-done" ]; then
    echo "built already"
    return 0
  fi
  local log="$logs/thrift.log"
  : >"$log"
  fetch_thrift_source "$log"
  local work="$HUDLINK_CACHE/work/thrift"
  rm -rf "$work" && mkdir -p "$work"
  tar -xzf "$HUDLINK_CACHE/src/$thrift_archive" -C "$work" --strip-components=1
  # Six includes are spelt with capitals; Linux file names are case-sensitive.
  local cpp="$work/lib/cpp/src/thrift"
  patch_source '<Windows.h>' '<windows.h>' "$cpp/windows/Sync.h" "$cpp/transport/TServerSocket.cpp"
  patch_source '<WS2tcpip.h>' '<ws2tcpip.h>' "$cpp/windows/SocketPair.cpp"
  patch_source '<Shlwapi.h>' '<shlwapi.h>' "$cpp/transport/THttpServer.cpp" "$cpp/transport/TWebSocketServer.h"
  patch_source '<AccCtrl.h>' '<accctrl.h>' "$cpp/transport/TPipeServer.cpp"
  patch_source '<Aclapi.h>' '<aclapi.h>' "$cpp/transport/TPipeServer.cpp"
  hudlink_logged "$log" cmake -S "$work" -B "$work/build" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$HUDLINK_TOOLCHAIN" -DHUDLINK_DEPS="$HUDLINK_DEPS" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$HUDLINK_DEPS" -DCMAKE_CXX_STANDARD=17 \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_COMPILER=OFF -DBUILD_TESTING=OFF -DBUILD_TUTORIALS=OFF \
    -DWITH_C_GLIB=OFF -DWITH_JAVA=OFF -DWITH_JAVASCRIPT=OFF -DWITH_NODEJS=OFF -DWITH_PYTHON=OFF \
    -DWITH_AS3=OFF -DWITH_QT5=OFF -DWITH_LIBEVENT=OFF -DWITH_ZLIB=OFF -DWITH_OPENSSL=OFF \
    -DBoost_USE_STATIC_LIBS=ON -DBoost_INCLUDE_DIR="$HUDLINK_CACHE/include-boost"
  hudlink_logged "$log" cmake --build "$work/build"
  hudlink_logged "$log" cmake --install "$work/build"
  mkdir -p "$HUDLINK_DEPS/bin" # ThriftConfig.cmake insists on it
  rm -rf "$work"
  touch "$HUDLINK_DEPS/.thrift-done"
  echo "built"
}

build_googletest() {
  if [ -f "$HUDLINK_DEPS/.googletest-done" ]; then
    echo "built already"
    return 0
  fi
  local work="$HUDLINK_CACHE/work/googletest"
  rm -rf "$work"
  local log="$logs/googletest.log"
  : >"$log"
  hudlink_logged "$log" cmake -S /usr/src/googletest -B "$work" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$HUDLINK_TOOLCHAIN" -DHUDLINK_DEPS="$HUDLINK_DEPS" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$HUDLINK_DEPS" -DCMAKE_CXX_STANDARD=17 \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
  hudlink_logged "$log" cmake --build "$work"
  hudlink_logged "$log" cmake --install "$work"
  rm -rf "$work"
  touch "$HUDLINK_DEPS/.googletest-done"
  echo "built"
}

# Windows 10; unmanaged X windows (without a window manager hiding a window costs ~2 s); and a
# crashing test prints its backtrace and exits instead of waiting on a crash dialog nobody sees.
make_wine_prefix() {
  local log="$logs/wine-prefix.log" result="ready already"
  exec 9>"$WINEPREFIX.lock"
  flock -o 9
  if [ ! -f "$WINEPREFIX/.hudlink-ready" ]; then
    : >"$log"
    rm -rf "$WINEPREFIX"
    # No Mono or Gecko: nothing is fetched, and no installer dialog waits for an answer.
    hudlink_logged "$log" env WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i
    touch "$WINEPREFIX/.hudlink-ready"
    result="made"
  fi
  if [ ! -f "$WINEPREFIX/.hudlink-settings-v2" ]; then
    hudlink_logged "$log" wine winecfg -v win10
    hudlink_logged "$log" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
    hudlink_logged "$log" wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
    wineserver -w
    touch "$WINEPREFIX/.hudlink-settings-v2"
    [ "$result" = made ] || result="set up"
  fi
  flock -u 9
  exec 9>&-
  echo "$result"
}

start=$(hudlink_now)
mkdir -p "$HUDLINK_CACHE" "$HUDLINK_DEPS" "$logs"
hudlink_step "setup: packages" "$logs/packages.log" install_packages
make_include_links
hudlink_step "setup: Thrift $HUDLINK_THRIFT_VERSION" "$logs/thrift.log" build_thrift
hudlink_step "setup: GoogleTest" "$logs/googletest.log" build_googletest
hudlink_step "setup: Wine prefix" "$logs/wine-prefix.log" make_wine_prefix
echo "setup: ready in $(hudlink_seconds_since "$start") s (cache $HUDLINK_CACHE)"
