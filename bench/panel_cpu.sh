#!/usr/bin/env bash
# How much of a core the front panels take, stopped and playing: the app's
# window and jalv.gtk3 showing TonvaroAU2's panel, each on a virtual display
# of its own (Xvfb) with a JACK server of its own on the dummy backend. Each
# figure is the process's CPU time (all its threads, then its main thread
# alone) over the measuring window, as a share of one core. Playing means a factory pattern (A01)
# running: in jalv.gtk3 it is copied to user slot 5 and chosen by program
# change, then PLAY is clicked in the panel; the app plays the pattern it
# opens with. Hydrogen's window is measured beside them when it is installed.
# Screenshots of each state are kept in OUT_FOLDER for a person to look at.
#
#   bench/panel_cpu.sh [BUILD_FOLDER] [SECONDS] [OUT_FOLDER]
#     (defaults: build/release, 30, a temporary folder that is printed)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
seconds="${2:-30}"
for tool in Xvfb jackd jack_lsp jalv.gtk3 xdotool xwd xwdtopnm pnmtopng; do
  command -v "$tool" >/dev/null || { echo "panel_cpu: $tool is not installed"; exit 1; }
done
cmake --build "$build" -j 8 --target tonvaro TonvaroAU2 TonvaroAU2_description TonvaroAU2_resources \
  tonvaro-jack-probe >/dev/null

scratch="$(mktemp -d)"
out="${3:-$scratch/shots}"
mkdir -p "$out"
server="tonvaro-cpu-$$"
pids=()
# stop PID: ends a process it started; jalv.gtk3's JACK client may hang in
# closing on this server, so it is killed after a few seconds.
stop() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
cleanup() {
  local pid
  for pid in "${pids[@]}"; do stop "$pid"; done
  [[ "$out" == "$scratch"/* ]] || rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
lv2_path="$scratch/prefix/lib/lv2"
export TONVARO_HOME="$scratch/home"
export JACK_DEFAULT_SERVER="$server"
probe="$build/tools/jackprobe/tonvaro-jack-probe"
TONVARO_RESOURCES="$lv2_path/TonvaroAU2.lv2/resources" "$probe" copy-pattern A01 5

exec 4>"$scratch/display"
Xvfb -displayfd 4 -screen 0 1600x1200x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
exec 4>&-
for _ in $(seq 50); do [[ -s "$scratch/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$scratch/display")"

jackd --no-realtime -n "$server" -d dummy -r 48000 -p 512 >"$scratch/jackd.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do jack_lsp >/dev/null 2>&1 && break; sleep 0.2; done

# cpu_share PID: the share of one core PID used over $seconds seconds, all
# threads and then the main thread alone (the one that draws the panel;
# the rest is mostly the audio the instrument renders).
cpu_share() {
  local hz before after main_before main_after
  hz="$(getconf CLK_TCK)"
  before="$(awk '{print $14 + $15}' "/proc/$1/stat")"
  main_before="$(awk '{print $14 + $15}' "/proc/$1/task/$1/stat")"
  sleep "$seconds"
  after="$(awk '{print $14 + $15}' "/proc/$1/stat")"
  main_after="$(awk '{print $14 + $15}' "/proc/$1/task/$1/stat")"
  awk -v d="$((after - before))" -v m="$((main_after - main_before))" -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "%5.1f %% (main thread %4.1f %%)", 100 * d / hz / s, 100 * m / hz / s }'
}

# wait_window NAME: the id of the first visible window of that name.
wait_window() {
  local id=""
  for _ in $(seq 150); do
    id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)" && [[ -n "$id" ]] && break
    sleep 0.2
  done
  echo "$id"
}

shot() { xwd -silent -id "$1" | xwdtopnm 2>/dev/null | pnmtopng >"$out/$2.png"; }

# measure LABEL PID WINDOW: prints the share and keeps a screenshot.
measure() {
  local share
  share="$(cpu_share "$2")"
  shot "$3" "$1"
  printf 'panel_cpu: %-26s %s of a core over %s s\n' "$1" "$share" "$seconds"
}

load() { awk '{print $1}' /proc/loadavg; }
echo "panel_cpu: machine load average $(load) on $(nproc) cores"

# The app's window: JACK audio, the pattern it opens with.
"$build/app/tonvaro" --audio jack >"$scratch/app.log" 2>&1 &
app=$!
pids+=($app)
window="$(wait_window '^Tonvaro$')"
if [[ -z "$window" ]]; then
  echo "panel_cpu: the app showed no window"; sed 's/^/    app: /' "$scratch/app.log"; exit 1
fi
sleep 3
measure "app stopped" "$app" "$window"
read -r play_x play_y <<<"${TONVARO_APP_PLAY_AT:-169 386}"
xdotool mousemove --window "$window" "$play_x" "$play_y" click 1
sleep 2
measure "app playing" "$app" "$window"
stop "$app"

# The plug-in's panel in jalv.gtk3 at its first size (1024 x 716 pixels).
client=tonvaro_cpu
LV2_PATH="$lv2_path" jalv.gtk3 --no-menu --jack-name "$client" urn:tonvaro:plugin:TonvaroAU2 \
  >"$scratch/jalv.log" 2>&1 &
jalv=$!
pids+=($jalv)
window="$(wait_window '^TonvaroAU2$')"
if [[ -z "$window" ]]; then
  echo "panel_cpu: jalv.gtk3 showed no window"; sed 's/^/    jalv.gtk3: /' "$scratch/jalv.log"; exit 1
fi
for _ in $(seq 100); do jack_lsp 2>/dev/null | grep -q "^$client:events_in$" && break; sleep 0.2; done
sleep 3
measure "jalv.gtk3 panel stopped" "$jalv" "$window"
"$probe" program "$client:events_in" "$client:out1_left" "$client:midi_out_1" 5 >/dev/null
xdotool mousemove --window "$window" 161 354 click 1
sleep 2
measure "jalv.gtk3 panel playing" "$jalv" "$window"
stop "$jalv"

if command -v hydrogen >/dev/null; then
  hydrogen --driver jack >"$scratch/hydrogen.log" 2>&1 &
  h2=$!
  pids+=($h2)
  window="$(wait_window 'Hydrogen')"
  sleep 5
  [[ -n "$window" ]] && measure "Hydrogen stopped" "$h2" "$window"
else
  echo "panel_cpu: Hydrogen is not installed: no comparison with its window"
fi
echo "panel_cpu: machine load average $(load); screenshots in $out"
