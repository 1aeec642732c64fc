#!/usr/bin/env python3
"""tools/level-report on a configuration whose outcome is known: a two-second 16 x 12 level is
never won, a 90 s 10 x 10 level nearly always is, a 40 s one only with the revive's extra time,
and the report is the same however many processes share the plays.

    level_report_test.py LEVEL_PLAY WORK_DIR
"""
import csv
import json
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))


def report(level_play, work, name, jobs, levels="1-2", revive="off"):
    out = os.path.join(work, name)
    subprocess.run([sys.executable, os.path.join(HERE, "level-report"), "--levels", levels,
                    "--plays", "20", "--remote-config", os.path.join(work, "tiny.json"),
                    "--seed", "3", "--jobs", str(jobs), "--revive", revive, "--level-play",
                    level_play, "--out", out],
                   check=True, stderr=subprocess.DEVNULL)
    with open(os.path.join(out, "levels.csv")) as f:
        rows = list(csv.DictReader(f))
    return out, rows


def main():
    level_play, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    with open(os.path.join(work, "tiny.json"), "w") as f:
        json.dump({"LevelConfig": {"0": "2:12:16", "1": "90:10:10", "2": "40:10:10"}}, f)

    out, rows = report(level_play, work, "one", 1)
    assert [r["level"] for r in rows] == ["1", "2"], rows
    hopeless, easy = rows
    assert (hopeless["rows"], hopeless["cols"], hopeless["seconds"]) == ("16", "12", "2"), hopeless
    assert hopeless["wins"] == "0" and float(hopeless["mean_time_used"]) == 2.0, hopeless
    assert (easy["rows"], easy["cols"], easy["seconds"]) == ("10", "10", "90"), easy
    assert float(easy["win_rate"]) >= 0.9, easy
    # 32 matches at one every 1.5 s: a won play uses about half of its 90 s.
    assert 40 < float(easy["mean_time_used"]) < 90, easy

    svg = ET.parse(os.path.join(out, "levels.svg")).getroot()
    ns = "{http://www.w3.org/2000/svg}"
    bars = [r for r in svg.iter(ns + "rect") if r.find(ns + "title") is not None]
    assert len(bars) == 2 and float(bars[0].get("height")) == 0, [b.attrib for b in bars]
    texts = [t.text for t in svg.iter(ns + "text")]
    assert "16×12, 2 s" in texts and "10×10, 90 s" in texts, texts

    _, again = report(level_play, work, "three", 3)
    assert again == rows, (rows, again)

    # 32 matches take about 49 s: out of reach in 40 s, within it with a revive's 15 s more.
    _, [short] = report(level_play, work, "short", 2, levels="3")
    assert short["wins"] == "0", short
    _, [revived] = report(level_play, work, "revived", 2, levels="3", revive="on")
    assert float(revived["win_rate"]) >= 0.9 and float(revived["mean_time_used"]) > 40, revived
    print("level report: ok")


if __name__ == "__main__":
    main()
