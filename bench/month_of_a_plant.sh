#!/usr/bin/env bash
# A month of a large plant through the query window, against the floor, from one run:
#   floor    one indexed pass over the month's weighings (COUNT and SUM of PESO) through talqo-sql;
#   ratios   desossa-report on tab "Entrada" format "Sintético", tab "Produção" format "Sintético",
#            and "Entrada" "Analítico" with "Detalhar Peso à Peso",
#            each as a whole process (start-up, the window's own searches, the CSV) over the floor;
#   memory   the peak resident memory of each process.
# Ratios of processor time (user + system) are the figure to quote on a shared machine, where wall
# time is mostly waiting for a core; wall-time ratios are printed beside them.
#
#   bench/month_of_a_plant.sh [DB]
#
# DB defaults to build/bench/scale10.db, written with talqo-demo-data --scale 10 --today 2026-03-31
# when missing (about 2 minutes, 700 MB). The tools come from build/bin (./setup.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=$top/build/bin
db=${1:-$top/build/bench/scale10.db}
from=02/03/2026
to=31/03/2026

if [ ! -f "$db" ]; then
  mkdir -p "$(dirname "$db")"
  echo "writing $db (scale 10) ..."
  "$bin/talqo-demo-data" --out "$db" --scale 10 --today 2026-03-31 >/dev/null
fi
# The window's settings (role password) beside the database, never the user's own file.
export TALQO_DESOSSA_SETTINGS=${TALQO_DESOSSA_SETTINGS:-$db.desossa.ini}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# measure NAME COMMAND...: runs the command once; leaves "cpu wall peakKB" in $scratch/NAME.
measure() {
  local name=$1
  shift
  if ! /usr/bin/time -f '%U %S %e %M' -o "$scratch/$name.time" "$@" >"$scratch/$name.out" 2>"$scratch/$name.err"; then
    echo "$name failed:" >&2
    cat "$scratch/$name.err" >&2
    return 1
  fi
  awk '{ printf "%.2f %.2f %d\n", $1 + $2, $3, $4 }' "$scratch/$name.time" >"$scratch/$name"
}

floor_sql="SELECT COUNT(*), SUM(PESO) FROM TALQO_PEC.PESAGEM_DESOSSA WHERE DATA_MOVIMENTO BETWEEN TO_DATE('$from','DD/MM/YYYY') AND TO_DATE('$to','DD/MM/YYYY')+0.9999;"
report=("$bin/desossa-report" --db "$db" --from "$from" --to "$to" --company 0 --csv -)

measure floor sh -c "echo \"\$1\" | \"\$2\" --db \"\$3\"" sh "$floor_sql" "$bin/talqo-sql" "$db"
measure entrada_s "${report[@]}" --tab entrada --format S
measure producao_s "${report[@]}" --tab producao --format S
measure entrada_a "${report[@]}" --tab entrada --format A --weighings

read -r floor_cpu floor_wall floor_kb <"$scratch/floor"
printf 'database %s, %s to %s, company 0\n' "$db" "$from" "$to"
# Labels padded by characters, not bytes: the tabs' names carry accents.
pad() {
  local LC_ALL=C.UTF-8
  printf '%s%*s' "$1" $((44 - ${#1})) ''
}
printf '%s %9s %8s %8s %9s %9s %10s\n' "$(pad search)" rows cpu_s wall_s cpu_ratio wall_ratio peak_MB
printf '%s %9s %8s %8s %9s %9s %10d\n' "$(pad 'floor (talqo-sql, COUNT and SUM)')" - "$floor_cpu" "$floor_wall" 1 1 $((floor_kb / 1024))
row() {
  local name=$1 label=$2 rows
  read -r cpu wall kb <"$scratch/$name"
  rows=$(($(wc -l <"$scratch/$name.out") - 1))
  printf '%s %9d ' "$(pad "$label")" "$rows"
  awk -v c="$cpu" -v w="$wall" -v k="$kb" -v fc="$floor_cpu" -v fw="$floor_wall" \
    'BEGIN { printf "%8.2f %8.2f %8.1fx %8.1fx %10d\n", c, w, c / fc, w / fw, k / 1024 }'
}
row entrada_s 'Entrada, Sintético'
row producao_s 'Produção, Sintético'
row entrada_a 'Entrada, Analítico, peso à peso'
