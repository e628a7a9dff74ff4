// A finger tapping fast on one spot of a 390x844 phone in the browser while the screens change,
// with real touch events: Play into the run, the win screen's Continue (over the menu's size
// upgrade) and the treasure claim into the menu, the lose screen's Retry into a new run, and the
// run's Home (over the menu's settings button) into the menu. With 5,000 coins every upgrade is
// for sale, yet none is bought; the coins change by the level's reward alone and every flow ends
// where its first tap sends it. The picture is not looked at: one device pixel a CSS pixel.
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {GamePage, buildFolder, launchBrowser, serve} from './support.mjs';

const kTestTimeout = 10 * 60 * 1000;
// Frames in a second of game time at 60 a second, and a bound at any lower rate (see
// page.test.mjs).
const kSecond = 60;
const kTracks = ['UpgradeSpeed', 'UpgradeSize', 'UpgradeWeight'];

let server;
let browser;
let game;
// ROLLKICK_TRACE=1 tells each flow and tap on standard error as it goes (a slow machine's
// timeout then shows where the test was).
const trace = process.env.ROLLKICK_TRACE ? (text) => console.error(text) : () => {};

function centreOf(rect) {
  return {x: rect.x + rect.width / 2, y: rect.y + rect.height / 2};
}

// The centre of the screen's control once it takes presses.
async function centreWhenReady(screen, name) {
  const state = await game.waitFor((s) => GamePage.control(s, screen, name),
                                   `${screen}'s ${name}`, 10 * kSecond);
  return centreOf(GamePage.control(state, screen, name).rect);
}

// What a purchase or a reward would change.
function wallet(state) {
  const tracks = Object.fromEntries(kTracks.map((track) => [track, state.record[track]]));
  return {Money: state.record.Money, ...tracks, TreasureSkin: state.record.TreasureSkin,
          Level: state.record.Level};
}

// The transition uncovers the next screen for 0.3 s of real time at the least (the treasure
// claim's; others take 0.5 s) from the moment the screens switch under it.
const kUncoverSeconds = 0.3;

// Taps at `at`, one every `everyMs` (each held for a frame), until `arrived` holds and no more
// tap could land before the transition has uncovered the next screen: a press reaches the game
// up to two frames after the look at the state that let it go, so once the screens have
// switched a tap is only started while two frames' time more, and the slowest look-to-press
// delay seen so far, still fall inside the uncovering (on a slow or busy machine, none is).
// Returns the taps made and how many went in under the transition.
async function tapFast(at, everyMs, arrived, afterSeconds = 0) {
  const first = await game.dump();
  let previous = first;
  let since = null;
  let taps = 0;
  let covered = 0;
  let slowestReach = 0;  // seconds from a look at the state to its press reaching the page
  for (;;) {
    const began = Date.now();
    const state = await game.dump();
    const lookedAt = Date.now();
    const frameSeconds = state.frame > previous.frame
        ? (state.realtime - previous.realtime) / (state.frame - previous.frame) : 0;
    previous = state;
    const transition = state.ui.screens.includes('Transition');
    if (arrived(state)) {
      since ??= state.realtime;
      const landsBy = state.realtime - since + 2 * frameSeconds + slowestReach;
      if (transition ? landsBy >= kUncoverSeconds : landsBy >= afterSeconds) return {taps, covered};
    }
    if (state.realtime - first.realtime > 20) {
      throw new Error(`no arrival after ${taps} taps: ui ${JSON.stringify(state.ui.state)}, ` +
                      `screens ${JSON.stringify(state.ui.screens)}`);
    }
    if (transition) ++covered;
    await game.touch('touchStart', at.x, at.y);
    slowestReach = Math.max(slowestReach, (Date.now() - lookedAt) / 1000);
    await game.frames(1);
    await game.touch('touchEnd');
    ++taps;
    trace(`  tap ${taps} after frame ${state.frame}: ${state.ui.state} ${state.ui.screens}`);
    const rest = everyMs - (Date.now() - began);
    if (rest > 0) await game.page.waitForTimeout(rest);
  }
}

const inState = (name) => (s) => s.ui.state === name;

