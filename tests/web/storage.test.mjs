// The save in a page whose storage misbehaves: a saved item that is not JSON is kept aside
// before the defaults take its place, and a storage with almost no room left makes the game say
// once, on screen, that progress can't be saved, while it plays on with the progress in memory.
// At device pixel ratio 1: the picture only has to show the notice, not be sharp.
//
// ROLLKICK_SHOTS=FOLDER keeps screenshots of the notice and of the menu after it there.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {GamePage, buildFolder, launchBrowser, serve} from './support.mjs';

const kTestTimeout = 10 * 60 * 1000;
const kSecond = 60;  // frames; see page.test.mjs
const kCannotSave = "Progress can't be saved on this device";
const kNoticeText = 'SaveNotice/Safe/Content/Banner/Text';
const kDamaged = '{"level":7,"money":12';  // a record cut off in the middle

let server;
let browser;

before(async () => {
  server = await serve(buildFolder);
  browser = await launchBrowser({deviceScaleFactor: 1});
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// Runs in the page before its scripts: localStorage refuses, as a full one does, whatever would
// take it more than `room` characters past what it held at its first write.
function nearlyFullStorage(room) {
  const write = Storage.prototype.setItem;
  const used = (storage) => {
    let total = 0;
    for (let i = 0; i < storage.length; ++i) {
      const key = storage.key(i);
      total += key.length + storage.getItem(key).length;
    }
    return total;
  };
  let limit = null;
  window.storageRefusals = 0;
  Storage.prototype.setItem = function (key, value) {
    const text = String(value);
    const old = this.getItem(key);
    if (limit === null) limit = used(this) + room;
    const after = used(this) - (old === null ? 0 : key.length + old.length) + key.length + text.length;
    if (after > limit) {
      window.storageRefusals += 1;
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    }
    write.call(this, key, text);
  };
}

// The share of a screenshot's pixels inside a rectangle of the drawing buffer that have the
// notice's dark ink colour.
async function inkShare(page, png, bufferRect) {
  return page.evaluate(async ({base64, rect}) => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    const scale = window.devicePixelRatio;
    const sx = (box.width / canvas.width) * scale;
    const sy = (box.height / canvas.height) * scale;
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
    const shot = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    shot.drawImage(bitmap, 0, 0);
    const left = Math.round(box.left * scale + rect[0] * sx);
    const top = Math.round(box.top * scale + rect[1] * sy);
    const pixels = shot.getImageData(left, top, Math.round(rect[2] * sx),
                                     Math.round(rect[3] * sy)).data;
    let ink = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      const [r, g, b] = [pixels[i], pixels[i + 1], pixels[i + 2]];
      if (Math.abs(r - 28) < 30 && Math.abs(g - 41) < 30 && Math.abs(b - 74) < 30) ink += 1;
    }
    return ink / (pixels.length / 4);
  }, {base64: png.toString('base64'), rect: bufferRect});
}

test('a damaged save is kept aside, and a full storage is told once while play goes on',
     {timeout: kTestTimeout}, async () => {
  const seed = await browser.context.newPage();
  await seed.goto(server.url + 'manifest.webmanifest');
  await seed.evaluate((damaged) => {
    localStorage.clear();
    localStorage.setItem('rollkick:_data', damaged);
  }, kDamaged);
  await seed.close();

  const page = await browser.context.newPage();
  await page.addInitScript(nearlyFullStorage, 200);
  const game = new GamePage(page);
  await page.goto(server.url + '?test');
  await game.waitForMenu();
  let state = await game.waitFor((s) => s.saving.notice !== null, 'the save notice', 2 * kSecond);
  assert.equal(state.saving.notice, kCannotSave);
  assert.equal(state.ui.labels[kNoticeText], kCannotSave);
  assert.equal(state.saving.trouble, 'full');
  assert.equal(state.record.Level, 1, 'the damaged record gave way to the defaults');
  const banner = state.saving.banner;
  assert.ok(Array.isArray(banner), 'the banner is on the screen');
  const withNotice = await game.screenshot('save-notice');
  assert.ok(await inkShare(page, withNotice, banner) > 0.5, 'the banner is drawn');

  // The damaged text was moved aside whole; the defaults found no room to be written.
  const items = await page.evaluate(() => ({
    data: localStorage.getItem('rollkick:_data'),
    aside: localStorage.getItem('rollkick:_data.unreadable'),
  }));
  assert.deepEqual(items, {data: null, aside: kDamaged});

  // The notice takes no touch: Play under it starts the level.
  await game.tap('MainMenu', 'Play');
  await game.waitFor((s) => s.ui.state === 'INGAME', 'the level', 2 * kSecond);
  state = await game.waitFor((s) => s.saving.notice === null, 'the notice to go', 10 * kSecond);
  const gone = await game.screenshot('save-notice-gone');
  assert.ok(await inkShare(page, gone, banner) < 0.2, 'the banner is gone from the picture');

  // Later refused saves keep the coins in memory and bring no second notice.
  const refusals = await page.evaluate(() => window.storageRefusals);
  assert.equal(await page.evaluate(() => window.rollkick.set('Money', '500')), true);
  await game.frames(5);
  state = await game.dump();
  assert.equal(state.record.Money, 500);
  assert.match(state.store._data, /"money":500/);
  assert.equal(state.saving.unsaved, true);
  assert.equal(state.saving.notice, null);
  assert.equal(state.saving.noticesShown, 1);
  assert.ok(await page.evaluate(() => window.storageRefusals) > refusals, 'the save was tried');
  await page.close();
});
