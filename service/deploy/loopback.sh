#!/usr/bin/env bash
# The deployment recipe on one machine's loopback: two wagetick-service instances against one
# PostgreSQL, behind haproxy terminating TLS.
#   loopback.sh up DIR           start everything, state and logs in DIR (made anew)
#   loopback.sh start DIR NAME   start instance NAME (one or two) again, on its port
#   loopback.sh down DIR         stop everything and remove DIR
# `up` writes DIR/recipe.env (KEY=VALUE lines): ORIGIN (https://localhost:PORT), CA (the test CA
# that signed the balancer's certificate), HTTPS_PORT, STATS_PORT (haproxy's status page,
# /stats;csv), ONE_PORT, TWO_PORT. Each process's id is in DIR/NAME.pid, its output in DIR/NAME.log.
# Settings, from the environment:
#   WAGETICK_SERVICE_BINARY  the service (default: build/dev's, else wagetick-service on PATH)
#   WAGETICK_DATABASE        a PostgreSQL URI; unset, a throwaway cluster is started (and removed by down)
#   WAGETICK_CERTIFICATE     PEM with certificate chain and key; unset, a test CA signs one for localhost
set -euo pipefail
action=${1:?up, start or down}
dir=${2:?state folder}
top=$(cd "$(dirname "$0")/../.." && pwd)
here=$(cd "$(dirname "$0")" && pwd)

setting() { sed -n "s/^$1=//p" "$dir/recipe.env"; }

# A killed process may stay a zombie until something reaps it; that one is not running.
running() { [[ -r /proc/$1/stat ]] && [[ $(cut -d' ' -f3 "/proc/$1/stat") != Z ]]; }

alive() { [[ -f "$dir/$1.pid" ]] && running "$(cat "$dir/$1.pid")"; }

# Polls until the command succeeds, up to 30 s, while process NAME runs.
wait_for() {
  local what=$1 name=$2
  shift 2
  for _ in $(seq 300); do
    "$@" >/dev/null 2>&1 && return 0
    alive "$name" || { echo "loopback: $name exited before $what" >&2; return 1; }
    sleep 0.1
  done
  echo "loopback: $what did not happen within 30 s" >&2
  return 1
}

# N different ports nothing listens on, below the range the kernel picks outgoing ports from (so
# no client connection holds one).
free_ports() {
  local port low chosen=" "
  read -r low _ </proc/sys/net/ipv4/ip_local_port_range
  while (($(wc -w <<<"$chosen") < $1)); do
    port=$((low - 1 - RANDOM % (low - 10000)))
    [[ "$chosen" == *" $port "* ]] && continue
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || chosen+="$port "
  done
  echo $chosen
}

start_instance() {
  local name=$1 port
  port=$(setting "${name^^}_PORT")
  alive "$name" && { echo "loopback: instance $name is running already" >&2; return 1; }
  # The new log must not hold the last run's "listening" line.
  [[ -f "$dir/$name.log" ]] && mv "$dir/$name.log" "$dir/$name.previous.log"
  # The console sender hands codes back to the caller: loopback and tests only. In production use
  # --sms gateway and listen on a private address.
  "$(setting BINARY)" --listen "127.0.0.1:$port" --database "$(setting DATABASE)" \
    --trusted-proxy 127.0.0.1 --public-origin "$(setting ORIGIN)" --sms console \
    </dev/null >>"$dir/$name.log" 2>&1 &
  echo $! >"$dir/$name.pid"
  wait_for "listening" "$name" grep -q "listening on 127.0.0.1:$port" "$dir/$name.log"
}

make_certificate() {
  local subject=/CN=localhost
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Wagetick loopback CA" \
    -keyout "$dir/ca.key" -out "$dir/ca.pem" 2>/dev/null
  openssl req -newkey rsa:2048 -nodes -subj "$subject" -keyout "$dir/server.key" -out "$dir/server.csr" 2>/dev/null
  printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\n' >"$dir/server.ext"
  openssl x509 -req -in "$dir/server.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" -CAcreateserial -days 2 \
    -extfile "$dir/server.ext" -out "$dir/server.crt" 2>/dev/null
  cat "$dir/server.crt" "$dir/server.key" >"$dir/server.pem"
  chmod 600 "$dir/server.pem" "$dir/server.key" "$dir/ca.key"
}

