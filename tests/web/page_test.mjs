// Page tests of the browser build, played from the web release folder as a
// host serves it (harness.mjs): headless Chromium with a phone's viewport and
// touch, driven by puppeteer-core. Run by scripts/test-web.sh.
//
// One game is played through in order: the title shows, a setting is
// changed, a tap starts the game, a drag steers the craft, the game pauses
// when the page is hidden, then it plays on (at four times the speed) until
// the game is over with no error in the console; after a reload the high
// score and the setting are still there. A second page runs a scripted game
// headless inside the same WebAssembly program and must write the very same
// scene dump as the native build.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  repo, nativeBinary, shots, phones, openPage as open, sleep, state, waitFor, waitTitle, pagePoint,
  tapObject, valuesOf, paused, key, pageSession,
} from './harness.mjs';


const web = pageSession();

const openPage = (query = '') => open(web.browser, web.server.base, { phone: phones.pixel, query });

let game;  // the page of the game played through, shared by the tests below in order

test('the title shows on a phone, its canvas fitted to the screen', async () => {
  game = await openPage('?speed=4&seed=5');
  await waitTitle(game);
  const fit = await game.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { w: b.width, h: b.height, left: b.left, top: b.top };
  });
  // Portrait, its shape kept, as wide as the phone.
  assert.ok(Math.abs(fit.w - 390) < 0.5, `canvas ${fit.w} CSS pixels wide`);
  assert.ok(Math.abs(fit.h / fit.w - 800 / 450) < 0.01, `canvas ${fit.w} x ${fit.h}`);
  await game.screenshot({ path: path.join(shots, 'title.png') });
});

test('a setting changed on the title is kept', async () => {
  await key(game, 'Tab');           // the settings panel, MUSIC chosen
  await key(game, 'ArrowLeft');     // 100 % to 90 %
  await waitFor(game, 'music at 90 %', (s) => s.store && s.store.music_volume === 90, 5);
  await key(game, 'Escape');        // closes the panel
});

test('a tap on START starts the game', async () => {
  await tapObject(game, 'StartButton');
  await waitFor(game, 'the game scene with a craft', (s) => s.scene === 'Game' && s.craft);
});

test('the sound plays the game\'s own mix, which never reaches full scale', async () => {
  // The tap started Web Audio; the page plays what the game's mix bus renders.
  await sleep(2000);
  const sound = await game.evaluate(() => {
    const a = Module.kestrinPage.audio;
    return { running: !!a.ctx, rendered: a.rendered, peak: a.peak, rate: a.ctx ? a.ctx.sampleRate : 0 };
  });
  assert.ok(sound.running, 'Web Audio started with the tap');
  assert.ok(sound.rendered > sound.rate, `a second of sound was played (${sound.rendered} samples)`);
  assert.ok(sound.peak > 0.01, `the music is heard (peak ${sound.peak})`);
  assert.ok(sound.peak <= 0.8915, `nothing passes the limiter's ceiling (peak ${sound.peak})`);
});

test('a drag steers the craft by as much as the finger moved', async () => {
  const dump = await game.evaluate(() => kestrin.dump());
  const size = valuesOf(dump, 'orthographic_size')[0];
  assert.ok(size > 0, 'a camera with a size');
  const unitsPerPixel = (2 * size) / 800;
  await sleep(1500);  // the craft has flown in
  const from = await state(game);
  const start = await pagePoint(game, 225, 400);
  await game.touchscreen.touchStart(start.x, start.y);
  await sleep(100);
  for (let step = 1; step <= 6; ++step) {
    const p = await pagePoint(game, 225 - 10 * step, 400);
    await game.touchscreen.touchMove(p.x, p.y);
    await sleep(50);
  }
  await sleep(200);
  const to = await state(game);
  await game.touchscreen.touchEnd();
  const moved = to.craft[0] - from.craft[0];
  const expected = -60 * unitsPerPixel;
  assert.ok(Math.abs(moved - expected) < 0.02,
            `the craft moved ${moved} units in x for a drag of 60 pixels to the left (expected ${expected})`);
  await game.screenshot({ path: path.join(shots, 'game.png') });
});

