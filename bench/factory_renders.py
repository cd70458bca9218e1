#!/usr/bin/env python3
"""Renders every factory pattern with two builds of tonvaro-render and compares.

    bench/factory_renders.py BEFORE/tonvaro-render AFTER/tonvaro-render [--block N] [--bars N] [--cpu C]

Each pattern renders as 32-bit float WAV with both programs, one after the
other and pinned to one core (taskset), so that load on the machine hits both
alike. Prints each pattern's real-time factor before and after, the slowest
and median of each, and whether the renders are bit-identical; where they are
not, whether only the signs of zeros differ, or else the largest difference
relative to the pattern's peak, in dB. Exits 1
when a render differs by more than --bound dB (default: any difference).
"""
import argparse
import math
import os
import re
import statistics
import struct
import subprocess
import sys
import tempfile

BANKS = "ABCD"
SPEED = re.compile(r"([0-9.]+)x real time")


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


def render(program, code, out, args):
    command = [program, "--format", "32f", "--block", str(args.block), "--bars", str(args.bars), code, out]
    if args.cpu is not None:
        command = ["taskset", "-c", str(args.cpu)] + command
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode == 2:
        sys.exit(f"{program}: {result.stderr.strip()}")  # bad arguments, not a missing pattern
    if result.returncode != 0:
        return None
    match = SPEED.search(result.stdout)
    return float(match.group(1)) if match else math.nan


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
    args = parser.parse_args()

    speeds = {"before": [], "after": []}
    worst = -math.inf
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        before_wav, after_wav = os.path.join(folder, "before.wav"), os.path.join(folder, "after.wav")
        for bank in BANKS:
            for number in range(1, 100):
                code = f"{bank}{number:02d}"
                before_speed = render(args.before, code, before_wav, args)
                if before_speed is None:
                    break  # the bank's patterns end here
                after_speed = render(args.after, code, after_wav, args)
                if after_speed is None:
                    failures.append(f"{code}: the second program failed")
                    continue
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
