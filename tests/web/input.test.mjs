// The page at one device pixel per CSS pixel (the picture hardly matters here, and fewer pixels
// draw faster), one page for every check: a resolution step lowers only the 3D picture (the
// canvas and the UI keep the device's pixels), the leave dialog's quit closes the dialog in a tab
// and leaves an installed app's window (closing it, or going back through the history before
// it), and a second finger takes over the steering when the first lifts without the ball
// jumping.
//
// ROLLKICK_SHOTS=FOLDER keeps screenshots of the menu at full and at half render scale there.
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {GamePage, buildFolder, launchBrowser, serve} from './support.mjs';

const kTestTimeout = 10 * 60 * 1000;
const kSecond = 60;  // frames; see page.test.mjs

let server;
let browser;
let game;

// Acts as an installed app's window (display-mode standalone); `historyLength`, when given,
// is what history.length tells. window.close is counted, not done.
function actAsInstalledApp(page, historyLength) {
  return page.evaluate((length) => {
    const real = window.matchMedia.bind(window);
    window.matchMedia = (query) => (query.includes('display-mode: standalone')
                                        ? {matches: true, media: query}
                                        : real(query));
    window.closes = 0;
    window.close = () => { window.closes += 1; };
    if (length !== undefined) Object.defineProperty(history, 'length', {configurable: true, get: () => length});
    else delete history.length;
  }, historyLength);
}

// The back key on the menu, the dialog's Confirm, and the frames until the dialog has closed.
async function confirmLeaving() {
  await game.page.keyboard.press('Escape');
  await game.waitFor((s) => s.ui.state === 'LEAVE', 'the leave dialog', kSecond);
  await game.tap('Leave', 'Confirm');
  return game.waitFor((s) => s.ui.state === 'MENU' && !s.ui.screens.includes('Leave') && !s.ui.raycast,
                      'the menu again', kSecond);
}

describe('touches, resolution and leaving in a browser page', {timeout: kTestTimeout * 4}, () => {
  before(async () => {
    server = await serve(buildFolder);
    browser = await launchBrowser({deviceScaleFactor: 1});
    // A page of this site before the game's in the history, and an empty save.
    const page = await browser.context.newPage();
    // The manifest, shown as a page, has no icon: the browser's look for one is not the game's.
    await page.route('**/favicon.ico', (route) => route.fulfill({status: 204}));
    await page.goto(server.url + 'manifest.webmanifest');
    await page.evaluate(() => localStorage.clear());
    game = new GamePage(page);
    await page.goto(server.url + '?test');
    await game.waitForMenu();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  test('a resolution step draws the 3D picture smaller and leaves the canvas at device pixels', {timeout: kTestTimeout}, async () => {
    const full = await game.dump();
    assert.deepEqual([full.render.width, full.render.renderScale], [390, 1]);
    await game.screenshot('menu-full-scale');
    const call = await game.page.evaluate(() => window.rollkick.call('ScreenOptimizer.ChangeResolution50'));
    assert.equal(call.ok, true, call.error);
    await game.frames(2);
    const half = await game.dump();
    assert.deepEqual([half.render.width, half.render.height, half.render.renderScale], [195, 422, 0.5]);
    assert.deepEqual(await game.page.evaluate(() => [canvas.width, canvas.height]), [390, 844]);
    // The controls are where they were: the UI is laid out on the same screen.
    assert.deepEqual(half.controls, full.controls);
    await game.screenshot('menu-half-scale');
    await game.page.evaluate(() => window.rollkick.call('ScreenOptimizer.ChangeResolutionNormal'));
    await game.frames(1);
    assert.equal((await game.dump()).render.renderScale, 1);
  });

  test('the leave dialog\'s quit closes it in a tab and leaves an installed app\'s window', {timeout: kTestTimeout}, async () => {
    const address = game.page.url();
    await confirmLeaving();
    assert.equal(game.page.url(), address, 'a tab stays');

    // An installed app opened on the game alone: its window is closed (here only counted), and
    // the dialog is gone should the browser keep the window.
    await actAsInstalledApp(game.page, 1);
    await confirmLeaving();
    assert.equal(await game.page.evaluate(() => window.closes), 1);
    assert.equal(game.page.url(), address);
    const frame = await game.frame();
    await game.frames(2);
    assert.ok((await game.frame()) > frame, 'the game goes on');
    assert.deepEqual(game.errors, []);
  });

  test('a second finger takes over the steering when the first lifts, and the ball never jumps', {timeout: kTestTimeout}, async () => {
    // Straight into the run, past the tutorial's panel (page.test.mjs plays through it).
    assert.equal(await game.page.evaluate(() => window.rollkick.set('Tutorial', 'false')), true);
    await game.tap('MainMenu', 'Play');
    await game.waitFor((s) => s.ball && s.ball.state === 'Running', 'the run', 5 * kSecond);

    const x = async () => (await game.dump()).ball.position[0];
    const start = await x();
    await game.fingers([{id: 1, x: 195, y: 600}]);
    await game.frames(1);
    await game.fingers([{id: 1, x: 210, y: 600}]);  // the first finger steers right
    await game.frames(3);
    const steered = await x();
    assert.ok(steered > start + 0.05, `the first finger steers: ${start} -> ${steered}`);
    // A second finger far to the left waits, then takes over as the first lifts.
    await game.fingers([{id: 1, x: 210, y: 600}, {id: 2, x: 60, y: 700}]);
    await game.frames(2);
    const waiting = await x();
    await game.fingers([{id: 2, x: 60, y: 700}]);
    await game.frames(3);
    const handed = await x();
    assert.ok(Math.abs(handed - waiting) < 0.05, `no jump when the finger changes: ${waiting} -> ${handed}`);
    await game.fingers([{id: 2, x: 45, y: 700}]);  // the second finger steers left
    await game.frames(3);
    const after = await x();
    assert.ok(after < handed - 0.05, `the second finger steers: ${handed} -> ${after}`);
    await game.fingers([]);
    await game.frames(1);
    assert.deepEqual(game.errors, []);
    await game.tap('Gameplay', 'Home');  // back to the menu for the next check
  });

  test('an installed app with history before it goes back on quitting', {timeout: kTestTimeout}, async () => {
    await game.waitFor((s) => s.ui.state === 'MENU' && !s.ui.raycast, 'the menu', 5 * kSecond);
    await actAsInstalledApp(game.page);  // with the page's real history this time
    await game.page.keyboard.press('Escape');
    // Once its pop-in is over it takes presses, and the control is told only then.
    const dialog = await game.waitFor((s) => GamePage.control(s, 'Leave', 'Confirm'), 'the leave dialog', kSecond);
    const {rect} = GamePage.control(dialog, 'Leave', 'Confirm');
    await game.touch('touchStart', rect.x + rect.width / 2, rect.y + rect.height / 2);
    await game.frames(1);
    await game.touch('touchEnd');  // the press: the page goes, so no more frames are waited on
    await game.page.waitForURL((url) => url.pathname.endsWith('/manifest.webmanifest'), {timeout: 20000});
  });
});
