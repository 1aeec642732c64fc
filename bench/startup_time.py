#!/usr/bin/env python3
"""The desktop game's start-up as a player meets it: from the moment the program is started
(fork and exec, then the dynamic loader mapping SDL and its libraries, then main) to the moment
its first frame is drawn, offscreen at 540 x 960 in a fresh data directory each time. The
program writes "First frame drawn" to standard error as soon as that frame is drawn; this
script notes the time it reads that line. Prints the median and spread over the runs, and the
program's own figure from main for comparison. Not part of scripts/test.

    bench/startup_time.py [path/to/lumora] [--runs 20] [--cpu 7]
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def one_run(game, cpu):
    data = tempfile.mkdtemp(prefix="lumora-startup-")
    shot = os.path.join(data, "shot.png")
    command = [game, "--screenshot", shot, "--frames", "1", "--seed", "1", "--data-dir", data]
    if cpu is not None:
        command = ["taskset", "-c", str(cpu)] + command
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    try:
        started = time.perf_counter()
        child = subprocess.Popen(command, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                 env=env, text=True)
        from_exec = None
        from_main = None
        for line in child.stderr:
            if "First frame drawn" in line:
                from_exec = (time.perf_counter() - started) * 1000
                found = re.search(r"drawn (\d+) ms after start", line)
                from_main = int(found.group(1)) if found else None
                break
        child.stderr.close()
        child.wait()
        if from_exec is None:
            sys.exit("startup_time.py: the program never said its first frame was drawn")
        return from_exec, from_main
    finally:
        shutil.rmtree(data, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game", nargs="?",
                        default=os.path.join(ROOT, "build/release/apps/desktop/lumora"))
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--cpu", type=int, default=None, help="pin the program to this core")
    args = parser.parse_args()
    if not os.access(args.game, os.X_OK):
        sys.exit(f"startup_time.py: no program at {args.game}")
    one_run(args.game, args.cpu)  # warms the file cache
    runs = [one_run(args.game, args.cpu) for _ in range(args.runs)]
    exec_ms = sorted(r[0] for r in runs)
    main_ms = sorted(r[1] for r in runs if r[1] is not None)
    print(f"first frame after exec: median {statistics.median(exec_ms):.1f} ms, "
          f"{exec_ms[0]:.1f}-{exec_ms[-1]:.1f} ms over {len(exec_ms)} runs")
    if main_ms:
        print(f"first frame after main (the program's own log): median "
              f"{statistics.median(main_ms):.0f} ms, {main_ms[0]}-{main_ms[-1]} ms")


if __name__ == "__main__":
    main()
