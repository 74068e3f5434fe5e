#!/bin/sh
# A private PostgreSQL server for tests, on a loopback port, living in a folder of its own.
#   pg-test-server.sh start DIR PORT USER PASSWORD DATABASE
#       initdb in DIR/data, start on 127.0.0.1:PORT (socket in DIR), make the login role USER with
#       PASSWORD (password logins over TCP) owning DATABASE. Exit 0 once the server answers.
#   pg-test-server.sh stop DIR
# As root the server runs as the postgres user (else nobody), which gets DIR.
set -eu

bindir=""
for candidate in /usr/lib/postgresql/*/bin; do
  [ -x "$candidate/initdb" ] && bindir="$candidate"
done
if [ -z "$bindir" ]; then
  echo "pg-test-server: no PostgreSQL server installed" >&2
  exit 77
fi

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    owner=postgres
    id postgres >/dev/null 2>&1 || owner=nobody
    runuser -u "$owner" -- "$@"
  else
    "$@"
  fi
}

command="${1:-}"
dir="${2:?folder}"
case "$command" in
  start)
    port="${3:?port}"
    user="${4:?user}"
    password="${5:?password}"
    database="${6:?database}"
    mkdir -p "$dir"
    if [ "$(id -u)" -eq 0 ]; then
      owner=postgres
      id postgres >/dev/null 2>&1 || owner=nobody
      chown "$owner" "$dir"
    fi
    as_owner "$bindir/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1
    # Password logins over TCP; the socket (trust) is for this script alone.
    as_owner sh -c "printf 'local all postgres trust\nhost all all 127.0.0.1/32 scram-sha-256\n' >'$dir/data/pg_hba.conf'"
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-k $dir -p $port -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null
    # The password reaches the server as a bound value of psql's variable, never pasted into SQL text.
    as_owner "$bindir/psql" -q -v ON_ERROR_STOP=1 -h "$dir" -p "$port" -U postgres -d postgres \
      -v user="$user" -v password="$password" -v database="$database" <<'SQL' >/dev/null
CREATE ROLE :"user" LOGIN PASSWORD :'password';
CREATE DATABASE :"database" OWNER :"user" ENCODING 'UTF8';
SQL
    ;;
  stop)
    if [ -f "$dir/data/postmaster.pid" ]; then
      as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    ;;
  *)
    echo "usage: $0 start DIR PORT USER PASSWORD DATABASE | stop DIR" >&2
    exit 2
    ;;
esac
