#!/usr/bin/env bash
# A period of a large plant through the query window, against the floor, from one run:
#   floor    one indexed pass over the period's weighings (COUNT and SUM of PESO) through talqo-sql;
#   ratios   desossa-report on every tab in both formats ("Entrada" also per weighing, "Detalhar
#            Peso à Peso"), each as a whole process (start-up, the window's own searches, the CSV)
#            over a floor run just before it, beside the goal of each; with --rounds N the medians
#            of N rounds;
#   memory   the peak resident memory of each process, beside its bound.
# Ratios of processor time (user + system) are the figure to quote on a shared machine, where wall
# time is mostly waiting for a core; wall-time ratios are printed beside them.
#
#   bench/plant_period.sh --period FROM TO [DB] [--default-db DB] [--rounds N] [--keep DIR]
#                         [--only NAME,...] [-- GENERATOR ARGS...]
#
# FROM and TO are dd/mm/yyyy. DB (else the --default-db) is written with talqo-demo-data and the
# GENERATOR ARGS when it is missing. --keep DIR keeps each search's CSV in DIR; when DIR already holds the CSV of a search
# from an earlier run, the new one is compared with it byte for byte ("same" or "DIFFERS"), so a
# change can be checked to give every result as before. --only runs the named searches alone
# (entrada_s, producao_s, ...; the floor always runs). The tools come from build/bin (./setup.sh).
#
# Environment: MEMORY_MB_PER_WEIGHING_SEARCH bounds the per-weighing search (default 300),
# MEMORY_MB_SYNTHETIC the others (default 300).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=$top/build/bin

db='' from='' to='' keep='' only='' rounds=1
generator=()
while [ $# -gt 0 ]; do
  case $1 in
    --period) from=$2 to=$3; shift 3 ;;
    --default-db) db=${db:-$2}; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    --only) only=",$2,"; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --) shift; generator=("$@"); break ;;
    -*) echo "plant_period.sh: unknown option $1" >&2; exit 2 ;;
    *) db=$1; shift ;;
  esac
done
if [ -z "$db" ] || [ -z "$from" ]; then
  sed -n '2,22p' "$0" >&2
  exit 2
fi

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

# measure NAME COMMAND...: runs the command once; leaves "cpu wall peakKB" in $scratch/NAME.sum.
measure() {
  local name=$1
  shift
  if ! /usr/bin/time -f '%U %S %e %M' -o "$scratch/$name.time" "$@" >"$scratch/$name.out" 2>"$scratch/$name.err"; then
    echo "$name failed:" >&2
    cat "$scratch/$name.err" >&2
    return 1
  fi
  awk '{ printf "%.2f %.2f %d\n", $1 + $2, $3, $4 }' "$scratch/$name.time" >"$scratch/$name.sum"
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

# Each search runs right after a floor of its own, so that the machine's speed, which swings on a
# shared machine, is nearly the same for both; with --rounds N every pair runs N times, round after
# round, and the medians are printed.
floor() {
  measure "$1" sh -c "echo \"\$1\" | \"\$2\" --db \"\$3\"" sh "$floor_sql" "$bin/talqo-sql" "$db"
}
for ((r = 1; r <= rounds; r++)); do
  for s in "${searches[@]}"; do
    IFS='|' read -r name label args goal bound <<<"$s"
    [ -n "$only" ] && [[ $only != *",$name,"* ]] && continue
    floor "floor.$name.$r"
    # shellcheck disable=SC2086 # the arguments are words of this script's own table
    measure "$name.$r" "${report[@]}" $args
    if [ "$r" -gt 1 ] && ! cmp -s "$scratch/$name.1.out" "$scratch/$name.$r.out"; then
      echo "$name: round $r wrote another CSV than round 1" >&2
      exit 1
    fi
  done
done

# median FILE...: the median of the numbers, one a file's first line, field $field.
median() {
  local field=$1
  shift
  for f in "$@"; do awk -v f="$field" '{ print $f }' "$f"; done | sort -g |
    awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.4f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

printf 'database %s, %s to %s, company 0, %d round(s): medians; ratios each over the floor run just before\n' \
  "$db" "$from" "$to" "$rounds"
# Labels padded by characters, not bytes: the tabs' names carry accents.
pad() {
  local LC_ALL=C.UTF-8
  printf '%s%*s' "$1" $((34 - ${#1})) ''
}
printf '%s %8s %7s %7s %9s %6s %9s %7s %5s %s\n' "$(pad search)" rows floor_s cpu_s cpu_ratio goal wall_ratio peak_MB bound result
for s in "${searches[@]}"; do
  IFS='|' read -r name label args goal bound <<<"$s"
  [ -f "$scratch/$name.1.sum" ] || continue
  for ((r = 1; r <= rounds; r++)); do
    paste -d' ' "$scratch/$name.$r.sum" "$scratch/floor.$name.$r.sum" |
      awk '{ printf "%.4f %.4f\n", $1 / $4, $2 / $5 }' >"$scratch/ratio.$name.$r"
  done
  cpu=$(median 1 "$scratch/$name".*.sum)
  fcpu=$(median 1 "$scratch/floor.$name".*.sum)
  ratio=$(median 1 "$scratch/ratio.$name".*)
  wratio=$(median 2 "$scratch/ratio.$name".*)
  kb=$(cat "$scratch/$name".*.sum | awk '$3 > m { m = $3 } END { print m }')
  rows=$(($(wc -l <"$scratch/$name.1.out") - 1))
  result=''
  if [ -n "$keep" ]; then
    if [ -f "$keep/$name.csv" ]; then
      if cmp -s "$keep/$name.csv" "$scratch/$name.1.out"; then result='same'; else result='DIFFERS'; fi
    else
      cp "$scratch/$name.1.out" "$keep/$name.csv"
      result='kept'
    fi
  fi
  printf '%s %8d ' "$(pad "$label")" "$rows"
  awk -v c="$cpu" -v f="$fcpu" -v ra="$ratio" -v w="$wratio" -v k="$kb" -v g="$goal" -v b="$bound" -v r="$result" \
    'BEGIN {
       mb = k / 1024
       met = (ra <= g && mb <= b) ? "within" : "OVER"
       printf "%7.2f %7.2f %8.1fx %5sx %8.1fx %7d %5d %s %s\n", f, c, ra, g, w, mb, b, met, r
     }'
done
