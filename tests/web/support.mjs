// What the browser tests share: a static server for a build folder on 127.0.0.1, and Debian's
// Chromium driven headless at a phone's size with touch.
import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {existsSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {gzipSync} from 'node:zlib';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// The page built with its test hook (window.rollkick behind `?test`); build/web, the players'
// page, is the same page without it.
export const buildFolder = process.env.ROLLKICK_WEB_BUILD || path.join(repoRoot, 'build/web-test');
export const playersFolder = path.join(repoRoot, 'build/web');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// Serves `folder` on a free port of 127.0.0.1; resolves to {url, close}. With gzip, answers that
// accept it get the files compressed, as a web host sends them.
export async function serve(folder, {gzip = false} = {}) {
  const root = path.resolve(folder);
  const server = createServer(async (request, response) => {
    try {
      const address = new URL(request.url, 'http://127.0.0.1');
      let relative = decodeURIComponent(address.pathname);
      if (relative.endsWith('/')) relative += 'index.html';
      const file = path.resolve(root, '.' + relative);
      // Only files inside the folder: no way out through '..' or an absolute path.
      if (file !== root && !file.startsWith(root + path.sep)) throw new Error('outside');
      if (!(await stat(file)).isFile()) throw new Error('not a file');
      let body = await readFile(file);
      const headers = {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      };
      if (gzip && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        body = gzipSync(body);
        headers['Content-Encoding'] = 'gzip';
        headers['Vary'] = 'Accept-Encoding';
      }
      response.writeHead(200, headers);
      response.end(body);
    } catch {
      response.writeHead(404, {'Content-Type': 'text/plain'});
      response.end('not found');
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const {port} = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    close: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(resolve);
    }),
  };
}

export function chromiumPath() {
  const candidates = [process.env.CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser'];
  const found = candidates.find((candidate) => candidate && existsSync(candidate));
  if (!found) throw new Error('no Chromium: install Debian\'s chromium package (tools/install-deps.sh web)');
  return found;
}

// A headless Chromium with software WebGL and nothing reaching out to the network, in a fresh
// profile of its own; close() also removes the profile. `options` go to the browser context
// (serviceWorkers: 'block' keeps the page's offline cache out of a test of the network;
// deviceScaleFactor 1 draws a ninth of the pixels, for tests where sharpness does not matter).
export async function launchBrowser(options = {}) {
  const profile = mkdtempSync(path.join(tmpdir(), 'rollkick-chromium-'));
  const args = [
    '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-default-apps',
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args,
    viewport: {width: 390, height: 844},
    deviceScaleFactor: 3,
    isMobile: true,
    hasTouch: true,
    ...options,
  });
  return {
    context,
    close: async () => {
      await context.close();
      rmSync(profile, {recursive: true, force: true});
    },
  };
}

// One page of the game with its test hook (the address's `test` parameter), driven the way a
// phone's user would: real touch events at the CSS pixels the hook tells for each control.
// Waits count the game's frames, not milliseconds, so a slow software renderer (a few frames a
// second at a phone's device pixels) only makes a test slower, never wrong.
export class GamePage {
  // Frames with no progress at all for this long mean the game stopped.
  static stallMs = 60000;

  constructor(page) {
    this.page = page;
    this.errors = [];     // console and page errors since the page was opened
    this.logErrors = [];  // errors in the game's log, from every dump
    page.on('console', (message) => {
      if (message.type() === 'error') this.errors.push(message.text());
    });
    page.on('pageerror', (error) => this.errors.push(error.message));
  }

  static async open(context, url) {
    const game = new GamePage(await context.newPage());
    await game.page.goto(url + '?test');
    return game;
  }

  // A page of the game on an empty save, as a first visit has (the save is cleared from a page
  // of the same origin that does not start the game).
  static async openFresh(context, url) {
    const page = await context.newPage();
    await page.goto(url + 'manifest.webmanifest');
    await page.evaluate(() => localStorage.clear());
    await page.close();
    return GamePage.open(context, url);
  }

  async cdp() {
    if (!this.session) this.session = await this.page.context().newCDPSession(this.page);
    return this.session;
  }

  async dump() {
    const state = await this.page.evaluate(() => window.rollkick.dump());
    for (const line of state.log) {
      if (line.level === 'error') this.logErrors.push(line.text);
    }
    return state;
  }

  frame() {
    return this.page.evaluate(() => (window.rollkick ? window.rollkick.frame() : -1));
  }

  // Until the hook is there and the start-up has shown the main menu.
  async waitForMenu() {
    await this.page.waitForFunction(() => window.rollkick && window.rollkick.menuMs !== null,
                                    null, {timeout: GamePage.stallMs * 3, polling: 100});
    return this.dump();
  }

  // Until predicate(dump) holds; fails once `frames` more frames have run without it (or the
  // game has stood still for stallMs).
  async waitFor(predicate, what, frames = 600) {
    const from = await this.frame();
    let lastFrame = from;
    let lastMove = Date.now();
    for (;;) {
      const state = await this.dump();
      if (predicate(state)) return state;
      if (state.frame > lastFrame) {
        lastFrame = state.frame;
        lastMove = Date.now();
      }
      if (state.frame - from > frames || Date.now() - lastMove > GamePage.stallMs) {
        throw new Error(`no ${what} in ${state.frame - from} frames: ui ${JSON.stringify(state.ui.state)}, ` +
                        `screens ${JSON.stringify(state.ui.screens)}, ball ${JSON.stringify(state.ball)}`);
      }
      await this.page.waitForTimeout(50);
    }
  }

  // Until `count` more frames have run.
  async frames(count) {
    const until = (await this.frame()) + count;
    await this.page.waitForFunction((n) => window.rollkick.frame() >= n, until,
                                    {timeout: GamePage.stallMs, polling: 20});
  }

  async touch(type, x, y) {
    const touchPoints = type === 'touchEnd' ? [] : [{x, y, id: 1}];
    await (await this.cdp()).send('Input.dispatchTouchEvent', {type, touchPoints});
  }

  // The fingers down from now on, each {id, x, y}: those missing from the list lift where they
  // were, then those new to it go down, and the others move (an empty list lifts them all).
  // Chromium's touch emulation lifts the points a touchEnd lists and presses those a
  // touchStart adds.
  async fingers(points) {
    const cdp = await this.cdp();
    const was = this.down || new Map();
    const lifted = [...was.values()].filter((p) => !points.some((q) => q.id === p.id));
    if (lifted.length > 0) await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: lifted});
    this.down = new Map(points.map((p) => [p.id, p]));
    if (points.length === 0) return;
    const type = points.some((p) => !was.has(p.id)) ? 'touchStart' : 'touchMove';
    await cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
  }

  // The shown control of `screen` named `name` (its path's first and last names) that takes
  // presses: {path, rect} with its CSS rect, or null.
  static control(state, screen, name) {
    const path = Object.keys(state.controls).find(
        (p) => p.startsWith(screen + '/') && p.endsWith('/' + name));
    if (!path || state.ui.raycast || state.ui.buttons[path] === false) return null;
    return {path, rect: state.controls[path]};
  }

  // A finger's tap on the control's centre once its screen has come in (the centre stands
  // still from one frame to the next; a button that pulses in place keeps its centre), held for
  // a frame as a real tap is.
  async tap(screen, name) {
    let last = null;
    let settled = null;
    const centre = (rect) => [rect.x + rect.width / 2, rect.y + rect.height / 2];
    const near = (a, b) => Math.abs(a[0] - b[0]) < 1 && Math.abs(a[1] - b[1]) < 1;
    await this.waitFor((s) => {
      const found = GamePage.control(s, screen, name);
      const same = found && last && near(centre(found.rect), centre(last.rect)) &&
                   s.frame > last.frame;
      if (found && (!last || s.frame > last.frame)) last = {...found, frame: s.frame};
      if (!found) last = null;
      if (same) settled = found;
      return same;
    }, `${screen}'s ${name} to tap`);
    const {rect} = settled;
    await this.touch('touchStart', rect.x + rect.width / 2, rect.y + rect.height / 2);
    await this.frames(1);
    await this.touch('touchEnd');
    await this.frames(1);
  }

  // A finger's drag from one x to another at a height, a frame a step, then held a while.
  async drag(fromX, toX, y, steps = 12) {
    await this.touch('touchStart', fromX, y);
    await this.frames(1);
    for (let i = 1; i <= steps; ++i) {
      await this.touch('touchMove', fromX + ((toX - fromX) * i) / steps, y);
      await this.frames(1);
    }
    await this.frames(10);
    await this.touch('touchEnd');
    await this.frames(1);
  }

  // Saves a screenshot under ROLLKICK_SHOTS (when set) as NAME.png; returns the PNG.
  async screenshot(name) {
    const png = await this.page.screenshot();
    if (process.env.ROLLKICK_SHOTS) {
      const {mkdirSync, writeFileSync} = await import('node:fs');
      mkdirSync(process.env.ROLLKICK_SHOTS, {recursive: true});
      writeFileSync(path.join(process.env.ROLLKICK_SHOTS, name + '.png'), png);
    }
    return png;
  }

  close() {
    return this.page.close();
  }
}
