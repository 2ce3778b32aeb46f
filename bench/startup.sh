#!/usr/bin/env bash
# Start-up time of the tool (all windows created, shown offscreen, until the event loop is
# idle) against a minimal Qt Widgets program, measured in the same run.
# Usage: bench/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build="${1:-build-bench}"
runs="${2:-20}"
export QT_QPA_PLATFORM=offscreen
export MOSAICOR_HOME
MOSAICOR_HOME=$(mktemp -d)
trap 'rm -rf "$MOSAICOR_HOME"' EXIT

mean_ms() {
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

app=$(mean_ms "$build/src/gui/mosaicor" --quit-when-idle)
minimal=$(mean_ms "$build/bench/minimal_window")
echo "mosaicor start-up: ${app} us, minimal Qt window: ${minimal} us"
awk -v a="$app" -v m="$minimal" 'BEGIN { printf "ratio: %.2f\n", a / m }'
