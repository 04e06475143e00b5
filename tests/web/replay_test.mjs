// Recordings are exact across builds. A recording made by the native build
// replays in the browser build with the same final scene dump: a game that
// reaches game over, asks for a continue, watches the rewarded advertisement
// and plays on, recorded by build/kestrin, then replayed with --check inside
// the page's WebAssembly program. And the other way round: a game recorded
// in the page replays natively with --check and the same final dump. Run by
// scripts/test-web.sh.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { repo, nativeBinary, phones, openPage, pageSession } from './harness.mjs';


const web = pageSession();

// The first line where two dumps differ, for the failure message.
function sameDump(got, expected, what) {
  if (got === expected) return;
  const a = got.split('\n');
  const b = expected.split('\n');
  const i = a.findIndex((line, n) => line !== b[n]);
  assert.fail(`${what}: the dumps differ first at line ${i + 1}: ${JSON.stringify(a[i])}, ` +
              `expected ${JSON.stringify(b[i])}`);
}

function native(args) {
  const r = spawnSync(nativeBinary, args, {
    encoding: 'utf8', env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' },
  });
  assert.equal(r.status, 0, `native ${args.join(' ')}: ${r.stderr}`);
  return r;
}

test('a native recording with a continue replays in the browser with the same final dump', async () => {
  // With no steering the last craft dies at frame 2968; PLAY ON is tapped,
  // the rewarded view runs 3 s and is closed after 4 s, and the new craft
  // plays on to frame 3600.
  const script = [
    '200 down LeftArrow', '260 up LeftArrow', '400 touch-down 225 600', '420 touch-move 300 580',
    '440 touch-up 300 580', '3028 touch-down 225 460', '3030 touch-up 225 460', '3400 down RightArrow',
    '3460 up RightArrow',
  ].join('\n') + '\n';
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'kestrin-web-replay-'));
  fs.writeFileSync(path.join(scratch, 'input.txt'), script);
  const rec = path.join(scratch, 'game.rec');
  const recorded = native(['--headless', '--scene', 'Game', '--seed', '9', '--frames', '3600',
                           '--content', path.join(repo, 'content'), '--data-dir', path.join(scratch, 'data'),
                           '--input', path.join(scratch, 'input.txt'), '--ad-length', '3', '--ad-close-after', '4',
                           '--record', rec, '--dump', path.join(scratch, 'dump.json')]);
  assert.match(recorded.stdout, /HandleRewardedAdRewarded event received/, 'the recorded game earned a continue');
  const recording = fs.readFileSync(rec, 'utf8');
  const expected = fs.readFileSync(path.join(scratch, 'dump.json'), 'utf8');
  fs.rmSync(scratch, { recursive: true, force: true });

  const page = await openPage(web.browser, web.server.base, { phone: phones.pixel, query: '?idle' });
  const got = await page.evaluate((text) => {
    kestrin.writeFile('/tmp/game.rec', text);
    const status = kestrin.run('--headless --replay /tmp/game.rec --check --dump /tmp/dump.json');
    return { status, dump: status === 0 ? kestrin.readFile('/tmp/dump.json') : '', log: kestrin.log.join('\n') };
  }, recording);
  assert.equal(got.status, 0, `the browser's replay: ${got.log}`);
  assert.match(got.log, /matched the recording for 3600 frames/, got.log);
  assert.doesNotMatch(got.log, /other content|recorded by Kestrin/, 'the same build and content on both sides');
  sameDump(got.dump, expected, 'browser replay vs native run');
  assert.deepEqual(page.errors, [], 'console errors');
  await page.close();
});

test('a game recorded in the browser replays natively with the same final dump', async () => {
  // Seed 4 with steering, a pause and its end, a drag, game over, PLAY ON,
  // a rewarded view closed early (so no continue), RESTART, a new game.
  const script = [
    '120 down RightArrow', '200 up RightArrow', '300 down Escape', '302 up Escape', '360 down Escape',
    '362 up Escape', '500 touch-down 200 300', '520 touch-move 120 320', '560 touch-up 120 320',
    '3028 touch-down 225 460', '3030 touch-up 225 460', '3400 pointer-down 225 380', '3402 pointer-up 225 380',
    '3700 down Space', '3760 up Space',
  ].join('\n') + '\n';
  const page = await openPage(web.browser, web.server.base, { phone: phones.pixel, query: '?idle' });
  const got = await page.evaluate((text) => {
    kestrin.writeFile('/tmp/input.txt', text);
    const status = kestrin.run('--headless --scene Game --seed 4 --frames 4200 --data-dir /tmp/data ' +
                               '--input /tmp/input.txt --ad-length 3 --ad-close-after 1 ' +
                               '--record /tmp/game.rec --dump /tmp/dump.json');
    return { status, recording: status === 0 ? kestrin.readFile('/tmp/game.rec') : '',
             dump: status === 0 ? kestrin.readFile('/tmp/dump.json') : '', log: kestrin.log.join('\n') };
  }, script);
  assert.equal(got.status, 0, `the browser's recorded run: ${got.log}`);
  assert.match(got.log, /RewardedAd/, 'the recorded game asked for a continue');
  assert.deepEqual(page.errors, [], 'console errors');
  await page.close();

  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'kestrin-web-record-'));
  try {
    const rec = path.join(scratch, 'game.rec');
    fs.writeFileSync(rec, got.recording);
    const replayed = native(['--headless', '--replay', rec, '--check', '--content', path.join(repo, 'content'),
                             '--dump', path.join(scratch, 'dump.json')]);
    assert.match(replayed.stdout, /matched the recording for 4200 frames/, replayed.stdout + replayed.stderr);
    assert.doesNotMatch(replayed.stderr, /other content|recorded by Kestrin/, replayed.stderr);
    sameDump(fs.readFileSync(path.join(scratch, 'dump.json'), 'utf8'), got.dump, 'native replay vs browser run');
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
});
