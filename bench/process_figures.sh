# CPU and memory figures of a process tree, read from /proc. Sourced by the benchmark scripts.

descendants() { # PID and every process below it
  local all=("$1") queue=("$1")
  while ((${#queue[@]})); do
    local next=()
    for p in "${queue[@]}"; do
      for c in $(cat /proc/"$p"/task/*/children 2>/dev/null); do all+=("$c"); next+=("$c"); done
    done
    queue=("${next[@]}")
  done
  echo "${all[@]}"
}
cpu_ticks() { # utime+stime of the given processes
  local sum=0
  for p in "$@"; do
    [[ -r /proc/$p/stat ]] || continue
    local fields; fields=$(sed -E 's/^[0-9]+ \(.*\) //' /proc/"$p"/stat)
    read -r -a f <<<"$fields"
    sum=$((sum + f[11] + f[12]))
  done
  echo "$sum"
}
pss_kib() { # the sum of the given processes' PSS
  local sum=0
  for p in "$@"; do
    local v; v=$(awk '/^Pss:/ {print $2}' /proc/"$p"/smaps_rollup 2>/dev/null || echo 0)
    sum=$((sum + ${v:-0}))
  done
  echo "$sum"
}
hz=$(getconf CLK_TCK)
