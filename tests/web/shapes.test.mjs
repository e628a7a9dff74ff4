// The page on a phone upright (390x844), a phone held sideways (844x390) and a tablet
// (768x1024), one page each at one device pixel per CSS pixel (the picture does not matter
// here): on the menu, settings, leave, shop, pause, win and lose screens no two controls of
// the screen shown overlap and every control is inside the viewport. The upright phone is also
// turned sideways mid-run and back: the display follows and the run plays on.
//
// ROLLKICK_SHOTS=FOLDER keeps screenshots of the menu, the shop and the win screen at each shape.
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {GamePage, buildFolder, launchBrowser, serve} from './support.mjs';

const kTestTimeout = 10 * 60 * 1000;
const kSecond = 60;  // frames of a second of game time at 60 frames a second (see page.test.mjs)

let server;
let browser;

// Controls of one screen (the path's first name) that share more than half a pixel, one
// inside the other left out (a card's refusal cover, a locked cell's lock). A screen over
// another takes every touch, so only the top screen's controls compete.
function collisions(controls) {
  const found = [];
  const entries = Object.entries(controls);
  const screen = (path) => path.split('/')[0];
  const nested = (a, b) => a.startsWith(b + '/') || b.startsWith(a + '/');
  const hair = 0.5;
  for (let i = 0; i < entries.length; ++i) {
    for (let j = i + 1; j < entries.length; ++j) {
      const [p, a] = entries[i];
      const [q, b] = entries[j];
      if (screen(p) !== screen(q) || nested(p, q)) continue;
      if (a.x < b.x + b.width - hair && b.x < a.x + a.width - hair &&
          a.y < b.y + b.height - hair && b.y < a.y + a.height - hair) found.push(`${p} and ${q}`);
    }
  }
  return found;
}

function outside(controls, viewport) {
  const hair = 0.5;
  return Object.entries(controls)
      .filter(([, r]) => r.x < -hair || r.y < -hair || r.x + r.width > viewport.width + hair ||
                         r.y + r.height > viewport.height + hair)
      .map(([p, r]) => `${p} at ${Math.round(r.x)},${Math.round(r.y)} ${Math.round(r.width)}x${Math.round(r.height)}`);
}

// Until the state is `state`, `top` is the last screen shown, its `name` takes presses and no
// control has moved since the frame before (the pop-ins have settled); then checks the layout.
async function checkScreen(game, viewport, state, top, name) {
  let last = null;
  const shown = await game.waitFor((s) => {
    const ready = s.ui.state === state && s.ui.screens[s.ui.screens.length - 1] === top &&
                  GamePage.control(s, top, name);
    const rects = JSON.stringify(s.controls);
    const still = ready && last && last.rects === rects && s.frame > last.frame;
    last = ready ? {rects, frame: s.frame} : null;
    return still;
  }, `${top} settled`, 10 * kSecond);
  assert.deepEqual(collisions(shown.controls), [], `${top} at ${viewport.width}x${viewport.height}`);
  assert.deepEqual(outside(shown.controls, viewport), [], `${top} at ${viewport.width}x${viewport.height}`);
  return shown;
}

const call = (game, ...args) => game.page.evaluate((a) => window.rollkick.call(...a), args);
const set = (game, name, value) => game.page.evaluate(([n, v]) => window.rollkick.set(n, v), [name, value]);

// A phone upright turned sideways mid-run and back: the run goes on, the camera refits, the
// display's controls stay on the screen.
async function turnMidRun(game) {
  // The frame-rate check may lower the resolution meanwhile: the canvas keeps the page's shape.
  const shaped = (s, width, height) => Math.abs(s.render.width / s.render.height - width / height) < 0.02;
  const before = await game.dump();
  await game.page.setViewportSize({width: 844, height: 390});
  const turned = await game.waitFor((s) => shaped(s, 844, 390), 'the canvas turned', 2 * kSecond);
  assert.equal(turned.ball.state, 'Running');
  assert.ok(turned.session.baseFov < before.session.baseFov, 'the camera refits sideways');
  assert.deepEqual(outside(turned.controls, {width: 844, height: 390}), []);
  await game.frames(10);
  const rolling = await game.dump();
  assert.ok(rolling.ball.position[2] > turned.ball.position[2], 'the ball rolls on');
  await game.page.setViewportSize({width: 390, height: 844});
  const back = await game.waitFor((s) => shaped(s, 390, 844), 'the canvas upright again', 2 * kSecond);
  assert.ok(Math.abs(back.session.baseFov - before.session.baseFov) < 0.1,
            `the camera refits upright: ${before.session.baseFov} -> ${back.session.baseFov}`);
}

