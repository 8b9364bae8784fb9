#!/usr/bin/env bash
# Figures for the desktop host, measured in one run under a virtual display (Xvfb, software
# rendering) against two bare WebKitGTK windows (a static page, and a page whose plain JavaScript
# updates a number every 80 ms) and Chromium in app mode with the same 80 ms page:
#   - the clock page's tick round trip (median, p99), timed natively by host/tools/tick_roundtrip;
#   - CPU of all processes of each program over SECONDS (% of one core), the X server's CPU in the
#     same window (cairo and GL draw differently into it), and their sum;
#   - memory: the sum of PSS of all processes of each program;
#   - first paint: launch to the first frame with content on the screen.
# wagetick is measured under each renderer GTK offers without a GPU: cairo (what the program
# chooses there), GSK_RENDERER=gl (GTK's default) and GSK_RENDERER=ngl; the bare windows also with
# the settings wagetick chooses without a GPU. The settings always carry a monthly pay, and the
# script checks that the amount moves before measuring, so the digits repaint at every tick.
# It says on stderr what it is doing, step by step.
#
# usage: bench/host_bench.sh [SECONDS]     (default 60; builds a release tree in build/host-release)
set -euo pipefail
# On a session bus of its own: wagetick is single-instance, and an open Wagetick on the desktop's
# bus would take over every start measured here.
if [[ "${WAGETICK_BENCH_BUS:-}" != "own" ]]; then
  WAGETICK_BENCH_BUS=own exec dbus-run-session -- "$0" "$@"
fi
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=$top/build/host-release

say() { echo "bench: $*" >&2; }

say "building wagetick and tick_roundtrip (release) in $build"
cmake --preset release -B "$build" >/dev/null
cmake --build "$build" --target wagetick tick_roundtrip -j2 >&2
app=$build/host/wagetick
probe=$build/host/tick_roundtrip

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# --- helpers: a bare WebKitGTK window and a first-paint stopwatch ---------------------------------
cat >"$work/bare.c" <<'C'
#include <gtk/gtk.h>
#include <webkit/webkit.h>
static const char* page(const char* mode) {
  if (g_str_equal(mode, "js"))
    return "<!doctype html><meta charset=utf-8><body style='font:34px sans-serif;color:#c26a3d;background:#f7f3ec'>"
           "<p>\xc2\xa5<span id=n>0.000</span></p><script>let v=0;const n=document.getElementById('n');"
           "setInterval(()=>{v+=0.0139;n.textContent=v.toFixed(3)},80)</script>";
  return "<!doctype html><meta charset=utf-8><body style='font:34px sans-serif;color:#c26a3d;background:#f7f3ec'>"
         "<p>\xc2\xa5<span>93.750</span></p>";
}
static void activate(GtkApplication* app, gpointer mode) {
  GtkWidget* window = gtk_application_window_new(app);
  gtk_window_set_default_size(GTK_WINDOW(window), 420, 780);
  GtkWidget* view = webkit_web_view_new();
  gtk_window_set_child(GTK_WINDOW(window), view);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), page(mode), "about:blank");
  gtk_window_present(GTK_WINDOW(window));
}
int main(int argc, char** argv) {
  GtkApplication* app = gtk_application_new("bench.bare", G_APPLICATION_NON_UNIQUE);
  g_signal_connect(app, "activate", G_CALLBACK(activate), argc > 1 ? argv[1] : "static");
  return g_application_run(G_APPLICATION(app), 0, NULL);
}
C
cat >"$work/firstpaint.c" <<'C'
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
/* firstpaint OUTFILE COMMAND...: starts COMMAND and writes its pid, then the milliseconds until
   the top-left 420x780 of the screen shows at least 20 colours (a rendered page, not a blank view). */
