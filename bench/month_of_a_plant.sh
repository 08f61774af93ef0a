#!/usr/bin/env bash
# A month of a large plant through the query window, against the floor, from one run (see
# bench/plant_period.sh for what is measured and printed).
#
#   bench/month_of_a_plant.sh [DB] [--rounds N] [--keep DIR] [--only NAME,...]
#
# DB defaults to build/bench/scale10.db, written with talqo-demo-data --scale 10 --today 2026-03-31
# when missing (three months; 2 to 6 minutes, 820 MB). The month is 02/03/2026 to 31/03/2026.
top=$(cd "$(dirname "$0")/.." && pwd)
exec "$top/bench/plant_period.sh" --period 02/03/2026 31/03/2026 "$@" \
  --default-db "$top/build/bench/scale10.db" -- --scale 10 --today 2026-03-31
