// Page tests of replays for players: a game played in the page is kept (in
// the browser's storage), replays natively with --check, and plays back in
// the page from the title's WATCH list to the same final score; an exported
// game downloads and imports again; a file that is not a good replay is
// refused with a clear message and leaves the game as it was. Run by
// scripts/test-web.sh.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  repo, nativeBinary, shots, phones, everyPhone, openPage, sleep, state, waitFor, tapObject, pagePoint,
  pageSession,
} from './harness.mjs';

let context;
let game;       // the page of the game played, shared by the tests below in order
let played;     // its final score
let kept;       // the text of its kept file
const DATE = '2027-01-02';

const web = pageSession();

before(async () => {
  await web.started();
  context = await web.browser.createBrowserContext();
});

function native(args) {
  return spawnSync(nativeBinary, args, {
    encoding: 'utf8', env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' },
  });
}

// The `game` line of a kept file: start, end, score, area, date, daily.
function gameLine(text) {
  const m = /^game (\d+) (\d+) (\d+) (\d+) (\S+) ([01])$/m.exec(text);
  assert.ok(m, 'the file keeps a game');
  return { start: +m[1], end: +m[2], score: +m[3], area: +m[4], date: m[5], daily: m[6] === '1' };
}

test('a game played in the page is kept in the browser\'s storage', async () => {
  game = await openPage(web.browser, web.server.base, { phone: phones.pixel, query: `?speed=8&seed=5&date=${DATE}`, context });
  await waitFor(game, 'the title', (s) => s.scene === 'Splash');
  await tapObject(game, 'StartButton');
  await waitFor(game, 'the game scene with a craft', (s) => s.scene === 'Game' && s.craft);
  // A little steering, then the craft is left to its fate.
  await game.keyboard.down('ArrowLeft');
  await sleep(400);
  await game.keyboard.up('ArrowLeft');
  await game.waitForFunction(() => kestrin.storedReplays().includes('best.rec'), { timeout: 120000 });
  await game.evaluate(() => kestrin.replaysWritten());
  kept = await game.evaluate(() => kestrin.readFile('/save/replays/best.rec'));
  const stored = await game.evaluate(() => kestrin.storedReplays());
  assert.deepEqual(stored, ['best.rec', 'last-1.rec'], 'the best and the last game');
  const line = gameLine(kept);
  played = line.score;
  const s = await state(game);
  assert.equal(s.store.highscore, played, 'the kept game is the one that set the high score');
  assert.equal(line.date, DATE);
  assert.ok(played > 0, 'it scored');
  assert.deepEqual(game.errors, [], 'console errors');
});

test('the game kept in the page replays natively with --check', () => {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'kestrin-web-kept-'));
  try {
    const rec = path.join(scratch, 'best.rec');
    fs.writeFileSync(rec, kept);
    const r = native(['--headless', '--replay', rec, '--check', '--content', path.join(repo, 'content')]);
    assert.equal(r.status, 0, r.stdout + r.stderr);
    assert.match(r.stdout, /matched the recording for \d+ frames/, r.stdout + r.stderr);
    assert.doesNotMatch(r.stderr, /other content|recorded by Kestrin/, r.stderr);
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
});

// The middles of the replay bar's buttons (drawn over the game, not objects
// of the scene: src/platform/app/replay_watch.cpp, Bar), in screen pixels
// from the bottom left.
const SPEED_BUTTON = { x: 390, y: 626 };
const EXIT_BUTTON = { x: 60, y: 626 };

async function tapScreen(page, { x, y }) {
  const p = await pagePoint(page, x, y);
  await page.touchscreen.tap(p.x, p.y);
}


test('WATCH on the title plays the best game back to its end, with the same final score', async () => {
  // A new visit, at twice the speed (the title's demo waits 10 s): the list
  // comes from the browser's storage.
  await game.close();
  game = await openPage(web.browser, web.server.base, { phone: phones.pixel, query: `?speed=2&date=${DATE}`, context });
  await waitFor(game, 'the title', (s) => s.scene === 'Splash');
  await sleep(500);
  await tapObject(game, 'WatchButton');
  await sleep(400);
  const list = await game.evaluate(() => kestrin.replays());
  assert.equal(list[0].slot, 'best');
  assert.equal(list[0].score, played, 'the list shows the best game\'s score');
  await game.screenshot({ path: path.join(shots, 'watch-list.png') });
  await tapObject(game, 'ReplayRow0');
  const watching = await waitFor(game, 'the replay playing', (s) => s.replay && s.replay.watching, 20);
  assert.equal(watching.replay.kept_score, played);
  await sleep(1500);
  await game.screenshot({ path: path.join(shots, 'watch-replay.png') });
  // Faster: x2, then x4.
  await tapScreen(game, SPEED_BUTTON);
  await sleep(300);
  await tapScreen(game, SPEED_BUTTON);
  await waitFor(game, 'the replay at x4', (s) => s.replay && s.replay.speed === 4, 5);
  const ended = await waitFor(game, 'the replay at its end', (s) => s.replay && s.replay.ended, 120);
  assert.equal(ended.replay.score, played, 'the replayed game ends with the score it was played to');
  await game.screenshot({ path: path.join(shots, 'watch-over.png') });
  await waitFor(game, 'back on the title', (s) => s.scene === 'Splash' && !s.replay, 20);
  assert.deepEqual(game.errors, [], 'console errors');
});