// Settled where a flow ends: the main menu taking presses, or a run under way.
function menuUp() {
  // The menu's buttons take presses under the transition too; its cover keeps them from it.
  return game.waitFor((s) => s.ui.state === 'MENU' && GamePage.control(s, 'MainMenu', 'Play') &&
                             !s.ui.screens.includes('Transition'),
                      'the main menu taking presses', 10 * kSecond);
}
function running() {
  return game.waitFor((s) => s.ui.state === 'INGAME' && s.ball?.state === 'Running' &&
                             !s.ui.screens.includes('Transition'),
                      'the run', 10 * kSecond);
}

function assertNoDialog(state) {
  for (const screen of ['Shop', 'Settings', 'Leave']) {
    assert.ok(!state.ui.screens.includes(screen), `${screen} is not open: ${state.ui.screens}`);
  }
}

// The level ended as the ball would end it, from a run; resolves to the result screen's reward.
async function finish(won, button) {
  const call = await game.page.evaluate((w) => window.rollkick.call('GameManager.FinishGame', w),
                                        String(won));
  assert.equal(call.ok, true, call.error);
  const at = await centreWhenReady(won ? 'Win' : 'Lose', button);
  return {at, reward: (await game.dump()).session.TempMoney};
}

describe('fast taps across screen changes at 390x844', {timeout: kTestTimeout * 2}, () => {
  before(async () => {
    server = await serve(buildFolder);
    browser = await launchBrowser({deviceScaleFactor: 1});
    game = await GamePage.openFresh(browser.context, server.url);
    await game.waitForMenu();
    await game.waitFor((s) => s.session.stage === 1, 'the first level built');
  });
  after(async () => {
    await game?.close();
    await browser?.close();
    await server?.close();
  });

  for (const everyMs of [80, 250]) {
    test(`taps ${everyMs} ms apart buy nothing and end each flow where its first tap sends it`,
         {timeout: kTestTimeout}, async (t) => {
      const set = (name, value) => game.page.evaluate(([n, v]) => window.rollkick.set(n, v), [name, String(value)]);
      assert.equal(await set('Money', 5000), true);
      assert.equal(await set('Tutorial', 'false'), true);
      const figures = [];
      let underTransition = 0;
      // `start`: what was owned before the level ended (a win counts its level on the screen).
      const flow = async (name, start, at, arrived, settle, reward, change = {}) => {
        trace(`${everyMs} ms: ${name}`);
        const {taps, covered} = await tapFast(at, everyMs, arrived, name === 'play' ? 0.5 : 0);
        const end = await settle();
        figures.push(`${name} ${taps} taps (${covered} under the transition)`);
        assertNoDialog(end);
        const expected = {...start, Money: start.Money + reward};
        for (const [key, by] of Object.entries(change)) expected[key] += by;
        assert.deepEqual(wallet(end), expected, `${name}: only the reward changes what is owned`);
        underTransition += covered;
        return end;
      };
      const owned = async () => wallet(await game.dump());

      // Play: straight into the run (no transition), the taps then fall on the track.
      const play = await centreWhenReady('MainMenu', 'Play');
      await flow('play', await owned(), play, inState('INGAME'), running, 0);

      // The win's Continue, over the size upgrade: the coins once, the next level, no upgrade.
      let start = await owned();
      const won = await finish(true, 'Continue');
      await flow('win continue', start, won.at, inState('MENU'), menuUp, won.reward, {Level: 1});

      // The lose screen's Retry: its 25 coins, a new run of the same level.
      await game.tap('MainMenu', 'Play');
      await running();
      start = await owned();
      const lost = await finish(false, 'Retry');
      await flow('retry', start, lost.at, inState('INGAME'), running, lost.reward);

      // The run's Home, over the menu's settings button: the menu, nothing paid.
      const home = await centreWhenReady('Gameplay', 'Home');
      await flow('home', await owned(), home, inState('MENU'), menuUp, 0);

      // The fifth win's treasure claim, over the size upgrade as well: the reward and a skin.
      assert.equal(await set('WinLevel', 4), true);
      await game.tap('MainMenu', 'Play');
      await running();
      start = await owned();
      const claimed = await finish(true, 'Claim');
      await flow('treasure claim', start, claimed.at, inState('MENU'), menuUp, claimed.reward,
                 {Level: 1, TreasureSkin: 1});

      t.diagnostic(figures.join(', '));
      // Each flow's first tap starts it, then a slow machine may make no more before the screens
      // switch; over the five flows some always go in while the transition covers them.
      assert.ok(underTransition > 0, 'some taps went in under the transition');
      assert.deepEqual(game.logErrors, []);
      assert.deepEqual(game.errors, []);
    });
  }
});
