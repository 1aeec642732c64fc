#!/usr/bin/env python3
"""The desktop game as a player's window runs it, beside a reference program in the same run:
each program is started in a fresh 540 x 960 Xvfb screen and data directory, and the script
notes the time from the fork to the program's "First frame drawn" line (exec -> first frame in
a real window), its resident memory a few seconds after start, and the share of one core it
uses left alone on the home page and then in level 19. The reference is the program before a
change (a release build of an earlier tree), or any other program given. Not part of
scripts/test.

    bench/window_figures.py [--game build/release/apps/desktop/lumora] [--reference PATH]
                            [--runs 3] [--idle 20] [--settle 4]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def free_display():
    for n in range(120, 400):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n
    sys.exit("window_figures.py: no free X display number")


def ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def resident_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def one_run(game, extra, idle, settle):
    """(ms from fork to first frame, MB resident after settle, % of a core while idle)."""
    display = free_display()
    server = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "540x960x24", "-nolisten",
                               "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    data = tempfile.mkdtemp(prefix="lumora-window-")
    try:
        # The clock starts once the server answers, so its own start-up is not counted.
        for _ in range(250):
            if subprocess.run(["xdpyinfo", "-display", f":{display}"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                break
            time.sleep(0.02)
        env = dict(os.environ, DISPLAY=f":{display}", SDL_AUDIODRIVER="dummy")
        command = [game, "--data-dir", data, "--seed", "1"] + extra
        started = time.perf_counter()
        child = subprocess.Popen(command, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                 env=env, text=True)
        first = None
        for line in child.stderr:
            if "First frame drawn" in line:
                first = (time.perf_counter() - started) * 1000
                if os.environ.get("SHOW_FIRST_FRAME"):
                    print(line.strip(), file=sys.stderr)
                break
        # The rest of the log is not read; it goes nowhere rather than filling the pipe.
        drain = subprocess.Popen(["cat"], stdin=child.stderr, stdout=subprocess.DEVNULL)
        time.sleep(settle)
        memory = resident_mb(child.pid)
        hz = os.sysconf("SC_CLK_TCK")
        t0, s0 = ticks(child.pid), time.perf_counter()
        time.sleep(idle)
        t1, s1 = ticks(child.pid), time.perf_counter()
        child.terminate()
        child.wait()
        drain.wait()
        return first, memory, 100 * (t1 - t0) / hz / (s1 - s0)
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(data, ignore_errors=True)


def spread(values, unit, digits):
    values = sorted(values)
    f = f"{{:.{digits}f}}"
    return (f"median {f.format(statistics.median(values))} {unit} "
            f"({f.format(values[0])}-{f.format(values[-1])})")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", default=os.path.join(ROOT, "build/release/apps/desktop/lumora"))
    parser.add_argument("--reference")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--idle", type=float, default=20)
    parser.add_argument("--settle", type=float, default=4)
    args = parser.parse_args()
    programs = [("game", args.game)] + ([("reference", args.reference)] if args.reference else [])
    for _, path in programs:
        if not os.access(path, os.X_OK):
            sys.exit(f"window_figures.py: no program at {path}")
    for tool, package in (("Xvfb", "xvfb"), ("xdpyinfo", "x11-utils")):
        if shutil.which(tool) is None:
            sys.exit(f"window_figures.py: {tool} not found (package {package})")
    results = {name: {"home": [], "level": []} for name, _ in programs}
    # The programs take turns, so a change in the machine's load falls on both.
    for _ in range(args.runs):
        for name, path in programs:
            results[name]["home"].append(one_run(path, [], args.idle, args.settle))
            results[name]["level"].append(one_run(path, ["--level", "19"], args.idle,
                                                  args.settle))
    for name, path in programs:
        home, level = results[name]["home"], results[name]["level"]
        print(f"{name} ({path}), {args.runs} runs of each:")
        print(f"  exec -> first frame in the window: "
              f"{spread([r[0] for r in home + level], 'ms', 0)}")
        print(f"  resident memory {args.settle:.0f} s after start, home page: "
              f"{spread([r[1] for r in home], 'MB', 1)}")
        print(f"  idle, home page: {spread([r[2] for r in home], '% of a core', 2)} "
              f"over {args.idle:.0f} s")
        print(f"  idle, level 19: {spread([r[2] for r in level], '% of a core', 2)}")


if __name__ == "__main__":
    main()
