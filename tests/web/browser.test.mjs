// The browser build in Debian's headless Chromium (software WebGL2 through SwiftShader), against the page
// served on 127.0.0.1: it boots to the home screen, steers by touch, plays the pilot's runs, keeps the save
// in IndexedDB across a reload (an envelope the desktop reads), and takes remote settings from a loopback
// server. VORLIX_WEB_DIR is the page (build/web), VORLIX_DESKTOP the desktop binary (build/release/vorlix).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serve } from '../../scripts/web-serve.mjs';
import { decodePng } from './png.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const ROOT = process.env.VORLIX_WEB_DIR || path.join(here, '../../build/web');
const DESKTOP = process.env.VORLIX_DESKTOP || path.join(here, '../../build/release/vorlix');
const SHOT = process.env.VORLIX_WEB_SHOT || path.join(here, '../../build/web-test/home.png');
const VIEW = { width: 360, height: 640 }; // a phone's portrait window, the game's own shape

let browser, site, scratch;

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    const p = path.join(dir, 'chromium');
    if (fs.existsSync(p)) return p;
  }
  throw new Error('chromium is not on PATH (apt-get install chromium, or set CHROMIUM)');
}

before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlix-web-'));
  // The page's files, and an empty cross-promotion list where the page asks for it: nothing is fetched
  // from anywhere but this server.
  const www = path.join(scratch, 'www');
  fs.mkdirSync(path.join(www, 'site/zuvgames/files'), { recursive: true });
  for (const f of fs.readdirSync(ROOT)) fs.symlinkSync(path.resolve(ROOT, f), path.join(www, f));
  fs.writeFileSync(path.join(www, 'site/zuvgames/files/applist_android_video.txt'), '');
  site = await serve(www);
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox'); // Chromium refuses to start as root otherwise
  browser = await puppeteer.launch({
    executablePath: chromiumPath(), headless: true, userDataDir: path.join(scratch, 'profile'), args,
  });
});

after(async () => {
  await browser?.close();
  site?.server.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

// A page in a browser context of its own (its own IndexedDB), with what it printed collected; `prepare`
// runs on the page before it navigates.
async function openPage(query, context, prepare) {
  context ??= await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ ...VIEW, hasTouch: true });
  await prepare?.(page);
  const log = { lines: [], errors: [] };
  page.on('console', (m) => {
    if (m.type() === 'error') log.errors.push(m.text());
    else log.lines.push(m.text());
  });
  page.on('pageerror', (e) => log.errors.push(String(e)));
  query ||= '?';
  if (!query.includes('promo-host=')) query += `&promo-host=${encodeURIComponent(site.url.replace(/\/$/, ''))}`;
  await page.goto(site.url + 'index.html' + query);
  try {
    await page.waitForFunction(() => window.Module?.vorlixGameFrameMs !== undefined, { timeout: 90000 });
  } catch (e) {
    throw new Error(`no game frame: ${e.message}\n${[...log.errors, ...log.lines.slice(-40)].join('\n')}`);
  }
  return { page, context, log };
}

// Waits on the page's frames, not the clock: SwiftShader on a busy machine takes 15-150 ms a frame.
async function waitFrames(page, n) {
  const from = await page.evaluate(() => window.Module.vorlixFrames());
  await page.waitForFunction((f) => window.Module.vorlixFrames() >= f, { timeout: 30000 }, from + n);
}

// The run as the page reports it: 0 none, 1 ready for the first touch, 2 playing, 3 over.
async function waitRunState(page, state) {
  await page.waitForFunction((s) => window.Module.vorlixRunState() === s, { timeout: 30000 }, state);
}

async function canvasPixels(page) {
  return decodePng(Buffer.from(await page.screenshot({ type: 'png' })));
}

// How far the picture turned (degrees, clockwise on screen) between two captures: the rings around the
// tube's far end, sampled on a ring of the screen, compared at every angle.
function turned(before, after) {
  const profile = ({ width, height, data }) => {
    const cx = width / 2, cy = height / 2, p = new Float64Array(360);
    for (let a = 0; a < 360; ++a)
      for (let r = 0.17 * width; r < 0.39 * width; r += 2) {
        const x = Math.round(cx + r * Math.cos(a * Math.PI / 180)), y = Math.round(cy + r * Math.sin(a * Math.PI / 180));
        const i = (y * width + x) * 4;
        p[a] += data[i] + data[i + 1] - data[i + 2]; // the rings are warm, the tube is blue
      }
    const mean = p.reduce((x, y) => x + y) / 360;
    return p.map((v) => v - mean);
  };
  const p = profile(before), q = profile(after);
  let best = 0, score = -Infinity;
  for (let d = -90; d <= 90; ++d) {
    let s = 0;
    for (let a = 0; a < 360; ++a) s += p[a] * q[(a + d + 360) % 360];
    if (s > score) [score, best] = [s, d];
  }
  return best;
}

// The share of pixels that differ between two captures.
function changed(before, after) {
  let n = 0;
  for (let i = 0; i < before.data.length; i += 4)
    n += Math.abs(before.data[i] - after.data[i]) + Math.abs(before.data[i + 1] - after.data[i + 1]) +
      Math.abs(before.data[i + 2] - after.data[i + 2]) > 24;
  return n / (before.width * before.height);
}