stop_process() {
  local name=$1 pid
  [[ -f "$dir/$name.pid" ]] || return 0
  pid=$(cat "$dir/$name.pid")
  if kill -TERM "$pid" 2>/dev/null; then
    for _ in $(seq 100); do running "$pid" || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -f "$dir/$name.pid"
}

# Only a folder that `up` made is ever removed.
down() {
  [[ -f "$dir/.loopback-recipe" ]] || return 0
  for name in haproxy one two; do stop_process "$name"; done
  [[ -f "$dir/postgres.state" ]] && "$top/tests/service/pg_cluster.sh" stop "$dir/postgres.state"
  rm -rf "$dir"
}

up() {
  down
  if [[ -e "$dir" ]] && [[ -n "$(ls -A "$dir")" ]]; then
    echo "loopback: $dir is not empty; give a new folder" >&2
    exit 1
  fi
  mkdir -p "$dir"
  touch "$dir/.loopback-recipe"
  trap 'echo "loopback: bringing the recipe up failed; see the logs:" >&2; tail -n 5 "$dir"/*.log >&2 || true; down' ERR

  local binary=${WAGETICK_SERVICE_BINARY:-}
  if [[ -z "$binary" ]]; then
    binary=$top/build/dev/service/wagetick-service
    [[ -x "$binary" ]] || binary=$(command -v wagetick-service)
  fi
  local database=${WAGETICK_DATABASE:-}
  if [[ -z "$database" ]]; then
    "$top/tests/service/pg_cluster.sh" start "$dir/postgres.state"
    database=$(sed -n 1p "$dir/postgres.state")
  fi
  local certificate=${WAGETICK_CERTIFICATE:-} ca=
  if [[ -z "$certificate" ]]; then
    make_certificate
    certificate=$dir/server.pem
    ca=$dir/ca.pem
  fi
  local https_port stats_port one_port two_port
  read -r https_port stats_port one_port two_port < <(free_ports 4)
  {
    echo "BINARY=$binary"
    echo "DATABASE=$database"
    echo "ORIGIN=https://localhost:$https_port"
    echo "CA=$ca"
    echo "HTTPS_PORT=$https_port"
    echo "STATS_PORT=$stats_port"
    echo "ONE_PORT=$one_port"
    echo "TWO_PORT=$two_port"
  } >"$dir/recipe.env"

  # Both start together: the schema steps take a lock, so one migrates and the other waits.
  start_instance one &
  local first=$!
  start_instance two
  wait "$first"

  sed -e "s|@HTTPS_BIND@|127.0.0.1:$https_port|" -e "s|@CERTIFICATE@|$certificate|" \
    -e "s|@STATS_BIND@|127.0.0.1:$stats_port|" \
    -e "s|@INSTANCE_ONE@|127.0.0.1:$(setting ONE_PORT)|" -e "s|@INSTANCE_TWO@|127.0.0.1:$(setting TWO_PORT)|" \
    "$here/haproxy.cfg.in" >"$dir/haproxy.cfg"
  haproxy -dW -q -c -f "$dir/haproxy.cfg"
  haproxy -db -f "$dir/haproxy.cfg" </dev/null >"$dir/haproxy.log" 2>&1 &
  echo $! >"$dir/haproxy.pid"
  wait_for "answering /healthz over TLS" haproxy \
    curl -fsS ${ca:+--cacert "$ca"} --resolve "localhost:$https_port:127.0.0.1" \
    "https://localhost:$https_port/healthz"
  trap - ERR
  echo "loopback: up at https://localhost:$https_port ${ca:+(trust $ca)}; status at http://127.0.0.1:$stats_port/stats"
}

case "$action" in
up) up ;;
start)
  name=${3:?one or two}
  [[ "$name" == one || "$name" == two ]] || { echo "loopback: no instance $name" >&2; exit 2; }
  start_instance "$name"
  ;;
down) down ;;
*)
  echo "loopback: unknown action $action" >&2
  exit 2
  ;;
esac
