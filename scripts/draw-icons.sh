#!/usr/bin/env bash
# Renders the application's images from their SVG sources: src/tool/image/svg/NAME.svg becomes
# src/tool/image/NAME.png at the size the SVG declares. The PNGs are committed (the build does
# not need the converter); run this after changing a source. Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
src=$root/src/tool/image/svg
out=$root/src/tool/image
command -v rsvg-convert >/dev/null || { echo "rsvg-convert not found: run scripts/setup.sh" >&2; exit 1; }
for svg in "$src"/*.svg; do
  name=$(basename "$svg" .svg)
  rsvg-convert --format=png --output="$out/$name.png" "$svg"
done
# Every PNG the views load has a source, and no source is left without its PNG.
for png in "$out"/*.png; do
  name=$(basename "$png" .png)
  [ -f "$src/$name.svg" ] || { echo "no source for $png" >&2; exit 1; }
done
echo "rendered $(ls "$src"/*.svg | wc -l) images into $out"