static double now(void) { struct timespec t; clock_gettime(CLOCK_MONOTONIC, &t); return t.tv_sec * 1e3 + t.tv_nsec / 1e6; }
int main(int argc, char** argv) {
  Display* d = XOpenDisplay(NULL);
  if (!d || argc < 3) return 2;
  static unsigned char seen[1 << 21];
  double start = now();
  pid_t pid = fork();
  if (pid == 0) { execvp(argv[2], argv + 2); _exit(127); }
  FILE* out = fopen(argv[1], "w");
  fprintf(out, "pid %d\n", pid); fflush(out);
  for (;;) {
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) { fprintf(out, "exited\n"); return 1; }
    XImage* image = XGetImage(d, DefaultRootWindow(d), 0, 0, 420, 780, AllPlanes, ZPixmap);
    int colours = 0;
    if (image) {
      memset(seen, 0, sizeof seen);
      for (int y = 0; y < 780 && colours < 20; y += 2)
        for (int x = 0; x < 420 && colours < 20; ++x) {
          unsigned long p = XGetPixel(image, x, y) & 0xffffff;
          if (!(seen[p >> 3] & (1 << (p & 7)))) { seen[p >> 3] |= 1 << (p & 7); ++colours; }
        }
      XDestroyImage(image);
    }
    if (colours >= 20) break;
    usleep(5000);
  }
  fprintf(out, "firstpaint %.0f\n", now() - start); fclose(out);
  int status; waitpid(pid, &status, 0);
  return 0;
}
C
say "building the bare WebKitGTK window and the first-paint stopwatch"
cc -O2 -o "$work/bare" "$work/bare.c" $(pkg-config --cflags --libs gtk4 webkitgtk-6.0)
cc -O2 -o "$work/firstpaint" "$work/firstpaint.c" $(pkg-config --cflags --libs x11)
cat >"$work/js.html" <<'HTML'
<!doctype html><meta charset=utf-8><body style='font:34px sans-serif;color:#c26a3d;background:#f7f3ec'>
<p>¥<span id=n>0.000</span></p><script>let v=0;const n=document.getElementById('n');
setInterval(()=>{v+=0.0139;n.textContent=v.toFixed(3)},80)</script>
HTML

exec 3<>"$work/display"
# -noreset: the server must not restart between programs, when its last client has gone.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -br -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY

# The app's clock runs on the machine's time; pick a zone where it is 10 in the morning, so the
# amount is moving during the measurement (a working weekday is assumed).
utc_hour=$(date -u +%-H)
offset=$(((10 - utc_hour + 24) % 24))
((offset > 12)) && offset=$((offset - 24))
if ((offset >= 0)); then zone="BENCH-$offset"; else zone="BENCH+$((-offset))"; fi

