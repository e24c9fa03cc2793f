# A PostgreSQL server for the tests and benchmarks of the study server: a cluster made
# in a temporary folder, listening only on a socket there, run as the user
# postgres when run as root (PostgreSQL refuses to run as root), and stopped
# and removed when the shell that started it ends, however it ends. Its URL goes
# to the tests in VIZORA_TEST_POSTGRES_URL; where Debian's postgresql is not
# installed the tests skip, saying so.

start_test_postgres() {
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  if [ -z "$bin" ]; then
    echo "no PostgreSQL server installed: the study server's tests and benchmarks on it are skipped" >&2
    return 0
  fi
  TEST_POSTGRES_DIR=$(mktemp -d /tmp/vizora-postgres.XXXXXX)
  TEST_POSTGRES_BIN=$bin
  TEST_POSTGRES_AS=()
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$TEST_POSTGRES_DIR"
    TEST_POSTGRES_AS=(runuser -u postgres --)
  fi
  trap stop_test_postgres EXIT
  trap "exit 130" INT TERM
  "${TEST_POSTGRES_AS[@]}" "$bin/initdb" -D "$TEST_POSTGRES_DIR/data" -U postgres --auth=trust -E UTF8 \
    --no-locale >"$TEST_POSTGRES_DIR/initdb.log" 2>&1
  "${TEST_POSTGRES_AS[@]}" "$bin/pg_ctl" -D "$TEST_POSTGRES_DIR/data" -l "$TEST_POSTGRES_DIR/server.log" -w \
    -o "-c listen_addresses= -k $TEST_POSTGRES_DIR -c max_connections=1000 -c shared_buffers=32MB" start >/dev/null
  export VIZORA_TEST_POSTGRES_URL="postgresql:///postgres?host=$TEST_POSTGRES_DIR&user=postgres"
}

stop_test_postgres() {
  [ -n "${TEST_POSTGRES_DIR:-}" ] || return 0
  "${TEST_POSTGRES_AS[@]}" "$TEST_POSTGRES_BIN/pg_ctl" -D "$TEST_POSTGRES_DIR/data" -m immediate -w stop \
    >/dev/null 2>&1 || true
  rm -rf "$TEST_POSTGRES_DIR"
}
