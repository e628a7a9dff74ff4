// The game in headless Chromium at a phone's size (390x844 CSS pixels, three device pixels each,
// touch and mobile emulation), played with a finger: it reaches the main menu cleanly, Play
// starts the run and a drag steers the ball, a level played to its win screen and continued
// credits the coins, progress survives a reload, a reload with the network off still plays, a
// new build replaces the cached one, and hiding the page pauses the game (showing it again
// resumes through the pause dialog's countdown).
//
// ROLLKICK_SHOTS=FOLDER keeps screenshots of the menu, a run and the win screen there.
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {GamePage, buildFolder, launchBrowser, repoRoot, serve} from './support.mjs';

// No single test should take this long even at two frames a second; a stuck one fails.
const kTestTimeout = 10 * 60 * 1000;
// Upper bounds in frames for things that take seconds of game time: at 60 frames a second a
// frame is 1/60 s of game time, and at any lower rate more (up to the engine's 8 physics steps,
// 0.16 s, a frame), so the bound at 60 holds at every rate.
const kSecond = 60;

let server;
let browser;

// A page of the game on an empty save (as a first visit has).
async function openFresh() {
  return GamePage.openFresh(browser.context, server.url);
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

// From the main menu into a run: Play, and on a first play the tutorial's start.
async function startRun(game) {
  await game.tap('MainMenu', 'Play');
  const state = await game.waitFor((s) => (s.ball && s.ball.state === 'Running') ||
                                          GamePage.control(s, 'Gameplay', 'Start'),
                                   'the run or the tutorial', 5 * kSecond);
  if (state.ball && state.ball.state === 'Running') return state;
  await game.tap('Gameplay', 'Start');
  return game.waitFor((s) => s.ball && s.ball.state === 'Running', 'the run', 5 * kSecond);
}

// The page says it is hidden or shown, the way a phone's browser does when the app goes to the
// background (headless Chromium keeps every page visible).
function setHidden(game, hidden) {
  return game.page.evaluate((value) => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => value});
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (value ? 'hidden' : 'visible')});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

