#!/usr/bin/env bash
# Sets up a fresh Debian machine (packages, configure, build) and runs the whole test suite.
#   ./test.sh          release build in build/
#   ./test.sh --asan   the same tests under AddressSanitizer and UndefinedBehaviorSanitizer
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh "$@"
build_dir=build
[ "${1:-}" = "--asan" ] && build_dir=build-asan
cd "$build_dir"
ctest --output-on-failure -j"$(nproc)"
