#!/usr/bin/env bash
# Formats the C++ sources (src/, tests/, bench/, fuzz/, tools/) with
# .clang-format, in place. With --check: changes nothing, lists the files
# that are not formatted and fails if there are any.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
  'fuzz/*.cpp' 'fuzz/*.h' 'tools/*.cpp' 'tools/*.h')
if [[ "${1:-}" == "--check" ]]; then
  bad=()
  for f in "${files[@]}"; do
    clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
  done
  if ((${#bad[@]})); then
    printf '%s\n' "${bad[@]}" >&2
    echo "format: ${#bad[@]} of ${#files[@]} files are not formatted (scripts/format.sh formats them)" >&2
    exit 1
  fi
  echo "format: all ${#files[@]} files are formatted"
elif [[ -z "${1:-}" ]]; then
  clang-format -i "${files[@]}"
else
  echo "format.sh: unknown option $1 (usage: scripts/format.sh [--check])" >&2
  exit 2
fi
