#!/usr/bin/env bash
# A private PostgreSQL 15 cluster in a folder of one's own: for the tests, the benchmarks and
# trying the plant-server path on one machine. Never a plant's production server.
#
#   talqo-pg-cluster start DIR [--fresh] [--throwaway] [--tcp] [--port N] [--if-available]
#   talqo-pg-cluster stop DIR
#   talqo-pg-cluster status DIR
#   talqo-pg-cluster conninfo DIR
#
# start   creates the cluster in DIR/data on first use (UTF-8, binary collation so that ordering and
#         UPPER/LOWER of accented letters match the embedded engine), starts it when it is not running,
#         and prints its libpq connection string (also kept in DIR/conninfo).
#         Clients reach it through a Unix socket in DIR/socket (mode 0700, so only the cluster's owner
#         and root get in; local connections need no password). --tcp also listens on 127.0.0.1,
#         where every login needs its password (scram-sha-256).
#         --fresh      removes a cluster already in DIR first (stopping it).
#         --throwaway  trades durability for speed (fsync, full-page writes and synchronous commit
#                      off): for tests only; a crash loses the cluster.
#         --port N     the port (also the socket's name); default: the first free one from 54320.
#         --if-available  exits 0 with a note when the server is not installed, instead of 3.
# stop    stops the cluster (fast shutdown); nothing when it is not running.
# Exit status: 0 done; 1 usage; 2 the server failed (its log: DIR/log); 3 server not installed.
# Run as root, the cluster belongs to the postgres user (the server refuses to run as root).
set -euo pipefail

usage() {
  sed -n '5,8p' "$0" | sed 's/^# *//' >&2
  exit 1
}

[ $# -ge 2 ] || usage
command=$1
dir=$2
shift 2
case "$dir" in
  /*) ;;
  *) dir="$PWD/$dir" ;;
esac

fresh=0 throwaway=0 tcp=0 port="" if_available=0
while [ $# -gt 0 ]; do
  case "$1" in
    --fresh) fresh=1 ;;
    --throwaway) throwaway=1 ;;
    --tcp) tcp=1 ;;
    --if-available) if_available=1 ;;
    --port)
      [ $# -ge 2 ] || usage
      port=$2
      shift
      [[ "$port" =~ ^[0-9]{4,5}$ ]] && [ "$port" -ge 1024 ] && [ "$port" -le 65535 ] || usage
      ;;
    *) usage ;;
  esac
  shift
done

bindir=""
for candidate in /usr/lib/postgresql/15/bin "$(pg_config --bindir 2>/dev/null || true)"; do
  if [ -n "$candidate" ] && [ -x "$candidate/initdb" ] && [ -x "$candidate/pg_ctl" ]; then
    bindir=$candidate
    break
  fi
done

# Runs a server program as the cluster's owner.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

is_running() {
  [ -f "$dir/data/postmaster.pid" ] && as_owner "$bindir/pg_ctl" -D "$dir/data" status >/dev/null 2>&1
}

port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null || [ -e "$dir/socket/.s.PGSQL.$1" ]
}

conninfo() {
  echo "host=$dir/socket port=$(cat "$dir/port") user=postgres dbname=postgres"
}

need_server() {
  if [ -z "$bindir" ]; then
    if [ "$if_available" -eq 1 ]; then
      echo "talqo-pg-cluster: PostgreSQL 15 is not installed; no cluster started" >&2
      exit 0
    fi
    echo "talqo-pg-cluster: PostgreSQL 15 is not installed (Debian package postgresql-15)" >&2
    exit 3
  fi
}

stop() {
  if [ -n "$bindir" ] && is_running; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
  fi
}

create() {
  mkdir -p "$dir"
  # The owner must be able to reach DIR through its parents; a build tree under a private home is
  # a common reason it cannot.
  if [ "$(id -u)" -eq 0 ] && ! runuser -u postgres -- test -x "$dir/.."; then
    echo "talqo-pg-cluster: the postgres user cannot reach $dir; choose a folder it can enter" >&2
    exit 2
  fi
  mkdir -p "$dir/socket"
  chmod 0700 "$dir/socket"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$dir" "$dir/socket"
  local init_log="$dir/initdb.log"
  if ! as_owner "$bindir/initdb" -N -D "$dir/data" -E UTF8 --locale=C --lc-ctype=C.UTF-8 \
      --auth-local=trust --auth-host=scram-sha-256 -U postgres >"$init_log" 2>&1; then
    echo "talqo-pg-cluster: initdb failed; see $init_log" >&2
    exit 2
  fi
  {
    echo "# talqo-pg-cluster"
    echo "unix_socket_directories = '$dir/socket'"
    echo "unix_socket_permissions = 0700"
    echo "listen_addresses = ''"
    echo "max_connections = 100"
    echo "max_parallel_workers_per_gather = 0"
    echo "jit = off"
    echo "work_mem = '64MB'"
    echo "timezone = 'America/Sao_Paulo'"
    echo "log_min_messages = warning"
    if [ "$throwaway" -eq 1 ]; then
      echo "fsync = off"
      echo "full_page_writes = off"
      echo "synchronous_commit = off"
    fi
  } | as_owner tee -a "$dir/data/postgresql.conf" >/dev/null
}

start() {
  need_server
  if [ "$fresh" -eq 1 ]; then
    stop
    rm -rf "$dir"
  fi
  [ -f "$dir/data/PG_VERSION" ] || create
  if is_running; then
    conninfo
    return
  fi
  if [ "$tcp" -eq 1 ]; then
    as_owner sed -i "s/^listen_addresses = ''$/listen_addresses = '127.0.0.1'/" "$dir/data/postgresql.conf"
  fi
  local tries=0 candidate
  while :; do
    if [ -n "$port" ]; then
      candidate=$port
    else
      candidate=54320
      while port_in_use "$candidate"; do candidate=$((candidate + 1)); done
    fi
    echo "$candidate" | as_owner tee "$dir/port" >/dev/null
    if as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/log" -w -t 60 -o "-p $candidate" start >/dev/null 2>&1; then
      break
    fi
    tries=$((tries + 1))
    # Another process may have taken the free port in between: try the next one, a few times.
    if [ -n "$port" ] || [ "$tries" -ge 5 ]; then
      echo "talqo-pg-cluster: the server did not start; see $dir/log" >&2
      exit 2
    fi
  done
  # The port is passed at each start; keep it in the configuration so that a restart by hand
  # (pg_ctl restart) comes back where clients look for it.
  as_owner sed -i "/^port = /d" "$dir/data/postgresql.conf"
  echo "port = $candidate" | as_owner tee -a "$dir/data/postgresql.conf" >/dev/null
  conninfo | as_owner tee "$dir/conninfo" >/dev/null
  conninfo
}

case "$command" in
  start) start ;;
  stop) stop ;;
  status)
    if [ -n "$bindir" ] && is_running; then echo "running: $(conninfo)"; else echo "stopped"; exit 2; fi
    ;;
  conninfo)
    [ -f "$dir/port" ] || { echo "talqo-pg-cluster: no cluster in $dir" >&2; exit 2; }
    conninfo
    ;;
  *) usage ;;
esac
