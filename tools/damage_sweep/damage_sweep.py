#!/usr/bin/env python3
"""Damaged copies of player bundles, each run through the player.

usage: damage_sweep.py [--jobs N] [--work DIR] PLAYER BUNDLE...

For every bundle, the files of its Data folder are damaged one way at a time: cut short at ten
points spread over the files, the four header words of its scene and settings files flipped, three
count-like words (a small number where a count would be) of each of them made huge, and pairs of
files swapped. Each copy runs a few player frames. A run ends cleanly when the player exits with 0
or 1 and prints no sanitizer report; a crash, a sanitizer report or a run past the time limit is a
fault, and the sweep fails listing each with the tail of its output.
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

TRUNCATIONS = 10
COUNT_WORDS = 3
# The files whose damage reaches the most readers: the first scene and the settings managers.
HEADER_FILES = ("level0", "globalgamemanagers")
SWAPS = (
    ("level0", "globalgamemanagers"),
    ("level0", "sharedassets0.assets"),
    ("globalgamemanagers", "globalgamemanagers.assets"),
    ("sharedassets0.assets", "tovra default resources"),
)
RUN_LIMIT = 30
REPORTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error", "ThreadSanitizer")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def cases(bundle):
    """(name, damage) pairs; damage takes the copy's Data folder."""
    data = os.path.join(bundle, "Data")
    files = sorted(f for f in os.listdir(data) if os.path.isfile(os.path.join(data, f)))
    found = []
    per_file = -(-TRUNCATIONS // len(files))
    points = [(f, k) for k in range(per_file) for f in files][:TRUNCATIONS]
    for name, k in points:
        size = os.path.getsize(os.path.join(data, name))
        cut = size * (k + 1) // (per_file + 1)
        found.append((f"{name} cut at {cut}", lambda d, name=name, cut=cut: write(os.path.join(d, name), read(os.path.join(d, name))[:cut])))
    for name in HEADER_FILES:
        if name not in files:
            continue
        original = read(os.path.join(data, name))
        for word in range(4):
            at = 4 * word
            damaged = bytearray(original)
            damaged[at:at + 4] = bytes(b ^ 0xFF for b in original[at:at + 4])
            found.append((f"{name} header word {word} flipped", lambda d, name=name, damaged=bytes(damaged): write(os.path.join(d, name), damaged)))
        # Past the header: little-endian words holding 1 to 64, spread over the file.
        positions = [i for i in range(20, len(original) - 3, 4) if 1 <= struct.unpack_from("<I", original, i)[0] <= 64]
        for n in range(COUNT_WORDS):
            if not positions:
                break
            at = positions[len(positions) * (2 * n + 1) // (2 * COUNT_WORDS)]
            damaged = bytearray(original)
            struct.pack_into("<I", damaged, at, 0x7FFFFFFF)
            found.append((f"{name} word at {at} made huge", lambda d, name=name, damaged=bytes(damaged): write(os.path.join(d, name), damaged)))
    for a, b in SWAPS:
        if a in files and b in files:
            def swap(d, a=a, b=b):
                pa, pb, pt = os.path.join(d, a), os.path.join(d, b), os.path.join(d, a + ".swap")
                os.rename(pa, pt)
                os.rename(pb, pa)
                os.rename(pt, pb)
            found.append((f"{a} and {b} swapped", swap))
    return found


def run(player, work, index, bundle, name, damage):
    copy = os.path.join(work, f"case{index}")
    shutil.rmtree(copy, ignore_errors=True)
    shutil.copytree(bundle, copy)
    damage(os.path.join(copy, "Data"))
    label = f"{os.path.basename(bundle)}: {name}"
    try:
        result = subprocess.run([player, "--frames", "3", copy], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=RUN_LIMIT)
        output = result.stdout.decode("utf-8", "replace")
        if result.returncode not in (0, 1):
            fault = f"exit {result.returncode}"
        else:
            fault = next((f"reported '{r}'" for r in REPORTS if r in output), None)
    except subprocess.TimeoutExpired as expired:
        output = (expired.stdout or b"").decode("utf-8", "replace")
        fault = f"still running after {RUN_LIMIT} s"
    shutil.rmtree(copy, ignore_errors=True)
    return label, fault, output


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1))
    parser.add_argument("--work", default=None)
    parser.add_argument("player")
    parser.add_argument("bundles", nargs="+")
    args = parser.parse_args()
    work = args.work or tempfile.mkdtemp(prefix="damage-sweep-")
    os.makedirs(work, exist_ok=True)
    todo = [(bundle, name, damage) for bundle in args.bundles for name, damage in cases(bundle)]
    started = time.monotonic()
    with ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(lambda item: run(args.player, work, item[0], *item[1]), enumerate(todo)))
    faults = [(label, fault, output) for label, fault, output in results if fault is not None]
    for label, fault, output in faults:
        tail = "\n".join(line for line in output.splitlines() if line.strip())[-2000:]
        print(f"damage_sweep: {label}: {fault}\n{tail}\n")
    elapsed = time.monotonic() - started
    print(f"damage_sweep: {len(results)} damaged copies of {len(args.bundles)} bundles, "
          f"{len(results) - len(faults)} ended cleanly, {len(faults)} faults, in {elapsed:.0f} s")
    if args.work is None:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
