#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a bounded time.
# Fails when a target finds a crash, a leak, undefined behaviour or a hang (an input running
# longer than --timeout seconds); the input that did it is left in build-fuzz/artifacts/.
#   fuzz/run.sh                       every target for 60 s (what CI runs)
#   fuzz/run.sh --seconds 3600 format one target for an hour
#   fuzz/run.sh --runs 10000000       every target for ten million inputs
#   --rss-limit MB                    the memory a target may reach (default 2048)
#   --jobs N                          N processes per target sharing its corpus, the runs split
#                                     between them (a long run on every core)
#   --server                          fuzz_statement also runs each query on a PostgreSQL server and
#                                     fails where the two disagree (built in build-fuzz-server/; a
#                                     fresh private cluster in build-fuzz-server/pg, one database per
#                                     job); by hand, not in CI
# Seeds: the engine's test corpus (tests/engine/corpus), fuzz/seeds/<target>/ and every input that
# ever crashed a target (fuzz/regressions/<target>/, also replayed by tests/fuzz). What a run
# learns stays in build-fuzz/corpus/<target>/ for the next run on this machine.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
runs=-1
timeout=10
rss_limit=2048
jobs=1
server=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --runs) runs="$2"; seconds=0; shift 2 ;;
    --timeout) timeout="$2"; shift 2 ;;
    --rss-limit) rss_limit="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --server) server=1; shift ;;
    statement|format|numedit|options) targets+=("$1"); shift ;;
    *) echo "usage: fuzz/run.sh [--seconds N | --runs N] [--timeout S] [--rss-limit MB] [--jobs N] [--server] [statement] [format] [numedit] [options]" >&2; exit 1 ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(statement format numedit options)

packages=(cmake ninja-build qt6-base-dev libsqlite3-dev clang-14 libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build=build-fuzz
cmake_args=(-G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14)
if command -v ccache >/dev/null; then
  cmake_args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ "$server" -eq 1 ]; then
  build=build-fuzz-server
  cmake_args+=(-DTALQO_FUZZ_SERVER=ON)
  targets=(statement)
fi
cmake -S fuzz -B "$build" "${cmake_args[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

# The second target: a fresh cluster (the suite's role belongs to the whole cluster, and each
# job's process installs the server's functions into a database of its own).
if [ "$server" -eq 1 ]; then
  cluster=tools/talqo-pg-cluster/talqo-pg-cluster.sh
  admin=$("$cluster" start "$build/pg" --fresh --throwaway | tail -1)
  trap '"$cluster" stop "$build/pg" >/dev/null' EXIT
  for ((job = 1; job <= jobs; job++)); do
    psql "$admin" -qc "CREATE DATABASE fuzz_$job ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C.UTF-8' TEMPLATE template0"
  done
fi

# Every allocation's call stack goes into AddressSanitizer's stack depot, a table that never
# shrinks. Past the allocating function the fast unwinder reads frames of Qt and SQLite, built
# without frame pointers, and finds arbitrary values there: each input made new "stacks", and the
# depot's look-ups came to take most of a long run's time. Two frames (the allocator and the
# function that called it) are exact and few; a crash found is replayed with full stacks by
# ./test.sh --asan.
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0:malloc_context_size=2"
export UBSAN_OPTIONS="print_stacktrace=1"
status=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  seeds="$build/seeds/$target"
  artifacts="$build/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  rm -rf "$seeds"; mkdir -p "$seeds"
  if [ "$target" = statement ]; then
    # One file per statement of the engine's corpus (entries end with a line holding only "/").
    for file in tests/engine/corpus/*.sql; do
      awk -v out="$seeds" -v base="$(basename "$file" .sql)" '
        /^[[:space:]]*\/[[:space:]]*$/ { n++; f = sprintf("%s/%s-%03d.sql", out, base, n); printf "%s", text > f; close(f); text = ""; next }
        /^--/ && text == "" { next }
        { text = text $0 "\n" }
      ' "$file"
    done
  fi
  [ -d "fuzz/seeds/$target" ] && cp fuzz/seeds/"$target"/* "$seeds"/ 2>/dev/null || true
  [ -d "fuzz/regressions/$target" ] && cp fuzz/regressions/"$target"/* "$seeds"/ 2>/dev/null || true
  echo "fuzz_$target: $(ls "$seeds" | wc -l) seeds, $(ls "$corpus" | wc -l) inputs kept from earlier runs"
  # Each job has its own log; the jobs read what the others add to the corpus as they go.
  job_runs=$runs
  [ "$runs" -lt 0 ] || job_runs=$(( (runs + jobs - 1) / jobs ))
  pids=(); logs=()
  for ((job = 1; job <= jobs; job++)); do
    log="$build/fuzz_$target.log"
    [ "$jobs" -eq 1 ] || log="$build/fuzz_$target.$job.log"
    logs+=("$log")
    [ "$server" -eq 0 ] || export TALQO_FUZZ_CONNINFO="$admin dbname=fuzz_$job"
    "$build/fuzz_$target" -max_total_time="$seconds" -runs="$job_runs" -timeout="$timeout" -rss_limit_mb="$rss_limit" \
      -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "$seeds" >"$log" 2>&1 &
    pids+=($!)
  done
  failed=()
  for ((job = 1; job <= jobs; job++)); do
    wait "${pids[job - 1]}" || failed+=("$job")
  done
  if [ ${#failed[@]} -eq 0 ]; then
    runs_done=0; rate=0
    for log in "${logs[@]}"; do
      n=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
      r=$(grep -m1 -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
      runs_done=$((runs_done + n)); rate=$((rate + r))
    done
    echo "fuzz_$target: passed, $runs_done inputs run, $rate inputs/s"
  else
    status=1
    for job in "${failed[@]}"; do
      log="${logs[job - 1]}"
      echo "fuzz_$target: FAILED (log: $log)"
      grep -E 'ERROR: |SUMMARY: |runtime error|Test unit written|interrupted' "$log" | head -20
    done
  fi
done
exit $status
