#!/usr/bin/env python3
"""The soak bot's own path rule, which it holds the game to, checked on boards with known answers
and against a plain search over every pair of turning cells; and the home page's Continue rule
it holds the game to."""

import importlib.machinery
import importlib.util
import os
import random
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
_loader = importlib.machinery.SourceFileLoader("soak", os.path.join(HERE, "soak"))
_spec = importlib.util.spec_from_loader("soak", _loader)
soak = importlib.util.module_from_spec(_spec)
_loader.exec_module(soak)


def board_with(rows, cols, tiles):
    board = [[-1] * cols for _ in range(rows)]
    for (r, c), t in tiles.items():
        board[r][c] = t
    return board


def clear_line(board, a, b):
    """Whether a and b share a row or a column and every cell strictly between them is empty."""
    if a[0] == b[0]:
        lo, hi = sorted((a[1], b[1]))
        return all(board[a[0]][c] == -1 for c in range(lo + 1, hi))
    if a[1] == b[1]:
        lo, hi = sorted((a[0], b[0]))
        return all(board[r][a[1]] == -1 for r in range(lo + 1, hi))
    return False


def joinable_by_corners(board, a, b):
    """Every path of at most three segments is a, up to two empty turning cells, b."""
    rows, cols = len(board), len(board[0])
    if clear_line(board, a, b):
        return True
    cells = [(r, c) for r in range(rows) for c in range(cols) if board[r][c] == -1]
    for t in cells:
        if clear_line(board, a, t) and clear_line(board, t, b):
            return True
    for t in cells:
        if not clear_line(board, a, t):
            continue
        for u in cells:
            if u != t and clear_line(board, t, u) and clear_line(board, u, b):
                return True
    return False


class PathRuleTest(unittest.TestCase):
    def test_known_boards(self):
        cases = [
            ("side by side", 4, 5, {(1, 1): 3, (1, 2): 3}, (1, 1), (1, 2), True),
            ("a row of empty cells between", 4, 7, {(1, 1): 3, (1, 5): 3}, (1, 1), (1, 5), True),
            ("one turn", 6, 6, {(2, 2): 1, (4, 4): 1}, (2, 2), (4, 4), True),
            ("two turns through the top ring", 4, 8,
             {(1, 1): 5, (1, 2): 3, (1, 3): 6, (1, 4): 7, (1, 5): 3}, (1, 2), (1, 5), True),
            ("down the left ring column", 6, 4,
             {(1, 1): 2, (2, 1): 8, (3, 1): 9, (4, 1): 2, (2, 2): 4, (3, 2): 4},
             (1, 1), (4, 1), True),
            ("walled in", 5, 5,
             {(2, 2): 1, (1, 2): 7, (3, 2): 7, (2, 1): 8, (2, 3): 8, (1, 1): 9}, (2, 2), (1, 1),
             False),
            # Every way out of (2, 2) is one step right to (2, 3) and up column 3; from there
            # (4, 4) needs a fourth segment.
            ("needs three turns", 7, 7,
             {(2, 2): 1, (1, 2): 9, (2, 1): 9, (3, 2): 8, (2, 4): 8, (3, 3): 7, (4, 4): 1,
              (4, 2): 7, (4, 5): 6, (5, 4): 6, (3, 4): 5, (5, 3): 5, (1, 4): 4, (1, 5): 4},
             (2, 2), (4, 4), False),
        ]
        for name, rows, cols, tiles, a, b, expected in cases:
            with self.subTest(name):
                board = board_with(rows, cols, tiles)
                self.assertEqual(joinable_by_corners(board, a, b), expected, "the case itself")
                self.assertEqual(soak.joinable(board, a, b), expected)
                self.assertEqual(soak.joinable(board, b, a), expected)

    def test_agrees_with_a_search_over_turning_cells(self):
        rng = random.Random(7)
        for trial in range(300):
            rows, cols = rng.randint(4, 9), rng.randint(4, 9)
            inner = [(r, c) for r in range(1, rows - 1) for c in range(1, cols - 1)]
            full = rng.sample(inner, rng.randint(2, len(inner)))
            board = board_with(rows, cols, {cell: 0 for cell in full})
            a, b = rng.sample(full, 2)
            with self.subTest(trial=trial, board=board, a=a, b=b):
                self.assertEqual(soak.joinable(board, a, b), joinable_by_corners(board, a, b))


