#!/usr/bin/env bash
# Builds the web page and runs the browser tests in headless Chromium (installing Emscripten,
# Chromium and the pinned test driver when they are missing).
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/build-web.sh
cd tests/web
npm ci --no-audit --no-fund --loglevel=error
node --test --test-concurrency=1 .
