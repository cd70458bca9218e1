#!/usr/bin/env python3
"""A bank-sample voice of the engine against FluidSynth's, per voice and output sample.

    bench/bank_voice_vs_fluidsynth.py BUILD [--block 64|512] [--cpu C]

Both play the same held notes of the factory bank's looped "Organ" (bank-1
preset 3 of BUILD/resources/Tonvaro.sfx): eight channels (parts) of four notes
each, 48 + p + 7v, at 48 kHz. FluidSynth renders in its fast-render mode with
reverb and chorus off, two lengths, so that the difference of their CPU times
is the cost of the notes alone (start-up and loading cancel out). The engine's
figure is BM_Voices32BankInstrument of BUILD/bench/tonvaro_bench (the same
notes, the engine's fixed cost per block included). Prints both in ns per
voice and output sample and their ratio (engine / FluidSynth).

With --rounds N the two are measured N times, one after the other in each
round, so that load on a shared machine hits both alike; prints every
round's ratio and the medians.
"""
import argparse
import json
import os
import resource
import struct
import subprocess
import sys
import statistics
import tempfile

RATE = 48000
PROGRAM = 3  # bank 1
CHANNELS = 8
NOTES_PER_CHANNEL = 4
VOICES = CHANNELS * NOTES_PER_CHANNEL
TICKS_PER_BEAT = 480  # at the default 120 BPM a beat is half a second


def variable_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def held_notes_midi(seconds):
    """A standard MIDI file: every note held for `seconds`, then released."""
    events = []
    for channel in range(CHANNELS):
        events += [bytes([0xB0 | channel, 0, 1]), bytes([0xB0 | channel, 32, 0]), bytes([0xC0 | channel, PROGRAM])]
        events += [bytes([0x90 | channel, 48 + channel + 7 * v, 100]) for v in range(NOTES_PER_CHANNEL)]
    track = b"".join(variable_length(0) + e for e in events)
    length = int(seconds * 2 * TICKS_PER_BEAT)
    offs = [bytes([0x80 | c, 48 + c + 7 * v, 0]) for c in range(CHANNELS) for v in range(NOTES_PER_CHANNEL)]
    track += variable_length(length) + offs[0] + b"".join(variable_length(0) + e for e in offs[1:])
    track += variable_length(0) + b"\xFF\x2F\x00"
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS_PER_BEAT)
    return header + b"MTrk" + struct.pack(">I", len(track)) + track


def fluidsynth_cpu_seconds(bank, midi, block, cpu, folder):
    out = os.path.join(folder, "fluidsynth.raw")
    command = ["fluidsynth", "-n", "-i", "-q", "-R", "0", "-C", "0", "-r", str(RATE), "-z", str(block),
               "-O", "float", "-T", "raw", "-F", out, bank, midi]
    if cpu is not None:
        command = ["taskset", "-c", str(cpu)] + command
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def fluidsynth_ns_per_voice_sample(bank, block, cpu, runs=5):
    short, long = 2.0, 12.0
    with tempfile.TemporaryDirectory() as folder:
        midis = {}
        for seconds in (short, long):
            midis[seconds] = os.path.join(folder, f"held{seconds}.mid")
            with open(midis[seconds], "wb") as f:
                f.write(held_notes_midi(seconds))
        costs = {short: [], long: []}
        for _ in range(runs):  # interleaved, the fastest of each kept
            for seconds in (short, long):
                costs[seconds].append(fluidsynth_cpu_seconds(bank, midis[seconds], block, cpu, folder))
    extra = min(costs[long]) - min(costs[short])
    return extra / ((long - short) * RATE * VOICES) * 1e9


def engine_ns_per_voice_sample(build, block, cpu):
    command = [os.path.join(build, "bench", "tonvaro_bench"),
               f"--benchmark_filter=BM_Voices32BankInstrument/{block}$", "--benchmark_format=json",
               "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"]
    if cpu is not None:
        command = ["taskset", "-c", str(cpu)] + command
    report = json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)
    for row in report["benchmarks"]:
        if row.get("aggregate_name") == "median":
            if row.get("error_occurred"):
                raise RuntimeError(row.get("error_message", "the engine benchmark failed"))
            return row["voice_sample"] * 1e9
    raise RuntimeError("the engine benchmark gave no median")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", help="a Release build folder with bench/ and resources/")
    parser.add_argument("--block", type=int, default=512)
    parser.add_argument("--cpu", type=int, default=None, help="core to pin both to")
    parser.add_argument("--rounds", type=int, default=1, help="interleaved measurements; the medians count")
    args = parser.parse_args()
    bank = os.path.join(args.build, "resources", "Tonvaro.sfx")
    fluids, engines = [], []
    for _ in range(max(args.rounds, 1)):
        fluids.append(fluidsynth_ns_per_voice_sample(bank, args.block, args.cpu))
        engines.append(engine_ns_per_voice_sample(args.build, args.block, args.cpu))
        if args.rounds > 1:
            print(f"  round: engine {engines[-1]:.2f} ns, FluidSynth {fluids[-1]:.2f} ns; "
                  f"ratio {engines[-1] / fluids[-1]:.2f}")
    fluid, engine = statistics.median(fluids), statistics.median(engines)
    ratios = [e / f for e, f in zip(engines, fluids)]
    print(f"block {args.block}: engine {engine:.2f} ns, FluidSynth {fluid:.2f} ns per voice and output sample; "
          f"ratio {engine / fluid:.2f} (median of round ratios {statistics.median(ratios):.2f})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
