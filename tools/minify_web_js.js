#!/usr/bin/env node
// Shortens the local names of the web page's JavaScript in place (Emscripten only strips its
// whitespace when Closure is not at hand). Names at the top of the script, properties and
// strings stay as they are, so the page and the WebAssembly still find everything they call.
//
//     NODE_PATH=/usr/share/nodejs node tools/minify_web_js.js FILE.js
'use strict';
const fs = require('fs');
const { minify } = require('terser');  // Debian's terser package

async function main() {
  const file = process.argv[2];
  if (!file) throw new Error('usage: minify_web_js.js FILE.js');
  const source = fs.readFileSync(file, 'utf8');
  const result = await minify(source, { mangle: true, compress: false });
  fs.writeFileSync(file, result.code);
}

main().catch((error) => {
  console.error(`minify_web_js: ${error.message}`);
  process.exit(1);
});
