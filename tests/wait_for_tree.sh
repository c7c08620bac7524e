#!/usr/bin/env bash
# Waits until the rest of the tree has been built, for the tests that need it: TAVU_TREE_BUILT
# names a file that the building run writes when the build ends, "built" or "failed". Without it
# the tree is taken as built.
set -euo pipefail
stamp="${TAVU_TREE_BUILT:-}"
[[ -n "$stamp" ]] || exit 0
until [[ -s "$stamp" ]]; do sleep 1; done
[[ "$(cat "$stamp")" == built ]] || { echo "the tree did not build"; exit 1; }
