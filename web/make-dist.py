#!/usr/bin/env python3
"""The deployable browser game in one folder: the page, the game's module and data, the
manifest with its icons and the service worker, each beside a gzip (.gz) and a brotli (.br)
copy for servers that send precompressed files (web/serve.py does). Nothing else goes in:
what is in the folder is what a web server may publish.

  make-dist.py GAME_BUILD_DIR ICON_DIR APP_ID OUT_DIR

GAME_BUILD_DIR holds pebblewick.js/.wasm/.data; ICON_DIR is the desktop build's icons/hicolor
(drawn by tools/icon). OUT_DIR is emptied first. pebblewick-files.json gives the build's
version and each file's size (the page's download bar); sw.js names the version and the files.
"""
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

WEB = os.path.dirname(os.path.abspath(__file__))
PAGE_FILES = ["index.html", "pebblewick.css", "pebblewick-page.js", "manifest.webmanifest"]
GAME_FILES = ["pebblewick.js", "pebblewick.wasm", "pebblewick.data"]
ICON_SIZES = [64, 128, 256, 512]
# Compressed copies only where they are smaller by more than this share.
MIN_SAVING = 0.05


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    game_dir, icon_dir, app_id, out = sys.argv[1:]
    sources = {name: os.path.join(WEB, name) for name in PAGE_FILES}
    sources.update({name: os.path.join(game_dir, name) for name in GAME_FILES})
    for size in ICON_SIZES:
        sources["icons/icon-%d.png" % size] = os.path.join(icon_dir, "%dx%d" % (size, size), "apps", app_id + ".png")
    for name, path in sources.items():
        if not os.path.isfile(path):
            sys.exit("make-dist: %s is missing (%s)" % (name, path))

    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(os.path.join(out, "icons"))
    digest = hashlib.sha256()
    sizes = {}
    for name in sorted(sources):
        with open(sources[name], "rb") as f:
            data = f.read()
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
        digest.update(name.encode() + b"\0" + data)
        sizes[name] = len(data)
    version = digest.hexdigest()[:16]
    with open(os.path.join(out, "pebblewick-files.json"), "w") as f:
        json.dump({"version": version, "sizes": sizes}, f, indent=1, sort_keys=True)
    cached = sorted(sources) + ["pebblewick-files.json"]
    with open(os.path.join(WEB, "sw.js")) as f:
        worker = f.read().replace("@VERSION@", version).replace("@FILES@", json.dumps(cached))
    with open(os.path.join(out, "sw.js"), "w") as f:
        f.write(worker)

    have_brotli = shutil.which("brotli") is not None
    for name in cached + ["sw.js"]:
        path = os.path.join(out, name)
        if name.endswith(".png"):
            continue
        with open(path, "rb") as f:
            data = f.read()
        packed = gzip.compress(data, compresslevel=9, mtime=0)
        if len(packed) < (1 - MIN_SAVING) * len(data):
            with open(path + ".gz", "wb") as f:
                f.write(packed)
        if have_brotli:
            subprocess.run(["brotli", "-q", "11", "-f", "-o", path + ".br", path], check=True)
            if os.path.getsize(path + ".br") >= (1 - MIN_SAVING) * len(data):
                os.remove(path + ".br")

    # What a first visit downloads, as a brotli-capable browser receives it.
    wire = 0
    for name in cached + ["sw.js"]:
        path = os.path.join(out, name)
        for suffix in (".br", ".gz", ""):
            if os.path.isfile(path + suffix):
                wire += os.path.getsize(path + suffix)
                break
    print("Deployable files in %s (version %s): %.2f MB to download, %.2f MB unpacked"
          % (out, version, wire / 1e6, sum(sizes.values()) / 1e6))


if __name__ == "__main__":
    main()