function runLines(log) {
  return log.lines.filter((l) => l.startsWith('{"run"')).map((l) => JSON.parse(l));
}

async function waitForRuns(page, log, n, timeout) {
  await page.waitForFunction(() => true);
  const start = Date.now();
  while (runLines(log).length < n) {
    if (Date.now() - start > timeout) throw new Error(`${runLines(log).length} of ${n} runs after ${timeout} ms`);
    await new Promise((r) => setTimeout(r, 250));
  }
  return runLines(log);
}

// The save as the desktop reads it: the page's file, decrypted by the desktop's --print-save.
function printSave(bytes) {
  const dir = fs.mkdtempSync(path.join(scratch, 'save-'));
  fs.writeFileSync(path.join(dir, 'zuv_savedata'), Buffer.from(bytes));
  return JSON.parse(execFileSync(DESKTOP, ['--data-dir', dir, '--print-save'], { encoding: 'utf8' }));
}

async function flushed(page) {
  await page.waitForFunction(() => !window.Module.vorlixFlushing && window.Module.vorlixFlushed > 0,
    { timeout: 20000 });
}

test('the page boots to the home screen without a console error', async () => {
  const { page, context, log } = await openPage('?seed=5&mute=1');
  await waitRunState(page, 1); // the level is laid out and waits for the first touch
  await waitFrames(page, 10);
  const shot = Buffer.from(await page.screenshot({ type: 'png' }));
  fs.mkdirSync(path.dirname(SHOT), { recursive: true });
  fs.writeFileSync(SHOT, shot);
  const { width, height, data } = decodePng(shot);
  // Not a blank canvas: the tube's blues fill the screen and the score and hints draw over them.
  const colours = new Set();
  let lit = 0;
  for (let i = 0; i < width * height * 4; i += 4) {
    colours.add((data[i] >> 4) << 8 | (data[i + 1] >> 4) << 4 | data[i + 2] >> 4);
    if (data[i] + data[i + 1] + data[i + 2] > 30) ++lit;
  }
  assert.ok(lit > 0.9 * width * height, `only ${lit} of ${width * height} pixels lit`);
  assert.ok(colours.size > 40, `only ${colours.size} colours`);
  assert.deepEqual(log.errors, []);
  const figures = await page.evaluate(() => ({ gameFrameMs: window.Module.vorlixGameFrameMs }));
  console.log(`# first game frame after ${Math.round(figures.gameFrameMs)} ms`);
  await context.close();
});

test('a touch drag turns the snake around the tube, each way', async () => {
  const { page, context, log } = await openPage('?seed=5&mute=1');
  const spin = () => page.evaluate(() => window.Module.vorlixSnakeSpin());
  const x = VIEW.width / 2, y = VIEW.height * 0.42; // above the home screen's buttons
  // Each drag first turns the spin round (turning back is quick), then the picture is taken twice while
  // the finger goes on, so what the page reports in between is the drag's own doing, however fast the
  // frames. (The turn of the rings is printed, not checked: the designed levels' rings repeat too evenly
  // around the tube for the angle to be told reliably.)
  let at = x;
  const drag = async (step) => {
    const shots = [];
    for (let i = 1; i <= 12; ++i) {
      at += step;
      await page.touchscreen.touchMove(at, y);
      await waitFrames(page, 1);
      if (i === 3 || i === 12) shots.push({ picture: await canvasPixels(page), spin: await spin() });
    }
    return { turn: turned(shots[0].picture, shots[1].picture), changed: changed(shots[0].picture, shots[1].picture),
      spins: shots.map((s) => s.spin) };
  };
  // One finger: down once the level is ready (the run starts, the snake still circling one way), to the
  // left, then back to the right.
  await waitRunState(page, 1);
  await page.touchscreen.touchStart(x, y);
  await waitRunState(page, 2);
  await waitFrames(page, 5);
  const left = await drag(-4);
  const right = await drag(4);
  await page.touchscreen.touchEnd();
  const round = ({ turn, changed, spins }) => ({ turn, changed: +changed.toFixed(2), spins: spins.map((s) => +s.toFixed(2)) });
  const what = `left ${JSON.stringify(round(left))}, right ${JSON.stringify(round(right))}`;
  console.log(`# drags: ${what}`);
  // The spin the page reports follows the finger; the picture moves under it.
  assert.ok(left.spins.every((s) => s < 0) && right.spins.every((s) => s > 0), `spin ${what}`);
  assert.ok(left.changed > 0.05 && right.changed > 0.05, `the picture changed ${what}`);
  assert.deepEqual(log.errors, []);
  await context.close();
});

test('the pilot wins two runs and prints their lines', async () => {
  const { page, context, log } = await openPage('?autoplay=good&runs=2&seed=7&mute=1');
  const runs = await waitForRuns(page, log, 2, 150000);
  assert.deepEqual(runs.map((r) => r.result), ['won', 'won']);
  assert.deepEqual(log.errors, []);
  await context.close();
});

