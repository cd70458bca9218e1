#!/usr/bin/env bash
# The app's memory while endless system exclusive (about 3 MB/s) pours into
# "VQ-48 Midi In" for 30 s, on a JACK server of the script's own: the
# resident size should stay flat (within a few MB of where the flood began),
# and a note played after it should still sound.
#   bench/app/midi_sysex_memory.sh [BUILD] [SECONDS]   e.g. build/release 30
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-build/release}" seconds="${2:-30}"
app="$root/$build/app/tonvaro" probe="$root/$build/bench/app/tonvaro-midi-probe"
[[ -x "$app" && -x "$probe" ]] || { echo "build the targets tonvaro and tonvaro-midi-probe in $build" >&2; exit 2; }

scratch="$(mktemp -d)"
pids=()
finish() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap finish EXIT

export JACK_DEFAULT_SERVER="tonvaro-sysex-bench-$$" JACK_NO_AUDIO_RESERVATION=1
jackd --no-realtime -d dummy -r 48000 -p 256 >"$scratch/jackd.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done

# A silent pattern of the folder's own (an empty slot is refused).
mkdir -p "$scratch/home/group/Tonvaro"
cp "$root/$build/resources/Init.plist" "$scratch/home/group/Tonvaro/pat000.plist"
TONVARO_HOME="$scratch/home" "$app" --headless --audio jack --pattern U00 --seconds $((seconds + 60)) \
  >"$scratch/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")

rss_kb() { awk '/^VmRSS/ { print $2 }' "/proc/$app_pid/status"; }

"$probe" flood "$seconds" >"$scratch/probe.log" 2>&1 &
probe_pid=$!
pids+=("$probe_pid")
until grep -q flooding "$scratch/probe.log" 2>/dev/null; do
  kill -0 "$probe_pid" 2>/dev/null || { cat "$scratch/probe.log"; exit 1; }
  sleep 0.1
done
first="$(rss_kb)"
echo "flood begins: $first KB resident"
for ((t = 5; t <= seconds; t += 5)); do
  sleep 5
  echo "after $t s: $(rss_kb) KB resident"
done
last="$(rss_kb)"
status=0
wait "$probe_pid" || status=$?
cat "$scratch/probe.log"
echo "growth over the flood: $((last - first)) KB"
exit "$status"
