#!/usr/bin/env bash
# The account sync benchmark twice: against the service on SQLite, then on a throwaway PostgreSQL
# cluster (tests/service/pg_cluster.sh). Extra arguments go to the benchmark binary.
#
# usage: bench/account_sync_bench.sh [BUILD_DIR] [BENCHMARK ARGS...]   (default build/release)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
shift || true
bench=$build/bench/account_sync_bench
[[ -x "$bench" ]] || { echo "build it first: cmake --build --preset release --target account_sync_bench" >&2; exit 1; }

state=$(mktemp -u "${TMPDIR:-/tmp}/wagetick-bench-pg.XXXXXX")
trap '"$top/tests/service/pg_cluster.sh" stop "$state"' EXIT

echo "== service on SQLite"
TZ=Asia/Shanghai "$bench" "$@"
"$top/tests/service/pg_cluster.sh" start "$state"
echo "== service on PostgreSQL"
TZ=Asia/Shanghai WAGETICK_TEST_PG_STATE=$state "$bench" "$@"