test('the game pauses when the page is hidden, and plays on when resumed', async () => {
  assert.deepEqual(await paused(game), [false], 'playing before');
  await game.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await sleep(300);
  assert.deepEqual(await paused(game), [true], 'paused while hidden');
  const frame = (await state(game)).frame;
  await game.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: false, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await sleep(300);
  assert.deepEqual(await paused(game), [true], 'still paused until the player resumes');
  await key(game, 'Escape');
  await sleep(300);
  assert.deepEqual(await paused(game), [false], 'playing after Escape');
  assert.ok((await state(game)).frame > frame, 'frames go on');
});

test('a long game runs to its end with no error in the console, and keeps its high score', async () => {
  // At four times the speed: 15 s of the page are a minute of play.
  const started = Date.now();
  const over = await waitFor(game, 'game over (the high score is written)',
                             (s) => s.store && s.store.highscore > 0, 150);
  const minimum = 60000 / 4 - (Date.now() - started);
  if (minimum > 0) await sleep(minimum);  // at least a minute of play in all
  assert.deepEqual(game.errors, [], 'console errors');
  const saved = await game.evaluate(() => localStorage.getItem('kestrin-save'));
  assert.equal(JSON.parse(saved).highscore, over.store.highscore, 'local storage holds the high score');

  await game.reload();
  await game.waitForFunction(() => window.kestrin && kestrin.ready, { timeout: 30000 });
  const after = await waitFor(game, 'the title after the reload', (s) => s.scene === 'Splash');
  assert.equal(after.store.highscore, over.store.highscore, 'the high score after a reload');
  assert.equal(after.store.music_volume, 90, 'the setting after a reload');
  assert.deepEqual(game.errors, [], 'console errors');
  await game.close();
});

test('a scripted game gives the same scene dump in the browser as the native build', async () => {
  const script = [
    '10 down LeftShift', '11 up LeftShift', '12 down I', '13 up I',       // invincible
    '40 down LeftArrow', '160 up LeftArrow', '200 down UpArrow', '260 up UpArrow',
    '300 touch-down 225 300', '310 touch-move 180 320', '330 touch-move 260 280', '340 touch-up 260 280',
    '600 down Escape', '601 up Escape', '700 down Escape', '701 up Escape',
  ].join('\n') + '\n';
  const args = '--headless --scene Game --frames 1800 --seed 3';
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'kestrin-web-'));
  fs.writeFileSync(path.join(scratch, 'input.txt'), script);
  const native = spawnSync(nativeBinary, [...args.split(' '), '--content', path.join(repo, 'content'),
                                          '--data-dir', path.join(scratch, 'data'),
                                          '--input', path.join(scratch, 'input.txt'),
                                          '--dump', path.join(scratch, 'dump.json')],
                           { encoding: 'utf8', env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' } });
  assert.equal(native.status, 0, `native run: ${native.stderr}`);
  const expected = fs.readFileSync(path.join(scratch, 'dump.json'), 'utf8');
  fs.rmSync(scratch, { recursive: true, force: true });

  const page = await openPage('?idle');
  const got = await page.evaluate((a, s) => {
    kestrin.writeFile('/tmp/input.txt', s);
    const status = kestrin.run(a + ' --data-dir /tmp/data --input /tmp/input.txt --dump /tmp/dump.json');
    return { status, dump: status === 0 ? kestrin.readFile('/tmp/dump.json') : kestrin.log.join('\n') };
  }, args, script);
  assert.equal(got.status, 0, `the browser's run: ${got.dump}`);
  if (got.dump !== expected) {
    const a = got.dump.split('\n');
    const b = expected.split('\n');
    const i = a.findIndex((line, n) => line !== b[n]);
    assert.fail(`the dumps differ first at line ${i + 1}: browser ${JSON.stringify(a[i])}, native ${JSON.stringify(b[i])}`);
  }
  assert.deepEqual(page.errors, [], 'console errors');
  await page.close();
});
