# Sourced by the scripts that build and test: step NAME COMMAND... runs COMMAND as one named step
# and prints its wall time when it ends ("== NAME: 12.3 s"), so that a log of CI shows where its
# time goes and scripts/build-time.sh can read the steps off it. A step that fails ends the
# script with its status.
step() {
  local name="$1" start=$EPOCHREALTIME status=0
  shift
  echo "== $name" >&2
  "$@" || status=$?
  awk -v n="$name" -v a="$start" -v b="$EPOCHREALTIME" -v s="$status" \
    'BEGIN { printf "== %s: %.1f s%s\n", n, b - a, (s == 0 ? "" : " (failed, status " s ")") }' >&2
  ((status == 0)) || exit "$status"
}
