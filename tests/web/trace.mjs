// The main thread's long tasks while the page loads, as Chromium's performance trace records them
// at a phone's size (Lighthouse's mobile screen: 412 x 823 CSS pixels, 1.75 device pixels each):
// each task of the page's main thread over the threshold with what ran inside it, then the time
// spent in tasks by kind. Not a test: the figures depend on the machine.
//
//   node tests/web/trace.mjs [--seconds 10] [--over 12.5] [--save FILE]
//
// The threshold is in unthrottled milliseconds: Lighthouse's simulated phone multiplies the main
// thread's work by four, so a task over 12.5 ms here counts as a long task (50 ms) there.
import {writeFileSync} from 'node:fs';
import {buildFolder, launchBrowser, serve} from './support.mjs';

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && process.argv[at + 1] ? process.argv[at + 1] : fallback;
}
const seconds = Number(option('--seconds', 10));
const overMs = Number(option('--over', 12.5));
const saveAt = option('--save', '');

const categories = ['devtools.timeline', 'v8', 'v8.execute', 'blink.user_timing', 'loading',
                    'disabled-by-default-devtools.timeline', 'toplevel'];

// The trace's events of the page's main thread.
function mainThreadEvents(events) {
  const names = events.filter((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain');
  // The page's renderer is the one that ran the game's script.
  const withGame = new Set(events.filter((e) => JSON.stringify(e.args || {}).includes('rollkick.js'))
                               .map((e) => e.pid));
  const main = names.find((e) => withGame.has(e.pid)) || names[0];
  return events.filter((e) => e.pid === main.pid && e.tid === main.tid);
}

// What ran inside a task: the names of its longest events below the top, with their durations.
function inside(task, events) {
  const end = task.ts + task.dur;
  const seen = new Map();
  for (const e of events) {
    if (e === task || e.ph !== 'X' || e.ts < task.ts || e.ts + (e.dur || 0) > end) continue;
    if (!e.dur || e.dur < 1000 || e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask') continue;
    const url = e.args?.data?.url ? ' ' + e.args.data.url.replace(/^.*\//, '') : '';
    const key = e.name + url;
    seen.set(key, (seen.get(key) || 0) + e.dur);
  }
  return [...seen].sort((a, b) => b[1] - a[1]).slice(0, 4)
      .map(([name, dur]) => `${name} ${(dur / 1000).toFixed(1)}`).join(', ');
}

const server = await serve(buildFolder, {gzip: true});
const browser = await launchBrowser({viewport: {width: 412, height: 823}, deviceScaleFactor: 1.75});
try {
  const page = await browser.context.newPage();
  const cdp = await browser.context.newCDPSession(page);
  const events = [];
  cdp.on('Tracing.dataCollected', ({value}) => events.push(...value));
  const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', {traceConfig: {includedCategories: categories},
                                   transferMode: 'ReportEvents'});
  await page.goto(server.url);
  await page.waitForTimeout(seconds * 1000);
  await cdp.send('Tracing.end');
  await complete;
  if (saveAt) writeFileSync(saveAt, JSON.stringify({traceEvents: events}));

  const main = mainThreadEvents(events);
  const start = Math.min(...main.filter((e) => e.ts > 0).map((e) => e.ts));
  const tasks = main.filter((e) => e.ph === 'X' && e.name === 'RunTask' && e.dur);
  let total = 0, over = 0, blocking = 0, count = 0;
  for (const task of tasks) {
    const ms = task.dur / 1000;
    total += ms;
    if (ms <= overMs) continue;
    count += 1;
    over += ms;
    blocking += ms * 4 - 50;
    console.log(`${((task.ts - start) / 1000).toFixed(0).padStart(6)} ms  ${ms.toFixed(1).padStart(7)} ms  ` +
                inside(task, main));
  }
  console.log(`${count} tasks over ${overMs} ms: ${over.toFixed(0)} ms of ${total.toFixed(0)} ms in ` +
              `tasks over ${seconds} s; four times slower, ${blocking.toFixed(0)} ms would block`);
} finally {
  await browser.close();
  await server.close();
}