# A data folder whose settings have a monthly pay of 10875; the amount must be seen moving.
say "setting a monthly pay of 10875 (TZ=$zone, where it is 10 in the morning)"
data=$work/data
mkdir -p "$data"
XDG_DATA_HOME=$data TZ=$zone "$app" --serve >"$work/serve.out" &
serve_pid=$!
for _ in $(seq 50); do grep -q 's=' "$work/serve.out" 2>/dev/null && break; sleep 0.1; done
url=$(grep -o 'http://[^ ]*' "$work/serve.out")
port=$(sed -E 's|http://127.0.0.1:([0-9]+)/.*|\1|' <<<"$url")
secret=${url##*s=}
rpc() { curl -s -H "X-Wagetick-Secret: $secret" -d "$1" "http://127.0.0.1:$port/rpc"; }
params=$(rpc '{"jsonrpc":"2.0","id":1,"method":"state.snapshot"}' | python3 -c 'import json,sys; p=json.load(sys.stdin)["result"]["params"]; p["monthlySalary"]=10875; print(json.dumps({"jsonrpc":"2.0","id":2,"method":"params.apply","params":{"params":p}}))')
applied=$(rpc "$params")
earned() { rpc '{"jsonrpc":"2.0","id":3,"method":"clock.tick"}' | python3 -c 'import json,sys; print("%.4f" % json.load(sys.stdin)["result"]["earnedAmount"])'; }
first=$(earned)
sleep 1
second=$(earned)
kill "$serve_pid"; wait "$serve_pid" 2>/dev/null || true
if ! python3 -c "import sys; sys.exit(0 if 0 < float('$first') < float('$second') else 1)"; then
  say "the amount does not move (earned $first, then $second; params.apply answered $applied); nothing measured"
  exit 1
fi
say "the amount moves: ¥$first, a second later ¥$second"

. "$top/bench/process_figures.sh"
xvfb_ticks() { cpu_ticks "$xvfb_pid"; }

printf '%-44s %8s %8s %8s %8s %9s\n' "program" "CPU %" "X CPU %" "sum %" "PSS MiB" "paint ms"
measure() { # NAME ENV... -- COMMAND...
  local name=$1; shift
  local env=()
  while [[ $1 != -- ]]; do env+=("$1"); shift; done
  shift
  say "measuring $name for $seconds s"
  local log=$work/fp.$RANDOM
  env "${env[@]}" XDG_DATA_HOME="$data" TZ="$zone" "$work/firstpaint" "$log" "$@" >/dev/null 2>&1 &
  local runner=$!
  for _ in $(seq 600); do grep -q -e firstpaint -e exited "$log" 2>/dev/null && break; sleep 0.05; done
  local pid paint
  pid=$(awk '/^pid/ {print $2}' "$log" 2>/dev/null || true)
  paint=$(awk '/^firstpaint/ {print $2}' "$log" 2>/dev/null || true)
  if [[ -z "$pid" || -z "$paint" ]]; then
    printf '%-44s did not paint\n' "$name"
    [[ -n "$pid" ]] && kill -TERM "$pid" 2>/dev/null
    wait "$runner" 2>/dev/null || true
    return
  fi
  sleep 3
  local before after xbefore xafter pids
  pids=$(descendants "$pid")
  before=$(cpu_ticks $pids)
  xbefore=$(xvfb_ticks)
  sleep "$seconds"
  pids=$(descendants "$pid")
  after=$(cpu_ticks $pids)
  xafter=$(xvfb_ticks)
  local pss; pss=$(pss_kib $pids)
  kill -TERM "$pid" 2>/dev/null || true
  wait "$runner" 2>/dev/null || true
  awk -v n="$name" -v t=$((after - before)) -v x=$((xafter - xbefore)) -v hz="$hz" -v s="$seconds" -v m="$pss" \
    -v p="${paint:-n/a}" 'BEGIN { c = 100 * t / hz / s; xc = 100 * x / hz / s;
      printf "%-44s %8.1f %8.1f %8.1f %8.0f %9s\n", n, c, xc, c + xc, m / 1024, p }'
}

measure "bare WebKitGTK, static page" -- "$work/bare" static
measure "bare WebKitGTK, plain JS number every 80 ms" -- "$work/bare" js
measure "bare, static, cairo + no compositing" GSK_RENDERER=cairo WEBKIT_DISABLE_COMPOSITING_MODE=1 -- "$work/bare" static
measure "bare, plain JS 80 ms, cairo + no compositing" GSK_RENDERER=cairo WEBKIT_DISABLE_COMPOSITING_MODE=1 -- "$work/bare" js
measure "chromium --app, plain JS number every 80 ms" -- chromium --app="file://$work/js.html" --window-size=420,780 \
  --window-position=0,0 --no-sandbox --disable-gpu --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$work/chromium"
renderers=("" GSK_RENDERER=gl GSK_RENDERER=ngl)
for setting in "${renderers[@]}"; do
  measure "wagetick ${setting:-(defaults: cairo)}" $setting -- "$app"
done

echo
for setting in "${renderers[@]}"; do
  say "timing 2000 tick round trips with ${setting:-the defaults}"
  printf '%-44s ' "tick round trip ${setting:-(defaults: cairo)}"
  env $setting XDG_DATA_HOME="$data" TZ="$zone" "$probe" 2000 2>/dev/null | sed 's/^tick round trip over //'
done
echo
echo "load average during the run: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
