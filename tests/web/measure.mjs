// The browser build's figures for docs/performance.md (scripts/measure-web.sh):
// what the page downloads (gzip -9, as a server would send it), how long a
// phone-sized headless Chromium takes from the start of loading to the
// title's first picture, and what one picture costs (its logic frames plus
// drawing) over a long invincible game, its busiest stretch included.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.join(repo, 'build-web');
const seconds = Number(process.env.KESTRIN_MEASURE_SECONDS || 120);
const files = ['index.html', 'page.js', 'kestrin.js', 'kestrin.wasm', 'kestrin.data'];

let total = 0;
let packed = 0;
for (const f of files) {
  const data = fs.readFileSync(path.join(site, f));
  const gz = zlib.gzipSync(data, { level: 9 }).length;
  total += data.length;
  packed += gz;
  console.log(`${f}: ${(data.length / 1024).toFixed(0)} KB, ${(gz / 1024).toFixed(0)} KB compressed`);
}
console.log(`download: ${(total / 1048576).toFixed(2)} MB, ${(packed / 1048576).toFixed(2)} MB compressed`);

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = http.createServer((q, r) => {
  const name = new URL(q.url, 'http://page').pathname.replace(/\/$/, '/index.html');
  const file = path.join(site, path.basename(name));
  fs.readFile(file, (e, d) => {
    if (e) return r.writeHead(404).end();
    r.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' }).end(d);
  });
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const base = `http://127.0.0.1:${server.address().port}/`;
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
server.close();
