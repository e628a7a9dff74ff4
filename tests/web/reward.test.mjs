// A won level's coins survive the page going away at the worst moments and are paid exactly
// once: reloaded on the win screen, the next start pays them; reloaded while the coins fly to
// the counter after Continue, it pays the ones still in the air; reloaded once more, nothing
// changes. The second test goes on from the first one's page (on level 2). Played at 390x844 with real touches; the picture is not looked at (one device pixel
// a CSS pixel).
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {GamePage, buildFolder, launchBrowser, serve} from './support.mjs';

const kTestTimeout = 10 * 60 * 1000;
const kSecond = 60;  // frames in a second of game time at 60 a second (see page.test.mjs)

let server;
let browser;
let game;

// What a win changes, and whether anything is still waiting to be paid or counted.
function progress(state) {
  return {Money: state.record.Money, Level: state.record.Level,
          pending: ['PendingWin', 'PendingReward'].filter((key) => key in state.store)};
}

// From the menu, stage 1 won by a fast ball running straight, to its win screen.
async function winStageOne() {
  await game.tap('MainMenu', 'Play');
  await game.waitFor((s) => s.ball?.state === 'Running', 'the run', 5 * kSecond);
  return game.waitFor((s) => s.ui.state === 'WIN', 'the win screen', 40 * kSecond);
}

// The page reloaded, until its start-up has shown the main menu again.
async function reload() {
  await game.page.reload();
  return game.waitForMenu();
}

describe('a win\'s coins when the page goes away', {timeout: kTestTimeout * 2}, () => {
  before(async () => {
    server = await serve(buildFolder);
    browser = await launchBrowser({deviceScaleFactor: 1});
    game = await GamePage.openFresh(browser.context, server.url);
    await game.waitForMenu();
    const set = (name, value) => game.page.evaluate(([n, v]) => window.rollkick.set(n, v), [name, value]);
    assert.equal(await set('Tutorial', 'false'), true);
    assert.equal(await set('UpgradeSpeed', '10'), true);
  });
  after(async () => {
    await game?.close();
    await browser?.close();
    await server?.close();
  });

  test('reloaded on the win screen, the next start pays the coins once', {timeout: kTestTimeout}, async (t) => {
    const before = progress(await game.waitFor((s) => s.session.stage === 1, 'stage 1 built'));
    const won = await winStageOne();
    const reward = won.session.TempMoney;
    assert.ok(reward >= 100, `a win pays at least 100: ${reward}`);
    t.diagnostic(`reloaded with ${JSON.stringify(progress(won).pending)} pending`);
    assert.equal(progress(won).Money, before.Money, 'nothing paid before Continue');

    const menu = await reload();
    assert.deepEqual(progress(menu), {Money: before.Money + reward, Level: 2, pending: []});
    assert.deepEqual(game.errors, []);
  });

  test('reloaded while the coins fly, and again, the total is paid once', {timeout: kTestTimeout}, async (t) => {
    // The next level ended as the ball would end it (a real win is the test above).
    const before = progress(await game.waitFor((s) => s.session.stage === 2, 'stage 2 built'));
    await game.tap('MainMenu', 'Play');
    await game.waitFor((s) => s.ball?.state === 'Running', 'the run', 5 * kSecond);
    // 35 coins picked up, the finish's 2.5 times: 337, in six flying coins.
    const call = await game.page.evaluate(() => window.rollkick.set('TempMoney', '35') &&
        window.rollkick.set('Multiplier', '2.5') && window.rollkick.call('GameManager.FinishGame', 'true'));
    assert.equal(call.ok, true, call.error);
    const won = await game.waitFor((s) => GamePage.control(s, 'Win', 'Continue'), 'the win screen', 10 * kSecond);
    const reward = won.session.TempMoney;
    assert.equal(reward, 337);
    await game.tap('Win', 'Continue');
    // Some coins landed, some still in the air: the rest is saved as pending.
    const flying = await game.waitFor((s) => s.record.Money > before.Money &&
                                             s.record.Money < before.Money + reward,
                                      'coins landing', 5 * kSecond);
    assert.deepEqual(progress(flying).pending, ['PendingReward']);
    t.diagnostic(`reloaded with ${flying.record.Money - before.Money} of ${reward} coins landed`);

    const expected = {Money: before.Money + reward, Level: 3, pending: []};
    assert.deepEqual(progress(await reload()), expected);
    assert.deepEqual(progress(await reload()), expected, 'a second reload pays nothing more');
    const saved = JSON.parse(JSON.parse(await game.page.evaluate(() => localStorage.getItem('rollkick:_data'))));
    assert.equal(saved.money, expected.Money);
    assert.deepEqual(game.errors, []);
  });
});
