#!/usr/bin/env bash
# Throughput and tail latency of wagetick-service on loopback, measured with wrk:
#   GET /api/me and PUT /api/work-log/DATE, 64 connections, on SQLite and on PostgreSQL.
# Usage: bench/service_bench.sh [seconds per run, default 15]
# Builds the release binary (build/service-release) unless WAGETICK_SERVICE_BIN names one.
# PostgreSQL is a throwaway cluster with its stock settings (fsync and synchronous commit on).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
duration=${1:-15}
connections=64
threads=2

command -v wrk >/dev/null || { echo "service_bench: wrk is missing (scripts/bootstrap)" >&2; exit 1; }
binary=${WAGETICK_SERVICE_BIN:-}
if [[ -z "$binary" ]]; then
  cmake --preset release -B "$top/build/service-release" >/dev/null
  cmake --build "$top/build/service-release" --target wagetick-service -j2 >/dev/null
  binary=$top/build/service-release/service/wagetick-service
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/wagetick-bench.XXXXXX")
service_pid=
cleanup() {
  [[ -n "$service_pid" ]] && kill "$service_pid" 2>/dev/null && wait "$service_pid" 2>/dev/null || true
  "$top/tests/service/pg_cluster.sh" stop "$work/pg.state" || true
  rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/put_work_day.lua" <<'LUA'
-- Each wrk thread writes its own year, one day after another, with ever later modification
-- times, so almost every request is a write that wins.
local threads = {}
function setup(thread)
  thread:set("id", #threads)
  table.insert(threads, thread)
end
function init(args)
  token = args[1]
  counter = 0
  start = os.time() * 1000
end
request = function()
  counter = counter + 1
  local day = counter % 336
  local path = string.format("/api/work-log/%d-%02d-%02d", 2030 + id, math.floor(day / 28) + 1, day % 28 + 1)
  local body = string.format(
    '{"minutes":%d,"billing":{"hourlyRate":52.5,"manual":true},"baseRevision":"none","modifiedAt":%d}',
    counter % 600, start + counter)
  return wrk.format("PUT", path, {["Content-Type"] = "application/json", ["Authorization"] = "Bearer " .. token}, body)
end
LUA

start_service() {
  "$binary" --listen 127.0.0.1:0 --database "$1" --backup-dir off --sms-resend-seconds 0 \
    --sms-daily-per-address 1000 >"$work/service.out" 2>"$work/service.err" &
  service_pid=$!
  for _ in $(seq 100); do
    port=$(sed -n 's/^wagetick-service listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/service.out")
    [[ -n "$port" ]] && return
    sleep 0.1
  done
  echo "service_bench: the service did not start" >&2
  cat "$work/service.err" >&2
  exit 1
}

stop_service() {
  kill "$service_pid"
  wait "$service_pid" || true
  service_pid=
}

sign_in() {
  local base=http://127.0.0.1:$port phone=13500000000 code
  code=$(curl -sf -X POST "$base/api/sms/send" -d "{\"phone\":\"$phone\"}" |
    sed -n 's/.*"debugCode":"\([0-9]*\)".*/\1/p')
  curl -sf -X POST "$base/api/login/sms" -d "{\"phone\":\"$phone\",\"code\":\"$code\"}" |
    sed -n 's/.*"token":"\([0-9a-f]*\)".*/\1/p'
}

# Prints "requests/s  p99" from wrk's report.
measure() {
  local report
  report=$(wrk -t"$threads" -c"$connections" -d"${duration}s" --latency "$@")
  local rps p99 errors
  rps=$(awk '/^Requests\/sec/ {print $2}' <<<"$report")
  p99=$(awk '$1 == "99%" {print $2}' <<<"$report")
  errors=$(awk '/Non-2xx or 3xx responses/ {print $5}' <<<"$report")
  printf '%10s %10s %s\n' "$rps" "$p99" "${errors:+($errors non-2xx)}"
}

run_backend() {
  local name=$1 database=$2
  start_service "$database"
  local token
  token=$(sign_in)
  [[ -n "$token" ]] || { echo "service_bench: sign-in failed" >&2; exit 1; }
  local url=http://127.0.0.1:$port
  # A short warm-up fills caches and opens the pool's connections.
  wrk -t"$threads" -c"$connections" -d2s -H "Authorization: Bearer $token" "$url/api/me" >/dev/null
  printf '%-11s %-26s' "$name" "GET /api/me"
  measure -H "Authorization: Bearer $token" "$url/api/me"
  printf '%-11s %-26s' "$name" "PUT /api/work-log/DATE"
  measure -s "$work/put_work_day.lua" "$url" -- "$token"
  stop_service
}

echo "wagetick-service on loopback: wrk, $threads threads, $connections connections, ${duration}s per run, $(nproc) cores"
printf '%-11s %-26s %10s %10s\n' backend request "req/s" p99
run_backend SQLite "sqlite:$work/bench.sqlite3"
"$top/tests/service/pg_cluster.sh" start "$work/pg.state"
admin=$(head -n 1 "$work/pg.state")
psql -q "$admin" -c "CREATE DATABASE wagetick_bench" >/dev/null
run_backend PostgreSQL "${admin/\/\/\/postgres/\/\/\/wagetick_bench}"
