#!/usr/bin/env python3
"""Serves the web build's folder on the loopback address: a static server with the types a
browser needs for the program (application/wasm, the manifest) and gzip for the text-like files
when the browser takes it. Only files inside the folder are served.

usage: serve.py DIR [--port 8080] [--host 127.0.0.1]
"""
import argparse
import functools
import gzip
import http.server
import os
import socketserver

COMPRESSED = {".wasm", ".js", ".json", ".ttf", ".html", ".webmanifest", ".wav"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
        ".json": "application/json",
        ".ttf": "font/ttf",
    }
    _gzipped = {}

    def end_headers(self):
        # The page checks for a newer build on every visit; the service worker keeps it offline.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def do_GET(self):
        path = self.translate_path(self.path)
        ext = os.path.splitext(path)[1].lower()
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
            ext = ".html"
        wants_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
        if not (wants_gzip and ext in COMPRESSED and os.path.isfile(path)):
            return super().do_GET()
        stamp = os.stat(path).st_mtime_ns
        cached = self._gzipped.get(path)
        if cached is None or cached[0] != stamp:
            with open(path, "rb") as f:
                cached = (stamp, gzip.compress(f.read(), 9))
            self._gzipped[path] = cached
        body = cached[1]
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, fmt, *args):
        if os.environ.get("LUMORA_SERVE_QUIET") != "1":
            super().log_message(fmt, *args)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("dir")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--host", default="127.0.0.1")
    args = ap.parse_args()
    handler = functools.partial(Handler, directory=os.path.abspath(args.dir))
    with Server((args.host, args.port), handler) as server:
        print(f"Serving {args.dir} on http://{args.host}:{server.server_address[1]}/", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
