#!/usr/bin/env bash
# What staying signed in costs the idle desktop app: CPU (all its processes, % of one core) and
# memory (sum of PSS) of wagetick on the clock page under a virtual display (Xvfb), signed in
# against a local wagetick-service, then signed out (the guest), SECONDS each. Signed in, the sync
# runs a push pass every 30 s (nothing is queued, so a pass reads the outbox and sends nothing).
# The sign-in is made as a user makes it, through the app's own calls in browser mode, into the
# same data folder the desktop then opens.
#
# usage: bench/idle_sync_bench.sh [SECONDS]     (default 180; builds wagetick and the service in
#        build/bench-idle-sync, a release build of its own whose service origin is
#        http://127.0.0.1:18787, so build/release keeps the build's real origin)
set -euo pipefail
# On a session bus of its own: wagetick is single-instance.
if [[ "${WAGETICK_BENCH_BUS:-}" != "own" ]]; then
  WAGETICK_BENCH_BUS=own exec dbus-run-session -- "$0" "$@"
fi
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-180}
port=18787
origin=http://127.0.0.1:$port
build=$top/build/bench-idle-sync

say() { echo "bench: $*" >&2; }

say "building wagetick and wagetick-service (release, service origin $origin)"
cmake --preset release -B "$build" -DWAGETICK_SERVICE_ORIGIN=$origin >/dev/null
cmake --build "$build" --target wagetick wagetick-service >&2
app=$build/host/wagetick
service_bin=$build/service/wagetick-service

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

say "starting the local service on $origin"
"$service_bin" --listen 127.0.0.1:$port --sms console --sms-resend-seconds 0 --backup-dir off \
  --database "sqlite:$work/service.sqlite3" >"$work/service.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do curl -s -o /dev/null "$origin/" && break; sleep 0.1; done

# The clock must be moving, as for a user at work: a zone where it is 10 in the morning.
utc_hour=$(date -u +%-H)
offset=$(((10 - utc_hour + 24) % 24))
((offset > 12)) && offset=$((offset - 24))
if ((offset >= 0)); then zone="BENCH-$offset"; else zone="BENCH+$((-offset))"; fi

# prepare FOLDER [PHONE]: a data folder with a monthly pay, signed in as PHONE when given.
prepare() {
  local data=$1 phone=${2:-}
  mkdir -p "$data"
  XDG_DATA_HOME=$data TZ=$zone "$app" --serve --service-origin "$origin" >"$work/serve.out" 2>&1 &
  local serve_pid=$!
  for _ in $(seq 50); do grep -q 's=' "$work/serve.out" 2>/dev/null && break; sleep 0.1; done
  local url serve_port secret
  url=$(grep -o 'http://[^ ]*' "$work/serve.out" | head -1)
  serve_port=$(sed -E 's|http://127.0.0.1:([0-9]+)/.*|\1|' <<<"$url")
  secret=${url##*s=}
  rpc() { curl -s -H "X-Wagetick-Secret: $secret" -d "$1" "http://127.0.0.1:$serve_port/rpc"; }
  if [[ -n "$phone" ]]; then
    local code
    code=$(rpc "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"account.requestCode\",\"params\":{\"phone\":\"$phone\"}}" |
      python3 -c 'import json,sys; print(json.load(sys.stdin)["result"]["debugCode"])')
    rpc "{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"account.signIn\",\"params\":{\"phone\":\"$phone\",\"code\":\"$code\"}}" >/dev/null
    local state
    state=$(rpc '{"jsonrpc":"2.0","id":3,"method":"account.state"}')
    grep -q '"signed-in"' <<<"$state" || { say "sign-in failed: $state"; exit 1; }
  fi
  local params
  params=$(rpc '{"jsonrpc":"2.0","id":4,"method":"state.snapshot"}' | python3 -c 'import json,sys; p=json.load(sys.stdin)["result"]["params"]; p["monthlySalary"]=10875; print(json.dumps({"jsonrpc":"2.0","id":5,"method":"params.apply","params":{"params":p}}))')
  rpc "$params" >/dev/null
  kill "$serve_pid"; wait "$serve_pid" 2>/dev/null || true
}
say "preparing a signed-in data folder and a guest one"
prepare "$work/signed-in" 13700000099
prepare "$work/guest"

exec 3<>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -br -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY

. "$top/bench/process_figures.sh"

printf '%-12s %8s %12s %12s\n' "setting" "CPU %" "core PSS MiB" "all PSS MiB"
measure() { # NAME DATA_FOLDER
  local name=$1 data=$2
  say "measuring $name for $seconds s"
  XDG_DATA_HOME=$data TZ=$zone "$app" >"$work/app.$name.log" 2>&1 &
  local pid=$!
  sleep 10
  local before after list
  list=$(descendants "$pid")
  before=$(cpu_ticks $list)
  sleep "$seconds"
  list=$(descendants "$pid")
  after=$(cpu_ticks $list)
  local core all
  core=$(pss_kib "$pid")
  all=$(pss_kib $list)
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v n="$name" -v t=$((after - before)) -v hz="$hz" -v s="$seconds" -v c="$core" -v a="$all" \
    'BEGIN { printf "%-12s %8.2f %12.0f %12.0f\n", n, 100 * t / hz / s, c / 1024, a / 1024 }'
}
measure signed-in "$work/signed-in"
measure guest "$work/guest"
echo
echo "load average during the run: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
