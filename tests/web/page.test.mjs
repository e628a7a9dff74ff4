// The web build in headless Chromium at a phone's size (390x844 CSS pixels, three device pixels
// each, touch): it loads cleanly and draws, a tap starts the run and a finger drag steers the
// ball, the save survives a reload, the page plays offline from its service worker, and hiding
// the page pauses the game.
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {buildFolder, launchBrowser, repoRoot, serve} from './support.mjs';

const kLoadTimeout = 60000;

let server;
let browser;

// The page with its test hook, once its first frame is drawn and start-up has built the first
// level; console errors and page errors are collected from the navigation on.
async function openGame(page, {reload = false} = {}) {
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(error.message));
  if (reload) await page.reload();
  else await page.goto(server.url + '?test');
  await page.waitForFunction(() => window.rollkick && window.rollkick.firstFrameMs !== null,
                             null, {timeout: kLoadTimeout});
  await page.waitForFunction(() => window.rollkick.dump().session.stage !== null, null,
                             {timeout: kLoadTimeout, polling: 100});
  return errors;
}

const dump = (page) => page.evaluate(() => window.rollkick.dump());

async function waitForDump(page, predicate, what, timeout = 30000) {
  const until = Date.now() + timeout;
  for (;;) {
    const state = await dump(page);
    if (predicate(state)) return state;
    if (Date.now() > until) assert.fail(`timed out waiting for ${what}: ${JSON.stringify(state.ball)}`);
    await page.waitForTimeout(100);
  }
}

// Distinct colours in a screenshot, counted by the page itself from the PNG.
async function distinctColours(page, png) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const seen = new Set();
    for (let i = 0; i < pixels.length; i += 4 * 7) seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    return seen.size;
  }, png.toString('base64'));
}

// A finger at CSS pixels through the DevTools protocol's touch input, as a phone's screen sends it.
async function touch(cdp, type, x, y) {
  const touchPoints = type === 'touchEnd' ? [] : [{x, y, id: 1}];
  await cdp.send('Input.dispatchTouchEvent', {type, touchPoints});
}

// Until the game has run `count` more frames: a slow software renderer may take a while a frame,
// and a finger's move only counts in a frame that sees it.
async function frames(page, count) {
  const from = (await dump(page)).frame;
  await page.waitForFunction((until) => window.rollkick.dump().frame >= until, from + count,
                             {timeout: 30000, polling: 20});
}

async function drag(page, cdp, fromX, toX, y, steps = 12) {
  await touch(cdp, 'touchStart', fromX, y);
  await frames(page, 1);
  for (let i = 1; i <= steps; ++i) {
    await touch(cdp, 'touchMove', fromX + ((toX - fromX) * i) / steps, y);
    await frames(page, 1);
  }
  await frames(page, 10);  // held at the side for a while
  await touch(cdp, 'touchEnd');
  await frames(page, 1);
}

