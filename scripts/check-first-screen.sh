#!/usr/bin/env bash
# check-first-screen.sh DIR: the headless client wrote the first screen it showed into DIR
# (01-<screen>.png), and the picture is not blank (its pixels are not all of one colour).
set -euo pipefail
dir="$1"
shopt -s nullglob
first=("$dir"/01-*.png)
if ((${#first[@]} == 0)); then
  echo "check-first-screen: the client wrote no picture of its first screen into $dir" >&2
  exit 1
fi
read -r width height deviation < <(identify -format '%w %h %[fx:standard_deviation]\n' "${first[0]}")
if ! awk -v d="$deviation" 'BEGIN { exit !(d > 0.01) }'; then
  echo "check-first-screen: ${first[0]} is blank (${width}x${height}, deviation $deviation)" >&2
  exit 1
fi
echo "check-first-screen: ${first[0]##*/}, ${width}x${height}, deviation $deviation"
