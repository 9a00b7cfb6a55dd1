#!/usr/bin/env bash
# The page renderer on a generated 200-page document at 300 dpi, beside `mutool draw`.
# scripts/bench-render.sh [BUILD_DIR [OUTPUT_DIR]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
bash "$root/scripts/build.sh" "$build" -DFOLIVEX_BUILD_BENCHMARKS=ON >/dev/null
"$build/bin/bench_render" ${2:+"$2"}