test('EXPORT on the WATCH list downloads the chosen game, named by date and score; IMPORT opens a file', async () => {
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'kestrin-web-downloads-'));
  try {
    const cdp = await game.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior',
                   { behavior: 'allow', downloadPath: downloads, browserContextId: context.id, eventsEnabled: true });
    assert.equal(await game.$eval('#share', (e) => e.hidden), true, 'no page buttons while the list is closed');
    await tapObject(game, 'WatchButton');
    await game.waitForSelector('#share:not([hidden])', { timeout: 5000 });
    await game.screenshot({ path: path.join(shots, 'watch-list-share.png') });
    // The page's buttons lie inside the list's frame, clear of its rows and CLOSE.
    const within = await game.evaluate(() => {
      const b = document.getElementById('share').getBoundingClientRect();
      const c = document.getElementById('canvas').getBoundingClientRect();
      const toPage = (r) => ({ left: c.left + (r.x / 450) * c.width, right: c.left + ((r.x + r.w) / 450) * c.width,
                               top: c.top + ((800 - r.y - r.h) / 800) * c.height,
                               bottom: c.top + ((800 - r.y) / 800) * c.height });
      const frame = toPage(kestrin.rect('ReplayFrame'));
      const close = toPage(kestrin.rect('ReplayClose'));
      const row = toPage(kestrin.rect('ReplayRow1'));
      return { inFrame: b.left >= frame.left && b.right <= frame.right && b.top >= frame.top && b.bottom <= frame.bottom,
               clearOfClose: b.right <= close.left, clearOfRows: b.top >= row.bottom };
    });
    assert.deepEqual(within, { inFrame: true, clearOfClose: true, clearOfRows: true });
    const tapElement = async (selector) => {
      const box = await (await game.$(selector)).boundingBox();
      await game.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    };
    await tapElement('#export-button');
    const name = `kestrin-${DATE}-${played}.rec`;
    const file = path.join(downloads, name);
    const end = Date.now() + 10000;
    while (!fs.existsSync(file) && Date.now() < end) await sleep(100);
    assert.deepEqual(await game.evaluate(() => kestrin.exported), [name]);
    assert.equal(fs.readFileSync(file, 'utf8'), kept, 'the download is the kept game');
    assert.equal(await game.evaluate((f) => Module.FS.analyzePath(f).exists, '/save/' + name), false,
                 'the export is not left in the game\'s folder');
    const afterExport = await state(game);
    assert.equal(afterExport.scene, 'Splash', 'the tap did not reach the game');
    assert.equal(afterExport.message, `Downloaded ${name}`, 'the game says where the file went');
    assert.equal(await game.$eval('#notice', (e) => e.hidden || !e.textContent.startsWith('Downloaded')), true,
                 'said once, by the game');
    await game.screenshot({ path: path.join(shots, 'watch-exported.png') });

    const [chooser] = await Promise.all([game.waitForFileChooser({ timeout: 5000 }), tapElement('#import-button')]);
    await chooser.accept([file]);
    const s = await waitFor(game, 'the imported game playing', (st) => st.replay && st.replay.watching, 20);
    assert.equal(s.replay.kept_score, played);
    assert.equal(await game.$eval('#share', (e) => e.hidden), true, 'no page buttons over the replay');
    await game.keyboard.press('Escape');
    await waitFor(game, 'back on the title', (st) => st.scene === 'Splash' && !st.replay, 20);
    assert.deepEqual(game.errors, [], 'console errors');
  } finally {
    fs.rmSync(downloads, { recursive: true, force: true });
  }
});

