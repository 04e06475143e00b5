// Page tests of how the page holds the screen on a phone: the loading bar
// on a slow link, the "turn your phone upright" prompt and pause when the
// phone lies on its side, the picture inside the safe areas of a notched
// screen, and the wake lock while a game is played.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  shots, phones, everyPhone, sideways, openPage, sleep, state, waitFor, waitTitle, tapObject, canvasBox,
  key, pageSession,
} from './harness.mjs';


const web = pageSession();

async function startGame(page) {
  await waitTitle(page);
  await tapObject(page, 'StartButton');
  return waitFor(page, 'the game scene with a craft', (s) => s.scene === 'Game' && s.craft);
}

test('a loading bar fills while the game downloads on a slow phone link', async () => {
  for (const p of everyPhone) {
    const context = await web.browser.createBrowserContext();  // nothing cached
    const page = await context.newPage();
    await page.emulate(p);
    const cdp = await page.createCDPSession();
    // A slow phone link: 1.6 Mbit/s down, 150 ms, and a CPU four times slower.
    await cdp.send('Network.emulateNetworkConditions',
                   { offline: false, latency: 150, downloadThroughput: 200000, uploadThroughput: 90000 });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    const started = Date.now();
    await page.goto(web.server.base, { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => {
      const n = Number(document.getElementById('loading').getAttribute('aria-valuenow'));
      return n >= 30 && n <= 80;
    }, { timeout: 20000, polling: 50 });
    const shown = await page.evaluate(() => ({
      visible: !document.getElementById('loading').hidden,
      text: document.getElementById('loaded').textContent,
      width: document.querySelector('#bar > div').getBoundingClientRect().width /
             document.getElementById('bar').getBoundingClientRect().width,
    }));
    await page.screenshot({ path: path.join(shots, `loading-${p.name}.png`) });
    assert.ok(shown.visible, `${p.name}: the loading panel shows`);
    assert.match(shown.text, /Loading… \d+ %/, p.name);
    assert.ok(shown.width > 0.25 && shown.width < 0.85, `${p.name}: the bar is ${shown.width} full`);
    await page.waitForFunction(() => window.kestrin && kestrin.firstPicture !== null, { timeout: 60000 });
    const seconds = (Date.now() - started) / 1000;
    console.log(`${p.name}: the title's first picture after ${seconds.toFixed(1)} s on the slow link`);
    assert.ok(await page.$eval('#loading', (n) => n.hidden), `${p.name}: the loading panel goes`);
    await context.close();
  }
});

test('turned sideways, the page asks for the phone upright and the game waits paused', async () => {
  for (const p of [...everyPhone, phones.tablet]) {
    const page = await openPage(web.browser, web.server.base, { phone: p, query: '?seed=4' });
    await startGame(page);
    await sleep(300);
    assert.equal(await page.$eval('#turn', (n) => n.hidden), true, `${p.name}: no prompt upright`);
    assert.equal((await state(page)).paused, false, `${p.name}: playing upright`);

    await page.emulate(sideways(p));
    await page.waitForFunction(() => !document.getElementById('turn').hidden, { timeout: 5000 });
    await page.screenshot({ path: path.join(shots, `sideways-${p.name}.png`) });
    await waitFor(page, `${p.name}: paused sideways`, (s) => s.paused, 5);
    const frame = (await state(page)).frame;
    const craft = (await state(page)).craft;
    await sleep(500);
    assert.deepEqual((await state(page)).craft, craft, `${p.name}: the craft waits while sideways`);

    await page.emulate(p);
    await page.waitForFunction(() => document.getElementById('turn').hidden, { timeout: 5000 });
    assert.equal((await state(page)).paused, true, `${p.name}: still paused until the player resumes`);
    await key(page, 'Escape');
    await waitFor(page, `${p.name}: playing after resuming`, (s) => !s.paused && s.frame > frame, 5);
    const box = await canvasBox(page);
    assert.ok(Math.abs(box.width - Math.min(p.viewport.width, p.viewport.height * 450 / 800)) < 1,
              `${p.name}: the picture fits again, ${box.width} wide`);
    assert.deepEqual(page.errors, [], `${p.name}: console errors`);
    await page.close();
  }
});

test('a wide window on a desktop (no touch) shows no prompt', async () => {
  const desktop = { viewport: { width: 1280, height: 720, deviceScaleFactor: 1, isMobile: false, hasTouch: false },
                    userAgent: 'Mozilla/5.0 (X11; Linux x86_64) Chrome/120.0 Safari/537.36' };
  const page = await openPage(web.browser, web.server.base, { phone: desktop });
  await waitTitle(page);
  assert.equal(await page.$eval('#turn', (n) => n.hidden), true);
  assert.deepEqual(await page.evaluate(() => kestrin.away()), []);
  await page.close();
});

test('on a notched screen the picture, and so its buttons, stay inside the safe areas', async () => {
  // A notch and a home bar upright; upright phones have no side insets.
  const insets = { top: 47, bottom: 34, left: 0, right: 0 };
  for (const p of everyPhone) {
    const page = await openPage(web.browser, web.server.base, { phone: p, wait: false });
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
    await page.waitForFunction(() => window.kestrin && kestrin.ready, { timeout: 30000 });
    await waitTitle(page);
    await sleep(200);
    const box = await canvasBox(page);
    const { width, height } = p.viewport;
    assert.ok(box.top >= insets.top - 0.5, `${p.name}: top ${box.top}`);
    assert.ok(box.top + box.height <= height - insets.bottom + 0.5, `${p.name}: bottom ${box.top + box.height}`);
    assert.ok(box.left >= -0.5 && box.left + box.width <= width + 0.5, `${p.name}: ${box.left}..${box.left + box.width}`);
    // As large as the safe area allows.
    const fits = Math.min(width / 450, (height - insets.top - insets.bottom) / 800);
    assert.ok(Math.abs(box.width - 450 * fits) < 1, `${p.name}: ${box.width} wide, ${450 * fits} fits`);
    await page.screenshot({ path: path.join(shots, `safe-area-${p.name}.png`) });
    await page.close();
  }
});

test('the screen is kept awake while a game is played, and let go when hidden or paused', async () => {
  const page = await (await web.browser.createBrowserContext()).newPage();
  // The wake lock of the browser, recorded (headless Chromium grants none).
  await page.evaluateOnNewDocument(() => {
    window.wakeLog = [];
    Object.defineProperty(navigator, 'wakeLock', {
      value: {
        request: async (type) => {
          const lock = new EventTarget();
          lock.type = type;
          lock.release = async () => { window.wakeLog.push('release'); };
          window.wakeLog.push('request ' + type);
          return lock;
        },
      },
    });
  });
  await page.emulate(phones.pixel);
  await page.goto(web.server.base + '?seed=6');
  await page.waitForFunction(() => window.kestrin && kestrin.ready, { timeout: 30000 });
  await waitTitle(page);
  await sleep(1200);
  assert.equal(await page.evaluate(() => kestrin.wakeLockHeld()), false, 'not on the title');
  await startGame(page);
  await page.waitForFunction(() => kestrin.wakeLockHeld(), { timeout: 5000 });

  const visibility = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await visibility(true);
  await page.waitForFunction(() => !kestrin.wakeLockHeld(), { timeout: 3000 });
  await visibility(false);
  await sleep(1500);
  assert.equal(await page.evaluate(() => kestrin.wakeLockHeld()), false, 'not while the pause menu holds the game');
  await key(page, 'Escape');
  await page.waitForFunction(() => kestrin.wakeLockHeld(), { timeout: 5000 });
  await key(page, 'Escape');  // the pause menu
  await page.waitForFunction(() => !kestrin.wakeLockHeld(), { timeout: 5000 });
  assert.deepEqual(await page.evaluate(() => window.wakeLog),
                   ['request screen', 'release', 'request screen', 'release']);
  await page.browserContext().close();
});
