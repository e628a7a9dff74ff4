// What search engines, screen readers and installers read of the built page: a description, a
// name for the game's canvas, and a manifest with an id of its own.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {buildFolder, playersFolder} from './support.mjs';

test('the page describes itself, names its canvas and gives its manifest an id', () => {
  const html = readFileSync(path.join(buildFolder, 'index.html'), 'utf8');
  assert.match(html, /<meta name="description" content="[^"]{20,}">/);
  assert.match(html, /<canvas id="canvas"[^>]*\saria-label="[^"]+"/);
  const manifest = JSON.parse(readFileSync(path.join(buildFolder, 'manifest.webmanifest'), 'utf8'));
  assert.equal(typeof manifest.id, 'string');
  assert.notEqual(manifest.id, '');
});

test('the test hook is in the test page only, not in what players download', () => {
  // A mark of the hook in each file: its script's call into the game, and the WebAssembly's
  // answer to a call made before the game started.
  const marks = [['rollkick.js', 'rollkick_dump'], ['rollkick.wasm', 'the game has not started']];
  for (const [file, mark] of marks) {
    const hookIn = (folder) => readFileSync(path.join(folder, file)).includes(mark);
    assert.equal(hookIn(buildFolder), true, `the test page's ${file}`);
    assert.equal(hookIn(playersFolder), false, `the players' ${file}`);
  }
});
