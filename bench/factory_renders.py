#!/usr/bin/env python3
"""Renders every factory pattern with two builds of tonvaro-render and compares.

    bench/factory_renders.py BEFORE/tonvaro-render AFTER/tonvaro-render [--block N] [--bars N] [--cpu C]
                             [--repeat N] [--bound DB] [--only A16,D07]

Each pattern renders as 32-bit float WAV with both programs, one after the
other and pinned to one core (taskset), so that load on the machine hits both
alike (--repeat renders each several times, interleaved, and keeps the
fastest). The real-time factor counts CPU time, from two render lengths so
that start-up cancels out. Prints each pattern's real-time factor before and
after, the slowest and median of each, and whether the renders are
bit-identical; where they are not, whether only the signs of zeros differ, or
else the largest difference relative to the pattern's peak, in dB. Exits 1
when a render differs by more than --bound dB (default: any difference).
"""
import argparse
import math
import os
import re
import resource
import statistics
import struct
import subprocess
import sys
import tempfile

BANKS = "ABCD"
FRAMES = re.compile(r": ([0-9]+) frames")
RATE = 48000


def wav_data(path):
    """The data chunk of a WAV file."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path} is no WAV file")
    at = 12
    while at + 8 <= len(data):
        chunk, size = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        if chunk == b"data":
            return data[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)
    raise ValueError(f"{path} holds no data chunk")


def run(program, code, out, args, bars):
    """The program's CPU time (user and system) for a render of `bars` bars, and its frame count."""
    command = [program, "--format", "32f", "--block", str(args.block), "--bars", str(bars), code, out]
    if args.cpu is not None:
        command = ["taskset", "-c", str(args.cpu)] + command
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    result = subprocess.run(command, capture_output=True, text=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if result.returncode == 2:
        sys.exit(f"{program}: {result.stderr.strip()}")  # bad arguments, not a missing pattern
    if result.returncode != 0:
        return None
    frames = int(FRAMES.search(result.stdout).group(1))
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime), frames


def render(program, code, out, args):
    """The real-time factor of rendering: audio seconds per CPU second, from a
    render of --bars bars and one twice as long, so that start-up, loading and
    the file cancel out and time the process spent waiting for a core does not
    count. The longer render is left in `out`."""
    short = run(program, code, out, args, args.bars)
    if short is None:
        return None
    long = run(program, code, out, args, 2 * args.bars)
    seconds, frames = long[0] - short[0], long[1] - short[1]
    return frames / RATE / seconds if seconds > 0 else math.inf


def floats(data):
    return struct.unpack(f"<{len(data) // 4}f", data)


def difference_db(before, after):
    """The largest sample difference relative to the render's peak, in dB."""
    if len(before) != len(after):
        return math.inf
    peak = max((abs(x) for x in before), default=0.0) or 1.0
    worst = max((abs(a - b) for a, b in zip(before, after)), default=0.0)
    return 20 * math.log10(worst / peak) if worst > 0 else -math.inf


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--block", type=int, default=512)
    parser.add_argument("--bars", type=int, default=4)
    parser.add_argument("--cpu", type=int, default=None, help="core to pin the renders to")
    parser.add_argument("--bound", type=float, default=-math.inf, help="largest allowed difference in dB")
    parser.add_argument("--repeat", type=int, default=1, help="renders per pattern and program; the fastest counts")
    parser.add_argument("--only", default="", help="comma-separated pattern codes, e.g. A15,D06 (default: all)")
    args = parser.parse_args()

    speeds = {"before": [], "after": []}
    worst = -math.inf
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        before_wav, after_wav = os.path.join(folder, "before.wav"), os.path.join(folder, "after.wav")
        for bank in BANKS:
            for number in range(0, 100):
                code = f"{bank}{number:02d}"
                if args.only and code not in args.only.split(","):
                    continue
                before_speed = render(args.before, code, before_wav, args)
                if before_speed is None:
                    break  # the bank's patterns end here
                after_speed = render(args.after, code, after_wav, args)
                if after_speed is None:
                    failures.append(f"{code}: the second program failed")
                    continue
                for _ in range(args.repeat - 1):  # interleaved, so that load on the machine hits both alike
                    before_speed = max(before_speed, render(args.before, code, before_wav, args))
                    after_speed = max(after_speed, render(args.after, code, after_wav, args))
                before_data, after_data = wav_data(before_wav), wav_data(after_wav)
                db = -math.inf if before_data == after_data else difference_db(floats(before_data), floats(after_data))
                worst = max(worst, db)
                if before_data == after_data:
                    verdict = "identical"
                elif db == -math.inf:
                    verdict = "equal values (only signs of zeros differ)"
                else:
                    verdict = f"differs by {db:.1f} dB"
                if db > args.bound:
                    failures.append(f"{code}: {verdict}")
                speeds["before"].append((before_speed, code))
                speeds["after"].append((after_speed, code))
                print(f"{code}  {before_speed:8.1f}x  {after_speed:8.1f}x  {verdict}", flush=True)

    for name, rows in speeds.items():
        if rows:
            slowest = min(rows)
            median = statistics.median(speed for speed, _ in rows)
            print(f"{name}: {len(rows)} patterns, slowest {slowest[1]} {slowest[0]:.1f}x, median {median:.1f}x")
    print("largest difference: " + ("none (equal samples)" if worst == -math.inf else f"{worst:.1f} dB"))
    for failure in failures:
        print("FAIL " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
