#!/usr/bin/env python3
"""Assembles the served folder of the web build: the page and its script, the compiled
program (lumora-web.js and .wasm), the pictures and sounds under assets/, the UI font, and
assets.json, the list the program registers (each picture's size read from its PNG header, each
sound's length from its WAV header), and the offline cache list of the service worker.

The interface pictures (assets/ui, drawn on every page) are packed into one sprite sheet,
assets/ui-sheet.png; their entries in assets.json name the sheet and where they are in it. The
tile pictures stay files of their own: a level draws a few dozen of a set of well over a hundred.

usage: make_site.py --assets DIR --page DIR --program lumora-web.js --out DIR [--font TTF]
"""
import argparse
import hashlib
import json
import os
import shutil
import struct
import sys

import atlas

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SHEET_FOLDER = "ui/"
SHEET = "assets/ui-sheet.png"


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def wav_seconds(path):
    """The playing time of a RIFF WAVE file: its data chunk over its byte rate."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        return None
    at, rate = 12, None
    while at + 8 <= len(data):
        chunk, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if chunk == b"fmt ":
            rate = struct.unpack("<I", data[at + 16:at + 20])[0]
        elif chunk == b"data" and rate:
            return min(size, len(data) - at - 8) / rate
        at += 8 + size + (size & 1)
    return None


def copy_if_changed(src, dst):
    if os.path.exists(dst) and os.path.getsize(dst) == os.path.getsize(src) and \
            os.path.getmtime(dst) >= os.path.getmtime(src):
        return
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    shutil.copy2(src, dst)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", required=True)
    ap.add_argument("--page", required=True)
    ap.add_argument("--program", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--font", default=FONT)
    args = ap.parse_args()

    out = args.out
    os.makedirs(out, exist_ok=True)
    listed, served = [], []
    sheet_sources = {}
    for folder, _, files in sorted(os.walk(args.assets)):
        for name in sorted(files):
            src = os.path.join(folder, name)
            rel = os.path.relpath(src, args.assets).replace(os.sep, "/")
            stem, ext = os.path.splitext(rel)
            ext = ext.lower()
            if ext == ".png":
                size = png_size(src)
                if size is None:
                    print(f"make_site: {rel} is not a PNG; left out", file=sys.stderr)
                    continue
                entry = {"path": stem, "url": f"assets/{rel}", "w": size[0], "h": size[1]}
                if rel.startswith(SHEET_FOLDER):
                    sheet_sources[entry["url"]] = (src, size)
                    listed.append(entry)
                    continue
            elif ext == ".wav":
                seconds = wav_seconds(src)
                if seconds is None:
                    print(f"make_site: {rel} is not a WAV; left out", file=sys.stderr)
                    continue
                entry = {"path": stem, "url": f"assets/{rel}", "seconds": round(seconds, 4)}
            else:
                continue
            copy_if_changed(src, os.path.join(out, "assets", rel))
            listed.append(entry)
            served.append(f"assets/{rel}")

    if sheet_sources:
        places, sheet_size = atlas.layout({u: size for u, (_, size) in sheet_sources.items()})
        for entry in listed:
            if entry["url"] in places:
                entry["sheet"] = SHEET
                entry["x"], entry["y"] = places[entry["url"]]
        sheet_path = os.path.join(out, SHEET)
        inputs = [src for src, _ in sheet_sources.values()] + [atlas.__file__]
        if not os.path.exists(sheet_path) or \
                os.path.getmtime(sheet_path) < max(os.path.getmtime(i) for i in inputs):
            os.makedirs(os.path.dirname(sheet_path), exist_ok=True)
            data = atlas.build({u: src for u, (src, _) in sheet_sources.items()}, places, sheet_size)
            with open(sheet_path + ".tmp", "wb") as f:
                f.write(data)
            os.replace(sheet_path + ".tmp", sheet_path)
        served.append(SHEET)

    program = args.program
    wasm = os.path.splitext(program)[0] + ".wasm"
    for src in (program, wasm):
        copy_if_changed(src, os.path.join(out, os.path.basename(src)))
        served.append(os.path.basename(src))
    for name in sorted(os.listdir(args.page)):
        copy_if_changed(os.path.join(args.page, name), os.path.join(out, name))
        # The remote settings are asked of the server on every visit, never kept offline.
        if name not in ("sw.js", "remote-config.json"):
            served.append(name)
    if os.path.isfile(args.font):
        copy_if_changed(args.font, os.path.join(out, "fonts", "ui.ttf"))
        served.append("fonts/ui.ttf")
    else:
        print(f"make_site: no font at {args.font}; the page falls back to the browser's",
              file=sys.stderr)

    # Pictures and sounds of earlier builds that this one no longer serves (now in a sheet, or
    # gone from assets/) leave the folder, so it holds what a fresh build would.
    kept = set(served)
    for folder, _, files in os.walk(os.path.join(out, "assets")):
        for name in files:
            path = os.path.join(folder, name)
            if os.path.relpath(path, out).replace(os.sep, "/") not in kept:
                os.remove(path)

    with open(os.path.join(out, "assets.json"), "w") as f:
        json.dump(listed, f, separators=(",", ":"))
    served.append("assets.json")
    # The service worker's cache is named after the content, so a new build replaces it whole.
    digest = hashlib.sha256()
    for rel in sorted(served):
        with open(os.path.join(out, rel), "rb") as f:
            digest.update(rel.encode() + b"\0" + hashlib.sha256(f.read()).digest())
    with open(os.path.join(out, "offline.json"), "w") as f:
        json.dump({"version": digest.hexdigest()[:16], "files": ["./"] + sorted(served)}, f)
    print(f"make_site: {len(listed)} assets, {len(served)} files in {out}")


if __name__ == "__main__":
    main()
