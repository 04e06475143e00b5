// What every page test file shares: the release folder served as a host
// serves it (scripts/serve_web.py, the server of scripts/serve-web.sh),
// headless Chromium, pages on emulated phones, and helpers that read the
// game's state and touch its picture.
//
//   const web = pageSession();                 // at the top of a test file
//   const page = await openPage(web.browser, web.server.base, { phone: phones.pixel, query: '?seed=5' });
//
// The release folder is build-release/web (scripts/release-web.sh writes
// it), or KESTRIN_WEB_DIR.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';
import { before, after } from 'node:test';
import { fileURLToPath } from 'node:url';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const site = process.env.KESTRIN_WEB_DIR || path.join(repo, 'build-release', 'web');
export const nativeBinary = process.env.KESTRIN_BINARY || path.join(repo, 'build', 'kestrin');
export const chromium = process.env.KESTRIN_CHROMIUM || '/usr/bin/chromium';
export const shots = path.join(repo, 'build-release', 'page-screenshots');

const android = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
                'Chrome/120.0 Mobile Safari/537.36';
function phone(width, height, deviceScaleFactor) {
  return {
    name: `${width}x${height}x${deviceScaleFactor}`,
    viewport: { width, height, deviceScaleFactor, isMobile: true, hasTouch: true },
    userAgent: android,
  };
}
// Phones held upright, in CSS pixels and device pixels per CSS pixel; and a
// small tablet.
export const phones = {
  pixel: phone(390, 844, 3),
  large: phone(412, 915, 2.625),
  small: phone(360, 640, 2),
  tablet: phone(768, 1024, 2),
};
export const everyPhone = [phones.pixel, phones.large, phones.small];

// The same phone turned on its side.
export function sideways(p) {
  return { ...p, name: p.name + '-sideways',
           viewport: { ...p.viewport, width: p.viewport.height, height: p.viewport.width, isLandscape: true } };
}

// The release folder, served on 127.0.0.1 (a free port unless `port`) until
// stop(). `requests` lists what it sent: { path, status, encoding, bytes }.
export async function serveRelease(dir = site, port = 0) {
  for (const f of ['index.html', 'sw.js', 'manifest.webmanifest', '_headers']) {
    assert.ok(fs.existsSync(path.join(dir, f)), `${dir}/${f} is missing: run scripts/release-web.sh`);
  }
  const server = spawn('python3', [path.join(repo, 'scripts', 'serve_web.py'), dir, '--port', String(port), '--log'],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  const requests = [];
  const lines = readline.createInterface({ input: server.stdout });
  const line = await new Promise((resolve, reject) => {
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`serve_web.py exited (${code})`)));
    lines.once('line', resolve);
  });
  lines.on('line', (l) => {
    const [p, status, encoding, bytes] = l.split(' ');
    requests.push({ path: p, status: Number(status), encoding, bytes: Number(bytes) });
  });
  const base = line.replace(/^serving /, '');
  assert.match(base, /^http:\/\/127\.0\.0\.1:\d+\/$/, `the server said: ${line}`);
  return {
    base,
    requests,
    stop: () => new Promise((resolve) => {
      if (server.exitCode !== null) return resolve();
      server.removeAllListeners('exit');
      server.once('exit', resolve);
      server.kill();
    }),
  };
}

export async function launchBrowser() {
  assert.ok(fs.existsSync(chromium),
            `no Chromium at ${chromium}: run scripts/install-deps.sh --web (or set KESTRIN_CHROMIUM)`);
  const puppeteer = (await import('puppeteer-core')).default;
  fs.mkdirSync(shots, { recursive: true });
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
  });
}

// The release served and a browser, shared by the tests of one file: called
// once at the file's top level, it starts both before the file's first test
// (its `server` and `browser` are set by then) and stops them after its
// last. `serve: false` for a file that serves the release in its own tests.
// Node 20 starts a file's top-level `before` hooks without waiting for the
// one before, so a hook of the file that needs the browser awaits
// `web.started()`.
export function pageSession({ serve = true } = {}) {
  const web = { server: null, browser: null };
  let starting = null;
  web.started = () => {
    starting ||= (async () => {
      if (serve) web.server = await serveRelease();
      web.browser = await launchBrowser();
      return web;
    })();
    return starting;
  };
  before(() => web.started());
  after(async () => {
    if (web.browser) await web.browser.close();
    if (web.server) await web.server.stop();
  });
  return web;
}

// A page on a phone, with every console error and uncaught exception kept in
// page.errors. Waits until the program is loaded unless `wait` is false.
// `context`: a browser context of its own (its own storage and workers);
// `prepare`: a function run in the page before its own script, at every load.
export async function openPage(browser, base, { phone: p = phones.pixel, query = '', wait = true, context,
                                                prepare } = {}) {
  const page = await (context || browser).newPage();
  await page.emulate(p);
  if (prepare) await page.evaluateOnNewDocument(prepare);
  page.errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error') page.errors.push(m.text());
  });
  page.on('pageerror', (e) => page.errors.push(String(e)));
  await page.goto(base + query);
  if (wait) await page.waitForFunction(() => window.kestrin && kestrin.ready, { timeout: 30000 });
  return page;
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
export const state = (page) => page.evaluate(() => kestrin.state());

// Polls the game's state until `check` holds; fails with the last state.
export async function waitFor(page, what, check, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < end) {
    last = await state(page);
    if (check(last)) return last;
    await sleep(100);
  }
  assert.fail(`${what}: not within ${seconds} s; the game's state: ${JSON.stringify(last)}`);
}

// The title's first picture is on the canvas: not one flat colour.
export async function waitTitle(page) {
  await page.waitForFunction(() => kestrin.firstPicture !== null, { timeout: 30000 });
  await waitFor(page, 'the title scene', (s) => s.scene === 'Splash');
  const colours = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < data.length; i += 4 * 97) seen.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    return seen.size;
  });
  assert.ok(colours > 8, `the canvas shows ${colours} colours`);
}

// Where the canvas is on the page, in CSS pixels.
export const canvasBox = (page) => page.evaluate(() => {
  const b = document.getElementById('canvas').getBoundingClientRect();
  return { left: b.left, top: b.top, width: b.width, height: b.height };
});

// A point of the game's screen (pixels from the bottom left) on the page.
export async function pagePoint(page, x, y) {
  const r = await canvasBox(page);
  return { x: r.left + (x / 450) * r.width, y: r.top + ((800 - y) / 800) * r.height };
}

export async function tapObject(page, name) {
  const rect = await page.evaluate((n) => kestrin.rect(n), name);
  assert.ok(rect.w > 0, `no on-screen object named ${name}`);
  const p = await pagePoint(page, rect.x + rect.w / 2, rect.y + rect.h / 2);
  await page.touchscreen.tap(p.x, p.y);
}

// Every value of `key` anywhere in the scene dump.
export function valuesOf(dump, key, out = []) {
  if (Array.isArray(dump)) {
    for (const v of dump) valuesOf(v, key, out);
  } else if (dump && typeof dump === 'object') {
    for (const [k, v] of Object.entries(dump)) {
      if (k === key) out.push(v);
      valuesOf(v, key, out);
    }
  }
  return out;
}
export const paused = async (page) => valuesOf(await page.evaluate(() => kestrin.dump()), 'game_is_paused');

export async function key(page, code) {
  await page.keyboard.press(code);
  await sleep(150);
}
