#!/usr/bin/env bash
# Every figure of the tool against its bound, in one run, one line each: "figure value bound
# held". Ratios of times are measured in turns within one process (each program's CPU clock),
# start-up in callgrind instructions, so that neither depends much on the machine's load.
# Usage: bench/ratios.sh [BUILD_DIR]
#   BUILD_DIR: a Release build of every variant with the benchmarks, for example
#   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DMOSAICOR_VARIANT=all -DMOSAICOR_BENCH=ON
# Exit status 0 when every bound holds, 1 otherwise.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-build-bench}"
for program in bench/mosaicor_bench bench/window_bench bench/family_variants; do
  [[ -x "$build/$program" ]] || { echo "ratios.sh: $build/$program not built (configure with -DMOSAICOR_BENCH=ON)" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# report NAME VALUE RELATION BOUND: one line, and the bound's verdict.
report() {
  local verdict
  if awk -v v="$2" -v r="$3" -v b="$4" 'BEGIN { exit !((r == "<=" && v <= b) || (r == ">=" && v >= b)) }'; then
    verdict=held
  else
    verdict="NOT HELD"
    failed=1
  fi
  printf '%-56s %8s  bound %s %-8s %s\n' "$1" "$2" "$3" "$4" "$verdict"
}

# Start-up of one variant of each family, in instructions, against the minimal Qt window.
"$build/bench/family_variants" >"$work/families"
variant_args=()
while read -r code _; do variant_args+=(--variant "$code"); done <"$work/families"
"$here/startup.sh" --instructions "${variant_args[@]}" "$build" >"$work/startup"
while read -r code description; do
  ratio=$(awk -v c="$code" '$1 == "variant" && $2 == c ":" { print $NF }' "$work/startup")
  report "start-up $code ($description)" "$ratio" "<=" 1.4
done <"$work/families"

# The core's figures (Google Benchmark, JSON).
"$build/bench/mosaicor_bench" --benchmark_filter='ToParse|decodeCorpus' --benchmark_format=json \
  >"$work/core.json" 2>/dev/null
python3 - "$work/core.json" >"$work/core" <<'PY'
import json, sys
for run in json.load(open(sys.argv[1]))["benchmarks"]:
    if run.get("error_occurred"):
        print("error", run["name"].replace(" ", "_"), run.get("error_message", "").replace("\n", " "))
    elif run["name"].startswith("BM_FamilyBuildToParse"):
        print("build", run["build_to_parse"], run["label"])
    elif run["name"].startswith("BM_ModbusTableToParse"):
        print("table", run["build_to_parse"])
    elif run["name"].startswith("decodeCorpus"):
        print("mbus", run["records/s"] / 1e6)
PY
while read -r kind value rest; do
  case "$kind" in
    build) report "image build / bare parse, $rest" "$(printf '%.2f' "$value")" "<=" 2 ;;
    table) report "Modbus table load+check+save / bare parse+save" "$(printf '%.2f' "$value")" "<=" 3 ;;
    mbus) report "M-Bus decode, M records/s" "$(printf '%.1f' "$value")" ">=" 5 ;;
    error) echo "ratios.sh: $value failed: $rest" >&2; failed=1 ;;
  esac
done <"$work/core"

# The table windows.
QT_QPA_PLATFORM=offscreen MOSAICOR_HOME="$work" "$build/bench/window_bench" >"$work/windows"
while read -r figure value; do
  case "$figure" in
    open_ratio.*) report "window open+scroll / bare QTableView, ${figure#*.}" "$(printf '%.2f' "$value")" "<=" 2 ;;
    edit_ms.*) report "cell edit + area map refresh ms, ${figure#*.}" "$(printf '%.2f' "$value")" "<=" 16 ;;
    csv_ratio.*) report "CSV import / bare CSV parse, ${figure#*.}" "$(printf '%.2f' "$value")" "<=" 3 ;;
  esac
done <"$work/windows"
exit "$failed"
