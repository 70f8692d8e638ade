#!/usr/bin/env bash
# Holds the C++ sources to .clang-format, with Debian 12's clang-format (14; in
# debian-packages.txt, so scripts/setup.sh installs it).
#   ./scripts/format.sh [--check] [FILE...]  lists the files that differ from .clang-format and
#                                            exits 1 if there are any (the default; CI runs it)
#   ./scripts/format.sh --fix [FILE...]      reformats those files in place
# Without FILE arguments it takes every C++ file git knows of (tracked, or new and not ignored).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

mode=check
case "${1:-}" in
  --check) shift ;;
  --fix) mode=fix; shift ;;
  -h | --help) sed -n '2,7p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
  -*) echo "format.sh: unknown option $1 (--check or --fix)" >&2; exit 2 ;;
esac

clang_format="${CLANG_FORMAT:-clang-format}"
if ! command -v "$clang_format" >/dev/null; then
  echo "format.sh: $clang_format is not installed (./scripts/setup.sh installs it)" >&2
  exit 2
fi

if (($#)); then
  files=("$@")
else
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
    '*.cpp' '*.h' '*.hpp' '*.cc' '*.c' | sort -u)
fi
# A file deleted in the work tree but still in the index is nothing to format.
present=()
for f in "${files[@]}"; do [ -f "$f" ] && present+=("$f"); done
((${#present[@]})) || exit 0

jobs="${FORMAT_JOBS:-$(nproc)}"
if [ "$mode" = fix ]; then
  printf '%s\0' "${present[@]}" | xargs -0 -n 16 -P "$jobs" "$clang_format" -i --style=file
  exit 0
fi

# Check: print each file whose formatted text differs from what is on disk.
differing="$(printf '%s\0' "${present[@]}" | CLANG_FORMAT="$clang_format" xargs -0 -n 1 -P "$jobs" \
  sh -c '"$CLANG_FORMAT" --style=file "$1" | cmp -s - "$1" || printf "%s\n" "$1"' format-check | sort)"
if [ -n "$differing" ]; then
  printf '%s\n' "$differing"
  count="$(printf '%s\n' "$differing" | wc -l)"
  echo "format.sh: $count of ${#present[@]} files differ from .clang-format (./scripts/format.sh --fix rewrites them)" >&2
  exit 1
fi
echo "format.sh: all ${#present[@]} files follow .clang-format"
