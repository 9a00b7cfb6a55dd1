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

# The threads that share the renderer client: the page image cache with its prefetch worker,
# the single-thread executor and the export job, under ThreadSanitizer (core tests only).
echo "== thread sanitizer build (page image cache, executor, renderer client, export job)"
bash scripts/build.sh build-tsan -DFOLIVEX_SANITIZE_THREAD=ON -DFOLIVEX_BUILD_UI=OFF -DFOLIVEX_BUILD_BENCHMARKS=OFF \
  -- --target folivex_core_tests
echo "== thread sanitizer tests"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 build-tsan/bin/folivex_core_tests --gtest_repeat=5 \
  --gtest_filter='*PageImageProvider*:*PageImagePrefetch*:*SingleThreadExecutor*:*CropJob*:*PdfRenderServiceClient*:*ClientFailure*'
