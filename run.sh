#!/usr/bin/env bash
# Sets up a fresh Debian machine and runs the module's main job on the embedded demo database.
# For now: the SQL console of the embedded suite database, on a new database in demo/.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh >/dev/null
mkdir -p demo
db=demo/suite.db
[ -f "$db" ] || build/bin/talqo-sql --db "$db" --create </dev/null
exec build/bin/talqo-sql --db "$db" "$@"
