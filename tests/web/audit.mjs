// Lighthouse on the built page as a phone sees it: serves the build folder on 127.0.0.1 (gzip, as
// a web host would), opens Debian's Chromium headless with a debugging port and runs
// Lighthouse's mobile audit there.
//
//   node audit.mjs [--json FILE] [--throttling simulate|devtools|provided]
//
// The throttling is Lighthouse's: 'simulate' (its default and the published score) measures the
// page unthrottled and predicts a mid-range phone from the trace (each main-thread task four
// times as long, a slow 4G network); 'devtools' really slows the browser down while it loads;
// 'provided' measures the page as this machine runs it.
//
// Prints the four category scores (0-100), the page's largest contentful paint and what drew
// it, and every audit that did not pass. The build folder is build/web, the players' page.
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import lighthouse from 'lighthouse';
import {chromiumPath, playersFolder, serve} from './support.mjs';

export const categories = ['performance', 'accessibility', 'best-practices', 'seo'];

// Chromium with a debugging port of its own choosing; resolves to {port, close}.
export async function launchDebuggableChromium() {
  const profile = mkdtempSync(path.join(tmpdir(), 'rollkick-audit-'));
  const args = [
    '--headless', '--remote-debugging-port=0', `--user-data-dir=${profile}`,
    '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-default-apps',
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', 'about:blank',
  ];
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  const browser = spawn(chromiumPath(), args, {stdio: ['ignore', 'ignore', 'pipe']});
  const port = await new Promise((resolve, reject) => {
    let told = '';
    const timer = setTimeout(() => reject(new Error('Chromium told no debugging port')), 30000);
    browser.stderr.on('data', (chunk) => {
      told += chunk;
      const found = /DevTools listening on ws:\/\/[^:]+:(\d+)\//.exec(told);
      if (found) {
        clearTimeout(timer);
        resolve(Number(found[1]));
      }
    });
    browser.on('exit', (code) => reject(new Error(`Chromium ended (${code}): ${told}`)));
  });
  browser.stderr.resume();
  return {
    port,
    close: async () => {
      const ended = new Promise((resolve) => browser.once('exit', resolve));
      browser.kill();
      await ended;
      rmSync(profile, {recursive: true, force: true});
    },
  };
}

// Lighthouse's mobile audit of the build folder's page in the categories asked for: its JSON
// report (a Lighthouse result).
export async function auditBuild(folder = playersFolder, only = categories, throttling = 'simulate') {
  const site = await serve(folder, {gzip: true});
  const browser = await launchDebuggableChromium();
  try {
    const run = await lighthouse(site.url, {
      port: browser.port,
      output: 'json',
      logLevel: 'error',
      onlyCategories: only,
      throttlingMethod: throttling,
    });
    if (!run || !run.lhr) throw new Error('Lighthouse gave no result');
    if (run.lhr.runtimeError) throw new Error(`Lighthouse: ${run.lhr.runtimeError.message}`);
    return run.lhr;
  } finally {
    await browser.close();
    await site.close();
  }
}

// Each category's score out of 100 (null when Lighthouse could not score it).
export function scores(lhr) {
  return Object.fromEntries(categories.filter((id) => lhr.categories[id]).map((id) => {
    const score = lhr.categories[id]?.score;
    return [id, score === null || score === undefined ? null : Math.round(score * 100)];
  }));
}

// The audits of the four categories that count and did not pass: {category, id, title, score}.
export function failingAudits(lhr) {
  const failing = [];
  for (const id of categories) {
    for (const ref of lhr.categories[id]?.auditRefs || []) {
      const audit = lhr.audits[ref.id];
      const mode = audit.scoreDisplayMode;
      if ((mode !== 'binary' && mode !== 'numeric' && mode !== 'metricSavings') ||
          audit.score === null || audit.score >= 0.9) continue;
      failing.push({category: id, id: ref.id, title: audit.title, score: audit.score,
                    weight: ref.weight, value: audit.displayValue || ''});
    }
  }
  return failing;
}

// What drew the largest contentful paint, as Lighthouse tells it.
function largestPaintElement(lhr) {
  const items = lhr.audits['largest-contentful-paint-element']?.details?.items || [];
  for (const item of items) {
    const node = item.items?.[0]?.node || item.node;
    if (node) return node.snippet || node.selector || '';
  }
  return '(none found)';
}

function report(lhr) {
  console.log(`Lighthouse ${lhr.lighthouseVersion} on ${lhr.finalDisplayedUrl}, ` +
              `${lhr.configSettings.formFactor}, ${lhr.configSettings.throttlingMethod} throttling, Chromium ${lhr.environment.hostUserAgent.match(/Chrome\/(\S+)/)?.[1]}`);
  for (const [id, score] of Object.entries(scores(lhr))) console.log(`  ${id.padEnd(15)} ${score}`);
  const metric = (id) => lhr.audits[id]?.displayValue || '-';
  console.log(`  first contentful paint ${metric('first-contentful-paint')}, largest ` +
              `${metric('largest-contentful-paint')}, total blocking time ` +
              `${metric('total-blocking-time')}, speed index ${metric('speed-index')}`);
  console.log(`  largest contentful paint drawn by ${largestPaintElement(lhr)}`);
  const longTasks = lhr.audits['long-tasks']?.details?.items || [];
  console.log(`  longest main-thread tasks (ms, as the throttling counts them): ` +
              longTasks.slice(0, 8).map((task) => `${Math.round(task.duration)} at ` +
                                        `${Math.round(task.startTime)}`).join(', '));
  const failing = failingAudits(lhr);
  console.log(failing.length ? 'Not passed:' : 'Every scored audit passed.');
  for (const audit of failing) {
    console.log(`  [${audit.category}] ${audit.id} (score ${audit.score}, weight ${audit.weight})` +
                `${audit.value ? ' ' + audit.value : ''}: ${audit.title}`);
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const jsonAt = process.argv.indexOf('--json');
  const throttlingAt = process.argv.indexOf('--throttling');
  const throttling = throttlingAt > 0 ? process.argv[throttlingAt + 1] : 'simulate';
  if (!['simulate', 'devtools', 'provided'].includes(throttling)) {
    console.error(`--throttling is simulate, devtools or provided, not ${throttling}`);
    process.exit(2);
  }
  const lhr = await auditBuild(undefined, categories, throttling);
  report(lhr);
  if (jsonAt > 0 && process.argv[jsonAt + 1]) {
    writeFileSync(process.argv[jsonAt + 1], JSON.stringify(lhr, null, 1));
  }
}
