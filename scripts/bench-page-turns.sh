#!/usr/bin/env bash
# Page turns in the window (offscreen) with the real renderer on a generated 1,000-page document,
# beside `mutool draw -r 72` of the same pages.
# scripts/bench-page-turns.sh [BUILD_DIR [WORK_DIR]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
# Only what the benchmark needs, on a few cores: the machine it is timed on may be shared.
bash "$root/scripts/build.sh" "$build" -DFOLIVEX_BUILD_BENCHMARKS=ON -- --target bench_page_turns -j4 >/dev/null
QT_QPA_PLATFORM=offscreen nice "$build/bin/bench_page_turns" ${2:+"$2"}
