// Stages that do not come at once, on a page whose offline cache has not stored them (service
// workers are kept out): with the network off the transition says "Connecting...", then that
// the level is unavailable, with a Retry that builds it once the network is back; a stage the
// server answers with 404 is unavailable too, and Retry after the server has it starts the run;
// a slow stage shows "Connecting..." and the run starts when it arrives. One page, a stage of
// its own for each case, at one device pixel per CSS pixel (the picture does not matter here).
//
// ROLLKICK_SHOTS=FOLDER keeps screenshots of the waiting and the unavailable cover there.
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {GamePage, buildFolder, launchBrowser, serve} from './support.mjs';

const kTestTimeout = 10 * 60 * 1000;
const kSecond = 60;
// The resources try a stage five more times over about 11.5 s of real time before giving up;
// frames come slower than 60 a second here, so this is a bound in frames with room to spare.
const kGiveUpFrames = 30 * kSecond;

const connecting = (s) => s.ui.labels['Transition/Safe/Connecting'] === 'Connecting...';
const unavailable = (s) => s.levelBuild.state === 'unavailable' && GamePage.control(s, 'Transition', 'Retry');

let server;
let browser;
let game;

// Asks for a rebuild of the level at `level` behind the transition (retry: into the run, as the
// lose screen's retry does; else back to the menu).
async function rebuildAt(level, retry) {
  assert.equal(await game.page.evaluate((n) => window.rollkick.set('Level', n), level), true);
  const call = await game.page.evaluate((r) => window.rollkick.call('UIManager.StartTransition', 0, r), retry);
  assert.equal(call.ok, true, call.error);
}

describe('stages over the network', {timeout: kTestTimeout * 3}, () => {
  before(async () => {
    server = await serve(buildFolder);
    browser = await launchBrowser({serviceWorkers: 'block', deviceScaleFactor: 1});
    game = await GamePage.open(browser.context, server.url);
    await game.waitForMenu();
  });
  after(async () => {
    await game?.close();
    await browser?.close();
    await server?.close();
  });

  test('offline: "Connecting...", then unavailable; Retry with the network back builds', {timeout: kTestTimeout}, async () => {
    await browser.context.setOffline(true);
    try {
      await rebuildAt(3, false);
      const waiting = await game.waitFor(connecting, '"Connecting..." on the cover', 5 * kSecond);
      assert.equal(waiting.levelBuild.state, 'waiting');
      assert.equal(waiting.levelBuild.stage, 3);
      await game.screenshot('network-connecting');
      const gone = await game.waitFor(unavailable, 'the unavailable card', kGiveUpFrames);
      assert.ok(gone.levelBuild.fetchFailures >= 2, `tried again: ${gone.levelBuild.fetchFailures}`);
      assert.equal(gone.ui.labels['Transition/Safe/Unavailable/Title'], 'LEVEL UNAVAILABLE');
      assert.equal(connecting(gone), false);
      assert.equal(gone.kicker, null, 'no level stands');
      await game.screenshot('network-unavailable');
    } finally {
      await browser.context.setOffline(false);
    }
    await game.tap('Transition', 'Retry');
    const menu = await game.waitFor((s) => !s.ui.screens.includes('Transition') && GamePage.control(s, 'MainMenu', 'Play'),
                                    'the menu on the rebuilt level', 10 * kSecond);
    assert.equal(menu.session.stage, 3);
    assert.equal(menu.levelBuild.state, 'ready');
  });

  test('a 404 for a stage is unavailable at once; Retry once the server has it starts the run', {timeout: kTestTimeout}, async () => {
    const stage = '**/assets/Prefabs/Stages/Stage4.json';
    let asked = 0;
    await game.page.route(stage, (route) => {
      ++asked;
      return route.fulfill({status: 404, body: 'not found'});
    });
    await rebuildAt(4, true);
    const gone = await game.waitFor(unavailable, 'the unavailable card', 5 * kSecond);
    assert.equal(gone.session.IsGameplay, false, 'no run without a level');
    assert.equal(asked, 1, 'a file the server does not have is not asked for again');
    await game.page.unroute(stage);
    await game.tap('Transition', 'Retry');
    const running = await game.waitFor((s) => s.ball && s.ball.state === 'Running' && s.ui.state === 'INGAME',
                                       'the run on the fetched stage', 10 * kSecond);
    assert.equal(running.session.stage, 4);
  });

  test('a stage that never answers is asked for again after the stall limit', {timeout: kTestTimeout}, async () => {
    const stage = '**/assets/Prefabs/Stages/Stage6.json';
    let asked = 0;
    await game.page.route(stage, async (route) => {
      // The first request hangs for good (it is dropped by the game); the next one is served.
      if (++asked === 1) return;
      await route.continue();
    });
    await rebuildAt(6, true);
    await game.waitFor(connecting, '"Connecting..." on the cover', 5 * kSecond);
    // Ten seconds of stall, then the half-second wait: frames are slow here, so room to spare.
    const running = await game.waitFor((s) => s.ball && s.ball.state === 'Running' && s.ui.state === 'INGAME',
                                       'the run on the stage asked for again', 30 * kSecond);
    assert.equal(running.session.stage, 6);
    assert.equal(asked, 2);
    await game.page.unroute(stage);
  });

  test('a slow stage shows "Connecting..." and the run starts when it arrives', {timeout: kTestTimeout}, async () => {
    const stage = '**/assets/Prefabs/Stages/Stage5.json';
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await game.page.route(stage, async (route) => {
      await held;
      await route.continue();
    });
    await rebuildAt(5, true);
    await game.waitFor(connecting, '"Connecting..." on the cover', 5 * kSecond);
    release();
    const running = await game.waitFor((s) => s.ball && s.ball.state === 'Running' && s.ui.state === 'INGAME',
                                       'the run on the slow stage', 10 * kSecond);
    assert.equal(running.session.stage, 5);
    assert.equal(connecting(running), false);
    await game.page.unroute(stage);
    // The network failing is warned of, never an error of the game's.
    assert.deepEqual(game.logErrors, []);
  });
});
