// Page tests of the web release as a phone downloads and installs it: the
// server sends the precompressed copies with the headers of the release's
// _headers note, the whole first load stays under 1 MB, the manifest and
// its icons are there, and the service worker lets the page start and play
// with no network at all; a new release replaces the old cache.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  site, shots, phones, serveRelease, openPage, sleep, waitFor, waitTitle, tapObject, pageSession,
} from './harness.mjs';


const web = pageSession({ serve: false });

const release = JSON.parse(fs.readFileSync(path.join(site, 'index.html'), 'utf8')
  .match(/<script id="release" type="application\/json">(.*?)<\/script>/s)[1]);

test('the server sends each file as the release says: compressed, typed and cached', async () => {
  const server = await serveRelease();
  try {
    const cases = [
      // [path, Accept-Encoding, Content-Encoding, Content-Type, Cache-Control]
      ['/', 'gzip, deflate, br', 'br', 'text/html; charset=utf-8', 'no-cache'],
      ['/' + release.files['kestrin.wasm'], 'gzip, br', 'br', 'application/wasm', 'public, max-age=31536000, immutable'],
      ['/' + release.files['kestrin.wasm'], 'gzip', 'gzip', 'application/wasm', 'public, max-age=31536000, immutable'],
      ['/' + release.files['kestrin.data'], 'identity', null, 'application/octet-stream', 'public, max-age=31536000, immutable'],
      ['/' + release.files['kestrin.js'], 'br;q=0, gzip', 'gzip', 'text/javascript; charset=utf-8', 'public, max-age=31536000, immutable'],
      ['/sw.js', 'br', 'br', 'text/javascript; charset=utf-8', 'no-cache'],
      ['/manifest.webmanifest', 'br', 'br', 'application/manifest+json', 'no-cache'],
    ];
    for (const [file, accept, encoding, type, cache] of cases) {
      const r = await fetch(server.base + file.slice(1), { headers: { 'Accept-Encoding': accept } });
      assert.equal(r.status, 200, file);
      assert.equal(r.headers.get('content-encoding'), encoding, `${file} for ${accept}`);
      assert.equal(r.headers.get('content-type'), type, file);
      assert.equal(r.headers.get('cache-control'), cache, file);
      if (encoding) assert.equal(r.headers.get('vary'), 'Accept-Encoding', file);
    }
    // The wasm decoded is the file itself.
    const r = await fetch(server.base + release.files['kestrin.wasm']);
    assert.equal((await r.arrayBuffer()).byteLength, release.sizes['kestrin.wasm']);
    for (const missing of ['_headers', 'nothing.js', '..%2f..%2fetc%2fpasswd', 'assets/../../_headers']) {
      assert.equal((await fetch(server.base + missing)).status, 404, missing);
    }
  } finally {
    await server.stop();
  }
});

