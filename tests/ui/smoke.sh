#!/usr/bin/env bash
# Starts the real application on the display that xvfb-run provides, takes a screenshot of its
# main window while it is up, lets it close its own main window through the normal close
# request, and checks that it ended cleanly: exit code 0 and the empty line that the
# application writes last. The window must have been shown: the close timer only closes
# visible windows, so an application without one would time out.
#   smoke.sh APP [SCREENSHOT]   (SCREENSHOT defaults to smoke-main-window.png here)
set -uo pipefail
app=$1
shot=${2:-smoke-main-window.png}
home=$(mktemp -d)
out=$home/stdout
trap 'rm -rf "$home"' EXIT
HOME="$home" FOLIVEX_AUTO_CLOSE_MS=4000 timeout 30 "$app" >"$out" &
pid=$!
sleep 2.5
if ! import -window root "$shot"; then
  echo "no screenshot could be taken"
  exit 1
fi
wait "$pid"
code=$?
if [ "$code" -ne 0 ]; then
  echo "folivex exited with $code"
  exit 1
fi
# The window (900 x 600 at the top left of an otherwise black screen) shows its menu bar,
# toolbar and status bar: far more than the one or two colours of an empty or missing window.
colours=$(convert "$shot" -crop 900x600+0+0 +repage -format %k info:)
if [ "$colours" -lt 8 ]; then
  echo "the screenshot $shot looks blank ($colours colours)"
  exit 1
fi
if [ ! -s "$out" ] || [ -n "$(tail -c 1 "$out")" ] || [ -n "$(tail -n 1 "$out")" ]; then
  echo "expected standard output to end with one empty line, got: $(tail -n 1 "$out")"
  exit 1
fi
echo "folivex opened its window ($shot, $colours colours) and closed cleanly"
