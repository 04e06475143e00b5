// The browser build's figures for docs/performance.md (scripts/measure-web.sh):
// what the web release sends (each file as the server sends it to a browser
// that takes brotli, and gzip -9 for one that does not), how long a
// phone-sized headless Chromium takes from the start of loading to the
// title's first picture, and what one picture costs (its logic frames plus
// drawing) over a long invincible game, its busiest stretch included.
import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { site, serveRelease } from './harness.mjs';

const seconds = Number(process.env.KESTRIN_MEASURE_SECONDS || 120);
const release = JSON.parse(fs.readFileSync(path.join(site, 'index.html'), 'utf8')
  .match(/<script id="release" type="application\/json">(.*?)<\/script>/s)[1]);
const page1 = fs.readFileSync(path.join(site, 'index.html'), 'utf8').match(/src="(assets\/page\.[0-9a-f]+\.js)"/)[1];
const files = ['index.html', page1, ...Object.values(release.files)];

const size = (f) => (fs.existsSync(f) ? fs.statSync(f).size : null);
let total = 0;
let brotli = 0;
let gzip = 0;
for (const f of files) {
  const full = path.join(site, f);
  const [raw, br, gz] = [size(full), size(full + '.br') ?? size(full), size(full + '.gz') ?? size(full)];
  total += raw;
  brotli += br;
  gzip += gz;
  console.log(`${f}: ${(raw / 1024).toFixed(0)} KB, ${(br / 1024).toFixed(0)} KB brotli, ${(gz / 1024).toFixed(0)} KB gzip`);
}
const mb = (n) => (n / 1048576).toFixed(2);
console.log(`download (Kestrin ${release.version}): ${mb(total)} MB, sent as ${mb(brotli)} MB brotli or ${mb(gzip)} MB gzip`);

const server = await serveRelease();
const base = server.base;
const browser = await puppeteer.launch({ executablePath: process.env.KESTRIN_CHROMIUM || '/usr/bin/chromium',
                                         headless: true, args: ['--no-sandbox'] });
const phone = { viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
                userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' };

const loads = [];
for (let i = 0; i < 5; ++i) {
  const page = await browser.newPage();
  await page.emulate(phone);
  await page.goto(base);
  await page.waitForFunction(() => window.kestrin && kestrin.firstPicture !== null, { timeout: 30000 });
  loads.push(await page.evaluate(() => kestrin.firstPicture));
  await page.close();
}
loads.sort((a, b) => a - b);
console.log(`load to the title's first picture: median ${loads[2].toFixed(0)} ms (of 5: ${loads.map((t) => t.toFixed(0)).join(', ')})`);

const page = await browser.newPage();
await page.emulate(phone);
await page.goto(base + '?measure&seed=3');
await page.waitForFunction(() => window.kestrin && kestrin.firstPicture !== null, { timeout: 30000 });
await page.keyboard.press('Enter');  // start
await new Promise((ok) => setTimeout(ok, 2000));
await page.keyboard.down('ShiftLeft');
await page.keyboard.press('KeyI');  // invincible: the game goes on and grows busier
await page.keyboard.up('ShiftLeft');
await page.evaluate(() => { kestrin.pictures.length = 0; });
await new Promise((ok) => setTimeout(ok, seconds * 1000));
const times = await page.evaluate(() => kestrin.pictures.slice());
const frames = (await page.evaluate(() => kestrin.state())).frame;
const sorted = times.slice().sort((a, b) => a - b);
const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
const mean = times.reduce((a, b) => a + b, 0) / times.length;
let busiest = 0;
const window = 600;  // ten seconds of pictures
for (let i = 0; i + window <= times.length; i += window / 2) {
  busiest = Math.max(busiest, times.slice(i, i + window).reduce((a, b) => a + b, 0) / window);
}
console.log(`picture (logic frames and drawing) over ${seconds} s of an invincible game, ${times.length} pictures, ` +
            `frame ${frames} at the end: mean ${mean.toFixed(2)} ms, busiest 10 s ${busiest.toFixed(2)} ms, ` +
            `95th percentile ${at(0.95).toFixed(2)} ms, 99th ${at(0.99).toFixed(2)} ms, worst ${sorted[sorted.length - 1].toFixed(2)} ms`);
await browser.close();
await server.stop();
