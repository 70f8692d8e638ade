#!/usr/bin/env python3
"""Serves the deployable browser game (make-dist.py's folder) on this machine, as a web
server in front of it should: only the files of that folder, no directory listings, each
file's brotli or gzip copy where the browser takes one, and the page's security headers.

  serve.py DIST_DIR [--port N] [--bind ADDRESS]
"""
import argparse
import email.utils
import errno
import http.server
import os
import sys
import urllib.parse

# The page's rules (also in index.html's meta element, which cannot carry frame-ancestors).
CSP = ("default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' data: blob:; "
       "connect-src 'self' https: http://127.0.0.1:* http://localhost:*; worker-src 'self'; "
       "manifest-src 'self'; object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'")
TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
}
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    server_version = "pebblewick-serve"
    sys_version = ""

    def log_message(self, fmt, *args):  # one short line per request
        sys.stderr.write("%s %s\n" % (self.address_string(), fmt % args))

    def do_HEAD(self):
        self.answer(head=True)

    def do_GET(self):
        self.answer(head=False)

    def headers_common(self):
        self.send_header("Content-Security-Policy", CSP)
        self.send_header("X-Content-Type-Options", "nosniff")
        self.send_header("Referrer-Policy", "no-referrer")
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Permissions-Policy", "camera=(), microphone=(), geolocation=()")

    def refuse(self, status, text):
        body = (text + "\n").encode()
        self.send_response(status)
        self.headers_common()
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def answer(self, head):
        path = urllib.parse.urlsplit(self.path).path
        name = urllib.parse.unquote(path).lstrip("/") or "index.html"
        ext = os.path.splitext(name)[1]
        full = os.path.realpath(os.path.join(self.root, name))
        if (not full.startswith(self.root + os.sep) or ext not in TYPES or not os.path.isfile(full)
                or name.startswith(".") or "/." in name):
            return self.refuse(404, "Not found")
        accepted = [e.strip().split(";")[0] for e in self.headers.get("Accept-Encoding", "").split(",")]
        sent, encoding = full, None
        for coding, suffix in ENCODINGS:
            if coding in accepted and os.path.isfile(full + suffix):
                sent, encoding = full + suffix, coding
                break
        stat = os.stat(sent)
        tag = '"%x-%x%s"' % (int(stat.st_mtime_ns // 1000), stat.st_size, "-" + encoding if encoding else "")
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.headers_common()
            self.send_header("ETag", tag)
            self.end_headers()
            return
        self.send_response(200)
        self.headers_common()
        self.send_header("Content-Type", TYPES[ext])
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        # Every file is checked again on each visit (a 304 when unchanged); the service
        # worker keeps the offline copy.
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        if not head:
            with open(sent, "rb") as f:
                self.wfile.write(f.read())


def main():
    parser = argparse.ArgumentParser(description="Serve the browser game on this machine.")
    parser.add_argument("dist", help="the folder make-dist.py wrote")
    parser.add_argument("--port", type=int, default=8017)
    parser.add_argument("--bind", default="127.0.0.1")
    args = parser.parse_args()
    root = os.path.realpath(args.dist)
    if not os.path.isfile(os.path.join(root, "index.html")):
        sys.exit("serve.py: no game in %s (scripts/web.sh --build-only builds it)" % root)
    Handler.root = root
    try:
        server = http.server.ThreadingHTTPServer((args.bind, args.port), Handler)
    except OSError as e:
        if e.errno == errno.EADDRINUSE:
            sys.exit("Port %d is already in use on %s (another server, or the game served already). "
                     "Choose another with --port N." % (args.port, args.bind))
        sys.exit("Cannot serve on %s port %d: %s" % (args.bind, args.port, e.strerror))
    print("Serving the game on http://%s:%d/ (Ctrl+C stops)" % (args.bind, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
