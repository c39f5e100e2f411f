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
  site = await serve(ROOT);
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

// A page in a browser context of its own (its own IndexedDB), with what it printed collected.
async function openPage(query, context) {
  context ??= await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ ...VIEW, hasTouch: true });
  const log = { lines: [], errors: [] };
  page.on('console', (m) => {
    if (m.type() === 'error') log.errors.push(m.text());
    else log.lines.push(m.text());
  });
  page.on('pageerror', (e) => log.errors.push(String(e)));
  await page.goto(site.url + 'index.html' + query);
  await page.waitForFunction(() => window.Module?.vorlixGameFrameMs !== undefined, { timeout: 90000 });
  return { page, context, log };
}

async function canvasPixels(page) {
  return decodePng(Buffer.from(await page.screenshot({ type: 'png' })));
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
  await new Promise((r) => setTimeout(r, 1500));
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
  assert.equal(before.m_currentLevel, run.level + 1);
  // A fresh page of the same site: the next run starts from the level reached.
  await first.page.close();
  const second = await openPage('?autoplay=good&runs=1&seed=7&mute=1', first.context);
  const [next] = await waitForRuns(second.page, second.log, 1, 120000);
  assert.equal(next.level, run.level + 1);
  await flushed(second.page);
  const after = printSave(await second.page.evaluate(() => window.Module.vorlixExportSave()));
  assert.equal(after.m_currentLevel, next.result === 'won' ? next.level + 1 : next.level);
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
