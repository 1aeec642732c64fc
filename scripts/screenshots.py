#!/usr/bin/env python3
"""Takes the README's screenshots by playing the real game offscreen.

    scripts/screenshots.py LUMORA LUMORA_CLI OUT_DIR          # the shots into OUT_DIR
    scripts/screenshots.py LUMORA LUMORA_CLI OUT_DIR --docs   # and copies them to docs/screenshots

The headless driver plays the same seed first to find a joinable pair (the hint) and a pair of
equal tiles no line of at most two turns joins; the desktop game then walks its keyboard cursor
there (--keys) and writes the frame. The game-over and level-complete panels are opened once the
first ads have loaded (--settle), so they show their native ad, and are taken from a real window
under Xvfb when xvfb-run is there (offscreen otherwise). CTest runs this into the build tree and
checks each picture; run it with --docs to refresh the README's copies.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
from collections import deque

SEED = 4
WINDOW = "540x960"
# Tiles pop in for a fifth of a second and take no taps meanwhile; the keys wait that out.
SETTLE = ["Wait"] * 30


class Driver:
    """The headless game on the same seed, fed the same keys the desktop run will get."""

    def __init__(self, cli, data_dir):
        self.process = subprocess.Popen([cli, "--data-dir", data_dir, "--seed", str(SEED)],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True)
        self.send("pref-set ShowTUT int 1")
        self.send("call ButtonHomePlayClick")

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        return json.loads(self.process.stdout.readline())

    def keys(self, keys):
        for key in keys:
            self.send("key " + key)

    def state(self):
        return self.send("state")

    def close(self):
        self.send("quit")
        self.process.wait()


def joinable(board, a, b):
    """Whether a line of at most three straight segments through empty cells joins a and b."""
    rows, cols = len(board), len(board[0])
    steps = [(0, 1), (1, 0), (0, -1), (-1, 0)]
    best = {}
    queue = deque()
    for d in range(4):
        queue.append((a[0], a[1], d, 0))
    while queue:
        r, c, d, turns = queue.popleft()
        nr, nc = r + steps[d][0], c + steps[d][1]
        if not (0 <= nr < rows and 0 <= nc < cols):
            continue
        if [nr, nc] == list(b):
            return True
        if board[nr][nc] != -1:
            continue
        for nd in range(4):
            t = turns + (nd != d)
            if t > 2 or best.get((nr, nc, nd), 9) <= t:
                continue
            best[(nr, nc, nd)] = t
            (queue.appendleft if nd == d else queue.append)((nr, nc, nd, t))
    return False


def wrong_pair(board):
    cells = [(r, c) for r in range(len(board)) for c in range(len(board[0])) if board[r][c] != -1]
    for i, a in enumerate(cells):
        for b in cells[i + 1:]:
            if board[a[0]][a[1]] == board[b[0]][b[1]] and not joinable(board, a, b):
                return [list(a), list(b)]
    raise SystemExit("screenshots: this seed's first board has no unjoinable equal pair")


def walk(frm, to):
    """Arrow keys from cell frm to cell to."""
    keys = ["Down" if to[0] > frm[0] else "Up"] * abs(to[0] - frm[0])
    keys += ["Right" if to[1] > frm[1] else "Left"] * abs(to[1] - frm[1])
    return keys


def press_pair(pair, cursor=None):
    """Keys that press both cells of pair; the first arrow shows the cursor at (1, 1)."""
    keys = [] if cursor else ["Down"]
    start = cursor or [1, 1]
    return keys + walk(start, pair[0]) + ["Enter"] + walk(pair[0], pair[1]) + ["Enter"]


def joinable_pairs(board):
    cells = [(r, c) for r in range(len(board)) for c in range(len(board[0])) if board[r][c] != -1]
    return [[list(a), list(b)] for i, a in enumerate(cells) for b in cells[i + 1:]
            if board[a[0]][a[1]] == board[b[0]][b[1]] and joinable(board, a, b)]


def first_joinable(board):
    pairs = joinable_pairs(board)
    return pairs[0] if pairs else None


def longest_joinable(board):
    """The joinable pair farthest apart, whose lightning shows best."""
    return max(joinable_pairs(board),
               key=lambda p: abs(p[0][0] - p[1][0]) + abs(p[0][1] - p[1][1]))


def clearing_keys(driver):
    """Keys that clear the first board pair by pair, tried out on the driver as they grow."""
    keys = list(SETTLE)
    driver.keys(SETTLE)
    cursor = None
    for _ in range(200):
        state = driver.state()
        if state["numItem"] == 0:
            return keys
        pair = first_joinable(state["board"])
        if pair is None:
            step = ["Wait"] * 60  # the board shuffles itself
        else:
            step = press_pair(pair, cursor) + ["Wait"] * 40
            cursor = pair[1]
        driver.keys(step)
        keys += step
    raise SystemExit("screenshots: the first board did not clear")


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    game, cli, out_dir = sys.argv[1:4]
    to_docs = "--docs" in sys.argv[4:]
    os.makedirs(out_dir, exist_ok=True)
    work = tempfile.mkdtemp(prefix="lumora-shots-")
    try:
        driver = Driver(cli, os.path.join(work, "driver"))
        driver.keys(SETTLE)
        board = driver.state()["board"]
        driver.close()
        far = longest_joinable(board)
        bad = wrong_pair(board)
        hinted_keys = SETTLE + ["H"]
        lightning_keys = SETTLE + press_pair(far)
        shake_keys = SETTLE + press_pair(bad)
        driver = Driver(cli, os.path.join(work, "driver-clear"))
        clear_keys = clearing_keys(driver)
        driver.close()
        shots = {
            # name: (extra options, keys, frames)
            "level": ([], [], 60),
            "hint": ([], hinted_keys, len(hinted_keys) + 20),
            "selected": ([], SETTLE + ["Down", "Right", "Enter"], len(SETTLE) + 14),
            "lightning": ([], lightning_keys, len(lightning_keys) + 2),
            "wrong-pair": ([], shake_keys, len(shake_keys) + 2),
            "tutorial": (["--call", "ButtonTutClick"], [], 60),
            "pause": (["--call", "ButtonPauseClick"], [], 60),
            # The first level's minute runs out.
            "revive": ([], [], 62 * 60),
            # Opened once the first ads are in, so the panels show their native ad.
            "game-over": (["--settle", "--call", "ButtonNoRevive"], [], 60),
            "level-complete": (["--settle"], clear_keys, len(clear_keys) + 60),
        }
        in_window = {"game-over", "level-complete"}
        xvfb = shutil.which("xvfb-run")
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        for name, (options, keys, frames) in shots.items():
            path = os.path.join(out_dir, name + ".png")
            if name in in_window and xvfb:
                # The window's own frame, captured as the share button takes it.
                command = [xvfb, "-a", "-s", "-screen 0 1080x1200x24", game, "--capture", path]
            else:
                command = [game, "--screenshot", path]
            command += ["--frames", str(frames), "--window", WINDOW, "--level", "1",
                        "--seed", str(SEED), "--data-dir", os.path.join(work, name)] + options
            if keys:
                command += ["--keys", ",".join(keys)]
            subprocess.run(command, env=env, check=True, capture_output=True)
            if not os.path.exists(path):
                raise SystemExit("screenshots: no picture for " + name)
            print(path)
        if to_docs:
            docs = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs", "screenshots")
            for name in shots:
                shutil.copy(os.path.join(out_dir, name + ".png"), docs)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
