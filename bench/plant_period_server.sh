#!/usr/bin/env bash
# A period of a large plant on a PostgreSQL server beside the same plant in the embedded file:
# each tab's search in both formats ("Entrada" also per weighing) against its floor measured on
# the same database in the same run (one indexed pass over the rows the search reads: the
# period's weighings for "Entrada", its lots for the other tabs), by bench_serversearch: rounds of
# floor then search in one process, medians. Processor time on the server counts the session's
# server process beside the client; the goal is 3x the floor. Peak memory is the client's.
#
#   bench/plant_period_server.sh --period FROM TO [--rounds N] [--only NAME,...] [--server CONNINFO]
#                                [--db FILE] [--pg-dir DIR] [-- GENERATOR ARGS...]
#
# Without --server, a private cluster in DIR (default build/bench/pg, loopback only, its own socket
# folder) is started, and its database "plant" made, installed and loaded with talqo-demo-data
# --server and the GENERATOR ARGS the first time (the load's time is printed). With --server, the
# database must hold the suite and the plant already, and its login be a plant user. The embedded
# side is FILE (default build/bench/plant-bench.db), written with the same GENERATOR ARGS when
# missing. Both plants are written for user BENCH (the login "bench" on the private cluster).
# The suite's role password: TALQO_ROLE_PASSWORD, else the one kept in DIR/role-password.
# TALQO_BIN: the folder of the tools (default build/bin).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=${TALQO_BIN:-$top/build/bin} # the tools, as ./setup.sh builds them

from='' to='' rounds=3 only='' server='' db=$top/build/bench/plant-bench.db pgdir=$top/build/bench/pg
generator=()
while [ $# -gt 0 ]; do
  case $1 in
    --period) from=$2 to=$3; shift 3 ;;
    --rounds) rounds=$2; shift 2 ;;
    --only) only=",$2,"; shift 2 ;;
    --server) server=$2; shift 2 ;;
    --db) db=$2; shift 2 ;;
    --pg-dir) pgdir=$2; shift 2 ;;
    --) shift; generator=("$@"); break ;;
    *) echo "plant_period_server.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
if [ -z "$from" ]; then
  sed -n '2,20p' "$0" >&2
  exit 2
fi

mkdir -p "$(dirname "$db")"
if [ -z "${TALQO_ROLE_PASSWORD:-}" ]; then
  mkdir -p "$pgdir"
  if [ ! -s "$pgdir/role-password" ]; then
    (umask 077; head -c 18 /dev/urandom | base64 | tr -d '/+=' | head -c 20 >"$pgdir/role-password"; echo >>"$pgdir/role-password")
  fi
  TALQO_ROLE_PASSWORD=$(head -1 "$pgdir/role-password")
fi
export TALQO_ROLE_PASSWORD

if [ -z "$server" ]; then
  admin=$("$bin/talqo-pg-cluster" start "$pgdir" | tail -1)
  if ! psql "$admin" -Atqc "SELECT 1 FROM pg_database WHERE datname = 'plant'" | grep -q 1; then
    psql "$admin" -qc "CREATE DATABASE plant ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C.UTF-8' TEMPLATE template0"
    "$bin/talqo-sql" --server "$admin dbname=plant" --create-schema
    psql "$admin" -qc "CREATE ROLE bench LOGIN" 2>/dev/null || true
  fi
  if [ "$(psql "$admin dbname=plant" -Atqc 'SELECT count(*) FROM "TALQO_FIS"."EMPRESA"')" = 0 ]; then
    echo "loading the plant into the server (${generator[*]}) ..."
    /usr/bin/time -f 'load: %e s wall, %U s user, %S s system, %M KB peak (client)' \
      "$bin/talqo-demo-data" --server "$admin dbname=plant" --user BENCH "${generator[@]}" | tail -1
  fi
  server="${admin/user=postgres/user=bench} dbname=plant"
fi
if [ ! -f "$db" ]; then
  echo "writing $db (${generator[*]}) ..."
  /usr/bin/time -f 'file: %e s wall, %U s user, %S s system, %M KB peak' \
    "$bin/talqo-demo-data" --out "$db" --user BENCH "${generator[@]}" | tail -1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# name | label | bench_serversearch arguments
searches=(
  "entrada_s|Entrada, Sintético|--tab entrada --format S"
  "entrada_a|Entrada, Analítico|--tab entrada --format A"
  "entrada_w|Entrada, Analítico, peso à peso|--tab entrada_w --format A"
  "producao_s|Produção, Sintético|--tab producao --format S"
  "producao_a|Produção, Analítico|--tab producao --format A"
  "reprocesso_s|Reprocesso, Sintético|--tab reprocesso --format S"
  "reprocesso_a|Reprocesso, Analítico|--tab reprocesso --format A"
  "reimpressao_s|Reimpressão, Sintético|--tab reimpressao --format S"
  "reimpressao_a|Reimpressão, Analítico|--tab reimpressao --format A"
)

# run NAME SIDE ARGS...: leaves "rows floor_cpu search_cpu ratio floor_wall search_wall wall_ratio peakKB".
run() {
  local name=$1 side=$2
  shift 2
  if ! /usr/bin/time -f '%M' -o "$scratch/$name.$side.mem" "$bin/bench_serversearch" "$@" \
      --from "$from" --to "$to" --rounds "$rounds" >"$scratch/$name.$side.out" 2>"$scratch/$name.$side.err"; then
    echo "$name ($side) failed:" >&2
    cat "$scratch/$name.$side.err" >&2
    return 1
  fi
  echo "$(cat "$scratch/$name.$side.out") $(tail -1 "$scratch/$name.$side.mem")" >"$scratch/$name.$side"
}

printf 'server and file, %s to %s, company 0, %d round(s) of floor then search: medians\n' "$from" "$to" "$rounds"
pad() {
  local LC_ALL=C.UTF-8
  printf '%s%*s' "$1" $((32 - ${#1})) ''
}
printf '%s %8s | %-40s | %-34s\n' "" "" "server: floor_s search_s ratio (wall) MB" "file: floor_s search_s ratio MB"
for s in "${searches[@]}"; do
  IFS='|' read -r name label args <<<"$s"
  [ -n "$only" ] && [[ $only != *",$name,"* ]] && continue
  # shellcheck disable=SC2086 # the arguments are words of this script's own table
  run "$name" server --server "$server" $args
  # shellcheck disable=SC2086
  run "$name" file --db "$db" --user BENCH $args
  read -r rows sf ss sr _ _ swr skb <"$scratch/$name.server"
  read -r frows ff fs fr _ _ _ fkb <"$scratch/$name.file"
  same=''
  [ "$rows" = "$frows" ] || same=" (file: $frows rows)"
  result=within
  awk -v r="$sr" 'BEGIN { exit !(r > 3) }' && result=OVER
  printf '%s %8d | %7.2f %8.2f %5.1fx (%4.1fx) %5d %s | %7.2f %8.2f %5.1fx %5d%s\n' "$(pad "$label")" "$rows" \
    "$sf" "$ss" "$sr" "$swr" $((skb / 1024)) "$result" "$ff" "$fs" "$fr" $((fkb / 1024)) "$same"
done
