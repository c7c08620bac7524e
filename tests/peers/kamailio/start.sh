#!/usr/bin/env bash
# Starts a test registrar/proxy for SIP over WebSocket on 127.0.0.1 (plain ws://).
#
#   start.sh <workdir> [port]
#
# Writes its configuration, log (kamailio.log) and pid file (kamailio.pid) into <workdir> and
# prints the WebSocket URL (ws://127.0.0.1:<port>) on stdout once the port accepts connections.
# Without a port a free ephemeral one is chosen. The process is a group leader: stop it with
# stop.sh <workdir> (or kill -TERM -- -<pid>).
#
# Environment:
#   TAVU_KAMAILIO_DIGEST  digest algorithm of the challenges: MD5 (default) or SHA-256
#   TAVU_KAMAILIO_OWNER   a pid; when that process exits, the proxy is stopped too
#   TAVU_KAMAILIO_RTPENGINE  the ng control socket of a media relay (udp:127.0.0.1:<port>, see
#                         ../rtpengine/start.sh): every call's media then goes through it
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../peer_lib.sh"
accounts_json="$here/../sip_accounts.json"
workdir="${1:?usage: start.sh <workdir> [port]}"
want_port="${2:-}"
digest="${TAVU_KAMAILIO_DIGEST:-MD5}"
kamailio_bin="${KAMAILIO:-/usr/sbin/kamailio}"
relay="${TAVU_KAMAILIO_RTPENGINE:-}"
defines=()
if [[ -n "$relay" ]]; then
  [[ "$relay" =~ ^udp:127\.0\.0\.1:[0-9]+$ ]] || { echo "start.sh: not a loopback ng socket: $relay" >&2; exit 2; }
  defines=(-A WITH_RTPENGINE -A "RTPENGINE_SOCK=\"$relay\"")
fi

case "$digest" in MD5|SHA-256) ;; *) echo "start.sh: unknown digest $digest" >&2; exit 2 ;; esac
mkdir -p "$workdir"
workdir="$(cd "$workdir" && pwd)"

# One route that sets $var(pw) to the password of the account $var(user) ("" when unknown).
{
  echo 'route[ACCOUNT] {'
  echo '	$var(pw) = "";'
  jq -r '.accounts[] | "\t if ($var(user) == \"\(.username)\") { $var(pw) = \"\(.password)\"; }"' "$accounts_json"
  echo '}'
} > "$workdir/accounts.cfg"

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

start_on() {
  local port="$1"
  sed -e "s/@PORT@/$port/" -e "s/@DIGEST@/$digest/" "$here/kamailio.cfg" > "$workdir/kamailio.cfg"
  rm -f "$workdir/kamailio.pid"
  setsid "$kamailio_bin" -DD -E "${defines[@]}" -f "$workdir/kamailio.cfg" -P "$workdir/kamailio.pid" \
    -Y "$workdir" -w "$workdir" -m 48 -M 8 </dev/null >>"$workdir/kamailio.log" 2>&1 &
  local launcher=$!
  for _ in $(seq 1 100); do
    if ! kill -0 "$launcher" 2>/dev/null; then return 1; fi
    if [[ -s "$workdir/kamailio.pid" ]] && port_in_use "$port"; then return 0; fi
    sleep 0.1
  done
  kill -TERM -- "-$launcher" 2>/dev/null || true
  return 1
}

started=""
if [[ -n "$want_port" ]]; then
  start_on "$want_port" && started="$want_port"
else
  for _ in 1 2 3 4 5; do
    port=$(( 20000 + RANDOM % 40000 ))
    port_in_use "$port" && continue
    if start_on "$port"; then started="$port"; break; fi
  done
fi
[[ -n "$started" ]] || fail_start "the proxy" "$workdir/kamailio.log"
watch_owner "${TAVU_KAMAILIO_OWNER:-}" "$workdir/kamailio.pid"
echo "ws://127.0.0.1:$started"
