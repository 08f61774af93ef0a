#!/usr/bin/env bash
# Sets up a fresh Debian machine and runs the module's main job on the embedded demo database.
# For now: the SQL console of the embedded suite database, on the demo plant in demo/.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh >/dev/null
mkdir -p demo
db=demo/suite.db
[ -f "$db" ] || build/bin/talqo-demo-data --out "$db"
exec build/bin/talqo-sql --db "$db" "$@"
