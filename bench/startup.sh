#!/usr/bin/env bash
# Start-up cost of the tool (all windows created, shown offscreen, until the event loop is
# idle) against a minimal Qt Widgets program, measured in the same run.
# Usage: bench/startup.sh [--instructions] [--variant N]... [BUILD_DIR] [RUNS]
#   default         mean wall time of RUNS runs of each program (20 unless given)
#   --instructions  one run of each under valgrind callgrind: the instructions executed, which
#                   unlike wall time do not depend on what else the machine is doing
#   --variant N     start the tool as variant N (a build of every variant); repeat it for
#                   several, each measured against the same minimal window
set -euo pipefail
mode=wall
positional=()
variants=()
while (($#)); do
  case "$1" in
    --instructions) mode=instructions ;;
    --variant) variants+=("$2"); shift ;;
    *) positional+=("$1") ;;
  esac
  shift
done
build="${positional[0]:-build-bench}"
runs="${positional[1]:-20}"
export QT_QPA_PLATFORM=offscreen
export MOSAICOR_HOME
MOSAICOR_HOME=$(mktemp -d)
trap 'rm -rf "$MOSAICOR_HOME"' EXIT
app="$build/src/gui/mosaicor"
minimal="$build/bench/minimal_window"
for program in "$app" "$minimal"; do
  [[ -x "$program" ]] || { echo "startup.sh: $program not built (configure with -DMOSAICOR_BENCH=ON)" >&2; exit 1; }
done

mean_us() {
  local total=0 start end
  "$@" >/dev/null 2>&1 # warm the caches once
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    total=$((total + end - start))
  done
  echo $((total / runs / 1000))
}

# Callgrind's total of executed instructions ("I refs") for one run of the command.
instructions() {
  local log="$MOSAICOR_HOME/callgrind.log" count
  valgrind --tool=callgrind --callgrind-out-file=/dev/null --log-file="$log" "$@" >/dev/null 2>&1 ||
    { echo "startup.sh: failed under valgrind: $*" >&2; [[ -f "$log" ]] && cat "$log" >&2; return 1; }
  count=$(awk '/I +refs:/ { gsub(",", "", $NF); print $NF }' "$log")
  [[ -n "$count" ]] || { echo "startup.sh: no instruction count for $*" >&2; return 1; }
  echo "$count"
}

if [[ "$mode" == instructions ]]; then
  command -v valgrind >/dev/null || { echo "startup.sh: valgrind is not installed" >&2; exit 1; }
  measure=instructions
  unit=instructions
else
  measure=mean_us
  unit=us
fi
minimal_count=$("$measure" "$minimal")
if ((${#variants[@]} == 0)); then
  app_count=$("$measure" "$app" --quit-when-idle)
  echo "mosaicor start-up: ${app_count} ${unit}, minimal Qt window: ${minimal_count} ${unit}"
  awk -v a="$app_count" -v m="$minimal_count" 'BEGIN { printf "ratio: %.2f\n", a / m }'
else
  echo "minimal Qt window: ${minimal_count} ${unit}"
  for variant in "${variants[@]}"; do
    app_count=$("$measure" "$app" --variant "$variant" --quit-when-idle)
    awk -v v="$variant" -v a="$app_count" -v m="$minimal_count" -v u="$unit" \
      'BEGIN { printf "variant %s: %d %s, ratio: %.3f\n", v, a, u, a / m }'
  done
fi