describe('the game in a phone browser', {timeout: kTestTimeout * 8}, () => {
  before(async () => {
    server = await serve(buildFolder);
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  test('reaches the main menu with no console error, drawn at device pixels', {timeout: kTestTimeout}, async (t) => {
    const game = await openFresh();
    const menu = await game.waitForMenu();
    const times = await game.page.evaluate(() => [window.rollkick.firstFrameMs, window.rollkick.menuMs]);
    t.diagnostic(`first frame ${Math.round(times[0])} ms, main menu ${Math.round(times[1])} ms after navigation`);
    assert.equal(menu.ui.state, 'MENU');
    assert.deepEqual(menu.ui.screens, ['MainMenu']);
    assert.equal(menu.ui.loading, 1);
    assert.ok(GamePage.control(menu, 'MainMenu', 'Play'), 'Play is there to press');
    assert.deepEqual([menu.render.width, menu.render.height], [1170, 2532]);
    assert.deepEqual(await game.page.evaluate(() => [canvas.width, canvas.height]), [1170, 2532]);
    await game.waitFor((s) => s.session.stage === 1, 'the first level built');
    // The menu's loop comes from the server once the game is up, never before its first frame.
    await game.waitFor((s) => s.music.clip === 'Audio/BGM/Menu' && s.music.playing, 'the menu\'s loop');
    const fetched = await game.page.evaluate(() => {
      const entry = performance.getEntriesByType('resource').find((e) => e.name.endsWith('/Audio/BGM/Menu.ogg'));
      return entry ? entry.startTime - window.rollkick.firstFrameMs : null;
    });
    assert.ok(fetched !== null && fetched > 0, `the menu's loop is fetched after the first frame: ${fetched} ms`);

    const shot = await game.screenshot('menu');
    assert.ok(await distinctColours(game.page, shot) > 20, 'the screenshot is not blank');
    // Nothing scrolls or zooms under a finger.
    assert.equal(await game.page.evaluate(() => getComputedStyle(canvas).touchAction), 'none');
    assert.deepEqual(game.logErrors, []);
    assert.deepEqual(game.errors, []);
    await game.close();
  });

  test('a touch on Play starts the run and a finger drag moves the ball sideways', {timeout: kTestTimeout}, async () => {
    const game = await openFresh();
    await game.waitForMenu();
    const running = await startRun(game);
    assert.equal(running.session.IsGameplay, true);
    assert.equal(running.ui.state, 'INGAME');
    // The sound output's Web Audio context plays after the touches. (Headless Chromium counts
    // the page as touched from its navigation on, so it does not show the suspended start a
    // phone has.)
    await game.page.waitForFunction(() => window.rollkick.audio()[0] === 'running', null, {timeout: 5000});
    await game.waitFor((s) => s.music.clip === 'Audio/BGM/Play' && s.music.playing, 'the run\'s loop');

    const before = (await game.dump()).ball.position;
    // A short drag: the sideways push lasts every physics step of a frame, so on a slow
    // software renderer (a few frames a second) the same drag goes several times as far.
    await game.drag(195, 201, 600, 3);
    const after = (await game.dump()).ball.position;
    assert.ok(after[0] > before[0] + 0.1, `a drag to the right moves the ball to +x: ${before} -> ${after}`);
    assert.ok(after[2] > before[2], 'and it keeps rolling forward');
    await game.screenshot('run');

    // The browser's Back is the game's back key (nothing in play): the page stays, and so does
    // the entry that the next Back pops.
    const address = game.page.url();
    await game.page.goBack({timeout: 2000}).catch(() => null);
    await game.page.waitForFunction(() => history.state && history.state.rollkickGuard, null, {timeout: 2000});
    assert.equal(game.page.url(), address);
    const frame = await game.frame();
    await game.frames(3);
    assert.ok((await game.frame()) > frame, 'the game goes on');
    assert.equal((await game.dump()).ui.state, 'INGAME');
    assert.deepEqual(game.logErrors, []);
    assert.deepEqual(game.errors, []);
    await game.close();
  });

  test('a resolution change under a held finger lowers only the 3D picture, so the ball never jumps', {timeout: kTestTimeout}, async () => {
    const game = await openFresh();
    await game.waitForMenu();
    await startRun(game);
    await game.frames(5);  // the frame-rate check, armed by the run, has made its change
    const before = await game.dump();
    const step = before.render.width === 585 ? 'ChangeResolutionNormal' : 'ChangeResolution50';
    await game.touch('touchStart', 195, 600);
    await game.frames(1);
    const call = await game.page.evaluate((name) => window.rollkick.call('ScreenOptimizer.' + name), step);
    assert.equal(call.ok, true, call.error);
    await game.frames(2);
    // The finger has not moved: the ball must not either. The canvas keeps the device's
    // pixels (so a touch means the same pixel before and after); only the 3D picture changed.
    await game.touch('touchMove', 195, 600);
    await game.frames(3);
    const held = await game.dump();
    assert.equal(held.render.width, step === 'ChangeResolution50' ? 585 : 1170);
    assert.deepEqual(await game.page.evaluate(() => [canvas.width, canvas.height]), [1170, 2532]);
    assert.ok(Math.abs(held.ball.position[0] - before.ball.position[0]) < 0.05,
              `a still finger leaves the ball where it was: ${before.ball.position} -> ${held.ball.position}`);
    await game.touch('touchEnd');
    assert.deepEqual(game.errors, []);
    await game.close();
  });

  test('a level played to its win screen and continued credits the coins', {timeout: kTestTimeout}, async () => {
    const game = await openFresh();
    await game.waitForMenu();
    // A fast ball wins stage 1 running straight, with nobody steering.
    assert.equal(await game.page.evaluate(() => window.rollkick.set('UpgradeSpeed', 10)), true);
    const before = (await game.dump()).record.Money;
    await startRun(game);
    const won = await game.waitFor((s) => s.ui.state === 'WIN' && GamePage.control(s, 'Win', 'Continue'),
                                   'the win screen', 40 * kSecond);
    const reward = won.session.TempMoney;
    assert.ok(reward >= 100, `a win pays at least 100: ${reward}`);
    await game.screenshot('win');

    await game.tap('Win', 'Continue');
    const menu = await game.waitFor((s) => s.ui.state === 'MENU' && GamePage.control(s, 'MainMenu', 'Play'),
                                    'the main menu after the transition', 10 * kSecond);
    assert.equal(menu.record.Money, before + reward);
    assert.equal(menu.record.Level, 2);
    assert.equal(menu.session.stage, 2, 'the next level is built (its stage fetched)');
    const label = Object.entries(menu.ui.labels).find(([p]) => p.endsWith('/Coins/Value'));
    assert.equal(label && label[1], String(before + reward));
    const saved = JSON.parse(JSON.parse(await game.page.evaluate(() => localStorage.getItem('rollkick:_data'))));
    assert.equal(saved.money, before + reward);
    assert.deepEqual(game.logErrors, []);
    assert.deepEqual(game.errors, []);
    await game.close();
  });

  test('a reload keeps the progress', {timeout: kTestTimeout}, async () => {
    const game = await openFresh();
    await game.waitForMenu();
    assert.equal(await game.page.evaluate(() => window.rollkick.set('Money', 4321)), true);
    assert.equal(await game.page.evaluate(() => window.rollkick.set('Level', 7)), true);

    await game.page.reload();
    const menu = await game.waitForMenu();
    assert.equal(menu.record.Money, 4321);
    assert.equal(menu.record.Level, 7);
    const level = Object.entries(menu.ui.labels).find(([p]) => p.endsWith('/Level/Value'));
    assert.equal(level && level[1], 'Lvl 7');
    await game.waitFor((s) => s.session.stage === 7, 'the saved level built');
    assert.deepEqual(game.logErrors, []);
    assert.deepEqual(game.errors, []);
    await game.close();
  });

  test('with the network off a reload still plays, from the service worker', {timeout: kTestTimeout}, async () => {
    const game = await openFresh();
    await game.waitForMenu();
    // Installed (every file cached, the stages left on the server too) and controlling the page.
    await game.page.evaluate(() => navigator.serviceWorker.ready);
    if (!(await game.page.evaluate(() => navigator.serviceWorker.controller))) {
      await game.page.reload();
      await game.waitForMenu();
    }
    assert.ok(await game.page.evaluate(() => navigator.serviceWorker.controller), 'the worker controls the page');
    // A level whose stage is not in the data file: it has to come from the cache.
    assert.equal(await game.page.evaluate(() => window.rollkick.set('Level', 3)), true);

    await game.page.context().setOffline(true);
    try {
      await game.page.reload();
      await game.waitForMenu();
      await game.waitFor((s) => s.session.stage === 3, 'the level built offline');
      await startRun(game);
    } finally {
      await game.page.context().setOffline(false);
    }
    assert.deepEqual(game.logErrors, []);
    assert.deepEqual(game.errors, []);
    await game.close();
  });

  test('a new build replaces the cached one', {timeout: kTestTimeout}, async () => {
    // A copy of the build on a server of its own (another origin: its own worker and caches).
    const folder = mkdtempSync(path.join(tmpdir(), 'rollkick-build-'));
    cpSync(buildFolder, folder, {recursive: true});
    const copy = await serve(folder);
    const game = await GamePage.open(browser.context, copy.url);
    const page = game.page;
    const cacheNames = () => page.evaluate(async () => (await caches.keys()).filter((n) => n.startsWith('rollkick-')));
    const waitForOneCache = async (unlike) => {
      const until = Date.now() + 60000;
      for (;;) {
        const names = await cacheNames();
        if (names.length === 1 && names[0] !== unlike) return names[0];
        if (Date.now() > until) assert.fail(`caches ${JSON.stringify(names)}`);
        await page.waitForTimeout(100);
      }
    };
    try {
      await game.waitForMenu();
      await page.evaluate(() => navigator.serviceWorker.ready);
      const first = await waitForOneCache(null);

      // The next build: one file changed, the worker written again as the build does.
      const index = path.join(folder, 'index.html');
      writeFileSync(index, readFileSync(index, 'utf8').replace('<title>Rollkick', '<title>Rollkick, next build'));
      execFileSync('python3', ['-B', path.join(repoRoot, 'tools/make_service_worker.py'),
                               path.join(repoRoot, 'web/sw.js'), folder]);
      // The browser looks for a new worker when it sees fit; the test asks at once, as a later
      // visit would.
      await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update().then(() => true));
      await waitForOneCache(first);
      await page.reload();
      assert.equal(await page.title(), 'Rollkick, next build');
    } finally {
      await game.close();
      await copy.close();
      rmSync(folder, {recursive: true, force: true});
    }
  });

  test('hiding the page stops the game clock and its sound', {timeout: kTestTimeout}, async () => {
    const game = await openFresh();
    await game.waitForMenu();
    await startRun(game);
    await game.page.waitForFunction(() => window.rollkick.audio()[0] === 'running', null, {timeout: 5000});
    await setHidden(game, true);
    const hidden = await game.dump();
    assert.equal(hidden.timescale, 0);
    await game.page.waitForFunction(() => window.rollkick.audio()[0] === 'suspended', null, {timeout: 5000});
    await game.frames(5);
    const later = await game.dump();
    assert.equal(later.time, hidden.time, 'game time stands still');
    assert.deepEqual(later.ball.position, hidden.ball.position);
    await game.close();
  });

  test('showing the page again resumes play through the pause dialog\'s "3", "2", "1"', {timeout: kTestTimeout}, async () => {
    const game = await openFresh();
    await game.waitForMenu();
    await startRun(game);
    await setHidden(game, true);
    await game.frames(2);
    await setHidden(game, false);
    // Shown again, the game waits behind the pause dialog: its countdown runs by itself, or
    // after the dialog's resume button.
    // The countdown's own label: the in-level display's level number reads "1" too.
    const countdown = (s) => Object.entries(s.ui.labels).find(
        ([path, text]) => path.endsWith('/Countdown') && ['3', '2', '1'].includes(text))?.[1];
    const resume = (s) => Object.keys(s.controls).find((p) => p.endsWith('/Resume'));
    const paused = await game.waitFor((s) => countdown(s) || resume(s), 'the pause dialog', 2 * kSecond);
    assert.equal(paused.timescale, 0, 'still paused behind the dialog');
    if (!countdown(paused)) {
      const screen = resume(paused).split('/')[0];
      await game.tap(screen, 'Resume');
    }
    const seen = [];
    const resumed = await game.waitFor((s) => {
      const digit = countdown(s);
      if (digit && seen[seen.length - 1] !== digit) seen.push(digit);
      if (s.timescale === 0) assert.equal(s.time, paused.time, 'game time stands still meanwhile');
      return s.timescale === 1;
    }, 'play to resume', 8 * kSecond);
    assert.deepEqual(seen, ['3', '2', '1'], 'the countdown showed each number in turn');
    assert.equal((await game.page.evaluate(() => window.rollkick.audio()))[0], 'running', 'the sound is back');
    assert.equal(resumed.ui.state, 'INGAME');
    assert.equal(resumed.ball.state, 'Running');
    assert.deepEqual(game.logErrors, []);
    assert.deepEqual(game.errors, []);
    await game.close();
  });
});
