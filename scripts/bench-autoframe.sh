#!/usr/bin/env bash
# Automatic framing of a generated 500-page two-column document, beside `mutool draw -F stext`.
# scripts/bench-autoframe.sh [BUILD_DIR [OUTPUT_DIR]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
bash "$root/scripts/build.sh" "$build" -DFOLIVEX_BUILD_BENCHMARKS=ON >/dev/null
"$build/bin/bench_autoframe" ${2:+"$2"}