test('the manifest installs the game: name, portrait, full screen, its icons from the art', async () => {
  const manifest = JSON.parse(fs.readFileSync(path.join(site, 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.name, 'Kestrin');
  assert.equal(manifest.display, 'fullscreen');
  assert.equal(manifest.orientation, 'portrait');
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
  assert.equal(manifest.version, release.version);
  const sizes = manifest.icons.map((i) => `${i.sizes} ${i.purpose}`).sort();
  assert.deepEqual(sizes, ['192x192 any', '512x512 any', '512x512 maskable']);
  for (const icon of manifest.icons) {
    const png = fs.readFileSync(path.join(site, icon.src));
    assert.equal(png.readUInt32BE(16), Number(icon.sizes.split('x')[0]), `${icon.src} width`);
    assert.equal(png.readUInt32BE(20), Number(icon.sizes.split('x')[1]), `${icon.src} height`);
  }
});

test('the zip holds the release folder as it is, named by the version', () => {
  const zip = path.join(path.dirname(site), `kestrin-web-${release.version}.zip`);
  assert.ok(fs.existsSync(zip), `${zip} is missing`);
  const listed = spawnSync('python3', ['-c', 'import sys, zipfile; print("\\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))', zip],
                           { encoding: 'utf8' });
  assert.equal(listed.status, 0, listed.stderr);
  const inZip = listed.stdout.trim().split('\n').sort();
  const inFolder = fs.readdirSync(site, { recursive: true })
    .filter((f) => fs.statSync(path.join(site, f)).isFile()).map((f) => f.split(path.sep).join('/')).sort();
  assert.deepEqual(inZip, inFolder);
  assert.ok(inZip.includes('index.html') && inZip.includes('_headers'));
});

test('the first visit downloads under 1 MB, the service worker\'s copies included', async () => {
  const server = await serveRelease();
  const context = await web.browser.createBrowserContext();
  try {
    const page = await openPage(web.browser, server.base, { phone: phones.pixel, context });
    await waitTitle(page);
    // The service worker keeps its copies of the hashed files from the
    // browser's cache: they are not sent twice.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await sleep(300);
    const bytes = server.requests.reduce((sum, r) => sum + r.bytes, 0);
    const sent = server.requests.map((r) => `${r.path} ${r.encoding} ${r.bytes}`).join(', ');
    console.log(`first visit: ${(bytes / 1024).toFixed(0)} KB sent (${sent})`);
    assert.ok(bytes < 1000000, `the first visit moved ${bytes} bytes: ${sent}`);
    for (const name of ['kestrin.wasm', 'kestrin.data', 'kestrin.js']) {
      const sends = server.requests.filter((r) => r.path === '/' + release.files[name]);
      assert.equal(sends.length, 1, `${name} sent ${sends.length} times`);
      assert.equal(sends[0].encoding, 'br', name);
    }
  } finally {
    await context.close();
    await server.stop();
  }
});

test('after one visit the page starts and plays with no network, and a new release replaces the cache', async () => {
  // A copy of the release, so the test can publish a "new" one over it.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kestrin-release-'));
  fs.cpSync(site, dir, { recursive: true });
  let server = await serveRelease(dir);
  const base = server.base;
  const port = new URL(base).port;
  const context = await web.browser.createBrowserContext();
  try {
    let page = await openPage(web.browser, base, { phone: phones.pixel, context });
    await waitTitle(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 })
      .catch(async () => { await page.reload(); });
    const caches1 = await page.evaluate(() => caches.keys());
    assert.equal(caches1.length, 1, `caches: ${caches1}`);
    assert.ok(caches1[0].startsWith(`kestrin-${release.version}-`), caches1[0]);

    // Offline: the server is gone and the browser says it has no network.
    await server.stop();
    await page.setOfflineMode(true);
    await page.reload();
    await page.waitForFunction(() => window.kestrin && kestrin.ready, { timeout: 30000 });
    await waitTitle(page);
    await tapObject(page, 'StartButton');
    await waitFor(page, 'the game scene with a craft, offline', (s) => s.scene === 'Game' && s.craft);
    const frame = (await page.evaluate(() => kestrin.state())).frame;
    await sleep(1000);
    assert.ok((await page.evaluate(() => kestrin.state())).frame > frame + 30, 'frames go on offline');
    await page.screenshot({ path: path.join(shots, 'offline-game.png') });
    assert.deepEqual(page.errors, [], 'console errors');
    // Back online (puppeteer's offline mode holds the service worker too).
    await page.setOfflineMode(false);
    await page.close();

    // A new release on the same address: its worker fills a new cache and
    // the old one goes.
    const worker = path.join(dir, 'sw.js');
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/"build": "([0-9a-f]+)"/, '"build": "$1new"'));
    for (const f of ['sw.js.br', 'sw.js.gz']) fs.rmSync(path.join(dir, f), { force: true });
    server = await serveRelease(dir, port);
    page = await openPage(web.browser, base, { phone: phones.pixel, context });
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    const newCacheAlone = async () => {
      const keys = await caches.keys();
      return keys.length === 1 && keys[0].endsWith('new');
    };
    // The new worker takes over as soon as the old one has no request in
    // hand; a page of the old release may hold one, and closing it lets go.
    const tookOver = await page.waitForFunction(newCacheAlone, { timeout: 10000, polling: 200 })
      .then(() => true, () => false);
    if (tookOver) {
      await page.waitForFunction(() => !document.getElementById('notice').hidden, { timeout: 5000 });
      assert.match(await page.$eval('#notice', (n) => n.textContent), /new version/);
    }
    await page.close();
    page = await openPage(web.browser, base, { phone: phones.pixel, context });
    await page.waitForFunction(newCacheAlone, { timeout: 20000, polling: 200 }).catch(async (e) => {
      const seen = await page.evaluate(async () => {
        const r = await navigator.serviceWorker.getRegistration();
        const url = (w) => w && `${w.scriptURL} ${w.state}`;
        return { caches: await caches.keys(), installing: url(r.installing), waiting: url(r.waiting),
                 active: url(r.active) };
      });
      const sent = server.requests.map((q) => `${q.path} ${q.status}`).join(', ');
      assert.fail(`no new cache alone: ${JSON.stringify(seen)}; sent: ${sent}; ${e}`);
    });
    await waitTitle(page);
    await page.close();
  } finally {
    await context.close();
    await server.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
