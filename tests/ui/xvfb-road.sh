#!/usr/bin/env bash
# Drives the real application through its window on the display that xvfb-run provides, with
# xdotool for keys and the mouse, the real renderer beside it and a temporary HOME:
#   New Project on a generated outlined PDF, a drag of frame #1 on the page view, the group and
#   auto-frame dialogs (cancelled), Save As, Close, reopen from File > Recent Projects, Save As
#   a second file (which must equal the first byte for byte; the first must also read back with
#   the dragged frame), a PDF export checked with qpdf, an EPUB export checked with epubcheck
#   (with a screenshot of its progress dialog), Save, and Exit by its shortcut: exit code 0 and
#   the empty line last on standard output.
# Every screenshot is checked to show more than a blank area where its window is.
#   xvfb-road.sh APP FIXTURE SHOTDIR
# FIXTURE is xvfb_road_fixture (writes the PDF, checks the saved project).
set -uo pipefail
app=$1
fixture=$2
shots=$3
mkdir -p "$shots"
rm -f "$shots"/*.png
work=$(mktemp -d)
out=$work/stdout
app_pid=
cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid"; fi
  rm -rf "$work"
}
trap cleanup EXIT
started=$SECONDS

# To standard error, so that it also gets out of a $(...); callers of window add "|| exit 1".
fail() {
  {
    echo "FAILED: $*"
    import -window root "$shots/failure.png" 2>/dev/null && echo "screen at the failure: $shots/failure.png"
    if [ -s "$out" ]; then echo "--- application output (last lines)"; tail -n 20 "$out"; fi
  } >&2
  exit 1
}
step() { echo "[$((SECONDS - started))s] $*"; }

# The id of the visible window whose name matches the pattern, waiting up to 20 s for it.
window() {
  local id
  id=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1)
  [ -n "$id" ] || fail "no window named like '$1' appeared"
  echo "$id"
}
# Waits up to 20 s until no visible window matches the pattern.
gone() {
  local i
  for i in $(seq 200); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the window '$1' is still open"
}
focus() { xdotool windowfocus --sync "$1" || fail "cannot focus window $1"; }

# Screenshot of the whole screen as NAME.png; the area of window ID must not be blank.
# capture NAME WINDOW takes the screenshot; check_shot NAME WINDOW then checks that it is not
# blank where the window is. shot does both.
capture() {
  local name=$1 id=$2
  geometry=$(xdotool getwindowgeometry --shell "$id") || fail "window $id of '$name' is gone"
  import -window root "$shots/$name.png" || fail "no screenshot '$name' could be taken"
}

check_shot() {
  local name=$1 file="$shots/$1.png" X Y WIDTH HEIGHT SCREEN WINDOW colours
  eval "$geometry"
  colours=$(convert "$file" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -format %k info:)
  [ "$colours" -ge 8 ] || fail "the screenshot $file looks blank where its window is ($colours colours)"
  step "screenshot $name.png (${WIDTH}x${HEIGHT}+${X}+${Y}, $colours colours)"
}

shot() {
  capture "$1" "$2"
  check_shot "$1" "$2"
}

# Types a full path into the file name field of Qt's own file dialog and accepts it.
choose_file() {
  local dialog
  dialog=$(window "^$1\$") || exit 1
  focus "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 10 "$2"
  xdotool key Return
  gone "^$1\$"
}

# File menu by keyboard: Alt selects the menu bar, Down opens File on its first item.
file_menu() {
  focus "$main"
  xdotool key alt
  sleep 0.3
  xdotool key Down
  sleep 0.3
}

# 128 pages: two frames each make 256 output pages, enough for the EPUB export's progress
# dialog to stay up long enough to be photographed.
pages=128
pdf=$work/book.pdf
"$fixture" pdf "$pdf" "$pages" || fail "the input PDF could not be written"
mkdir "$work/home"

HOME=$work/home "$app" >"$out" 2>"$work/stderr" &
app_pid=$!
main=$(window '^Folivex$') || exit 1
step "the main window is up"

# --- New Project
focus "$main"
xdotool key ctrl+n
choose_file "New Project - PDF document" "$pdf"
main=$(window "^Folivex - \"$pdf\"\$") || exit 1
sleep 0.5  # the page image is drawn after the title changes
shot after-new-project "$main"

# --- Drag frame #1 (selected after opening) 20 px right and 40 px down: at 100 % that is 20 and
# 40 points. Window coordinates: the page's top left is near (17, 71), frame #1 spans about
# (45..530, 113..500).
xdotool mousemove --window "$main" 250 300
sleep 0.2
xdotool mousedown 1
for i in $(seq 10); do
  xdotool mousemove_relative -- 2 4
  sleep 0.03
done
xdotool mouseup 1
sleep 0.5
shot after-drag "$main"
changed=$(compare -metric AE "$shots/after-new-project.png" "$shots/after-drag.png" null: 2>&1)
[ "${changed%% *}" != 0 ] || fail "the drag changed nothing on the screen"

# --- Group dialog: Add Group... is the first item of the groups table's context menu.
xdotool mousemove --window "$main" 720 250 click 3
sleep 0.5
xdotool key Down Return
dialog=$(window '^Group$') || exit 1
shot group-dialog "$dialog"
focus "$dialog"
xdotool key Escape
gone '^Group$'

# --- Auto-frame dialog: the page's context menu, opened on the selected frame #1 (its fifth item
# is Auto-frame...). The menu takes the right button's release: moving and clicking afterwards
# must leave the frame where the drag put it (the saved project is checked for that below).
xdotool mousemove --window "$main" 300 250 click 3
sleep 0.5
xdotool key Down Down Down Down Down Return
dialog=$(window '^Auto Frame$') || exit 1
shot auto-frame-dialog "$dialog"
focus "$dialog"
xdotool key Escape
gone '^Auto Frame$'
xdotool mousemove --window "$main" 200 200 sleep 0.1 mousemove --window "$main" 23 300 click 1

# --- Save As, Close, reopen from Recent Projects, Save As a second file.
first=$work/first.crp
second=$work/second.crp
focus "$main"
xdotool key ctrl+shift+s
choose_file "Save Project As" "$first"
for i in $(seq 100); do [ -s "$first" ] && break; sleep 0.1; done
[ -s "$first" ] || fail "Save As wrote no $first"
step "saved $first"
"$fixture" project "$first" "$pdf" 20 40 || fail "the saved project does not hold the dragged frame"

file_menu
xdotool key Down Down Down Return  # New, Open, Recent Projects, Close Project
main=$(window '^Folivex$') || exit 1
step "closed the project"
file_menu
xdotool key Down Down  # Recent Projects
xdotool key Right      # its first entry
sleep 0.3
shot recent-projects-menu "$main"
xdotool key Return
main=$(window "^Folivex - \"$pdf\"\$") || exit 1
step "reopened $first from the Recent Projects menu"
focus "$main"
xdotool key ctrl+shift+s
choose_file "Save Project As" "$second"
for i in $(seq 100); do [ -s "$second" ] && break; sleep 0.1; done
cmp "$first" "$second" || fail "the reopened project saved as $second differs from $first"
step "the reopened project saves back byte for byte"

# --- Crop dialog: PDF to the proposed path beside the input. The Format box has the focus;
# Shift+Tab goes back over Apply and Cancel to Crop.
focus "$main"
xdotool key ctrl+c
dialog=$(window '^Crop$') || exit 1
shot crop-dialog "$dialog"
focus "$dialog"
xdotool key shift+Tab shift+Tab shift+Tab space
gone '^Crop$'
output=$work/book_cropped.pdf
for i in $(seq 300); do
  [ -s "$output" ] && ! xdotool search --onlyvisible --name '^Cropping PDF document$' >/dev/null 2>&1 && break
  sleep 0.1
done
qpdf --check "$output" >"$work/qpdf.txt" || { cat "$work/qpdf.txt"; fail "qpdf rejects $output"; }
count=$(qpdf --show-npages "$output")
[ "$count" = $((2 * pages)) ] || fail "$output has $count pages, expected $((2 * pages))"
step "cropped PDF: qpdf --check passes, $count pages"

# --- EPUB: Down in the Format box picks EPUB (the file name follows), then Crop; the
# progress dialog is photographed while it is up.
focus "$main"
xdotool key ctrl+c
dialog=$(window '^Crop$') || exit 1
focus "$dialog"
xdotool key Down
sleep 0.3
xdotool key shift+Tab shift+Tab shift+Tab space
progress=
for i in $(seq 1000); do
  progress=$(xdotool search --onlyvisible --name '^Cropping PDF document$' 2>/dev/null | head -n 1) && break
  sleep 0.01
done
[ -n "$progress" ] || fail "no progress dialog appeared for the EPUB export"
shown=$(date +%s.%N)
capture progress-dialog "$progress"
# The picture counts only when the dialog was still up after it was taken.
xdotool search --onlyvisible --name '^Cropping PDF document$' >/dev/null 2>&1 ||
  fail "the progress dialog closed while it was photographed; give the export more pages"
check_shot progress-dialog "$progress"
gone '^Cropping PDF document$'
step "the progress dialog was up for $(awk -v a="$shown" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }') s after it was found"
book=$work/book_cropped.epub
[ -s "$book" ] || fail "the EPUB export wrote no $book"
if command -v java >/dev/null && [ -f /usr/share/java/epubcheck.jar ]; then
  java -jar /usr/share/java/epubcheck.jar "$book" >"$work/epubcheck.txt" 2>&1 ||
    { cat "$work/epubcheck.txt"; fail "epubcheck rejects $book"; }
  step "EPUB: epubcheck passes"
else
  step "EPUB written; epubcheck not installed, not checked"
fi

# --- Save the export options the crop dialog stored, then Exit by its shortcut.
focus "$main"
xdotool key ctrl+s
sleep 0.5
xdotool key ctrl+e
for i in $(seq 200); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the application did not end after Exit"
wait "$app_pid"
code=$?
app_pid=
[ "$code" -eq 0 ] || fail "folivex exited with $code"
if [ ! -s "$out" ] || [ -n "$(tail -c 1 "$out")" ] || [ -n "$(tail -n 1 "$out")" ]; then
  fail "expected standard output to end with one empty line, got: $(tail -n 1 "$out")"
fi
step "Exit: code 0, standard output ends with the empty line; screenshots in $shots"