// Every screen in turn on one page at this viewport.
async function tour(viewport, {turn = false} = {}) {
  await browser.context.clearCookies();
  const page = await browser.context.newPage();
  await page.setViewportSize(viewport);
  await page.goto(server.url + 'manifest.webmanifest');
  await page.evaluate(() => localStorage.clear());
  await page.goto(server.url + '?test');
  const game = new GamePage(page);
  const shape = `${viewport.width}x${viewport.height}`;
  await game.waitForMenu();
  await set(game, 'Tutorial', false);

  await checkScreen(game, viewport, 'MENU', 'MainMenu', 'Play');
  await game.screenshot(`menu-${shape}`);
  await game.tap('MainMenu', 'Settings');
  await checkScreen(game, viewport, 'SETTINGS', 'Settings', 'Accept');
  await game.tap('Settings', 'Accept');
  await game.waitFor((s) => s.ui.state === 'MENU', 'the menu again');
  await page.keyboard.press('Escape');
  await checkScreen(game, viewport, 'LEAVE', 'Leave', 'Cancel');
  await game.tap('Leave', 'Cancel');
  await game.waitFor((s) => s.ui.state === 'MENU', 'the menu again');
  await game.tap('MainMenu', 'Shop');
  await checkScreen(game, viewport, 'SHOP', 'Shop', 'Home');
  await game.screenshot(`shop-${shape}`);
  await game.tap('Shop', 'Home');

  await game.tap('MainMenu', 'Play');
  await game.waitFor((s) => s.ball && s.ball.state === 'Running', 'the run', 5 * kSecond);
  if (turn) await turnMidRun(game);
  await game.tap('Gameplay', 'Pause');
  await checkScreen(game, viewport, 'INGAME', 'Pause', 'Resume');
  await game.tap('Pause', 'Resume');
  await game.waitFor((s) => !s.ui.screens.includes('Pause') && s.ball.state === 'Running', 'play again', 5 * kSecond);

  // Lost, then retried straight into play, then won.
  assert.equal((await call(game, 'GameManager.FinishGame', false)).ok, true);
  await checkScreen(game, viewport, 'LOSE', 'Lose', 'Retry');
  await game.tap('Lose', 'Retry');
  await game.waitFor((s) => s.ui.state === 'INGAME' && s.ball && s.ball.state === 'Running',
                     'the run again', 10 * kSecond);
  await set(game, 'Multiplier', 2.5);
  await set(game, 'TempMoney', 35);
  assert.equal((await call(game, 'GameManager.FinishGame', true)).ok, true);
  await checkScreen(game, viewport, 'WIN', 'Win', 'Continue');
  await game.screenshot(`win-${shape}`);

  assert.deepEqual(game.logErrors, []);
  assert.deepEqual(game.errors, []);
  await game.close();
}

describe('the screens on phones upright and sideways and on tablets', {timeout: kTestTimeout * 4}, () => {
  before(async () => {
    server = await serve(buildFolder);
    browser = await launchBrowser({deviceScaleFactor: 1});
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  test('a phone upright, turned sideways mid-run and back', {timeout: kTestTimeout}, () =>
    tour({width: 390, height: 844}, {turn: true}));
  test('a phone held sideways', {timeout: kTestTimeout}, () => tour({width: 844, height: 390}));
  test('a tablet', {timeout: kTestTimeout}, () => tour({width: 768, height: 1024}));
});