test('a file that is not a good replay is refused with a clear message, at once, and the game plays on', async (t) => {
  const lines = kept.split('\n');
  const edit = (pattern, to) => lines.map((l) => (pattern.test(l) ? to(l) : l)).join('\n');
  const cases = [
    { what: 'not a recording', text: 'GIF89a\u0001\u0002 nothing like a replay\n', says: 'This file is not a Kestrin replay',
      logs: /^Replay refused: the chosen file:1: not a kestrin recording/ },
    { what: 'another version', text: edit(/^game-version /, () => 'game-version 0.9.0'),
      says: 'This replay is from another version of Kestrin', logs: /recorded by Kestrin 0\.9\.0; this is Kestrin / },
    { what: 'other content', text: edit(/^content /, () => 'content 0123456789abcdef'),
      says: 'This replay was made with other game content', logs: /recorded with content 0123456789abcdef; / },
    { what: 'cut short', text: kept.slice(0, Math.floor(kept.length / 2)), says: 'This replay is damaged' },
    { what: 'a game starting a billion frames in', text: edit(/^game /, (l) => l.replace(/^game \d+ \d+/, 'game 999999999 1000000000')),
      says: 'This replay is damaged' },
    { what: 'events a billion frames in', text: edit(/^end /, () => '999999990 key-down UpArrow\nend 1000000000 0000000000000000'),
      says: 'This replay is damaged' },
    { what: 'one long line', text: 'kestrin-recording 4\n' + 'x'.repeat(15 * 1024 * 1024), says: 'This replay is damaged',
      logs: /^Replay refused: the chosen file:2: .{1,300}$/ },
  ];
  for (const c of cases) {
    await game.keyboard.press('ShiftLeft');  // a key, so the title's demo does not start meanwhile
    const began = Date.now();
    const why = await game.evaluate((t) => kestrin.importText(t, 'shared.rec'), c.text);
    const took = Date.now() - began;
    const s = await state(game);
    t.diagnostic(`${c.what}: ${why === '' ? 'plays' : JSON.stringify(why)} (${took} ms)`);
    // The player reads a few plain words; the file's detail goes to the log.
    assert.equal(why, c.says, c.what);
    assert.ok(took < 5000, `${c.what}: answered in ${took} ms`);
    assert.equal(s.message, why, `${c.what}: the game shows the message`);
    const logged = await game.evaluate(() => kestrin.log.filter((l) => l.startsWith('Replay refused: ')).pop());
    assert.match(logged, c.logs || /^Replay refused: the chosen file/, `${c.what}: the log says what is wrong`);
    assert.equal(s.scene, 'Splash', `${c.what}: the title stays`);
    assert.ok(!s.replay, `${c.what}: nothing plays`);
  }
  await game.screenshot({ path: path.join(shots, 'watch-refused.png') });
  // The title still answers: START starts a game.
  await sleep(500);
  await tapObject(game, 'StartButton');
  await waitFor(game, 'the game scene', (s) => s.scene === 'Game');
  assert.deepEqual(game.errors, [], 'console errors');
  await game.close();
});

test('on every phone the WATCH list, the replay bar\'s speed button, the II and EXIT answer a finger', async () => {
  for (const p of everyPhone) {
    const page = await openPage(web.browser, web.server.base, { phone: p, query: `?date=${DATE}`, context });
    try {
      await waitFor(page, `${p.name}: the title`, (s) => s.scene === 'Splash');
      await sleep(500);
      await page.screenshot({ path: path.join(shots, `watch-title-${p.name}.png`) });
      await tapObject(page, 'WatchButton');
      await page.waitForSelector('#share:not([hidden])', { timeout: 5000 });
      await page.screenshot({ path: path.join(shots, `watch-list-${p.name}.png`) });
      await tapObject(page, 'ReplayRow0');
      await waitFor(page, `${p.name}: the replay`, (s) => s.replay && s.replay.watching, 20);
      await sleep(1000);
      await tapScreen(page, SPEED_BUTTON);
      await waitFor(page, `${p.name}: x2`, (s) => s.replay && s.replay.speed === 2, 5);
      await sleep(700);
      await page.screenshot({ path: path.join(shots, `watch-replay-${p.name}.png`) });
      // The game's II pauses the replay where it is; a tap on it again goes on.
      await tapObject(page, 'PauseButton');
      const paused = await waitFor(page, `${p.name}: paused`, (s) => s.replay && s.replay.paused, 5);
      await sleep(500);
      assert.equal((await state(page)).replay.frame, paused.replay.frame, `${p.name}: the replay stands still`);
      await page.screenshot({ path: path.join(shots, `watch-paused-${p.name}.png`) });
      await tapObject(page, 'PauseButton');
      await waitFor(page, `${p.name}: going on`, (s) => s.replay && !s.replay.paused && s.replay.frame > paused.replay.frame, 5);
      await tapScreen(page, EXIT_BUTTON);
      await waitFor(page, `${p.name}: back on the title`, (s) => s.scene === 'Splash' && !s.replay, 10);
      // A file that is no replay, opened from the list: its refusal shows over the list.
      await tapObject(page, 'WatchButton');
      await page.waitForSelector('#share:not([hidden])', { timeout: 5000 });
      const why = await page.evaluate(() => kestrin.importText('GIF89a not a replay\n', 'holiday.gif'));
      assert.equal(why, 'This file is not a Kestrin replay', p.name);
      assert.equal((await state(page)).message, why, `${p.name}: the game shows it`);
      await sleep(300);
      await page.screenshot({ path: path.join(shots, `watch-refused-${p.name}.png`) });
      assert.deepEqual(page.errors, [], `${p.name}: console errors`);
    } finally {
      await page.close();
    }
  }
});
