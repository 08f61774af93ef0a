#!/usr/bin/env bash
# Sets up a fresh Debian machine and runs the suite's host program with the deboning module.
#   ./run.sh                    on the embedded demo database demo/suite.db (generated on first use)
#   ./run.sh --server           on a private PostgreSQL cluster in demo/server: created, the suite's
#                               schema installed and the demo plant loaded on first use; left
#                               running afterwards (build/bin/talqo-pg-cluster stop demo/server)
#   ./run.sh --server CONNINFO  on an existing server holding the suite (a libpq connection string
#                               without a password: PGPASSFILE or ~/.pgpass gives it; the role's
#                               name and password come from the module's settings)
# Further options go to talqo-host. Needs a display: on a machine without one, run it as
#   xvfb-run -a ./run.sh
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh >/dev/null
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no display. talqo-host is a windowed program; on a machine without a display run:" >&2
  echo "  xvfb-run -a ./run.sh" >&2
  exit 1
fi
if [ "${1:-}" != "--server" ]; then
  exec build/bin/talqo-host --db demo/suite.db "$@"
fi
shift

# An existing server: talqo-host checks the string (no password, no service file, ...).
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  conninfo=$1
  shift
  exec build/bin/talqo-host --server "$conninfo" "$@"
fi

# The private cluster. Its files and socket stay under demo/ (the socket folder is the owner's
# alone, the server listens on no TCP address), on the first free port from 54320.
cluster="$PWD/demo/server"
role_password_file="$PWD/demo/server.role-password"
loaded="$PWD/demo/server.loaded"
database=talqo_demo
# The plant's user: the operating-system user, as on the file; a login name of other characters
# is not put into a connection string.
login=$(id -un)
[[ "$login" =~ ^[a-z_][a-z0-9_]{0,40}$ ]] || login=talqo

mkdir -p demo
if [ ! -e "$loaded" ]; then
  # First use, or an earlier first use that did not finish: everything is made again.
  echo "run.sh: creating the demo plant's PostgreSQL cluster in demo/server (first use)..." >&2
  admin=$(build/bin/talqo-pg-cluster start "$cluster" --fresh)
  # The suite role's password, made up here and kept owner-only; never an argument.
  (umask 077 && head -c 24 /dev/urandom | base64 | tr '+/' 'xy' >"$role_password_file")
  psql -X -q -v ON_ERROR_STOP=1 -v login="$login" -d "$admin" <<'SQL'
CREATE DATABASE talqo_demo TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C.UTF-8';
SELECT format('CREATE ROLE %I LOGIN', :'login') \gexec
SQL
  env -u TALQO_ROLE_PASSWORD build/bin/talqo-sql --server "$admin dbname=$database" \
    --create-schema --role-password-file "$role_password_file" >/dev/null
  # The demo plant, its grants given to the operating-system user, as on the file.
  build/bin/talqo-demo-data --server "$admin dbname=$database" --scale 1
  touch "$loaded"
else
  # Kept running between uses; started again after a reboot (on a free port again).
  admin=$(build/bin/talqo-pg-cluster start "$cluster")
fi
# The host logs in as the plant's user: the socket's folder, port and database of the cluster.
host_conninfo="$admin dbname=$database user=$login"
exec build/bin/talqo-host --server "$host_conninfo" --role-password-file "$role_password_file" "$@"
