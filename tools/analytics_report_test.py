#!/usr/bin/env python3
"""tools/analytics-report on a small analytics file in the desktop game's format: per-level
counts and mean times, videos asked, shown and finished by reason, interstitials, a rotated
second file and a damaged line."""
import csv
import io
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def line(name, **params):
    event = {"t": 1700000000, "name": name}
    if params:
        event["params"] = params
    return json.dumps(event, separators=(",", ":")) + "\n"


def main():
    work = tempfile.mkdtemp()
    older = os.path.join(work, "analytics.1.jsonl")
    newer = os.path.join(work, "analytics.jsonl")
    with open(older, "w") as f:
        f.write(line("Level_Start", level=0))
        f.write(line("Level_End", level=0, result="win", time=30))
        f.write(line("Level_Start", level=1))
        f.write(line("Show_Video_Continue"))
        f.write(line("Video_End", reason="Continue", result="Finished"))
        f.write(line("Level_Revive", level=1))
        f.write(line("Level_End", level=1, result="lose", time=80))
    with open(newer, "w") as f:
        f.write(line("Level_Start", level=0))
        f.write(line("Show_Video_"))
        f.write(line("Video_End", reason="", result="Skipped"))
        f.write(line("Show_Video_"))
        f.write(line("Video_End", reason="", result="Failed"))
        f.write(line("Show_Interstitial_"))
        f.write(line("ShowFullBanner_Main"))
        f.write(line("Level_End", level=0, result="win", time=41))
        f.write('{"t":1700000000,"name":"Lev')  # cut short by a power loss

    done = subprocess.run([sys.executable, os.path.join(HERE, "analytics-report"), "--csv",
                           older, newer], capture_output=True, text=True, check=True)
    assert "1 line(s) skipped" in done.stderr, done.stderr
    levels_text, videos_text = done.stdout.split("\n\n")
    levels = list(csv.DictReader(io.StringIO(levels_text)))
    assert levels == [
        {"level": "1", "starts": "2", "wins": "2", "losses": "0", "revives": "0",
         "mean_time": "35.5"},
        {"level": "2", "starts": "1", "wins": "0", "losses": "1", "revives": "1",
         "mean_time": "80.0"},
    ], levels
    videos = list(csv.DictReader(io.StringIO(videos_text)))
    assert [(v["video"], v["asked"], v["shown"], v["finished"]) for v in videos] == [
        ("(hint or shuffle)", "2", "1", "0"), ("Continue", "1", "1", "1"), ("all", "3", "2", "1"),
    ], videos
    assert videos[-1]["interstitials_shown"] == "1", videos

    table = subprocess.run([sys.executable, os.path.join(HERE, "analytics-report"), newer],
                           capture_output=True, text=True, check=True).stdout
    assert "interstitials shown: 1" in table, table
    print("analytics report: ok")


if __name__ == "__main__":
    main()
