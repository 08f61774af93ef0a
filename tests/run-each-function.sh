#!/usr/bin/env bash
# Runs every test function of every test executable on its own (`tst_x functionName`), with the
# environment, working folder and fixtures that ctest gives the whole executable, and reports each
# function that fails alone. A function that passes in the full run but fails here depends on what
# an earlier function left behind.
#   tests/run-each-function.sh [build-dir] [regex of test names]
# Exits non-zero when any function fails alone. Needs jq and coreutils' timeout.
set -uo pipefail

build_dir=$(realpath "${1:-build}")
filter=${2:-.}
cd "$build_dir" || exit 2
jobs=$(nproc)
list=$(ctest --show-only=json-v1) || exit 2

# name, working folder, timeout, environment (NUL-separated) and command of each ctest test, one
# JSON object a line.
tests_where() {
  jq -c "def has(p): any(.properties[]?; .name == p);
    .tests[] | select(.command != null) | $1 | {
      name,
      command,
      dir: ([.properties[]? | select(.name == \"WORKING_DIRECTORY\") | .value][0] // \".\"),
      timeout: ([.properties[]? | select(.name == \"TIMEOUT\") | .value][0] // 1500),
      env: ([.properties[]? | select(.name == \"ENVIRONMENT\") | .value[]])
    }" <<<"$list"
}

# Runs one test object's command with extra arguments in its environment; returns its status.
run_test() {
  local test=$1
  shift
  local dir timeout
  local -a env command
  dir=$(jq -r .dir <<<"$test")
  timeout=$(jq -r .timeout <<<"$test")
  mapfile -t env < <(jq -r '.env[]' <<<"$test")
  mapfile -t command < <(jq -r '.command[]' <<<"$test")
  (cd "$dir" && env "${env[@]}" timeout -k 10 "$timeout" "${command[@]}" "$@")
}
export -f run_test

# Fixtures first (the PostgreSQL cluster), their clean-up at the end, whatever happens.
setups=$(tests_where 'select(has("FIXTURES_SETUP"))')
cleanups=$(tests_where 'select(has("FIXTURES_CLEANUP"))')
cleanup() {
  while IFS= read -r test; do
    [ -n "$test" ] && run_test "$test" >/dev/null 2>&1
  done <<<"$cleanups"
}
trap cleanup EXIT
while IFS= read -r test; do
  [ -n "$test" ] || continue
  run_test "$test" >/dev/null 2>&1 || echo "fixture $(jq -r .name <<<"$test") failed" >&2
done <<<"$setups"

# Every (test, function) pair, one JSON line each.
work=$(mktemp -d)
trap 'cleanup; rm -rf "$work"' EXIT
pairs=$work/pairs
: >"$pairs"
while IFS= read -r test; do
  [ -n "$test" ] || continue
  name=$(jq -r .name <<<"$test")
  [[ $name =~ $filter ]] || continue
  if ! functions=$(run_test "$test" -functions 2>/dev/null); then
    echo "$name: cannot list its functions" >&2
    echo "$name -functions" >>"$work/failed"
    continue
  fi
  while IFS= read -r function; do
    function=${function%()}
    [ -n "$function" ] && jq -c --arg f "$function" '. + {function: $f}' <<<"$test" >>"$pairs"
  done <<<"$functions"
done < <(tests_where 'select((has("FIXTURES_SETUP") or has("FIXTURES_CLEANUP")) | not)')

# One function of one test; its output kept only when it fails.
run_pair() {
  local pair=$1 name function log
  name=$(jq -r .name <<<"$pair")
  function=$(jq -r .function <<<"$pair")
  log="$work/$name.$function.log"
  if run_test "$pair" "$function" >"$log" 2>&1; then
    rm -f "$log"
  else
    echo "$name $function" >>"$work/failed"
  fi
}
export -f run_pair

total=$(wc -l <"$pairs")
export work
tr '\n' '\0' <"$pairs" | xargs -0 -n 1 -P "$jobs" bash -c 'run_pair "$1"' _

if [ -s "$work/failed" ]; then
  sort "$work/failed" | while read -r name function; do
    echo "=== $name $function: fails alone"
    tail -n 30 "$work/$name.$function.log" 2>/dev/null
  done
  echo "$(wc -l <"$work/failed") of $total test functions fail when run alone" >&2
  exit 1
fi
echo "all $total test functions pass when run alone"
