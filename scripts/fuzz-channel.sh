#!/usr/bin/env bash
# Fuzzes the method codec's decoders for a while (default 60 s; FUZZ_SECONDS overrides).
# A crash leaves its input in build/fuzz/artifacts/channel/ and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
# FUZZ_PREBUILT: the caller has built the fuzz preset already.
if [[ -z "${FUZZ_PREBUILT:-}" ]]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz --target channel_codec_fuzz -j 3
fi
corpus="build/fuzz/corpus/channel"
artifacts="build/fuzz/artifacts/channel"
mkdir -p "$corpus" "$artifacts"
# A few valid messages to start from: a call, a success and an error envelope, nested values.
printf '\x07\x05ready\x00' >"$corpus/call"
printf '\x00\x0c\x02\x07\x01a\x06\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xf0\x3f' >"$corpus/success"
printf '\x01\x07\x01c\x00\x0d\x01\x07\x01k\x09\x01\x00\x01\x00\x00\x00' >"$corpus/error"
printf '\x0c\x02\x0e\x01\x00\x00\x80\x3f\x08\x01\x2a' >"$corpus/float32"
build/fuzz/platform/channel/channel_codec_fuzz -max_total_time="$seconds" -max_len=4096 \
  -artifact_prefix="$artifacts/" "$corpus"
