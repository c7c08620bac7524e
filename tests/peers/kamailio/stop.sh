#!/usr/bin/env bash
# Stops the proxy that start.sh started in <workdir> (the whole process group) and waits for it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../peer_lib.sh"
stop_group "${1:?usage: stop.sh <workdir>}/kamailio.pid"
