#!/usr/bin/env bash
# Start-up in processor time: `desossa-report --help` (the program loaded, its options read) and
# the window as the host opens it (bench_startup: the session, the module loaded and synchronised,
# the query window with its first search of today's entries painted), in interleaved rounds, one
# process each, medians. Needs a built tree (./run.sh or ./test.sh builds it).
#   bench/startup.sh [--rounds N] [--db FILE]     # FILE: demo/suite.db by default, written on first use
# Goal: the window open in under 300 ms of processor time.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=5
db=demo/suite.db
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=$2; shift 2 ;;
    --db) db=$2; shift 2 ;;
    *) echo "usage: bench/startup.sh [--rounds N] [--db FILE]" >&2; exit 1 ;;
  esac
done
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || { echo "bench/startup.sh: --rounds takes a whole number" >&2; exit 1; }
bin=build/bin
for program in desossa-report bench_startup; do
  [ -x "$bin/$program" ] || { echo "bench/startup.sh: $bin/$program is not built (./test.sh builds it)" >&2; exit 1; }
done
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
[ -f "$db" ] || "$bin/bench_startup" --db "$db"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for ((r = 1; r <= rounds; r++)); do
  /usr/bin/time -f '%U %S' -o "$scratch/help.$r" "$bin/desossa-report" --help >/dev/null
  "$bin/bench_startup" --db "$db" >"$scratch/window.$r" 2>/dev/null
done

# median: the median of the numbers on standard input, one a line.
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
help=$(cat "$scratch"/help.* | awk '{ printf "%.1f\n", ($1 + $2) * 1000 }' | median)
printf 'load average %s; %d round(s), medians of processor time\n' "$(cut -d' ' -f1-3 /proc/loadavg)" "$rounds"
printf '%-40s %8s ms\n' "desossa-report --help" "$help"
# bench_startup's line: "before main X ms, application X ms, ... window open X ms; total X ms ..."
for step in "before main" "application" "session" "module loaded" "synchronised" "window open" "total"; do
  value=$(sed -n "s/.*$step \([0-9.]*\) ms.*/\1/p" "$scratch"/window.* | median)
  printf '%-40s %8s ms\n' "window: $step" "$value"
done
total=$(sed -n 's/.*total \([0-9.]*\) ms.*/\1/p' "$scratch"/window.* | median)
awk -v t="$total" 'BEGIN { exit !(t < 300) }' && echo "window open: within 300 ms" || echo "window open: OVER 300 ms"
