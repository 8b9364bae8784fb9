#!/usr/bin/env bash
# Starts the real wagetick window on a virtual display, waits until the page has rendered, saves a
# screenshot, checks the window's size and minimum size, starts wagetick a second time (which must
# hand over to the first and end with 0, leaving one window), and quits the first with SIGTERM
# expecting exit 0. Runs on a session bus of its own, so a Wagetick the developer has open is
# neither seen nor disturbed.
# usage: desktop_smoke.sh WAGETICK_BINARY OUTPUT_DIR
set -euo pipefail
if [[ "${WAGETICK_SMOKE_BUS:-}" != "own" ]]; then
  WAGETICK_SMOKE_BUS=own exec dbus-run-session -- "$0" "$@"
fi
app=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  sleep 0.1
done
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY

XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
  "$app" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")

fail() {
  echo "FAIL: $*"
  echo "--- wagetick output"; cat "$work/app.log"
  exit 1
}

window=""
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --name '^Wagetick$' 2>/dev/null | head -1 || true)
  [[ -n "$window" ]] && break
  kill -0 "$app_pid" 2>/dev/null || fail "wagetick ended before opening its window"
  sleep 0.1
done
[[ -n "$window" ]] || fail "no window titled Wagetick"

# Rendered: the page's text and cards give the window many colours; a blank view has one or two.
# Without a window manager the window sits at the top left of the screen, so the shot is a crop of
# the root window (reading the GTK window's own image is refused by the X server).
shot="$out/desktop-window.png"
rendered=0
for _ in $(seq 150); do
  read -r x y w h < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print x, y, w, h}')
  if import -silent -window root -crop "${w}x${h}+${x}+${y}" +repage "$shot" 2>/dev/null; then
    colours=$(identify -format '%k' "$shot" 2>/dev/null || echo 0)
    if ((colours > 40)); then rendered=1; break; fi
  fi
  sleep 0.2
done
((rendered)) || fail "the page did not render (screenshot $shot)"

geometry=$(xwininfo -id "$window")
width=$(awk '/^  Width:/ {print $2}' <<<"$geometry")
height=$(awk '/^  Height:/ {print $2}' <<<"$geometry")
[[ "$width" == 420 && "$height" == 780 ]] || fail "window is ${width}x${height}, expected 420x780"

hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q 'program specified minimum size: 360 by 640' <<<"$hints" || fail "minimum size hint missing: $hints"
if grep -q 'program specified maximum size' <<<"$hints"; then fail "the window has a maximum size: $hints"; fi

xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "the window has no 32x32 icon"

# One instance: a second start activates the first (which raises its window) and ends with 0.
second=0
XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
  timeout 30 "$app" >"$work/second.log" 2>&1 || second=$?
[[ $second == 0 ]] || { cat "$work/second.log"; fail "a second wagetick ended with status $second"; }
kill -0 "$app_pid" 2>/dev/null || fail "the first wagetick ended when a second was started"
windows=$(xdotool search --onlyvisible --name '^Wagetick$' 2>/dev/null | wc -l)
[[ $windows == 1 ]] || fail "a second start left $windows windows"

kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
[[ $status == 0 ]] || fail "wagetick ended with status $status after SIGTERM"
# Ctrl+Q quits, with status 0.
XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
  "$app" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
window=""
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --name '^Wagetick$' 2>/dev/null | head -1 || true)
  [[ -n "$window" ]] && break
  sleep 0.1
done
[[ -n "$window" ]] || fail "no window titled Wagetick after starting again"
xdotool windowfocus --sync "$window"
xdotool key ctrl+q
for _ in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "Ctrl+Q did not quit"
status=0
wait "$app_pid" || status=$?
[[ $status == 0 ]] || fail "wagetick ended with status $status after Ctrl+Q"

echo "desktop smoke: rendered, 420x780, minimum 360x640, 32x32 icon, one instance, quit cleanly on SIGTERM and on Ctrl+Q; screenshot $shot"
