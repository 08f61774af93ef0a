#!/usr/bin/env bash
# Sets up a fresh Debian machine and runs the suite's host program with the deboning module on the
# embedded demo database (demo/suite.db, generated on first use). Needs a display: on a machine
# without one, run it as   xvfb-run -a ./run.sh
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh >/dev/null
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no display. talqo-host is a windowed program; on a machine without a display run:" >&2
  echo "  xvfb-run -a ./run.sh" >&2
  exit 1
fi
exec build/bin/talqo-host --db demo/suite.db "$@"