test('a reload keeps the level, in an envelope the desktop decrypts', async () => {
  const first = await openPage('?autoplay=good&runs=1&seed=7&mute=1');
  const [run] = await waitForRuns(first.page, first.log, 1, 120000);
  assert.equal(run.result, 'won');
  await flushed(first.page);
  const before = printSave(await first.page.evaluate(() => window.Module.vorlixExportSave()));
  assert.equal(before.m_currentLevel, run.level); // the level to play next, counted from 0
  // A fresh page of the same site: the next run starts from the level reached.
  await first.page.close();
  const second = await openPage('?autoplay=good&runs=1&seed=7&mute=1', first.context);
  const [next] = await waitForRuns(second.page, second.log, 1, 120000);
  assert.equal(next.level, run.level + 1);
  await flushed(second.page);
  const after = printSave(await second.page.evaluate(() => window.Module.vorlixExportSave()));
  assert.equal(after.m_currentLevel, next.result === 'won' ? next.level : next.level - 1);
  await first.context.close();
});

test('remote settings from a loopback server reach the preferences', async () => {
  let asked = 0;
  const remote = http.createServer((req, res) => {
    ++asked;
    // Another origin: the page may read it (CORS) and embed it (its own isolation rules).
    res.writeHead(200, { 'Content-Type': 'application/json', 'Access-Control-Allow-Origin': '*',
      'Cross-Origin-Resource-Policy': 'cross-origin' });
    res.end('{"first_ad_level":9,"ad_frequency_levels":4}');
  });
  await new Promise((r) => remote.listen(0, '127.0.0.1', r));
  try {
    const address = `http://127.0.0.1:${remote.address().port}/remote.json`;
    const { page, context, log } = await openPage(`?mute=1&remote-config=${encodeURIComponent(address)}`);
    await page.waitForFunction(() => window.Module.vorlixPrefInt('first_ad_level', -1) === 9, { timeout: 30000 });
    assert.equal(await page.evaluate(() => window.Module.vorlixPrefInt('ad_frequency_levels', -1)), 4);
    assert.ok(asked >= 1);
    assert.deepEqual(log.errors, []);
    await context.close();
  } finally {
    remote.close();
  }
});

test('a German browser opens the game in German', async () => {
  const { page, context, log } = await openPage('?mute=1', undefined, async (p) => {
    const cdp = await p.createCDPSession(); // what navigator.languages says, as a German browser's settings
    await cdp.send('Emulation.setUserAgentOverride', { userAgent: await browser.userAgent(), acceptLanguage: 'de-AT,de,en' });
  });
  assert.deepEqual(await page.evaluate(() => navigator.languages), ['de-AT', 'de', 'en']);
  assert.equal(await page.evaluate(() => window.Module.vorlixLanguage()), 'Deu');
  assert.deepEqual(log.errors, []);
  await context.close();
});

// A clip as the desktop's video tests make it (H.264 in MP4, flat colours, every frame a key frame).
function makeClip(file, colours, fps) {
  const raw = Buffer.concat(colours.map(([r, g, b]) => Buffer.alloc(64 * 64 * 3, Buffer.from([r, g, b]))));
  execFileSync('ffmpeg', ['-nostdin', '-hide_banner', '-loglevel', 'error', '-y', '-f', 'rawvideo', '-pix_fmt',
    'rgb24', '-s', '64x64', '-r', String(fps), '-i', '-', '-c:v', 'libx264', '-preset', 'ultrafast', '-g', '1',
    '-pix_fmt', 'yuv420p', file], { input: raw });
}

test('the cross-promotion page plays its video through the page', async () => {
  // The promotion list and its clip on the loopback site, under a host of their own.
  const files = path.join(scratch, 'www/promo/site/zuvgames/files');
  fs.mkdirSync(files, { recursive: true });
  fs.writeFileSync(path.join(files, 'applist_android_video.txt'), 'APPLIST\n{\nAPP promo com.zuv.promo 1\n}\n');
  const first = [200, 40, 180], second = [0, 230, 230]; // colours the page shows nowhere else
  makeClip(path.join(files, 'promo.mp4'), [first, second], 1);
  const host = encodeURIComponent(site.url + 'promo');
  const { page, context, log } = await openPage(`?mute=1&promo=1&log=1&promo-host=${host}`);
  // The share of the screen in a colour of the clip.
  const share = async ([r, g, b]) => {
    const { width, height, data } = await canvasPixels(page);
    let n = 0;
    for (let i = 0; i < width * height * 4; i += 4)
      n += Math.abs(data[i] - r) < 24 && Math.abs(data[i + 1] - g) < 24 && Math.abs(data[i + 2] - b) < 24;
    return n / (width * height);
  };
  const until = async (want, what) => {
    const end = Date.now() + 60000;
    while (await share(want) < 0.1) { // the clip's square fills a quarter of the screen
      if (Date.now() > end)
        throw new Error(`${what} never showed\n${[...log.errors, ...log.lines.slice(-40)].join("\n")}`);
      await waitFrames(page, 2);
    }
  };
  await until(first, 'the first frame');
  await until(second, 'the second frame');
  assert.deepEqual(log.errors, []);
  await context.close();
});
