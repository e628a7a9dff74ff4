#!/usr/bin/env bash
# Builds the web page into build/web (and its test build, with the browser tests' hook, into
# build/web-test) with Debian's Emscripten (installing it when missing) and prints what the
# first play downloads, gzip -9 (the JavaScript, the WebAssembly and the data).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh web
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
# The font atlas is baked by the native build's baker, then packed with the web page's assets.
cmake --preset default >/dev/null
cmake --build --preset default --target font_atlas -j "$jobs"
export NODE_PATH=/usr/share/nodejs  # Emscripten's tools need Debian's Node.js modules
cmake --preset web >/dev/null
# The players' page in build/web, and the same page with the test hook in build/web-test.
cmake --build --preset web --target web_page web_test_page -j "$jobs"
python3 -B tools/web_payload.py build/web
