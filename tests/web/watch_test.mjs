// Page tests of replays for players: a game played in the page is kept (in
// the browser's storage), replays natively with --check, and plays back in
// the page from the title's WATCH list to the same final score; an exported
// game downloads and imports again; a file that is not a good replay is
// refused with a clear message and leaves the game as it was. Run by
// scripts/test-web.sh.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  repo, nativeBinary, shots, phones, everyPhone, serveRelease, launchBrowser, openPage, sleep, state, waitFor,
  tapObject,
} from './harness.mjs';

let server;
let browser;
let context;
let game;       // the page of the game played, shared by the tests below in order
let played;     // its final score
let kept;       // the text of its kept file
const DATE = '2027-01-02';

before(async () => {
  server = await serveRelease();
  browser = await launchBrowser();
  context = await browser.createBrowserContext();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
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
  game = await openPage(browser, server.base, { phone: phones.pixel, query: `?speed=8&seed=5&date=${DATE}`, context });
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
