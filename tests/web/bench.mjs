// Figures for the web page's frame in headless Chromium at a phone's size (390x844 CSS pixels,
// device pixel ratio 3: a 1170x2532 drawing buffer), software WebGL: frames a second and the
// game's own work a frame (its update and its drawing calls, on the page's main thread), on
// the main menu and in play, at full and lowered render resolution, with the renderer's edge
// smoothing (4 samples a pixel) on and off. Not a test: it prints a table.
//
//   node tests/web/bench.mjs [FRAMES]     (after tools/build-web.sh; default 40 frames a row)
import {GamePage, buildFolder, launchBrowser, serve} from './support.mjs';

const frames = Number(process.argv[2] || 40);

async function measure(game, label) {
  await game.frames(3);  // the new setting in place
  await game.page.evaluate(() => window.rollkick.frames());
  await game.frames(frames);
  const tally = await game.page.evaluate(() => window.rollkick.frames());
  const state = await game.dump();
  const fps = tally.intervalMs > 0 ? 1000 / tally.intervalMs : 0;
  console.log(`${label.padEnd(34)} ${String(state.render.width + 'x' + state.render.height).padEnd(10)} ` +
              `${fps.toFixed(1).padStart(6)} fps  work ${tally.workMs.toFixed(1).padStart(6)} ms  ` +
              `frame ${tally.intervalMs.toFixed(1).padStart(7)} ms  draw calls ${state.render.drawCalls}`);
}

async function rows(game, where) {
  const steps = [['100 %', 'ChangeResolutionNormal'], ['75 %', 'ChangeResolutionTo75'],
                 ['50 %', 'ChangeResolution50']];
  for (const [share, step] of steps) {
    await game.page.evaluate((name) => window.rollkick.call('ScreenOptimizer.' + name), step);
    for (const samples of [4, 1]) {
      await game.page.evaluate((n) => window.rollkick.antialiasing(n), samples);
      await measure(game, `${where}, ${share}, ${samples === 4 ? '4 samples' : 'no smoothing'}`);
    }
  }
  await game.page.evaluate(() => window.rollkick.call('ScreenOptimizer.ChangeResolutionNormal'));
  await game.page.evaluate(() => window.rollkick.antialiasing(4));
}

const server = await serve(buildFolder);
const browser = await launchBrowser();
try {
  const game = await GamePage.open(browser.context, server.url);
  const menu = await game.waitForMenu();
  const times = await game.page.evaluate(() => [window.rollkick.firstFrameMs, window.rollkick.menuMs]);
  console.log(`navigation to the first frame ${Math.round(times[0])} ms, to the main menu ` +
              `${Math.round(times[1])} ms (${menu.frame} frames)`);
  await rows(game, 'menu');
  // A slow ball, so the run lasts through every row.
  await game.page.evaluate(() => window.rollkick.set('UpgradeSpeed', 1));
  await game.tap('MainMenu', 'Play');
  const state = await game.waitFor((s) => GamePage.control(s, 'Gameplay', 'Start') ||
                                          (s.ball && s.ball.state === 'Running'), 'the run', 600);
  if (!(state.ball && state.ball.state === 'Running')) await game.tap('Gameplay', 'Start');
  // The frame-rate check, armed by the run, has lowered the resolution by now.
  await game.frames(5);
  const checked = await game.dump();
  console.log(`the frame-rate check chose ${checked.render.width}x${checked.render.height} ` +
              `(render scale ${checked.render.renderScale})`);
  await measure(game, 'play, as the check left it');
  await rows(game, 'play');
  await game.close();
} finally {
  await browser.close();
  await server.close();
}
