#!/usr/bin/env bash
# A period of a large plant through the query window, against the floor, from one run:
#   floor    one indexed pass over the period's weighings (COUNT and SUM of PESO) through talqo-sql;
#   ratios   desossa-report on every tab in both formats ("Entrada" also per weighing, "Detalhar
#            Peso à Peso"), each as a whole process (start-up, the window's own searches, the CSV)
#            over the floor, beside the goal of each;
#   memory   the peak resident memory of each process, beside its bound.
# Ratios of processor time (user + system) are the figure to quote on a shared machine, where wall
# time is mostly waiting for a core; wall-time ratios are printed beside them.
#
#   bench/plant_period.sh DB FROM TO [--keep DIR] [--only NAME,...] [-- GENERATOR ARGS...]
#
# FROM and TO are dd/mm/yyyy. DB is written with talqo-demo-data and the GENERATOR ARGS when it is
# missing. --keep DIR keeps each search's CSV in DIR; when DIR already holds the CSV of a search
# from an earlier run, the new one is compared with it byte for byte ("same" or "DIFFERS"), so a
# change can be checked to give every result as before. --only runs the named searches alone
# (entrada_s, producao_s, ...; the floor always runs). The tools come from build/bin (./setup.sh).
#
# Environment: MEMORY_MB_PER_WEIGHING_SEARCH bounds the per-weighing search (default 300),
# MEMORY_MB_SYNTHETIC the others (default 300).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=$top/build/bin

if [ $# -lt 3 ]; then
  sed -n '2,20p' "$0" >&2
  exit 2
fi
db=$1 from=$2 to=$3
shift 3
keep='' only=''
generator=()
while [ $# -gt 0 ]; do
  case $1 in
    --keep) keep=$2; shift 2 ;;
    --only) only=",$2,"; shift 2 ;;
    --) shift; generator=("$@"); break ;;
    *) echo "plant_period.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

if [ ! -f "$db" ]; then
  mkdir -p "$(dirname "$db")"
  echo "writing $db (${generator[*]}) ..."
  "$bin/talqo-demo-data" --out "$db" "${generator[@]}" >/dev/null
fi
# The window's settings (role password) beside the database, never the user's own file.
export TALQO_DESOSSA_SETTINGS=${TALQO_DESOSSA_SETTINGS:-$db.desossa.ini}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
[ -n "$keep" ] && mkdir -p "$keep"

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

# dd/mm/yyyy to what TO_DATE reads in the floor's statement.
floor_sql="SELECT COUNT(*), SUM(PESO) FROM TALQO_PEC.PESAGEM_DESOSSA WHERE DATA_MOVIMENTO BETWEEN TO_DATE('$from','DD/MM/YYYY') AND TO_DATE('$to','DD/MM/YYYY')+0.9999;"
report=("$bin/desossa-report" --db "$db" --from "$from" --to "$to" --company 0 --csv -)

# name | label | desossa-report arguments | goal (ratio of processor time) | memory bound (MB)
searches=(
  "entrada_s|Entrada, Sintético|--tab entrada --format S|2|${MEMORY_MB_SYNTHETIC:-300}"
  "entrada_a|Entrada, Analítico|--tab entrada --format A|3|${MEMORY_MB_SYNTHETIC:-300}"
  "entrada_w|Entrada, Analítico, peso à peso|--tab entrada --format A --weighings|8|${MEMORY_MB_PER_WEIGHING_SEARCH:-300}"
  "producao_s|Produção, Sintético|--tab producao --format S|3|${MEMORY_MB_SYNTHETIC:-300}"
  "producao_a|Produção, Analítico|--tab producao --format A|3|${MEMORY_MB_SYNTHETIC:-300}"
  "reprocesso_s|Reprocesso, Sintético|--tab reprocesso --format S|3|${MEMORY_MB_SYNTHETIC:-300}"
  "reprocesso_a|Reprocesso, Analítico|--tab reprocesso --format A|3|${MEMORY_MB_SYNTHETIC:-300}"
  "reimpressao_s|Reimpressão, Sintético|--tab reimpressao --format S|3|${MEMORY_MB_SYNTHETIC:-300}"
  "reimpressao_a|Reimpressão, Analítico|--tab reimpressao --format A|3|${MEMORY_MB_SYNTHETIC:-300}"
)

measure floor sh -c "echo \"\$1\" | \"\$2\" --db \"\$3\"" sh "$floor_sql" "$bin/talqo-sql" "$db"
for s in "${searches[@]}"; do
  IFS='|' read -r name label args goal bound <<<"$s"
  [ -n "$only" ] && [[ $only != *",$name,"* ]] && continue
  # shellcheck disable=SC2086 # the arguments are words of this script's own table
  measure "$name" "${report[@]}" $args
done

read -r floor_cpu floor_wall floor_kb <"$scratch/floor"
printf 'database %s, %s to %s, company 0\n' "$db" "$from" "$to"
# Labels padded by characters, not bytes: the tabs' names carry accents.
pad() {
  local LC_ALL=C.UTF-8
  printf '%s%*s' "$1" $((40 - ${#1})) ''
}
printf '%s %9s %8s %8s %9s %6s %9s %8s %6s %s\n' "$(pad search)" rows cpu_s wall_s cpu_ratio goal wall_ratio peak_MB bound result
printf '%s %9s %8s %8s %9s %6s %9s %8d %6s %s\n' "$(pad 'floor (talqo-sql, COUNT and SUM)')" - "$floor_cpu" "$floor_wall" 1 - 1 $((floor_kb / 1024)) - -
for s in "${searches[@]}"; do
  IFS='|' read -r name label args goal bound <<<"$s"
  [ -f "$scratch/$name" ] || continue
  read -r cpu wall kb <"$scratch/$name"
  rows=$(($(wc -l <"$scratch/$name.out") - 1))
  result=''
  if [ -n "$keep" ]; then
    if [ -f "$keep/$name.csv" ]; then
      if cmp -s "$keep/$name.csv" "$scratch/$name.out"; then result='same'; else result='DIFFERS'; fi
    else
      cp "$scratch/$name.out" "$keep/$name.csv"
      result='kept'
    fi
  fi
  printf '%s %9d ' "$(pad "$label")" "$rows"
  awk -v c="$cpu" -v w="$wall" -v k="$kb" -v fc="$floor_cpu" -v fw="$floor_wall" -v g="$goal" -v b="$bound" -v r="$result" \
    'BEGIN {
       ratio = c / fc; mb = k / 1024
       met = (ratio <= g && mb <= b) ? "within" : "OVER"
       printf "%8.2f %8.2f %8.1fx %5sx %8.1fx %8d %6d %s %s\n", c, w, ratio, g, w / fw, mb, b, met, r
     }'
done
