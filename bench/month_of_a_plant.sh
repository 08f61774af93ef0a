#!/usr/bin/env bash
# A month of a large plant through the query window, against the floor, from one run (see
# bench/plant_period.sh for what is measured and printed).
#
#   bench/month_of_a_plant.sh [DB] [--rounds N] [--keep DIR] [--only NAME,...]
#   bench/month_of_a_plant.sh --server [CONNINFO] [--rounds N] [--only NAME,...] [--scale N]
#
# DB defaults to build/bench/scale10.db, written with talqo-demo-data --scale 10 --today 2026-03-31
# when missing (three months; 2 to 6 minutes, 820 MB). The month is 02/03/2026 to 31/03/2026.
# --server: the same month on a PostgreSQL server beside the embedded file, each search against
# its floor on the same database (bench/plant_period_server.sh); without CONNINFO a private
# cluster under build/bench/pg, loaded on first use. --scale N writes both plants at another
# scale than 10 (to build/bench/plant-scaleN.db and build/bench/pg-scaleN).
top=$(cd "$(dirname "$0")/.." && pwd)
server=0 connection='' scale=10 rest=()
while [ $# -gt 0 ]; do
  case $1 in
    --server)
      server=1
      if [ $# -gt 1 ] && [[ $2 != -* ]]; then connection=$2; shift; fi
      ;;
    --scale) scale=$2; shift ;;
    *) rest+=("$1") ;;
  esac
  shift
done
if [ "$server" = 1 ]; then
  extra=(--db "$top/build/bench/plant-scale$scale.db" --pg-dir "$top/build/bench/pg-scale$scale")
  [ -n "$connection" ] && extra+=(--server "$connection")
  exec "$top/bench/plant_period_server.sh" --period 02/03/2026 31/03/2026 "${extra[@]}" "${rest[@]}" \
    -- --scale "$scale" --today 2026-03-31
fi
exec "$top/bench/plant_period.sh" --period 02/03/2026 31/03/2026 "${rest[@]}" \
  --default-db "$top/build/bench/scale10.db" -- --scale 10 --today 2026-03-31
