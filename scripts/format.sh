#!/usr/bin/env bash
# Formats the C++ sources with clang-format 14 and the tree's .clang-format.
#   bash scripts/format.sh [--check] [folder or file...]
# Without names, every tracked .h and .cpp file. --check changes nothing and fails when a file
# is not formatted.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
  echo "format: clang-format 14 is not installed (apt-get install clang-format-14)" >&2
  exit 1
fi
check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
fi
mapfile -t files < <(git ls-files -- "${@:-.}" | grep -E '\.(h|cpp)$')
[ ${#files[@]} -eq 0 ] && exit 0
if $check; then
  "$format" --style=file --dry-run --Werror "${files[@]}"
else
  "$format" --style=file -i "${files[@]}"
fi
