#!/usr/bin/env node
// Shortens the web page's JavaScript in place (Emscripten only strips its whitespace when
// Closure is not at hand): local and top-level names are shortened and runtime functions that
// nothing calls are dropped. The script's one name that the page itself sets and reads,
// `Module`, stays; properties and strings stay as they are, so the page, its browser tests
// (window.rollkick) and the WebAssembly (its imports are looked up by property) still find
// everything they call.
//
//     NODE_PATH=/usr/share/nodejs node tools/minify_web_js.js FILE.js
'use strict';
const fs = require('fs');
const { minify } = require('terser');  // Debian's terser package

const KEPT = ['Module'];

async function main() {
  const file = process.argv[2];
  if (!file) throw new Error('usage: minify_web_js.js FILE.js');
  const source = fs.readFileSync(file, 'utf8');
  const result = await minify(source, {
    toplevel: true,
    mangle: { toplevel: true, reserved: KEPT },
    compress: { passes: 2, toplevel: true, top_retain: KEPT },
  });
  fs.writeFileSync(file, result.code);
}

main().catch((error) => {
  console.error(`minify_web_js: ${error.message}`);
  process.exit(1);
});