class FakeDriver:
    """Answers the two read-only commands the home-page checks send."""

    def __init__(self, first_visit, level, matrix, buttons):
        self.first_home_visit = first_visit
        self.answers = {
            "prefs": {"ok": True, "prefs": {"curLevel": level, "matrix": matrix,
                                            "nrow": 3, "ncoll": 3}},
            "buttons": {"ok": True, "buttons": [{"name": n} for n in buttons]},
        }

    def must(self, line):
        return self.answers[line]


class ContinueRuleTest(unittest.TestCase):
    """The game shows Continue on every home visit of a run after the first; on the first, only
    when the store holds something to continue."""

    def test_continue_on_the_home_page(self):
        board = ",".join(["-1"] * 4 + ["0"] + ["-1"] * 4)
        cases = [
            # first visit, stored level, stored board, Continue shown, a fault
            ("first visit, nothing saved, hidden", True, 0, "", False, False),
            ("first visit, nothing saved, shown", True, 0, "", True, True),
            ("first visit, a level above the first, shown", True, 3, "", True, False),
            ("first visit, a board, hidden", True, 0, board, False, True),
            ("later visit, nothing saved, shown", False, 0, "", True, False),
            ("later visit, nothing saved, hidden", False, 0, "", False, True),
            ("later visit, a board, shown", False, 0, board, True, False),
        ]
        with tempfile.TemporaryDirectory() as work:
            for name, first, level, matrix, shown, fault in cases:
                with self.subTest(name):
                    bot = soak.Bot("lumora-cli", 1, 1, work)
                    buttons = ["ButtonHomePlayClick"] + (["ButtonHomeContinueClick"] if shown
                                                          else [])
                    bot.driver = FakeDriver(first, level, matrix, buttons)
                    home = {"page": "home", "popup": None}
                    if fault:
                        with self.assertRaises(soak.Fault):
                            bot.check_continue_offered(home)
                    else:
                        bot.check_continue_offered(home)

    def test_continuing_with_nothing_saved(self):
        dealt = {"level": 0, "board": [[-1, -1], [-1, -1]]}
        with tempfile.TemporaryDirectory() as work:
            bot = soak.Bot("lumora-cli", 1, 1, work)
            bot.saved = None
            # Later visits offer Continue anyway: it deals the stored level.
            bot.check_continued(dealt, (0, None), first_visit=False)
            with self.assertRaises(soak.Fault):
                bot.check_continued(dealt, (0, None), first_visit=True)
            with self.assertRaises(soak.Fault):
                bot.check_continued(dealt, (2, None), first_visit=False)


class TapDriver:
    """Takes taps and answers nothing else: a press that wants the state or the store fails."""

    def __init__(self):
        self.sent = []

    def must(self, line):
        self.sent.append(line)
        if not line.startswith("tap "):
            raise AssertionError("the bot asked for %r" % line)
        return {"ok": True}


class HomeButtonTest(unittest.TestCase):
    def test_a_home_button_under_a_popup_is_no_way_home(self):
        # The tap lands on the popup over the pause panel; the level is still in play, so the
        # store is not held to the level left.
        with tempfile.TemporaryDirectory() as work:
            bot = soak.Bot("lumora-cli", 1, 1, work)
            bot.driver = TapDriver()
            home = {"name": "ButtonHomeClick", "x": 280.0, "y": 1035.0, "w": 520.0, "h": 130.0,
                    "reachable": False}
            bot.press(home)
            self.assertEqual(bot.driver.sent, ["tap 540 1100"])


if __name__ == "__main__":
    unittest.main()
