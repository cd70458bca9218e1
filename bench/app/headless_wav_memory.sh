#!/usr/bin/env bash
# Peak memory of headless recordings of two lengths: a recording streams to
# disk, so the peaks should differ by far less than 10 MB while the files
# hold exactly their lengths.
#   bench/app/headless_wav_memory.sh [BUILD] [SHORT_SECONDS] [LONG_SECONDS]   e.g. build/release 10 120
set -euo pipefail
build="${1:-build/release}" short="${2:-10}" long="${3:-120}"
app="$build/app/tonvaro"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

frames_of() {
  python3 - "$1" <<'PY'
import struct, sys
with open(sys.argv[1], "rb") as f:
    data = f.read()
at, rate, frames = 12, 0, 0
while at + 8 <= len(data):
    kind, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
    if kind == b"fmt ":
        channels, rate = struct.unpack("<HI", data[at + 10:at + 16])
        bits = struct.unpack("<H", data[at + 22:at + 24])[0]
    if kind == b"data":
        frames = size // (channels * bits // 8)
    at += 8 + size + (size & 1)
print(rate, frames)
PY
}

peak_kb() {
  grep -o 'Maximum resident set size (kbytes): [0-9]*' "$1" | grep -o '[0-9]*$'
}

for seconds in "$short" "$long"; do
  TONVARO_HOME="$scratch/home-$seconds" /usr/bin/time -v "$app" --headless --audio none --seconds "$seconds" \
    --wav "$scratch/$seconds.wav" >"$scratch/$seconds.log" 2>&1 &
done
wait
for seconds in "$short" "$long"; do
  read -r rate frames < <(frames_of "$scratch/$seconds.wav")
  echo "$seconds s: peak $(peak_kb "$scratch/$seconds.log") KB, $frames frames at $rate Hz ($((seconds * rate)) expected)"
done
echo "difference: $(( $(peak_kb "$scratch/$long.log") - $(peak_kb "$scratch/$short.log") )) KB"
