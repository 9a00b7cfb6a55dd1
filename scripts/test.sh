#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: a plain build and a sanitizer build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
jobs=$(nproc)

echo "== build"
bash scripts/build.sh build
echo "== tests"
ctest --test-dir build --output-on-failure --parallel "$jobs" --timeout 300

echo "== sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer)"
bash scripts/build.sh build-asan -DFOLIVEX_SANITIZE=ON -DFOLIVEX_BUILD_BENCHMARKS=OFF
echo "== sanitizer tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure --parallel "$jobs" --timeout 600 -LE no-sanitizer
