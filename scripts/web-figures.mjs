// The page's budget figures in Debian's headless Chromium with software WebGL (SwiftShader): time to the
// first game frame, frame times (from the browser's own animation frames) while the pilot plays, and
// memory (the program's heap, JavaScript's heap, and the browser's processes). Nothing is asserted.
//   node scripts/web-figures.mjs [build/web] [seconds]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { serve } from './web-serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const root = process.argv[2] || path.join(here, '../build/web');
const seconds = Number(process.argv[3] || 20);

// Resident memory of a process and all its descendants, in MB.
function treeRssMb(pid) {
  const rows = execFileSync('ps', ['-eo', 'pid=,ppid=,rss='], { encoding: 'utf8' }).trim().split('\n')
    .map((l) => l.trim().split(/\s+/).map(Number));
  const kids = new Map();
  for (const [p, pp] of rows) kids.set(pp, [...(kids.get(pp) || []), p]);
  const rss = new Map(rows.map(([p, , r]) => [p, r]));
  let total = 0;
  for (const todo = [pid]; todo.length;) {
    const p = todo.pop();
    total += rss.get(p) || 0;
    todo.push(...(kids.get(p) || []));
  }
  return total / 1024;
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlix-figures-'));
const www = path.join(scratch, 'www');
fs.mkdirSync(path.join(www, 'site/zuvgames/files'), { recursive: true });
for (const f of fs.readdirSync(root)) fs.symlinkSync(path.resolve(root, f), path.join(www, f));
fs.writeFileSync(path.join(www, 'site/zuvgames/files/applist_android_video.txt'), '');
const site = await serve(www);
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--enable-precise-memory-info'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, userDataDir: path.join(scratch, 'p'), args,
});
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 360, height: 640, hasTouch: true });
  const host = encodeURIComponent(site.url.replace(/\/$/, ''));
  await page.goto(`${site.url}index.html?autoplay=good&runs=1000&seed=7&mute=1&promo-host=${host}`);
  await page.waitForFunction(() => window.Module?.vorlixGameFrameMs !== undefined, { timeout: 120000 });
  const firstFrameMs = await page.evaluate(() => window.Module.vorlixGameFrameMs);
  const frames = await page.evaluate((ms) => new Promise((done) => {
    const t = [];
    const step = (now) => {
      t.push(now);
      if (now - t[0] < ms) requestAnimationFrame(step);
      else done(t.slice(1).map((v, i) => v - t[i]));
    };
    requestAnimationFrame(step);
  }), seconds * 1000);
  const memory = await page.evaluate(() => ({
    wasmMb: wasmMemory.buffer.byteLength / 1048576,
    jsHeapMb: performance.memory ? performance.memory.usedJSHeapSize / 1048576 : NaN,
  }));
  const sorted = [...frames].sort((a, b) => a - b);
  const pct = (p) => sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
  const fmt = (v) => v.toFixed(1);
  console.log(`first game frame ${Math.round(firstFrameMs)} ms after navigation`);
  console.log(`${frames.length} frames in ${seconds} s (${fmt(frames.length / seconds)} per second): ` +
    `p50 ${fmt(pct(50))} ms, p90 ${fmt(pct(90))} ms, p99 ${fmt(pct(99))} ms, max ${fmt(sorted.at(-1))} ms`);
  console.log(`memory: program heap ${fmt(memory.wasmMb)} MB, JavaScript heap ${fmt(memory.jsHeapMb)} MB, ` +
    `browser processes ${fmt(treeRssMb(browser.process().pid))} MB resident`);
} finally {
  await browser.close();
  site.server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
