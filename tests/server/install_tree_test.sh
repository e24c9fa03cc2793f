#!/usr/bin/env bash
# The installed study server: the build tree installed into a temporary prefix,
# the server started from there with the installed configuration finds its page
# beside its bin folder, answers /healthz and a study's open link, and logs the
# link's request without its token.
# Usage: install_tree_test.sh BUILD_DIR
set -euo pipefail
prefix=$(mktemp -d)
pid=""
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT
fail() {
  echo "install_tree_test: $*" >&2
  [ ! -f "$prefix/stderr" ] || cat "$prefix/stderr" >&2
  exit 1
}

cmake --install "$1" --prefix "$prefix" >/dev/null
server=$prefix/bin/vizora-server
page=$prefix/share/vizora-server/page
[ -f "$prefix/lib/systemd/system/vizora-server.service" ] || fail "the systemd unit is not installed"
# A tree whose page is not built installs none; a stand-in shows where the server looks.
if [ ! -f "$page/study.html" ]; then
  mkdir -p "$page"
  echo '<!DOCTYPE html><title>The installed page</title>' >"$page/study.html"
fi

export VIZORA_SERVER_HOME=$prefix/data
token=$("$server" study create Installed | sed -n 2p)
token=${token##*/}
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
address=http://127.0.0.1:$port
"$server" --config "$prefix/etc/vizora-server/vizora-server.conf" --listen "127.0.0.1:$port" \
  >/dev/null 2>"$prefix/stderr" &
pid=$!
for _ in $(seq 100); do
  curl -sf -m 5 "$address/healthz" >/dev/null && break
  kill -0 "$pid" 2>/dev/null || fail "the installed server stopped"
  sleep 0.1
done
[ "$(curl -sf -m 5 "$address/healthz")" = ok ] || fail "/healthz does not answer ok"
curl -sf -m 5 "$address/s/$token" | cmp -s - "$page/study.html" || fail "/s/TOKEN does not give the installed page"

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "the server stopped with status $status on SIGTERM"
grep -q '"route":"/s/:token"' "$prefix/stderr" || fail "the study link's request is not logged"
! grep -q "$token" "$prefix/stderr" || fail "the log names the link's token"
