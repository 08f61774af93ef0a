#!/usr/bin/env bash
# A year of a large plant through the query window, against the year's floor, from one run (see
# bench/plant_period.sh for what is measured and printed). The per-weighing search of a year may
# hold up to 2 GB; every other search stays under 300 MB.
#
#   bench/year_of_a_plant.sh [DB] [--rounds N] [--keep DIR] [--only NAME,...]
#
# DB defaults to build/bench/year10.db, written with talqo-demo-data --scale 10 --months 12
# --today 2026-12-31 when missing (about 11 million lots and 6.6 million weighings; 3.3 GB, some
# 30 minutes on a shared 2-core machine). The year is 01/01/2026 to 31/12/2026, the data's whole span.
top=$(cd "$(dirname "$0")/.." && pwd)
export MEMORY_MB_PER_WEIGHING_SEARCH=${MEMORY_MB_PER_WEIGHING_SEARCH:-2048}
exec "$top/bench/plant_period.sh" --period 01/01/2026 31/12/2026 "$@" \
  --default-db "$top/build/bench/year10.db" -- --scale 10 --months 12 --today 2026-12-31
