#!/usr/bin/env bash
# Checks by hand that every .cpp and .h of platform/, src/, tools/ and apps/ compiles on its own,
# which the unity build's batches can hide (a file that leans on an include of the file before it
# in its batch). Configures a build without batches in build/alone (nothing is built there), then
# compiles each source file with its own flags, and each header included alone with the flags of
# its own source file (else one of its folder, or of the nearest folder above with one), syntax only.
#   scripts/compile-alone.sh [-j N] [--cxx COMPILER] [PATH...]
# -j N        compiler runs at once (default 4)
# --cxx C     the compiler (default: the one CMake finds; clang++ checks what clang 14 accepts)
# PATH...     only the files under these paths (default: platform src tools apps)
# Prints each file that does not compile with its first errors; exits 1 when there is one.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs=4
cxx=""
paths=()
while (($#)); do
  case "$1" in
    -j) jobs="$2"; shift 2 ;;
    -j*) jobs="${1#-j}"; shift ;;
    --cxx) cxx="$2"; shift 2 ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) paths+=("$1"); shift ;;
  esac
done
((${#paths[@]})) || paths=(platform src tools apps)
command -v jq >/dev/null || { echo "compile-alone: jq is missing" >&2; exit 1; }

build="$root/build/alone${cxx:+-$(basename "$cxx")}"
configure=(cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTSR_UNITY=OFF
           -DTSR_BUILD_BENCH=OFF -DTSR_WERROR=OFF -DCMAKE_CXX_COMPILER_LAUNCHER=)
[[ -n "$cxx" ]] && configure+=("-DCMAKE_CXX_COMPILER=$cxx")
"${configure[@]}" >/dev/null

# One line per source file: the file, then its compile command without the launcher, the
# object file and the source.
commands="$build/alone-commands.tsv"
jq -r '.[] | select(.file | endswith(".cpp")) | .file + "\t" + .command' "$build/compile_commands.json" |
  awk -F'\t' -v root="$root/" 'index($1, root) == 1 {
      cmd = $2
      sub(/^[^ ]*ccache /, "", cmd)
      gsub(/ -o [^ ]+/, "", cmd)
      gsub(/ -c [^ ]+/, "", cmd)
      print substr($1, length(root) + 1) "\t" cmd
    }' | sort >"$commands"

# What to check: each file under the paths, with the command it is checked by.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
list="$work/list"
: >"$list"
cd "$root"
while IFS= read -r file; do
  case "$file" in
    *.cpp)
      cmd="$(awk -F'\t' -v f="$file" '$1 == f { print $2; exit }' "$commands")"
      [[ -n "$cmd" ]] || { echo "compile-alone: no build target compiles $file" >&2; continue; } ;;
    *.h)
      # The flags of the header's own source file, else of one beside it or in a folder above.
      cmd="$(awk -F'\t' -v f="${file%.h}.cpp" '$1 == f { print $2; exit }' "$commands")"
      dir="$(dirname "$file")"
      while [[ -z "$cmd" && "$dir" != "." ]]; do
        cmd="$(awk -F'\t' -v d="$dir/" 'index($1, d) == 1 && index(substr($1, length(d) + 1), "/") == 0 { print $2; exit }' "$commands")"
        dir="$(dirname "$dir")"
      done
      [[ -n "$cmd" ]] || { echo "compile-alone: no source file beside $file gives it flags" >&2; continue; } ;;
  esac
  printf '%s\t%s\n' "$file" "$cmd" >>"$list"
done < <(find "${paths[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

check() {
  local file="$1" cmd="$2" log
  log="$(mktemp)"
  if [[ "$file" == *.h ]]; then
    printf '#include "%s"\n' "$PWD/$file" | eval "$cmd -fsyntax-only -x c++ -" >"$log" 2>&1 || true
  else
    eval "$cmd -fsyntax-only $file" >"$log" 2>&1 || true
  fi
  if grep -q "error:" "$log"; then
    echo "== $file"
    grep -m 5 "error:" "$log"
  fi
  rm -f "$log"
}
export -f check
total=$(wc -l <"$list")
tr '\t' '\n' <"$list" | xargs -d '\n' -n 2 -P "$jobs" bash -c 'check "$0" "$1"' >"$work/found"
failed=$(grep -c '^== ' "$work/found" || true)
cat "$work/found"
echo "compile-alone: $total files checked, $failed do not compile on their own"
((failed == 0))