describe('the game in a phone browser', () => {
  before(async () => {
    server = await serve(buildFolder);
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  test('loads without console errors and draws the game at device pixels', async (t) => {
    const page = await browser.context.newPage();
    const errors = await openGame(page);
    const state = await dump(page);
    t.diagnostic(`first frame ${Math.round(await page.evaluate(() => window.rollkick.firstFrameMs))} ms after navigation`);
    assert.deepEqual(state.render.width, 1170);
    assert.deepEqual(state.render.height, 2532);
    assert.ok(state.render.drawCalls >= 1, 'a frame was drawn');
    assert.deepEqual(await page.evaluate(() => [canvas.width, canvas.height]), [1170, 2532]);
    assert.equal(state.session.stage, 1);
    const shot = await page.screenshot();
    assert.ok(await distinctColours(page, shot) > 20, 'the screenshot is not blank');
    assert.deepEqual(state.log.filter((line) => line.level === 'error'), []);
    assert.deepEqual(errors, []);
    // Nothing scrolls or zooms under a finger.
    assert.equal(await page.evaluate(() => getComputedStyle(canvas).touchAction), 'none');
    await page.close();
  });

  test('a tap starts the run, resumes the sound and a drag moves the ball sideways', async () => {
    const page = await browser.context.newPage();
    await openGame(page);
    await waitForDump(page, (s) => s.ball && s.ball.state === 'Idle' && s.level.finishZ !== null,
                      'the level to be built');
    const cdp = await page.context().newCDPSession(page);
    await touch(cdp, 'touchStart', 195, 600);
    await touch(cdp, 'touchEnd');
    const running = await waitForDump(page, (s) => s.ball.state === 'Running', 'the run to start');
    assert.equal(running.session.IsGameplay, true);
    // The sound output's Web Audio context plays. (Headless Chromium counts the page as touched
    // from its navigation on, so it does not show the suspended start a phone has.)
    await page.waitForFunction(() => window.rollkick.audio()[0] === 'running', null, {timeout: 5000});

    const before = (await dump(page)).ball.position;
    // A short drag: the sideways push lasts every physics step of a frame, so on a slow
    // software renderer (a few frames a second) the same drag goes several times as far.
    await drag(page, cdp, 195, 201, 600, 3);
    const after = (await dump(page)).ball.position;
    assert.ok(after[0] > before[0] + 0.1, `a drag to the right moves the ball to +x: ${before} -> ${after}`);
    assert.ok(after[2] > before[2], 'and it keeps rolling forward');

    // The browser's Back is the game's back key: the page stays, and so does the entry that
    // the next Back pops.
    const address = page.url();
    await page.goBack({timeout: 2000}).catch(() => null);
    await page.waitForFunction(() => history.state && history.state.rollkickGuard, null, {timeout: 2000});
    assert.equal(page.url(), address);
    const frame = (await dump(page)).frame;
    await page.waitForTimeout(200);
    assert.ok((await dump(page)).frame > frame, 'the game goes on');
    await page.close();
  });

  test('the saved record survives a reload', async () => {
    const page = await browser.context.newPage();
    await openGame(page);
    assert.equal(await page.evaluate(() => window.rollkick.set('Money', 4321)), true);
    const stored = await page.evaluate(() => localStorage.getItem('rollkick:_data'));
    assert.equal(JSON.parse(JSON.parse(stored)).money, 4321);

    await openGame(page, {reload: true});
    const state = await dump(page);
    assert.equal(state.record.Money, 4321);
    await page.evaluate(() => window.rollkick.set('Money', 100));
    await page.close();
  });

  test('with the network off a reload still plays, from the service worker', async () => {
    const page = await browser.context.newPage();
    await openGame(page);
    // Installed (every file cached) and controlling the page.
    await page.evaluate(() => navigator.serviceWorker.ready);
    if (!(await page.evaluate(() => navigator.serviceWorker.controller))) await openGame(page, {reload: true});
    assert.ok(await page.evaluate(() => navigator.serviceWorker.controller), 'the worker controls the page');

    await page.context().setOffline(true);
    try {
      const errors = await openGame(page, {reload: true});
      const first = await dump(page);
      await page.waitForTimeout(500);
      const later = await dump(page);
      assert.ok(later.frame > first.frame, 'frames go on');
      assert.equal(later.session.stage, 1);
      assert.deepEqual(errors, []);
    } finally {
      await page.context().setOffline(false);
    }
    await page.close();
  });

  test('a new build replaces the cached one', async () => {
    // A copy of the build on a server of its own (another origin: its own worker and caches).
    const folder = mkdtempSync(path.join(tmpdir(), 'rollkick-build-'));
    cpSync(buildFolder, folder, {recursive: true});
    const copy = await serve(folder);
    const page = await browser.context.newPage();
    const cacheNames = () => page.evaluate(async () => (await caches.keys()).filter((n) => n.startsWith('rollkick-')));
    const waitForOneCache = async (unlike) => {
      const until = Date.now() + 20000;
      for (;;) {
        const names = await cacheNames();
        if (names.length === 1 && names[0] !== unlike) return names[0];
        if (Date.now() > until) assert.fail(`caches ${JSON.stringify(names)}`);
        await page.waitForTimeout(100);
      }
    };
    try {
      await page.goto(copy.url + '?test');
      await page.evaluate(() => navigator.serviceWorker.ready);
      const first = await waitForOneCache(null);

      // The next build: one file changed, the worker written again as the build does.
      const index = path.join(folder, 'index.html');
      writeFileSync(index, readFileSync(index, 'utf8').replace('<title>Rollkick', '<title>Rollkick, next build'));
      execFileSync('python3', ['-B', path.join(repoRoot, 'tools/make_service_worker.py'),
                               path.join(repoRoot, 'web/sw.js'), folder]);
      // The browser looks for a new worker when it sees fit; the test asks at once, as a later
      // visit would. (Under the test driver the new worker takes about a minute to start.)
      await page.waitForFunction(() => window.rollkick && window.rollkick.firstFrameMs !== null);
      await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update().then(() => true));
      await waitForOneCache(first);
      await page.reload();
      assert.equal(await page.title(), 'Rollkick, next build');
    } finally {
      await page.close();
      await copy.close();
      rmSync(folder, {recursive: true, force: true});
    }
  });

  test('hiding the page stops the game clock and showing it starts it again', async () => {
    const page = await browser.context.newPage();
    await openGame(page);
    // Headless Chromium keeps every page visible; the page is told what a phone's browser says
    // when the app goes to the background, through the same event.
    const setHidden = (hidden) => page.evaluate((value) => {
      Object.defineProperty(document, 'hidden', {configurable: true, get: () => value});
      Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (value ? 'hidden' : 'visible')});
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    const hidden = await dump(page);
    assert.equal(hidden.timescale, 0);
    await page.waitForTimeout(300);
    assert.equal((await dump(page)).time, hidden.time, 'game time stands still');
    await setHidden(false);
    assert.equal((await dump(page)).timescale, 1);
    await page.close();
  });
});
