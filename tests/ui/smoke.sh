#!/usr/bin/env bash
# Starts the real application on the display that xvfb-run provides, lets it close its own main
# window through the normal close request, and checks that it ended cleanly: exit code 0 and
# the empty line that the application writes last. The window must have been shown: the
# close timer only closes visible windows, so an application without one would time out.
set -uo pipefail
app=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
out=$(HOME="$home" FOLIVEX_AUTO_CLOSE_MS=1500 timeout 30 "$app")
code=$?
if [ "$code" -ne 0 ]; then
  echo "folivex exited with $code"
  exit 1
fi
last=$(printf '%s\n' "$out" | tail -n 1)
if [ -n "$last" ]; then
  echo "expected an empty last line, got: $last"
  exit 1
fi
echo "folivex opened its window and closed cleanly"
