// What search engines, screen readers and installers read of the built page: a description, a
// name for the game's canvas, and a manifest with an id of its own.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {buildFolder} from './support.mjs';

test('the page describes itself, names its canvas and gives its manifest an id', () => {
  const html = readFileSync(path.join(buildFolder, 'index.html'), 'utf8');
  assert.match(html, /<meta name="description" content="[^"]{20,}">/);
  assert.match(html, /<canvas id="canvas"[^>]*\saria-label="[^"]+"/);
  const manifest = JSON.parse(readFileSync(path.join(buildFolder, 'manifest.webmanifest'), 'utf8'));
  assert.equal(typeof manifest.id, 'string');
  assert.notEqual(manifest.id, '');
});
