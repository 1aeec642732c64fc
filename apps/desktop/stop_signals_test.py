#!/usr/bin/env python3
"""Each signal that asks the game to end (TERM, INT, HUP, QUIT) saves the level in play, in every
way the game runs: the desktop game with a window (SDL's offscreen video), a --screenshot run,
and the driver, both waiting for a command and in the middle of one. A standard stream whose
reader went away (a pipe closed at its far end) costs only what was written there: the game
plays on and the stop still saves.

Usage: stop_signals_test.py LUMORA LUMORA_CLI WORK_DIR
"""
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import time

SIGNALS = [signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT]


def saved_level(data):
    with sqlite3.connect(os.path.join(data, "prefs.db")) as db:
        db.text_factory = bytes
        rows = dict(db.execute("SELECT key, value FROM prefs"))
    return {k.decode(): v for k, v in rows.items()}


def wait_for_log(data, text, timeout=20):
    path = os.path.join(data, "lumora.log")
    deadline = time.time() + timeout
    while time.time() < deadline:
        if os.path.exists(path) and text in open(path, errors="replace").read():
            return True
        time.sleep(0.02)
    return False


def stop(process, sig, expected_code):
    """Sends `sig` and waits for the program to end with `expected_code`; a problem or None."""
    process.send_signal(sig)
    try:
        code = process.wait(timeout=60)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return "still running 60 s after the signal"
    if code != expected_code:
        return f"exit code {code}, expected {expected_code}"
    return None


def desktop(lumora, data, sig, screenshot, stderr_gone=False):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    args = [lumora, "--data-dir", data, "--level", "2", "--seed", "3", "--frames", "100000"]
    if screenshot:
        args += ["--screenshot", os.path.join(data, "shot.png")]
    game = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE if stderr_gone else subprocess.DEVNULL)
    if stderr_gone:
        game.stderr.close()
    # The level is on the board once its tiles are counted; let its clock run a little.
    if not wait_for_log(data, "Tile types:"):
        game.kill()
        return "the level never started"
    time.sleep(0.5)
    # A stopped screenshot run has no picture of the frame it was asked for.
    return stop(game, sig, 1 if screenshot else 0)


def driver(cli, data, sig, mid_command, output_gone=False):
    run = subprocess.Popen([cli, "--data-dir", data, "--seed", "3"], stdin=subprocess.PIPE,
                           stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE if output_gone else subprocess.DEVNULL, text=True)
    for command in ["pref-set ShowTUT int 1", "call ButtonHomePlayClick",
                    "call ButtonNextClick", "wait 1"]:
        run.stdin.write(command + "\n")
        run.stdin.flush()
        if '"ok":true' not in run.stdout.readline():
            run.kill()
            return f"{command} failed"
    if output_gone:
        # Both readers leave; the answers to these commands and the stop's log line have
        # nowhere to go.
        run.stdout.close()
        run.stderr.close()
        for command in ["wait 1", "state", "wait 1"]:
            run.stdin.write(command + "\n")
            run.stdin.flush()
        time.sleep(0.3)
        if run.poll() is not None:
            return f"ended with {run.returncode} once its output was gone"
    if mid_command:
        run.stdin.write("frames 3000\n")
        run.stdin.flush()
        time.sleep(0.05)
    return stop(run, sig, 0)


def main():
    lumora, cli, work = sys.argv[1:4]
    failures = []
    modes = [("window", lambda d, s: desktop(lumora, d, s, False)),
             ("screenshot", lambda d, s: desktop(lumora, d, s, True)),
             ("driver waiting", lambda d, s: driver(cli, d, s, False)),
             ("driver mid-command", lambda d, s: driver(cli, d, s, True)),
             ("window, no stderr", lambda d, s: desktop(lumora, d, s, False, stderr_gone=True)),
             ("driver, no output", lambda d, s: driver(cli, d, s, False, output_gone=True))]
    for name, run in modes:
        for sig in SIGNALS if "no " not in name else [signal.SIGTERM, signal.SIGINT]:
            data = os.path.join(work, f"{name.replace(' ', '-').replace(',', '')}-{sig.name}")
            shutil.rmtree(data, ignore_errors=True)
            os.makedirs(data)
            problem = run(data, sig)
            if problem is None:
                kept = saved_level(data)
                level = kept.get("curLevel")
                board = kept.get("matrix", b"")
                elapsed = kept.get("curTime") or 0
                tiles = [c for c in board.decode().split(",") if c not in ("", "-1")]
                if level != 1 or not tiles or not elapsed > 0:
                    problem = f"store holds level {level}, time {elapsed}, board {board[:40]!r}"
            print(f"{name:18} {sig.name:8} {'ok' if problem is None else problem}")
            if problem is not None:
                failures.append(f"{name} {sig.name}")
    if failures:
        print("level not saved on: " + ", ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
