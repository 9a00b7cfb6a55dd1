#!/usr/bin/env bash
# Export benchmark: installs what it needs, builds the tree and exports generated books (200, 800
# and 2,000 pages, two frames each), a 10,000-page document of simple pages and a document with a
# 20,000-entry outline, beside qpdf and mutool doing the same work. Options go to bench_export:
#   scripts/bench-export.sh [--books 200,800,2000] [--simple 10000] [--outline 20000] [--runs 5]
#                           [--epub-max 800] [--folder DIR]
# A quick run: scripts/bench-export.sh --books 50,200 --simple 2000 --outline 2000 --runs 3
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build" -DFOLIVEX_BUILD_BENCHMARKS=ON >/dev/null
"$root/build/bin/bench_export" "$@"
