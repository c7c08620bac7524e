#!/usr/bin/env bash
# Runs a test program on a private X display of its own.
# usage: on_x_display.sh <program> [arguments...]
set -euo pipefail
source "$(dirname "$0")/../../../tests/e2e/xvfb_session.sh"
trap stop_xvfb EXIT
start_xvfb 1280x720
"$@"
