#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the service tests.
#   pg_cluster.sh start STATE   initdb into a new temporary folder, start it on a private unix socket,
#                               write its connection URI (line 1) and folder (line 2) into STATE
#   pg_cluster.sh stop STATE    stop that cluster and remove its folder
# PostgreSQL refuses to run as root, so as root the server runs as the postgres system user.
set -euo pipefail
action=${1:?start or stop}
state=${2:?state file}

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[[ -x "$bindir/initdb" ]] || { echo "pg_cluster: PostgreSQL server not installed (scripts/bootstrap)" >&2; exit 1; }

as_owner=()
if [[ $(id -u) -eq 0 ]]; then as_owner=(runuser -u postgres --); fi

case "$action" in
start)
  folder=$(mktemp -d "${TMPDIR:-/tmp}/wagetick-pg.XXXXXX")
  chmod 755 "$folder"
  [[ ${#as_owner[@]} -gt 0 ]] && chown postgres: "$folder"
  "${as_owner[@]}" "$bindir/initdb" -D "$folder/data" -U postgres --auth=trust -E UTF8 --locale=C >"$folder/initdb.log"
  "${as_owner[@]}" "$bindir/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w \
    -o "-c listen_addresses='' -k $folder -c max_connections=300" start >/dev/null
  printf 'postgresql:///postgres?host=%s&user=postgres\n%s\n' "$folder" "$folder" >"$state"
  ;;
stop)
  [[ -f "$state" ]] || exit 0
  folder=$(sed -n 2p "$state")
  if [[ -d "$folder/data" ]]; then
    "${as_owner[@]}" "$bindir/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null || true
  fi
  rm -rf "$folder" "$state"
  ;;
*)
  echo "pg_cluster: unknown action $action" >&2
  exit 2
  ;;
esac
