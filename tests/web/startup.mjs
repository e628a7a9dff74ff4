// Figures for the page's start-up at several frame rates in headless Chromium: the page's frames
// are held back to the rate asked for (each animation frame waits until its time has come), and
// the time from the game's first drawn frame to the main menu is printed with the frames it
// took. Not a test: the figures depend on the machine.
//
//   node tests/web/startup.mjs [FPS...]     (after tools/build-web.sh; default 10 60)
import {GamePage, buildFolder, launchBrowser, serve} from './support.mjs';

const rates = process.argv.slice(2).map(Number);
if (rates.length === 0) rates.push(10, 60);

// Runs in the page before its own scripts: animation frames come at most `fps` times a second.
function holdFramesTo(fps) {
  const period = 1000 / fps;
  const request = window.requestAnimationFrame.bind(window);
  let due = 0;
  window.requestAnimationFrame = (callback) => request(function wait(now) {
    if (now + 1 < due) return request(wait);
    due = Math.max(due + period, now);
    callback(now);
  });
}

const server = await serve(buildFolder);
// One device pixel per CSS pixel: the picture does not matter here, and software WebGL keeps
// up with 60 frames a second at this size.
const browser = await launchBrowser({deviceScaleFactor: 1});
try {
  for (const fps of rates) {
    const page = await browser.context.newPage();
    await page.addInitScript(holdFramesTo, fps);
    const game = new GamePage(page);
    await page.goto(server.url + '?test');
    const menu = await game.waitForMenu();
    const [first, shown] = await page.evaluate(() => [window.rollkick.firstFrameMs,
                                                     window.rollkick.menuMs]);
    console.log(`${String(fps).padStart(3)} fps: first frame at ${Math.round(first)} ms, main menu ` +
                `at ${Math.round(shown)} ms: ${Math.round(shown - first)} ms and ${menu.frame} ` +
                `frames of start-up (${(menu.time).toFixed(2)} s of game time)`);
    await game.close();
  }
} finally {
  await browser.close();
  await server.close();
}
