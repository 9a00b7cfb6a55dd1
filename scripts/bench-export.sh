#!/usr/bin/env bash
# Export benchmark: builds the tree and exports a generated 500-page two-column document (1,000
# output pages) to PDF and to EPUB, beside qpdf and mutool doing the same work.
#   scripts/bench-export.sh [PAGES] [OUTPUT_FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh" "$root/build" >/dev/null
"$root/build/bin/bench_export" "$@"
